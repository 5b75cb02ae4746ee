#pragma once

#include <QFont>

// The "Small Fonts" face, bold, drawn without antialiasing so that it stays
// crisp like the bitmap face it stands for. Where "Small Fonts" is not
// installed Qt substitutes "DejaVu Sans" for it.
//
// At most 9 pixels high: the lists and editors. The face is taken at the
// largest pixel size, up to PixelSize, at which the marks of accented
// capitals (Ä, É, Ё, Й) stay within its ascent, so that text written at its
// cell's top shows them inside a clip that starts there.
QFont SmallFontsPixels(int PixelSize = 9);
// 7 points: the load menu.
QFont SmallFontsPoints(int PointSize = 7);
