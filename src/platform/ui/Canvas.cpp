#include "platform/ui/Canvas.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The pixels of one row of a rounded rectangle, Left..Right inclusive.
struct TSpan {
    int Left = 0;
    int Right = -1;
    bool Empty() const { return Right < Left; }
};

// The rounded rectangle covering the pixels X1..X2-1, Y1..Y2-1 whose corners
// are quarters of an ellipse RX × RY (half-axes) inscribed in the corners. A
// pixel belongs to the shape when its centre lies inside.
class TRoundShape {
public:
    TRoundShape(int X1, int Y1, int X2, int Y2, double RX, double RY)
        : FX1(X1), FY1(Y1), FX2(X2), FY2(Y2), FRX(RX), FRY(RY)
    {
    }

    TSpan Row(int Y) const
    {
        if (Y < FY1 || Y >= FY2)
            return {};
        const double centreY = Y + 0.5;
        double dy = 0;
        if (FRY > 0 && centreY < FY1 + FRY)
            dy = (FY1 + FRY - centreY) / FRY;
        else if (FRY > 0 && centreY > FY2 - FRY)
            dy = (centreY - (FY2 - FRY)) / FRY;
        // Half the width the corner ellipse leaves at this row.
        const double inset = FRX - FRX * std::sqrt(std::max(0.0, 1.0 - dy * dy));
        constexpr double tolerance = 1e-9;
        return {static_cast<int>(std::ceil(FX1 + inset - 0.5 - tolerance)),
                static_cast<int>(std::floor(FX2 - inset - 0.5 + tolerance))};
    }

private:
    int FX1, FY1, FX2, FY2;
    double FRX, FRY;
};

} // namespace

TCanvas::TCanvas(QPainter& Painter) : FPainter(Painter), FFont(Painter.font()) {}

void TCanvas::RoundRect(int X1, int Y1, int X2, int Y2, int XRadius, int YRadius)
{
    if (X2 < X1)
        std::swap(X1, X2);
    if (Y2 < Y1)
        std::swap(Y1, Y2);
    if (X2 == X1 || Y2 == Y1)
        return;
    // A corner cannot be larger than the rectangle.
    const double rx = std::clamp(XRadius, 0, X2 - X1) / 2.0;
    const double ry = std::clamp(YRadius, 0, Y2 - Y1) / 2.0;
    const TRoundShape shape(X1, Y1, X2, Y2, rx, ry);

    for (int y = Y1; y < Y2; ++y) {
        const TSpan row = shape.Row(y);
        if (row.Empty())
            continue;
        // A pixel is inside (brush) when its four neighbours belong to the
        // shape; every other pixel of the row is outline (pen).
        const TSpan above = shape.Row(y - 1);
        const TSpan below = shape.Row(y + 1);
        int inLeft = row.Left + 1;
        int inRight = row.Right - 1;
        if (above.Empty() || below.Empty()) {
            inRight = inLeft - 1;
        } else {
            inLeft = std::max({inLeft, above.Left, below.Left});
            inRight = std::min({inRight, above.Right, below.Right});
        }
        if (inRight < inLeft) {
            FPainter.fillRect(QRect(row.Left, y, row.Right - row.Left + 1, 1), FPenColor);
            continue;
        }
        FPainter.fillRect(QRect(row.Left, y, inLeft - row.Left, 1), FPenColor);
        FPainter.fillRect(QRect(inLeft, y, inRight - inLeft + 1, 1), FBrushColor);
        FPainter.fillRect(QRect(inRight + 1, y, row.Right - inRight, 1), FPenColor);
    }
}

void TCanvas::FillRect(const QRect& Rect)
{
    FPainter.fillRect(Rect, FBrushColor);
}

void TCanvas::DrawText(int X, int Y, const QString& Text)
{
    FPainter.setFont(FFont);
    FPainter.setPen(FFontColor);
    const QFontMetrics metrics(FFont, FPainter.device());
    FPainter.drawText(QPoint(X, Y + metrics.ascent()), Text);
}

void TCanvas::TextOut(int X, int Y, const QString& Text)
{
    DrawText(X, Y, Text);
}

void TCanvas::TextRect(const QRect& Rect, int X, int Y, const QString& Text)
{
    if (FTextClipping)
        FillRect(Rect);
    FPainter.save();
    FPainter.setClipRect(Rect, FPainter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    DrawText(X, Y, Text);
    FPainter.restore();
}

int TCanvas::TextWidth(const QString& Text) const
{
    return QFontMetrics(FFont, FPainter.device()).horizontalAdvance(Text);
}

int TCanvas::TextHeight(const QString& /*Text*/) const
{
    return QFontMetrics(FFont, FPainter.device()).height();
}
