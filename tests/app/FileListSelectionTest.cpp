// Selecting file entries: the window's tag reads the first selected file,
// select all and deselect all, and the update picture follows the selection.
#include "app/MainWindowFixture.h"

#include "platform/system/FileStream.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/ListView.h"
#include "platform/ui/PictureButton.h"
#include "support/gui/BoxRecorder.h"
#include "tag/ID3TagV1.h"

#include <QCursor>
#include <QGuiApplication>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace {

// Four tagged MP3 files listed as "Artist n - Title n", n = 1 to 4.
class FileSelection : public MainWindowFixture {
protected:
    FileSelection()
    {
        std::vector<std::string> Names;
        for (int n = 1; n <= 4; ++n)
            Names.push_back(
                Mp3("song" + std::to_string(n) + ".mp3", "Artist " + std::to_string(n), "Title " + std::to_string(n)));
        Drop(Names);
    }

    // The entry (1 to 4) whose tag idtTag holds, 0 for none of them.
    int TagShown() const
    {
        for (int n = 1; n <= 4; ++n)
            if (Form->idtTag->Title() == "Title " + std::to_string(n))
                return n;
        return 0;
    }
};

TEST_F(FileSelection, StartsWithNothingSelectedAndNoTagRead)
{
    ASSERT_EQ(Form->lvFiles->Count(), 4);
    EXPECT_TRUE(SelectedItems().empty());
    EXPECT_TRUE(Form->idtTag->IsEmpty());
}

TEST_F(FileSelection, AClickShowsTheClickedEntrysTag)
{
    ClickRow(2);
    EXPECT_EQ(SelectedItems(), std::vector<int>{2});
    EXPECT_EQ(TagShown(), 3);
    EXPECT_EQ(Form->idtTag->Artist(), "Artist 3");
    EXPECT_TRUE(Form->imgUpdate->Enabled());
}

TEST_F(FileSelection, ThreeEntriesSelectedInAnyOrderShowTheLowestOnesTag)
{
    ClickRow(2, Qt::ControlModifier);
    EXPECT_EQ(TagShown(), 3);
    ClickRow(0, Qt::ControlModifier);
    EXPECT_EQ(TagShown(), 1);
    ClickRow(1, Qt::ControlModifier);
    EXPECT_EQ(SelectedItems(), (std::vector<int>{0, 1, 2}));
    // Clicked last, but the first selected entry is the lowest one.
    EXPECT_EQ(TagShown(), 1);
}

TEST_F(FileSelection, KeyboardSelectionReadsTheFirstSelectedFileToo)
{
    ClickRow(3);
    QTest::keyClick(Window(), Qt::Key_Up, Qt::ShiftModifier);
    QTest::keyClick(Window(), Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(SelectedItems(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(TagShown(), 2);
}

TEST_F(FileSelection, TheSelectAllPictureSelectsEveryEntry)
{
    Click(Form->imgSelectAll);
    EXPECT_EQ(SelectedItems(), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(TagShown(), 1);
    EXPECT_TRUE(Form->imgUpdate->Enabled());
}

TEST_F(FileSelection, TheDeselectAllPictureDeselectsEveryEntry)
{
    Click(Form->imgSelectAll);
    Click(Form->imgDeselectAll);
    EXPECT_TRUE(SelectedItems().empty());
    EXPECT_FALSE(Form->imgUpdate->Enabled());
}

// Each step of deselect all reads the entry that is then first selected, so
// the tag of the last selected entry remains; not that of the last entry.
TEST_F(FileSelection, DeselectAllLeavesTheTagOfTheHighestSelectedEntry)
{
    ClickRow(0);
    ClickRow(2, Qt::ShiftModifier);
    ASSERT_EQ(SelectedItems(), (std::vector<int>{0, 1, 2}));
    ASSERT_EQ(TagShown(), 1);

    Click(Form->imgDeselectAll);
    EXPECT_TRUE(SelectedItems().empty());
    EXPECT_EQ(TagShown(), 3);
    EXPECT_FALSE(Form->imgUpdate->Enabled());
}

// Select all and deselect all once read the first selected file at every
// change of their run: 20,000 reads of files whose results were replaced
// before anyone saw them, minutes over a network share. They now read once,
// at their end, the file the last of those reads would have read.
TEST_F(FileSelection, SelectAllAndDeselectAllReadTheTagOnceAtTheirEnd)
{
    std::vector<std::string> Loaded;
    std::vector<int> SelectedWhenLoaded;
    Form->idtTag->OnLoad = [&](TComponent*) {
        Loaded.push_back(Form->idtTag->Title());
        SelectedWhenLoaded.push_back(Form->lvFiles->SelCount());
    };
    Form->SelectAllFiles();
    EXPECT_EQ(Loaded, std::vector<std::string>{"Title 1"});
    // At the end of the run, not at its first change.
    EXPECT_EQ(SelectedWhenLoaded, std::vector<int>{4});
    Loaded.clear();
    SelectedWhenLoaded.clear();
    Form->UnselectAllFiles();
    EXPECT_EQ(Loaded, std::vector<std::string>{"Title 4"});
    EXPECT_EQ(SelectedWhenLoaded, std::vector<int>{0});
}

// The tag, the property list, the captions and the update picture after
// select all and deselect all are those the reads at every change left: when
// the last file to read shows no tag (not an MP3 name, or gone), the one read
// before it stays shown, and the entry read last has its caption follow its
// tag as when it was read while first selected.
TEST_F(FileSelection, SelectAllAndDeselectAllEndAsTheReadsAtEveryChangeDid)
{
    fixture::WriteFile(Dir / "notes.txt", "text");
    Drop({Dir / "missing.mp3", Dir / "notes.txt"});
    ASSERT_EQ(Form->lvFiles->Count(), 6);
    // Song 3's tag changed on disk since it was listed; song 4's too, but
    // the reads at every change never reached it after select all.
    Mp3("song3.mp3", "Artist 3", "Retitled 3");
    Mp3("song4.mp3", "Artist 4", "Retitled 4");
    const struct {
        const char* Name;
        std::vector<int> Before; // the rows selected first, by clicks
        std::vector<int> Selected;
        const char* Title; // of the tag shown
        bool Enabled;
    } Runs[] = {
        {"select all", {}, {0, 1, 2, 3, 4, 5}, "Title 1", true},
        {"deselect all up to an unread entry", {0, 2, 4, 5}, {}, "Retitled 3", false},
    };
    for (const auto& Run : Runs) {
        SCOPED_TRACE(Run.Name);
        for (const int Row : Run.Before)
            ClickRow(Row, Row == Run.Before.front() ? Qt::NoModifier : Qt::ControlModifier);
        ASSERT_EQ(SelectedItems(), Run.Before);
        if (Run.Selected.empty())
            Click(Form->imgDeselectAll);
        else
            Click(Form->imgSelectAll);
        EXPECT_EQ(SelectedItems(), Run.Selected);
        EXPECT_EQ(Form->idtTag->Title(), Run.Title);
        ASSERT_TRUE(Form->TagValues());
        EXPECT_EQ((*Form->TagValues())[static_cast<std::size_t>(TPropertyRow::Title)], Run.Title);
        EXPECT_EQ(Form->imgUpdate->Enabled(), Run.Enabled);
    }
    EXPECT_EQ(Form->lvFiles->Caption(2), "Artist 3 - Retitled 3");
    EXPECT_EQ(Form->lvFiles->Caption(3), "Artist 4 - Title 4");
}

// A file that cannot be opened (another program holds it locked) shows its
// error once for the run, not once a change, and leaves the tag shown as the
// reads at every change did: select all keeps the tag it showed, deselect
// all shows the tag read before the locked one.
TEST_F(FileSelection, AFileThatCannotBeOpenedShowsItsErrorOnceAndKeepsTheTagBefore)
{
    const struct {
        const char* Name;
        int Locked; // entry, 1 to 4
        bool SelectAll;
        int Shown; // entry whose tag is shown at the end
    } Runs[] = {
        {"select all, the first entry locked", 1, true, 2},
        {"deselect all, the last entry locked", 4, false, 3},
    };
    for (const auto& Run : Runs) {
        SCOPED_TRACE(Run.Name);
        Click(Form->imgDeselectAll);
        // Entry 2's tag shown first.
        ClickRow(1);
        ASSERT_EQ(TagShown(), 2);
        if (!Run.SelectAll)
            Click(Form->imgSelectAll);
        TBoxRecorder Boxes;
        const std::string Locked = Form->EntryPath(Run.Locked - 1);
        {
            TFileStream Holder(Locked, TFileAccess::ReadWrite, TFileShare::DenyAll);
            Click(Run.SelectAll ? Form->imgSelectAll : Form->imgDeselectAll);
        }
        ASSERT_EQ(Boxes.Shown.size(), 1u);
        EXPECT_EQ(Boxes.Shown[0].Text, "Cannot open file " + Locked + ".");
        EXPECT_EQ(TagShown(), Run.Shown);
        EXPECT_EQ(Form->imgUpdate->Enabled(), Run.SelectAll);
    }
}

TEST_F(FileSelection, TheUpdatePictureIsEnabledExactlyWhileAnEntryIsSelected)
{
    struct TStep {
        const char* What;
        std::function<void()> Act;
        bool Enabled;
    };
    const TStep Steps[] = {
        {"click an entry", [&] { ClickRow(1); }, true},
        {"ctrl+click it away", [&] { ClickRow(1, Qt::ControlModifier); }, false},
        {"select all", [&] { Click(Form->imgSelectAll); }, true},
        {"click below the rows",
         [&] {
             QTest::mouseClick(Window(), Qt::LeftButton, {}, InWindow(Form->lvFiles->viewport(), QPoint(100, 140)));
         },
         false},
        {"shift+click a range",
         [&] {
             ClickRow(0);
             ClickRow(3, Qt::ShiftModifier);
         },
         true},
        {"deselect all", [&] { Click(Form->imgDeselectAll); }, false},
    };
    for (const TStep& Step : Steps) {
        SCOPED_TRACE(Step.What);
        Step.Act();
        EXPECT_EQ(Form->imgUpdate->Enabled(), !SelectedItems().empty());
        EXPECT_EQ(Form->imgUpdate->Enabled(), Step.Enabled);
    }
}

TEST_F(FileSelection, SelectingAFileThatIsNotReadKeepsTheTagShown)
{
    ClickRow(1);
    ASSERT_EQ(TagShown(), 2);
    fixture::WriteFile(Dir / "notes.txt", "text");
    Drop({Dir / "missing.mp3", Dir / "notes.txt"});
    ASSERT_EQ(Form->lvFiles->Count(), 6);
    ClickRow(4);
    EXPECT_EQ(TagShown(), 2);
    EXPECT_TRUE(Form->imgUpdate->Enabled());
    ClickRow(5);
    EXPECT_EQ(TagShown(), 2);
    EXPECT_TRUE(Form->imgUpdate->Enabled());
}

// A run over the entries shows the wait cursor once it has lasted a quarter
// of a second, and puts it back when it ends; a short one leaves it alone.
// The clock moves on by Step at each reading, and the file list's change
// handler looks at the cursor from inside the run.
TEST_F(FileSelection, ALongRunOverTheEntriesShowsTheWaitCursorUntilItEnds)
{
    using namespace std::chrono_literals;
    const struct {
        const char* Name;
        std::vector<TImage*> Before, Run;
    } Runs[] = {
        {"select all", {}, {Form->imgSelectAll}},
        {"deselect all", {Form->imgSelectAll}, {Form->imgDeselectAll}},
        {"update", {Form->imgSelectAll}, {Form->imgUpdate}},
    };
    const auto Change = Form->lvFiles->OnChange;
    for (const auto& R : Runs) {
        for (const auto Step : {0ms, 100ms}) {
            SCOPED_TRACE(std::string(R.Name) + ", " + std::to_string(Step.count()) + " ms a reading");
            TBusyCursor::TClock::time_point Now{};
            const TBusyCursor::TNow Replaced = TBusyCursor::ReplaceClock([&] { return Now += Step; });
            Click(Form->imgDeselectAll);
            for (TImage* Picture : R.Before)
                Click(Picture);
            // The update changes every caption, each change a check.
            Form->SetTagValue(TPropertyRow::Title, "New " + std::to_string(Step.count()));
            std::vector<bool> Seen;
            Form->lvFiles->OnChange = [&](TListView* Sender, int Item, TItemChange What) {
                const QCursor* Cursor = QGuiApplication::overrideCursor();
                Seen.push_back(Cursor && Cursor->shape() == Qt::WaitCursor);
                Change(Sender, Item, What);
            };
            for (TImage* Picture : R.Run)
                Click(Picture);
            Form->lvFiles->OnChange = Change;
            TBusyCursor::ReplaceClock(Replaced);
            ASSERT_FALSE(Seen.empty());
            EXPECT_EQ(Seen.back(), Step > 0ms);
            EXPECT_EQ(Seen.front(), false); // not at the start
            EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        }
    }
}

} // namespace
