#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

// The state registries' own registration-query web service
// (CadConsultaCadastro4: a consCad message in SOAP 1.2), reached over TLS with
// the company's A1 certificate (a PKCS#12 file and its password).
class SefazRegistryClient
{
public:
    enum class Outcome {
        Answered,    // text holds the registry's answer (retConsCad)
        Unreachable, // no answer: network, timeout, TLS, HTTP 5xx
        Failed,      // an answer that is none, or the certificate cannot be used
    };
    struct Answer
    {
        Outcome outcome = Outcome::Failed;
        QString text;
        QString message;
    };

    // The setting that names the PEM file of the state authorities'
    // certificate chain, which the system store does not carry.
    static constexpr const char *kTrustSetting = "KOVRA_SEFAZ_CA_CERTIFICATES";

    // The certificate file and its password; trustedAuthorities, when not
    // empty, names a PEM file of further authorities to trust for the
    // registry's servers (the value of kTrustSetting). When the server's
    // certificate cannot be verified, the answer's message says that this
    // setting is the likely cause.
    SefazRegistryClient(QString certificatePath, QString certificatePassword, QString trustedAuthorities = QString());

    // Asks endpoint for the registration of the document (kind "CNPJ", "IE"
    // or "CPF"; digits only are sent) in the state uf. Never throws.
    Answer consultaCadastro(const QUrl &endpoint, const QString &uf, const QString &documentKind,
                            const QString &document, int timeout = 12000) const;

    // The request body.
    static QByteArray envelope(const QString &uf, const QString &documentKind, const QString &document);
    // The retConsCad element of an answer as text without namespace prefixes,
    // the way the rest of the lookup reads it; empty when there is none.
    // faultText receives the reason of a SOAP fault.
    static QString answerText(const QByteArray &soap, QString *faultText = nullptr);

private:
    QString m_certificatePath;
    QString m_certificatePassword;
    QString m_trustedAuthorities;
};
