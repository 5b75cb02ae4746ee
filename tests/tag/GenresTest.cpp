// The genre names and the rules between a genre byte and its name.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "support/Fixture.h"
#include "tag/Genres.h"
#include "tag/ID3TagV1.h"

namespace {

TEST(Genres, TableHolds147DistinctNames)
{
    // The upper bound for valid bytes in the tests below follows from this size.
    EXPECT_EQ(Genres.size(), 147u);
    // A set drops duplicates, so equal sizes prove that no name occurs twice; a repeated name
    // could not lead back to both of its bytes.
    const std::set<std::string_view> distinct(Genres.begin(), Genres.end());
    EXPECT_EQ(distinct.size(), Genres.size());
    EXPECT_EQ(distinct.count(GenreNone), 0u);
}

TEST(Genres, NameOfAByteCountsFromOne)
{
    struct Case {
        int Byte;
        std::string_view Name;
    };
    // Byte b names entry b - 1, so 1 is the first name and 147 the last. Zero and everything from
    // 148 up give "N/A".
    const std::vector<Case> cases = {
        {1, "Blues"},          {2, "Classic Rock"},  {18, "Rock"},
        {42, "Bass"},          {43, "Punk"},         {67, "Psychadelic"},
        {118, "Rhytmic Soul"}, {127, "Drum & Bass"}, {140, "Contemporary C"},
        {146, "JPop"},         {147, "SynthPop"},    {0, "N/A"},
        {148, "N/A"},          {200, "N/A"},         {255, "N/A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Byte);
        EXPECT_EQ(GenreName(static_cast<std::uint8_t>(c.Byte)), c.Name);
    }
}

TEST(Genres, ByteOfANameIsItsPositionOr255)
{
    struct Case {
        std::string_view Name;
        int Byte;
    };
    // Only an exact match counts: case, spaces and length all matter. The last name has an
    // explicit length of 5 to keep its NUL; without it the view would end at "Rock" and give 18.
    const std::vector<Case> cases = {
        {"Blues", 1},
        {"Rock", 18},
        {"JPop", 146},
        {"SynthPop", 147},
        {"Drum & Bass", 127},
        {"rock", 255},
        {"ROCK", 255},
        {"Rock ", 255},
        {" Rock", 255},
        {"N/A", 255},
        {"", 255},
        {"Unknown", 255},
        {std::string_view("Rock\0", 5), 255},
    };
    for (const Case& c : cases) {
        // Printed with quotes and escapes, so that stray spaces and the NUL show in a failure.
        SCOPED_TRACE(testing::PrintToString(std::string(c.Name)));
        EXPECT_EQ(GenreByte(c.Name), c.Byte);
    }
}

TEST(Genres, EveryNameAndEveryByteRoundTrips)
{
    // Bytes outside 1 to 147 are left out because they can't round trip: 0 becomes "N/A", which
    // becomes 255.
    for (int b = 1; b <= 147; ++b) {
        SCOPED_TRACE(b);
        const std::string_view name = GenreName(static_cast<std::uint8_t>(b));
        EXPECT_NE(name, GenreNone);
        EXPECT_EQ(GenreByte(name), b);
    }
    for (std::string_view name : Genres) {
        SCOPED_TRACE(std::string(name));
        EXPECT_EQ(GenreName(GenreByte(name)), name);
    }
}

TEST(Genres, NameChosenIsShownAgainAfterWritingAndReadingTheFile)
{
    // The round trip that written tags depend on: name -> byte -> file -> byte -> name.
    fixture::TempDir dir;
    const std::string path = fixture::WriteMp3(dir / "song.mp3", 100, std::nullopt);
    struct Case {
        std::string_view Chosen;
        int Byte;
        std::string_view Shown;
    };
    // "rock" is not in the table, so it is stored as 255 and comes back as "N/A".
    const std::vector<Case> cases = {
        {"Rock", 18, "Rock"},          {"Blues", 1, "Blues"}, {"JPop", 146, "JPop"},
        {"SynthPop", 147, "SynthPop"}, {"N/A", 255, "N/A"},   {"rock", 255, "N/A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Chosen));
        TID3TagV1 writer(nullptr);
        writer.SetGenre(GenreByte(c.Chosen));
        writer.UpdateFile(path);
        // The genre is the last of the trailer's 128 bytes. The cast keeps 255 from reading as -1
        // where char is signed.
        EXPECT_EQ(static_cast<unsigned char>(fixture::LastTrailer(path)[127]), c.Byte);

        // A second object, so the genre can only have come from the file.
        TID3TagV1 reader(nullptr);
        reader.LoadFromFile(path);
        EXPECT_EQ(reader.Genre(), c.Byte);
        EXPECT_EQ(GenreName(reader.Genre()), c.Shown);
    }
}

} // namespace
