#pragma once

#include "platform/system/IniFile.h"
#include "support/AsciiCase.h"

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// The reference model of the profile rules that the fuzzers hold the reader
// to: the text read plainly line by line, every section and key looked up by
// name in ordinary maps. The reader itself only walks the key lines.

inline bool IsIniBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

inline std::string_view IniTrimmed(std::string_view S)
{
    while (!S.empty() && IsIniBlank(S.front()))
        S.remove_prefix(1);
    while (!S.empty() && IsIniBlank(S.back()))
        S.remove_suffix(1);
    return S;
}

// One section's keys as their first lines spell them, in file order, and
// their values.
struct TIniModelSection {
    std::vector<std::string> Keys;
    std::vector<std::string> Values;
};

// The sections of a text (after any byte order mark), by lower-case name:
// the first occurrence of a section or key (in any case) wins; a value is cut
// at a zero byte, trimmed, unquoted once and cut after 2047 bytes.
inline std::map<std::string, TIniModelSection> IniModel(std::string_view Text)
{
    std::map<std::string, TIniModelSection> sections;
    std::set<std::string> seen; // the lower-case keys of the current section
    TIniModelSection* current = nullptr;
    std::size_t start = 0;
    while (start < Text.size()) {
        std::size_t end = Text.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = Text.size();
        const std::string_view line = IniTrimmed(Text.substr(start, end - start));
        start = end + (Text.substr(end, 2) == "\r\n" ? 2 : 1);

        const std::size_t close = line.rfind(']');
        if (line.starts_with('[') && close != std::string_view::npos) {
            const std::string name = AsciiLower(IniTrimmed(line.substr(1, close - 1)));
            current = sections.contains(name) ? nullptr : &sections[name];
            seen.clear();
            continue;
        }
        const std::size_t equals = line.find('=');
        if (!current || line.starts_with(';') || equals == std::string_view::npos)
            continue;
        const std::string_view key = IniTrimmed(line.substr(0, equals));
        if (key.empty() || !seen.insert(AsciiLower(key)).second)
            continue;
        std::string_view value = line.substr(equals + 1);
        value = IniTrimmed(value.substr(0, value.find('\0')));
        if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
            value = value.substr(1, value.size() - 2);
        current->Keys.emplace_back(key);
        current->Values.emplace_back(value.substr(0, TIniFile::MaxValueLength));
    }
    return sections;
}

// The value of a key looked up by name in the model, or Default.
inline std::string IniModelValue(const std::map<std::string, TIniModelSection>& Model, std::string_view Section,
                                 std::string_view Key, std::string_view Default = "")
{
    const auto section = Model.find(AsciiLower(Section));
    if (section == Model.end())
        return std::string(Default);
    for (std::size_t i = 0; i < section->second.Keys.size(); ++i)
        if (AsciiLower(section->second.Keys[i]) == AsciiLower(Key))
            return section->second.Values[i];
    return std::string(Default);
}
