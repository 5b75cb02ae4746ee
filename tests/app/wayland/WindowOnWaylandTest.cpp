// The window under a real Wayland compositor (scripts/wayland-smoke runs this
// program inside a headless weston): the window keeps its fixed logical size
// and the program keeps running, with its in-place editor and the edit in
// it, whatever the compositor or the client asks of the window's size.
#include "app/Unit1.h"
#include "core/PropertyRows.h"
#include "platform/ui/EditBox.h"
#include "support/Fixture.h"

#include <QApplication>
#include <QGuiApplication>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

namespace {

struct TSizeRequest {
    const char* What;
    std::function<void(QWindow*)> Ask;
};

void PrintTo(const TSizeRequest& Request, std::ostream* Out)
{
    *Out << Request.What;
}

// What the window may be asked: the compositor's answer to a maximise or a
// full-screen request (a configure event with the output's size and state),
// and a plain resize by the client.
const TSizeRequest Requests[] = {
    {"maximise", [](QWindow* Window) { Window->showMaximized(); }},
    {"full screen", [](QWindow* Window) { Window->showFullScreen(); }},
    {"resize", [](QWindow* Window) { Window->resize(640, 480); }},
};

class WindowOnWayland : public ::testing::TestWithParam<TSizeRequest> {
protected:
    WindowOnWayland()
    {
        Form.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&Form));
    }

    // Lets the request travel to the compositor and its answer come back,
    // and has the window paint (and so hand a frame to the compositor) in
    // between, as it does while the user works in it: a frame that does not
    // match the state the window has taken on is where a compositor ends the
    // connection.
    void RoundTrip()
    {
        for (int i = 0; i < 10; ++i) {
            QTest::qWait(50);
            Form.update();
            Form.edText->update();
            QCoreApplication::processEvents();
        }
        // Only a wait: the tests check the size themselves.
        static_cast<void>(QTest::qWaitFor([this] { return Form.size() == QSize(320, 410); }));
    }

    // Lists a tagged file and selects it, so that the property list shows
    // its tag, then opens the title's editor and types into it.
    void OpenTitleEditorWith(const QString& Typed)
    {
        fixture::Trailer Tag;
        Tag.Title = "Old title";
        const std::string Path = fixture::WriteMp3(Dir / "song.mp3", 1000, Tag);
        Form.WMDropFiles(&Form, {Path});
        Form.lvFiles->SetSelected(0, true);
        ASSERT_EQ(Form.lvTag->Count(), PropertyRowCount);
        Form.lvTag->SetSelected(RowIndex(TPropertyRow::Title), true);
        Form.lvTagDblClick(Form.lvTag);
        ASSERT_TRUE(Form.edText->isVisible());
        Form.edText->SetText(Typed.toStdString());
    }

    fixture::TempDir Dir;
    TfrmMain Form;
};

} // namespace

TEST(Wayland, RunsOnQtsWaylandPlatform)
{
    EXPECT_EQ(QGuiApplication::platformName(), QStringLiteral("wayland"));
}

TEST_P(WindowOnWayland, KeepsItsSize)
{
    bool Quit = false;
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [&] { Quit = true; });
    GetParam().Ask(Form.windowHandle());
    RoundTrip();
    EXPECT_FALSE(Quit);
    EXPECT_TRUE(Form.isVisible());
    EXPECT_EQ(Form.size(), QSize(320, 410));
    EXPECT_EQ(Form.windowHandle()->size(), QSize(320, 410));
}

TEST_P(WindowOnWayland, KeepsTheOpenEditorAndItsText)
{
    OpenTitleEditorWith(QStringLiteral("New title"));
    GetParam().Ask(Form.windowHandle());
    RoundTrip();
    EXPECT_TRUE(Form.isVisible());
    EXPECT_EQ(Form.size(), QSize(320, 410));
    EXPECT_EQ(Form.FEditor, Form.edText);
    EXPECT_TRUE(Form.edText->isVisible());
    EXPECT_EQ(Form.edText->Text(), "New title");
}

INSTANTIATE_TEST_SUITE_P(Requests, WindowOnWayland, ::testing::ValuesIn(Requests), [](const auto& Info) {
    std::string Name = Info.param.What;
    for (char& C : Name)
        if (C == ' ')
            C = '_';
    return Name;
});
