// Both kinds of playlist as players write them (fixtures/), beside a small
// library, and a file in use met in the middle of either.
#include "core/ListedFiles.h"
#include "platform/system/FileStream.h"
#include "support/PlaylistFolder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Reads the playlist with the reader its extension names.
void Load(TListedFiles& Listed, const std::string& Path)
{
    if (Path.ends_with(".m3u") || Path.ends_with(".m3u8"))
        Listed.LoadM3UPlaylist(Path);
    else
        Listed.LoadPLSPlaylist(Path);
}

struct TFixtureCase {
    const char* File;
    std::vector<std::string> Paths;
    std::vector<std::string> Captions;
};

void PrintTo(const TFixtureCase& Case, std::ostream* Out)
{
    *Out << Case.File;
}

class PlaylistFixtures : public ::testing::TestWithParam<TFixtureCase> {
protected:
    TPlaylistFolder Folder;
    TListedFiles Listed;
};

TEST_P(PlaylistFixtures, ListTheFilesOfTheLibraryThatExist)
{
    Folder.MakeLibrary();
    Load(Listed, Folder.CopyFixture(GetParam().File));
    EXPECT_EQ(Listed.Paths, Folder.Expand(GetParam().Paths));
    EXPECT_EQ(Listed.Captions, GetParam().Captions);
}

INSTANTIATE_TEST_SUITE_P(
    Players, PlaylistFixtures,
    ::testing::Values(
        // CR LF, #EXTINF with durations, relative entries with "\", one going up
        // a folder, one that is missing, one on another drive, one rooted.
        TFixtureCase{"windows-relative.m3u",
                     {"{dir}/Playlists/Northern Lights - Aurora.mp3", "{dir}/Playlists/Slow Rivers/Delta.mp3",
                      "{dir}/Playlists/../Elsewhere/Night_Train.mp3", "{dir}/Rooted/On_This_Drive.mp3"},
                     {"Northern Lights - Aurora", "Delta.mp3", "Night Train.mp3", "On This Drive.mp3"}},
        // LF, absolute paths, one missing.
        TFixtureCase{"linux-absolute.m3u",
                     {"{dir}/Playlists/Slow Rivers/Delta.mp3", "{dir}/Playlists/Northern Lights - Aurora.mp3",
                      "{dir}/Elsewhere/Night_Train.mp3"},
                     {"Delta.mp3", "Northern Lights - Aurora", "Night Train.mp3"}},
        // LF, a byte order mark, the header with a blank after it and a blank
        // line after that, directives between "#EXTINF" and its entry, a file
        // URI, entries without "#EXTINF", a comment, one missing.
        TFixtureCase{"linux-player.m3u8",
                     {"{dir}/Playlists/Slow Rivers/Delta.mp3", "{dir}/Playlists/Northern Lights - Aurora.mp3",
                      "{dir}/Playlists/../Elsewhere/Night_Train.mp3"},
                     {"Delta.mp3", "Northern Lights - Aurora", "Night Train.mp3"}},
        // CR LF, Title/Length keys, Version=2, the count last; a relative
        // entry, a rooted one, a stream address and one on another drive.
        TFixtureCase{"windows-mixed.pls",
                     {"{dir}/Playlists/Northern Lights - Aurora.mp3", "{dir}/Elsewhere/Night_Train.mp3",
                      "{dir}/Playlists/Slow Rivers/Delta.mp3"},
                     {"Northern Lights - Aurora", "Night Train.mp3", "Delta.mp3"}},
        // LF, blank lines between entries, absolute paths, one missing.
        TFixtureCase{"linux-absolute.pls",
                     {"{dir}/Elsewhere/Night_Train.mp3", "{dir}/Playlists/Slow Rivers/Delta.mp3"},
                     {"Night Train.mp3", "Delta.mp3"}}),
    [](const auto& Info) {
        std::string Name = Info.param.File;
        std::erase_if(Name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
        return Name;
    });

class PlaylistFileInUse : public ::testing::TestWithParam<const char*> {
protected:
    TPlaylistFolder Folder;
    TListedFiles Listed;
};

// The file error ends the read after the files before it were handed on.
TEST_P(PlaylistFileInUse, EndsTheReadingAfterTheEntriesBeforeIt)
{
    const std::string Path = Folder.Write(
        GetParam(),
        std::string(GetParam()).ends_with(".m3u")
            ? "#EXTM3U\n#EXTINF:1,x\na.mp3\n#EXTINF:2,y\nb.mp3\n#EXTINF:3,z\nc.mp3\n"
            : "[playlist]\nNumberOfEntries=3\nFile1=a.mp3\nFile2=b.mp3\nFile3=c.mp3\n");
    TFileStream Holder(Folder / "b.mp3", TFileAccess::ReadWrite, TFileShare::DenyAll);
    try {
        Load(Listed, Path);
        ADD_FAILURE() << "no error";
    } catch (const EFOpenError& Error) {
        EXPECT_EQ(std::string(Error.what()), "Cannot open file " + Folder / "b.mp3");
    }
    EXPECT_EQ(Listed.Paths, std::vector<std::string>{Folder / "a.mp3"});
}

INSTANTIATE_TEST_SUITE_P(Kinds, PlaylistFileInUse, ::testing::Values("list.m3u", "list.pls"),
                         [](const auto& Info) { return std::string(Info.param).substr(5); });

} // namespace
