// The host program (hostapp) end to end: it opens its connection, leaves its
// profile, loads the built plug-in, hands the connection over, asks for the
// sales summary and unloads the library; offscreen it writes a screenshot.

#include "tests/support/TestDatabase.h"

#include <QImage>
#include <QLibraryInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Runs the host program offscreen on the built plug-in, logged into db as VENDEDOR1.
void startHost(QProcess &host, const TestDatabase &db, const QStringList &options)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    host.setProcessEnvironment(env);
    host.start(QStringLiteral(KOVRA_HOST_PROGRAM),
               QStringList{"--library", QStringLiteral(KOVRA_PLUGIN_FILE), "--host", TestDatabase::host(), "--port",
                           QString::number(TestDatabase::port()), "--database", db.name(), "--user", "VENDEDOR1",
                           "--password", "vendedor1"}
                   + options);
}

} // namespace

class TestHostProgram : public QObject
{
    Q_OBJECT

private slots:
    void showsTheSummaryAndUnloads_data();
    void showsTheSummaryAndUnloads();
    void refusesALibraryWithoutTheEntryPoints();
    void followsTheMainRoadToAnOrder();
};

void TestHostProgram::showsTheSummaryAndUnloads_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::newRow("modal") << QStringList();
    QTest::newRow("modeless") << QStringList{"--modeless"};
    QTest::newRow("English") << QStringList{"--language", "3"};
}

void TestHostProgram::showsTheSummaryAndUnloads()
{
    QFETCH(QStringList, options);
    TestDatabase db;
    QVERIFY2(db.isValid(), qPrintable(db.error()));
    QTemporaryDir dir;
    const QString shot = dir.filePath(QStringLiteral("summary.png"));

    QProcess host;
    startHost(host, db, QStringList{"--screenshot", shot} + options);
    QVERIFY(host.waitForFinished(120000));
    const QString output = QString::fromLocal8Bit(host.readAllStandardOutput() + host.readAllStandardError());
    QVERIFY2(host.exitStatus() == QProcess::NormalExit && host.exitCode() == 0, qPrintable(output));
    QVERIFY2(output.contains(QStringLiteral("screenshot written to")), qPrintable(output));
    const QImage image(shot);
    QVERIFY(!image.isNull());
    QVERIFY(image.width() >= 1280 && image.height() >= 800);
}

void TestHostProgram::refusesALibraryWithoutTheEntryPoints()
{
    TestDatabase db;
    QVERIFY2(db.isValid(), qPrintable(db.error()));
    QProcess host;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    host.setProcessEnvironment(env);
    // Any shared library without the three exports.
    host.start(QStringLiteral(KOVRA_HOST_PROGRAM),
               QStringList{"--library", QLibraryInfo::path(QLibraryInfo::LibrariesPath) + QStringLiteral("/libQt6Core.so.6"), "--host", TestDatabase::host(), "--database", db.name(), "--user",
                           "VENDEDOR1", "--password", "vendedor1"});
    QVERIFY(host.waitForFinished(60000));
    QCOMPARE(host.exitCode(), 1);
    QVERIFY(QString::fromLocal8Bit(host.readAllStandardError()).contains(QStringLiteral("does not export")));
}

// The product's main road on the demo data: the month's summary, the first
// line's products, the first product's orders, the first order's detail. The
// detail opens as a consultation: the order tables are as they were.
void TestHostProgram::followsTheMainRoadToAnOrder()
{
    TestDatabase db;
    QVERIFY2(db.isValid(), qPrintable(db.error()));
    const QString loaded = db.loadDemo();
    QVERIFY2(loaded.isEmpty(), qPrintable(loaded));
    const QString orderTables = QStringLiteral(
        "SELECT md5((SELECT string_agg(p::text, ',' ORDER BY p.sequencial_pedido) FROM kovra_ven.pedido p) || "
        "(SELECT string_agg(i::text, ',' ORDER BY i.sequencial_pedido, i.sequencial_produto, i::text) "
        "FROM kovra_ven.item_pedido i))");
    const QString before = db.scalarAdmin(orderTables).toString();
    QVERIFY(!before.isEmpty());
    QTemporaryDir dir;
    const QString summaryShot = dir.filePath(QStringLiteral("summary.png"));
    const QString orderShot = dir.filePath(QStringLiteral("order.png"));

    QProcess host;
    startHost(host, db, {"--screenshot", summaryShot, "--order-screenshot", orderShot});
    QVERIFY(host.waitForFinished(180000));
    const QString output = QString::fromLocal8Bit(host.readAllStandardOutput() + host.readAllStandardError());
    QVERIFY2(host.exitStatus() == QProcess::NormalExit && host.exitCode() == 0, qPrintable(output));
    QVERIFY2(output.contains(QStringLiteral("screenshot written to %1").arg(orderShot)), qPrintable(output));
    QVERIFY2(!output.contains(QStringLiteral("closed the message")), qPrintable(output));
    const QImage image(orderShot);
    QVERIFY(!image.isNull());
    QVERIFY(image.width() >= 1000 && image.height() >= 700);
    QCOMPARE(db.scalarAdmin(orderTables).toString(), before);
}

QTEST_MAIN(TestHostProgram)
#include "tst_hostprogram.moc"
