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

#include <string>

void TfrmMain::idtTagLoad(TComponent*)
{
    // The property list itself is not batched: it holds seven rows at most.
    lvTag->Clear();
    {
        TListUpdate Batch(*lvFiles);
        if (!idtTag->IsEmpty()) {
            TPropertyValues Values = PropertyValues(*idtTag);
            // "N/A" is shown as the genre list's own first item.
            std::string& Genre = Values[static_cast<std::size_t>(TPropertyRow::Genre)];
            if (Genre == GenreNone)
                Genre = cbGenre->Item(0);
            for (int Row = 0; Row < PropertyRowCount; ++Row)
                AddProperty(PropertyCaptions[static_cast<std::size_t>(Row)], Values[static_cast<std::size_t>(Row)]);
        }
        // "Artist - Title", or the file name when the file had no tag.
        if (const int First = lvFiles->Selected(); First >= 0)
            SetEntryCaption(First, FileCaption(*idtTag, EntryPath(First)));
    }
    imgUpdate->SetEnabled(true);
}

void TfrmMain::AddProperty(std::string_view Name, std::string_view Value)
{
    lvTag->AddItem(std::string(Name), {std::string(Value)});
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
