/*
 * Picks the entry lines out of the lines of an extended M3U playlist.
 */
#include "filelist/M3UEntries.h"

std::vector<std::string_view> M3UEntries(const std::vector<std::string>& Lines)
{
    std::vector<std::string_view> Entries;
    if (Lines.empty() || Lines.front() != "#EXTM3U")
        return Entries;
    Entries.reserve((Lines.size() - 1) / 2);
    // First never passes Lines.size(), so the unsigned subtraction cannot wrap.
    for (std::size_t First = 1; Lines.size() - First > 1; First += 2) {
        const std::string& Entry = Lines[First + 1];
        if (!Entry.empty())
            Entries.emplace_back(Entry);
    }
    return Entries;
}
