/*
 * Checks a menu that holds one submenu of choices, of which at most one is checked. Choosing, by a
 * triggered action or through Choose, checks the entry and calls OnChoose with its index, while
 * SetChosen only moves the check mark. An index of -1 stands for no choice.
 */
#include "platform/ui/ChoiceMenu.h"

#include <QAction>
#include <QApplication>
#include <gtest/gtest.h>

#include <vector>

namespace {

class ChoiceMenuTest : public ::testing::Test {
protected:
    TChoiceMenu Menu{nullptr, "Character set", {"One", "Two", "Three"}};
};

TEST_F(ChoiceMenuTest, HoldsOneSubmenuOfItsChoices)
{
    ASSERT_EQ(Menu.actions().size(), 1);
    EXPECT_EQ(Menu.actions().front()->text(), QStringLiteral("Character set"));
    EXPECT_EQ(Menu.actions().front()->menu(), Menu.Choices());
    ASSERT_EQ(Menu.Choices()->actions().size(), 3);
    EXPECT_EQ(Menu.Choices()->actions().at(1)->text(), QStringLiteral("Two"));
    EXPECT_EQ(Menu.Count(), 3);
    EXPECT_EQ(Menu.Chosen(), -1);
}

TEST_F(ChoiceMenuTest, OneChoiceIsCheckedAtATimeAndSettingItFiresNothing)
{
    int Fired = 0;
    Menu.OnChoose = [&](TChoiceMenu*, int) { ++Fired; };
    Menu.SetChosen(2);
    EXPECT_EQ(Menu.Chosen(), 2);
    Menu.SetChosen(0);
    EXPECT_EQ(Menu.Chosen(), 0);
    EXPECT_FALSE(Menu.Choices()->actions().at(2)->isChecked());
    Menu.SetChosen(-1);
    EXPECT_EQ(Menu.Chosen(), -1);
    EXPECT_EQ(Fired, 0);
}

TEST_F(ChoiceMenuTest, ChoosingChecksTheChoiceAndTellsWhichOne)
{
    std::vector<int> Chosen;
    Menu.OnChoose = [&](TChoiceMenu* Sender, int Index) {
        EXPECT_EQ(Sender, &Menu);
        Chosen.push_back(Index);
    };
    // Starts from another choice, so that both later ones are real changes; 0 is absent from
    // Chosen because setting it reports nothing.
    Menu.SetChosen(0);
    Menu.Choices()->actions().at(1)->trigger(); // as a click on "Two"
    Menu.Choose(2);
    // Lies beyond the three choices, so it is not reported and 2 stays chosen.
    Menu.Choose(7); // no such choice
    EXPECT_EQ(Chosen, (std::vector<int>{1, 2}));
    EXPECT_EQ(Menu.Chosen(), 2);
}

} // namespace
