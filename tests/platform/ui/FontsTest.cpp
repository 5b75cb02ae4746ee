#include "platform/ui/Fonts.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QRect>

namespace {

TEST(Fonts, SmallFontsBoldWithoutAntialiasing)
{
    const QFont Pixels = SmallFontsPixels();
    EXPECT_EQ(Pixels.family(), "Small Fonts");
    EXPECT_TRUE(Pixels.bold());
    // At most 9 pixels: smaller where the face's accent marks would rise
    // above its ascent (this pinned exactly 9 before the marks were fitted).
    EXPECT_LE(Pixels.pixelSize(), 9);
    EXPECT_GE(Pixels.pixelSize(), 7);
    EXPECT_EQ(Pixels.styleStrategy(), QFont::NoAntialias);

    const QFont Points = SmallFontsPoints();
    EXPECT_EQ(Points.family(), "Small Fonts");
    EXPECT_TRUE(Points.bold());
    EXPECT_EQ(Points.pointSize(), 7);
    EXPECT_EQ(Points.styleStrategy(), QFont::NoAntialias);
}

// The pixel size is the largest at which Ä, É, Ö, Ё and Й keep their marks
// inside the face's ascent.
TEST(Fonts, PixelSizeKeepsAccentMarksWithinTheAscent)
{
    const QString Marked = QStringLiteral(u"\u00C4\u00C9\u00D6\u0401\u0419");
    for (const int Asked : {9, 12, 16}) {
        SCOPED_TRACE(Asked);
        QFont Font = SmallFontsPixels(Asked);
        const QFontMetrics Metrics(Font);
        EXPECT_GE(Metrics.tightBoundingRect(Marked).top(), -Metrics.ascent());
        if (Font.pixelSize() < Asked) {
            Font.setPixelSize(Font.pixelSize() + 1);
            const QFontMetrics Larger(Font);
            EXPECT_LT(Larger.tightBoundingRect(Marked).top(), -Larger.ascent());
        }
    }
}

TEST(Fonts, DejaVuSansStandsInWhereSmallFontsIsMissing)
{
    if (QFontDatabase::hasFamily("Small Fonts"))
        GTEST_SKIP() << "Small Fonts is installed";
    ASSERT_TRUE(QFontDatabase::hasFamily("DejaVu Sans")) << "fonts-dejavu-core is missing";
    EXPECT_EQ(QFontInfo(SmallFontsPixels()).family(), "DejaVu Sans");
    // DejaVu Sans's marks rise above its ascent at 9 pixels, not at 8.
    EXPECT_EQ(SmallFontsPixels(9).pixelSize(), 8);
}

} // namespace
