#include "core/PlsEntries.h"

#include "platform/system/IniFile.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Values = std::vector<std::string>;

// What looking up File1 to File<Count> one by one gives: the value of each
// key that is present, empty values included (a value never holds a line
// end, so "\n" tells a missing key).
Values LookedUp(const TIniFile& Ini, std::int32_t Count)
{
    Values values;
    const TIniFile::TKeyLines lines = Ini.KeyLines("playlist");
    for (std::int32_t i = 1; i <= Count; ++i) {
        const std::string_view value = lines.Value("File" + std::to_string(i), "\n");
        if (value != "\n")
            values.emplace_back(value);
    }
    return values;
}

Values Walked(const TIniFile& Ini, std::int32_t Count, std::size_t Kept)
{
    Values values;
    ForEachPlsEntry(Ini.KeyLines("playlist"), Count, Kept, [&](std::string_view Value) { values.emplace_back(Value); });
    return values;
}

Values WalkedWithTheDefaultKept(const TIniFile& Ini, std::int32_t Count)
{
    Values values;
    ForEachPlsEntry(Ini.KeyLines("playlist"), Count, [&](std::string_view Value) { values.emplace_back(Value); });
    return values;
}

struct TPlsCase {
    const char* Name;
    std::string Text;
    std::int32_t Count;
    Values Expected;
};

// Every way of keeping the lines gives the entries in the order of their
// numbers, each from its key's first line: rounds that keep two lines at a
// time as well as one round that keeps them all.
TEST(PlsEntries, InTheOrderOfTheirNumbersFromEachKeysFirstLine)
{
    const TPlsCase cases[] = {
        {"rising", "[playlist]\nFile1=a\nTitle1=x\nFile2=b\nFile4=d\n", 4, {"a", "b", "d"}},
        {"falling", "[playlist]\nFile3=c\nFile2=b\nFile1=a\n", 3, {"a", "b", "c"}},
        {"shuffled", "[playlist]\nFile5=e\nFile1=a\nFile4=d\nFile2=b\nFile3=c\n", 5, {"a", "b", "c", "d", "e"}},
        {"first line of a key wins", "[playlist]\nFile2=b\nFile1=a\nfile2=B\nFILE1=A\n", 2, {"a", "b"}},
        {"repeated key while rising", "[playlist]\nFile1=a\nFile1=A\nFile2=b\n", 2, {"a", "b"}},
        {"repeats of one key", "[playlist]\nFile2=b\nFile2=x\nFile2=y\nFile2=z\nFile1=a\nFile2=w\n", 2, {"a", "b"}},
        {"empty values count as lines", "[playlist]\nFile2=\nFile1=a\nFile2=b\n", 2, {"a", ""}},
        {"numbers above the count", "[playlist]\nFile3=c\nFile1=a\nFile2=b\n", 2, {"a", "b"}},
        {"keys that spell no number",
         "[playlist]\nFile01=x\nFile0=x\nFile+1=x\nFiles1=x\nFile 1=x\nFile1=a\n",
         9,
         {"a"}},
        {"largest count", "[playlist]\nFile2147483647=z\nFile1=a\nFile2147483648=x\n", 2147483647, {"a", "z"}},
        {"no numbered keys", "[playlist]\nNumberOfEntries=3\n", 3, {}},
        {"other sections are not read", "[other]\nFile1=x\n[playlist]\nFile2=b\n[PLAYLIST]\nFile1=y\n", 2, {"b"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto ini = TIniFile::FromText(c.Text);
        if (c.Count <= 10000) { // looking up two billion numbers would take minutes
            ASSERT_EQ(LookedUp(ini, c.Count), c.Expected);
        }
        for (const std::size_t kept : {2u, 3u, 4u, 1024u}) {
            SCOPED_TRACE(kept);
            EXPECT_EQ(Walked(ini, c.Count, kept), c.Expected);
        }
        EXPECT_EQ(WalkedWithTheDefaultKept(ini, c.Count), c.Expected);
    }
}

// Thousands of lines in a random order, with repeated keys, keys above the
// count, other keys and empty values: the same entries as the lookups, for
// every number of lines kept, also when the rounds must drop lines many
// times over.
TEST(PlsEntries, RandomPlaylistsGiveWhatTheLookupsGive)
{
    std::mt19937 random(20240611);
    for (int playlist = 0; playlist < 5; ++playlist) {
        SCOPED_TRACE(playlist);
        std::string text = "[playlist]\n";
        for (int line = 0; line < 3000; ++line) {
            const int number = std::uniform_int_distribution<int>(1, 700)(random);
            const int kind = std::uniform_int_distribution<int>(0, 9)(random);
            const std::string key = kind == 0 ? "Title" : kind == 1 ? "FILE" : "File";
            const std::string value = kind == 2 ? "" : "v" + std::to_string(line);
            text += key + std::to_string(number) + "=" + value + "\n";
        }
        const auto ini = TIniFile::FromText(text);
        const Values expected = LookedUp(ini, 600);
        ASSERT_GT(expected.size(), 400u);
        for (const std::size_t kept : {2u, 5u, 16u, 100u, 5000u}) {
            SCOPED_TRACE(kept);
            EXPECT_EQ(Walked(ini, 600, kept), expected);
        }
    }
}

} // namespace
