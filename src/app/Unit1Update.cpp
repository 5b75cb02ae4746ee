// The update: the property list's tag written into every selected file.
#include "app/Unit1.h"

#include "core/RunJournal.h"
#include "core/TagUpdate.h"
#include "platform/ui/MessageBoxes.h"

#include <ranges>
#include <string>

void TfrmMain::btnSaveFileClick(TImage*)
{
    // Without a tag shown the property list holds none to write.
    if (!FTagValues)
        return;

    // Each file is recorded in the undo journal before it is written; a
    // journal that cannot be written stops the run before that file.
    TRunJournal Journal;
    TListUpdate Batch(*lvFiles);
    // The selection is read as the run goes, item by item.
    auto Selected = std::views::iota(0, lvFiles->Count()) |
        std::views::filter([this](int Item) { return lvFiles->IsSelected(Item); });
    UpdateFiles(
        *FTagValues, Selected, [this](int Item) -> const TFileEntry& { return FEntries.At(Item); },
        [this](int Item, const std::string& Path, const TFileUpdate& Result) {
            FTagUpdated = Result.Outcome == TUpdateOutcome::Updated;
            if (FTagUpdated)
                SetEntryCaption(Item, Result.Caption);
            else
                ShowInformation("Unable to update ID3 Tag in " + Path);
        },
        FPrefetch.get(), FTagCharSet, &Journal);
    Journal.Finish();
}

void TfrmMain::idtTagUpdate(TComponent*)
{
    FTagUpdated = true;
}
