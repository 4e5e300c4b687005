/*
 * Builds a short-lived certificate set for TLS tests by running the openssl command line tool in a
 * temporary folder. The constructor does the work in order: extension files, the authority, the
 * certificates signed by it and a separate self-signed pair, then loading the results into Qt
 * objects. A failed openssl run leaves its reason in m_error and skips the steps after it.
 * trustAuthority() is a separate, later call that makes this process accept what the authority
 * signed.
 */
#include "TestPki.h"

#include <QFile>
#include <QProcess>
#include <QSslConfiguration>

namespace {

// A file that cannot be opened gives empty bytes, which become a null certificate or key and are
// caught at the end of the constructor.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

bool TestPki::run(const QStringList &arguments)
{
    QProcess openssl;
    openssl.setWorkingDirectory(m_dir.path());
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"), arguments);
    // waitForFinished() also returns false when the program could not be started, and it blocks
    // the thread for up to 60 seconds.
    if (!openssl.waitForFinished(60000) || openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0) {
        m_error = QStringLiteral("openssl %1: %2").arg(arguments.join(QLatin1Char(' ')), QString::fromLocal8Bit(openssl.readAll()));
        return false;
    }
    return true;
}

TestPki::TestPki()
{
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return;
    }
    const QString ec = QStringLiteral("ec");
    // -nodes leaves the key files unencrypted, so QSslKey can load them without a passphrase. Each
    // req call using this list generates its own key.
    const QStringList newKey = {QStringLiteral("-newkey"), ec, QStringLiteral("-pkeyopt"),
                                QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    {
        // The inner scope closes the file, which flushes it before openssl reads it. The names
        // cover the address the test server listens on.
        QFile ext(m_dir.filePath(QStringLiteral("server.ext")));
        ext.open(QIODevice::WriteOnly);
        ext.write("subjectAltName=IP:127.0.0.1,DNS:localhost\nextendedKeyUsage=serverAuth\n");
    }
    {
        QFile ext(m_dir.filePath(QStringLiteral("client.ext")));
        ext.open(QIODevice::WriteOnly);
        ext.write("extendedKeyUsage=clientAuth\n");
    }
    // The order matters: ca.key and ca.crt must exist before the server and client requests are
    // signed with them, and client.crt before it is bundled into client.p12. The && chain stops at
    // the first failure, so m_error describes that command. Signed certificates take their
    // extensions from the .ext files; the self-signed one gets its own through -addext and has no
    // link to the authority.
    const bool ok =
        run(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + newKey
            + QStringList{QStringLiteral("-keyout"), QStringLiteral("ca.key"), QStringLiteral("-out"), QStringLiteral("ca.crt"),
                          QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=Kovra Test CA"),
                          QStringLiteral("-addext"), QStringLiteral("basicConstraints=critical,CA:TRUE"),
                          QStringLiteral("-addext"), QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")})
        && run(QStringList{QStringLiteral("req")} + newKey
               + QStringList{QStringLiteral("-keyout"), QStringLiteral("server.key"), QStringLiteral("-out"),
                             QStringLiteral("server.csr"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1")})
        && run({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), QStringLiteral("server.csr"),
                QStringLiteral("-CA"), QStringLiteral("ca.crt"), QStringLiteral("-CAkey"), QStringLiteral("ca.key"),
                QStringLiteral("-CAcreateserial"), QStringLiteral("-out"), QStringLiteral("server.crt"), QStringLiteral("-days"),
                QStringLiteral("2"), QStringLiteral("-extfile"), QStringLiteral("server.ext")})
        && run(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + newKey
               + QStringList{QStringLiteral("-keyout"), QStringLiteral("self.key"), QStringLiteral("-out"), QStringLiteral("self.crt"),
                             QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                             QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:localhost")})
        && run(QStringList{QStringLiteral("req")} + newKey
               + QStringList{QStringLiteral("-keyout"), QStringLiteral("client.key"), QStringLiteral("-out"),
                             QStringLiteral("client.csr"), QStringLiteral("-subj"), QStringLiteral("/CN=EMPRESA TESTE:11222333000181")})
        && run({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), QStringLiteral("client.csr"),
                QStringLiteral("-CA"), QStringLiteral("ca.crt"), QStringLiteral("-CAkey"), QStringLiteral("ca.key"),
                QStringLiteral("-CAcreateserial"), QStringLiteral("-out"), QStringLiteral("client.crt"), QStringLiteral("-days"),
                QStringLiteral("2"), QStringLiteral("-extfile"), QStringLiteral("client.ext")})
        && run({QStringLiteral("pkcs12"), QStringLiteral("-export"), QStringLiteral("-inkey"), QStringLiteral("client.key"),
                QStringLiteral("-in"), QStringLiteral("client.crt"), QStringLiteral("-certfile"), QStringLiteral("ca.crt"),
                QStringLiteral("-out"), QStringLiteral("client.p12"), QStringLiteral("-passout"),
                QStringLiteral("pass:") + clientPkcs12Password()});
    if (!ok)
        return;
    m_ca = QSslCertificate(readAll(m_dir.filePath(QStringLiteral("ca.crt"))));
    m_serverCert = QSslCertificate(readAll(m_dir.filePath(QStringLiteral("server.crt"))));
    // QSsl::Ec has to match the key type generated above, or the key loads as null.
    m_serverKey = QSslKey(readAll(m_dir.filePath(QStringLiteral("server.key"))), QSsl::Ec);
    m_selfCert = QSslCertificate(readAll(m_dir.filePath(QStringLiteral("self.crt"))));
    m_selfKey = QSslKey(readAll(m_dir.filePath(QStringLiteral("self.key"))), QSsl::Ec);
    if (m_ca.isNull() || m_serverCert.isNull() || m_serverKey.isNull() || m_selfCert.isNull() || m_selfKey.isNull())
        m_error = QStringLiteral("the generated certificates cannot be read");
}

// Changes the process-wide default, so it affects configurations and sockets created afterwards
// and is not undone here. The self-signed certificate is not added and stays untrusted.
void TestPki::trustAuthority() const
{
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.addCaCertificate(m_ca);
    QSslConfiguration::setDefaultConfiguration(config);
}
