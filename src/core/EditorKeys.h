#pragma once

#include <optional>

// The property list's editors from the keyboard: which row Tab and Shift+Tab
// walk to, and which typed characters the digit boxes (Track, Year) keep.

enum class TEditorStep { Next, Previous };

// The row after (Next) or before (Previous) Row among the seven property
// rows; none past the last or before the first row, where the walk stops
// instead of wrapping round, so that the keyboard can leave the editors.
std::optional<int> StepRow(int Row, TEditorStep Step);

// Whether a digit box keeps a typed character: the digits, and the control
// characters that edit rather than type (Backspace, Tab, Ctrl+A). Every
// other character, letters and Ctrl+V among them, is refused.
bool DigitsBoxKeeps(char Key);
