#pragma once

#include "platform/ui/CharSet.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ListView.h"

#include <QColor>
#include <QFont>

// The window's look, which TfrmMain::ApplyLook gives its controls in one
// place: black everywhere, text in the light-blue accent, white for
// highlighted text; the "Small Fonts" face; tag bytes in the Cyrillic
// character set and file names as the system writes them.
namespace look {

inline constexpr QRgb Background = 0xFF000000;    // black
inline constexpr QRgb Accent = 0xFF40C0FF;        // RGB 64, 192, 255
inline constexpr QRgb HighlightText = 0xFFFFFFFF; // white
inline constexpr QRgb DisabledText = 0xFF205F7F;  // the accent at half strength

// The lists and the in-place editors: 9 pixels high.
inline QFont ListFont()
{
    return SmallFontsPixels(9);
}

// The load menu: 7 points.
inline QFont MenuFont()
{
    return SmallFontsPoints(7);
}

// The property list, its in-place editors and the genre list show tag bytes
// in the Cyrillic character set; the file list shows file names as the
// system writes them.
inline constexpr TCharSet TagCharSet = TCharSet::Cyrillic;
inline constexpr TListView::TDisplayText TagText = TListView::TDisplayText::Cyrillic;
inline constexpr TListView::TDisplayText FileNameText = TListView::TDisplayText::System;

} // namespace look
