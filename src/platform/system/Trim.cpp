/*
 * Narrows a view from both ends; Trim copies the result.
 */
#include "platform/system/Trim.h"

namespace {
bool IsTrimmed(char c)
{
    // Where char is signed, bytes from 128 up would otherwise be negative and get trimmed.
    return static_cast<unsigned char>(c) <= 32;
}
} // namespace

std::string_view TrimView(std::string_view S)
{
    std::size_t b = 0, e = S.size();
    while (b < e && IsTrimmed(S[b]))
        ++b;
    while (e > b && IsTrimmed(S[e - 1]))
        --e;
    return S.substr(b, e - b);
}

std::string Trim(std::string_view S)
{
    return std::string(TrimView(S));
}
