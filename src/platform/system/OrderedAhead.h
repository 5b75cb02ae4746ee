#pragma once

#include "platform/system/TailPrefetch.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

// Work for the items of a batch done ahead of their turn on the prefetch
// pool, one job an item, and taken back in the order the items were handed
// out, whatever order the pool finishes them in.
//
// Each item is held in a slot that its job shares, so that an item whose
// turn passes without its result being taken (a stop, a name the turn does
// not read) is let go without waiting for its job. When the batch is
// dropped (Drop, or the end of this object, also by exception), the jobs
// still queued go unrun and the jobs in flight are waited for: once Drop
// returns, no work of the batch runs any more.
template <class TResult>
class TOrderedAhead {
    struct TSlot;
    struct TShared;

public:
    // Called on a pool thread, at most once an item; must catch what it
    // throws.
    using TWork = std::function<void(TResult&)>;

    // One item's turn: its result, once its work has run.
    class TTurn {
    public:
        TTurn() = default;
        // Waits for the item's work; nothing when no work ran for it (none
        // was queued, or it was dropped unrun).
        std::optional<TResult> Take()
        {
            if (!FSlot)
                return std::nullopt;
            const std::shared_ptr<TSlot> Slot = std::move(FSlot);
            std::unique_lock Guard(FShared->Lock);
            FShared->Changed.wait(Guard, [&Slot] { return Slot->Done; });
            if (!Slot->Ran)
                return std::nullopt;
            return std::move(Slot->Result);
        }

    private:
        friend class TOrderedAhead;
        TTurn(std::shared_ptr<TShared> Shared, std::shared_ptr<TSlot> Slot)
            : FShared(std::move(Shared)), FSlot(std::move(Slot))
        {
        }
        std::shared_ptr<TShared> FShared;
        std::shared_ptr<TSlot> FSlot;
    };

    // A null pool gives a batch that queues no work: every turn takes
    // nothing.
    TOrderedAhead(TTailPrefetch* Pool, TWork Work) : FShared(std::make_shared<TShared>(std::move(Work)))
    {
        if (Pool)
            FBatch.emplace(Pool);
    }
    ~TOrderedAhead() { Drop(); }
    TOrderedAhead(const TOrderedAhead&) = delete;
    TOrderedAhead& operator=(const TOrderedAhead&) = delete;

    // Whether work is still queued: there is a pool and the batch was not
    // dropped.
    bool Working() const { return FBatch.has_value(); }
    // Whether work ahead still pays: working, and the batch was not seen warm
    // (TTailPrefetch::TBatch::Wanted). A batch seen warm drops its work
    // still queued: those items' turns take nothing.
    bool Wanted() const { return FBatch && FBatch->Wanted(); }
    // The batch's warm check, for the work to call (TTailPrefetch::TBatch::WarmCheck).
    std::function<void(const std::string& Path)> WarmCheck() const { return FBatch ? FBatch->WarmCheck() : nullptr; }
    // Items handed out whose turn has not come.
    std::size_t Pending() const { return FSlots.size(); }

    // Hands out the next item. Its work is queued quietly (Wake wakes the
    // pool for all that was queued) when Work is true; otherwise the item is
    // held without work, and its turn takes nothing. Work the pool's queue
    // refuses now (full) is queued at a later Offer or Next, in order; an
    // item whose turn comes before its work was queued takes nothing.
    void Offer(TResult Item, bool Work = true)
    {
        auto Slot = std::make_shared<TSlot>(std::move(Item));
        Slot->Wanted = Work;
        FSlots.push_back(std::move(Slot));
        Queue();
    }

    void Wake()
    {
        if (FUnwoken && FBatch)
            FBatch->Wake();
        FUnwoken = false;
    }

    // The oldest item handed out: its turn. Empty when none is left.
    TTurn Next()
    {
        if (FSlots.empty())
            return {};
        std::shared_ptr<TSlot> Front = std::move(FSlots.front());
        FSlots.pop_front();
        if (FQueued == 0)
            Front->Done = true; // its work was never queued: no job has it
        else
            --FQueued;
        Queue();
        Wake();
        return TTurn(FShared, std::move(Front));
    }

    // Ends the batch's work: the jobs queued go unrun, those in flight are
    // waited for. The items held stay, and their turns take what ran.
    void Drop()
    {
        {
            const std::lock_guard Guard(FShared->Lock);
            FShared->Dropped = true;
        }
        FBatch.reset();
        std::unique_lock Guard(FShared->Lock);
        FShared->Changed.wait(Guard, [this] { return FShared->Running == 0; });
    }

private:
    // Queues the work of the items not queued yet, in order, while the pool
    // takes it; items that want none (or whose batch no longer does) are
    // passed over, done.
    void Queue()
    {
        for (; FQueued < FSlots.size(); ++FQueued) {
            TSlot& Slot = *FSlots[FQueued];
            if (!Slot.Wanted || !Wanted()) {
                Slot.Done = true; // no job has it: read by this thread alone
                continue;
            }
            const auto Job = std::make_shared<TJob>(FShared, FSlots[FQueued]);
            if (!FBatch->Post([Job] { Job->Run(); }, false)) {
                Job->Refused(); // the slot stays as it is
                return;         // the pool's queue is full: tried again later
            }
            FUnwoken = true;
        }
    }

    struct TSlot {
        explicit TSlot(TResult Item) : Result(std::move(Item)) {}
        TResult Result;
        bool Wanted = true; // work is wanted for it
        bool Done = false;  // the work has run, or will not run
        bool Ran = false;
    };
    struct TShared {
        explicit TShared(TWork W) : Work(std::move(W)) {}
        const TWork Work;
        std::mutex Lock;
        std::condition_variable Changed;
        bool Dropped = false;
        std::size_t Running = 0;
    };
    // The job of one item, shared by every copy the pool makes of it: a job
    // the pool drops unrun marks its slot done when its last copy goes.
    class TJob {
    public:
        TJob(std::shared_ptr<TShared> Shared, std::shared_ptr<TSlot> Slot)
            : FShared(std::move(Shared)), FSlot(std::move(Slot))
        {
        }
        ~TJob()
        {
            if (FStarted)
                return;
            const std::lock_guard Guard(FShared->Lock);
            FSlot->Done = true;
            FShared->Changed.notify_all();
        }
        TJob(const TJob&) = delete;
        TJob& operator=(const TJob&) = delete;

        // The pool did not take it: it leaves its slot as it is.
        void Refused() { FStarted = true; }

        void Run()
        {
            {
                const std::lock_guard Guard(FShared->Lock);
                FStarted = true;
                if (FShared->Dropped) {
                    FSlot->Done = true;
                    FShared->Changed.notify_all();
                    return;
                }
                ++FShared->Running;
            }
            FShared->Work(FSlot->Result);
            const std::lock_guard Guard(FShared->Lock);
            FSlot->Ran = true;
            FSlot->Done = true;
            --FShared->Running;
            FShared->Changed.notify_all();
        }

    private:
        std::shared_ptr<TShared> FShared;
        std::shared_ptr<TSlot> FSlot;
        bool FStarted = false;
    };

    std::shared_ptr<TShared> FShared;
    std::deque<std::shared_ptr<TSlot>> FSlots;
    std::size_t FQueued = 0; // slots from the front whose work was queued (or wants none)
    bool FUnwoken = false;
    std::optional<TTailPrefetch::TBatch> FBatch;
};
