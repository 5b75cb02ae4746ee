#include "platform/ui/OpenDialog.h"

#include "support/Fixture.h"
#include "support/gui/FileDialogViews.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFileSystemModel>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr const char* Mp3M3uPls = "MP3 Files|*.mp3|M3U Playlists|*.m3u|PLS Playlists|*.pls";

class OpenDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Open.SetTitle("Open WinAmp M3U Playlist");
        Open.SetFilter(Mp3M3uPls);
    }

    // Runs Execute while Drive acts on the dialog shown, in the folder Dir.
    // A dialog that Drive leaves open is cancelled and counts as a failure.
    bool Run(const std::function<void(QFileDialog*)>& Drive)
    {
        QTimer::singleShot(0, [&] {
            QFileDialog* Dialog = Open.Dialog();
            if (!Dialog) {
                ADD_FAILURE() << "no dialog while Execute runs";
                return;
            }
            Dialog->setDirectory(QString::fromStdString(Dir.Path()));
            Drive(Dialog);
            if (Dialog->isVisible()) {
                ADD_FAILURE() << "the dialog is still open";
                Dialog->reject();
            }
        });
        return Open.Execute();
    }

    static QLineEdit* NameEdit(QFileDialog* Dialog) { return Dialog->findChild<QLineEdit*>("fileNameEdit"); }

    // Types the names into the file-name box and presses Enter. The box has
    // the focus, as it has while the user types: the dialog then leaves the
    // text alone when it selects the files named that exist.
    static void Enter(QFileDialog* Dialog, const QString& Names)
    {
        QLineEdit* Edit = NameEdit(Dialog);
        ASSERT_NE(Edit, nullptr);
        Dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Dialog));
        Edit->setFocus();
        ASSERT_TRUE(Edit->hasFocus());
        Edit->setText(Names);
        QTest::keyClick(Edit, Qt::Key_Return);
    }

    std::string Path(std::string_view Name) const { return Dir / Name; }

    fixture::TempDir Dir;
    TOpenDialog Open{nullptr};
};

TEST(OpenDialogFilters, PairsBecomeNameFilters)
{
    const struct {
        const char* Filter;
        QStringList Expected;
    } Cases[] = {
        {Mp3M3uPls, {"MP3 Files (*.mp3)", "M3U Playlists (*.m3u)", "PLS Playlists (*.pls)"}},
        {"Audio|*.mp3;*.mp2", {"Audio (*.mp3 *.mp2)"}},
        {"All|*.*|Odd", {"All (*.*)"}},
        {"", {}},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(TOpenDialog::NameFilters(C.Filter), C.Expected) << C.Filter;
}

TEST_F(OpenDialogTest, OpensWithTitleFiltersAndTheFirstFilter)
{
    QString Title, Selected;
    QStringList Filters;
    QFileDialog::FileMode Mode = QFileDialog::Directory;
    const bool Chosen = Run([&](QFileDialog* Dialog) {
        Title = Dialog->windowTitle();
        Filters = Dialog->nameFilters();
        Selected = Dialog->selectedNameFilter();
        Mode = Dialog->fileMode();
        Dialog->reject();
    });
    EXPECT_FALSE(Chosen);
    EXPECT_EQ(Title, QStringLiteral("Open WinAmp M3U Playlist"));
    EXPECT_EQ(Filters, TOpenDialog::NameFilters(Mp3M3uPls));
    // The dialog names its chosen filter as its box shows it, by name only.
    EXPECT_EQ(Selected, QStringLiteral("MP3 Files"));
    EXPECT_NE(Mode, QFileDialog::Directory);
    EXPECT_EQ(Open.FilterIndex(), 1);
    EXPECT_EQ(Open.Dialog(), nullptr); // released when Execute returns
}

TEST_F(OpenDialogTest, OpensWithTheFilterIndexSet)
{
    Open.SetFilterIndex(2);
    QString Selected;
    Run([&](QFileDialog* Dialog) {
        Selected = Dialog->selectedNameFilter();
        Dialog->reject();
    });
    EXPECT_EQ(Selected, QStringLiteral("M3U Playlists")); // the name shown, without its pattern
}

TEST_F(OpenDialogTest, EscapeCancels)
{
    const bool Chosen = Run([](QFileDialog* Dialog) {
        NameEdit(Dialog)->setText("typed.mp3");
        QTest::keyClick(Dialog, Qt::Key_Escape);
    });
    EXPECT_FALSE(Chosen);
    EXPECT_TRUE(Open.Files().empty());
}

TEST_F(OpenDialogTest, TypedNameThatDoesNotExistIsAccepted)
{
    const bool Chosen = Run([](QFileDialog* Dialog) { Enter(Dialog, "missing.mp3"); });
    ASSERT_TRUE(Chosen);
    EXPECT_EQ(Open.Files(), std::vector<std::string>{Path("missing.mp3")});
    EXPECT_EQ(Open.FilterIndex(), 1);
}

TEST_F(OpenDialogTest, SeveralTypedNamesAreAcceptedInTheirOrder)
{
    fixture::WriteFile(Path("b.mp3"), "");
    const bool Chosen = Run([](QFileDialog* Dialog) { Enter(Dialog, "\"c.mp3\" \"b.mp3\" \"a.mp3\""); });
    ASSERT_TRUE(Chosen);
    EXPECT_EQ(Open.Files(), (std::vector<std::string>{Path("c.mp3"), Path("b.mp3"), Path("a.mp3")}));
}

TEST_F(OpenDialogTest, NamesInFoldersThatDoNotExistAndAbsoluteNamesAreAccepted)
{
    const std::string Elsewhere = Path("nowhere/x.pls");
    const bool Chosen = Run(
        [&](QFileDialog* Dialog) { Enter(Dialog, QString::fromStdString("\"missing/y.mp3\" \"" + Elsewhere + "\"")); });
    ASSERT_TRUE(Chosen);
    EXPECT_EQ(Open.Files(), (std::vector<std::string>{Path("missing/y.mp3"), Elsewhere}));
}

TEST_F(OpenDialogTest, FilesAreFileSystemBytes)
{
    const bool Chosen = Run([](QFileDialog* Dialog) { Enter(Dialog, QString::fromUtf8("Жук.mp3")); });
    ASSERT_TRUE(Chosen);
    EXPECT_EQ(Open.Files(), std::vector<std::string>{Path("\xD0\x96\xD1\x83\xD0\xBA.mp3")});
}

TEST_F(OpenDialogTest, TypedFolderIsOpenedNotChosen)
{
    std::filesystem::create_directory(Path("sub"));
    bool OpenAfterFolder = false;
    const bool Chosen = Run([&](QFileDialog* Dialog) {
        Enter(Dialog, "sub");
        OpenAfterFolder = Dialog->isVisible();
        Enter(Dialog, "x.m3u");
    });
    EXPECT_TRUE(OpenAfterFolder);
    ASSERT_TRUE(Chosen);
    EXPECT_EQ(Open.Files(), std::vector<std::string>{Path("sub/x.m3u")});
}

TEST_F(OpenDialogTest, FilterChosenBeforeAcceptIsReported)
{
    const bool Chosen = Run([](QFileDialog* Dialog) {
        auto* Types = Dialog->findChild<QComboBox*>("fileTypeCombo");
        ASSERT_NE(Types, nullptr);
        QTest::keyClick(Types, Qt::Key_Down);
        QTest::keyClick(Types, Qt::Key_Down);
        Enter(Dialog, "list.m3u");
    });
    ASSERT_TRUE(Chosen);
    EXPECT_EQ(Open.FilterIndex(), 3);
    EXPECT_EQ(Open.Files(), std::vector<std::string>{Path("list.m3u")});
}

// Every file selected in the view is chosen, in the view's order, however
// long their names make the file-name box: 5,000 names fill about 80,000
// characters of it.
TEST_F(OpenDialogTest, EveryFileSelectedInTheViewIsChosen)
{
    constexpr int Count = 5000;
    std::set<std::string> Files;
    for (int i = 0; i < Count; ++i) {
        char Name[32];
        std::snprintf(Name, sizeof Name, "song %04d.mp3", i);
        fixture::WriteFile(Path(Name), "");
        Files.insert(Name);
    }
    std::vector<std::string> Shown;
    QString Typed;
    const bool Chosen = Run([&](QFileDialog* Dialog) {
        QAbstractItemView* View = ViewListing(*Dialog, Count);
        ASSERT_NE(View, nullptr);
        Shown = ViewNames(*View);
        SelectAllInView(*Dialog, *View);
        ASSERT_EQ(View->selectionModel()->selectedRows().size(), Count);
        Typed = NameEdit(Dialog)->text();
        ClickOpen(*Dialog);
    });
    EXPECT_EQ(std::set<std::string>(Shown.begin(), Shown.end()), Files);
    EXPECT_GT(Typed.size(), 32767); // more than a line edit takes unless told
    ASSERT_TRUE(Chosen);
    std::vector<std::string> Expected;
    for (const std::string& Name : Shown)
        Expected.push_back(Path(Name));
    EXPECT_EQ(Open.Files().size(), Expected.size());
    EXPECT_EQ(Open.Files(), Expected);
}

// Qt leaves a name that is not UTF-8 (Latin-1 byte F6 on disk) out of the
// folder it lists, so the dialog neither offers nor chooses it, and never
// chooses a re-encoded name, which would be another file, in its place.
TEST_F(OpenDialogTest, ANameThatIsNotUtf8IsNeitherOfferedNorChosenInAnotherForm)
{
    fixture::WriteFile(Path("Bj\xF6rk.mp3"), "");
    fixture::WriteFile(Path("ok.mp3"), "");
    std::vector<std::string> Shown;
    const bool Chosen = Run([&](QFileDialog* Dialog) {
        QAbstractItemView* View = ViewListing(*Dialog, 1);
        ASSERT_NE(View, nullptr);
        Shown = ViewNames(*View);
        SelectAllInView(*Dialog, *View);
        ClickOpen(*Dialog);
    });
    EXPECT_EQ(Shown, std::vector<std::string>{"ok.mp3"});
    ASSERT_TRUE(Chosen);
    EXPECT_EQ(Open.Files(), std::vector<std::string>{Path("ok.mp3")});
}

// A name typed with a wildcard ("*" or "?") that names no file shows the
// files that match it in the view, as a file dialog does; it is never
// chosen, and the filter chosen stays.
struct TPatternCase {
    const char* What;
    const char* Typed;
    std::set<std::string> Shown;
};

void PrintTo(const TPatternCase& Case, std::ostream* Out)
{
    *Out << Case.What;
}

class OpenDialogPattern : public OpenDialogTest, public ::testing::WithParamInterface<TPatternCase> {};

TEST_P(OpenDialogPattern, ShowsTheFilesThatMatchAndChoosesNothing)
{
    for (const char* Name : {"a.mp3", "b.m3u", "c.m3u", "d.pls", "sub/e.mp3", "sub/f.m3u"}) {
        std::filesystem::create_directories(std::filesystem::path(Path(Name)).parent_path());
        fixture::WriteFile(Path(Name), "");
    }
    bool StillOpen = false;
    std::set<std::string> Shown;
    QString Filter;
    const bool Chosen = Run([&](QFileDialog* Dialog) {
        ASSERT_EQ(ViewShowsNames(*Dialog, {"a.mp3", "sub"}), (std::set<std::string>{"a.mp3", "sub"}));
        Enter(Dialog, GetParam().Typed);
        StillOpen = Dialog->isVisible();
        if (!StillOpen)
            return;
        Shown = ViewShowsNames(*Dialog, GetParam().Shown);
        Filter = Dialog->selectedNameFilter();
        Dialog->reject();
    });
    EXPECT_TRUE(StillOpen);
    EXPECT_FALSE(Chosen);
    EXPECT_TRUE(Open.Files().empty());
    EXPECT_EQ(Shown, GetParam().Shown);
    EXPECT_EQ(Filter, QStringLiteral("MP3 Files")); // the filter chosen, told by its name as it is shown
}

INSTANTIATE_TEST_SUITE_P(OpenDialog, OpenDialogPattern,
                         ::testing::Values(TPatternCase{"star", "*.m3u", {"b.m3u", "c.m3u", "sub"}},
                                           TPatternCase{"several", "*.m3u;*.pls", {"b.m3u", "c.m3u", "d.pls", "sub"}},
                                           TPatternCase{"question_mark", "?.pls", {"d.pls", "sub"}},
                                           TPatternCase{"in_a_folder", "sub/*.m3u", {"f.m3u"}},
                                           TPatternCase{"beside_a_name", "\"a.mp3\" \"*.pls\"", {"d.pls", "sub"}},
                                           TPatternCase{
                                               "in_a_folder_that_does_not_exist", "nowhere/*.m3u", {"a.mp3", "sub"}}),
                         [](const auto& Info) { return std::string(Info.param.What); });

// A name with a wildcard character that names a file is that file's name.
TEST_F(OpenDialogTest, AnExistingNameWithAWildcardCharacterIsChosen)
{
    fixture::WriteFile(Path("What?.mp3"), "");
    const bool Chosen = Run([](QFileDialog* Dialog) { Enter(Dialog, "What?.mp3"); });
    ASSERT_TRUE(Chosen);
    EXPECT_EQ(Open.Files(), std::vector<std::string>{Path("What?.mp3")});
}

// The filter box shows the filters by name only; the patterns still filter
// the files shown, and the chosen filter is still told by its number.
TEST_F(OpenDialogTest, FiltersAreShownByNameAndStillFilter)
{
    QStringList Shown;
    QStringList PatternsPerFilter;
    const bool Chosen = Run([&](QFileDialog* Dialog) {
        auto* Types = Dialog->findChild<QComboBox*>("fileTypeCombo");
        auto* Model = Dialog->findChild<QFileSystemModel*>();
        ASSERT_NE(Types, nullptr);
        ASSERT_NE(Model, nullptr);
        for (int i = 0; i < Types->count(); ++i)
            Shown.append(Types->itemText(i));
        for (int i = 0; i < Types->count(); ++i) {
            if (i > 0)
                QTest::keyClick(Types, Qt::Key_Down);
            PatternsPerFilter.append(Model->nameFilters().join(u' '));
        }
        Enter(Dialog, "list.pls");
    });
    EXPECT_EQ(Shown, (QStringList{"MP3 Files", "M3U Playlists", "PLS Playlists"}));
    EXPECT_EQ(PatternsPerFilter, (QStringList{"*.mp3", "*.m3u", "*.pls"}));
    ASSERT_TRUE(Chosen);
    EXPECT_EQ(Open.FilterIndex(), 3);
}

TEST_F(OpenDialogTest, FileViewsSelectSeveralFiles)
{
    std::vector<QAbstractItemView::SelectionMode> Modes;
    Run([&](QFileDialog* Dialog) {
        for (const char* Name : {"listView", "treeView"})
            if (auto* View = Dialog->findChild<QAbstractItemView*>(Name))
                Modes.push_back(View->selectionMode());
        Dialog->reject();
    });
    EXPECT_EQ(Modes, (std::vector<QAbstractItemView::SelectionMode>(2, QAbstractItemView::ExtendedSelection)));
}

} // namespace
