#include "platform/ui/Shell.h"

#include "platform/ui/ApplicationSlot.h"

#include <QByteArray>
#include <QDesktopServices>
#include <QFile>
#include <QUrl>

#include <stdexcept>
#include <utility>

namespace {

struct TInstalledOpener {
    TOpenDocument Open;
};

} // namespace

void OpenDocument(const std::string& Path)
{
    const TInstalledOpener* Installed = ApplicationSlot<TInstalledOpener>();
    if (Installed && Installed->Open)
        Installed->Open(Path);
    else
        OpenWithDesktop(Path);
}

TOpenDocument ReplaceDocumentOpener(TOpenDocument Opener)
{
    TInstalledOpener* Installed = ApplicationSlot<TInstalledOpener>();
    if (!Installed)
        throw std::logic_error("document opener without an application object");
    Installed->Open.swap(Opener);
    return Opener;
}

void OpenWithDesktop(const std::string& Path)
{
    const QString Name = QFile::decodeName(QByteArray(Path.data(), static_cast<qsizetype>(Path.size())));
    QDesktopServices::openUrl(QUrl::fromLocalFile(Name));
}
