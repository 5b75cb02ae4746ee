// The load menu's "Directory" entry: a folder chooser, then every MP3 file
// under the folder chosen.
#include "app/Unit1.h"

#include "core/FolderFiles.h"
#include "core/ListAhead.h"
#include "platform/system/FolderAccess.h"
#include "platform/ui/BatchProgress.h"
#include "platform/ui/FolderDialog.h"
#include "platform/ui/ListView.h"
#include "tag/ID3TagV1.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

void TfrmMain::miLoadDirectoryClick(TMenuItem*)
{
    const auto Choose = std::make_unique<TFolderDialog>(this);
    Choose->SetTitle("Open Directory");
    if (!Choose->Execute())
        return;
    // As after the open dialog: No starts a new list.
    AskMergePlaylists();
    LoadDirectory(Choose->Folder());
}

void TfrmMain::LoadDirectory(const std::string& Folder)
{
    // A folder that cannot be read says so; the walk would list nothing.
    CheckFolderReadable(Folder);
    // Released on every way out, also when a file error ends the run; the
    // entries listed before the error stay, and the walk stops.
    TID3TagV1 Tag(nullptr);
    // The files found are counted, as their number is not known ahead.
    TBatchProgress Progress(this);
    // The walk runs beside the listing: each file is listed while the walk
    // looks for the next ones, and is read ahead on the prefetch pool as it
    // is found.
    TFolderWalk Walk(Folder);
    TListUpdate Batch(*lvFiles);
    TListWindow Ahead(FPrefetch.get());
    // Stopped by the user, the walk ends: the entries listed stay, the files
    // found but not listed yet are not read.
    const auto List = [&](std::string File) {
        if (!Progress.Next(File)) {
            Ahead.Drop();
            return;
        }
        const std::optional<TListRead> Read = Ahead.Take(File);
        AddEntry(ListFileEntry(Tag, std::move(File), Read ? &*Read : nullptr));
    };
    std::vector<std::string> Files;
    while (!Progress.Stopped() && Walk.Next(Files))
        for (std::string& File : Files)
            if (!Progress.Stopped())
                Ahead.Push(std::move(File), List);
    Ahead.Flush(List);
}
