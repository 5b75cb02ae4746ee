/*
 * Feeds URI lists to UriListEntries and compares the entries it gives with the expected ones, in
 * order. Each case is a test of its own, named by its What text, which also stands for the case in
 * failure messages.
 */
#include "platform/system/UriList.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

using namespace std::string_view_literals;

namespace {

struct UriListCase {
    const char* What;
    // Written with the sv suffix, so the length counts zero bytes inside the literal and the cases
    // about them reach the function whole.
    std::string_view List;
    std::vector<std::string_view> Uris;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// UriListCase. Without it a failing case would be printed in a generic form.
void PrintTo(const UriListCase& Case, std::ostream* Out)
{
    *Out << Case.What;
}

class UriListTest : public ::testing::TestWithParam<UriListCase> {};

TEST_P(UriListTest, GivesEveryUriInItsOrder)
{
    EXPECT_EQ(UriListEntries(GetParam().List), GetParam().Uris);
}

// Only empty lines and lines that begin with "#" are dropped. In "blanks_kept" the second line
// holds just a tab, yet it counts as an entry because nothing is trimmed. The What texts use
// underscores, as test names allow no spaces.
INSTANTIATE_TEST_SUITE_P(
    Lists, UriListTest,
    ::testing::Values(
        UriListCase{"empty", ""sv, {}},
        UriListCase{"crlf", "file:///b.mp3\r\nfile:///a.mp3\r\n"sv, {"file:///b.mp3"sv, "file:///a.mp3"sv}},
        UriListCase{"no_final_line_end", "file:///b.mp3\r\nfile:///a.mp3"sv, {"file:///b.mp3"sv, "file:///a.mp3"sv}},
        UriListCase{
            "lf_or_cr_alone", "file:///a\nfile:///b\rfile:///c\n"sv, {"file:///a"sv, "file:///b"sv, "file:///c"sv}},
        UriListCase{"comments_and_empty_lines",
                    "# from a file manager\r\n\r\nfile:///a.mp3\r\n#file:///b.mp3\r\n\n"sv,
                    {"file:///a.mp3"sv}},
        // a "#" inside a line is the URI's fragment, not a comment
        UriListCase{"hash_inside", "file:///a.mp3#x\r\n"sv, {"file:///a.mp3#x"sv}},
        UriListCase{"blanks_kept", " file:///a.mp3 \r\n\t\r\n"sv, {" file:///a.mp3 "sv, "\t"sv}},
        UriListCase{"any_scheme",
                    "https://example.org/a.mp3\r\nfile:///Bj%F6rk.mp3\r\n"sv,
                    {"https://example.org/a.mp3"sv, "file:///Bj%F6rk.mp3"sv}},
        UriListCase{"bytes_kept", "file:///Bj\xF6rk.mp3\r\n"sv, {"file:///Bj\xF6rk.mp3"sv}},
        UriListCase{"zero_byte_ends_it", "file:///a.mp3\r\n\0file:///b.mp3\r\n"sv, {"file:///a.mp3"sv}},
        UriListCase{"zero_byte_after_the_last_uri", "file:///a.mp3\0"sv, {"file:///a.mp3"sv}}),
    [](const auto& Info) { return std::string(Info.param.What); });

} // namespace
