#pragma once

#include <cstddef>
#include <string_view>

// The one ASCII case fold of the program: A to Z become a to z, every other
// byte (UTF-8 and code-page bytes among them) stays as it is, so that names
// compare alike in any ASCII case whatever their encoding.
constexpr char ToLowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Byte-wise comparison of two texts without regard to ASCII case.
constexpr bool SameTextAscii(std::string_view A, std::string_view B)
{
    if (A.size() != B.size())
        return false;
    for (std::size_t i = 0; i < A.size(); ++i)
        if (ToLowerAscii(A[i]) != ToLowerAscii(B[i]))
            return false;
    return true;
}

constexpr bool StartsWithTextAscii(std::string_view Text, std::string_view Prefix)
{
    return Text.size() >= Prefix.size() && SameTextAscii(Text.substr(0, Prefix.size()), Prefix);
}

constexpr bool EndsWithTextAscii(std::string_view Text, std::string_view Ending)
{
    return Text.size() >= Ending.size() && SameTextAscii(Text.substr(Text.size() - Ending.size()), Ending);
}
