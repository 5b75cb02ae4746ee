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

// A name is the system's bytes, shown as the file list shows names: a byte
// that is no UTF-8 (a Latin-1 name) as its Windows-1252 character, UTF-8 as
// it is.
TEST_F(BatchProgressTest, NamesThatAreNoUtf8ShowEveryByte)
{
    Tick = 1s;
    const struct {
        const char* Name;
        QString Shown;
    } Cases[] = {{"/music/caf\xe9.mp3", QStringLiteral("/music/caf\u00e9.mp3")},
                 {"/music/caf\xc3\xa9.mp3", QStringLiteral("/music/caf\u00e9.mp3")},
                 {"/music/\x80\xff.mp3", QStringLiteral("/music/\u20ac\u00ff.mp3")}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        TBatchProgress Progress(&Window, 1);
        Progress.Next(C.Name);
        ASSERT_NE(Progress.Dialog(), nullptr);
        EXPECT_EQ(Progress.Dialog()->labelText(), "0 of 1 files\n" + C.Shown);
    }
}

// Told before each file, the dialog counts the files done and names the one
// in hand; a run learns its count on the way.
TEST_F(BatchProgressTest, NextNamesTheFileInHand)
{
    Tick = 1s;
    TBatchProgress Progress(&Window);
    Progress.SetTotal(3);
    EXPECT_TRUE(Progress.Next("/music/a.mp3"));
    ASSERT_NE(Progress.Dialog(), nullptr);
    EXPECT_EQ(Progress.Dialog()->labelText(), "0 of 3 files\n/music/a.mp3");
    EXPECT_TRUE(Progress.Next("/music/b.mp3"));
    EXPECT_EQ(Progress.Dialog()->value(), 1);
    EXPECT_EQ(Progress.Dialog()->labelText(), "1 of 3 files\n/music/b.mp3");
    EXPECT_EQ(Progress.Done(), 2);
}

// After a file, the name of the one handled next is asked for only when the
// dialog shows it.
TEST_F(BatchProgressTest, TheNextNameIsAskedForOnlyWhenShown)
{
    for (const auto T : {0ms, 1000ms}) {
        SCOPED_TRACE(std::to_string(T.count()) + " ms a reading");
        Tick = T;
        int Asked = 0;
        TBatchProgress Progress(&Window, 2);
        EXPECT_TRUE(Progress.Step([&] {
            ++Asked;
            return std::string("/music/b.mp3");
        }));
        EXPECT_EQ(Asked, T > 0ms ? 1 : 0);
        if (T > 0ms) {
            ASSERT_NE(Progress.Dialog(), nullptr);
            EXPECT_EQ(Progress.Dialog()->labelText(), "1 of 2 files\n/music/b.mp3");
        }
    }
}

// Cancel, Escape or closing the dialog stops the run at the next step, told
// before a file (which is then not counted) or after one; a run inside
// another counts into it and stops with it.
TEST_F(BatchProgressTest, CancelOrEscapeStopsTheRun)
{
    Tick = 1s;
    const struct {
        const char* How;
        bool Escape, Nested, Before;
    } Cases[] = {
        {"cancel, after a file", false, false, false},      {"escape, after a file", true, false, false},
        {"nested escape, after a file", true, true, false}, {"cancel, before a file", false, false, true},
        {"nested escape, before a file", true, true, true},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.How);
        TBatchProgress Progress(&Window, 10);
        ASSERT_TRUE(C.Before ? Progress.Next("a.mp3") : Progress.Step("a.mp3"));
        ASSERT_NE(Progress.Dialog(), nullptr);
        if (C.Escape)
            QCoreApplication::postEvent(Progress.Dialog(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, {}));
        else
            Progress.Dialog()->cancel();
        if (C.Nested) {
            TBatchProgress Inner(&Window);
            EXPECT_FALSE(C.Before ? Inner.Next("b.mp3") : Inner.Step("b.mp3"));
            EXPECT_TRUE(Inner.Stopped());
            EXPECT_EQ(Inner.Done(), C.Before ? 1 : 2);
        } else {
            EXPECT_FALSE(C.Before ? Progress.Next("b.mp3") : Progress.Step("b.mp3"));
        }
        EXPECT_TRUE(Progress.Stopped());
        EXPECT_EQ(Progress.Done(), C.Before ? 1 : 2);
        EXPECT_FALSE(Progress.Next("c.mp3"));
        EXPECT_EQ(Progress.Done(), C.Before ? 1 : 2);
    }
}

} // namespace
