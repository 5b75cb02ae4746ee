#include "platform/ui/OpenDialog.h"

#include "support/Fixture.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFileSystemModel>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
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
    const bool Chosen = Run([&](QFileDialog* Dialog) {
        Enter(Dialog, QString::fromStdString("\"missing/y.mp3\" \"" + Elsewhere + "\""));
    });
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
