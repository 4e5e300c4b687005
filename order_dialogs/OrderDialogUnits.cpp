/*
 * Connects the order-side dialogs to the registries that the order screens call. Each installed
 * function receives what the screen knows (an owner form, an order key or a set of order data) and
 * goes through mostraModal(), which creates the form, hands over those values, shows it and
 * releases it. Since showing is modal, a registry call returns only after its dialog has closed.
 */
#include "OrderDialogUnits.h"

#include "U_DigitacaoPedidoCancelamento.h"
#include "U_DigitacaoPedidoConsultaSaldo.h"
#include "U_DigitacaoPedidoCorteProduto.h"
#include "U_DigitacaoPedidoDetalheDistribuicaoFilho.h"
#include "U_DigitacaoPedidoDetalhesRedeLojas.h"
#include "U_DigitacaoPedidoListaCortesProdutos.h"
#include "U_DigitacaoPedidoMover.h"
#include "U_DigitacaoPedidoParametroRelatorio.h"
#include "U_HistoricoTransacaoPagamento.h"

#include "framework/FuncoesBanco.h"
#include "platform/db/Query.h"

#include "orders/OrderDialogs.h"
#include "platform/ui/Form.h"

namespace {

// Creates the form owned by owner (none: nullptr) into its global, lets
// prepare set it up, shows it modally and frees it (global back to nil), also
// when preparing or showing it fails.
template <class T, class Prepare>
void mostraModal(QObject *owner, T *&global, Prepare prepare)
{
    FormPtr<T> form(createForm<T>(owner, global));
    // Declared after form and therefore destroyed before it: the global is already null when the
    // form is released, on a normal return and on an exception alike.
    struct Limpa
    {
        T *&g;
        ~Limpa() { g = nullptr; }
    } limpa{global};
    // Must come before showModal(), so that the form's show handling already finds the order key,
    // flag or changed SQL in place.
    prepare(*form);
    form->showModal();
}

// Same path for dialogs that take no values: the prepare step is an empty function.
template <class T>
void mostraModal(QObject *owner, T *&global)
{
    mostraModal(owner, global, [](T &) {});
}

} // namespace

void registerOrderSideDialogs()
{
    OrderDialogs::cutList().install(
        [](Form &owner) { mostraModal(&owner, F_DigitacaoPedidoListaCortesProdutos); });
    OrderDialogs::cutItem().install([](Form &owner) { mostraModal(&owner, F_DigitacaoPedidoCorteProduto); });
    OrderDialogs::cancellation().install([](qint64 sequencialPedido) {
        // This registry passes only the order key and no form, hence the null owner.
        mostraModal(nullptr, F_DigitacaoPedidoCancelamento,
                    [sequencialPedido](TF_DigitacaoPedidoCancelamento &form) { form.pedido = double(sequencialPedido); });
    });
    OrderDialogs::move().install([](Form &owner, bool vDesfazer) {
        mostraModal(&owner, F_DigitacaoPedidoMover, [vDesfazer](TF_DigitacaoPedidoMover &form) { form.vDesfazer = vDesfazer; });
    });
    OrderDialogs::print().install([](Form &owner) {
        mostraModal(&owner, F_DigitacaoPedidoParametroRelatorio, [](TF_DigitacaoPedidoParametroRelatorio &form) {
            // Narrows the form's order query to the orders whose keys stand in CLAUSULA_IN under
            // CHAVE 2. Those rows must exist before the query opens, otherwise it finds no order.
            SubstituiMarcadorSQL(*form.Q_Pedidos, QStringLiteral("/*FILTRO*/"),
                                 QStringLiteral(" AND EXISTS (SELECT 1 FROM KOVRA.CLAUSULA_IN WHERE CHAVE = 2 AND NUMERO = "
                                                "PEDIDO.SEQUENCIAL_PEDIDO) "));
        });
    });
    OrderDialogs::stockBalance().install([](Form &owner) { mostraModal(&owner, F_DigitacaoPedidoConsultaSaldo); });
    OrderDialogs::storeSelection().install(
        [](Form &owner) { mostraModal(&owner, F_DigitacaoPedidoDetalhesRedeLojas); });
    OrderDialogs::deliveryDates().install([](Form &owner, const OrderDialogs::DeliveryDatesOrder &pedido) {
        mostraModal(&owner, F_DigitacaoPedidoDetalheDistribuicaoFilho,
                    [&pedido](TF_DigitacaoPedidoDetalheDistribuicaoFilho &form) {
                        form.SequencialPedidoOrigem = pedido.SequencialPedidoOrigem;
                        form.DataEmissaoPedidoOrigem = pedido.DataEmissaoPedidoOrigem;
                        form.CodigoClienteOrigem = pedido.CodigoClienteOrigem;
                        form.NomeClienteOrigem = pedido.NomeClienteOrigem;
                        form.PossuiDistribuicao = pedido.PossuiDistribuicao;
                    });
    });
    OrderDialogs::paymentHistory().install([](Form &owner, qint64 sequencialPedido) {
        mostraModal(&owner, F_HistoricoTransacaoPagamento, [sequencialPedido](TF_HistoricoTransacaoPagamento &form) {
            form.SetSequencialPedido(double(sequencialPedido));
        });
    });
}

// Has to mirror registerOrderSideDialogs(): a registry left out here would keep a function whose
// code goes away with the library. A dialog added there needs its line here too.
void unregisterOrderSideDialogs()
{
    OrderDialogs::cutList().uninstall();
    OrderDialogs::cutItem().uninstall();
    OrderDialogs::cancellation().uninstall();
    OrderDialogs::move().uninstall();
    OrderDialogs::print().uninstall();
    OrderDialogs::stockBalance().uninstall();
    OrderDialogs::storeSelection().uninstall();
    OrderDialogs::deliveryDates().uninstall();
    OrderDialogs::paymentHistory().uninstall();
}
