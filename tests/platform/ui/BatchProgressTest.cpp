#include "platform/ui/BatchProgress.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QProgressDialog>
#include <QWidget>
#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

using namespace std::chrono_literals;

// A window and a clock that moves on by Tick at every reading.
class BatchProgressTest : public ::testing::Test {
protected:
    BatchProgressTest()
    {
        Replaced = TBusyCursor::ReplaceClock([this] { return Now += Tick; });
        Window.show();
    }
    ~BatchProgressTest() override { TBusyCursor::ReplaceClock(Replaced); }

    TBusyCursor::TClock::time_point Now{};
    std::chrono::milliseconds Tick{0};
    TBusyCursor::TNow Replaced;
    QWidget Window;
};

// The dialog shows only once the run has lasted the delay.
TEST_F(BatchProgressTest, TheDialogShowsOnlyForALongRun)
{
    const struct {
        std::chrono::milliseconds Tick;
        bool Shown;
    } Cases[] = {{0ms, false}, {10ms, false}, {200ms, true}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(std::to_string(C.Tick.count()) + " ms a reading");
        Tick = C.Tick;
        TBatchProgress Progress(&Window, 3);
        for (const char* Name : {"a.mp3", "b.mp3", "c.mp3"})
            EXPECT_TRUE(Progress.Step(Name));
        EXPECT_EQ(Progress.Dialog() != nullptr, C.Shown);
        if (Progress.Dialog()) {
            EXPECT_TRUE(Progress.Dialog()->isVisible());
            EXPECT_TRUE(Progress.Dialog()->isModal() || Progress.Dialog()->windowModality() == Qt::WindowModal);
            // The wait cursor shows beside it.
            const QCursor* Cursor = QGuiApplication::overrideCursor();
            EXPECT_TRUE(Cursor && Cursor->shape() == Qt::WaitCursor);
        }
        EXPECT_EQ(Progress.Done(), 3);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// Files done of files known, and the current file's name; a run that does
// not know its count counts the files found.
TEST_F(BatchProgressTest, CountsTheFilesAndNamesTheCurrentOne)
{
    Tick = 1s;
    {
        TBatchProgress Progress(&Window, 4);
        Progress.Step("/music/a.mp3");
        Progress.Step("/music/b.mp3");
        ASSERT_NE(Progress.Dialog(), nullptr);
        EXPECT_EQ(Progress.Dialog()->maximum(), 4);
        EXPECT_EQ(Progress.Dialog()->value(), 2);
        EXPECT_EQ(Progress.Dialog()->labelText(), "2 of 4 files\n/music/b.mp3");
    }
    {
        TBatchProgress Progress(&Window);
        for (const char* Name : {"x.mp3", "y.mp3", "z.mp3"})
            Progress.Step(Name);
        ASSERT_NE(Progress.Dialog(), nullptr);
        EXPECT_EQ(Progress.Dialog()->maximum(), 0); // a busy bar
        EXPECT_EQ(Progress.Dialog()->labelText(), "3 files\nz.mp3");
    }
}

// Cancel, Escape or closing the dialog stops the run at the next step; a
// run inside another counts into it and stops with it.
TEST_F(BatchProgressTest, CancelOrEscapeStopsTheRun)
{
    Tick = 1s;
    for (const char* How : {"cancel", "escape", "nested escape"}) {
        SCOPED_TRACE(How);
        TBatchProgress Progress(&Window, 10);
        ASSERT_TRUE(Progress.Step("a.mp3"));
        ASSERT_NE(Progress.Dialog(), nullptr);
        if (std::string(How) == "cancel")
            Progress.Dialog()->cancel();
        else
            QCoreApplication::postEvent(Progress.Dialog(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, {}));
        if (std::string(How) == "nested escape") {
            TBatchProgress Inner(&Window);
            EXPECT_FALSE(Inner.Step("b.mp3"));
            EXPECT_TRUE(Inner.Stopped());
            EXPECT_TRUE(Inner.StopFlag());
            EXPECT_EQ(Inner.Done(), 2);
        } else {
            EXPECT_FALSE(Progress.Step("b.mp3"));
        }
        EXPECT_TRUE(Progress.Stopped());
        EXPECT_FALSE(Progress.Step("c.mp3"));
    }
}

} // namespace
