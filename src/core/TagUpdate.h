#pragma once

#include "core/FileEntries.h"
#include "core/PropertyRows.h"
#include "core/TagCharSets.h"
#include "core/UpdateAhead.h"
#include "platform/system/PrefetchAhead.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

class TID3TagV1;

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
    // The same update with the work Prepare did ahead for the file: its read
    // and, where it was to be written, its opens. What the file and the
    // caller see is what Update(Path, Listed) gives at this moment: the tag
    // is taken as it was read ahead, and a file whose work ahead met an
    // error, a file to write that was not opened ahead (read-only, missing
    // then), or one that changed since, is done as Update does it.
    // Null Ahead: Update(Path, Listed).
    TFileUpdate Update(const std::string& Path, const TFileIdentity& Listed, std::unique_ptr<TFileAhead> Ahead);
    // Does ahead, on any thread, what Update does before it writes: reads
    // the file's tag and, unless it holds the new tag already, opens it for
    // the write. Touches nothing of this object but the values.
    void Prepare(TFileAhead& Ahead) const;

private:
    // Sets the values into a tag that holds the file's own.
    void Apply(TID3TagV1& Tag) const;
    // Works out, from the tag read ahead, the trailer to write, the caption
    // and whether the file holds the new tag already (which it answers).
    bool Make(TFileAhead& Ahead) const;
    // Brings FTag to what the last file done from the work ahead left in
    // it, which a file whose tag is not read carries on.
    void CatchUp();
    // Whether the file opened ahead is still as its work ahead found it.
    static bool Unchanged(const std::string& Path, TFileAhead& Ahead);
    // Writes the tag FTag holds, unless the file holds it already.
    TFileUpdate Finish(const std::string& Path, const TFileIdentity& Listed, TFileAhead* Ahead);

    const TPropertyValues FValues; // a copy: the run never depends on where the values came from
    // The texts of FValues cut to their fields at a character boundary; the
    // comment both for a file without a track number and for one with.
    std::string_view FTitle;
    std::string_view FArtist;
    std::string_view FAlbum;
    std::string_view FComment;
    std::string_view FShortComment;
    int FYear;
    int FTrack;
    int FGenre;
    std::unique_ptr<TID3TagV1> FTag;
    TTrailerWriteWatcher* FWatcher;
    // The tag read ahead of the last file done from its work ahead, which
    // FTag does not hold yet (Behind).
    bool FBehind = false;
    std::string FLastPath;
    TFileIdentity FLastListed;
    TTrailerRead FLastRead = TTrailerRead::NoFile;
    TTrailerBytes FLastTrailer{};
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
// Given a pool, the work before each write (the read of the tag, the
// write's opens, their locks) is done ahead on its threads for the files up
// to a bounded distance past the one whose turn it is, and taken in order:
// the writes, the journal's records, the mode changes of read-only files and
// the reports stay on the calling thread, one file after another, so that
// what the files and the reports show is what the run without the pool
// gives. No file is written before every earlier file was opened for its
// write, a file error found ahead ends the run at that file's turn, and the
// files opened ahead and never reached are closed untouched when the run
// ends, also by exception.
//
// A watcher, when given, hears of each write before it is made.
template <class TItems, class TEntryOf, class TReport>
void UpdateFiles(const TPropertyValues& Values, TItems&& Items, TEntryOf&& EntryOf, TReport&& Report,
                 TTailPrefetch* Prefetch = nullptr, TCharSet CharSet = DefaultTagCharSet,
                 TTrailerWriteWatcher* Watcher = nullptr)
{
    TTagUpdate Update(Values, CharSet, Watcher);
    TUpdateAhead Ahead(Prefetch, [&Update](TFileAhead& File) { Update.Prepare(File); });
    auto Next = std::ranges::begin(Items);
    const auto End = std::ranges::end(Items);
    for (auto&& Item : Items) {
        // Topped up in bursts, half the distance at a time, with one
        // wake-up for each burst.
        if (Prefetch && Ahead.Pending() <= Ahead.Distance() / 2) {
            while (Ahead.Pending() < Ahead.Distance() && Next != End) {
                const TFileEntry& Coming = EntryOf(*Next);
                if (!Ahead.Offer(Coming.Path, Coming.Identity))
                    break;
                ++Next;
            }
            Ahead.Wake();
        }
        // Copies: the report may change what the entry is kept in.
        const TFileEntry& Entry = EntryOf(Item);
        const std::string Path(Entry.Path);
        const TFileIdentity Listed = Entry.Identity;
        std::unique_ptr<TFileAhead> Done;
        if (Ahead.Pending() > 0)
            Done = Ahead.Take(Path, Listed);
        else if (Prefetch && Next != End)
            ++Next; // this file was not handed out: the next one is
        const TFileUpdate Result = Update.Update(Path, Listed, std::move(Done));
        // A stop ends the run after this file: the files opened ahead are
        // closed untouched as the run ends.
        if constexpr (std::is_void_v<decltype(Report(Item, Path, Result))>)
            Report(Item, Path, Result);
        else if (!Report(Item, Path, Result))
            return;
    }
}
