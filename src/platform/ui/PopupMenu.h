#pragma once

#include <QMenu>
#include <QRect>
#include <QSize>
#include <QWidgetAction>

#include <functional>
#include <string>

class TCanvas;
class TMenuItem;

// A popup menu whose entries are measured and drawn by their owners' handlers.
// The entries lie inside a frame of FrameWidth pixels (the style's menu frame
// and panel, drawn around and behind them) plus whatever the style adds.
// Entries get no shortcut letters.
class TPopupMenu : public QMenu {
    Q_OBJECT

public:
    // The frame around the entries, in pixels on every side, as wide as the
    // 3-pixel frame of a classic desktop menu.
    static constexpr int FrameWidth = 3;

    explicit TPopupMenu(QWidget* Parent);

    // Appends an entry; the menu owns it.
    TMenuItem* Add(const std::string& Caption);

    // Opens the menu with its top-left corner at a point of the screen and
    // returns at once; the chosen entry's OnClick runs later. The menu is at
    // least AtLeast large: its frame grows on the right and at the bottom
    // (the entries keep their measured size and place), so that it can cover
    // what it opens over.
    void Popup(QPoint ScreenPos, QSize AtLeast = {});

    QSize sizeHint() const override;

private:
    QSize FAtLeast;
};

// One entry of a TPopupMenu.
class TMenuItem : public QWidgetAction {
    Q_OBJECT

public:
    using TClickEvent = std::function<void(TMenuItem* Sender)>;
    // Width and Height come in with a default and go out as the entry's size.
    using TMeasureItemEvent = std::function<void(TMenuItem* Sender, TCanvas* ACanvas, int& Width, int& Height)>;
    // The canvas's origin is the menu's top-left corner; ARect is the entry's
    // place on it. Selected while the pointer or the keyboard is on the entry.
    using TDrawItemEvent = std::function<void(TMenuItem* Sender, TCanvas* ACanvas, QRect ARect, bool Selected)>;

    TMenuItem(const std::string& Caption, QObject* Parent);

    const std::string& Caption() const { return FCaption; }

    TClickEvent OnClick;
    TMeasureItemEvent OnMeasureItem;
    TDrawItemEvent OnDrawItem;

protected:
    QWidget* createWidget(QWidget* Parent) override;

private:
    std::string FCaption;
};
