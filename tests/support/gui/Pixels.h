#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

// How many pixels of a rectangle of a picture have the colour.
inline int CountColour(const QImage& Picture, const QRect& Area, const QColor& Colour)
{
    int Count = 0;
    for (int y = Area.top(); y <= Area.bottom(); ++y)
        for (int x = Area.left(); x <= Area.right(); ++x)
            Count += Picture.pixelColor(x, y) == Colour;
    return Count;
}
