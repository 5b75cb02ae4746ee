#include "core/HeldTagReads.h"

#include <ranges>
#include <utility>

void THeldTagReads::Ask(int Item)
{
    if (FAsked.empty() || FAsked.back() != Item)
        FAsked.push_back(Item);
}

THeldTagReads::THold::~THold()
{
    if (--FReads.FHolds > 0)
        return;
    // Taken first: a read that selects again asks anew, unheld.
    const std::vector<int> Asked = std::exchange(FReads.FAsked, {});
    for (const int Item : std::views::reverse(Asked))
        if (FReads.FRead(Item))
            return;
}
