// Feeds every reader of network answers with the same bytes: the SEFAZ
// registry answer (tags, references, the several-registration walk, the web
// service's SOAP envelope) and the card checkout's JSON answers. Besides
// crashes and sanitizer reports it checks what the readers promise.

#include "tests/fuzz/targets/SanitizerOptions.h"
#include "services/CheckoutAnswers.h"
#include "services/SefazAnswer.h"

#include "platform/core/Errors.h"
#include "platform/http/Json.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cstddef>
#include <cstdint>

namespace {

void require(bool condition)
{
    if (!condition)
        __builtin_trap();
}

template <class F>
void tolerant(F &&read)
{
    try {
        read();
    } catch (const Error &) {
        // A refused answer is an answer: the checkout returns the message.
    }
}

void sefazText(const QString &text)
{
    TXMLCadastro c;
    const sefaz::CidadePorCodigo cidade = [](const QString &codigo, const QString &uf) { return codigo + uf; };
    sefaz::preencheCadastro(text, c, cidade);
    for (const QChar ch : c.CEP)
        require(ch >= QLatin1Char('0') && ch <= QLatin1Char('9'));

    TXMLCadastro v;
    sefaz::Rotulos rotulos;
    const int walk = sefaz::percorreCadastros(text, QStringLiteral("123456789"), v, cidade, &rotulos);
    require(walk >= -1 && walk <= 1);

    const QString decoded = sefaz::htmlDecode(text);
    require(decoded.size() <= text.size());
    if (!text.contains(QLatin1Char('&')))
        require(decoded == text);
    if (sefaz::temExcecao(text)) {
        const QString limpo = sefaz::limpaExcecao(text);
        require(!limpo.contains(QLatin1Char('|')) && !limpo.contains(QLatin1Char(';')));
    }
}

void checkoutJson(const QString &text)
{
    tolerant([&] { checkout::lerRespostaLink(text); });
    tolerant([&] { checkout::lerPagamentoLink(text); });
    tolerant([&] { checkout::lerPagamentoPedido(text); });
    tolerant([&] { checkout::lerStatusTransacao(text); });
    tolerant([&] { checkout::lerToken(text); });
    checkout::getCamposJsonString(text, QStringLiteral("orderNumber"));
    checkout::getCamposJsonString(text, text.left(12));
    const int status = checkout::StatusTransacao(text.left(40));
    require(status >= 0 && status <= 8);

    // What the checkout writes itself must read back as written.
    const QJsonDocument erro = QJsonDocument::fromJson(checkout::jsonErro(text).toUtf8());
    require(erro.isObject() && erro.object().value(QStringLiteral("message")).toString() == text);
    const QString corpo = json::ObjectWriter().add(text, text).text();
    const QJsonDocument lido = QJsonDocument::fromJson(corpo.toUtf8());
    // Compared through the iterator: Qt's own key lookup misses some parsed
    // keys that hold U+FFFD.
    require(lido.isObject() && lido.object().size() == 1 && lido.object().begin().key() == text
            && lido.object().begin().value().toString() == text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString text = QString::fromUtf8(bytes);
    sefazText(text);
    QString fault;
    const QString registro = sefaz::textoRetConsCad(bytes, &fault);
    if (!registro.isEmpty())
        sefazText(registro);
    checkoutJson(text);
    return 0;
}
