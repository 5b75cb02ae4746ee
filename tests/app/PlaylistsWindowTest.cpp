// Playlists read into the window's file list: appended to what it holds, in
// one batch that every way out closes, and no component left behind. What a
// playlist lists is tested with the readers themselves (tests/core).
#include "app/Unit1.h"

#include "app/ListedEntries.h"
#include "platform/system/FileStream.h"
#include "platform/ui/ListView.h"
#include "support/PlaylistFolder.h"
#include "tag/ID3TagV1.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class PlaylistWindow : public ::testing::Test {
protected:
    TPlaylistFolder Folder;
    TfrmMain Form;
};

// Changed with playlists listing only MP3 files: notes.txt, listed here
// before by its file name, is left out.
TEST_F(PlaylistWindow, EntriesAreAppendedWithTheirCaptions)
{
    TID3TagV1 Tag(nullptr);
    Form.AddFileEntry(Tag, Folder / "d.mp3");
    Form.LoadM3UPlaylist(Folder.Write("list.m3u",
                                      "#EXTM3U\r\n#EXTINF:1,x\r\na.mp3\r\n#EXTINF:2,y\r\nb.mp3\r\n"
                                      "#EXTINF:3,z\r\nnotes.txt\r\n#EXTINF:4,w\r\nUPPER.MP3\r\n"));
    EXPECT_EQ(ListedPaths(Form),
              (std::vector<std::string>{Folder / "d.mp3", Folder / "a.mp3", Folder / "b.mp3", Folder / "UPPER.MP3"}));
    EXPECT_EQ(ListedCaptions(Form), (std::vector<std::string>{"d.mp3", "Artist A - Song A", "b.mp3", "Upper - Case"}));
    EXPECT_EQ(Form.lvFiles->UpdateCount(), 0);

    Form.LoadPLSPlaylist(Folder.Write("list.pls", "[playlist]\r\nNumberOfEntries=2\r\nFile1=c.mp3\r\nFile2=a.mp3\r\n"));
    EXPECT_EQ(ListedCaptions(Form),
              (std::vector<std::string>{"d.mp3", "Artist A - Song A", "b.mp3", "Upper - Case", "c.mp3",
                                        "Artist A - Song A"}));
    EXPECT_EQ(Form.lvFiles->UpdateCount(), 0);
}

// A playlist that cannot be read raises the file error before any entry is
// added, and leaves no batch open and no component behind.
TEST_F(PlaylistWindow, M3UPlaylistThatCannotBeReadRaisesTheFileError)
{
    TID3TagV1 Tag(nullptr);
    Form.AddFileEntry(Tag, Folder / "d.mp3");
    const int Components = Form.ComponentCount();
    const std::string Locked = Folder.Write("locked.m3u", "#EXTM3U\n#EXTINF:1,x\na.mp3\n");
    TFileStream Holder(Locked, TFileAccess::ReadWrite, TFileShare::DenyAll);

    for (const std::string& Path : {Folder / "missing.m3u", Folder / "sub", Locked}) {
        SCOPED_TRACE(Path);
        try {
            Form.LoadM3UPlaylist(Path);
            ADD_FAILURE() << "no error";
        } catch (const EFOpenError& Error) {
            EXPECT_EQ(std::string(Error.what()), "Cannot open file " + Path);
        }
        EXPECT_EQ(ListedPaths(Form), std::vector<std::string>{Folder / "d.mp3"});
        EXPECT_EQ(Form.lvFiles->UpdateCount(), 0);
        EXPECT_EQ(Form.ComponentCount(), Components);
    }
}

TEST_F(PlaylistWindow, PLSPlaylistThatDoesNotExistOrIsAFolderAddsNothing)
{
    for (const std::string& Path : {Folder / "missing.pls", Folder / "sub"}) {
        SCOPED_TRACE(Path);
        EXPECT_NO_THROW(Form.LoadPLSPlaylist(Path));
        EXPECT_EQ(Form.lvFiles->Count(), 0);
        EXPECT_EQ(Form.lvFiles->UpdateCount(), 0);
    }
}

// A file in use in the middle ends the read after the entries before it,
// which stay listed, with the batch closed, from either kind of playlist.
TEST_F(PlaylistWindow, FileInUseInTheMiddleEndsTheReadingAfterTheEntriesBeforeIt)
{
    const int Components = Form.ComponentCount();
    TFileStream Holder(Folder / "b.mp3", TFileAccess::ReadWrite, TFileShare::DenyAll);
    const std::string M3U = Folder.Write("list.m3u",
                                         "#EXTM3U\n#EXTINF:1,x\na.mp3\n#EXTINF:2,y\nb.mp3\n#EXTINF:3,z\nc.mp3\n");
    const std::string PLS = Folder.Write("list.pls",
                                         "[playlist]\nNumberOfEntries=3\nFile1=a.mp3\nFile2=b.mp3\nFile3=c.mp3\n");
    for (const bool IsM3U : {true, false}) {
        SCOPED_TRACE(IsM3U ? "M3U" : "PLS");
        Form.ClearEntries();
        try {
            if (IsM3U)
                Form.LoadM3UPlaylist(M3U);
            else
                Form.LoadPLSPlaylist(PLS);
            ADD_FAILURE() << "no error";
        } catch (const EFOpenError& Error) {
            EXPECT_EQ(std::string(Error.what()), "Cannot open file " + Folder / "b.mp3");
        }
        EXPECT_EQ(ListedPaths(Form), std::vector<std::string>{Folder / "a.mp3"});
        EXPECT_EQ(Form.lvFiles->UpdateCount(), 0);
        EXPECT_EQ(Form.ComponentCount(), Components);
    }
}

} // namespace
