/*
 * Turns the provider's JSON answers into plain structures, and builds the JSON texts the checkout
 * makes itself. The typed readers share one path: objeto parses the text or throws, texto picks a
 * value by its path, and centavos, dataIso and StatusTransacao convert it. getCamposJsonString
 * takes a different route: it scans the text with BuscaOrdenada, because there the written order
 * of the pairs decides which one is found. No state is kept between calls.
 */
#include "CheckoutAnswers.h"

#include "platform/core/Errors.h"
#include "platform/http/Json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace checkout {

namespace {

const QString kVazio = QStringLiteral("Retorno da API vazio. Por favor verifique.");

// Common entry of the typed readers. A blank text and a text that is no JSON object fail with
// different messages.
QJsonObject objeto(const QString &json)
{
    if (json.trimmed().isEmpty())
        throw Error(kVazio);
    const auto parsed = json::parseObject(json);
    if (!parsed)
        throw Error(QStringLiteral("Retorno da API não é um objeto JSON válido."));
    return *parsed;
}

QString texto(const QJsonObject &o, const QStringList &caminho)
{
    return json::text(json::at(o, caminho));
}

QString isoUtc(const QDateTime &t)
{
    // The final Z is plain text in the format, so the conversion to UTC has to come first: 10:00
    // at UTC-3 is written as 13:00 with Z.
    return t.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
}

// Depth-first search of getCamposJsonString over the text itself, so that
// pairs are met in the order written (a parsed object forgets it). The text
// was validated as JSON before.
class BuscaOrdenada
{
public:
    // The text is held by reference and must outlive the search; the name is copied, so a
    // temporary will do.
    BuscaOrdenada(const QString &texto, const QString &nome) : m_t(texto), m_nome(nome) {}

    // Returns true as soon as a pair matches. On false the cursor stands behind the closing brace,
    // which lets the enclosing level go on with its next pair. Searching "status" in
    // {"a":{"status":"X"},"status":"Y"} gives X.
    bool objeto(QString &achado)
    {
        espacos();
        if (!aceita(QLatin1Char('{')))
            return false;
        espacos();
        if (aceita(QLatin1Char('}')))
            return false;
        for (;;) {
            espacos();
            const QString chave = cadeia();
            espacos();
            aceita(QLatin1Char(':'));
            espacos();
            const QChar c = atual();
            // The name of a pair holding an object or array is not compared; only what lies inside
            // can match.
            if (c == QLatin1Char('{')) {
                if (objeto(achado))
                    return true;
            } else if (c == QLatin1Char('[')) {
                if (primeiroDoArray(achado))
                    return true;
            } else {
                const QString valor = escalar();
                // A matching pair whose value is null ends the search too, with an empty result.
                if (chave.trimmed().compare(m_nome, Qt::CaseInsensitive) == 0) {
                    achado = valor;
                    return true;
                }
            }
            espacos();
            if (!aceita(QLatin1Char(','))) {
                aceita(QLatin1Char('}'));
                return false;
            }
        }
    }

private:
    // Past the end this yields a null character, which equals none of the characters tested for,
    // so the scan stops there.
    QChar atual() const { return m_i < m_t.size() ? m_t.at(m_i) : QChar(); }
    bool aceita(QChar c)
    {
        if (atual() != c)
            return false;
        ++m_i;
        return true;
    }
    void espacos()
    {
        while (m_i < m_t.size() && m_t.at(m_i).isSpace())
            ++m_i;
    }
    QString cadeia()
    {
        QString out;
        if (!aceita(QLatin1Char('"')))
            return out;
        while (m_i < m_t.size()) {
            const QChar c = m_t.at(m_i++);
            if (c == QLatin1Char('"'))
                break;
            if (c != QLatin1Char('\\')) {
                out += c;
                continue;
            }
            // Takes the character behind the backslash; quote, backslash and slash fall to the
            // default case and stand for themselves.
            const QChar e = atual();
            ++m_i;
            switch (e.unicode()) {
            case 'b': out += QLatin1Char('\b'); break;
            case 'f': out += QLatin1Char('\f'); break;
            case 'n': out += QLatin1Char('\n'); break;
            case 'r': out += QLatin1Char('\r'); break;
            case 't': out += QLatin1Char('\t'); break;
            // Each escape adds one UTF-16 unit, so a character written as two surrogate escapes
            // joins up again in out.
            case 'u': {
                bool ok = false;
                const ushort u = m_t.mid(m_i, 4).toUShort(&ok, 16);
                m_i += 4;
                if (ok)
                    out += QChar(u);
                break;
            }
            default: out += e; break;
            }
        }
        return out;
    }
    // Skips a whole value without searching it.
    void pula()
    {
        espacos();
        const QChar c = atual();
        if (c == QLatin1Char('"')) {
            cadeia();
        } else if (c == QLatin1Char('{') || c == QLatin1Char('[')) {
            // Depth of open brackets: [1,{"a":2}] goes 1, 2, 1, 0 and stops at 0.
            int nivel = 0;
            while (m_i < m_t.size()) {
                const QChar d = atual();
                // Strings are consumed whole, so a bracket inside one does not change the depth.
                if (d == QLatin1Char('"')) {
                    cadeia();
                    continue;
                }
                ++m_i;
                if (d == QLatin1Char('{') || d == QLatin1Char('['))
                    ++nivel;
                else if ((d == QLatin1Char('}') || d == QLatin1Char(']')) && --nivel == 0)
                    break;
            }
        } else {
            escalar();
        }
    }
    QString escalar()
    {
        // Quoted text returns here, so the text "null" stays a word while the bare literal null
        // becomes an empty result. Numbers come back exactly as written.
        if (atual() == QLatin1Char('"'))
            return cadeia();
        const qsizetype inicio = m_i;
        while (m_i < m_t.size()) {
            const QChar c = m_t.at(m_i);
            if (c == QLatin1Char(',') || c == QLatin1Char('}') || c == QLatin1Char(']') || c.isSpace())
                break;
            ++m_i;
        }
        const QString literal = m_t.mid(inicio, m_i - inicio);
        return literal == QLatin1String("null") ? QString() : literal;
    }
    // An array value is searched through its first element only.
    bool primeiroDoArray(QString &achado)
    {
        aceita(QLatin1Char('['));
        espacos();
        if (aceita(QLatin1Char(']')))
            return false;
        // Only an object is searched; a first element that is itself an array is skipped like a
        // scalar.
        if (atual() == QLatin1Char('{')) {
            if (objeto(achado))
                return true;
        } else {
            pula();
        }
        // Runs over the remaining elements so that the cursor ends behind the bracket and the
        // caller can read its next pair.
        for (;;) {
            espacos();
            if (aceita(QLatin1Char(']')) || m_i >= m_t.size())
                return false;
            aceita(QLatin1Char(','));
            pula();
        }
    }

    const QString &m_t;
    const QString m_nome;
    qsizetype m_i = 0;
};

} // namespace

int StatusTransacao(const QString &palavra)
{
    // Only a to z are raised: "paid" matches PAID and gives 2, while an accented letter keeps its
    // case. Blanks are not trimmed, so the word has to match exactly.
    QString p = palavra;
    for (QChar &c : p) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
    }
    static const QList<QPair<QStringList, int>> tabela = {
        {{QStringLiteral("PENDENTE"), QStringLiteral("PENDING")}, 1},
        {{QStringLiteral("PAGO"), QStringLiteral("PAID")}, 2},
        {{QStringLiteral("NEGADO"), QStringLiteral("DENIED")}, 3},
        {{QStringLiteral("EXPIRADO"), QStringLiteral("EXPIRED")}, 4},
        {{QStringLiteral("CANCELADO"), QStringLiteral("CANCELED"), QStringLiteral("ANULADO"), QStringLiteral("VOIDED")}, 5},
        {{QStringLiteral("NÃO FINALIZADO"), QStringLiteral("NOT FINISHED")}, 6},
        {{QStringLiteral("AUTORIZADO"), QStringLiteral("AUTHORIZED")}, 7},
        {{QStringLiteral("CHARGEBACK")}, 8},
    };
    for (const auto &linha : tabela) {
        if (linha.first.contains(p))
            return linha.second;
    }
    return 0;
}

QString getCamposJsonString(const QString &json, const QString &value)
{
    QString ascii = json;
    for (QChar &c : ascii) {
        if (c.unicode() > 127)
            c = QLatin1Char('?');
    }
    if (!json::parseObject(ascii))
        return QString();
    QString achado;
    // The result flag is not needed, since achado stays empty when nothing matches.
    BuscaOrdenada(ascii, value.trimmed()).objeto(achado);
    return achado;
}

qint64 centavos(const QString &texto)
{
    // "1050" gives 1050; "10.50" and an empty text both fail, as the whole text has to be an
    // integer.
    bool ok = false;
    const qint64 valor = texto.trimmed().toLongLong(&ok);
    if (!ok)
        throw Error(QStringLiteral("'%1' não é um valor inteiro válido").arg(texto));
    return valor;
}

QDateTime dataIso(const QString &texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return QDateTime();
    // Tries the form with milliseconds first, then the plain ISO form, and fails only when neither
    // fits.
    QDateTime d = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!d.isValid())
        d = QDateTime::fromString(t, Qt::ISODate);
    if (!d.isValid())
        throw Error(QStringLiteral("'%1' não é uma data e hora válida").arg(texto));
    return d.toLocalTime();
}

RespostaLink lerRespostaLink(const QString &json)
{
    const QJsonObject o = objeto(json);
    RespostaLink r;
    r.id = texto(o, {QStringLiteral("id")});
    r.shortUrl = texto(o, {QStringLiteral("shortUrl")});
    r.price = centavos(texto(o, {QStringLiteral("price")}));
    r.expiration = dataIso(texto(o, {QStringLiteral("expirationDate")}));
    return r;
}

RespostaPagamentoLink lerPagamentoLink(const QString &json)
{
    const QJsonObject o = objeto(json);
    RespostaPagamentoLink r;
    // A value that is absent or no array also reads as an empty list, and the defaults are
    // returned before any payment field is converted.
    const QJsonArray pedidos = o.value(QStringLiteral("orders")).toArray();
    if (pedidos.isEmpty())
        return r;
    const QJsonObject pedido = pedidos.first().toObject();
    r.temPedido = true;
    r.orderNumber = texto(pedido, {QStringLiteral("orderNumber")});
    r.createdDate = dataIso(texto(pedido, {QStringLiteral("payment"), QStringLiteral("createdDate")}));
    r.status = StatusTransacao(texto(pedido, {QStringLiteral("payment"), QStringLiteral("status")}));
    r.price = centavos(texto(pedido, {QStringLiteral("payment"), QStringLiteral("price")}));
    return r;
}

RespostaPagamentoPedido lerPagamentoPedido(const QString &json)
{
    const QJsonObject o = objeto(json);
    RespostaPagamentoPedido r;
    const QJsonValue itens = json::at(o, {QStringLiteral("cart"), QStringLiteral("items")});
    // Only the first cart item counts. An empty cart yields an undefined value, which becomes 0
    // below instead of a conversion error.
    const QJsonValue preco = itens.toArray().first().toObject().value(QStringLiteral("unitPrice"));
    r.unitPrice = centavos(preco.isUndefined() || preco.isNull() ? QStringLiteral("0") : json::text(preco));
    r.createdDate = dataIso(texto(o, {QStringLiteral("payment"), QStringLiteral("createdDate")}));
    r.finishedDate = dataIso(texto(o, {QStringLiteral("payment"), QStringLiteral("finishedDate")}));
    r.status = StatusTransacao(texto(o, {QStringLiteral("payment"), QStringLiteral("status")}));
    r.authorizationCode = texto(o, {QStringLiteral("payment"), QStringLiteral("authorizationCode")});
    r.brand = texto(o, {QStringLiteral("payment"), QStringLiteral("brand")});
    return r;
}

int lerStatusTransacao(const QString &json)
{
    const QJsonObject o = objeto(json);
    const QString status = texto(o, {QStringLiteral("status")});
    if (status.isEmpty())
        return 0;
    // The status is a number here, not a word. The range check precedes the cast to int, so 2
    // stays 2 and 100 becomes 0; text that is no number throws.
    const qint64 n = centavos(status);
    return n >= 0 && n <= 99 ? int(n) : 0;
}

RespostaToken lerToken(const QString &json)
{
    const QJsonObject o = objeto(json);
    RespostaToken r;
    r.accessToken = texto(o, {QStringLiteral("access_token")});
    r.tokenType = texto(o, {QStringLiteral("token_type")});
    r.expiresIn = centavos(texto(o, {QStringLiteral("expires_in")}));
    // Stops an answer without a token from reaching the caller, who would store it.
    if (r.accessToken.isEmpty())
        throw Error(QStringLiteral("Retorno do token sem access_token."));
    return r;
}

QString jsonErro(const QString &message)
{
    return json::ObjectWriter()
        .add(QStringLiteral("errorCode"), QStringLiteral("404"))
        .add(QStringLiteral("status"), QStringLiteral("Erro"))
        .add(QStringLiteral("message"), message)
        .text();
}

QString jsonLinkExpirado(const QDateTime &agora)
{
    // One time fills all three %1 places. Read back by lerPagamentoLink, the text gives an order
    // with an empty number, price 0 and status 4.
    const QString t = isoUtc(agora);
    return QStringLiteral("{\"$id\":\"1\",\"productId\":\"\",\"createdDate\":\"%1\",\"orders\":[{\"$id\":\"2\","
                          "\"orderNumber\":\"\",\"createdDate\":\"%1\",\"payment\":{\"$id\":\"3\",\"price\":\"0\","
                          "\"numberOfPayments\":\"1\",\"createdDate\":\"%1\",\"status\":\"EXPIRED\"}}]}")
        .arg(t);
}

} // namespace checkout
