#pragma once

// The card checkout as the order detail reaches it. The checkout client
// lives in a module above the order screens; the library installs its two
// operations here when it loads, and the detail calls them when an order paid
// by card is closed (creating its payment link) or its link is deleted.
// Each operation takes the order's SEQUENCIAL_PEDIDO as text, fills json with
// the service's answer and returns "OK" or the error text.

#include <QString>

#include <functional>

namespace OrderCheckout {

using LinkOperation = std::function<QString(const QString &idPedido, QString &json)>;

// Replaces what was installed; empty functions uninstall.
void install(LinkOperation criarLink, LinkOperation excluirLink);
void uninstall();
bool installed();

// Raise Error "Checkout de pagamento com cartão não está disponível." when
// nothing is installed.
QString CriarLinkPagamento(const QString &idPedido, QString &json);
QString ExcluirLinkPagamento(const QString &idPedido, QString &json);

} // namespace OrderCheckout
