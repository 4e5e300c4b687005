#include "platform/db/DriverError.h"

#include <QRegularExpression>
#include <QSqlError>

DatabaseError driverError(const QSqlError &error)
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.driverText().trimmed();
    static const QRegularExpression sqlState(QStringLiteral("\\s*\\(\\w{5}\\)$"));
    text.remove(sqlState);
    static const QRegularExpression prefix(QStringLiteral("^(ERROR|FATAL):\\s+"));
    text.remove(prefix);
    return DatabaseError(text.trimmed(), error.nativeErrorCode());
}
