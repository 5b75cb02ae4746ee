// The window's keyboard shortcuts: the load, select, deselect and update
// buttons from the keyboard, and their accessible descriptions.
#include "app/Unit1.h"

#include "platform/ui/ComboBox.h"
#include "platform/ui/Dispatch.h"
#include "platform/ui/PictureButton.h"
#include "platform/ui/PopupMenu.h"

#include <QKeySequence>
#include <QShortcut>

#include <functional>

void TfrmMain::CreateShortcuts()
{
    // Window-wide, and run through Dispatch as a click's handler is, so that
    // an error shows the error box. An edit box with the focus takes the keys
    // it knows itself first (Qt asks it before any shortcut): Ctrl+A there
    // selects its text, not the files.
    const auto Add = [this](const char* Keys, std::function<void()> Handler) {
        auto* Shortcut = new QShortcut(QKeySequence(QString::fromLatin1(Keys)), this); // owned by the window
        Shortcut->setContext(Qt::WindowShortcut);
        connect(Shortcut, &QShortcut::activated, this, [Handler = std::move(Handler)] { Dispatch(Handler); });
    };
    Add("Ctrl+O", [this] { btnOpenPlaylistClick(miLoadFile); });
    Add("Ctrl+Shift+O", [this] { miLoadDirectoryClick(miLoadDirectory); });
    // The genre list has no text for Ctrl+A to select; there it selects
    // nothing rather than every file under the open editor.
    Add("Ctrl+A", [this] {
        if (FEditor != cbGenre || !cbGenre->hasFocus())
            btnCheckAllClick(imgSelectAll);
    });
    Add("Ctrl+Shift+A", [this] { btnUncheckAllClick(imgDeselectAll); });
    // As the pointer's way to the update picture, then its click: an open
    // editor's text is taken first (the pointer crosses the property list on
    // its way there); the update runs only while the picture is enabled.
    Add("Ctrl+S", [this] {
        LeaveEditor(true);
        if (imgUpdate->Enabled())
            btnSaveFileClick(imgUpdate);
    });

    // Undo and redo of update runs; an edit box with the focus keeps them
    // for its own text. The context-menu key opens the update picture's menu.
    Add("Ctrl+Z", [this] { TakeBackUpdate(TTakeBackWay::Undo); });
    Add("Ctrl+Shift+Z", [this] { TakeBackUpdate(TTakeBackWay::Redo); });
    // The property list, with the focus, keeps the key for its own menu.
    Add("Menu", [this] {
        if (lvTag->hasFocus() && lvTag->OnContextPopup)
            lvTag->ContextPopupFromKeyboard();
        else
            imgUpdateContextMenu(imgUpdate);
    });

    // Shown nowhere on screen; assistive technology reads them out.
    imgLoad->setAccessibleDescription(QStringLiteral("Directory: Ctrl+Shift+O, File: Ctrl+O"));
    imgSelectAll->setAccessibleDescription(QStringLiteral("Ctrl+A"));
    imgDeselectAll->setAccessibleDescription(QStringLiteral("Ctrl+Shift+A"));
    imgUpdate->setAccessibleDescription(QStringLiteral("Ctrl+S"));
    pmUpdate->setAccessibleDescription(QStringLiteral("Undo update: Ctrl+Z, Redo update: Ctrl+Shift+Z"));
}
