// Symbolic links among the names the program finds itself: an album folder
// holding one plain song and one link, read by the folder walk, an M3U and a
// PLS playlist naming the link, and an M3U naming it by its file:// address.
// Only a link that finally leads to a regular file named ".mp3" is listed.
#include "core/FolderFiles.h"
#include "core/LinkRule.h"

#include "ListedFiles.h"
#include "support/Fixture.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>

namespace {

namespace fs = std::filesystem;

// A link that the case makes besides the one under test: Name (relative to
// the home folder) leads to Target, as written into it.
struct TLink {
    std::string Name, Target;
};

struct TLinkCase {
    const char* What;
    std::string Target;           // of "Album/03 - Bonus.mp3", as written into it
    std::vector<TLink> Hops = {}; // further links, made first
    bool Listed = false;
};

// The home folder of every case:
//   .profile             a regular file, not MP3
//   real.mp3, LOUD.MP3   regular MP3 files
//   Folder.mp3/          a folder with an MP3 name
//   Hops/                where the chains' links lie
//   Album/01 - Song.mp3  the plain song, always listed
//   Album/03 - Bonus.mp3 the link under test
const std::vector<TLinkCase> Cases = {
    {"to a file not named .mp3", "../.profile"},
    {"to a file not named .mp3, by its full path", "{home}/.profile"},
    {"to an MP3 file", "../real.mp3", {}, true},
    {"to an MP3 file named in capitals", "../LOUD.MP3", {}, true},
    {"to an MP3 file, by its full path", "{home}/real.mp3", {}, true},
    {"chain ending in a file not named .mp3",
     "../Hops/one.mp3",
     {{"Hops/one.mp3", "two.mp3"}, {"Hops/two.mp3", "../.profile"}}},
    {"chain whose hops are not named .mp3, ending in an MP3 file",
     "../Hops/one",
     {{"Hops/one", "../Hops/two"}, {"Hops/two", "../real.mp3"}},
     true},
    {"through a linked folder to an MP3 file", "../Linked/real.mp3", {{"Linked", "."}}, true},
    {"through a linked folder to a file not named .mp3", "../Linked/.profile", {{"Linked", "."}}},
    {"to a folder named .mp3", "../Folder.mp3"},
    {"to a device", "/dev/null"},
    {"dangling", "../missing.mp3"},
    {"to itself", "03 - Bonus.mp3"},
    {"loop of two", "../Hops/a.mp3", {{"Hops/a.mp3", "b.mp3"}, {"Hops/b.mp3", "a.mp3"}}},
    {"to an MP3 name followed by a slash", "../real.mp3/"},
};

void PrintTo(const TLinkCase& Case, std::ostream* Out)
{
    *Out << Case.What;
}

std::string Expanded(std::string Text, const std::string& Home)
{
    if (const auto At = Text.find("{home}"); At != std::string::npos)
        Text.replace(At, 6, Home);
    return Text;
}

// A file:// address of a path, every byte but letters, digits and "/"
// percent-encoded.
std::string FileUri(const std::string& Path)
{
    std::string Uri = "file://";
    for (const char C : Path) {
        const auto Byte = static_cast<unsigned char>(C);
        if ((Byte >= 'a' && Byte <= 'z') || (Byte >= 'A' && Byte <= 'Z') || (Byte >= '0' && Byte <= '9') || C == '/') {
            Uri += C;
            continue;
        }
        char Escaped[4];
        std::snprintf(Escaped, sizeof Escaped, "%%%02X", Byte);
        Uri += Escaped;
    }
    return Uri;
}

class LinkRule : public ::testing::TestWithParam<TLinkCase> {
protected:
    void SetUp() override
    {
        fixture::WriteFile(Home / ".profile", "echo hello\n");
        fixture::WriteMp3(Home / "real.mp3", 300, std::nullopt);
        fixture::WriteMp3(Home / "LOUD.MP3", 300, std::nullopt);
        for (const char* Folder : {"Folder.mp3", "Hops", "Album"})
            fs::create_directory(Home / Folder);
        fixture::WriteMp3(Song, 300, std::nullopt);
        for (const TLink& Hop : GetParam().Hops)
            fs::create_symlink(Expanded(Hop.Target, Home.Path()), Home / Hop.Name);
        fs::create_symlink(Expanded(GetParam().Target, Home.Path()), Link);
    }

    // What a reader should list: the song, and the link when it is listed.
    std::vector<std::string> Expected() const
    {
        if (GetParam().Listed)
            return {Song, Link};
        return {Song};
    }

    fixture::TempDir Home;
    const std::string Song = Home / "Album/01 - Song.mp3";
    const std::string Link = Home / "Album/03 - Bonus.mp3";
};

TEST_P(LinkRule, TheFolderWalkListsALinkOnlyWhenItLeadsToAnMp3File)
{
    EXPECT_EQ(FolderMp3Files(Home / "Album"), Expected());
}

TEST_P(LinkRule, PlaylistsListALinkOnlyWhenItLeadsToAnMp3File)
{
    const struct {
        const char* Name;
        std::string Text;
    } Playlists[] = {
        {"list.m3u", "#EXTM3U\n#EXTINF:1,a\n01 - Song.mp3\n#EXTINF:2,b\n03 - Bonus.mp3\n"},
        {"list.pls", "[playlist]\nNumberOfEntries=2\nFile1=01 - Song.mp3\nFile2=03 - Bonus.mp3\n"},
        {"uri.m3u", "#EXTM3U\n#EXTINF:1,a\n" + FileUri(Song) + "\n#EXTINF:2,b\n" + FileUri(Link) + "\n"},
        {"uri.pls", "[playlist]\nNumberOfEntries=2\nFile1=" + FileUri(Song) + "\nFile2=" + FileUri(Link) + "\n"},
    };
    for (const auto& Playlist : Playlists) {
        SCOPED_TRACE(Playlist.Name);
        const std::string Path = Home / ("Album/" + std::string(Playlist.Name));
        fixture::WriteFile(Path, Playlist.Text);
        TListedFiles Listed;
        if (std::string_view(Playlist.Name).ends_with(".m3u"))
            Listed.LoadM3UPlaylist(Path);
        else
            Listed.LoadPLSPlaylist(Path);
        EXPECT_EQ(Listed.Paths, Expected());
    }
}

TEST_P(LinkRule, TheRuleAloneFromAFolderOrByPath)
{
    const int Album = ::open((Home / "Album").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(Album, 0);
    EXPECT_EQ(LinkLeadsToMp3File(Album, "03 - Bonus.mp3"), GetParam().Listed);
    ::close(Album);
    EXPECT_EQ(LinkLeadsToMp3File(AT_FDCWD, Link), GetParam().Listed);
}

std::string CaseName(const ::testing::TestParamInfo<TLinkCase>& Info)
{
    std::string Name;
    for (const char C : std::string(Info.param.What))
        Name += std::isalnum(static_cast<unsigned char>(C)) ? C : '_';
    return Name;
}

INSTANTIATE_TEST_SUITE_P(Links, LinkRule, ::testing::ValuesIn(Cases), CaseName);

// A name that is no link is taken as the file itself.
TEST(LinkRuleNoLink, ANameThatIsNoLinkIsTakenAsTheFileItself)
{
    fixture::TempDir Dir;
    fixture::WriteMp3(Dir / "song.mp3", 300, std::nullopt);
    fixture::WriteFile(Dir / "notes.txt", "x");
    fs::create_directory(Dir / "folder.mp3");
    const struct {
        std::string Path;
        bool Mp3File;
    } Cases[] = {
        {Dir / "song.mp3", true},     {Dir / "notes.txt", false}, {Dir / "folder.mp3", false},
        {Dir / "missing.mp3", false}, {Dir / "song.mp3/", false}, {"", false},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(LinkLeadsToMp3File(AT_FDCWD, Case.Path), Case.Mp3File) << Case.Path;
}

} // namespace
