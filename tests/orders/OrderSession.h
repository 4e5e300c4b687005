#pragma once

// The session the order suites stand on: a fresh database with the seeded
// orders' registers written, and the host session as VENDEDOR1.

#include "tests/support/HostSessionFixture.h"
#include "tests/support/SeededOrder.h"

#include <QString>

#include <memory>

// The fresh database and session of a suite; error() says what failed.
inline std::unique_ptr<HostSessionFixture> seededSession(const QString &connectionPrefix)
{
    auto fx = std::make_unique<HostSessionFixture>(connectionPrefix, QStringLiteral("tests/support/seeded_order_registers.sql"));
    if (fx->error().isEmpty() && !SeededOrder::writeRegisters(fx->test()).isEmpty())
        qWarning("the seeded registers could not be written");
    return fx;
}
