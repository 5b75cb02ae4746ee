#include "platform/ui/Shell.h"

#include "platform/ui/ApplicationSlot.h"

#include <QByteArray>
#include <QDesktopServices>
#include <QUrl>

#include <stdexcept>
#include <utility>

namespace {

struct TInstalledOpener {
    TOpenDocument Open;
};

} // namespace

bool OpenDocument(const std::string& Path)
{
    const TInstalledOpener* Installed = ApplicationSlot<TInstalledOpener>();
    if (Installed && Installed->Open)
        return Installed->Open(Path);
    return OpenWithDesktop(Path);
}

TOpenDocument ReplaceDocumentOpener(TOpenDocument Opener)
{
    TInstalledOpener* Installed = ApplicationSlot<TInstalledOpener>();
    if (!Installed)
        throw std::logic_error("document opener without an application object");
    Installed->Open.swap(Opener);
    return Opener;
}

bool OpenWithDesktop(const std::string& Path)
{
    return QDesktopServices::openUrl(LocalFileUrl(Path));
}

QUrl LocalFileUrl(std::string_view Path)
{
    const QByteArray Bytes(Path.data(), static_cast<qsizetype>(Path.size()));
    return QUrl::fromEncoded("file://" + Bytes.toPercentEncoding("/"), QUrl::StrictMode);
}
