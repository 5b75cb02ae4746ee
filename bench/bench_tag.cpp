// Reading and writing the ID3v1 trailer of many small files, each measured
// against the bare system calls of the same work (the floors of
// support/Floors.h) in the same run, and, where TagLib is installed, against
// TagLib doing the same on the same files. Repetitions of all benchmarks run
// in random order, so that page-cache and CPU-frequency drift hit every side
// alike; scripts/bench compares the medians.
//
// Every benchmark passes once over 10,000 files of 4 KiB per iteration.
// Times are the thread's CPU time (user and kernel): on a busy machine the
// wall-clock time mostly measures how long the thread waited for a CPU.

#include <benchmark/benchmark.h>

#include "support/BenchFiles.h"
#include "support/BenchMain.h"
#include "support/Floors.h"

#include <cstdio>
#include <exception>
#include <fcntl.h>
#include <functional>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "tag/ID3TagV1.h"

#ifdef LARKSPUR_HAVE_TAGLIB
#include "taglib/TagLibID3v1.h"
#endif

namespace {

constexpr int FileCount = 10000;
constexpr off_t FileSize = 4096;
constexpr int Repetitions = 9;
constexpr double MinTime = 1.0; // seconds per repetition

static_assert(TrailerBytes == static_cast<off_t>(TID3TagV1::TrailerSize));

// The tag every write benchmark writes.
void SetSomeFields(TID3TagV1& Tag)
{
    Tag.SetTitle("A Benchmark Title");
    Tag.SetArtist("Larkspur");
    Tag.SetAlbum("Ten Thousand Files");
    Tag.SetYear(2024);
    Tag.SetTrack(7);
    Tag.SetGenre(13);
}

// The files of one run: 10,000 files of 4 KiB ending in a tag, and 10,000 of
// 4 KiB without.
class TBenchFiles {
public:
    TBenchFiles() : FRoot("larkspur-bench-tag")
    {
        std::filesystem::create_directory(FRoot.Path() / "tagged");
        std::filesystem::create_directory(FRoot.Path() / "untagged");

        TID3TagV1 tag(nullptr);
        SetSomeFields(tag);
        tag.SetTitle("Tag written by the set-up");
        const std::string body = MpegAudio(FileSize - TrailerBytes);
        const std::string tagged = body + tag.TrailerBytes();
        const std::string untagged = MpegAudio(FileSize);
        for (int i = 0; i < FileCount; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "%05d.mp3", i);
            FTagged.push_back((FRoot.Path() / "tagged" / name).string());
            FUntagged.push_back((FRoot.Path() / "untagged" / name).string());
            WriteWhole(FTagged.back(), tagged);
            WriteWhole(FUntagged.back(), untagged);
        }
    }

    const std::vector<std::string>& Tagged() const { return FTagged; }
    const std::vector<std::string>& Untagged() const { return FUntagged; }

    void Settle() const { FRoot.Settle(); }

    // After an appending pass: checks that the trailer was appended (first and
    // last file) and cuts every untagged file back to its old length.
    bool CutUntagged() const
    {
        struct stat st;
        for (const std::string* path : {&FUntagged.front(), &FUntagged.back()})
            if (::stat(path->c_str(), &st) != 0 || st.st_size != FileSize + TrailerBytes)
                return false;
        for (const std::string& path : FUntagged)
            if (::truncate(path.c_str(), FileSize) != 0)
                return false;
        return true;
    }

private:
    TTempFolder FRoot;
    std::vector<std::string> FTagged;
    std::vector<std::string> FUntagged;
};

// ---- Reading -------------------------------------------------------------

void LoadFromFile(benchmark::State& State, const TBenchFiles& Files)
{
    Files.Settle();
    TID3TagV1 tag(nullptr);
    try {
        for (auto _ : State) {
            for (const std::string& path : Files.Tagged())
                tag.LoadFromFile(path);
            benchmark::DoNotOptimize(tag.Genre());
        }
    } catch (const std::exception& e) {
        State.SkipWithError(e.what());
        return;
    }
    // The set-up's tag or the one an overwriting pass left: both carry this artist.
    if (tag.IsEmpty() || tag.Artist() != "Larkspur")
        State.SkipWithError("the tag was not read");
    SetEntries(State, FileCount);
}

void ReadFloor(benchmark::State& State, const TBenchFiles& Files, TFloorLock Lock)
{
    Files.Settle();
    for (auto _ : State)
        if (!ReadFloorPass(State, Files.Tagged(), Lock))
            return;
    SetEntries(State, FileCount);
}

// ---- Writing -------------------------------------------------------------

enum class TWriteCase { Overwrite, Append };

const std::vector<std::string>& FilesOf(const TBenchFiles& Files, TWriteCase Case)
{
    return Case == TWriteCase::Overwrite ? Files.Tagged() : Files.Untagged();
}

// After a pass over the files: an appending pass puts them back, untimed.
bool EndPass(benchmark::State& State, const TBenchFiles& Files, TWriteCase Case)
{
    if (Case == TWriteCase::Overwrite)
        return true;
    State.PauseTiming();
    const bool cut = Files.CutUntagged();
    State.ResumeTiming();
    if (!cut)
        State.SkipWithError("the trailer was not appended");
    return cut;
}

void UpdateFile(benchmark::State& State, const TBenchFiles& Files, TWriteCase Case)
{
    Files.Settle();
    TID3TagV1 tag(nullptr);
    SetSomeFields(tag);
    const std::vector<std::string>& paths = FilesOf(Files, Case);
    try {
        for (auto _ : State) {
            for (const std::string& path : paths)
                tag.UpdateFile(path);
            if (!EndPass(State, Files, Case))
                return;
        }
    } catch (const std::exception& e) {
        State.SkipWithError(e.what());
        return;
    }
    if (Case == TWriteCase::Overwrite && TrailerOf(paths.back()) != tag.TrailerBytes())
        State.SkipWithError("the trailer was not written");
    SetEntries(State, FileCount);
}

void UpdateFloor(benchmark::State& State, const TBenchFiles& Files, TWriteCase Case, TFloorLock Lock)
{
    Files.Settle();
    TID3TagV1 tag(nullptr);
    SetSomeFields(tag);
    const std::string trailer = tag.TrailerBytes();
    const std::vector<std::string>& paths = FilesOf(Files, Case);
    for (auto _ : State) {
        if (!WriteFloorPass(State, paths, trailer, Lock))
            return;
        if (!EndPass(State, Files, Case))
            return;
    }
    SetEntries(State, FileCount);
}

// ---- TagLib --------------------------------------------------------------

#ifdef LARKSPUR_HAVE_TAGLIB

void TagLibRead(benchmark::State& State, const TBenchFiles& Files)
{
    Files.Settle();
    TTagLibFields fields;
    for (auto _ : State) {
        for (const std::string& path : Files.Tagged()) {
            if (!TagLibReadID3v1(path, fields)) {
                State.SkipWithError("TagLib found no ID3v1 tag");
                return;
            }
        }
        benchmark::DoNotOptimize(fields.Genre);
    }
    if (fields.Artist != "Larkspur")
        State.SkipWithError("TagLib did not read the tag");
    SetEntries(State, FileCount);
}

void TagLibUpdate(benchmark::State& State, const TBenchFiles& Files, TWriteCase Case)
{
    Files.Settle();
    const TTagLibFields fields{"A Benchmark Title", "Larkspur", "Ten Thousand Files", "", 2024, 7, 13};
    const std::vector<std::string>& paths = FilesOf(Files, Case);
    for (auto _ : State) {
        for (const std::string& path : paths) {
            if (!TagLibWriteID3v1(path, fields)) {
                State.SkipWithError("TagLib could not save");
                return;
            }
        }
        if (!EndPass(State, Files, Case))
            return;
    }
    if (Case == TWriteCase::Overwrite && TrailerOf(paths.back()).compare(0, 20, "TAGA Benchmark Title") != 0)
        State.SkipWithError("TagLib did not write the trailer");
    SetEntries(State, FileCount);
}

#endif

benchmark::internal::Benchmark* Configure(benchmark::internal::Benchmark* B)
{
    return B->Unit(benchmark::kMillisecond);
}

} // namespace

const TBenchProgram BenchProgram{"bench_tag", Repetitions, MinTime, TBenchApplication::None};

std::shared_ptr<void> RegisterBenchmarks()
{
    auto files = std::make_shared<TBenchFiles>();
    const TBenchFiles& f = *files;
    using enum TWriteCase;
    using enum TFloorLock;
    Configure(benchmark::RegisterBenchmark("BM_LoadFromFile", LoadFromFile, std::cref(f)));
    Configure(benchmark::RegisterBenchmark("BM_ReadFloor", ReadFloor, std::cref(f), None));
    Configure(benchmark::RegisterBenchmark("BM_ReadFloorLocked", ReadFloor, std::cref(f), Flock));
    Configure(benchmark::RegisterBenchmark("BM_UpdateOverwrite", UpdateFile, std::cref(f), Overwrite));
    Configure(benchmark::RegisterBenchmark("BM_UpdateFloorOverwrite", UpdateFloor, std::cref(f), Overwrite, None));
    Configure(
        benchmark::RegisterBenchmark("BM_UpdateFloorLockedOverwrite", UpdateFloor, std::cref(f), Overwrite, Flock));
    Configure(benchmark::RegisterBenchmark("BM_UpdateAppend", UpdateFile, std::cref(f), Append));
    Configure(benchmark::RegisterBenchmark("BM_UpdateFloorAppend", UpdateFloor, std::cref(f), Append, None));
    Configure(benchmark::RegisterBenchmark("BM_UpdateFloorLockedAppend", UpdateFloor, std::cref(f), Append, Flock));
#ifdef LARKSPUR_HAVE_TAGLIB
    benchmark::AddCustomContext("taglib", TagLibVersion());
    Configure(benchmark::RegisterBenchmark("BM_TagLibRead", TagLibRead, std::cref(f)));
    Configure(benchmark::RegisterBenchmark("BM_TagLibUpdateOverwrite", TagLibUpdate, std::cref(f), Overwrite));
    Configure(benchmark::RegisterBenchmark("BM_TagLibUpdateAppend", TagLibUpdate, std::cref(f), Append));
#endif
    return files;
}
