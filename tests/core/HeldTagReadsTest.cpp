// The reads of the first selected entry's tag held back during a run of
// selection changes: none while held, then the last one that shows a tag.
#include "core/HeldTagReads.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// Reads made in order; an item in Unread shows nothing (skipped or not
// readable).
struct TReads {
    std::set<int> Unread;
    std::vector<int> Made;
    THeldTagReads Reads{[this](int Item) {
        Made.push_back(Item);
        return !Unread.contains(Item);
    }};
};

TEST(HeldTagReads, MakesOnlyTheLastReadThatShowsATagWhenTheHoldEnds)
{
    const struct {
        const char* Name;
        std::vector<int> Asked;
        std::set<int> Unread;
        std::vector<int> Made;
    } Cases[] = {
        {"none asked", {}, {}, {}},
        {"select all: the first entry each time", {0, 0, 0, 0}, {}, {0}},
        {"deselect all: the next entry each time", {1, 2, 3}, {}, {3}},
        {"the last one unread: the one before it", {1, 2, 3}, {3}, {3, 2}},
        {"the last two unread", {1, 2, 3}, {2, 3}, {3, 2, 1}},
        {"none readable: each tried once", {1, 2, 2, 3}, {1, 2, 3}, {3, 2, 1}},
        {"the same entry again after another", {5, 7, 5}, {5}, {5, 7}},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TReads R;
        R.Unread = Case.Unread;
        {
            const THeldTagReads::THold Hold(R.Reads);
            EXPECT_TRUE(R.Reads.Held());
            for (const int Item : Case.Asked)
                R.Reads.Ask(Item);
            EXPECT_TRUE(R.Made.empty());
        }
        EXPECT_FALSE(R.Reads.Held());
        EXPECT_EQ(R.Made, Case.Made);
    }
}

TEST(HeldTagReads, NestedHoldsReadOnceWhenTheOutermostEnds)
{
    TReads R;
    {
        const THeldTagReads::THold Outer(R.Reads);
        R.Reads.Ask(1);
        {
            const THeldTagReads::THold Inner(R.Reads);
            R.Reads.Ask(2);
        }
        EXPECT_TRUE(R.Reads.Held());
        EXPECT_TRUE(R.Made.empty());
        R.Reads.Ask(4);
    }
    EXPECT_EQ(R.Made, std::vector<int>{4});
}

// What was asked is made once: a second run starts from nothing.
TEST(HeldTagReads, EachRunReadsOnlyWhatItAsked)
{
    TReads R;
    {
        const THeldTagReads::THold Hold(R.Reads);
        R.Reads.Ask(3);
    }
    {
        const THeldTagReads::THold Hold(R.Reads);
    }
    EXPECT_EQ(R.Made, std::vector<int>{3});
}

} // namespace
