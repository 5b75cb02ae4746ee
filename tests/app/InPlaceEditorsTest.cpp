// The in-place editors: the genre list, opening an editor over a row's value
// by a double-click, typing and pasting into it, and committing its text
// when the pointer next moves over the property list.
#include "EditorWindow.h"

#include "support/gui/BoxRecorder.h"
#include "tag/Genres.h"

#include <QApplication>

#include <algorithm>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

using fixture::Trailer;

namespace {

using InPlaceEditor = EditorWindow;

int IndexOf(const TComboBox& Box, std::string_view Text)
{
    for (int i = 0; i < Box.Count(); ++i)
        if (Box.Item(i) == Text)
            return i;
    return -1;
}

} // namespace

// ---- The genre list -------------------------------------------------------------

TEST_F(InPlaceEditor, TheGenreListHoldsNAThenEveryNameInWordOrder)
{
    const TComboBox& Box = *Form.cbGenre;
    ASSERT_EQ(Box.Count(), 148);
    EXPECT_EQ(Box.Item(0), "N/A");
    EXPECT_EQ(Box.ItemIndex(), 0);
    for (const std::string_view Name : Genres)
        EXPECT_NE(IndexOf(Box, Name), -1) << Name;

    // Runs of neighbours, and the start and the end.
    const std::vector<std::vector<std::string_view>> Runs = {
        {"N/A", "Acapella", "Acid", "Acid Jazz", "Acid Punk", "Acoustic"},
        {"Eurodance", "Euro-House", "Euro-Techno"},
        {"Folk", "Folklore", "Folk-Rock"},
        {"Jazz", "Jazz+Funk", "JPop"},
        {"Pop", "Pop/Funk", "Pop-Folk"},
        {"Tribal", "Trip-Hop", "Vocal"},
    };
    for (const auto& Run : Runs) {
        const int First = IndexOf(Box, Run.front());
        for (std::size_t i = 1; i < Run.size(); ++i)
            EXPECT_EQ(IndexOf(Box, Run[i]), First + static_cast<int>(i)) << Run[i] << " after " << Run[i - 1];
    }
    EXPECT_EQ(IndexOf(Box, "Vocal"), 147);
    EXPECT_LT(IndexOf(Box, "Hard Rock"), IndexOf(Box, "Hardcore"));
    EXPECT_LT(IndexOf(Box, "R&B"), IndexOf(Box, "Rap"));
}

// ---- Opening an editor ----------------------------------------------------------

namespace {

struct TOpenCase {
    TPropertyRow Row;
    bool Genre;        // cbGenre, else edText
    int MaxLength;     // edText's limit afterwards
    bool DigitsFilter; // edText's filter afterwards
    const char* Text;  // the editor's text
};

void PrintTo(const TOpenCase& Case, std::ostream* Out)
{
    *Out << PropertyCaption(Case.Row);
}

class EditorByRow : public EditorOnATag, public ::testing::WithParamInterface<TOpenCase> {};

const TOpenCase OpenCases[] = {
    {TPropertyRow::Track, false, 3, true, "7"},
    {TPropertyRow::Title, false, 30, false, "Song"},
    {TPropertyRow::Artist, false, 30, false, "Band"},
    {TPropertyRow::Album, false, 30, false, "Album"},
    {TPropertyRow::Year, false, 4, true, "1999"},
    // The genre row leaves the edit box's limit and filter as they were.
    {TPropertyRow::Genre, true, 99, false, "Rock"},
    {TPropertyRow::Comment, false, 30, false, "Note"},
};

} // namespace

TEST_P(EditorByRow, ADoubleClickShowsTheRowsEditorOverItsValueInFrontWithTheFocus)
{
    const TOpenCase& C = GetParam();
    Form.edText->SetMaxLength(99);
    Form.edText->OnKeyPress = [this](TEdit* Sender, char& Key) { Form.AnyKeyPress(Sender, Key); };

    // Once opened and closed, the editor lies behind the list.
    DoubleClickCell(C.Row, 0);
    Commit(C.Row);
    ASSERT_EQ(Form.FEditor, nullptr);
    DoubleClickCell(C.Row, 0);

    QWidget* Editor = C.Genre ? static_cast<QWidget*>(Form.cbGenre) : Form.edText;
    QWidget* Other = C.Genre ? static_cast<QWidget*>(Form.edText) : Form.cbGenre;
    ASSERT_TRUE(EditorShown(Editor));
    EXPECT_FALSE(Other->isVisible());
    EXPECT_EQ(C.Genre ? Form.cbGenre->Text() : Form.edText->Text(), C.Text);
    // Over the value column: the label's top right corner (x 150 of the list
    // at x 10 of the panel), two pixels up, as wide as the column.
    const int Top = 10 + 14 * RowIndex(C.Row) - 2;
    EXPECT_EQ(Editor->geometry(), QRect(160, Top, 150, 19));
    EXPECT_EQ(QApplication::focusWidget(), Editor);
    QWidget* OnTop = Form.pnlEdit->childAt(Editor->geometry().center());
    EXPECT_TRUE(OnTop == Editor || Editor->isAncestorOf(OnTop)) << "the editor is behind another control";

    EXPECT_EQ(Form.edText->MaxLength(), C.MaxLength);
    char Letter = 'a';
    Form.edText->OnKeyPress(Form.edText, Letter);
    EXPECT_EQ(Letter, C.DigitsFilter ? '\0' : 'a');
}

INSTANTIATE_TEST_SUITE_P(Rows, EditorByRow, ::testing::ValuesIn(OpenCases),
                         [](const auto& Info) { return std::string(PropertyCaption(Info.param.Row)); });

TEST_F(EditorOnATag, TheGenreListOpensAtTheRowsValueWithoutRegardToCase)
{
    const std::vector<std::pair<std::string, std::string>> Cases = {
        {"Rock", "Rock"},   {"rock", "Rock"}, {"ROCK & ROLL", "Rock & Roll"}, {"N/A", "N/A"}, {"n/a", "N/A"},
        {"Unknown", "N/A"}, {"", "N/A"},
    };
    for (const auto& [Shown, Chosen] : Cases) {
        SCOPED_TRACE(Shown);
        SetValue(TPropertyRow::Genre, Shown);
        Form.cbGenre->SetItemIndex(5);
        DoubleClickCell(TPropertyRow::Genre, 0);
        ASSERT_TRUE(EditorShown(Form.cbGenre));
        EXPECT_EQ(Form.cbGenre->Text(), Chosen);
        Commit(TPropertyRow::Genre);
        EXPECT_EQ(Value(TPropertyRow::Genre), Chosen);
    }
}

TEST_F(EditorOnATag, ADoubleClickWithoutASelectedRowOpensNothing)
{
    Form.lvTag->SetSelected(2, true);
    Form.lvTag->SetSelected(2, false);
    Form.lvTagDblClick(Form.lvTag);
    EXPECT_EQ(Form.FEditor, nullptr);
    EXPECT_FALSE(Form.edText->isVisible());
    EXPECT_FALSE(Form.cbGenre->isVisible());
}

TEST_F(InPlaceEditor, ADoubleClickOnAnEmptyPropertyListOpensNothing)
{
    DoubleClick(QPoint(75, 7));
    EXPECT_EQ(Form.FEditor, nullptr);
    EXPECT_FALSE(Form.edText->isVisible());
    EXPECT_FALSE(Form.cbGenre->isVisible());
}

TEST_F(EditorOnATag, OpeningTheOtherEditorClosesTheFirstWithoutCommitting)
{
    OpenEditor(TPropertyRow::Title);
    Type(QStringLiteral("Lost"));
    Form.lvTag->SetSelected(RowIndex(TPropertyRow::Genre), true);
    Form.lvTagDblClick(Form.lvTag);
    EXPECT_TRUE(EditorShown(Form.cbGenre));
    EXPECT_FALSE(Form.edText->isVisible());
    EXPECT_EQ(Value(TPropertyRow::Title), "Song");
}

TEST_F(EditorOnATag, TheEditBoxIsNamedAfterThePropertyItEdits)
{
    for (const auto& [Row, Name] : {std::pair{TPropertyRow::Title, "Title"}, std::pair{TPropertyRow::Year, "Year"},
                                    std::pair{TPropertyRow::Comment, "Comment"}}) {
        OpenEditor(Row);
        ASSERT_TRUE(EditorShown(Form.edText));
        EXPECT_EQ(Form.edText->accessibleName(), QString::fromLatin1(Name));
        Commit();
    }
}

// ---- Typing and pasting -----------------------------------------------------------

namespace {

struct TTypeCase {
    const char* Name;
    TPropertyRow Row;
    const char* Shown; // the row's value before
    QString Typed;
    const char* Left; // the edit box's bytes afterwards
};

void PrintTo(const TTypeCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class TypeInto : public EditorOnATag, public ::testing::WithParamInterface<TTypeCase> {};

const TTypeCase TypeCases[] = {
    {"YearKeepsDigitsOnly", TPropertyRow::Year, "", QStringLiteral("2a0b3"), "203"},
    {"TrackKeepsDigitsOnly", TPropertyRow::Track, "", QStringLiteral("x4-2 "), "42"},
    {"FifthYearDigitRefused", TPropertyRow::Year, "", QStringLiteral("20245"), "2024"},
    {"FourthTrackDigitRefused", TPropertyRow::Track, "", QStringLiteral("1234"), "123"},
    {"TitleTakesAnyCharacter", TPropertyRow::Title, "", QStringLiteral("2a0b3 !"), "2a0b3 !"},
    {"TitleStopsAt30", TPropertyRow::Title, "", QString(35, QLatin1Char('x')), "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"},
    {"CommentAddsUpTo30", TPropertyRow::Comment, "Note", QString(30, QLatin1Char('y')),
     "Noteyyyyyyyyyyyyyyyyyyyyyyyyyy"},
    // A letter the character set lacks is refused, no longer typed as "?".
    {"CyrillicBecomesWindows1251", TPropertyRow::Artist, "", QString::fromUtf8("Жы€ñ"), "\xC6\xFB\x88"},
};

} // namespace

TEST_P(TypeInto, TypedCharactersPassTheRowsFilterAndLimit)
{
    const TTypeCase& C = GetParam();
    SetValue(C.Row, C.Shown);
    OpenEditor(C.Row);
    ASSERT_TRUE(EditorShown(Form.edText));
    Type(C.Typed);
    EXPECT_EQ(Form.edText->Text(), C.Left);
    Commit();
    EXPECT_EQ(Value(C.Row), C.Left);
}

INSTANTIATE_TEST_SUITE_P(Rows, TypeInto, ::testing::ValuesIn(TypeCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// Backspace is a typed character that every box lets through, the digit
// boxes too (they used to discard it with the letters); Delete brings no
// typed character and works everywhere.
TEST_F(EditorOnATag, BackspaceAndDeleteWorkInEveryBox)
{
    const struct {
        TPropertyRow Row;
        const char* AfterBackspace;
        const char* AfterDelete;
    } Cases[] = {
        {TPropertyRow::Year, "199", "99"},
        {TPropertyRow::Track, "", ""},
        {TPropertyRow::Title, "Son", "on"},
    };
    for (const auto& c : Cases) {
        SCOPED_TRACE(std::string(PropertyCaption(c.Row)));
        OpenEditor(c.Row);
        ASSERT_TRUE(Form.edText->hasFocus());
        Backspace();
        EXPECT_EQ(Form.edText->Text(), c.AfterBackspace);
        Home();
        Delete();
        EXPECT_EQ(Form.edText->Text(), c.AfterDelete);
        Commit();
    }
}

// Tab leaves every box the same way: the digit boxes do not take it for a
// typed character to discard. It used to move the focus on to the next
// control, leaving the editor open; it now takes the box's text into the row
// and opens the next row's editor (the keyboard's way through the rows).
TEST_F(EditorOnATag, TabLeavesEveryBoxForTheNextRowsEditor)
{
    const struct {
        TPropertyRow Row;
        TPropertyRow Next;
        QWidget* NextEditor;
    } Cases[] = {
        {TPropertyRow::Title, TPropertyRow::Artist, Form.edText},
        {TPropertyRow::Year, TPropertyRow::Genre, Form.cbGenre},
        {TPropertyRow::Track, TPropertyRow::Title, Form.edText},
    };
    for (const auto& c : Cases) {
        SCOPED_TRACE(std::string(PropertyCaption(c.Row)));
        OpenEditor(c.Row);
        ASSERT_TRUE(Form.edText->hasFocus());
        const std::string Before = Form.edText->Text();
        Press(Qt::Key_Tab, QStringLiteral("\t"));
        EXPECT_EQ(Value(c.Row), Before);
        EXPECT_EQ(Form.lvTag->Selected(), RowIndex(c.Next));
        EXPECT_TRUE(EditorShown(c.NextEditor));
        EXPECT_EQ(QApplication::focusWidget(), c.NextEditor);
        Commit(c.Next);
    }
}

TEST_F(InPlaceEditor, AFiveDigitYearOpensWholeAndCanBeShortenedButNotLengthened)
{
    Trailer T = Tag("Song", "Band");
    T.Year = "-1"; // read as 65535
    List({Mp3("song.mp3", T)});
    Select({0});
    OpenEditor(TPropertyRow::Year);
    ASSERT_EQ(Form.edText->Text(), "65535");
    Type(QStringLiteral("1"));
    EXPECT_EQ(Form.edText->Text(), "65535");
    Home();
    Delete();
    Type(QStringLiteral("1"));
    EXPECT_EQ(Form.edText->Text(), "5535");
    Delete();
    Type(QStringLiteral("1"));
    EXPECT_EQ(Form.edText->Text(), "1535");
}

TEST_F(EditorOnATag, PastedTextObeysTheLengthLimitButNoFilter)
{
    SetClipboard(QStringLiteral("ab123"));
    SetValue(TPropertyRow::Year, "");
    OpenEditor(TPropertyRow::Year);
    CtrlV(); // a typed character: the digits filter discards it
    EXPECT_EQ(Form.edText->Text(), "");
    ShiftInsert(); // no typed character: pastes, cut to four
    EXPECT_EQ(Form.edText->Text(), "ab12");
    Commit();
    EXPECT_EQ(Value(TPropertyRow::Year), "ab12");

    SetClipboard(QString(40, QLatin1Char('z')));
    SetValue(TPropertyRow::Title, "");
    OpenEditor(TPropertyRow::Title);
    CtrlV();
    EXPECT_EQ(Form.edText->Text(), std::string(30, 'z'));
}

// ---- Committing -------------------------------------------------------------------

TEST_F(EditorOnATag, ADoubleClickOnThePropertyColumnCommitsAtTheNextMovement)
{
    SetValue(TPropertyRow::Title, "  Song  ");
    DoubleClickCell(TPropertyRow::Title, 0);
    ASSERT_TRUE(EditorShown(Form.edText));
    MoveTo(Cell(TPropertyRow::Title, 0) + QPoint(1, 1));
    EXPECT_EQ(Form.FEditor, nullptr);
    EXPECT_FALSE(Form.edText->isVisible());
    EXPECT_EQ(Value(TPropertyRow::Title), "Song"); // committed, trimmed
}

TEST_F(EditorOnATag, ADoubleClickOnTheValueColumnKeepsTheEditorOpenUntilThePointerLeavesIt)
{
    DoubleClickCell(TPropertyRow::Title, 1);
    ASSERT_TRUE(EditorShown(Form.edText));
    MoveTo(Cell(TPropertyRow::Title, 1) + QPoint(1, 1));
    MoveTo(Cell(TPropertyRow::Title, 1) + QPoint(30, 0));
    EXPECT_TRUE(EditorShown(Form.edText));
    Type(QStringLiteral(" New "));
    MoveTo(Cell(TPropertyRow::Artist, 1)); // below the editor, over the list
    EXPECT_EQ(Form.FEditor, nullptr);
    EXPECT_EQ(Value(TPropertyRow::Title), "Song New");
}

// The second press of a double-click leaves the mouse grabbed by the list
// while the button is held: a movement over the editor then reaches the
// list, and still does not commit.
TEST_F(EditorOnATag, AMovementOverTheEditorWithTheButtonHeldDoesNotCommit)
{
    const QPoint At = InWindow(Cell(TPropertyRow::Title, 1));
    QTest::mousePress(Window(), Qt::LeftButton, {}, At);
    QTest::mouseRelease(Window(), Qt::LeftButton, {}, At);
    // QTest keeps a release and the next press a double-click time apart;
    // a user's second press comes sooner and makes the double-click.
    QTest::lastMouseTimestamp -= QTest::mouseDoubleClickInterval;
    QTest::mousePress(Window(), Qt::LeftButton, {}, At);
    ASSERT_TRUE(EditorShown(Form.edText));
    Form.edText->selectAll();
    Type(QStringLiteral("Typed"));
    for (const QPoint Step : {QPoint(1, 0), QPoint(1, 1), QPoint(40, -2)}) {
        QTest::mouseMove(Window(), At + Step);
        EXPECT_TRUE(EditorShown(Form.edText)) << Step.x() << "," << Step.y();
    }
    QTest::mouseRelease(Window(), Qt::LeftButton, {}, At + QPoint(40, -2));
    QTest::mouseMove(Window(), At + QPoint(2, 0));
    EXPECT_TRUE(EditorShown(Form.edText));
    EXPECT_EQ(Value(TPropertyRow::Title), "Song");

    // Off the editor, over the list, the movement commits.
    MoveTo(Cell(TPropertyRow::Artist, 1));
    EXPECT_EQ(Form.FEditor, nullptr);
    EXPECT_EQ(Value(TPropertyRow::Title), "Typed");
}

TEST_F(EditorOnATag, TextOfSpacesCommitsAsAnEmptyValue)
{
    OpenEditor(TPropertyRow::Title);
    Form.edText->selectAll();
    Type(QStringLiteral("    "));
    Commit();
    EXPECT_EQ(Value(TPropertyRow::Title), "");
}

TEST_F(EditorOnATag, TheTextLandsInTheRowSelectedWhenCommitting)
{
    OpenEditor(TPropertyRow::Title);
    Form.edText->selectAll();
    Type(QStringLiteral("Moved"));
    Form.lvTag->setFocus();
    QTest::keyClick(Form.lvTag, Qt::Key_Down);
    ASSERT_EQ(Form.lvTag->Selected(), RowIndex(TPropertyRow::Artist));
    Commit();
    EXPECT_EQ(Value(TPropertyRow::Title), "Song");
    EXPECT_EQ(Value(TPropertyRow::Artist), "Moved");
}

TEST_F(EditorOnATag, TheGenreChosenIsCommitted)
{
    OpenEditor(TPropertyRow::Genre);
    Form.cbGenre->SetItemIndex(IndexOf(*Form.cbGenre, "Acid Jazz"));
    Commit();
    EXPECT_EQ(Value(TPropertyRow::Genre), "Acid Jazz");
    EXPECT_FALSE(Form.cbGenre->isVisible());
}

// Return and a click on the update picture neither commit nor close. (Escape
// used to be among them; it now closes the editor and drops its text, and
// Tab and Ctrl+S take it: see the keyboard's tests.)
TEST_F(EditorOnATag, NeitherReturnNorAClickOnUpdateCommitsOrCloses)
{
    TBoxRecorder Boxes;
    OpenEditor(TPropertyRow::Title);
    Form.edText->selectAll();
    Type(QStringLiteral("Kept"));
    Press(Qt::Key_Return, QStringLiteral("\r"));
    Form.lvFiles->setFocus();
    ClickUpdate();
    EXPECT_TRUE(Boxes.Shown.empty());
    EXPECT_TRUE(EditorShown(Form.edText));
    EXPECT_EQ(Form.edText->Text(), "Kept");
    EXPECT_EQ(Value(TPropertyRow::Title), "Song");
    EXPECT_EQ(fixture::LastTrailer(Dir / "song.mp3").substr(3, 4), "Song"); // the update wrote the row's value

    Commit();
    EXPECT_EQ(Value(TPropertyRow::Title), "Kept");
}

TEST_F(InPlaceEditor, CommittingWithoutASelectedRowDropsTheTextAndCloses)
{
    List({Mp3("a.mp3", Tag("First", "Band")), Mp3("b.mp3", Tag("Second", "Group"))});
    Select({0});
    OpenEditor(TPropertyRow::Title);
    Type(QStringLiteral("Lost"));
    // The selection moves to another file: the list is refilled without a
    // selected row and the editor stays open.
    Form.lvFiles->SetSelected(0, false);
    Form.lvFiles->SetSelected(1, true);
    ASSERT_EQ(Form.lvTag->Selected(), -1);
    EXPECT_TRUE(EditorShown(Form.edText));

    MoveTo(QPoint(75, 95));
    EXPECT_EQ(Form.FEditor, nullptr);
    EXPECT_FALSE(Form.edText->isVisible());
    const std::vector<std::string> Expected = {"", "Second", "Group", "", "", "N/A", ""};
    EXPECT_EQ(Values(), Expected);
}
