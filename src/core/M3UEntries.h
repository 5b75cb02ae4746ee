#pragma once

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
    class iterator {
    public:
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;

        iterator() = default;
        std::string_view operator*() const { return FEntry; }
        iterator& operator++()
        {
            Advance();
            return *this;
        }
        iterator operator++(int)
        {
            iterator old = *this;
            Advance();
            return old;
        }
        bool operator==(std::default_sentinel_t) const { return FDone; }

    private:
        friend class TM3UEntries;
        // The first entry of the pairs that begin at Line.
        explicit iterator(TTextLines::iterator Line) : FLine(Line), FDone(false) { Advance(); }
        void Advance();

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
