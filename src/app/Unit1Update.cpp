// The update: the property list's tag written into every selected file.
#include "app/Unit1.h"

#include "core/RunJournal.h"
#include "core/TagUpdate.h"
#include "platform/ui/BatchProgress.h"
#include "platform/ui/MessageBoxes.h"

#include <ranges>
#include <string>
#include <string_view>

void TfrmMain::btnSaveFileClick(TImage*)
{
    // Without a tag shown the property list holds none to write.
    if (!FTagValues)
        return;

    // Each file is recorded in the undo journal before it is written; a
    // journal that cannot be written stops the run before that file.
    TRunJournal Journal;
    const int Total = lvFiles->SelCount();
    TBatchProgress Progress(this, Total);
    TListUpdate Batch(*lvFiles);
    // The selection is read as the run goes, item by item.
    auto Selected = std::views::iota(0, lvFiles->Count()) |
        std::views::filter([this](int Item) { return lvFiles->IsSelected(Item); });
    UpdateFiles(
        *FTagValues, Selected, [this](int Item) -> const TFileEntry& { return FEntries.At(Item); },
        [this, &Progress](int Item, const std::string& Path, const TFileUpdate& Result) {
            if (Result.Outcome == TUpdateOutcome::Updated)
                SetEntryCaption(Item, Result.Caption);
            else
                ShowInformation("Unable to update ID3 Tag in " + Path);
            // The dialog names the file updated next.
            return Progress.Step([this, Item]() -> std::string_view {
                for (int Next = Item + 1; Next < lvFiles->Count(); ++Next)
                    if (lvFiles->IsSelected(Next))
                        return EntryPath(Next);
                return EntryPath(Item);
            });
        },
        FPrefetch.get(), FTagCharSet, &Journal);
    Journal.Finish();
    // Stopped by the user: the files so far carry the new tag, the others
    // are as they were.
    if (Progress.Stopped() && Progress.Done() < Total)
        ShowInformation("Stopped after " + std::to_string(Progress.Done()) + " of " + std::to_string(Total) +
                        " files.");
}

// idtTag only reads, so this never runs: the update writes through a tag
// component of its own and takes what each write came to from its results.
void TfrmMain::idtTagUpdate(TComponent*) {}
