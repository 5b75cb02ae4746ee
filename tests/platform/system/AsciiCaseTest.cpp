/*
 * Checks the ASCII case folding of single bytes and the three text comparisons that ignore case.
 * The first test goes through all 256 byte values, and the table then asks of each pair whether
 * the texts are the same, start alike or end alike.
 */
#include "platform/system/AsciiCase.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

// Only A to Z fold: the bytes beside them ("@" 0x40, "[" 0x5B, "`" 0x60,
// "{" 0x7B) and every byte from 128 up stay as they are.
TEST(AsciiCase, OnlyAToZFold)
{
    // The counter is an int because an unsigned char would wrap to 0 before reaching 256.
    for (int c = 0; c < 256; ++c) {
        const char byte = static_cast<char>(c);
        const char expected = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : byte;
        EXPECT_EQ(ToLowerAscii(byte), expected) << c;
    }
}

struct TAsciiCase {
    std::string_view Text;
    std::string_view Other;
    // Starts and Ends ask this of Text, not of Other: "a" starts with "", but "" does not start
    // with "a".
    bool Same, Starts, Ends;
};

class AsciiCompare : public ::testing::TestWithParam<TAsciiCase> {};

TEST_P(AsciiCompare, WithoutRegardToAsciiCase)
{
    const TAsciiCase& c = GetParam();
    EXPECT_EQ(SameTextAscii(c.Text, c.Other), c.Same);
    EXPECT_EQ(StartsWithTextAscii(c.Text, c.Other), c.Starts);
    EXPECT_EQ(EndsWithTextAscii(c.Text, c.Other), c.Ends);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AsciiCompare,
    ::testing::Values(TAsciiCase{".MP3", ".mp3", true, true, true}, TAsciiCase{"", "", true, true, true},
                      TAsciiCase{"a", "", false, true, true}, TAsciiCase{"", "a", false, false, false},
                      TAsciiCase{".mp3", ".mp", false, true, false}, TAsciiCase{".mp3", ".mp4", false, false, false},
                      TAsciiCase{"List.M3U", ".m3u", false, false, true},
                      TAsciiCase{"FILE12", "file", false, true, false}, TAsciiCase{"[", "{", false, false, false},
                      TAsciiCase{"x\xC0", "x\xE0", false, false, false}, TAsciiCase{"\xC0", "\xC0", true, true, true}));

} // namespace
