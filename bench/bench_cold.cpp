// Listing and updating 20,000 files (or $LARKSPUR_COLD_FILES) whose bytes are not in memory, as a
// library on a disk or a share is the first time it is opened. Before each
// pass, outside its timing, dirty pages are written back (sync) and the page
// cache, dentries and inodes are dropped ("3" into /proc/sys/vm/drop_caches),
// so that every lookup, open and read of the pass goes to the device.
//
// Each pass is set beside the bare system calls of the same work in the same
// run, on one thread and on 16 threads: the one-thread floor is what the
// device costs file after file, the 16-thread floor what it costs when it is
// asked for many files at once. Rows:
// - read floor, 1 and 16 threads: open, fstat, pread of the last 128 bytes,
//   close per file, in playlist order (16 threads: each takes the next file);
// - the window listing the files through their M3U playlist (LoadM3UPlaylist),
//   with its prefetch pool as the program runs, and without it;
// - write floor, 1 and 16 threads: per file the read floor, then the write
//   floor of support/Floors.h (the two opens of an update);
// - the window updating all its selected files (btnSaveFileClick), with and
//   without the pool;
// - the sequential update floor: one thread making exactly the update's
//   system calls per file, locks included (UpdateFloorOnce), fed by a
//   prefetch pool as the window feeds its own, and without it. It is what
//   an update that keeps its reads and writes on one thread, in order,
//   cannot go below however lean the window's own work gets;
// - the listing and the update again with every file in memory (an untimed
//   pass fills the cache first): the window's own sequential cost, which no
//   prefetch can take below.
// Each row also gives the window thread's own CPU time per file
// (thread_cpu_us_per_file): beside the wall time, what it worked and what it
// waited.
// Times are the wall time of the pass alone (manual time), medians of
// repetitions run in random order.
//
// The files (64–300 KB each, 3.6 GB in all: MPEG audio frames, then a tag)
// and the playlist are made once in $LARKSPUR_COLD_DIR, or else in
// bench-cold-files beside this program's folder, and reused while the stamp
// written after them says they are complete. A smaller count
// (LARKSPUR_COLD_FILES=1000, for a slow share) is a set of its own, in the
// folder "1000-files" inside that one, with a stamp that names its count. Dropping the cache needs root:
// without it every row is skipped with "skipped: not root" and nothing is
// written.

#include <benchmark/benchmark.h>

#include "support/BenchFiles.h"
#include "support/BenchMain.h"
#include "support/CpuClock.h"
#include "support/Floors.h"
#include "support/NotedBoxes.h"

#include "app/Unit1.h"
#include "core/PropertyRows.h"
#include "platform/ui/ListView.h"
#include "platform/system/PrefetchAhead.h"
#include "platform/system/TailPrefetch.h"
#include "platform/ui/MessageBoxes.h"
#include "tag/ID3TagV1.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/uio.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int DefaultFileCount = 20000;
constexpr int AlbumSize = 100; // files per folder, as albums hold them
constexpr std::size_t MinFileSize = 64 * 1024;
constexpr std::size_t MaxFileSize = 300 * 1024;
constexpr int ParallelThreads = 16;
constexpr int Repetitions = 5;
constexpr const char* DropCachesFile = "/proc/sys/vm/drop_caches";
constexpr const char* NotRoot = "skipped: not root";

// How many files the rows list and update: $LARKSPUR_COLD_FILES, 1 to
// 20,000, or 20,000 when it is not set. Any other value ends the program
// with a message before a row runs.
int ColdFileCount()
{
    const char* text = std::getenv("LARKSPUR_COLD_FILES");
    if (text == nullptr || *text == '\0')
        return DefaultFileCount;
    char* end = nullptr;
    errno = 0;
    const long count = std::strtol(text, &end, 10);
    if (errno != 0 || *end != '\0' || count < 1 || count > DefaultFileCount) {
        std::fprintf(stderr, "bench_cold: LARKSPUR_COLD_FILES must be a whole number from 1 to %d, not \"%s\"\n",
                     DefaultFileCount, text);
        std::exit(2);
    }
    return static_cast<int>(count);
}

const int FileCount = ColdFileCount();

// What the stamp holds: changing how the files are made changes it, so that
// files made the old way are made again.
std::string Stamp()
{
    const int folders = (FileCount + AlbumSize - 1) / AlbumSize;
    return std::to_string(FileCount) + " tagged MP3 files of 64-300 KB in " + std::to_string(folders) +
        " folders, list.m3u; layout 1\n";
}

// File I's size: spread over 64–300 KB by a fixed stride, the same in every
// run.
std::size_t FileSize(int I)
{
    constexpr std::size_t Span = MaxFileSize - MinFileSize + 1;
    return MinFileSize + static_cast<std::size_t>(I) * 104729 % Span;
}

// The folder the files live in: $LARKSPUR_COLD_DIR, or bench-cold-files in
// the build folder (beside bench/, where this program is); a smaller set
// than the default in a folder of its own inside it, so that neither set is
// ever taken for part of the other.
std::filesystem::path ColdFolder()
{
    std::filesystem::path folder;
    if (const char* dir = std::getenv("LARKSPUR_COLD_DIR"); dir != nullptr && *dir != '\0')
        folder = dir;
    else
        folder = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "bench-cold-files";
    if (FileCount != DefaultFileCount)
        folder /= std::to_string(FileCount) + "-files";
    return folder;
}

std::string ReadSmallFile(const std::filesystem::path& Path)
{
    std::ifstream in(Path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void SyncFolder(const std::filesystem::path& Folder)
{
    const int fd = ::open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || ::syncfs(fd) != 0) {
        const int error = errno;
        if (fd >= 0)
            ::close(fd);
        throw std::system_error(error, std::generic_category(), "syncfs " + Folder.string());
    }
    ::close(fd);
}

// The files and their playlist: "Music/Album NNN/NNNNNN.mp3" and "list.m3u"
// naming them by relative entries as players write them. Only the names are
// known until Make is called; Make writes the files unless the stamp says
// they are there, and never removes anything.
class TColdFiles {
public:
    TColdFiles() : FRoot(ColdFolder())
    {
        for (int i = 0; i < FileCount; ++i)
            FPaths.push_back((FRoot / EntryName(i)).string());
        FM3U = (FRoot / "list.m3u").string();
    }

    void Make()
    {
        const std::filesystem::path stamp = FRoot / "larkspur-cold-files";
        if (ReadSmallFile(stamp) == Stamp())
            return;
        std::fprintf(stderr, "bench_cold: making %d files in %s (once)\n", FileCount, FRoot.c_str());
        TID3TagV1 tag(nullptr);
        tag.SetArtist("Larkspur");
        tag.SetYear(2024);
        tag.SetTrack(1);
        const std::string audio = MpegAudio(MaxFileSize - TrailerBytes);
        std::string m3u = "#EXTM3U\r\n";
        for (int i = 0; i < FileCount; ++i) {
            if (i % AlbumSize == 0)
                std::filesystem::create_directories(std::filesystem::path(FPaths[i]).parent_path());
            const std::string title = "Song " + std::to_string(i);
            tag.SetTitle(title);
            tag.SetAlbum("Album " + std::to_string(i / AlbumSize));
            WriteFile(FPaths[i], std::string_view(audio).substr(0, FileSize(i) - TrailerBytes), tag.TrailerBytes());
            m3u += "#EXTINF:215,Larkspur - " + title + "\r\n" + EntryName(i) + "\r\n";
        }
        WriteWhole(FM3U, m3u);
        SyncFolder(FRoot);
        WriteWhole(stamp.string(), Stamp());
        SyncFolder(FRoot);
    }

    const std::vector<std::string>& Paths() const { return FPaths; }
    const std::string& M3U() const { return FM3U; }

private:
    static std::string EntryName(int I)
    {
        char name[48];
        std::snprintf(name, sizeof name, "Music/Album %03d/%06d.mp3", I / AlbumSize, I);
        return name;
    }

    // Creates or replaces the file with the audio, then the trailer.
    static void WriteFile(const std::string& Path, std::string_view Audio, std::string_view Trailer)
    {
        const int fd = ::open(Path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0)
            throw std::system_error(errno, std::generic_category(), "open " + Path);
        iovec parts[2] = {{const_cast<char*>(Audio.data()), Audio.size()},
                          {const_cast<char*>(Trailer.data()), Trailer.size()}};
        const bool ok = ::writev(fd, parts, 2) == static_cast<ssize_t>(Audio.size() + Trailer.size());
        if (::close(fd) != 0 || !ok)
            throw std::runtime_error("cannot write " + Path);
    }

    std::filesystem::path FRoot;
    std::vector<std::string> FPaths;
    std::string FM3U;
};

// Whether this process may drop the page cache: root, and the file writable
// (a read-only /proc in a container is not).
bool CanDropCaches()
{
    return ::geteuid() == 0 && ::access(DropCachesFile, W_OK) == 0;
}

// Writes back every dirty page, then drops the page cache, dentries and
// inodes; false (and the benchmark skipped) when the kernel refuses.
bool DropCaches(benchmark::State& State)
{
    ::sync();
    const int fd = ::open(DropCachesFile, O_WRONLY | O_CLOEXEC);
    const bool ok = fd >= 0 && ::write(fd, "3", 1) == 1;
    const int error = errno;
    if (fd >= 0)
        ::close(fd);
    if (!ok)
        State.SkipWithError((std::string("cannot drop the page cache: ") + std::strerror(error)).c_str());
    return ok;
}

// Everything the rows share, made by the first row that runs: nothing is
// written unless a row runs and may drop the cache.
class TColdBench {
public:
    // Makes the files and the windows on first use; false (and the benchmark
    // skipped) when they cannot be used.
    bool Ready(benchmark::State& State)
    {
        if (!CanDropCaches()) {
            State.SkipWithError(NotRoot);
            return false;
        }
        if (!FError.empty()) {
            State.SkipWithError(FError.c_str());
            return false;
        }
        if (FListing[false])
            return true;
        try {
            FFiles.Make();
            FPool = std::make_unique<TTailPrefetch>();
            for (const bool Prefetch : {false, true}) {
                FListing[Prefetch] = MakeWindow(Prefetch);
                FUpdating[Prefetch] = MakeUpdatingWindow(Prefetch);
            }
        } catch (const std::exception& e) {
            FError = std::string("set-up: ") + e.what();
            FListing[false].reset();
            State.SkipWithError(FError.c_str());
            return false;
        }
        return true;
    }

    const TColdFiles& Files() const { return FFiles; }
    // The windows with the prefetch pool, as the program runs, and without it.
    TfrmMain& Listing(bool Prefetch) { return *FListing[Prefetch]; }
    TfrmMain& Updating(bool Prefetch) { return *FUpdating[Prefetch]; }
    // A pool as the window's, for the rows that feed one themselves.
    TTailPrefetch& Pool() { return *FPool; }
    int Boxes() const { return FBoxes; }
    // A new number for each update pass of this run.
    int NextPass() { return ++FPasses; }

private:
    // A window listing the files through their playlist, all selected, whose
    // property list shows the first file's tag.
    static std::unique_ptr<TfrmMain> MakeWindow(bool Prefetch)
    {
        auto form = std::make_unique<TfrmMain>();
        if (!Prefetch)
            form->FPrefetch.reset();
        return form;
    }

    std::unique_ptr<TfrmMain> MakeUpdatingWindow(bool Prefetch)
    {
        ReplaceMessageBoxes(std::make_unique<TNotedBoxes>("bench_cold", FBoxes));
        auto form = MakeWindow(Prefetch);
        form->LoadM3UPlaylist(FFiles.M3U());
        form->btnCheckAllClick(form->imgSelectAll);
        if (form->lvFiles->Count() != FileCount || form->lvTag->Count() != PropertyRowCount)
            throw std::runtime_error("the update's window does not list and show the files");
        return form;
    }

    TColdFiles FFiles;
    int FBoxes = 0;
    int FPasses = 0;
    std::string FError;
    std::unique_ptr<TTailPrefetch> FPool;
    std::unique_ptr<TfrmMain> FListing[2];
    std::unique_ptr<TfrmMain> FUpdating[2];
};

// Whether a pass starts on a dropped cache, or on one that an untimed pass
// just before it filled (the same work with every file in memory: what the
// window's own reads and writes cost when the device costs nothing).
enum class TCache { Dropped, Warm };

// Runs Pass once per iteration on a dropped (or warmed) cache, timing the
// pass alone. Before is the untimed preparation of each pass; Pass answers an
// error message, empty when it went right.
template <typename TBefore, typename TPass>
void ColdPasses(benchmark::State& State, TColdBench& Bench, TBefore&& Before, TPass&& Pass,
                TCache Cache = TCache::Dropped)
{
    if (!Bench.Ready(State))
        return;
    double busy = 0; // the window thread's own CPU seconds in the passes
    for (auto _ : State) {
        std::string error;
        try {
            if (Cache == TCache::Warm) {
                Before();
                error = Pass();
                // Written back as before a cold pass, so that both passes
                // find the same dirty pages and journal: none.
                ::sync();
            }
            Before();
            if (Cache == TCache::Dropped && !DropCaches(State))
                break;
            const auto start = std::chrono::steady_clock::now();
            const double cpu = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
            if (error.empty())
                error = Pass();
            busy += CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - cpu;
            State.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        } catch (const std::exception& e) {
            error = e.what();
        }
        if (!error.empty()) {
            State.SkipWithError(error.c_str());
            break;
        }
    }
    SetEntries(State, FileCount);
    // Against the wall time: how much of a pass the window thread worked,
    // and how much it waited.
    if (State.iterations() > 0)
        State.counters["thread_cpu_us_per_file"] = 1e6 * busy / static_cast<double>(State.iterations()) /
            static_cast<double>(FileCount);
}

// The floor over every path on Threads threads, each taking the next path in
// order; read only when Trailer is empty, else read then written with it.
// Answers the first path that failed, empty when none did.
std::string ParallelFloor(const std::vector<std::string>& Paths, int Threads, std::string_view Trailer)
{
    constexpr std::size_t None = std::numeric_limits<std::size_t>::max();
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> failed{None};
    const auto work = [&] {
        char trailer[TrailerBytes];
        for (std::size_t i = next++; i < Paths.size(); i = next++) {
            const bool ok = ReadFloorOnce(Paths[i], trailer, TFloorLock::None) &&
                (Trailer.empty() || WriteFloorOnce(Paths[i], Trailer, TFloorLock::None));
            benchmark::DoNotOptimize(trailer);
            std::size_t none = None;
            if (!ok)
                failed.compare_exchange_strong(none, i);
        }
    };
    if (Threads == 1) {
        work();
    } else {
        std::vector<std::jthread> pool;
        for (int t = 0; t < Threads; ++t)
            pool.emplace_back(work);
    }
    return failed == None ? std::string() : "floor failed on " + Paths[failed];
}

void Floor(benchmark::State& State, TColdBench& Bench, int Threads, std::string_view Trailer)
{
    ColdPasses(
        State, Bench, [] {}, [&] { return ParallelFloor(Bench.Files().Paths(), Threads, Trailer); });
}

void Listing(benchmark::State& State, TColdBench& Bench, bool Prefetch, TCache Cache = TCache::Dropped)
{
    ColdPasses(
        State, Bench, [&] { Bench.Listing(Prefetch).ClearEntries(); },
        [&]() -> std::string {
            TfrmMain& form = Bench.Listing(Prefetch);
            form.LoadM3UPlaylist(Bench.Files().M3U());
            if (form.lvFiles->Count() != FileCount)
                return "the playlist was not listed";
            // The caption of the tag the last file holds now (the other rows
            // change it).
            TID3TagV1 tag(nullptr);
            tag.LoadFromFile(Bench.Files().Paths().back());
            if (form.lvFiles->Caption(FileCount - 1) != tag.Artist() + " - " + tag.Title())
                return "the last file's caption is not its tag's";
            return {};
        },
        Cache);
}

// The update's own system calls file after file on this thread, the names
// offered to the pool (when Prefetch) as far ahead as the window offers them.
void SequentialFloor(benchmark::State& State, TColdBench& Bench, std::string_view Trailer, bool Prefetch,
                     TCache Cache = TCache::Dropped)
{
    ColdPasses(
        State, Bench, [] {},
        [&]() -> std::string {
            std::string failed;
            ForEachPrefetched(Prefetch ? &Bench.Pool() : nullptr, Bench.Files().Paths(), [&](const std::string& Path) {
                if (failed.empty() && !UpdateFloorOnce(Path, Trailer))
                    failed = Path;
            });
            return failed.empty() ? std::string() : "floor failed on " + failed;
        },
        Cache);
}

// Each pass writes a title of its own (this process's and the pass's
// number), so that its check cannot pass on what an earlier pass or run
// left in the files.
void Update(benchmark::State& State, TColdBench& Bench, bool Prefetch, TCache Cache = TCache::Dropped)
{
    std::string title;
    ColdPasses(
        State, Bench,
        [&] {
            title = "Cold update " + std::to_string(::getpid()) + "." + std::to_string(Bench.NextPass());
            Bench.Updating(Prefetch).SetTagValue(TPropertyRow::Title, title);
        },
        [&]() -> std::string {
            TfrmMain& form = Bench.Updating(Prefetch);
            const int boxes = Bench.Boxes();
            form.btnSaveFileClick(form.imgUpdate);
            if (Bench.Boxes() != boxes)
                return "a file was not updated";
            if (TrailerOf(Bench.Files().Paths().back()).compare(3, title.size(), title) != 0)
                return "the trailer was not written";
            if (form.lvFiles->Caption(FileCount - 1) != "Larkspur - " + title)
                return "the caption was not refreshed";
            return {};
        },
        Cache);
}

} // namespace

const TBenchProgram BenchProgram{"bench_cold", Repetitions, 0, TBenchApplication::Window};

std::shared_ptr<void> RegisterBenchmarks()
{
    struct TUsed {
        TColdBench Bench;
        std::string Trailer;
    };
    auto used = std::make_shared<TUsed>();
    TID3TagV1 tag(nullptr);
    tag.SetArtist("Larkspur");
    tag.SetTitle("Written by the write floor");
    used->Trailer = tag.TrailerBytes();
    TColdBench& bench = used->Bench;
    const std::string_view trailer = used->Trailer;

    const auto cold = [](benchmark::internal::Benchmark* B) {
        B->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
    };
    for (const int threads : {1, ParallelThreads}) {
        const std::string n = std::to_string(threads);
        cold(benchmark::RegisterBenchmark(("BM_ColdReadFloor/" + n).c_str(),
                                          [&bench, threads](benchmark::State& S) { Floor(S, bench, threads, {}); }));
        cold(benchmark::RegisterBenchmark(
            ("BM_ColdWriteFloor/" + n).c_str(),
            [&bench, threads, trailer](benchmark::State& S) { Floor(S, bench, threads, trailer); }));
    }
    cold(benchmark::RegisterBenchmark("BM_ColdListM3U", [&bench](benchmark::State& S) { Listing(S, bench, true); }));
    cold(benchmark::RegisterBenchmark("BM_ColdListM3UNoPrefetch",
                                      [&bench](benchmark::State& S) { Listing(S, bench, false); }));
    cold(benchmark::RegisterBenchmark("BM_ColdUpdate", [&bench](benchmark::State& S) { Update(S, bench, true); }));
    cold(benchmark::RegisterBenchmark("BM_ColdUpdateNoPrefetch",
                                      [&bench](benchmark::State& S) { Update(S, bench, false); }));
    for (const bool prefetch : {true, false}) {
        const std::string off = prefetch ? "" : "NoPrefetch";
        cold(benchmark::RegisterBenchmark(
            ("BM_ColdSequentialFloor" + off).c_str(),
            [&bench, trailer, prefetch](benchmark::State& S) { SequentialFloor(S, bench, trailer, prefetch); }));
        cold(benchmark::RegisterBenchmark(("BM_WarmSequentialFloor" + off).c_str(),
                                          [&bench, trailer, prefetch](benchmark::State& S) {
                                              SequentialFloor(S, bench, trailer, prefetch, TCache::Warm);
                                          }));
    }
    // The same work with every file in memory, on the window without the pool.
    cold(benchmark::RegisterBenchmark("BM_WarmListM3U",
                                      [&bench](benchmark::State& S) { Listing(S, bench, false, TCache::Warm); }));
    cold(benchmark::RegisterBenchmark("BM_WarmUpdate",
                                      [&bench](benchmark::State& S) { Update(S, bench, false, TCache::Warm); }));
    return used;
}
