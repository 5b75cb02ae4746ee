/*
 * Parses in one pass without allocating: a prefix picks the hexadecimal branch, all else goes to
 * the signed decimal one, and both give Default at the first byte that does not fit.
 */
#include "platform/system/Numbers.h"

namespace {

bool AtEnd(std::string_view S, std::size_t i)
{
    return i == S.size() || S[i] == '\0';
}

} // namespace

std::int32_t StrToIntDef(std::string_view S, std::int32_t Default)
{
    std::size_t i = 0;
    while (i < S.size() && S[i] == ' ')
        ++i;

    // Hexadecimal form: no sign allowed before the prefix.
    std::size_t digits = 0;
    if (i < S.size() && (S[i] == '$' || S[i] == 'x' || S[i] == 'X'))
        digits = i + 1;
    else if (i + 1 < S.size() && S[i] == '0' && (S[i + 1] == 'x' || S[i + 1] == 'X'))
        digits = i + 2;
    if (digits != 0) {
        std::uint32_t value = 0;
        std::size_t j = digits;
        for (; !AtEnd(S, j); ++j) {
            const int d = HexDigitValue(S[j]);
            // Tested before the shift: above 0x0FFFFFFF the top four bits are in use, and another
            // digit would push them out. Leading zeros cost nothing.
            if (d < 0 || value > 0x0FFFFFFFu)
                return Default;
            value = (value << 4) | static_cast<std::uint32_t>(d);
        }
        if (j == digits)
            return Default;
        return static_cast<std::int32_t>(value);
    }

    bool negative = false;
    if (i < S.size() && (S[i] == '+' || S[i] == '-')) {
        negative = S[i] == '-';
        ++i;
    }
    const std::size_t first = i;
    std::int64_t value = 0;
    for (; !AtEnd(S, i); ++i) {
        if (S[i] < '0' || S[i] > '9')
            return Default;
        value = value * 10 + (S[i] - '0');
        // 2147483648 passes here, as only the sign applied below tells -2147483648 from an
        // overflow. Stopping this early also keeps the 64-bit value in range.
        if (value > 2147483648LL)
            return Default;
    }
    if (i == first)
        return Default;
    if (negative)
        value = -value;
    if (value > 2147483647LL)
        return Default;
    return static_cast<std::int32_t>(value);
}
