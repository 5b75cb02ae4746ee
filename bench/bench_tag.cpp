// Reading and writing the ID3v1 trailer of many small files, each measured
// against the bare system calls of the same work in the same run. Repetitions
// of all benchmarks run in random order, so that page-cache and CPU-frequency
// drift hit both sides alike; each ratio compares the medians.
//
// Every benchmark passes once over 10,000 files of 4 KiB per iteration and
// reports the time per file. Times are the thread's CPU time (user and
// kernel): on a busy machine the wall-clock time mostly measures how long the
// thread waited for a CPU.

#include <benchmark/benchmark.h>

#include "support/BenchSupport.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "tag/ID3TagV1.h"

namespace {

constexpr int FileCount = 10000;
constexpr off_t FileSize = 4096;
constexpr off_t TrailerSize = static_cast<off_t>(TID3TagV1::TrailerSize);
constexpr int Repetitions = 9;
constexpr double MinTime = 1.0; // seconds per repetition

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

bool WriteWhole(const std::string& Path, std::string_view Bytes)
{
    const int fd = ::open(Path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, Bytes.data(), Bytes.size()) == static_cast<ssize_t>(Bytes.size());
    return ::close(fd) == 0 && ok;
}

// A fresh temporary folder, removed with everything in it at the end.
class TTempFolder {
public:
    TTempFolder()
    {
        std::string path = (std::filesystem::temp_directory_path() / "larkspur-bench-XXXXXX").string();
        if (!::mkdtemp(path.data()))
            throw std::system_error(errno, std::generic_category(), "mkdtemp " + path);
        FPath = path;
    }
    ~TTempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(FPath, ignored);
    }
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;

    const std::filesystem::path& Path() const { return FPath; }

private:
    std::filesystem::path FPath;
};

// The files of one run: 10,000 files of 4 KiB ending in a tag, and 10,000 of
// 4 KiB without.
class TBenchFiles {
public:
    TBenchFiles()
    {
        std::filesystem::create_directory(FRoot.Path() / "tagged");
        std::filesystem::create_directory(FRoot.Path() / "untagged");

        TID3TagV1 tag(nullptr);
        SetSomeFields(tag);
        tag.SetTitle("Tag written by the set-up");
        const std::string body(FileSize - TrailerSize, '\x55');
        const std::string tagged = body + tag.TrailerBytes();
        const std::string untagged(FileSize, '\x55');
        for (int i = 0; i < FileCount; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "%05d.mp3", i);
            FTagged.push_back((FRoot.Path() / "tagged" / name).string());
            FUntagged.push_back((FRoot.Path() / "untagged" / name).string());
            if (!WriteWhole(FTagged.back(), tagged) || !WriteWhole(FUntagged.back(), untagged))
                throw std::runtime_error("cannot write " + FTagged.back());
        }
    }
    TBenchFiles(const TBenchFiles&) = delete;
    TBenchFiles& operator=(const TBenchFiles&) = delete;

    const std::vector<std::string>& Tagged() const { return FTagged; }
    const std::vector<std::string>& Untagged() const { return FUntagged; }

    // Writes back what earlier benchmarks left dirty, so that their writeback
    // does not land in the next measurement.
    void Settle() const
    {
        const int fd = ::open(FRoot.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            ::syncfs(fd);
            ::close(fd);
        }
    }

    // After an appending pass: checks that the trailer was appended (first and
    // last file) and cuts every untagged file back to its old length.
    bool CutUntagged() const
    {
        struct stat st;
        for (const std::string* path : {&FUntagged.front(), &FUntagged.back()})
            if (::stat(path->c_str(), &st) != 0 || st.st_size != FileSize + TrailerSize)
                return false;
        for (const std::string& path : FUntagged)
            if (::truncate(path.c_str(), FileSize) != 0)
                return false;
        return true;
    }

    // The last 128 bytes of a file.
    static std::string TrailerOf(const std::string& Path)
    {
        std::string t(TID3TagV1::TrailerSize, '\0');
        const int fd = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return {};
        struct stat st;
        const bool ok = ::fstat(fd, &st) == 0 && ::pread(fd, t.data(), t.size(), st.st_size - TrailerSize) == TrailerSize;
        ::close(fd);
        return ok ? t : std::string();
    }

private:
    TTempFolder FRoot;
    std::vector<std::string> FTagged;
    std::vector<std::string> FUntagged;
};

void ReportPerFile(benchmark::State& State)
{
    State.SetItemsProcessed(State.iterations() * FileCount);
    State.counters["per_file"] =
        benchmark::Counter(FileCount, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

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
    ReportPerFile(State);
}

// The bare floor, and the floor plus the flock calls the component takes for
// its share modes (a shared lock to read, an exclusive one on both opens of an
// update). The locked floor shows how much of the gap is the locks.
enum class TFloor { Bare, Locked };

bool LockIf(TFloor Floor, int Fd, int Operation)
{
    return Floor == TFloor::Bare || ::flock(Fd, Operation | LOCK_NB) == 0;
}

// open, [flock], fstat, pread of the trailer, close.
bool ReadTrailer(const std::string& Path, char* Trailer, TFloor Floor)
{
    const int fd = ::open(Path.c_str(), O_RDONLY);
    if (fd < 0)
        return false;
    struct stat st;
    const bool ok = LockIf(Floor, fd, LOCK_SH) && ::fstat(fd, &st) == 0 &&
                    ::pread(fd, Trailer, TrailerSize, st.st_size - TrailerSize) == TrailerSize;
    ::close(fd);
    return ok;
}

void ReadFloor(benchmark::State& State, const TBenchFiles& Files, TFloor Floor)
{
    Files.Settle();
    char trailer[TID3TagV1::TrailerSize];
    for (auto _ : State) {
        for (const std::string& path : Files.Tagged()) {
            if (!ReadTrailer(path, trailer, Floor)) {
                State.SkipWithError("read failed");
                return;
            }
            benchmark::DoNotOptimize(trailer);
        }
    }
    ReportPerFile(State);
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
    if (Case == TWriteCase::Overwrite && TBenchFiles::TrailerOf(paths.back()) != tag.TrailerBytes())
        State.SkipWithError("the trailer was not written");
    ReportPerFile(State);
}

// What the update's two opens need: open, [flock], fstat, pread of the old
// header, close; then open, [flock], fstat, pwrite of the trailer over the old
// one or at the end, close.
bool WriteTrailer(const std::string& Path, const std::string& Trailer, TFloor Floor)
{
    int fd = ::open(Path.c_str(), O_RDONLY);
    if (fd < 0)
        return false;
    struct stat st;
    char header[3];
    bool ok = LockIf(Floor, fd, LOCK_EX) && ::fstat(fd, &st) == 0 &&
              ::pread(fd, header, 3, st.st_size - TrailerSize) == 3;
    ::close(fd);
    if (!ok)
        return false;
    const bool hasTag = std::memcmp(header, "TAG", 3) == 0;

    fd = ::open(Path.c_str(), O_WRONLY);
    if (fd < 0)
        return false;
    ok = LockIf(Floor, fd, LOCK_EX) && ::fstat(fd, &st) == 0 &&
         ::pwrite(fd, Trailer.data(), TrailerSize, hasTag ? st.st_size - TrailerSize : st.st_size) == TrailerSize;
    ::close(fd);
    return ok;
}

void UpdateFloor(benchmark::State& State, const TBenchFiles& Files, TWriteCase Case, TFloor Floor)
{
    Files.Settle();
    TID3TagV1 tag(nullptr);
    SetSomeFields(tag);
    const std::string trailer = tag.TrailerBytes();
    const std::vector<std::string>& paths = FilesOf(Files, Case);
    for (auto _ : State) {
        for (const std::string& path : paths) {
            if (!WriteTrailer(path, trailer, Floor)) {
                State.SkipWithError("write failed");
                return;
            }
        }
        if (!EndPass(State, Files, Case))
            return;
    }
    ReportPerFile(State);
}

// ---- Report --------------------------------------------------------------

// The console report, and the median CPU time per iteration of each benchmark
// (of its single run when there are no repetitions).
class TRatioReporter : public TMedianReporter {
public:
    using TMedianReporter::TMedianReporter;

    // A table of the median time per file, then one line per pair:
    // "ratio <name>/floor: <ours / floor>", and the same against the floor
    // that also takes the component's locks.
    void PrintRatios() const
    {
        static constexpr struct {
            const char* Label;
            const char* Ours;
            const char* Floor;
            const char* Locked;
        } pairs[] = {
            {"LoadFromFile", "BM_LoadFromFile", "BM_ReadFloor", "BM_ReadFloorLocked"},
            {"UpdateOverwrite", "BM_UpdateOverwrite", "BM_UpdateFloorOverwrite", "BM_UpdateFloorLockedOverwrite"},
            {"UpdateAppend", "BM_UpdateAppend", "BM_UpdateFloorAppend", "BM_UpdateFloorLockedAppend"},
        };
        std::ostream& out = GetOutputStream();
        char line[200];
        auto perFile = [this](const char* Name) {
            return Seconds(Name) / FileCount * 1e6;
        };
        std::snprintf(line, sizeof line, "\n%-20s %10s %10s %12s\n", "CPU us per file", "ours", "floor",
                      "floor+flock");
        out << line;
        auto cell = [&perFile](const char* Name, int Width) {
            char text[32];
            const double us = perFile(Name);
            if (us > 0)
                std::snprintf(text, sizeof text, " %*.2f", Width, us);
            else
                std::snprintf(text, sizeof text, " %*s", Width, "-"); // not run
            return std::string(text);
        };
        for (const auto& pair : pairs)
            out << std::string(pair.Label) + std::string(20 - std::strlen(pair.Label), ' ') + cell(pair.Ours, 10) +
                       cell(pair.Floor, 10) + cell(pair.Locked, 12) + "\n";
        out << "\n";
        for (const char* against : {"floor", "floor+flock"}) {
            for (const auto& pair : pairs) {
                const double ours = perFile(pair.Ours);
                const double floor = perFile(std::string_view(against) == "floor" ? pair.Floor : pair.Locked);
                if (ours <= 0 || floor <= 0)
                    continue;
                std::snprintf(line, sizeof line, "ratio %s/%s: %.2f\n", pair.Label, against, ours / floor);
                out << line;
            }
        }
    }

private:
};

benchmark::internal::Benchmark* Configure(benchmark::internal::Benchmark* B)
{
    return B->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char** argv)
{
    TBenchArgs cli = InitializeBenchmarks(argc, argv, Repetitions, MinTime);
    if (!cli.Valid)
        return 1;

    try {
        const TBenchFiles files;
        const auto& f = files;
        using enum TWriteCase;
        using enum TFloor;
        Configure(benchmark::RegisterBenchmark("BM_LoadFromFile", LoadFromFile, std::cref(f)));
        Configure(benchmark::RegisterBenchmark("BM_ReadFloor", ReadFloor, std::cref(f), Bare));
        Configure(benchmark::RegisterBenchmark("BM_ReadFloorLocked", ReadFloor, std::cref(f), Locked));
        Configure(benchmark::RegisterBenchmark("BM_UpdateOverwrite", UpdateFile, std::cref(f), Overwrite));
        Configure(benchmark::RegisterBenchmark("BM_UpdateFloorOverwrite", UpdateFloor, std::cref(f), Overwrite, Bare));
        Configure(benchmark::RegisterBenchmark("BM_UpdateFloorLockedOverwrite", UpdateFloor, std::cref(f), Overwrite, Locked));
        Configure(benchmark::RegisterBenchmark("BM_UpdateAppend", UpdateFile, std::cref(f), Append));
        Configure(benchmark::RegisterBenchmark("BM_UpdateFloorAppend", UpdateFloor, std::cref(f), Append, Bare));
        Configure(benchmark::RegisterBenchmark("BM_UpdateFloorLockedAppend", UpdateFloor, std::cref(f), Append, Locked));

        // Colours only on a terminal.
        TRatioReporter reporter(::isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_ColorTabular
                                                        : benchmark::ConsoleReporter::OO_Tabular);
        benchmark::RunSpecifiedBenchmarks(&reporter);
        reporter.PrintRatios();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_tag: %s\n", e.what());
        return 1;
    }
    benchmark::Shutdown();
    return 0;
}
