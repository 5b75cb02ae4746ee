// Loading a folder through the load menu's "Directory" entry, after its
// chooser and question: 100,000 tagged MP3 files in eight subfolders (with a
// picture and a text file beside them, which are not listed) walked, sorted
// and listed in one batch, against the bare system calls of reading the same
// 100,000 trailers in the same run (the read floor of support/Floors.h); and
// the walk alone.
//
// The walk runs on a thread of its own beside the listing, so the rows are
// compared in wall time; the load's row also gives the CPU time of all the
// program's threads per file (process_cpu_us_per_file). Repetitions of all
// benchmarks run in random order, so that page-cache and CPU-frequency drift
// hit every side alike; scripts/bench compares the medians.

#include <benchmark/benchmark.h>

#include "support/BenchFiles.h"
#include "support/BenchMain.h"
#include "support/CpuClock.h"
#include "support/Floors.h"
#include "support/NotedBoxes.h"

#include "app/Unit1.h"
#include "core/FolderFiles.h"
#include "platform/ui/ListView.h"
#include "platform/ui/MessageBoxes.h"
#include "tag/ID3TagV1.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int FileCount = 100000;
constexpr int FolderCount = 8;
constexpr off_t FileSize = 4096;
constexpr int Repetitions = 5;
constexpr double MinTime = 0.5; // seconds per repetition

// The folder of one run, made once: "Disc 1/" to "Disc 8/", each holding its
// share of the files ("nnnnnn Some Song.mp3", tagged "Artist nnnnnn" -
// "Song nnnnnn"), a cover.jpg and a notes.txt. Files() lists the MP3 files in
// the order the walk gives them.
class TBenchFolder {
public:
    TBenchFolder() : FRoot("larkspur-bench-folder")
    {
        TID3TagV1 tag(nullptr);
        tag.SetAlbum("One Hundred Thousand Files");
        tag.SetYear(2024);
        const std::string body = MpegAudio(FileSize - TrailerBytes);
        FFiles.reserve(FileCount);
        for (int f = 1; f <= FolderCount; ++f) {
            const std::filesystem::path folder = FRoot.Path() / ("Disc " + std::to_string(f));
            std::filesystem::create_directory(folder);
            WriteWhole((folder / "cover.jpg").string(), "not a picture");
            WriteWhole((folder / "notes.txt").string(), "not a song");
            for (int i = (f - 1) * FileCount / FolderCount; i < f * FileCount / FolderCount; ++i) {
                char name[32], number[16];
                std::snprintf(name, sizeof name, "%06d Some Song.mp3", i);
                std::snprintf(number, sizeof number, "%06d", i);
                tag.SetArtist(std::string("Artist ") + number);
                tag.SetTitle(std::string("Song ") + number);
                FFiles.push_back((folder / name).string());
                WriteWhole(FFiles.back(), body + tag.TrailerBytes());
            }
        }
    }

    std::string Path() const { return FRoot.Path().string(); }
    const std::vector<std::string>& Files() const { return FFiles; }

private:
    TTempFolder FRoot;
    std::vector<std::string> FFiles;
};

// The folder listed into an empty file list per iteration; the list is
// emptied outside the timing.
void LoadDirectory(benchmark::State& State, TfrmMain& Form, const TBenchFolder& Folder)
{
    double cpu = 0; // of every thread of the program: the walk's own thread too
    try {
        for (auto _ : State) {
            State.PauseTiming();
            Form.ClearEntries();
            State.ResumeTiming();
            const double start = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
            Form.LoadDirectory(Folder.Path());
            cpu += CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - start;
        }
    } catch (const std::exception& e) {
        State.SkipWithError(e.what());
        return;
    }
    const int last = FileCount - 1;
    if (Form.lvFiles->Count() != FileCount || Form.EntryPath(0) != Folder.Files().front() ||
        Form.EntryPath(last) != Folder.Files().back() || Form.lvFiles->Caption(last) != "Artist 099999 - Song 099999")
        State.SkipWithError("the folder was not listed in order by the files' tags");
    Form.ClearEntries();
    SetEntries(State, FileCount);
    State.counters["process_cpu_us_per_file"] = 1e6 * cpu / static_cast<double>(State.iterations()) /
        static_cast<double>(FileCount);
}

void WalkFolder(benchmark::State& State, const TBenchFolder& Folder)
{
    std::vector<std::string> files;
    for (auto _ : State) {
        files = FolderMp3Files(Folder.Path());
        benchmark::DoNotOptimize(files.data());
    }
    if (files != Folder.Files())
        State.SkipWithError("the walk did not find the files in order");
    SetEntries(State, FileCount);
}

void ReadFloor(benchmark::State& State, const TBenchFolder& Folder)
{
    for (auto _ : State)
        if (!ReadFloorPass(State, Folder.Files(), TFloorLock::None))
            return;
    SetEntries(State, FileCount);
}

} // namespace

const TBenchProgram BenchProgram{"bench_folder", Repetitions, MinTime, TBenchApplication::Window};

std::shared_ptr<void> RegisterBenchmarks()
{
    // The files, then the window that lists them, and where its boxes go.
    struct TUsed {
        TBenchFolder Folder;
        TfrmMain Form;
        int Boxes = 0;
    };
    auto used = std::make_shared<TUsed>();
    ReplaceMessageBoxes(std::make_unique<TNotedBoxes>("bench_folder", used->Boxes));
    TfrmMain& form = used->Form;
    const TBenchFolder& folder = used->Folder;

    benchmark::RegisterBenchmark("BM_LoadDirectory", [&](benchmark::State& State) {
        LoadDirectory(State, form, folder);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_WalkFolder", [&](benchmark::State& State) {
        WalkFolder(State, folder);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_ReadFloor", [&](benchmark::State& State) {
        ReadFloor(State, folder);
    })->Unit(benchmark::kMillisecond);
    return used;
}
