// The window's keyboard shortcuts, pressed as real keys on the shown window.
#include "app/EditorWindow.h"

#include "platform/ui/ListView.h"
#include "support/gui/BoxRecorder.h"
#include "support/gui/ModalWindows.h"

#include <QAccessible>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>

#include <vector>

namespace {

class Shortcuts : public EditorWindow {
protected:
    // A key with modifiers, pressed on the window as the keyboard does: the
    // window system hands it to the control with the focus.
    void Keys(Qt::Key Key, Qt::KeyboardModifiers Modifiers) { QTest::keyClick(Window(), Key, Modifiers); }

    std::vector<int> Selected() const
    {
        std::vector<int> Items;
        for (int i = 0; i < Form.lvFiles->Count(); ++i)
            if (Form.lvFiles->IsSelected(i))
                Items.push_back(i);
        return Items;
    }

    TBoxRecorder Boxes;
};

TEST_F(Shortcuts, CtrlASelectsEveryFileAndCtrlShiftADeselectsThem)
{
    List({Mp3("a.mp3", Tag("A", "Band")), Mp3("b.mp3", std::nullopt), Mp3("c.mp3", std::nullopt)});
    ASSERT_TRUE(Selected().empty());

    Keys(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(Selected(), (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(Form.imgUpdate->Enabled());
    EXPECT_EQ(Value(TPropertyRow::Title), "A"); // the first file's tag was read

    Keys(Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(Selected().empty());
    EXPECT_FALSE(Form.imgUpdate->Enabled());
}

// The edit box knows Ctrl+A itself: it selects the box's text and leaves the
// files as they are.
TEST_F(Shortcuts, CtrlAInTheOpenEditBoxSelectsItsText)
{
    List({Mp3("a.mp3", Tag("Song", "Band")), Mp3("b.mp3", std::nullopt)});
    Select({0});
    OpenEditor(TPropertyRow::Title);
    ASSERT_TRUE(EditorShown(Form.edText));
    ASSERT_EQ(QApplication::focusWidget(), Form.edText);
    auto* Box = qobject_cast<QLineEdit*>(Form.edText);
    ASSERT_NE(Box, nullptr);
    Box->deselect();

    Keys(Qt::Key_A, Qt::ControlModifier);

    EXPECT_EQ(Box->selectedText(), QStringLiteral("Song"));
    EXPECT_EQ(Selected(), (std::vector<int>{0}));
    EXPECT_TRUE(EditorShown(Form.edText));
}

// Ctrl+S writes as the update picture's click does, and does nothing while
// the picture is disabled.
TEST_F(Shortcuts, CtrlSUpdatesOnlyWhileTheUpdatePictureIsEnabled)
{
    const std::string Path = Mp3("a.mp3", Tag("Old", "Band"));
    List({Path});
    Select({0});
    SetValue(TPropertyRow::Title, "New");

    Form.imgUpdate->SetEnabled(false);
    Keys(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(fixture::LastTrailer(Path).substr(3, 3), "Old");

    Form.imgUpdate->SetEnabled(true);
    Keys(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(fixture::LastTrailer(Path).substr(3, 3), "New");
    EXPECT_EQ(Form.lvFiles->Caption(0), "Band - New");
    EXPECT_TRUE(Boxes.Shown.empty());
}

// Ctrl+O opens the load menu's "File" dialog.
TEST_F(Shortcuts, CtrlOOpensTheFileDialog)
{
    QString Title;
    const TWhenShown<QFileDialog> Watch([&](QFileDialog& Dialog) {
        Title = Dialog.windowTitle();
        Dialog.reject();
    });

    Keys(Qt::Key_O, Qt::ControlModifier);

    EXPECT_EQ(Title, QStringLiteral("Open WinAmp M3U Playlist"));
    EXPECT_TRUE(Boxes.Shown.empty()); // cancelled: no "Merge playlists?"
}

// Ctrl+Shift+O opens the load menu's "Directory" chooser.
TEST_F(Shortcuts, CtrlShiftOOpensTheFolderChooser)
{
    QString Title;
    QFileDialog::FileMode Mode = QFileDialog::AnyFile;
    const TWhenShown<QFileDialog> Watch([&](QFileDialog& Dialog) {
        Title = Dialog.windowTitle();
        Mode = Dialog.fileMode();
        Dialog.reject();
    });

    Keys(Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);

    EXPECT_EQ(Title, QStringLiteral("Open Directory"));
    EXPECT_EQ(Mode, QFileDialog::Directory);
    EXPECT_TRUE(Boxes.Shown.empty()); // cancelled: no "Merge playlists?"
}

// The shortcuts are shown nowhere on screen; assistive technology reads them
// out as the buttons' descriptions.
TEST_F(Shortcuts, TheButtonsDescribeTheirShortcuts)
{
    const struct {
        QWidget* Button;
        const char* Description;
    } Cases[] = {
        // Both entries of the load menu, in the menu's order (the File
        // entry's alone before the Directory entry had its shortcut).
        {Form.imgLoad, "Directory: Ctrl+Shift+O, File: Ctrl+O"},
        {Form.imgSelectAll, "Ctrl+A"},
        {Form.imgDeselectAll, "Ctrl+Shift+A"},
        {Form.imgUpdate, "Ctrl+S"},
    };
    for (const auto& c : Cases) {
        SCOPED_TRACE(c.Description);
        QAccessibleInterface* Iface = QAccessible::queryAccessibleInterface(c.Button);
        ASSERT_NE(Iface, nullptr);
        EXPECT_EQ(Iface->text(QAccessible::Description), QString::fromLatin1(c.Description));
    }
}

} // namespace
