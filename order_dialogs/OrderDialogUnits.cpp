#include "OrderDialogUnits.h"

#include "U_DigitacaoPedidoCancelamento.h"
#include "U_DigitacaoPedidoConsultaSaldo.h"
#include "U_DigitacaoPedidoCorteProduto.h"
#include "U_DigitacaoPedidoDetalheDistribuicaoFilho.h"
#include "U_DigitacaoPedidoDetalhesRedeLojas.h"
#include "U_DigitacaoPedidoListaCortesProdutos.h"
#include "U_DigitacaoPedidoMover.h"
#include "U_DigitacaoPedidoParametroRelatorio.h"

#include "framework/FuncoesBanco.h"
#include "platform/db/Query.h"

#include "orders/OrderDialogs.h"
#include "platform/ui/Form.h"

namespace {

// Creates the form owned by owner into its global, shows it modally and
// frees it (global back to nil), also when showing it fails.
template <class T>
void mostraModal(QObject *owner, T *&global)
{
    FormPtr<T> form(createForm<T>(owner, global));
    struct Limpa
    {
        T *&g;
        ~Limpa() { g = nullptr; }
    } limpa{global};
    form->showModal();
}

} // namespace

void registerOrderSideDialogs()
{
    OrderDialogs::cutList().install(
        [](Form &owner) { mostraModal(&owner, F_DigitacaoPedidoListaCortesProdutos); });
    OrderDialogs::cutItem().install([](Form &owner) { mostraModal(&owner, F_DigitacaoPedidoCorteProduto); });
    OrderDialogs::cancellation().install([](qint64 sequencialPedido) {
        FormPtr<TF_DigitacaoPedidoCancelamento> form(
            createForm<TF_DigitacaoPedidoCancelamento>(nullptr, F_DigitacaoPedidoCancelamento));
        struct Limpa
        {
            ~Limpa() { F_DigitacaoPedidoCancelamento = nullptr; }
        } limpa;
        form->pedido = double(sequencialPedido);
        form->showModal();
    });
    OrderDialogs::move().install([](Form &owner, bool vDesfazer) {
        FormPtr<TF_DigitacaoPedidoMover> form(createForm<TF_DigitacaoPedidoMover>(&owner, F_DigitacaoPedidoMover));
        struct Limpa
        {
            ~Limpa() { F_DigitacaoPedidoMover = nullptr; }
        } limpa;
        form->vDesfazer = vDesfazer;
        form->showModal();
    });
    OrderDialogs::print().install([](Form &owner) {
        FormPtr<TF_DigitacaoPedidoParametroRelatorio> form(
            createForm<TF_DigitacaoPedidoParametroRelatorio>(&owner, F_DigitacaoPedidoParametroRelatorio));
        struct Limpa
        {
            ~Limpa() { F_DigitacaoPedidoParametroRelatorio = nullptr; }
        } limpa;
        SubstituiMarcadorSQL(*form->Q_Pedidos, QStringLiteral("/*FILTRO*/"),
                             QStringLiteral(" AND EXISTS (SELECT 1 FROM KOVRA.CLAUSULA_IN WHERE CHAVE = 2 AND NUMERO = "
                                            "PEDIDO.SEQUENCIAL_PEDIDO) "));
        form->showModal();
    });
    OrderDialogs::stockBalance().install([](Form &owner) { mostraModal(&owner, F_DigitacaoPedidoConsultaSaldo); });
    OrderDialogs::storeSelection().install(
        [](Form &owner) { mostraModal(&owner, F_DigitacaoPedidoDetalhesRedeLojas); });
    OrderDialogs::deliveryDates().install([](Form &owner, const OrderDialogs::DeliveryDatesOrder &pedido) {
        FormPtr<TF_DigitacaoPedidoDetalheDistribuicaoFilho> form(createForm<TF_DigitacaoPedidoDetalheDistribuicaoFilho>(
            &owner, F_DigitacaoPedidoDetalheDistribuicaoFilho));
        struct Limpa
        {
            ~Limpa() { F_DigitacaoPedidoDetalheDistribuicaoFilho = nullptr; }
        } limpa;
        form->SequencialPedidoOrigem = pedido.SequencialPedidoOrigem;
        form->DataEmissaoPedidoOrigem = pedido.DataEmissaoPedidoOrigem;
        form->CodigoClienteOrigem = pedido.CodigoClienteOrigem;
        form->NomeClienteOrigem = pedido.NomeClienteOrigem;
        form->PossuiDistribuicao = pedido.PossuiDistribuicao;
        form->showModal();
    });
}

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
}
