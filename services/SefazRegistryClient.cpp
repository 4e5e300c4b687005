/*
 * Queries a state registry for one taxpayer registration over TLS with a client certificate and
 * sorts the result into an outcome. consultaCadastro loads the certificate, posts the message
 * built by envelope and hands the reply to answerText, which leaves the extraction to the sefaz
 * routines. The outcome starts as Failed, so the early exits that only set a message report that.
 * Successful text is passed on unread; interpreting its status code is up to the caller.
 */
#include "SefazRegistryClient.h"

#include "SefazAnswer.h"

#include "platform/http/HttpClient.h"

#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QXmlStreamWriter>

namespace {

const QString kNfe = QStringLiteral("http://www.portalfiscal.inf.br/nfe");
const QString kWsdl = QStringLiteral("http://www.portalfiscal.inf.br/nfe/wsdl/CadConsultaCadastro4");
const QString kSoap12 = QStringLiteral("http://www.w3.org/2003/05/soap-envelope");

// Why the server's certificate could not be verified, most likely.
QString trustHint(const QString &authorities, bool read)
{
    const QString setting = QString::fromLatin1(SefazRegistryClient::kTrustSetting);
    // Must be tested first: the caller passes read as true when no file is configured. The texts
    // start with a full stop because they are appended to the transport's error.
    if (authorities.isEmpty())
        return QStringLiteral(". Causa provável: a configuração %1 não está definida. Ela deve indicar um arquivo PEM "
                              "com a cadeia de certificados das autoridades certificadoras da SEFAZ, que o repositório "
                              "de certificados do sistema não traz.")
            .arg(setting);
    if (!read)
        return QStringLiteral(". Causa provável: o arquivo \"%1\" da configuração %2 não pôde ser lido ou não contém "
                              "certificados PEM. Ele deve conter a cadeia de certificados das autoridades certificadoras "
                              "da SEFAZ.")
            .arg(authorities, setting);
    return QStringLiteral(". Causa provável: o arquivo \"%1\" da configuração %2 não contém a cadeia de certificados das "
                          "autoridades certificadoras deste servidor da SEFAZ.")
        .arg(authorities, setting);
}

QString digits(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            out += c;
    }
    return out;
}

} // namespace

// Only stores the values. The certificate file is opened on each query, so a wrong path or
// password shows up there and a replaced file is picked up by the next query.
SefazRegistryClient::SefazRegistryClient(QString certificatePath, QString certificatePassword, QString trustedAuthorities)
    : m_certificatePath(std::move(certificatePath)), m_certificatePassword(std::move(certificatePassword)),
      m_trustedAuthorities(std::move(trustedAuthorities))
{
}

QByteArray SefazRegistryClient::envelope(const QString &uf, const QString &documentKind, const QString &document)
{
    QByteArray body;
    QXmlStreamWriter w(&body);
    w.writeStartDocument();
    // Declared before the first element so that Envelope and Body use the prefix soap12; otherwise
    // the writer would make up a prefix.
    w.writeNamespace(kSoap12, QStringLiteral("soap12"));
    w.writeStartElement(kSoap12, QStringLiteral("Envelope"));
    w.writeStartElement(kSoap12, QStringLiteral("Body"));
    // Makes the service namespace the default one for nfeDadosMsg, which is therefore written
    // without a prefix.
    w.writeDefaultNamespace(kWsdl);
    w.writeStartElement(kWsdl, QStringLiteral("nfeDadosMsg"));
    w.writeStartElement(QStringLiteral("ConsCad"));
    // ConsCad and its children are written by bare name, and this attribute moves them all from
    // the service namespace into the document one.
    w.writeAttribute(QStringLiteral("xmlns"), kNfe);
    w.writeAttribute(QStringLiteral("versao"), QStringLiteral("2.00"));
    w.writeStartElement(QStringLiteral("infCons"));
    w.writeTextElement(QStringLiteral("xServ"), QStringLiteral("CONS-CAD"));
    w.writeTextElement(QStringLiteral("UF"), uf.trimmed().toUpper());
    // documentKind becomes the element name, so it must be a valid one such as "CNPJ". The value
    // loses its punctuation: "12.345-6" is sent as "123456".
    w.writeTextElement(documentKind, digits(document));
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return body;
}

QString SefazRegistryClient::answerText(const QByteArray &soap, QString *faultText)
{
    return sefaz::textoRetConsCad(soap, faultText);
}

SefazRegistryClient::Answer SefazRegistryClient::consultaCadastro(const QUrl &endpoint, const QString &uf,
                                                                 const QString &documentKind, const QString &document,
                                                                 int timeout) const
{
    Answer answer;
    QFile file(m_certificatePath);
    QSslKey key;
    QSslCertificate certificate;
    QList<QSslCertificate> chain;
    // The order matters: an empty path is caught before opening, and the import needs the open
    // file. A wrong password ends here as well, before anything is sent.
    if (m_certificatePath.isEmpty() || !file.open(QIODevice::ReadOnly)
        || !QSslCertificate::importPkcs12(&file, &key, &certificate, &chain, m_certificatePassword.toUtf8())) {
        answer.message = QStringLiteral("Não foi possível ler o certificado digital \"%1\".").arg(m_certificatePath);
        return answer;
    }
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(certificate);
    // This replaces the chain set by the call above, so the company's own certificate has to be
    // repeated at the front, followed by its issuers.
    tls.setLocalCertificateChain(QList<QSslCertificate>{certificate} + chain);
    tls.setPrivateKey(key);
    // A file that cannot be loaded does not stop the query: it goes out with the default
    // authorities, and the flag only selects the hint given if TLS then fails.
    const bool authoritiesRead = m_trustedAuthorities.isEmpty() || tls.addCaCertificates(m_trustedAuthorities);

    http::Request request;
    request.method = "POST";
    request.url = endpoint;
    // SOAP 1.2 names the operation in the action parameter of the content type, where SOAP 1.1
    // used a separate header.
    request.contentType = "application/soap+xml; charset=utf-8; action=\"" + kWsdl.toUtf8() + "/consultaCadastro\"";
    request.body = envelope(uf, documentKind, document);
    request.timeouts.answer = timeout;
    request.tls = tls;
    http::Client client;
    const http::Response response = client.send(request);
    if (!response.answered()) {
        answer.outcome = Outcome::Unreachable;
        answer.message = response.error;
        if (response.failure == http::Failure::Tls)
            answer.message += trustHint(m_trustedAuthorities, authoritiesRead);
        return answer;
    }
    QString fault;
    // Extracted before the status is looked at, because an HTTP 500 can carry a SOAP fault whose
    // reason belongs in the message.
    const QString text = answerText(response.body, &fault);
    // A server error counts as Unreachable although a reply came: 503 with the fault "X" ends in
    // "(HTTP 503): X", without a fault right after the bracket.
    if (response.status >= 500) {
        answer.outcome = Outcome::Unreachable;
        answer.message = QStringLiteral("Serviço da SEFAZ indisponível (HTTP %1)%2")
                             .arg(response.status)
                             .arg(fault.isEmpty() ? QString() : QStringLiteral(": ") + fault);
        return answer;
    }
    // Other statuses outside 200 to 299 keep the initial Failed, so a 404 is told apart from a
    // service that is down.
    if (response.status < 200 || response.status > 299) {
        answer.message = QStringLiteral("HTTP %1 %2").arg(response.status).arg(response.reason);
        return answer;
    }
    // A success status alone is not enough: a body with no complete retConsCad stays Failed, with
    // the fault's reason if there was one.
    if (text.isEmpty()) {
        answer.message = fault.isEmpty() ? QStringLiteral("A SEFAZ respondeu sem o retorno da consulta cadastro.") : fault;
        return answer;
    }
    answer.outcome = Outcome::Answered;
    answer.text = text;
    return answer;
}
