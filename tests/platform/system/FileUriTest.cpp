/*
 * Checks what LocalPathFromFileUri makes of a URI: the exact bytes of a local path, or nothing.
 * The rows of two tables go through one parameterized test body, which first compares whether
 * there is a path and then its bytes. Rows of the first table name a local file, those of the
 * second must be refused, so a new rule needs a row on the side it belongs to.
 */
#include "platform/system/FileUri.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

using namespace std::string_view_literals;

namespace {

// Both views point at string literals, which outlive the run. gtest keeps the parameters until the
// tests execute, so a view of a temporary string would dangle by then.
struct FileUriCase {
    std::string_view Uri;
    std::optional<std::string_view> Path; // nullopt: names no local file
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FileUriCase. PrintToString quotes the text and escapes unprintable bytes, which keeps an
// embedded zero visible in a failure message.
void PrintTo(const FileUriCase& Case, std::ostream* Out)
{
    *Out << ::testing::PrintToString(std::string(Case.Uri));
}

class FileUriTest : public ::testing::TestWithParam<FileUriCase> {};

TEST_P(FileUriTest, GivesThePathsBytesOrNothing)
{
    const FileUriCase& Case = GetParam();
    const std::optional<std::string> Path = LocalPathFromFileUri(Case.Uri);
    // The assertion leaves the body on a mismatch, so below it a present Path means Case.Path may
    // be dereferenced too. For a refused URI both are empty and nothing is left to compare.
    ASSERT_EQ(Path.has_value(), Case.Path.has_value());
    if (Path) {
        EXPECT_EQ(*Path, std::string(*Case.Path));
    }
}

// Escaped marks do not end the path and unescaping runs once: "/%23%3F%25.mp3" gives "/#?%.mp3".
// In "/a%%41" the first "%" is followed by "%4", not two digits, and stays, then "%41" gives "A".
// Rows are named by index because gtest test names cannot hold the characters of a URI.
INSTANTIATE_TEST_SUITE_P(LocalFiles, FileUriTest,
                         ::testing::Values(FileUriCase{"file:///music/a.mp3"sv, "/music/a.mp3"sv},
                                           FileUriCase{"file://localhost/music/a.mp3"sv, "/music/a.mp3"sv},
                                           FileUriCase{"FILE://LocalHost/music/a.mp3"sv, "/music/a.mp3"sv},
                                           FileUriCase{"file:/music/a.mp3"sv, "/music/a.mp3"sv}, // no authority at all
                                           FileUriCase{"file:///"sv, "/"sv},
                                           // every escape is one byte, whatever it is: not UTF-8, UTF-8, blanks, "/"
                                           FileUriCase{"file:///music/Bj%F6rk.mp3"sv, "/music/Bj\xF6rk.mp3"sv},
                                           FileUriCase{"file:///music/Bj%c3%b6rk.mp3"sv, "/music/Bj\xC3\xB6rk.mp3"sv},
                                           FileUriCase{"file:///music/track.mp3%20"sv, "/music/track.mp3 "sv},
                                           FileUriCase{"file:///music/%20%09track.mp3"sv, "/music/ \ttrack.mp3"sv},
                                           FileUriCase{"file:///a%2Fb/%FF%80%01"sv, "/a/b/\xFF\x80\x01"sv},
                                           FileUriCase{"file:///%23%3F%25.mp3"sv, "/#?%.mp3"sv},
                                           // bytes that a URI should have escaped are kept as they stand
                                           FileUriCase{"file:///music/my song .mp3"sv, "/music/my song .mp3"sv},
                                           FileUriCase{"file:///music/Bj\xF6rk.mp3"sv, "/music/Bj\xF6rk.mp3"sv},
                                           // a "%" without two hexadecimal digits stays a "%"
                                           FileUriCase{"file:///100%25 Hits.mp3"sv, "/100% Hits.mp3"sv},
                                           FileUriCase{"file:///100% Hits.mp3"sv, "/100% Hits.mp3"sv},
                                           FileUriCase{"file:///a%G1.mp3"sv, "/a%G1.mp3"sv},
                                           FileUriCase{"file:///a%4"sv, "/a%4"sv}, FileUriCase{"file:///a%"sv, "/a%"sv},
                                           FileUriCase{"file:///a%%41"sv, "/a%A"sv},
                                           // query and fragment are not part of the path
                                           FileUriCase{"file:///music/a.mp3?x=1"sv, "/music/a.mp3"sv},
                                           FileUriCase{"file:///music/a.mp3#t=10"sv, "/music/a.mp3"sv},
                                           FileUriCase{"file://localhost/a.mp3#x?y"sv, "/a.mp3"sv}),
                         [](const auto& Info) { return "Case" + std::to_string(Info.index); });

// The authority must be empty or localhost as a whole, so a port, a user or a longer host name is
// refused. The sv suffix matters in the last row: a plain C string would end at the zero byte and
// become a valid URI.
INSTANTIATE_TEST_SUITE_P(
    NoLocalFile, FileUriTest,
    ::testing::Values(FileUriCase{""sv, std::nullopt}, FileUriCase{"/music/a.mp3"sv, std::nullopt},
                      FileUriCase{"https://example.org/a.mp3"sv, std::nullopt},
                      FileUriCase{"smb://server/share/a.mp3"sv, std::nullopt},
                      FileUriCase{"files:///a.mp3"sv, std::nullopt}, FileUriCase{"fil:///a.mp3"sv, std::nullopt},
                      // another machine's file
                      FileUriCase{"file://server/share/a.mp3"sv, std::nullopt},
                      FileUriCase{"file://localhost:80/a.mp3"sv, std::nullopt},
                      FileUriCase{"file://user@localhost/a.mp3"sv, std::nullopt},
                      FileUriCase{"file://localhost.example.org/a.mp3"sv, std::nullopt},
                      // no path, or one that does not start with "/"
                      FileUriCase{"file:"sv, std::nullopt}, FileUriCase{"file://"sv, std::nullopt},
                      FileUriCase{"file://localhost"sv, std::nullopt}, FileUriCase{"file:music/a.mp3"sv, std::nullopt},
                      FileUriCase{"file://?x"sv, std::nullopt}, FileUriCase{"file:#x"sv, std::nullopt},
                      // a zero byte would cut the name into another one
                      FileUriCase{"file:///music/a.mp3%00.txt"sv, std::nullopt},
                      FileUriCase{"file:///music/a.mp3\0.txt"sv, std::nullopt}),
    [](const auto& Info) { return "Case" + std::to_string(Info.index); });

} // namespace
