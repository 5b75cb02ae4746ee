// The M3U line splitter and the choice of entry lines.
//
// Properties: lines are views into the text, in order, and hold no line end
// or zero byte; together they hold every other byte before the first zero
// byte, in order; there is one line per line end (CR LF counting once) plus
// one for an unended last line; ending each line with LF and splitting again
// gives the same lines; a file reads back as its text. The entries are the
// lines that are neither empty nor start with "#", after a UTF-8 byte order
// mark at the very start, each the very view of its line; a resolved entry holds no "\" and ends with the
// entry, and a rooted or network entry is taken as it is, also from a
// playlist on a network path.
#include "core/M3UEntries.h"
#include "core/ResolveEntryPath.h"
#include "platform/system/TextLines.h"
#include "support/FuzzCheck.h"
#include "support/ScratchFolder.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// A URI as the readers take it: a scheme of two or more characters (a
// letter, then letters, digits, "+", "-" or ".") followed by "://".
bool IsUri(std::string_view Entry)
{
    const std::size_t colon = Entry.find("://");
    if (colon == std::string_view::npos || colon < 2)
        return false;
    auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (!letter(Entry[0]))
        return false;
    for (std::size_t i = 1; i < colon; ++i)
        if (!letter(Entry[i]) && !digit(Entry[i]) && Entry[i] != '+' && Entry[i] != '-' && Entry[i] != '.')
            return false;
    return true;
}

constexpr std::string_view Playlist = "/music/lists/list.m3u";
// A playlist on a network path: rooted entries take nothing from it.
constexpr std::string_view SharedPlaylist = "//server/share/lists/list.m3u";

std::vector<std::string_view> Split(std::string_view Text)
{
    std::vector<std::string_view> lines;
    for (const std::string_view line : TTextLines(Text))
        lines.push_back(line);
    return lines;
}

void CheckLines(std::string_view Text, const std::vector<std::string_view>& Lines)
{
    const std::string_view before = Text.substr(0, Text.find('\0'));
    std::string joined, lineFeeds;
    const char* last = before.data();
    for (const std::string_view line : Lines) {
        FUZZ_CHECK(line.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos);
        // A view into the text, after the line before it.
        FUZZ_CHECK(line.data() >= last && line.data() + line.size() <= before.data() + before.size());
        last = line.data() + line.size();
        joined += line;
        lineFeeds += line;
        lineFeeds += '\n';
    }
    std::string content(before);
    std::erase_if(content, [](char c) { return c == '\r' || c == '\n'; });
    FUZZ_CHECK(joined == content);
    // One line per line end, CR LF counting once, and one for a last line
    // without an end.
    const auto ends = static_cast<std::size_t>(
        std::count_if(before.begin(), before.end(), [](char c) { return c == '\r' || c == '\n'; }));
    std::size_t pairs = 0;
    for (std::size_t i = 0; i + 1 < before.size(); ++i)
        pairs += before[i] == '\r' && before[i + 1] == '\n';
    const bool openLast = !before.empty() && before.back() != '\r' && before.back() != '\n';
    FUZZ_CHECK(Lines.size() == ends - pairs + (openLast ? 1 : 0));
    FUZZ_CHECK(Lines.empty() == before.empty());
    FUZZ_CHECK(Split(lineFeeds) == Lines);
}

void CheckEntries(std::string_view Text)
{
    std::vector<std::string_view> entries;
    for (const std::string_view entry : TM3UEntries(Text))
        entries.push_back(entry);
    // The very views of the entry lines, in order.
    const std::string_view bom = "\xEF\xBB\xBF";
    std::vector<std::string_view> expected;
    for (const std::string_view line : Split(Text.starts_with(bom) ? Text.substr(bom.size()) : Text))
        if (!line.empty() && line.front() != '#')
            expected.push_back(line);
    FUZZ_CHECK(entries.size() == expected.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
        FUZZ_CHECK(entries[i].data() == expected[i].data() && entries[i].size() == expected[i].size());

    for (const std::string_view entry : entries) {
        std::string slashes(entry);
        std::replace(slashes.begin(), slashes.end(), '\\', '/');
        const std::optional<std::string> path = ResolveEntryPath(entry, Playlist);
        const std::optional<std::string> shared = ResolveEntryPath(entry, SharedPlaylist);
        if (IsUri(entry)) {
            // A URI names its own path, or nothing, wherever the playlist is.
            FUZZ_CHECK(path == shared && (!path || path->starts_with('/')));
            continue;
        }
        FUZZ_CHECK(path && shared);
        FUZZ_CHECK(path->find('\\') == std::string::npos && path->ends_with(slashes));
        if (slashes.find("//") != std::string::npos || slashes.starts_with('/')) {
            FUZZ_CHECK(*path == slashes && *shared == slashes);
        } else {
            FUZZ_CHECK(*path == "/music/lists/" + slashes);
            FUZZ_CHECK(*shared == "//server/share/lists/" + slashes);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    const std::string_view text(reinterpret_cast<const char*>(Data), Size);
    const std::vector<std::string_view> lines = Split(text);
    CheckLines(text, lines);
    FUZZ_CHECK(LoadTextFile(TScratchFolder::Get().Write("list.m3u", text)) == text);
    CheckEntries(text);
    return 0;
}
