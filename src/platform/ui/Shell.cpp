#include "platform/ui/Shell.h"

#include "platform/ui/Application.h"

#include <QByteArray>
#include <QDesktopServices>
#include <QFile>
#include <QUrl>

void OpenDocument(const std::string& Path)
{
    TApplication* App = TApplication::Instance();
    if (App && App->DocumentOpener())
        App->DocumentOpener()(Path);
    else
        OpenWithDesktop(Path);
}

void OpenWithDesktop(const std::string& Path)
{
    const QString Name = QFile::decodeName(QByteArray(Path.data(), static_cast<qsizetype>(Path.size())));
    QDesktopServices::openUrl(QUrl::fromLocalFile(Name));
}
