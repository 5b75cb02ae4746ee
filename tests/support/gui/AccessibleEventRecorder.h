/*
 * Captures the accessibility events a list view sends, so a test can compare them with the events
 * it expects. The constructor installs a sink on the list, Record turns each event it gets into a
 * plain value, and Take runs the event loop and hands over what has gathered. The static helpers
 * build expected values of the same type. They leave fields that don't apply at their defaults, so
 * whole events compare with ==.
 */
#pragma once

#include "platform/ui/ListView.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QCoreApplication>

#include <ostream>
#include <utility>
#include <vector>

// Listens to a list view as assistive technology would, for its lifetime:
// records what the list tells, with the facts of each event copied out.
class TAccessibleEventRecorder {
public:
    struct TEvent {
        QAccessible::Event Type;
        int Child = -1;
        bool SelectedChanged = false; // a StateChanged event's states
        bool FocusedChanged = false;
        int ModelChange = -1; // a TableModelChanged event's kind and rows
        int FirstRow = -1;
        int LastRow = -1;
        bool operator==(const TEvent&) const = default;

        // Lets a failed comparison print readable events. Only the type is in hex, so Focus shows
        // as 0x8005; std::dec then restores decimal for the row numbers.
        friend std::ostream& operator<<(std::ostream& Out, const TEvent& Event)
        {
            return Out << "{type 0x" << std::hex << static_cast<int>(Event.Type) << std::dec << ", child "
                       << Event.Child << ", selected " << Event.SelectedChanged << ", focused " << Event.FocusedChanged
                       << ", model " << Event.ModelChange << " rows " << Event.FirstRow << ".." << Event.LastRow << "}";
        }
    };

    explicit TAccessibleEventRecorder(TListView& List) : FList(List)
    {
        // The sink holds this object's address, which is why the recorder can't be copied.
        FList.AccessibleEvents().SetSink([this](QAccessibleEvent* Event) { Record(*Event); });
    }
    // Without this the list would go on calling a recorder that is gone. The list must therefore
    // outlive the recorder.
    ~TAccessibleEventRecorder() { FList.AccessibleEvents().SetSink({}); }
    TAccessibleEventRecorder(const TAccessibleEventRecorder&) = delete;
    TAccessibleEventRecorder& operator=(const TAccessibleEventRecorder&) = delete;

    // What the list told, once the event loop has run; forgets it.
    std::vector<TEvent> Take()
    {
        QCoreApplication::processEvents();
        return std::exchange(FEvents, {});
    }

    // Events as the tests write them.
    static TEvent State(int Child, bool Selected, bool Focused)
    {
        // The flags say which states changed, not their new values: selecting and deselecting a
        // row both give Selected true.
        return {QAccessible::StateChanged, Child, Selected, Focused};
    }
    // A row's selection as Qt's AT-SPI bridge passes it on.
    static TEvent Selection(int Child, bool Added)
    {
        return {Added ? QAccessible::SelectionAdd : QAccessible::SelectionRemove, Child};
    }
    static TEvent Made(int Child) { return {QAccessible::ObjectCreated, Child}; }
    static std::vector<TEvent> Made(int First, int Last)
    {
        std::vector<TEvent> Rows;
        // Last is included: Made(0, 2) gives three events, and a Last below First gives none.
        for (int Child = First; Child <= Last; ++Child)
            Rows.push_back(Made(Child));
        return Rows;
    }
    static TEvent Focus(int Child) { return {QAccessible::Focus, Child}; }
    static TEvent Name(int Child) { return {QAccessible::NameChanged, Child}; }
    static TEvent Whole(QAccessible::Event Type) { return {Type}; }
    static TEvent Model(QAccessibleTableModelChangeEvent::ModelChangeType Change, int First = -1, int Last = -1)
    {
        return {QAccessible::TableModelChanged, -1, false, false, Change, First, Last};
    }

private:
    void Record(QAccessibleEvent& Event)
    {
        // Not fatal: an event for another object fails the test but is still recorded.
        EXPECT_EQ(Event.object(), &FList);
        TEvent Copy{Event.type(), Event.child()};
        if (Event.type() == QAccessible::StateChanged) {
            // The type decides which subclass the event is, so each cast must stay behind its type
            // check.
            const QAccessible::State Changed = static_cast<QAccessibleStateChangeEvent&>(Event).changedStates();
            Copy.SelectedChanged = Changed.selected;
            Copy.FocusedChanged = Changed.focused;
        } else if (Event.type() == QAccessible::TableModelChanged) {
            const auto& Change = static_cast<QAccessibleTableModelChangeEvent&>(Event);
            Copy.ModelChange = Change.modelChangeType();
            Copy.FirstRow = Change.firstRow();
            Copy.LastRow = Change.lastRow();
        }
        FEvents.push_back(Copy);
    }

    TListView& FList;
    std::vector<TEvent> FEvents;
};
