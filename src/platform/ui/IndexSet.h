#pragma once

#include <cstdint>
#include <vector>

// An ordered set of the indices 0..Size()-1, kept as bits with a summary
// level above every 64 words, so that adding, removing and finding the
// lowest member at or after an index take a few word operations each,
// whatever the size (six levels cover 2^36 indices).
class TIndexSet {
public:
    // Makes room for the indices below Size; indices added keep their state,
    // new ones are absent. Shrinking removes the members above the new size.
    void Resize(int Size);
    int Size() const { return FSize; }
    // Removes every member; the size stays.
    void Clear();

    bool Contains(int Index) const;
    // Each gives whether the set changed.
    bool Insert(int Index);
    bool Erase(int Index);

    int Count() const { return FCount; }
    bool Empty() const { return FCount == 0; }
    // The lowest member, or -1.
    int First() const { return Next(0); }
    // The lowest member at or above Index, or -1.
    int Next(int Index) const;

private:
    void Rebuild();

    // FLevels[0] holds one bit per index; a bit of FLevels[k + 1] is set when
    // the word of FLevels[k] it stands for is not zero.
    std::vector<std::vector<std::uint64_t>> FLevels;
    int FSize = 0;
    int FCount = 0;
};
