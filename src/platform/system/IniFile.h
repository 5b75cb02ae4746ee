#pragma once

#include "platform/system/ForwardCursor.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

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
// The text is kept whole, and nothing else until it is needed. Walking the
// key lines of a section (KeyLines) keeps nothing per key, so that a reader
// that walks, as the playlist reader does, costs the file's size and no
// more. The lookups by name (ReadString and the others) use one
// open-addressing table of 32-bit slots over places in the text, built at the
// first of them, so that many lookups stay fast.
class TIniFile {
public:
    // Reads the file read-only, taking no lock.
    explicit TIniFile(const std::string& FileName);
    // Takes Text as the content of a file.
    static TIniFile FromText(std::string_view Text);

    const std::string& FileName() const { return FFileName; }

    // The key's value, or Default when the section or key is missing. A key
    // that is present with an empty value reads as empty.
    std::string ReadString(std::string_view Section, std::string_view Key, std::string_view Default = "") const;
    bool SectionExists(std::string_view Section) const;
    bool ValueExists(std::string_view Section, std::string_view Key) const;
    // How many distinct keys the section holds (0 when it is missing).
    std::size_t KeyCount(std::string_view Section) const;
    // The section's key names as written at their first occurrence, in file
    // order.
    const std::vector<std::string>& ReadSection(std::string_view Section) const;

    // One key line: the key without the blanks around it, and the value as
    // ReadString hands it out. Both are views into the reader's text, valid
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

        // The value of the key's first line, as ReadString gives it, or
        // Default when no line has the key.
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

    // A stretch of FText. Places, not views: a view into a short (inline)
    // string would not survive moving the object.
    struct TSpan {
        std::size_t At = 0;
        std::size_t Length = 0;
    };
    // A section (its name) or a key (its name and value). Sections are
    // entries too, so that one table finds both.
    struct TEntry {
        TSpan Name;
        TSpan Value;
        std::uint32_t Section; // a key's section, or a section's own number
        std::uint32_t Hash;
        bool IsSection;
    };

    // The text after a byte order mark.
    std::string_view Content() const;
    std::string_view Text(TSpan Span) const { return std::string_view(FText).substr(Span.At, Span.Length); }
    // Builds the index unless it is there.
    void Index() const;
    static std::uint32_t HashOf(bool IsSection, std::uint32_t Section, std::string_view Name);
    // The index of the entry of that kind, section and name, or None.
    std::uint32_t Find(bool IsSection, std::uint32_t Section, std::string_view Name, std::uint32_t Hash) const;
    // Adds the entry unless one of its kind, section and name is there
    // already; false when it was.
    bool Add(const TEntry& Entry) const;
    void Grow() const;
    // The section's number, or None.
    std::uint32_t FindSection(std::string_view Section) const;
    // The index of the key's entry, or None.
    std::uint32_t FindKey(std::string_view Section, std::string_view Key) const;

    static constexpr std::uint32_t None = 0xFFFFFFFF;

    std::string FFileName;
    std::string FText;
    // The index, built by the first lookup by name: a cache of what the text
    // says, hence mutable.
    mutable bool FIndexed = false;
    mutable std::vector<TEntry> FEntries;
    mutable std::vector<std::uint32_t> FSlots;               // entry index + 1, 0 when free; a power of two long
    mutable std::vector<std::vector<std::string>> FSections; // each section's key names, in file order
};
