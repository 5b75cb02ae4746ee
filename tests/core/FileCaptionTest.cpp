/*
 * Checks the caption a file gets in the list: artist and title when a tag was read, otherwise the
 * file name with underscores shown as spaces. Files are written to a temporary folder and read
 * through a TID3TagV1, whose state after the read decides which form is used.
 */
#include "core/FileCaption.h"

#include <gtest/gtest.h>

#include "support/Fixture.h"
#include "tag/ID3TagV1.h"

namespace {

struct CaptionCase {
    const char* Name;
    // Without a value, the file is written with no tag at all.
    std::optional<fixture::Trailer> Tag;
    const char* Expected;
};

fixture::Trailer Tagged(std::string Artist, std::string Title)
{
    fixture::Trailer t;
    t.Artist = std::move(Artist);
    t.Title = std::move(Title);
    return t;
}

TEST(FileCaption, FollowsTheTagOrTheFileName)
{
    // The separator stays even when artist or title is empty, and underscores are replaced only in
    // file names, not in tag text. The padded artist gives its length, 8, because a plain literal
    // would end at the first \0 and lose the padding under test.
    const CaptionCase cases[] = {
        {"My_Song.mp3", std::nullopt, "My Song.mp3"},
        {"a_b_c.mp3", std::nullopt, "a b c.mp3"},
        {"x.mp3", Tagged("Band ", " Song"), "Band - Song"},
        {"y.mp3", Tagged("", "Only Title"), " - Only Title"},
        {"z.mp3", Tagged("Only Artist", ""), "Only Artist - "},
        {"pad.mp3", Tagged(std::string("Band\0\0  ", 8), "Song"), "Band - Song"},
        {"Under_Score.mp3", Tagged("A_B", "C_D"), "A_B - C_D"},
    };
    fixture::TempDir dir;
    for (const auto& c : cases) {
        const std::string path = fixture::WriteMp3(dir / c.Name, 500, c.Tag);
        TID3TagV1 tag(nullptr);
        tag.LoadFromFile(path);
        EXPECT_EQ(FileCaption(tag, path), c.Expected) << c.Name;
    }
}

TEST(FileCaption, NameOfAFileNotReadIsItsFileName)
{
    // Nothing has been loaded, so the name comes from the path alone: folders are dropped, and a
    // trailing slash leaves an empty name.
    TID3TagV1 tag(nullptr);
    EXPECT_EQ(FileCaption(tag, "/music/some_folder/track_01.wav"), "track 01.wav");
    EXPECT_EQ(FileCaption(tag, "/music/folder_x/"), "");
    EXPECT_EQ(FileNameCaption("plain"), "plain");
}

// One tag component reads file after file: a file without a tag after a
// tagged one shows its own name, not the tag read before.
TEST(FileCaption, ReadingFileAfterFileForgetsTheTagBefore)
{
    fixture::TempDir dir;
    const std::string tagged = fixture::WriteMp3(dir / "tagged.mp3", 500, Tagged("Band", "Song"));
    const std::string plain = fixture::WriteMp3(dir / "plain_file.mp3", 500, std::nullopt);
    fixture::WriteMp3(dir / "notes_file.txt", 500, Tagged("Other", "Tag")); // not read: no MP3 name
    TID3TagV1 tag(nullptr);
    // The tagged file is read again before each of the three, so each meets a reader still holding
    // "Band - Song".
    for (const std::string& other : {plain, dir / "missing_one.mp3", dir / "notes_file.txt"}) {
        SCOPED_TRACE(other);
        EXPECT_EQ(ReadFileCaption(tag, tagged), "Band - Song");
        EXPECT_EQ(ReadFileCaption(tag, other), FileNameCaption(other));
    }
}

} // namespace
