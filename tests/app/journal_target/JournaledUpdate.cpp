// One journaled update run over the files named, as the window's update
// makes it, for the command-line tests of --undo and --history:
// journal_update_target TITLE FILE...
#include "core/FileEntries.h"
#include "core/RunJournal.h"
#include "core/TagUpdate.h"
#include "tag/ID3TagV1.h"

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

int main(int argc, char* argv[])
{
    if (argc < 3) {
        std::fputs("usage: journal_update_target TITLE FILE...\n", stderr);
        return 2;
    }
    TPropertyValues values;
    values[static_cast<std::size_t>(TPropertyRow::Title)] = argv[1];
    values[static_cast<std::size_t>(TPropertyRow::Artist)] = "Command line";
    try {
        // Listed as the window lists them, then updated.
        std::vector<TFileEntry> entries;
        TID3TagV1 tag(nullptr);
        for (int i = 2; i < argc; ++i)
            entries.push_back(ListFileEntry(tag, argv[i]));
        TRunJournal journal;
        UpdateFiles(
            values, entries, [](const TFileEntry& Entry) -> const TFileEntry& { return Entry; },
            [](const TFileEntry&, const std::string&, const TFileUpdate&) {}, nullptr, DefaultTagCharSet, &journal);
        journal.Finish();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
