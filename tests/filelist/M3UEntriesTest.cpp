/*
 * Runs M3UEntries over small sets of playlist lines. The first line must be the header byte for
 * byte. The lines after it are paired by position, and the second of each pair is the entry. One
 * test compares texts from a table of cases, the other compares addresses, because equal texts
 * could also be copies.
 */
#include "filelist/M3UEntries.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

struct M3UEntriesCase {
    const char* Name;
    std::vector<std::string> Lines;
    std::vector<std::string> Entries;
};

// Copies the views into strings, so that the result has the type of a case's Entries and the two
// compare directly.
std::vector<std::string> Strings(const std::vector<std::string_view>& Views)
{
    return {Views.begin(), Views.end()};
}

TEST(M3UEntries, TakesTheSecondLineOfEachPairAfterTheHeader)
{
    // Position alone decides: with five lines, indexes 2 and 4 are taken, whatever 1 and 3 hold.
    const M3UEntriesCase cases[] = {
        {"pairs", {"#EXTM3U", "#EXTINF:1,x", "a.mp3", "#EXTINF:2,y", "b.mp3"}, {"a.mp3", "b.mp3"}},
        {"information lines are not examined", {"#EXTM3U", "a.mp3", "b.mp3", "c.mp3", "d.mp3"}, {"b.mp3", "d.mp3"}},
        {"empty entry skipped, pairing kept", {"#EXTM3U", "#EXTINF:1,x", "", "#EXTINF:2,y", "b.mp3"}, {"b.mp3"}},
        {"empty information line shifts nothing", {"#EXTM3U", "", "a.mp3"}, {"a.mp3"}},
        {"last line without partner", {"#EXTM3U", "#EXTINF:1,x", "a.mp3", "b.mp3"}, {"a.mp3"}},
        {"blanks kept", {"#EXTM3U", "i", " a.mp3 "}, {" a.mp3 "}},
        {"header only", {"#EXTM3U"}, {}},
        {"header and one line", {"#EXTM3U", "a.mp3"}, {}},
        {"no lines", {}, {}},
        {"no header", {"a.mp3", "b.mp3", "c.mp3"}, {}},
        {"header in lower case", {"#extm3u", "i", "a.mp3"}, {}},
        {"header with a trailing blank", {"#EXTM3U ", "i", "a.mp3"}, {}},
        {"header after a byte order mark", {"\xEF\xBB\xBF#EXTM3U", "i", "a.mp3"}, {}},
        {"header line repeated is an information line", {"#EXTM3U", "#EXTM3U", "a.mp3"}, {"a.mp3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(Strings(M3UEntries(c.Lines)), c.Entries);
    }
}

TEST(M3UEntries, EntriesAreViewsOfTheLines)
{
    const std::vector<std::string> lines = {"#EXTM3U", "#EXTINF:1,x", "a.mp3"};
    const auto entries = M3UEntries(lines);
    ASSERT_EQ(entries.size(), 1u);
    // The same address means the entry points into the caller's line, so the lines must outlive
    // the entries.
    EXPECT_EQ(entries[0].data(), lines[2].data());
}

} // namespace
