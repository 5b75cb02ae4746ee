/*
 * Tags written to small MP3 files and loaded back must give their texts as track, title, artist,
 * album, year, genre, comment.
 */
#include "core/PropertyValues.h"

#include "support/Fixture.h"
#include "tag/ID3TagV1.h"

#include <gtest/gtest.h>

TEST(PropertyValues, SevenTextsInRowOrder)
{
    fixture::TempDir Dir;
    fixture::Trailer T;
    T.Title = "Song";
    T.Artist = "Band";
    T.Album = "Album";
    // A year of "0" is expected back as an empty text.
    T.Year = "0";
    T.Comment = "Note";
    T.Track = 9;
    T.Genre = 200; // names no genre
    TID3TagV1 Tag(nullptr);
    Tag.LoadFromFile(fixture::WriteMp3(Dir / "a.mp3", 10, T));
    EXPECT_EQ(PropertyValues(Tag), (TPropertyValues{"9", "Song", "Band", "Album", "", "N/A", "Note"}));

    // Tag is loaded a second time, so a 9 kept from the first file would fail the comparison.
    T.Track.reset();
    T.Year = "1999";
    T.Genre = 17;
    Tag.LoadFromFile(fixture::WriteMp3(Dir / "b.mp3", 10, T));
    EXPECT_EQ(PropertyValues(Tag), (TPropertyValues{"", "Song", "Band", "Album", "1999", "Reggae", "Note"}));
}
