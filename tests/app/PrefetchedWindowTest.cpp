// The window's batches with the prefetch pool and without it: the same
// entries, captions, file-list events, boxes, errors and file bytes,
// whatever the names are (missing, locked, FIFOs, folders).
#include "app/Unit1.h"
#include "core/PropertyRows.h"
#include "platform/system/TailPrefetch.h"
#include "platform/ui/Dispatch.h"
#include "platform/ui/ListView.h"
#include "support/EntryFolder.h"
#include "support/gui/BoxRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Everything a batch showed or left behind, its paths relative to the folder.
struct TSeen {
    // Paths and Captions run in parallel, one item per listed entry. Each event is "item:change
    // number", each box "caption|text", and each item of Bytes a file name, a colon and the file's
    // contents.
    std::vector<std::string> Paths, Captions, Events, Boxes, Errors, Bytes;
    bool operator==(const TSeen&) const = default;
};

using TBatchRun = std::function<void(TfrmMain& Form, TEntryFolder& Folder)>;

// Name also becomes the test's suffix, so it must be unique and hold only letters, digits and
// underscores. The test body picks out "command_line" by it.
struct TWindowCase {
    const char* Name;
    TBatchRun Run;
};

// Found by googletest through the argument's type; failures then print the case's name instead of
// the struct's raw bytes.
void PrintTo(const TWindowCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

// Each call builds its own folder and window, so the second run of a case starts from unchanged
// files.
TSeen RunBatch(const TBatchRun& Run, bool Prefetch)
{
    TEntryFolder Folder;
    TSeen Seen;
    {
        // This inner scope destroys the window before the files are read below, while Folder and
        // Seen, which the callbacks refer to, live on.
        TBoxRecorder Boxes;
        const TErrorSink Previous = ReplaceErrorSink(
            [&](const std::string& Message) { Seen.Errors.push_back(Folder.Relative(Message)); });
        TfrmMain Form;
        // Set after construction, so the LARKSPUR_PREFETCH variable has no say in which kind of
        // run this is.
        Form.FPrefetch = Prefetch ? std::make_unique<TTailPrefetch>() : nullptr;
        const auto Change = Form.lvFiles->OnChange;
        // The event is recorded before the window's own handler runs, so a change made inside that
        // handler is listed after the one that caused it.
        Form.lvFiles->OnChange = [&](TListView* Sender, int Item, TItemChange What) {
            Seen.Events.push_back(std::to_string(Item) + ":" + std::to_string(static_cast<int>(What)));
            Change(Sender, Item, What);
        };
        Run(Form, Folder);
        // Then every entry selected, each change told and the first
        // selected file's tag read.
        Dispatch([&] { Form.btnCheckAllClick(nullptr); });
        // Read after the selection, because reading the first selected file's tag can still
        // refresh its caption.
        for (int i = 0; i < Form.lvFiles->Count(); ++i) {
            Seen.Paths.push_back(Folder.Relative(Form.EntryPath(i)));
            Seen.Captions.push_back(Form.lvFiles->Caption(i));
        }
        for (const TMessageBox& Box : Boxes.Shown)
            Seen.Boxes.push_back(Box.Caption + "|" + Folder.Relative(Box.Text));
        // The sink refers to Seen and Folder, so it must be replaced before they go.
        ReplaceErrorSink(Previous);
    }
    // Looks at the folder's top level only. The regular-file check also keeps the FIFO from being
    // opened, which could block with no writer.
    for (const auto& Entry : std::filesystem::directory_iterator(Folder.Dir.Path()))
        if (Entry.is_regular_file())
            Seen.Bytes.push_back(Entry.path().filename().string() + ":" + fixture::ReadFile(Entry.path()));
    // Directory iteration has no set order, so without the sort equal folders could compare as
    // different.
    std::sort(Seen.Bytes.begin(), Seen.Bytes.end());
    return Seen;
}

// The second b.mp3 stands after locked.mp3, so a batch that ends at the locked file must not list
// it again.
const std::vector<std::string> EveryKind = {"a.mp3", "missing.mp3", "fifo.mp3",   "folder.mp3", "b.mp3",
                                            "many",  "a.mp3",       "locked.mp3", "b.mp3"};

// Writes the playlist into the folder and returns its path. Entries are bare names, and PLS keys
// count from 1: the first entry, a.mp3, becomes "File1=a.mp3".
std::string PlaylistText(const TEntryFolder& Folder, bool Pls)
{
    const std::vector<std::string> Entries = TEntryFolder::Names(EveryKind);
    std::string Text = Pls ? "[playlist]\n" : "#EXTM3U\n";
    for (std::size_t i = 0; i < Entries.size(); ++i)
        Text += Pls ? "File" + std::to_string(i + 1) + "=" + Entries[i] + "\n" : "#EXTINF:1,x\n" + Entries[i] + "\n";
    if (Pls)
        Text += "NumberOfEntries=" + std::to_string(Entries.size()) + "\n";
    fixture::WriteFile(Folder.Dir / (Pls ? "list.pls" : "list.m3u"), Text);
    return Folder.Dir / (Pls ? "list.pls" : "list.m3u");
}

const TWindowCase Cases[] = {
    {"drop",
     [](TfrmMain& Form, TEntryFolder& Folder) {
         Folder.Lock();
         Dispatch([&] { Form.WMDropFiles(&Form, Folder.Paths(EveryKind)); });
     }},
    {"m3u",
     [](TfrmMain& Form, TEntryFolder& Folder) {
         Folder.Lock();
         // The load throws at the locked file; Dispatch passes that error to the sink, where the
         // test expects it.
         Dispatch([&] { Form.LoadM3UPlaylist(PlaylistText(Folder, false)); });
     }},
    {"pls",
     [](TfrmMain& Form, TEntryFolder& Folder) {
         Folder.Lock();
         Dispatch([&] { Form.LoadPLSPlaylist(PlaylistText(Folder, true)); });
     }},
    {"command_line",
     [](TfrmMain& Form, TEntryFolder& Folder) {
         // Called only to write list.m3u, which the arguments below name; the returned path isn't
         // needed.
         PlaylistText(Folder, false);
         std::vector<std::string> Files = TEntryFolder::Names({"a.mp3", "fifo.mp3", "list.m3u", "many", "b.mp3"});
         Files.push_back("locked.mp3");
         Folder.Lock();
         // Runs without Dispatch, as failed arguments are gathered into one message box and the
         // error sink stays empty.
         Form.OpenCommandLineFiles(Files, Folder.Dir / "");
     }},
    {"folder",
     [](TfrmMain& Form, TEntryFolder& Folder) {
         // A subfolder of many songs, walked before the locked file.
         std::filesystem::create_directory(Folder.Dir / "album");
         for (int i = 0; i < TEntryFolder::ManySongs; ++i)
             fixture::WriteMp3(Folder.Dir / ("album/s" + std::to_string(i) + ".mp3"), 200, std::nullopt);
         Folder.Lock();
         Dispatch([&] { Form.LoadDirectory(Folder.Dir.Path()); });
     }},
    {"update",
     [](TfrmMain& Form, TEntryFolder& Folder) {
         Form.WMDropFiles(&Form, Folder.Paths({"a.mp3", "fifo.mp3", "folder.mp3", "b.mp3", "many", "locked.mp3"}));
         // Removed after it was listed, so the save meets an entry whose file is gone.
         std::filesystem::remove(Folder.Dir / "b.mp3");
         Form.btnCheckAllClick(nullptr);
         // Without a tag there are no rows and SetTagValue would change nothing. A failure here
         // leaves just this lambda, and RunBatch goes on.
         ASSERT_EQ(Form.lvTag->Count(), PropertyRowCount);
         Form.SetTagValue(TPropertyRow::Title, "New Title");
         // Locked only now, since the drop above must still be able to list the file.
         Folder.Lock();
         Dispatch([&] { Form.btnSaveFileClick(nullptr); });
     }},
};

class PrefetchedWindow : public ::testing::TestWithParam<TWindowCase> {};

TEST_P(PrefetchedWindow, ShowsAndWritesTheSameAsWithoutThePool)
{
    const TSeen Without = RunBatch(GetParam().Run, false);
    const TSeen With = RunBatch(GetParam().Run, true);
    EXPECT_EQ(With.Paths, Without.Paths);
    EXPECT_EQ(With.Captions, Without.Captions);
    EXPECT_EQ(With.Events, Without.Events);
    EXPECT_EQ(With.Boxes, Without.Boxes);
    EXPECT_EQ(With.Errors, Without.Errors);
    EXPECT_EQ(With.Bytes, Without.Bytes);
    // Two runs that did nothing would also compare equal; these two checks rule that out.
    EXPECT_FALSE(Without.Captions.empty());
    EXPECT_FALSE(Without.Events.empty());
    // Every case meets the locked file. The command line loads every argument
    // it can and names the others in one message at the end: the FIFO, the
    // playlist whose load ended at the locked file, the locked file itself.
    // Every other batch ends at the file in the error box.
    if (std::string_view(GetParam().Name) == "command_line") {
        EXPECT_TRUE(Without.Errors.empty());
        EXPECT_EQ(Without.Boxes,
                  std::vector<std::string>{"Information|These could not be loaded:\n"
                                           "fifo.mp3: Not a file\n"
                                           "list.m3u: Cannot open file <dir>/locked.mp3\n"
                                           "locked.mp3: Cannot open file"});
        return;
    }
    // Asserted rather than expected, because the next line indexes the first error.
    ASSERT_EQ(Without.Errors.size(), 1u);
    EXPECT_EQ(Without.Errors[0], "Cannot open file <dir>/locked.mp3");
}

// The case's name replaces the default index, giving test names that end in "/drop" or "/m3u".
INSTANTIATE_TEST_SUITE_P(Batches, PrefetchedWindow, ::testing::ValuesIn(Cases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// LARKSPUR_PREFETCH=0 makes a window without the pool, for comparisons and
// benchmarks.
TEST(PrefetchSwitch, TheEnvironmentTurnsTheWindowsPoolOff)
{
    const char* Before = std::getenv("LARKSPUR_PREFETCH");
    // Copied because setenv may invalidate the pointer getenv returned.
    const std::string Saved = Before ? Before : "";
    ::setenv("LARKSPUR_PREFETCH", "0", 1);
    EXPECT_EQ(TfrmMain().FPrefetch, nullptr);
    ::unsetenv("LARKSPUR_PREFETCH");
    // A second window in the same process gets a pool again, so the variable is looked at for each
    // window, and unset means on.
    EXPECT_NE(TfrmMain().FPrefetch, nullptr);
    if (Before)
        ::setenv("LARKSPUR_PREFETCH", Saved.c_str(), 1);
}

} // namespace
