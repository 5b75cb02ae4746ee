// The property list: the seven rows of the shown tag.
#include "app/Unit1.h"

#include "app/RowFrame.h"
#include "core/FileCaption.h"
#include "core/PropertyValues.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/PictureButton.h"
#include "tag/Genres.h"
#include "tag/ID3TagV1.h"

#include <optional>
#include <string>
#include <utility>

void TfrmMain::idtTagLoad(TComponent*)
{
    {
        TListUpdate Batch(*lvFiles);
        std::optional<TPropertyValues> Values;
        if (!idtTag->IsEmpty()) {
            Values = PropertyValues(*idtTag);
            // "N/A" is shown as the genre list's own first item.
            std::string& Genre = (*Values)[static_cast<std::size_t>(TPropertyRow::Genre)];
            if (Genre == GenreNone)
                Genre = cbGenre->Item(0);
        }
        ShowTagValues(std::move(Values));
        // "Artist - Title", or the file name when the file had no tag.
        if (const int First = lvFiles->Selected(); First >= 0)
            SetEntryCaption(First, FileCaption(*idtTag, EntryPath(First)));
    }
    imgUpdate->SetEnabled(true);
}

void TfrmMain::ShowTagValues(std::optional<TPropertyValues> Values)
{
    // The property list itself is not batched: it holds seven rows at most.
    lvTag->Clear();
    FTagValues = std::move(Values);
    if (FTagValues)
        for (const std::string_view Caption : PropertyCaptions)
            lvTag->AddItem(std::string(Caption));
}

void TfrmMain::SetTagValue(TPropertyRow Row, std::string Value)
{
    if (!FTagValues)
        return;
    std::string& Shown = (*FTagValues)[static_cast<std::size_t>(Row)];
    if (Shown == Value)
        return;
    Shown = std::move(Value);
    lvTag->SubItemChanged(RowIndex(Row));
}

const std::string* TfrmMain::ShownTagValue(int Row) const
{
    if (!FTagValues || Row < 0 || Row >= PropertyRowCount)
        return nullptr;
    return &(*FTagValues)[static_cast<std::size_t>(Row)];
}

void TfrmMain::lvTagDrawItem(TListView* Sender, int Item, const QRect& Rect, TOwnerDrawState State)
{
    DrawRowFrame(*Sender, Rect, State);
    // Both x positions are fixed in the list's client coordinates, and
    // neither text is clipped to the row: a long value runs on to the
    // list's own edge.
    TCanvas& Canvas = Sender->Canvas();
    const int Y = Rect.y() + 2;
    Canvas.TextOut(20, Y, Sender->DisplayCaption(Item));
    Canvas.TextOut(150, Y, Sender->DisplaySubItem(Item, 0));
}
