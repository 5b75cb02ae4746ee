// Files dropped on the window: how each name is listed, the drop as one
// batch, a file that cannot be opened in the middle of a drop, and the drop
// as the window system delivers it.
#include "app/MainWindowFixture.h"

#include "core/PropertyRows.h"
#include "app/ListedEntries.h"
#include "platform/system/FileStream.h"
#include "platform/ui/PictureButton.h"
#include "support/gui/BoxRecorder.h"
#include "tag/ID3TagV1.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

using FileDrop = MainWindowFixture;

struct TDropCase {
    const char* What;
    // Makes what is dropped in the folder; gives the name to drop.
    std::function<std::string(FileDrop&)> Make;
    std::string Caption;
};

void PrintTo(const TDropCase& Case, std::ostream* Out)
{
    *Out << Case.What;
}

class DroppedName : public FileDrop, public ::testing::WithParamInterface<TDropCase> {};

TEST_P(DroppedName, IsListedWithItsCaptionAndItsPath)
{
    const std::string Name = GetParam().Make(*this);
    Drop({Name});
    ASSERT_EQ(Form->lvFiles->Count(), 1);
    EXPECT_EQ(Form->lvFiles->Caption(0), GetParam().Caption);
    EXPECT_EQ(Form->EntryPath(0), Name);
    EXPECT_FALSE(Form->lvFiles->IsSelected(0));
}

// Any kind of name is listed: only MP3 files are read for a tag.
INSTANTIATE_TEST_SUITE_P(
    FileList, DroppedName,
    ::testing::Values(
        TDropCase{"untagged_mp3", [](FileDrop& T) { return T.Mp3("My_Song.mp3"); }, "My Song.mp3"},
        TDropCase{"tag_trimmed", [](FileDrop& T) { return T.Mp3("x.mp3", "Band ", " Song"); }, "Band - Song"},
        TDropCase{"empty_artist", [](FileDrop& T) { return T.Mp3("x.mp3", "", "Only Title"); }, " - Only Title"},
        TDropCase{"upper_case_extension", [](FileDrop& T) { return T.Mp3("LOUD.MP3", "Band", "Song"); }, "Band - Song"},
        TDropCase{"tagged_wav",
                  [](FileDrop& T) {
                      fixture::Trailer Tag;
                      Tag.Artist = "Band";
                      Tag.Title = "Song";
                      return fixture::WriteMp3(T.Dir / "take_1.wav", 1000, Tag);
                  },
                  "take 1.wav"},
        TDropCase{"folder",
                  [](FileDrop& T) {
                      std::filesystem::create_directory(T.Dir / "Best Of");
                      return T.Dir / "Best Of";
                  },
                  "Best Of"},
        TDropCase{"missing_file", [](FileDrop& T) { return T.Dir / "gone_away.mp3"; }, "gone away.mp3"},
        TDropCase{"utf8_name", [](FileDrop& T) { return T.Mp3("Caf\xC3\xA9.mp3"); }, "Caf\xC3\xA9.mp3"}),
    [](const ::testing::TestParamInfo<TDropCase>& Info) { return std::string(Info.param.What); });

TEST_F(FileDrop, AWavAfterATaggedMp3IsListedByItsFileName)
{
    const std::string Wav = Dir / "clip.wav";
    fixture::WriteFile(Wav, fixture::Body(2000));
    Drop({Mp3("a.mp3", "Band", "Song"), Wav});
    EXPECT_EQ(Captions(), (std::vector<std::string>{"Band - Song", "clip.wav"}));
}

// Blanks are part of a name: "track.mp3 " is another file than "track.mp3".
// This test used to pin that a dropped name was trimmed, which listed, and
// then updated, the file without the blanks; names are now taken whole. A
// name ending in a blank does not end in ".mp3", so it is captioned by its
// file name, as any other name that is not read.
TEST_F(FileDrop, NamesWithBlanksAreListedAsTheyAre)
{
    Mp3("track.mp3", "Other", "File");
    const std::vector<std::string> Names = {
        Mp3("track.mp3 ", "Trailing", "Blank"),
        Mp3(" track.mp3", "Leading", "Blank"),
        Mp3("track.mp3\t", "Trailing", "Tab"),
    };
    Drop(Names);
    EXPECT_EQ(ListedPaths(*Form), Names);
    EXPECT_EQ(Captions(), (std::vector<std::string>{"track.mp3 ", "Leading - Blank", "track.mp3\t"}));
}

TEST_F(FileDrop, ALongNameIsTakenWhole)
{
    std::string Folder = Dir.Path();
    for (int i = 0; i < 5; ++i) {
        Folder += "/" + std::string(200, static_cast<char>('a' + i));
        std::filesystem::create_directory(Folder);
    }
    fixture::Trailer Tag;
    Tag.Title = "Deep";
    const std::string Path = fixture::WriteMp3(Folder + "/deep.mp3", 500, Tag);
    ASSERT_GT(Path.size(), 1000u);
    Drop({Path});
    ASSERT_EQ(Form->lvFiles->Count(), 1);
    EXPECT_EQ(Form->EntryPath(0), Path);
    EXPECT_EQ(Form->lvFiles->Caption(0), " - Deep");
}

TEST_F(FileDrop, NamesAreAppendedInTheirOrderAfterTheEntriesThere)
{
    Drop({Mp3("one.mp3"), Mp3("two.mp3")});
    Form->lvFiles->SetSelected(0, true);
    Drop({Mp3("three.mp3"), "", Mp3("one.mp3")});
    EXPECT_EQ(Captions(), (std::vector<std::string>{"one.mp3", "two.mp3", "three.mp3", "one.mp3"}));
    EXPECT_EQ(SelectedItems(), std::vector<int>{0});
    EXPECT_EQ(Form->lvFiles->UpdateCount(), 0);
}

TEST_F(FileDrop, ReleasesItsTagComponent)
{
    const int Components = Form->ComponentCount();
    Drop({Mp3("a.mp3", "Band", "Song")});
    EXPECT_EQ(Form->ComponentCount(), Components);
    // The window's own tag is not the one that read the dropped file.
    EXPECT_TRUE(Form->idtTag->IsEmpty());
}

// Every row that is painted is recorded, then drawn as usual.
class PaintedRows {
public:
    explicit PaintedRows(TListView& List) : FList(List), FDraw(List.OnDrawItem)
    {
        List.OnDrawItem = [this](TListView* Sender, int Item, const QRect& Rect, TOwnerDrawState State) {
            Rows.insert(Item);
            FDraw(Sender, Item, Rect, State);
        };
    }
    ~PaintedRows() { FList.OnDrawItem = FDraw; }
    PaintedRows(const PaintedRows&) = delete;
    PaintedRows& operator=(const PaintedRows&) = delete;

    std::set<int> Rows;

private:
    TListView& FList;
    TListView::TLVDrawItemEvent FDraw;
};

TEST_F(FileDrop, TheListRepaintsAfterADropAndShowsTheNewEntries)
{
    QCoreApplication::processEvents();
    PaintedRows Painted(*Form->lvFiles);
    Drop({Mp3("a.mp3"), Mp3("b.mp3"), Mp3("c.mp3")});
    EXPECT_TRUE(QTest::qWaitFor([&] { return Painted.Rows == std::set<int>{0, 1, 2}; }, 2000));
}

// A file held open by someone who denies every other open.
class FileDropWithALockedFile : public FileDrop {
protected:
    std::string Before = Mp3("before.mp3", "Band", "Before");
    std::string Locked = Mp3("locked.mp3", "Band", "Locked");
    std::string After = Mp3("after.mp3", "Band", "After");
    TFileStream Holder{Locked, TFileAccess::Read, TFileShare::DenyAll};
};

TEST_F(FileDropWithALockedFile, EndsTheDropAndTheBatchAndLeavesTheEntriesBeforeIt)
{
    Form->lvFiles->BeginUpdate(); // an outer batch stays open
    EXPECT_THROW(Form->WMDropFiles(Form.get(), {Before, Locked, After}), EFOpenError);
    EXPECT_EQ(Form->lvFiles->UpdateCount(), 1);
    Form->lvFiles->EndUpdate();
    EXPECT_EQ(Captions(), std::vector<std::string>{"Band - Before"});
}

TEST_F(FileDropWithALockedFile, ShowsTheErrorBoxAndTheWindowGoesOn)
{
    TBoxRecorder Boxes;
    const int Components = Form->ComponentCount();
    Drop({Before, Locked, After});

    EXPECT_EQ(Captions(), std::vector<std::string>{"Band - Before"});
    EXPECT_EQ(Form->lvFiles->UpdateCount(), 0);
    EXPECT_EQ(Form->ComponentCount(), Components);
    ASSERT_EQ(Boxes.Shown.size(), 1u);
    const TMessageBox& Box = Boxes.Shown[0];
    EXPECT_EQ(Box.Type, TMsgDlgType::Error);
    EXPECT_EQ(Box.Caption, "MPEG 1 Layer 3 Larkspur");
    EXPECT_EQ(Box.Text, "Cannot open file " + Locked + ".");
    ASSERT_EQ(Box.Buttons.size(), 1u);
    EXPECT_EQ(Box.Buttons[0].Result, TModalResult::Ok);

    // The window stays usable.
    Drop({After});
    EXPECT_EQ(Captions(), (std::vector<std::string>{"Band - Before", "Band - After"}));
    EXPECT_EQ(Boxes.Shown.size(), 1u);
}

// Drops arrive as the window system delivers them: a drag enters the window
// over the file list, then the URLs are dropped there.
class WindowSystemDrop : public FileDrop {
protected:
    // Gives whether the window took the drop.
    bool DropUrls(const QList<QUrl>& Urls)
    {
        QMimeData Data;
        Data.setUrls(Urls);
        return DropData(Data);
    }

    // Drops a "text/uri-list" as the desktop hands it over, its bytes as they are.
    bool DropUriList(const std::string& List)
    {
        QMimeData Data;
        Data.setData(QStringLiteral("text/uri-list"), QByteArray::fromStdString(List));
        return DropData(Data);
    }

    bool DropData(const QMimeData& Data)
    {
        const QPointF Over = InWindow(Form->lvFiles->viewport(), QPoint(100, 50));
        QDragEnterEvent Enter(Over.toPoint(), Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Window(), &Enter);
        QDropEvent DropEvent(Over, Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Window(), &DropEvent);
        return Enter.isAccepted() && DropEvent.isAccepted();
    }
};

TEST_F(WindowSystemDrop, FileUrlsDroppedOverTheListAreListed)
{
    const std::string Song = Mp3("My_Song.mp3");
    const std::string Tagged = Mp3("tagged.mp3", "Band ", " Song");
    EXPECT_TRUE(DropUrls({QUrl::fromLocalFile(QString::fromStdString(Song)),
                          QUrl(QStringLiteral("https://example.org/remote.mp3")),
                          QUrl::fromLocalFile(QString::fromStdString(Tagged))}));
    EXPECT_EQ(Captions(), (std::vector<std::string>{"My Song.mp3", "Band - Song"}));
    EXPECT_EQ(Form->EntryPath(1), Tagged);
    EXPECT_EQ(Form->lvFiles->UpdateCount(), 0);
}

// A file URI of a path as a file manager writes it: every byte but the
// unreserved ones and "/" escaped.
std::string FileUri(std::string_view Path)
{
    std::string Uri = "file://";
    for (const char C : Path) {
        const auto Byte = static_cast<unsigned char>(C);
        if (std::isalnum(Byte) || std::strchr("-._~/", C)) {
            Uri += C;
        } else {
            char Escape[4];
            std::snprintf(Escape, sizeof Escape, "%%%02X", Byte);
            Uri += Escape;
        }
    }
    return Uri;
}

// The text of a field of a 128-byte trailer, up to its first zero byte.
std::string TrailerField(const std::string& Trailer, std::size_t Offset)
{
    const std::string Field = Trailer.substr(Offset, 30);
    return Field.substr(0, Field.find('\0'));
}

// The whole road of a name that is not UTF-8 (Latin-1 byte F6 on disk) and of
// a name with a trailing blank: dropped as the desktop's URI list, listed as
// those bytes (the first read for its tag; the second, whose name does not
// end in ".mp3", by its file name), and an update writes those two files and
// no other.
TEST_F(WindowSystemDrop, NamesAreTheBytesOfTheirEscapesFromTheDropToTheUpdate)
{
    const std::string Latin1 = Mp3("Bj\xF6rk.mp3", "Artist", "Title");
    const std::string Blank = Mp3("track.mp3 ", "Band", "Song");
    // The files that a re-encoded or trimmed name would name instead.
    const std::vector<std::string> Others = {Mp3("Bj\xC3\xB6rk.mp3", "Other", "UTF-8"),
                                             Mp3("Bj\xEF\xBF\xBDrk.mp3", "Other", "Replacement"),
                                             Mp3("track.mp3", "Other", "Trimmed")};
    std::vector<std::string> OthersBefore;
    for (const std::string& Other : Others)
        OthersBefore.push_back(fixture::ReadFile(Other));
    ASSERT_TRUE(FileUri(Latin1).ends_with("/Bj%F6rk.mp3"));

    EXPECT_TRUE(DropUriList(FileUri(Latin1) + "\r\n" + FileUri(Blank) + "\r\n"));
    EXPECT_EQ(ListedPaths(*Form), (std::vector<std::string>{Latin1, Blank}));
    EXPECT_EQ(Captions(), (std::vector<std::string>{"Artist - Title", "track.mp3 "}));

    TBoxRecorder Boxes;
    Form->SelectAllFiles(); // shows the tag of the first
    ASSERT_EQ(RowValue(Form->TagValues().value(), TPropertyRow::Title), "Title");
    Form->SetTagValue(TPropertyRow::Title, "New");
    Click(Form->imgUpdate);

    EXPECT_TRUE(Boxes.Shown.empty());
    EXPECT_EQ(Captions(), (std::vector<std::string>{"Artist - New", "Artist - New"}));
    for (const std::string& Path : {Latin1, Blank}) {
        SCOPED_TRACE(Path);
        const std::string Written = fixture::LastTrailer(Path);
        EXPECT_EQ(Written.substr(0, 3), "TAG");
        EXPECT_EQ(TrailerField(Written, 3), "New");
        EXPECT_EQ(TrailerField(Written, 33), "Artist");
        const std::string Bytes = fixture::ReadFile(Path);
        ASSERT_EQ(Bytes.size(), 1128u);
        EXPECT_EQ(Bytes.substr(0, 1000), fixture::Body(1000));
    }
    for (std::size_t i = 0; i < Others.size(); ++i)
        EXPECT_EQ(fixture::ReadFile(Others[i]), OthersBefore[i]) << Others[i];
    std::size_t FilesInFolder = 0;
    for ([[maybe_unused]] const auto& Entry : std::filesystem::directory_iterator(Dir.Path()))
        ++FilesInFolder;
    EXPECT_EQ(FilesInFolder, 5u);
}

TEST_F(WindowSystemDrop, AFileThatCannotBeOpenedShowsTheErrorBox)
{
    TBoxRecorder Boxes;
    const std::string Before = Mp3("before.mp3", "Band", "Before");
    const std::string Locked = Mp3("locked.mp3", "Band", "Locked");
    TFileStream Holder(Locked, TFileAccess::ReadWrite, TFileShare::DenyAll);
    DropUrls({QUrl::fromLocalFile(QString::fromStdString(Before)), QUrl::fromLocalFile(QString::fromStdString(Locked)),
              QUrl::fromLocalFile(QString::fromStdString(Mp3("after.mp3")))});

    EXPECT_EQ(Captions(), std::vector<std::string>{"Band - Before"});
    EXPECT_EQ(Form->lvFiles->UpdateCount(), 0);
    ASSERT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_EQ(Boxes.Shown[0].Caption, "MPEG 1 Layer 3 Larkspur");
    EXPECT_EQ(Boxes.Shown[0].Text, "Cannot open file " + Locked + ".");
}

TEST_F(WindowSystemDrop, NothingIsTakenOnceTheWindowIsNoLongerADropTarget)
{
    Form->FormDestroy();
    EXPECT_FALSE(DropUrls({QUrl::fromLocalFile(QString::fromStdString(Mp3("a.mp3")))}));
    EXPECT_EQ(Form->lvFiles->Count(), 0);
}

} // namespace
