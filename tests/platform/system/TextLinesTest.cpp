#include "platform/system/TextLines.h"

#include "platform/system/FileStream.h"
#include "support/Fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace std::string_literals;
using Lines = std::vector<std::string>;

namespace {

struct SplitCase {
    const char* Name;
    std::string Text;
    Lines Expected;
};

TEST(SplitLines, FollowsTheLineRules)
{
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
        EXPECT_EQ(SplitLines(c.Text), c.Expected);
    }
}

TEST(LoadLines, ReadsTheWholeFileAndSplitsIt)
{
    fixture::TempDir dir;
    const std::string path = dir / "list.m3u";
    fixture::WriteFile(path, "#EXTM3U\r\n#EXTINF:1,x\r\nsong.mp3\r\n\r\nlast"s + '\0' + "ignored\n");
    EXPECT_EQ(LoadLines(path), (Lines{"#EXTM3U", "#EXTINF:1,x", "song.mp3", "", "last"}));
}

TEST(LoadLines, EmptyFileHasNoLines)
{
    fixture::TempDir dir;
    const std::string path = dir / "empty.m3u";
    fixture::WriteFile(path, "");
    EXPECT_TRUE(LoadLines(path).empty());
}

TEST(LoadLines, ReadsManyLines)
{
    fixture::TempDir dir;
    const std::string path = dir / "big.m3u";
    std::string text;
    for (int i = 0; i < 100000; ++i)
        text += "line" + std::to_string(i) + (i % 2 ? "\r\n" : "\n");
    fixture::WriteFile(path, text);

    const Lines lines = LoadLines(path);
    ASSERT_EQ(lines.size(), 100000u);
    EXPECT_EQ(lines.front(), "line0");
    EXPECT_EQ(lines[12345], "line12345");
    EXPECT_EQ(lines.back(), "line99999");
}

TEST(LoadLines, NamesThatCannotBeReadThrowTheFileError)
{
    fixture::TempDir dir;
    for (const std::string& path : {dir / "missing.m3u", dir.Path(), dir / "no/such/folder.m3u"}) {
        SCOPED_TRACE(path);
        try {
            LoadLines(path);
            ADD_FAILURE() << "no error";
        } catch (const EFOpenError& e) {
            EXPECT_EQ(std::string(e.what()), "Cannot open file " + path);
        }
    }
}

TEST(LoadLines, LetsOthersReadButNotWrite)
{
    fixture::TempDir dir;
    const std::string path = dir / "list.m3u";
    fixture::WriteFile(path, "a\nb");
    {
        // Another reader that denies writing does not stop us.
        TFileStream reader(path, TFileAccess::Read, TFileShare::DenyWrite);
        EXPECT_EQ(LoadLines(path), (Lines{"a", "b"}));
    }
    {
        // An open that denies everything does.
        TFileStream exclusive(path, TFileAccess::ReadWrite, TFileShare::DenyAll);
        EXPECT_THROW(LoadLines(path), EFOpenError);
    }
    // The file was closed again: an exclusive open now succeeds.
    LoadLines(path);
    EXPECT_NO_THROW(TFileStream(path, TFileAccess::ReadWrite, TFileShare::DenyAll));
}

} // namespace
