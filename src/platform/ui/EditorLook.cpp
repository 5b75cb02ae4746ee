/*
 * Restyles a widget through a copy of its own palette, so colour roles not set here keep their
 * values.
 */
#include "platform/ui/EditorLook.h"

#include "platform/ui/Fonts.h"

#include <QColor>
#include <QPalette>
#include <QWidget>

void ApplyEditorLook(QWidget* Editor)
{
    const QColor Accent(64, 192, 255);
    QPalette Colours = Editor->palette();
    // Edit boxes fill with Base, buttons with Button and plain widgets with Window, so all three
    // turn black.
    Colours.setColor(QPalette::Base, Qt::black);
    Colours.setColor(QPalette::Window, Qt::black);
    Colours.setColor(QPalette::Button, Qt::black);
    Colours.setColor(QPalette::Text, Accent);
    Colours.setColor(QPalette::WindowText, Accent);
    Colours.setColor(QPalette::ButtonText, Accent);
    Colours.setColor(QPalette::Highlight, Accent);
    Colours.setColor(QPalette::HighlightedText, Qt::black);
    Editor->setPalette(Colours);
    Editor->setAutoFillBackground(true);
    Editor->setFont(SmallFontsPixels(9));
}
