#include "core/UpdateAhead.h"

#include <algorithm>
#include <utility>

// The one piece of a job that every copy of it shares: whether it ran. A
// job the pool drops unrun (a full stop of the pool) marks its slot done
// when the last copy goes, so that its turn does not wait for it.
class TUpdateAhead::TTicket {
public:
    TTicket(std::shared_ptr<TShared> Shared, TSlot* Slot, const TPrepare* Prepare)
        : FShared(std::move(Shared)), FSlot(Slot), FPrepare(Prepare)
    {
    }
    ~TTicket()
    {
        if (FRan)
            return;
        const std::lock_guard Guard(FShared->Lock);
        if (FShared->Cancelled)
            return; // the slot may be gone
        FSlot->Done = true;
        FShared->Changed.notify_all();
    }
    TTicket(const TTicket&) = delete;
    TTicket& operator=(const TTicket&) = delete;

    void Run()
    {
        {
            const std::lock_guard Guard(FShared->Lock);
            FRan = true;
            if (FShared->Cancelled)
                return;
            ++FShared->Running;
        }
        (*FPrepare)(*FSlot->Ahead);
        const std::lock_guard Guard(FShared->Lock);
        FSlot->Done = true;
        --FShared->Running;
        FShared->Changed.notify_all();
    }

private:
    std::shared_ptr<TShared> FShared;
    TSlot* FSlot;
    const TPrepare* FPrepare;
    bool FRan = false;
};

TUpdateAhead::TUpdateAhead(TTailPrefetch* Pool, TPrepare Prepare, std::size_t Distance)
    : FShared(std::make_shared<TShared>()), FPrepare(std::move(Prepare)), FDistance(Distance)
{
    FBatch.emplace(Pool);
}

TUpdateAhead::~TUpdateAhead()
{
    {
        const std::lock_guard Guard(FShared->Lock);
        FShared->Cancelled = true;
    }
    // The jobs still queued go unrun; those in flight finish.
    FBatch.reset();
    std::unique_lock Guard(FShared->Lock);
    FShared->Changed.wait(Guard, [this] { return FShared->Running == 0; });
    // Every file opened ahead is closed here, on this thread, before the
    // run is over.
    FSlots.clear();
}

bool TUpdateAhead::Offer(const std::string& Path, const TFileIdentity& Listed)
{
    // One file is never held twice: its second entry waits until the first
    // has had its turn, and then reads what that turn left.
    if (std::ranges::any_of(FSlots, [&Listed](const TSlot& Slot) { return Slot.Ahead->Listed == Listed; }))
        return false;
    auto Ahead = std::make_unique<TFileAhead>();
    Ahead->Path = Path;
    Ahead->Listed = Listed;
    TSlot& Slot = FSlots.emplace_back(TSlot{std::move(Ahead)});
    auto Ticket = std::make_shared<TTicket>(FShared, &Slot, &FPrepare);
    if (!FBatch->Post([Ticket] { Ticket->Run(); }, false)) {
        // Never handed out: no job points at it. The ticket goes first,
        // while its slot is still there.
        Ticket.reset();
        FSlots.pop_back();
        return false;
    }
    FUnwoken = true;
    return true;
}

void TUpdateAhead::Wake()
{
    if (FUnwoken)
        FBatch->Wake();
    FUnwoken = false;
}

std::unique_ptr<TFileAhead> TUpdateAhead::Take(const std::string& Path, const TFileIdentity& Listed)
{
    if (FSlots.empty())
        return nullptr;
    Wake();
    TSlot& Slot = FSlots.front();
    {
        std::unique_lock Guard(FShared->Lock);
        FShared->Changed.wait(Guard, [&Slot] { return Slot.Done; });
    }
    std::unique_ptr<TFileAhead> Ahead = std::move(Slot.Ahead);
    FSlots.pop_front();
    if (Ahead->Path != Path || Ahead->Listed != Listed)
        return nullptr; // closed here, untouched
    return Ahead;
}
