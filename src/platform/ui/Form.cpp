#include "platform/ui/Form.h"

#include "platform/ui/Dispatch.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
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

void TForm::SetClientSize(int Width, int Height)
{
    setFixedSize(Width, Height);
}

void TForm::DragAcceptFiles(bool Accept)
{
    FAcceptFiles = Accept;
    setAcceptDrops(Accept);
}

void TForm::showEvent(QShowEvent* Event)
{
    QWidget::showEvent(Event);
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
