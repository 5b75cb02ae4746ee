/*
 * Draws on a small in-memory picture through TCanvas and checks the result pixel by pixel. A test
 * calls Draw, which opens a painter, sets fixed colours and a font, and runs the drawing; At,
 * Bounds and Count then read the picture. The four colours differ, so a pixel's colour tells
 * whether pen, brush or lettering put it there. Rounded rectangles are checked first at single
 * pixels and then for general properties over several sizes.
 */
#include "platform/ui/Canvas.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <functional>

namespace {

const QColor Untouched(255, 0, 255);
const QColor Pen(255, 0, 0);
const QColor Brush(0, 0, 255);
const QColor Ink(255, 255, 255);

// A 60 × 30 picture in a colour no drawing uses, and a canvas on it with a
// red pen, a blue brush and white, crisp lettering.
class Canvas : public ::testing::Test {
protected:
    Canvas() { Picture.fill(Untouched); }

    void Draw(const std::function<void(TCanvas&)>& Drawing)
    {
        // The painter lives only inside Draw, so painting has ended before a test reads or
        // replaces Picture.
        QPainter painter(&Picture);
        TCanvas canvas(painter);
        canvas.SetPenColor(Pen);
        canvas.SetBrushColor(Brush);
        canvas.SetFontColor(Ink);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(9);
        font.setBold(true);
        // Smoothed letter edges would blend the ink with what lies behind it, and such pixels
        // would match none of the four colours and upset the exact counts.
        font.setStyleStrategy(QFont::NoAntialias);
        canvas.SetFont(font);
        Drawing(canvas);
    }

    QColor At(int X, int Y) const
    {
        // Points outside the picture count as untouched, so the neighbour check in the shape test
        // also works for a shape at the picture's edge.
        if (!Picture.rect().contains(X, Y))
            return Untouched;
        return Picture.pixelColor(X, Y);
    }

    // The smallest rectangle holding every pixel of the colour (or every
    // pixel drawn at all when Colour is invalid).
    QRect Bounds(const QColor& Colour = QColor()) const
    {
        // Uniting with a null rectangle gives the other one, so the first match starts the bounds;
        // without a match the result stays null.
        QRect bounds;
        for (int y = 0; y < Picture.height(); ++y)
            for (int x = 0; x < Picture.width(); ++x) {
                const QColor pixel = At(x, y);
                if (Colour.isValid() ? pixel == Colour : pixel != Untouched)
                    bounds |= QRect(x, y, 1, 1);
            }
        return bounds;
    }

    int Count(const QColor& Colour) const
    {
        int count = 0;
        for (int y = 0; y < Picture.height(); ++y)
            for (int x = 0; x < Picture.width(); ++x)
                count += At(x, y) == Colour;
        return count;
    }

    QImage Picture{60, 30, QImage::Format_RGB32};
};

TEST_F(Canvas, RoundRectLeavesOutTheRightAndBottomEdges)
{
    Draw([](TCanvas& canvas) { canvas.RoundRect(0, 0, 20, 10, 9, 9); });
    // The second corner is exclusive: from 0 to 20 and 0 to 10 the shape covers columns 0 to 19
    // and rows 0 to 9.
    EXPECT_EQ(At(19, 5), Pen);
    EXPECT_EQ(At(20, 5), Untouched);
    EXPECT_EQ(At(10, 9), Pen);
    EXPECT_EQ(At(10, 10), Untouched);
    EXPECT_EQ(At(0, 5), Pen);
    EXPECT_EQ(At(10, 0), Pen);
    EXPECT_EQ(Bounds(), QRect(0, 0, 20, 10));
}

TEST_F(Canvas, RoundRectRoundsItsCornersAndFillsItsInsideWithTheBrush)
{
    Draw([](TCanvas& canvas) { canvas.RoundRect(0, 0, 20, 10, 9, 9); });
    for (const QPoint corner : {QPoint(0, 0), QPoint(19, 0), QPoint(0, 9), QPoint(19, 9)})
        EXPECT_EQ(At(corner.x(), corner.y()), Untouched) << corner.x() << "," << corner.y();
    EXPECT_EQ(At(1, 1), Pen);
    EXPECT_EQ(At(2, 2), Brush);
    EXPECT_EQ(At(10, 5), Brush);
    // One pixel of pen on each side of 20 by 10 leaves 18 by 8 for the brush.
    EXPECT_EQ(Bounds(Brush), QRect(1, 1, 18, 8));
}

// The shape for several sizes and places, among them the frame of a file
// row: drawn only inside its rectangle, symmetric, a closed outline of pen
// around brush (no brush pixel touches the outside).
struct TShapeCase {
    int X1, Y1, X2, Y2, XRadius, YRadius;
};

class RoundRectShape : public Canvas, public ::testing::WithParamInterface<TShapeCase> {};

TEST_P(RoundRectShape, IsAClosedSymmetricOutlineAroundTheBrush)
{
    const TShapeCase c = GetParam();
    // The fixture's picture is 60 pixels wide, too narrow for the cases that reach to x = 74 and x
    // = 280.
    Picture = QImage(300, 30, QImage::Format_RGB32);
    Picture.fill(Untouched);
    Draw([&](TCanvas& canvas) { canvas.RoundRect(c.X1, c.Y1, c.X2, c.Y2, c.XRadius, c.YRadius); });

    EXPECT_EQ(Bounds(), QRect(QPoint(c.X1, c.Y1), QPoint(c.X2 - 1, c.Y2 - 1)));
    for (int y = c.Y1; y < c.Y2; ++y)
        for (int x = c.X1; x < c.X2; ++x) {
            const QColor pixel = At(x, y);
            // The mirror column allows for the excluded right edge: with X1 = 10 and X2 = 280,
            // column 10 pairs with column 279.
            EXPECT_EQ(pixel, At(c.X1 + c.X2 - 1 - x, y)) << x << "," << y;
            EXPECT_EQ(pixel, At(x, c.Y1 + c.Y2 - 1 - y)) << x << "," << y;
            if (pixel != Brush)
                continue;
            // Only the four direct neighbours are looked at, so an outline that steps diagonally
            // still counts as closed.
            for (const QPoint step : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)})
                EXPECT_NE(At(x + step.x(), y + step.y()), Untouched) << x << "," << y;
        }
}

// Among the cases are a 3 by 3 square smaller than its radii, square corners with radius 0, and
// unequal radii.
INSTANTIATE_TEST_SUITE_P(Sizes, RoundRectShape,
                         ::testing::Values(TShapeCase{0, 0, 20, 10, 9, 9}, TShapeCase{10, 1, 280, 14, 9, 9},
                                           TShapeCase{2, 2, 74, 19, 9, 9}, TShapeCase{5, 5, 8, 8, 9, 9},
                                           TShapeCase{3, 4, 30, 20, 0, 0}, TShapeCase{1, 1, 12, 25, 9, 4}));

TEST_F(Canvas, RoundRectTakesItsCornersInEitherOrder)
{
    // The larger coordinates come first here, and they are still the ones left out.
    Draw([](TCanvas& canvas) { canvas.RoundRect(20, 10, 0, 0, 9, 9); });
    EXPECT_EQ(Bounds(), QRect(0, 0, 20, 10));
    EXPECT_EQ(At(0, 0), Untouched);
}

TEST_F(Canvas, FillRectFillsExactlyTheRectangleWithTheBrush)
{
    Draw([](TCanvas& canvas) { canvas.FillRect(QRect(3, 4, 10, 5)); });
    EXPECT_EQ(Bounds(), QRect(3, 4, 10, 5));
    // The bounds alone would accept gaps; 10 by 5 brush pixels rule them out.
    EXPECT_EQ(Count(Brush), 50);
}

TEST_F(Canvas, TextOutWritesInTheFontColourOnATransparentBackground)
{
    int width = 0;
    int height = 0;
    // Width and height are measured inside Draw because they depend on the font set on this
    // canvas.
    Draw([&](TCanvas& canvas) {
        canvas.TextOut(5, 7, QStringLiteral("Track"));
        width = canvas.TextWidth(QStringLiteral("Track"));
        height = canvas.TextHeight(QStringLiteral("Track"));
    });
    const QRect ink = Bounds(Ink);
    ASSERT_FALSE(ink.isNull());
    // Inside the text's cells, which start at (5, 7); nothing else drawn.
    EXPECT_TRUE(QRect(5, 7, width + 1, height).contains(ink)) << ink.x() << "," << ink.y();
    // The check above would accept ink low in the cell; the text also has to start in its upper
    // half.
    EXPECT_LE(ink.top(), 7 + height / 2);
    // A filled background would add brush pixels, and the sum would fall short of the picture's
    // 1800.
    EXPECT_EQ(Count(Ink) + Count(Untouched), Picture.width() * Picture.height());
}

TEST_F(Canvas, TextRectWithClippingFillsTheRectangleAndCutsTheText)
{
    const QRect clip(10, 5, 20, 12);
    Draw([&](TCanvas& canvas) {
        // Ten wide letters run past the 20 pixel rectangle, so text that is not cut would widen
        // the bounds.
        canvas.SetTextClipping(true);
        canvas.TextRect(clip, 10, 5, QStringLiteral("WWWWWWWWWW"));
    });
    EXPECT_EQ(Bounds(), clip);
    EXPECT_GT(Count(Ink), 0);
    // Ink and brush together have to cover all 20 by 12 = 240 pixels, so no gap is left between
    // the letters.
    EXPECT_EQ(Count(Ink) + Count(Brush), clip.width() * clip.height());
}

TEST_F(Canvas, TextRectWithoutClippingOnlyCutsTheText)
{
    const QRect clip(10, 5, 20, 12);
    // SetTextClipping is not called, so this is the default: the text is still cut to the
    // rectangle, but nothing is filled behind it.
    Draw([&](TCanvas& canvas) { canvas.TextRect(clip, 10, 5, QStringLiteral("WWWWWWWWWW")); });
    EXPECT_GT(Count(Ink), 0);
    EXPECT_EQ(Bounds(Ink), Bounds());
    EXPECT_TRUE(clip.contains(Bounds()));
    EXPECT_EQ(Count(Brush), 0);
}

} // namespace
