/*
 * Answers assistive technology's questions about a list and its rows by reading the live list each
 * time; a row object holds just a list pointer, an index and a generation number. Row objects are
 * made on request, registered with Qt and found again through a map from index to id. When the
 * list is emptied its generation changes: row objects made before then report themselves invalid,
 * and the next request for a child drops them. Actions on a row go back through the list's own
 * setters.
 */
#include "platform/ui/ListViewAccessible.h"

#include "platform/ui/ListView.h"

#include <QWidget>
#include <QWindow>

// ---- The list ---------------------------------------------------------------

TListViewAccessible::TListViewAccessible(TListView* List)
    : QAccessibleWidget(List, QAccessible::List), FGeneration(List->Generation())
{
}

TListViewAccessible::~TListViewAccessible()
{
    // The rows have no QObject of their own, so Qt does not delete them along with the list's
    // widget; they have to be deleted by id here.
    DropRows();
}

TListView* TListViewAccessible::List() const
{
    return static_cast<TListView*>(widget());
}

void TListViewAccessible::DropRows() const
{
    for (const auto& [Item, Id] : FRows)
        QAccessible::deleteAccessibleInterface(Id);
    FRows.clear();
}

int TListViewAccessible::childCount() const
{
    return List()->Count();
}

QAccessibleInterface* TListViewAccessible::child(int Index) const
{
    TListView* list = List();
    // Must come before the lookup. If row 3 was asked for, then the list was emptied and refilled,
    // the map would still give the old row 3, whose isValid() stays false.
    if (FGeneration != list->Generation()) {
        DropRows();
        FGeneration = list->Generation();
    }
    if (Index < 0 || Index >= list->Count())
        return nullptr;
    // Qt owns the registered object and may have deleted it, so an id without an object falls
    // through and its entry is replaced by a new row.
    if (const auto found = FRows.find(Index); found != FRows.end())
        if (QAccessibleInterface* Row = QAccessible::accessibleInterface(found->second))
            return Row;
    auto* Row = new TListItemAccessible(list, Index);
    FRows[Index] = QAccessible::registerAccessibleInterface(Row);
    return Row;
}

int TListViewAccessible::indexOfChild(const QAccessibleInterface* Child) const
{
    // Gives -1 for null, for another kind of interface, for another list's row and for a row from
    // before the list was emptied.
    const auto* Row = dynamic_cast<const TListItemAccessible*>(Child);
    return Row != nullptr && Row->List() == List() && Row->isValid() ? Row->Item() : -1;
}

QAccessibleInterface* TListViewAccessible::childAt(int X, int Y) const
{
    const TListView* list = List();
    // X and Y are screen coordinates, while ItemAt expects those of the viewport, where the rows
    // are drawn.
    const int Item = list->ItemAt(list->viewport()->mapFromGlobal(QPoint(X, Y)));
    return Item < 0 ? nullptr : child(Item);
}

QAccessibleInterface* TListViewAccessible::focusChild() const
{
    const TListView* list = List();
    if (!list->hasFocus() || list->ItemFocused() < 0)
        return nullptr;
    return child(list->ItemFocused());
}

QAccessible::State TListViewAccessible::state() const
{
    QAccessible::State State = QAccessibleWidget::state();
    State.multiSelectable = List()->MultiSelect();
    State.extSelectable = List()->MultiSelect();
    return State;
}

// ---- One row ----------------------------------------------------------------

TListItemAccessible::TListItemAccessible(TListView* List, int Item)
    : FList(List), FItem(Item), FGeneration(List->Generation())
{
}

bool TListItemAccessible::isValid() const
{
    // FList turns null when the list is destroyed, so it is tested before it is used.
    return FList && FList->Generation() == FGeneration && FItem < FList->Count();
}

QWindow* TListItemAccessible::window() const
{
    return FList ? FList->window()->windowHandle() : nullptr;
}

QAccessibleInterface* TListItemAccessible::parent() const
{
    return FList ? QAccessible::queryAccessibleInterface(FList.data()) : nullptr;
}

QString TListItemAccessible::text(QAccessible::Text Text) const
{
    if (Text != QAccessible::Name || !isValid())
        return {};
    QString Caption = FList->DisplayCaption(FItem);
    if (FList->ColumnCount() < 2)
        return Caption;
    // With two or more columns, caption "Size" and sub-item "12" read "Size: 12", and an empty
    // sub-item leaves "Size:".
    const QString Value = FList->DisplaySubItem(FItem, 0);
    return Value.isEmpty() ? Caption + QLatin1Char(':') : Caption + QLatin1String(": ") + Value;
}

QRect TListItemAccessible::rect() const
{
    if (!isValid())
        return {};
    const QRect Row = FList->ItemRect(FItem);
    return QRect(FList->viewport()->mapToGlobal(Row.topLeft()), Row.size());
}

QAccessible::State TListItemAccessible::state() const
{
    QAccessible::State State;
    if (!isValid()) {
        State.invalid = true;
        return State;
    }
    State.selectable = true;
    State.focusable = true;
    State.selected = FList->IsSelected(FItem);
    State.focused = FList->hasFocus() && FList->ItemFocused() == FItem;
    State.disabled = !FList->isEnabled();
    // A row scrolled out of the list's client area cannot be seen.
    if (!FList->viewport()->rect().intersects(FList->ItemRect(FItem)) || !FList->isVisible()) {
        // A row scrolled away is offscreen but not invisible; it is both when the list itself is
        // hidden.
        State.offscreen = true;
        State.invisible = !FList->isVisible();
    }
    return State;
}

void* TListItemAccessible::interface_cast(QAccessible::InterfaceType Type)
{
    // The cast is needed because the action base lies at another address than the object's start,
    // and a void pointer loses the type that would adjust it.
    return Type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
}

QStringList TListItemAccessible::actionNames() const
{
    if (!isValid() || !FList->isEnabled())
        return {};
    return {toggleAction(), setFocusAction()};
}

void TListItemAccessible::doAction(const QString& ActionName)
{
    // Checking against actionNames() also turns away rows that are no longer valid and disabled
    // lists, since both offer no actions.
    if (!actionNames().contains(ActionName))
        return;
    if (ActionName == toggleAction()) {
        FList->SetSelected(FItem, !FList->IsSelected(FItem));
    } else if (ActionName == setFocusAction()) {
        FList->setFocus(Qt::OtherFocusReason);
        // The focus handler may have emptied the list.
        if (isValid()) {
            FList->SetItemFocused(FItem);
            FList->MakeVisible(FItem);
        }
    }
}

QStringList TListItemAccessible::keyBindingsForAction(const QString&) const
{
    return {};
}
