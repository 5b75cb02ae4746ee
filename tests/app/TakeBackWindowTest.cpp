// Undo and redo in the window: Ctrl+Z and Ctrl+Shift+Z, and the update
// picture's menu (right click or the context-menu key) with its two entries,
// each enabled only while there is a run for it. One box says what was done;
// the captions of the listed files follow their tags.
#include "EditorWindow.h"

#include "app/Look.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/PopupMenu.h"
#include "support/gui/BoxRecorder.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QProgressDialog>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <sys/stat.h>
#include <string>
#include <utility>
#include <vector>

using fixture::ReadFile;

namespace {

// Each test gets an undo journal folder of its own through XDG_STATE_HOME. The base class builds
// the window before this constructor's body changes the variable, so the tests count on the
// journal folder being looked up after that.
class TakeBackWindow : public EditorWindow {
protected:
    // The old value is copied into a string at once, because setenv may invalidate the pointer
    // getenv gave. A variable that was not set leaves FOldState empty, which the destructor tells
    // apart from one set to "".
    TakeBackWindow()
    {
        // A journal of this test's own.
        if (const char* State = std::getenv("XDG_STATE_HOME"))
            FOldState = State;
        ::setenv("XDG_STATE_HOME", (State / "state").c_str(), 1);
    }
    // A test may end, or fail, with the menu still open, so an open popup is closed while the
    // window still exists. The variable is put back before State, a member, is destroyed.
    ~TakeBackWindow() override
    {
        if (QWidget* Popup = QApplication::activePopupWidget())
            Popup->close();
        if (FOldState)
            ::setenv("XDG_STATE_HOME", FOldState->c_str(), 1);
        else
            ::unsetenv("XDG_STATE_HOME");
    }

    // Captions come in list order, so entry i belongs to Paths[i] as long as the test listed Paths
    // unchanged.
    std::vector<std::string> Captions() const
    {
        std::vector<std::string> All;
        for (int i = 0; i < Form.lvFiles->Count(); ++i)
            All.push_back(Form.lvFiles->Caption(i));
        return All;
    }

    // Two listed files, both selected, updated with a new title.
    void ListAndUpdate()
    {
        // The pair covers both kinds of update: a.mp3 has a tag to overwrite, b.mp3 has none and
        // gets one added.
        Paths = {Mp3("a.mp3", Tag("Old A", "Band")), Mp3("b.mp3", std::nullopt)};
        Before = {ReadFile(Paths[0]), ReadFile(Paths[1])};
        List(Paths);
        Select({0, 1});
        SetValue(TPropertyRow::Title, "New");
        // Without an artist of its own b.mp3 could not show the same "Band - New" as a.mp3.
        SetValue(TPropertyRow::Artist, "Band");
        ClickUpdate();
        // A failed ASSERT returns from this helper only; the calling test goes on.
        ASSERT_EQ(Captions(), std::vector<std::string>(2, "Band - New"));
        After = {ReadFile(Paths[0]), ReadFile(Paths[1])};
        // If the update changed no bytes, a later comparison with Before or After would prove
        // nothing.
        ASSERT_NE(After, Before);
    }

    // Reads the files from disk rather than asking the window, so a match with Before also means
    // that a tag added to b.mp3 is gone again, down to the file's length.
    std::vector<std::string> Now() const
    {
        std::vector<std::string> All;
        for (const std::string& Path : Paths)
            All.push_back(ReadFile(Path));
        return All;
    }

    void Key(Qt::Key Key, Qt::KeyboardModifiers Modifiers = {}) { QTest::keyClick(&Form, Key, Modifiers); }

    // The point (45, 9) lies in the picture's own coordinates and is mapped to the form's, since
    // the click is sent to the window and not to the picture.
    void RightClickUpdate()
    {
        QTest::mouseClick(Window(), Qt::RightButton, {}, Form.imgUpdate->mapTo(&Form, QPoint(45, 9)));
    }

    fixture::TempDir State;
    // Boxes add up over a test, so a size check counts those since the start or the last clear().
    TBoxRecorder Boxes;
    std::vector<std::string> Paths, Before, After;

private:
    std::optional<std::string> FOldState;
};

TEST_F(TakeBackWindow, CtrlZPutsTheFilesBackAndCtrlShiftZWritesThemAgain)
{
    ListAndUpdate();
    // No selection is needed.
    Select({});
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Now(), Before);
    // Undo takes the whole tag off b.mp3, so its caption falls back to the file name.
    EXPECT_EQ(Captions(), (std::vector<std::string>{"Band - Old A", "b.mp3"}));
    ASSERT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_EQ(Boxes.Shown[0].Text, "Undid the update of 2 files.");

    Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Now(), After);
    EXPECT_EQ(Captions(), std::vector<std::string>(2, "Band - New"));
    ASSERT_EQ(Boxes.Shown.size(), 2u);
    EXPECT_EQ(Boxes.Shown[1].Text, "Redid the update of 2 files.");

    // With nothing left to redo, the key still answers with a box and leaves the files alone.
    Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(Boxes.Shown.size(), 3u);
    EXPECT_EQ(Boxes.Shown[2].Text, "There is no undone update to redo.");
    EXPECT_EQ(Now(), After);
}

// A long undo or redo shows the progress dialog; Escape stops it before the
// next file. The files done stay so and their captions follow, the box says
// after how many of how many files it stopped, and the next undo (or redo)
// takes the same run up again and finishes it.
TEST_F(TakeBackWindow, EscapeStopsAnUndoOrRedoAndTheNextOneFinishesIt)
{
    using namespace std::chrono_literals;
    // Every clock reading moves a second on: the dialog shows at once.
    TBusyCursor::TClock::time_point Time{};
    // Runs at each clock reading, which lets the test act in the middle of a run. It stays empty
    // while the files are listed and first updated.
    std::function<void()> OnReading;
    // Puts the former clock back on every way out, a failed ASSERT included. It is declared after
    // Time and OnReading and so destroyed before them; the replacement clock refers to both.
    struct TClockBack {
        TBusyCursor::TNow Replaced;
        ~TClockBack() { TBusyCursor::ReplaceClock(std::move(Replaced)); }
    } ClockBack{TBusyCursor::ReplaceClock([&] {
        if (OnReading)
            OnReading();
        return Time += 1s;
    })};

    for (const char* Name : {"1.mp3", "2.mp3", "3.mp3", "4.mp3", "5.mp3"})
        Paths.push_back(Mp3(Name, Tag("Old", "Band")));
    for (const std::string& Path : Paths)
        Before.push_back(ReadFile(Path));
    List(Paths);
    Select({0, 1, 2, 3, 4});
    SetValue(TPropertyRow::Title, "New");
    SetValue(TPropertyRow::Artist, "Band");
    ClickUpdate();
    for (const std::string& Path : Paths)
        After.push_back(ReadFile(Path));
    ASSERT_NE(After, Before);

    const struct {
        const char* Name;
        TTakeBackWay Way;
        // A reference, not a copy: the loop finds the opposite state by comparing this address
        // with that of Before.
        const std::vector<std::string>& To;
        // Undo works from the last file backwards, so files 5, 4 and 3 are done at the stop; redo
        // works forwards and has done 1, 2 and 3.
        std::vector<bool> DoneFirst; // the three files done before the stop
        std::string Caption;         // theirs afterwards
        std::string Finished;
    } Runs[] = {
        {"undo",
         TTakeBackWay::Undo,
         Before,
         {false, false, true, true, true},
         "Band - Old",
         "Undid the update of 5 files."},
        {"redo",
         TTakeBackWay::Redo,
         After,
         {true, true, true, false, false},
         "Band - New",
         "Redid the update of 5 files."},
    };
    for (const auto& R : Runs) {
        SCOPED_TRACE(R.Name);
        Boxes.Shown.clear();
        const std::vector<std::string>& From = &R.To == &Before ? After : Before;
        bool Pressed = false;
        // Counts the files that already hold their target bytes and, at three, posts Escape once.
        // Posting leaves the key to be handled when the run next processes events, instead of in
        // the middle of a clock reading.
        OnReading = [&] {
            auto* Dialog = Form.findChild<QProgressDialog*>();
            if (Pressed || !Dialog || !Dialog->isVisible())
                return;
            int Done = 0;
            for (std::size_t i = 0; i < Paths.size(); ++i)
                Done += ReadFile(Paths[i]) == R.To[i] ? 1 : 0;
            if (Done == 3) {
                Pressed = true;
                QCoreApplication::postEvent(Dialog, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, {}));
            }
        };
        // As Ctrl+Z or Ctrl+Shift+Z run it (the keys need the window active,
        // which the offscreen platform does not give back after a dialog).
        Form.TakeBackUpdate(R.Way);
        // The hook refers to this round's locals, and the second call below must run without a
        // stop.
        OnReading = nullptr;
        EXPECT_TRUE(Pressed);
        ASSERT_EQ(Boxes.Shown.size(), 1u);
        EXPECT_EQ(Boxes.Shown[0].Text, "Stopped after 3 of 5 files.");
        const std::vector<std::string> Shown = Captions();
        for (std::size_t i = 0; i < Paths.size(); ++i) {
            SCOPED_TRACE(Paths[i]);
            // For the undo, files 1 and 2 must still hold the updated bytes while 3 to 5 hold the
            // old ones.
            EXPECT_EQ(ReadFile(Paths[i]), R.DoneFirst[i] ? R.To[i] : From[i]);
            if (R.DoneFirst[i]) {
                EXPECT_EQ(Shown[i], R.Caption);
            }
        }

        // Only two files are left to do, yet the closing box counts all five, as the run is one
        // update.
        Form.TakeBackUpdate(R.Way);
        ASSERT_EQ(Boxes.Shown.size(), 2u);
        EXPECT_EQ(Boxes.Shown[1].Text, R.Finished);
        EXPECT_EQ(Now(), R.To);
        EXPECT_EQ(Captions(), std::vector<std::string>(5, R.Caption));
    }
}

TEST_F(TakeBackWindow, ARightClickOnTheUpdatePictureOpensItsMenuWithEntriesEnabledByWhatCanBeDone)
{
    struct Step {
        const char* Name;
        bool Undo, Redo;
    };
    // The menu is closed at the end of each check, since an open popup would take the next key or
    // click.
    auto Check = [&](const Step& S) {
        SCOPED_TRACE(S.Name);
        RightClickUpdate();
        ASSERT_TRUE(Form.pmUpdate->isVisible());
        EXPECT_EQ(QApplication::activePopupWidget(), Form.pmUpdate);
        const QList<QAction*> Entries = Form.pmUpdate->actions();
        ASSERT_EQ(Entries.size(), 2);
        EXPECT_EQ(Entries[0], Form.miUndoUpdate);
        EXPECT_EQ(Entries[1], Form.miRedoUpdate);
        EXPECT_EQ(Form.miUndoUpdate->Caption(), "Undo update");
        EXPECT_EQ(Form.miRedoUpdate->Caption(), "Redo update");
        EXPECT_EQ(Form.miUndoUpdate->isEnabled(), S.Undo);
        EXPECT_EQ(Form.miRedoUpdate->isEnabled(), S.Redo);
        Form.pmUpdate->close();
    };
    // There is one run at most, so undo and redo are never both enabled: the run moves from one
    // side to the other.
    Check({"nothing updated yet", false, false});
    ListAndUpdate();
    Check({"after the update", true, false});
    Key(Qt::Key_Z, Qt::ControlModifier);
    Check({"after the undo", false, true});
    Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    Check({"after the redo", true, false});
}

TEST_F(TakeBackWindow, ChoosingUndoUpdateInTheMenuTakesTheRunBack)
{
    ListAndUpdate();
    RightClickUpdate();
    ASSERT_TRUE(Form.pmUpdate->isVisible());
    // The entry is clicked by its place in the popup's own window, so the test covers the path
    // from mouse to action and not just the action.
    const QPoint Entry = Form.pmUpdate->actionGeometry(Form.miUndoUpdate).center();
    QTest::mouseMove(Form.pmUpdate->windowHandle(), Entry);
    QTest::mouseClick(Form.pmUpdate->windowHandle(), Qt::LeftButton, {}, Entry);
    EXPECT_FALSE(Form.pmUpdate->isVisible());
    EXPECT_EQ(Now(), Before);
    ASSERT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_EQ(Boxes.Shown[0].Text, "Undid the update of 2 files.");
}

// Anywhere but on the property list, which keeps the key for its own menu
// (the character set).
TEST_F(TakeBackWindow, TheContextMenuKeyOpensTheMenuOverTheUpdatePicture)
{
    // The focus must be off the property list, which would open its own menu.
    Form.lvFiles->setFocus();
    Key(Qt::Key_Menu);
    ASSERT_TRUE(Form.pmUpdate->isVisible());
    // Global coordinates, because a popup's geometry is given in them; the menu has to cover the
    // whole picture, not just touch it.
    const QRect Button(Form.imgUpdate->mapToGlobal(QPoint(0, 0)), Form.imgUpdate->size());
    EXPECT_TRUE(Form.pmUpdate->geometry().contains(Button));
}

TEST_F(TakeBackWindow, ADisabledEntryIsDrawnDimmed)
{
    RightClickUpdate();
    ASSERT_TRUE(Form.pmUpdate->isVisible());
    // Nothing has been updated in this test, which is what disables the entry.
    ASSERT_FALSE(Form.miUndoUpdate->isEnabled());
    const QImage Menu = Form.pmUpdate->grab().toImage();
    const QRect Entry = Form.pmUpdate->actionGeometry(Form.miUndoUpdate);
    bool Dimmed = false, Accent = false;
    // QRect's right() and bottom() are the last pixels inside, hence <= in both loops.
    for (int x = Entry.left(); x <= Entry.right(); ++x)
        for (int y = Entry.top(); y <= Entry.bottom(); ++y) {
            const QRgb Pixel = Menu.pixel(x, y);
            // Exact colour matches: blended edge pixels of the letters do not count, and one full
            // pixel is enough.
            Dimmed = Dimmed || Pixel == look::DisabledText;
            Accent = Accent || Pixel == look::Accent;
        }
    EXPECT_TRUE(Dimmed);
    EXPECT_FALSE(Accent);
}

TEST_F(TakeBackWindow, AFileChangedSinceIsNamedInTheOneBoxAndKeepsItsCaption)
{
    ListAndUpdate();
    // The added bytes make the file differ from what the update left, so undo must not overwrite
    // it.
    fixture::WriteFile(Paths[1], ReadFile(Paths[1]) + "appended by another program");
    const std::string Changed = ReadFile(Paths[1]);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(ReadFile(Paths[0]), Before[0]);
    EXPECT_EQ(ReadFile(Paths[1]), Changed);
    ASSERT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_EQ(Boxes.Shown[0].Text,
              "Undid the update of 1 file.\n\n1 file had been changed since and was left as it "
              "is:\n" +
                  Paths[1]);
    // The tag no longer ends b.mp3, yet its caption stays as the update left it; a.mp3 is undone
    // all the same.
    EXPECT_EQ(Captions(), (std::vector<std::string>{"Band - Old A", "Band - New"}));
}

TEST_F(TakeBackWindow, AnUpdateThatCannotBeJournaledWritesNoFileAndSaysWhy)
{
    // The journal's folder is taken by a file.
    ASSERT_EQ(::mkdir((State / "state").c_str(), 0700), 0);
    // A plain file where the journal's folder belongs keeps that folder from being created.
    fixture::WriteFile(State / "state/larkspur", "not a folder");
    Paths = {Mp3("a.mp3", Tag("Old A", "Band")), Mp3("b.mp3", std::nullopt)};
    Before = Now();
    List(Paths);
    Select({0, 1});
    SetValue(TPropertyRow::Title, "New");
    ClickUpdate();
    // Not even the first file may change: an update that could not be undone is not begun.
    EXPECT_EQ(Now(), Before);
    ASSERT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_EQ(Boxes.Shown[0].Type, TMsgDlgType::Error);
    EXPECT_NE(Boxes.Shown[0].Text.find("undo journal folder " + State / "state/larkspur"), std::string::npos)
        << Boxes.Shown[0].Text;
    EXPECT_EQ(Captions(), (std::vector<std::string>{"Band - Old A", "b.mp3"}));
}

} // namespace
