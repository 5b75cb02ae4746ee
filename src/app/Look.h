#pragma once

#include <QColor>

// The window's palette: black everywhere, text in the light-blue accent, and
// white for highlighted text.
namespace look {
inline constexpr QRgb Background = 0xFF000000;
inline constexpr QRgb Accent = 0xFF40C0FF; // RGB 64, 192, 255
inline constexpr QRgb HighlightText = 0xFFFFFFFF;
} // namespace look
