#pragma once

#include "platform/core/Errors.h"

#include <exception>

class QSqlError;
class SqlDialect;

// The database refused to commit a transaction (a deferred constraint, a
// serialization failure): the transaction was rolled back, nothing of it was
// written. The message is the database's own text.
class CommitRefusedError : public DatabaseError
{
public:
    using DatabaseError::DatabaseError;
};

// Returns the failure the driver reported as a DatabaseError carrying the
// database's own message, without the driver's decoration ("ERROR:", the
// SQLSTATE suffix), and the driver's native code.
DatabaseError driverError(const QSqlError &error);

// Throws the failure the driver reported on a connection of dialect: a
// ConnectionLostError when the dialect reads its code as a lost session or
// the driver has closed the connection (connectionOpen is false), else a
// DatabaseError as driverError() makes it.
[[noreturn]] void throwDriverError(const QSqlError &error, const SqlDialect &dialect, bool connectionOpen);

// True when error tells that the session with the database is gone.
bool isConnectionLost(const std::exception &error);
// True when error is a COMMIT that the database refused.
bool isCommitRefused(const std::exception &error);
