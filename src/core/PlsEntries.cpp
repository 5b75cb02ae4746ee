#include "core/PlsEntries.h"

#include "platform/system/AsciiCase.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

namespace {

// The number i of a key spelled "File" (any case) followed by i in decimal
// without leading zeros, with 1 <= i <= Count: exactly the keys that looking
// up "File1" to "File<Count>" one by one would find. Nothing otherwise.
std::optional<std::int32_t> PlsFileNumber(std::string_view Key, std::int32_t Count)
{
    constexpr std::string_view Prefix = "file";
    if (Key.size() <= Prefix.size() || !StartsWithTextAscii(Key, Prefix))
        return std::nullopt;
    const std::string_view Digits = Key.substr(Prefix.size());
    if (Digits.front() == '0')
        return std::nullopt;
    std::int64_t Number = 0;
    for (char c : Digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        Number = Number * 10 + (c - '0');
        if (Number > Count)
            return std::nullopt;
    }
    return static_cast<std::int32_t>(Number);
}

// One numbered line: its number and its value, whose place in the text also
// gives the line's order.
struct TNumberedLine {
    const char* At;
    std::int32_t Number;
    std::uint32_t Length; // at most TIniFile::MaxValueLength

    std::string_view Value() const { return {At, Length}; }
};
static_assert(sizeof(TNumberedLine) == 16);

// By number, then by place: the first line of a number comes first.
bool Before(const TNumberedLine& A, const TNumberedLine& B)
{
    return A.Number != B.Number ? A.Number < B.Number : A.At < B.At;
}

bool NumbersRise(const TIniFile::TKeyLines& Lines, std::int32_t Count)
{
    std::int32_t last = 0;
    for (const auto& [key, value] : Lines)
        if (const auto number = PlsFileNumber(key, Count)) {
            if (*number <= last)
                return false;
            last = *number;
        }
    return true;
}

} // namespace

void ForEachPlsEntry(const TIniFile::TKeyLines& Lines, std::int32_t Count, std::size_t Kept,
                     const std::function<void(std::string_view Value)>& Visit)
{
    if (NumbersRise(Lines, Count)) {
        for (const auto& [key, value] : Lines)
            if (PlsFileNumber(key, Count))
                Visit(value);
        return;
    }

    // Each round gathers the numbered lines above the numbers done. When more
    // come than can be kept, the later half in order is dropped, and the
    // round's last kept line becomes a limit that later lines must be before;
    // every line before the limit then stays kept. The round gives the numbers
    // up to the limit's (the first line of each), and the next round goes on
    // above it. Each round that drops lines gives Kept / 2 lines or more.
    Kept = std::max<std::size_t>(Kept, 2);
    std::vector<TNumberedLine> kept;
    kept.reserve(Kept);
    std::int32_t done = 0; // numbers up to this one are given
    for (;;) {
        kept.clear();
        std::optional<TNumberedLine> limit;
        for (const auto& [key, value] : Lines) {
            const auto number = PlsFileNumber(key, Count);
            if (!number || *number <= done)
                continue;
            const TNumberedLine line{value.data(), *number, static_cast<std::uint32_t>(value.size())};
            if (limit && !Before(line, *limit))
                continue;
            if (kept.size() == Kept) {
                const auto half = kept.begin() + static_cast<std::ptrdiff_t>(Kept / 2);
                std::nth_element(kept.begin(), half - 1, kept.end(), Before);
                kept.erase(half, kept.end());
                limit = kept.back(); // the greatest of the half kept, as nth_element placed it
                if (!Before(line, *limit))
                    continue;
            }
            kept.push_back(line);
        }
        std::sort(kept.begin(), kept.end(), Before);
        const std::int32_t last = limit ? limit->Number : std::numeric_limits<std::int32_t>::max();
        for (std::size_t i = 0; i < kept.size() && kept[i].Number <= last; ++i)
            if (i == 0 || kept[i].Number != kept[i - 1].Number)
                Visit(kept[i].Value());
        if (!limit)
            return;
        done = limit->Number;
    }
}

void ForEachPlsEntry(const TIniFile::TKeyLines& Lines, std::int32_t Count,
                     const std::function<void(std::string_view Value)>& Visit)
{
    constexpr std::size_t Least = 1024;
    ForEachPlsEntry(Lines, Count, std::max(Least, Lines.Size() / 3 / sizeof(TNumberedLine)), Visit);
}
