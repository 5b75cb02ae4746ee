#include "platform/ui/Fonts.h"

#include <QFontDatabase>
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

} // namespace

QFont SmallFontsPixels(int PixelSize)
{
    QFont Font = SmallFontsBold();
    Font.setPixelSize(PixelSize);
    return Font;
}

QFont SmallFontsPoints(int PointSize)
{
    QFont Font = SmallFontsBold();
    Font.setPointSize(PointSize);
    return Font;
}
