// The property list's in-place editors from the keyboard alone: F2 and Return
// open a row's editor, Tab and Shift+Tab walk the rows taking each text,
// Escape drops it, Ctrl+S takes it and updates, Ctrl+A and Backspace edit in
// every box. Keys go through the window system to the control with the
// focus, with the texts a real keyboard gives them.
#include "app/EditorWindow.h"

#include "platform/ui/ListView.h"
#include "support/gui/BoxRecorder.h"

#include <QApplication>

#include <string>
#include <vector>

namespace {

class KeyboardEditor : public EditorOnATag {
protected:
    // A key press and release on the control with the focus, as the keyboard
    // gives it: through the window (shortcuts first), with its real text.
    void Key(Qt::Key Code, const QString& Text = {}, Qt::KeyboardModifiers Modifiers = Qt::NoModifier)
    {
        QWidget* Focus = QApplication::focusWidget();
        ASSERT_NE(Focus, nullptr);
        QTest::sendKeyEvent(QTest::Press, Focus, Code, Text, Modifiers);
        QTest::sendKeyEvent(QTest::Release, Focus, Code, Text, Modifiers);
    }
    void F2() { Key(Qt::Key_F2); }
    void Return() { Key(Qt::Key_Return, QStringLiteral("\r")); }
    void Tab() { Key(Qt::Key_Tab, QStringLiteral("\t")); }
    // X11 gives Shift+Tab as Backtab.
    void ShiftTab() { Key(Qt::Key_Backtab, QStringLiteral("\t"), Qt::ShiftModifier); }
    void Escape() { Key(Qt::Key_Escape, QStringLiteral("\x1b")); }
    void CtrlA() { Key(Qt::Key_A, QStringLiteral("\x01"), Qt::ControlModifier); }
    void CtrlS() { Key(Qt::Key_S, QStringLiteral("\x13"), Qt::ControlModifier); }
    void Keys(const QString& Chars)
    {
        for (const QChar C : Chars)
            Key(C.isLetterOrNumber() ? Qt::Key(C.toUpper().unicode()) : Qt::Key_unknown, QString(C));
    }

    // The property list with the focus and the row selected, as the arrow
    // keys leave it.
    void OnRow(TPropertyRow Row)
    {
        Form.lvTag->setFocus();
        Form.lvTag->SetSelected(RowIndex(Row), true);
        Form.lvTag->SetItemFocused(RowIndex(Row));
    }

    QWidget* EditorOf(TPropertyRow Row) const
    {
        return Row == TPropertyRow::Genre ? static_cast<QWidget*>(Form.cbGenre) : Form.edText;
    }
    std::string EditorText() const { return Form.FEditor == Form.cbGenre ? Form.cbGenre->Text() : Form.edText->Text(); }
    bool Closed() const { return Form.FEditor == nullptr && !Form.edText->isVisible() && !Form.cbGenre->isVisible(); }

    std::string TrailerField(std::size_t Offset, std::size_t Size)
    {
        return fixture::LastTrailer(Dir / "song.mp3").substr(Offset, Size);
    }
};

constexpr TPropertyRow AllRows[] = {TPropertyRow::Track, TPropertyRow::Title, TPropertyRow::Artist, TPropertyRow::Album,
                                    TPropertyRow::Year,  TPropertyRow::Genre, TPropertyRow::Comment};

// The same editor, at the same place, with the same text and name as a
// double-click opens.
TEST_F(KeyboardEditor, F2AndReturnOnARowOpenItsEditorAsADoubleClickDoes)
{
    const std::vector<std::string> Shown = {"7", "Song", "Band", "Album", "1999", "Rock", "Note"};
    const struct {
        const char* Name;
        Qt::Key Code;
        const char* Text;
        Qt::KeyboardModifiers Modifiers;
    } Keys[] = {
        {"F2", Qt::Key_F2, "", Qt::NoModifier},
        {"Return", Qt::Key_Return, "\r", Qt::NoModifier},
        {"keypad Enter", Qt::Key_Enter, "\r", Qt::KeypadModifier},
    };
    for (const auto& k : Keys)
        for (const TPropertyRow Row : AllRows) {
            SCOPED_TRACE(std::string(k.Name) + " on " + std::string(PropertyCaption(Row)));
            OnRow(Row);
            Key(k.Code, QString::fromLatin1(k.Text), k.Modifiers);
            QWidget* Editor = EditorOf(Row);
            ASSERT_TRUE(EditorShown(Editor));
            EXPECT_EQ(QApplication::focusWidget(), Editor);
            EXPECT_EQ(EditorText(), Shown[static_cast<std::size_t>(RowIndex(Row))]);
            EXPECT_EQ(Editor->geometry(), QRect(160, 10 + 14 * RowIndex(Row) - 2, 150, 19));
            if (Editor == Form.edText) {
                EXPECT_EQ(Form.edText->accessibleName(), QString::fromLatin1(PropertyCaption(Row)));
            }
            Escape();
            ASSERT_TRUE(Closed());
        }
    EXPECT_EQ(Values(), Shown); // nothing was taken
}

TEST_F(KeyboardEditor, WithoutASelectedRowF2AndReturnOpenNothing)
{
    Form.lvTag->setFocus();
    Form.lvTag->SetSelected(0, true);
    Form.lvTag->SetSelected(0, false);
    F2();
    Return();
    EXPECT_TRUE(Closed());

    // Nor on an empty property list.
    Form.lvFiles->SetSelected(0, false);
    Form.lvTag->Clear();
    Form.lvTag->setFocus();
    F2();
    Return();
    EXPECT_TRUE(Closed());
}

// Return on the list opens only while no editor is open; F2 opens the
// selected row's editor as a double-click does, the open one closing without
// committing.
TEST_F(KeyboardEditor, WithAnEditorOpenReturnOnTheListOpensNothingAndF2OpensAnew)
{
    OnRow(TPropertyRow::Title);
    F2();
    CtrlA();
    Keys(QStringLiteral("Lost"));
    OnRow(TPropertyRow::Artist);
    Return();
    EXPECT_TRUE(EditorShown(Form.edText));
    EXPECT_EQ(Form.edText->Text(), "Lost");
    EXPECT_EQ(Form.edText->accessibleName(), QStringLiteral("Title"));

    F2();
    EXPECT_TRUE(EditorShown(Form.edText));
    EXPECT_EQ(Form.edText->Text(), "Band");
    EXPECT_EQ(Form.edText->accessibleName(), QStringLiteral("Artist"));
    EXPECT_EQ(Value(TPropertyRow::Title), "Song");
}

// Tab takes each text, as a pointer movement does (trimmed, into the row
// selected), and opens the next row's editor with the focus; past the last
// row it stops on the list, and Tab from there goes on to the file list.
TEST_F(KeyboardEditor, TabWalksEveryRowTakingEachTextAndStopsAfterTheLast)
{
    OnRow(TPropertyRow::Track);
    F2();
    const struct {
        TPropertyRow Row;
        QString Typed; // after Ctrl+A, or Down in the genre list
        const char* Taken;
    } Steps[] = {
        {TPropertyRow::Track, QStringLiteral("12"), "12"},
        {TPropertyRow::Title, QStringLiteral(" New title "), "New title"},
        {TPropertyRow::Artist, QStringLiteral("Other band"), "Other band"},
        {TPropertyRow::Album, QStringLiteral("Record"), "Record"},
        {TPropertyRow::Year, QStringLiteral("2024"), "2024"},
        {TPropertyRow::Genre, {}, "Rock & Roll"}, // the item after "Rock"
        {TPropertyRow::Comment, QStringLiteral("Keys"), "Keys"},
    };
    for (const auto& s : Steps) {
        SCOPED_TRACE(std::string(PropertyCaption(s.Row)));
        ASSERT_EQ(Form.lvTag->Selected(), RowIndex(s.Row));
        ASSERT_TRUE(EditorShown(EditorOf(s.Row)));
        ASSERT_EQ(QApplication::focusWidget(), EditorOf(s.Row));
        if (s.Row == TPropertyRow::Genre)
            Key(Qt::Key_Down);
        else {
            CtrlA();
            Keys(s.Typed);
        }
        Tab();
        EXPECT_EQ(Value(s.Row), s.Taken);
    }
    EXPECT_TRUE(Closed());
    EXPECT_EQ(Form.lvTag->Selected(), RowIndex(TPropertyRow::Comment));
    EXPECT_EQ(QApplication::focusWidget(), Form.lvTag);
    EXPECT_EQ(Values(),
              (std::vector<std::string>{"12", "New title", "Other band", "Record", "2024", "Rock & Roll", "Keys"}));

    Tab();
    EXPECT_EQ(QApplication::focusWidget(), Form.lvFiles);
}

// Shift+Tab, as Backtab (X11) or as Tab with Shift, walks back and stops
// before the first row.
TEST_F(KeyboardEditor, ShiftTabWalksBackTakingEachTextAndStopsBeforeTheFirst)
{
    const struct {
        const char* Name;
        Qt::Key Code;
    } Forms[] = {{"Backtab", Qt::Key_Backtab}, {"Tab with Shift", Qt::Key_Tab}};
    for (const auto& f : Forms) {
        SCOPED_TRACE(f.Name);
        OnRow(TPropertyRow::Comment);
        F2();
        for (int Row = RowIndex(TPropertyRow::Comment); Row >= 0; --Row) {
            ASSERT_EQ(Form.lvTag->Selected(), Row);
            ASSERT_EQ(QApplication::focusWidget(), EditorOf(static_cast<TPropertyRow>(Row)));
            if (Row != RowIndex(TPropertyRow::Genre)) {
                CtrlA();
                Keys(QString::number(Row));
            }
            Key(f.Code, QStringLiteral("\t"), Qt::ShiftModifier);
        }
        EXPECT_TRUE(Closed());
        EXPECT_EQ(Form.lvTag->Selected(), RowIndex(TPropertyRow::Track));
        EXPECT_EQ(QApplication::focusWidget(), Form.lvTag);
        EXPECT_EQ(Values(), (std::vector<std::string>{"0", "1", "2", "3", "4", "Rock", "6"}));
        for (const TPropertyRow Row : AllRows)
            if (Row != TPropertyRow::Genre)
                SetValue(Row, "x");
    }
}

// As with the pointer, a text taken while no row is selected (the selection
// moved to another file, whose tag refilled the list) is dropped; Tab then
// has no row to walk on from and stops on the list.
TEST_F(KeyboardEditor, TabWithoutASelectedRowDropsTheTextAndStops)
{
    List({Mp3("other.mp3", Tag("Other", "Group"))});
    OnRow(TPropertyRow::Title);
    F2();
    CtrlA();
    Keys(QStringLiteral("Lost"));
    Form.lvFiles->SetSelected(0, false);
    Form.lvFiles->SetSelected(1, true);
    ASSERT_EQ(Form.lvTag->Selected(), -1);
    ASSERT_TRUE(EditorShown(Form.edText));

    Form.edText->setFocus();
    Tab();
    EXPECT_TRUE(Closed());
    EXPECT_EQ(QApplication::focusWidget(), Form.lvTag);
    EXPECT_EQ(Values(), (std::vector<std::string>{"", "Other", "Group", "", "", "N/A", ""}));
}

// Escape closes either editor and drops what was typed or chosen; the focus
// goes back to the list, on the same row.
TEST_F(KeyboardEditor, EscapeClosesEitherEditorAndDropsItsText)
{
    for (const TPropertyRow Row : {TPropertyRow::Title, TPropertyRow::Year, TPropertyRow::Genre}) {
        SCOPED_TRACE(std::string(PropertyCaption(Row)));
        const std::string Before = Value(Row);
        OnRow(Row);
        F2();
        if (Row == TPropertyRow::Genre)
            Key(Qt::Key_Down);
        else {
            CtrlA();
            Keys(QStringLiteral("1234"));
        }
        ASSERT_NE(EditorText(), Before);
        Escape();
        EXPECT_TRUE(Closed());
        EXPECT_EQ(Value(Row), Before);
        EXPECT_EQ(Form.lvTag->Selected(), RowIndex(Row));
        EXPECT_EQ(QApplication::focusWidget(), Form.lvTag);
    }
}

// Return inside an open editor keeps it open with its text, as before.
TEST_F(KeyboardEditor, ReturnInsideEitherEditorKeepsItOpen)
{
    for (const TPropertyRow Row : {TPropertyRow::Album, TPropertyRow::Genre}) {
        SCOPED_TRACE(std::string(PropertyCaption(Row)));
        OnRow(Row);
        F2();
        const std::string Text = EditorText();
        Return();
        EXPECT_TRUE(EditorShown(EditorOf(Row)));
        EXPECT_EQ(QApplication::focusWidget(), EditorOf(Row));
        EXPECT_EQ(EditorText(), Text);
        EXPECT_EQ(Value(TPropertyRow::Album), "Album");
        Escape();
    }
}

// Ctrl+S takes the open editor's text first, as the pointer's way over the
// property list to the update picture does, then writes the file.
TEST_F(KeyboardEditor, CtrlSTakesTheOpenEditorsTextThenUpdates)
{
    TBoxRecorder Boxes;
    const struct {
        TPropertyRow Row;
        QString Typed; // after Ctrl+A; Down in the genre list
        std::size_t Offset;
        std::string Field; // the trailer's bytes afterwards
    } Cases[] = {
        {TPropertyRow::Title, QStringLiteral("Saved"), 3, std::string("Saved") + std::string(25, '\0')},
        {TPropertyRow::Year, QStringLiteral("2001"), 93, "2001"},
        {TPropertyRow::Genre, {}, 127, std::string(1, '\x4E')}, // "Rock & Roll", byte 78
    };
    for (const auto& c : Cases) {
        SCOPED_TRACE(std::string(PropertyCaption(c.Row)));
        OnRow(c.Row);
        F2();
        if (c.Row == TPropertyRow::Genre)
            Key(Qt::Key_Down);
        else {
            CtrlA();
            Keys(c.Typed);
        }
        CtrlS();
        EXPECT_TRUE(Closed());
        EXPECT_EQ(QApplication::focusWidget(), Form.lvTag);
        EXPECT_EQ(TrailerField(c.Offset, c.Field.size()), c.Field);
    }
    EXPECT_EQ(Form.lvFiles->Caption(0), "Band - Saved");
    EXPECT_TRUE(Boxes.Shown.empty());
}

// While the update picture is disabled Ctrl+S writes nothing, as its click
// does; the editor's text is still taken, as the pointer's way there takes it.
TEST_F(KeyboardEditor, CtrlSWithTheUpdatePictureDisabledTakesTheTextAndWritesNothing)
{
    const std::string Before = fixture::LastTrailer(Dir / "song.mp3");
    OnRow(TPropertyRow::Title);
    F2();
    CtrlA();
    Keys(QStringLiteral("Unsaved"));
    Form.imgUpdate->SetEnabled(false);
    CtrlS();
    EXPECT_TRUE(Closed());
    EXPECT_EQ(Value(TPropertyRow::Title), "Unsaved");
    EXPECT_EQ(fixture::LastTrailer(Dir / "song.mp3"), Before);
}

// Ctrl+A selects the whole text in every box, Year and Track included (the
// digit filter used to discard it), and Backspace then deletes it.
TEST_F(KeyboardEditor, CtrlASelectsAllAndBackspaceDeletesInEveryBox)
{
    const struct {
        TPropertyRow Row;
        const char* Whole;
        QString Typed;
        const char* Replaced;
    } Cases[] = {
        {TPropertyRow::Track, "7", QStringLiteral("42"), "42"},
        {TPropertyRow::Year, "1999", QStringLiteral("2a0b"), "20"},
        {TPropertyRow::Title, "Song", QStringLiteral("Hymn"), "Hymn"},
    };
    for (const auto& c : Cases) {
        SCOPED_TRACE(std::string(PropertyCaption(c.Row)));
        OnRow(c.Row);
        F2();
        Form.edText->deselect();
        CtrlA();
        EXPECT_EQ(Form.edText->selectedText(), QString::fromLatin1(c.Whole));
        EXPECT_EQ(Form.lvFiles->SelCount(), 1); // not the window's select all
        Key(Qt::Key_Backspace, QStringLiteral("\x08"));
        EXPECT_EQ(Form.edText->Text(), "");
        Keys(c.Typed);
        EXPECT_EQ(Form.edText->Text(), c.Replaced);
        CtrlA();
        Keys(c.Typed);
        EXPECT_EQ(Form.edText->Text(), c.Replaced); // typed over the selection
        Escape();
    }
}

// The genre list has no text to select: Ctrl+A there leaves the files'
// selection as it is, and the editor open on its row.
TEST_F(KeyboardEditor, CtrlAInTheGenreListSelectsNoFiles)
{
    List({Mp3("other.mp3", Tag("Other", "Group"))});
    OnRow(TPropertyRow::Genre);
    F2();
    ASSERT_EQ(QApplication::focusWidget(), Form.cbGenre);
    CtrlA();
    EXPECT_EQ(Form.lvFiles->SelCount(), 1);
    EXPECT_TRUE(EditorShown(Form.cbGenre));
    EXPECT_EQ(Form.lvTag->Selected(), RowIndex(TPropertyRow::Genre));

    // Elsewhere it selects every file, as before.
    Escape();
    CtrlA();
    EXPECT_EQ(Form.lvFiles->SelCount(), 2);
}

// A whole edit without the pointer: from the file list to the property list
// with Shift+Tab, a row chosen with the arrow keys, opened, changed, saved.
TEST_F(KeyboardEditor, AnEditFromTheFileListToTheFileWithoutThePointer)
{
    Form.lvFiles->setFocus();
    ShiftTab();
    ASSERT_EQ(QApplication::focusWidget(), Form.lvTag);
    Key(Qt::Key_Home);
    Key(Qt::Key_Down);
    ASSERT_EQ(Form.lvTag->Selected(), RowIndex(TPropertyRow::Title));
    Return();
    CtrlA();
    Keys(QStringLiteral("Typed"));
    Tab();
    Key(Qt::Key_End);
    Keys(QStringLiteral("s"));
    CtrlS();
    EXPECT_EQ(TrailerField(3, 6), std::string("Typed\0", 6));
    EXPECT_EQ(TrailerField(33, 6), std::string("Bands\0", 6));
}

} // namespace
