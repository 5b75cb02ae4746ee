#pragma once

// Update runs journaled into a test's own journal folder, and the files they
// run over: each kind of file the update meets, with its bytes and mode.

#include "core/PropertyRows.h"
#include "core/RunJournal.h"
#include "core/TagUpdate.h"
#include "platform/system/TailPrefetch.h"
#include "core/FileEntries.h"
#include "tag/ID3TagV1.h"
#include "support/Fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <vector>

namespace journaled {

inline TPropertyValues NewValues(const std::string& Title = "Taken back")
{
    TPropertyValues v;
    v[static_cast<std::size_t>(TPropertyRow::Title)] = Title;
    v[static_cast<std::size_t>(TPropertyRow::Artist)] = "Larkspur";
    v[static_cast<std::size_t>(TPropertyRow::Album)] = "Journal";
    v[static_cast<std::size_t>(TPropertyRow::Year)] = "2026";
    v[static_cast<std::size_t>(TPropertyRow::Comment)] = "undo me";
    v[static_cast<std::size_t>(TPropertyRow::Track)] = "3";
    v[static_cast<std::size_t>(TPropertyRow::Genre)] = "Rock";
    return v;
}

// Updates the files in order, journaled into Folder, with a pool of its own
// doing the work ahead of each file's turn as the window's does. Gives the
// error that ended the run, if any.
inline std::string Update(const std::string& Folder, const std::vector<std::string>& Paths,
                          const TPropertyValues& Values = NewValues())
{
    TTailPrefetch pool;
    TRunJournal journal(Folder);
    try {
        // Each file listed as the window lists it: with the file its name
        // leads to now.
        std::vector<TFileEntry> entries;
        TID3TagV1 tag(nullptr);
        for (const std::string& path : Paths)
            entries.push_back(ListFileEntry(tag, path));
        UpdateFiles(
            Values, entries, [](const TFileEntry& Entry) -> const TFileEntry& { return Entry; },
            [](const TFileEntry&, const std::string&, const TFileUpdate&) {}, &pool, DefaultTagCharSet, &journal);
        journal.Finish();
    } catch (const std::exception& error) {
        return error.what();
    }
    return {};
}

// A file as it is: its bytes and mode.
struct TFileState {
    std::string Bytes;
    mode_t Mode = 0;
    bool operator==(const TFileState&) const = default;
};

inline TFileState StateOf(const std::string& Path)
{
    return {fixture::ReadFile(Path), fixture::ModeOf(Path)};
}

// Files of each kind the update meets: tagged and untagged, writable and
// read-only, one shorter than a trailer.
struct TFileKind {
    const char* Name;
    std::size_t Body;
    bool Tagged;
    mode_t Mode;
};

inline const std::vector<TFileKind>& Kinds()
{
    static const std::vector<TFileKind> kinds = {
        {"tagged.mp3", 500, true, 0644},   {"untagged.mp3", 700, false, 0644},
        {"readonly.mp3", 300, true, 0444}, {"readonly-untagged.mp3", 200, false, 0400},
        {"short.mp3", 20, false, 0600},
    };
    return kinds;
}

inline std::vector<std::string> MakeFiles(const fixture::TempDir& Dir)
{
    std::vector<std::string> paths;
    for (const TFileKind& kind : Kinds()) {
        fixture::Trailer old;
        old.Title = std::string("Old ") + kind.Name;
        old.Year = "1999";
        old.Genre = 4;
        const std::string path = fixture::WriteMp3(Dir / kind.Name, kind.Body,
                                                   kind.Tagged ? std::optional<fixture::Trailer>(old) : std::nullopt);
        EXPECT_EQ(::chmod(path.c_str(), kind.Mode), 0);
        paths.push_back(path);
    }
    return paths;
}

inline std::vector<TFileState> StatesOf(const std::vector<std::string>& Paths)
{
    std::vector<TFileState> states;
    for (const std::string& path : Paths)
        states.push_back(StateOf(path));
    return states;
}

} // namespace journaled
