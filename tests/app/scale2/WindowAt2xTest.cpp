// The window on a desktop at scale 2 (this program runs with
// QT_SCALE_FACTOR=2): the same layout in logical pixels, twice the device
// pixels, pictures drawn at 2x shown as they are, lettering unsmoothed.
#include "app/MainWindowFixture.h"

#include "app/Look.h"
#include "platform/ui/JpegPicture.h"
#include "platform/ui/Panel.h"
#include "platform/ui/PictureButton.h"
#include "support/gui/Pixels.h"

#include <QIcon>
#include <QPixmap>

#include <ostream>
#include <set>

namespace {

class WindowAt2x : public MainWindowFixture {};

struct TPictureCase {
    const char* Name;
    TImage* TfrmMain::*Control;
    const char* Picture2x; // the picture drawn at 2x
    QRect Logical;         // its place and size in the window, logical pixels
};

void PrintTo(const TPictureCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class WindowPictureAt2x : public WindowAt2x, public ::testing::WithParamInterface<TPictureCase> {};

} // namespace

TEST_F(WindowAt2x, KeepsItsLogicalSizeWithTwiceThePixels)
{
    ASSERT_EQ(Form->devicePixelRatioF(), 2.0);
    EXPECT_EQ(Form->size(), QSize(320, 410));
    EXPECT_EQ(Form->lvFiles->geometry(), QRect(5, 5, 310, 157));
    EXPECT_EQ(Form->lvTag->geometry(), QRect(10, 10, 300, 101));
    const QImage Shot = Form->grab().toImage();
    EXPECT_EQ(Shot.size(), QSize(640, 820));
}

// Every device pixel of the picture's place is the 2x picture's own pixel:
// sharp edges, not the 1x picture enlarged.
TEST_P(WindowPictureAt2x, ShowsThe2xPictureAsItIs)
{
    const TPictureCase& Case = GetParam();
    const TImage* Control = (*Form).*(Case.Control);
    EXPECT_EQ(QRect(Control->mapTo(Form.get(), QPoint(0, 0)), Control->size()), Case.Logical);

    const QImage Want = LoadJpegResource(QString::fromLatin1(Case.Picture2x));
    ASSERT_EQ(Want.size(), Case.Logical.size() * 2);
    const QImage Shot = Form->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage Shown = Shot.copy(QRect(Case.Logical.topLeft() * 2, Case.Logical.size() * 2));
    int Different = 0;
    for (int y = 0; y < Want.height(); ++y)
        for (int x = 0; x < Want.width(); ++x)
            Different += Shown.pixel(x, y) != Want.pixel(x, y);
    EXPECT_EQ(Different, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Six, WindowPictureAt2x,
    ::testing::Values(TPictureCase{"top", &TfrmMain::imgTop, ":/pictures/top@2x.jpg", QRect(0, 0, 320, 30)},
                      TPictureCase{"load", &TfrmMain::imgLoad, ":/pictures/load@2x.jpg", QRect(5, 204, 90, 18)},
                      TPictureCase{"selectall", &TfrmMain::imgSelectAll, ":/pictures/selectall@2x.jpg",
                                   QRect(99, 204, 100, 18)},
                      TPictureCase{"deselectall", &TfrmMain::imgDeselectAll, ":/pictures/deselectall@2x.jpg",
                                   QRect(204, 204, 110, 18)},
                      TPictureCase{"update", &TfrmMain::imgUpdate, ":/pictures/update@2x.jpg", QRect(220, 350, 90, 18)},
                      TPictureCase{"bottom", &TfrmMain::imgBottom, ":/pictures/bottom@2x.jpg", QRect(0, 380, 320, 30)}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(WindowAt2x, TheIconHasA2xPicture)
{
    const QPixmap Icon = Form->windowIcon().pixmap(QSize(32, 32), 2.0);
    EXPECT_EQ(Icon.size(), QSize(64, 64));
    EXPECT_EQ(Icon.toImage().convertToFormat(QImage::Format_RGB32),
              QImage(QStringLiteral(":/icons/icon-64.png")).convertToFormat(QImage::Format_RGB32));
}

// Unsmoothed lettering: the rows of both lists hold only the window's three
// colours, with text in them.
TEST_F(WindowAt2x, LetteringStaysUnsmoothed)
{
    Form->AddEntry({Dir / "song.mp3", IdentityOf(Dir / "song.mp3"), "Song Title gjy"});
    TPropertyValues Values; // the first row's value: the window's data
    Values[0] = "Song Title gjy";
    Form->ShowTagValues(Values);
    const std::set<QRgb> Allowed = {look::Background, look::Accent, look::HighlightText};
    for (TListView* List : {Form->lvFiles, Form->lvTag}) {
        const QImage Rows = List->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(Rows.size(), List->viewport()->size() * 2);
        const QRect FirstRow(0, 0, Rows.width(), 2 * TListView::RowHeight);
        int Others = 0;
        for (int y = FirstRow.top(); y <= FirstRow.bottom(); ++y)
            for (int x = FirstRow.left(); x <= FirstRow.right(); ++x)
                Others += !Allowed.contains(Rows.pixel(x, y) | 0xFF000000);
        EXPECT_EQ(Others, 0);
        EXPECT_GT(CountColour(Rows, FirstRow, QColor::fromRgb(look::Accent)) +
                      CountColour(Rows, FirstRow, QColor::fromRgb(look::HighlightText)),
                  100);
    }
}
