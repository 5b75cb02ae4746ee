/*
 * Shows real forms, sends them window requests and made-up drag events, and checks the geometry,
 * colours and file names that result. The drop tests share a fixture that owns the form: a test
 * registers it, Drop sends an enter and then a drop event, and the handler stores the names for
 * the test to read. Names are compared as raw bytes, because a file name on disk need not be valid
 * UTF-8. One test swaps in a handler that throws, to follow the error into the message box.
 */
#include "platform/ui/Form.h"

#include "platform/ui/Panel.h"
#include "support/gui/BoxRecorder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QPalette>
#include <QScreen>
#include <QTest>
#include <QUrl>
#include <QVariant>
#include <QWindow>

#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

TEST(Form, HasAFixedClientSizeAndNoMaximiseBox)
{
    TForm Form;
    Form.SetClientSize(320, 410);
    Form.show();
    EXPECT_EQ(Form.size(), QSize(320, 410));
    EXPECT_EQ(Form.minimumSize(), QSize(320, 410));
    EXPECT_EQ(Form.maximumSize(), QSize(320, 410));
    const Qt::WindowFlags Flags = Form.windowFlags();
    EXPECT_TRUE(Flags.testFlag(Qt::Window));
    EXPECT_FALSE(Flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(Flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(Flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(Flags.testFlag(Qt::MSWindowsFixedSizeDialogHint));

    // The minimum and maximum sizes are equal, so Qt clamps a request for 500 x 500 straight back
    // to 320 x 410.
    Form.resize(500, 500);
    EXPECT_EQ(Form.size(), QSize(320, 410));
}

// Black is the window's setting now, given to the form as its colour; a form
// of its own is in the style's window colour (below).
// A maximise or full-screen request, through the widget or straight to its
// window (as window decorations send it), is undone: the form keeps its
// normal state and its fixed size.
TEST(Form, UndoesMaximisingAndFullScreen)
{
    struct TRequest {
        const char* What;
        // A plain function pointer is enough, since lambdas that capture nothing convert to it.
        void (*Ask)(TForm&);
    };
    for (const TRequest& Request :
         {TRequest{"showMaximized", [](TForm& F) { F.showMaximized(); }},
          TRequest{"showFullScreen", [](TForm& F) { F.showFullScreen(); }},
          TRequest{"window maximised", [](TForm& F) { F.windowHandle()->showMaximized(); }},
          TRequest{"window full screen", [](TForm& F) { F.windowHandle()->showFullScreen(); }}}) {
        SCOPED_TRACE(Request.What);
        TForm Form;
        Form.SetClientSize(320, 410);
        Form.show();
        // The window requests go through windowHandle(), which is null until show() has created
        // the native window. Waiting for exposure makes the request reach a window that is already
        // on the screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
        Request.Ask(Form);
        // The state may only be put back when later window events arrive, so this polls while
        // running the event loop instead of checking once.
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return !(Form.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)); }));
        // Lets events that are still queued run, so that a late state change would be caught
        // below. The widget and its QWindow each hold a state of their own, hence the two checks.
        QCoreApplication::processEvents();
        EXPECT_EQ(Form.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen), Qt::WindowNoState);
        EXPECT_EQ(Form.windowHandle()->windowStates() & (Qt::WindowMaximized | Qt::WindowFullScreen),
                  Qt::WindowNoState);
        EXPECT_EQ(Form.size(), QSize(320, 410));
        EXPECT_TRUE(Form.isVisible());
    }
}

TEST(Form, IsBlackAndPlacedAtTheScreensCentreWhenFirstShown)
{
    TForm Form;
    Form.SetColor(Qt::black);
    Form.SetClientSize(320, 410);
    // A position given before the first showing does not count: centring overrides it.
    Form.move(0, 0);
    Form.show();
    const QRect Screen = Form.screen()->availableGeometry();
    // Centres are whole pixels: a rectangle 320 wide at x = 0 has its centre at 159. An odd number
    // of spare pixels can therefore leave the form one pixel off.
    EXPECT_LE((Form.frameGeometry().center() - Screen.center()).manhattanLength(), 1);

    const QImage Shot = Form.grab().toImage();
    EXPECT_EQ(Shot.pixelColor(0, 0), QColor(Qt::black));
    EXPECT_EQ(Shot.pixelColor(319, 409), QColor(Qt::black));

    // Later showings leave it where it is.
    Form.hide();
    Form.move(10, 20);
    Form.show();
    EXPECT_EQ(Form.pos(), QPoint(10, 20));
}

// A form and a panel fill their area with their colour: by default the
// style's window colour, else the colour set.
TEST(Form, FormsAndPanelsPaintTheirColour)
{
    TForm Form;
    Form.SetClientSize(80, 60);
    // The form owns the panel as its parent. The panel covers x from 40 to 79, so the sample at x
    // = 10 shows the form's own colour and the one at x = 60 the panel's.
    auto* Panel = new TPanel(&Form);
    Panel->setGeometry(40, 0, 40, 60);
    Form.show();
    const QColor Style = QApplication::palette(&Form).color(QPalette::Window);
    EXPECT_EQ(Form.Color(), Style);
    EXPECT_EQ(Panel->Color(), Style);
    QImage Shot = Form.grab().toImage();
    EXPECT_EQ(Shot.pixelColor(10, 30), Style);
    EXPECT_EQ(Shot.pixelColor(60, 30), Style);

    Form.SetColor(QColor(0, 0, 40));
    Panel->SetColor(QColor(64, 192, 255));
    EXPECT_EQ(Form.Color(), QColor(0, 0, 40));
    EXPECT_EQ(Panel->Color(), QColor(64, 192, 255));
    // The earlier image is a snapshot, so the new colours need a second grab.
    Shot = Form.grab().toImage();
    EXPECT_EQ(Shot.pixelColor(10, 30), QColor(0, 0, 40));
    EXPECT_EQ(Shot.pixelColor(60, 30), QColor(64, 192, 255));
}

// A form whose drops are recorded.
class DroppingFiles : public ::testing::Test {
protected:
    DroppingFiles()
    {
        Form.SetClientSize(320, 410);
        // Capturing this is sound because the form is a member and cannot outlive the fixture. The
        // assignment replaces earlier names, so Dropped holds those of the last drop only.
        Form.OnDropFiles = [this](TForm* Sender, const std::vector<std::string>& Names) {
            EXPECT_EQ(Sender, &Form);
            Dropped = Names;
        };
    }

    // Drags the URLs over the form and drops them; gives whether the form
    // took the drag and the drop.
    std::pair<bool, bool> Drop(const QList<QUrl>& Urls)
    {
        // The events keep just a pointer to the data, so it has to live until both have been
        // delivered, which the nested call ensures.
        QMimeData Data;
        Data.setUrls(Urls);
        return Drop(Data);
    }

    std::pair<bool, bool> Drop(const QMimeData& Data)
    {
        const QPoint Point(100, 100);
        QDragEnterEvent Enter(Point, Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
        // The enter event must come first, as QApplication hands a drop to the widget that
        // accepted the enter. sendEvent delivers before it returns, so the accepted flags can be
        // read at the end.
        QCoreApplication::sendEvent(&Form, &Enter);
        QDropEvent DropEvent(Point, Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&Form, &DropEvent);
        return {Enter.isAccepted(), DropEvent.isAccepted()};
    }

    TForm Form;
    // Has no value until the handler runs, which tells a refused drop from one that brought an
    // empty list.
    std::optional<std::vector<std::string>> Dropped;
};

TEST_F(DroppingFiles, ARegisteredFormTakesTheDropAndGetsEveryNameInOrder)
{
    Form.DragAcceptFiles(true);
    EXPECT_TRUE(Form.acceptDrops());
    // The names are out of alphabetical order, so sorting them would fail the test. The space and
    // the é (UTF-8 bytes C3 A9) are escaped in a URL and must come back as plain bytes.
    const auto [Entered, Taken] = Drop({QUrl::fromLocalFile("/music/b.mp3"), QUrl::fromLocalFile("/music/A Folder"),
                                        QUrl::fromLocalFile("/music/\xc3\xa9t\xc3\xa9 song.mp3")});
    EXPECT_TRUE(Entered);
    EXPECT_TRUE(Taken);
    ASSERT_TRUE(Dropped);
    EXPECT_EQ(*Dropped,
              (std::vector<std::string>{"/music/b.mp3", "/music/A Folder", "/music/\xc3\xa9t\xc3\xa9 song.mp3"}));
}

// The web address keeps its place as an empty string instead of being left out, so names still
// match the dragged items by position.
TEST_F(DroppingFiles, AUrlThatIsNotALocalFileGivesAnEmptyName)
{
    Form.DragAcceptFiles(true);
    Drop({QUrl("https://example.org/a.mp3"), QUrl::fromLocalFile("/music/a.mp3")});
    ASSERT_TRUE(Dropped);
    EXPECT_EQ(*Dropped, (std::vector<std::string>{"", "/music/a.mp3"}));
}

// The desktop's own bytes of the drop: a "text/uri-list".
struct TUriListCase {
    // Also becomes the end of the test's name, so it must be unique and made of letters, digits
    // and underscores.
    const char* What;
    QByteArray List;
    std::vector<std::string> Names;
};

// GoogleTest finds this by argument lookup and prints the label in place of the struct's raw
// bytes.
void PrintTo(const TUriListCase& Case, std::ostream* Out)
{
    *Out << Case.What;
}

// DroppingFiles is already a Test, so only the parameter interface is added; TestWithParam would
// bring in a second Test base.
class DroppedUriList : public DroppingFiles, public ::testing::WithParamInterface<TUriListCase> {};

TEST_P(DroppedUriList, GivesEachNameAsTheBytesOfItsEscapes)
{
    Form.DragAcceptFiles(true);
    QMimeData Data;
    // setData keeps these bytes exactly as given, whereas setUrls would pass them through QUrl
    // first.
    Data.setData(QStringLiteral("text/uri-list"), GetParam().List);
    const auto [Entered, Taken] = Drop(Data);
    EXPECT_TRUE(Entered);
    EXPECT_TRUE(Taken);
    ASSERT_TRUE(Dropped);
    EXPECT_EQ(*Dropped, GetParam().Names);
}

INSTANTIATE_TEST_SUITE_P(Form, DroppedUriList,
                         ::testing::Values(
                             // Latin-1 byte F6 on disk: not UTF-8, kept as it is
                             TUriListCase{"not_utf8", "file:///music/Bj%F6rk.mp3\r\n", {"/music/Bj\xF6rk.mp3"}},
                             TUriListCase{"utf8", "file:///music/Bj%C3%B6rk.mp3\r\n", {"/music/Bj\xC3\xB6rk.mp3"}},
                             // blanks are part of the name: never trimmed
                             TUriListCase{"blanks",
                                          "file:///music/track.mp3%20\r\nfile:///music/%20track.mp3\r\n",
                                          {"/music/track.mp3 ", "/music/ track.mp3"}},
                             TUriListCase{"comments_and_lone_line_ends",
                                          "# dragged from a file manager\r\nfile:///a.mp3\nfile://localhost/b.mp3",
                                          {"/a.mp3", "/b.mp3"}},
                             TUriListCase{"not_local",
                                          "https://example.org/a.mp3\r\nfile://server/b.mp3\r\nfile:///c.mp3\r\n",
                                          {"", "", "/c.mp3"}}),
                         [](const auto& Info) { return std::string(Info.param.What); });

// Drop data that hands out its URLs but not the list's bytes.
class TUrlsOnly : public QMimeData {
public:
    explicit TUrlsOnly(QList<QUrl> Urls) : FUrls(std::move(Urls)) {}

    bool hasFormat(const QString& Type) const override { return Type == QStringLiteral("text/uri-list"); }
    QStringList formats() const override { return {QStringLiteral("text/uri-list")}; }

protected:
    // QMimeData::urls() asks for a variant list and gets the URLs; data() asks for a byte array
    // and gets an invalid variant, which it returns as empty bytes.
    QVariant retrieveData(const QString& Type, QMetaType As) const override
    {
        if (Type != QStringLiteral("text/uri-list") || As.id() != QMetaType::QVariantList)
            return {};
        QVariantList Urls;
        for (const QUrl& Url : FUrls)
            Urls.append(Url);
        return Urls;
    }

private:
    QList<QUrl> FUrls;
};

TEST_F(DroppingFiles, WithoutTheListsBytesTheUrlsGiveTheNamesBytes)
{
    Form.DragAcceptFiles(true);
    TUrlsOnly Data({QUrl::fromEncoded("file:///music/Bj%F6rk.mp3"), QUrl::fromEncoded("file:///music/a.mp3%20"),
                    QUrl(QStringLiteral("https://example.org/a.mp3"))});
    // Secures the premise: if the bytes were available, the names could have come from them and
    // not from the URLs.
    ASSERT_TRUE(Data.data(QStringLiteral("text/uri-list")).isEmpty());
    ASSERT_EQ(Data.urls().size(), 3);
    const auto [Entered, Taken] = Drop(Data);
    EXPECT_TRUE(Taken);
    ASSERT_TRUE(Dropped);
    EXPECT_EQ(*Dropped, (std::vector<std::string>{"/music/Bj\xF6rk.mp3", "/music/a.mp3 ", ""}));
}

// The fixture has set a handler but nothing has called DragAcceptFiles, so a handler alone must
// not make the form take drops.
TEST_F(DroppingFiles, AFormNotRegisteredRefusesDrops)
{
    const auto [Entered, Taken] = Drop({QUrl::fromLocalFile("/music/a.mp3")});
    EXPECT_FALSE(Form.acceptDrops());
    EXPECT_FALSE(Entered);
    EXPECT_FALSE(Taken);
    EXPECT_FALSE(Dropped);
}

TEST_F(DroppingFiles, UnregisteringEndsTheDrops)
{
    Form.DragAcceptFiles(true);
    Form.DragAcceptFiles(false);
    const auto [Entered, Taken] = Drop({QUrl::fromLocalFile("/music/a.mp3")});
    EXPECT_FALSE(Form.acceptDrops());
    EXPECT_FALSE(Entered);
    EXPECT_FALSE(Taken);
    EXPECT_FALSE(Dropped);
}

TEST_F(DroppingFiles, AnErrorInTheDropHandlerIsShownInTheErrorBox)
{
    // Has to exist before the drop so that it can record the box the failing handler causes.
    TBoxRecorder Boxes;
    Form.DragAcceptFiles(true);
    Form.OnDropFiles = [](TForm*, const std::vector<std::string>&) {
        throw std::runtime_error("Cannot open file /x/a.mp3");
    };
    // The exception must not leave the form's event handling: Drop returns normally here, and the
    // message appears with a full stop added.
    Drop({QUrl::fromLocalFile("/x/a.mp3")});
    ASSERT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_EQ(Boxes.Shown[0].Text, "Cannot open file /x/a.mp3.");
}

} // namespace
