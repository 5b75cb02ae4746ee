// The load menu's "File" entry driven as a user would: the open dialog, the
// "Merge playlists?" question, and the files chosen handled by the filter
// chosen.
#include "app/Unit1.h"

#include "app/ListedEntries.h"
#include "support/PlaylistFolder.h"
#include "platform/system/FileStream.h"
#include "platform/ui/Application.h"
#include "platform/ui/ListView.h"
#include "platform/ui/MessageDialog.h"
#include "platform/ui/PictureButton.h"
#include "platform/ui/PopupMenu.h"
#include "support/gui/BoxRecorder.h"
#include "support/gui/FileDialogViews.h"
#include "support/gui/ModalWindows.h"
#include "tag/ID3TagV1.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

// Keys go to the widget with the focus, as a user's keys do.
void Press(QWidget& Window, Qt::Key Key)
{
    QTest::keyClick(Window.focusWidget() ? Window.focusWidget() : &Window, Key);
}

class OpenDialogFlow : public ::testing::Test {
protected:
    void SetUp() override
    {
        Form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
    }

    // Chooses "File" in the load menu while Drive acts on the open dialog.
    void ChooseFile(const std::function<void(QFileDialog&)>& Drive)
    {
        TWhenShown<QFileDialog> Dialog([&](QFileDialog& Open) {
            Open.setDirectory(QString::fromStdString(Folder.Dir.Path()));
            Drive(Open);
        });
        Form.miLoadFile->trigger(); // runs the handler as a click on the entry does
        EXPECT_TRUE(Dialog.Shown);
    }

    // Types into the file-name box, first choosing the filter that many
    // places below the first, and presses Enter.
    void Choose(const QString& Names, int FilterSteps = 0)
    {
        ChooseFile([&](QFileDialog& Open) {
            auto* Types = Open.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            ASSERT_NE(Types, nullptr);
            for (int i = 0; i < FilterSteps; ++i)
                QTest::keyClick(Types, Qt::Key_Down);
            Enter(Open, Names);
        });
    }

    // Types into the file-name box of the open dialog and presses Enter.
    static void Enter(QFileDialog& Open, const QString& Names)
    {
        auto* Edit = Open.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(Edit, nullptr);
        // The dialog takes the keyboard as it does for a user (a transient
        // dialog of the active window only counts as active otherwise).
        Open.activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &Open; }));
        Edit->setFocus();
        ASSERT_TRUE(Edit->hasFocus());
        Edit->setText(Names);
        QTest::keyClick(Edit, Qt::Key_Return);
    }

    // An entry that was there before the dialog, for a file that does not
    // exist (so that selecting it reads nothing).
    void AddOldEntry()
    {
        TID3TagV1 Tag(nullptr);
        Form.AddFileEntry(Tag, Folder / "old.mp3");
    }

    std::vector<std::string> Paths(const std::vector<std::string>& Names) const
    {
        std::vector<std::string> Result;
        for (const std::string& Name : Names)
            Result.push_back(Folder / Name);
        return Result;
    }

    TPlaylistFolder Folder;
    TfrmMain Form;
};

TEST_F(OpenDialogFlow, DialogOpensWithTitleFiltersAndTheMp3Filter)
{
    TBoxRecorder Boxes;
    QString Title, Selected;
    QStringList Filters;
    bool Resizable = false;
    ChooseFile([&](QFileDialog& Open) {
        Title = Open.windowTitle();
        Filters = Open.nameFilters();
        Selected = Open.selectedNameFilter();
        Resizable = Open.isSizeGripEnabled();
        Press(Open, Qt::Key_Escape);
    });
    EXPECT_EQ(Title, "Open WinAmp M3U Playlist");
    EXPECT_EQ(Filters, (QStringList{"MP3 Files (*.mp3)", "M3U Playlists (*.m3u *.m3u8)", "PLS Playlists (*.pls)"}));
    EXPECT_EQ(Selected, "MP3 Files"); // shown by its name, without the pattern
    EXPECT_TRUE(Resizable);
}

TEST_F(OpenDialogFlow, CancelAsksNothingAndChangesNothing)
{
    AddOldEntry();
    const int Components = Form.ComponentCount();
    TBoxRecorder Boxes;
    ChooseFile([](QFileDialog& Open) {
        Open.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText("a.mp3");
        Press(Open, Qt::Key_Escape);
    });
    EXPECT_TRUE(Boxes.Shown.empty());
    EXPECT_EQ(ListedPaths(Form), Paths({"old.mp3"}));
    EXPECT_EQ(Form.ComponentCount(), Components); // the dialog and the tag component are released
}

struct TAnswerCase {
    const char* Name;
    TModalResult Answer;
    std::vector<std::string> Listed;
    bool UpdateEnabled;
};

void PrintTo(const TAnswerCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class OpenDialogFlowAnswers : public OpenDialogFlow, public ::testing::WithParamInterface<TAnswerCase> {};

// Three MP3 files typed in the order c, a, b, with an old entry selected.
TEST_P(OpenDialogFlowAnswers, NoStartsANewListYesOrClosingAppends)
{
    AddOldEntry();
    Form.lvFiles->SetSelected(0, true);
    ASSERT_TRUE(Form.imgUpdate->Enabled());
    const int Components = Form.ComponentCount();
    TBoxRecorder Boxes;
    Boxes.Answer = GetParam().Answer;

    Choose("\"c.mp3\" \"a.mp3\" \"b.mp3\"");

    ASSERT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_EQ(Boxes.Shown[0].Type, TMsgDlgType::Confirmation);
    EXPECT_EQ(Boxes.Shown[0].Caption, "Confirm");
    EXPECT_EQ(Boxes.Shown[0].Text, "Merge playlists?");
    EXPECT_EQ(ListedPaths(Form), Paths(GetParam().Listed));
    EXPECT_EQ(ListedCaptions(Form).back(), "b.mp3");
    // The update picture follows the selection, which went with the old list.
    EXPECT_EQ(Form.imgUpdate->Enabled(), GetParam().UpdateEnabled);
    EXPECT_EQ(Form.lvFiles->UpdateCount(), 0);
    EXPECT_EQ(Form.ComponentCount(), Components);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, OpenDialogFlowAnswers,
    ::testing::Values(TAnswerCase{"Yes", TModalResult::Yes, {"old.mp3", "c.mp3", "a.mp3", "b.mp3"}, true},
                      TAnswerCase{"No", TModalResult::No, {"c.mp3", "a.mp3", "b.mp3"}, false},
                      TAnswerCase{"Closed", TModalResult::Closed, {"old.mp3", "c.mp3", "a.mp3", "b.mp3"}, true}),
    [](const auto& Info) { return std::string(Info.param.Name); });

struct TRealBoxCase {
    const char* Name;
    std::function<void(TMessageDialog&)> Act;
    std::vector<std::string> Listed;
};

void PrintTo(const TRealBoxCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class OpenDialogFlowRealBox : public OpenDialogFlow, public ::testing::WithParamInterface<TRealBoxCase> {};

TEST_P(OpenDialogFlowRealBox, AnswersOfTheQuestionOnScreen)
{
    AddOldEntry();
    TBoxesOnScreen OnScreen;
    QString Title, Text;
    TWhenShown<TMessageDialog> Question([&](TMessageDialog& Box) {
        Title = Box.windowTitle();
        if (auto* Label = Box.findChild<QLabel*>(QStringLiteral("text")))
            Text = Label->text();
        GetParam().Act(Box);
    });

    Choose("a.mp3");

    EXPECT_TRUE(Question.Shown);
    EXPECT_EQ(Title, "Confirm");
    EXPECT_EQ(Text, "Merge playlists?");
    EXPECT_EQ(ListedPaths(Form), Paths(GetParam().Listed));
}

QPushButton* Button(TMessageDialog& Box, const QString& Caption)
{
    for (auto* Candidate : Box.findChildren<QPushButton*>())
        if (Candidate->text() == Caption)
            return Candidate;
    return nullptr;
}

INSTANTIATE_TEST_SUITE_P(
    Answers, OpenDialogFlowRealBox,
    ::testing::Values(TRealBoxCase{"EscapeIsNo", [](TMessageDialog& Box) { Press(Box, Qt::Key_Escape); }, {"a.mp3"}},
                      TRealBoxCase{
                          "EnterIsYes", [](TMessageDialog& Box) { Press(Box, Qt::Key_Return); }, {"old.mp3", "a.mp3"}},
                      TRealBoxCase{"NoButton",
                                   [](TMessageDialog& Box) {
                                       QPushButton* No = Button(Box, "&No");
                                       ASSERT_NE(No, nullptr);
                                       QTest::mouseClick(No, Qt::LeftButton);
                                   },
                                   {"a.mp3"}},
                      TRealBoxCase{"CloseButtonKeeps", [](TMessageDialog& Box) { Box.close(); }, {"old.mp3", "a.mp3"}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(OpenDialogFlow, PlaylistChosenUnderTheMp3FilterIsListedAsAFile)
{
    Folder.Write("list.m3u", "#EXTM3U\n#EXTINF:1,x\na.mp3\n#EXTINF:2,y\nb.mp3\n");
    TBoxRecorder Boxes;
    Boxes.Answer = TModalResult::Yes;
    Choose("list.m3u");
    EXPECT_EQ(ListedPaths(Form), Paths({"list.m3u"}));
    EXPECT_EQ(ListedCaptions(Form), std::vector<std::string>{"list.m3u"});
}

TEST_F(OpenDialogFlow, TypedNameThatDoesNotExistIsListedByItsFileName)
{
    TBoxRecorder Boxes;
    Boxes.Answer = TModalResult::Yes;
    Choose("Not_There.mp3");
    EXPECT_EQ(ListedPaths(Form), Paths({"Not_There.mp3"}));
    EXPECT_EQ(ListedCaptions(Form), std::vector<std::string>{"Not There.mp3"});
}

// A typed wildcard shows the matching files in the view and is never an
// entry; the name typed after it is.
TEST_F(OpenDialogFlow, AWildcardShowsTheMatchingFilesAndIsNeverAnEntry)
{
    Folder.Write("list.m3u", "#EXTM3U\n");
    TBoxRecorder Boxes;
    Boxes.Answer = TModalResult::Yes;
    bool OpenAfterPattern = false;
    std::set<std::string> Shown;
    ChooseFile([&](QFileDialog& Open) {
        Enter(Open, "*.m3u");
        OpenAfterPattern = Open.isVisible();
        if (!OpenAfterPattern)
            return;
        Shown = ViewShowsNames(Open, {"list.m3u", "sub", "Music", "dir.mp3"});
        Enter(Open, "a.mp3");
    });
    EXPECT_TRUE(OpenAfterPattern);
    EXPECT_EQ(Shown, (std::set<std::string>{"list.m3u", "sub", "Music", "dir.mp3"}));
    EXPECT_EQ(Boxes.Shown.size(), 1u); // the question, once
    EXPECT_EQ(ListedPaths(Form), Paths({"a.mp3"}));
    EXPECT_EQ(ListedCaptions(Form), std::vector<std::string>{"Artist A - Song A"});
}

// The M3U filter shows M3U8 playlists beside M3U ones, and a playlist chosen
// under it is read by the M3U reader whatever its ending: here one as players
// write it, with a byte order mark and no header.
TEST_F(OpenDialogFlow, TheM3UFilterShowsAndReadsM3U8Playlists)
{
    Folder.Write("list.m3u", "#EXTM3U\n#EXTINF:1,x\na.mp3\n");
    Folder.Write("More.m3u8",
                 "\xEF\xBB\xBF"
                 "c.mp3\n#EXTINF:2,y\n#EXTGRP:g\nb.mp3\n");
    Folder.Write("list.pls", "[playlist]\nNumberOfEntries=1\nFile1=d.mp3\n");
    TBoxRecorder Boxes;
    Boxes.Answer = TModalResult::Yes;
    std::set<std::string> Shown;
    ChooseFile([&](QFileDialog& Open) {
        auto* Types = Open.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        ASSERT_NE(Types, nullptr);
        QTest::keyClick(Types, Qt::Key_Down);
        Shown = ViewShowsNames(Open, {"list.m3u", "More.m3u8", "sub", "Music", "dir.mp3"});
        Enter(Open, "More.m3u8");
    });
    EXPECT_EQ(Shown, (std::set<std::string>{"list.m3u", "More.m3u8", "sub", "Music", "dir.mp3"}));
    EXPECT_EQ(Boxes.Shown.size(), 1u); // the question only
    EXPECT_EQ(ListedPaths(Form), Paths({"c.mp3", "b.mp3"}));
}

// Every file selected in the dialog's view is listed, in the view's order:
// 5,000 of them, whose names make the file-name box longer than a line edit
// takes unless told.
TEST_F(OpenDialogFlow, EveryFileSelectedInTheViewIsListed)
{
    constexpr int Count = 5000;
    const std::string Many = Folder / "many";
    std::filesystem::create_directory(Many);
    for (int i = 0; i < Count; ++i) {
        char Name[32];
        std::snprintf(Name, sizeof Name, "/song %04d.mp3", i);
        fixture::WriteFile(Many + Name, "");
    }
    TBoxRecorder Boxes;
    Boxes.Answer = TModalResult::Yes;
    std::vector<std::string> Shown;
    ChooseFile([&](QFileDialog& Open) {
        Open.setDirectory(QString::fromStdString(Many));
        QAbstractItemView* View = ViewListing(Open, Count);
        ASSERT_NE(View, nullptr);
        Shown = ViewNames(*View);
        SelectAllInView(Open, *View);
        ClickOpen(Open);
    });
    ASSERT_EQ(Shown.size(), std::size_t{Count});
    EXPECT_EQ(Boxes.Shown.size(), 1u); // the question only
    ASSERT_EQ(Form.lvFiles->Count(), Count);
    std::vector<std::string> Expected;
    for (const std::string& Name : Shown)
        Expected.push_back(Many + "/" + Name);
    EXPECT_EQ(ListedPaths(Form), Expected);
}

// The filter chosen when the dialog closes decides, not the extension.
struct TFilterCase {
    const char* Name;
    int FilterSteps;
    const char* Typed;
    std::vector<std::string> Listed;
};

void PrintTo(const TFilterCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class OpenDialogFlowFilters : public OpenDialogFlow, public ::testing::WithParamInterface<TFilterCase> {};

TEST_P(OpenDialogFlowFilters, ChosenFilesAreReadAsTheFilterSays)
{
    Folder.Write("list.m3u", "#EXTM3U\r\n#EXTINF:1,x\r\na.mp3\r\n#EXTINF:2,y\r\nb.mp3\r\n");
    Folder.Write("more.m3u", "#EXTM3U\r\n#EXTINF:1,x\r\nc.mp3\r\n");
    Folder.Write("list.pls", "[playlist]\r\nFile1=d.mp3\r\nFile2=c.mp3\r\nNumberOfEntries=2\r\n");
    TBoxRecorder Boxes;
    Boxes.Answer = TModalResult::Yes;
    Choose(GetParam().Typed, GetParam().FilterSteps);
    EXPECT_EQ(Boxes.Shown.size(), 1u); // the question only
    EXPECT_EQ(ListedPaths(Form), Paths(GetParam().Listed));
}

INSTANTIATE_TEST_SUITE_P(
    Filters, OpenDialogFlowFilters,
    ::testing::Values(TFilterCase{"M3UPlaylists", 1, "\"more.m3u\" \"list.m3u\"", {"c.mp3", "a.mp3", "b.mp3"}},
                      TFilterCase{"PLSPlaylist", 2, "list.pls", {"d.mp3", "c.mp3"}},
                      TFilterCase{"Mp3FileUnderTheM3UFilter", 1, "a.mp3", {}},
                      TFilterCase{"M3UPlaylistUnderThePLSFilter", 2, "list.m3u", {}},
                      TFilterCase{"PLSPlaylistThatDoesNotExist", 2, "missing.pls", {}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// An error ends the operation through the window's error box; the entries
// before it stay, the batch is ended and the temporary objects released.
struct TErrorCase {
    const char* Name;
    int FilterSteps;
    const char* Typed;
    const char* Failing;
    std::vector<std::string> Listed;
};

void PrintTo(const TErrorCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class OpenDialogFlowErrors : public OpenDialogFlow, public ::testing::WithParamInterface<TErrorCase> {};

TEST_P(OpenDialogFlowErrors, EntriesBeforeTheErrorStay)
{
    Folder.Write("list.m3u", "#EXTM3U\n#EXTINF:1,x\na.mp3\n");
    Folder.Write("locked.m3u", "#EXTM3U\n#EXTINF:1,x\nc.mp3\n");
    TFileStream HeldMp3(Folder / "b.mp3", TFileAccess::ReadWrite, TFileShare::DenyAll);
    TFileStream HeldList(Folder / "locked.m3u", TFileAccess::ReadWrite, TFileShare::DenyAll);
    const int Components = Form.ComponentCount();
    TBoxRecorder Boxes;
    Boxes.Answer = TModalResult::Yes;

    Choose(GetParam().Typed, GetParam().FilterSteps);

    ASSERT_EQ(Boxes.Shown.size(), 2u);
    const TMessageBox& Error = Boxes.Shown[1];
    EXPECT_EQ(Error.Type, TMsgDlgType::Error);
    EXPECT_EQ(Error.Caption, TApplication::Instance()->Title());
    EXPECT_EQ(Error.Text, "Cannot open file " + Folder / GetParam().Failing + ".");
    EXPECT_EQ(ListedPaths(Form), Paths(GetParam().Listed));
    EXPECT_EQ(Form.lvFiles->UpdateCount(), 0);
    EXPECT_EQ(Form.ComponentCount(), Components);
}

INSTANTIATE_TEST_SUITE_P(
    Errors, OpenDialogFlowErrors,
    ::testing::Values(
        TErrorCase{"Mp3FileInUse", 0, "\"a.mp3\" \"b.mp3\" \"c.mp3\"", "b.mp3", {"a.mp3"}},
        TErrorCase{
            "M3UPlaylistThatDoesNotExist", 1, "\"list.m3u\" \"missing.m3u\" \"more.m3u\"", "missing.m3u", {"a.mp3"}},
        TErrorCase{"M3UPlaylistInUse", 1, "\"list.m3u\" \"locked.m3u\"", "locked.m3u", {"a.mp3"}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

} // namespace
