// The playlist readers: each file a playlist lists goes into the file list.
#include "app/Unit1.h"

#include "core/Playlists.h"
#include "platform/ui/BatchProgress.h"
#include "platform/ui/ListView.h"

#include <string>
#include <utility>

void TfrmMain::LoadM3UPlaylist(const std::string& PlaylistPath)
{
    // Throws for a playlist that is missing or cannot be opened, before any
    // entry is added.
    const TM3UPlaylist Playlist(PlaylistPath);
    TBatchProgress Progress(this);
    TListUpdate Batch(*lvFiles);
    Playlist.ForEachFile([&](TFileEntry Entry) { AddEntry(std::move(Entry)); }, FPrefetch.get(),
                         [&](const std::string& Path) { return Progress.Next(Path); });
}

void TfrmMain::LoadPLSPlaylist(const std::string& PlaylistPath)
{
    const TPLSPlaylist Playlist(PlaylistPath);
    TBatchProgress Progress(this);
    TListUpdate Batch(*lvFiles);
    Playlist.ForEachFile([&](TFileEntry Entry) { AddEntry(std::move(Entry)); }, FPrefetch.get(),
                         [&](const std::string& Path) { return Progress.Next(Path); });
}
