// Reading PLS playlists into the files they list.
#include "core/ListedFiles.h"
#include "support/PlaylistFolder.h"
#include "core/ResolveEntryPath.h"
#include "platform/system/FileAttributes.h"
#include "platform/system/FileStream.h"
#include "platform/system/IniFile.h"
#include "tag/Mp3Name.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// GoogleTest builds a new fixture object for each test, so no test sees the playlist or the
// gathered entries of another. The folder and the list are shared only by the steps of one test.
class PLSPlaylist : public ::testing::Test {
protected:
    // Writes the text as list.pls and reads it.
    std::vector<std::string> Load(const std::string& Text)
    {
        // Loading appends to Listed and clears nothing first. A test that loads twice must call
        // Listed.Clear() in between, or it gets back the entries of both reads.
        Listed.LoadPLSPlaylist(Folder.Write("list.pls", Text));
        return Listed.Paths;
    }

    // Supplies the files that the entries name, and the folder path that the expected lists are
    // built from.
    TPlaylistFolder Folder;
    TListedFiles Listed;
};

struct TPLSCase {
    // Also becomes the last part of the GoogleTest test name, so it must be unique among the cases
    // and hold only letters, digits and underscores.
    const char* Name;
    // May hold "{dir}" and "{winroot}" too. The cases are built before a test has its folder, so
    // these marks reach Folder.Write as they stand.
    std::string Text;
    // Compared as a whole vector: order and repeats count, and an empty list means that the read
    // must hand on nothing.
    std::vector<std::string> Listed; // with "{dir}" for the playlist's folder
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TPLSCase. Without it, a failing case would be reported as a dump of the struct's bytes instead
// of its name.
void PrintTo(const TPLSCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

// Adds the parameter to the plain fixture by inheritance, so the TEST_F tests below can use
// PLSPlaylist without having one.
class PLSPlaylistKeys : public PLSPlaylist, public ::testing::WithParamInterface<TPLSCase> {};

TEST_P(PLSPlaylistKeys, ListTheExistingFilesOfFile1ToFileN)
{
    EXPECT_EQ(Load(GetParam().Text), Folder.Expand(GetParam().Listed));
}

// Many cases name files that do exist, so that only the rule under test can keep them out. With
// the count "$2", read as 2, File3 is left out although c.mp3 is there. In QuotedValues the
// unmatched quotes of File3 are not removed, so its value names no MP3 file. In
// LargestCountWithThreeKeys the result follows the key numbers 1, 1000000, 2147483647 and not the
// order of the lines.
INSTANTIATE_TEST_SUITE_P(
    Cases, PLSPlaylistKeys,
    ::testing::Values(
        TPLSCase{"FirstAndThirdOfThree",
                 "[playlist]\nNumberOfEntries=3\nFile1=a.mp3\nFile3=c.mp3\n",
                 {"{dir}/a.mp3", "{dir}/c.mp3"}},
        TPLSCase{"NamesInAnyCase",
                 "[Playlist]\r\nnumberofentries=2\r\nfile1=a.mp3\r\nFILE2=b.mp3\r\n",
                 {"{dir}/a.mp3", "{dir}/b.mp3"}},
        TPLSCase{"InTheOrderOfTheirNumbers",
                 "[playlist]\nFile3=c.mp3\nFile1=a.mp3\nFile2=b.mp3\nNumberOfEntries=3\n",
                 {"{dir}/a.mp3", "{dir}/b.mp3", "{dir}/c.mp3"}},
        TPLSCase{"QuotedValues",
                 "[playlist]\nNumberOfEntries=4\nFile1=\"a.mp3\"\nFile2='b.mp3'\nFile3=\"c.mp3'\nFile4=  \"d.mp3\"  \n",
                 {"{dir}/a.mp3", "{dir}/b.mp3", "{dir}/d.mp3"}},
        TPLSCase{"BlanksAroundKeysAndValues",
                 "[playlist]\n NumberOfEntries = 2 \n File1 =  a.mp3  \nFile2\t=\tb.mp3\n",
                 {"{dir}/a.mp3", "{dir}/b.mp3"}},
        TPLSCase{"OnlyUpToTheCount",
                 "[playlist]\nNumberOfEntries=2\nFile1=a.mp3\nFile2=b.mp3\nFile3=c.mp3\n",
                 {"{dir}/a.mp3", "{dir}/b.mp3"}},
        TPLSCase{"HexadecimalCount",
                 "[playlist]\nNumberOfEntries=$2\nFile1=a.mp3\nFile2=b.mp3\nFile3=c.mp3\n",
                 {"{dir}/a.mp3", "{dir}/b.mp3"}},
        TPLSCase{"CountThatIsNotANumber", "[playlist]\nNumberOfEntries=three\nFile1=a.mp3\n", {}},
        TPLSCase{"CountFollowedByText", "[playlist]\nNumberOfEntries=3 songs\nFile1=a.mp3\n", {}},
        TPLSCase{"CountAboveTheIntegerRange", "[playlist]\nNumberOfEntries=2147483648\nFile1=a.mp3\n", {}},
        TPLSCase{"NegativeCount", "[playlist]\nNumberOfEntries=-1\nFile1=a.mp3\n", {}},
        TPLSCase{"ZeroCount", "[playlist]\nNumberOfEntries=0\nFile1=a.mp3\n", {}},
        TPLSCase{"NoCount", "[playlist]\nFile1=a.mp3\nFile2=b.mp3\n", {}},
        TPLSCase{"CountInAnotherSection", "[other]\nNumberOfEntries=1\n[playlist]\nFile1=a.mp3\n", {}},
        TPLSCase{"NoPlaylistSection", "[other]\nNumberOfEntries=1\nFile1=a.mp3\n", {}},
        // A claimed count far above the keys present: only these are read.
        TPLSCase{"LargestCountWithThreeKeys",
                 "[playlist]\nNumberOfEntries=2147483647\nFile1=a.mp3\nFile2147483647=c.mp3\nFile1000000=b.mp3\n",
                 {"{dir}/a.mp3", "{dir}/b.mp3", "{dir}/c.mp3"}},
        // 4294967297 would wrap round to 1 in 32 bits.
        TPLSCase{"NumbersBeyondTheCountAreNotRead",
                 "[playlist]\nNumberOfEntries=2147483647\nFile4294967297=a.mp3\nFile2147483648=b.mp3\n",
                 {}},
        TPLSCase{"KeysThatNoNumberSpells",
                 "[playlist]\nNumberOfEntries=9\nFile0=a.mp3\nFile01=a.mp3\nFile+2=b.mp3\nFile 3=c.mp3\nFile-4=d.mp3\n"
                 "File5x=a.mp3\nFiles6=b.mp3\nFile=c.mp3\nTitle7=d.mp3\n",
                 {}},
        TPLSCase{
            "FirstOfRepeatedKeysWins", "[playlist]\nNumberOfEntries=1\nFile1=a.mp3\nfile1=b.mp3\n", {"{dir}/a.mp3"}},
        TPLSCase{
            "FirstOfRepeatedSectionsWins",
            "[playlist]\nNumberOfEntries=1\nFile1=a.mp3\n[PLAYLIST]\nNumberOfEntries=2\nFile1=b.mp3\nFile2=c.mp3\n",
            {"{dir}/a.mp3"}},
        TPLSCase{"EmptyAndMissingEntriesAreSkipped",
                 "[playlist]\nNumberOfEntries=5\nFile1=\nFile2=\"\"\nFile3=missing.mp3\nFile5=d.mp3\n",
                 {"{dir}/d.mp3"}},
        // Changed with playlists listing only MP3 files: notes.txt was listed
        // here before.
        TPLSCase{"FilesOfOtherKindsThatExist",
                 "[playlist]\nNumberOfEntries=4\nFile1=notes.txt\nFile2=UPPER.MP3\nFile3=gone.txt\nFile4=gone.MP3\n",
                 {"{dir}/UPPER.MP3"}},
        // A downloaded playlist cannot put other files in the list (and so
        // under the update): only names ending in ".mp3", in any case, count.
        TPLSCase{"OnlyMp3NamesAreListed",
                 "[playlist]\nNumberOfEntries=6\nFile1=sub/../.bashrc\nFile2={dir}/notes.txt\nFile3=Mixed.Mp3\n"
                 "File4={winroot}\\.bashrc\nFile5=\"UPPER.MP3\"\nFile6={dir}/sub/../a.mp3\n",
                 {"{dir}/Mixed.Mp3", "{dir}/UPPER.MP3", "{dir}/sub/../a.mp3"}},
        TPLSCase{"FoldersAreSkipped", "[playlist]\nNumberOfEntries=2\nFile1=dir.mp3\nFile2=sub\n", {}},
        TPLSCase{
            "RelativeWithBackslashes", "[playlist]\r\nNumberOfEntries=1\r\nFile1=sub\\b.mp3\r\n", {"{dir}/sub/b.mp3"}},
        TPLSCase{"RootedOnThePlaylistsDrive",
                 "[playlist]\r\nNumberOfEntries=1\r\nFile1={winroot}\\Music\\a.mp3\r\n",
                 {"{dir}/Music/a.mp3"}},
        // Network entries are taken unchanged, as in M3U playlists.
        TPLSCase{"NetworkEntryThatDoesNotExist",
                 "[playlist]\r\nNumberOfEntries=1\r\nFile1=\\\\server\\music\\a.mp3\r\n",
                 {}},
        TPLSCase{"NetworkFormThatNamesAFile",
                 "[playlist]\r\nNumberOfEntries=1\r\nFile1={winroot}\\\\a.mp3\r\n",
                 {"{dir}//a.mp3"}},
        TPLSCase{"StreamAddress", "[playlist]\nNumberOfEntries=1\nFile1=http://radio.example.com:8000/\n", {}},
        // Linux players write file URIs: the decoded bytes name the file, also
        // when they are not UTF-8. Other schemes name no file.
        TPLSCase{
            "FileUris",
            "[playlist]\nNumberOfEntries=5\nFile1=file://{dir}/sch%F6n.mp3\nFile2=\"file://localhost{dir}/c.mp3\"\n"
            "File3=file://{dir}/notes.txt#.mp3\nFile4=sftp://host{dir}/a.mp3\nFile5=file:///nowhere/a.mp3\n",
            {"{dir}/sch\xF6n.mp3", "{dir}/c.mp3"}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// No path has a drive part here: a rooted entry names the same file whatever
// the playlist's own path begins with, also "//", which Linux reads as "/".
TEST_F(PLSPlaylist, RootedEntriesIgnoreTwoSlashesBeginningThePlaylistsPath)
{
    const std::string Path = Folder.Write(
        "list.pls", "[playlist]\r\nNumberOfEntries=2\r\nFile1={winroot}\\Music\\a.mp3\r\nFile2={dir}/b.mp3\r\n");
    // Folder's path is absolute, so the added slash makes the playlist's path begin with "//".
    Listed.LoadPLSPlaylist("/" + Path);
    // The paths are compared as text. An entry that took over the "//" would fail here, even
    // though Linux would open the same file.
    EXPECT_EQ(Listed.Paths, (std::vector<std::string>{Folder / "Music/a.mp3", Folder / "b.mp3"}));
}

TEST_F(PLSPlaylist, PlaylistThatDoesNotExistOrIsAFolderAddsNothing)
{
    for (const std::string& Path : {Folder / "missing.pls", Folder / "sub"}) {
        SCOPED_TRACE(Path);
        // Unlike the M3U read, which raises EFOpenError for such paths, the PLS read treats them
        // as a playlist without entries.
        EXPECT_NO_THROW(Listed.LoadPLSPlaylist(Path));
        EXPECT_TRUE(Listed.Paths.empty());
    }
}

// Walking the keys present gives what looking up File1 to FileN one by one
// gives, for keys in every spelling and counts on both sides of them.
TEST_F(PLSPlaylist, SameEntriesAsLookingUpEachNumber)
{
    // All thirteen files exist, so a key accepted by mistake, such as "File04" or "File+6", would
    // show up in the list instead of being dropped as a missing file.
    for (int i = 1; i <= 13; ++i)
        fixture::WriteMp3(Folder / (std::to_string(i) + ".mp3"), 200, std::nullopt);
    // With a count of 13 this lists 1, 3, 7, 8, sub/b, 11, 12 and 13. The second File7 loses to
    // the first, File2 is empty and the file of File9 is missing. The count must remain the last
    // line, because the loop below replaces everything from it to the end.
    const std::string Path = Folder.Write("list.pls",
                                          "[playlist]\n"
                                          "File7=7.mp3\nfile3=3.mp3\nFILE1=1.mp3\nFile12=12.mp3\n"
                                          "File2=\nFile04=4.mp3\nFile 5=5.mp3\nFile+6=6.mp3\n"
                                          "FiLe8=8.mp3\nfile7=13.mp3\nFile0=13.mp3\nFile9=missing.mp3\n"
                                          "File10=sub\\b.mp3\nFile11=\"11.mp3\"\nFile13=13.mp3\n"
                                          "NumberOfEntries=0\n");
    // One object serves all rounds, since they rewrite only the count and the lookups read only
    // the File keys.
    const TIniFile Ini(Path);
    for (const std::int32_t Count : {-1, 0, 1, 2, 3, 7, 8, 11, 12, 13, 14, 100, 2147483647}) {
        SCOPED_TRACE(Count);
        // No key above 13 exists, so the lookups can stop at 100.
        std::vector<std::string> Expected;
        // The limit also keeps the loop finite: no 32-bit i exceeds 2147483647, so ++i would
        // overflow.
        for (std::int32_t i = 1; i <= std::min(Count, 100); ++i) {
            // Asks for one spelling per number, "File3" for 3. It finds "file3" because key names
            // ignore case, but never asks for "File04".
            const std::string Entry(Ini.KeyLines("playlist").Value("File" + std::to_string(i)));
            if (Entry.empty())
                continue;
            const std::optional<std::string> Resolved = ResolveEntryPath(Entry, Path);
            // Resolved is tested first because an empty optional, from an entry that names no
            // file, must not be dereferenced.
            if (Resolved && IsMp3Name(*Resolved) && FileExists(*Resolved))
                Expected.push_back(*Resolved);
        }
        std::string Text = fixture::ReadFile(Path);
        // Replacing up to npos removes the previous round's digits whatever their number.
        Text.replace(Text.find("NumberOfEntries="), std::string::npos,
                     "NumberOfEntries=" + std::to_string(Count) + "\n");
        fixture::WriteFile(Path, Text);

        // Without this, the round for 2 would still hold 1.mp3 from the round for 1 and list it
        // twice.
        Listed.Clear();
        Listed.LoadPLSPlaylist(Path);
        EXPECT_EQ(Listed.Paths, Expected);
    }
}

} // namespace
