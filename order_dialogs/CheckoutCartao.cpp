/*
 * Keeps the one card checkout that the order dialogs call, replaced whole at install and handed
 * out only when its four functions are all set.
 */
#include "CheckoutCartao.h"

#include "platform/core/Errors.h"

namespace {
CheckoutCartao &instalado()
{
    static CheckoutCartao checkout;
    return checkout;
}
} // namespace

void instalaCheckoutCartao(CheckoutCartao checkout)
{
    instalado() = std::move(checkout);
}

const CheckoutCartao &checkoutCartao()
{
    const CheckoutCartao &c = instalado();
    if (!c.ConsultarPagamentoIDLink || !c.CancelarTransacao || !c.ExcluirLinkPagamento || !c.getCamposJsonString)
        throw Error(QStringLiteral("O checkout de cartão não está disponível."));
    return c;
}
