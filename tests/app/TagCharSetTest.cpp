// The character set of tag text, chosen from the property list's context
// menu or on the command line: what the window shows, what typing into its
// editors gives, and the bytes the update writes.
#include "EditorWindow.h"

#include "app/CommandLine.h"
#include "core/TagCharSets.h"
#include "platform/system/CodePages.h"
#include "platform/ui/ChoiceMenu.h"

#include <QContextMenuEvent>
#include <QSettings>
#include <QStandardPaths>

#include <fstream>
#include <ostream>
#include <sstream>

namespace {

// The user's settings in a folder of their own while the test runs, so that
// a choice the test makes reaches no other test and no other window.
class TPrivateSettings {
public:
    TPrivateSettings() { SetPath(QString::fromStdString(FDir.Path())); }
    ~TPrivateSettings() { SetPath(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)); }
    TPrivateSettings(const TPrivateSettings&) = delete;
    TPrivateSettings& operator=(const TPrivateSettings&) = delete;

    std::string File() const { return FDir / "larkspur/larkspur.conf"; }

private:
    static void SetPath(const QString& Path)
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, Path);
    }
    fixture::TempDir FDir;
};

// The window of EditorWindow, made after the private settings.
class CharSetWindow : protected TPrivateSettings, public EditorWindow {
protected:
    void Choose(TCharSet CharSet) { Form.pmTag->Choose(TagCharSetIndex(CharSet)); }

    // Lists one file and selects it, so that the window shows its tag.
    std::string ListOne(const fixture::Trailer& Tag, const std::string& Name = "a.mp3")
    {
        const std::string Path = Mp3(Name, Tag);
        List({Path});
        Select({0});
        return Path;
    }

    // Reads the first file's tag again, as a new selection does.
    void Reselect()
    {
        Form.lvFiles->SetSelected(0, false);
        Form.lvFiles->SetSelected(0, true);
    }

    QString Shown(TPropertyRow Row) const { return Form.lvTag->DisplaySubItem(RowIndex(Row), 0); }

    static std::string Field(const std::string& Path, std::size_t Offset, std::size_t Size = 30)
    {
        return fixture::LastTrailer(Path).substr(Offset, Size);
    }
    static std::string Padded(std::string S, std::size_t Size = 30)
    {
        S.resize(Size, '\0');
        return S;
    }
};

struct TTitleCase {
    const char* Name;
    TCharSet CharSet;
    const char* Text; // UTF-8
    std::string Bytes;
};

void PrintTo(const TTitleCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class TitlesInTheirSets : public CharSetWindow, public ::testing::WithParamInterface<TTitleCase> {};

// Typed into the Title row in its own set, a title is written as that set's
// bytes, and read back from the file it shows as typed, in the property list
// and in the file list's caption.
TEST_P(TitlesInTheirSets, AreTypedWrittenAndReadBackByteForByte)
{
    const TTitleCase& C = GetParam();
    const std::string Path = ListOne(Tag("Old", "Band"));
    Choose(C.CharSet);
    OpenEditor(TPropertyRow::Title);
    ASSERT_TRUE(EditorShown(Form.edText));
    Form.edText->selectAll();
    Type(QString::fromUtf8(C.Text));
    Commit();
    EXPECT_EQ(Value(TPropertyRow::Title), C.Bytes);
    EXPECT_EQ(Shown(TPropertyRow::Title), QString::fromUtf8(C.Text));
    ClickUpdate();
    EXPECT_EQ(Field(Path, 3), Padded(C.Bytes));
    EXPECT_EQ(Field(Path, 33), Padded("Band"));

    Reselect();
    EXPECT_EQ(Value(TPropertyRow::Title), C.Bytes);
    EXPECT_EQ(Shown(TPropertyRow::Title), QString::fromUtf8(C.Text));
    const QString Caption = C.CharSet == DefaultTagCharSet
        ? QString::fromStdString(SystemTextToUtf8("Band - " + C.Bytes)) // the file list's own rule, as always
        : QString::fromUtf8("Band - ") + QString::fromUtf8(C.Text);
    EXPECT_EQ(Form.lvFiles->DisplayCaption(0), Caption);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TitlesInTheirSets,
    ::testing::Values(
        TTitleCase{"WesternSwedish", TCharSet::Western, "Smörgåsbord", "Sm\xF6rg\xE5sbord"},
        TTitleCase{"WesternFrench", TCharSet::Western, "Café Noël", "Caf\xE9 No\xEBl"},
        TTitleCase{"WesternDanish", TCharSet::Western, "Ærøskøbing",
                   "\xC6r\xF8sk\xF8"
                   "bing"},
        TTitleCase{"Polish", TCharSet::CentralEuropean, "Zażółć gęślą jaźń",
                   "Za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9 ja\x9F\xF1"},
        TTitleCase{"Greek", TCharSet::Greek, "Καλημέρα κόσμε", "\xCA\xE1\xEB\xE7\xEC\xDD\xF1\xE1 \xEA\xFC\xF3\xEC\xE5"},
        TTitleCase{"Russian", TCharSet::Cyrillic, "Привет, мир", "\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0"},
        TTitleCase{"Turkish", TCharSet::Turkish, "Işık ağacı",
                   "I\xFE\xFDk a\xF0"
                   "ac\xFD"},
        TTitleCase{"Chinese", TCharSet::Chinese, "你好世界", "\xC4\xE3\xBA\xC3\xCA\xC0\xBD\xE7"},
        TTitleCase{"Japanese", TCharSet::Japanese, "東京の夜", "\x93\x8C\x8B\x9E\x82\xCC\x96\xE9"},
        TTitleCase{"TraditionalChinese", TCharSet::TraditionalChinese, "臺北之夜", "\xBB\x4F\xA5\x5F\xA4\xA7\xA9\x5D"},
        TTitleCase{"Korean", TCharSet::Korean, "서울의 밤", "\xBC\xAD\xBF\xEF\xC0\xC7 \xB9\xE3"},
        TTitleCase{"Unicode", TCharSet::Unicode, "Smörgåsbord 中", "Sm\xC3\xB6rg\xC3\xA5sbord \xE4\xB8\xAD"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

struct TRefusedCase {
    const char* Name;
    TCharSet CharSet;
    const char* Typed; // UTF-8
    std::string Kept;
};

void PrintTo(const TRefusedCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class RefusedCharacters : public CharSetWindow, public ::testing::WithParamInterface<TRefusedCase> {};

// A typed character the set cannot hold is refused, never written as "?":
// the row shows what is written and nothing else.
TEST_P(RefusedCharacters, AreNeitherShownNorWritten)
{
    const TRefusedCase& C = GetParam();
    const std::string Path = ListOne(Tag("", "Band"));
    Choose(C.CharSet);
    OpenEditor(TPropertyRow::Title);
    Type(QString::fromUtf8(C.Typed));
    Commit();
    EXPECT_EQ(Value(TPropertyRow::Title), C.Kept);
    EXPECT_EQ(Shown(TPropertyRow::Title), TextOfBytes(C.CharSet, C.Kept));
    ClickUpdate();
    EXPECT_EQ(Field(Path, 3), Padded(C.Kept));
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedCharacters,
                         ::testing::Values(TRefusedCase{"CyrillicInWestern", TCharSet::Western, "aЖé", "a\xE9"},
                                           TRefusedCase{"LatinInTheDefault", TCharSet::Cyrillic, "éЖ", "\xC6"},
                                           TRefusedCase{"HanInGreek", TCharSet::Greek, "中α", "\xE1"},
                                           TRefusedCase{"LatinInJapanese", TCharSet::Japanese, "é東", "\x93\x8C"}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(CharSetWindow, TypingAndPastingStopAtACharacterBoundary)
{
    const std::string Path = ListOne(Tag("", "Band"));
    Choose(TCharSet::Japanese);
    OpenEditor(TPropertyRow::Title);
    // "a" and sixteen two-byte characters: "a" and fourteen fit in 30 bytes.
    Type(QString::fromUtf8("a東東東東東東東東東東東東東東東東"));
    std::string Expected = "a";
    for (int i = 0; i < 14; ++i)
        Expected += "\x93\x8C";
    EXPECT_EQ(Form.edText->Text(), Expected);
    EXPECT_EQ(Form.edText->text(), TextOfBytes(TCharSet::Japanese, Expected)); // no half character shown
    // Pasted, the same: only a one-byte character still fits.
    SetClipboard(QString::fromUtf8("東b"));
    CtrlV();
    EXPECT_EQ(Form.edText->Text(), Expected);
    EXPECT_EQ(Form.edText->text(), TextOfBytes(TCharSet::Japanese, Expected));
    Type(QStringLiteral("z"));
    Commit();
    ClickUpdate();
    EXPECT_EQ(Field(Path, 3), Expected + "z");
}

TEST_F(CharSetWindow, ACommentIsCutAtACharacterBoundaryWhenTheFileGetsATrackNumber)
{
    // Ten three-byte characters fill the comment's 30 bytes; with a track
    // number only 28 are left: nine characters.
    std::string Comment;
    for (int i = 0; i < 10; ++i)
        Comment += "\xE4\xB8\xAD";
    fixture::Trailer T = Tag("Song", "Band");
    T.Comment = Comment;
    const std::string Path = ListOne(T);
    Choose(TCharSet::Unicode);
    SetValue(TPropertyRow::Track, "5");
    ClickUpdate();
    EXPECT_EQ(Field(Path, 97, 28), Padded(Comment.substr(0, 27), 28));
    EXPECT_EQ(Field(Path, 125, 2), std::string("\0\x05", 2));
}

TEST_F(CharSetWindow, BytesThatAreNoTextOfTheSetSurviveBeingShownAndWrittenBack)
{
    // Latin-1 bytes under UTF-8: shown as replacement marks.
    const std::string Stray = "Caf\xE9 \xFF";
    const std::string Path = ListOne(Tag(Stray, "Band"));
    Choose(TCharSet::Unicode);
    EXPECT_EQ(Shown(TPropertyRow::Title), QString::fromUtf8("Caf\xEF\xBF\xBD \xEF\xBF\xBD"));
    // Its editor opened and closed without a change, another row edited.
    OpenEditor(TPropertyRow::Title);
    Commit();
    OpenEditor(TPropertyRow::Album);
    Type(QString::fromUtf8("Ålbum"));
    Commit();
    ClickUpdate();
    EXPECT_EQ(Field(Path, 3), Padded(Stray));
    EXPECT_EQ(Field(Path, 63), Padded("\xC3\x85lbum"));
}

TEST_F(CharSetWindow, ChangingTheSetRedrawsBothListsAndWritesNothing)
{
    fixture::Trailer T = Tag("\xC4\xE3\xBA\xC3", "Band"); // "你好" in GB18030
    const std::string Path = ListOne(T);
    const std::string Named = Mp3("Caf\xC3\xA9_\xE9.mp3", std::nullopt); // no tag: the file name shows
    List({Named});
    const std::string Before = fixture::ReadFile(Path);
    const QImage FilesBefore = Form.lvFiles->viewport()->grab().toImage();
    const QImage TagBefore = Form.lvTag->viewport()->grab().toImage();

    Choose(TCharSet::Chinese);
    EXPECT_EQ(Form.TagCharSet(), TCharSet::Chinese);
    EXPECT_EQ(Shown(TPropertyRow::Title), QString::fromUtf8("你好"));
    EXPECT_EQ(Form.lvFiles->DisplayCaption(0), QString::fromUtf8("Band - 你好"));
    // The file name keeps the file list's own rule.
    EXPECT_EQ(Form.lvFiles->DisplayCaption(1), QString::fromUtf8("Café é.mp3"));
    EXPECT_NE(Form.lvFiles->viewport()->grab().toImage(), FilesBefore);
    EXPECT_NE(Form.lvTag->viewport()->grab().toImage(), TagBefore);
    EXPECT_EQ(Form.edText->CharSet(), TCharSet::Chinese);
    EXPECT_EQ(Form.cbGenre->CharSet(), TCharSet::Chinese);

    // Back to the default: every screen as before.
    Choose(TCharSet::Cyrillic);
    EXPECT_EQ(Form.lvFiles->DisplayCaption(0), QString::fromStdString(SystemTextToUtf8("Band - \xC4\xE3\xBA\xC3")));
    EXPECT_EQ(Form.lvFiles->viewport()->grab().toImage(), FilesBefore);
    EXPECT_EQ(Form.lvTag->viewport()->grab().toImage(), TagBefore);
    EXPECT_EQ(fixture::ReadFile(Path), Before);
}

TEST_F(CharSetWindow, ARightClickAndTheMenuKeyOpenTheMenuWithTheCurrentSetChecked)
{
    ListOne(Tag("Song", "Band"));
    // Set as the command line sets it, not through the menu.
    Form.SetTagCharSet(TCharSet::Greek);
    const QPoint At = Form.lvTag->viewport()->rect().center();
    QContextMenuEvent Click(QContextMenuEvent::Mouse, At, Form.lvTag->viewport()->mapToGlobal(At));
    QApplication::sendEvent(Form.lvTag->viewport(), &Click);
    EXPECT_TRUE(Form.pmTag->isVisible());
    EXPECT_EQ(Form.pmTag->Chosen(), TagCharSetIndex(TCharSet::Greek));
    Form.pmTag->hide();

    for (const auto& [Key, Modifiers] :
         {std::pair{Qt::Key_Menu, Qt::NoModifier}, std::pair{Qt::Key_F10, Qt::ShiftModifier}}) {
        Form.lvTag->setFocus();
        QTest::keyClick(Form.lvTag, Key, Modifiers);
        EXPECT_TRUE(Form.pmTag->isVisible()) << Key;
        Form.pmTag->hide();
    }
    // F10 alone is no menu key.
    QTest::keyClick(Form.lvTag, Qt::Key_F10);
    EXPECT_FALSE(Form.pmTag->isVisible());
}

TEST_F(CharSetWindow, TheMenuChoiceIsRememberedForTheNextStart)
{
    EXPECT_EQ(Form.TagCharSet(), DefaultTagCharSet);
    Choose(TCharSet::Western);
    std::ifstream In(File());
    std::stringstream Text;
    Text << In.rdbuf();
    EXPECT_NE(Text.str().find("TagCharSet=western"), std::string::npos) << Text.str();
    {
        TfrmMain Next;
        EXPECT_EQ(Next.TagCharSet(), TCharSet::Western);
        EXPECT_EQ(Next.edText->CharSet(), TCharSet::Western);
    }
    // Set for a run only, a set is not remembered.
    Form.SetTagCharSet(TCharSet::Korean);
    TfrmMain Next;
    EXPECT_EQ(Next.TagCharSet(), TCharSet::Western);
}

TEST_F(CharSetWindow, AnUnknownRememberedNameGivesTheDefault)
{
    QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("larkspur"), QStringLiteral("larkspur"))
        .setValue(QStringLiteral("TagCharSet"), QStringLiteral("klingon"));
    TfrmMain Next;
    EXPECT_EQ(Next.TagCharSet(), DefaultTagCharSet);
}

struct TOptionCase {
    const char* Name;
    std::vector<std::string> Arguments;
    std::optional<TCharSet> CharSet;
    std::optional<int> ExitStatus;
};

void PrintTo(const TOptionCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class CharSetOption : public ::testing::TestWithParam<TOptionCase> {};

TEST_P(CharSetOption, NamesTheSetForTheRun)
{
    const TOptionCase& C = GetParam();
    const TCommandLine Line = ParseCommandLine(C.Arguments);
    EXPECT_EQ(Line.CharSet, C.CharSet);
    EXPECT_EQ(Line.ExitStatus, C.ExitStatus);
    if (C.ExitStatus == 1)
        EXPECT_EQ(Line.Error,
                  "larkspur: unknown character set 'klingon'\nTry 'larkspur --help' for more information.\n");
    else
        EXPECT_EQ(Line.Files, std::vector<std::string>{"a.mp3"});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CharSetOption,
    ::testing::Values(
        TOptionCase{"None", {"larkspur", "a.mp3"}, std::nullopt, std::nullopt},
        TOptionCase{"Western", {"larkspur", "--charset", "western", "a.mp3"}, TCharSet::Western, std::nullopt},
        TOptionCase{"WithEquals", {"larkspur", "a.mp3", "--charset=UTF-8"}, TCharSet::Unicode, std::nullopt},
        TOptionCase{"ShiftJis", {"larkspur", "--charset", "shift-jis", "a.mp3"}, TCharSet::Japanese, std::nullopt},
        TOptionCase{"Unknown", {"larkspur", "--charset", "klingon", "a.mp3"}, std::nullopt, 1}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(CharSetOptionHelp, ListsEveryName)
{
    const TCommandLine Line = ParseCommandLine({"larkspur", "--help"});
    for (const TTagCharSet& Set : TagCharSets)
        EXPECT_NE(Line.Output.find(std::string(Set.Names[0])), std::string::npos) << Set.Names[0];
    EXPECT_NE(Line.Output.find("--charset NAME"), std::string::npos);
}

} // namespace
