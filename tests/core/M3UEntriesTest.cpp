#include "core/M3UEntries.h"

#include <gtest/gtest.h>

#include <iterator>
#include <ranges>
#include <string>
#include <string_view>
#include <vector>

using namespace std::string_literals;

namespace {

// The entries are a range of views that standard algorithms can walk.
static_assert(std::input_iterator<TM3UEntries::iterator>);
static_assert(std::ranges::input_range<TM3UEntries>);
static_assert(std::is_same_v<std::iter_reference_t<TM3UEntries::iterator>, std::string_view>);

constexpr std::string_view Bom = "\xEF\xBB\xBF";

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

// Lines were once taken as fixed pairs of an information line and an entry
// line after an exact "#EXTM3U" first line; the cases marked "changed" listed
// nothing or every other entry that way. Every line starting with "#" is a
// comment or directive now, and every other line that is not empty an entry.
TEST(M3UEntries, EveryLineThatIsNotEmptyOrACommentIsAnEntry)
{
    const std::string bom(Bom);
    const M3UEntriesCase cases[] = {
        {"header, then pairs", {"#EXTM3U", "#EXTINF:1,x", "a.mp3", "#EXTINF:2,y", "b.mp3"}, {"a.mp3", "b.mp3"}},
        {"changed: paths without information lines",
         {"#EXTM3U", "a.mp3", "b.mp3", "c.mp3"},
         {"a.mp3", "b.mp3", "c.mp3"}},
        {"changed: no header", {"a.mp3", "b.mp3", "c.mp3"}, {"a.mp3", "b.mp3", "c.mp3"}},
        {"changed: header and one entry", {"#EXTM3U", "a.mp3"}, {"a.mp3"}},
        {"changed: an entry after an entry", {"#EXTM3U", "#EXTINF:1,x", "a.mp3", "b.mp3"}, {"a.mp3", "b.mp3"}},
        {"changed: header in lower case", {"#extm3u", "#EXTINF:1,x", "a.mp3"}, {"a.mp3"}},
        {"changed: header with blanks after it", {"#EXTM3U \t ", "#EXTINF:1,x", "a.mp3"}, {"a.mp3"}},
        {"changed: header after a byte order mark", {bom + "#EXTM3U", "#EXTINF:1,x", "a.mp3"}, {"a.mp3"}},
        {"changed: blank line after the header",
         {"#EXTM3U", "", "#EXTINF:1,x", "a.mp3", "#EXTINF:2,y", "b.mp3"},
         {"a.mp3", "b.mp3"}},
        {"changed: directives between the information line and the entry",
         {"#EXTM3U", "#PLAYLIST:Evening", "#EXTINF:1,x", "#EXTGRP:Rock", "#EXTALB:Album", "a.mp3", "#EXTINF:2,y",
          "#EXTGRP:Pop", "b.mp3"},
         {"a.mp3", "b.mp3"}},
        {"byte order mark before a plain entry", {bom + "a.mp3", "b.mp3"}, {"a.mp3", "b.mp3"}},
        // Only the mark at the very start of the text is passed over.
        {"byte order mark on a later line", {"a.mp3", bom + "b.mp3"}, {"a.mp3", bom + "b.mp3"}},
        {"byte order mark twice", {bom + bom + "a.mp3"}, {bom + "a.mp3"}},
        {"empty lines anywhere", {"", "a.mp3", "", "", "#EXTINF:1,x", "", "b.mp3", ""}, {"a.mp3", "b.mp3"}},
        {"information line without its entry", {"#EXTM3U", "#EXTINF:1,x", "a.mp3", "#EXTINF:2,y"}, {"a.mp3"}},
        {"header line repeated", {"#EXTM3U", "#EXTM3U", "a.mp3"}, {"a.mp3"}},
        {"lines that are only \"#\"", {"#", "a.mp3", "#", "#", "b.mp3", "#"}, {"a.mp3", "b.mp3"}},
        {"comments only", {"# written by hand", "#EXTINF:1,x", "#"}, {}},
        {"header only", {"#EXTM3U"}, {}},
        {"byte order mark and header only", {bom + "#EXTM3U"}, {}},
        {"no lines", {}, {}},
        // A line is a comment only when "#" is its very first byte; entries
        // keep their bytes as they are.
        {"blanks kept", {"#EXTM3U", " a.mp3 ", "a #1.mp3", "  "}, {" a.mp3 ", "a #1.mp3", "  "}},
        {"blank before the \"#\"", {"#EXTM3U", " #EXTINF:1,x", "a.mp3"}, {" #EXTINF:1,x", "a.mp3"}},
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

// One playlist whose lines end in every way: CR LF, LF and CR, and LF CR,
// which is two line ends with an empty line between them.
TEST(M3UEntries, MixedLineEnds)
{
    EXPECT_EQ(Entries(std::string(Bom) + "#EXTM3U\r\n\r\n#EXTINF:1,x\na.mp3\r#EXTGRP:g\r\nb.mp3\n\rc.mp3\r\n\rd.mp3"),
              (std::vector<std::string>{"a.mp3", "b.mp3", "c.mp3", "d.mp3"}));
}

// The texts that hold no line, or less than a whole byte order mark.
TEST(M3UEntries, ByteOrderMarkAtTheEdges)
{
    const struct {
        std::string Text;
        std::vector<std::string> Entries;
    } cases[] = {
        {std::string(Bom), {}},
        {std::string(Bom) + "\r\n", {}},
        {std::string(Bom) + "a.mp3", {"a.mp3"}},
        {"\xEF\xBB"s + "a.mp3", {"\xEF\xBB"s + "a.mp3"}}, // not a whole mark: an entry's bytes
        {std::string(Bom) + "\0a.mp3"s, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.Text));
        EXPECT_EQ(Entries(c.Text), c.Entries);
    }
}

TEST(M3UEntries, AZeroByteEndsThePlaylist)
{
    EXPECT_EQ(Entries("#EXTM3U\n#EXTINF:1,x\na.mp3\n#EXTINF:2,y\nb\0.mp3\n#EXTINF:3,z\nc.mp3\n"s),
              (std::vector<std::string>{"a.mp3", "b"}));
    EXPECT_EQ(Entries("#EXTM3U\na.mp3\n#EXTINF:2,y\0\nb.mp3\n"s), (std::vector<std::string>{"a.mp3"}));
    EXPECT_EQ(Entries("\0#EXTM3U\na.mp3\n"s), (std::vector<std::string>{}));
}

// The entries a playlist in the strict format (an exact "#EXTM3U" first line,
// then pairs of an "#EXTINF" line and an entry line) listed when it was read
// as pairs: the non-empty second lines of the pairs.
std::vector<std::string> PairedEntries(const std::vector<std::string>& Lines)
{
    std::vector<std::string> entries;
    if (!Lines.empty() && Lines[0] == "#EXTM3U")
        for (std::size_t i = 2; i < Lines.size(); i += 2)
            if (!Lines[i].empty())
                entries.push_back(Lines[i]);
    return entries;
}

// A playlist in the strict format lists exactly what it listed when lines
// were read as pairs: every combination of the entry lines below, three to a
// playlist, with each line end, and with and without the last line end.
TEST(M3UEntries, StrictFormatListsWhatPairsListed)
{
    // Entry lines of the strict format: names, an empty line, blanks; never a
    // line starting with "#", which the format does not have.
    const std::vector<std::string> entryLines = {"a.mp3",   "",   " b.mp3 ",     "sub\\c.mp3", "file:///m/d%20e.mp3",
                                                 "x#y.mp3", "  ", "\xC3\xA9.mp3"};
    for (const std::string& first : entryLines)
        for (const std::string& second : entryLines)
            for (const std::string& third : entryLines) {
                const std::vector<std::string> lines = {"#EXTM3U", "#EXTINF:1,x", first, "#EXTINF:22,Artist - y",
                                                        second,    "#EXTINF:-1,", third};
                for (const std::string_view end : {"\n", "\r\n", "\r"}) {
                    const std::string text = Joined(lines, end);
                    EXPECT_EQ(Entries(text), PairedEntries(lines)) << ::testing::PrintToString(text);
                    EXPECT_EQ(Entries(std::string_view(text).substr(0, text.size() - end.size())),
                              PairedEntries(lines));
                }
            }
}

// Entries are views into the text: nothing is copied per line or entry.
TEST(M3UEntries, EntriesAreViewsIntoTheText)
{
    const std::string text = std::string(Bom) + "#EXTM3U\r\n#EXTINF:1,x\r\na.mp3\r\n\r\n\r\n#EXTGRP:g\r\nb.mp3";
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
