// The property writers' limits and the 128 bytes the component writes.

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "support/Fixture.h"
#include "tag/ID3TagV1.h"

using namespace std::string_literals;
using fixture::TempDir;
using fixture::Trailer;
using fixture::WriteMp3;

namespace {

// Fills up with zero bytes to Size; a longer text would be cut to it.
std::string Padded(std::string Text, std::size_t Size = 30)
{
    Text.resize(Size, '\0');
    return Text;
}

// The trailer UpdateFile leaves in a file without a tag.
std::string WrittenTrailer(TID3TagV1& Tag, const TempDir& Dir)
{
    // Each call starts again from a file without a tag, so the trailer is appended and never laid
    // over that of an earlier call.
    const std::string path = WriteMp3(Dir / "out.mp3", 64, std::nullopt);
    Tag.UpdateFile(path);
    const std::string all = fixture::ReadFile(path);
    // Not an ASSERT, which needs a function returning void. The sum 64 + 128 = 192 shows that
    // exactly one trailer was added.
    EXPECT_EQ(all.size(), 64u + 128u);
    return fixture::LastTrailer(path);
}

TEST(ID3TagV1State, NewAndClearedComponentHoldsNoTag)
{
    TempDir dir;
    TID3TagV1 tag(nullptr);
    // Used twice, since a cleared component must look just like a new one. Genre 255, not 0,
    // stands for none set.
    auto expectCleared = [&] {
        EXPECT_TRUE(tag.IsEmpty());
        EXPECT_EQ(tag.Title(), "");
        EXPECT_EQ(tag.Artist(), "");
        EXPECT_EQ(tag.Album(), "");
        EXPECT_EQ(tag.Year(), 0);
        EXPECT_EQ(tag.Comment(), "");
        EXPECT_EQ(tag.Track(), 0);
        EXPECT_EQ(tag.Genre(), 255);
    };
    expectCleared();

    // Each field gets a value other than its cleared one, so that a field left out by Clear would
    // show.
    Trailer t;
    t.Title = "T";
    t.Artist = "A";
    t.Album = "L";
    t.Year = "2000";
    t.Comment = "C";
    t.Track = 3;
    t.Genre = 4;
    tag.LoadFromFile(WriteMp3(dir / "a.mp3", 10, t));
    // Without a tag really loaded, the check after Clear would pass without proving anything.
    ASSERT_FALSE(tag.IsEmpty());
    tag.Clear();
    expectCleared();
}

TEST(ID3TagV1State, SettingFieldsDoesNotMakeATag)
{
    // Only a read header "TAG" makes the component non-empty.
    TID3TagV1 tag(nullptr);
    tag.SetTitle("Song");
    tag.SetYear(2000);
    tag.SetGenre(1);
    EXPECT_TRUE(tag.IsEmpty());
}

TEST(ID3TagV1Writers, TextsAreTrimmedThenCutTo30Bytes)
{
    struct Case {
        const char* Name;
        std::string Value;
        std::string Expected;
    };
    // Four blanks, 30 times "x" and a "y" show the order: cutting first would leave only 26 "x"
    // after the trim. The high bytes stand at both ends because, as signed characters, they would
    // compare below the blank and could be trimmed. The s suffix keeps the zero bytes, at which a
    // plain literal would end.
    const std::vector<Case> cases = {
        {"plain", "Song", "Song"},
        {"blanks and controls around", " \t Song \r\n", "Song"},
        {"zero bytes around, one inside", "\0\0AB\0CD\0"s, "AB\0CD"s},
        {"30 bytes", std::string(30, 'x'), std::string(30, 'x')},
        {"31 bytes", std::string(30, 'x') + "y", std::string(30, 'x')},
        {"trimmed before cut", "    " + std::string(30, 'x') + "y  ", std::string(30, 'x')},
        {"empty", "", ""},
        {"blanks only", "     ", ""},
        {"bytes above 127 kept", "\xA0\xE9t\xE9\xFF", "\xA0\xE9t\xE9\xFF"},
    };
    using Setter = void (TID3TagV1::*)(std::string_view);
    using Getter = std::string (TID3TagV1::*)() const;
    // Pairs each writer with its reader, so that every case runs against all four fields.
    const std::vector<std::pair<Setter, Getter>> fields = {
        {&TID3TagV1::SetTitle, &TID3TagV1::Title},
        {&TID3TagV1::SetArtist, &TID3TagV1::Artist},
        {&TID3TagV1::SetAlbum, &TID3TagV1::Album},
        {&TID3TagV1::SetComment, &TID3TagV1::Comment}, // 30 bytes while no track
    };
    for (std::size_t f = 0; f < fields.size(); ++f) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.Name) + ", field " + std::to_string(f));
            TID3TagV1 tag(nullptr);
            (tag.*fields[f].first)(c.Value);
            EXPECT_EQ((tag.*fields[f].second)(), c.Expected);
        }
    }
}

TEST(ID3TagV1Writers, CommentHolds28BytesWhileATrackIsSet)
{
    const std::string c30 = "123456789012345678901234567890";
    TID3TagV1 tag(nullptr);

    // The track comes first here, so SetComment itself has to apply the limit of 28.
    tag.SetTrack(5);
    tag.SetComment(c30);
    EXPECT_EQ(tag.Comment(), c30.substr(0, 28));
    // The two blanks go first, then the remaining 30 bytes are cut to 28; cutting before trimming
    // would leave 26.
    tag.SetComment("  " + c30.substr(0, 28) + "zz");
    EXPECT_EQ(tag.Comment(), c30.substr(0, 28));

    tag.SetTrack(0);
    EXPECT_EQ(tag.Comment(), c30.substr(0, 28)); // cut bytes do not come back
    tag.SetComment(c30);
    EXPECT_EQ(tag.Comment(), c30);

    // The other order: the comment has its 30 bytes already, and now SetTrack must cut it.
    tag.SetTrack(5);
    EXPECT_EQ(tag.Track(), 5);
    EXPECT_EQ(tag.Comment(), c30.substr(0, 28));
}

TEST(ID3TagV1Writers, SettingATrackCutsALoadedThirtyByteComment)
{
    TempDir dir;
    Trailer t;
    t.Comment = "abcdefghijklmnopqrstuvwxyzABCD";
    TID3TagV1 tag(nullptr);
    tag.LoadFromFile(WriteMp3(dir / "a.mp3", 10, t));
    ASSERT_EQ(tag.Comment(), t.Comment);

    tag.SetTrack(5);
    EXPECT_EQ(tag.Comment(), "abcdefghijklmnopqrstuvwxyzAB");
    const std::string written = WrittenTrailer(tag, dir);
    // The comment starts at 97, after 3 + 3 * 30 + 4 bytes. Its 28 bytes end at 124, the zero at
    // 125 marks a track, and 126 holds the track.
    EXPECT_EQ(written.substr(97, 30), "abcdefghijklmnopqrstuvwxyzAB\0\x05"s);
}

TEST(ID3TagV1Writers, TrackOutside0To255IsRefused)
{
    const std::string c30(30, 'c');
    // Cut down to a byte, 256 would become 0 and -1 would become 255, so the range must be checked
    // on the full int.
    for (int value : {256, 1000, -1, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(value);
        TID3TagV1 tag(nullptr);
        tag.SetComment(c30);
        tag.SetTrack(value);
        EXPECT_EQ(tag.Track(), 0);
        EXPECT_EQ(tag.Comment(), c30); // a refused track does not cut the comment

        // Starting from 7 tells a refused value from one stored as 0, which the check on a new
        // component cannot do.
        tag.SetTrack(7);
        tag.SetTrack(value);
        EXPECT_EQ(tag.Track(), 7);
    }
    // 0 is accepted and takes the track away, so it must replace the 7.
    for (int value : {0, 1, 128, 255}) {
        SCOPED_TRACE(value);
        TID3TagV1 tag(nullptr);
        tag.SetTrack(7);
        tag.SetTrack(value);
        EXPECT_EQ(tag.Track(), value);
    }
}

TEST(ID3TagV1Writers, YearOutside0To9999LeavesTheOldYear)
{
    // 10000 would need five digits in a field of four bytes. 65536 + 2002 would turn into a valid
    // 2002 if it were narrowed to 16 bits before the check.
    for (int value : {10000, 65535, 65536 + 2002, -1, -2002, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(value);
        TID3TagV1 tag(nullptr);
        tag.SetYear(1999);
        tag.SetYear(value);
        EXPECT_EQ(tag.Year(), 1999);
    }
    for (int value : {0, 1, 2002, 9999}) {
        SCOPED_TRACE(value);
        TID3TagV1 tag(nullptr);
        tag.SetYear(1999);
        tag.SetYear(value);
        EXPECT_EQ(tag.Year(), value);
    }
}

TEST(ID3TagV1Writers, GenreFrom0To147IsStoredAnythingElseAs255)
{
    struct Case {
        int Value;
        int Stored;
    };
    // Unlike a year or track out of range, a bad genre does not leave the old value, here 5, but
    // replaces it by 255. 18 + 256 would pass as 18 if it were narrowed to a byte first.
    for (const Case c : std::vector<Case>{{0, 0},
                                          {1, 1},
                                          {18, 18},
                                          {146, 146},
                                          {147, 147},
                                          {148, 255},
                                          {200, 255},
                                          {255, 255},
                                          {256, 255},
                                          {18 + 256, 255},
                                          {-1, 255},
                                          {INT_MIN, 255}}) {
        SCOPED_TRACE(c.Value);
        TID3TagV1 tag(nullptr);
        tag.SetGenre(5);
        tag.SetGenre(c.Value);
        EXPECT_EQ(tag.Genre(), c.Stored);
    }
}

TEST(ID3TagV1Trailer, FieldsStandLeftAlignedAndZeroPadded)
{
    TempDir dir;
    TID3TagV1 tag(nullptr);
    tag.SetTitle("Title");
    tag.SetArtist("Artist");
    tag.SetAlbum("Album");
    tag.SetYear(2002);
    tag.SetComment("Comment");
    tag.SetTrack(7);
    tag.SetGenre(18);

    // The lengths add up to 3 + 3 * 30 + 4 + 28 + 3 = 128. The last three bytes are the zero
    // before the track, track 7 and genre 18 (hex 12).
    const std::string expected = "TAG" + Padded("Title") + Padded("Artist") + Padded("Album") + "2002" +
        Padded("Comment", 28) + "\0\x07\x12"s;
    ASSERT_EQ(expected.size(), 128u);
    EXPECT_EQ(tag.TrailerBytes(), expected);
    EXPECT_EQ(WrittenTrailer(tag, dir), expected);
}

TEST(ID3TagV1Trailer, YearIsWrittenAsDigitsWithoutLeadingZeros)
{
    TempDir dir;
    struct Case {
        int Year;
        std::string Bytes;
    };
    for (const Case& c :
         std::vector<Case>{{0, "0\0\0\0"s}, {7, "7\0\0\0"s}, {42, "42\0\0"s}, {2002, "2002"}, {9999, "9999"}}) {
        SCOPED_TRACE(c.Year);
        TID3TagV1 tag(nullptr);
        tag.SetYear(c.Year);
        // Stands directly behind the year, so a year that wrote more than its four bytes, such as
        // a closing zero after "2002", would damage it.
        tag.SetComment("after");
        const std::string t = WrittenTrailer(tag, dir);
        EXPECT_EQ(t.substr(93, 4), c.Bytes);
        EXPECT_EQ(t.substr(97, 5), "after");
    }
}

TEST(ID3TagV1Trailer, WithoutTrackBytes125And126HoldTheCommentsLastBytes)
{
    TempDir dir;
    struct Case {
        const char* Name;
        std::string Comment;
        std::string Bytes97To126;
    };
    // With 29 bytes, 125 holds the last "9" and 126 is zero. With 30, both belong to the comment,
    // so neither may be cleared for a track that is not set.
    const std::vector<Case> cases = {
        {"30-byte comment", "123456789012345678901234567890", "123456789012345678901234567890"},
        {"29-byte comment", "12345678901234567890123456789", "12345678901234567890123456789\0"s},
        {"short comment", "Hi", Padded("Hi")},
        {"no comment", "", Padded("")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TID3TagV1 tag(nullptr);
        tag.SetComment(c.Comment);
        const std::string t = WrittenTrailer(tag, dir);
        EXPECT_EQ(t.substr(97, 30), c.Bytes97To126);
        // char may be signed, and 255 would then compare as -1 without the cast.
        EXPECT_EQ(static_cast<unsigned char>(t[127]), 255);
    }
}

TEST(ID3TagV1Trailer, LoadedTagIsWrittenBackByteForByte)
{
    // Texts are copied as stored, padding included; a negative year field
    // (read as 65535 for "-1") is written back as the same signed number,
    // so that nothing spills into the comment.
    TempDir dir;
    struct Case {
        const char* Name;
        Trailer T;
    };
    // The artist fills all 30 bytes and has no closing zero, so a writer that counts on one would
    // show in each case.
    auto make = [](std::string Title, std::string Year, std::string Comment, std::optional<std::uint8_t> Track,
                   std::uint8_t Genre) {
        Trailer t;
        t.Title = std::move(Title);
        t.Artist = std::string(30, 'a');
        t.Album = Padded("Album", 30);
        t.Year = std::move(Year);
        t.Comment = std::move(Comment);
        t.Track = Track;
        t.Genre = Genre;
        return t;
    };
    const std::string c30 = "123456789012345678901234567890";
    // Loading is less strict than the writers: genre 200, which SetGenre would turn into 255, and
    // the blanks around "  c  " must come back unchanged. The inner zero must not end the title
    // either.
    const std::vector<Case> cases = {
        {"v1.1", make("Song", "2002", "Comment", 7, 18)},
        {"v1.0 with 30-byte comment", make("Song", "1999", c30, std::nullopt, 0)},
        {"blank padding and inner zero",
         make(std::string("AB\0CD", 5) + std::string(25, ' '), "2002", "  c  ", 1, 200)},
        {"year -1 with 30-byte comment", make("Song", "-1\0\0"s, c30, std::nullopt, 147)},
        {"year -999", make("Song", "-999", c30, std::nullopt, 255)},
        {"year -12 with track", make("Song", "-12\0"s, "c", 3, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TID3TagV1 tag(nullptr);
        tag.LoadFromFile(WriteMp3(dir / "in.mp3", 10, c.T));
        ASSERT_FALSE(tag.IsEmpty());
        EXPECT_EQ(WrittenTrailer(tag, dir), c.T.Bytes());
    }
}

TEST(ID3TagV1Trailer, YearReadFromMinusOneIsWrittenAsMinusOne)
{
    TempDir dir;
    Trailer t;
    t.Year = "-1\0\0"s;
    t.Comment = "abcdefghijklmnopqrstuvwxyzABCD";
    TID3TagV1 tag(nullptr);
    tag.LoadFromFile(WriteMp3(dir / "in.mp3", 10, t));
    // -1 held in 16 bits without a sign is 65535. Written like that it would take five digits and
    // reach the comment's first byte at 97, so the full comment is checked below.
    ASSERT_EQ(tag.Year(), 65535);

    const std::string written = WrittenTrailer(tag, dir);
    EXPECT_EQ(written.substr(93, 4), "-1\0\0"s);
    EXPECT_EQ(written.substr(97, 30), "abcdefghijklmnopqrstuvwxyzABCD");
}

} // namespace
