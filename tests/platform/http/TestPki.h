#pragma once

#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QTemporaryDir>

// A certificate authority and its certificates, made with the openssl command
// line in a temporary folder when the object is created and gone with it:
// a server certificate for 127.0.0.1 and localhost signed by the authority, a
// self-signed one for the same names, and a client certificate signed by the
// authority, also as a password-protected PKCS#12 file.
class TestPki
{
public:
    TestPki();
    Q_DISABLE_COPY(TestPki)

    // Empty when everything was made; else what failed.
    const QString &error() const { return m_error; }

    QSslCertificate authority() const { return m_ca; }
    QSslCertificate serverCertificate() const { return m_serverCert; }
    QSslKey serverKey() const { return m_serverKey; }
    QSslCertificate selfSignedCertificate() const { return m_selfCert; }
    QSslKey selfSignedKey() const { return m_selfKey; }
    QString clientPkcs12Path() const { return m_dir.filePath(QStringLiteral("client.p12")); }
    static QString clientPkcs12Password() { return QStringLiteral("senha-do-certificado"); }
    QString folder() const { return m_dir.path(); }

    // Adds the authority to the process's default TLS configuration, which
    // every client of the library uses.
    void trustAuthority() const;

private:
    bool run(const QStringList &arguments);

    QTemporaryDir m_dir;
    QString m_error;
    QSslCertificate m_ca, m_serverCert, m_selfCert;
    QSslKey m_serverKey, m_selfKey;
};
