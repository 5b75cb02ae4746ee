/*
 * Checks what becomes of an exception thrown inside Dispatch: it ends up as an entry in the box
 * recorder, captioned with the application's title, and the code after it still runs. The handlers
 * are run directly or from Qt's event queue. A separate test covers how the application lets go of
 * its main form.
 */
#include "platform/ui/Application.h"

#include "platform/ui/Dispatch.h"
#include "support/gui/BoxRecorder.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <memory>
#include <stdexcept>
#include <string>

namespace {

// The sink the application installs: an error that leaves a dispatched
// handler is shown in the default error box under the application's title.
class Dispatching : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Kept because App is the process-wide instance, and a title left behind would show in
        // later tests.
        FTitle = App->Title();
        App->SetTitle("MPEG 1 Layer 3 Larkspur");
    }
    void TearDown() override { App->SetTitle(FTitle); }

    // Read while the fixture is being built, so the application object has to exist before these
    // tests run.
    TApplication* App = TApplication::Instance();
    TBoxRecorder Boxes;

private:
    std::string FTitle;
};

TEST_F(Dispatching, TheApplicationObjectIsATApplication)
{
    ASSERT_NE(App, nullptr);
    EXPECT_EQ(App, QCoreApplication::instance());
}

TEST_F(Dispatching, AHandlerThatEndsNormallyShowsNothing)
{
    bool Ran = false;
    Dispatch([&] { Ran = true; });
    EXPECT_TRUE(Ran);
    EXPECT_TRUE(Boxes.Shown.empty());
}

TEST_F(Dispatching, AnErrorLeavingAHandlerIsShownInTheErrorBoxAndTheProgramGoesOn)
{
    bool After = false;
    Dispatch([] { throw std::runtime_error("Cannot open file /x/a.mp3"); });
    // The next event is handled as usual.
    Dispatch([&] { After = true; });

    ASSERT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_EQ(Boxes.Shown[0].Type, TMsgDlgType::Error);
    EXPECT_EQ(Boxes.Shown[0].Caption, "MPEG 1 Layer 3 Larkspur");
    // The box text ends in a full stop that the exception's message lacks.
    EXPECT_EQ(Boxes.Shown[0].Text, "Cannot open file /x/a.mp3.");
    EXPECT_TRUE(After);
}

TEST_F(Dispatching, TheCaptionIsTheTitleGivenToTheApplication)
{
    App->SetTitle("Another title");
    Dispatch([] { throw std::runtime_error("Failed"); });
    ASSERT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_EQ(Boxes.Shown[0].Caption, "Another title");
}

TEST_F(Dispatching, AnExceptionOfNoKnownKindIsShownToo)
{
    // An int carries no message, so the test asks only for some text and not for particular words.
    Dispatch([] { throw 42; });
    ASSERT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_EQ(Boxes.Shown[0].Type, TMsgDlgType::Error);
    EXPECT_FALSE(Boxes.Shown[0].Text.empty());
}

TEST_F(Dispatching, AnErrorInAHandlerRunByAQueuedEventIsShownAndTheLoopGoesOn)
{
    bool After = false;
    QMetaObject::invokeMethod(
        App, [] { Dispatch([] { throw std::runtime_error("Failed"); }); }, Qt::QueuedConnection);
    QMetaObject::invokeMethod(
        App, [&] { After = true; }, Qt::QueuedConnection);
    // Both calls are already queued and run in this one pass, so After turning true shows that the
    // error in the first did not keep the second from being delivered.
    QCoreApplication::processEvents();
    EXPECT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_TRUE(After);
}

TEST(Application, ForgetsAMainFormThatIsDestroyed)
{
    TApplication* App = TApplication::Instance();
    {
        auto Form = std::make_unique<QWidget>();
        App->SetMainForm(Form.get());
        EXPECT_EQ(App->MainForm(), Form.get());
    }
    // The form was deleted at the end of the block without another SetMainForm, so the application
    // has to notice the destruction itself or be left with a dangling pointer.
    EXPECT_EQ(App->MainForm(), nullptr);
}

} // namespace
