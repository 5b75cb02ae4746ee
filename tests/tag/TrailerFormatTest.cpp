// The trailer's 128 bytes and their fields, both ways, without any file.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/Fixture.h"
#include "tag/TrailerFormat.h"

using namespace std::string_literals;
using fixture::Trailer;

namespace {

// A size other than the trailer's is reported as a failure but does not stop the test. copy()
// takes at most b.size() characters, so a longer string is cut and a shorter one leaves zeros at
// the end.
TTrailerBytes BytesOf(const std::string& S)
{
    TTrailerBytes b{};
    EXPECT_EQ(S.size(), b.size());
    S.copy(b.data(), b.size());
    return b;
}

// The size is given because trailers hold zero bytes; a string made from the pointer alone would
// end at the first of them.
std::string StringOf(const TTrailerBytes& B)
{
    return std::string(B.data(), B.size());
}

TEST(TrailerFormat, HeaderIsExactlyTagAtTheStart)
{
    struct Case {
        std::string Header;
        bool Tag;
    };
    // The s suffix keeps the three zero bytes of the last header, where a plain literal would make
    // an empty string.
    for (const Case& c :
         std::vector<Case>{{"TAG", true}, {"tag", false}, {"TAg", false}, {"XTA", false}, {"\0\0\0"s, false}}) {
        Trailer t;
        t.Header = c.Header;
        EXPECT_EQ(HasTagHeader(BytesOf(t.Bytes())), c.Tag) << c.Header;
    }
}

TEST(TrailerFormat, ParseTakesEachFieldFromItsOffsetAsRawBytes)
{
    Trailer t;
    // The zero in the middle shows that parsing does not stop there: 5 bytes given and 25 of
    // padding come back as all 30.
    t.Title = "AB\0CD"s;
    t.Artist = std::string(30, 'a');
    t.Album = " Album ";
    t.Year = "1999";
    t.Comment = "Comment";
    t.Track = 7;
    t.Genre = 200;
    // Needs a name of its own, since f's text fields point into it and must not outlive it.
    const TTrailerBytes bytes = BytesOf(t.Bytes());
    const TTrailerFields f = ParseTrailer(bytes);
    EXPECT_EQ(f.Title, "AB\0CD"s + std::string(25, '\0'));
    EXPECT_EQ(f.Artist, std::string(30, 'a'));
    EXPECT_EQ(f.Album, " Album " + std::string(23, '\0'));
    EXPECT_EQ(f.Year, 1999);
    EXPECT_EQ(f.Comment, "Comment" + std::string(21, '\0')); // 28 bytes: a track number follows
    EXPECT_EQ(f.Track, 7);
    EXPECT_EQ(f.Genre, 200);
    // Views into the bytes given, not copies.
    EXPECT_EQ(f.Title.data(), bytes.data() + 3);
    // 97 is 3 bytes of header, three texts of 30 and 4 bytes of year.
    EXPECT_EQ(f.Comment.data(), bytes.data() + 97);
}

TEST(TrailerFormat, ByteAt125DecidesBetweenATrackNumberAndAThirtyByteComment)
{
    struct Case {
        const char* Name;
        char At125, At126;
        std::uint8_t Track;
        std::size_t CommentSize;
    };
    const std::vector<Case> cases = {
        {"zero, then a track number", '\0', '\x05', 5, 28},
        {"zero, then zero: no track, still 28 bytes", '\0', '\0', 0, 28},
        {"not zero: part of the comment", 'x', '\x05', 0, 30},
        {"not zero, then zero", 'x', '\0', 0, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::string s = Trailer{}.Bytes();
        // Fills bytes 97 to 124 with something other than zero, so that only bytes 125 and 126
        // differ between the cases.
        s.replace(97, 28, std::string(28, 'c'));
        s[125] = c.At125;
        s[126] = c.At126;
        const TTrailerBytes bytes = BytesOf(s); // the fields view these bytes
        const TTrailerFields f = ParseTrailer(bytes);
        EXPECT_EQ(f.Track, c.Track);
        EXPECT_EQ(f.Comment, s.substr(97, c.CommentSize));
    }
}

TEST(TrailerFormat, YearIsTheNumberInItsFourBytesModulo65536)
{
    struct Case {
        std::string Field;
        std::uint16_t Year;
    };
    // A zero byte ends the number and a leading blank is passed over, but a trailing blank or a
    // stray letter makes the whole year 0. "$" introduces hexadecimal, so "$FF" is 255, and -1
    // wraps to 65536 - 1 = 65535.
    const std::vector<Case> cases = {
        {"2002", 2002},     {"199\0"s, 199}, {"0\0\0\0"s, 0}, {"\0\0\0\0"s, 0}, {"199 ", 0},
        {"-1\0\0"s, 65535}, {" 42\0"s, 42},  {"19a9", 0},     {"$FF\0"s, 255},  {"0007", 7},
    };
    for (const Case& c : cases) {
        std::string s = Trailer{}.Bytes();
        // Each Field is exactly four bytes long; another length would shift the comment, track and
        // genre behind it.
        s.replace(93, 4, c.Field);
        // The temporary bytes live until the end of this statement, and Year is a number, so
        // nothing is left viewing them.
        EXPECT_EQ(ParseTrailer(BytesOf(s)).Year, c.Year) << c.Field;
    }
}

TEST(TrailerFormat, RenderPutsEachFieldLeftAlignedAndZeroPadded)
{
    TTrailerFields f;
    f.Title = "Title";
    f.Artist = "Artist";
    f.Album = "Album";
    f.Year = 2024;
    f.Comment = "Comment";
    f.Track = 12;
    f.Genre = 17;
    Trailer t;
    t.Title = "Title";
    t.Artist = "Artist";
    t.Album = "Album";
    t.Year = "2024";
    t.Comment = "Comment";
    t.Track = 12;
    t.Genre = 17;
    EXPECT_EQ(StringOf(RenderTrailer(f)), t.Bytes());
}

TEST(TrailerFormat, RenderCutsTextsToTheirThirtyBytes)
{
    TTrailerFields f;
    const std::string longText(40, 'x');
    // Uncut, the 40 bytes of the album would run from 63 to 102, over the year at 93 and into the
    // comment at 97.
    f.Title = f.Artist = f.Album = f.Comment = longText;
    const std::string s = StringOf(RenderTrailer(f));
    for (const std::size_t at : {3, 33, 63})
        EXPECT_EQ(s.substr(at, 30), std::string(30, 'x')) << at;
    EXPECT_EQ(s.substr(93, 4), "0\0\0\0"s); // the title's spill would have reached here
    EXPECT_EQ(s.substr(97, 30), std::string(30, 'x'));
    // Year, track and genre were not set, so this also pins their defaults: 0, 0 and 255. The cast
    // is needed where char is signed, as the byte would otherwise compare as -1.
    EXPECT_EQ(static_cast<std::uint8_t>(s[127]), 255);
}

TEST(TrailerFormat, RenderWritesTheYearsDigitsAndAYearAbove9999AsItsSignedNumber)
{
    struct Case {
        std::uint16_t Year;
        std::string Field;
    };
    // 64537 is 64537 - 65536 = -999 as a signed 16-bit number, which just fills the four bytes.
    const std::vector<Case> cases = {
        {0, "0\0\0\0"s}, {7, "7\0\0\0"s}, {199, "199\0"s}, {9999, "9999"}, {65535, "-1\0\0"s}, {64537, "-999"},
    };
    for (const Case& c : cases) {
        TTrailerFields f;
        f.Year = c.Year;
        const std::string s = StringOf(RenderTrailer(f));
        EXPECT_EQ(s.substr(93, 4), c.Field) << c.Year;
        // No comment is set, so byte 97 stays zero unless a fifth character of the year lands
        // there.
        EXPECT_EQ(s[97], '\0') << "the year spilled into the comment";
    }
}

TEST(TrailerFormat, WithoutATrackNumberBytes125And126BelongToTheComment)
{
    TTrailerFields f;
    // Kept in a variable because f.Comment only views it. The 28 c's take bytes 97 to 124, which
    // puts "y" at 125 and "z" at 126.
    const std::string comment = std::string(28, 'c') + "yz";
    f.Comment = comment;
    f.Track = 0;
    const std::string s = StringOf(RenderTrailer(f));
    EXPECT_EQ(s.substr(125, 2), "yz");
    f.Comment = "short";
    EXPECT_EQ(StringOf(RenderTrailer(f)).substr(125, 2), "\0\0"s);
}

TEST(TrailerFormat, WhatIsRenderedParsesBackToTheSameFields)
{
    struct Case {
        std::string Title, Comment;
        std::uint16_t Year;
        std::uint8_t Track, Genre;
    };
    const std::vector<Case> cases = {
        {"Song", "Comment", 2024, 3, 18},
        {std::string(30, 't'), std::string(30, 'c'), 0, 0, 255},
        {"", std::string(28, 'c'), 9999, 255, 0},
        {"\xc0\xff", "", 65535, 1, 147}, // bytes above 127 stay as they are; -1 comes back as 65535
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Title);
        TTrailerFields f;
        f.Title = c.Title;
        f.Comment = c.Comment;
        f.Year = c.Year;
        f.Track = c.Track;
        f.Genre = c.Genre;
        const TTrailerBytes bytes = RenderTrailer(f);
        EXPECT_TRUE(HasTagHeader(bytes));
        const TTrailerFields back = ParseTrailer(bytes);
        // With track 0 the full 30 bytes come back only because that case's comment reaches byte
        // 125; a shorter one would leave a zero there and be parsed as 28 bytes.
        const std::size_t commentSize = c.Track != 0 ? 28 : 30;
        EXPECT_EQ(back.Title, c.Title + std::string(30 - c.Title.size(), '\0'));
        // The artist is never set, and an empty text comes back as its 30 bytes of padding, not as
        // an empty view.
        EXPECT_EQ(back.Artist, std::string(30, '\0'));
        EXPECT_EQ(back.Comment, c.Comment + std::string(commentSize - c.Comment.size(), '\0'));
        EXPECT_EQ(back.Year, c.Year);
        EXPECT_EQ(back.Track, c.Track);
        EXPECT_EQ(back.Genre, c.Genre);
    }
}

} // namespace
