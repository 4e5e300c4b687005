/*
 * Finds the role password, first in the environment and then in the per-user settings file, and
 * throws instead of returning an empty one. The file's permissions matter only when the password
 * really came from it, so a password from the environment is accepted whatever the file's mode.
 * Nothing is cached: each call looks the password up again.
 */
#include "LibrarySettings.h"

#include "platform/core/Errors.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>

QString LibrarySettings::settingsFilePath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("kovra/resumovendas.ini"));
}

namespace {

// A file holding the password must be readable by its user alone, as ssh asks
// of a private key: when group or others can read it, its password is not used.
void requireOwnerOnly(const QString &path)
{
    // Either read bit is enough to refuse: mode 640 fails on the group bit and 604 on the others
    // bit, while 600 passes.
    if (QFile::permissions(path) & (QFileDevice::ReadGroup | QFileDevice::ReadOther))
        throw Error(QStringLiteral("O arquivo de configuração %1 guarda a senha da role KOVRA_USER e pode ser "
                                   "lido por outros usuários; ele não foi usado. Restrinja o acesso ao seu "
                                   "usuário com: chmod 600 %1")
                        .arg(path));
}

} // namespace

QString LibrarySettings::rolePassword()
{
    QString password = qEnvironmentVariable("KOVRA_ROLE_PASSWORD");
    if (password.isEmpty()) {
        const QString path = settingsFilePath();
        const QSettings file(path, QSettings::IniFormat);
        password = file.value(QStringLiteral("database/role_password")).toString();
        // Checked only after a password was found, so a missing file or one without the key ends
        // in the "not configured" error below, not in one about permissions.
        if (!password.isEmpty())
            requireOwnerOnly(path);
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
