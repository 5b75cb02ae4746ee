#pragma once

#include <string>
#include <string_view>

// ASCII case changes for the targets' own models; other bytes stay as they are.
inline std::string AsciiLower(std::string_view S)
{
    std::string out(S);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

inline std::string AsciiUpper(std::string_view S)
{
    std::string out(S);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}
