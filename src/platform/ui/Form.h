#pragma once

#include <QColor>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QShowEvent;

// A top-level window of fixed client size: title bar with system menu,
// minimise and close boxes, no maximise box, no resizing border. Filled with
// its colour (by default the style's window colour), and placed at the
// centre of the screen when first shown.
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
    void dragEnterEvent(QDragEnterEvent* Event) override;
    void dragMoveEvent(QDragMoveEvent* Event) override;
    void dropEvent(QDropEvent* Event) override;

private:
    bool Wants(const QDropEvent* Event) const;

    bool FAcceptFiles = false;
    bool FPlaced = false;
};
