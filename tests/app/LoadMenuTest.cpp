// The load menu: where the load picture opens it, how its entries are
// measured and drawn, and that choosing "Directory" opens the folder chooser.
#include "app/MainWindowFixture.h"

#include "app/Look.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Panel.h"
#include "platform/ui/PictureButton.h"
#include "platform/ui/PopupMenu.h"
#include "support/gui/BoxRecorder.h"
#include "support/gui/Pixels.h"

#include <QFileDialog>
#include <QPainter>
#include <QTimer>

namespace {

const QColor Accent = QColor::fromRgb(look::Accent);
const QColor White = QColor::fromRgb(look::HighlightText);
const QColor Black = QColor::fromRgb(look::Background);

// The leftmost column of a rectangle that holds the colour, or -1.
int LeftmostOf(const QImage& Picture, const QRect& Area, const QColor& Colour)
{
    for (int x = Area.left(); x <= Area.right(); ++x)
        for (int y = Area.top(); y <= Area.bottom(); ++y)
            if (Picture.pixelColor(x, y) == Colour)
                return x;
    return -1;
}

class LoadMenu : public MainWindowFixture {
protected:
    QPoint CentreOf(TMenuItem* Item) const { return Form->pmLoad->actionGeometry(Item).center(); }
    // The pointer moves over an entry through the window system.
    void MoveOver(TMenuItem* Item) { QTest::mouseMove(Form->pmLoad->windowHandle(), CentreOf(Item)); }
};

TEST_F(LoadMenu, HasDirectoryThenFile)
{
    const QList<QAction*> Entries = Form->pmLoad->actions();
    ASSERT_EQ(Entries.size(), 2);
    EXPECT_EQ(Entries[0], Form->miLoadDirectory);
    EXPECT_EQ(Entries[1], Form->miLoadFile);
    EXPECT_EQ(Form->miLoadDirectory->Caption(), "Directory");
    EXPECT_EQ(Form->miLoadFile->Caption(), "File");
}

TEST_F(LoadMenu, ALeftClickOnTheLoadPictureOpensItOverTheButton)
{
    Click(Form->imgLoad);
    ASSERT_TRUE(Form->pmLoad->isVisible());
    // Top-left corner 17 pixels above the button panel, level with the button.
    const QPoint Corner = Form->pnlButtons->mapToGlobal(QPoint(5, -17));
    EXPECT_EQ(Form->pmLoad->geometry().topLeft(), Corner);
    EXPECT_EQ(Corner, Form->imgLoad->mapToGlobal(QPoint(0, -22)));
    // It covers the whole load button: no pixel of the load picture shows
    // (this test asked only for an overlap before the menu had its frame).
    const QRect Button(Form->imgLoad->mapToGlobal(QPoint(0, 0)), Form->imgLoad->size());
    EXPECT_TRUE(Form->pmLoad->geometry().contains(Button))
        << "menu " << Form->pmLoad->width() << "x" << Form->pmLoad->height();
    EXPECT_EQ(QApplication::activePopupWidget(), Form->pmLoad);
}

// The entries lie inside the menu's frame, and the caption written at x = 10
// of the menu falls inside its entry.
TEST_F(LoadMenu, EntriesLieWithinTheMenusFrame)
{
    Click(Form->imgLoad);
    ASSERT_TRUE(Form->pmLoad->isVisible());
    const QRect Inside = Form->pmLoad->rect();
    for (TMenuItem* Item : {Form->miLoadDirectory, Form->miLoadFile}) {
        const QRect Entry = Form->pmLoad->actionGeometry(Item);
        EXPECT_TRUE(Inside.contains(Entry)) << Item->Caption();
        EXPECT_GT(Entry.left(), Inside.left()) << Item->Caption();
        EXPECT_LT(Entry.left(), 10) << Item->Caption();
    }
    EXPECT_GT(Form->pmLoad->actionGeometry(Form->miLoadDirectory).top(), Inside.top());
    EXPECT_LT(Form->pmLoad->actionGeometry(Form->miLoadFile).bottom(), Inside.bottom());
    // The menu grows to cover the button; the entries do not.
    EXPECT_EQ(Form->pmLoad->size(), QSize(90, 40));
}

TEST_F(LoadMenu, EntriesAreMeasured72By17)
{
    Click(Form->imgLoad);
    ASSERT_TRUE(Form->pmLoad->isVisible());
    const QRect Directory = Form->pmLoad->actionGeometry(Form->miLoadDirectory);
    const QRect File = Form->pmLoad->actionGeometry(Form->miLoadFile);
    EXPECT_EQ(Directory.size(), QSize(72, 17));
    EXPECT_EQ(File.size(), QSize(72, 17));
    EXPECT_EQ(File.top(), Directory.bottom() + 1);

    int Width = 0, Height = 0;
    Form->miLoadDirectoryMeasureItem(Form->miLoadFile, nullptr, Width, Height);
    EXPECT_EQ(Width, Form->imgLoad->width() - 18);
    EXPECT_EQ(Height, 17);
}

TEST_F(LoadMenu, ARightClickOnTheLoadPictureOpensNothing)
{
    Click(Form->imgLoad, Qt::RightButton);
    QCoreApplication::processEvents();
    EXPECT_FALSE(Form->pmLoad->isVisible());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

TEST_F(LoadMenu, ClicksElsewhereOpenNothing)
{
    for (QWidget* Other : std::initializer_list<QWidget*>{Form->pnlButtons, Form->imgTop, Form->imgBottom}) {
        QTest::mouseClick(Window(), Qt::RightButton, {}, InWindow(Other, QPoint(2, 2)));
        QTest::mouseClick(Window(), Qt::LeftButton, {}, InWindow(Other, QPoint(2, 2)));
    }
    QCoreApplication::processEvents();
    EXPECT_FALSE(Form->pmLoad->isVisible());
}

// Before the entry had its folder chooser this test asked that choosing it
// did nothing at all; now it closes the menu and opens the chooser, and
// cancelling the chooser changes nothing.
TEST_F(LoadMenu, ChoosingDirectoryClosesTheMenuAndOpensTheFolderChooser)
{
    TBoxRecorder Boxes;
    Form->AddEntry({Dir / "entry.mp3", IdentityOf(Dir / "entry.mp3"), "Entry"});
    Click(Form->imgLoad);
    ASSERT_TRUE(Form->pmLoad->isVisible());
    MoveOver(Form->miLoadDirectory);
    ASSERT_EQ(Form->pmLoad->activeAction(), Form->miLoadDirectory);

    QString Title;
    bool MenuOpen = true;
    QTimer Watch;
    Watch.setInterval(5);
    QObject::connect(&Watch, &QTimer::timeout, [&] {
        auto* Chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!Chooser || !Chooser->isVisible())
            return;
        Watch.stop();
        Title = Chooser->windowTitle();
        MenuOpen = Form->pmLoad->isVisible();
        Chooser->reject();
    });
    Watch.start();
    QTest::mouseClick(Form->pmLoad->windowHandle(), Qt::LeftButton, {}, CentreOf(Form->miLoadDirectory));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Title.isEmpty(); }));
    QCoreApplication::processEvents();

    EXPECT_EQ(Title, QStringLiteral("Open Directory"));
    EXPECT_FALSE(MenuOpen);
    EXPECT_FALSE(Form->pmLoad->isVisible());
    EXPECT_TRUE(Boxes.Shown.empty());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    for (QWidget* Window : QApplication::topLevelWidgets())
        EXPECT_TRUE(Window == Form.get() || !Window->isVisible()) << Window->metaObject()->className();
    EXPECT_EQ(Form->lvFiles->Count(), 1);
}

// The highlighted entry: white text and an accent frame; the other: accent
// text and a frame that cannot be seen.
TEST_F(LoadMenu, ThePointerOverAnEntryHighlightsItAlone)
{
    Click(Form->imgLoad);
    ASSERT_TRUE(Form->pmLoad->isVisible());
    for (TMenuItem* Hovered : {Form->miLoadFile, Form->miLoadDirectory}) {
        TMenuItem* Other = Hovered == Form->miLoadFile ? Form->miLoadDirectory : Form->miLoadFile;
        SCOPED_TRACE(Hovered->Caption());
        MoveOver(Hovered);
        ASSERT_EQ(Form->pmLoad->activeAction(), Hovered);
        const QImage Menu = Form->pmLoad->grab().toImage();

        const QRect On = Form->pmLoad->actionGeometry(Hovered);
        const QRect Off = Form->pmLoad->actionGeometry(Other);
        // The frame's top edge runs 2 pixels inside the entry.
        EXPECT_EQ(Menu.pixelColor(On.center().x(), On.top() + 2), Accent);
        EXPECT_EQ(Menu.pixelColor(Off.center().x(), Off.top() + 2), Black);
        EXPECT_GT(CountColour(Menu, On, White), 0);
        EXPECT_EQ(CountColour(Menu, Off, White), 0);
        EXPECT_GT(CountColour(Menu, Off, Accent), 0);
        // Away from its rounded corners, nothing inside the frame is accent.
        EXPECT_EQ(CountColour(Menu, On.adjusted(7, 3, -7, -3), Accent), 0);
    }
}

// The draw handler on a canvas of its own: entry rectangle at (30, 20),
// 72 × 17, on a red picture.
class LoadMenuDrawing : public LoadMenu {
protected:
    QImage Draw(TMenuItem* Item, bool Selected)
    {
        QImage Picture(120, 50, QImage::Format_RGB32);
        Picture.fill(Qt::red);
        QPainter Painter(&Picture);
        TCanvas Canvas(Painter);
        Form->miLoadDirectoryDrawItem(Item, &Canvas, Entry, Selected);
        return Picture;
    }

    const QRect Entry{30, 20, 72, 17};
    // The frame from (left + 2, top + 2) to (right - 2, bottom - 2), right and
    // bottom edges left out.
    const QRect Frame{32, 22, 68, 13};
};

TEST_F(LoadMenuDrawing, FillsTheEntryBlackAndDrawsTheFrameTwoPixelsInside)
{
    for (bool Selected : {true, false}) {
        SCOPED_TRACE(Selected ? "highlighted" : "not highlighted");
        const QImage Picture = Draw(Form->miLoadFile, Selected);
        const QColor Pen = Selected ? Accent : Black;
        EXPECT_EQ(Picture.pixelColor(Frame.center().x(), Frame.top()), Pen);
        EXPECT_EQ(Picture.pixelColor(Frame.center().x(), Frame.bottom()), Pen);
        EXPECT_EQ(Picture.pixelColor(Frame.left(), Frame.center().y()), Pen);
        EXPECT_EQ(Picture.pixelColor(Frame.right(), Frame.center().y()), Pen);
        // Rounded corners: the frame's corner pixel itself stays black.
        EXPECT_EQ(Picture.pixelColor(Frame.topLeft()), Black);
        // Black between the frame and the entry's edges, red outside.
        EXPECT_EQ(Picture.pixelColor(Entry.topLeft()), Black);
        EXPECT_EQ(Picture.pixelColor(Entry.bottomRight()), Black);
        EXPECT_EQ(Picture.pixelColor(Entry.right() + 1, Entry.center().y()), QColor(Qt::red));
        EXPECT_EQ(Picture.pixelColor(Entry.left(), Entry.bottom() + 1), QColor(Qt::red));
    }
}

TEST_F(LoadMenuDrawing, WritesTheCaptionAtX10OfTheMenuInWhiteOrAccent)
{
    for (bool Selected : {true, false}) {
        SCOPED_TRACE(Selected ? "highlighted" : "not highlighted");
        const QImage Picture = Draw(Form->miLoadDirectory, Selected);
        const QColor Text = Selected ? White : Accent;
        const QColor NotText = Selected ? Accent : White;
        // x = 10 counts from the menu's left edge: the caption starts left
        // of this entry, which begins at x = 30.
        const QRect Line(0, Entry.top() + 3, Picture.width(), 12);
        const int Left = LeftmostOf(Picture, Line, Text);
        EXPECT_GE(Left, 10);
        EXPECT_LE(Left, 12);
        EXPECT_EQ(CountColour(Picture, QRect(0, 0, Picture.width(), Entry.top() + 3), Text), 0);
        // Away from the frame's rounded corners only the caption's colour shows.
        EXPECT_EQ(CountColour(Picture, Frame.adjusted(5, 1, -5, -1), NotText), 0);
    }
}

} // namespace
