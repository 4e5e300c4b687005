#pragma once

#include "tests/support/HostSessionFixture.h"

// The host session over the data of fixture.sql, the Database's parameter
// list being the host's profile (server, user, password).
class ServicesFixture : public HostSessionFixture
{
public:
    ServicesFixture();
};
