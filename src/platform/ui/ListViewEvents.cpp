/*
 * Gathers what changed in a list's rows and sends it as accessibility events from one queued call
 * on the event loop. Each report first checks that someone listens, which also queues that call if
 * none is waiting, and then marks a row, widens a range of rows or sets a flag. Once a reset is
 * noted, later row reports are dropped until the send, as the reset covers them. Sending reads the
 * row count, focus and selection as they are by then, so indices gathered earlier are checked
 * against the present count.
 */
#include "platform/ui/ListViewEvents.h"

#include <QMetaObject>
#include <QWidget>

#include <algorithm>
#include <utility>

void TListViewEvents::Emit(QAccessibleEvent& Event) const
{
    // The event lives on the caller's stack, so a sink may use the pointer only during the call.
    if (FSink)
        FSink(&Event);
    else
        QAccessible::updateAccessibility(&Event);
}

bool TListViewEvents::Listening()
{
    if (!FSink && !QAccessible::isActive())
        return false;
    if (!FScheduled) {
        // While this is set no second call is queued, so a hundred changes in one handler lead to
        // a single Send.
        FScheduled = true;
        // Tied to the list: a list destroyed before the loop runs sends nothing.
        QMetaObject::invokeMethod(
            &FList, [this] { Send(); }, Qt::QueuedConnection);
    }
    return true;
}

// Finds or adds the row's entry. The pointer is good only until the next call, which may move or
// clear the vector. The linear search stays cheap because there are at most MostRowEvents entries.
TListViewEvents::TRowChange* TListViewEvents::Row(int Item)
{
    if (FManyRows)
        return nullptr;
    const auto found = std::find_if(FChanged.begin(), FChanged.end(),
                                    [Item](const TRowChange& Change) { return Change.Item == Item; });
    if (found != FChanged.end())
        return &*found;
    // Repeated changes of one row share an entry, so it takes a 17th different row to switch to
    // telling the list as a whole.
    if (FChanged.size() < static_cast<size_t>(MostRowEvents))
        return &FChanged.emplace_back(TRowChange{Item, {}, false});
    // Too many rows to tell one by one: the list is told as a whole.
    FManyRows = true;
    FChanged.clear();
    return nullptr;
}

void TListViewEvents::StateChanged(int Item, bool Selection, bool Focus)
{
    if (!Listening() || FReset)
        return;
    if (TRowChange* Change = Row(Item)) {
        // The flags say which states changed, not their new values, and add up over several
        // reports: a row selected and then focused ends with both set.
        Change->States.selected = Change->States.selected || Selection;
        Change->States.focused = Change->States.focused || Focus;
    }
    // Kept beside the row entries because those are discarded once too many rows change, and Send
    // then has only this to go by.
    FAnyState = true;
    FFocus = FFocus || Focus;
}

void TListViewEvents::TextChanged(int Item)
{
    if (!Listening() || FReset)
        return;
    if (TRowChange* Change = Row(Item))
        Change->Text = true;
    // Changes in rows 7, 3 and 9 give the range 3 to 9. As -1 means none yet, the minimum needs
    // the test, while the maximum works from -1 as it is.
    FFirstText = FFirstText < 0 ? Item : std::min(FFirstText, Item);
    FLastText = std::max(FLastText, Item);
}

void TListViewEvents::Inserted(int Item)
{
    if (!Listening() || FReset)
        return;
    // Insertions are a range of their own and use up no row entries, so adding many rows does not
    // by itself set FManyRows.
    FFirstInserted = FFirstInserted < 0 ? Item : std::min(FFirstInserted, Item);
    FLastInserted = std::max(FLastInserted, Item);
}

void TListViewEvents::Reset()
{
    if (!Listening())
        return;
    // Everything gathered so far is about rows that are gone.
    FReset = true;
    // FFocus is left alone: Send checks it against the rows present by then.
    FChanged.clear();
    FManyRows = false;
    FAnyState = false;
    FFirstText = FLastText = -1;
    FFirstInserted = FLastInserted = -1;
}

void TListViewEvents::FocusEntered()
{
    if (Listening())
        FFocus = true;
}

void TListViewEvents::Send()
{
    FScheduled = false;
    const TRows rows = FRows();
    const int count = rows.Count;
    // A short list's new rows, each told as a child made. (Qt's bridge
    // tells a reorder of the children in a form AT-SPI clients drop.)
    const auto RowsMade = [&](int First, int Last) {
        // The limit applies to the whole list, not to the new rows: one row added to a list of 16
        // makes 17, and no child is told as made.
        if (count > MostRowEvents)
            return;
        for (int Item = First; Item <= Last; ++Item) {
            QAccessibleEvent event(&FList, QAccessible::ObjectCreated);
            event.setChild(Item);
            Emit(event);
        }
    };
    if (FReset) {
        QAccessibleTableModelChangeEvent event(&FList, QAccessibleTableModelChangeEvent::ModelReset);
        Emit(event);
        // Rows added since the reset were not gathered, so every present row is told here; an
        // empty list gives the range 0 to -1 and no events.
        RowsMade(0, count - 1);
    } else {
        // New rows are told before the changes of single rows, so that a change never names a row
        // not yet announced.
        if (FFirstInserted >= 0 && FFirstInserted < count) {
            QAccessibleTableModelChangeEvent event(&FList, QAccessibleTableModelChangeEvent::RowsInserted);
            event.setFirstRow(FFirstInserted);
            event.setLastRow(std::min(FLastInserted, count - 1));
            Emit(event);
            RowsMade(FFirstInserted, std::min(FLastInserted, count - 1));
        }
        if (FManyRows) {
            if (FAnyState) {
                QAccessibleEvent within(&FList, QAccessible::SelectionWithin);
                Emit(within);
                QAccessibleEvent selection(&FList, QAccessible::Selection);
                Emit(selection);
            }
            if (FFirstText >= 0 && FFirstText < count) {
                // The range also spans unchanged rows: texts changed in rows 3 and 900 are told as
                // 3 to 900.
                QAccessibleTableModelChangeEvent event(&FList, QAccessibleTableModelChangeEvent::DataChanged);
                event.setFirstRow(FFirstText);
                event.setLastRow(std::min(FLastText, count - 1));
                Emit(event);
            }
        } else {
            for (const TRowChange& Change : FChanged) {
                if (Change.Item >= count)
                    continue;
                if (Change.States.selected || Change.States.focused) {
                    QAccessibleStateChangeEvent event(&FList, Change.States);
                    event.setChild(Change.Item);
                    Emit(event);
                }
                if (Change.States.selected) {
                    // The direction comes from the selection as it is now, so a row selected and
                    // deselected again before the send is told as removed.
                    QAccessibleEvent event(
                        &FList, FSelected(Change.Item) ? QAccessible::SelectionAdd : QAccessible::SelectionRemove);
                    event.setChild(Change.Item);
                    Emit(event);
                }
                if (Change.Text) {
                    QAccessibleEvent event(&FList, QAccessible::NameChanged);
                    event.setChild(Change.Item);
                    Emit(event);
                }
            }
        }
    }
    // The row with the keyboard's focus, once the list has the focus.
    const int focused = rows.Focused;
    // FFocus may also stem from a row losing the focus, so the row told is the one focused now,
    // and none is told if the list lacks the keyboard focus.
    if (FFocus && FList.hasFocus() && focused >= 0 && focused < count) {
        QAccessibleEvent event(&FList, QAccessible::Focus);
        event.setChild(focused);
        Emit(event);
    }
    FReset = false;
    FFirstInserted = FLastInserted = -1;
    FChanged.clear();
    FManyRows = false;
    FAnyState = false;
    FFirstText = FLastText = -1;
    FFocus = false;
}
