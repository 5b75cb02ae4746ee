#include "platform/ui/Fonts.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>

namespace {

TEST(Fonts, SmallFontsBoldWithoutAntialiasing)
{
    const QFont Pixels = SmallFontsPixels();
    EXPECT_EQ(Pixels.family(), "Small Fonts");
    EXPECT_TRUE(Pixels.bold());
    EXPECT_EQ(Pixels.pixelSize(), 9);
    EXPECT_EQ(Pixels.styleStrategy(), QFont::NoAntialias);

    const QFont Points = SmallFontsPoints();
    EXPECT_EQ(Points.family(), "Small Fonts");
    EXPECT_TRUE(Points.bold());
    EXPECT_EQ(Points.pointSize(), 7);
    EXPECT_EQ(Points.styleStrategy(), QFont::NoAntialias);
}

TEST(Fonts, DejaVuSansStandsInWhereSmallFontsIsMissing)
{
    if (QFontDatabase::hasFamily("Small Fonts"))
        GTEST_SKIP() << "Small Fonts is installed";
    ASSERT_TRUE(QFontDatabase::hasFamily("DejaVu Sans")) << "fonts-dejavu-core is missing";
    EXPECT_EQ(QFontInfo(SmallFontsPixels()).family(), "DejaVu Sans");
}

} // namespace
