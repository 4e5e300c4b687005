// The library's settings: where the role password comes from, and the
// settings file refused when others than its user can read it.

#include "tests/support/EnvironmentValue.h"

#include "platform/core/Errors.h"
#include "platform/settings/LibrarySettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

// Each row sets up one pair of sources, an environment variable and a settings file with given
// permission bits, and then asks for the password. The outcome is either the password itself or an
// Error whose message is checked.
class TestLibrarySettings : public QObject
{
    Q_OBJECT

private slots:
    void rolePassword_data();
    void rolePassword();
};

void TestLibrarySettings::rolePassword_data()
{
    // A null and an empty array differ here: null leaves the variable unset, while an empty one
    // sets it to nothing.
    QTest::addColumn<QByteArray>("environment"); // null: unset
    QTest::addColumn<QString>("file");           // null: no file
    QTest::addColumn<int>("mode");               // of the file, octal
    QTest::addColumn<QString>("expected");       // null: refused
    QTest::addColumn<QString>("refusal");        // part of the message when refused

    // The file's password differs from the ENV123 of the environment rows, so the value returned
    // shows which source answered.
    const QString withPassword = QStringLiteral("[database]\nrole_password=FILE456\n");
    const QString unset = QStringLiteral("KOVRA_ROLE_PASSWORD");
    const QString readable = QStringLiteral("chmod 600");
    QTest::newRow("environment") << QByteArray("ENV123") << QString() << 0 << "ENV123" << QString();
    QTest::newRow("environment before the file") << QByteArray("ENV123") << withPassword << 0600 << "ENV123" << QString();
    // The same file alone is refused in the row "file 644". With the variable set, its password is
    // returned and the file's mode must not matter.
    QTest::newRow("environment before a readable file") << QByteArray("ENV123") << withPassword << 0644 << "ENV123" << QString();
    QTest::newRow("file 600") << QByteArray() << withPassword << 0600 << "FILE456" << QString();
    QTest::newRow("file 400") << QByteArray() << withPassword << 0400 << "FILE456" << QString();
    // What counts is the group and other bits, not an exact 600: 0700 & 077 is 0 and passes, while
    // 0640 & 077 is 040 and is refused.
    QTest::newRow("file 700") << QByteArray() << withPassword << 0700 << "FILE456" << QString();
    // A variable that is set but empty counts as no password, so the file is asked next.
    QTest::newRow("empty environment, file 600") << QByteArray("") << withPassword << 0600 << "FILE456" << QString();
    QTest::newRow("file 640: the group reads it") << QByteArray() << withPassword << 0640 << QString() << readable;
    QTest::newRow("file 440: the group reads it") << QByteArray() << withPassword << 0440 << QString() << readable;
    QTest::newRow("file 644: everyone reads it") << QByteArray() << withPassword << 0644 << QString() << readable;
    QTest::newRow("file 604: others read it") << QByteArray() << withPassword << 0604 << QString() << readable;
    // The file is open to everyone, yet the complaint expected is the missing password, because it
    // holds none to protect.
    QTest::newRow("readable file without a password")
        << QByteArray() << QStringLiteral("[services]\nKOVRA_CEP_HOST=cep.example\n") << 0644 << QString() << unset;
    QTest::newRow("nowhere") << QByteArray() << QString() << 0 << QString() << unset;
    // The blanks and the semicolon break the rule of letters and digits only, which holds for the
    // environment as well as for the file.
    QTest::newRow("not a plain word") << QByteArray("ABC; DROP ROLE X") << QString() << 0 << QString()
                                      << QStringLiteral("apenas letras e dígitos");
    // Mode 0600 rules out a refusal over permissions, so the quote in the value is what gets
    // reported.
    QTest::newRow("quote in the file") << QByteArray() << "[database]\nrole_password=\"AB'C\"\n" << 0600 << QString()
                                       << QStringLiteral("apenas letras e dígitos");
}

void TestLibrarySettings::rolePassword()
{
    QFETCH(QByteArray, environment);
    QFETCH(QString, file);
    QFETCH(int, mode);
    QFETCH(QString, expected);
    QFETCH(QString, refusal);
    QTemporaryDir config;
    QVERIFY(config.isValid());
    // Both variables have to be in place before LibrarySettings is asked for anything, since the
    // path and the password depend on them.
    const EnvironmentValue home("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    const EnvironmentValue password("KOVRA_ROLE_PASSWORD", environment);
    const QString path = LibrarySettings::settingsFilePath();
    // Checked before anything is written, so that the test never touches the settings of the user
    // who runs it.
    QCOMPARE(path, config.path() + QStringLiteral("/kovra/resumovendas.ini"));
    if (!file.isNull()) {
        QVERIFY(QDir().mkpath(config.path() + QStringLiteral("/kovra")));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(file.toUtf8());
        f.close();
        // The mode is set after the file is written and closed: set explicitly, it does not depend
        // on the umask, and a 0400 file could not be opened for writing.
        QVERIFY(::chmod(QFile::encodeName(path).constData(), mode_t(mode)) == 0);
    }
    if (!expected.isNull()) {
        QCOMPARE(LibrarySettings::rolePassword(), expected);
        return;
    }
    try {
        LibrarySettings::rolePassword();
        // Without this line a call that throws nothing would pass as a refusal.
        QFAIL("a password was accepted");
    } catch (const Error &e) {
        QVERIFY2(e.message().contains(refusal), qPrintable(e.message()));
        // A refusal over permissions must also name the file, so that the user knows which one to
        // change.
        if (refusal == QLatin1String("chmod 600"))
            QVERIFY2(e.message().contains(path), qPrintable(e.message()));
        // No message may repeat the value it refuses. All three fragments are tried on each row;
        // those that the row does not use simply cannot match.
        for (const char *secret : {"FILE456", "DROP", "AB'C"})
            QVERIFY2(!e.message().contains(QLatin1String(secret)), qPrintable(e.message()));
    }
}

QTEST_GUILESS_MAIN(TestLibrarySettings)
#include "tst_librarysettings.moc"
