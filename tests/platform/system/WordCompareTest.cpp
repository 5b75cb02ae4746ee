#include "platform/system/WordCompare.h"

#include "tag/Genres.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string_view>
#include <vector>

using namespace std::string_view_literals;

namespace {

int Sign(int n)
{
    return (n > 0) - (n < 0);
}

struct PairCase {
    std::string_view A;
    std::string_view B;
    int Order; // -1: A first, 0: the same, 1: B first
};

class CompareWordsTest : public ::testing::TestWithParam<PairCase> {};

TEST_P(CompareWordsTest, OrdersAPairBothWays)
{
    const PairCase& c = GetParam();
    EXPECT_EQ(Sign(CompareWords(c.A, c.B)), c.Order) << '"' << c.A << "\" vs \"" << c.B << '"';
    EXPECT_EQ(Sign(CompareWords(c.B, c.A)), -c.Order) << '"' << c.B << "\" vs \"" << c.A << '"';
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, CompareWordsTest,
    ::testing::Values(
        PairCase{"", "", 0}, PairCase{"Rock", "Rock", 0}, PairCase{"", "a", -1},
        // a text that is the start of another comes first
        PairCase{"Acid", "Acid Jazz", -1}, PairCase{"Folk", "Folklore", -1},
        // without regard to case
        PairCase{"apple", "Banana", -1}, PairCase{"APPLE", "banana", -1}, PairCase{"JPop", "Jazz", 1},
        // hyphens and apostrophes are passed over
        PairCase{"Euro-House", "Eurodance", 1}, PairCase{"Folk-Rock", "Folklore", 1}, PairCase{"Trip-Hop", "Tribal", 1},
        PairCase{"rock'n'roll", "rocket", 1}, PairCase{"co-op", "cop", -1},
        // a space or any other sign before every digit and letter, wherever ASCII puts it
        PairCase{"Hard Rock", "Hardcore", -1}, PairCase{"R&B", "Rap", -1}, PairCase{"Pop/Funk", "Pop-Folk", -1},
        PairCase{"Jazz+Funk", "JPop", -1}, PairCase{"a~", "a0", -1}, PairCase{"a@", "a0", -1}, PairCase{"a_", "a0", -1},
        PairCase{"a[", "aa", -1}, PairCase{"a{", "a9", -1}, PairCase{"a\0b"sv, "a b", -1},
        PairCase{"a b", "a!", -1}, // signs among themselves: by byte value
        // digits before letters
        PairCase{"Top 40", "Top A", -1}, PairCase{"a9", "aA", -1},
        // bytes from 128 up after every ASCII letter, by value and without case
        PairCase{"az", "a\xC0", -1}, PairCase{"aZ", "a\x80", -1}, PairCase{"a\xC0", "a\xE0", -1},
        PairCase{"A\xE0", "a\xC0", 1},
        // equal but for case, hyphens or apostrophes: fewer of those first, then byte order
        PairCase{"coop", "co-op", -1}, PairCase{"Coop", "co-op", -1}, PairCase{"co'op", "co-op", -1},
        PairCase{"a-b-c", "ab-c", 1}, PairCase{"-", "", 1}, PairCase{"ABC", "abc", -1}, PairCase{"Rock", "rock", -1}));

std::vector<std::string_view> SortedGenres()
{
    std::vector<std::string_view> names(Genres.begin(), Genres.end());
    std::sort(names.begin(), names.end(),
              [](std::string_view a, std::string_view b) { return CompareWords(a, b) < 0; });
    return names;
}

// The place of a name in the sorted list, or -1.
std::ptrdiff_t At(const std::vector<std::string_view>& Names, std::string_view Name)
{
    const auto it = std::find(Names.begin(), Names.end(), Name);
    return it == Names.end() ? -1 : std::distance(Names.begin(), it);
}

void ExpectRun(const std::vector<std::string_view>& Names, const std::vector<std::string_view>& Run)
{
    const std::ptrdiff_t first = At(Names, Run.front());
    ASSERT_GE(first, 0) << Run.front();
    for (std::size_t k = 1; k < Run.size(); ++k)
        EXPECT_EQ(At(Names, Run[k]), first + static_cast<std::ptrdiff_t>(k))
            << Run[k] << " should follow " << Run[k - 1];
}

TEST(CompareWords, SortsTheGenreNamesInTheDropDownOrder)
{
    const std::vector<std::string_view> names = SortedGenres();
    ASSERT_EQ(names.size(), 147u);
    ExpectRun(names, {"Acapella", "Acid", "Acid Jazz", "Acid Punk", "Acoustic"});
    EXPECT_EQ(At(names, "Acapella"), 0);
    ExpectRun(names, {"Eurodance", "Euro-House", "Euro-Techno"});
    ExpectRun(names, {"Folk", "Folklore", "Folk-Rock"});
    ExpectRun(names, {"Jazz", "Jazz+Funk", "JPop"});
    ExpectRun(names, {"Pop", "Pop/Funk", "Pop-Folk"});
    EXPECT_LT(At(names, "Hard Rock"), At(names, "Hardcore"));
    EXPECT_LT(At(names, "R&B"), At(names, "Rap"));
    ExpectRun(names, {"Tribal", "Trip-Hop", "Vocal"});
    EXPECT_EQ(names.back(), "Vocal");
}

TEST(CompareWords, IsATotalOrder)
{
    // The genre names and near-twins that differ only in case, hyphens and
    // apostrophes: sorted from two starting orders they must come out the same,
    // and every pair must compare as their places say.
    std::vector<std::string_view> texts(Genres.begin(), Genres.end());
    for (const std::string_view t :
         {"euro-house", "EuroHouse", "Euro'House", "Euro--House", "hip-hop", "HipHop", "Hip Hop", "co-op", "coop",
          "Co-Op", "co'op", "", "-", "'", "r&b", "\xE9t\xE9", "\xC9T\xC9"})
        texts.push_back(t);
    const auto less = [](std::string_view a, std::string_view b) { return CompareWords(a, b) < 0; };
    std::vector<std::string_view> forward = texts, backward(texts.rbegin(), texts.rend());
    std::sort(forward.begin(), forward.end(), less);
    std::sort(backward.begin(), backward.end(), less);
    EXPECT_EQ(forward, backward);
    for (std::size_t i = 0; i < forward.size(); ++i) {
        EXPECT_EQ(CompareWords(forward[i], forward[i]), 0);
        for (std::size_t j = i + 1; j < forward.size(); ++j) {
            ASSERT_LT(CompareWords(forward[i], forward[j]), 0) << forward[i] << " / " << forward[j];
            ASSERT_GT(CompareWords(forward[j], forward[i]), 0) << forward[j] << " / " << forward[i];
        }
    }
}

} // namespace
