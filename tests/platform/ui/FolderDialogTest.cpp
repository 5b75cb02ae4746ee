/*
 * Drives the folder dialog from inside its own blocking Execute call and checks the folder it
 * reports afterwards. Each test passes Run a function that acts on the open dialog; Run's result
 * tells whether a folder was chosen.
 */
#include "platform/ui/FolderDialog.h"

#include "support/Fixture.h"
#include "support/gui/FileDialogViews.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace {

class FolderDialogTest : public ::testing::Test {
protected:
    // Runs Execute while Drive acts on the dialog shown, in the folder Dir.
    bool Run(const std::function<void(QFileDialog&)>& Drive)
    {
        // The timer fires only once Execute runs an event loop, which is how Drive gets its turn.
        // The captured references stay valid because Run doesn't return before Execute does.
        QTimer::singleShot(0, [&] {
            QFileDialog* Dialog = Choose.Dialog();
            if (!Dialog) {
                ADD_FAILURE() << "no dialog while Execute runs";
                return;
            }
            Dialog->setDirectory(QString::fromStdString(Dir.Path()));
            Drive(*Dialog);
            // A failed ASSERT in Drive leaves only Drive, with the dialog still open; rejecting it
            // lets Execute return instead of hanging the test.
            if (Dialog->isVisible()) {
                ADD_FAILURE() << "the dialog is still open";
                Dialog->reject();
            }
        });
        return Choose.Execute();
    }

    fixture::TempDir Dir;
    TFolderDialog Choose{nullptr};
};

TEST_F(FolderDialogTest, ChoosesTheFolderOpenedOrTypedAsItsFullPath)
{
    std::filesystem::create_directory(Dir / "Music");
    std::filesystem::create_directory(Dir / "Music/Live sets");
    const struct {
        const char* Name;
        std::function<void(QFileDialog&)> Drive;
        std::string Expected;
    } Cases[] = {
        {"opened",
         [&](QFileDialog& Dialog) {
             Dialog.setDirectory(QString::fromStdString(Dir / "Music"));
             ClickOpen(Dialog);
         },
         Dir / "Music"},
        {"typed relative",
         [](QFileDialog& Dialog) {
             auto* Edit = Dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
             ASSERT_NE(Edit, nullptr);
             Edit->setText(QStringLiteral("Music/Live sets"));
             ClickOpen(Dialog);
         },
         Dir / "Music/Live sets"},
    };
    // Both cases share one Choose. Run sets the directory back to Dir each time, so the typed
    // relative path starts there and not in the Music folder opened before.
    for (const auto& c : Cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_TRUE(Run(c.Drive));
        EXPECT_EQ(Choose.Folder(), c.Expected);
        EXPECT_EQ(Choose.Dialog(), nullptr); // released when Execute returns
    }
}

TEST_F(FolderDialogTest, CancelChoosesNothingAndForgetsTheLastFolder)
{
    // A first accepted run gives the cancelled one a folder to forget.
    ASSERT_TRUE(Run([](QFileDialog& Dialog) { ClickOpen(Dialog); }));
    ASSERT_EQ(Choose.Folder(), Dir.Path());
    QString Title;
    EXPECT_FALSE(Run([&](QFileDialog& Dialog) {
        Title = Dialog.windowTitle();
        Dialog.reject();
    }));
    EXPECT_EQ(Choose.Folder(), "");
    EXPECT_EQ(Title, QStringLiteral("Choose Folder")); // no title set
}

} // namespace
