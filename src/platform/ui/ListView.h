#pragma once

#include "platform/system/CharSets.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/IndexSet.h"
#include "platform/ui/ListViewEvents.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QFlags>
#include <QFont>
#include <QRect>
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// What changed in an item when a list view reports a change.
enum class TItemChange { Text, Image, State };

// How an owner-drawn row is to look.
enum class TOwnerDrawFlag {
    Selected = 0x1,
    Focused = 0x2, // the focused item of a list that has the keyboard focus
    Checked = 0x4,
};
using TOwnerDrawState = QFlags<TOwnerDrawFlag>;
Q_DECLARE_OPERATORS_FOR_FLAGS(TOwnerDrawState)

// A list view in report style whose rows are drawn by their owner: rows of
// RowHeight pixels, columns that have only a width (no header), items with a
// caption and sub-items, single or multiple selection by mouse and keyboard
// as on other desktops, and events in the manner of the window framework.
//
// Captions and sub-items are single-byte text, kept byte for byte (a file's
// path stays the exact name of the file); the list's character set decides
// only how they are shown.
//
// Built for long lists: finding the first selected item, changing one item
// and adding an item take (amortised) constant time, and a repaint draws
// only the rows that can be seen.
//
// Every event handler is run through Dispatch (Dispatch.h), so an
// exception that leaves a handler is shown and does not reach Qt.
class TListView : public QAbstractScrollArea {
    Q_OBJECT

public:
    // Item is the index of the item whose caption, sub-item or state changed;
    // the change is already in place when the handler runs.
    using TLVChangeEvent = std::function<void(TListView* Sender, int Item, TItemChange Change)>;
    // Draws one row. Sender->Canvas() is set to the list's font and font
    // colour and to a brush of the list's colour; Rect is ItemRect(Item).
    using TLVDrawItemEvent = std::function<void(TListView* Sender, int Item, const QRect& Rect, TOwnerDrawState State)>;
    using TClickEvent = std::function<void(TListView* Sender)>;
    // Where a context menu was asked for, in screen coordinates: under the
    // pointer after a right click, below the focused row (or at the list's
    // top left corner) from the menu key or Shift+F10.
    using TContextPopupEvent = std::function<void(TListView* Sender, const QPoint& ScreenPos)>;
    // X and Y are in client coordinates.
    using TMouseMoveEvent = std::function<void(TListView* Sender, Qt::KeyboardModifiers Shift, int X, int Y)>;

    static constexpr int RowHeight = 14;

    explicit TListView(QWidget* Parent = nullptr);
    ~TListView() override;

    // Columns: a width each. The rows are as wide as all columns together.
    int AddColumn(int Width);
    int ColumnCount() const { return static_cast<int>(FColumns.size()); }
    int ColumnWidth(int Column) const;
    void SetColumnWidth(int Column, int Width);

    // Background of the list and the brush its rows are drawn with.
    QColor Color() const { return FColor; }
    void SetColor(const QColor& Color);
    QColor FontColor() const { return FFontColor; }
    void SetFontColor(const QColor& Color) { FFontColor = Color; }
    QFont Font() const { return font(); }
    void SetFont(const QFont& Font);

    // How the bytes of captions and sub-items are shown: System as UTF-8
    // with stray bytes in Windows-1252, Cyrillic in Windows-1251, CharSet in
    // the list's CharSet().
    enum class TDisplayText { System, Cyrillic, CharSet };
    TDisplayText DisplayText() const { return FDisplayText; }
    void SetDisplayText(TDisplayText DisplayText);
    TCharSet CharSet() const { return FCharSet; }
    void SetCharSet(TCharSet CharSet);
    // Decides item by item how captions are shown, in place of DisplayText();
    // unset, every caption is shown by DisplayText(). Asked only for the rows
    // drawn or read out.
    using TCaptionTextRule = std::function<TDisplayText(const TListView& Sender, int Item)>;
    void SetCaptionTextRule(TCaptionTextRule Rule);

    // Several selected items at once, or one at most.
    bool MultiSelect() const { return FMultiSelect; }
    void SetMultiSelect(bool On);

    // Items. An index out of range throws std::out_of_range.
    int Count() const { return static_cast<int>(FItems.size()); }
    // Appends an item, unselected; gives its index. Reports no change.
    int AddItem(std::string Caption, std::vector<std::string> SubItems = {});
    // Removes every item. Reports no change.
    void Clear();
    // Changes each time the list is emptied, so that what was learnt about
    // row n before can be told apart from the row n of now.
    unsigned Generation() const { return FGeneration; }

    // What assistive technology is told of changes to the rows.
    TListViewEvents& AccessibleEvents() { return FAccessibleEvents; }
    const std::string& Caption(int Item) const;
    // Reports a Text change when the caption differs from the old one.
    // Only for a list that keeps its captions itself (no caption source):
    // throws std::logic_error otherwise.
    void SetCaption(int Item, const std::string& Caption);

    // Where the captions come from when the owner keeps them with its own
    // data: read at each use, for an index in range, so that the list holds
    // no copy. Items are then added with empty captions, and the owner tells
    // of a caption it changed with CaptionChanged, which repaints the row
    // and reports a Text change.
    using TCaptionSource = std::function<const std::string&(int Item)>;
    void SetCaptionSource(TCaptionSource Source) { FCaptionSource = std::move(Source); }
    void CaptionChanged(int Item);
    // The item's own sub-items. Only for a list that keeps them itself (no
    // sub-item source): throws std::logic_error otherwise.
    const std::vector<std::string>& SubItems(int Item) const;
    // Sets sub-item Index, adding empty ones before it as needed. Reports a
    // Text change when the text differs. Only for a list that keeps its
    // sub-items itself: throws std::logic_error otherwise.
    void SetSubItem(int Item, int Index, const std::string& Text);

    // Where the sub-items come from when the owner keeps them with its own
    // data, as the caption source does for captions: Source(Item, Index)
    // gives the text, or none for a sub-item the item lacks; asked at each
    // use for an index in range. The owner tells of a sub-item it changed
    // with SubItemChanged, which repaints the row and reports a Text change.
    using TSubItemSource = std::function<const std::string*(int Item, int Index)>;
    void SetSubItemSource(TSubItemSource Source);
    void SubItemChanged(int Item);
    // The texts as the list's character set shows them; a sub-item the item
    // lacks is empty.
    QString DisplayCaption(int Item) const;
    QString DisplaySubItem(int Item, int Index) const;

    // Item states. Each call reports one State change for each item whose
    // state it changes, and none for an item it leaves as it was.
    bool IsSelected(int Item) const;
    // With single selection, selecting an item first deselects the other.
    void SetSelected(int Item, bool On);
    bool IsChecked(int Item) const;
    void SetChecked(int Item, bool On);
    // The item with the focus rectangle (the keyboard's current item), or -1.
    int ItemFocused() const { return FFocused; }
    void SetItemFocused(int Item);
    // The selected item with the lowest index, or -1; constant time.
    int Selected() const { return FSelected.First(); }
    int SelCount() const { return FSelected.Count(); }

    // Batch updates nest by a count. While a batch is open the list neither
    // repaints nor recomputes its scroll range; ending the outermost batch
    // repaints it once. A long batch shows the wait cursor (TBusyCursor),
    // checked at each item added or changed, until it ends.
    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const { return FUpdateCount; }

    // Geometry in client coordinates, with the right and bottom edges of a
    // rectangle at x() + width() and y() + height(). An index out of range
    // gives an empty rectangle.
    QRect ItemRect(int Item) const;  // the whole row across all columns
    QRect LabelRect(int Item) const; // the part of the row in column 0
    // The item of the row under a client point, anywhere across the row, or
    // -1 below the last row and outside the client area.
    int ItemAt(const QPoint& Pos) const;
    int TopItem() const;
    // Rows that fit whole into the client area (at least one).
    int VisibleRowCount() const;
    // Scrolls so that the item's row is whole in view.
    void MakeVisible(int Item);

    // The canvas rows are drawn on; only while OnDrawItem runs. Throws
    // std::logic_error at any other time.
    TCanvas& Canvas() const;

    TLVChangeEvent OnChange;
    TClickEvent OnClick;    // a left click anywhere in the list, after its selection
    TClickEvent OnDblClick; // a left double click anywhere in the list
    TMouseMoveEvent OnMouseMove;
    TContextPopupEvent OnContextPopup;
    TLVDrawItemEvent OnDrawItem;

    // Opens the list's context menu as the context-menu key does: below the
    // focused row, or at the list's top left.
    void ContextPopupFromKeyboard();

protected:
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void contextMenuEvent(QContextMenuEvent* Event) override;
    void focusInEvent(QFocusEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;
    void scrollContentsBy(int DX, int DY) override;

private:
    struct TItem {
        std::string Caption;
        std::vector<std::string> SubItems;
        bool Selected = false;
        bool Checked = false;
    };

    TItem& ItemAtIndex(int Item);
    const TItem& ItemAtIndex(int Item) const;
    bool Valid(int Item) const { return Item >= 0 && Item < Count(); }
    int RowsWidth() const;

    // Sets an item's selected and focused states together and reports one
    // change when either differs. Giving it the focus first takes the focus
    // from the item that had it (a change of its own).
    void ApplyState(int Item, bool Select, bool Focus);
    void ReportChange(int Item, TItemChange Change);
    // A caption or sub-item changed: the row is repainted, and the change
    // told to assistive technology and reported.
    void TextChanged(int Item);
    void SelectOnly(int Item);
    void SelectRange(int From, int To, bool Additive);
    void DeselectAll(int Except, bool KeepFocus);

    // Selection by mouse and keyboard.
    void ClickItem(int Item, Qt::KeyboardModifiers Modifiers);
    void MoveTo(int Item, Qt::KeyboardModifiers Modifiers);
    int PageTarget(bool Down) const;

    void InvalidateItem(int Item);
    void InvalidateAll();
    void UpdateScrollRanges();
    void UpdateScrollBarLook();
    // A point of a batch's progress: the wait cursor once it lasts long.
    void Progress();
    QString Display(const std::string& Bytes, TDisplayText How) const;

    std::vector<int> FColumns;
    std::vector<TItem> FItems;
    TCaptionSource FCaptionSource; // none: the items' own captions
    TSubItemSource FSubItemSource; // none: the items' own sub-items
    TIndexSet FSelected;           // sized ahead of the items, grown by doubling
    int FFocused = -1;
    int FAnchor = -1; // where a Shift selection starts
    bool FMultiSelect = false;
    TDisplayText FDisplayText = TDisplayText::System;
    TCharSet FCharSet = TCharSet::Western;
    TCaptionTextRule FCaptionTextRule;
    QColor FColor{Qt::black};
    QColor FFontColor{Qt::white};

    unsigned FGeneration = 0;
    TListViewEvents FAccessibleEvents{*this,
                                      [this] {
                                          return TListViewEvents::TRows{Count(), FFocused};
                                      },
                                      [this](int Item) { return IsSelected(Item); }};

    int FUpdateCount = 0;
    bool FRangesDirty = false;
    int FPendingVisible = -1;
    std::optional<TBusyCursor> FBusy; // while a batch is open

    bool FClickPending = false;
    TCanvas* FCanvas = nullptr;
};

// Keeps a batch update of a list open for as long as it lives, so that an
// exception also ends the batch.
class TListUpdate {
public:
    explicit TListUpdate(TListView& List) : FList(List) { FList.BeginUpdate(); }
    ~TListUpdate() { FList.EndUpdate(); }

    TListUpdate(const TListUpdate&) = delete;
    TListUpdate& operator=(const TListUpdate&) = delete;

private:
    TListView& FList;
};
