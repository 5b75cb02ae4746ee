#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

class QPainter;

// A drawing surface in the manner of the window framework's canvas: a pen
// colour for outlines, a brush colour for fills and text backgrounds, a font
// with its colour, and a text-clipping switch, over a QPainter that someone
// else owns. Shapes are rasterised pixel by pixel, as the platform's graphics
// device draws them, so that they look the same on every Qt style and scale.
class TCanvas {
public:
    explicit TCanvas(QPainter& Painter);

    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    QColor PenColor() const { return FPenColor; }
    void SetPenColor(const QColor& Color) { FPenColor = Color; }

    QColor BrushColor() const { return FBrushColor; }
    void SetBrushColor(const QColor& Color) { FBrushColor = Color; }

    const QFont& Font() const { return FFont; }
    void SetFont(const QFont& Font) { FFont = Font; }

    QColor FontColor() const { return FFontColor; }
    void SetFontColor(const QColor& Color) { FFontColor = Color; }

    // Text clipping: when on, TextRect first fills its rectangle with the
    // brush (an opaque, clipped text output); when off, TextRect only clips.
    // TextOut has no rectangle and is not affected.
    bool TextClipping() const { return FTextClipping; }
    void SetTextClipping(bool On) { FTextClipping = On; }

    // A rectangle with rounded corners, each corner an ellipse XRadius ×
    // YRadius pixels across (the corner ellipse's full width and height).
    // Covers the pixels X1..X2-1 and Y1..Y2-1: the right and bottom edges are
    // left out. A one-pixel outline in the pen colour, the inside in the
    // brush colour.
    void RoundRect(int X1, int Y1, int X2, int Y2, int XRadius, int YRadius);

    // Fills the rectangle with the brush colour.
    void FillRect(const QRect& Rect);

    // Writes the text with its character cell's top-left corner at (X, Y),
    // in the font colour, on a transparent background.
    void TextOut(int X, int Y, const QString& Text);

    // Writes the text like TextOut but only inside Rect; with text clipping
    // on, Rect is filled with the brush first.
    void TextRect(const QRect& Rect, int X, int Y, const QString& Text);

    // Size of the text's character cells in the current font.
    int TextWidth(const QString& Text) const;
    int TextHeight(const QString& Text) const;

private:
    void DrawText(int X, int Y, const QString& Text);

    QPainter& FPainter;
    QColor FPenColor{Qt::black};
    QColor FBrushColor{Qt::white};
    QColor FFontColor{Qt::black};
    QFont FFont;
    bool FTextClipping = false;
};
