#pragma once

#include "platform/system/ForwardCursor.h"

#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>

// Where the line that begins at Begin ends (at the first CR or LF, or at
// End) and where the line after it begins (past CR LF, CR or LF). The one
// rule of line ends for every text the program reads.
struct TLineBounds {
    const char* End;
    const char* Next;
};

inline TLineBounds FindLineBounds(const char* Begin, const char* End)
{
    const char* q = Begin;
    while (q != End && *q != '\r' && *q != '\n')
        ++q;
    return {q, q == End ? End : q + ((*q == '\r' && q + 1 != End && q[1] == '\n') ? 2 : 1)};
}

// The lines of a text, found one at a time as views into it, so that a text
// of many lines costs no more than the text. A line ends at CR, LF or CR LF
// (LF CR is two line ends, with an empty line between them); a line end at
// the very end of the text adds no empty line and the last line needs none;
// a zero byte ends the text. Lines keep their blanks, and blank lines count.
class TTextLines {
public:
    class iterator : public TForwardCursor<iterator, std::string_view> {
    public:
        iterator() = default;

    private:
        friend class TForwardCursor<iterator, std::string_view>;
        friend class TTextLines;
        // The first line of a text that is not empty.
        iterator(const char* Begin, const char* End) : FLine(Begin), FEnd(End) { FindLineEnd(); }
        void FindLineEnd();
        void Advance();
        bool AtEnd() const { return FLine == nullptr; }
        std::string_view Current() const { return std::string_view(FLine, static_cast<std::size_t>(FLineEnd - FLine)); }

        const char* FLine = nullptr; // null past the last line
        const char* FLineEnd = nullptr;
        const char* FNext = nullptr; // where the line after this one begins
        const char* FEnd = nullptr;
    };

    explicit TTextLines(std::string_view Text) : FText(Text.substr(0, Text.find('\0'))) {}

    iterator begin() const { return FText.empty() ? iterator() : iterator(FText.data(), FText.data() + FText.size()); }
    std::default_sentinel_t end() const { return {}; }

private:
    std::string_view FText;
};

// The bytes of a text file, read whole in one go into one buffer of the
// file's size while others may read it but not write it, and closed before
// it is returned. A name that is missing, cannot be opened or read, or is
// not a regular file throws EFOpenError.
std::string LoadTextFile(const std::string& Path);
