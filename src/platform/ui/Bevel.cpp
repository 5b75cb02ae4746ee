/*
 * Paints two one-pixel rows in palette colours read afresh at every repaint.
 */
#include "platform/ui/Bevel.h"

#include <QPainter>

void TBevel::paintEvent(QPaintEvent*)
{
    QPainter Painter(this);
    Painter.fillRect(0, 0, width(), 1, palette().color(QPalette::Dark));
    Painter.fillRect(0, 1, width(), 1, palette().color(QPalette::Light));
}
