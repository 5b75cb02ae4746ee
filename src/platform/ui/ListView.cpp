/*
 * Runs a scrolling list of fixed-height rows whose drawing is left to the OnDrawItem handler.
 * Mouse and keyboard events end in ClickItem or MoveTo, which change selection and focus through
 * ApplyState, and that reports to OnChange. Handlers run in the middle of these loops and may
 * empty the list, so indices are checked again after a report. Between BeginUpdate and EndUpdate,
 * repaints, scroll ranges and MakeVisible requests are held back and settled at the end. The
 * vertical scroll bar counts rows, the horizontal one pixels.
 */
#include "platform/ui/ListView.h"

#include "platform/system/CodePages.h"
#include "platform/ui/CharSet.h"
#include "platform/ui/Dispatch.h"

#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

namespace {

// Sets the canvas of a paint for as long as the rows are drawn.
class TCanvasScope {
public:
    TCanvasScope(TCanvas*& Slot, TCanvas& Canvas) : FSlot(Slot) { FSlot = &Canvas; }
    ~TCanvasScope() { FSlot = nullptr; }
    TCanvasScope(const TCanvasScope&) = delete;
    TCanvasScope& operator=(const TCanvasScope&) = delete;

private:
    TCanvas*& FSlot;
};

bool HasControl(Qt::KeyboardModifiers Modifiers)
{
    return Modifiers.testFlag(Qt::ControlModifier);
}
bool HasShift(Qt::KeyboardModifiers Modifiers)
{
    return Modifiers.testFlag(Qt::ShiftModifier);
}

} // namespace

TListView::TListView(QWidget* Parent) : QAbstractScrollArea(Parent)
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Without tracking, OnMouseMove would hear of moves only while a button is held.
    viewport()->setMouseTracking(true);
    // Qt no longer clears the viewport before a paint, so paintEvent must fill the whole exposed
    // area itself, even when there are no rows.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(true);
    verticalScrollBar()->setSingleStep(1);
    UpdateScrollBarLook();
    UpdateScrollRanges();
}

TListView::~TListView() = default;

// ---- Columns and look -------------------------------------------------------

int TListView::AddColumn(int Width)
{
    FColumns.push_back(std::max(0, Width));
    UpdateScrollRanges();
    InvalidateAll();
    return ColumnCount() - 1;
}

int TListView::ColumnWidth(int Column) const
{
    // A negative column turns into a huge unsigned number here, so at() throws std::out_of_range
    // for it as for one past the end.
    return FColumns.at(static_cast<size_t>(Column));
}

void TListView::SetColumnWidth(int Column, int Width)
{
    FColumns.at(static_cast<size_t>(Column)) = std::max(0, Width);
    UpdateScrollRanges();
    InvalidateAll();
}

int TListView::RowsWidth() const
{
    int width = 0;
    for (int column : FColumns)
        width += column;
    return width;
}

void TListView::SetColor(const QColor& Color)
{
    FColor = Color;
    UpdateScrollBarLook();
    InvalidateAll();
}

void TListView::SetFont(const QFont& Font)
{
    setFont(Font);
    InvalidateAll();
}

// Thin, flat scroll bars in the list's colours.
void TListView::UpdateScrollBarLook()
{
    // The list fills its own background with the Window colour, so this carries FColor to the
    // parts outside the viewport.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, FColor);
    setPalette(palette);

    // The groove a shade lighter than the list, so that it shows on black.
    const QString groove = QColor(std::min(255, FColor.red() + 28), std::min(255, FColor.green() + 28),
                                  std::min(255, FColor.blue() + 28))
                               .name();
    // A black list gets the groove #1c1c1c (28 = 0x1c); a channel of 240 would give 268 and is
    // capped at 255.
    const QString sheet =
        QStringLiteral(
            "QScrollBar { background: %1; border: none; margin: 0; }"
            "QScrollBar:vertical { width: 10px; }"
            "QScrollBar:horizontal { height: 10px; }"
            "QScrollBar::handle { background: #6a6a6a; border: none; }"
            "QScrollBar::handle:hover { background: #8a8a8a; }"
            "QScrollBar::handle:vertical { min-height: 16px; }"
            "QScrollBar::handle:horizontal { min-width: 16px; }"
            "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; background: none; }"
            "QScrollBar::add-page, QScrollBar::sub-page { background: none; }")
            .arg(groove);
    verticalScrollBar()->setStyleSheet(sheet);
    horizontalScrollBar()->setStyleSheet(sheet);
}

void TListView::SetDisplayText(TDisplayText DisplayText)
{
    FDisplayText = DisplayText;
    InvalidateAll();
}

void TListView::SetCharSet(TCharSet CharSet)
{
    FCharSet = CharSet;
    InvalidateAll();
}

void TListView::SetCaptionTextRule(TCaptionTextRule Rule)
{
    FCaptionTextRule = std::move(Rule);
    InvalidateAll();
}

// System leaves the switch instead of returning, so a value that matches no case is shown as
// system text too.
QString TListView::Display(const std::string& Bytes, TDisplayText How) const
{
    switch (How) {
    case TDisplayText::Cyrillic: return TextOfBytes(TCharSet::Cyrillic, Bytes);
    case TDisplayText::CharSet: return TextOfBytes(FCharSet, Bytes);
    case TDisplayText::System: break;
    }
    return QString::fromStdString(SystemTextToUtf8(Bytes));
}

QString TListView::DisplayCaption(int Item) const
{
    // The rule, when set, picks the decoding for each caption; sub-items do not ask it and use
    // FDisplayText.
    return Display(Caption(Item), FCaptionTextRule ? FCaptionTextRule(*this, Item) : FDisplayText);
}

QString TListView::DisplaySubItem(int Item, int Index) const
{
    // Looked up first so that a bad Item throws even when the texts come from FSubItemSource. A
    // bad Index or a null from the source gives an empty text instead.
    const std::vector<std::string>& subItems = ItemAtIndex(Item).SubItems;
    if (Index < 0)
        return {};
    if (FSubItemSource) {
        const std::string* text = FSubItemSource(Item, Index);
        return text ? Display(*text, FDisplayText) : QString();
    }
    if (static_cast<size_t>(Index) >= subItems.size())
        return {};
    return Display(subItems[static_cast<size_t>(Index)], FDisplayText);
}

void TListView::SetMultiSelect(bool On)
{
    FMultiSelect = On;
    // Leaves only the item that Selected() gives. The focus stays on its row even when that row is
    // deselected.
    if (!On && SelCount() > 1)
        DeselectAll(Selected(), true);
}

// ---- Items ------------------------------------------------------------------

TListView::TItem& TListView::ItemAtIndex(int Item)
{
    if (!Valid(Item))
        throw std::out_of_range("List index out of bounds (" + std::to_string(Item) + ")");
    return FItems[static_cast<size_t>(Item)];
}

const TListView::TItem& TListView::ItemAtIndex(int Item) const
{
    if (!Valid(Item))
        throw std::out_of_range("List index out of bounds (" + std::to_string(Item) + ")");
    return FItems[static_cast<size_t>(Item)];
}

int TListView::AddItem(std::string Caption, std::vector<std::string> SubItems)
{
    FItems.push_back(TItem{std::move(Caption), std::move(SubItems), false, false});
    const int item = Count() - 1;
    // Keeps FSelected at least as large as the list, or Insert in ApplyState would throw. Doubling
    // makes its rebuilds rare: the first item gives room for 64, and the 65th raises that to 130.
    if (item >= FSelected.Size())
        FSelected.Resize(std::max(64, 2 * Count()));
    UpdateScrollRanges();
    InvalidateItem(item);
    FAccessibleEvents.Inserted(item);
    Progress();
    return item;
}

// Drops the items without reporting to OnChange, even for those that were selected. A batch that
// is under way goes on, and its pending MakeVisible is forgotten so that EndUpdate does not scroll
// to a row of the old contents.
void TListView::Clear()
{
    FItems.clear();
    FSelected.Resize(0);
    FFocused = -1;
    FAnchor = -1;
    FPendingVisible = -1;
    ++FGeneration;
    FAccessibleEvents.Reset();
    UpdateScrollRanges();
    InvalidateAll();
}

const std::string& TListView::Caption(int Item) const
{
    // Checks the index before the source is asked, so the source is not called with an item the
    // list does not have.
    const TItem& item = ItemAtIndex(Item);
    return FCaptionSource ? FCaptionSource(Item) : item.Caption;
}

void TListView::SetCaption(int Item, const std::string& Caption)
{
    if (FCaptionSource)
        throw std::logic_error("The list's captions are its owner's");
    TItem& item = ItemAtIndex(Item);
    if (item.Caption == Caption)
        return;
    item.Caption = Caption;
    CaptionChanged(Item);
}

// For captions that come from FCaptionSource: SetCaption refuses those, so the owner changes its
// text first and then calls this to have the row repainted and reported.
void TListView::CaptionChanged(int Item)
{
    TextChanged(Item);
}

void TListView::TextChanged(int Item)
{
    ItemAtIndex(Item); // the bounds check
    InvalidateItem(Item);
    FAccessibleEvents.TextChanged(Item);
    // Comes last because the OnChange handler may empty the list; nothing here may use Item after
    // it.
    ReportChange(Item, TItemChange::Text);
}

const std::vector<std::string>& TListView::SubItems(int Item) const
{
    if (FSubItemSource)
        throw std::logic_error("The list's sub-items are its owner's");
    return ItemAtIndex(Item).SubItems;
}

void TListView::SetSubItem(int Item, int Index, const std::string& Text)
{
    if (FSubItemSource)
        throw std::logic_error("The list's sub-items are its owner's");
    if (Index < 0)
        throw std::out_of_range("Sub-item index out of bounds (" + std::to_string(Index) + ")");
    TItem& item = ItemAtIndex(Item);
    const auto index = static_cast<size_t>(Index);
    if (index < item.SubItems.size() && item.SubItems[index] == Text)
        return;
    // Fills a gap with empty texts: setting index 3 on an item with one sub-item leaves four, of
    // which 1 and 2 are empty. Setting an empty text past the end therefore still counts as a
    // change.
    if (index >= item.SubItems.size())
        item.SubItems.resize(index + 1);
    item.SubItems[index] = Text;
    TextChanged(Item);
}

void TListView::SetSubItemSource(TSubItemSource Source)
{
    FSubItemSource = std::move(Source);
    InvalidateAll();
}

void TListView::SubItemChanged(int Item)
{
    TextChanged(Item);
}

// ---- States -----------------------------------------------------------------

bool TListView::IsSelected(int Item) const
{
    return ItemAtIndex(Item).Selected;
}

bool TListView::IsChecked(int Item) const
{
    return ItemAtIndex(Item).Checked;
}

void TListView::SetSelected(int Item, bool On)
{
    ItemAtIndex(Item); // throws when out of range
    if (On && !FMultiSelect)
        DeselectAll(Item, true);
    // DeselectAll has run OnChange handlers, and one of them may have emptied the list since the
    // check above. The focus is passed on as it is, so selecting from code does not move it.
    if (Valid(Item))
        ApplyState(Item, On, FFocused == Item);
}

void TListView::SetChecked(int Item, bool On)
{
    TItem& item = ItemAtIndex(Item);
    if (item.Checked == On)
        return;
    item.Checked = On;
    InvalidateItem(Item);
    ReportChange(Item, TItemChange::State);
}

void TListView::SetItemFocused(int Item)
{
    // A negative Item takes the focus away from whichever row has it and keeps that row's
    // selection; an Item past the end throws.
    if (Item < 0) {
        if (Valid(FFocused))
            ApplyState(FFocused, FItems[static_cast<size_t>(FFocused)].Selected, false);
        return;
    }
    ApplyState(Item, ItemAtIndex(Item).Selected, true);
}

// Brings one item to the given selection and focus, and keeps its Selected flag, FSelected and
// FFocused in step. When the focus moves here from another row, that row is reported first, while
// no row has the focus, and then Item. A call that changes nothing reports nothing.
void TListView::ApplyState(int Item, bool Select, bool Focus)
{
    if (Focus && FFocused != Item && Valid(FFocused)) {
        const int old = FFocused;
        // Set before the report, so a handler that asks sees the old row already without focus.
        FFocused = -1;
        InvalidateItem(old);
        FAccessibleEvents.StateChanged(old, false, true);
        ReportChange(old, TItemChange::State);
    }
    // The handler above may have emptied the list.
    if (!Valid(Item))
        return;
    // Taken only after the report above, since a handler that clears the list would leave an
    // earlier reference dangling. For the same reason it is not used after the report below.
    TItem& item = FItems[static_cast<size_t>(Item)];
    const bool focused = FFocused == Item;
    if (item.Selected == Select && focused == Focus)
        return;
    // Compares with the old selection, so it has to come before Selected is overwritten.
    FAccessibleEvents.StateChanged(Item, item.Selected != Select, focused != Focus);
    item.Selected = Select;
    if (Select)
        FSelected.Insert(Item);
    else
        FSelected.Erase(Item);
    if (Focus)
        FFocused = Item;
    else if (focused)
        FFocused = -1;
    InvalidateItem(Item);
    ReportChange(Item, TItemChange::State);
}

void TListView::ReportChange(int Item, TItemChange Change)
{
    // Checked on every report as well as on every added item, so long selection loops inside a
    // batch also reach the busy check.
    Progress();
    // Runs through Dispatch, so an exception in the handler goes to the error sink and does not
    // break off a selection of many rows halfway.
    if (OnChange)
        Dispatch([&] { OnChange(this, Item, Change); });
}

// Deselects every item but Except, in the order of the items. Without
// KeepFocus, a deselected item that has the focus loses it in the same change.
void TListView::DeselectAll(int Except, bool KeepFocus)
{
    // Next looks the position up afresh each time, so the loop survives members that vanish under
    // it. If a handler clears the list, FSelected has size 0 and Next gives -1, which ends it.
    for (int item = FSelected.First(); item >= 0; item = FSelected.Next(item + 1))
        if (item != Except && Valid(item))
            ApplyState(item, false, KeepFocus && FFocused == item);
}

void TListView::SelectOnly(int Item)
{
    // False lets the old row lose selection and focus in one change. Going from row 3, selected
    // and focused, to row 7 thus gives two reports: one for 3, then one for 7.
    DeselectAll(Item, false);
    if (Valid(Item))
        ApplyState(Item, true, true);
}

// Selects From..To (either order) and moves the focus to To; without
// Additive, every item outside the range is deselected first.
void TListView::SelectRange(int From, int To, bool Additive)
{
    // From 7 to 4 with 2, 5 and 9 selected, this deselects 2 and 9, leaves 5 alone, selects 6 and
    // 7, and ends with 4, which also gets the focus. Rows inside the range are not deselected in
    // between, so handlers see no flicker.
    const int low = std::min(From, To);
    const int high = std::max(From, To);
    if (!Additive) {
        for (int item = FSelected.First(); item >= 0 && item < low; item = FSelected.Next(item + 1))
            if (Valid(item))
                ApplyState(item, false, false);
        for (int item = FSelected.Next(high + 1); item >= 0; item = FSelected.Next(item + 1))
            if (Valid(item))
                ApplyState(item, false, false);
    }
    // Count() is read again on each pass because a handler may have shortened the list. To is left
    // out here so that its selection and the focus arrive together at the end.
    for (int item = low; item <= high && item < Count(); ++item)
        if (item != To && !FItems[static_cast<size_t>(item)].Selected)
            ApplyState(item, true, FFocused == item);
    if (Valid(To))
        ApplyState(To, true, true);
}

// ---- Batch updates ----------------------------------------------------------

void TListView::BeginUpdate()
{
    // Calls nest; only the outermost one starts the busy state, and the matching EndUpdate ends
    // it.
    if (FUpdateCount++ == 0)
        FBusy.emplace();
}

void TListView::Progress()
{
    if (FBusy)
        FBusy->Check();
}

void TListView::EndUpdate()
{
    // A surplus EndUpdate is ignored, so the count cannot go negative and spoil the next batch.
    if (FUpdateCount == 0)
        return;
    if (--FUpdateCount > 0)
        return;
    // The ranges come before MakeVisible, because a scroll bar clamps its value to its range and
    // could not reach rows added in the batch. The count is already 0 here, so neither call is put
    // off again.
    if (FRangesDirty)
        UpdateScrollRanges();
    if (Valid(FPendingVisible))
        MakeVisible(FPendingVisible);
    FPendingVisible = -1;
    InvalidateAll();
    FBusy.reset();
}

void TListView::InvalidateItem(int Item)
{
    if (FUpdateCount > 0 || !Valid(Item))
        return;
    // Relative to the viewport, so rows above the top one get a negative value. Rows wholly out of
    // sight need no repaint.
    const int top = (Item - TopItem()) * RowHeight;
    if (top + RowHeight <= 0 || top >= viewport()->height())
        return;
    // The whole width: a row's drawing may run past its columns.
    viewport()->update(QRect(0, top, viewport()->width(), RowHeight));
}

void TListView::InvalidateAll()
{
    if (FUpdateCount == 0)
        viewport()->update();
}

void TListView::UpdateScrollRanges()
{
    // Only notes the need during a batch; adding many items then costs one range update in
    // EndUpdate instead of one for each.
    if (FUpdateCount > 0) {
        FRangesDirty = true;
        return;
    }
    FRangesDirty = false;
    const int rows = VisibleRowCount();
    verticalScrollBar()->setPageStep(rows);
    // The value is the index of the top row: with 100 items and 20 whole rows in view it runs from
    // 0 to 80, where row 99 is the last one shown.
    verticalScrollBar()->setRange(0, std::max(0, Count() - rows));
    const int width = viewport()->width();
    horizontalScrollBar()->setPageStep(std::max(1, width));
    horizontalScrollBar()->setSingleStep(RowHeight);
    horizontalScrollBar()->setRange(0, std::max(0, RowsWidth() - width));
}

// ---- Geometry ---------------------------------------------------------------

int TListView::TopItem() const
{
    // Clamped because the scroll bar may lag behind during a batch: after Clear it can still hold
    // the old row. An empty list gives 0.
    return std::clamp(verticalScrollBar()->value(), 0, std::max(0, Count() - 1));
}

int TListView::VisibleRowCount() const
{
    // Counts whole rows, so a viewport three and a half rows high gives 3. At least 1, or page
    // steps and MakeVisible would have no row to work with in a very low viewport.
    return std::max(1, viewport()->height() / RowHeight);
}

QRect TListView::ItemRect(int Item) const
{
    if (!Valid(Item))
        return {};
    // Not clipped to the viewport: a row scrolled out of view has a rectangle above or below it.
    // An invalid item gives a null rectangle.
    return QRect(-horizontalScrollBar()->value(), (Item - TopItem()) * RowHeight, RowsWidth(), RowHeight);
}

QRect TListView::LabelRect(int Item) const
{
    QRect rect = ItemRect(Item);
    if (!rect.isNull())
        rect.setWidth(FColumns.empty() ? 0 : FColumns.front());
    return rect;
}

int TListView::ItemAt(const QPoint& Pos) const
{
    // Needed before the division, which rounds towards zero: a point just above the viewport would
    // otherwise count as the top row. To the right of the columns a point still hits its row.
    if (!viewport()->rect().contains(Pos))
        return -1;
    const int item = TopItem() + Pos.y() / RowHeight;
    return Valid(item) ? item : -1;
}

void TListView::MakeVisible(int Item)
{
    if (!Valid(Item))
        return;
    if (FUpdateCount > 0) {
        // Only the last request of a batch is kept, and EndUpdate carries it out.
        FPendingVisible = Item;
        return;
    }
    const int top = TopItem();
    const int rows = VisibleRowCount();
    // Scrolls no further than needed. With top row 10 and 20 rows in view, item 35 gives 35 - 20 +
    // 1 = 16 and ends up as the bottom row; an item already in view moves nothing.
    if (Item < top)
        verticalScrollBar()->setValue(Item);
    else if (Item >= top + rows)
        verticalScrollBar()->setValue(Item - rows + 1);
}

// Repaints instead of shifting the pixels, since the vertical distance is in rows and not in
// pixels.
void TListView::scrollContentsBy(int /*DX*/, int /*DY*/)
{
    InvalidateAll();
}

void TListView::resizeEvent(QResizeEvent* Event)
{
    QAbstractScrollArea::resizeEvent(Event);
    UpdateScrollRanges();
}

// ---- Painting ---------------------------------------------------------------

TCanvas& TListView::Canvas() const
{
    if (FCanvas == nullptr)
        throw std::logic_error("The list's canvas exists only while a row is drawn");
    return *FCanvas;
}

void TListView::paintEvent(QPaintEvent* Event)
{
    QPainter painter(viewport());
    const QRect area = Event->rect();
    painter.fillRect(area, FColor);
    if (!OnDrawItem || Count() == 0)
        return;

    const int top = TopItem();
    // Draws only the rows the exposed area touches. QRect's bottom is the last pixel inside, so
    // the last row needs no correction.
    const int first = top + std::max(0, area.top()) / RowHeight;
    const int last = std::min(Count() - 1, top + std::max(0, area.bottom()) / RowHeight);
    const bool listHasFocus = hasFocus();

    TCanvas canvas(painter);
    const TCanvasScope scope(FCanvas, canvas);
    // Count() is read again because OnDrawItem may change the list. The reference to the item is
    // not used after the handler has run.
    for (int item = first; item <= last && item < Count(); ++item) {
        const TItem& data = FItems[static_cast<size_t>(item)];
        TOwnerDrawState state;
        state.setFlag(TOwnerDrawFlag::Selected, data.Selected);
        // FFocused outlives the loss of keyboard focus, but is drawn only while the list has it;
        // that is why both focus events repaint this row.
        state.setFlag(TOwnerDrawFlag::Focused, listHasFocus && FFocused == item);
        state.setFlag(TOwnerDrawFlag::Checked, data.Checked);
        // Set anew for each row, so what one call of the handler does to the canvas font and
        // colours does not carry over to the next row.
        canvas.SetFont(font());
        canvas.SetFontColor(FFontColor);
        canvas.SetBrushColor(FColor);
        const QRect rect = ItemRect(item);
        Dispatch([&] { OnDrawItem(this, item, rect, state); });
    }
}

void TListView::focusInEvent(QFocusEvent* /*Event*/)
{
    InvalidateItem(FFocused);
    FAccessibleEvents.FocusEntered();
}

void TListView::focusOutEvent(QFocusEvent* /*Event*/)
{
    InvalidateItem(FFocused);
}

// ---- Mouse ------------------------------------------------------------------

void TListView::ClickItem(int Item, Qt::KeyboardModifiers Modifiers)
{
    // Without multi-select both modifiers are ignored, and a click with them acts as a plain one.
    const bool control = FMultiSelect && HasControl(Modifiers);
    const bool shift = FMultiSelect && HasShift(Modifiers);
    if (Item < 0) {
        // Empty space below the rows.
        if (!control && !shift)
            DeselectAll(-1, true);
        return;
    }
    if (shift) {
        // Leaves FAnchor alone, so further Shift clicks reshape the same range: a click on 3,
        // Shift on 7 and then Shift on 5 ends with 3 to 5.
        SelectRange(Valid(FAnchor) ? FAnchor : Item, Item, control);
    } else if (control) {
        ApplyState(Item, !IsSelected(Item), true);
        FAnchor = Item;
    } else {
        SelectOnly(Item);
        FAnchor = Item;
    }
    // Handlers have run by now, and MakeVisible does nothing if the row is gone.
    MakeVisible(Item);
}

void TListView::mousePressEvent(QMouseEvent* Event)
{
    const int item = ItemAt(Event->position().toPoint());
    if (Event->button() == Qt::LeftButton) {
        // The selection changes on the press, OnClick follows on the release. A double click thus
        // gives one OnClick, from its first press, and one OnDblClick, because its second press
        // clears this flag.
        FClickPending = true;
        ClickItem(item, Event->modifiers());
    } else if (Event->button() == Qt::RightButton) {
        // A right click selects the row under it unless it is selected.
        if (Valid(item) && !IsSelected(item)) {
            // Skipped for a selected row, so that a context menu can act on the whole selection.
            SelectOnly(item);
            FAnchor = item;
        }
    }
    Event->accept();
}

void TListView::mouseReleaseEvent(QMouseEvent* Event)
{
    if (Event->button() == Qt::LeftButton && FClickPending) {
        FClickPending = false;
        if (OnClick)
            Dispatch([&] { OnClick(this); });
    }
    Event->accept();
}

// The second press of a double click changes no selection and is no click.
void TListView::mouseDoubleClickEvent(QMouseEvent* Event)
{
    if (Event->button() == Qt::LeftButton) {
        FClickPending = false;
        if (OnDblClick)
            Dispatch([&] { OnDblClick(this); });
    }
    Event->accept();
}

void TListView::mouseMoveEvent(QMouseEvent* Event)
{
    if (OnMouseMove) {
        const QPoint pos = Event->position().toPoint();
        Dispatch([&] { OnMouseMove(this, Event->modifiers(), pos.x(), pos.y()); });
    }
    Event->accept();
}

// ---- Keyboard ---------------------------------------------------------------

// Page Down goes to the last whole row in view, or a page further when the
// focus is there already; Page Up likewise upwards.
int TListView::PageTarget(bool Down) const
{
    // With top row 10, 20 rows in view and 100 items, Page Down goes to 29, and from there to 29 +
    // 19 = 48. MakeVisible then puts row 29 at the top, so one row stays in view as a link between
    // the pages.
    const int rows = VisibleRowCount();
    const int top = TopItem();
    if (Down) {
        const int bottom = std::min(Count() - 1, top + rows - 1);
        return FFocused == bottom ? std::min(Count() - 1, FFocused + rows - 1) : bottom;
    }
    return FFocused == top ? std::max(0, FFocused - (rows - 1)) : top;
}

void TListView::MoveTo(int Item, Qt::KeyboardModifiers Modifiers)
{
    // Catches the targets of an empty list, which come out as 0 or -1.
    if (!Valid(Item))
        return;
    const bool control = FMultiSelect && HasControl(Modifiers);
    const bool shift = FMultiSelect && HasShift(Modifiers);
    if (shift) {
        // The first Shift move starts its range at the focused row and keeps that as the anchor,
        // so later moves grow or shrink the range from there.
        if (!Valid(FAnchor))
            FAnchor = Valid(FFocused) ? FFocused : Item;
        SelectRange(FAnchor, Item, control);
    } else if (control) {
        // Moves only the focus.
        ApplyState(Item, IsSelected(Item), true);
    } else {
        SelectOnly(Item);
        FAnchor = Item;
    }
    MakeVisible(Item);
}

void TListView::contextMenuEvent(QContextMenuEvent* Event)
{
    if (!OnContextPopup) {
        Event->ignore();
        return;
    }
    // From the keyboard the popup belongs at the focused row, so the event's own position is not
    // used.
    if (Event->reason() == QContextMenuEvent::Keyboard)
        ContextPopupFromKeyboard();
    else
        Dispatch([&] { OnContextPopup(this, Event->globalPos()); });
    Event->accept();
}

void TListView::ContextPopupFromKeyboard()
{
    // Below the focused row, else at the list's top left corner.
    const QRect Row = ItemRect(FFocused);
    // The rectangle is empty when no row has the focus, and also when the columns have no width.
    const QPoint Screen = viewport()->mapToGlobal(Row.isEmpty() ? QPoint(0, 0)
                                                                : QPoint(Row.x() + 20, Row.y() + Row.height()));
    Dispatch([&] { OnContextPopup(this, Screen); });
}

void TListView::keyPressEvent(QKeyEvent* Event)
{
    const Qt::KeyboardModifiers modifiers = Event->modifiers();
    // An empty list gives -1 here, which MoveTo turns away.
    const int last = Count() - 1;
    // When no row has the focus, Up and Down both start at the first row.
    const int focused = FFocused;
    switch (Event->key()) {
    case Qt::Key_Up: MoveTo(Valid(focused) ? std::max(0, focused - 1) : 0, modifiers); break;
    case Qt::Key_Down: MoveTo(Valid(focused) ? std::min(last, focused + 1) : 0, modifiers); break;
    case Qt::Key_Home: MoveTo(0, modifiers); break;
    case Qt::Key_End: MoveTo(last, modifiers); break;
    case Qt::Key_PageUp: MoveTo(PageTarget(false), modifiers); break;
    case Qt::Key_PageDown: MoveTo(PageTarget(true), modifiers); break;
    case Qt::Key_Space:
        if (!Valid(focused))
            break;
        // Ctrl+Space toggles the focused row, which together with Ctrl and the arrow keys picks
        // rows that are not next to each other.
        if (FMultiSelect && HasControl(modifiers))
            ApplyState(focused, !IsSelected(focused), true);
        else
            SelectOnly(focused);
        FAnchor = focused;
        break;
    case Qt::Key_Menu:
    case Qt::Key_F10:
        // The context menu key, and Shift+F10, as on every desktop; not all
        // platforms turn them into a context menu event of their own.
        if (!OnContextPopup || (Event->key() == Qt::Key_F10 && modifiers != Qt::ShiftModifier)) {
            // Ignored rather than accepted, so that the parent may still handle the key.
            Event->ignore();
            return;
        }
        ContextPopupFromKeyboard();
        break;
    case Qt::Key_A:
        if (!(FMultiSelect && HasControl(modifiers))) {
            Event->ignore();
            return;
        }
        // Skips rows that are selected already, so they give no report, and passes the focus as it
        // is. The anchor stays too.
        for (int item = 0; item < Count(); ++item)
            if (!FItems[static_cast<size_t>(item)].Selected)
                ApplyState(item, true, FFocused == item);
        break;
    default:
        // Left and Right scroll sideways; everything else goes to the parent.
        QAbstractScrollArea::keyPressEvent(Event);
        // Returns before the accept below, so the base class's own decision to take or pass on the
        // key stands.
        return;
    }
    Event->accept();
}
