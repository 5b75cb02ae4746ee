// Reading playlists into the window's file list: an M3U and a PLS playlist of
// 100,000 entries naming existing tagged files, each measured against the
// bare system calls of reading the same 100,000 trailers in the same run
// (open, fstat, pread of 128 bytes at the end, close); and a PLS playlist
// that claims 2,147,483,647 entries but holds three, which must read at once.
//
// Repetitions of all benchmarks run in random order, so that page-cache and
// CPU-frequency drift hit both sides alike; each ratio compares the medians
// of the thread's CPU time (user and kernel).

#include <benchmark/benchmark.h>

#include "support/BenchSupport.h"

#include "app/Unit1.h"
#include "platform/ui/Application.h"
#include "platform/ui/ListView.h"
#include "tag/ID3TagV1.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace {

constexpr int EntryCount = 100000;
constexpr off_t FileSize = 1024;
constexpr off_t TrailerSize = static_cast<off_t>(TID3TagV1::TrailerSize);
constexpr int Repetitions = 5;
constexpr double MinTime = 0.5; // seconds per repetition

// A fresh temporary folder, removed with everything in it at the end.
class TTempFolder {
public:
    explicit TTempFolder(const char* Prefix)
    {
        std::string path = (std::filesystem::temp_directory_path() / (std::string(Prefix) + "XXXXXX")).string();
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

void WriteWhole(const std::string& Path, std::string_view Bytes)
{
    const int fd = ::open(Path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        throw std::system_error(errno, std::generic_category(), "open " + Path);
    const bool ok = ::write(fd, Bytes.data(), Bytes.size()) == static_cast<ssize_t>(Bytes.size());
    if (::close(fd) != 0 || !ok)
        throw std::runtime_error("cannot write " + Path);
}

// The files of one run, made once: 100,000 tagged files of 1 KiB in
// "Music/", and beside that folder the playlists naming them by relative
// entries as players write them.
class TBenchFiles {
public:
    TBenchFiles() : FRoot("larkspur-bench-playlists-")
    {
        std::filesystem::create_directory(FRoot.Path() / "Music");
        TID3TagV1 tag(nullptr);
        tag.SetArtist("Larkspur");
        tag.SetAlbum("One Hundred Thousand Files");
        tag.SetYear(2024);
        std::string m3u = "#EXTM3U\r\n";
        std::string pls = "[playlist]\r\n";
        const std::string body(FileSize - TrailerSize, '\x55');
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
        WriteWhole(FHugePLS, "[playlist]\r\nFile1=Music/000001.mp3\r\nFile1073741824=Music/000002.mp3\r\n"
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
// emptied outside the timing.
void LoadPlaylist(benchmark::State& State, TfrmMain& Form, const std::string& Path, TKind Kind, int Expected)
{
    try {
        for (auto _ : State) {
            State.PauseTiming();
            Form.lvFiles->Clear();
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
}

// open, fstat, pread of the trailer, close: for every file.
void ReadFloor(benchmark::State& State, const TBenchFiles& Files)
{
    char trailer[TID3TagV1::TrailerSize];
    for (auto _ : State) {
        for (const std::string& path : Files.Files()) {
            const int fd = ::open(path.c_str(), O_RDONLY);
            struct stat st;
            const bool ok = fd >= 0 && ::fstat(fd, &st) == 0 &&
                            ::pread(fd, trailer, TrailerSize, st.st_size - TrailerSize) == TrailerSize;
            if (fd >= 0)
                ::close(fd);
            if (!ok) {
                State.SkipWithError("read failed");
                return;
            }
            benchmark::DoNotOptimize(trailer);
        }
    }
}

// ---- Report --------------------------------------------------------------

// The console report, and the median CPU time per iteration of each benchmark
// (of its single run when there are no repetitions).
class TRatioReporter : public TMedianReporter {
public:
    using TMedianReporter::TMedianReporter;

    void PrintRatios() const
    {
        std::ostream& out = GetOutputStream();
        char line[200];
        auto seconds = [this](const char* Name) {
            return Seconds(Name);
        };
        const double floor = seconds("BM_ReadFloor");
        std::snprintf(line, sizeof line, "\n%-22s %12s %14s\n", "CPU per playlist", "ms", "us per entry");
        out << line;
        for (const char* name : {"BM_LoadM3U", "BM_LoadPLS", "BM_ReadFloor"}) {
            std::snprintf(line, sizeof line, "%-22s %12.1f %14.2f\n", name, seconds(name) * 1e3,
                          seconds(name) / EntryCount * 1e6);
            out << line;
        }
        out << "\n";
        if (floor > 0) {
            for (const char* name : {"BM_LoadM3U", "BM_LoadPLS"}) {
                if (seconds(name) <= 0)
                    continue;
                std::snprintf(line, sizeof line, "ratio %s/floor: %.2f (target <= 1.3)\n", name + 3,
                              seconds(name) / floor);
                out << line;
            }
        }
        if (const double huge = seconds("BM_LoadHugeCountPLS"); huge > 0) {
            std::snprintf(line, sizeof line, "HugeCountPLS: %.3f ms (target < 10 ms)\n", huge * 1e3);
            out << line;
        }
    }

private:
};

// A private runtime folder for Qt, removed at the end.
class TRuntimeFolder {
public:
    TRuntimeFolder()
    {
        if (std::getenv("XDG_RUNTIME_DIR") != nullptr)
            return;
        FFolder = std::make_unique<TTempFolder>("larkspur-bench-runtime-");
        ::setenv("XDG_RUNTIME_DIR", FFolder->Path().c_str(), 1);
    }

private:
    std::unique_ptr<TTempFolder> FFolder;
};

} // namespace

int main(int argc, char** argv)
{
    TBenchArgs cli = InitializeBenchmarks(argc, argv, Repetitions, MinTime);
    if (!cli.Valid)
        return 1;
    int& count = cli.Count;
    std::vector<char*>& args = cli.Values;

    const TRuntimeFolder runtime;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    TApplication app(count, args.data());
    app.SetTitle("MPEG 1 Layer 3 Larkspur");

    std::unique_ptr<TBenchFiles> files;
    try {
        files = std::make_unique<TBenchFiles>();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "cannot make the files: %s\n", e.what());
        return 1;
    }
    TfrmMain form;

    benchmark::RegisterBenchmark("BM_LoadM3U", [&](benchmark::State& State) {
        LoadPlaylist(State, form, files->M3U(), TKind::M3U, EntryCount);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_LoadPLS", [&](benchmark::State& State) {
        LoadPlaylist(State, form, files->PLS(), TKind::PLS, EntryCount);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_ReadFloor", [&](benchmark::State& State) { ReadFloor(State, *files); })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_LoadHugeCountPLS", [&](benchmark::State& State) {
        LoadPlaylist(State, form, files->HugePLS(), TKind::PLS, 3);
    })->Unit(benchmark::kMicrosecond);

    // Colours only on a terminal.
    TRatioReporter reporter(::isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_ColorTabular
                                                    : benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
