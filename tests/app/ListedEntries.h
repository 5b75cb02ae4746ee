#pragma once

// What the window's file list holds, for tests that fill it from playlists
// and the open dialog.
#include "app/Unit1.h"
#include "platform/ui/ListView.h"

#include <string>
#include <vector>

// The full path of every entry, in list order.
inline std::vector<std::string> ListedPaths(const TfrmMain& Form)
{
    std::vector<std::string> Paths;
    for (int i = 0; i < Form.lvFiles->Count(); ++i)
        Paths.push_back(Form.EntryPath(i));
    return Paths;
}

// The caption of every entry, in list order.
inline std::vector<std::string> ListedCaptions(const TfrmMain& Form)
{
    std::vector<std::string> Captions;
    for (int i = 0; i < Form.lvFiles->Count(); ++i)
        Captions.push_back(Form.lvFiles->Caption(i));
    return Captions;
}
