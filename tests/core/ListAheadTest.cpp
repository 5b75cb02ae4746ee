// The listing with its tag reads made ahead on the pool: the entries come in
// the order of the names whatever order the pool finishes the reads in; a
// read ahead that met an error is made again at its turn; a stop drops the
// reads not started; and no read ahead leaves a file open or locked.
#include "core/ListAhead.h"

#include "core/FileEntries.h"
#include "platform/system/FileStream.h"
#include "platform/system/TailPrefetch.h"
#include "support/Fixture.h"
#include "support/HeldHere.h"
#include "tag/ID3TagV1.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace {

// Files of one album, each with a title of its own.
std::vector<std::string> Album(const fixture::TempDir& Dir, std::size_t Count)
{
    std::vector<std::string> Paths;
    for (std::size_t i = 0; i < Count; ++i) {
        fixture::Trailer Tag;
        Tag.Title = "Song " + std::to_string(i);
        Tag.Artist = "Band";
        Paths.push_back(fixture::WriteMp3(Dir / (std::to_string(i) + ".mp3"), 300 + i, Tag));
    }
    return Paths;
}

// What the pool's reads ahead did, for tests that wait for them.
class TReadsAhead {
public:
    void Add(const TListRead& Read)
    {
        const std::lock_guard Guard(FLock);
        FRead.push_back(Read.Path);
        FFailed.push_back(Read.Error != nullptr);
        FChanged.notify_all();
    }
    // Waits until Path was read ahead; whether that read met an error.
    bool WaitFor(const std::string& Path)
    {
        std::unique_lock Guard(FLock);
        std::optional<bool> Failed;
        FChanged.wait(Guard, [&] {
            for (std::size_t i = 0; i < FRead.size(); ++i)
                if (FRead[i] == Path)
                    Failed = FFailed[i];
            return Failed.has_value();
        });
        return *Failed;
    }
    void WaitForCount(std::size_t Count)
    {
        std::unique_lock Guard(FLock);
        FChanged.wait(Guard, [&] { return FRead.size() >= Count; });
    }
    std::vector<std::string> Read()
    {
        const std::lock_guard Guard(FLock);
        return FRead;
    }

private:
    std::mutex FLock;
    std::condition_variable FChanged;
    std::vector<std::string> FRead;
    std::vector<bool> FFailed;
};

// The entries as the listing without reads ahead gives them.
std::vector<TFileEntry> ListedInTurn(const std::vector<std::string>& Paths)
{
    TID3TagV1 Tag(nullptr);
    std::vector<TFileEntry> Entries;
    for (const std::string& Path : Paths)
        Entries.push_back(ListFileEntry(Tag, Path));
    return Entries;
}

// The entries listed through the reads ahead, in turn, and how many turns
// took a read made ahead.
struct TListedAhead {
    std::vector<TFileEntry> Entries;
    std::size_t TakenAhead = 0;
};

TListedAhead ListedAhead(TListAhead& Ahead, const std::vector<std::string>& Paths)
{
    TID3TagV1 Tag(nullptr);
    TListedAhead Listed;
    ForEachListedAhead(Ahead, Paths, [&](const std::string& Path) {
        const std::optional<TListRead> Read = Ahead.Take(Path);
        Listed.TakenAhead += Read ? 1 : 0;
        Listed.Entries.push_back(ListFileEntry(Tag, Path, Read ? &*Read : nullptr));
    });
    return Listed;
}

void ExpectSameEntries(const std::vector<TFileEntry>& Got, const std::vector<TFileEntry>& Want)
{
    ASSERT_EQ(Got.size(), Want.size());
    for (std::size_t i = 0; i < Got.size(); ++i) {
        EXPECT_EQ(Got[i].Path, Want[i].Path) << i;
        EXPECT_EQ(Got[i].Caption, Want[i].Caption) << i;
        EXPECT_TRUE(Got[i].Identity == Want[i].Identity) << i;
    }
}

void ExpectReleased(const std::string& Path)
{
    EXPECT_EQ(HeldHere(Path).Open, 0) << Path << " is still open";
    EXPECT_NO_THROW(TFileStream(Path, TFileAccess::Read, TFileShare::DenyAll)) << Path << " is still locked";
}

TEST(ListAhead, EntriesComeInOrderWhateverOrderThePoolFinishesIn)
{
    fixture::TempDir Dir;
    constexpr std::size_t Count = 8;
    const std::vector<std::string> Paths = Album(Dir, Count);
    // Each read ahead finishes only after the read of the name after it:
    // the pool finishes them last first.
    std::mutex Lock;
    std::condition_variable Changed;
    std::vector<bool> Finished(Count, false);
    std::vector<std::size_t> FinishOrder;
    const auto IndexOf = [&](const std::string& Path) {
        for (std::size_t i = 0; i < Count; ++i)
            if (Paths[i] == Path)
                return i;
        return Count;
    };
    TTailPrefetch Pool;
    TListAhead Ahead(&Pool, TListLinks::Followed, [&](const TListRead& Read) {
        const std::size_t i = IndexOf(Read.Path);
        std::unique_lock Guard(Lock);
        Changed.wait(Guard, [&] { return i + 1 == Count || Finished[i + 1]; });
        Finished[i] = true;
        FinishOrder.push_back(i);
        Changed.notify_all();
    });
    const auto [Entries, TakenAhead] = ListedAhead(Ahead, Paths);
    EXPECT_EQ(TakenAhead, Count);
    {
        const std::lock_guard Guard(Lock);
        ASSERT_EQ(FinishOrder.size(), Count);
        EXPECT_EQ(FinishOrder.front(), Count - 1);
        EXPECT_EQ(FinishOrder.back(), 0u);
    }
    ExpectSameEntries(Entries, ListedInTurn(Paths));
    EXPECT_EQ(Entries[3].Caption, "Band - Song 3");
}

// A file held locked by another opener while its read ahead is made.
struct TLockedCase {
    const char* Name;
    bool ReleasedBeforeItsTurn; // else still locked at its turn
};

void PrintTo(const TLockedCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class FailedReadAhead : public testing::TestWithParam<TLockedCase> {};

TEST_P(FailedReadAhead, IsMadeAgainAtItsTurn)
{
    const TLockedCase& Case = GetParam();
    fixture::TempDir Dir;
    const std::vector<std::string> Paths = Album(Dir, 4);
    std::optional<TFileStream> Holder(std::in_place, Paths[1], TFileAccess::Read, TFileShare::DenyAll);
    TReadsAhead Reads;
    TTailPrefetch Pool;
    TListAhead Ahead(&Pool, TListLinks::Followed, [&Reads](const TListRead& Read) { Reads.Add(Read); });
    TID3TagV1 Tag(nullptr);
    std::vector<TFileEntry> Entries;
    std::string Error;
    try {
        ForEachListedAhead(Ahead, Paths, [&](const std::string& Path) {
            if (Path == Paths[1]) {
                // Its read ahead met the other opener's lock.
                EXPECT_TRUE(Reads.WaitFor(Path));
                if (Case.ReleasedBeforeItsTurn)
                    Holder.reset();
            }
            const std::optional<TListRead> Read = Ahead.Take(Path);
            Entries.push_back(ListFileEntry(Tag, Path, Read ? &*Read : nullptr));
        });
    } catch (const EFOpenError& E) {
        Error = E.what();
    }
    Holder.reset();
    if (Case.ReleasedBeforeItsTurn) {
        EXPECT_EQ(Error, "");
        ExpectSameEntries(Entries, ListedInTurn(Paths));
    } else {
        // The error of the read at its turn, after the entries before it.
        EXPECT_NE(Error.find(Paths[1]), std::string::npos) << Error;
        ExpectSameEntries(Entries, ListedInTurn({Paths[0]}));
    }
    for (const std::string& Path : Paths)
        ExpectReleased(Path);
}

INSTANTIATE_TEST_SUITE_P(Cases, FailedReadAhead,
                         testing::Values(TLockedCase{"released before its turn", true},
                                         TLockedCase{"still locked at its turn", false}),
                         [](const auto& Info) {
                             return Info.param.ReleasedBeforeItsTurn ? "Released" : "StillLocked";
                         });

TEST(ListAhead, TurnTakesNothingForAnotherName)
{
    fixture::TempDir Dir;
    const std::vector<std::string> Paths = Album(Dir, 2);
    TTailPrefetch Pool;
    TListAhead Ahead(&Pool);
    Ahead.Offer(Paths[0]);
    Ahead.Offer(Paths[1]);
    Ahead.Wake();
    Ahead.Next();
    EXPECT_FALSE(Ahead.Take(Paths[1]).has_value()); // the turn read Paths[0]
    Ahead.Next();
    const std::optional<TListRead> Read = Ahead.Take(Paths[1]);
    ASSERT_TRUE(Read.has_value());
    EXPECT_EQ(Read->Read, TTrailerRead::Read);
    EXPECT_FALSE(Ahead.Take(Paths[1]).has_value()); // once a turn
}

TEST(ListAhead, StopDropsTheReadsNotStarted)
{
    fixture::TempDir Dir;
    const std::vector<std::string> Paths = Album(Dir, 10);
    TTailPrefetch::TOptions One;
    One.Threads = 1;
    TTailPrefetch Pool(One);
    // The pool's one thread is held busy, so that every read ahead waits in
    // its queue when the listing stops.
    std::mutex Lock;
    std::condition_variable Changed;
    bool Busy = false, Open = false, Last = false;
    TTailPrefetch::TBatch Other(&Pool);
    ASSERT_TRUE(Other.Post([&] {
        std::unique_lock Guard(Lock);
        Busy = true;
        Changed.notify_all();
        Changed.wait(Guard, [&] { return Open; });
    }));
    {
        std::unique_lock Guard(Lock);
        Changed.wait(Guard, [&] { return Busy; });
    }
    TReadsAhead Reads;
    std::size_t Visits = 0;
    {
        TListAhead Ahead(&Pool, TListLinks::Followed, [&Reads](const TListRead& Read) { Reads.Add(Read); });
        ForEachListedAhead(Ahead, Paths, [&](const std::string&) {
            ++Visits;
            return false; // stopped before its read
        });
        // Stopped: the thread let go now finds no read of this batch.
        {
            const std::lock_guard Guard(Lock);
            Open = true;
        }
        Changed.notify_all();
        ASSERT_TRUE(Other.Post([&] {
            const std::lock_guard Guard(Lock);
            Last = true;
            Changed.notify_all();
        }));
        std::unique_lock Guard(Lock);
        Changed.wait(Guard, [&] { return Last; });
    }
    EXPECT_EQ(Visits, 1u);
    EXPECT_EQ(Reads.Read(), std::vector<std::string>{});
}

TEST(ListAhead, ReadsAheadNeverReachedLeaveNothingOpen)
{
    fixture::TempDir Dir;
    const std::vector<std::string> Paths = Album(Dir, 40);
    TReadsAhead Reads;
    TTailPrefetch Pool;
    std::vector<TFileEntry> Entries;
    {
        TListAhead Ahead(&Pool, TListLinks::Followed, [&Reads](const TListRead& Read) { Reads.Add(Read); });
        TID3TagV1 Tag(nullptr);
        ForEachListedAhead(Ahead, Paths, [&](const std::string& Path) {
            const std::optional<TListRead> Read = Ahead.Take(Path);
            Entries.push_back(ListFileEntry(Tag, Path, Read ? &*Read : nullptr));
            // Stopped after the second file, with reads ahead done and in
            // flight past it.
            if (Entries.size() < 2)
                return true;
            Reads.WaitForCount(10);
            return false;
        });
        // Once the listing is over, no read of it runs any more.
        for (const std::string& Path : Paths)
            ExpectReleased(Path);
        EXPECT_GE(Reads.Read().size(), 10u);
    }
    ExpectSameEntries(Entries, ListedInTurn({Paths[0], Paths[1]}));
}

// The pool's queue holds few jobs at a time: the reads it refuses are queued
// as it empties, in order, so that every turn still takes its read ahead.
TEST(ListAhead, ReadsThePoolRefusedAreQueuedLater)
{
    fixture::TempDir Dir;
    const std::vector<std::string> Paths = Album(Dir, 50);
    TTailPrefetch::TOptions Small;
    Small.Threads = 2;
    Small.Capacity = 4;
    TTailPrefetch Pool(Small);
    TListAhead Ahead(&Pool);
    const auto [Entries, TakenAhead] = ListedAhead(Ahead, Paths);
    EXPECT_EQ(TakenAhead, Paths.size());
    ExpectSameEntries(Entries, ListedInTurn(Paths));
}

// Names found one by one, with their reads ahead taken at their turns.
TEST(ListAhead, WindowListsNamesInTheOrderTheyCame)
{
    fixture::TempDir Dir;
    std::vector<std::string> Paths = Album(Dir, 30);
    Paths.insert(Paths.begin() + 5, Dir / "missing.mp3");
    fixture::WriteMp3(Dir / "song.ogg", 200, std::nullopt);
    Paths.insert(Paths.begin() + 9, Dir / "song.ogg");
    for (const std::size_t Distance : {std::size_t{1}, std::size_t{4}, std::size_t{256}}) {
        TTailPrefetch Pool;
        TListWindow Window(&Pool, TListLinks::Followed, Distance);
        TID3TagV1 Tag(nullptr);
        std::vector<TFileEntry> Entries;
        std::size_t TakenAhead = 0;
        const auto List = [&](std::string Path) {
            const std::optional<TListRead> Read = Window.Take(Path);
            TakenAhead += Read ? 1 : 0;
            Entries.push_back(ListFileEntry(Tag, std::move(Path), Read ? &*Read : nullptr));
        };
        for (const std::string& Path : Paths)
            Window.Push(Path, List);
        Window.Flush(List);
        ExpectSameEntries(Entries, ListedInTurn(Paths));
        // Every name's turn took its read ahead: the missing one's too, and
        // the ".ogg" one's, which no read opens.
        EXPECT_EQ(TakenAhead, Paths.size()) << Distance;
    }
}

} // namespace
