#include "platform/ui/EditBox.h"

#include "platform/ui/MessageBoxes.h"

#include <QApplication>
#include <QClipboard>
#include <QFont>
#include <QImage>
#include <QPalette>
#include <QInputMethodEvent>
#include <QTest>
#include <gtest/gtest.h>

#include <stdexcept>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Lets digits through and discards every other typed character, control
// characters included.
void DigitsOnly(TEdit*, char& Key)
{
    if (Key < '0' || Key > '9')
        Key = '\0';
}

class EditBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Edit.show();
        Edit.setFocus();
        QGuiApplication::clipboard()->clear();
    }

    // One key press and release with the text a real keyboard gives it.
    void Press(Qt::Key Key, const QString& Text = {}, Qt::KeyboardModifiers Modifiers = Qt::NoModifier)
    {
        QTest::sendKeyEvent(QTest::Press, &Edit, Key, Text, Modifiers);
        QTest::sendKeyEvent(QTest::Release, &Edit, Key, Text, Modifiers);
    }

    // Types each character as its own key press.
    void Type(const QString& Chars)
    {
        for (const QChar C : Chars) {
            const bool Ascii = C.unicode() < 128 && C.isLetterOrNumber();
            Press(Ascii ? Qt::Key(C.toUpper().unicode()) : Qt::Key_unknown, QString(C));
        }
    }

    void SetClipboard(const QString& Text) { QGuiApplication::clipboard()->setText(Text); }
    void ShiftInsert() { Press(Qt::Key_Insert, {}, Qt::ShiftModifier); }
    void CtrlV() { Press(Qt::Key_V, QStringLiteral("\x16"), Qt::ControlModifier); }

    TEdit Edit;
};

// The editors' black, accent and "Small Fonts" are the window's setting now
// (tests/app/WindowLookTest.cpp); the box itself has neutral defaults.
TEST_F(EditBoxTest, IsNineteenPixelsHighWithTheStylesColoursAndTheApplicationsFontByDefault)
{
    EXPECT_EQ(Edit.height(), 19);
    const QPalette Style = QApplication::palette(&Edit);
    for (const QPalette::ColorRole Role :
         {QPalette::Base, QPalette::Text, QPalette::Highlight, QPalette::HighlightedText})
        EXPECT_EQ(Edit.palette().color(Role), Style.color(Role)) << Role;
    EXPECT_EQ(Edit.Font(), QApplication::font(&Edit));
    EXPECT_EQ(Edit.CharSet(), TCharSet::Western);
}

TEST_F(EditBoxTest, TakesItsColoursAndKeepsItsSunkenEdge)
{
    const TTextColors Colors{QColor(64, 192, 255), Qt::black, Qt::black, QColor(64, 192, 255)};
    Edit.SetColors(Colors);
    EXPECT_EQ(Edit.Colors(), Colors);
    EXPECT_EQ(Edit.palette().color(QPalette::Base), QColor(Qt::black));
    EXPECT_EQ(Edit.palette().color(QPalette::Text), QColor(64, 192, 255));
    EXPECT_EQ(Edit.palette().color(QPalette::Highlight), QColor(64, 192, 255));
    EXPECT_EQ(Edit.palette().color(QPalette::HighlightedText), QColor(Qt::black));
    EXPECT_EQ(Edit.palette().color(QPalette::Dark), QColor(128, 128, 128));
    EXPECT_EQ(Edit.palette().color(QPalette::Light), QColor(Qt::white));

    // Painted: the box's inside in the background colour, the edge sunken.
    Edit.resize(60, 19);
    const QImage Shot = Edit.grab().toImage();
    EXPECT_EQ(Shot.pixelColor(50, 9), QColor(Qt::black));
    EXPECT_EQ(Shot.pixelColor(0, 9), QColor(128, 128, 128));
    EXPECT_EQ(Shot.pixelColor(59, 9), QColor(Qt::white));
}

TEST_F(EditBoxTest, AFontSetIsTheBoxsFont)
{
    QFont Font(QStringLiteral("DejaVu Sans"));
    Font.setPixelSize(9);
    Font.setBold(true);
    Edit.SetFont(Font);
    EXPECT_EQ(Edit.Font(), Font);
    EXPECT_EQ(Edit.font(), Font);
}

struct TCharSetCase {
    const char* Name;
    TCharSet CharSet;
    std::string Bytes;
    const char* Shown; // UTF-8
};

class EditBoxCharSet : public EditBoxTest, public ::testing::WithParamInterface<TCharSetCase> {};

// Bytes go in and come out unchanged, shown as the character set has them;
// typed characters become the character set's bytes, and one it lacks is
// refused (it used to be typed as "?").
TEST_P(EditBoxCharSet, ShowsAndTakesTheBytesOfItsCharacterSet)
{
    const TCharSetCase& C = GetParam();
    Edit.SetCharSet(C.CharSet);
    Edit.SetText(C.Bytes);
    EXPECT_EQ(Edit.text(), QString::fromUtf8(C.Shown));
    EXPECT_EQ(Edit.Text(), C.Bytes);
    Edit.clear();
    Type(QString::fromUtf8(C.Shown) + QString::fromUtf8("中"));
    EXPECT_EQ(Edit.Text(), C.Bytes);
    EXPECT_EQ(Edit.text(), QString::fromUtf8(C.Shown));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EditBoxCharSet,
    ::testing::Values(TCharSetCase{"WesternAscii", TCharSet::Western, "Song 7", "Song 7"},
                      TCharSetCase{"WesternLetters", TCharSet::Western, "\xC0\xE9\x80\xB9", "Àé€¹"},
                      TCharSetCase{"CyrillicAscii", TCharSet::Cyrillic, "Song 7", "Song 7"},
                      TCharSetCase{"CyrillicLetters", TCharSet::Cyrillic, "\xC0\xE9\x88\xB9", "Ай€№"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(EditBoxTest, ChangingTheCharacterSetKeepsTheBytes)
{
    Edit.SetText("\xC0\xE1");
    EXPECT_EQ(Edit.text(), QString::fromUtf8("Àá"));
    Edit.SetCharSet(TCharSet::Cyrillic);
    EXPECT_EQ(Edit.text(), QString::fromUtf8("Аб"));
    EXPECT_EQ(Edit.Text(), "\xC0\xE1");
    // A letter Western lacks is refused once the box is Western again (it
    // used to be typed as "?"); one it has is typed.
    Edit.SetCharSet(TCharSet::Western);
    Edit.end(false);
    Type(QString::fromUtf8("Жé"));
    EXPECT_EQ(Edit.Text(), "\xC0\xE1\xE9");
}

TEST_F(EditBoxTest, FilterSeesEveryTypedCharacterFirst)
{
    std::string Seen;
    Edit.OnKeyPress = [&](TEdit* Sender, char& Key) {
        EXPECT_EQ(Sender, &Edit);
        Seen += Key;
        DigitsOnly(Sender, Key);
    };
    Type(QStringLiteral("2a0b3"));
    EXPECT_EQ(Seen, "2a0b3");
    EXPECT_EQ(Edit.Text(), "203");
}

struct ControlKey {
    const char* Name;
    Qt::Key Key;
    const char* Text;
    Qt::KeyboardModifiers Modifiers;
};

void PrintTo(const ControlKey& Key, std::ostream* Out)
{
    *Out << Key.Name;
}

class ControlKeyTest : public EditBoxTest, public ::testing::WithParamInterface<ControlKey> {};

// Control characters are typed characters too: the filter sees each one as
// its byte.
TEST_P(ControlKeyTest, FilterSeesTheControlCharacter)
{
    const ControlKey& K = GetParam();
    std::string Seen;
    Edit.OnKeyPress = [&](TEdit*, char& Key) {
        Seen += Key;
        Key = '\0';
    };
    Press(K.Key, QString::fromLatin1(K.Text), K.Modifiers);
    EXPECT_EQ(Seen, std::string(K.Text)) << K.Name;
}

INSTANTIATE_TEST_SUITE_P(Keys, ControlKeyTest,
                         ::testing::Values(ControlKey{"Backspace", Qt::Key_Backspace, "\x08", Qt::NoModifier},
                                           ControlKey{"Tab", Qt::Key_Tab, "\t", Qt::NoModifier},
                                           ControlKey{"Enter", Qt::Key_Return, "\r", Qt::NoModifier},
                                           ControlKey{"Escape", Qt::Key_Escape, "\x1b", Qt::NoModifier},
                                           ControlKey{"CtrlC", Qt::Key_C, "\x03", Qt::ControlModifier},
                                           ControlKey{"CtrlX", Qt::Key_X, "\x18", Qt::ControlModifier},
                                           ControlKey{"CtrlV", Qt::Key_V, "\x16", Qt::ControlModifier},
                                           ControlKey{"CtrlZ", Qt::Key_Z, "\x1a", Qt::ControlModifier}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(EditBoxTest, KeysThatTypeNoCharacterAreNotFiltered)
{
    int Calls = 0;
    Edit.OnKeyPress = [&](TEdit*, char& Key) {
        ++Calls;
        Key = '\0';
    };
    Edit.SetText("abc");
    Edit.setCursorPosition(1);
    Press(Qt::Key_Left);
    Press(Qt::Key_Home);
    Press(Qt::Key_End);
    Press(Qt::Key_Right);
    Press(Qt::Key_Delete, QStringLiteral("\x7f"));
    Press(Qt::Key_Shift, {}, Qt::ShiftModifier);
    ShiftInsert();
    Press(Qt::Key_A, QStringLiteral("a"), Qt::AltModifier);
    Press(Qt::Key_1, QStringLiteral("1"), Qt::ControlModifier);
    EXPECT_EQ(Calls, 0);
    EXPECT_EQ(Edit.Text(), "abc");
}

// Keys held with Ctrl or Alt whose text is printable are shortcuts: they
// type nothing, but the box still acts on the ones it knows.
TEST_F(EditBoxTest, PrintableKeysWithCtrlOrAltTypeNothing)
{
    Edit.SetMaxLength(3);
    Edit.SetText("ab");
    Press(Qt::Key_A, QStringLiteral("a"), Qt::AltModifier);
    EXPECT_EQ(Edit.Text(), "ab");
    Press(Qt::Key_A, QStringLiteral("a"), Qt::ControlModifier);
    EXPECT_EQ(Edit.selectedText(), QStringLiteral("ab"));
    Edit.setCursorPosition(2);
    SetClipboard(QStringLiteral("cdef"));
    Press(Qt::Key_V, QStringLiteral("v"), Qt::ControlModifier);
    EXPECT_EQ(Edit.Text(), "abc");
}

TEST_F(EditBoxTest, DiscardedBackspaceDeletesNothingButDeleteDoes)
{
    Edit.OnKeyPress = DigitsOnly;
    Edit.SetText("2003");
    Edit.setCursorPosition(4);
    Press(Qt::Key_Backspace, QStringLiteral("\x08"));
    EXPECT_EQ(Edit.Text(), "2003");
    Press(Qt::Key_Home);
    Press(Qt::Key_Delete, QStringLiteral("\x7f"));
    EXPECT_EQ(Edit.Text(), "003");
}

TEST_F(EditBoxTest, BackspaceLetThroughDeletes)
{
    Edit.SetText("2003");
    Edit.setCursorPosition(4);
    Press(Qt::Key_Backspace, QStringLiteral("\x08"));
    EXPECT_EQ(Edit.Text(), "200");
}

// With the digits filter the clipboard shortcuts that arrive as characters do
// nothing; the same shortcuts work when the filter lets them through.
TEST_F(EditBoxTest, DiscardedClipboardShortcutsDoNothing)
{
    const struct {
        Qt::Key Key;
        const char* Text;
    } Shortcuts[] = {{Qt::Key_C, "\x03"}, {Qt::Key_X, "\x18"}, {Qt::Key_V, "\x16"}, {Qt::Key_Z, "\x1a"}};
    for (const auto& S : Shortcuts) {
        Edit.OnKeyPress = nullptr;
        Edit.SetText("12");
        Type(QStringLiteral("3")); // something to undo
        Edit.selectAll();
        SetClipboard(QStringLiteral("9"));
        Edit.OnKeyPress = DigitsOnly;
        Press(S.Key, QString::fromLatin1(S.Text), Qt::ControlModifier);
        EXPECT_EQ(Edit.Text(), "123") << S.Text[0] + 0;
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("9")) << S.Text[0] + 0;
    }
}

TEST_F(EditBoxTest, ClipboardShortcutsLetThroughWork)
{
    Edit.SetText("12");
    Edit.selectAll();
    Press(Qt::Key_X, QStringLiteral("\x18"), Qt::ControlModifier);
    EXPECT_EQ(Edit.Text(), "");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("12"));
    CtrlV();
    CtrlV();
    EXPECT_EQ(Edit.Text(), "1212");
}

// Shift+Insert types no character, so the digits filter cannot stop it, and
// pasted text is not filtered.
TEST_F(EditBoxTest, ShiftInsertPastesPastTheFilter)
{
    Edit.OnKeyPress = DigitsOnly;
    SetClipboard(QStringLiteral("7a"));
    CtrlV();
    EXPECT_EQ(Edit.Text(), "");
    ShiftInsert();
    EXPECT_EQ(Edit.Text(), "7a");
}

TEST_F(EditBoxTest, TypingStopsAtMaxLength)
{
    Edit.SetMaxLength(4);
    Type(QStringLiteral("12345"));
    EXPECT_EQ(Edit.Text(), "1234");
    // Typing over a selection replaces it, within the limit.
    Edit.setSelection(1, 2);
    Type(QStringLiteral("xyz"));
    EXPECT_EQ(Edit.Text(), "1xy4");
}

// Like the desktop's edit box, a paste is cut to the room the limit leaves.
TEST_F(EditBoxTest, PasteIsCutToTheRoomLeft)
{
    Edit.SetMaxLength(4);
    Edit.SetText("12");
    SetClipboard(QStringLiteral("3456"));
    ShiftInsert();
    EXPECT_EQ(Edit.Text(), "1234");
    ShiftInsert();
    EXPECT_EQ(Edit.Text(), "1234");
    Edit.setSelection(0, 3);
    CtrlV();
    EXPECT_EQ(Edit.Text(), "3454");
}

TEST_F(EditBoxTest, PasteTakesTheFirstLineOnly)
{
    SetClipboard(QStringLiteral("ab\r\ncd"));
    ShiftInsert();
    EXPECT_EQ(Edit.Text(), "ab");
}

TEST_F(EditBoxTest, TextSetLongerThanTheLimitIsShownWholeAndCannotGrow)
{
    Edit.OnKeyPress = DigitsOnly;
    Edit.SetMaxLength(4);
    Edit.SetText("20001");
    EXPECT_EQ(Edit.Text(), "20001");
    EXPECT_EQ(Edit.text(), QStringLiteral("20001"));

    Edit.setCursorPosition(5);
    Type(QStringLiteral("7"));
    SetClipboard(QStringLiteral("8"));
    ShiftInsert();
    EXPECT_EQ(Edit.Text(), "20001");

    Press(Qt::Key_Home);
    Press(Qt::Key_Delete, QStringLiteral("\x7f"));
    EXPECT_EQ(Edit.Text(), "0001");
    Type(QStringLiteral("7"));
    EXPECT_EQ(Edit.Text(), "0001");
    Press(Qt::Key_Delete, QStringLiteral("\x7f"));
    Type(QStringLiteral("97"));
    EXPECT_EQ(Edit.Text(), "9001");
}

// The box in the Cyrillic character set, as the window's editors are.
class CyrillicEditBox : public EditBoxTest {
protected:
    void SetUp() override
    {
        EditBoxTest::SetUp();
        Edit.SetCharSet(TCharSet::Cyrillic);
    }
};

TEST_F(CyrillicEditBox, TypedCharactersBecomeWindows1251Bytes)
{
    std::string Seen;
    Edit.OnKeyPress = [&](TEdit*, char& Key) { Seen += Key; };
    // The Han character is refused before the filter sees it (it used to be
    // typed as "?").
    Type(QString::fromUtf8("Жё\u4e2d€"));
    EXPECT_EQ(Seen, "\xC6\xB8\x88");
    EXPECT_EQ(Edit.Text(), "\xC6\xB8\x88");
    EXPECT_EQ(Edit.text(), QString::fromUtf8("Жё€"));
}

// It used to be typed as one "?"; now it is refused and takes no room.
TEST_F(CyrillicEditBox, CharacterOutsideTheBasicPlaneIsRefused)
{
    Edit.SetMaxLength(2);
    Press(Qt::Key_unknown, QString::fromUtf8("\U0001F600"));
    Type(QStringLiteral("ab"));
    EXPECT_EQ(Edit.Text(), "ab");
}

TEST_F(CyrillicEditBox, PastedTextBecomesWindows1251Bytes)
{
    // A pasted character the set lacks is left out (it used to become "?").
    SetClipboard(QString::fromUtf8("Я\u4e2dz"));
    ShiftInsert();
    EXPECT_EQ(Edit.Text(), "\xDFz");
}

TEST_F(CyrillicEditBox, BytesAreShownThroughWindows1251)
{
    Edit.SetText("\xC0\xE1 \xB9");
    EXPECT_EQ(Edit.text(), QString::fromUtf8("Аб №"));
    EXPECT_EQ(Edit.Text(), "\xC0\xE1 \xB9");
}

TEST_F(EditBoxTest, FilterMayReplaceTheCharacter)
{
    Edit.OnKeyPress = [](TEdit*, char& Key) {
        if (Key >= 'a' && Key <= 'z')
            Key = static_cast<char>(Key - 'a' + 'A');
        else if (Key == '-')
            Key = '\b';
    };
    Type(QStringLiteral("ab1c-"));
    EXPECT_EQ(Edit.Text(), "AB1");
}

// Records the boxes shown instead of showing them.
class TBoxRecorder : public IMessageBoxes {
public:
    explicit TBoxRecorder(std::vector<TMessageBox>& Boxes) : FBoxes(Boxes) {}
    TModalResult Show(const TMessageBox& Box) override
    {
        FBoxes.push_back(Box);
        return TModalResult::Ok;
    }

private:
    std::vector<TMessageBox>& FBoxes;
};

// The error is shown in the error box and the character is not typed.
TEST_F(EditBoxTest, FilterThatThrowsDiscardsTheCharacter)
{
    std::vector<TMessageBox> Boxes;
    auto Previous = ReplaceMessageBoxes(std::make_unique<TBoxRecorder>(Boxes));
    Edit.OnKeyPress = [](TEdit*, char& Key) {
        if (Key == 'x')
            throw std::runtime_error("no x");
    };
    Type(QStringLiteral("axb"));
    ReplaceMessageBoxes(std::move(Previous));
    EXPECT_EQ(Edit.Text(), "ab");
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].Type, TMsgDlgType::Error);
    EXPECT_EQ(Boxes[0].Text.rfind("no x", 0), 0u);
}

TEST_F(EditBoxTest, InputMethodTextIsFilteredAndLimited)
{
    Edit.OnKeyPress = DigitsOnly;
    Edit.SetMaxLength(3);
    Edit.SetText("1");
    Edit.setCursorPosition(1);
    QInputMethodEvent Commit;
    Commit.setCommitString(QStringLiteral("2x345"));
    QApplication::sendEvent(&Edit, &Commit);
    EXPECT_EQ(Edit.Text(), "123");
}

// ---- Character sets of several bytes per character ----------------------

struct TMultiByteTypeCase {
    const char* Name;
    TCharSet CharSet;
    const char* Typed; // UTF-8, typed character by character
    int MaxLength;
    std::string Bytes; // what the box then holds
};

class EditBoxMultiByte : public EditBoxTest, public ::testing::WithParamInterface<TMultiByteTypeCase> {};

// Typed characters become their bytes in the set; one the set lacks is
// refused, and one that would not fit whole into the limit is refused too.
TEST_P(EditBoxMultiByte, TypesWholeCharactersOfTheSetOnly)
{
    const TMultiByteTypeCase& C = GetParam();
    Edit.SetCharSet(C.CharSet);
    Edit.SetMaxLength(C.MaxLength);
    Type(QString::fromUtf8(C.Typed));
    EXPECT_EQ(Edit.Text(), C.Bytes);
    EXPECT_EQ(Edit.text(), TextOfBytes(C.CharSet, C.Bytes));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EditBoxMultiByte,
    ::testing::Values(TMultiByteTypeCase{"Japanese", TCharSet::Japanese, "東京", 30, "\x93\x8C\x8B\x9E"},
                      TMultiByteTypeCase{"JapaneseRefusesLatin", TCharSet::Japanese, "é東", 30, "\x93\x8C"},
                      TMultiByteTypeCase{"GreekRefusesHan", TCharSet::Greek, "α中β", 30, "\xE1\xE2"},
                      TMultiByteTypeCase{"UnicodeTakesAll", TCharSet::Unicode, "aé中", 30, "a\xC3\xA9\xE4\xB8\xAD"},
                      TMultiByteTypeCase{"UnicodeRefusesTheReplacementMark", TCharSet::Unicode, "a\xEF\xBF\xBD", 30,
                                         "a"},
                      // "a" and two-byte characters into 4 bytes: the second one would
                      // need a fifth byte and is refused; the ASCII letter after it fits.
                      TMultiByteTypeCase{"KoreanStopsAtACharacterBoundary", TCharSet::Korean, "a서울b", 4,
                                         "a\xBC\xAD"
                                         "b"},
                      TMultiByteTypeCase{"UnicodeStopsAtACharacterBoundary", TCharSet::Unicode, "ab中", 4, "ab"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(EditBoxTest, PasteLeavesOutWhatTheSetLacksAndCutsAtACharacterBoundary)
{
    Edit.SetCharSet(TCharSet::Japanese);
    Edit.SetMaxLength(5);
    SetClipboard(QString::fromUtf8("Ж東é京夜"));
    CtrlV();
    // Ж is in CP932, é is not; 東 and 京 fill four bytes and 夜 would need
    // two more.
    EXPECT_EQ(Edit.Text(), "\x84\x47\x93\x8C");
}

TEST_F(EditBoxTest, BytesThatAreNoCharactersComeBackUnchangedUntilTheTextIsChanged)
{
    Edit.SetCharSet(TCharSet::Unicode);
    const std::string Stray = "Caf\xE9 \xFF";
    Edit.SetText(Stray);
    EXPECT_EQ(Edit.text(), QString::fromUtf8("Caf\xEF\xBF\xBD \xEF\xBF\xBD"));
    EXPECT_EQ(Edit.Text(), Stray);
    // Changed, the text gives what it shows, the marks left out.
    Edit.end(false);
    Type(QStringLiteral("!"));
    EXPECT_EQ(Edit.Text(), "Caf !");
    // Back as it was, the bytes are those set.
    Press(Qt::Key_Backspace, QStringLiteral("\x08"));
    EXPECT_EQ(Edit.Text(), Stray);
}

TEST_F(EditBoxTest, FilterSeesTheFirstByteOfACharacterOfSeveralBytes)
{
    Edit.SetCharSet(TCharSet::Unicode);
    std::string Seen;
    Edit.OnKeyPress = [&](TEdit*, char& Key) {
        Seen += Key;
        if (Key == '\xE4') // discards the first of the two Han characters
            Key = '\0';
    };
    Type(QString::fromUtf8("中é"));
    EXPECT_EQ(Seen, "\xE4\xC3");
    EXPECT_EQ(Edit.Text(), "\xC3\xA9");
}

} // namespace
