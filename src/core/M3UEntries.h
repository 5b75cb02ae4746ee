#pragma once

#include "platform/system/ForwardCursor.h"
#include "platform/system/TextLines.h"

#include <iterator>
#include <string_view>

// The entry lines of an M3U or M3U8 playlist as players write it, found one
// at a time in its text, as views into it: nothing is kept per line or entry.
//
// A UTF-8 byte order mark at the very start is passed over. Every line that
// starts with "#" is a comment or a directive ("#EXTM3U" in any case,
// "#EXTINF", "#EXTGRP", "#PLAYLIST", ...) and names no file, so the header is
// optional and no line is paired with another; every other line that is not
// empty is an entry, its bytes as they are (blanks kept). Lines end as
// TTextLines ends them, at CR, LF or CR LF, so no carriage return is left on
// a line. The entries come in playlist order, not yet resolved.
class TM3UEntries {
public:
    class iterator : public TForwardCursor<iterator, std::string_view> {
    public:
        iterator() = default;

    private:
        friend class TForwardCursor<iterator, std::string_view>;
        friend class TM3UEntries;
        // The first entry at or after Line.
        explicit iterator(TTextLines::iterator Line) : FLine(Line) { SkipOtherLines(); }
        void SkipOtherLines();
        void Advance()
        {
            ++FLine;
            SkipOtherLines();
        }
        bool AtEnd() const { return FLine == std::default_sentinel; }
        std::string_view Current() const { return *FLine; }

        TTextLines::iterator FLine; // the entry's line; past the last line at the end
    };

    explicit TM3UEntries(std::string_view Text) : FLines(WithoutByteOrderMark(Text)) {}

    iterator begin() const { return iterator(FLines.begin()); }
    std::default_sentinel_t end() const { return {}; }

private:
    static std::string_view WithoutByteOrderMark(std::string_view Text);

    TTextLines FLines;
};
