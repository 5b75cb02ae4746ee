#include "platform/system/TailPrefetch.h"

#include "support/Fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/mman.h>
#include <sys/un.h>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

// Holds pool threads inside a seam until the test opens it, and gathers the
// names the pool has finished.
class TGate {
public:
    // Called on a pool thread: counts the arrival and waits for Open.
    void Hold()
    {
        std::unique_lock Guard(FLock);
        ++FHeld;
        FChanged.notify_all();
        FChanged.wait(Guard, [this] { return FOpen; });
    }
    void WaitHeld(int Count)
    {
        std::unique_lock Guard(FLock);
        FChanged.wait(Guard, [&] { return FHeld >= Count; });
    }
    void Open()
    {
        const std::lock_guard Guard(FLock);
        FOpen = true;
        FChanged.notify_all();
    }
    void Finished(const std::string& Path, TPrefetchOutcome Outcome)
    {
        const std::lock_guard Guard(FLock);
        FDone.push_back({Path, Outcome});
        FChanged.notify_all();
    }
    void WaitFinished(std::size_t Count)
    {
        std::unique_lock Guard(FLock);
        FChanged.wait(Guard, [&] { return FDone.size() >= Count; });
    }
    std::vector<std::pair<std::string, TPrefetchOutcome>> Done()
    {
        const std::lock_guard Guard(FLock);
        return FDone;
    }

private:
    std::mutex FLock;
    std::condition_variable FChanged;
    int FHeld = 0;
    bool FOpen = false;
    std::vector<std::pair<std::string, TPrefetchOutcome>> FDone;
};

// A pool of Threads threads whose every name waits in the gate while its
// file is open (or, for a name skipped, when it is done).
TTailPrefetch::TOptions HeldOptions(TGate& Gate, std::size_t Threads, std::size_t Capacity)
{
    TTailPrefetch::TOptions Options;
    Options.Threads = Threads;
    Options.Capacity = Capacity;
    Options.WhileOpen = [&Gate](const std::string&) { Gate.Hold(); };
    Options.Done = [&Gate](const std::string& Path, TPrefetchOutcome Outcome) { Gate.Finished(Path, Outcome); };
    return Options;
}

std::string Song(const fixture::TempDir& Dir, int Number)
{
    const std::string Path = Dir / ("song" + std::to_string(Number) + ".mp3");
    if (!std::filesystem::exists(Path))
        fixture::WriteMp3(Path, 4000, fixture::Trailer{});
    return Path;
}

// Writes the file back and drops it from the page cache: its next read needs
// the device.
// The kernel may keep pages that are still busy (writeback on a loaded
// machine) through one request to drop them, so the drop is asked again until
// mincore, which reads nothing itself, finds the last page gone.
void DropFromPageCache(const std::string& Path)
{
    const int Fd = ::open(Path.c_str(), O_RDONLY);
    ASSERT_GE(Fd, 0);
    struct stat Info {};
    ASSERT_EQ(::fstat(Fd, &Info), 0);
    ASSERT_GT(Info.st_size, 0);
    const std::size_t Length = static_cast<std::size_t>(Info.st_size);
    void* Map = ::mmap(nullptr, Length, PROT_READ, MAP_SHARED, Fd, 0);
    ASSERT_NE(Map, MAP_FAILED);
    const long Page = ::sysconf(_SC_PAGESIZE);
    const std::size_t Pages = (Length + static_cast<std::size_t>(Page) - 1) / static_cast<std::size_t>(Page);
    std::vector<unsigned char> Resident(Pages);
    bool Dropped = false;
    for (int Try = 0; Try < 100 && !Dropped; ++Try) {
        if (Try > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_EQ(::fdatasync(Fd), 0);
        ASSERT_EQ(::posix_fadvise(Fd, 0, 0, POSIX_FADV_DONTNEED), 0);
        ASSERT_EQ(::mincore(Map, Length, Resident.data()), 0);
        Dropped = (Resident.back() & 1) == 0;
    }
    ::munmap(Map, Length);
    ::close(Fd);
    ASSERT_TRUE(Dropped) << Path << " stays in the page cache";
}

int TaskCount()
{
    return static_cast<int>(
        std::distance(std::filesystem::directory_iterator("/proc/self/task"), std::filesystem::directory_iterator()));
}

// The threads of this process, other than the caller, asleep ('S': waiting
// for something, such as a pool thread for names).
int SleepingTasks()
{
    const std::string Self = std::to_string(::gettid());
    int Sleeping = 0;
    for (const auto& Task : std::filesystem::directory_iterator("/proc/self/task")) {
        if (Task.path().filename() == Self)
            continue;
        std::ifstream Stat(Task.path() / "stat");
        const std::string Line((std::istreambuf_iterator<char>(Stat)), std::istreambuf_iterator<char>());
        const auto End = Line.rfind(')'); // the name may hold spaces and parentheses
        if (End != std::string::npos && End + 2 < Line.size() && Line[End + 2] == 'S')
            ++Sleeping;
    }
    return Sleeping;
}

TEST(PrefetchTail, SkipsEveryNameThatIsNotARegularFile)
{
    fixture::TempDir Dir;
    ASSERT_EQ(::mkfifo((Dir / "fifo.mp3").c_str(), 0600), 0);
    std::filesystem::create_directory(Dir / "folder.mp3");
    const int Socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un Address{};
    Address.sun_family = AF_UNIX;
    const std::string SocketPath = Dir / "socket.mp3";
    ASSERT_LT(SocketPath.size(), sizeof Address.sun_path);
    SocketPath.copy(Address.sun_path, SocketPath.size());
    ASSERT_EQ(::bind(Socket, reinterpret_cast<const sockaddr*>(&Address), sizeof Address), 0);
    std::filesystem::create_symlink(Dir / "fifo.mp3", Dir / "link-to-fifo.mp3");

    for (const std::string Name : {"fifo.mp3", "folder.mp3", "socket.mp3", "link-to-fifo.mp3", "missing.mp3"})
        EXPECT_EQ(PrefetchTail(Dir / Name), TPrefetchOutcome::Skipped) << Name;
    EXPECT_EQ(PrefetchTail("/dev/null"), TPrefetchOutcome::Skipped);
    EXPECT_EQ(PrefetchTail("/dev/zero"), TPrefetchOutcome::Skipped);
    EXPECT_NE(PrefetchTail(Song(Dir, 1)), TPrefetchOutcome::Skipped);
    ::close(Socket);
}

TEST(PrefetchTail, TellsACachedTailFromOneReadFromTheDevice)
{
    fixture::TempDir Dir;
    const std::string Path = Song(Dir, 1);
    ASSERT_EQ(PrefetchTail(Path), TPrefetchOutcome::TailCached); // just written

    ASSERT_NO_FATAL_FAILURE(DropFromPageCache(Path));
    EXPECT_EQ(PrefetchTail(Path), TPrefetchOutcome::TailFetched);
    EXPECT_EQ(PrefetchTail(Path), TPrefetchOutcome::TailCached);
}

TEST(TailPrefetch, NeverOpensAFifo)
{
    fixture::TempDir Dir;
    const std::string Fifo = Dir / "fifo.mp3";
    ASSERT_EQ(::mkfifo(Fifo.c_str(), 0600), 0);
    const int Watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(Watch, 0);
    ASSERT_GE(::inotify_add_watch(Watch, Fifo.c_str(), IN_OPEN), 0);

    TGate Gate;
    Gate.Open();
    {
        TTailPrefetch Pool(HeldOptions(Gate, 2, 16));
        ASSERT_TRUE(Pool.Offer(Fifo));
        ASSERT_TRUE(Pool.Offer(Song(Dir, 1)));
        Gate.WaitFinished(2);
    }
    EXPECT_EQ(Gate.Done().size(), 2u);
    char Events[4096];
    EXPECT_EQ(::read(Watch, Events, sizeof Events), -1); // nothing opened the FIFO
    EXPECT_EQ(errno, EAGAIN);
    ::close(Watch);
}

TEST(TailPrefetch, WritesNothingAndTakesNoLock)
{
    fixture::TempDir Dir;
    const std::string Path = Song(Dir, 1);
    const std::string Bytes = fixture::ReadFile(Path);
    // An access time older than the change, which any read through the
    // access time would move on (also under relatime).
    const timespec Times[2] = {{1000000000, 0}, {0, UTIME_OMIT}};
    ASSERT_EQ(::utimensat(AT_FDCWD, Path.c_str(), Times, 0), 0);
    struct stat Before {};
    ASSERT_EQ(::stat(Path.c_str(), &Before), 0);

    // While the pool holds the file open, another open file takes the
    // exclusive lock that a writer of the program would take.
    bool Locked = false;
    TTailPrefetch::TOptions Options;
    Options.Threads = 1;
    Options.WhileOpen = [&](const std::string& Name) {
        const int Fd = ::open(Name.c_str(), O_RDONLY | O_CLOEXEC);
        Locked = Fd >= 0 && ::flock(Fd, LOCK_EX | LOCK_NB) == 0;
        ::close(Fd);
    };
    TGate Gate;
    Options.Done = [&Gate](const std::string& Name, TPrefetchOutcome Outcome) { Gate.Finished(Name, Outcome); };
    {
        TTailPrefetch Pool(std::move(Options));
        ASSERT_TRUE(Pool.Offer(Path));
        Gate.WaitFinished(1);
    }
    EXPECT_TRUE(Locked);
    struct stat After {};
    ASSERT_EQ(::stat(Path.c_str(), &After), 0);
    EXPECT_EQ(fixture::ReadFile(Path), Bytes);
    EXPECT_EQ(After.st_mtim.tv_sec, Before.st_mtim.tv_sec);
    EXPECT_EQ(After.st_mtim.tv_nsec, Before.st_mtim.tv_nsec);
    EXPECT_EQ(After.st_mode, Before.st_mode);
    // The owner's file is read without touching its access time.
    EXPECT_EQ(After.st_atim.tv_sec, Before.st_atim.tv_sec);
    EXPECT_EQ(After.st_atim.tv_nsec, Before.st_atim.tv_nsec);
}

TEST(TailPrefetch, OfferNeverWaitsAndRefusesWhenTheQueueIsFull)
{
    fixture::TempDir Dir;
    TGate Gate;
    TTailPrefetch Pool(HeldOptions(Gate, 1, 3));
    ASSERT_TRUE(Pool.Offer(Song(Dir, 0)));
    Gate.WaitHeld(1); // the only thread is held with that file open
    EXPECT_TRUE(Pool.Offer(Song(Dir, 1)));
    EXPECT_TRUE(Pool.Offer(Song(Dir, 2)));
    EXPECT_TRUE(Pool.Offer(Song(Dir, 3)));
    EXPECT_FALSE(Pool.Offer(Song(Dir, 4)));
    EXPECT_FALSE(Pool.Offer(Song(Dir, 5)));
    Gate.Open();
    Gate.WaitFinished(4);
    std::set<std::string> Finished;
    for (const auto& [Path, Outcome] : Gate.Done())
        Finished.insert(Path);
    EXPECT_EQ(Finished, (std::set<std::string>{Song(Dir, 0), Song(Dir, 1), Song(Dir, 2), Song(Dir, 3)}));
}

TEST(TailPrefetch, DroppingTheQueueLeavesOnlyTheReadsInFlight)
{
    fixture::TempDir Dir;
    TGate Gate;
    TTailPrefetch Pool(HeldOptions(Gate, 1, 16));
    ASSERT_TRUE(Pool.Offer(Song(Dir, 0)));
    Gate.WaitHeld(1);
    for (int i = 1; i <= 5; ++i)
        ASSERT_TRUE(Pool.Offer(Song(Dir, i)));
    Pool.Drop();
    Gate.Open();
    Gate.WaitFinished(1);
    ASSERT_TRUE(Pool.Offer(Song(Dir, 6))); // the pool goes on after a drop
    Gate.WaitFinished(2);
    const auto Done = Gate.Done();
    ASSERT_EQ(Done.size(), 2u);
    EXPECT_EQ(Done[0].first, Song(Dir, 0));
    EXPECT_EQ(Done[1].first, Song(Dir, 6));
}

TEST(TailPrefetch, AnEndedBatchDropsItsOwnNamesOnly)
{
    fixture::TempDir Dir;
    TGate Gate;
    TTailPrefetch Pool(HeldOptions(Gate, 1, 16));
    ASSERT_TRUE(Pool.Offer(Song(Dir, 0)));
    Gate.WaitHeld(1);
    {
        TTailPrefetch::TBatch Batch(&Pool);
        ASSERT_TRUE(Batch.Offer(Song(Dir, 1)));
        ASSERT_TRUE(Pool.Offer(Song(Dir, 2)));
        ASSERT_TRUE(Batch.Offer(Song(Dir, 3)));
    }
    Gate.Open();
    Gate.WaitFinished(2);
    const auto Done = Gate.Done();
    ASSERT_EQ(Done.size(), 2u);
    EXPECT_EQ(Done[0].first, Song(Dir, 0));
    EXPECT_EQ(Done[1].first, Song(Dir, 2));
}

// Work posted by a batch waits its turn in the queue; what is still queued
// when the batch ends is dropped unrun, what it captured released at once,
// and a full queue refuses more.
TEST(TailPrefetch, PostedWorkStillQueuedWhenItsBatchEndsIsDroppedUnrun)
{
    fixture::TempDir Dir;
    TGate Gate;
    TTailPrefetch Pool(HeldOptions(Gate, 1, 3));
    ASSERT_TRUE(Pool.Offer(Song(Dir, 0))); // holds the one thread
    Gate.WaitHeld(1);
    std::atomic<int> Ran{0};
    auto Kept = std::make_shared<int>(0);
    {
        TTailPrefetch::TBatch Batch(&Pool);
        ASSERT_TRUE(Batch.Post([&Ran, Kept] { ++Ran; }));
        ASSERT_TRUE(Batch.Post([&Ran] { ++Ran; }, false));
        ASSERT_TRUE(Batch.Post([&Ran] { ++Ran; }));
        EXPECT_FALSE(Batch.Post([&Ran] { ++Ran; })) << "the queue holds three at most";
        EXPECT_EQ(Kept.use_count(), 2);
    }
    EXPECT_EQ(Kept.use_count(), 1) << "the dropped work still holds what it captured";
    Gate.Open();
    // A name offered now runs after anything left in the queue.
    ASSERT_TRUE(Pool.Offer(Song(Dir, 1)));
    Gate.WaitFinished(2);
    EXPECT_EQ(Ran.load(), 0);
}

TEST(TailPrefetch, PostedWorkRunsInTheOrderPostedOnAPoolThread)
{
    TTailPrefetch::TOptions Options;
    Options.Threads = 1;
    TTailPrefetch Pool(Options);
    TTailPrefetch::TBatch Batch(&Pool);
    std::mutex Lock;
    std::condition_variable Changed;
    std::vector<int> Ran;
    bool OnPoolThread = true;
    const std::thread::id Caller = std::this_thread::get_id();
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(Batch.Post(
            [&, i] {
                const std::lock_guard Guard(Lock);
                OnPoolThread = OnPoolThread && std::this_thread::get_id() != Caller;
                Ran.push_back(i);
                Changed.notify_all();
            },
            i == 4));
    std::unique_lock Guard(Lock);
    Changed.wait(Guard, [&] { return Ran.size() == 5; });
    EXPECT_EQ(Ran, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_TRUE(OnPoolThread);
}

TEST(TailPrefetch, StopsWithNamesQueuedAfterTheReadsInFlight)
{
    fixture::TempDir Dir;
    TGate Gate;
    TTailPrefetch* Stopping = nullptr;
    TTailPrefetch::TOptions Options = HeldOptions(Gate, 2, 16);
    // The two threads stay in their reads until the pool is stopping.
    Options.WhileOpen = [&](const std::string&) {
        Gate.Hold();
        while (!Stopping->Stopping())
            std::this_thread::yield();
    };
    auto Pool = std::make_unique<TTailPrefetch>(std::move(Options));
    Stopping = Pool.get();
    ASSERT_TRUE(Pool->Offer(Song(Dir, 0)));
    ASSERT_TRUE(Pool->Offer(Song(Dir, 1)));
    Gate.Open();
    Gate.WaitHeld(2);
    for (int i = 2; i < 10; ++i)
        ASSERT_TRUE(Pool->Offer(Song(Dir, i)));
    Pool.reset();
    const auto Done = Gate.Done();
    std::set<std::string> Finished;
    for (const auto& [Path, Outcome] : Done)
        Finished.insert(Path);
    EXPECT_EQ(Finished, (std::set<std::string>{Song(Dir, 0), Song(Dir, 1)}));
}

TEST(TailPrefetch, StartsItsThreadsWithTheFirstName)
{
    fixture::TempDir Dir;
    const int Before = TaskCount();
    TGate Gate;
    Gate.Open();
    TTailPrefetch Pool(HeldOptions(Gate, 16, 16));
    EXPECT_EQ(TaskCount(), Before);
    ASSERT_TRUE(Pool.Offer(Song(Dir, 0)));
    EXPECT_EQ(TaskCount(), Before + 16);
    Gate.WaitFinished(1);
}

// A feeder that queues a burst of names and wakes the pool once sets every
// thread to them, not one: the woken thread wakes the next while names are
// left.
TEST(TailPrefetch, OneWakeUpAfterABurstSetsEveryThreadWorking)
{
    constexpr int Threads = 4;
    fixture::TempDir Dir;
    TGate Gate;
    const std::string First = Song(Dir, 0);
    TTailPrefetch::TOptions Options = HeldOptions(Gate, Threads, 16);
    Options.WhileOpen = [&Gate, &First](const std::string& Path) {
        if (Path != First)
            Gate.Hold();
    };
    TTailPrefetch Pool(std::move(Options));
    ASSERT_TRUE(Pool.Offer(First));
    Gate.WaitFinished(1);
    // Every thread asleep, waiting for names: only a wake-up moves them.
    while (SleepingTasks() < Threads)
        std::this_thread::yield();
    TTailPrefetch::TBatch Batch(&Pool);
    for (int i = 1; i <= Threads; ++i)
        ASSERT_TRUE(Batch.Queue(Song(Dir, i)));
    Batch.Wake();
    Gate.WaitHeld(Threads); // each thread holds one of the names at once
    Gate.Open();
    Gate.WaitFinished(Threads + 1);
}

TEST(TailPrefetch, ABatchWhoseTailsAreCachedIsWarmAndStopsOffering)
{
    fixture::TempDir Dir;
    TGate Gate;
    Gate.Open();
    TTailPrefetch::TOptions Options = HeldOptions(Gate, 1, 16);
    Options.WarmRun = 3;
    TTailPrefetch Pool(std::move(Options));
    TTailPrefetch::TBatch Batch(&Pool);
    TTailPrefetch::TBatch Other(&Pool);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(Batch.Wanted());
        ASSERT_TRUE(Batch.Offer(Song(Dir, i))); // just written: cached
        Gate.WaitFinished(static_cast<std::size_t>(i + 1));
    }
    EXPECT_FALSE(Batch.Wanted());
    EXPECT_FALSE(Batch.Offer(Song(Dir, 3)));
    EXPECT_TRUE(Other.Wanted()); // another batch finds out for itself
    for (const auto& [Path, Outcome] : Gate.Done())
        EXPECT_EQ(Outcome, TPrefetchOutcome::TailCached) << Path;
}

// Only the batch's first reads decide: once a tail came from the device, a
// run of cached tails after it (an album played lately, in a cold library)
// does not stop the batch.
TEST(TailPrefetch, ABatchThatBeganColdGoesOnThroughCachedTails)
{
    fixture::TempDir Dir;
    ASSERT_NO_FATAL_FAILURE(DropFromPageCache(Song(Dir, 0)));

    TGate Gate;
    Gate.Open();
    TTailPrefetch::TOptions Options = HeldOptions(Gate, 1, 16);
    Options.WarmRun = 3;
    TTailPrefetch Pool(std::move(Options));
    TTailPrefetch::TBatch Batch(&Pool);
    for (int i = 0; i < 6; ++i) {
        EXPECT_TRUE(Batch.Wanted()) << i;
        ASSERT_TRUE(Batch.Offer(Song(Dir, i))); // all but the first just written: cached
        Gate.WaitFinished(static_cast<std::size_t>(i + 1));
    }
    EXPECT_TRUE(Batch.Wanted());
    ASSERT_FALSE(Gate.Done().empty());
    EXPECT_EQ(Gate.Done().front().second, TPrefetchOutcome::TailFetched);
}

// Batches that offer and end while every thread works (for ThreadSanitizer
// too): each name is read at most once, and only names that were offered.
TEST(TailPrefetch, BatchesComingAndGoingWhileTheThreadsWork)
{
    fixture::TempDir Dir;
    constexpr int Rounds = 10, PerRound = 40;
    for (int i = 0; i < Rounds * PerRound; ++i)
        Song(Dir, i);
    std::mutex Lock;
    std::vector<std::string> Done;
    std::size_t Offered = 0;
    {
        TTailPrefetch::TOptions Options;
        Options.WarmRun = 0; // never warm: every batch offers all it has
        Options.Done = [&](const std::string& Path, TPrefetchOutcome) {
            const std::lock_guard Guard(Lock);
            Done.push_back(Path);
        };
        TTailPrefetch Pool(std::move(Options));
        for (int Round = 0; Round < Rounds; ++Round) {
            TTailPrefetch::TBatch Batch(&Pool);
            for (int i = 0; i < PerRound; ++i)
                Offered += Batch.Offer(Song(Dir, Round * PerRound + i)) ? 1 : 0;
            Offered += Pool.Offer(Dir / "missing.mp3") ? 1 : 0;
            if (Round % 3 == 0)
                Pool.Drop();
        }
    }
    EXPECT_GT(Offered, 0u);
    EXPECT_LE(Done.size(), Offered);
    std::sort(Done.begin(), Done.end());
    // None read twice (but the missing name, offered in every round).
    std::erase(Done, Dir / "missing.mp3");
    EXPECT_EQ(std::adjacent_find(Done.begin(), Done.end()), Done.end());
}

TEST(TailPrefetch, ABatchWithoutAPoolOffersNothing)
{
    TTailPrefetch::TBatch Batch(nullptr);
    EXPECT_FALSE(Batch.Wanted());
    EXPECT_FALSE(Batch.Offer("/dev/null"));
}

TEST(PrefetchSwitch, IsOnUnlessSetToZero)
{
    EXPECT_TRUE(PrefetchSwitchedOn(nullptr));
    EXPECT_TRUE(PrefetchSwitchedOn("1"));
    EXPECT_TRUE(PrefetchSwitchedOn(""));
    EXPECT_FALSE(PrefetchSwitchedOn("0"));
}

} // namespace
