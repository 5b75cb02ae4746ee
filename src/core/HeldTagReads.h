#pragma once

#include <functional>
#include <utility>
#include <vector>

// The reads of the first selected entry's tag that a run of selection
// changes (select all, deselect all) asks for, one a change, held back while
// the run goes on and made at its end. Each read's result would be replaced
// by the next one's before anyone saw it, so only the last read is made;
// when it shows nothing (the file skipped, or not readable: what was shown
// stays), the one asked before it is made, and so on, so that the tag shown
// at the end is the one the reads one by one would have left.
class THeldTagReads {
public:
    // Reads Item's tag and shows it; true when it was shown, false when what
    // was shown before stays. Must not throw.
    using TRead = std::function<bool(int Item)>;

    explicit THeldTagReads(TRead Read) : FRead(std::move(Read)) {}

    // Whether a run holds the reads back now.
    bool Held() const { return FHolds > 0; }
    // A read of Item's tag asked for while held: remembered, not made.
    void Ask(int Item);

    // Holds the reads back for as long as it lives; the held reads are made
    // when the outermost hold ends.
    class THold {
    public:
        explicit THold(THeldTagReads& Reads) : FReads(Reads) { ++FReads.FHolds; }
        ~THold();
        THold(const THold&) = delete;
        THold& operator=(const THold&) = delete;

    private:
        THeldTagReads& FReads;
    };

private:
    TRead FRead;
    int FHolds = 0;
    // Each asked item unlike the one asked before it, in the order asked.
    std::vector<int> FAsked;
};
