#include "platform/ui/FolderDialog.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QStringList>

TFolderDialog::TFolderDialog(TComponent* AOwner) : TComponent(AOwner) {}

TFolderDialog::~TFolderDialog() = default;

bool TFolderDialog::Execute()
{
    FFolder.clear();
    QWidget* Parent = dynamic_cast<QWidget*>(Owner());
    if (!Parent)
        Parent = QApplication::activeWindow();
    FDialog = std::make_unique<QFileDialog>(Parent);
    // The dialog is released however Execute ends.
    struct Release {
        std::unique_ptr<QFileDialog>& Dialog;
        ~Release() { Dialog.reset(); }
    } Releaser{FDialog};

    FDialog->setWindowTitle(FTitle.empty() ? QStringLiteral("Choose Folder") : QString::fromStdString(FTitle));
    FDialog->setOption(QFileDialog::DontUseNativeDialog);
    FDialog->setOption(QFileDialog::ShowDirsOnly);
    FDialog->setFileMode(QFileDialog::Directory);
    FDialog->setAcceptMode(QFileDialog::AcceptOpen);
    FDialog->setSizeGripEnabled(true);

    if (FDialog->exec() != QDialog::Accepted)
        return false;
    const QStringList Chosen = FDialog->selectedFiles();
    if (Chosen.isEmpty())
        return false;
    FFolder = QFile::encodeName(Chosen.front()).toStdString();
    return !FFolder.empty();
}
