#pragma once

#include "platform/system/Component.h"

#include <memory>
#include <string>
#include <string_view>

class QFileDialog;

// A dialog that chooses one folder, on Qt's own file dialog (not the
// desktop's), as the open dialog is: it shows folders only, can be resized,
// and opens in the current folder.
//
// The dialog is modal to the owner's window when the owner is a widget,
// otherwise to the active window.
class TFolderDialog : public TComponent {
public:
    explicit TFolderDialog(TComponent* AOwner);
    ~TFolderDialog() override;

    // The caption; "Choose Folder" when empty. UTF-8.
    const std::string& Title() const { return FTitle; }
    void SetTitle(std::string_view Title) { FTitle = Title; }

    // Shows the dialog and waits for it. True when the user chose a folder;
    // Folder() then holds it.
    bool Execute();

    // The chosen folder as a full path in the file system's bytes.
    const std::string& Folder() const { return FFolder; }

    // The dialog while Execute shows it, null otherwise: a test or a caller
    // can type into it or close it from a timer.
    QFileDialog* Dialog() const { return FDialog.get(); }

private:
    std::string FTitle;
    std::string FFolder;
    std::unique_ptr<QFileDialog> FDialog;
};
