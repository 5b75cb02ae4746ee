#pragma once

#include "platform/system/FileIdentity.h"
#include "platform/system/OrderedAhead.h"
#include "platform/system/PrefetchAhead.h"
#include "tag/TrailerFile.h"

#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <ranges>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

// How far past the name whose turn it is the listing reads ahead: a read
// ahead holds no descriptor, only a name and 128 bytes, and on a cold disk
// the turns wait for the one slow read among many in flight, so the more the
// better (the pool's queue takes 256 at a time; the rest follow as it
// empties).
inline constexpr std::size_t ListDistance = 1024;

// Which links at a listed name's end the listing reads through.
enum class TListLinks {
    Followed, // any: a name the user chose, or one the folder walk checked
    Mp3Only,  // only a link that leads to an MP3 file (core/LinkRule.h): a playlist's entries
};

// The listing's read of one file's tag, made ahead of its turn on a pool
// thread: the same open with its lock as at the turn, the identity of the
// file opened, its last 128 bytes, close. Nothing stays open. A read that
// met an error keeps it, and is made again at its turn.
struct TListRead {
    std::string Path;
    std::exception_ptr Error;
    TTrailerRead Read = TTrailerRead::NoFile; // NoFile: not read (no MP3 file's name, no file, a link refused)
    TTrailerBytes Trailer{};
    TFileIdentity Opened;   // the file read; the default when none was
    bool WarmCheck = false; // the tail is read for the pool's warm check first
};

// Makes the read of Ahead.Path as the listing makes it at the turn, on the
// calling thread; catches what it throws into Ahead.Error.
void ReadForListing(TListRead& Ahead, TListLinks Links);

// The tag reads of a listing batch made ahead on the prefetch pool, up to a
// bounded distance past the name whose turn it is, and taken in the order
// the names were handed out. Each name handed out is one turn (Next); the
// turn takes its read (Take) only when the name it reads at its turn is the
// name read ahead and that read met no error, and otherwise reads at its
// turn as without this. A turn that takes nothing lets its read go without
// waiting for it. When the batch ends (Drop, also a stop, or the end of
// this object), the reads still queued are dropped and those in flight
// waited for; every read ahead has closed its file by then.
class TListAhead {
public:
    // Called on the pool thread after each read ahead (for tests).
    using TAfterRead = std::function<void(const TListRead&)>;

    explicit TListAhead(TTailPrefetch* Pool, TListLinks Links = TListLinks::Followed, TAfterRead AfterRead = {},
                        std::size_t Distance = ListDistance);
    TListAhead(const TListAhead&) = delete;
    TListAhead& operator=(const TListAhead&) = delete;

    // Whether names handed out are read ahead: there is a pool, the batch
    // was not dropped, and it was not seen warm. The reads ahead of the
    // first names read their tails for the pool's warm check first: a batch
    // whose first tails are all in the page cache reads each file at its
    // turn, as without the pool, which on a warm cache costs less than
    // handing the reads over.
    bool Wanted() const { return FAhead.Wanted(); }
    std::size_t Distance() const { return FDistance; }
    std::size_t Pending() const { return FAhead.Pending(); }

    // Hands out the next name: one turn, read ahead when the name is not
    // empty and the pool takes it. Quiet: Wake wakes the pool for all that
    // was handed out.
    void Offer(std::string Path);
    void Wake() { FAhead.Wake(); }
    // The oldest name handed out has its turn; with none held, a name not
    // handed out has it, without a read ahead.
    void Next();
    // The read ahead for Path in the turn now, once it is done; nothing when
    // the turn read another name or none, or its read met an error (Path is
    // then read at its turn, as without this). At most once a turn.
    std::optional<TListRead> Take(const std::string& Path);
    // The batch stops here: no more reads ahead.
    void Drop() { FAhead.Drop(); }

private:
    // Reads ahead that make the warm check: the pool's own warm run.
    static constexpr std::size_t WarmProbes = TTailPrefetch::DefaultWarmRun;

    using TWarmCheck = std::function<void(const std::string& Path)>;

    std::size_t FDistance;
    std::size_t FProbes = 0;                // reads ahead handed out with the warm check
    std::shared_ptr<TWarmCheck> FWarmCheck; // the batch's, shared with its jobs
    TOrderedAhead<TListRead> FAhead;
    TOrderedAhead<TListRead>::TTurn FTurn;
};

// Visits the items of a forward range in order. Before each visit the names
// of the items up to the distance ahead (NameOf: an empty name for an item
// that names no file to read) are handed out, each item one turn, and the
// item's own turn comes: its visit takes its read with Ahead.Take. A visit
// that gives back false ends the walk there, and the reads of the items
// after it are dropped.
template <class TItems, class TNameOf, class TVisit>
void ForEachListedAhead(TListAhead& Ahead, TItems&& Items, TNameOf&& NameOf, TVisit&& Visit)
{
    auto Coming = std::ranges::begin(Items);
    const auto End = std::ranges::end(Items);
    std::size_t Lead = 0; // items handed out and not visited
    for (auto&& Item : Items) {
        // Topped up in bursts, half the distance at a time, with one
        // wake-up for each burst.
        if (Ahead.Wanted() && Lead <= Ahead.Distance() / 2) {
            for (; Lead < Ahead.Distance() && Coming != End; ++Coming, ++Lead)
                Ahead.Offer(std::string(NameOf(*Coming)));
            Ahead.Wake();
        }
        // The item's turn: its read ahead, or none when it was not handed
        // out (the next item is then the next to hand out).
        Ahead.Next();
        if (Lead > 0)
            --Lead;
        else if (Coming != End)
            ++Coming;
        if constexpr (std::is_void_v<decltype(Visit(Item))>) {
            Visit(Item);
        } else if (!Visit(Item)) {
            Ahead.Drop();
            return;
        }
    }
}

// The same over a list of names, each read ahead as it is.
template <class TNames, class TVisit>
void ForEachListedAhead(TListAhead& Ahead, TNames&& Names, TVisit&& Visit)
{
    ForEachListedAhead(
        Ahead, Names, [](const std::string& Name) -> const std::string& { return Name; }, Visit);
}

// Names that a batch finds one by one (a playlist's entries, a folder's
// files), read a bounded distance behind: each name is handed out for its
// read ahead as it comes, and has its turn Distance names later, or at
// Flush. Read is handed each name at its turn, in the order they came, and
// takes its read ahead with Take.
class TListWindow {
public:
    explicit TListWindow(TTailPrefetch* Pool, TListLinks Links = TListLinks::Followed,
                         std::size_t Distance = ListDistance)
        : FAhead(Pool, Links, {}, Distance)
    {
    }

    template <class TRead>
    void Push(std::string Name, TRead&& Read)
    {
        if (!FAhead.Wanted()) {
            Flush(Read);
            FAhead.Next(); // a turn without a read ahead
            Read(std::move(Name));
            return;
        }
        FAhead.Offer(Name);
        // One wake-up for every WakeEvery names.
        if (++FUnwoken == WakeEvery) {
            FAhead.Wake();
            FUnwoken = 0;
        }
        FNames.push_back(std::move(Name));
        if (FNames.size() > FAhead.Distance())
            ReadFront(Read);
    }

    // Reads the names still held, in order.
    template <class TRead>
    void Flush(TRead&& Read)
    {
        FAhead.Wake();
        FUnwoken = 0;
        while (!FNames.empty())
            ReadFront(Read);
    }

    std::optional<TListRead> Take(const std::string& Path) { return FAhead.Take(Path); }
    // The batch stops: no more reads ahead; the names held still have their
    // turns, which take nothing more than what was read.
    void Drop() { FAhead.Drop(); }

private:
    template <class TRead>
    void ReadFront(TRead& Read)
    {
        // Taken out first: a read that throws ends the batch without it.
        std::string Name = std::move(FNames.front());
        FNames.pop_front();
        FAhead.Next();
        Read(std::move(Name));
    }

    static constexpr std::size_t WakeEvery = 32;

    TListAhead FAhead;
    std::deque<std::string> FNames;
    std::size_t FUnwoken = 0;
};
