/*
 * Renders a bevel two pixels high and checks that its upper row has the palette's dark colour and
 * its lower row the light one.
 */
#include "platform/ui/Bevel.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

TEST(Bevel, ShadowRowOverHighlightRow)
{
    QWidget Parent;
    TBevel Bevel(&Parent);
    Bevel.setGeometry(0, 30, 320, 2);
    Parent.resize(320, 40);
    Parent.show();

    const QRgb Shadow = Bevel.palette().color(QPalette::Dark).rgb();
    const QRgb Highlight = Bevel.palette().color(QPalette::Light).rgb();
    // With equal colours the checks below would pass even with the rows swapped.
    ASSERT_NE(Shadow, Highlight);
    const QImage Line = Bevel.grab().toImage();
    ASSERT_EQ(Line.size(), QSize(320, 2));
    for (int x : {0, 1, 160, 318, 319}) {
        EXPECT_EQ(Line.pixel(x, 0), Shadow) << x;
        EXPECT_EQ(Line.pixel(x, 1), Highlight) << x;
    }
}

} // namespace
