#pragma once

#include <QFont>

// The "Small Fonts" face, bold, drawn without antialiasing so that it stays
// crisp like the bitmap face it stands for. Where "Small Fonts" is not
// installed Qt substitutes "DejaVu Sans" for it.
//
// 9 pixels high: the lists and editors.
QFont SmallFontsPixels(int PixelSize = 9);
// 7 points: the load menu.
QFont SmallFontsPoints(int PointSize = 7);
