// A trial, measured in one run: the owner-drawn list view as it is
// (TListView, hand-made over QAbstractScrollArea) against the same face
// carried by QListView with a list model, a delegate for the rows and Qt's
// QItemSelectionModel (TModelListView). The rows of bench_listview, each for
// both: a paint with 100 and with 100,000 items, adding 100,000 items in one
// batch, and selecting every item one by one, then deselecting every item,
// with a change handler that asks for the first selected item (what the
// file list's select-all and deselect-all do).
//
// The trial list's selection grows worse than linearly, so its selection
// rows run over fewer items; the ratio of 10,000 to 1,000 items shows how.

#include <benchmark/benchmark.h>

#include "support/BenchMain.h"
#include "support/Floors.h"

#include "platform/ui/Fonts.h"
#include "platform/ui/ListView.h"
#include "trial/ModelListView.h"

#include <QApplication>
#include <QCoreApplication>
#include <QImage>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int Repetitions = 3;
constexpr double MinTime = 0.5;

std::string Caption(int Item)
{
    const std::string number = std::to_string(Item);
    return "Artist number " + number + " - Title of song " + number;
}

std::string PathOf(int Item)
{
    return "/home/user/Music/Some Album/" + std::to_string(Item) + " Some Song.mp3";
}

// The file list's row: a rounded frame and a clipped caption.
template <class TList>
void DrawRow(TList* Sender, int Item, const QRect& Rect, TOwnerDrawState State)
{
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
}

template <class TList, class TBatch>
std::unique_ptr<TList> MakeFileList(int Items)
{
    auto list = std::make_unique<TList>();
    list->resize(310, 157);
    list->AddColumn(290);
    list->SetMultiSelect(true);
    list->SetFont(SmallFontsPixels(9));
    list->OnDrawItem = [](TList* Sender, int Item, const QRect& Rect, TOwnerDrawState State) {
        DrawRow(Sender, Item, Rect, State);
    };
    {
        TBatch batch(*list);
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

template <class TList, class TBatch>
void Paint(benchmark::State& State)
{
    const auto list = MakeFileList<TList, TBatch>(static_cast<int>(State.range(0)));
    QImage picture(list->viewport()->size(), QImage::Format_RGB32);
    for (auto _ : State) {
        list->viewport()->render(&picture);
        benchmark::DoNotOptimize(picture.constBits());
    }
    SetEntries(State, 1); // per paint
}

template <class TList, class TBatch>
void AddInOneBatch(benchmark::State& State)
{
    const int items = static_cast<int>(State.range(0));
    const auto list = MakeFileList<TList, TBatch>(0);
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
        TBatch batch(*list);
        for (int i = 0; i < items; ++i)
            list->AddItem(captions[static_cast<size_t>(i)], {paths[static_cast<size_t>(i)]});
    }
    SetEntries(State, items);
}

// Selecting every item one by one (Select) or deselecting every item one by
// one after the same (Deselect), the change handler asking for the first
// selected item at each change as the file list's does.
enum class TSelectRow { Select, Deselect };

// AskFirst off: the handler only counts the changes, which leaves the cost of
// the selection model's own bookkeeping.
template <class TList, class TBatch>
void SelectEvery(benchmark::State& State, TSelectRow Row, bool AskFirst)
{
    const int items = static_cast<int>(State.range(0));
    const auto list = MakeFileList<TList, TBatch>(items);
    for (int i = 0; i < items; ++i)
        list->SetSelected(i, false);
    long long firstSum = 0;
    list->OnChange = [&firstSum, AskFirst](TList* Sender, int, TItemChange Change) {
        if (Change == TItemChange::State)
            firstSum += AskFirst ? Sender->Selected() : 1;
    };
    for (auto _ : State) {
        if (Row == TSelectRow::Deselect)
            State.PauseTiming();
        for (int i = 0; i < items; ++i)
            list->SetSelected(i, true);
        if (Row == TSelectRow::Deselect)
            State.ResumeTiming();
        else
            State.PauseTiming();
        for (int i = 0; i < items; ++i)
            list->SetSelected(i, false);
        if (Row == TSelectRow::Select)
            State.ResumeTiming();
        benchmark::DoNotOptimize(firstSum);
    }
    SetEntries(State, items);
}

template <class TList, class TBatch>
void Register(const std::string& Name, const std::vector<int>& SelectSizes)
{
    benchmark::RegisterBenchmark(("BM_Paint/" + Name).c_str(), Paint<TList, TBatch>)
        ->Arg(100)
        ->Arg(100000)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("BM_AddInOneBatch/" + Name).c_str(), AddInOneBatch<TList, TBatch>)
        ->Arg(100000)
        ->Unit(benchmark::kMillisecond);
    for (const auto& [row, label] :
         {std::pair{TSelectRow::Select, "BM_SelectEvery/"}, std::pair{TSelectRow::Deselect, "BM_DeselectEvery/"}}) {
        for (const bool askFirst : {true, false}) {
            auto* bench = benchmark::RegisterBenchmark((label + Name + (askFirst ? "" : "/counting")).c_str(),
                                                       SelectEvery<TList, TBatch>, row, askFirst);
            for (int size : SelectSizes)
                bench->Arg(size);
            bench->Unit(benchmark::kMillisecond);
        }
    }
}

} // namespace

const TBenchProgram BenchProgram{"bench_listview_trial", Repetitions, MinTime, TBenchApplication::Qt};

std::shared_ptr<void> RegisterBenchmarks()
{
    Register<TListView, TListUpdate>("today", {1000, 10000, 100000});
    Register<TModelListView, TModelListUpdate>("model", {1000, 3000});
    return nullptr;
}
