#include "ServicesFixture.h"

ServicesFixture::ServicesFixture()
    : HostSessionFixture(QStringLiteral("host_services_"), QStringLiteral("tests/services/fixture.sql"))
{
    if (!error().isEmpty())
        return;
    db().setParams({QStringLiteral("SERVER NAME=%1:%2/%3").arg(TestDatabase::host()).arg(TestDatabase::port()).arg(test().name()),
                    QStringLiteral("USER NAME=VENDEDOR1"), QStringLiteral("PASSWORD=vendedor1")});
    // The role password of the stand-in installation, unless the run sets one.
    if (qEnvironmentVariableIsEmpty("KOVRA_ROLE_PASSWORD"))
        qputenv("KOVRA_ROLE_PASSWORD", "KOVRAROLESTANDIN0000000000000");
}
