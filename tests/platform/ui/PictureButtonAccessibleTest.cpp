/*
 * Drives a picture button as an assistive program would, through Qt's accessibility interface and
 * without mouse events. The fixture wires OnClick to a counter; the tests look up the interface,
 * read role, name and state from it, or call Press and check what reached the counter. One test
 * listens to the accessible events instead, and another swaps the counting handler for one that
 * throws.
 */
#include "platform/ui/PictureButton.h"

#include "support/gui/BoxRecorder.h"

#include <gtest/gtest.h>

#include <QAccessible>

#include <stdexcept>
#include <vector>

namespace {

// A picture button named by its label, counting its clicks.
class PictureButtonAccessible : public ::testing::Test {
protected:
    PictureButtonAccessible()
    {
        Parent.resize(200, 50);
        QImage Picture(90, 18, QImage::Format_RGB32);
        Picture.fill(Qt::blue);
        Button.SetPicture(Picture);
        Button.setAccessibleName(QStringLiteral("load"));
        Button.OnClick = [this](TImage* Sender) {
            EXPECT_EQ(Sender, &Button);
            ++Clicks;
        };
        Parent.show();
    }

    // Qt caches the interface per object and owns it, so repeated calls are cheap and callers must
    // not delete the result.
    QAccessibleInterface* Iface() { return QAccessible::queryAccessibleInterface(&Button); }
    void Press()
    {
        QAccessibleActionInterface* Actions = Iface()->actionInterface();
        // A failed ASSERT returns from Press, not from the test that called it.
        ASSERT_NE(Actions, nullptr);
        Actions->doAction(QAccessibleActionInterface::pressAction());
    }

    QWidget Parent;
    // Declared after Parent so that it is destroyed first and leaves Parent's child list;
    // otherwise Parent would try to delete a member.
    TImage Button{&Parent};
    int Clicks = 0;
};

TEST_F(PictureButtonAccessible, IsAButtonNamedByItsLabelThatPressingClicks)
{
    ASSERT_NE(Iface(), nullptr);
    EXPECT_EQ(Iface()->role(), QAccessible::Button);
    EXPECT_EQ(Iface()->text(QAccessible::Name), QStringLiteral("load"));
    EXPECT_FALSE(Iface()->state().disabled);
    ASSERT_NE(Iface()->actionInterface(), nullptr);
    EXPECT_EQ(Iface()->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    Press();
    EXPECT_EQ(Clicks, 1);
    Press();
    EXPECT_EQ(Clicks, 2);
}

TEST_F(PictureButtonAccessible, ADisabledButtonIsToldDisabledAndPressingItDoesNothing)
{
    Button.SetEnabled(false);
    EXPECT_TRUE(Iface()->state().disabled);
    Press();
    EXPECT_EQ(Clicks, 0);

    Button.SetEnabled(true);
    EXPECT_FALSE(Iface()->state().disabled);
    Press();
    EXPECT_EQ(Clicks, 1);
}

TEST_F(PictureButtonAccessible, TurningEnabledOrDisabledIsToldOncePerChange)
{
    // Each change of the enabled state, as the button is after it.
    std::vector<bool> DisabledTold;
    Button.SetAccessibleSink([&](QAccessibleEvent* Event) {
        ASSERT_EQ(Event->type(), QAccessible::StateChanged);
        EXPECT_EQ(Event->object(), &Button);
        // changedStates marks which flag changed, not its new value; that is read from the
        // interface on the next line.
        EXPECT_TRUE(static_cast<QAccessibleStateChangeEvent*>(Event)->changedStates().disabled);
        DisabledTold.push_back(Event->accessibleInterface()->state().disabled);
    });
    Button.SetEnabled(false);
    Button.SetEnabled(false); // no change
    Button.SetEnabled(true);
    Button.SetEnabled(true);
    EXPECT_EQ(DisabledTold, (std::vector<bool>{true, false}));
}

TEST_F(PictureButtonAccessible, APictureWithoutAClickHandlerIsAGraphicWithoutActions)
{
    TImage Banner(&Parent);
    Banner.setAccessibleName(QStringLiteral("Larkspur"));
    QAccessibleInterface* Iface = QAccessible::queryAccessibleInterface(&Banner);
    EXPECT_EQ(Iface->role(), QAccessible::Graphic);
    EXPECT_EQ(Iface->text(QAccessible::Name), QStringLiteral("Larkspur"));
    // The action interface must exist even for a plain picture; it is the list of actions that is
    // empty.
    EXPECT_TRUE(Iface->actionInterface()->actionNames().isEmpty());
}

TEST_F(PictureButtonAccessible, AnErrorInTheHandlerOfAPressIsShownInTheErrorBox)
{
    TBoxRecorder Boxes;
    Button.OnClick = [](TImage*) { throw std::runtime_error("Cannot open file /x/a.mp3"); };
    // The exception has to be caught before doAction returns, and its text reaches the box with a
    // full stop added.
    EXPECT_NO_THROW(Press());
    ASSERT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_EQ(Boxes.Shown[0].Text, "Cannot open file /x/a.mp3.");
}

} // namespace
