// The file list: its entries, selection, opening a file and dropped files.
#include "app/Unit1.h"

#include "app/RowFrame.h"
#include "core/FileCaption.h"
#include "core/FileEntries.h"
#include "platform/system/PrefetchAhead.h"
#include "platform/ui/BatchProgress.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Dispatch.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/PictureButton.h"
#include "platform/ui/Shell.h"
#include "tag/ID3TagV1.h"

#include <utility>
#include <vector>

const std::string& TfrmMain::EntryPath(int Item) const
{
    return FEntries.At(Item).Path;
}

void TfrmMain::AddFileEntry(TID3TagV1& Tag, std::string Path)
{
    AddEntry(ListFileEntry(Tag, std::move(Path)));
}

void TfrmMain::AddEntry(TFileEntry Entry)
{
    // The entry first: the list reads its caption from there.
    FEntries.Add(std::move(Entry));
    lvFiles->AddItem({});
}

void TfrmMain::SetEntryCaption(int Item, const std::string& Caption)
{
    if (FEntries.SetCaption(Item, Caption))
        lvFiles->CaptionChanged(Item);
}

void TfrmMain::ClearEntries()
{
    lvFiles->Clear(); // reports no change of its own
    FEntries.Clear();
}

void TfrmMain::SelectAllFiles()
{
    TBusyCursor Busy;
    // The first selected file's tag is read once, at the end, not at each
    // change.
    const THeldTagReads::THold Hold(FHeldTagReads);
    const int Count = lvFiles->Count();
    for (int i = 0; i < Count; ++i) {
        lvFiles->SetSelected(i, true);
        Busy.Check();
    }
}

void TfrmMain::UnselectAllFiles()
{
    TBusyCursor Busy;
    // Read once, at the end: the tag of the entry that was first selected at
    // the last change that left one selected.
    const THeldTagReads::THold Hold(FHeldTagReads);
    const int Count = lvFiles->Count();
    for (int i = 0; i < Count; ++i) {
        lvFiles->SetSelected(i, false);
        Busy.Check();
    }
}

void TfrmMain::btnCheckAllClick(TImage*)
{
    SelectAllFiles();
}

void TfrmMain::btnUncheckAllClick(TImage*)
{
    UnselectAllFiles();
}

void TfrmMain::lvFilesChange(TListView* Sender, int, TItemChange Change)
{
    if (Change == TItemChange::State)
        lvFilesClick(Sender);
}

void TfrmMain::lvFilesClick(TListView*)
{
    const int First = lvFiles->Selected();
    if (First >= 0) {
        if (FHeldTagReads.Held())
            FHeldTagReads.Ask(First);
        else
            idtTag->LoadFromFile(EntryPath(First));
    }
    imgUpdate->SetEnabled(First >= 0);
}

bool TfrmMain::ReadHeldTag(int Item)
{
    // As lvFilesClick reads, its error shown as a handler's would be.
    bool Shown = false;
    Dispatch([&] {
        Shown = idtTag->ReadFrom(EntryPath(Item)) != TTrailerRead::NoFile;
        if (Shown && idtTag->OnLoad)
            idtTag->OnLoad(idtTag);
    });
    // After deselect all the entry read is no longer the first selected one:
    // its caption follows its tag as it did while it was.
    if (Shown && lvFiles->Selected() != Item)
        SetEntryCaption(Item, FileCaption(*idtTag, EntryPath(Item)));
    imgUpdate->SetEnabled(lvFiles->Selected() >= 0);
    return Shown;
}

void TfrmMain::lvFilesDblClick(TListView*)
{
    const int First = lvFiles->Selected();
    if (First < 0)
        return;
    // Said when the desktop has no way to open it, rather than nothing: at
    // once, or when the desktop finds out later.
    const std::string Path = EntryPath(First);
    const auto NoProgram = [Path] { ShowInformation("No program could open " + Path); };
    if (!OpenDocument(Path, NoProgram))
        NoProgram();
}

void TfrmMain::lvFilesDrawItem(TListView* Sender, int Item, const QRect& Rect, TOwnerDrawState State)
{
    TCanvas& Canvas = Sender->Canvas();
    const int Left = Rect.x(), Top = Rect.y();
    const int Right = Rect.x() + Rect.width(), Bottom = Rect.y() + Rect.height();
    Canvas.SetTextClipping(true);
    DrawRowFrame(*Sender, Rect, State);
    // x = 20 in the list's client coordinates, whatever the row's left edge.
    const QRect Clip(QPoint(Left + 20, Top + 2), QPoint(Right - 20 - 1, Bottom - 1 - 1));
    Canvas.TextRect(Clip, 20, Top + 2, Sender->DisplayCaption(Item));
}

void TfrmMain::WMDropFiles(TForm*, const std::vector<std::string>& Names)
{
    // Released on every way out, also when a file error ends the drop.
    TID3TagV1 Tag(nullptr);
    TBatchProgress Progress(this, static_cast<int>(Names.size()));
    TListUpdate Batch(*lvFiles);
    ForEachPrefetched(FPrefetch.get(), Names, [&](const std::string& Name) {
        // Stopped by the user: the names after are skipped unread.
        if (Name.empty() || !Progress.Next(Name))
            return; // nothing the desktop could name
        // Names are taken whole, never cut nor trimmed: "track.mp3 " is
        // another file than "track.mp3".
        AddFileEntry(Tag, Name);
    });
}
