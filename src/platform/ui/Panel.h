#pragma once

#include <QColor>
#include <QPalette>
#include <QWidget>

// A plain area without edges that holds other controls, filled with its
// colour: by default the style's window colour. The border width is an inner
// margin: contentsRect() is what is left for the controls.
class TPanel : public QWidget {
    Q_OBJECT

public:
    explicit TPanel(QWidget* Parent) : QWidget(Parent) { setAutoFillBackground(true); }

    QColor Color() const { return palette().color(QPalette::Window); }
    void SetColor(const QColor& Color)
    {
        QPalette Colours = palette();
        Colours.setColor(QPalette::Window, Color);
        setPalette(Colours);
    }

    void SetBorderWidth(int Width) { setContentsMargins(Width, Width, Width, Width); }
};
