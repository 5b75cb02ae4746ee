// The read and the write of the update reach only the file that was listed:
// its identity (device, inode) is taken when the name is listed, and a name
// that leads to another file by then, through a swapped link or folder or a
// file renamed over it, is a file error that touches nothing. Swaps made at
// the exact moment between the update's opens are in
// tests/core/TagUpdateSwapTest.cpp.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/system/FileIdentity.h"
#include "platform/system/FileStream.h"
#include "support/Fixture.h"
#include "tag/ID3TagV1.h"
#include "SampleTags.h"

using fixture::Body;
using fixture::ModeOf;
using fixture::ReadFile;
using fixture::TempDir;
using fixture::WriteFile;

namespace {

enum class TOutcome { Written, Skipped, FileError };

// The files of one case: the song in album/, listed under Listed (the song's
// own path unless the case lists a link), and a file of the same name in
// elsewhere/, which the swaps make the path lead to.
struct TFiles {
    TempDir Dir;
    std::string Album = Dir / "album", Elsewhere = Dir / "elsewhere";
    std::string Song = Album + "/song.mp3", Other = Elsewhere + "/song.mp3";
    std::string Listed = Song;
};

struct TCase {
    const char* Name;
    std::function<void(TFiles&)> Prepare; // before the listing
    std::function<void(TFiles&)> Change;  // between the listing and the update
    TOutcome Outcome;
    mode_t OtherMode = 0644;
};

void Replace(const std::string& Path, const std::string& Target)
{
    std::filesystem::remove(Path);
    ASSERT_EQ(::symlink(Target.c_str(), Path.c_str()), 0);
}

const std::vector<TCase> Cases = {
    {"unchanged", [](TFiles&) {}, [](TFiles&) {}, TOutcome::Written},
    {"listed through a link that still leads to it",
     [](TFiles& F) {
         F.Listed = F.Dir / "link.mp3";
         ASSERT_EQ(::symlink(F.Song.c_str(), F.Listed.c_str()), 0);
     },
     [](TFiles&) {}, TOutcome::Written},
    {"rewritten in place", [](TFiles&) {}, [](TFiles& F) { WriteFile(F.Song, Body(300)); }, TOutcome::Written},
    {"deleted", [](TFiles&) {}, [](TFiles& F) { std::filesystem::remove(F.Song); }, TOutcome::Skipped},
    {"replaced by a link to a file elsewhere", [](TFiles&) {}, [](TFiles& F) { Replace(F.Song, F.Other); },
     TOutcome::FileError},
    {"replaced by a link to a read-only file elsewhere", [](TFiles&) {}, [](TFiles& F) { Replace(F.Song, F.Other); },
     TOutcome::FileError, 0444},
    {"another file renamed over it", [](TFiles&) {},
     [](TFiles& F) {
         std::filesystem::copy_file(F.Other, F.Dir / "copy");
         std::filesystem::rename(F.Dir / "copy", F.Song);
     },
     TOutcome::FileError},
    {"its folder swapped for a link to another folder", [](TFiles&) {},
     [](TFiles& F) {
         std::filesystem::rename(F.Album, F.Dir / "album.old");
         ASSERT_EQ(::symlink(F.Elsewhere.c_str(), F.Album.c_str()), 0);
     },
     TOutcome::FileError},
    {"the listed link turned to another file",
     [](TFiles& F) {
         F.Listed = F.Dir / "link.mp3";
         ASSERT_EQ(::symlink(F.Song.c_str(), F.Listed.c_str()), 0);
     },
     [](TFiles& F) { Replace(F.Listed, F.Other); }, TOutcome::FileError},
    {"a file made where the listed name led nowhere", [](TFiles& F) { std::filesystem::remove(F.Song); },
     [](TFiles& F) { Replace(F.Song, F.Other); }, TOutcome::FileError},
};

class ListedFile : public ::testing::TestWithParam<TCase> {
protected:
    // Makes the files and lists the name; OtherBytes is what the file
    // elsewhere holds.
    TFileIdentity List()
    {
        std::filesystem::create_directory(Files.Album);
        std::filesystem::create_directory(Files.Elsewhere);
        fixture::WriteMp3(Files.Song, 700, sample::OldTag());
        WriteFile(Files.Other, OtherBytes);
        EXPECT_EQ(::chmod(Files.Other.c_str(), GetParam().OtherMode), 0);
        GetParam().Prepare(Files);
        const TFileIdentity Listed = IdentityOf(Files.Listed);
        GetParam().Change(Files);
        return Listed;
    }

    void ExpectOtherUntouched() const
    {
        EXPECT_TRUE(ReadFile(Files.Other) == OtherBytes) << "the file elsewhere changed";
        EXPECT_EQ(ModeOf(Files.Other), GetParam().OtherMode);
    }

    TFiles Files;
    const std::string OtherBytes = std::string(300, 'o');
};

void PrintTo(const TCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

TEST_P(ListedFile, TheWriteReachesTheListedFileOrNone)
{
    const TFileIdentity Listed = List();
    const std::string Before = std::filesystem::exists(Files.Song) ? ReadFile(Files.Song) : std::string();
    TID3TagV1 Tag(nullptr);
    sample::SetNewTag(Tag);
    bool Fired = false;
    Tag.OnUpdate = [&](TComponent*) { Fired = true; };
    TOutcome Outcome = TOutcome::Skipped;
    try {
        Tag.UpdateFile(Files.Listed, Listed);
        Outcome = Fired ? TOutcome::Written : TOutcome::Skipped;
    } catch (const EFOpenError& Error) {
        EXPECT_EQ(std::string(Error.what()), "Cannot open file " + Files.Listed);
        Outcome = TOutcome::FileError;
    }
    EXPECT_EQ(Outcome, GetParam().Outcome);
    ExpectOtherUntouched();
    if (Outcome == TOutcome::Written) {
        // Over the old tag, or appended to a file without one.
        const bool Tagged = Before.size() >= 128 && Before.compare(Before.size() - 128, 3, "TAG") == 0;
        const std::string Audio = Before.substr(0, Before.size() - (Tagged ? 128 : 0));
        EXPECT_TRUE(ReadFile(Files.Song) == Audio + sample::NewTrailer()) << "the song lacks the new trailer";
    } else if (!Before.empty()) {
        EXPECT_TRUE(ReadFile(Files.Song) == Before) << "the song changed";
    }
}

TEST_P(ListedFile, TheReadReadsTheListedFileOrNone)
{
    const TFileIdentity Listed = List();
    TID3TagV1 Tag(nullptr);
    Tag.SetTitle("Kept");
    int Loads = 0;
    Tag.OnLoad = [&](TComponent*) { ++Loads; };
    TOutcome Outcome = TOutcome::Skipped;
    try {
        Tag.LoadFromFile(Files.Listed, Listed);
        Outcome = Loads == 1 ? TOutcome::Written : TOutcome::Skipped;
    } catch (const EFOpenError& Error) {
        EXPECT_EQ(std::string(Error.what()), "Cannot open file " + Files.Listed);
        Outcome = TOutcome::FileError;
    }
    EXPECT_EQ(Outcome, GetParam().Outcome); // Written: read
    if (Outcome == TOutcome::Written) {
        EXPECT_EQ(Tag.LoadedFile(), Listed);
    } else {
        // Nothing of another file was taken: the component is as it was.
        EXPECT_EQ(Tag.Title(), "Kept");
        EXPECT_EQ(Loads, 0);
    }
    ExpectOtherUntouched();
}

INSTANTIATE_TEST_SUITE_P(Changes, ListedFile, ::testing::ValuesIn(Cases), [](const auto& Info) {
    std::string Name = Info.param.Name;
    for (char& C : Name)
        if (!std::isalnum(static_cast<unsigned char>(C)))
            C = '_';
    return Name;
});

TEST(ListedFile, TheLoadGivesTheIdentityOfTheFileItRead)
{
    TempDir Dir;
    const std::string Song = fixture::WriteMp3(Dir / "song.mp3", 700, sample::OldTag());
    const std::string Link = Dir / "link.mp3";
    ASSERT_EQ(::symlink(Song.c_str(), Link.c_str()), 0);
    std::filesystem::create_directory(Dir / "folder.mp3");
    WriteFile(Dir / "song.txt", Body(700));
    struct stat St;
    ASSERT_EQ(::stat(Song.c_str(), &St), 0);
    const TFileIdentity SongIdentity{St.st_dev, St.st_ino};

    TID3TagV1 Tag(nullptr);
    Tag.LoadFromFile(Link);
    EXPECT_EQ(Tag.LoadedFile(), SongIdentity); // the file the link leads to
    Tag.LoadFromFile(Dir / "missing.mp3");
    EXPECT_EQ(Tag.LoadedFile(), TFileIdentity{});
    Tag.LoadFromFile(Song);
    Tag.LoadFromFile(Dir / "folder.mp3");
    EXPECT_EQ(Tag.LoadedFile(), TFileIdentity{}); // no regular file: none read
    Tag.LoadFromFile(Song);
    Tag.LoadFromFile(Dir / "song.txt");
    EXPECT_EQ(Tag.LoadedFile(), TFileIdentity{}); // not an MP3 name: not read
}

} // namespace
