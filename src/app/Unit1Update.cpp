// The update: the property list's tag written into every selected file.
#include "app/Unit1.h"

#include "core/RunJournal.h"
#include "core/TagUpdate.h"
#include "platform/ui/BatchProgress.h"
#include "platform/ui/MessageBoxes.h"

#include <ranges>
#include <string>

void TfrmMain::btnSaveFileClick(TImage*)
{
    // Without its seven rows the property list holds no tag to write.
    if (lvTag->Count() != PropertyRowCount)
        return;
    TPropertyValues Values;
    for (int Row = 0; Row < PropertyRowCount; ++Row) {
        const std::vector<std::string>& SubItems = lvTag->SubItems(Row);
        Values[static_cast<std::size_t>(Row)] = SubItems.empty() ? std::string() : SubItems.front();
    }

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
        Values, Selected, [this](int Item) -> const TFileEntry& { return FEntries.At(Item); },
        [this, &Progress](int Item, const std::string& Path, const TFileUpdate& Result) {
            FTagUpdated = Result.Outcome == TUpdateOutcome::Updated;
            if (FTagUpdated)
                SetEntryCaption(Item, Result.Caption);
            else
                ShowInformation("Unable to update ID3 Tag in " + Path);
            return Progress.Step(Path);
        },
        FPrefetch.get(), FTagCharSet, &Journal);
    Journal.Finish();
    // Stopped by the user: the files so far carry the new tag, the others
    // are as they were.
    if (Progress.Stopped() && Progress.Done() < Total)
        ShowInformation("Stopped after " + std::to_string(Progress.Done()) + " of " + std::to_string(Total) +
                        " files.");
}

void TfrmMain::idtTagUpdate(TComponent*)
{
    FTagUpdated = true;
}
