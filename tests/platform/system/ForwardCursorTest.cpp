// The iterator base of the text walks: both increments, the end sentinel
// from either side, and value access by copy or by reference.

#include "platform/system/ForwardCursor.h"
#include "platform/system/IniFile.h"
#include "platform/system/TextLines.h"

#include <gtest/gtest.h>

#include <iterator>
#include <ranges>
#include <string_view>
#include <vector>

namespace {

struct TPair {
    int First;
    int Second;
};

// The numbers From, From + 1, ... up to To, handed out by reference.
class Counter : public TForwardCursor<Counter, TPair> {
public:
    Counter() = default;
    Counter(int From, int To) : FItem{From, From * 10}, FTo(To) {}

private:
    friend class TForwardCursor<Counter, TPair>;
    void Advance()
    {
        ++FItem.First;
        FItem.Second = FItem.First * 10;
    }
    bool AtEnd() const { return FItem.First >= FTo; }
    const TPair& Current() const { return FItem; }

    TPair FItem{};
    int FTo = 0;
};

static_assert(std::input_iterator<Counter>);
static_assert(std::input_iterator<TTextLines::iterator>);
static_assert(std::input_iterator<TIniFile::TKeyLines::iterator>);
static_assert(std::ranges::input_range<TTextLines>);
static_assert(std::ranges::input_range<TIniFile::TKeyLines>);
static_assert(std::is_same_v<std::iter_reference_t<TTextLines::iterator>, std::string_view>);
static_assert(std::is_same_v<std::iter_reference_t<TIniFile::TKeyLines::iterator>, const TIniFile::TKeyLine&>);

TEST(ForwardCursor, IncrementsCompareWithTheSentinelAndHandOutItems)
{
    Counter it(3, 6);
    EXPECT_EQ((*it).First, 3);
    EXPECT_EQ(it->Second, 30);
    EXPECT_EQ(&*it, &it.operator->()[0]); // by reference, not a copy

    Counter old = it++;
    EXPECT_EQ(old->First, 3);
    EXPECT_EQ(it->First, 4);
    EXPECT_EQ((++it)->First, 5);
    EXPECT_EQ(it->Second, 50);
    EXPECT_FALSE(it == std::default_sentinel);
    EXPECT_TRUE(std::default_sentinel != it);

    ++it;
    EXPECT_TRUE(it == std::default_sentinel);
    EXPECT_TRUE(std::default_sentinel == it);
    EXPECT_FALSE(it != std::default_sentinel);

    std::vector<int> walked;
    for (Counter c(1, 4); c != std::default_sentinel; ++c)
        walked.push_back(c->First);
    EXPECT_EQ(walked, (std::vector<int>{1, 2, 3}));
}

} // namespace
