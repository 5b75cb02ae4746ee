// The file list's entries: what each was listed from, and the store that
// keeps them in list order.
#include "core/FileEntries.h"

#include "support/Fixture.h"
#include "tag/ID3TagV1.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TFileIdentity StatOf(const std::string& Path)
{
    struct stat St {};
    EXPECT_EQ(::stat(Path.c_str(), &St), 0) << Path;
    return {St.st_dev, St.st_ino};
}

// Each name is listed with the identity of the file it leads to, whether the
// listing read it or only looked it up, and with its caption.
TEST(FileEntry, RemembersTheFileItsNameLedTo)
{
    fixture::TempDir Dir;
    fixture::Trailer Tag;
    Tag.Artist = "Band";
    Tag.Title = "Song";
    const std::string Song = fixture::WriteMp3(Dir / "song.mp3", 500, Tag);
    const std::string Plain = fixture::WriteMp3(Dir / "plain_name.mp3", 500, std::nullopt);
    const std::string Text = Dir / "notes.txt";
    fixture::WriteFile(Text, "text");
    const std::string Link = Dir / "link.mp3";
    ASSERT_EQ(::symlink(Song.c_str(), Link.c_str()), 0);
    std::filesystem::create_directory(Dir / "folder.mp3");

    struct TCase {
        std::string Path;
        TFileIdentity Identity;
        std::string Caption;
    };
    const TCase Cases[] = {
        {Song, StatOf(Song), "Band - Song"},
        {Plain, StatOf(Plain), "plain name.mp3"},
        {Text, StatOf(Text), "notes.txt"},                              // not read: looked up
        {Link, StatOf(Song), "Band - Song"},                            // the file the link leads to
        {Dir / "folder.mp3", StatOf(Dir / "folder.mp3"), "folder.mp3"}, // looked up: no regular file
        {Dir / "missing.mp3", TFileIdentity{}, "missing.mp3"},          // leads nowhere
    };
    TID3TagV1 Reader(nullptr);
    for (const TCase& Case : Cases) {
        const TFileEntry Entry = ListFileEntry(Reader, Case.Path);
        EXPECT_EQ(Entry.Path, Case.Path);
        EXPECT_EQ(Entry.Identity, Case.Identity) << Case.Path;
        EXPECT_EQ(Entry.Caption, Case.Caption);
    }
}

TEST(FileEntries, KeepsEntriesInOrderAndTellsWhetherACaptionChanged)
{
    TFileEntries Entries;
    EXPECT_EQ(Entries.Add({"/a.mp3", {1, 2}, "A"}), 0);
    EXPECT_EQ(Entries.Add({"/b.mp3", {1, 3}, "B"}), 1);
    EXPECT_EQ(Entries.Count(), 2);
    EXPECT_EQ(Entries.At(1).Path, "/b.mp3");
    EXPECT_EQ(Entries.At(1).Identity, (TFileIdentity{1, 3}));

    EXPECT_FALSE(Entries.SetCaption(0, "A"));
    EXPECT_TRUE(Entries.SetCaption(0, "Band - A"));
    EXPECT_EQ(Entries.At(0).Caption, "Band - A");
    EXPECT_EQ(Entries.At(0).Path, "/a.mp3"); // a caption never changes the path

    EXPECT_THROW(Entries.At(2), std::out_of_range);
    EXPECT_THROW(Entries.At(-1), std::out_of_range);
    EXPECT_THROW(Entries.SetCaption(2, "x"), std::out_of_range);

    Entries.Clear();
    EXPECT_EQ(Entries.Count(), 0);
    EXPECT_THROW(Entries.At(0), std::out_of_range);
}

} // namespace
