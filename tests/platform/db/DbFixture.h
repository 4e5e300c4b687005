#pragma once

#include "tests/support/HostSessionFixture.h"

// The host session over the objects of fixture.sql.
class DbFixture : public HostSessionFixture
{
public:
    DbFixture() : HostSessionFixture(QStringLiteral("host_"), QStringLiteral("tests/platform/db/fixture.sql")) {}
};
