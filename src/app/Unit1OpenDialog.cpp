// The load menu's "File" entry: the open dialog and what it names.
#include "app/Unit1.h"

#include "core/ListAhead.h"
#include "platform/ui/BatchProgress.h"
#include "platform/ui/ListView.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/OpenDialog.h"
#include "tag/ID3TagV1.h"

#include <memory>
#include <string>

namespace {

// The dialog's filters, numbered from 1 in this order. M3U8 playlists are
// M3U playlists in UTF-8 and are read by the same reader.
constexpr const char* OpenFilter = "MP3 Files|*.mp3|M3U Playlists|*.m3u;*.m3u8|PLS Playlists|*.pls";
enum TOpenFilter : int { Mp3Files = 1, M3UPlaylists = 2, PLSPlaylists = 3 };

} // namespace

void TfrmMain::AskMergePlaylists()
{
    // No (its button or Escape) starts a new list; Yes, or closing the box,
    // appends to the old one.
    if (AskYesNo("Merge playlists?") == TModalResult::No) {
        const bool HadSelection = lvFiles->SelCount() > 0;
        ClearEntries(); // reports no change of its own
        // The selected entries went with the list: run the selection handling
        // as a deselection would, so that the update picture is disabled.
        if (HadSelection)
            lvFilesClick(lvFiles);
    }
}

void TfrmMain::btnOpenPlaylistClick(TMenuItem*)
{
    // Declared in this order so that the dialog is released first and the tag
    // component after it, however the handler ends. The tag is this scope's
    // alone (no owner): a temporary component has one owner.
    TID3TagV1 Tag(nullptr);
    const auto Open = std::make_unique<TOpenDialog>(this);
    Open->SetTitle("Open WinAmp M3U Playlist");
    Open->SetFilter(OpenFilter);
    Open->SetFilterIndex(Mp3Files);
    if (!Open->Execute())
        return;

    AskMergePlaylists();

    // By the filter chosen when the dialog closed, not by the names' extensions.
    switch (Open->FilterIndex()) {
    case Mp3Files: {
        TBatchProgress Progress(this, static_cast<int>(Open->Files().size()));
        TListUpdate Batch(*lvFiles);
        TListAhead Ahead(FPrefetch.get());
        ForEachListedAhead(Ahead, Open->Files(), [&](const std::string& File) {
            // Stopped by the user: the files after are skipped unread.
            if (!Progress.Next(File))
                return false;
            AddFileEntry(Tag, File, Ahead);
            return true;
        });
        break;
    }
    case M3UPlaylists:
        for (const std::string& File : Open->Files())
            LoadM3UPlaylist(File);
        break;
    case PLSPlaylists:
        for (const std::string& File : Open->Files())
            LoadPLSPlaylist(File);
        break;
    default: break;
    }
}
