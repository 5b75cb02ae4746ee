#pragma once

class QWidget;

// The look the in-place editors share: black background, text in the accent
// colour RGB(64, 192, 255), the accent colour behind selected text, and
// "Small Fonts" bold 9 pixels.
void ApplyEditorLook(QWidget* Editor);
