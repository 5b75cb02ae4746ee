/*
 * Overrides palette roles in the by-value copy, so the caller's own palette stays as it was.
 */
#include "platform/ui/TextColors.h"

#include <initializer_list>

QPalette WithTextColors(QPalette Palette, const TTextColors& Colors)
{
    // Without a group, setColor covers active, inactive and disabled alike, so a disabled control
    // shows these colours too.
    const auto Put = [&Palette](const QColor& Color, std::initializer_list<QPalette::ColorRole> Roles) {
        if (Color.isValid())
            for (const QPalette::ColorRole Role : Roles)
                Palette.setColor(Role, Color);
    };
    Put(Colors.Text, {QPalette::Text, QPalette::WindowText, QPalette::ButtonText});
    Put(Colors.Background, {QPalette::Base, QPalette::Window, QPalette::Button});
    Put(Colors.SelectedText, {QPalette::HighlightedText});
    Put(Colors.SelectedBackground, {QPalette::Highlight});
    return Palette;
}
