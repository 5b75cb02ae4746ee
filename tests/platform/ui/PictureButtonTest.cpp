/*
 * Sends synthetic mouse events to a picture button and checks its look and its click count. The
 * fixture shows the button inside a larger parent, which leaves room for a release beside it, and
 * counts clicks through OnClick; the last test replaces that handler with one that throws.
 */
#include "platform/ui/PictureButton.h"

#include "support/gui/BoxRecorder.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QTest>

#include <stdexcept>

namespace {

// Gives neighbouring pixels different colours, so a shifted or scaled picture would not compare
// equal. Channels must stay within 255, which allows widths up to 128 and heights up to 24: at 90
// × 18 red ends at 178 and green at 200.
QImage Gradient(int Width, int Height)
{
    QImage Picture(Width, Height, QImage::Format_RGB32);
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            Picture.setPixelColor(x, y, QColor(x * 2, 64 + y * 8, 255));
    return Picture;
}

class PictureButton : public ::testing::Test {
protected:
    PictureButton()
    {
        Parent.resize(200, 50);
        Button.SetPicture(Gradient(90, 18));
        Button.move(5, 5);
        Button.OnClick = [this](TImage* Sender) {
            EXPECT_EQ(Sender, &Button);
            ++Clicks;
        };
        Parent.show();
    }

    QWidget Parent;
    TImage Button{&Parent};
    int Clicks = 0;
};

TEST_F(PictureButton, TakesTheSizeOfItsPictureAndShowsIt)
{
    EXPECT_EQ(Button.size(), QSize(90, 18));
    // QImage's comparison also looks at the format, so the grabbed image is first brought to the
    // one Gradient uses.
    EXPECT_EQ(Button.grab().toImage().convertToFormat(QImage::Format_RGB32), Gradient(90, 18));
}

TEST_F(PictureButton, ALeftClickFiresOnClick)
{
    QTest::mouseClick(&Button, Qt::LeftButton);
    EXPECT_EQ(Clicks, 1);
}

TEST_F(PictureButton, RightAndMiddleClicksDoNothing)
{
    QTest::mouseClick(&Button, Qt::RightButton);
    QTest::mouseClick(&Button, Qt::MiddleButton);
    EXPECT_EQ(Clicks, 0);
}

TEST_F(PictureButton, AReleaseOutsideThePictureIsNoClick)
{
    QTest::mousePress(&Button, Qt::LeftButton, {}, QPoint(10, 10));
    // Positions are relative to the button: x = 150 is past its 90 pixels, though still over the
    // parent.
    QTest::mouseRelease(&Button, Qt::LeftButton, {}, QPoint(150, 10));
    EXPECT_EQ(Clicks, 0);
}

TEST_F(PictureButton, ADisabledPictureIgnoresClicksAndLooksTheSame)
{
    const QImage Before = Button.grab().toImage();
    Button.SetEnabled(false);
    QTest::mouseClick(&Button, Qt::LeftButton);
    EXPECT_EQ(Clicks, 0);
    EXPECT_EQ(Button.grab().toImage(), Before);

    Button.SetEnabled(true);
    QTest::mouseClick(&Button, Qt::LeftButton);
    EXPECT_EQ(Clicks, 1);
}

TEST_F(PictureButton, ADoubleClickIsOneClick)
{
    // What a double-click brings: press, release, double-click, release.
    QTest::mouseClick(&Button, Qt::LeftButton);
    QTest::mouseDClick(&Button, Qt::LeftButton);
    // The first press and release already made the one click; this second release must not add
    // another.
    QTest::mouseRelease(&Button, Qt::LeftButton);
    EXPECT_EQ(Clicks, 1);
}

TEST_F(PictureButton, AnErrorInTheHandlerIsShownInTheErrorBox)
{
    TBoxRecorder Boxes;
    Button.OnClick = [](TImage*) { throw std::runtime_error("Cannot open file /x/a.mp3"); };
    QTest::mouseClick(&Button, Qt::LeftButton);
    ASSERT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_EQ(Boxes.Shown[0].Text, "Cannot open file /x/a.mp3.");
}

} // namespace
