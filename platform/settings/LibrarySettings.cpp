#include "LibrarySettings.h"

#include "platform/core/Errors.h"

#include <QDir>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>

QString LibrarySettings::settingsFilePath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("kovra/resumovendas.ini"));
}

QString LibrarySettings::rolePassword()
{
    QString password = qEnvironmentVariable("KOVRA_ROLE_PASSWORD");
    if (password.isEmpty()) {
        const QSettings file(settingsFilePath(), QSettings::IniFormat);
        password = file.value(QStringLiteral("database/role_password")).toString();
    }
    if (password.isEmpty())
        throw Error(QStringLiteral("A senha da role KOVRA_USER não está configurada "
                                   "(variável KOVRA_ROLE_PASSWORD ou arquivo %1).")
                        .arg(settingsFilePath()));
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9]+$"));
    if (!plain.match(password).hasMatch())
        throw Error(QStringLiteral("A senha da role KOVRA_USER configurada é inválida "
                                   "(apenas letras e dígitos)."));
    return password;
}
