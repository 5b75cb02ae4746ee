/*
 * Answers two questions about keys in the property editors by range checks, keeping no state.
 */
#include "core/EditorKeys.h"

#include "core/PropertyRows.h"

std::optional<int> StepRow(int Row, TEditorStep Step)
{
    const int To = Step == TEditorStep::Next ? Row + 1 : Row - 1;
    // Row itself is checked too: Next from -1 would otherwise give row 0.
    if (Row < 0 || Row >= PropertyRowCount || To < 0 || To >= PropertyRowCount)
        return std::nullopt;
    return To;
}

bool DigitsBoxKeeps(char Key)
{
    constexpr char Backspace = '\b';
    constexpr char Tab = '\t';
    constexpr char SelectAll = '\x01'; // Ctrl+A
    return (Key >= '0' && Key <= '9') || Key == Backspace || Key == Tab || Key == SelectAll;
}
