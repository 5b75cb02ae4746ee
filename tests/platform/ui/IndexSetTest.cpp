/*
 * Checks a set of integers below a settable size, first by making the same random changes to a
 * std::set and comparing answers after each, then by hand-picked cases at its limits. A search
 * that finds nothing answers -1, which is also how a walk over the members ends.
 */
#include "platform/ui/IndexSet.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <stdexcept>

namespace {

// The set against std::set under random changes, for sizes with one, two
// and four levels of summary bits.
class IndexSetAgainstStdSet : public ::testing::TestWithParam<int> {};

TEST_P(IndexSetAgainstStdSet, AgreesAfterEveryChange)
{
    const int size = GetParam();
    TIndexSet set;
    set.Resize(size);
    std::set<int> model;
    // The fixed seed repeats the same sequence in every run, so a reported step can be reproduced.
    std::mt19937 random(11);
    std::uniform_int_distribution<int> index(0, size - 1);
    for (int step = 0; step < 4000; ++step) {
        // Clusters at both ends and a sparse middle, so that searches cross
        // empty words and empty summary words.
        int i = index(random);
        if (step % 4 == 0)
            i = i % 70;
        else if (step % 4 == 1)
            i = size - 1 - i % 70;
        // Two inserts for every erase let the set fill up, while the small clusters bring repeated
        // inserts that must report no change.
        const bool insert = step % 3 != 2;
        const bool changed = insert ? set.Insert(i) : set.Erase(i);
        EXPECT_EQ(changed, insert ? model.insert(i).second : model.erase(i) == 1);
        ASSERT_EQ(set.Count(), static_cast<int>(model.size()));
        ASSERT_EQ(set.First(), model.empty() ? -1 : *model.begin()) << "step " << step;
        const int from = index(random);
        const auto next = model.lower_bound(from);
        ASSERT_EQ(set.Next(from), next == model.end() ? -1 : *next) << "step " << step << " from " << from;
    }
    // Walking the members gives them all, in order.
    std::set<int> walked;
    for (int i = set.First(); i >= 0; i = set.Next(i + 1))
        walked.insert(i);
    EXPECT_EQ(walked, model);
}

INSTANTIATE_TEST_SUITE_P(Sizes, IndexSetAgainstStdSet, ::testing::Values(100, 5000, 300000, 17000000));

TEST(IndexSet, GrowingKeepsTheMembersAndShrinkingDropsThoseAbove)
{
    TIndexSet set;
    set.Resize(64);
    set.Insert(3);
    set.Insert(63);
    set.Resize(100000);
    EXPECT_TRUE(set.Contains(3));
    EXPECT_TRUE(set.Contains(63));
    EXPECT_EQ(set.Next(4), 63);
    set.Insert(99999);
    EXPECT_EQ(set.Next(64), 99999);
    // Of 3, 63 and 99999 only 3 lies below the new size of 40.
    set.Resize(40);
    EXPECT_EQ(set.Count(), 1);
    EXPECT_EQ(set.Next(4), -1);
    EXPECT_FALSE(set.Contains(63));
}

TEST(IndexSet, ClearAndTheEdges)
{
    TIndexSet set;
    EXPECT_EQ(set.First(), -1);
    set.Resize(1000);
    set.Insert(0);
    set.Insert(999);
    // Searches and lookups accept an index outside the range, but Insert throws.
    EXPECT_EQ(set.Next(-5), 0);
    EXPECT_EQ(set.Next(1000), -1);
    EXPECT_FALSE(set.Contains(1000));
    EXPECT_FALSE(set.Erase(1000));
    EXPECT_THROW(set.Insert(1000), std::out_of_range);
    EXPECT_THROW(set.Insert(-1), std::out_of_range);
    // Clearing removes the members and keeps the size.
    set.Clear();
    EXPECT_TRUE(set.Empty());
    EXPECT_EQ(set.First(), -1);
    EXPECT_EQ(set.Size(), 1000);
}

} // namespace
