/*
 * Asks Qt for the accessible interfaces of the layer's controls and checks the roles, names,
 * parents and actions they report. The first tests cover forms, panels, bevels and the factory
 * behind them, and one takes the process-wide registration away for a while and must put it back
 * for the tests that follow. The popup menu tests share a fixture that records the caption of each
 * entry chosen.
 */
#include "platform/ui/Accessibility.h"

#include "platform/ui/Bevel.h"
#include "platform/ui/Form.h"
#include "platform/ui/Panel.h"
#include "platform/ui/PopupMenu.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QTest>

#include <string>
#include <vector>

namespace {

TEST(Accessibility, FormsPanelsAndBevelsHaveTheirRoles)
{
    TForm Form;
    Form.setWindowTitle(QStringLiteral("Larkspur"));
    auto* Panel = new TPanel(&Form);
    auto* Bevel = new TBevel(Panel);
    struct TCase {
        QWidget* Control;
        QAccessible::Role Role;
    };
    // The pointers are of type QWidget, so the role has to come from the object's real class.
    for (const TCase& Case :
         {TCase{&Form, QAccessible::Window}, TCase{Panel, QAccessible::Pane}, TCase{Bevel, QAccessible::Separator}}) {
        QAccessibleInterface* Iface = QAccessible::queryAccessibleInterface(Case.Control);
        ASSERT_NE(Iface, nullptr) << Case.Control->metaObject()->className();
        EXPECT_EQ(Iface->role(), Case.Role) << Case.Control->metaObject()->className();
    }
    // A window without a name of its own is named by its title.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&Form)->text(QAccessible::Name), QStringLiteral("Larkspur"));
    // Comparing pointers works because Qt keeps one interface per object and hands out the same
    // one again. Qt owns it, so nothing here deletes it.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(Panel)->parent(), QAccessible::queryAccessibleInterface(&Form));
}

TEST(Accessibility, TheFactoryKnowsOnlyThisLayersClasses)
{
    QWidget Plain;
    EXPECT_EQ(CreateAccessible(QStringLiteral("QWidget"), &Plain), nullptr);
    // A class name that does not fit the object gives nothing either.
    EXPECT_EQ(CreateAccessible(QStringLiteral("TListView"), &Plain), nullptr);
}

// The layer's controls are known to assistive technology while a
// registration lives (the test program holds one, as the program does), and
// only then: a panel made without one is a plain widget to Qt.
TEST(Accessibility, TheControlsAreKnownWhileARegistrationLives)
{
    TForm Form;
    // Takes away the registration the test program holds; otherwise the one below would not be the
    // only one in force.
    RemoveAccessibility();
    {
        const TAccessibilityRegistration Registration;
        EXPECT_EQ(QAccessible::queryAccessibleInterface(new TPanel(&Form))->role(), QAccessible::Pane);
    }
    // A new panel, not the one from above: Qt remembers the interface it once made for an object
    // and would return that again.
    QAccessibleInterface* Unknown = QAccessible::queryAccessibleInterface(new TPanel(&Form));
    // Put back before the checks, because a failing ASSERT leaves the test at once and later tests
    // would then run without the registration.
    InstallAccessibility();
    ASSERT_NE(Unknown, nullptr);
    EXPECT_NE(Unknown->role(), QAccessible::Pane);
}

class PopupMenuAccessible : public ::testing::Test {
protected:
    PopupMenuAccessible()
    {
        for (TMenuItem* Item : {Menu.Add("Directory"), Menu.Add("R&B")}) {
            // Gives each entry a fixed size of 72 by 17.
            Item->OnMeasureItem = [](TMenuItem*, TCanvas*, int& Width, int& Height) {
                Width = 72;
                Height = 17;
            };
            Item->OnClick = [this](TMenuItem* Sender) { Clicked.push_back(Sender->Caption()); };
        }
    }
    // Closes the menu while Clicked still exists. Members go in reverse order, so Clicked is
    // destroyed before Menu, and the click handlers write to it.
    ~PopupMenuAccessible() override { Menu.close(); }

    // Must stay above Menu, which takes its address on construction and has to be destroyed first.
    QWidget Parent;
    TPopupMenu Menu{&Parent};
    std::vector<std::string> Clicked;
};

TEST_F(PopupMenuAccessible, EntriesAreMenuItemsNamedByTheirCaptions)
{
    Menu.Popup(QPoint(100, 100));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Menu));
    QAccessibleInterface* Iface = QAccessible::queryAccessibleInterface(&Menu);
    ASSERT_NE(Iface, nullptr);
    EXPECT_EQ(Iface->role(), QAccessible::PopupMenu);
    // Checked before child(0) and child(1) are used without a null test.
    ASSERT_EQ(Iface->childCount(), 2);
    EXPECT_EQ(Iface->child(0)->role(), QAccessible::MenuItem);
    EXPECT_EQ(Iface->child(0)->text(QAccessible::Name), QStringLiteral("Directory"));
    // The "&" must come through as it is, not be taken out as a shortcut mark.
    EXPECT_EQ(Iface->child(1)->text(QAccessible::Name), QStringLiteral("R&B"));
}

TEST_F(PopupMenuAccessible, PressingAnEntryChoosesIt)
{
    Menu.Popup(QPoint(100, 100));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Menu));
    QAccessibleInterface* Entry = QAccessible::queryAccessibleInterface(&Menu)->child(1);
    ASSERT_NE(Entry->actionInterface(), nullptr);
    Entry->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // Exactly one entry: the press must run OnClick once, and before doAction returns, as no
    // events are processed in between.
    EXPECT_EQ(Clicked, std::vector<std::string>{"R&B"});
}

TEST_F(PopupMenuAccessible, CaptionsStillGetNoShortcutLetters)
{
    // The "&" of "R&B" makes no shortcut: typing "b" in the open menu
    // chooses nothing.
    Menu.Popup(QPoint(100, 100));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Menu));
    QTest::keyClick(&Menu, Qt::Key_B);
    // "D" is the first letter of "Directory", so a plain first letter must not choose an entry
    // either.
    QTest::keyClick(&Menu, Qt::Key_D);
    EXPECT_TRUE(Clicked.empty());
}

} // namespace
