// The property list: the seven rows of the shown tag.
#include "app/Unit1.h"

#include "app/RowFrame.h"
#include "editor/PropertyRows.h"
#include "filelist/FileCaption.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/PictureButton.h"
#include "tag/Genres.h"
#include "tag/ID3TagV1.h"

#include <string>

namespace {

// A number shown in a row: empty for 0.
std::string NumberText(unsigned Value)
{
    return Value == 0 ? std::string() : std::to_string(Value);
}

} // namespace

void TfrmMain::idtTagLoad(TComponent*)
{
    // The property list itself is not batched: it holds seven rows at most.
    lvTag->Clear();
    {
        TListUpdate Batch(*lvFiles);
        if (!idtTag->IsEmpty()) {
            const std::string_view Genre = GenreName(idtTag->Genre());
            AddProperty(PropertyCaption(TPropertyRow::Track), NumberText(idtTag->Track()));
            AddProperty(PropertyCaption(TPropertyRow::Title), idtTag->Title());
            AddProperty(PropertyCaption(TPropertyRow::Artist), idtTag->Artist());
            AddProperty(PropertyCaption(TPropertyRow::Album), idtTag->Album());
            AddProperty(PropertyCaption(TPropertyRow::Year), NumberText(idtTag->Year()));
            // "N/A" is shown as the genre list's own first item.
            AddProperty(PropertyCaption(TPropertyRow::Genre), Genre == GenreNone ? cbGenre->Item(0) : std::string(Genre));
            AddProperty(PropertyCaption(TPropertyRow::Comment), idtTag->Comment());
        }
        // "Artist - Title", or the file name when the file had no tag.
        if (const int First = lvFiles->Selected(); First >= 0)
            lvFiles->SetCaption(First, FileCaption(*idtTag, EntryPath(First)));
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
