// Long runs over files: the progress dialog, stopping, and no input reaching
// the window meanwhile.
#include "EditorWindow.h"

#include "platform/ui/BatchProgress.h"
#include "support/gui/BoxRecorder.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QProgressDialog>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Every clock reading moves a second on: each step of a run lets events
// through, and the dialog shows at the first one.
class RunProgress : public EditorWindow {
protected:
    RunProgress()
    {
        Replaced = TBusyCursor::ReplaceClock([this] {
            if (OnReading)
                OnReading();
            return Now += 1s;
        });
    }
    ~RunProgress() override { TBusyCursor::ReplaceClock(Replaced); }

    QProgressDialog* Dialog() { return Form.findChild<QProgressDialog*>(); }

    // Escape for the dialog, as the user presses it; taken at the run's next step.
    void PressEscape() { QCoreApplication::postEvent(Dialog(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, {})); }

    // A click on "deselect all" as the window system delivers it, queued.
    void QueueDeselectAllClick()
    {
        const QPoint At = Form.imgDeselectAll->mapTo(&Form, Form.imgDeselectAll->rect().center());
        const QPoint Global = Form.mapToGlobal(At);
        for (const QEvent::Type Type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
            QCoreApplication::postEvent(
                Window(),
                new QMouseEvent(Type, At, Global, Qt::LeftButton,
                                Type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, {}));
    }

    std::vector<std::string> FiveFiles()
    {
        std::vector<std::string> Paths;
        for (const char* Name : {"1.mp3", "2.mp3", "3.mp3", "4.mp3", "5.mp3"})
            Paths.push_back(Mp3(Name, Tag("Old", "Old Artist")));
        return Paths;
    }

    TBusyCursor::TClock::time_point Now{};
    std::function<void()> OnReading;
    TBusyCursor::TNow Replaced;
    TBoxRecorder Boxes;
};

// Stopped after the third of five files: those three carry the new tag, the
// other two every byte they had, and one line says so. A click on "deselect
// all" made during the run never reaches the window; the wait cursor shows.
TEST_F(RunProgress, AnUpdateStoppedAfterFileKWritesNothingAfterIt)
{
    const std::vector<std::string> Paths = FiveFiles();
    List(Paths);
    Select({0, 1, 2, 3, 4});
    std::vector<std::string> Before;
    for (const std::string& Path : Paths)
        Before.push_back(fixture::ReadFile(Path));
    SetValue(TPropertyRow::Title, "New");

    bool WaitCursor = false;
    const auto Change = Form.lvFiles->OnChange;
    Form.lvFiles->OnChange = [&](TListView* Sender, int Item, TItemChange What) {
        Change(Sender, Item, What);
        if (Item == 1)
            QueueDeselectAllClick();
        if (Item == 2 && Dialog()) {
            const QCursor* Cursor = QGuiApplication::overrideCursor();
            WaitCursor = Cursor && Cursor->shape() == Qt::WaitCursor;
            PressEscape();
        }
    };
    ClickUpdate();
    Form.lvFiles->OnChange = Change;
    QCoreApplication::processEvents();

    ASSERT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_EQ(Boxes.Shown[0].Text, "Stopped after 3 of 5 files.");
    for (std::size_t i = 0; i < Paths.size(); ++i) {
        SCOPED_TRACE(Paths[i]);
        if (i < 3)
            EXPECT_EQ(fixture::LastTrailer(Paths[i]).substr(3, 3), "New");
        else
            EXPECT_EQ(fixture::ReadFile(Paths[i]), Before[i]);
    }
    EXPECT_EQ(Form.lvFiles->SelCount(), 5); // the click was dropped
    EXPECT_TRUE(WaitCursor);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(Dialog() == nullptr || !Dialog()->isVisible(), true);
}

// A listing stopped when its second file is listed keeps the two entries
// listed and lists no more.
TEST_F(RunProgress, AStoppedListingKeepsTheEntriesListedSoFar)
{
    const std::vector<std::string> Paths = FiveFiles();
    const std::string Playlist = Dir / "list.m3u";
    {
        std::ofstream Out(Playlist);
        for (const std::string& Path : Paths)
            Out << Path << '\n';
    }
    const struct {
        const char* Name;
        std::function<void()> Load;
    } Runs[] = {
        {"playlist", [&] { Form.LoadM3UPlaylist(Playlist); }},
        {"drop", [&] { Form.WMDropFiles(&Form, Paths); }},
        {"folder", [&] { Form.LoadDirectory(Dir.Path()); }},
    };
    for (const auto& R : Runs) {
        SCOPED_TRACE(R.Name);
        Form.ClearEntries();
        bool Pressed = false;
        OnReading = [&] {
            if (!Pressed && Form.FileEntries().Count() == 2 && Dialog() && Dialog()->isVisible()) {
                Pressed = true;
                PressEscape();
            }
        };
        R.Load();
        OnReading = nullptr;
        EXPECT_TRUE(Pressed);
        ASSERT_EQ(Form.lvFiles->Count(), 2);
        EXPECT_EQ(Form.EntryPath(0), Paths[0]);
        EXPECT_EQ(Form.EntryPath(1), Paths[1]);
    }
}

// When the dialog goes, at the run's end or stopped by Escape, the window and
// the list that had the keyboard have it again: the next key reaches them.
TEST_F(RunProgress, TheKeyboardGoesBackToTheWindowWhenTheDialogGoes)
{
    const std::vector<std::string> Paths = FiveFiles();
    List(Paths);
    for (const bool Stop : {false, true}) {
        SCOPED_TRACE(Stop ? "stopped by Escape" : "run to its end");
        Select({0, 1, 2, 3, 4});
        Form.lvFiles->setFocus();
        bool Shown = false;
        OnReading = [&] {
            if (!Shown && Dialog() && Dialog()->isVisible()) {
                Shown = true;
                if (Stop)
                    PressEscape();
            }
        };
        Form.WMDropFiles(&Form, Paths);
        OnReading = nullptr;
        QCoreApplication::processEvents();
        ASSERT_TRUE(Shown);
        EXPECT_EQ(QApplication::activeWindow(), &Form);
        EXPECT_TRUE(Form.lvFiles->hasFocus());
        Form.ClearEntries();
        List(Paths);
    }
}

} // namespace
