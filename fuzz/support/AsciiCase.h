#pragma once

#include "platform/system/AsciiCase.h"

#include <string>
#include <string_view>

// Whole texts in ASCII lower or upper case for the targets' own models, by
// the program's one fold; other bytes stay as they are.
inline std::string AsciiLower(std::string_view S)
{
    std::string out(S);
    for (char& c : out)
        c = ToLowerAscii(c);
    return out;
}

// The other way, which only the models need: a to z become A to Z.
inline std::string AsciiUpper(std::string_view S)
{
    std::string out(S);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}
