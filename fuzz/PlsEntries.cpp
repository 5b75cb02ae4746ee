// The order of a PLS playlist's entries.
//
// Properties, for the "playlist" section of the text and for the count the
// text claims as well as a few fixed ones: the entries come in the order of
// their numbers, each the value of its key's first line, exactly as looking
// the keys up by name gives them (the plain model of the profile rules,
// support/IniModel.h); the same whatever number of lines is kept per round;
// the count found by walking is the one looked up.
#include "core/PlsEntries.h"
#include "platform/system/IniFile.h"
#include "platform/system/Numbers.h"
#include "support/AsciiCase.h"
#include "support/FuzzCheck.h"
#include "support/IniModel.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr std::string_view Section = "playlist";

// The number a key spells: "file" in any case, then decimal digits without a
// leading zero, from 1 to Count; 0 for any other key.
std::int64_t NumberOf(std::string_view Key, std::int32_t Count)
{
    const std::string lower = AsciiLower(Key);
    if (!lower.starts_with("file") || lower.size() == 4 || lower[4] == '0' || lower.size() > 4 + 10)
        return 0;
    std::int64_t number = 0;
    for (std::size_t i = 4; i < lower.size(); ++i) {
        if (lower[i] < '0' || lower[i] > '9')
            return 0;
        number = number * 10 + (lower[i] - '0');
    }
    return number <= Count ? number : 0;
}

std::vector<std::string> Model(const std::map<std::string, TIniModelSection>& Ini, std::int32_t Count)
{
    std::vector<std::pair<std::int64_t, std::string>> numbered;
    const auto section = Ini.find(std::string(Section));
    if (section == Ini.end())
        return {};
    const TIniModelSection& lines = section->second;
    for (std::size_t i = 0; i < lines.Keys.size(); ++i)
        if (const std::int64_t number = NumberOf(lines.Keys[i], Count))
            numbered.emplace_back(number, lines.Values[i]);
    std::sort(numbered.begin(), numbered.end());
    std::vector<std::string> values;
    for (auto& [number, value] : numbered)
        values.push_back(std::move(value));
    return values;
}

std::vector<std::string> Walked(const TIniFile::TKeyLines& Lines, std::int32_t Count, std::size_t Kept)
{
    std::vector<std::string> values;
    const auto visit = [&](std::string_view Value) { values.emplace_back(Value); };
    if (Kept == 0)
        ForEachPlsEntry(Lines, Count, visit);
    else
        ForEachPlsEntry(Lines, Count, Kept, visit);
    return values;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    const std::string_view text(reinterpret_cast<const char*>(Data), Size);
    const TIniFile ini = TIniFile::FromText(text);
    const TIniFile::TKeyLines lines = ini.KeyLines(Section);
    constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
    const auto model = IniModel(text.starts_with(ByteOrderMark) ? text.substr(ByteOrderMark.size()) : text);
    const std::string claimed = IniModelValue(model, Section, "NumberOfEntries");
    FUZZ_CHECK(lines.Value("NUMBEROFENTRIES") == claimed);

    const std::int32_t counts[] = {StrToIntDef(claimed, 0), 1, 7, 100, std::numeric_limits<std::int32_t>::max()};
    for (const std::int32_t count : counts) {
        if (count <= 0)
            continue;
        const std::vector<std::string> expected = Model(model, count);
        for (const std::size_t kept : {std::size_t(0), std::size_t(2), std::size_t(3), std::size_t(8)})
            FUZZ_CHECK(Walked(lines, count, kept) == expected);
    }
    return 0;
}
