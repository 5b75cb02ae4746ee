#include "platform/ui/PopupMenu.h"

#include "platform/ui/Canvas.h"
#include "support/gui/Pixels.h"

#include <gtest/gtest.h>

#include <QTest>

#include <map>
#include <string>
#include <vector>

namespace {

// A menu of two entries measured 72 × 17 and drawn as a filled rectangle,
// red when selected and green otherwise; the handlers record their calls.
class PopupMenu : public ::testing::Test {
protected:
    PopupMenu()
    {
        for (TMenuItem* Item : {Directory, File}) {
            Item->OnMeasureItem = [this](TMenuItem*, TCanvas* Canvas, int& Width, int& Height) {
                EXPECT_NE(Canvas, nullptr);
                Width = 72;
                Height = 17;
            };
            Item->OnDrawItem = [this](TMenuItem* Sender, TCanvas* Canvas, QRect Rect, bool Selected) {
                Drawn[Sender->Caption()] = {Rect, Selected};
                Canvas->SetBrushColor(Selected ? Qt::red : Qt::green);
                Canvas->FillRect(Rect);
            };
            Item->OnClick = [this](TMenuItem* Sender) { Clicked.push_back(Sender->Caption()); };
        }
    }
    ~PopupMenu() override { Menu.close(); }

    struct TDraw {
        QRect Rect;
        bool Selected = false;
    };

    // Paints the menu and gives the picture.
    QImage Paint()
    {
        Drawn.clear();
        return Menu.grab().toImage();
    }

    QPoint CentreOf(TMenuItem* Item) { return Menu.actionGeometry(Item).center(); }

    // The pointer moves over an entry, through the window system as a real
    // pointer would.
    void MoveOver(TMenuItem* Item) { QTest::mouseMove(Menu.windowHandle(), CentreOf(Item)); }

    TPopupMenu Menu{nullptr};
    TMenuItem* Directory = Menu.Add("Directory");
    TMenuItem* File = Menu.Add("File");
    std::map<std::string, TDraw> Drawn;
    std::vector<std::string> Clicked;
};

TEST_F(PopupMenu, EntriesTakeTheSizeTheirHandlersMeasure)
{
    Menu.Popup(QPoint(200, 150));
    EXPECT_EQ(Menu.actionGeometry(Directory).size(), QSize(72, 17));
    EXPECT_EQ(Menu.actionGeometry(File).size(), QSize(72, 17));
    // In their order, the second below the first; the platform's frame around.
    EXPECT_EQ(Menu.actionGeometry(File).top(), Menu.actionGeometry(Directory).bottom() + 1);
    EXPECT_GE(Menu.width(), 72);
    EXPECT_GE(Menu.height(), 34);
}

TEST_F(PopupMenu, OpensWithItsTopLeftCornerAtTheGivenPoint)
{
    Menu.Popup(QPoint(200, 150));
    EXPECT_TRUE(Menu.isVisible());
    EXPECT_EQ(Menu.geometry().topLeft(), QPoint(200, 150));
}

TEST_F(PopupMenu, DrawsEachEntryInItsPlaceOnTheMenu)
{
    Menu.Popup(QPoint(200, 150));
    const QImage Picture = Paint();
    ASSERT_EQ(Drawn.size(), 2u);
    for (TMenuItem* Item : {Directory, File}) {
        const QRect Rect = Menu.actionGeometry(Item);
        EXPECT_EQ(Drawn[Item->Caption()].Rect, Rect) << Item->Caption();
        EXPECT_FALSE(Drawn[Item->Caption()].Selected) << Item->Caption();
        // The rectangle handed over is the entry's place on the canvas.
        EXPECT_EQ(Picture.pixelColor(Rect.topLeft()), QColor(Qt::green)) << Item->Caption();
        EXPECT_EQ(Picture.pixelColor(Rect.bottomRight()), QColor(Qt::green)) << Item->Caption();
    }
}

TEST_F(PopupMenu, ThePointerOverAnEntrySelectsItAlone)
{
    Menu.Popup(QPoint(200, 150));
    MoveOver(File);
    EXPECT_EQ(Menu.activeAction(), File);
    const QImage Picture = Paint();
    EXPECT_TRUE(Drawn["File"].Selected);
    EXPECT_FALSE(Drawn["Directory"].Selected);
    EXPECT_EQ(Picture.pixelColor(CentreOf(File)), QColor(Qt::red));
    EXPECT_EQ(Picture.pixelColor(CentreOf(Directory)), QColor(Qt::green));

    MoveOver(Directory);
    EXPECT_EQ(Menu.activeAction(), Directory);
    Paint();
    EXPECT_FALSE(Drawn["File"].Selected);
    EXPECT_TRUE(Drawn["Directory"].Selected);
}

TEST_F(PopupMenu, AClickOnAnEntryRunsItsHandlerAndClosesTheMenu)
{
    Menu.Popup(QPoint(200, 150));
    MoveOver(File);
    QTest::mouseClick(Menu.windowHandle(), Qt::LeftButton, {}, CentreOf(File));
    EXPECT_EQ(Clicked, (std::vector<std::string>{"File"}));
    EXPECT_FALSE(Menu.isVisible());
}

TEST_F(PopupMenu, TheKeyboardSelectsAndChoosesEntries)
{
    Menu.Popup(QPoint(200, 150));
    QTest::keyClick(&Menu, Qt::Key_Down);
    QTest::keyClick(&Menu, Qt::Key_Down);
    EXPECT_EQ(Menu.activeAction(), File);
    QTest::keyClick(&Menu, Qt::Key_Return);
    EXPECT_EQ(Clicked, (std::vector<std::string>{"File"}));
}

// The entries sit inside the frame: not on the menu's edge, and not painted
// over by it.
TEST_F(PopupMenu, EntriesLieInsideTheFrame)
{
    Menu.Popup(QPoint(200, 150));
    const QRect First = Menu.actionGeometry(Directory);
    const QRect Last = Menu.actionGeometry(File);
    EXPECT_GE(First.left(), TPopupMenu::FrameWidth);
    EXPECT_GE(First.top(), TPopupMenu::FrameWidth);
    EXPECT_LE(Last.right(), Menu.width() - 1 - TPopupMenu::FrameWidth);
    EXPECT_LE(Last.bottom(), Menu.height() - 1 - TPopupMenu::FrameWidth);
    const QImage Picture = Paint();
    EXPECT_EQ(CountColour(Picture, First, QColor(Qt::green)), First.width() * First.height());
    EXPECT_EQ(CountColour(Picture, Last, QColor(Qt::green)), Last.width() * Last.height());
    EXPECT_NE(Picture.pixelColor(0, 0), QColor(Qt::green));
}

// Asked to be at least a size, the menu grows its frame to the right and at
// the bottom; the entries keep their size and place.
TEST_F(PopupMenu, GrowsItsFrameToTheSizeAskedFor)
{
    Menu.Popup(QPoint(200, 150));
    const QRect First = Menu.actionGeometry(Directory);
    const QSize Natural = Menu.size();
    Menu.close();

    Menu.Popup(QPoint(200, 150), Natural + QSize(18, 6));
    EXPECT_EQ(Menu.geometry(), QRect(QPoint(200, 150), Natural + QSize(18, 6)));
    EXPECT_EQ(Menu.actionGeometry(Directory), First);
    EXPECT_EQ(Menu.actionGeometry(File).size(), QSize(72, 17));
    const QImage Picture = Paint();
    // The space the entries leave is the menu's own, not an entry's.
    EXPECT_NE(Picture.pixelColor(Menu.width() - 1 - TPopupMenu::FrameWidth, First.center().y()), QColor(Qt::green));
    Menu.close();

    // A smaller size leaves the menu as its entries make it.
    Menu.Popup(QPoint(200, 150), QSize(10, 10));
    EXPECT_EQ(Menu.size(), Natural);
}

TEST_F(PopupMenu, LettersChooseNothing)
{
    Menu.Popup(QPoint(200, 150));
    QTest::keyClick(&Menu, Qt::Key_F);
    QTest::keyClick(&Menu, Qt::Key_D);
    EXPECT_TRUE(Clicked.empty());
}

} // namespace
