#include "platform/system/WordCompare.h"

#include "platform/system/AsciiCase.h"

#include <cstddef>

namespace {

bool IsPassedOver(unsigned char c)
{
    return c == '-' || c == '\'';
}

// The weight of a byte that is not passed over: signs, then digits, then
// letters (either case alike), then the bytes from 128 up.
int Weight(unsigned char c)
{
    if (c >= '0' && c <= '9')
        return 0x100 + c;
    const auto lower = static_cast<unsigned char>(ToLowerAscii(static_cast<char>(c)));
    if (lower >= 'a' && lower <= 'z')
        return 0x200 + lower;
    if (c >= 0x80)
        return 0x300 + c;
    return c;
}

} // namespace

int CompareWords(std::string_view A, std::string_view B)
{
    std::size_t i = 0, j = 0, skippedA = 0, skippedB = 0;
    for (;;) {
        while (i < A.size() && IsPassedOver(static_cast<unsigned char>(A[i]))) {
            ++i;
            ++skippedA;
        }
        while (j < B.size() && IsPassedOver(static_cast<unsigned char>(B[j]))) {
            ++j;
            ++skippedB;
        }
        const bool endA = i == A.size(), endB = j == B.size();
        if (endA || endB) {
            if (endA != endB)
                return endA ? -1 : 1; // a text that is the start of the other comes first
            break;
        }
        const int wa = Weight(static_cast<unsigned char>(A[i])), wb = Weight(static_cast<unsigned char>(B[j]));
        if (wa != wb)
            return wa < wb ? -1 : 1;
        ++i;
        ++j;
    }
    if (skippedA != skippedB)
        return skippedA < skippedB ? -1 : 1;
    const int bytes = A.compare(B);
    return bytes < 0 ? -1 : bytes > 0 ? 1 : 0;
}
