#pragma once

#include "core/PropertyRows.h"
#include "platform/system/PrefetchAhead.h"

#include <memory>
#include <string>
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
// temporary tag component that this object owns. A watcher, when given, hears
// of each write before it is made (the undo journal).
class TTagUpdate {
public:
    explicit TTagUpdate(const TPropertyValues& Values, TTrailerWriteWatcher* Watcher = nullptr);
    ~TTagUpdate();
    TTagUpdate(const TTagUpdate&) = delete;
    TTagUpdate& operator=(const TTagUpdate&) = delete;

    // Reads the file's own tag first (its track number decides how the
    // comment is cut, and its year and track stay when the new ones are
    // refused), sets the values and writes. A file that already ends with the
    // very 128 bytes is not written at all (not opened for writing, its mode
    // and time untouched) and counts as updated. Throws EFOpenError for a
    // file that exists but cannot be opened.
    TFileUpdate Update(const std::string& Path);

private:
    const TPropertyValues FValues; // a copy: the run never depends on where the values came from
    int FYear;
    int FTrack;
    int FGenre;
    std::unique_ptr<TID3TagV1> FTag;
    TTrailerWriteWatcher* FWatcher;
    bool FUpdated = false;
};

// The update run: for each item in turn, the file PathOf(Item) names is
// updated and Report(Item, Path, result) is called before the next file is
// touched, so that what the report shows comes between files. The items are
// taken one at a time, as the range gives them. A file error ends the run by
// exception, after the reports of the files before it.
//
// Given a prefetch pool, the paths of the items up to a bounded distance
// ahead are offered to it before each file is updated, so that on a cold
// cache the update finds the tails in memory; the updates are the same.
//
// A watcher, when given, hears of each write before it is made.
template <class TItems, class TPathOf, class TReport>
void UpdateFiles(const TPropertyValues& Values, TItems&& Items, TPathOf&& PathOf, TReport&& Report,
                 TTailPrefetch* Prefetch = nullptr, TTrailerWriteWatcher* Watcher = nullptr)
{
    TTagUpdate Update(Values, Watcher);
    TPrefetchCursor Ahead(Prefetch, std::ranges::begin(Items), std::ranges::end(Items), std::ref(PathOf));
    for (auto&& Item : Items) {
        Ahead.Ahead();
        // A copy: the report may change what the item's path is kept in.
        const std::string Path(PathOf(Item));
        const TFileUpdate Result = Update.Update(Path);
        Report(Item, Path, Result);
    }
}
