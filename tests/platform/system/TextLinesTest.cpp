/*
 * Cuts texts into lines and loads files, and checks both against written-out results. Split
 * gathers what TTextLines yields into owned strings, and the tests of splitting and of loading
 * share it, so a change in the line rules shows up in both. The loading tests write a file into a
 * temporary folder first, then compare bytes, lines, errors and file sharing. The last group calls
 * FindLineBounds directly and checks the two positions it returns for a single line.
 */
#include "platform/system/TextLines.h"

#include "platform/system/FileStream.h"
#include "support/Fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

using namespace std::string_literals;
using Lines = std::vector<std::string>;

namespace {

// Every line of the text, in order.
Lines Split(std::string_view Text)
{
    Lines lines;
    // The views are copied into strings, so the result may outlive the text. ReadsManyLines
    // depends on this, as it passes in a temporary.
    for (const std::string_view line : TTextLines(Text))
        lines.emplace_back(line);
    return lines;
}

struct SplitCase {
    const char* Name;
    // A std::string, not a char pointer, so that the cases written with the s suffix keep the
    // bytes after a zero byte.
    std::string Text;
    Lines Expected;
};

TEST(TextLines, FollowsTheLineRules)
{
    // Only CR directly followed by LF counts as one line end. In "a\n\rb" the LF ends "a", the CR
    // ends an empty line and "b" is left, which gives three lines. In "a\r\r\nb" the first CR ends
    // "a" and the CR LF pair ends the empty line.
    const SplitCase cases[] = {
        {"empty text", "", {}},
        {"one line without a line end", "abc", {"abc"}},
        {"LF", "a\nb\n", {"a", "b"}},
        {"CR", "a\rb\r", {"a", "b"}},
        {"CR LF", "a\r\nb\r\n", {"a", "b"}},
        {"mixed line ends", "a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        {"LF CR is two line ends", "a\n\rb", {"a", "", "b"}},
        {"CR CR LF", "a\r\r\nb", {"a", "", "b"}},
        {"trailing line end adds no line", "a\n", {"a"}},
        {"last line needs no line end", "a\nb", {"a", "b"}},
        {"a lone CR", "\r", {""}},
        {"a lone LF", "\n", {""}},
        {"a lone CR LF", "\r\n", {""}},
        {"two LF", "\n\n", {"", ""}},
        {"LF CR alone", "\n\r", {"", ""}},
        {"blank lines count", "a\n\n \nb", {"a", "", " ", "b"}},
        {"lines are not trimmed", "  a \t\n\tb ", {"  a \t", "\tb "}},
        {"zero byte ends the text", "a\nb\0c\nd"s, {"a", "b"}},
        {"zero byte right after a line end", "a\n\0b"s, {"a"}},
        {"zero byte at the start", "\0#EXTM3U\n"s, {}},
        {"other control bytes stay", "a\tb\x1a\x7f", {"a\tb\x1a\x7f"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(Split(c.Text), c.Expected);
    }
}

// Lines are views into the text: nothing is copied per line.
TEST(TextLines, LinesAreViewsIntoTheText)
{
    // "#EXTM3U" takes offsets 0 to 6 and CR LF 7 and 8, so "ab" starts at 9. The LF at 11 ends it,
    // the CR at 12 ends an empty line, and "c" stands at 13.
    const std::string text = "#EXTM3U\r\nab\n\rc";
    std::vector<std::string_view> lines;
    for (const std::string_view line : TTextLines(text))
        lines.push_back(line);
    // Stops the test here on a wrong count, since the checks below index up to 3.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].data(), text.data());
    EXPECT_EQ(lines[1].data(), text.data() + 9);
    // An empty line still points at its own place in the text, here the CR that ends it.
    EXPECT_EQ(lines[2].data(), text.data() + 12);
    EXPECT_EQ(lines[2].size(), 0u);
    EXPECT_EQ(lines[3].data(), text.data() + 13);
}

TEST(LoadTextFile, ReadsTheWholeFile)
{
    fixture::TempDir dir;
    const std::string path = dir / "list.m3u";
    // The zero byte is added as a char; as a "\0" literal it would count as an empty C string and
    // add nothing.
    const std::string bytes = "#EXTM3U\r\n#EXTINF:1,x\r\nsong.mp3\r\n\r\nlast"s + '\0' + "ignored\n";
    fixture::WriteFile(path, bytes);
    const std::string text = LoadTextFile(path);
    // Loading keeps the zero byte and what follows it. Only the splitting stops there, so
    // "ignored" is in the text but not among the lines.
    EXPECT_TRUE(text == bytes);
    EXPECT_EQ(Split(text), (Lines{"#EXTM3U", "#EXTINF:1,x", "song.mp3", "", "last"}));
}

TEST(LoadTextFile, EmptyFileHasNoLines)
{
    fixture::TempDir dir;
    const std::string path = dir / "empty.m3u";
    fixture::WriteFile(path, "");
    const std::string text = LoadTextFile(path);
    EXPECT_TRUE(text.empty());
    EXPECT_TRUE(Split(text).empty());
}

TEST(LoadTextFile, ReadsManyLines)
{
    fixture::TempDir dir;
    const std::string path = dir / "big.m3u";
    std::string text;
    // Even numbers end in LF and odd ones in CR LF, so both kinds alternate throughout the
    // 1,038,890 bytes.
    for (int i = 0; i < 100000; ++i)
        text += "line" + std::to_string(i) + (i % 2 ? "\r\n" : "\n");
    fixture::WriteFile(path, text);

    const Lines lines = Split(LoadTextFile(path));
    ASSERT_EQ(lines.size(), 100000u);
    EXPECT_EQ(lines.front(), "line0");
    EXPECT_EQ(lines[12345], "line12345");
    EXPECT_EQ(lines.back(), "line99999");
}

TEST(LoadTextFile, NamesThatCannotBeReadThrowTheFileError)
{
    fixture::TempDir dir;
    // Three ways to fail: no such file, a folder in place of a file, and a file in a folder that
    // does not exist.
    for (const std::string& path : {dir / "missing.m3u", dir.Path(), dir / "no/such/folder.m3u"}) {
        SCOPED_TRACE(path);
        try {
            LoadTextFile(path);
            // Reached only when the load returned without throwing. An exception of another type
            // passes the catch below and fails the test as well.
            ADD_FAILURE() << "no error";
        } catch (const EFOpenError& e) {
            EXPECT_EQ(std::string(e.what()), "Cannot open file " + path);
        }
    }
}

TEST(LoadTextFile, LetsOthersReadButNotWrite)
{
    fixture::TempDir dir;
    const std::string path = dir / "list.m3u";
    fixture::WriteFile(path, "a\nb");
    {
        // Another reader that denies writing does not stop us.
        TFileStream reader(path, TFileAccess::Read, TFileShare::DenyWrite);
        EXPECT_EQ(LoadTextFile(path), "a\nb");
    }
    {
        // An open that denies everything does.
        TFileStream exclusive(path, TFileAccess::ReadWrite, TFileShare::DenyAll);
        // The stream must still be open here, and closed before the load after this block, which
        // would otherwise throw too. The braces set both.
        EXPECT_THROW(LoadTextFile(path), EFOpenError);
    }
    // The file was closed again: an exclusive open now succeeds.
    LoadTextFile(path);
    // Would throw if the load had kept its handle. The temporary stream is gone at the end of the
    // statement.
    EXPECT_NO_THROW(TFileStream(path, TFileAccess::ReadWrite, TFileShare::DenyAll));
}

} // namespace

namespace {

// End is where the text of the first line stops and Next is where the following line starts. They
// differ by the length of the line end: 2 for CR LF, 1 for a lone CR or LF, 0 when the text runs
// out first.
struct TBoundsCase {
    const char* Name;
    std::string Text;
    std::size_t End, Next; // offsets into the text
};

class LineBounds : public ::testing::TestWithParam<TBoundsCase> {};

// The one rule of line ends that the line splitter and the ini reader share.
TEST_P(LineBounds, EndAndNextLine)
{
    const std::string& Text = GetParam().Text;
    // Both results are pointers into Text, so subtracting its start turns them into the offsets of
    // the case.
    const TLineBounds Bounds = FindLineBounds(Text.data(), Text.data() + Text.size());
    EXPECT_EQ(Bounds.End - Text.data(), static_cast<std::ptrdiff_t>(GetParam().End));
    EXPECT_EQ(Bounds.Next - Text.data(), static_cast<std::ptrdiff_t>(GetParam().Next));
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores. For "\r\nx" the line is empty: End stays at 0 and Next skips the pair to 2.
INSTANTIATE_TEST_SUITE_P(Cases, LineBounds,
                         ::testing::Values(TBoundsCase{"CrLf", "ab\r\nc", 2, 4}, TBoundsCase{"Lf", "ab\nc", 2, 3},
                                           TBoundsCase{"Cr", "ab\rc", 2, 3},
                                           TBoundsCase{"LfCrIsTwoEnds", "ab\n\rc", 2, 3},
                                           TBoundsCase{"CrAtTheEnd", "ab\r", 2, 3}, TBoundsCase{"NoEnd", "abc", 3, 3},
                                           TBoundsCase{"Empty", "", 0, 0}, TBoundsCase{"EmptyLine", "\r\nx", 0, 2}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

} // namespace
