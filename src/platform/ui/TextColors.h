#pragma once

#include <QColor>
#include <QPalette>

// The colours of a control that shows text: the text and its background,
// and the same two for selected text. An invalid colour, the default, leaves
// the style's own.
struct TTextColors {
    QColor Text;
    QColor Background;
    QColor SelectedText;
    QColor SelectedBackground;

    bool operator==(const TTextColors&) const = default;
};

// The palette with the valid colours put into every colour group: Text,
// WindowText and ButtonText take the text colour; Base, Window and Button
// the background; HighlightedText and Highlight the selected text's.
QPalette WithTextColors(QPalette Palette, const TTextColors& Colors);
