#pragma once

#include "platform/system/ForwardCursor.h"

#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>

// An ini-style (profile) file, read once when constructed and then looked up
// in memory. It reads like the profile functions:
// - "[name]" starts a section (the last "]" on the line closes the name;
//   blanks around the name are removed); "key=value" lines are keys;
// - section and key names are compared without regard to ASCII case, and the
//   first occurrence wins: a repeated key is ignored, and so is every key of
//   a repeated section;
// - a key loses the blanks around it; a value loses the blanks around it, is
//   cut at a zero byte, loses one pair of matching single or double quotes
//   around it, and is cut after 2047 bytes;
// - lines end at CR, LF or CR LF; lines beginning with ";" are comments; lines
//   without "=" and keys before the first section are ignored; a UTF-8 byte
//   order mark at the start of the file is skipped;
// - a file that is missing or cannot be read has no sections: every key
//   reads as its default.
//
// The text is kept whole and nothing else: walking the key lines of a
// section (KeyLines) keeps nothing per key, so that the playlist reader costs
// the file's size and no more.
class TIniFile {
public:
    // Reads the file read-only, taking no lock.
    explicit TIniFile(const std::string& FileName);
    // Takes Text as the content of a file.
    static TIniFile FromText(std::string_view Text);

    const std::string& FileName() const { return FFileName; }

    // One key line: the key without the blanks around it, and the value as
    // the rules above give it. Both are views into the reader's text, valid
    // while the reader lives and is not moved from.
    struct TKeyLine {
        std::string_view Key;
        std::string_view Value;
    };

    // The key lines of a section's first occurrence, in file order, found one
    // at a time by walking the text: a repeated key comes again, and its
    // first line is the one that counts. Nothing for a missing section.
    class TKeyLines {
    public:
        class iterator : public TForwardCursor<iterator, TKeyLine> {
        public:
            iterator() = default;

        private:
            friend class TForwardCursor<iterator, TKeyLine>;
            friend class TKeyLines;
            iterator(const char* Begin, const char* End) : FNext(Begin), FEnd(End) { Advance(); }
            // Moves to the next key line, or past the last one.
            void Advance();
            bool AtEnd() const { return FDone; }
            const TKeyLine& Current() const { return FLine; }

            const char* FNext = nullptr; // where the next line begins
            const char* FEnd = nullptr;
            TKeyLine FLine;
            bool FDone = true;
        };

        iterator begin() const { return iterator(FBody.data(), FBody.data() + FBody.size()); }
        std::default_sentinel_t end() const { return {}; }

        // The bytes of the section's lines, from after its header to the
        // next header or the end of the text.
        std::size_t Size() const { return FBody.size(); }

        // The value of the key's first line, or Default when no line has the
        // key. A key that is present with an empty value reads as empty.
        std::string_view Value(std::string_view Key, std::string_view Default = "") const;

    private:
        friend class TIniFile;
        explicit TKeyLines(std::string_view Body) : FBody(Body) {}

        std::string_view FBody; // the lines after the section's header, up to the next header
    };

    TKeyLines KeyLines(std::string_view Section) const;

    // Longest value handed out, in bytes.
    static constexpr std::size_t MaxValueLength = 2047;

private:
    TIniFile() = default;

    // The text after a byte order mark.
    std::string_view Content() const;

    std::string FFileName;
    std::string FText;
};
