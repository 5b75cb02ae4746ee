#include "core/M3UEntries.h"

#include <gtest/gtest.h>

#include <iterator>
#include <ranges>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The entries are a range of views that standard algorithms can walk.
static_assert(std::input_iterator<TM3UEntries::iterator>);
static_assert(std::ranges::input_range<TM3UEntries>);
static_assert(std::is_same_v<std::iter_reference_t<TM3UEntries::iterator>, std::string_view>);

struct M3UEntriesCase {
    const char* Name;
    std::vector<std::string> Lines;
    std::vector<std::string> Entries;
};

// The lines as a text, each ended by the line end.
std::string Joined(const std::vector<std::string>& Lines, std::string_view LineEnd)
{
    std::string text;
    for (const std::string& line : Lines)
        text += line + std::string(LineEnd);
    return text;
}

std::vector<std::string> Entries(std::string_view Text)
{
    std::vector<std::string> entries;
    for (const std::string_view entry : TM3UEntries(Text))
        entries.emplace_back(entry);
    return entries;
}

TEST(M3UEntries, TakesTheSecondLineOfEachPairAfterTheHeader)
{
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
    // The lines written as a playlist with each kind of line end; the last
    // line with and without its line end.
    for (const auto& c : cases)
        for (const std::string_view end : {"\n", "\r\n", "\r"}) {
            SCOPED_TRACE(std::string(c.Name) + (end == "\n" ? ", LF" : end == "\r" ? ", CR" : ", CR LF"));
            const std::string text = Joined(c.Lines, end);
            EXPECT_EQ(Entries(text), c.Entries);
            EXPECT_EQ(Entries(std::string_view(text).substr(0, text.size() - (c.Lines.empty() ? 0 : end.size()))),
                      c.Entries);
        }
}

TEST(M3UEntries, AZeroByteEndsThePlaylist)
{
    using namespace std::string_literals;
    EXPECT_EQ(Entries("#EXTM3U\ni\na.mp3\ni\nb\0.mp3\ni\nc.mp3\n"s), (std::vector<std::string>{"a.mp3", "b"}));
    EXPECT_EQ(Entries("#EXTM3U\ni\na.mp3\ni\0\nb.mp3\n"s), (std::vector<std::string>{"a.mp3"}));
    EXPECT_EQ(Entries("\0#EXTM3U\ni\na.mp3\n"s), (std::vector<std::string>{}));
}

// Entries are views into the text: nothing is copied per line or entry.
TEST(M3UEntries, EntriesAreViewsIntoTheText)
{
    const std::string text = "#EXTM3U\r\n#EXTINF:1,x\r\na.mp3\r\n\r\n\r\n#EXTINF:2,y\r\nb.mp3";
    std::vector<std::string_view> entries;
    for (const std::string_view entry : TM3UEntries(text))
        entries.push_back(entry);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].data(), text.data() + text.find("a.mp3"));
    EXPECT_EQ(entries[0].size(), 5u);
    EXPECT_EQ(entries[1].data(), text.data() + text.find("b.mp3"));
    EXPECT_EQ(entries[1].size(), 5u);
}

} // namespace
