// How a file entry's row is drawn: the highlight frame and the caption's
// colour by the row's state, and the caption clipped inside the frame.
#include "app/MainWindowFixture.h"

#include "app/Look.h"
#include "platform/ui/Canvas.h"
#include "support/gui/Pixels.h"

#include <QPainter>

#include <functional>
#include <ostream>

namespace {

const QColor Accent = QColor::fromRgb(look::Accent);
const QColor White = QColor::fromRgb(look::HighlightText);
const QColor Black = QColor::fromRgb(look::Background);

// The smallest rectangle around the pixels of a colour.
QRect Extent(const QImage& Picture, const QRect& Area, const QColor& Colour)
{
    QRect Result;
    for (int y = Area.top(); y <= Area.bottom(); ++y)
        for (int x = Area.left(); x <= Area.right(); ++x)
            if (Picture.pixelColor(x, y) == Colour)
                Result |= QRect(x, y, 1, 1);
    return Result;
}

class FileRows : public MainWindowFixture {
protected:
    // Row Item's rectangle in the list's client area: rows 14 pixels high,
    // 290 wide (the one column).
    static QRect Row(int Item) { return QRect(0, Item * TListView::RowHeight, 290, TListView::RowHeight); }
    // The frame: (left + 10, top + 1) to (right - 10, bottom), right and bottom
    // edges left out.
    static QRect Frame(int Item) { return Row(Item).adjusted(10, 1, -10, 0); }
    // Where the caption may show: (left + 20, top + 2) to (right - 20, bottom - 1).
    static QRect Clip(int Item) { return Row(Item).adjusted(20, 2, -20, -1); }
};

struct TRowState {
    const char* What;
    std::function<void(TfrmMain&)> Set; // puts row 1 in the state
    bool Highlighted;
};

void PrintTo(const TRowState& State, std::ostream* Out)
{
    *Out << State.What;
}

class FileRowState : public FileRows, public ::testing::WithParamInterface<TRowState> {};

TEST_P(FileRowState, ShowsTheFrameAndCaptionColoursOfItsState)
{
    for (const char* Name : {"first.mp3", "second_one.mp3", "third.mp3"})
        Form->AddEntry({Dir / Name, IdentityOf(Dir / Name), Name});
    GetParam().Set(*Form);
    const QImage List = PaintFileList();

    const QRect F = Frame(1);
    const QColor Pen = GetParam().Highlighted ? Accent : Black;
    const QColor Text = GetParam().Highlighted ? White : Accent;
    const QColor NotText = GetParam().Highlighted ? Accent : White;
    EXPECT_EQ(List.pixelColor(F.center().x(), F.top()), Pen);
    EXPECT_EQ(List.pixelColor(F.center().x(), F.bottom()), Pen);
    EXPECT_EQ(List.pixelColor(F.left(), F.center().y()), Pen);
    EXPECT_EQ(List.pixelColor(F.right(), F.center().y()), Pen);
    // The corners are rounded (a 9 × 9 ellipse): the frame's corner pixel is not drawn.
    EXPECT_EQ(List.pixelColor(F.topLeft()), Black);
    EXPECT_GT(CountColour(List, Clip(1), Text), 0);
    EXPECT_EQ(CountColour(List, Clip(1), NotText), 0);
    // The caption starts at x = 20.
    const QRect Caption = Extent(List, Row(1), Text);
    EXPECT_GE(Caption.left(), 20);
    EXPECT_LE(Caption.left(), 22);
    // The rows around keep their own look: not highlighted.
    EXPECT_EQ(List.pixelColor(Frame(0).center().x(), Frame(0).top()), Black);
    EXPECT_EQ(CountColour(List, Row(0), White), 0);
    EXPECT_GT(CountColour(List, Row(0), Accent), 0);
    // The strip of the row left of the frame stays black.
    EXPECT_EQ(CountColour(List, QRect(0, Row(1).top(), 10, 14), Black), 10 * 14);
}

INSTANTIATE_TEST_SUITE_P(
    FileList, FileRowState,
    ::testing::Values(TRowState{"plain", [](TfrmMain&) {}, false},
                      TRowState{"selected", [](TfrmMain& F) { F.lvFiles->SetSelected(1, true); }, true},
                      TRowState{"checked", [](TfrmMain& F) { F.lvFiles->SetChecked(1, true); }, true},
                      TRowState{"focused_in_a_focused_list",
                                [](TfrmMain& F) {
                                    F.lvFiles->setFocus();
                                    F.lvFiles->SetItemFocused(1);
                                },
                                true},
                      TRowState{"focused_in_an_unfocused_list",
                                [](TfrmMain& F) {
                                    F.lvFiles->SetItemFocused(1);
                                    F.lvTag->setFocus();
                                },
                                false}),
    [](const ::testing::TestParamInfo<TRowState>& Info) { return std::string(Info.param.What); });

// What the caption would look like unclipped: written at (20, top + 2) alone.
QImage UnclippedCaption(const TListView& List, int Item, const QString& Text)
{
    QImage Picture(400, 60, QImage::Format_RGB32);
    Picture.fill(Black);
    QPainter Painter(&Picture);
    TCanvas Canvas(Painter);
    Canvas.SetFont(List.Font());
    Canvas.SetFontColor(Accent);
    Canvas.TextOut(20, Item * TListView::RowHeight + 2, Text);
    return Picture;
}

TEST_F(FileRows, TheCaptionIsClippedInsideTheFrame)
{
    // Long enough to run past the frame.
    const std::string Long = "Long " + std::string(60, 'W');
    Form->AddEntry({Dir / "first.mp3", IdentityOf(Dir / "first.mp3"), "first.mp3"});
    Form->AddEntry({Dir / "long.mp3", IdentityOf(Dir / "long.mp3"), Long});
    const QImage List = PaintFileList();

    // Without clipping the caption would reach past the clip rectangle.
    const QRect Whole = Extent(UnclippedCaption(*Form->lvFiles, 1, QString::fromStdString(Long)), QRect(0, 0, 400, 60),
                               Accent);
    ASSERT_GT(Whole.right(), Clip(1).right());

    const QRect Shown = Extent(List, Row(1).adjusted(11, 2, -11, 0), Accent);
    EXPECT_FALSE(Shown.isEmpty());
    EXPECT_TRUE(Clip(1).contains(Shown)) << "caption pixels reach " << Shown.right() << "," << Shown.bottom();
    EXPECT_GE(Shown.right(), Clip(1).right() - 3); // and up to its edge
    // The next row is untouched by the caption above it.
    EXPECT_EQ(CountColour(List, Clip(2), Accent), 0);
}

} // namespace
