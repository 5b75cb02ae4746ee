// The in-place editors over the property list's value column.
#include "app/Unit1.h"

#include "core/EditorKeys.h"
#include "core/PropertyRows.h"
#include "platform/system/Trim.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/EditBox.h"
#include "platform/ui/Panel.h"
#include "tag/Genres.h"

#include <QPoint>
#include <QRect>
#include <QString>

#include <array>
#include <optional>
#include <utility>

namespace {

enum class TKeyFilter { Digits, Any };

struct TEditSettings {
    int MaxLength;
    TKeyFilter Filter;
};

// The edit box's length limit and key filter for each row; the genre row has
// its own editor and leaves the edit box as it is.
constexpr std::array<std::optional<TEditSettings>, PropertyRowCount> EditSettings = {{
    TEditSettings{3, TKeyFilter::Digits}, // Track
    TEditSettings{30, TKeyFilter::Any},   // Title
    TEditSettings{30, TKeyFilter::Any},   // Artist
    TEditSettings{30, TKeyFilter::Any},   // Album
    TEditSettings{4, TKeyFilter::Digits}, // Year
    std::nullopt,                         // Genre
    TEditSettings{30, TKeyFilter::Any},   // Comment
}};

} // namespace

void TfrmMain::FillGenreList()
{
    // Each name goes to its sorted place; "N/A" then goes first, unsorted.
    cbGenre->SetSorted(true);
    for (const std::string_view Name : Genres)
        cbGenre->Add(Name);
    cbGenre->SetSorted(false);
    cbGenre->Insert(0, GenreNone);
    cbGenre->SetItemIndex(0);
}

void TfrmMain::lvTagDblClick(TListView*)
{
    const int Row = lvTag->Selected();
    if (Row < 0)
        return;
    const std::string* Shown = ShownTagValue(Row);
    const std::string Value = Shown ? *Shown : std::string();

    QWidget* Editor = nullptr;
    if (Row == RowIndex(TPropertyRow::Genre)) {
        const int Index = cbGenre->IndexOfText(Value);
        cbGenre->SetItemIndex(Index >= 0 ? Index : 0);
        Editor = cbGenre;
    } else {
        edText->SetText(Value); // shown whole, even past the limit
        // Assistive technology reads the box out as the property it edits.
        edText->setAccessibleName(QString::fromLatin1(lvTag->Caption(Row)));
        Editor = edText;
    }
    // The other editor, if it was open, closes without committing.
    if (FEditor && FEditor != Editor) {
        FEditor->lower();
        FEditor->hide();
    }
    FEditor = Editor;

    if (Row < PropertyRowCount) {
        if (const auto& Settings = EditSettings[static_cast<std::size_t>(Row)]) {
            edText->SetMaxLength(Settings->MaxLength);
            if (Settings->Filter == TKeyFilter::Digits)
                edText->OnKeyPress = [this](TEdit* Sender, char& Key) { DigitsKeyPress(Sender, Key); };
            else
                edText->OnKeyPress = [this](TEdit* Sender, char& Key) { AnyKeyPress(Sender, Key); };
        }
    }

    // Over the value column: the top right corner of the row's label,
    // through screen coordinates into the edit panel's.
    const QRect Label = lvTag->LabelRect(Row);
    const QPoint Corner = pnlEdit->mapFromGlobal(
        lvTag->viewport()->mapToGlobal(QPoint(Label.x() + Label.width(), Label.y())));
    FEditor->move(FEditor->x(), Corner.y() - 2);
    FEditor->move(Corner.x(), FEditor->y());
    FEditor->resize(lvTag->ColumnWidth(1), FEditor->height());

    FEditor->show();
    FEditor->raise();
    FEditor->setFocus();
}

void TfrmMain::lvTagMouseMove(TListView*, Qt::KeyboardModifiers, int X, int Y)
{
    if (!FEditor)
        return;
    // Over the editor the pointer is not over the list, even when the list
    // gets the movement because a button pressed on it (the second press of
    // the double-click that opened the editor) is still held.
    const QPoint Global = lvTag->viewport()->mapToGlobal(QPoint(X, Y));
    if (FEditor->isVisible() && FEditor->rect().contains(FEditor->mapFromGlobal(Global)))
        return;
    CommitEditor();
}

void TfrmMain::CommitEditor()
{
    if (!FEditor)
        return;
    // The text goes into the row selected now; with none it is dropped.
    if (const int Row = lvTag->Selected(); Row >= 0 && Row < PropertyRowCount) {
        const std::string Text = FEditor == edText ? edText->Text() : cbGenre->Text();
        SetTagValue(static_cast<TPropertyRow>(Row), Trim(Text));
    }
    CloseEditor();
}

void TfrmMain::CloseEditor()
{
    if (!FEditor)
        return;
    QWidget* Editor = std::exchange(FEditor, nullptr);
    Editor->lower();
    Editor->hide();
}

void TfrmMain::DigitsKeyPress(TEdit*, char& Key)
{
    // Digits only; Backspace and Ctrl+A edit here as in every box, and Tab
    // is no typed character either.
    if (!DigitsBoxKeeps(Key))
        Key = '\0';
}

void TfrmMain::AnyKeyPress(TEdit*, char&) {}
