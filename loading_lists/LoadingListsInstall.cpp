/*
 * Connects the order screens to the two loading-list forms. The installed callback picks a form by
 * the requested kind, sets its filter, optionally narrows its order queries and runs it modally.
 */
#include "LoadingListsInstall.h"

#include "U_AdicionaPedidoRomaneio.h"
#include "U_AdicionaPedidoRomaneioCarregamento.h"

#include "framework/FuncoesBanco.h"
#include "orders/OrderDialogs.h"
#include "platform/db/Query.h"

namespace LoadingLists {

namespace {

// T is deduced from the global pointer passed in, so that argument alone selects the form class.
template <class T>
void openForm(Form &owner, T *&global, const QString &vFiltro, bool filterShownOrders)
{
    FormPtr<T> form(createForm<T>(&owner, global));
    form->vFiltro_digitacao_pedido = vFiltro;
    if (filterShownOrders) {
        // Keeps only orders whose key is stored in CLAUSULA_IN under CHAVE 2; with no such rows,
        // EXISTS matches no order.
        const QString condition =
            QStringLiteral(" AND EXISTS (SELECT 1 FROM KOVRA.CLAUSULA_IN WHERE CHAVE = 2 AND NUMERO = PD.SEQUENCIAL_PEDIDO) ");
        SubstituiMarcadorSQL(*form->Q_PedidosRegiao, QStringLiteral("/*FILTRO_PEDIDOS*/"), condition);
        SubstituiMarcadorSQL(*form->Q_PedidosEquipe, QStringLiteral("/*FILTRO_PEDIDOS*/"), condition);
    }
    form->showModal();
}

} // namespace

void install()
{
    OrderDialogs::loadingLists().install(
        [](Form &owner, OrderDialogs::LoadingListForm which, const QString &vFiltro, bool filterShownOrders) {
            // Any kind other than LoadingOrder opens the plain form.
            if (which == OrderDialogs::LoadingListForm::LoadingOrder)
                openForm(owner, F_AdicionaPedidoRomaneioCarregamento, vFiltro, filterShownOrders);
            else
                openForm(owner, F_AdicionaPedidoRomaneio, vFiltro, filterShownOrders);
        });
}

void uninstall()
{
    OrderDialogs::loadingLists().uninstall();
}

} // namespace LoadingLists
