// The update of the main window (btnSaveFileClick) over 10,000 and 100,000
// selected tagged files, against the bare system calls of writing the same
// trailers, measured in the same run.
//
// The write floor per file is what writing a trailer over an old one needs:
// open read-only, fstat, pread of the old header, close; open write-only,
// fstat, pwrite of the 128 bytes, close. The update also has to read each
// file's tag first (the old track number decides how the comment is cut),
// so a second floor adds that read: open, fstat, pread of the trailer,
// close; and a third adds the flock calls of the component's share modes (a
// shared lock to read, an exclusive one on both opens of the write), which
// leaves only the component's and the window's own work between it and the
// update. The floors are those of support/Floors.h. Repetitions of all
// benchmarks run in random order; scripts/bench compares the medians of the
// threads' CPU time (user and kernel).
//
// The update journals each file for undo before it writes it, into a journal
// folder of this program's own (XDG_STATE_HOME is set to a temporary
// folder). Each pass writes a title of its own, so that no file already holds
// the tag the pass writes (such a file would be passed by, unwritten).
//
// The undo of a run over 10,000 files (core/TakeBack, as Ctrl+Z and
// "larkspur --undo" make it) is set beside the floor of its own reads and
// writes per file: open read-write, fstat, pread of the last 128 bytes, pwrite
// of 128 bytes over them, close (support/Floors.h, TakeBackFloorOnce). The
// run it undoes is made before its timing, in each repetition.
//
// The files (1,128 bytes each: MPEG audio frames, then a tag) are made once
// in a temporary folder and removed at the end. Each window lists its files
// and selects them before any timing, with the file list's events off: every
// selection change would otherwise read the first selected file again.

#include <benchmark/benchmark.h>

#include "support/BenchFiles.h"
#include "support/BenchMain.h"
#include "support/Floors.h"
#include "support/NotedBoxes.h"

#include "app/Unit1.h"
#include "core/PropertyRows.h"
#include "core/FileEntries.h"
#include "core/RunJournal.h"
#include "core/TagUpdate.h"
#include "core/TakeBack.h"
#include "platform/system/TailPrefetch.h"
#include "platform/ui/Application.h"
#include "platform/ui/MessageBoxes.h"
#include "tag/ID3TagV1.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int SmallCount = 10000;
constexpr int LargeCount = 100000;
constexpr off_t BodySize = 1000;
constexpr int Repetitions = 5;

// LargeCount tagged files in a fresh temporary folder, removed at the end.
class TBenchFiles {
public:
    TBenchFiles() : FRoot("larkspur-bench-update")
    {
        TID3TagV1 tag(nullptr);
        tag.SetTitle("Written by the set-up");
        tag.SetArtist("Larkspur");
        tag.SetYear(1999);
        tag.SetTrack(3);
        tag.SetGenre(18);
        const std::string bytes = MpegAudio(BodySize) + tag.TrailerBytes();
        for (int i = 0; i < LargeCount; ++i) {
            char name[24];
            std::snprintf(name, sizeof name, "%06d.mp3", i);
            FPaths.push_back((FRoot.Path() / name).string());
            WriteWhole(FPaths.back(), bytes);
        }
    }

    std::vector<std::string> First(int Count) const { return {FPaths.begin(), FPaths.begin() + Count}; }

    void Settle() const { FRoot.Settle(); }

private:
    TTempFolder FRoot;
    std::vector<std::string> FPaths;
};

// A window listing Paths, all selected, whose property list shows the first
// file's tag with a new title and artist.
// Prefetch: whether the window has its prefetch pool.
std::unique_ptr<TfrmMain> MakeWindow(const std::vector<std::string>& Paths, bool Prefetch)
{
    auto form = std::make_unique<TfrmMain>();
    if (!Prefetch)
        form->FPrefetch.reset();
    else if (!form->FPrefetch)
        form->FPrefetch = std::make_unique<TTailPrefetch>();
    form->WMDropFiles(form.get(), Paths);
    const auto handler = form->lvFiles->OnChange;
    form->lvFiles->OnChange = nullptr;
    for (int i = 0; i < form->lvFiles->Count(); ++i)
        form->lvFiles->SetSelected(i, true);
    form->lvFiles->OnChange = handler;
    form->lvFilesClick(form->lvFiles); // reads the first selected file once
    if (form->lvTag->Count() != PropertyRowCount)
        throw std::runtime_error("the property list shows no tag");
    form->SetTagValue(TPropertyRow::Title, "A Benchmark Title");
    form->SetTagValue(TPropertyRow::Artist, "Benchmark Band");
    return form;
}

// A title of 17 characters that no pass has written before.
std::string PassTitle()
{
    static int pass = 0;
    char title[24];
    std::snprintf(title, sizeof title, "Benchmark %07d", ++pass);
    return title;
}

void Update(benchmark::State& State, TfrmMain& Form, const TBenchFiles& Files, const std::string& LastPath, int& Boxes)
{
    const std::string title = PassTitle();
    Form.SetTagValue(TPropertyRow::Title, title);
    Files.Settle();
    const int before = Boxes;
    try {
        for (auto _ : State)
            Form.btnSaveFileClick(Form.imgUpdate);
    } catch (const std::exception& e) {
        State.SkipWithError(e.what());
        return;
    }
    if (Boxes != before)
        State.SkipWithError("a file was not updated");
    else if (TrailerOf(LastPath).compare(3, title.size(), title) != 0)
        State.SkipWithError("the trailer was not written");
    else if (Form.lvFiles->Caption(Form.lvFiles->Count() - 1) != "Benchmark Band - " + title)
        State.SkipWithError("the caption was not refreshed");
    SetEntries(State, Form.lvFiles->Count());
}

// The write floor; the read and write floors (the update reads each tag
// first); and both with the share modes' flock calls.
enum class TFloor { Write, ReadAndWrite, Locked };

void Floor(benchmark::State& State, const std::vector<std::string>& Paths, const TBenchFiles& Files, TFloor Kind)
{
    Files.Settle();
    TID3TagV1 tag(nullptr);
    tag.SetTitle("A Benchmark Title");
    tag.SetArtist("Benchmark Band");
    const std::string trailer = tag.TrailerBytes();
    const TFloorLock lock = Kind == TFloor::Locked ? TFloorLock::Flock : TFloorLock::None;
    for (auto _ : State)
        if (!WriteFloorPass(State, Paths, trailer, lock, Kind != TFloor::Write))
            return;
    SetEntries(State, static_cast<std::int64_t>(Paths.size()));
}

// The undo of a run over the files: the run is made first, outside the
// timing, journaled into the program's journal folder.
void Undo(benchmark::State& State, const std::vector<std::string>& Paths, const TBenchFiles& Files)
{
    for (auto _ : State) {
        State.PauseTiming();
        TPropertyValues values;
        values[static_cast<std::size_t>(TPropertyRow::Title)] = PassTitle();
        try {
            std::vector<TFileEntry> entries;
            TID3TagV1 tag(nullptr);
            for (const std::string& path : Paths)
                entries.push_back(ListFileEntry(tag, path));
            TRunJournal journal;
            UpdateFiles(
                values, entries, [](const TFileEntry& Entry) -> const TFileEntry& { return Entry; },
                [](const TFileEntry&, const std::string&, const TFileUpdate&) {}, nullptr, DefaultTagCharSet, &journal);
            journal.Finish();
        } catch (const std::exception& e) {
            State.SkipWithError(e.what());
            return;
        }
        Files.Settle();
        State.ResumeTiming();
        const std::optional<TJournalFolder> folder = TJournalFolder::Open(false);
        const TTakeBackResult result = folder ? TakeBack(*folder, TTakeBackWay::Undo) : TTakeBackResult();
        if (!result.AllDone() || result.Done != Paths.size()) {
            State.SkipWithError(
                ("the undo did not put every file back: " + TakeBackSummary(result, TTakeBackWay::Undo).substr(0, 200))
                    .c_str());
            return;
        }
    }
    SetEntries(State, static_cast<std::int64_t>(Paths.size()));
}

void TakeBackFloor(benchmark::State& State, const std::vector<std::string>& Paths, const TBenchFiles& Files,
                   TFloorLock Lock)
{
    Files.Settle();
    TID3TagV1 tag(nullptr);
    tag.SetTitle("A Benchmark Title");
    const std::string trailer = tag.TrailerBytes();
    for (auto _ : State)
        for (const std::string& path : Paths)
            if (!TakeBackFloorOnce(path, trailer, Lock)) {
                State.SkipWithError(("take-back floor failed on " + path).c_str());
                return;
            }
    SetEntries(State, static_cast<std::int64_t>(Paths.size()));
}

} // namespace

const TBenchProgram BenchProgram{"bench_update", Repetitions, 0, TBenchApplication::Window};

std::shared_ptr<void> RegisterBenchmarks()
{
    // The files, and for each count the paths and a window listing them.
    struct TRun {
        int Count;
        std::vector<std::string> Paths;
        std::unique_ptr<TfrmMain> Form;
        std::unique_ptr<TfrmMain> FormWithoutPrefetch;
    };
    struct TUsed {
        int Boxes = 0;
        // The update's journal goes here, not into the user's own.
        TTempFolder State{"larkspur-bench-state"};
        TBenchFiles Files;
        std::vector<TRun> Runs;
    };
    auto used = std::make_shared<TUsed>();
    ::setenv("XDG_STATE_HOME", used->State.Path().c_str(), 1);
    int& boxes = used->Boxes;
    ReplaceMessageBoxes(std::make_unique<TNotedBoxes>("bench_update", boxes));
    const TBenchFiles& f = used->Files;
    for (const int n : {SmallCount, LargeCount}) {
        std::vector<std::string> paths = f.First(n);
        auto form = MakeWindow(paths, true);
        auto without = MakeWindow(paths, false);
        used->Runs.push_back({n, std::move(paths), std::move(form), std::move(without)});
    }
    for (TRun& run : used->Runs) {
        const std::string n = std::to_string(run.Count);
        TfrmMain& form = *run.Form;
        TfrmMain& without = *run.FormWithoutPrefetch;
        const std::vector<std::string>& paths = run.Paths;
        benchmark::RegisterBenchmark(
            ("BM_Update/" + n).c_str(),
            [&form, &f, &paths, &boxes](benchmark::State& S) { Update(S, form, f, paths.back(), boxes); })
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(
            ("BM_UpdateNoPrefetch/" + n).c_str(),
            [&without, &f, &paths, &boxes](benchmark::State& S) { Update(S, without, f, paths.back(), boxes); })
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_WriteFloor/" + n).c_str(),
                                     [&paths, &f](benchmark::State& S) { Floor(S, paths, f, TFloor::Write); })
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_ReadWriteFloor/" + n).c_str(),
                                     [&paths, &f](benchmark::State& S) { Floor(S, paths, f, TFloor::ReadAndWrite); })
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_LockedFloor/" + n).c_str(),
                                     [&paths, &f](benchmark::State& S) { Floor(S, paths, f, TFloor::Locked); })
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
        if (run.Count != SmallCount)
            continue;
        benchmark::RegisterBenchmark(("BM_Undo/" + n).c_str(), [&paths, &f](benchmark::State& S) { Undo(S, paths, f); })
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(
            ("BM_TakeBackFloor/" + n).c_str(),
            [&paths, &f](benchmark::State& S) { TakeBackFloor(S, paths, f, TFloorLock::None); })
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(
            ("BM_TakeBackLockedFloor/" + n).c_str(),
            [&paths, &f](benchmark::State& S) { TakeBackFloor(S, paths, f, TFloorLock::Flock); })
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
    return used;
}
