// The load menu's "Directory" entry driven as a user would: the folder
// chooser, the "Merge playlists?" question, and every MP3 file under the
// folder chosen listed in path order.
#include "app/Unit1.h"

#include "app/ListedEntries.h"
#include "platform/system/FileStream.h"
#include "platform/ui/Application.h"
#include "platform/ui/ListView.h"
#include "platform/ui/MessageDialog.h"
#include "platform/ui/PictureButton.h"
#include "platform/ui/PopupMenu.h"
#include "support/PlaylistFolder.h"
#include "support/gui/BoxRecorder.h"
#include "support/gui/FileDialogViews.h"
#include "support/gui/ModalWindows.h"
#include "tag/ID3TagV1.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

class DirectoryFlow : public ::testing::Test {
protected:
    void SetUp() override
    {
        Form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
    }

    // Chooses "Directory" in the load menu while Drive acts on the chooser.
    void ChooseDirectory(const std::function<void(QFileDialog&)>& Drive)
    {
        TWhenShown<QFileDialog> Dialog([&](QFileDialog& Chooser) {
            Chooser.setDirectory(QString::fromStdString(Folder.Dir.Path()));
            Drive(Chooser);
        });
        Form.miLoadDirectory->trigger(); // runs the handler as a click on the entry does
        EXPECT_TRUE(Dialog.Shown);
    }

    // Types a folder's path into the name box and presses Enter.
    static void Enter(QFileDialog& Chooser, const std::string& Path)
    {
        auto* Edit = Chooser.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(Edit, nullptr);
        Chooser.activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &Chooser; }));
        Edit->setFocus();
        ASSERT_TRUE(Edit->hasFocus());
        Edit->setText(QString::fromStdString(Path));
        QTest::keyClick(Edit, Qt::Key_Return);
    }

    // Chooses the folder of the fixture, or one inside it, by typing it.
    void Choose(const std::string& Name = {})
    {
        ChooseDirectory(
            [&](QFileDialog& Chooser) { Enter(Chooser, Name.empty() ? Folder.Dir.Path() : Folder / Name); });
    }

    // An entry that was there before, for a file that does not exist (so that
    // selecting it reads nothing).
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

// Every MP3 file of the fixture folder, subfolders included, in byte order:
// upper case first, "Music/" after "Mixed", the Latin-1 name before "sub/";
// notes.txt, .bashrc and the folder dir.mp3 are not files to list.
const std::vector<std::string> AllMp3 = {"Mixed.Mp3", "Music/a.mp3", "UPPER.MP3",    "a.mp3",    "b.mp3",
                                         "c.mp3",     "d.mp3",       "sch\xF6n.mp3", "sub/b.mp3"};

TEST_F(DirectoryFlow, TheChooserShowsFoldersOnlyInQtsOwnDialog)
{
    TBoxRecorder Boxes;
    QString Title;
    QFileDialog::FileMode Mode = QFileDialog::AnyFile;
    bool DirsOnly = false, OwnDialog = false, Resizable = false;
    ChooseDirectory([&](QFileDialog& Chooser) {
        Title = Chooser.windowTitle();
        Mode = Chooser.fileMode();
        DirsOnly = Chooser.testOption(QFileDialog::ShowDirsOnly);
        OwnDialog = Chooser.testOption(QFileDialog::DontUseNativeDialog);
        Resizable = Chooser.isSizeGripEnabled();
        Chooser.reject();
    });
    EXPECT_EQ(Title, "Open Directory");
    EXPECT_EQ(Mode, QFileDialog::Directory);
    EXPECT_TRUE(DirsOnly);
    EXPECT_TRUE(OwnDialog);
    EXPECT_TRUE(Resizable);
}

TEST_F(DirectoryFlow, CancelAsksNothingAndChangesNothing)
{
    AddOldEntry();
    const int Components = Form.ComponentCount();
    TBoxRecorder Boxes;
    ChooseDirectory([](QFileDialog& Chooser) {
        Chooser.activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &Chooser; }));
        QTest::keyClick(&Chooser, Qt::Key_Escape);
    });
    EXPECT_TRUE(Boxes.Shown.empty());
    EXPECT_EQ(ListedPaths(Form), Paths({"old.mp3"}));
    EXPECT_EQ(Form.ComponentCount(), Components); // the chooser is released
}

// A folder is chosen by typing it, or by opening it and pressing Choose with
// the name box empty.
TEST_F(DirectoryFlow, TheFolderChosenEitherWayIsListed)
{
    const std::vector<std::function<void(QFileDialog&, const std::string&)>> Ways = {
        [](QFileDialog& Chooser, const std::string& Path) { Enter(Chooser, Path); },
        [](QFileDialog& Chooser, const std::string& Path) {
            Chooser.setDirectory(QString::fromStdString(Path));
            ClickOpen(Chooser);
        },
    };
    for (std::size_t i = 0; i < Ways.size(); ++i) {
        SCOPED_TRACE(i);
        TBoxRecorder Boxes;
        Boxes.Answer = TModalResult::No;
        ChooseDirectory([&](QFileDialog& Chooser) { Ways[i](Chooser, Folder / "sub"); });
        EXPECT_EQ(ListedPaths(Form), Paths({"sub/b.mp3"}));
    }
}

TEST_F(DirectoryFlow, EveryMp3FileUnderTheFolderIsListedInPathOrderWithItsCaption)
{
    TBoxRecorder Boxes;
    Boxes.Answer = TModalResult::Yes;
    Choose();
    EXPECT_EQ(ListedPaths(Form), Paths(AllMp3));
    EXPECT_EQ(ListedCaptions(Form),
              (std::vector<std::string>{"Mixed.Mp3", "a.mp3", "Upper - Case", "Artist A - Song A", "b.mp3", "c.mp3",
                                        "d.mp3", "sch\xF6n.mp3", "b.mp3"}));
    EXPECT_EQ(Form.lvFiles->UpdateCount(), 0);
}

struct TAnswerCase {
    const char* Name;
    TModalResult Answer;
    bool KeepsOld;
};

void PrintTo(const TAnswerCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class DirectoryFlowAnswers : public DirectoryFlow, public ::testing::WithParamInterface<TAnswerCase> {};

// As in the File entry's flow, with an old entry selected.
TEST_P(DirectoryFlowAnswers, NoStartsANewListYesOrClosingAppends)
{
    AddOldEntry();
    Form.lvFiles->SetSelected(0, true);
    ASSERT_TRUE(Form.imgUpdate->Enabled());
    const int Components = Form.ComponentCount();
    TBoxRecorder Boxes;
    Boxes.Answer = GetParam().Answer;

    Choose();

    ASSERT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_EQ(Boxes.Shown[0].Type, TMsgDlgType::Confirmation);
    EXPECT_EQ(Boxes.Shown[0].Caption, "Confirm");
    EXPECT_EQ(Boxes.Shown[0].Text, "Merge playlists?");
    std::vector<std::string> Listed = GetParam().KeepsOld ? Paths({"old.mp3"}) : std::vector<std::string>{};
    for (const std::string& Path : Paths(AllMp3))
        Listed.push_back(Path);
    EXPECT_EQ(ListedPaths(Form), Listed);
    // The update picture follows the selection, which went with the old list.
    EXPECT_EQ(Form.imgUpdate->Enabled(), GetParam().KeepsOld);
    EXPECT_EQ(Form.ComponentCount(), Components);
}

INSTANTIATE_TEST_SUITE_P(Answers, DirectoryFlowAnswers,
                         ::testing::Values(TAnswerCase{"Yes", TModalResult::Yes, true},
                                           TAnswerCase{"No", TModalResult::No, false},
                                           TAnswerCase{"Closed", TModalResult::Closed, true}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// The question on screen, answered with Escape: No.
TEST_F(DirectoryFlow, EscapeOnTheQuestionOnScreenStartsANewList)
{
    AddOldEntry();
    TBoxesOnScreen OnScreen;
    QString Text;
    TWhenShown<TMessageDialog> Question([&](TMessageDialog& Box) {
        if (auto* Label = Box.findChild<QLabel*>(QStringLiteral("text")))
            Text = Label->text();
        QTest::keyClick(Box.focusWidget() ? Box.focusWidget() : &Box, Qt::Key_Escape);
    });

    Choose("sub");

    EXPECT_TRUE(Question.Shown);
    EXPECT_EQ(Text, "Merge playlists?");
    EXPECT_EQ(ListedPaths(Form), Paths({"sub/b.mp3"}));
}

// A folder without MP3 files still asks, and No still clears the list.
TEST_F(DirectoryFlow, AFolderWithoutMp3FilesListsNothing)
{
    AddOldEntry();
    TBoxRecorder Boxes;
    Boxes.Answer = TModalResult::No;
    Choose("dir.mp3");
    EXPECT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_TRUE(ListedPaths(Form).empty());
}

// A file that cannot be opened ends the run through the window's error box;
// the entries before it stay, the batch is ended and the tag component and
// chooser released.
TEST_F(DirectoryFlow, AFileErrorEndsTheRunAndTheEntriesBeforeItStay)
{
    TFileStream Held(Folder / "b.mp3", TFileAccess::ReadWrite, TFileShare::DenyAll);
    const int Components = Form.ComponentCount();
    TBoxRecorder Boxes;
    Boxes.Answer = TModalResult::Yes;

    Choose();

    ASSERT_EQ(Boxes.Shown.size(), 2u);
    const TMessageBox& Error = Boxes.Shown[1];
    EXPECT_EQ(Error.Type, TMsgDlgType::Error);
    EXPECT_EQ(Error.Caption, TApplication::Instance()->Title());
    EXPECT_EQ(Error.Text, "Cannot open file " + Folder / "b.mp3" + ".");
    EXPECT_EQ(ListedPaths(Form), Paths({"Mixed.Mp3", "Music/a.mp3", "UPPER.MP3", "a.mp3"}));
    EXPECT_EQ(Form.lvFiles->UpdateCount(), 0);
    EXPECT_EQ(Form.ComponentCount(), Components);
}

} // namespace
