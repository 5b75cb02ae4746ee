// The owner-drawn list view with long lists: a paint must cost the same for
// 100 and for 100,000 items (only the rows in view are drawn); adding
// 100,000 items in one batch; and selecting then deselecting every item one
// by one with a change handler that asks for the first selected item, which
// must grow linearly with the number of items (10,000 against 100,000).
//
// Repetitions of all benchmarks run in random order; scripts/bench compares
// the medians of the threads' CPU time.

#include <benchmark/benchmark.h>

#include "support/BenchFiles.h"
#include "support/BenchMain.h"
#include "support/Floors.h"

#include "platform/ui/Fonts.h"
#include "platform/ui/ListView.h"

#include <QApplication>
#include <QCoreApplication>
#include <QImage>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int Repetitions = 5;
constexpr double MinTime = 0.5; // seconds per repetition

std::string Caption(int Item)
{
    const std::string number = std::to_string(Item);
    return "Artist number " + number + " - Title of song " + number;
}

std::string PathOf(int Item)
{
    return "/home/user/Music/Some Album/" + std::to_string(Item) + " Some Song.mp3";
}

// A list the size of the file list, drawing its rows as the file list does:
// a rounded frame and a clipped caption.
std::unique_ptr<TListView> MakeFileList(int Items)
{
    auto list = std::make_unique<TListView>();
    list->resize(310, 157);
    list->AddColumn(290);
    list->SetMultiSelect(true);
    list->SetFont(SmallFontsPixels(9));
    list->OnDrawItem = [](TListView* Sender, int Item, const QRect& Rect, TOwnerDrawState State) {
        TCanvas& canvas = Sender->Canvas();
        canvas.SetTextClipping(true);
        const bool lit = State & (TOwnerDrawFlag::Selected | TOwnerDrawFlag::Focused | TOwnerDrawFlag::Checked);
        canvas.SetPenColor(lit ? QColor(64, 192, 255) : Sender->Color());
        canvas.SetFontColor(lit ? QColor(Qt::white) : QColor(64, 192, 255));
        const int right = Rect.x() + Rect.width();
        const int bottom = Rect.y() + Rect.height();
        canvas.RoundRect(Rect.x() + 10, Rect.y() + 1, right - 10, bottom, 9, 9);
        canvas.TextRect(QRect(QPoint(Rect.x() + 20, Rect.y() + 2), QPoint(right - 20 - 1, bottom - 1 - 1)), 20,
                        Rect.y() + 2, Sender->DisplayCaption(Item));
    };
    {
        TListUpdate batch(*list);
        for (int i = 0; i < Items; ++i)
            list->AddItem(Caption(i), {PathOf(i)});
    }
    for (int i = 0; i < Items; i += 3)
        list->SetSelected(i, true);
    list->show();
    for (int i = 0; i < 5; ++i) // lays out the scroll bars
        QCoreApplication::processEvents();
    return list;
}

void Paint(benchmark::State& State)
{
    const auto list = MakeFileList(static_cast<int>(State.range(0)));
    QImage picture(list->viewport()->size(), QImage::Format_RGB32);
    for (auto _ : State) {
        list->viewport()->render(&picture);
        benchmark::DoNotOptimize(picture.constBits());
    }
    SetEntries(State, 1); // per paint
}

void AddInOneBatch(benchmark::State& State)
{
    const int items = static_cast<int>(State.range(0));
    const auto list = MakeFileList(0);
    std::vector<std::string> captions;
    std::vector<std::string> paths;
    for (int i = 0; i < items; ++i) {
        captions.push_back(Caption(i));
        paths.push_back(PathOf(i));
    }
    for (auto _ : State) {
        State.PauseTiming();
        list->Clear();
        State.ResumeTiming();
        TListUpdate batch(*list);
        for (int i = 0; i < items; ++i)
            list->AddItem(captions[static_cast<size_t>(i)], {paths[static_cast<size_t>(i)]});
    }
    SetEntries(State, items);
}

void SelectAllThenNone(benchmark::State& State)
{
    const int items = static_cast<int>(State.range(0));
    const auto list = MakeFileList(items);
    for (int i = 0; i < items; ++i)
        list->SetSelected(i, false);
    long long firstSum = 0;
    list->OnChange = [&firstSum](TListView* Sender, int, TItemChange Change) {
        if (Change == TItemChange::State)
            firstSum += Sender->Selected();
    };
    for (auto _ : State) {
        for (int i = 0; i < items; ++i)
            list->SetSelected(i, true);
        for (int i = 0; i < items; ++i)
            list->SetSelected(i, false);
        benchmark::DoNotOptimize(firstSum);
    }
    SetEntries(State, items); // each selected, then deselected
}

} // namespace

const TBenchProgram BenchProgram{"bench_listview", Repetitions, MinTime, TBenchApplication::Qt};

std::shared_ptr<void> RegisterBenchmarks()
{
    benchmark::RegisterBenchmark("BM_Paint", Paint)->Arg(100)->Arg(100000)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_AddInOneBatch", AddInOneBatch)->Arg(100000)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_SelectAllThenNone", SelectAllThenNone)
        ->Arg(10000)
        ->Arg(100000)
        ->Unit(benchmark::kMillisecond);
    return nullptr;
}
