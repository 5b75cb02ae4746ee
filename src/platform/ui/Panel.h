#pragma once

#include <QPalette>
#include <QWidget>

// A plain black area without edges that holds other controls. The border
// width is an inner margin: contentsRect() is what is left for the controls.
class TPanel : public QWidget {
    Q_OBJECT

public:
    explicit TPanel(QWidget* Parent) : QWidget(Parent)
    {
        QPalette Colours = palette();
        Colours.setColor(QPalette::Window, Qt::black);
        setPalette(Colours);
        setAutoFillBackground(true);
    }

    void SetBorderWidth(int Width) { setContentsMargins(Width, Width, Width, Width); }
};
