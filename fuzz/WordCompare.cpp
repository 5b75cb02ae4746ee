// The word comparison of sorted lists.
//
// The input is up to eight words, one a line. Properties: the comparison is a
// total order: a word equals itself and nothing else, swapping the words
// turns the sign, and it is transitive over every triple. Words that differ
// only in ASCII case and in which hyphens or apostrophes they hold, with as
// many of those, form a run: no other word sorts between two of them, and
// within the run plain byte order decides. A hyphen or apostrophe put into a
// word sorts it after the word.
#include "platform/system/WordCompare.h"
#include "support/AsciiCase.h"
#include "support/FuzzCheck.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t MaxWords = 8;
constexpr std::size_t MaxPlaces = 16;

int Sign(int Value)
{
    return (Value > 0) - (Value < 0);
}

int Compare(std::string_view A, std::string_view B)
{
    return Sign(CompareWords(A, B));
}

bool IsPassedOver(char c)
{
    return c == '-' || c == '\'';
}

// What the first rules of the order look at: the word in upper case without
// hyphens and apostrophes, and how many of those it held.
struct TPrimary {
    std::string Letters;
    std::size_t PassedOver = 0;
    bool operator==(const TPrimary&) const = default;
};

TPrimary PrimaryOf(std::string_view S)
{
    TPrimary p;
    for (char c : AsciiUpper(S)) {
        if (IsPassedOver(c))
            ++p.PassedOver;
        else
            p.Letters += c;
    }
    return p;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    std::string_view text(reinterpret_cast<const char*>(Data), Size);
    std::vector<std::string> words;
    while (words.size() < MaxWords) {
        const std::size_t end = text.find('\n');
        words.emplace_back(text.substr(0, end));
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    // Each word's upper-case form joins the words, so that case is compared.
    const std::size_t given = words.size();
    for (std::size_t i = 0; i < given; ++i)
        words.push_back(AsciiUpper(words[i]));

    for (const std::string& a : words) {
        FUZZ_CHECK(Compare(a, a) == 0);
        for (const std::string& b : words) {
            const int ab = Compare(a, b);
            FUZZ_CHECK(ab == -Compare(b, a));
            FUZZ_CHECK((ab == 0) == (a == b));
            for (const std::string& c : words)
                if (ab <= 0 && Compare(b, c) <= 0)
                    FUZZ_CHECK(Compare(a, c) <= 0);
        }
    }

    std::vector<TPrimary> primaries;
    for (const std::string& word : words)
        primaries.push_back(PrimaryOf(word));
    for (std::size_t a = 0; a < words.size(); ++a)
        for (std::size_t b = 0; b < words.size(); ++b) {
            if (primaries[a] != primaries[b])
                continue;
            FUZZ_CHECK(Compare(words[a], words[b]) == Sign(words[a].compare(words[b])));
            for (std::size_t c = 0; c < words.size(); ++c)
                if (Compare(words[a], words[c]) < 0 && Compare(words[c], words[b]) < 0)
                    FUZZ_CHECK(primaries[c] == primaries[a]);
        }

    // At the first places and at the end: enough to reach every rule.
    for (std::size_t i = 0; i < given; ++i) {
        const std::string& word = words[i];
        std::vector<std::size_t> places;
        for (std::size_t at = 0; at < std::min(word.size(), MaxPlaces); ++at)
            places.push_back(at);
        places.push_back(word.size());
        for (const std::size_t at : places)
            for (const char passedOver : {'-', '\''})
                FUZZ_CHECK(Compare(word, std::string(word).insert(at, 1, passedOver)) < 0);
    }
    return 0;
}
