/*
 * Checks two rules of the in-place editors: which row a step forward or back leads to, and which
 * characters a digits-only box lets through. Both are plain functions of their arguments, so no
 * window is needed.
 */
#include "core/EditorKeys.h"

#include "core/PropertyRows.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

TEST(EditorKeys, TabAndShiftTabWalkTheSevenRowsAndStopAtTheEnds)
{
    const struct {
        TPropertyRow From;
        TEditorStep Step;
        std::optional<int> To;
    } Cases[] = {
        {TPropertyRow::Track, TEditorStep::Next, RowIndex(TPropertyRow::Title)},
        {TPropertyRow::Year, TEditorStep::Next, RowIndex(TPropertyRow::Genre)},
        {TPropertyRow::Genre, TEditorStep::Next, RowIndex(TPropertyRow::Comment)},
        {TPropertyRow::Comment, TEditorStep::Next, std::nullopt}, // no wrap to Track
        {TPropertyRow::Comment, TEditorStep::Previous, RowIndex(TPropertyRow::Genre)},
        {TPropertyRow::Title, TEditorStep::Previous, RowIndex(TPropertyRow::Track)},
        {TPropertyRow::Track, TEditorStep::Previous, std::nullopt}, // no wrap to Comment
    };
    for (const auto& c : Cases) {
        SCOPED_TRACE(std::string(PropertyCaption(c.From)) + (c.Step == TEditorStep::Next ? " next" : " previous"));
        EXPECT_EQ(StepRow(RowIndex(c.From), c.Step), c.To);
    }
}

TEST(EditorKeys, NoRowOutsideTheListHasANeighbour)
{
    // Plain addition would take -1 forward to row 0, and PropertyRowCount back to the last row.
    // Both must give nothing, so the starting row itself has to be in range.
    for (const int Row : {-1, PropertyRowCount, PropertyRowCount + 1})
        for (const TEditorStep Step : {TEditorStep::Next, TEditorStep::Previous})
            EXPECT_EQ(StepRow(Row, Step), std::nullopt) << Row;
}

TEST(EditorKeys, DigitBoxesKeepDigitsAndTheEditingKeysOnly)
{
    // Covers every byte value, including 128 to 255, which are negative where char is signed. The
    // counter is an int because a char could not reach 256.
    for (int Code = 0; Code < 256; ++Code) {
        const char Key = static_cast<char>(Code);
        const bool Digit = Key >= '0' && Key <= '9';
        const bool Editing = Key == '\b' || Key == '\t' || Key == '\x01';
        EXPECT_EQ(DigitsBoxKeeps(Key), Digit || Editing) << "byte " << Code;
    }
    // Named, as a reader looks for them: Ctrl+V, Ctrl+C, Enter and Escape are
    // refused as before.
    for (const char Refused : {'\x16', '\x03', '\r', '\x1b', 'a', ' ', '-'})
        EXPECT_FALSE(DigitsBoxKeeps(Refused)) << int(Refused);
}
