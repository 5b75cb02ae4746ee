// The profile reader.
//
// Properties, for every section named in the text: the keys listed are
// distinct without regard to case, not empty, without blanks around them, a
// line end or "="; each listed key is found in any case and its value does
// not depend on the default; values hold no zero byte or line end and at most
// 2047 bytes; the key count matches the list; walking the section's key lines
// gives the same keys and values, each key's first line counting. Reading the text from a file
// gives the same as reading it from memory, and a byte order mark in front
// changes nothing. The keys and values agree with a plain line-by-line model
// of the profile rules.
#include "platform/system/IniFile.h"
#include "support/AsciiCase.h"
#include "support/FuzzCheck.h"
#include "support/ScratchFolder.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

std::string_view Trimmed(std::string_view S)
{
    while (!S.empty() && IsBlank(S.front()))
        S.remove_prefix(1);
    while (!S.empty() && IsBlank(S.back()))
        S.remove_suffix(1);
    return S;
}

// The section names the text spells: what stands between "[" and the last
// "]" of a line, without blanks around it. Every one of them is a section.
std::vector<std::string> SectionNames(std::string_view Text)
{
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start <= Text.size()) {
        const std::size_t end = std::min(Text.find_first_of("\r\n", start), Text.size());
        const std::string_view line = Trimmed(Text.substr(start, end - start));
        const std::size_t close = line.rfind(']');
        if (line.starts_with('[') && close != std::string_view::npos)
            names.emplace_back(Trimmed(line.substr(1, close - 1)));
        start = end + 1;
    }
    return names;
}

// The sections as the text spells them, read another way: by lines, the
// first occurrence of a section or key (in lower case) wins; a value is cut
// at a zero byte, trimmed, unquoted once and cut after 2047 bytes.
struct TModelSection {
    std::vector<std::string> Keys;
    std::vector<std::string> Values;
};

std::map<std::string, TModelSection> Model(std::string_view Text)
{
    std::map<std::string, TModelSection> sections;
    std::set<std::string> seen; // the lower-case keys of the current section
    TModelSection* current = nullptr;
    std::size_t start = 0;
    while (start < Text.size()) {
        std::size_t end = Text.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = Text.size();
        const std::string_view line = Trimmed(Text.substr(start, end - start));
        start = end + (Text.substr(end, 2) == "\r\n" ? 2 : 1);

        const std::size_t close = line.rfind(']');
        if (line.starts_with('[') && close != std::string_view::npos) {
            const std::string name = AsciiLower(Trimmed(line.substr(1, close - 1)));
            current = sections.contains(name) ? nullptr : &sections[name];
            seen.clear();
            continue;
        }
        const std::size_t equals = line.find('=');
        if (!current || line.starts_with(';') || equals == std::string_view::npos)
            continue;
        const std::string_view key = Trimmed(line.substr(0, equals));
        if (key.empty() || !seen.insert(AsciiLower(key)).second)
            continue;
        std::string_view value = line.substr(equals + 1);
        value = Trimmed(value.substr(0, value.find('\0')));
        if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
            value = value.substr(1, value.size() - 2);
        current->Keys.emplace_back(key);
        current->Values.emplace_back(value.substr(0, TIniFile::MaxValueLength));
    }
    return sections;
}

// Everything the reader gives about the section, checked on the way.
struct TSectionView {
    std::vector<std::string> Keys;
    std::vector<std::string> Values;
    bool operator==(const TSectionView&) const = default;
};

TSectionView Examine(const TIniFile& Ini, const std::string& Section)
{
    FUZZ_CHECK(Ini.SectionExists(Section));
    FUZZ_CHECK(Ini.SectionExists(AsciiUpper(Section)) && Ini.SectionExists(AsciiLower(Section)));
    TSectionView view;
    view.Keys = Ini.ReadSection(Section);
    FUZZ_CHECK(Ini.KeyCount(Section) == view.Keys.size());
    std::set<std::string> distinct;
    for (const std::string& key : view.Keys) {
        FUZZ_CHECK(!key.empty() && !IsBlank(key.front()) && !IsBlank(key.back()));
        FUZZ_CHECK(key.find_first_of(std::string_view("\r\n=", 3)) == std::string::npos);
        FUZZ_CHECK(distinct.insert(AsciiLower(key)).second);
        FUZZ_CHECK(Ini.ValueExists(Section, key) && Ini.ValueExists(AsciiUpper(Section), AsciiLower(key)));
        const std::string value = Ini.ReadString(Section, key, "a");
        FUZZ_CHECK(Ini.ReadString(AsciiLower(Section), AsciiUpper(key), "b") == value);
        FUZZ_CHECK(value.size() <= TIniFile::MaxValueLength);
        FUZZ_CHECK(value.find_first_of(std::string_view("\0\r\n", 3)) == std::string::npos);
        view.Values.push_back(value);
    }
    // No key holds a line end: such a key is missing and reads as the default.
    FUZZ_CHECK(!Ini.ValueExists(Section, "\n") && Ini.ReadString(Section, "\n", "none") == "none");

    // Walking the key lines, the first line of each key counting, gives the
    // same keys and values without the index.
    const TIniFile::TKeyLines lines = Ini.KeyLines(AsciiUpper(Section));
    std::set<std::string> walked;
    TSectionView firsts;
    for (const auto& [key, value] : lines)
        if (walked.insert(AsciiLower(key)).second) {
            firsts.Keys.emplace_back(key);
            firsts.Values.emplace_back(value);
        }
    FUZZ_CHECK(firsts == view);
    for (std::size_t i = 0; i < view.Keys.size(); ++i)
        FUZZ_CHECK(lines.Value(AsciiLower(view.Keys[i]), "a") == view.Values[i]);
    FUZZ_CHECK(lines.Value("\n", "none") == "none");
    return view;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    const std::string_view text(reinterpret_cast<const char*>(Data), Size);
    const TIniFile fromText = TIniFile::FromText(text);
    const TIniFile fromFile(TScratchFolder::Get().Write("input.ini", text));
    const bool marked = text.starts_with(ByteOrderMark);
    const TIniFile withMark = TIniFile::FromText(std::string(ByteOrderMark) + std::string(text));

    // A name with a line end cannot be spelled in the text.
    FUZZ_CHECK(!fromText.SectionExists("\n") && fromText.ReadSection("\n").empty());
    FUZZ_CHECK(fromText.KeyLines("\n").begin() == fromText.KeyLines("\n").end());

    const std::string_view content = marked ? text.substr(ByteOrderMark.size()) : text;
    const auto model = Model(content);
    for (const std::string& section : SectionNames(content)) {
        const TSectionView view = Examine(fromText, section);
        const TModelSection& expected = model.at(AsciiLower(section));
        FUZZ_CHECK(view.Keys == expected.Keys && view.Values == expected.Values);
        FUZZ_CHECK(Examine(fromFile, section) == view);
        if (!marked)
            FUZZ_CHECK(Examine(withMark, section) == view);
    }
    return 0;
}
