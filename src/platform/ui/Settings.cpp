/*
 * Keeps text settings by building a fresh QSettings on the user's store for each read or write, so
 * the object itself holds only the two names.
 */
#include "platform/ui/Settings.h"

#include <QSettings>
#include <QString>
#include <QVariant>

namespace {

QString Text(std::string_view S)
{
    return QString::fromUtf8(S.data(), static_cast<qsizetype>(S.size()));
}

} // namespace

TSettings::TSettings(std::string_view Organization, std::string_view Application)
    : FOrganization(Organization), FApplication(Application)
{
}

std::optional<std::string> TSettings::Read(std::string_view Key) const
{
    const QSettings Store(QSettings::NativeFormat, QSettings::UserScope, Text(FOrganization), Text(FApplication));
    const QVariant Value = Store.value(Text(Key));
    // An invalid variant means the key is absent; a key kept with empty text is valid and comes
    // back as an empty string.
    if (!Value.isValid())
        return std::nullopt;
    return Value.toString().toStdString();
}

void TSettings::Write(std::string_view Key, std::string_view Value)
{
    QSettings Store(QSettings::NativeFormat, QSettings::UserScope, Text(FOrganization), Text(FApplication));
    Store.setValue(Text(Key), Text(Value));
    Store.sync();
}
