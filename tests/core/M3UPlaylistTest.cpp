// Reading M3U playlists into the files they list.
#include "core/ListedFiles.h"
#include "support/PlaylistFolder.h"
#include "platform/system/FileStream.h"
#include "tag/ID3TagV1.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

class M3UPlaylist : public ::testing::Test {
protected:
    // Writes the text as list.m3u and reads it.
    std::vector<std::string> Load(const std::string& Text)
    {
        Listed.LoadM3UPlaylist(Folder.Write("list.m3u", Text));
        return Listed.Paths;
    }

    TPlaylistFolder Folder;
    TListedFiles Listed;
};

struct TM3UCase {
    const char* Name;
    std::string Text;
    std::vector<std::string> Listed; // with "{dir}" for the playlist's folder
};

void PrintTo(const TM3UCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class M3UPlaylistLines : public M3UPlaylist, public ::testing::WithParamInterface<TM3UCase> {};

TEST_P(M3UPlaylistLines, ListsEveryExistingEntry)
{
    EXPECT_EQ(Load(GetParam().Text), Folder.Expand(GetParam().Listed));
}

// The cases marked "changed" listed nothing, or every other entry, while
// lines were read as fixed pairs of an information line and an entry line
// after an exact "#EXTM3U" first line. Now every line starting with "#" is a
// comment or directive and every other line that is not empty an entry.
INSTANTIATE_TEST_SUITE_P(
    Cases, M3UPlaylistLines,
    ::testing::Values(
        TM3UCase{"InformationAndEntryPairs",
                 "#EXTM3U\r\n#EXTINF:123,Artist A - Song A\r\na.mp3\r\n#EXTINF:61,Someone - B\r\nb.mp3\r\n",
                 {"{dir}/a.mp3", "{dir}/b.mp3"}},
        // Changed: b.mp3 and d.mp3 only.
        TM3UCase{"EntriesWithoutInformationLines",
                 "#EXTM3U\r\na.mp3\r\nb.mp3\r\nc.mp3\r\nd.mp3\r\n",
                 {"{dir}/a.mp3", "{dir}/b.mp3", "{dir}/c.mp3", "{dir}/d.mp3"}},
        // Changed: a.mp3 only.
        TM3UCase{"EmptyLineBetweenPairs",
                 "#EXTM3U\r\n#EXTINF:1,x\r\na.mp3\r\n\r\n#EXTINF:2,y\r\nb.mp3\r\n",
                 {"{dir}/a.mp3", "{dir}/b.mp3"}},
        // Changed: nothing.
        TM3UCase{"BlankLineAfterTheHeader",
                 "#EXTM3U\n\n#EXTINF:1,x\na.mp3\n#EXTINF:2,y\nb.mp3\n",
                 {"{dir}/a.mp3", "{dir}/b.mp3"}},
        TM3UCase{"EmptyEntryIsSkippedAndLaterLinesRead",
                 "#EXTM3U\r\n#EXTINF:1,x\r\n\r\n#EXTINF:2,y\r\nb.mp3\r\n",
                 {"{dir}/b.mp3"}},
        TM3UCase{"LineFeedsOnly", "#EXTM3U\n#EXTINF:1,x\na.mp3\n#EXTINF:2,y\nb.mp3\n", {"{dir}/a.mp3", "{dir}/b.mp3"}},
        TM3UCase{
            "CarriageReturnsOnly", "#EXTM3U\r#EXTINF:1,x\ra.mp3\r#EXTINF:2,y\rb.mp3\r", {"{dir}/a.mp3", "{dir}/b.mp3"}},
        TM3UCase{"NoLineEndAfterTheLastLine", "#EXTM3U\r\n#EXTINF:1,x\r\nc.mp3", {"{dir}/c.mp3"}},
        // LF CR is two line ends, with an empty line between them.
        TM3UCase{"LineFeedThenCarriageReturnIsTwoLineEnds", "#EXTM3U\n\rc.mp3\n", {"{dir}/c.mp3"}},
        TM3UCase{"MixedLineEnds",
                 "#EXTM3U\r\n#EXTINF:1,x\na.mp3\r#EXTINF:2,y\r\nb.mp3\n\rc.mp3\r\nsub/b.mp3",
                 {"{dir}/a.mp3", "{dir}/b.mp3", "{dir}/c.mp3", "{dir}/sub/b.mp3"}},
        // Changed: a.mp3 only.
        TM3UCase{"EntryAfterAnEntry", "#EXTM3U\n#EXTINF:1,x\na.mp3\nb.mp3\n", {"{dir}/a.mp3", "{dir}/b.mp3"}},
        // Changed: nothing, in each of these five.
        TM3UCase{"PlainListWithoutHeader",
                 "a.mp3\nb.mp3\nc.mp3\nd.mp3\n",
                 {"{dir}/a.mp3", "{dir}/b.mp3", "{dir}/c.mp3", "{dir}/d.mp3"}},
        TM3UCase{"HeaderInLowerCase", "#extm3u\n#EXTINF:1,x\na.mp3\n", {"{dir}/a.mp3"}},
        TM3UCase{"HeaderWithBlanksAfterIt", "#EXTM3U \t\n#EXTINF:1,x\na.mp3\n", {"{dir}/a.mp3"}},
        TM3UCase{"HeaderAfterAByteOrderMark", "\xEF\xBB\xBF#EXTM3U\r\n#EXTINF:1,x\r\na.mp3\r\n", {"{dir}/a.mp3"}},
        TM3UCase{"ByteOrderMarkBeforeAPlainEntry",
                 "\xEF\xBB\xBF"
                 "a.mp3\nb.mp3\n",
                 {"{dir}/a.mp3", "{dir}/b.mp3"}},
        // Changed: every other entry.
        TM3UCase{"DirectivesBetweenInformationAndEntry",
                 "#EXTM3U\n#PLAYLIST:Evening\n#EXTINF:1,x\n#EXTGRP:Rock\n#EXTALB:Album\na.mp3\n"
                 "#EXTINF:2,y\n#EXTGRP:Pop\nb.mp3\n#EXTINF:3,z\nc.mp3\n",
                 {"{dir}/a.mp3", "{dir}/b.mp3", "{dir}/c.mp3"}},
        TM3UCase{"LinesThatAreOnlyAHashSign", "#\na.mp3\n#\n#\nb.mp3\n#", {"{dir}/a.mp3", "{dir}/b.mp3"}},
        TM3UCase{"CommentsOnly", "# a.mp3\n#EXTINF:1,x\n#b.mp3\n", {}},
        TM3UCase{"HeaderAndCommentsOnly", "\xEF\xBB\xBF#EXTM3U\r\n#EXTINF:1,x\r\n#\r\n", {}},
        TM3UCase{"ZeroByteEndsTheText", "#EXTM3U\n#EXTINF:1,x\na.mp3\n#EXTINF:2,y\0\nb.mp3\n"s, {"{dir}/a.mp3"}},
        TM3UCase{"ZeroByteFirst", "\0#EXTM3U\n#EXTINF:1,x\na.mp3\n"s, {}}, TM3UCase{"EmptyFile", "", {}},
        TM3UCase{"HeaderOnly", "#EXTM3U\r\n", {}},
        TM3UCase{"MissingFilesAreSkipped", "#EXTM3U\n#EXTINF:1,x\nmissing.mp3\n#EXTINF:2,y\nc.mp3\n", {"{dir}/c.mp3"}},
        // Changed with playlists listing only MP3 files: notes.txt was listed
        // here before.
        TM3UCase{
            "FilesOfOtherKindsThatExist",
            "#EXTM3U\n#EXTINF:1,x\nnotes.txt\n#EXTINF:2,y\nUPPER.MP3\n#EXTINF:3,z\ngone.txt\n#EXTINF:4,w\ngone.MP3\n",
            {"{dir}/UPPER.MP3"}},
        // A downloaded playlist cannot put other files in the list (and so
        // under the update): only names ending in ".mp3", in any case, count.
        TM3UCase{"OnlyMp3NamesAreListed",
                 "#EXTM3U\n#EXTINF:1,x\nsub/../.bashrc\n#EXTINF:2,y\n{dir}/notes.txt\n#EXTINF:3,z\nMixed.Mp3\n"
                 "#EXTINF:4,w\n{winroot}\\.bashrc\n#EXTINF:5,v\nUPPER.MP3\n#EXTINF:6,u\n{dir}/sub/../a.mp3\n",
                 {"{dir}/Mixed.Mp3", "{dir}/UPPER.MP3", "{dir}/sub/../a.mp3"}},
        TM3UCase{"FoldersAreSkipped", "#EXTM3U\n#EXTINF:1,x\ndir.mp3\n#EXTINF:2,y\nsub\n", {}},
        TM3UCase{"EntryLinesAreNotTrimmed", "#EXTM3U\n#EXTINF:1,x\n a.mp3\n#EXTINF:2,y\nb.mp3 \n", {}},
        TM3UCase{"SameFileTwice", "#EXTM3U\n#EXTINF:1,x\na.mp3\n#EXTINF:2,y\na.mp3\n", {"{dir}/a.mp3", "{dir}/a.mp3"}},
        TM3UCase{"RelativeWithBackslashes", "#EXTM3U\r\n#EXTINF:1,x\r\nsub\\b.mp3\r\n", {"{dir}/sub/b.mp3"}},
        TM3UCase{"RelativeWithSlashes", "#EXTM3U\n#EXTINF:1,x\nsub/b.mp3\n", {"{dir}/sub/b.mp3"}},
        // "\Music\a.mp3" on the playlist's drive, whose drive part is empty.
        TM3UCase{"RootedOnThePlaylistsDrive",
                 "#EXTM3U\r\n#EXTINF:1,x\r\n{winroot}\\Music\\a.mp3\r\n",
                 {"{dir}/Music/a.mp3"}},
        // Taken unchanged, not put after the playlist's folder.
        TM3UCase{"NetworkEntryThatDoesNotExist", "#EXTM3U\r\n#EXTINF:1,x\r\n\\\\server\\music\\a.mp3\r\n", {}},
        TM3UCase{"NetworkFormOfARelativeEntry", "#EXTM3U\r\n#EXTINF:1,x\r\nsub\\\\b.mp3\r\n", {}},
        TM3UCase{"NetworkFormThatNamesAFile", "#EXTM3U\r\n#EXTINF:1,x\r\n{winroot}\\\\a.mp3\r\n", {"{dir}//a.mp3"}},
        // Linux players write file URIs: the decoded bytes name the file, also
        // when they are not UTF-8; the ".mp3" rule looks at the decoded path.
        // Other schemes name no file.
        TM3UCase{"FileUris",
                 "#EXTM3U\n#EXTINF:1,x\nfile://{dir}/sch%F6n.mp3\n#EXTINF:2,y\nFILE://localhost{dir}/sub/b.mp3\n"
                 "#EXTINF:3,z\nfile://{dir}/notes.txt?.mp3\n#EXTINF:4,w\nfile://{dir}/a%2Emp3\n",
                 {"{dir}/sch\xF6n.mp3", "{dir}/sub/b.mp3", "{dir}/a.mp3"}},
        TM3UCase{"OtherUriSchemesNameNoFile",
                 "#EXTM3U\n#EXTINF:1,x\nsmb://server{dir}/a.mp3\n#EXTINF:2,y\nhttp://host{dir}/b.mp3\n"
                 "#EXTINF:3,z\nfile://otherhost{dir}/c.mp3\n",
                 {}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// No path has a drive part here: a rooted entry names the same file whatever
// the playlist's own path begins with, also "//", which Linux reads as "/".
TEST_F(M3UPlaylist, RootedEntriesIgnoreTwoSlashesBeginningThePlaylistsPath)
{
    const std::string Path = Folder.Write(
        "list.m3u", "#EXTM3U\r\n#EXTINF:1,x\r\n{winroot}\\Music\\a.mp3\r\n#EXTINF:2,y\r\n{dir}/b.mp3\r\n");
    Listed.LoadM3UPlaylist("/" + Path);
    EXPECT_EQ(Listed.Paths, (std::vector<std::string>{Folder / "Music/a.mp3", Folder / "b.mp3"}));
}

TEST_F(M3UPlaylist, ReadWhileOthersReadIt)
{
    const std::string Path = Folder.Write("list.m3u", "#EXTM3U\n#EXTINF:1,x\na.mp3\n");
    TFileStream Reader(Path, TFileAccess::Read, TFileShare::DenyWrite);
    Listed.LoadM3UPlaylist(Path);
    EXPECT_EQ(Listed.Paths, std::vector<std::string>{Folder / "a.mp3"});
}

// A playlist that cannot be read raises the file error before any entry is
// handed on.
TEST_F(M3UPlaylist, PlaylistThatCannotBeReadRaisesTheFileError)
{
    const std::string Locked = Folder.Write("locked.m3u", "#EXTM3U\n#EXTINF:1,x\na.mp3\n");
    TFileStream Holder(Locked, TFileAccess::ReadWrite, TFileShare::DenyAll);

    for (const std::string& Path : {Folder / "missing.m3u", Folder / "sub", Locked}) {
        SCOPED_TRACE(Path);
        try {
            Listed.LoadM3UPlaylist(Path);
            ADD_FAILURE() << "no error";
        } catch (const EFOpenError& Error) {
            EXPECT_EQ(std::string(Error.what()), "Cannot open file " + Path);
        }
        EXPECT_TRUE(Listed.Paths.empty());
    }
}

} // namespace
