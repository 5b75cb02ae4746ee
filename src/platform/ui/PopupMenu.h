#pragma once

#include <QMenu>
#include <QRect>
#include <QWidgetAction>

#include <functional>
#include <string>

class TCanvas;
class TMenuItem;

// A popup menu whose entries are measured and drawn by their owners' handlers.
// The platform adds its own frame and margins around the measured entries.
// Entries get no shortcut letters.
class TPopupMenu : public QMenu {
    Q_OBJECT

public:
    explicit TPopupMenu(QWidget* Parent);

    // Appends an entry; the menu owns it.
    TMenuItem* Add(const std::string& Caption);

    // Opens the menu with its top-left corner at a point of the screen and
    // returns at once; the chosen entry's OnClick runs later.
    void Popup(QPoint ScreenPos);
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
