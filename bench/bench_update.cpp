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
// update. Repetitions of all benchmarks run in random order; each ratio
// compares the medians of the threads' CPU time (user and kernel).
//
// The files (1,128 bytes each, ending in a tag) are made once in a temporary
// folder and removed at the end. Each window lists its files and selects
// them before any timing, with the file list's events off: every selection
// change would otherwise read the first selected file again.

#include <benchmark/benchmark.h>

#include "support/BenchSupport.h"

#include "app/Unit1.h"
#include "editor/PropertyRows.h"
#include "platform/ui/Application.h"
#include "platform/ui/MessageBoxes.h"
#include "tag/ID3TagV1.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace {

constexpr int SmallCount = 10000;
constexpr int LargeCount = 100000;
constexpr off_t BodySize = 1000;
constexpr off_t TrailerSize = static_cast<off_t>(TID3TagV1::TrailerSize);
constexpr int Repetitions = 5;

bool WriteWhole(const std::string& Path, std::string_view Bytes)
{
    const int fd = ::open(Path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, Bytes.data(), Bytes.size()) == static_cast<ssize_t>(Bytes.size());
    return ::close(fd) == 0 && ok;
}

// LargeCount tagged files in a fresh temporary folder, removed at the end.
class TBenchFiles {
public:
    TBenchFiles()
    {
        std::string root = (std::filesystem::temp_directory_path() / "larkspur-bench-XXXXXX").string();
        if (!::mkdtemp(root.data()))
            throw std::system_error(errno, std::generic_category(), "mkdtemp " + root);
        FRoot = root;
        TID3TagV1 tag(nullptr);
        tag.SetTitle("Written by the set-up");
        tag.SetArtist("Larkspur");
        tag.SetYear(1999);
        tag.SetTrack(3);
        tag.SetGenre(18);
        const std::string bytes = std::string(BodySize, '\x55') + tag.TrailerBytes();
        for (int i = 0; i < LargeCount; ++i) {
            char name[24];
            std::snprintf(name, sizeof name, "%06d.mp3", i);
            FPaths.push_back((FRoot / name).string());
            if (!WriteWhole(FPaths.back(), bytes))
                throw std::runtime_error("cannot write " + FPaths.back());
        }
    }
    ~TBenchFiles()
    {
        std::error_code ignored;
        std::filesystem::remove_all(FRoot, ignored);
    }
    TBenchFiles(const TBenchFiles&) = delete;
    TBenchFiles& operator=(const TBenchFiles&) = delete;

    std::vector<std::string> First(int Count) const
    {
        return {FPaths.begin(), FPaths.begin() + Count};
    }

    // Writes back what earlier benchmarks left dirty, so that their writeback
    // does not land in the next measurement.
    void Settle() const
    {
        const int fd = ::open(FRoot.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            ::syncfs(fd);
            ::close(fd);
        }
    }

    static std::string TrailerOf(const std::string& Path)
    {
        std::string t(TID3TagV1::TrailerSize, '\0');
        const int fd = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return {};
        struct stat st;
        const bool ok =
            ::fstat(fd, &st) == 0 && ::pread(fd, t.data(), t.size(), st.st_size - TrailerSize) == TrailerSize;
        ::close(fd);
        return ok ? t : std::string();
    }

private:
    std::filesystem::path FRoot;
    std::vector<std::string> FPaths;
};

// Counts the boxes the window shows instead of showing them: an update that
// shows one has failed.
class TCountedBoxes : public IMessageBoxes {
public:
    explicit TCountedBoxes(int& Count) : FCount(Count) {}
    TModalResult Show(const TMessageBox&) override
    {
        ++FCount;
        return TModalResult::Ok;
    }

private:
    int& FCount;
};

// A window listing Paths, all selected, whose property list shows the first
// file's tag with a new title and artist.
std::unique_ptr<TfrmMain> MakeWindow(const std::vector<std::string>& Paths)
{
    auto form = std::make_unique<TfrmMain>();
    form->WMDropFiles(form.get(), Paths);
    const auto handler = form->lvFiles->OnChange;
    form->lvFiles->OnChange = nullptr;
    for (int i = 0; i < form->lvFiles->Count(); ++i)
        form->lvFiles->SetSelected(i, true);
    form->lvFiles->OnChange = handler;
    form->lvFilesClick(form->lvFiles); // reads the first selected file once
    if (form->lvTag->Count() != PropertyRowCount)
        throw std::runtime_error("the property list shows no tag");
    form->lvTag->SetSubItem(RowIndex(TPropertyRow::Title), 0, "A Benchmark Title");
    form->lvTag->SetSubItem(RowIndex(TPropertyRow::Artist), 0, "Benchmark Band");
    return form;
}

void ReportPerFile(benchmark::State& State, int Count)
{
    State.SetItemsProcessed(State.iterations() * Count);
}

void Update(benchmark::State& State, TfrmMain& Form, const TBenchFiles& Files, const std::string& LastPath,
            int& Boxes)
{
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
    else if (TBenchFiles::TrailerOf(LastPath).compare(3, 17, "A Benchmark Title") != 0)
        State.SkipWithError("the trailer was not written");
    else if (Form.lvFiles->Caption(Form.lvFiles->Count() - 1) != "Benchmark Band - A Benchmark Title")
        State.SkipWithError("the caption was not refreshed");
    ReportPerFile(State, Form.lvFiles->Count());
}

enum class TFloor { Write, ReadAndWrite, Locked };

bool LockIf(TFloor Floor, int Fd, int Operation)
{
    return Floor != TFloor::Locked || ::flock(Fd, Operation | LOCK_NB) == 0;
}

// open, [flock], fstat, pread of the trailer, close: the read of the tag.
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

// open, [flock], fstat, pread of the old header, close; open, [flock], fstat,
// pwrite of the trailer over the old one, close.
bool WriteTrailer(const std::string& Path, const std::string& Trailer, TFloor Floor)
{
    int fd = ::open(Path.c_str(), O_RDONLY);
    if (fd < 0)
        return false;
    struct stat st;
    char header[3];
    bool ok = LockIf(Floor, fd, LOCK_EX) && ::fstat(fd, &st) == 0 && ::pread(fd, header, 3, st.st_size - TrailerSize) == 3;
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

void Floor(benchmark::State& State, const std::vector<std::string>& Paths, const TBenchFiles& Files, TFloor Kind)
{
    Files.Settle();
    TID3TagV1 tag(nullptr);
    tag.SetTitle("A Benchmark Title");
    tag.SetArtist("Benchmark Band");
    const std::string trailer = tag.TrailerBytes();
    char old[TID3TagV1::TrailerSize];
    for (auto _ : State) {
        for (const std::string& path : Paths) {
            if ((Kind != TFloor::Write && !ReadTrailer(path, old, Kind)) || !WriteTrailer(path, trailer, Kind)) {
                State.SkipWithError("a system call failed");
                return;
            }
        }
        benchmark::DoNotOptimize(old);
    }
    ReportPerFile(State, static_cast<int>(Paths.size()));
}

// The console report, and the median CPU time per iteration of each benchmark
// (of its single run when there are no repetitions).
class TRatioReporter : public TMedianReporter {
public:
    using TMedianReporter::TMedianReporter;

    void PrintRatios() const
    {
        static constexpr struct {
            const char* Label;
            const char* Name;
        } floors[] = {
            {"write floor", "BM_WriteFloor/"},
            {"read+write floor", "BM_ReadWriteFloor/"},
            {"read+write+flock floor", "BM_LockedFloor/"},
        };
        std::ostream& out = GetOutputStream();
        char line[200];
        auto perFile = [this](const std::string& Name, int Count) {
            return Seconds(Name) / Count * 1e6;
        };
        std::snprintf(line, sizeof line, "\n%-16s %8s %12s %17s %23s\n", "CPU us per file", "update", floors[0].Label,
                      floors[1].Label, floors[2].Label);
        out << line;
        for (const int count : {SmallCount, LargeCount}) {
            const std::string n = std::to_string(count);
            std::snprintf(line, sizeof line, "%-16s %8.2f %12.2f %17.2f %23.2f\n", (n + " files").c_str(),
                          perFile("BM_Update/" + n, count), perFile(floors[0].Name + n, count),
                          perFile(floors[1].Name + n, count), perFile(floors[2].Name + n, count));
            out << line;
        }
        out << "\n";
        for (const int count : {SmallCount, LargeCount}) {
            const std::string n = std::to_string(count);
            const double ours = perFile("BM_Update/" + n, count);
            for (const auto& floor : floors) {
                const double base = perFile(floor.Name + n, count);
                if (ours <= 0 || base <= 0)
                    continue;
                std::snprintf(line, sizeof line, "ratio Update/%s / %s: %.2f\n", n.c_str(), floor.Label, ours / base);
                out << line;
            }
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
        std::string folder = (std::filesystem::temp_directory_path() / "larkspur-runtime-XXXXXX").string();
        if (::mkdtemp(folder.data()) == nullptr)
            return;
        FFolder = folder;
        ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    }
    ~TRuntimeFolder()
    {
        std::error_code ignored;
        if (!FFolder.empty())
            std::filesystem::remove_all(FFolder, ignored);
    }
    TRuntimeFolder(const TRuntimeFolder&) = delete;
    TRuntimeFolder& operator=(const TRuntimeFolder&) = delete;

private:
    std::filesystem::path FFolder;
};

} // namespace

int main(int argc, char** argv)
{
    TBenchArgs cli = InitializeBenchmarks(argc, argv, Repetitions);
    if (!cli.Valid)
        return 1;
    int& count = cli.Count;
    std::vector<char*>& args = cli.Values;

    const TRuntimeFolder runtime;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    TApplication app(count, args.data());
    app.SetTitle("MPEG 1 Layer 3 Larkspur");
    int boxes = 0;
    app.ReplaceMessageBoxes(std::make_unique<TCountedBoxes>(boxes));

    try {
        const TBenchFiles files;
        struct TRun {
            int Count;
            std::vector<std::string> Paths;
            std::unique_ptr<TfrmMain> Form;
        };
        std::vector<TRun> runs;
        for (const int n : {SmallCount, LargeCount}) {
            std::vector<std::string> paths = files.First(n);
            auto form = MakeWindow(paths);
            runs.push_back({n, std::move(paths), std::move(form)});
        }
        for (TRun& run : runs) {
            const std::string n = std::to_string(run.Count);
            TfrmMain& form = *run.Form;
            const std::vector<std::string>& paths = run.Paths;
            const auto& f = files;
            benchmark::RegisterBenchmark(("BM_Update/" + n).c_str(), [&form, &f, &paths, &boxes](benchmark::State& S) {
                Update(S, form, f, paths.back(), boxes);
            })->Iterations(1)->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("BM_WriteFloor/" + n).c_str(), [&paths, &f](benchmark::State& S) {
                Floor(S, paths, f, TFloor::Write);
            })->Iterations(1)->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("BM_ReadWriteFloor/" + n).c_str(), [&paths, &f](benchmark::State& S) {
                Floor(S, paths, f, TFloor::ReadAndWrite);
            })->Iterations(1)->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("BM_LockedFloor/" + n).c_str(), [&paths, &f](benchmark::State& S) {
                Floor(S, paths, f, TFloor::Locked);
            })->Iterations(1)->Unit(benchmark::kMillisecond);
        }
        // Colours only on a terminal.
        TRatioReporter reporter(::isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_ColorTabular
                                                        : benchmark::ConsoleReporter::OO_Tabular);
        benchmark::RunSpecifiedBenchmarks(&reporter);
        reporter.PrintRatios();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_update: %s\n", e.what());
        benchmark::Shutdown();
        return 1;
    }
    benchmark::Shutdown();
    return 0;
}
