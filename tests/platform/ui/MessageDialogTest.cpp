/*
 * Runs real TMessageDialog boxes and answers them with simulated keys and clicks. Execute blocks
 * until its box closes, so a test first calls WhenBoxShows, which queues a callback. The box's own
 * event loop runs that callback, which copies what is on screen into a TSeen and then performs the
 * action. Once the box has closed, Execute returns and the test compares the answer and the TSeen.
 */
#include "platform/ui/MessageDialog.h"

#include "platform/ui/Application.h"
#include "platform/ui/Dispatch.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace {

// What a box showed, read while it was on screen.
struct TSeen {
    // Stays false when the callback finds no box, in which case the other fields keep their
    // defaults and mean nothing.
    bool Shown = false;
    QString Title;
    QString Text;
    std::vector<QString> Buttons; // left to right
    QString Focused;              // the button Enter goes to
    bool Centred = false;
};

// Once the next modal box is on screen, reads it and then acts on it as a
// user would. A box still open after the action is closed and fails the test,
// so that a test never hangs.
void WhenBoxShows(TSeen& Seen, std::function<void(TMessageDialog&)> Act)
{
    // A zero delay fires only once an event loop runs, here the one of the box opened later. Seen
    // is held by reference and must outlive that moment; Act is moved in because this function has
    // returned by then.
    QTimer::singleShot(0, [&Seen, Act = std::move(Act)] {
        auto* Box = qobject_cast<TMessageDialog*>(QApplication::activeModalWidget());
        if (!Box) {
            ADD_FAILURE() << "no box on screen";
            return;
        }
        Seen.Shown = true;
        Seen.Title = Box->windowTitle();
        if (auto* Text = Box->findChild<QLabel*>(QStringLiteral("text")))
            Seen.Text = Text->text();
        auto Buttons = Box->findChildren<QPushButton*>();
        // findChildren follows the object tree, not the screen, so the buttons are sorted by
        // position. x is relative to the parent, which makes the order valid for buttons that
        // share one.
        std::sort(Buttons.begin(), Buttons.end(), [](auto* A, auto* B) { return A->x() < B->x(); });
        for (auto* Button : Buttons)
            Seen.Buttons.push_back(Button->text());
        if (auto* Focused = qobject_cast<QPushButton*>(Box->focusWidget()))
            Seen.Focused = Focused->text();
        const QRect Screen = Box->screen()->availableGeometry();
        // Centres are whole pixels, so halving can lose one: a width of 10 from 0 has its centre
        // at 4, a width of 11 at 5. The tolerance covers both axes together, so one pixel off in
        // each gives 2 and fails.
        Seen.Centred = (Box->frameGeometry().center() - Screen.center()).manhattanLength() <= 1;
        // Comes after all the reading, since the action normally closes the box.
        Act(*Box);
        if (Box->isVisible()) {
            ADD_FAILURE() << "the box did not close";
            Box->done(QDialog::Rejected);
        }
    });
}

// Keys go where a user's keys go: to the widget with the focus in the box.
void Press(TMessageDialog& Box, Qt::Key Key)
{
    // The focus is looked up again for each key, so a key that moves it decides where the next one
    // goes. With no focus widget the box itself gets the key.
    QWidget* Target = Box.focusWidget() ? Box.focusWidget() : &Box;
    QTest::keyClick(Target, Key);
}

TEST(ConfirmationDialog, ShowsYesThenNoUnderConfirmWithYesTakingEnter)
{
    TSeen Seen;
    WhenBoxShows(Seen, [](TMessageDialog& Box) { Press(Box, Qt::Key_Return); });
    TMessageDialog Box(ConfirmationBox("Merge playlists?"));
    EXPECT_EQ(Box.Execute(), TModalResult::Yes);

    ASSERT_TRUE(Seen.Shown);
    EXPECT_EQ(Seen.Title, "Confirm");
    EXPECT_EQ(Seen.Text, "Merge playlists?");
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(Seen.Buttons, (std::vector<QString>{"&Yes", "&No"}));
    EXPECT_EQ(Seen.Focused, "&Yes");
    EXPECT_TRUE(Seen.Centred);
}

struct TAnswerCase {
    const char* Name;
    std::function<void(TMessageDialog&)> Act;
    TModalResult Answer;
};

class ConfirmationAnswers : public ::testing::TestWithParam<TAnswerCase> {};

TEST_P(ConfirmationAnswers, EachWayOfLeavingTheBoxGivesItsAnswer)
{
    TSeen Seen;
    WhenBoxShows(Seen, GetParam().Act);
    TMessageDialog Box(ConfirmationBox("Merge playlists?"));
    EXPECT_EQ(Box.Execute(), GetParam().Answer);
    EXPECT_TRUE(Seen.Shown);
}

// Matches the whole caption including the ampersand, so "&No" finds the button and "No" gives
// null.
QPushButton* ButtonOf(TMessageDialog& Box, const QString& Text)
{
    for (auto* Button : Box.findChildren<QPushButton*>())
        if (Button->text() == Text)
            return Button;
    return nullptr;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConfirmationAnswers,
    ::testing::Values(TAnswerCase{"Enter", [](TMessageDialog& Box) { Press(Box, Qt::Key_Enter); }, TModalResult::Yes},
                      TAnswerCase{"Escape", [](TMessageDialog& Box) { Press(Box, Qt::Key_Escape); }, TModalResult::No},
                      TAnswerCase{"TitleBarClose", [](TMessageDialog& Box) { Box.close(); }, TModalResult::Closed},
                      TAnswerCase{"ClickNo",
                                  [](TMessageDialog& Box) { QTest::mouseClick(ButtonOf(Box, "&No"), Qt::LeftButton); },
                                  TModalResult::No},
                      TAnswerCase{"ClickYes",
                                  [](TMessageDialog& Box) { QTest::mouseClick(ButtonOf(Box, "&Yes"), Qt::LeftButton); },
                                  TModalResult::Yes},
                      TAnswerCase{"TabToNoThenSpace",
                                  [](TMessageDialog& Box) {
                                      // Focus starts on Yes, the default button. Tab moves it to
                                      // No, and Space then clicks the focused button, which gives
                                      // No.
                                      Press(Box, Qt::Key_Tab);
                                      Press(Box, Qt::Key_Space);
                                  },
                                  TModalResult::No}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(ErrorDialog, ShowsTheTitleTheTextWithItsFullStopAndOneOk)
{
    TSeen Seen;
    WhenBoxShows(Seen, [](TMessageDialog& Box) { Press(Box, Qt::Key_Escape); });
    TMessageDialog Box(ErrorBox("MPEG 1 Layer 3 Larkspur", "Cannot open file /x/a.mp3"));
    // Escape gives Ok here, because the only button is also the cancel button.
    EXPECT_EQ(Box.Execute(), TModalResult::Ok);

    EXPECT_EQ(Seen.Title, "MPEG 1 Layer 3 Larkspur");
    EXPECT_EQ(Seen.Text, "Cannot open file /x/a.mp3.");
    EXPECT_EQ(Seen.Buttons, (std::vector<QString>{"OK"}));
}

// The application's own boxes, put back in place for this test: an error in
// a handler is shown in a real box, which the user answers.
TEST(ErrorDialog, AnErrorInADispatchedHandlerIsShownOnScreen)
{
    TApplication* App = TApplication::Instance();
    // Previous owns the displaced boxes until they are put back below.
    auto Previous = ReplaceMessageBoxes(std::make_unique<TDialogMessageBoxes>());
    TSeen Seen;
    WhenBoxShows(Seen, [](TMessageDialog& Box) { Press(Box, Qt::Key_Return); });
    // The exception does not leave Dispatch; its message becomes the text of an error box.
    // Dispatch returns after the box is answered, so Seen is filled by the next line.
    Dispatch([] { throw std::runtime_error("Cannot open file /x/a.mp3"); });
    // Done before the assertion below, which would leave the test early on failure and strand the
    // real boxes in place for later tests.
    ReplaceMessageBoxes(std::move(Previous));

    ASSERT_TRUE(Seen.Shown);
    EXPECT_EQ(Seen.Title, QString::fromStdString(App->Title()));
    EXPECT_EQ(Seen.Text, "Cannot open file /x/a.mp3.");
}

TEST(InformationDialog, ShowsInformationWithOk)
{
    TSeen Seen;
    WhenBoxShows(Seen, [](TMessageDialog& Box) { Press(Box, Qt::Key_Return); });
    TMessageDialog Box(InformationBox("Unable to update ID3 Tag in /x/a.mp3"));
    EXPECT_EQ(Box.Execute(), TModalResult::Ok);
    EXPECT_EQ(Seen.Title, "Information");
    // Unlike the error text, an information text gains no full stop, although it too ends in a
    // letter or digit.
    EXPECT_EQ(Seen.Text, "Unable to update ID3 Tag in /x/a.mp3");
    EXPECT_EQ(Seen.Buttons, (std::vector<QString>{"OK"}));
}

} // namespace
