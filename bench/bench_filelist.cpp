// The file list of the main window with many files, each measured against
// the bare system calls of reading the same tags in the same run:
//
// - listing 100,000 tagged files in one batch through AddFileEntry, against
//   100,000 times the read floor (open, fstat, pread of the last 128 bytes,
//   close); and the peak memory that listing adds;
// - SelectAllFiles and UnselectAllFiles over 10,000 and 100,000 entries:
//   every state change reads the first selected file, so each costs about N
//   reads, against N times the read floor; 100,000 must cost ten times
//   10,000;
// - painting the list with 100 and with 100,000 entries (the same cost);
// - start to first paint: the window built, shown and painted.
//
// Repetitions of all benchmarks run in random order; every figure is the
// median of the thread's CPU time, except start to first paint, which is wall
// time (it waits for the platform).

#include <benchmark/benchmark.h>

#include "support/BenchSupport.h"

#include "app/Unit1.h"
#include "platform/ui/Application.h"
#include "platform/ui/ListView.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/PictureButton.h"
#include "tag/ID3TagV1.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QImage>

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
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

constexpr int FileCount = 100000;
constexpr off_t FileSize = 4096;
constexpr off_t TrailerSize = static_cast<off_t>(TID3TagV1::TrailerSize);
constexpr int Repetitions = 5;
constexpr double MinTime = 0.5; // seconds per repetition

// A fresh temporary folder, removed with everything in it at the end.
class TTempFolder {
public:
    explicit TTempFolder(std::string_view Prefix)
    {
        std::string path = (std::filesystem::temp_directory_path() / (std::string(Prefix) + "-XXXXXX")).string();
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

// A file's number in its tag: six digits, so that every caption is as long
// as every other and painting costs the same wherever the list stands.
std::string Number(int I)
{
    char text[16];
    std::snprintf(text, sizeof text, "%06d", I);
    return text;
}

// 100,000 files of 4 KiB, each ending in a tag of its own
// ("Artist nnnnnn" - "Title of song nnnnnn"), made once per run.
class TBenchFiles {
public:
    TBenchFiles() : FRoot("larkspur-bench-files")
    {
        TID3TagV1 tag(nullptr);
        tag.SetAlbum("One Hundred Thousand Files");
        tag.SetYear(2024);
        tag.SetGenre(13);
        const std::string body(FileSize - TrailerSize, '\x55');
        FPaths.reserve(FileCount);
        for (int i = 0; i < FileCount; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "%06d Some Song.mp3", i);
            FPaths.push_back((FRoot.Path() / name).string());
            tag.SetArtist("Artist " + Number(i));
            tag.SetTitle("Title of song " + Number(i));
            if (!Write(FPaths.back(), body + tag.TrailerBytes()))
                throw std::runtime_error("cannot write " + FPaths.back());
        }
    }

    const std::vector<std::string>& Paths() const { return FPaths; }

private:
    static bool Write(const std::string& Path, std::string_view Bytes)
    {
        const int fd = ::open(Path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0)
            return false;
        const bool ok = ::write(fd, Bytes.data(), Bytes.size()) == static_cast<ssize_t>(Bytes.size());
        return ::close(fd) == 0 && ok;
    }

    TTempFolder FRoot;
    std::vector<std::string> FPaths;
};

// Any box (an error that left a handler) is noted and answered at once: a
// benchmark never waits for a dialog.
class TNotedBoxes : public IMessageBoxes {
public:
    TModalResult Show(const TMessageBox& Box) override
    {
        std::fprintf(stderr, "bench_filelist: box \"%s\": %s\n", Box.Caption.c_str(), Box.Text.c_str());
        ++Count;
        return TModalResult::Ok;
    }
    int Count = 0;
};

long MaxRssKiB()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// open, fstat, pread of the trailer, close: the least any reader of the tag
// must do. The locked floor adds the shared flock that the tag component
// takes for its share mode, to show how much of a gap is the lock.
enum class TFloor { Bare, Locked };

bool ReadTrailer(const std::string& Path, char* Trailer, TFloor Floor)
{
    const int fd = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    const bool ok = (Floor == TFloor::Bare || ::flock(fd, LOCK_SH | LOCK_NB) == 0) && ::fstat(fd, &st) == 0 &&
                    ::pread(fd, Trailer, TrailerSize, st.st_size - TrailerSize) == TrailerSize;
    ::close(fd);
    return ok;
}

// Selects or deselects every entry without running the change handler: the
// untimed set-up of the selection benchmarks.
void SetAllQuietly(TListView& List, bool Selected)
{
    auto handler = std::exchange(List.OnChange, nullptr);
    for (int i = 0; i < List.Count(); ++i)
        List.SetSelected(i, Selected);
    List.OnChange = std::move(handler);
}

// Shared by the benchmarks: the files, the boxes and one shown window per
// number of entries, each filled once.
class TBench {
public:
    explicit TBench(TNotedBoxes& Boxes) : FBoxes(Boxes) {}

    const TBenchFiles Files;

    bool BoxShown() const { return FBoxes.Count > 0; }

    // A shown window listing the first Items files, nothing selected.
    TfrmMain& FormWith(int Items)
    {
        std::unique_ptr<TfrmMain>& form = FForms[Items];
        if (!form) {
            form = std::make_unique<TfrmMain>();
            List(*form, Items);
            form->show();
            for (int i = 0; i < 5; ++i) // lays out and paints once
                QCoreApplication::processEvents();
        }
        // No selection left over from another benchmark.
        SetAllQuietly(*form->lvFiles, false);
        return *form;
    }

    // Lists the first Items files in one batch, as the drop and the
    // playlists do.
    void List(TfrmMain& Form, int Items) const
    {
        TID3TagV1 tag(nullptr);
        TListUpdate batch(*Form.lvFiles);
        for (int i = 0; i < Items; ++i)
            Form.AddFileEntry(tag, Files.Paths()[static_cast<std::size_t>(i)]);
    }

private:
    TNotedBoxes& FBoxes;
    std::map<int, std::unique_ptr<TfrmMain>> FForms;
};

void ReadFloor(benchmark::State& State, TBench& Bench, TFloor Floor)
{
    char trailer[TID3TagV1::TrailerSize];
    for (auto _ : State) {
        for (const std::string& path : Bench.Files.Paths()) {
            if (!ReadTrailer(path, trailer, Floor)) {
                State.SkipWithError("read failed");
                return;
            }
            benchmark::DoNotOptimize(trailer);
        }
    }
    State.SetItemsProcessed(State.iterations() * FileCount);
}

void ListInOneBatch(benchmark::State& State, TBench& Bench)
{
    TfrmMain& form = Bench.FormWith(0);
    for (auto _ : State) {
        State.PauseTiming();
        form.lvFiles->Clear();
        State.ResumeTiming();
        Bench.List(form, FileCount);
    }
    if (form.lvFiles->Count() != FileCount || form.lvFiles->Caption(FileCount - 1) !=
                                                  "Artist " + Number(FileCount - 1) + " - Title of song " +
                                                      Number(FileCount - 1))
        State.SkipWithError("the files were not listed by their tags");
    form.lvFiles->Clear();
    State.SetItemsProcessed(State.iterations() * FileCount);
}

void SelectAll(benchmark::State& State, TBench& Bench)
{
    const int items = static_cast<int>(State.range(0));
    TfrmMain& form = Bench.FormWith(items);
    for (auto _ : State) {
        form.SelectAllFiles();
        State.PauseTiming();
        SetAllQuietly(*form.lvFiles, false);
        State.ResumeTiming();
    }
    // Every read is that of the first entry.
    if (Bench.BoxShown() || form.idtTag->Title() != "Title of song " + Number(0))
        State.SkipWithError("the files were not read");
    State.SetItemsProcessed(State.iterations() * items);
}

void UnselectAll(benchmark::State& State, TBench& Bench)
{
    const int items = static_cast<int>(State.range(0));
    TfrmMain& form = Bench.FormWith(items);
    for (auto _ : State) {
        State.PauseTiming();
        SetAllQuietly(*form.lvFiles, true);
        State.ResumeTiming();
        form.UnselectAllFiles();
    }
    // The last read is that of the last entry.
    if (Bench.BoxShown() || form.idtTag->Title() != "Title of song " + Number(items - 1))
        State.SkipWithError("the files were not read");
    State.SetItemsProcessed(State.iterations() * items);
}

void Paint(benchmark::State& State, TBench& Bench)
{
    const int items = static_cast<int>(State.range(0));
    TfrmMain& form = Bench.FormWith(items);
    TListView& list = *form.lvFiles;
    {
        auto handler = std::exchange(list.OnChange, nullptr);
        for (int i = 0; i < items; i += 3)
            list.SetSelected(i, true);
        list.OnChange = std::move(handler);
    }
    QCoreApplication::processEvents();
    // In the middle of the list.
    list.MakeVisible(items / 2);
    QImage picture(list.viewport()->size(), QImage::Format_RGB32);
    for (auto _ : State) {
        list.viewport()->render(&picture);
        benchmark::DoNotOptimize(picture.constBits());
    }
}

// Notes the first paint of each of the window's parts.
class TPaintWatch : public QObject {
public:
    explicit TPaintWatch(const std::vector<QObject*>& Parts)
    {
        for (QObject* part : Parts) {
            part->installEventFilter(this);
            FWaiting.push_back(part);
        }
    }
    bool AllPainted() const { return FWaiting.empty(); }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() == QEvent::Paint)
            std::erase(FWaiting, Watched);
        return false;
    }

private:
    std::vector<QObject*> FWaiting;
};

void StartToFirstPaint(benchmark::State& State)
{
    for (auto _ : State) {
        QElapsedTimer clock;
        clock.start();
        auto form = std::make_unique<TfrmMain>();
        TPaintWatch watch({form.get(), form->imgTop, form->imgBottom, form->imgLoad,
                           form->lvFiles->viewport(), form->lvTag->viewport()});
        form->show();
        while (!watch.AllPainted() && clock.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        State.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) * 1e-9);
        if (!watch.AllPainted()) {
            State.SkipWithError("the window was not painted");
            return;
        }
        form.reset();
        QCoreApplication::processEvents();
    }
}

// The console report, and the median time per iteration of each benchmark
// (of its single run when there are no repetitions).
class TRatioReporter : public TMedianReporter {
public:
    using TMedianReporter::TMedianReporter;

protected:
    // Start to first paint waits for the platform: its time is wall time.
    double RunTime(const Run& R) const override
    {
        return R.run_name.function_name == "BM_StartToFirstPaint" ? R.GetAdjustedRealTime() : R.GetAdjustedCPUTime();
    }

public:

    void PrintRatios(long ListingPeakKiB) const
    {
        std::ostream& out = GetOutputStream();
        char line[200];
        auto seconds = [this](const std::string& Name) {
            return Seconds(Name);
        };
        auto print = [&](const char* Format, auto... Values) {
            std::snprintf(line, sizeof line, Format, Values...);
            out << line;
        };
        const double floor = seconds("BM_ReadFloor") / FileCount; // per file
        const double locked = seconds("BM_ReadFloorLocked") / FileCount;
        out << "\n";
        print("read floor: %.2f us per file (open, fstat, pread 128, close); with flock: %.2f us\n", floor * 1e6,
              locked * 1e6);
        const double list = seconds("BM_ListInOneBatch");
        if (list > 0)
            print("list 100,000 files in one batch: %.0f ms (%.2f us per file)\n", list * 1e3, list / FileCount * 1e6);
        print("peak memory added by listing 100,000 files: %.1f MB (target <= 80)\n", ListingPeakKiB / 1024.0);
        for (const char* op : {"BM_SelectAll", "BM_UnselectAll"}) {
            for (int n : {10000, 100000}) {
                const double t = seconds(std::string(op) + "/" + std::to_string(n));
                if (t > 0)
                    print("%s/%d: %.1f ms (%.2f us per entry)\n", op + 3, n, t * 1e3, t / n * 1e6);
            }
        }
        const double paintSmall = seconds("BM_Paint/100");
        const double paintLarge = seconds("BM_Paint/100000");
        if (paintSmall > 0 && paintLarge > 0)
            print("paint: %.1f us with 100 entries, %.1f us with 100,000\n", paintSmall * 1e6, paintLarge * 1e6);
        const double start = seconds("BM_StartToFirstPaint");
        if (start > 0)
            print("start to first paint: %.1f ms\n", start * 1e3);

        out << "\n";
        if (floor > 0 && list > 0)
            print("ratio ListInOneBatch/floor: %.2f (target <= 1.3); against floor+flock: %.2f\n",
                  list / (FileCount * floor), Ratio(list, FileCount * locked));
        for (const char* op : {"BM_SelectAll", "BM_UnselectAll"}) {
            for (int n : {10000, 100000}) {
                const double t = seconds(std::string(op) + "/" + std::to_string(n));
                if (floor > 0 && t > 0)
                    print("ratio %s/%d/floor: %.2f (target <= 2); against floor+flock: %.2f\n", op + 3, n,
                          t / (n * floor), Ratio(t, n * locked));
            }
            const double small = seconds(std::string(op) + "/10000");
            const double large = seconds(std::string(op) + "/100000");
            if (small > 0 && large > 0)
                print("ratio %s 100000/10000: %.2f (linear: 10)\n", op + 3, large / small);
        }
        if (paintSmall > 0 && paintLarge > 0)
            print("ratio Paint 100000/100: %.2f (the same cost: 1)\n", paintLarge / paintSmall);
    }

private:
    // 0 when the floor was not measured (filtered out).
    static double Ratio(double Time, double Floor) { return Floor > 0 ? Time / Floor : 0.0; }

};

// A private runtime folder for Qt, removed at the end.
class TRuntimeFolder {
public:
    TRuntimeFolder()
    {
        if (std::getenv("XDG_RUNTIME_DIR") != nullptr)
            return;
        FFolder = std::make_unique<TTempFolder>("larkspur-bench-runtime");
        ::setenv("XDG_RUNTIME_DIR", FFolder->Path().c_str(), 1);
    }

private:
    std::unique_ptr<TTempFolder> FFolder;
};

// The peak memory that listing 100,000 files in one batch adds to a window,
// measured once before anything else holds long lists.
long ListingPeakKiB(TBench& Bench)
{
    TfrmMain form;
    const long before = MaxRssKiB();
    Bench.List(form, FileCount);
    const long after = MaxRssKiB();
    if (form.lvFiles->Count() != FileCount)
        throw std::runtime_error("listing failed");
    return after - before;
}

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
    auto boxes = std::make_unique<TNotedBoxes>();
    TNotedBoxes& noted = *boxes;
    app.ReplaceMessageBoxes(std::move(boxes));
    app.ReplaceDocumentOpener([](const std::string&) {});

    try {
        TBench bench(noted);
        const long peak = ListingPeakKiB(bench);

        auto ms = [](benchmark::internal::Benchmark* B) { return B->Unit(benchmark::kMillisecond); };
        ms(benchmark::RegisterBenchmark("BM_ReadFloor", ReadFloor, std::ref(bench), TFloor::Bare));
        ms(benchmark::RegisterBenchmark("BM_ReadFloorLocked", ReadFloor, std::ref(bench), TFloor::Locked));
        ms(benchmark::RegisterBenchmark("BM_ListInOneBatch", ListInOneBatch, std::ref(bench)));
        ms(benchmark::RegisterBenchmark("BM_SelectAll", SelectAll, std::ref(bench))->Arg(10000)->Arg(100000));
        ms(benchmark::RegisterBenchmark("BM_UnselectAll", UnselectAll, std::ref(bench))->Arg(10000)->Arg(100000));
        benchmark::RegisterBenchmark("BM_Paint", Paint, std::ref(bench))
            ->Arg(100)
            ->Arg(100000)
            ->Unit(benchmark::kMicrosecond);
        ms(benchmark::RegisterBenchmark("BM_StartToFirstPaint", StartToFirstPaint)->UseManualTime());

        // Colours only on a terminal.
        TRatioReporter reporter(::isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_ColorTabular
                                                        : benchmark::ConsoleReporter::OO_Tabular);
        benchmark::RunSpecifiedBenchmarks(&reporter);
        reporter.PrintRatios(peak);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_filelist: %s\n", e.what());
        return 1;
    }
    benchmark::Shutdown();
    return 0;
}
