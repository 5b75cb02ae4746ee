#include "platform/ui/Fonts.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QRect>
#include <QString>

namespace {

QFont SmallFontsBold()
{
    const QString SmallFonts = QStringLiteral("Small Fonts");
    // Font substitution is kept by Qt for the whole process; adding the same
    // pair again changes nothing.
    if (!QFontDatabase::hasFamily(SmallFonts))
        QFont::insertSubstitution(SmallFonts, QStringLiteral("DejaVu Sans"));
    QFont Font(SmallFonts);
    Font.setBold(true);
    Font.setStyleStrategy(QFont::NoAntialias);
    return Font;
}

// Accented capitals of the code pages the window shows: Western and
// Cyrillic (Ä É Ö Ё Й).
const QString AccentedCapitals = QStringLiteral(u"\u00C4\u00C9\u00D6\u0401\u0419");

} // namespace

QFont SmallFontsPixels(int PixelSize)
{
    QFont Font = SmallFontsBold();
    // Text is written with its character cell's top where the text starts,
    // so the cell must hold the marks over the capitals: a face whose marks
    // rise above its ascent at this size (DejaVu Sans at 9 pixels) is taken
    // one pixel smaller, until they fit.
    for (int Size = PixelSize; Size > 1; --Size) {
        Font.setPixelSize(Size);
        const QFontMetrics Metrics(Font);
        if (-Metrics.tightBoundingRect(AccentedCapitals).top() <= Metrics.ascent())
            return Font;
    }
    Font.setPixelSize(PixelSize);
    return Font;
}

QFont SmallFontsPoints(int PointSize)
{
    QFont Font = SmallFontsBold();
    Font.setPointSize(PointSize);
    return Font;
}
