#pragma once

#include <QColor>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QDragEnterEvent;
class QPaintEvent;
class QResizeEvent;
class QDragMoveEvent;
class QDropEvent;
class QShowEvent;

// A top-level window of fixed client size: title bar with system menu,
// minimise and close boxes, no maximise box, no resizing border. Filled with
// its colour (by default the style's window colour), and placed at the
// centre of the screen when first shown.
//
// The window is never maximised nor full screen: such a state, asked for by
// the program, the window's decorations or the desktop, is undone as soon
// as it arrives. Under Wayland the compositor decides a maximised window's
// size and ends the connection of a client that does not take it; there
// the fixed size is lifted from the moment the state is asked for until the
// window is back to its own size, so that the compositor's size can be
// taken in between, and the state is undone only once the window has shown
// itself at that size (a compositor forgets an undo that comes before).
//
// While registered with DragAcceptFiles(true) it accepts dropped URLs and
// hands their names to OnDropFiles; otherwise it refuses drops.
class TForm : public QWidget {
    Q_OBJECT

public:
    // One name per dropped URL, in the drop's order: the local path of a file
    // URL, decoded from the URL's own bytes (LocalPathFromFileUri), so that
    // names that are not UTF-8 and blanks come through unchanged; or an empty
    // name for a URL that is not a local file.
    using TDropFilesEvent = std::function<void(TForm* Sender, const std::vector<std::string>& Names)>;

    explicit TForm(QWidget* Parent = nullptr);

    void SetClientSize(int Width, int Height);

    QColor Color() const;
    void SetColor(const QColor& Color);

    void DragAcceptFiles(bool Accept);
    bool AcceptsFiles() const { return FAcceptFiles; }

    TDropFilesEvent OnDropFiles;

protected:
    void showEvent(QShowEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;
    void dragEnterEvent(QDragEnterEvent* Event) override;
    void dragMoveEvent(QDragMoveEvent* Event) override;
    void dropEvent(QDropEvent* Event) override;

private:
    bool Wants(const QDropEvent* Event) const;
    void StateAskedFor(Qt::WindowStates States);
    void UndoSizedState();

    QSize FClientSize;
    bool FSizeLifted = false;
    bool FWatchingState = false;
    bool FUndoAfterPaint = false;

    bool FAcceptFiles = false;
    bool FPlaced = false;
};
