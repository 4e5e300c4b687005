#pragma once

#include <QString>

#include <functional>

// The card checkout as the order-side dialogs use it. The checkout client
// lives in services/, above this module, so the plug-in installs these
// functions when the library loads (each call runs on a checkout object of
// its own, as every checkout operation does). Operations take the order key
// as text, return "OK" or the checkout's error text, and leave the answer's
// JSON in json.
struct CheckoutCartao
{
    std::function<QString(const QString &idPedido, QString &json)> ConsultarPagamentoIDLink;
    std::function<QString(const QString &idPedido, QString &json)> CancelarTransacao;
    std::function<QString(const QString &idPedido, QString &json)> ExcluirLinkPagamento;
    // The text of the first pair named campo in the JSON object text json.
    std::function<QString(const QString &json, const QString &campo)> getCamposJsonString;
};

// Replaces the installed checkout; an empty one uninstalls it.
void instalaCheckoutCartao(CheckoutCartao checkout);
// The installed checkout; raises "O checkout de cartão não está disponível."
// when none is.
const CheckoutCartao &checkoutCartao();
