#include "platform/ui/Form.h"

#include "platform/ui/Dispatch.h"

#include <QDragEnterEvent>
#include <QGuiApplication>
#include <QResizeEvent>
#include <QWindow>
#include <QDropEvent>
#include <QFile>
#include <QMetaObject>
#include <QMimeData>
#include <QPalette>
#include <QScreen>
#include <QShowEvent>
#include <QUrl>

TForm::TForm(QWidget* Parent)
    : QWidget(Parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                          | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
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

void TForm::dropEvent(QDropEvent* Event)
{
    if (!Wants(Event)) {
        Event->ignore();
        return;
    }
    std::vector<std::string> Names;
    for (const QUrl& Url : Event->mimeData()->urls()) {
        if (Url.isLocalFile())
            Names.push_back(QFile::encodeName(Url.toLocalFile()).toStdString());
        else
            Names.emplace_back();
    }
    Event->acceptProposedAction();
    if (OnDropFiles)
        Dispatch([&] { OnDropFiles(this, Names); });
}
