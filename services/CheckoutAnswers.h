#pragma once

// The card-payment provider's answers as the checkout reads them, and the
// JSON texts the checkout makes up itself. Nothing here touches the network
// or the database. Readers fail with Error (the message the operation
// returns) and never crash on any text.

#include <QDateTime>
#include <QString>

namespace checkout {

// The status number of a status word (ASCII letters compared in upper case):
// 1 pending, 2 paid, 3 denied, 4 expired, 5 cancelled or voided, 6 not
// finished, 7 authorised, 8 chargeback; 0 for anything else.
int StatusTransacao(const QString &palavra);

// The text of the first pair named value (trimmed, case ignored) met depth
// first in the JSON object text json, characters outside 7-bit ASCII read as
// "?"; an object value is searched, an array value through its first element.
// Empty when nothing matches or the text is not a JSON object.
QString getCamposJsonString(const QString &json, const QString &value);

// An amount in cents as the provider writes it (a JSON number or a text of
// digits); Error with the conversion message otherwise.
qint64 centavos(const QString &texto);

// An ISO 8601 time in local time; null for an empty text, Error for a text
// that is no such time.
QDateTime dataIso(const QString &texto);

// The link of a create, update or query answer.
struct RespostaLink
{
    QString id;
    QString shortUrl;
    qint64 price = 0;      // cents
    QDateTime expiration;  // null when the answer gave none
};
RespostaLink lerRespostaLink(const QString &json);

// The first payment of a link's payments answer.
struct RespostaPagamentoLink
{
    bool temPedido = false; // false: the answer's orders list is empty
    QString orderNumber;
    QDateTime createdDate;
    int status = 0;
    qint64 price = 0;
};
RespostaPagamentoLink lerPagamentoLink(const QString &json);

// A payment queried by the provider's order number.
struct RespostaPagamentoPedido
{
    qint64 unitPrice = 0;
    QDateTime createdDate;
    QDateTime finishedDate;
    int status = 0;
    QString authorizationCode;
    QString brand;
};
RespostaPagamentoPedido lerPagamentoPedido(const QString &json);

// The status number of a capture or void answer.
int lerStatusTransacao(const QString &json);

// A token answer.
struct RespostaToken
{
    QString accessToken;
    QString tokenType;
    qint64 expiresIn = 0; // seconds
};
RespostaToken lerToken(const QString &json);

// {"errorCode":"404","status":"Erro","message":message}
QString jsonErro(const QString &message);
// The answer that stands for a link whose authorisation expired at the
// provider: one order whose payment is EXPIRED, at the time given.
QString jsonLinkExpirado(const QDateTime &agora);

} // namespace checkout
