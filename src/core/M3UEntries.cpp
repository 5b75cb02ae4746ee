#include "core/M3UEntries.h"

TM3UEntries::iterator TM3UEntries::begin() const
{
    TTextLines::iterator line = FLines.begin();
    if (line == FLines.end() || *line != "#EXTM3U")
        return iterator();
    return iterator(++line);
}

void TM3UEntries::iterator::Advance()
{
    while (FLine != std::default_sentinel) {
        if (++FLine == std::default_sentinel)
            break; // an information line without its entry line
        FEntry = *FLine;
        ++FLine;
        if (!FEntry.empty())
            return;
    }
    FDone = true;
}
