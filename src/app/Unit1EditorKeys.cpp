// The property list's in-place editors from the keyboard.
#include "app/Unit1.h"

#include "core/EditorKeys.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/EditBox.h"

#include <optional>

namespace {

// The modifiers that make a key another key: with them F2, Return, Tab and
// Escape are left to the control (Ctrl+Tab, Alt+F2, ...). The keypad's own
// flag (Enter on the keypad) and Shift (handled where it matters) are not.
bool Plain(Qt::KeyboardModifiers Shift)
{
    return !(Shift & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

} // namespace

void TfrmMain::lvTagKeyDown(QWidget*, int& Key, Qt::KeyboardModifiers Shift)
{
    if (!Plain(Shift) || (Shift & Qt::ShiftModifier))
        return;
    // F2 opens the selected row's editor as a double-click does, also while
    // another is open (which closes without committing); Return does so only
    // while none is open.
    const bool Open = Key == Qt::Key_F2 || ((Key == Qt::Key_Return || Key == Qt::Key_Enter) && !FEditor);
    if (!Open)
        return;
    Key = 0;
    lvTagDblClick(lvTag);
}

void TfrmMain::EditorKeyDown(QWidget* Sender, int& Key, Qt::KeyboardModifiers Shift)
{
    if (Sender != FEditor || !Plain(Shift))
        return;
    if (Key == Qt::Key_Escape) {
        Key = 0;
        LeaveEditor(false);
        return;
    }
    std::optional<TEditorStep> Step;
    if (Key == Qt::Key_Backtab || (Key == Qt::Key_Tab && (Shift & Qt::ShiftModifier)))
        Step = TEditorStep::Previous;
    else if (Key == Qt::Key_Tab)
        Step = TEditorStep::Next;
    if (!Step)
        return;
    Key = 0;
    // The text goes into the row selected now, as a pointer movement takes
    // it; the next editor opens on the row after (or before) that one. Past
    // the first or last row the walk stops on the list, from where Tab moves
    // on to the other controls.
    const int Row = lvTag->Selected();
    LeaveEditor(true);
    const std::optional<int> To = StepRow(Row, *Step);
    if (!To)
        return;
    lvTag->SetSelected(*To, true);
    lvTag->SetItemFocused(*To);
    lvTag->MakeVisible(*To);
    lvTagDblClick(lvTag);
}

void TfrmMain::LeaveEditor(bool Take)
{
    // The focus goes back to the list first, so that hiding the editor does
    // not send it elsewhere, and so that the next editor's focus is told to
    // assistive technology as a change of focus even when it is the same box.
    if (FEditor && FEditor->hasFocus())
        lvTag->setFocus(Qt::OtherFocusReason);
    if (Take)
        CommitEditor();
    else
        CloseEditor();
}
