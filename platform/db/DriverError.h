#pragma once

#include "platform/core/Errors.h"

#include <exception>

class QSqlError;
class SqlDialect;

// The session with the database is gone: the server ended it, the server or
// the network failed, or the driver closed the connection. It is recognised
// where the failure is met, so nobody needs to ask the database (which can no
// longer answer) what it means.
class ConnectionLostError : public DatabaseError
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
