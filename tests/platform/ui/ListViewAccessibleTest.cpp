/*
 * Checks what the list view offers to assistive technology through Qt's accessibility interfaces:
 * a list whose children are its rows, with their names, states and actions, and the events sent
 * when something changes. The tests drive the list with the fixture's clicks or the list's own
 * setters, then query the interface or compare what a recorder took. A recorder gets what is told
 * while it listens, so tests of events create it after their set-up and call Take() after the step
 * they measure. Names are also checked from a table of byte strings, on lists that are not shown.
 */
#include "ListViewFixture.h"

#include "platform/ui/ListViewAccessible.h"
#include "support/gui/AccessibleEventRecorder.h"

#include <QAccessible>
#include <QTest>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Recorder = TAccessibleEventRecorder;
using Model = QAccessibleTableModelChangeEvent;

// Qt creates the interface on the first query and keeps it in its cache while the list lives, so
// repeated calls give the same pointer. The tests rely on that when they compare a row's parent()
// with Iface().
QAccessibleInterface* Accessible(TListView& List)
{
    return QAccessible::queryAccessibleInterface(&List);
}

// Reads the names through the child interfaces, as a screen reader would, and not through
// DisplayCaption(). The names come in row order, and an empty list gives an empty vector.
std::vector<QString> RowNames(TListView& List)
{
    std::vector<QString> Names;
    QAccessibleInterface* Iface = Accessible(List);
    for (int i = 0; i < Iface->childCount(); ++i)
        Names.push_back(Iface->child(i)->text(QAccessible::Name));
    return Names;
}

// The helpers ask the list anew on each call, so they show its present state. Row() may return
// null for an index outside the list. RowState() does not check for that, so use it for rows that
// exist.
class ListViewAccessible : public ListViewFixture {
protected:
    QAccessibleInterface* Iface() { return Accessible(List); }
    QAccessibleInterface* Row(int Item) { return Iface()->child(Item); }
    QAccessible::State RowState(int Item) { return Row(Item)->state(); }
};

TEST_F(ListViewAccessible, IsAListWhoseChildrenAreItsRows)
{
    ASSERT_NE(Iface(), nullptr);
    EXPECT_EQ(Iface()->role(), QAccessible::List);
    EXPECT_EQ(Iface()->childCount(), 20);
    // The first row, the one cut off by the list's lower edge, and the last, which is out of view:
    // being a child does not depend on being visible.
    for (const int Item : {0, 7, 19}) {
        QAccessibleInterface* R = Row(Item);
        ASSERT_NE(R, nullptr) << Item;
        EXPECT_EQ(R->role(), QAccessible::ListItem);
        EXPECT_TRUE(R->isValid());
        EXPECT_EQ(R->parent(), Iface());
        EXPECT_EQ(Iface()->indexOfChild(R), Item);
        EXPECT_EQ(R->childCount(), 0);
    }
    EXPECT_EQ(Row(20), nullptr);
    EXPECT_EQ(Row(-1), nullptr);

    // Fill() adds up to a total, so this appends rows 20, 21 and 22 to the 20 there are. The
    // interface, already in use, must follow the new count.
    Fill(23);
    EXPECT_EQ(Iface()->childCount(), 23);
    EXPECT_EQ(Row(22)->text(QAccessible::Name), QStringLiteral("Item 22: Value 22"));
}

TEST_F(ListViewAccessible, RowsTellTheirSelectionAndTheKeyboardFocus)
{
    EXPECT_TRUE(Iface()->state().multiSelectable);
    const QAccessible::State Before = RowState(3);
    EXPECT_TRUE(Before.selectable);
    EXPECT_TRUE(Before.focusable);
    EXPECT_FALSE(Before.selected);
    EXPECT_FALSE(Before.focused);

    Click(3);
    // Ctrl adds row 5 and leaves row 3 selected. Two selected rows of which one has the focus show
    // that the two states are told apart.
    Click(5, Qt::ControlModifier);
    EXPECT_TRUE(RowState(3).selected);
    EXPECT_FALSE(RowState(3).focused);
    EXPECT_TRUE(RowState(5).selected);
    EXPECT_TRUE(RowState(5).focused);
    EXPECT_FALSE(RowState(4).selected);
    EXPECT_EQ(Iface()->focusChild(), Row(5));

    // The focused row is told as focused only while the list has the focus.
    List.clearFocus();
    EXPECT_FALSE(RowState(5).focused);
    EXPECT_TRUE(RowState(5).selected);
    EXPECT_EQ(Iface()->focusChild(), nullptr);
}

class ListViewAccessibleSingle : public ListViewFixture {
protected:
    ListViewAccessibleSingle() : ListViewFixture(20, false) {}
};

TEST_F(ListViewAccessibleSingle, IsNotMultiSelectable)
{
    EXPECT_FALSE(Accessible(List)->state().multiSelectable);
    // Row 2 is selected by the click, and the Down key then moves the selection to row 3, so row 2
    // must be told as not selected.
    Click(2);
    Key(Qt::Key_Down);
    EXPECT_FALSE(Accessible(List)->child(2)->state().selected);
    EXPECT_TRUE(Accessible(List)->child(3)->state().selected);

    // Toggling a row on: the other row is deselected, as by a click.
    Accessible(List)->child(6)->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(SelectedItems(), std::vector<int>{6});
}

TEST_F(ListViewAccessible, RowActionsToggleTheSelectionAndMoveTheFocus)
{
    QAccessibleActionInterface* Actions = Row(2)->actionInterface();
    ASSERT_NE(Actions, nullptr);
    EXPECT_EQ(Actions->actionNames(),
              (QStringList{QAccessibleActionInterface::toggleAction(), QAccessibleActionInterface::setFocusAction()}));
    // Looks the row up again on each call, so the action runs on the interface the list gives at
    // that moment.
    const auto Toggle = [this](int Item) {
        Row(Item)->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    };
    Toggle(2);
    Toggle(5);
    EXPECT_EQ(SelectedItems(), (std::vector<int>{2, 5}));
    ASSERT_FALSE(Changes.empty());
    // Toggling moves no focus: row 5 is reported as selected but not focused, with row 2 still the
    // lowest selected one.
    EXPECT_EQ(Changes.back(), (TChange{5, TItemChange::State, true, false, 2}));
    Toggle(2);
    EXPECT_EQ(SelectedItems(), std::vector<int>{5});

    // With the focus away from the list, the action has two things to do: give the list the
    // keyboard focus and make row 12 the focused one. The selection must stay at row 5.
    List.clearFocus();
    Row(12)->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
    EXPECT_TRUE(List.hasFocus());
    EXPECT_EQ(List.ItemFocused(), 12);
    EXPECT_TRUE(RowState(12).focused);
    EXPECT_FALSE(RowState(12).offscreen); // scrolled into view
    EXPECT_EQ(SelectedItems(), std::vector<int>{5});
}

TEST_F(ListViewAccessible, RowsOutOfViewAreOffscreenAndRowsArePlacedOnTheScreen)
{
    EXPECT_FALSE(RowState(0).offscreen);
    EXPECT_TRUE(RowState(15).offscreen);
    // Seven whole rows fit, so showing row 15 scrolls row 9 to the top and row 0 out of view.
    List.MakeVisible(15);
    EXPECT_FALSE(RowState(15).offscreen);
    EXPECT_TRUE(RowState(0).offscreen);

    // Row 12 is now the fourth row from the top, 3 * 14 = 42 pixels down in the viewport. The
    // interface must answer in screen coordinates, hence mapToGlobal().
    const QRect Rect = Row(12)->rect();
    EXPECT_EQ(Rect.topLeft(), List.viewport()->mapToGlobal(List.ItemRect(12).topLeft()));
    EXPECT_EQ(Rect.size(), QSize(300, TListView::RowHeight));
    EXPECT_EQ(Iface()->childAt(Rect.center().x(), Rect.center().y()), Row(12));
}

TEST_F(ListViewAccessible, ALongListMakesARowWhenAskedAndKeepsIt)
{
    Fill(100000);
    EXPECT_EQ(Iface()->childCount(), 100000);
    QAccessibleInterface* Last = Row(99999);
    ASSERT_NE(Last, nullptr);
    EXPECT_EQ(Last->text(QAccessible::Name), QStringLiteral("Item 99999: Value 99999"));
    // Asking twice must give the same object. A client may hold on to the first pointer, and
    // indexOfChild() has to find its row.
    EXPECT_EQ(Row(99999), Last);
    EXPECT_EQ(Iface()->indexOfChild(Last), 99999);
}

TEST_F(ListViewAccessible, RowsLearntBeforeTheListWasEmptiedAreDropped)
{
    // The pointer is used again after Clear(), so the row's interface has to outlive its row and
    // answer as invalid.
    QAccessibleInterface* Old = Row(1);
    const QAccessible::Id OldId = QAccessible::uniqueId(Old);
    List.Clear();
    EXPECT_FALSE(Old->isValid());
    Fill(5); // row 1 exists again, but it is another row
    EXPECT_FALSE(Old->isValid());
    EXPECT_TRUE(Old->state().invalid);
    EXPECT_EQ(Iface()->indexOfChild(Old), -1);

    // Asking for row 1 again must give a new interface, and the old id then leads nowhere. Old
    // must not be used from here on.
    QAccessibleInterface* New = Row(1);
    ASSERT_NE(New, nullptr);
    EXPECT_TRUE(New->isValid());
    EXPECT_EQ(QAccessible::accessibleInterface(OldId), nullptr);
    EXPECT_EQ(New->text(QAccessible::Name), QStringLiteral("Item 1: Value 1"));
}

TEST_F(ListViewAccessible, RowsGoWithTheirList)
{
    // A list of its own on the heap, so that it can be destroyed in the middle of the test. The
    // row is remembered by its id, as a pointer would dangle after reset().
    auto Other = std::make_unique<TListView>();
    Other->AddItem("Only");
    const QAccessible::Id RowId = QAccessible::uniqueId(Accessible(*Other)->child(0));
    ASSERT_NE(QAccessible::accessibleInterface(RowId), nullptr);
    Other.reset();
    EXPECT_EQ(QAccessible::accessibleInterface(RowId), nullptr);
}

// ---- Names as the rows show them ---------------------------------------------

struct TNameCase {
    // Becomes the last part of the test's name, so it must be unique and hold nothing but letters,
    // digits or underscores.
    const char* What;
    // Decides whether the sub-item shows: with one column the name is the caption alone, with two
    // it is "caption: value".
    int Columns;
    TListView::TDisplayText Display;
    // Raw bytes as the list stores them, not necessarily valid UTF-8.
    std::string Caption;
    std::vector<std::string> SubItems;
    QString Name;
};

// GoogleTest finds this by the argument's type, so it must stay in the namespace of TNameCase.
// Without it, a failure would print the bytes of the struct.
void PrintTo(const TNameCase& Case, std::ostream* Out)
{
    *Out << Case.What;
}

class ListViewRowName : public ::testing::TestWithParam<TNameCase> {};

TEST_P(ListViewRowName, IsTheTextAsTheRowShowsIt)
{
    const TNameCase& Case = GetParam();
    // The list is never shown: names must not depend on a window or on painting.
    TListView List;
    for (int i = 0; i < Case.Columns; ++i)
        List.AddColumn(150);
    List.SetDisplayText(Case.Display);
    List.AddItem(Case.Caption, Case.SubItems);
    EXPECT_EQ(RowNames(List), std::vector<QString>{Case.Name});
}

using D = TListView::TDisplayText;

// A lone E9 is not valid UTF-8, so the System rule reads it as Windows-1252 and gives the same é
// as the bytes C3 A9. CF F0 E8 are three letters in Windows-1251. An empty or absent value leaves
// the colon without a space after it, as in "Track:".
INSTANTIATE_TEST_SUITE_P(
    Cases, ListViewRowName,
    ::testing::Values(
        TNameCase{"Utf8", 1, D::System, "Caf\xC3\xA9", {}, QStringLiteral(u"Café")},
        TNameCase{"StrayByte", 1, D::System, "Caf\xE9", {}, QStringLiteral(u"Café")},
        TNameCase{"Cyrillic", 1, D::Cyrillic, "\xCF\xF0\xE8", {}, QStringLiteral(u"При")},
        TNameCase{"HiddenSubItem", 1, D::System, "Band - Song", {"/music/song.mp3"}, QStringLiteral("Band - Song")},
        TNameCase{"PropertyAndValue", 2, D::Cyrillic, "Title", {"\xCF\xF0\xE8"}, QStringLiteral(u"Title: При")},
        TNameCase{"EmptyValue", 2, D::Cyrillic, "Track", {""}, QStringLiteral("Track:")},
        TNameCase{"NoSubItem", 2, D::System, "Year", {}, QStringLiteral("Year:")}),
    [](const auto& Info) { return std::string(Info.param.What); });

// ---- What assistive technology is told ----------------------------------------

TEST_F(ListViewAccessible, AClickTellsTheRowsWhoseStatesChangedAndTheFocusedRow)
{
    // Each selection change is told twice: as the row's state change, and as
    // a selection added or removed, which Qt's AT-SPI bridge passes on.
    Recorder Events(List);
    Click(3);
    EXPECT_EQ(Events.Take(),
              (std::vector{Recorder::State(3, true, true), Recorder::Selection(3, true), Recorder::Focus(3)}));
    Click(5);
    // The flags of State tell which of the selected and focused states changed, not their new
    // values: row 3 loses both here and is still told with true, true.
    EXPECT_EQ(Events.Take(),
              (std::vector{Recorder::State(3, true, true), Recorder::Selection(3, false),
                           Recorder::State(5, true, true), Recorder::Selection(5, true), Recorder::Focus(5)}));
    Click(5, Qt::ControlModifier); // deselects, keeps the focus
    EXPECT_EQ(Events.Take(), (std::vector{Recorder::State(5, true, false), Recorder::Selection(5, false)}));
    // Moving the focus alone changes no selection.
    QTest::keyClick(&List, Qt::Key_Down, Qt::ControlModifier);
    // Other events, such as state changes for the focus, are allowed here. The selection events
    // are what must be absent.
    const auto Moved = Events.Take();
    EXPECT_TRUE(std::none_of(Moved.begin(), Moved.end(), [](const Recorder::TEvent& Event) {
        return Event.Type == QAccessible::SelectionAdd || Event.Type == QAccessible::SelectionRemove;
    }));
}

TEST_F(ListViewAccessible, SelectingEveryRowOfALongListIsToldOnce)
{
    // Has to be more rows than TListViewEvents::MostRowEvents, or the rows would be told one by
    // one.
    Fill(1000);
    Recorder Events(List);
    for (int i = 0; i < List.Count(); ++i)
        List.SetSelected(i, true);
    // The list's selection as a whole, also in the kind Qt's AT-SPI bridge
    // passes on.
    EXPECT_EQ(Events.Take(),
              (std::vector{Recorder::Whole(QAccessible::SelectionWithin), Recorder::Whole(QAccessible::Selection)}));
    // Up to the limit, rows are told one by one: a state change and a
    // selection removed each.
    for (int i = 0; i < TListViewEvents::MostRowEvents; ++i)
        List.SetSelected(i, false);
    // Two events a row and nothing else: SetSelected() moves no focus.
    EXPECT_EQ(Events.Take().size(), static_cast<size_t>(2 * TListViewEvents::MostRowEvents));
}

TEST_F(ListViewAccessible, ChangedTextsAreTold)
{
    Recorder Events(List);
    List.SetCaption(2, "Other");
    // The sub-item is shown in the second column and so is part of the row's name. Changing it
    // tells a new name for row 4.
    List.SetSubItem(4, 0, "Other value");
    List.SetCaption(6, "Item 6"); // unchanged
    EXPECT_EQ(Events.Take(), (std::vector{Recorder::Name(2), Recorder::Name(4)}));

    for (int i = 0; i < List.Count(); ++i)
        List.SetCaption(i, "Renamed " + std::to_string(i));
    // Twenty changed captions become one DataChanged for rows 0 to 19 in place of twenty name
    // events.
    EXPECT_EQ(Events.Take(), (std::vector{Recorder::Model(Model::DataChanged, 0, 19)}));
}

TEST_F(ListViewAccessible, AddedRowsAndAnEmptiedListAreTold)
{
    // A long list's new rows are told as one range only.
    Recorder Events(List);
    Fill(23);
    EXPECT_EQ(Events.Take(), (std::vector{Recorder::Model(Model::RowsInserted, 20, 22)}));

    // Emptied and filled again in one go: one reset, nothing about the old
    // rows; the rows of a list this short are each told as made too, which
    // Qt's AT-SPI bridge passes on.
    List.SetSelected(1, true);
    List.Clear();
    Fill(7);
    // The reset comes first, then a made row for each of rows 0 to 6. No RowsInserted is expected,
    // as the reset covers the new rows.
    auto Expected = std::vector{Recorder::Model(Model::ModelReset)};
    for (const auto& Row : Recorder::Made(0, 6))
        Expected.push_back(Row);
    EXPECT_EQ(Events.Take(), Expected);

    Fill(9);
    Expected = std::vector{Recorder::Model(Model::RowsInserted, 7, 8), Recorder::Made(7), Recorder::Made(8)};
    EXPECT_EQ(Events.Take(), Expected);
}

TEST_F(ListViewAccessible, TakingTheKeyboardFocusTellsTheFocusedRow)
{
    Click(4);
    List.clearFocus();
    QCoreApplication::processEvents(); // what the click told is out of the way
    Recorder Events(List);
    List.setFocus();
    // Row 4 was the focused row all along, so the focus event alone is expected, with no state or
    // selection change.
    EXPECT_EQ(Events.Take(), (std::vector{Recorder::Focus(4)}));
}

TEST_F(ListViewAccessible, NothingIsToldWhileNobodyListens)
{
    // Qt's accessibility is off on this platform, and no recorder listens.
    ASSERT_FALSE(QAccessible::isActive());
    List.SetSelected(3, true); // no event loop runs before the recorder listens
    // Had the change above been put aside for later, it would reach this recorder and show up in
    // Take().
    Recorder Events(List);
    EXPECT_EQ(Events.Take(), std::vector<Recorder::TEvent>{});
}

} // namespace
