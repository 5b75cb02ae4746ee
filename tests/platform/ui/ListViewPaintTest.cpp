/*
 * Checks how the list paints, how batches hold its updates back and where its rows lie.
 * ListViewPaint logs the rows handed to the owner-draw handler, together with the canvas as found,
 * and counts the viewport's paint events. Render() paints at once and leaves just that paint's
 * rows in Draws, while Settle() runs the event loop so that pending layout and repaints happen.
 * Tests that count repaints therefore reset the log or the counter just before the step they
 * measure, and wait after it.
 */
#include "ListViewFixture.h"

#include <QCoreApplication>
#include <QImage>
#include <QPaintEvent>
#include <QScrollBar>

#include <stdexcept>
#include <vector>

namespace {

using std::vector;

// The height of a row in pixels, 14, so row n of an unscrolled list starts at y = n * Row.
constexpr int Row = TListView::RowHeight;

// Counts the paint events a widget receives.
class TPaintCounter : public QObject {
public:
    int Paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* Event) override
    {
        if (Event->type() == QEvent::Paint)
            ++Paints;
        // False lets the event go on to the viewport. True would swallow the paint, and no row
        // would be drawn.
        return false;
    }
};

// Records every row the list asks its owner to draw, with the canvas as the
// handler finds it.
class ListViewPaint : public ListViewFixture {
protected:
    // Copies of the values, not references to the canvas, because the handler changes the canvas
    // right after recording it.
    struct TDraw {
        int Item;
        QRect Rect;
        TOwnerDrawState State;
        QFont Font;
        QColor FontColor;
        QColor Brush;
    };

    // The base constructor has already shown the list, so paints may have happened before the
    // handler is set. Tests start from the settled state this constructor leaves.
    ListViewPaint()
    {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(9);
        font.setBold(true);
        List.SetFont(font);
        List.SetFontColor(QColor(64, 192, 255));
        List.OnDrawItem = [this](TListView* Sender, int Item, const QRect& Rect, TOwnerDrawState State) {
            EXPECT_EQ(Sender, &List);
            TCanvas& canvas = Sender->Canvas();
            Draws.push_back({Item, Rect, State, canvas.Font(), canvas.FontColor(), canvas.BrushColor()});
            if (DrawFrames) {
                canvas.SetPenColor(Qt::white);
                // QRect::right() is the last pixel inside, 299 for a row 300 pixels wide, so + 1
                // gives the edge behind it: the frame runs from x = 10 to x = 290.
                canvas.RoundRect(Rect.left() + 10, Rect.top() + 1, Rect.right() + 1 - 10, Rect.bottom() + 1, 9, 9);
            }
            // Leaves the canvas changed for the next row.
            canvas.SetBrushColor(Qt::red);
            canvas.SetFontColor(Qt::green);
        };
        // Lets the repaints caused by showing the list and setting its font pass before the
        // counter is installed, so that it starts from zero.
        Settle();
        List.viewport()->installEventFilter(&Counter);
    }

    // Lets the list lay out its scroll bars and repaint what it asked for.
    static void Settle() { QTest::qWait(20); }

    // Paints the whole client area once into a picture.
    QImage Render()
    {
        Draws.clear();
        QImage picture(List.viewport()->size(), QImage::Format_RGB32);
        // A colour the list does not use: a pixel left unpainted stays magenta and fails a
        // comparison of pictures.
        picture.fill(Qt::magenta);
        List.viewport()->render(&picture);
        return picture;
    }

    vector<int> DrawnItems() const
    {
        vector<int> items;
        for (const TDraw& draw : Draws)
            items.push_back(draw.Item);
        return items;
    }

    vector<TDraw> Draws;
    bool DrawFrames = false;
    TPaintCounter Counter;
};

// Both ends are included, and the result is empty if To is below From.
vector<int> Range(int From, int To)
{
    vector<int> items;
    for (int i = From; i <= To; ++i)
        items.push_back(i);
    return items;
}

// ---- Owner draw --------------------------------------------------------------

TEST_F(ListViewPaint, EachVisibleRowIsHandedToItsOwnerWithItsRectangleAndState)
{
    List.SetSelected(1, true);
    List.SetChecked(2, true);
    // The focus goes to row 3 and then on to row 4, so row 3 must come out with no flag while row
    // 4 carries all three.
    List.SetItemFocused(3);
    List.SetSelected(4, true);
    List.SetItemFocused(4);
    List.SetChecked(4, true);
    List.setFocus();
    ASSERT_TRUE(List.hasFocus());
    Render();
    // Seven whole rows in 101 pixels and the top of the eighth.
    ASSERT_EQ(DrawnItems(), Range(0, 7));
    // Rows are as wide as the two columns together, 300 pixels, and not as the list's 320.
    for (const TDraw& draw : Draws)
        EXPECT_EQ(draw.Rect, QRect(0, draw.Item * Row, 300, Row)) << draw.Item;
    using F = TOwnerDrawFlag;
    EXPECT_EQ(Draws[0].State, TOwnerDrawState());
    EXPECT_EQ(Draws[1].State, TOwnerDrawState(F::Selected));
    EXPECT_EQ(Draws[2].State, TOwnerDrawState(F::Checked));
    EXPECT_EQ(Draws[3].State, TOwnerDrawState());
    EXPECT_EQ(Draws[4].State, F::Selected | F::Focused | F::Checked);
}

TEST_F(ListViewPaint, TheFocusedRowShowsItsFocusOnlyWhileTheListHasTheFocus)
{
    List.SetItemFocused(2);
    List.clearFocus();
    Render();
    ASSERT_GT(Draws.size(), 2u);
    EXPECT_EQ(Draws[2].State, TOwnerDrawState());
}

TEST_F(ListViewPaint, EveryRowFindsTheCanvasSetToTheListsFontAndColours)
{
    List.SetColor(QColor(0, 0, 40));
    Render();
    ASSERT_FALSE(Draws.empty());
    // The handler leaves a red brush and a green font after each row, so this fails from the
    // second row on if the canvas is set up once for a whole paint.
    for (const TDraw& draw : Draws) {
        EXPECT_EQ(draw.Font, List.Font());
        EXPECT_EQ(draw.FontColor, QColor(64, 192, 255));
        EXPECT_EQ(draw.Brush, QColor(0, 0, 40));
    }
}

TEST_F(ListViewPaint, TheListPaintsOnlyItsBackgroundAndTheOwnerTheRest)
{
    List.SetColor(QColor(0, 0, 40));
    QImage picture = Render();
    // Compares all the pixels: with an owner that draws nothing, the list itself must add no text,
    // no selection and no lines.
    EXPECT_EQ(picture, [&] {
        QImage plain(picture.size(), QImage::Format_RGB32);
        plain.fill(QColor(0, 0, 40));
        return plain;
    }());
    // What the owner draws shows: the frame of row 1 starts at x = 10.
    DrawFrames = true;
    picture = Render();
    // y = 14 + 6 = 20 lies below the rounded corner of row 1's frame, where its left side runs
    // straight down at x = 10.
    EXPECT_EQ(picture.pixelColor(10, Row + 6), QColor(Qt::white));
    EXPECT_EQ(picture.pixelColor(9, Row + 6), QColor(0, 0, 40));
}

TEST_F(ListViewPaint, TheCanvasExistsOnlyWhileARowIsDrawn)
{
    EXPECT_THROW(List.Canvas(), std::logic_error);
}

// ---- Only what can be seen is drawn -------------------------------------------

class ListViewVisibleRows : public ListViewPaint, public ::testing::WithParamInterface<int> {};

TEST_P(ListViewVisibleRows, APaintDrawsTheSameRowsHoweverLongTheList)
{
    const int count = GetParam();
    Fill(count);
    Settle();
    Render();
    EXPECT_EQ(DrawnItems(), Range(0, 7));
    // The last row becomes the seventh whole one. With 100 items rows 93 to 99 are drawn, and no
    // eighth follows because the list ends there.
    List.MakeVisible(count - 1);
    Render();
    EXPECT_EQ(DrawnItems(), Range(count - 7, count - 1));
    EXPECT_EQ(Draws.back().Rect, QRect(0, 6 * Row, 300, Row));
}

INSTANTIATE_TEST_SUITE_P(Lengths, ListViewVisibleRows, ::testing::Values(100, 100000));

TEST_F(ListViewPaint, AChangeRepaintsOnlyItsRow)
{
    Settle();
    Draws.clear();
    List.SetCaption(2, "changed");
    // SetCaption() asks for a repaint, and the event loop delivers it later, so the test has to
    // wait for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Draws.empty(); }));
    EXPECT_EQ(DrawnItems(), vector<int>{2});
    // A row out of view is not repainted.
    Draws.clear();
    Counter.Paints = 0;
    List.SetCaption(15, "changed");
    List.SetSelected(16, true);
    Settle();
    EXPECT_EQ(Counter.Paints, 0);
}

// ---- Batch updates -----------------------------------------------------------

TEST_F(ListViewPaint, NestedBatchesRepaintOnceWhenTheOutermostEnds)
{
    const int scrollRange = List.verticalScrollBar()->maximum();
    ASSERT_EQ(scrollRange, 20 - 7);
    Counter.Paints = 0;

    List.BeginUpdate();
    List.BeginUpdate();
    // Fill() opens and closes a batch of its own, a third level here, whose end must not repaint
    // either.
    Fill(50);
    List.SetCaption(1, "changed");
    List.SetSelected(2, true);
    List.SetItemFocused(3);
    Settle();
    EXPECT_EQ(Counter.Paints, 0);
    EXPECT_EQ(List.verticalScrollBar()->maximum(), scrollRange); // recomputed later
    List.EndUpdate();
    Settle();
    EXPECT_EQ(List.UpdateCount(), 1);
    EXPECT_EQ(Counter.Paints, 0);

    Draws.clear();
    List.EndUpdate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Counter.Paints > 0; }));
    Settle();
    // The wait before this gives a second paint time to arrive, so the count shows that there was
    // just one.
    EXPECT_EQ(Counter.Paints, 1);
    EXPECT_EQ(DrawnItems(), Range(0, 7)); // the whole list
    EXPECT_EQ(List.verticalScrollBar()->maximum(), 50 - 7);
}

TEST_F(ListViewPaint, TheBatchGuardEndsItsBatchWhenAnExceptionLeaves)
{
    try {
        // Leaving the block by the exception destroys inner and then outer, and each ends its
        // batch, so the count goes from 2 to 0 before the handler runs.
        TListUpdate outer(List);
        TListUpdate inner(List);
        EXPECT_EQ(List.UpdateCount(), 2);
        throw std::runtime_error("Cannot open file");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(List.UpdateCount(), 0);
    List.EndUpdate(); // one too many: ignored
    EXPECT_EQ(List.UpdateCount(), 0);
}

// ---- Geometry ----------------------------------------------------------------

TEST_F(ListViewPaint, RowsAreFourteenPixelsHighAndSevenFitTheList)
{
    // 7 * 14 = 98 pixels, and the 3 left over show a part of the eighth row, which does not count.
    EXPECT_EQ(List.VisibleRowCount(), 7);
    EXPECT_EQ(List.ItemRect(0), QRect(0, 0, 300, Row));
    EXPECT_EQ(List.ItemRect(6), QRect(0, 6 * Row, 300, Row));
    EXPECT_EQ(List.LabelRect(6), QRect(0, 6 * Row, 150, Row));
    // The label's right edge, where the value column starts.
    EXPECT_EQ(List.LabelRect(6).x() + List.LabelRect(6).width(), 150);
}

TEST_F(ListViewPaint, RectanglesFollowTheScrolling)
{
    // Scrolls no further than needed: row 15 becomes the last whole row, so row 9 is at the top.
    List.MakeVisible(15);
    EXPECT_EQ(List.TopItem(), 15 - 6);
    EXPECT_EQ(List.ItemRect(9), QRect(0, 0, 300, Row));
    EXPECT_EQ(List.ItemRect(15), QRect(0, 6 * Row, 300, Row));
    // A row scrolled out above still has its rectangle, with a negative y: (3 - 9) * 14 = -84.
    EXPECT_EQ(List.LabelRect(3), QRect(0, -6 * Row, 150, Row));

    // Narrower than the 300 pixels of the columns, so the list can scroll sideways. That scrolling
    // counts in pixels, the vertical one in rows.
    List.resize(200, 101);
    Settle();
    List.horizontalScrollBar()->setValue(50);
    EXPECT_EQ(List.ItemRect(15).x(), -50);
    EXPECT_EQ(List.LabelRect(15), QRect(-50, List.ItemRect(15).y(), 150, Row));
}

struct THitCase {
    QPoint Point;
    int Item;
};

class ListViewHits : public ListViewPaint, public ::testing::WithParamInterface<THitCase> {};

TEST_P(ListViewHits, ItemAtFindsTheRowUnderAPoint)
{
    List.Clear();
    Fill(5);
    Settle();
    EXPECT_EQ(List.ItemAt(GetParam().Point), GetParam().Item);
}

// Five rows cover y = 0 to 69. The points lie on the edges: y = 13 is the last line of row 0 and
// 14 the first of row 1, and x = 320 is the first column of pixels outside the list.
INSTANTIATE_TEST_SUITE_P(Points, ListViewHits,
                         ::testing::Values(THitCase{{0, 0}, 0}, THitCase{{299, 13}, 0}, THitCase{{10, 14}, 1},
                                           THitCase{{315, 69}, 4}, // past the columns, still the row
                                           THitCase{{10, 70}, -1}, // below the last row
                                           THitCase{{-1, 5}, -1}, THitCase{{10, -1}, -1}, THitCase{{320, 5}, -1}));

} // namespace
