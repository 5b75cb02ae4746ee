#pragma once

#include <QAccessible>

#include <functional>
#include <utility>
#include <vector>

class QWidget;

// Tells assistive technology (screen readers and the like) what changed in a
// list view's rows. Changes are gathered while a handler runs and sent
// together once control is back in the event loop: a few rows' changes row by
// row, many (a select-all over a long list) as one event for the whole list.
// Nothing is gathered while no assistive technology listens.
//
// Qt's AT-SPI bridge on Linux passes on only some kinds of events, so each
// change is told in a kind it passes on as well: a row's selection as a
// selection added or removed (beside its state change), the selection of
// many rows as a selection of the list (beside "selection within"), and new
// rows of a short list each as a child made (beside the table's model
// change); a long list's new rows are not told row by row, so that its rows
// are still made only when asked for.
class TListViewEvents {
public:
    // Takes each event as it is sent.
    using TSink = std::function<void(QAccessibleEvent* Event)>;

    // Up to this many changed rows are told one by one.
    static constexpr int MostRowEvents = 16;

    // The list's rows as they are when the events are sent: how many, and
    // the one with the focus rectangle (-1 for none).
    struct TRows {
        int Count;
        int Focused;
    };
    using TRowsNow = std::function<TRows()>;
    // Whether a row is selected when the events are sent.
    using TSelectedNow = std::function<bool(int Item)>;

    // List is the widget the events are about; Rows tells its rows and
    // Selected their selection.
    TListViewEvents(QWidget& List, TRowsNow Rows, TSelectedNow Selected)
        : FList(List), FRows(std::move(Rows)), FSelected(std::move(Selected))
    {
    }

    TListViewEvents(const TListViewEvents&) = delete;
    TListViewEvents& operator=(const TListViewEvents&) = delete;

    // The row's selected and/or focused state changed.
    void StateChanged(int Item, bool Selection, bool Focus);
    // The row's caption or a sub-item changed.
    void TextChanged(int Item);
    // The row was appended.
    void Inserted(int Item);
    // Every row was removed.
    void Reset();
    // The list took the keyboard focus: its focused row is told as focused.
    void FocusEntered();

    // Where the events go: Qt's accessibility, which hands them on while
    // assistive technology listens. A sink put in its place (a test's
    // recorder) always listens; an empty one puts Qt's back.
    void SetSink(TSink Sink) { FSink = std::move(Sink); }

private:
    struct TRowChange {
        int Item;
        QAccessible::State States;
        bool Text;
    };

    bool Listening();
    // The gathered change of a row, or null once too many rows changed.
    TRowChange* Row(int Item);
    void Send();
    void Emit(QAccessibleEvent& Event) const;

    QWidget& FList;
    TRowsNow FRows;
    TSelectedNow FSelected;
    TSink FSink;
    bool FScheduled = false;
    bool FReset = false;
    int FFirstInserted = -1;
    int FLastInserted = -1;
    std::vector<TRowChange> FChanged; // up to MostRowEvents
    bool FManyRows = false;           // more rows changed than FChanged holds
    bool FAnyState = false;
    int FFirstText = -1;
    int FLastText = -1;
    bool FFocus = false; // the focused row is to be told as focused
};
