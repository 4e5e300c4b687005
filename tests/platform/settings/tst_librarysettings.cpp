// The library's settings: where the role password comes from.

#include "tests/support/EnvironmentValue.h"

#include "platform/core/Errors.h"
#include "platform/settings/LibrarySettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestLibrarySettings : public QObject
{
    Q_OBJECT

private slots:
    void rolePassword_data();
    void rolePassword();
};

void TestLibrarySettings::rolePassword_data()
{
    QTest::addColumn<QByteArray>("environment"); // null: unset
    QTest::addColumn<QString>("file");           // null: no file
    QTest::addColumn<QString>("expected");       // null: refused
    QTest::newRow("environment") << QByteArray("ENV123") << QString() << "ENV123";
    QTest::newRow("environment before the file")
        << QByteArray("ENV123") << "[database]\nrole_password=FILE456\n" << "ENV123";
    QTest::newRow("file") << QByteArray() << "[database]\nrole_password=FILE456\n" << "FILE456";
    QTest::newRow("empty environment, file") << QByteArray("") << "[database]\nrole_password=FILE456\n" << "FILE456";
    QTest::newRow("nowhere") << QByteArray() << QString() << QString();
    QTest::newRow("not a plain word") << QByteArray("ABC; DROP ROLE X") << QString() << QString();
    QTest::newRow("quote in the file") << QByteArray() << "[database]\nrole_password=\"AB'C\"\n" << QString();
}

void TestLibrarySettings::rolePassword()
{
    QFETCH(QByteArray, environment);
    QFETCH(QString, file);
    QFETCH(QString, expected);
    QTemporaryDir config;
    QVERIFY(config.isValid());
    const EnvironmentValue home("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    const EnvironmentValue password("KOVRA_ROLE_PASSWORD", environment);
    QCOMPARE(LibrarySettings::settingsFilePath(), config.path() + QStringLiteral("/kovra/resumovendas.ini"));
    if (!file.isNull()) {
        QVERIFY(QDir().mkpath(config.path() + QStringLiteral("/kovra")));
        QFile f(LibrarySettings::settingsFilePath());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(file.toUtf8());
    }
    if (!expected.isNull()) {
        QCOMPARE(LibrarySettings::rolePassword(), expected);
        return;
    }
    try {
        LibrarySettings::rolePassword();
        QFAIL("a password was accepted");
    } catch (const Error &e) {
        if (environment.isEmpty() && file.isNull())
            QVERIFY(e.message().contains(QLatin1String("KOVRA_ROLE_PASSWORD")));
        QVERIFY(!e.message().contains(QLatin1String("DROP")));
        QVERIFY(!e.message().contains(QLatin1String("AB'C")));
    }
}

QTEST_GUILESS_MAIN(TestLibrarySettings)
#include "tst_librarysettings.moc"
