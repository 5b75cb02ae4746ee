/*
 * Keeps a set of indices as a pyramid of 64-bit words, where a bit in an upper level tells whether
 * one word of the level below has any bit set. Insert and Erase change level 0 and carry the
 * change upwards only while a word turns from empty to non-empty or back. Next uses the upper
 * levels to skip runs of empty words. Resize has to come first, as a new set has room for no
 * index.
 */
#include "platform/ui/IndexSet.h"

#include <bit>
#include <cstddef>
#include <stdexcept>
#include <string>

namespace {

constexpr std::size_t WordBits = 64;

std::uint64_t Bit(std::size_t Index)
{
    return std::uint64_t{1} << (Index % WordBits);
}

std::size_t WordsFor(std::size_t Bits)
{
    return (Bits + WordBits - 1) / WordBits;
}

} // namespace

// Keeps level 0 and builds the levels above it afresh, since their number and lengths follow from
// the size. A size of 70 takes two words, and the mask Bit(70) - 1 = 63 keeps indices 64 to 69 in
// the second.
void TIndexSet::Resize(int Size)
{
    if (Size < 0)
        throw std::out_of_range("Negative size of an index set");
    const auto size = static_cast<std::size_t>(Size);
    std::vector<std::uint64_t> bits = FLevels.empty() ? std::vector<std::uint64_t>() : std::move(FLevels.front());
    bits.resize(WordsFor(size));
    // Clears the members at or above the new size in the last word.
    if (size % WordBits != 0 && !bits.empty())
        bits.back() &= Bit(size) - 1;
    FLevels.clear();
    FLevels.push_back(std::move(bits));
    FSize = Size;
    Rebuild();
}

void TIndexSet::Rebuild()
{
    FCount = 0;
    for (std::uint64_t word : FLevels.front())
        FCount += std::popcount(word);
    while (FLevels.back().size() > 1) {
        // Not used after the push_back below, which may move the levels and leave this reference
        // dangling.
        const std::vector<std::uint64_t>& below = FLevels.back();
        std::vector<std::uint64_t> level(WordsFor(below.size()));
        for (std::size_t i = 0; i < below.size(); ++i)
            if (below[i] != 0)
                level[i / WordBits] |= Bit(i);
        FLevels.push_back(std::move(level));
    }
}

void TIndexSet::Clear()
{
    for (std::vector<std::uint64_t>& level : FLevels)
        for (std::uint64_t& word : level)
            word = 0;
    FCount = 0;
}

bool TIndexSet::Contains(int Index) const
{
    // Also keeps front() from running on a set that was never resized, which has no level at all.
    if (Index < 0 || Index >= FSize)
        return false;
    const auto index = static_cast<std::size_t>(Index);
    return (FLevels.front()[index / WordBits] & Bit(index)) != 0;
}

bool TIndexSet::Insert(int Index)
{
    if (Index < 0 || Index >= FSize)
        throw std::out_of_range("Index " + std::to_string(Index) + " outside the index set");
    auto index = static_cast<std::size_t>(Index);
    if ((FLevels.front()[index / WordBits] & Bit(index)) != 0)
        return false;
    ++FCount;
    for (std::vector<std::uint64_t>& level : FLevels) {
        std::uint64_t& word = level[index / WordBits];
        const bool wasEmpty = word == 0;
        word |= Bit(index);
        // A word that already had a member has its bit set in the level above, so the rest of the
        // way up is right as it stands.
        if (!wasEmpty)
            break;
        index /= WordBits;
    }
    return true;
}

bool TIndexSet::Erase(int Index)
{
    if (!Contains(Index))
        return false;
    --FCount;
    auto index = static_cast<std::size_t>(Index);
    for (std::vector<std::uint64_t>& level : FLevels) {
        std::uint64_t& word = level[index / WordBits];
        word &= ~Bit(index);
        if (word != 0)
            break;
        index /= WordBits;
    }
    return true;
}

// With members 5 and 200, Next(6) finds nothing left in word 0, goes up with position 1, finds bit
// 3 there and comes down to 3 * 64 + 8 = 200.
int TIndexSet::Next(int Index) const
{
    if (Index < 0)
        Index = 0;
    if (Index >= FSize || FCount == 0)
        return -1;
    // Climbs until a level has a member at or after the position, then
    // descends along the lowest members.
    std::size_t position = static_cast<std::size_t>(Index);
    std::size_t level = 0;
    for (;;) {
        const std::vector<std::uint64_t>& bits = FLevels[level];
        const std::size_t word = position / WordBits;
        if (word >= bits.size())
            return -1;
        const std::uint64_t rest = bits[word] & ~(Bit(position) - 1);
        if (rest != 0) {
            position = word * WordBits + static_cast<std::size_t>(std::countr_zero(rest));
            break;
        }
        if (++level == FLevels.size())
            return -1;
        position = word + 1;
    }
    while (level > 0) {
        --level;
        position = position * WordBits + static_cast<std::size_t>(std::countr_zero(FLevels[level][position]));
    }
    return static_cast<int>(position);
}
