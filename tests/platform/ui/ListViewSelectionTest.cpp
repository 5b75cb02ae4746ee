/*
 * Drives the list with the mouse, the keyboard and its setters, and checks which items end up
 * selected, focused or checked, what is reported to OnChange, and how stored bytes turn into shown
 * text. Tests of reports clear the fixture's Changes after their set-up, act, and compare the
 * entries, which hold the item's state as the handler saw it. The multi-select and single-select
 * fixtures differ in one constructor argument, while the keyboard table sets the mode for each
 * case. Many expected numbers come from the fixture's 20 items and seven whole rows in view.
 */
#include "ListViewFixture.h"

#include "support/gui/BoxRecorder.h"

#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>

namespace {

using std::vector;

constexpr auto Ctrl = Qt::ControlModifier;
constexpr auto Shift = Qt::ShiftModifier;

class ListViewMulti : public ListViewFixture {};

// The same list with multi-select off, so at most one item may be selected at a time.
class ListViewSingle : public ListViewFixture {
protected:
    ListViewSingle() : ListViewFixture(20, false) {}
};

// ---- Mouse -------------------------------------------------------------------

TEST_F(ListViewMulti, AClickSelectsOnlyTheClickedItemAndFocusesIt)
{
    Click(2);
    Click(4);
    EXPECT_EQ(SelectedItems(), vector<int>{4});
    EXPECT_EQ(List.ItemFocused(), 4);
    EXPECT_EQ(List.Selected(), 4);
    EXPECT_EQ(List.SelCount(), 1);
}

TEST_F(ListViewMulti, TheFirstSelectedItemIsTheLowestWhateverTheClickOrder)
{
    Click(5, Ctrl);
    Click(2, Ctrl);
    // The focus follows the last click, while Selected() goes by position: after clicks on 5, 2
    // and 6 it is still 2.
    Click(6, Ctrl);
    EXPECT_EQ(SelectedItems(), (vector<int>{2, 5, 6}));
    EXPECT_EQ(List.Selected(), 2);
    EXPECT_EQ(List.ItemFocused(), 6);
    // Ctrl+click toggles: the lowest goes, the next one is first.
    Click(2, Ctrl);
    EXPECT_EQ(SelectedItems(), (vector<int>{5, 6}));
    EXPECT_EQ(List.Selected(), 5);
}

TEST_F(ListViewMulti, ShiftClickSelectsTheRangeFromTheAnchor)
{
    Click(3);
    Click(6, Shift);
    EXPECT_EQ(SelectedItems(), (vector<int>{3, 4, 5, 6}));
    EXPECT_EQ(List.ItemFocused(), 6);
    // The anchor stays at the last plain click.
    Click(1, Shift);
    EXPECT_EQ(SelectedItems(), (vector<int>{1, 2, 3}));
    // With Ctrl too, the range is added to what is selected.
    Click(4, Ctrl);
    // Without Ctrl this click would drop items 1 and 2, which lie outside the range.
    Click(6, Ctrl | Shift);
    EXPECT_EQ(SelectedItems(), (vector<int>{1, 2, 3, 4, 5, 6}));
    // The range also runs upwards from the anchor, and the focus goes to the clicked end, not to
    // the anchor.
    Click(0, Ctrl | Shift);
    EXPECT_EQ(SelectedItems(), (vector<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(List.ItemFocused(), 0);
}

TEST_F(ListViewMulti, AClickBelowTheRowsDeselectsAllAndKeepsTheFocus)
{
    List.Clear();
    Fill(3);
    Click(0);
    Click(2, Ctrl);
    // Three rows end at y = 42, so y = 47 hits the empty part of the list. The full list has no
    // such place, hence the shorter one.
    ClickAt(QPoint(40, 3 * TListView::RowHeight + 5));
    EXPECT_TRUE(SelectedItems().empty());
    EXPECT_EQ(List.Selected(), -1);
    EXPECT_EQ(List.ItemFocused(), 2);
}

TEST_F(ListViewMulti, AClickAnywhereAcrossTheRowSelectsIt)
{
    // x = 305 lies past the 300 pixels of the columns but still inside the list.
    ClickAt(QPoint(305, RowPoint(3).y()));
    EXPECT_EQ(SelectedItems(), vector<int>{3});
}

TEST_F(ListViewSingle, ModifiersDoNotAddToTheSelection)
{
    Click(1);
    Click(3, Ctrl);
    EXPECT_EQ(SelectedItems(), vector<int>{3});
    Click(5, Shift);
    EXPECT_EQ(SelectedItems(), vector<int>{5});
    // Ctrl+click on the selected item does not toggle it off either: in this mode it acts as a
    // plain click.
    Click(5, Ctrl);
    EXPECT_EQ(SelectedItems(), vector<int>{5});
}

TEST_F(ListViewMulti, OnClickRunsAfterTheSelectionHasChanged)
{
    vector<int> seen;
    // Selected() is the lowest selected item: 4 after the first click, 1 once item 1 joins it, and
    // -1 after the click below the five rows, which end at y = 70.
    List.OnClick = [&](TListView* Sender) { seen.push_back(Sender->Selected()); };
    List.Clear();
    Fill(5);
    Click(4);
    Click(1, Ctrl);
    ClickAt(QPoint(40, 90)); // below the rows: still a click on the list
    EXPECT_EQ(seen, (vector<int>{4, 1, -1}));
}

TEST_F(ListViewMulti, ADoubleClickIsOneClickAndOneDoubleClick)
{
    int clicks = 0;
    int doubleClicks = 0;
    List.OnClick = [&](TListView*) { ++clicks; };
    List.OnDblClick = [&](TListView* Sender) {
        ++doubleClicks;
        EXPECT_TRUE(Sender->IsSelected(3));
    };
    Click(1);
    Click(2, Ctrl);
    // The two clicks above just set up a selection to be kept, so counting starts here.
    clicks = 0;
    // The second press of a double click does not toggle again.
    DoubleClick(3, Ctrl);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(doubleClicks, 1);
    // Had the second press toggled as well, item 3 would be deselected again and missing here.
    EXPECT_EQ(SelectedItems(), (vector<int>{1, 2, 3}));
}

TEST_F(ListViewMulti, MouseMovesReportClientCoordinatesAndKeys)
{
    vector<std::tuple<int, int, Qt::KeyboardModifiers>> moves;
    // Shift is the handler's own parameter here and hides the constant of that name: it holds the
    // modifiers pressed during the move.
    List.OnMouseMove = [&](TListView*, Qt::KeyboardModifiers Shift, int X, int Y) { moves.emplace_back(X, Y, Shift); };
    // The pointer moves in window coordinates, and the list must report them turned back into its
    // client coordinates, 30 and 20.
    QTest::mouseMove(Window(), InWindow(QPoint(30, 20)));
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(moves.back(), std::make_tuple(30, 20, Qt::KeyboardModifiers()));
}

// ---- Keyboard ----------------------------------------------------------------

struct TKeyCase {
    // Used as the last part of the test's name, so it must be unique and hold nothing but letters,
    // digits or underscores.
    const char* Name;
    bool MultiSelect;
    vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> Keys; // after a click on item 3
    // In ascending order, because SelectedItems() yields them so and the test takes the first as
    // the expected Selected().
    vector<int> Selected;
    // Kept apart from Selected, since Ctrl with an arrow key moves the focus and leaves the
    // selection behind.
    int Focused;
};

class ListViewKeys : public ListViewFixture, public ::testing::WithParamInterface<TKeyCase> {};

TEST_P(ListViewKeys, MoveTheFocusAndTheSelection)
{
    const TKeyCase& c = GetParam();
    // The fixture starts with multi-select on. The case's own mode has to be in place before the
    // click that selects item 3.
    List.SetMultiSelect(c.MultiSelect);
    Click(3);
    for (const auto& [key, modifiers] : c.Keys)
        Key(key, modifiers);
    EXPECT_EQ(SelectedItems(), c.Selected);
    EXPECT_EQ(List.ItemFocused(), c.Focused);
    EXPECT_EQ(List.Selected(), c.Selected.empty() ? -1 : c.Selected.front());
}

// No modifier keys: a default-constructed set of Qt flags is empty.
const Qt::KeyboardModifiers None;
// Both ends are included, as in Range(3, 19), which gives 17 items.
vector<int> Range(int From, int To)
{
    vector<int> items;
    for (int i = From; i <= To; ++i)
        items.push_back(i);
    return items;
}

// Cases start with item 3 selected and rows 0 to 6 in view. Page Down first goes to the last whole
// row, 6, and then six rows further to 12. End shows rows 13 to 19, so Page Up goes to 13. Shift
// with Down, Up, Up selects 3 to 4, then 3, then 2 to 3, as the range is counted from the anchor
// each time.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListViewKeys,
    ::testing::Values(
        TKeyCase{"Down", true, {{Qt::Key_Down, None}}, {4}, 4},
        TKeyCase{"Up", true, {{Qt::Key_Up, None}, {Qt::Key_Up, None}}, {1}, 1},
        TKeyCase{"UpStopsAtTheTop", true, {{Qt::Key_Home, None}, {Qt::Key_Up, None}}, {0}, 0},
        TKeyCase{"Home", true, {{Qt::Key_Home, None}}, {0}, 0}, TKeyCase{"End", true, {{Qt::Key_End, None}}, {19}, 19},
        TKeyCase{"DownStopsAtTheEnd", true, {{Qt::Key_End, None}, {Qt::Key_Down, None}}, {19}, 19},
        TKeyCase{"ShiftDownExtends", true, {{Qt::Key_Down, Shift}, {Qt::Key_Down, Shift}}, {3, 4, 5}, 5},
        TKeyCase{
            "ShiftUpFromTheAnchor", true, {{Qt::Key_Down, Shift}, {Qt::Key_Up, Shift}, {Qt::Key_Up, Shift}}, {2, 3}, 2},
        TKeyCase{"ShiftEnd", true, {{Qt::Key_End, Shift}}, Range(3, 19), 19},
        TKeyCase{"CtrlMovesOnlyTheFocus", true, {{Qt::Key_Down, Ctrl}, {Qt::Key_Down, Ctrl}}, {3}, 5},
        TKeyCase{"CtrlSpaceToggles", true, {{Qt::Key_Down, Ctrl}, {Qt::Key_Space, Ctrl}}, {3, 4}, 4},
        TKeyCase{"PageDownGoesToTheLastWholeRow", true, {{Qt::Key_PageDown, None}}, {6}, 6},
        TKeyCase{"PageDownTwiceGoesAPageFurther", true, {{Qt::Key_PageDown, None}, {Qt::Key_PageDown, None}}, {12}, 12},
        TKeyCase{"PageUpGoesToTheTopRow", true, {{Qt::Key_End, None}, {Qt::Key_PageUp, None}}, {13}, 13},
        TKeyCase{"CtrlASelectsAll", true, {{Qt::Key_A, Ctrl}}, Range(0, 19), 3},
        TKeyCase{"SingleShiftDownDoesNotExtend", false, {{Qt::Key_Down, Shift}, {Qt::Key_Down, Shift}}, {5}, 5},
        TKeyCase{"SingleCtrlAIsIgnored", false, {{Qt::Key_A, Ctrl}}, {3}, 3}),
    [](const ::testing::TestParamInfo<TKeyCase>& Info) { return std::string(Info.param.Name); });

TEST_F(ListViewMulti, TheKeyboardScrollsTheFocusIntoView)
{
    Fill(100);
    Click(0);
    Key(Qt::Key_End);
    // Item 99 becomes the seventh whole row, so the view starts at item 93.
    EXPECT_EQ(List.TopItem(), 100 - 7);
    EXPECT_EQ(List.ItemRect(99), QRect(0, 6 * TListView::RowHeight, 300, TListView::RowHeight));
    Key(Qt::Key_Home);
    EXPECT_EQ(List.TopItem(), 0);
}

// ---- Changes -----------------------------------------------------------------

TEST_F(ListViewMulti, EachStateChangeOfEachItemIsReportedOnce)
{
    using C = TChange;
    const auto S = TItemChange::State;
    Click(2);
    // Selecting and focusing by one click is a single change, and the handler already finds both
    // in place.
    EXPECT_EQ(Changes, (vector<C>{{2, S, true, true, 2}}));
    Changes.clear();
    // The focus leaves item 2 (a change of its own), item 5 is selected and focused.
    Click(5, Ctrl);
    EXPECT_EQ(Changes, (vector<C>{{2, S, true, false, 2}, {5, S, true, true, 2}}));
    Changes.clear();
    // Both are deselected (5 loses its focus in the same change), then 6.
    Click(6);
    // The steps take effect one at a time with a report after each. When item 2 is reported, 5 is
    // still selected and is the first one, then nothing is (-1), and then 6.
    EXPECT_EQ(Changes, (vector<C>{{2, S, false, false, 5}, {5, S, false, false, -1}, {6, S, true, true, 6}}));
    Changes.clear();
    // Nothing changes: nothing is reported.
    Click(6);
    List.SetSelected(6, true);
    List.SetItemFocused(6);
    EXPECT_TRUE(Changes.empty());
}

TEST_F(ListViewSingle, SelectingAnItemDeselectsTheOtherFirst)
{
    const auto S = TItemChange::State;
    List.SetSelected(2, true);
    List.SetSelected(4, true);
    EXPECT_EQ(SelectedItems(), vector<int>{4});
    // SetSelected() moves no focus, so Focused stays false. Item 2 is deselected before item 4 is
    // selected, so no handler sees two selected items in this mode: between them Selected() is -1.
    EXPECT_EQ(Changes, (vector<TChange>{{2, S, true, false, 2}, {2, S, false, false, -1}, {4, S, true, false, 4}}));
}

TEST_F(ListViewMulti, CaptionsAndSubItemsReportATextChangeNotAStateChange)
{
    const auto T = TItemChange::Text;
    List.SetSelected(1, true);
    Changes.clear();
    List.SetCaption(1, "Band - Song");
    List.SetCaption(1, "Band - Song"); // the same text: no change
    List.SetSubItem(3, 0, "/music/a.mp3");
    // Item 3 has one sub-item, so setting index 2 also makes an empty one at index 1. It is still
    // one report.
    List.SetSubItem(3, 2, "third");
    EXPECT_EQ(Changes, (vector<TChange>{{1, T, true, false, 1}, {3, T, false, false, 1}, {3, T, false, false, 1}}));
    EXPECT_EQ(List.Caption(1), "Band - Song");
    EXPECT_EQ(List.SubItems(3), (vector<std::string>{"/music/a.mp3", "", "third"}));
}

// A list whose owner keeps the captions shows them from there: no copy in
// the list, and a caption the owner changed is told as a Text change.
TEST_F(ListViewMulti, CaptionsFromTheOwnersDataAreShownAndToldWhenTheyChange)
{
    // This local vector is gone before the fixture's list is, and the source refers to it. The
    // source must therefore be taken away again before the test ends.
    vector<std::string> Owned;
    for (int i = 0; i < List.Count(); ++i)
        Owned.push_back("Owned " + std::to_string(i));
    List.SetCaptionSource([&Owned](int Item) -> const std::string& { return Owned.at(static_cast<size_t>(Item)); });
    EXPECT_EQ(List.Caption(3), "Owned 3");
    EXPECT_EQ(List.DisplayCaption(3), QStringLiteral("Owned 3"));
    EXPECT_THROW(List.Caption(List.Count()), std::out_of_range); // the list's own bounds first

    List.SetSelected(3, true);
    Changes.clear();
    // The list cannot notice this write by itself. CaptionChanged() is how the owner tells it, and
    // that call makes the report.
    Owned[3] = "Band - Song";
    List.CaptionChanged(3);
    EXPECT_EQ(Changes, (vector<TChange>{{3, TItemChange::Text, true, false, 3}}));
    EXPECT_EQ(List.DisplayCaption(3), QStringLiteral("Band - Song"));
    // The captions are the owner's: the list cannot change one behind it.
    EXPECT_THROW(List.SetCaption(3, "Other"), std::logic_error);
    EXPECT_EQ(Owned[3], "Band - Song");

    // An empty function removes the source. The item's own caption was kept meanwhile and shows
    // again.
    List.SetCaptionSource({});
    EXPECT_EQ(List.Caption(3), "Item 3"); // the item's own again
}

// A list whose owner keeps the sub-items shows them from there, as it does
// captions: no copy in the list, a changed one told as a Text change, and
// the list's own sub-items out of reach while the owner's are shown.
TEST_F(ListViewMulti, SubItemsFromTheOwnersDataAreShownAndToldWhenTheyChange)
{
    vector<std::string> Owned;
    for (int i = 0; i < List.Count(); ++i)
        Owned.push_back("Value " + std::to_string(i));
    // Set before the source is, as SetSubItem() throws while there is one. It serves at the end to
    // show that the list's own texts were kept.
    List.SetSubItem(3, 0, "own");
    // A null pointer stands for no sub-item at that index and is shown as an empty text, where a
    // caption source has to return a string for each item.
    List.SetSubItemSource([&Owned](int Item, int Index) -> const std::string* {
        return Index == 0 ? &Owned.at(static_cast<size_t>(Item)) : nullptr;
    });
    EXPECT_EQ(List.DisplaySubItem(3, 0), QStringLiteral("Value 3"));
    EXPECT_EQ(List.DisplaySubItem(3, 1), QString()); // none from the owner
    EXPECT_EQ(List.DisplaySubItem(3, -1), QString());
    EXPECT_THROW(List.DisplaySubItem(List.Count(), 0), std::out_of_range); // the list's own bounds first

    List.SetSelected(3, true);
    Changes.clear();
    Owned[3] = "Changed";
    // Names the item without an index, so one call covers whichever of its sub-items have changed.
    List.SubItemChanged(3);
    EXPECT_EQ(Changes, (vector<TChange>{{3, TItemChange::Text, true, false, 3}}));
    EXPECT_EQ(List.DisplaySubItem(3, 0), QStringLiteral("Changed"));
    EXPECT_THROW(List.SubItemChanged(List.Count()), std::out_of_range);
    // The sub-items are the owner's: the list cannot change one behind it.
    EXPECT_THROW(List.SetSubItem(3, 0, "Other"), std::logic_error);
    EXPECT_THROW(List.SubItems(3), std::logic_error);
    EXPECT_EQ(Owned[3], "Changed");

    List.SetSubItemSource({});
    EXPECT_EQ(List.DisplaySubItem(3, 0), QStringLiteral("own")); // the item's own again
}

TEST_F(ListViewMulti, TextsAreKeptAsBytesAndShownInTheListsCharacterSet)
{
    // A path that is not UTF-8 stays the file's exact name.
    const std::string path = "/music/caf\xE9.mp3";
    // C0 and E1 do not form valid UTF-8 here, so the System rule shows them as À and á, while C3
    // A9 stays é. The Cyrillic rule reads single bytes throughout, which turns the same C3 A9 into
    // two characters, Г and ©.
    const int item = List.AddItem("\xC0\xE1 caf\xC3\xA9", {path});
    EXPECT_EQ(List.SubItems(item).at(0), path);
    EXPECT_EQ(List.DisplayText(), TListView::TDisplayText::System);
    // UTF-8 as it is; stray bytes through Windows-1252.
    EXPECT_EQ(List.DisplayCaption(item), QString::fromUtf8("\xC3\x80\xC3\xA1 caf\xC3\xA9"));
    EXPECT_EQ(List.DisplaySubItem(item, 0), QString::fromUtf8("/music/caf\xC3\xA9.mp3"));
    // The item has one sub-item. Asking to show a second gives an empty text, not an exception.
    EXPECT_EQ(List.DisplaySubItem(item, 1), QString());
    List.SetDisplayText(TListView::TDisplayText::Cyrillic);
    EXPECT_EQ(List.DisplayCaption(item), QString::fromUtf8("\xD0\x90\xD0\xB1 caf\xD0\x93\xC2\xA9"));
    // The rule affects what is shown, not what is stored: the bytes come back unchanged.
    EXPECT_EQ(List.Caption(item), "\xC0\xE1 caf\xC3\xA9");
}

TEST_F(ListViewMulti, CheckedIsAStateOfItsOwn)
{
    List.SetChecked(4, true);
    List.SetChecked(4, true);
    EXPECT_TRUE(List.IsChecked(4));
    EXPECT_FALSE(List.IsSelected(4));
    // The second call changes nothing, so there is one report. Checking leaves the item neither
    // selected nor focused.
    EXPECT_EQ(Changes, (vector<TChange>{{4, TItemChange::State, false, false, -1}}));
}

TEST_F(ListViewMulti, AddingAndClearingReportNothing)
{
    List.SetSelected(3, true);
    List.SetItemFocused(3);
    Changes.clear();
    List.AddItem("new");
    // Item 3 is selected and focused at this point. Clearing drops both states without a report,
    // so an owner that follows OnChange must not wait for a deselection here.
    List.Clear();
    EXPECT_TRUE(Changes.empty());
    EXPECT_EQ(List.Count(), 0);
    EXPECT_EQ(List.Selected(), -1);
    EXPECT_EQ(List.SelCount(), 0);
    EXPECT_EQ(List.ItemFocused(), -1);
}

TEST_F(ListViewMulti, SelectedIsTheLowestSelectedItemAfterEveryChange)
{
    List.Clear();
    Fill(1000);
    std::map<int, int> reportedFirst;
    // Replaces the fixture's recording handler, so Changes stays empty in this test.
    List.OnChange = [&](TListView*, int, TItemChange) {
        // Inside the handler, the change is in place.
        const vector<int> selected = SelectedItems();
        EXPECT_EQ(List.Selected(), selected.empty() ? -1 : selected.front());
        EXPECT_EQ(List.SelCount(), static_cast<int>(selected.size()));
    };
    // A fixed seed, so a failing step can be reached again by running the test once more.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> item(0, 999);
    for (int step = 0; step < 3000; ++step) {
        // Mostly selections, so that many items end up selected.
        List.SetSelected(item(random), step % 3 != 0);
        // Found by asking all the items in turn, independently of how the list works out
        // Selected() and SelCount().
        const vector<int> selected = SelectedItems();
        ASSERT_EQ(List.Selected(), selected.empty() ? -1 : selected.front()) << "step " << step;
        ASSERT_EQ(List.SelCount(), static_cast<int>(selected.size()));
    }
    // Going up from the lowest item removes the first selected one again and again, so the list
    // has to find the next one until none is left.
    for (int i = 0; i < 1000; ++i)
        List.SetSelected(i, false);
    EXPECT_EQ(List.Selected(), -1);
}

TEST_F(ListViewMulti, AnExceptionInAHandlerIsShownAndTheWorkGoesOn)
{
    // Has to exist before the first handler throws, as it collects the message boxes that would
    // otherwise be shown.
    TBoxRecorder boxes;
    List.OnChange = [](TListView*, int Item, TItemChange) {
        throw std::runtime_error("Cannot open file " + std::to_string(Item));
    };
    for (int i = 0; i < 3; ++i)
        List.SetSelected(i, true);
    // The exceptions do not undo the changes: the three items are selected although the handler
    // failed for each of them.
    EXPECT_EQ(SelectedItems(), (vector<int>{0, 1, 2}));
    ASSERT_EQ(boxes.Shown.size(), 3u);
    // rfind() with position 0 looks at the start of the text alone, so more may follow the
    // exception's message in the box.
    EXPECT_EQ(boxes.Shown[2].Text.rfind("Cannot open file 2", 0), 0u) << boxes.Shown[2].Text;
}

TEST_F(ListViewMulti, AnIndexOutOfRangeThrows)
{
    // The fixture has items 0 to 19, so 20 is the first index past the end.
    EXPECT_THROW(List.Caption(20), std::out_of_range);
    EXPECT_THROW(List.SetSelected(-1, true), std::out_of_range);
    EXPECT_THROW(List.IsSelected(20), std::out_of_range);
    // The rectangle is the exception to the rule: an index without a row gives an empty one and
    // does not throw.
    EXPECT_EQ(List.ItemRect(20), QRect());
}

TEST_F(ListViewMulti, ACharacterSetAndACaptionRuleDecideHowTextsAreShown)
{
    // 93 8C is one character, 東, in Shift-JIS but two in Windows-1252, “ and Œ. C3 A9 is é in
    // UTF-8 but two half-width katakana in Shift-JIS. The same bytes thus tell which rule was
    // used.
    const int item = List.AddItem("\x93\x8C caf\xC3\xA9", {"\x93\x8C"});
    List.SetCharSet(TCharSet::Japanese);
    List.SetDisplayText(TListView::TDisplayText::CharSet);
    EXPECT_EQ(List.DisplayCaption(item), QString::fromUtf8("東 caf\xEF\xBE\x83\xEF\xBD\xA9"));
    EXPECT_EQ(List.DisplaySubItem(item, 0), QString::fromUtf8("東"));
    // A rule item by item: the caption by the system's rule, sub-items as
    // the list shows them.
    List.SetCaptionTextRule([&](const TListView& Sender, int Item) {
        EXPECT_EQ(&Sender, &List);
        EXPECT_EQ(Item, item);
        return TListView::TDisplayText::System;
    });
    EXPECT_EQ(List.DisplayCaption(item), QString::fromUtf8("\xE2\x80\x9C\xC5\x92 caf\xC3\xA9"));
    EXPECT_EQ(List.DisplaySubItem(item, 0), QString::fromUtf8("東"));
    // Without a rule, captions follow the list's display text again.
    List.SetCaptionTextRule(nullptr);
    EXPECT_EQ(List.DisplayCaption(item), QString::fromUtf8("東 caf\xEF\xBE\x83\xEF\xBD\xA9"));
    EXPECT_EQ(List.Caption(item), "\x93\x8C caf\xC3\xA9");
}

} // namespace
