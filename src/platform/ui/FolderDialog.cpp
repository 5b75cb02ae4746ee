/*
 * Runs a modal folder chooser and keeps the choice as file system bytes.
 */
#include "platform/ui/FolderDialog.h"

#include "platform/ui/HeldDialog.h"

#include <QFile>
#include <QFileDialog>
#include <QStringList>

TFolderDialog::TFolderDialog(TComponent* AOwner) : TComponent(AOwner) {}

// Defined here, where QFileDialog is a complete type, because the unique_ptr member must be able
// to delete it.
TFolderDialog::~TFolderDialog() = default;

bool TFolderDialog::Execute()
{
    // Cleared first, so that a cancelled run does not leave the folder of an earlier one.
    FFolder.clear();
    const THeldDialog Dialog(FDialog, Owner());
    Dialog->setWindowTitle(FTitle.empty() ? QStringLiteral("Choose Folder") : QString::fromStdString(FTitle));
    Dialog->setOption(QFileDialog::DontUseNativeDialog);
    Dialog->setOption(QFileDialog::ShowDirsOnly);
    Dialog->setFileMode(QFileDialog::Directory);
    Dialog->setAcceptMode(QFileDialog::AcceptOpen);
    Dialog->setSizeGripEnabled(true);

    if (Dialog->exec() != QDialog::Accepted)
        return false;
    const QStringList Chosen = Dialog->selectedFiles();
    if (Chosen.isEmpty())
        return false;
    FFolder = QFile::encodeName(Chosen.front()).toStdString();
    return !FFolder.empty();
}
