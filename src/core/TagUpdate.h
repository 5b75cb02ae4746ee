#pragma once

#include "core/FileEntries.h"
#include "core/PropertyRows.h"
#include "core/TagCharSets.h"
#include "platform/system/PrefetchAhead.h"

#include <memory>
#include <string>
#include <type_traits>
#include <utility>

class TID3TagV1;
class TTrailerWriteWatcher;

// What writing the tag into one file came to. A file error is no result: it
// ends the run by exception.
enum class TUpdateOutcome { Updated, NotUpdated };

struct TFileUpdate {
    TUpdateOutcome Outcome = TUpdateOutcome::NotUpdated;
    std::string Caption; // "Artist - Title" of the tag written, when Updated
};

// The seven rows' values written into one file after another, through one
// temporary tag component that this object owns. The texts are bytes of
// CharSet: each is cut to its field at a character boundary, never in the
// middle of a character. A watcher, when given, hears of each write before it
// is made (the undo journal).
class TTagUpdate {
public:
    explicit TTagUpdate(const TPropertyValues& Values, TCharSet CharSet = DefaultTagCharSet,
                        TTrailerWriteWatcher* Watcher = nullptr);
    ~TTagUpdate();
    TTagUpdate(const TTagUpdate&) = delete;
    TTagUpdate& operator=(const TTagUpdate&) = delete;

    // Reads the file's own tag first (its track number decides how the
    // comment is cut, and its year and track stay when the new ones are
    // refused), sets the values and writes. Only the file that was listed
    // is read and written: a path that leads to another file by now (the
    // file replaced, a folder on the way swapped for a link) is a file
    // error, as is a file that exists but cannot be opened: EFOpenError. A
    // file that already ends with the very 128 bytes is not written at all
    // (not opened for writing, its mode and time untouched) and counts as
    // updated.
    TFileUpdate Update(const std::string& Path, const TFileIdentity& Listed);

private:
    // The text of a row for a field of Max bytes: cut at a character boundary.
    std::string_view Fit(TPropertyRow Row, std::size_t Max) const;

    const TPropertyValues FValues; // a copy: the run never depends on where the values came from
    TCharSet FCharSet;
    int FYear;
    int FTrack;
    int FGenre;
    std::unique_ptr<TID3TagV1> FTag;
    TTrailerWriteWatcher* FWatcher;
    bool FUpdated = false;
};

// The update run: for each item in turn, the file of the entry EntryOf(Item)
// (a TFileEntry: its path and the file it was listed from) is updated and
// Report(Item, Path, result) is called before the next file is touched, so
// that what the report shows comes between files. The items are taken one
// at a time, as the range gives them. A file error ends the run by
// exception, after the reports of the files before it. A Report that gives
// back a bool stops the run when it gives false: the files after that one
// are not touched.
//
// Given a prefetch pool, the paths of the items up to a bounded distance
// ahead are offered to it before each file is updated, so that on a cold
// cache the update finds the tails in memory; the updates are the same.
//
// A watcher, when given, hears of each write before it is made.
template <class TItems, class TEntryOf, class TReport>
void UpdateFiles(const TPropertyValues& Values, TItems&& Items, TEntryOf&& EntryOf, TReport&& Report,
                 TTailPrefetch* Prefetch = nullptr, TCharSet CharSet = DefaultTagCharSet,
                 TTrailerWriteWatcher* Watcher = nullptr)
{
    TTagUpdate Update(Values, CharSet, Watcher);
    const auto PathOf = [&EntryOf](const auto& Item) -> const std::string& { return EntryOf(Item).Path; };
    TPrefetchCursor Ahead(Prefetch, std::ranges::begin(Items), std::ranges::end(Items), PathOf);
    for (auto&& Item : Items) {
        Ahead.Ahead();
        // Copies: the report may change what the entry is kept in.
        const TFileEntry& Entry = EntryOf(Item);
        const std::string Path(Entry.Path);
        const TFileIdentity Listed = Entry.Identity;
        const TFileUpdate Result = Update.Update(Path, Listed);
        if constexpr (std::is_void_v<decltype(Report(Item, Path, Result))>)
            Report(Item, Path, Result);
        else if (!Report(Item, Path, Result))
            return;
    }
}
