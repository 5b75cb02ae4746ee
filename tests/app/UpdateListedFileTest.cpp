// The update writes only the file that was listed. However an entry was
// listed, a name that leads to another file by the time of the update (the
// file replaced by a link to a file elsewhere, a folder on the path swapped
// for a link) ends the run with the file error, and the other file keeps
// every byte.
#include "EditorWindow.h"

#include "platform/ui/PopupMenu.h"
#include "support/gui/BoxRecorder.h"
#include "support/gui/ModalWindows.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>
#include <vector>

using fixture::LastTrailer;
using fixture::ReadFile;

namespace {

// One way of listing a file of the folder Album: each fills the list with
// that one entry.
struct TListing {
    const char* Name;
    const char* FileName;
    std::function<void(TfrmMain& Form, const std::string& Album, const std::string& File)> List;
};

const TListing Listings[] = {
    {"Drop", "song.mp3",
     [](TfrmMain& Form, const std::string&, const std::string& File) { Form.WMDropFiles(&Form, {File}); }},
    // A dropped name that is not read while listed: it is looked up.
    {"DropNotNamedMp3", "song.bin",
     [](TfrmMain& Form, const std::string&, const std::string& File) { Form.WMDropFiles(&Form, {File}); }},
    {"OpenDialog", "song.mp3",
     [](TfrmMain& Form, const std::string& Album, const std::string&) {
         TBoxRecorder Merge; // "Merge playlists?": any answer but No keeps the list
         TWhenShown<QFileDialog> Dialog([&](QFileDialog& Open) {
             Open.setDirectory(QString::fromStdString(Album));
             auto* Edit = Open.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
             ASSERT_NE(Edit, nullptr);
             Open.activateWindow();
             ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &Open; }));
             Edit->setFocus();
             Edit->setText(QStringLiteral("song.mp3"));
             QTest::keyClick(Edit, Qt::Key_Return);
         });
         Form.miLoadFile->trigger();
         EXPECT_TRUE(Dialog.Shown);
     }},
    {"CommandLine", "song.mp3",
     [](TfrmMain& Form, const std::string& Album, const std::string&) {
         Form.OpenCommandLineFiles({"song.mp3"}, Album + "/");
     }},
    {"M3U", "song.mp3",
     [](TfrmMain& Form, const std::string& Album, const std::string&) {
         fixture::WriteFile(Album + "/list.m3u", "#EXTM3U\n#EXTINF:1,Song\nsong.mp3\n");
         Form.LoadM3UPlaylist(Album + "/list.m3u");
     }},
    {"PLS", "song.mp3",
     [](TfrmMain& Form, const std::string& Album, const std::string&) {
         fixture::WriteFile(Album + "/list.pls", "[playlist]\nNumberOfEntries=1\nFile1=song.mp3\n");
         Form.LoadPLSPlaylist(Album + "/list.pls");
     }},
    {"Folder", "song.mp3",
     [](TfrmMain& Form, const std::string& Album, const std::string&) { Form.LoadDirectory(Album); }},
};

void PrintTo(const TListing& Listing, std::ostream* Out)
{
    *Out << Listing.Name;
}

enum class TSwap {
    FileForLink,   // the file replaced by a link to the file elsewhere
    FolderForLink, // the folder swapped for a link to the folder elsewhere
};

void PrintTo(TSwap Swap, std::ostream* Out)
{
    *Out << (Swap == TSwap::FileForLink ? "file swapped for a link" : "folder swapped for a link");
}

using TCase = std::tuple<TListing, TSwap>;

class UpdateListedFile : public EditorWindow, public ::testing::WithParamInterface<TCase> {};

TEST_P(UpdateListedFile, ANameThatLeadsElsewhereByNowEndsTheRunWithTheFileError)
{
    const auto& [Listing, Swap] = GetParam();
    const std::string Album = Dir / "album", Elsewhere = Dir / "elsewhere";
    std::filesystem::create_directory(Album);
    std::filesystem::create_directory(Elsewhere);
    const std::string File = Album + "/" + Listing.FileName, Other = Elsewhere + "/" + Listing.FileName;
    fixture::WriteMp3(File, 1000, Tag("Song", "Band"));
    // Another user's file, say, or one under /root with sudo.
    const std::string OtherBytes = std::string(500, 'o') + "\n";
    fixture::WriteFile(Other, OtherBytes);

    // A tagged file first, so that the property list holds a tag to write
    // also when the listed file is not read (not named ".mp3").
    const std::string Lead = Mp3("lead.mp3", Tag("Lead", "Band"));
    List({Lead});
    Listing.List(Form, Album, File);
    ASSERT_EQ(Form.lvFiles->Count(), 2);
    const std::string Path = Form.EntryPath(1);
    Select({0, 1});
    SetValue(TPropertyRow::Album, "echo owned");

    if (Swap == TSwap::FileForLink) {
        std::filesystem::remove(File);
        std::filesystem::create_symlink(Other, File);
    } else {
        std::filesystem::rename(Album, Dir / "album.old");
        std::filesystem::create_directory_symlink(Elsewhere, Album);
    }
    TBoxRecorder Boxes;
    ClickUpdate();

    ASSERT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_EQ(Boxes.Shown[0].Type, TMsgDlgType::Error);
    EXPECT_EQ(Boxes.Shown[0].Text, "Cannot open file " + Path + ".");
    EXPECT_EQ(LastTrailer(Lead).substr(63, 10), "echo owned"); // the file before it was written
    EXPECT_TRUE(ReadFile(Other) == OtherBytes) << "the file elsewhere was written";
    EXPECT_EQ(fixture::ModeOf(Other), 0644u);
}

INSTANTIATE_TEST_SUITE_P(Listings, UpdateListedFile,
                         ::testing::Combine(::testing::ValuesIn(Listings),
                                            ::testing::Values(TSwap::FileForLink, TSwap::FolderForLink)),
                         [](const auto& Info) {
                             return std::string(std::get<0>(Info.param).Name) +
                                 (std::get<1>(Info.param) == TSwap::FileForLink ? "_FileForLink" : "_FolderForLink");
                         });

// A link that leads to the listed file is written through, and a file
// written over in place is still the file listed.
class UpdateThroughLinks : public EditorWindow {};

TEST_F(UpdateThroughLinks, ALinkToTheListedFileAndAFileChangedInPlaceAreWritten)
{
    const std::string Song = Mp3("song.mp3", Tag("Song", "Band"));
    const std::string Link = Dir / "link.mp3";
    std::filesystem::create_symlink(Song, Link);
    const std::string Other = Mp3("other.mp3", Tag("Other", "Band"));
    List({Link, Other});
    Select({0, 1});
    SetValue(TPropertyRow::Title, "New");
    fixture::WriteMp3(Other, 600, std::nullopt); // truncated and written again: the same file
    TBoxRecorder Boxes;
    ClickUpdate();

    EXPECT_TRUE(Boxes.Shown.empty());
    EXPECT_EQ(LastTrailer(Song).substr(3, 3), "New");
    EXPECT_EQ(ReadFile(Other).size(), 600u + 128u);
    EXPECT_TRUE(std::filesystem::is_symlink(Link));
}

} // namespace
