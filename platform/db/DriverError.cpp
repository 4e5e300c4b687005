#include "platform/db/DriverError.h"

#include "platform/db/SqlDialect.h"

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

void throwDriverError(const QSqlError &error, const SqlDialect &dialect, bool connectionOpen)
{
    DatabaseError e = driverError(error);
    if (!connectionOpen || dialect.isConnectionLost(e.nativeCode())) {
        // A statement sent on a connection the driver already closed fails
        // without any text of its own.
        throw ConnectionLostError(e.message().isEmpty() ? QStringLiteral("A conexão com o banco de dados está fechada.")
                                                        : e.message(),
                                  e.nativeCode());
    }
    throw e;
}

bool isConnectionLost(const std::exception &error)
{
    return dynamic_cast<const ConnectionLostError *>(&error) != nullptr;
}

bool isCommitRefused(const std::exception &error)
{
    return dynamic_cast<const CommitRefusedError *>(&error) != nullptr;
}
