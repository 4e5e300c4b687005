/*
 * Builds the XML answers that a test server can give in place of the postcode service. The text
 * grows from the inside out: item makes one address, answer wraps a list of them in the response
 * element of an operation, and envelope adds the SOAP frame and turns the text into bytes. A fault
 * takes the same way through envelope, without items.
 */
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Answers of the postcode web service (RPC style, SOAP encoding).
namespace ceptest {

// The values go into the markup unescaped, so callers must pass text without "<" or "&". The
// single arg call replaces all six places in one pass, so a percent sign in a value is not taken
// for a place.
inline QString item(const QString &codMunic, const QString &cep, const QString &endereco, const QString &uf,
                    const QString &municipio, const QString &bairro)
{
    return QStringLiteral("<item xsi:type=\"NS2:CepStruct\"><cod_munic xsi:type=\"xsd:string\">%1</cod_munic>"
                          "<cep xsi:type=\"xsd:string\">%2</cep><endereco xsi:type=\"xsd:string\">%3</endereco>"
                          "<uf xsi:type=\"xsd:string\">%4</uf><nome_munic xsi:type=\"xsd:string\">%5</nome_munic>"
                          "<bairro xsi:type=\"xsd:string\">%6</bairro></item>")
        .arg(codMunic, cep, endereco, uf, municipio, bairro);
}

inline QByteArray envelope(const QString &body)
{
    // The bytes must be UTF-8 to match the XML declaration, since names such as GOIÂNIA are not
    // plain ASCII.
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><SOAP-ENV:Envelope "
                           "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                           "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
                           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                           "xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\"><SOAP-ENV:Body "
                           "SOAP-ENV:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">")
            + body + QStringLiteral("</SOAP-ENV:Body></SOAP-ENV:Envelope>"))
        .toUtf8();
}

inline QByteArray answer(const QString &operation, const QStringList &items)
{
    // The array size comes from the list: two items give CepStruct[2], and an empty list gives
    // CepStruct[0] with no content. The items are filled in last, so no later arg call searches
    // their text.
    return envelope(QStringLiteral("<NS1:%1Response xmlns:NS1=\"urn:U_KWQ-IKWQCep\"><return xsi:type=\"SOAP-ENC:Array\" "
                                   "SOAP-ENC:arrayType=\"NS2:CepStruct[%2]\" xmlns:NS2=\"urn:ActionWebService\">%3</return>"
                                   "</NS1:%1Response>")
                        .arg(operation)
                        .arg(items.size())
                        .arg(items.join(QString())));
}

inline QByteArray fault(const QString &text)
{
    return envelope(QStringLiteral("<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode><faultstring>%1</faultstring>"
                                   "</SOAP-ENV:Fault>")
                        .arg(text));
}

inline QString centro()
{
    return item(QStringLiteral("5208707"), QStringLiteral("74000000"), QStringLiteral("AVENIDA GOIAS"), QStringLiteral("GO"),
                QStringLiteral("GOIÂNIA"), QStringLiteral("SETOR CENTRAL"));
}

} // namespace ceptest
