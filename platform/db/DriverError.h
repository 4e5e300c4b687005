#pragma once

#include "platform/core/Errors.h"

class QSqlError;

// Returns the failure the driver reported as a DatabaseError carrying the
// database's own message, without the driver's decoration ("ERROR:", the
// SQLSTATE suffix), and the driver's native code.
DatabaseError driverError(const QSqlError &error);
