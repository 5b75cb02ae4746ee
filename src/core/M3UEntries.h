#pragma once

#include "platform/system/ForwardCursor.h"
#include "platform/system/TextLines.h"

#include <cstddef>
#include <iterator>
#include <string_view>

// The entry lines of an extended M3U playlist, found one at a time in its
// text, as views into it: nothing is kept per line or entry. The first line
// must be exactly "#EXTM3U", or the playlist has no entries. After it come
// pairs of an information line (not examined) and an entry line; an empty
// entry line is skipped, and a last line without a partner is ignored. The
// entries come in playlist order, not yet resolved.
class TM3UEntries {
public:
    class iterator : public TForwardCursor<iterator, std::string_view> {
    public:
        iterator() = default;

    private:
        friend class TForwardCursor<iterator, std::string_view>;
        friend class TM3UEntries;
        // The first entry of the pairs that begin at Line.
        explicit iterator(TTextLines::iterator Line) : FLine(Line), FDone(false) { Advance(); }
        void Advance();
        bool AtEnd() const { return FDone; }
        std::string_view Current() const { return FEntry; }

        TTextLines::iterator FLine; // the next pair's information line
        std::string_view FEntry;
        bool FDone = true;
    };

    explicit TM3UEntries(std::string_view Text) : FLines(Text) {}

    iterator begin() const;
    std::default_sentinel_t end() const { return {}; }

private:
    TTextLines FLines;
};
