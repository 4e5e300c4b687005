/*
 * Looks up one named setting afresh on each call; an empty environment variable counts as unset
 * and falls through to the settings file.
 */
#include "ServiceSettings.h"

#include "LibrarySettings.h"

#include <QSettings>

QString librarySetting(const QString &name, const QString &defaultValue)
{
    QString value = qEnvironmentVariable(name.toLatin1().constData());
    if (value.isEmpty()) {
        const QSettings file(LibrarySettings::settingsFilePath(), QSettings::IniFormat);
        value = file.value(QStringLiteral("services/") + name).toString();
    }
    return value.isEmpty() ? defaultValue : value;
}
