#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

// What the pool did with one name.
enum class TPrefetchOutcome {
    Skipped,     // missing, not a regular file, or could not be opened
    TailCached,  // the tail was in the page cache already
    TailFetched, // the tail had to come from the device
};

// Warms the page cache for the tails of files that the program will read
// soon, on a small fixed pool of threads, so that a batch over a cold
// library waits for the device once per pool rather than once per file.
//
// Per name: stat (only a regular file goes on, never a device, FIFO or
// socket), a read-only non-blocking open, fstat (still a regular file), a
// read of the last 128 bytes (where the tag is read and written), close.
// Nothing is locked or written and the bytes are thrown away: the program's
// own reads stay as they are and see the file as it is when they run.
//
// Offer never blocks: a full queue refuses the name. Threads start with the
// first name offered, so a program that lists nothing pays nothing. The
// destructor stops the pool: names still queued are dropped, and only the
// reads in flight finish.
class TTailPrefetch {
public:
    // The names offered for one batch (a playlist, a drop, an update run):
    // the batch's names still queued when it ends are dropped, and a batch
    // whose first tails were all in the page cache is seen warm, so that its
    // feeder stops offering.
    class TBatch;

    static constexpr std::size_t DefaultWarmRun = 64;

    struct TOptions {
        std::size_t Threads = 16;
        std::size_t Capacity = 256; // names queued at most
        // A batch whose first WarmRun tails are all found cached is warm; one
        // tail read from the device before that keeps it offering to its end.
        std::size_t WarmRun = DefaultWarmRun;
        // Seams for tests, called on a pool thread: while the file is open
        // (after its tail was read), and after each name.
        std::function<void(const std::string& Path)> WhileOpen;
        std::function<void(const std::string& Path, TPrefetchOutcome Outcome)> Done;
    };

    TTailPrefetch();
    explicit TTailPrefetch(TOptions Options);
    ~TTailPrefetch();
    TTailPrefetch(const TTailPrefetch&) = delete;
    TTailPrefetch& operator=(const TTailPrefetch&) = delete;

    // Queues a name outside any batch; false when the queue is full (or the
    // threads could not be started).
    bool Offer(std::string_view Path);
    // Drops every queued name.
    void Drop();
    // Whether the pool is stopping (for tests that hold a pool thread).
    bool Stopping() const { return FStopping.load(); }

private:
    struct TBatchState {
        std::atomic<std::size_t> CachedRun{0}; // cached tails before the first read from the device
        std::atomic<bool> Cold{false};         // a tail came from the device
        std::atomic<bool> Warm{false};
    };
    struct TItem {
        std::shared_ptr<TBatchState> Batch;
        std::string Path;
        std::function<void()> Job; // run instead of the tail read when set
    };

    bool Offer(const std::shared_ptr<TBatchState>& Batch, std::string_view Path, bool Wake);
    bool Post(const std::shared_ptr<TBatchState>& Batch, std::function<void()> Job, bool Wake);
    void Drop(const TBatchState* Batch);
    bool StartThreads();
    void Run();
    void Note(TBatchState& Batch, TPrefetchOutcome Outcome);

    const TOptions FOptions;
    const std::shared_ptr<TBatchState> FLoose; // the state of names offered outside a batch
    std::mutex FLock;
    std::condition_variable FWake;
    std::deque<TItem> FQueue;
    std::vector<std::thread> FThreads;
    std::atomic<bool> FStopping{false};
};

class TTailPrefetch::TBatch {
public:
    // A null pool gives a batch that offers nothing.
    explicit TBatch(TTailPrefetch* Pool);
    ~TBatch();
    TBatch(const TBatch&) = delete;
    TBatch& operator=(const TBatch&) = delete;

    // Whether offering is worth anything: there is a pool and the batch has
    // not been seen warm. A feeder checks it before it resolves a name.
    bool Wanted() const { return FPool && !FState->Warm.load(std::memory_order_relaxed); }
    // Queues a name of this batch and wakes a thread for it; false when it
    // was not queued.
    bool Offer(std::string_view Path);
    // Queues a name without waking a thread (a thread that is awake still
    // takes it), and wakes one thread for what was queued, which wakes the
    // next while names are left: a feeder that queues many names at once
    // pays one wake-up for them rather than one per name or per thread,
    // which on a busy window thread costs more than the names.
    bool Queue(std::string_view Path);
    void Wake();
    // Queues work of this batch for a pool thread, whether or not the batch
    // is seen warm, and wakes a thread for it unless Wake is false (Wake
    // then wakes one for all that was queued); false when it was not queued
    // (no pool, a full queue). Work still queued when the batch ends is
    // dropped without being run; a job must catch what it throws.
    bool Post(std::function<void()> Job, bool Wake = true);
    // The batch's warm check for its posted work: reads a name's tail as an
    // offered name's is read and counts what it found for the batch (its
    // first tails all cached: the batch is seen warm, its work still queued
    // dropped). For jobs of this batch, on a pool thread; the check outlives
    // the batch. Empty without a pool.
    std::function<void(const std::string& Path)> WarmCheck() const;

private:
    TTailPrefetch* FPool;
    std::shared_ptr<TBatchState> FState;
};

// The window's pool, or none when the environment variable LARKSPUR_PREFETCH
// is "0" (for comparisons and benchmarks). Setting is its value (null when
// it is not set).
bool PrefetchSwitchedOn(const char* Setting);
std::unique_ptr<TTailPrefetch> MakeTailPrefetch();

// Reads the tail of one file as the pool does, on the calling thread;
// WhileOpen, when set, is called while the file is open.
TPrefetchOutcome PrefetchTail(const std::string& Path,
                              const std::function<void(const std::string& Path)>& WhileOpen = {});
