#pragma once

#include "platform/ui/Canvas.h"
#include "platform/ui/ListView.h"

#include <QAbstractListModel>
#include <QListView>
#include <QStyledItemDelegate>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// A trial: the face of TListView that the file list's hot paths use (items
// added in a batch, one item selected or deselected at a time with a change
// handler that asks for the first selected item, owner-drawn rows), carried
// by QListView over a list model, with the selection kept by Qt's
// QItemSelectionModel and the rows drawn by a delegate. It exists to be
// measured against TListView in the same run (bench_listview_trial).
class TModelListView : public QListView {
public:
    using TChangeEvent = std::function<void(TModelListView* Sender, int Item, TItemChange Change)>;
    using TDrawItemEvent =
        std::function<void(TModelListView* Sender, int Item, const QRect& Rect, TOwnerDrawState State)>;

    static constexpr int RowHeight = TListView::RowHeight;

    explicit TModelListView(QWidget* Parent = nullptr);
    ~TModelListView() override;

    void AddColumn(int Width) { FRowsWidth += Width; }
    void SetMultiSelect(bool On);
    void SetFont(const QFont& Font) { setFont(Font); }
    QColor Color() const { return FColor; }

    int Count() const { return static_cast<int>(FItems.size()); }
    int AddItem(std::string Caption, std::vector<std::string> SubItems = {});
    void Clear();
    QString DisplayCaption(int Item) const;

    bool IsSelected(int Item) const;
    void SetSelected(int Item, bool On);
    // The selected item with the lowest index, or -1, as the selection model
    // knows it.
    int Selected() const;

    void BeginUpdate();
    void EndUpdate();

    TCanvas& Canvas() const { return *FCanvas; }

    TChangeEvent OnChange;
    TDrawItemEvent OnDrawItem;

private:
    class TModel;
    class TDelegate;
    friend class TModel;
    friend class TDelegate;

    struct TItem {
        std::string Caption;
        std::vector<std::string> SubItems;
    };

    void SelectionChanged(const QItemSelection& Selected, const QItemSelection& Deselected);

    std::vector<TItem> FItems;
    std::unique_ptr<TModel> FModel;
    std::unique_ptr<TDelegate> FDelegate;
    int FRowsWidth = 0;
    int FUpdateCount = 0;
    int FShownRows = 0; // the rows the model has told the view of
    QColor FColor{Qt::black};
    QColor FFontColor{Qt::white};
    TCanvas* FCanvas = nullptr;
};

// Keeps a batch of a trial list open.
class TModelListUpdate {
public:
    explicit TModelListUpdate(TModelListView& List) : FList(List) { FList.BeginUpdate(); }
    ~TModelListUpdate() { FList.EndUpdate(); }
    TModelListUpdate(const TModelListUpdate&) = delete;
    TModelListUpdate& operator=(const TModelListUpdate&) = delete;

private:
    TModelListView& FList;
};
