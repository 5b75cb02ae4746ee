#pragma once

#include "platform/system/TailPrefetch.h"

#include <cstddef>
#include <functional>
#include <iterator>
#include <ranges>
#include <string>
#include <string_view>
#include <utility>

// How far ahead of a batch's reads its names are offered to the prefetch pool.
inline constexpr std::size_t PrefetchDistance = 256;

// A second cursor over a forward range that a batch reads item by item: before
// each read, Ahead offers the names of the items up to Distance places past
// it. NameOf(item) gives the name to offer, or an empty name for an item that
// names no file to read. Without a pool, or once the batch is seen warm, it
// does nothing. The items are only looked at, so the reads are as they were.
template <std::forward_iterator TIterator, std::sentinel_for<TIterator> TSentinel, class TNameOf>
class TPrefetchCursor {
public:
    TPrefetchCursor(TTailPrefetch* Pool, TIterator First, TSentinel Last, TNameOf NameOf,
                    std::size_t Distance = PrefetchDistance)
        : FBatch(Pool),
          FAhead(std::move(First)),
          FLast(std::move(Last)),
          FNameOf(std::move(NameOf)),
          FDistance(Distance)
    {
    }

    // Called before each item is read, in order.
    void Ahead()
    {
        // Once the batch is seen warm it offers nothing more: the cursor
        // stops where it is, costing the reads nothing.
        if (!FBatch.Wanted())
            return;
        if (FStarted) {
            // The item read last leaves the names counted ahead; a cursor
            // that had not got past it moves on with the reads.
            if (FLead > 0)
                --FLead;
            else if (FAhead != FLast)
                ++FAhead;
        }
        FStarted = true;
        // Topped up in bursts, half the distance at a time, with one wake-up
        // for each burst.
        if (FLead > FDistance / 2)
            return;
        bool Queued = false;
        while (FLead < FDistance && FAhead != FLast && FBatch.Wanted()) {
            const auto& Name = FNameOf(*FAhead);
            if (!std::string_view(Name).empty()) {
                if (!FBatch.Queue(Name))
                    break; // the pool is full: try again before the next read
                Queued = true;
            }
            ++FAhead;
            ++FLead;
        }
        if (Queued)
            FBatch.Wake();
    }

private:
    TTailPrefetch::TBatch FBatch;
    TIterator FAhead;
    TSentinel FLast;
    TNameOf FNameOf;
    std::size_t FDistance;
    std::size_t FLead = 0; // items from the one being read up to FAhead
    bool FStarted = false;
};

// Visits the items of a forward range in order, offering their names
// (NameOf) up to PrefetchDistance items ahead of the visit.
template <class TItems, class TNameOf, class TVisit>
void ForEachPrefetched(TTailPrefetch* Pool, TItems&& Items, TNameOf&& NameOf, TVisit&& Visit)
{
    TPrefetchCursor Cursor(Pool, std::ranges::begin(Items), std::ranges::end(Items), std::ref(NameOf));
    for (auto&& Item : Items) {
        Cursor.Ahead();
        Visit(Item);
    }
}

// The same over a list of names, each offered as it is: the one call a batch
// over names (a drop, a folder's files) needs.
template <class TNames, class TVisit>
void ForEachPrefetched(TTailPrefetch* Pool, TNames&& Names, TVisit&& Visit)
{
    ForEachPrefetched(
        Pool, Names, [](const std::string& Name) -> const std::string& { return Name; }, Visit);
}
