#include "core/HeldTagReads.h"

#include <cstddef>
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
    // By index, last to first: the fuzzers' clang cannot take the standard
    // library's reversed ranges.
    for (std::size_t i = Asked.size(); i-- > 0;)
        if (FReads.FRead(Asked[i]))
            return;
}
