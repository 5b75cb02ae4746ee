/*
 * Keeps the items in a vector and shows them through a Qt list view whose model and delegate only
 * refer back to the list. The vector may run ahead of the view: in a batch, items are added
 * silently, and the outermost EndUpdate announces them as one insertion. The selection lives in
 * Qt's selection model alone, and its changes are passed on row by row to OnChange. The delegate
 * lends OnDrawItem a canvas for one row at a time.
 */
#include "trial/ModelListView.h"

#include "platform/system/CodePages.h"

#include <QItemSelectionModel>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <utility>

class TModelListView::TModel : public QAbstractListModel {
public:
    explicit TModel(TModelListView& List) : FList(List) {}

    // Answers with the rows announced so far, not Count(), because Qt needs the old count until an
    // insertion has begun. A row added in an open batch therefore has no valid index yet, and
    // selecting it does nothing.
    int rowCount(const QModelIndex& Parent) const override { return Parent.isValid() ? 0 : FList.FShownRows; }

    QVariant data(const QModelIndex& Index, int Role) const override
    {
        if (Role != Qt::DisplayRole || !Index.isValid())
            return {};
        return FList.DisplayCaption(Index.row());
    }

    void BeginInsert(int First, int Last) { beginInsertRows({}, First, Last); }
    void EndInsert() { endInsertRows(); }
    void BeginReset() { beginResetModel(); }
    void EndReset() { endResetModel(); }

private:
    TModelListView& FList;
};

class TModelListView::TDelegate : public QAbstractItemDelegate {
public:
    explicit TDelegate(TModelListView& List) : FList(List) {}

    void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override
    {
        if (!FList.OnDrawItem)
            return;
        TCanvas canvas(*Painter);
        // Canvas() may be used only inside OnDrawItem: the canvas is a local, and the pointer is
        // cleared once the handler returns.
        FList.FCanvas = &canvas;
        TOwnerDrawState state;
        state.setFlag(TOwnerDrawFlag::Selected, Option.state.testFlag(QStyle::State_Selected));
        state.setFlag(TOwnerDrawFlag::Focused, Option.state.testFlag(QStyle::State_HasFocus));
        canvas.SetFont(FList.font());
        canvas.SetFontColor(FList.FFontColor);
        canvas.SetBrushColor(FList.FColor);
        FList.OnDrawItem(&FList, Index.row(), Option.rect, state);
        FList.FCanvas = nullptr;
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        return {FList.FRowsWidth, RowHeight};
    }

private:
    TModelListView& FList;
};

TModelListView::TModelListView(QWidget* Parent)
    : QListView(Parent), FModel(std::make_unique<TModel>(*this)), FDelegate(std::make_unique<TDelegate>(*this))
{
    setFrameShape(QFrame::NoFrame);
    setUniformItemSizes(true);
    setLayoutMode(QListView::SinglePass);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, FColor);
    palette.setColor(QPalette::Window, FColor);
    setPalette(palette);
    setModel(FModel.get());
    setItemDelegate(FDelegate.get());
    // Must follow setModel(), which gives the view a new selection model; one set later would not
    // be connected.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& Selected, const QItemSelection& Deselected) {
                SelectionChanged(Selected, Deselected);
            });
}

TModelListView::~TModelListView()
{
    // The delegate member is destroyed before the QListView base, so the view lets go of it while
    // it still exists.
    setItemDelegate(nullptr);
}

void TModelListView::SetMultiSelect(bool On)
{
    setSelectionMode(On ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

int TModelListView::AddItem(std::string Caption, std::vector<std::string> SubItems)
{
    FItems.push_back(TItem{std::move(Caption), std::move(SubItems)});
    const int item = Count() - 1;
    if (FUpdateCount == 0) {
        FModel->BeginInsert(item, item);
        FShownRows = Count();
        FModel->EndInsert();
    }
    return item;
}

void TModelListView::Clear()
{
    // The reset empties the selection without a selectionChanged signal, so OnChange is not called
    // for rows that were selected.
    FModel->BeginReset();
    FItems.clear();
    FShownRows = 0;
    FModel->EndReset();
}

QString TModelListView::DisplayCaption(int Item) const
{
    return QString::fromStdString(SystemTextToUtf8(FItems.at(static_cast<size_t>(Item)).Caption));
}

bool TModelListView::IsSelected(int Item) const
{
    return selectionModel()->isSelected(FModel->index(Item));
}

void TModelListView::SetSelected(int Item, bool On)
{
    selectionModel()->select(FModel->index(Item), On ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
}

int TModelListView::Selected() const
{
    int first = -1;
    // The ranges come in no fixed order: 5 to 7 followed by 2 to 3 gives 2.
    for (const QItemSelectionRange& range : selectionModel()->selection())
        if (first < 0 || range.top() < first)
            first = range.top();
    return first;
}

// One State change for each row whose selection changed, in row order.
void TModelListView::SelectionChanged(const QItemSelection& Selected, const QItemSelection& Deselected)
{
    if (!OnChange)
        return;
    // Moving the selection from row 2 to row 5 reports 2, then 5; both calls already see the new
    // selection.
    for (const QItemSelection* changed : {&Deselected, &Selected})
        for (const QItemSelectionRange& range : *changed)
            for (int row = range.top(); row <= range.bottom(); ++row)
                OnChange(this, row, TItemChange::State);
}

void TModelListView::BeginUpdate()
{
    ++FUpdateCount;
}

void TModelListView::EndUpdate()
{
    // Inner calls of nested batches stop here, and so does a call without a BeginUpdate.
    if (FUpdateCount == 0 || --FUpdateCount > 0)
        return;
    // With 3 rows shown and 5 items, rows 3 to 4 are announced.
    if (FShownRows < Count()) {
        FModel->BeginInsert(FShownRows, Count() - 1);
        FShownRows = Count();
        FModel->EndInsert();
    }
}
