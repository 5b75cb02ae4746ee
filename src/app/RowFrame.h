#pragma once

#include "app/Look.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ListView.h"

#include <QRect>

// The frame behind an owner-drawn row of the window's lists: a rounded
// rectangle from (left + 10, top + 1) to (right - 10, bottom) with a 9 x 9
// corner ellipse, filled with the list's colour. A selected, focused or
// checked row gets an accent frame and white text; any other row a frame in
// the list's colour, which cannot be seen, and accent text. Leaves the
// canvas's font colour set for the row's text.
inline void DrawRowFrame(TListView& List, const QRect& Rect, TOwnerDrawState State)
{
    TCanvas& Canvas = List.Canvas();
    const bool Highlighted = State & (TOwnerDrawFlag::Selected | TOwnerDrawFlag::Focused | TOwnerDrawFlag::Checked);
    Canvas.SetPenColor(Highlighted ? QColor::fromRgb(look::Accent) : List.Color());
    Canvas.SetFontColor(QColor::fromRgb(Highlighted ? look::HighlightText : look::Accent));
    Canvas.SetBrushColor(List.Color());
    Canvas.RoundRect(Rect.x() + 10, Rect.y() + 1, Rect.x() + Rect.width() - 10, Rect.y() + Rect.height(), 9, 9);
}
