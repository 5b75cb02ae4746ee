// The profile reader.
//
// Properties, for every section named in the text: walking its key lines,
// each key's first line counting, gives keys that are distinct without
// regard to case, not empty, without blanks around them, a line end or "=";
// values hold no zero byte or line end and at most 2047 bytes; each key's
// value is found again by name in any case, and a key that is missing reads
// as the default. Reading the text from a file gives the same as reading it
// from memory, and a byte order mark in front changes nothing. The keys and
// values agree with the plain line-by-line model of the profile rules
// (support/IniModel.h).
#include "platform/system/IniFile.h"
#include "support/AsciiCase.h"
#include "support/FuzzCheck.h"
#include "support/IniModel.h"
#include "support/ScratchFolder.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

// The section names the text spells: what stands between "[" and the last
// "]" of a line, without blanks around it. Every one of them is a section.
std::vector<std::string> SectionNames(std::string_view Text)
{
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start <= Text.size()) {
        const std::size_t end = std::min(Text.find_first_of("\r\n", start), Text.size());
        const std::string_view line = IniTrimmed(Text.substr(start, end - start));
        const std::size_t close = line.rfind(']');
        if (line.starts_with('[') && close != std::string_view::npos)
            names.emplace_back(IniTrimmed(line.substr(1, close - 1)));
        start = end + 1;
    }
    return names;
}

// Everything the reader gives about the section, checked on the way.
struct TSectionView {
    std::vector<std::string> Keys;
    std::vector<std::string> Values;
    bool operator==(const TSectionView&) const = default;
};

TSectionView Examine(const TIniFile& Ini, const std::string& Section)
{
    // Walking the key lines, the first line of each key counting.
    const TIniFile::TKeyLines lines = Ini.KeyLines(AsciiUpper(Section));
    std::set<std::string> walked;
    TSectionView view;
    for (const auto& [key, value] : lines) {
        FUZZ_CHECK(!key.empty() && !IsIniBlank(key.front()) && !IsIniBlank(key.back()));
        FUZZ_CHECK(key.find_first_of(std::string_view("\r\n=", 3)) == std::string::npos);
        FUZZ_CHECK(value.size() <= TIniFile::MaxValueLength);
        FUZZ_CHECK(value.find_first_of(std::string_view("\0\r\n", 3)) == std::string::npos);
        if (walked.insert(AsciiLower(key)).second) {
            view.Keys.emplace_back(key);
            view.Values.emplace_back(value);
        }
    }
    // Each key is found by name in any case, in a section named in any case;
    // no key holds a line end: such a key is missing and reads as the default.
    // Each lookup walks the section, so a long section has 64 of its keys
    // looked up, spread over it.
    const TIniFile::TKeyLines lower = Ini.KeyLines(AsciiLower(Section));
    const std::size_t step = std::max<std::size_t>(1, view.Keys.size() / 64);
    for (std::size_t i = 0; i < view.Keys.size(); i += step) {
        FUZZ_CHECK(lines.Value(AsciiLower(view.Keys[i]), "a") == view.Values[i]);
        FUZZ_CHECK(lower.Value(AsciiUpper(view.Keys[i]), "b") == view.Values[i]);
    }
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
    FUZZ_CHECK(fromText.KeyLines("\n").begin() == fromText.KeyLines("\n").end());

    const std::string_view content = marked ? text.substr(ByteOrderMark.size()) : text;
    const auto model = IniModel(content);
    for (const std::string& section : SectionNames(content)) {
        const TSectionView view = Examine(fromText, section);
        const TIniModelSection& expected = model.at(AsciiLower(section));
        FUZZ_CHECK(view.Keys == expected.Keys && view.Values == expected.Values);
        FUZZ_CHECK(Examine(fromFile, section) == view);
        if (!marked)
            FUZZ_CHECK(Examine(withMark, section) == view);
    }
    return 0;
}
