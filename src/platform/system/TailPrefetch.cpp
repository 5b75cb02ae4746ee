#include "platform/system/TailPrefetch.h"

#include "platform/system/OwnedFd.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <system_error>
#include <unistd.h>

namespace {

constexpr off_t TailBytes = 128;

int OpenForPrefetch(const std::string& Path, const struct stat& Before)
{
    // Non-blocking, so that a file that became a FIFO since the stat cannot
    // hold the thread; without the access time where the owner allows it.
    constexpr int Flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    if (Before.st_uid == ::geteuid()) {
        const int Fd = ::open(Path.c_str(), Flags | O_NOATIME);
        if (Fd >= 0 || errno != EPERM)
            return Fd;
    }
    return ::open(Path.c_str(), Flags);
}

} // namespace

TPrefetchOutcome PrefetchTail(const std::string& Path, const std::function<void(const std::string& Path)>& WhileOpen)
{
    struct stat St {};
    if (::stat(Path.c_str(), &St) != 0 || !S_ISREG(St.st_mode))
        return TPrefetchOutcome::Skipped;
    // Closed however the read ends.
    const TOwnedFd File(OpenForPrefetch(Path, St));
    if (File.Get() < 0 || ::fstat(File.Get(), &St) != 0 || !S_ISREG(St.st_mode))
        return TPrefetchOutcome::Skipped;

    char Tail[TailBytes];
    const off_t Length = std::min(St.st_size, TailBytes);
    const off_t Offset = St.st_size - Length;
    iovec Buffer{Tail, static_cast<std::size_t>(Length)};
    // RWF_NOWAIT reads only what the page cache holds: a full answer tells
    // that the tail was cached, anything else reads it from the device.
    TPrefetchOutcome Outcome = TPrefetchOutcome::TailCached;
    if (Length > 0 && ::preadv2(File.Get(), &Buffer, 1, Offset, RWF_NOWAIT) != Length) {
        Outcome = TPrefetchOutcome::TailFetched;
        (void)::pread(File.Get(), Tail, static_cast<std::size_t>(Length), Offset);
    }
    if (WhileOpen)
        WhileOpen(Path);
    return Outcome;
}

bool PrefetchSwitchedOn(const char* Setting)
{
    return !Setting || std::strcmp(Setting, "0") != 0;
}

std::unique_ptr<TTailPrefetch> MakeTailPrefetch()
{
    if (!PrefetchSwitchedOn(std::getenv("LARKSPUR_PREFETCH")))
        return nullptr;
    return std::make_unique<TTailPrefetch>();
}

TTailPrefetch::TTailPrefetch() : TTailPrefetch(TOptions{}) {}

TTailPrefetch::TTailPrefetch(TOptions Options) : FOptions(std::move(Options)), FLoose(std::make_shared<TBatchState>())
{
}

TTailPrefetch::~TTailPrefetch()
{
    {
        const std::lock_guard Guard(FLock);
        FStopping = true;
        FQueue.clear();
    }
    FWake.notify_all();
    for (std::thread& Thread : FThreads)
        Thread.join();
}

bool TTailPrefetch::Offer(std::string_view Path)
{
    return Offer(FLoose, Path, true);
}

void TTailPrefetch::Drop()
{
    const std::lock_guard Guard(FLock);
    FQueue.clear();
}

bool TTailPrefetch::Offer(const std::shared_ptr<TBatchState>& Batch, std::string_view Path, bool Wake)
{
    {
        const std::lock_guard Guard(FLock);
        if (FThreads.empty() && !StartThreads())
            return false;
        if (FQueue.size() >= FOptions.Capacity)
            return false;
        FQueue.push_back({Batch, std::string(Path), {}});
    }
    if (Wake)
        FWake.notify_one();
    return true;
}

bool TTailPrefetch::Post(const std::shared_ptr<TBatchState>& Batch, std::function<void()> Job, bool Wake)
{
    {
        const std::lock_guard Guard(FLock);
        if (FThreads.empty() && !StartThreads())
            return false;
        if (FQueue.size() >= FOptions.Capacity)
            return false;
        FQueue.push_back({Batch, std::string(), std::move(Job)});
    }
    if (Wake)
        FWake.notify_one();
    return true;
}

void TTailPrefetch::Drop(const TBatchState* Batch)
{
    const std::lock_guard Guard(FLock);
    std::erase_if(FQueue, [Batch](const TItem& Item) { return Item.Batch.get() == Batch; });
}

bool TTailPrefetch::StartThreads()
{
    // Called with the lock held; the threads wait for it before they look
    // at the queue.
    try {
        for (std::size_t i = 0; i < std::max<std::size_t>(FOptions.Threads, 1); ++i)
            FThreads.emplace_back([this] { Run(); });
    } catch (const std::system_error&) {
        // Fewer threads than asked for (or none): the pool works with those.
    }
    return !FThreads.empty();
}

void TTailPrefetch::Run()
{
    for (;;) {
        TItem Item;
        bool More = false;
        {
            std::unique_lock Guard(FLock);
            FWake.wait(Guard, [this] { return FStopping || !FQueue.empty(); });
            if (FStopping)
                return;
            Item = std::move(FQueue.front());
            FQueue.pop_front();
            More = !FQueue.empty();
        }
        // Names left for another thread: one asleep is woken here, and wakes
        // the next in turn, so that a feeder wakes one thread per burst.
        if (More)
            FWake.notify_one();
        if (Item.Job) {
            Item.Job();
            continue;
        }
        const TPrefetchOutcome Outcome = Item.Batch->Warm.load(std::memory_order_relaxed)
            ? TPrefetchOutcome::Skipped
            : PrefetchTail(Item.Path, FOptions.WhileOpen);
        Note(*Item.Batch, Outcome);
        if (FOptions.Done)
            FOptions.Done(Item.Path, Outcome);
    }
}

void TTailPrefetch::Note(TBatchState& Batch, TPrefetchOutcome Outcome)
{
    switch (Outcome) {
    case TPrefetchOutcome::Skipped: break;
    case TPrefetchOutcome::TailFetched:
        // Cold from its first reads: the batch goes on however many cached
        // tails follow (a recently played album in a cold library).
        Batch.Cold = true;
        break;
    case TPrefetchOutcome::TailCached:
        if (Batch.CachedRun.fetch_add(1) + 1 >= FOptions.WarmRun && FOptions.WarmRun > 0 && !Batch.Cold &&
            &Batch != FLoose.get()) {
            // Its names still queued would only find the cache warm too.
            Batch.Warm = true;
            Drop(&Batch);
        }
        break;
    }
}

TTailPrefetch::TBatch::TBatch(TTailPrefetch* Pool)
    : FPool(Pool), FState(Pool ? std::make_shared<TBatchState>() : nullptr)
{
}

TTailPrefetch::TBatch::~TBatch()
{
    if (FPool)
        FPool->Drop(FState.get());
}

bool TTailPrefetch::TBatch::Offer(std::string_view Path)
{
    return Wanted() && FPool->Offer(FState, Path, true);
}

bool TTailPrefetch::TBatch::Queue(std::string_view Path)
{
    return Wanted() && FPool->Offer(FState, Path, false);
}

bool TTailPrefetch::TBatch::Post(std::function<void()> Job, bool Wake)
{
    return FPool && FPool->Post(FState, std::move(Job), Wake);
}

std::function<void(const std::string& Path)> TTailPrefetch::TBatch::WarmCheck() const
{
    if (!FPool)
        return {};
    return [Pool = FPool, State = FState](const std::string& Path) {
        const TPrefetchOutcome Outcome = State->Warm.load(std::memory_order_relaxed)
            ? TPrefetchOutcome::Skipped
            : PrefetchTail(Path, Pool->FOptions.WhileOpen);
        Pool->Note(*State, Outcome);
        if (Pool->FOptions.Done)
            Pool->FOptions.Done(Path, Outcome);
    };
}

void TTailPrefetch::TBatch::Wake()
{
    // One thread: it wakes the others while names are left (Run), rather
    // than the feeder waking every thread itself.
    if (FPool)
        FPool->FWake.notify_one();
}
