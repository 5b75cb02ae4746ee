#pragma once

// What the window's file list holds, for tests that fill it from playlists
// and the open dialog: read from the window's entries, which the list view
// shows, one row for each.
#include "app/Unit1.h"
#include "platform/ui/ListView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The full path of every entry, in list order.
inline std::vector<std::string> ListedPaths(const TfrmMain& Form)
{
    EXPECT_EQ(Form.FileEntries().Count(), Form.lvFiles->Count()) << "the list view's rows are not the entries";
    std::vector<std::string> Paths;
    for (int i = 0; i < Form.FileEntries().Count(); ++i)
        Paths.push_back(Form.FileEntries().At(i).Path);
    return Paths;
}

// The caption of every entry, in list order.
inline std::vector<std::string> ListedCaptions(const TfrmMain& Form)
{
    EXPECT_EQ(Form.FileEntries().Count(), Form.lvFiles->Count()) << "the list view's rows are not the entries";
    std::vector<std::string> Captions;
    for (int i = 0; i < Form.FileEntries().Count(); ++i)
        Captions.push_back(Form.FileEntries().At(i).Caption);
    return Captions;
}
