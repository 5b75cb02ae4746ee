// The file list of the main window with many files, each measured against
// the bare system calls of reading the same tags in the same run:
//
// - listing 100,000 tagged files in one batch through AddFileEntry, against
//   100,000 times the read floor (support/Floors.h); and the peak memory
//   that listing adds;
// - dropping the same 100,000 files on the window: the drop event with the
//   desktop's URI list, each URI decoded, then listed as above; and the
//   decoding of that list alone;
// - SelectAllFiles and UnselectAllFiles over 10,000 and 100,000 entries:
//   N state changes and one read of the first selected file at the end,
//   against N times the read floor; 100,000 must cost ten times 10,000;
// - painting the list with 100 and with 100,000 entries (the same cost);
// - start to first paint: the window built, shown and painted.
//
// Repetitions of all benchmarks run in random order; scripts/bench takes the
// median of the thread's CPU time, except for start to first paint, which is
// wall time (it waits for the platform).

#include <benchmark/benchmark.h>

#include "support/BenchFiles.h"
#include "support/BenchMain.h"
#include "support/Floors.h"
#include "support/NotedBoxes.h"

#include "app/Unit1.h"
#include "platform/system/FileUri.h"
#include "platform/system/UriList.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/Application.h"
#include "platform/ui/ListView.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/PictureButton.h"
#include "platform/ui/Shell.h"
#include "tag/ID3TagV1.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QElapsedTimer>
#include <QEvent>
#include <QImage>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <utility>
#include <vector>

namespace {

constexpr int FileCount = 100000;
constexpr off_t FileSize = 4096;
constexpr int Repetitions = 5;
constexpr double MinTime = 0.5; // seconds per repetition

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
        const std::string body = MpegAudio(FileSize - TrailerBytes);
        FPaths.reserve(FileCount);
        for (int i = 0; i < FileCount; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "%06d Some Song.mp3", i);
            FPaths.push_back((FRoot.Path() / name).string());
            tag.SetArtist("Artist " + Number(i));
            tag.SetTitle("Title of song " + Number(i));
            WriteWhole(FPaths.back(), body + tag.TrailerBytes());
        }
    }

    const std::vector<std::string>& Paths() const { return FPaths; }

private:
    TTempFolder FRoot;
    std::vector<std::string> FPaths;
};

long MaxRssKiB()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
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
    const TBenchFiles Files;
    int Boxes = 0; // the boxes the windows showed (support/NotedBoxes.h)

    bool BoxShown() const { return Boxes > 0; }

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
    std::map<int, std::unique_ptr<TfrmMain>> FForms;
};

void ReadFloor(benchmark::State& State, TBench& Bench, TFloorLock Lock)
{
    for (auto _ : State)
        if (!ReadFloorPass(State, Bench.Files.Paths(), Lock))
            return;
    SetEntries(State, FileCount);
}

// The peak memory that listing adds is measured once, before any benchmark
// (ListingPeakKiB); it is reported with the listing, in MB.
void ListInOneBatch(benchmark::State& State, TBench& Bench, long PeakKiB)
{
    State.counters["peak_MB"] = benchmark::Counter(static_cast<double>(PeakKiB) / 1024.0);
    TfrmMain& form = Bench.FormWith(0);
    for (auto _ : State) {
        State.PauseTiming();
        form.ClearEntries();
        State.ResumeTiming();
        Bench.List(form, FileCount);
    }
    if (form.lvFiles->Count() != FileCount ||
        form.lvFiles->Caption(FileCount - 1) !=
            "Artist " + Number(FileCount - 1) + " - Title of song " + Number(FileCount - 1))
        State.SkipWithError("the files were not listed by their tags");
    form.ClearEntries();
    SetEntries(State, FileCount);
}

// The "text/uri-list" a file manager hands over for the files: each path
// with every byte but the unreserved ones and "/" escaped, lines ended by
// CR LF.
QByteArray UriList(const std::vector<std::string>& Paths)
{
    QByteArray list;
    for (const std::string& path : Paths) {
        list += "file://";
        for (const char c : path) {
            const auto byte = static_cast<unsigned char>(c);
            if (std::isalnum(byte) || std::strchr("-._~/", c)) {
                list += c;
            } else {
                char escape[4];
                std::snprintf(escape, sizeof escape, "%%%02X", byte);
                list += escape;
            }
        }
        list += "\r\n";
    }
    return list;
}

void DropFiles(benchmark::State& State, TBench& Bench)
{
    TfrmMain& form = Bench.FormWith(0);
    QMimeData data;
    data.setData(QStringLiteral("text/uri-list"), UriList(Bench.Files.Paths()));
    const QPointF at(100, 50);
    for (auto _ : State) {
        State.PauseTiming();
        form.ClearEntries();
        State.ResumeTiming();
        // As the desktop delivers it: the drag enters, then drops.
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&form, &enter);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&form, &drop);
    }
    if (Bench.BoxShown() || form.lvFiles->Count() != FileCount ||
        form.EntryPath(FileCount - 1) != Bench.Files.Paths().back() ||
        form.lvFiles->Caption(FileCount - 1) !=
            "Artist " + Number(FileCount - 1) + " - Title of song " + Number(FileCount - 1))
        State.SkipWithError("the dropped files were not listed by their tags");
    form.ClearEntries();
    SetEntries(State, FileCount);
}

// The names of the drop's URI list, as the drop event decodes them.
void DecodeDropList(benchmark::State& State, TBench& Bench)
{
    const QByteArray list = UriList(Bench.Files.Paths());
    const std::string_view text(list.constData(), static_cast<std::size_t>(list.size()));
    std::size_t named = 0;
    for (auto _ : State) {
        std::vector<std::string> names;
        for (const std::string_view uri : UriListEntries(text))
            names.push_back(LocalPathFromFileUri(uri).value_or(std::string()));
        named = names.size();
        benchmark::DoNotOptimize(names.data());
    }
    if (named != Bench.Files.Paths().size())
        State.SkipWithError("the list was not decoded");
    SetEntries(State, FileCount);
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
    SetEntries(State, items);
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
    SetEntries(State, items);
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
    SetEntries(State, 1); // per paint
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
        TPaintWatch watch({form.get(), form->imgTop, form->imgBottom, form->imgLoad, form->lvFiles->viewport(),
                           form->lvTag->viewport()});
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
    SetEntries(State, 1);
}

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

const TBenchProgram BenchProgram{"bench_filelist", Repetitions, MinTime, TBenchApplication::Window};

std::shared_ptr<void> RegisterBenchmarks()
{
    // The files, then the boxes the windows' messages go to.
    auto used = std::make_shared<TBench>();
    ReplaceMessageBoxes(std::make_unique<TNotedBoxes>("bench_filelist", used->Boxes));
    ReplaceDocumentOpener([](const std::string&) { return true; });
    TBench& bench = *used;
    const long peak = ListingPeakKiB(bench);

    auto ms = [](benchmark::internal::Benchmark* B) { return B->Unit(benchmark::kMillisecond); };
    ms(benchmark::RegisterBenchmark("BM_ReadFloor", ReadFloor, std::ref(bench), TFloorLock::None));
    ms(benchmark::RegisterBenchmark("BM_ReadFloorLocked", ReadFloor, std::ref(bench), TFloorLock::Flock));
    ms(benchmark::RegisterBenchmark("BM_ListInOneBatch", ListInOneBatch, std::ref(bench), peak));
    ms(benchmark::RegisterBenchmark("BM_DropFiles", DropFiles, std::ref(bench)));
    ms(benchmark::RegisterBenchmark("BM_DecodeDropList", DecodeDropList, std::ref(bench)));
    ms(benchmark::RegisterBenchmark("BM_SelectAll", SelectAll, std::ref(bench))->Arg(10000)->Arg(100000));
    ms(benchmark::RegisterBenchmark("BM_UnselectAll", UnselectAll, std::ref(bench))->Arg(10000)->Arg(100000));
    benchmark::RegisterBenchmark("BM_Paint", Paint, std::ref(bench))
        ->Arg(100)
        ->Arg(100000)
        ->Unit(benchmark::kMicrosecond);
    ms(benchmark::RegisterBenchmark("BM_StartToFirstPaint", StartToFirstPaint)->UseManualTime());
    return used;
}
