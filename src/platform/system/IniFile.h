#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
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
    void Parse(std::string_view Text);

    // Hashing and equality without regard to ASCII case; transparent so that
    // lookups take a string_view without building a string.
    struct TNameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view Name) const noexcept;
    };
    struct TNameEqual {
        using is_transparent = void;
        bool operator()(std::string_view A, std::string_view B) const noexcept;
    };
    template <class T>
    using TNameMap = std::unordered_map<std::string, T, TNameHash, TNameEqual>;

    struct TSection {
        std::vector<std::string> Names;
        TNameMap<std::string> Values;
    };

    const TSection* FindSection(std::string_view Section) const;

    std::string FFileName;
    TNameMap<TSection> FSections;
};
