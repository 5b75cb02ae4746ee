#include "platform/ui/Shell.h"

#include "platform/ui/ApplicationSlot.h"
#include "platform/ui/Dispatch.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <stdexcept>
#include <utility>

namespace {

struct TInstalledOpener {
    TOpenDocument Open;
};

} // namespace

bool OpenDocument(const std::string& Path, std::function<void()> Failed)
{
    const TInstalledOpener* Installed = ApplicationSlot<TInstalledOpener>();
    if (Installed && Installed->Open)
        return Installed->Open(Path);
    return OpenWithDesktop(Path, std::move(Failed));
}

TOpenDocument ReplaceDocumentOpener(TOpenDocument Opener)
{
    TInstalledOpener* Installed = ApplicationSlot<TInstalledOpener>();
    if (!Installed)
        throw std::logic_error("document opener without an application object");
    Installed->Open.swap(Opener);
    return Opener;
}

bool OpenWithDesktop(const std::string& Path, std::function<void()> Failed)
{
    const QUrl Url = LocalFileUrl(Path);
    // Qt's own way starts xdg-open detached and so only knows whether it
    // started; xdg-open's exit status tells whether the desktop had a program
    // for the file. It returns once that program is started on the common
    // desktops; it is waited for in the event loop, never here.
    const QString Opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (Opener.isEmpty())
        return QDesktopServices::openUrl(Url);
    auto* Process = new QProcess(QCoreApplication::instance()); // released by the application, or when it ends
    Process->setProgram(Opener);
    Process->setArguments({QString::fromLatin1(Url.toEncoded())});
    Process->setStandardInputFile(QProcess::nullDevice());
    QObject::connect(Process, &QProcess::finished, Process,
                     [Process, Failed = std::move(Failed)](int ExitCode, QProcess::ExitStatus Status) {
                         Process->deleteLater();
                         if ((Status != QProcess::NormalExit || ExitCode != 0) && Failed)
                             Dispatch(Failed);
                     });
    Process->start();
    if (!Process->waitForStarted()) {
        delete Process;
        return false;
    }
    return true;
}

QUrl LocalFileUrl(std::string_view Path)
{
    const QByteArray Bytes(Path.data(), static_cast<qsizetype>(Path.size()));
    return QUrl::fromEncoded("file://" + Bytes.toPercentEncoding("/"), QUrl::StrictMode);
}
