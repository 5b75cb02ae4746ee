// The update: the property list's tag written into every selected file.
#include "app/Unit1.h"

#include "editor/PropertyRows.h"
#include "platform/system/Numbers.h"
#include "platform/ui/MessageBoxes.h"
#include "tag/Genres.h"
#include "tag/ID3TagV1.h"

#include <array>
#include <memory>
#include <string>

void TfrmMain::btnSaveFileClick(TImage*)
{
    // Without its seven rows the property list holds no tag to write.
    if (lvTag->Count() != PropertyRowCount)
        return;
    std::array<std::string, PropertyRowCount> Values;
    for (int Row = 0; Row < PropertyRowCount; ++Row) {
        const std::vector<std::string>& SubItems = lvTag->SubItems(Row);
        Values[static_cast<std::size_t>(Row)] = SubItems.empty() ? std::string() : SubItems.front();
    }
    auto Value = [&Values](TPropertyRow Row) -> const std::string& { return Values[static_cast<std::size_t>(Row)]; };
    // The writers refuse a year outside 0 to 9999 and a track number outside
    // 0 to 255: the file then keeps its own.
    const int Year = StrToIntDef(Value(TPropertyRow::Year), 0);
    const int Track = StrToIntDef(Value(TPropertyRow::Track), 0);
    const int Genre = GenreByte(Value(TPropertyRow::Genre));

    // Released after the batch ends, on every way out, a file error included.
    const auto Tag = std::make_unique<TID3TagV1>(this);
    Tag->OnUpdate = [this](TComponent* Sender) { idtTagUpdate(Sender); };
    TListUpdate Batch(*lvFiles);
    const int Count = lvFiles->Count();
    for (int Item = 0; Item < Count; ++Item) {
        if (!lvFiles->IsSelected(Item))
            continue;
        const std::string Path = EntryPath(Item);
        // The file's own tag first: its track number decides how the comment
        // is cut, and its year stays when the new one is refused.
        Tag->LoadFromFile(Path);
        Tag->SetTitle(Value(TPropertyRow::Title));
        Tag->SetArtist(Value(TPropertyRow::Artist));
        Tag->SetAlbum(Value(TPropertyRow::Album));
        Tag->SetYear(Year);
        Tag->SetComment(Value(TPropertyRow::Comment));
        Tag->SetTrack(Track);
        Tag->SetGenre(Genre);
        FTagUpdated = false;
        Tag->UpdateFile(Path);
        if (FTagUpdated)
            lvFiles->SetCaption(Item, Tag->Artist() + " - " + Tag->Title());
        else
            ShowInformation("Unable to update ID3 Tag in " + Path);
    }
}

void TfrmMain::idtTagUpdate(TComponent*)
{
    FTagUpdated = true;
}
