#pragma once

// What a playlist read hands on, gathered in order, for the playlist tests.
#include "core/Playlists.h"

#include <string>
#include <vector>

struct TListedFiles {
    std::vector<std::string> Paths;
    std::vector<std::string> Captions;

    void LoadM3UPlaylist(const std::string& Path) { TM3UPlaylist(Path).ForEachFile(Gather()); }
    void LoadPLSPlaylist(const std::string& Path) { TPLSPlaylist(Path).ForEachFile(Gather()); }

    void Clear()
    {
        Paths.clear();
        Captions.clear();
    }

private:
    TListFile Gather()
    {
        return [this](const TFileEntry& Entry) {
            Paths.push_back(Entry.Path);
            Captions.push_back(Entry.Caption);
        };
    }
};
