/*
 * Checks how WithTextColors lays four colours over a palette: where given colours end up, and that
 * colours left invalid change nothing.
 */
#include "platform/ui/TextColors.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QPalette>

#include <vector>

namespace {

TEST(TextColors, EachColourGoesToItsRolesInEveryGroup)
{
    // All four colours differ, so a role that took the wrong one is noticed.
    const QColor Text(64, 192, 255), Background(0, 0, 40), SelectedText(1, 2, 3), SelectedBackground(4, 5, 6);
    const QPalette Palette = WithTextColors(QPalette(), {Text, Background, SelectedText, SelectedBackground});
    struct TRole {
        QPalette::ColorRole Role;
        QColor Color;
    };
    const std::vector<TRole> Roles = {
        {QPalette::Text, Text},
        {QPalette::WindowText, Text},
        {QPalette::ButtonText, Text},
        {QPalette::Base, Background},
        {QPalette::Window, Background},
        {QPalette::Button, Background},
        {QPalette::HighlightedText, SelectedText},
        {QPalette::Highlight, SelectedBackground},
    };
    // Three groups by eight roles make 24 checks; the streamed numbers tell which pair failed.
    for (const QPalette::ColorGroup Group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        for (const TRole& R : Roles)
            EXPECT_EQ(Palette.color(Group, R.Role), R.Color) << "group " << Group << " role " << R.Role;
}

TEST(TextColors, ColoursNotGivenLeaveThePalettesOwn)
{
    QPalette Own;
    Own.setColor(QPalette::Text, Qt::red);
    Own.setColor(QPalette::Highlight, Qt::green);
    Own.setColor(QPalette::Dark, Qt::blue);
    // The order is text, background, selected text, selected background. Here just the background
    // is valid: Base turns black, while Text and Highlight keep the red and green set above. Dark
    // belongs to none of the four and stays blue.
    const QPalette Palette = WithTextColors(Own, {QColor(), Qt::black, QColor(), QColor()});
    EXPECT_EQ(Palette.color(QPalette::Text), QColor(Qt::red));
    EXPECT_EQ(Palette.color(QPalette::Highlight), QColor(Qt::green));
    EXPECT_EQ(Palette.color(QPalette::Dark), QColor(Qt::blue));
    EXPECT_EQ(Palette.color(QPalette::Base), QColor(Qt::black));
    EXPECT_EQ(WithTextColors(Own, {}), Own);
}

} // namespace
