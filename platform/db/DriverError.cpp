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
    // The lines the server adds after its message (where in a routine it
    // arose, a hint, the statement) are the developer's, in the server's
    // language: they go to the details.
    static const QRegularExpression trace(
        QStringLiteral("\\n\\s*(DETAIL|HINT|CONTEXT|QUERY|WHERE|STATEMENT|LOCATION|LINE \\d+):"));
    const QRegularExpressionMatch traced = trace.match(text);
    if (traced.hasMatch())
        return DatabaseError(text.left(traced.capturedStart()).trimmed(), error.nativeErrorCode(),
                             text.mid(traced.capturedStart()).trimmed());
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
                                  e.nativeCode(), e.details());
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
