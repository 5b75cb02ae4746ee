#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// An ini-style (profile) file, read and parsed once when constructed and then
// looked up in memory. It reads like the profile functions:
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
// The text is kept whole; names and values are places in it, and one
// open-addressing table of 32-bit slots finds both sections and keys, so that
// a playlist of many keys costs a few flat arrays instead of a node and a
// string per key.
class TIniFile {
public:
    // Reads the file read-only, taking no lock.
    explicit TIniFile(const std::string& FileName);
    // Parses Text as the content of a file.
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
    // order: lets a caller bound its work by the keys that are present.
    const std::vector<std::string>& ReadSection(std::string_view Section) const;

    // Longest value handed out, in bytes.
    static constexpr std::size_t MaxValueLength = 2047;

private:
    TIniFile() = default;
    void Parse();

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

    std::string_view Text(TSpan Span) const { return std::string_view(FText).substr(Span.At, Span.Length); }
    static std::uint32_t HashOf(bool IsSection, std::uint32_t Section, std::string_view Name);
    // The index of the entry of that kind, section and name, or None.
    std::uint32_t Find(bool IsSection, std::uint32_t Section, std::string_view Name, std::uint32_t Hash) const;
    // Adds the entry unless one of its kind, section and name is there
    // already; false when it was.
    bool Add(const TEntry& Entry);
    void Grow();
    // The section's number, or None.
    std::uint32_t FindSection(std::string_view Section) const;
    // The index of the key's entry, or None.
    std::uint32_t FindKey(std::string_view Section, std::string_view Key) const;

    static constexpr std::uint32_t None = 0xFFFFFFFF;

    std::string FFileName;
    std::string FText;
    std::vector<TEntry> FEntries;
    std::vector<std::uint32_t> FSlots;              // entry index + 1, 0 when free; a power of two long
    std::vector<std::vector<std::string>> FSections; // each section's key names, in file order
};
