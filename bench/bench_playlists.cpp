// Reading playlists into the window's file list: an M3U and a PLS playlist of
// 100,000 entries naming existing tagged files, each measured against the
// bare system calls of reading the same 100,000 trailers in the same run
// (the read floor of support/Floors.h); parsing the PLS playlist alone; and
// a PLS playlist that claims 2,147,483,647 entries but holds three, which
// must read at once. The playlists are read by a window with its prefetch
// pool (as the program runs) and by one without (LARKSPUR_PREFETCH=0), so
// that the pool's cost on a warm page cache shows against the same floor.
//
// Repetitions of all benchmarks run in random order, so that page-cache and
// CPU-frequency drift hit every side alike; scripts/bench compares the
// medians of the thread's CPU time (user and kernel).

#include <benchmark/benchmark.h>

#include "support/BenchFiles.h"
#include "support/BenchMain.h"
#include "support/Floors.h"

#include "app/Unit1.h"
#include "core/PlsEntries.h"
#include "platform/system/IniFile.h"
#include "platform/system/Numbers.h"
#include "platform/system/TailPrefetch.h"
#include "platform/ui/Application.h"
#include "platform/ui/ListView.h"
#include "tag/ID3TagV1.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int EntryCount = 100000;
constexpr off_t FileSize = 1024;
constexpr int Repetitions = 5;
constexpr double MinTime = 0.5; // seconds per repetition

// The files of one run, made once: 100,000 tagged files of 1 KiB in
// "Music/", and beside that folder the playlists naming them by relative
// entries as players write them.
class TBenchFiles {
public:
    TBenchFiles() : FRoot("larkspur-bench-playlists")
    {
        std::filesystem::create_directory(FRoot.Path() / "Music");
        TID3TagV1 tag(nullptr);
        tag.SetArtist("Larkspur");
        tag.SetAlbum("One Hundred Thousand Files");
        tag.SetYear(2024);
        std::string m3u = "#EXTM3U\r\n";
        std::string pls = "[playlist]\r\n";
        const std::string body = MpegAudio(FileSize - TrailerBytes);
        for (int i = 0; i < EntryCount; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "Music/%06d.mp3", i);
            tag.SetTitle("Song " + std::to_string(i));
            const std::string path = (FRoot.Path() / name).string();
            WriteWhole(path, body + tag.TrailerBytes());
            FFiles.push_back(path);
            const std::string number = std::to_string(i + 1);
            m3u += "#EXTINF:215,Larkspur - Song " + std::to_string(i) + "\r\n" + name + "\r\n";
            pls += "File" + number + "=" + name + "\r\nTitle" + number + "=Larkspur - Song " + std::to_string(i) +
                "\r\nLength" + number + "=215\r\n";
        }
        pls += "NumberOfEntries=" + std::to_string(EntryCount) + "\r\nVersion=2\r\n";
        FM3U = (FRoot.Path() / "list.m3u").string();
        FPLS = (FRoot.Path() / "list.pls").string();
        FHugePLS = (FRoot.Path() / "huge.pls").string();
        WriteWhole(FM3U, m3u);
        WriteWhole(FPLS, pls);
        WriteWhole(FHugePLS,
                   "[playlist]\r\nFile1=Music/000001.mp3\r\nFile1073741824=Music/000002.mp3\r\n"
                   "File2147483647=Music/000003.mp3\r\nNumberOfEntries=2147483647\r\nVersion=2\r\n");
    }

    const std::vector<std::string>& Files() const { return FFiles; }
    const std::string& M3U() const { return FM3U; }
    const std::string& PLS() const { return FPLS; }
    const std::string& HugePLS() const { return FHugePLS; }

private:
    TTempFolder FRoot;
    std::vector<std::string> FFiles;
    std::string FM3U, FPLS, FHugePLS;
};

// ---- Benchmarks ----------------------------------------------------------

enum class TKind { M3U, PLS };

// One playlist read into an empty file list per iteration; the list is
// emptied outside the timing. Entries: those the playlist holds.
void LoadPlaylist(benchmark::State& State, TfrmMain& Form, const std::string& Path, TKind Kind, int Expected)
{
    try {
        for (auto _ : State) {
            State.PauseTiming();
            Form.ClearEntries();
            State.ResumeTiming();
            if (Kind == TKind::M3U)
                Form.LoadM3UPlaylist(Path);
            else
                Form.LoadPLSPlaylist(Path);
        }
    } catch (const std::exception& e) {
        State.SkipWithError(e.what());
        return;
    }
    if (Form.lvFiles->Count() != Expected || Form.lvFiles->Caption(Expected - 1).rfind("Larkspur - Song ", 0) != 0)
        State.SkipWithError("the playlist was not listed");
    SetEntries(State, Expected);
}

// Reading and parsing the PLS playlist alone, as its load does it: the file
// read, the count found and the entries walked in order, without looking at
// the files. The part of its load that the M3U playlist does not have.
void ParsePLS(benchmark::State& State, const std::string& Path)
{
    std::size_t entries = 0;
    for (auto _ : State) {
        const TIniFile ini(Path);
        const TIniFile::TKeyLines lines = ini.KeyLines("playlist");
        entries = 0;
        ForEachPlsEntry(lines, StrToIntDef(lines.Value("NumberOfEntries"), 0), [&](std::string_view) { ++entries; });
        benchmark::DoNotOptimize(entries);
    }
    if (entries != EntryCount)
        State.SkipWithError("the playlist was not parsed");
    SetEntries(State, EntryCount);
}

void ReadFloor(benchmark::State& State, const TBenchFiles& Files)
{
    for (auto _ : State)
        if (!ReadFloorPass(State, Files.Files(), TFloorLock::None))
            return;
    SetEntries(State, EntryCount);
}

} // namespace

const TBenchProgram BenchProgram{"bench_playlists", Repetitions, MinTime, TBenchApplication::Window};

std::shared_ptr<void> RegisterBenchmarks()
{
    // The files, then the window that lists them.
    struct TUsed {
        TBenchFiles Files;
        TfrmMain Form;
        TfrmMain FormWithoutPrefetch;
    };
    auto used = std::make_shared<TUsed>();
    TfrmMain& form = used->Form;
    if (!form.FPrefetch)
        form.FPrefetch = std::make_unique<TTailPrefetch>();
    TfrmMain& without = used->FormWithoutPrefetch;
    without.FPrefetch.reset();
    const TBenchFiles& files = used->Files;

    benchmark::RegisterBenchmark("BM_LoadM3U", [&](benchmark::State& State) {
        LoadPlaylist(State, form, files.M3U(), TKind::M3U, EntryCount);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_LoadPLS", [&](benchmark::State& State) {
        LoadPlaylist(State, form, files.PLS(), TKind::PLS, EntryCount);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_LoadM3UNoPrefetch", [&](benchmark::State& State) {
        LoadPlaylist(State, without, files.M3U(), TKind::M3U, EntryCount);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_LoadPLSNoPrefetch", [&](benchmark::State& State) {
        LoadPlaylist(State, without, files.PLS(), TKind::PLS, EntryCount);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_ParsePLS", [&](benchmark::State& State) {
        ParsePLS(State, files.PLS());
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_ReadFloor", [&](benchmark::State& State) {
        ReadFloor(State, files);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_LoadHugeCountPLS", [&](benchmark::State& State) {
        LoadPlaylist(State, form, files.HugePLS(), TKind::PLS, 3);
    })->Unit(benchmark::kMicrosecond);
    return used;
}
