/*
 * Opens one order of the sales summary by driving the order list from code. It reads the order's
 * key from the window's row, creates the list, narrows the list's query to that order and day, and
 * then runs the list's change action, which shows the detail. A scope guard set up before the list
 * exists clears the globals and frees the forms on every way out.
 */
#include "OrderListOpener.h"

#include "U_DigitacaoPedido.h"
#include "U_DigitacaoPedidoDetalhe.h"

#include "framework/FuncoesBanco.h"
#include "framework/NumEdit.h"
#include "sales_summary/U_ResumoVendasLinhaProduto.h"
#include "sales_summary/U_ResumoVendasLinhaProdutoDetalhePedido.h"

#include "platform/db/Query.h"
#include "platform/ui/SpeedButton.h"

#include <QPointer>
#include <QScopeGuard>

void openOrderFromSummary(TF_ResumoVendasLinhaProdutoDetalhePedido &window)
{
    Query &row = *window.Q_Pedidos;
    const QVariant empresa = row.fieldByName(QStringLiteral("CODIGO_EMPRESA")).value();
    const QVariant pedido = row.fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).value();
    // The time of day is dropped, because the filter put into the list's query compares the
    // emission date with a plain equals.
    const QDate emissao = row.fieldByName(QStringLiteral("DATA_EMISSAO")).asDateTime().date();
    TF_ResumoVendasLinhaProduto &summary = currentSummary();

    // A QPointer goes null when its form is deleted, so the guard does not free a list that is
    // already gone.
    QPointer<TF_DigitacaoPedido> list;
    auto release = qScopeGuard([&] {
        // The order detail first (the list's change action has freed it
        // already, clearing the global), then the list; each global is
        // cleared before its form goes.
        if (TF_DigitacaoPedidoDetalhe *detail = F_DigitacaoPedidoDetalhe) {
            F_DigitacaoPedidoDetalhe = nullptr;
            detail->free();
        }
        // The global is cleared only while it still points to this list; another list put there
        // meanwhile is left alone.
        if (F_DigitacaoPedido == list)
            F_DigitacaoPedido = nullptr;
        if (list)
            list->free();
    });
    list = createForm<TF_DigitacaoPedido>(&window, F_DigitacaoPedido);
    list->setOrigem(QStringLiteral("CO"));
    Query &header = *list->MainTable;
    // The query is closed before its text changes. The filters that replace the markers name :DATA
    // and :SEQUENCIAL_PEDIDO, so they go in before the values are bound.
    header.close();
    SubstituiMarcadorSQL(header, QStringLiteral("/*FILTRO_DATA*/"), QStringLiteral(" AND PEDIDO.DATA_EMISSAO = :DATA "));
    SubstituiMarcadorSQL(header, QStringLiteral("/*FILTRO_PEDIDO*/"),
                         QStringLiteral(" AND PEDIDO.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO "));
    header.paramByName(QStringLiteral("SOMENTE_AGUARDANDO_LIBERACAO")).setAsInteger(0);
    // Region and sales team come from the summary's own filter fields, so the list searches within
    // the same selection.
    header.paramByName(QStringLiteral("REGIAO_VENDA")).setAsFloat(summary.NumEdit1->Value());
    header.paramByName(QStringLiteral("CODIGO_EQUIPE_VENDA")).setAsFloat(summary.NumEdit6->Value());
    header.paramByName(QStringLiteral("CONSULTA")).setAsInteger(0);
    header.paramByName(QStringLiteral("CODIGO_EMPRESA")).setValue(empresa);
    header.paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setValue(pedido);
    header.paramByName(QStringLiteral("DATA")).setAsDate(emissao);
    // Both ends of the period are the emission day.
    header.paramByName(QStringLiteral("DATA_FINAL")).setAsDate(emissao);
    header.open();
    // The guard frees the list here; the change action needs a row to work on.
    if (header.isEmpty())
        return;
    // Reopened for the order's company before the change action runs, so the list's parameters
    // belong to the company of this order.
    list->Q_Parametros->close();
    list->Q_Parametros->paramByName(QStringLiteral("codigo_empresa")).setValue(empresa);
    list->Q_Parametros->open();
    // Clicked from code, "&Altera" runs its handler whatever its state: the
    // list disables it for an order of a contract, which opens all the same.
    list->B_AlteraClick(list->B_Altera);
}
