#include "platform/ui/Form.h"

#include "platform/system/FileUri.h"
#include "platform/system/UriList.h"
#include "platform/ui/Dispatch.h"

#include <QByteArray>
#include <QDragEnterEvent>
#include <QGuiApplication>
#include <QResizeEvent>
#include <QWindow>
#include <QDropEvent>
#include <QMetaObject>
#include <QMimeData>
#include <QPalette>
#include <QScreen>
#include <QShowEvent>
#include <QUrl>

#include <string>
#include <string_view>
#include <vector>

TForm::TForm(QWidget* Parent)
    : QWidget(Parent,
              Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                  Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setAutoFillBackground(true);
}

QColor TForm::Color() const
{
    return palette().color(QPalette::Window);
}

void TForm::SetColor(const QColor& Color)
{
    QPalette Colours = palette();
    Colours.setColor(QPalette::Window, Color);
    setPalette(Colours);
}

namespace {

constexpr Qt::WindowStates SizedStates = Qt::WindowMaximized | Qt::WindowFullScreen;

// Whether the platform is a Wayland compositor, which sizes maximised and
// full-screen windows itself.
bool CompositorSizesWindows()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

} // namespace

void TForm::SetClientSize(int Width, int Height)
{
    FClientSize = QSize(Width, Height);
    setFixedSize(FClientSize);
}

// Runs as the window's state is asked for, before the request leaves the
// program: under Wayland the compositor will answer a maximise with its own
// size, which the window must be free to take until it is undone.
void TForm::StateAskedFor(Qt::WindowStates States)
{
    if (!(States & SizedStates) || FSizeLifted || !CompositorSizesWindows() || FClientSize.isEmpty())
        return;
    FSizeLifted = true;
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

void TForm::changeEvent(QEvent* Event)
{
    QWidget::changeEvent(Event);
    if (Event->type() != QEvent::WindowStateChange || !(windowState() & SizedStates))
        return;
    if (!FSizeLifted) {
        UndoSizedState();
        return;
    }
    // Under Wayland: after the next paint, which shows the window at the
    // compositor's size and hands that frame to it.
    FUndoAfterPaint = true;
    update();
}

void TForm::paintEvent(QPaintEvent* Event)
{
    QWidget::paintEvent(Event);
    if (FUndoAfterPaint) {
        FUndoAfterPaint = false;
        // Queued: runs once this paint has reached the compositor.
        QMetaObject::invokeMethod(this, &TForm::UndoSizedState, Qt::QueuedConnection);
    }
}

void TForm::UndoSizedState()
{
    if (windowState() & SizedStates)
        setWindowState(windowState() & ~SizedStates);
}

void TForm::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    // Back to its own size and state: fixed again.
    if (FSizeLifted && Event->size() == FClientSize && !(windowState() & SizedStates)) {
        FSizeLifted = false;
        setFixedSize(FClientSize);
    }
}

void TForm::DragAcceptFiles(bool Accept)
{
    FAcceptFiles = Accept;
    setAcceptDrops(Accept);
}

void TForm::showEvent(QShowEvent* Event)
{
    QWidget::showEvent(Event);
    if (!FWatchingState && windowHandle()) {
        FWatchingState = true;
        connect(windowHandle(), &QWindow::windowStateChanged, this,
                [this](Qt::WindowState State) { StateAskedFor(State); });
    }
    if (FPlaced || Event->spontaneous())
        return;
    FPlaced = true;
    if (const QScreen* Screen = screen()) {
        QRect Frame = frameGeometry();
        Frame.moveCenter(Screen->availableGeometry().center());
        move(Frame.topLeft());
    }
}

bool TForm::Wants(const QDropEvent* Event) const
{
    return FAcceptFiles && Event->mimeData() && Event->mimeData()->hasUrls();
}

void TForm::dragEnterEvent(QDragEnterEvent* Event)
{
    if (Wants(Event))
        Event->acceptProposedAction();
    else
        Event->ignore();
}

void TForm::dragMoveEvent(QDragMoveEvent* Event)
{
    if (Wants(Event))
        Event->acceptProposedAction();
    else
        Event->ignore();
}

namespace {

// The name of a dropped URI: its local path as the file system's bytes, or
// an empty name when it names no local file.
std::string DroppedName(std::string_view Uri)
{
    return LocalPathFromFileUri(Uri).value_or(std::string());
}

// The dropped names, decoded from the URIs' own bytes. Qt's URLs turn escaped
// bytes that are not UTF-8 into U+FFFD, which names another file, so the raw
// "text/uri-list" is read where the drop carries it, and the URLs' encoded
// form otherwise.
std::vector<std::string> DroppedNames(const QMimeData& Data)
{
    auto Bytes = [](const QByteArray& Array) {
        return std::string_view(Array.constData(), static_cast<std::size_t>(Array.size()));
    };
    std::vector<std::string> Names;
    const QByteArray List = Data.data(QStringLiteral("text/uri-list"));
    if (!List.isEmpty()) {
        for (const std::string_view Uri : UriListEntries(Bytes(List)))
            Names.push_back(DroppedName(Uri));
        return Names;
    }
    for (const QUrl& Url : Data.urls())
        Names.push_back(DroppedName(Bytes(Url.toEncoded())));
    return Names;
}

} // namespace

void TForm::dropEvent(QDropEvent* Event)
{
    if (!Wants(Event)) {
        Event->ignore();
        return;
    }
    const std::vector<std::string> Names = DroppedNames(*Event->mimeData());
    Event->acceptProposedAction();
    if (OnDropFiles)
        Dispatch([&] { OnDropFiles(this, Names); });
}
