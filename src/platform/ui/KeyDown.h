#pragma once

#include <Qt>

#include <functional>

class QWidget;

// The window framework's OnKeyDown for any control: the handler sees each key
// press the control gets before the control acts on it, as the key code and
// the modifiers held. Setting Key to 0 swallows the press: the control never
// sees it (Tab then moves no focus, Escape closes no dropped-down list's
// owner). Key presses that reach the control's shortcuts first (Ctrl+S
// bound to the window) are not seen.
using TKeyDownEvent = std::function<void(QWidget* Sender, int& Key, Qt::KeyboardModifiers Shift)>;

// Gives the control its OnKeyDown; a second call replaces the first, an empty
// handler removes it. The handler runs through Dispatch: an exception that
// leaves it goes to the error sink and the key press is swallowed.
void SetOnKeyDown(QWidget& Control, TKeyDownEvent Handler);
