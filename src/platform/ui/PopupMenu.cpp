#include "platform/ui/PopupMenu.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/Dispatch.h"

#include <QImage>
#include <QPainter>
#include <QPaintEvent>

namespace {

// The surface of one entry: asks the entry's handlers for its size and its
// look. Mouse events are left to the menu, which tracks the active entry and
// triggers it.
class TMenuItemView : public QWidget {
public:
    TMenuItemView(TMenuItem* Item, QWidget* Parent) : QWidget(Parent), FItem(Item)
    {
        // Without tracking, Qt drops the pointer's moves here instead of
        // passing them on to the menu, which would then never select.
        setMouseTracking(true);
    }

    QSize sizeHint() const override
    {
        int Width = 0;
        int Height = 0;
        if (FItem->OnMeasureItem) {
            QImage Surface(1, 1, QImage::Format_RGB32);
            QPainter Painter(&Surface);
            TCanvas Canvas(Painter);
            Dispatch([&] { FItem->OnMeasureItem(FItem, &Canvas, Width, Height); });
        }
        return {Width, Height};
    }

    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!FItem->OnDrawItem)
            return;
        const auto* Menu = qobject_cast<const QMenu*>(parentWidget());
        const bool Selected = Menu && Menu->activeAction() == FItem;
        QPainter Painter(this);
        // Drawn in the menu's coordinates, clipped to the entry.
        Painter.translate(-pos());
        TCanvas Canvas(Painter);
        Dispatch([&] { FItem->OnDrawItem(FItem, &Canvas, geometry(), Selected); });
    }

private:
    TMenuItem* FItem;
};

} // namespace

TPopupMenu::TPopupMenu(QWidget* Parent) : QMenu(Parent)
{
    // The menu's frame: the entries sit FrameWidth pixels inside its edges,
    // whatever frame the style draws (some draw none).
    setContentsMargins(FrameWidth, FrameWidth, FrameWidth, FrameWidth);
    // The entries show the active one; repaint them when it changes.
    connect(this, &QMenu::hovered, this, [this] { update(); });
}

TMenuItem* TPopupMenu::Add(const std::string& Caption)
{
    auto* Item = new TMenuItem(Caption, this);
    addAction(Item);
    return Item;
}

void TPopupMenu::Popup(QPoint ScreenPos, QSize AtLeast)
{
    FAtLeast = AtLeast;
    // The size is taken from sizeHint when the menu opens.
    popup(ScreenPos);
}

QSize TPopupMenu::sizeHint() const
{
    return QMenu::sizeHint().expandedTo(FAtLeast);
}

TMenuItem::TMenuItem(const std::string& Caption, QObject* Parent) : QWidgetAction(Parent), FCaption(Caption)
{
    // The entry is drawn by its owner; its text is what assistive technology
    // reads out. Each "&" is doubled, so that the text makes no shortcut
    // letter and reads as the caption.
    setText(QString::fromStdString(Caption).replace(QLatin1Char('&'), QLatin1String("&&")));
    connect(this, &QAction::triggered, this, [this] {
        if (OnClick)
            Dispatch([this] { OnClick(this); });
    });
}

QWidget* TMenuItem::createWidget(QWidget* Parent)
{
    return new TMenuItemView(this, Parent);
}
