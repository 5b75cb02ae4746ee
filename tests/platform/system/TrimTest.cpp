#include "platform/system/Trim.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

using namespace std::string_view_literals;

namespace {

struct TrimCase {
    std::string_view Text;
    std::string_view Expected;
};

class TrimTest : public ::testing::TestWithParam<TrimCase> {};

TEST_P(TrimTest, RemovesBytesUpTo32AtBothEnds)
{
    const TrimCase& c = GetParam();
    EXPECT_EQ(TrimView(c.Text), c.Expected);
    EXPECT_EQ(Trim(c.Text), std::string(c.Expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, TrimTest,
                         ::testing::Values(TrimCase{""sv, ""sv}, TrimCase{"abc"sv, "abc"sv},
                                           TrimCase{"  abc  "sv, "abc"sv}, TrimCase{"       "sv, ""sv},
                                           // a tag field padded with zero bytes
                                           TrimCase{"Song\0\0\0\0\0\0"sv, "Song"sv},
                                           // every byte from 0 to 32 goes; 33 ("!") and 127 stay
                                           TrimCase{"\0\x01\t\n\r\x1f \x20x\x20\x1f\x01\0"sv, "x"sv},
                                           TrimCase{"!x!"sv, "!x!"sv},
                                           TrimCase{"\x7f"
                                                    "x\x7f"sv,
                                                    "\x7f"
                                                    "x\x7f"sv},
                                           // bytes from 128 up are not blanks, even though they are negative chars
                                           TrimCase{"\xA0x\xFF"sv, "\xA0x\xFF"sv},
                                           // inner blanks and zero bytes are kept
                                           TrimCase{" a b\0c "sv, "a b\0c"sv}, TrimCase{"\0a\0\0b\0"sv, "a\0\0b"sv}));

} // namespace
