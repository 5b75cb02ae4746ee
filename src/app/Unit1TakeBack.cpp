// Undo and redo of updates: the update picture's menu (a right click, or the
// context-menu key) and Ctrl+Z / Ctrl+Shift+Z take back the last update run,
// or write it again, from the journal; one message says what was done.
#include "app/Unit1.h"

#include "core/FileCaption.h"
#include "core/TakeBack.h"
#include "platform/ui/BatchProgress.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/Panel.h"
#include "platform/ui/PictureButton.h"
#include "platform/ui/PopupMenu.h"
#include "tag/ID3TagV1.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

void TfrmMain::imgUpdateContextMenu(TImage*)
{
    // Each entry is enabled while there is a run for it. A journal that
    // cannot be read leaves both enabled, so that choosing one says why.
    bool CanUndo = true;
    bool CanRedo = true;
    try {
        const std::optional<TJournalFolder> Folder = TJournalFolder::Open(false);
        const std::vector<TRunState> Runs = Folder ? RunStates(*Folder) : std::vector<TRunState>();
        CanUndo = NextToTakeBack(Runs, TTakeBackWay::Undo).has_value();
        CanRedo = NextToTakeBack(Runs, TTakeBackWay::Redo).has_value();
    } catch (const EJournalError&) {
    }
    miUndoUpdate->setEnabled(CanUndo);
    miRedoUpdate->setEnabled(CanRedo);
    // Over the update picture, as the load menu opens over the load picture.
    const QPoint Corner(imgUpdate->x(), imgUpdate->y() - imgUpdate->height() - 4);
    const QPoint FarCorner(imgUpdate->x() + imgUpdate->width(), imgUpdate->y() + imgUpdate->height());
    pmUpdate->Popup(pnlEdit->mapToGlobal(Corner), QSize(FarCorner.x() - Corner.x(), FarCorner.y() - Corner.y()));
}

void TfrmMain::miUndoUpdateMeasureItem(TMenuItem*, TCanvas*, int& Width, int& Height)
{
    // The whole width inside the frame: the captions are longer than the
    // load menu's.
    Width = imgUpdate->width() - 2 * TPopupMenu::FrameWidth;
    Height = 17;
}

void TfrmMain::miUndoUpdateClick(TMenuItem*)
{
    TakeBackUpdate(TTakeBackWay::Undo);
}

void TfrmMain::miRedoUpdateClick(TMenuItem*)
{
    TakeBackUpdate(TTakeBackWay::Redo);
}

void TfrmMain::TakeBackUpdate(TTakeBackWay Way)
{
    TTakeBackResult Result;
    {
        // A long run shows its progress and can be stopped; the files put
        // back (or written again) so far stay so.
        TBatchProgress Progress(this);
        if (const std::optional<TJournalFolder> Folder = TJournalFolder::Open(false))
            Result = TakeBack(*Folder, Way, [&Progress](std::size_t, std::size_t Total, const std::string& Path) {
                Progress.SetTotal(static_cast<int>(Total));
                return Progress.Next(Path);
            });
        // The captions of the listed files that changed.
        const std::unordered_set<std::string_view> Changed(Result.DonePaths.begin(), Result.DonePaths.end());
        if (!Changed.empty()) {
            TListUpdate Batch(*lvFiles);
            TID3TagV1 Tag(nullptr);
            const int Count = lvFiles->Count();
            for (int Item = 0; Item < Count; ++Item) {
                const std::string& Path = EntryPath(Item);
                if (Changed.contains(Path))
                    SetEntryCaption(Item, ReadFileCaption(Tag, Path));
            }
        }
    }
    ShowInformation(TakeBackSummary(Result, Way));
}
