#pragma once

#include <cstdint>
#include <string_view>

// Converts a text to a 32-bit number, or gives Default when the text is not
// exactly one number. Leading blanks are skipped; then either an optional
// sign and decimal digits, or hexadecimal digits after "$", "x", "X", "0x" or
// "0X". The number ends at the text's end or at a zero byte. Hexadecimal
// values are read as 32-bit patterns ("$FFFFFFFF" is -1); decimal values must
// fit the signed 32-bit range.
std::int32_t StrToIntDef(std::string_view S, std::int32_t Default);

// The value of one hexadecimal digit (0-9, a-f, A-F), or -1 for any other
// byte.
constexpr int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
