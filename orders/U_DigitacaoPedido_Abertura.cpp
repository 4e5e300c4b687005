// Opening a new or the chosen order of the list in the order detail.

#include "U_DigitacaoPedido.h"

#include "OrderDetailSpare.h"
#include "OrderRecord.h"
#include "U_DigitacaoPedidoDetalhe.h"

#include "framework/FuncoesBanco.h"

#include "platform/db/Query.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SpeedButton.h"

#include <QAction>

namespace {

// Creates the order detail, owned by the list, into its global, as both
// actions do (the spare built while the user read the list, when there is one).
TF_DigitacaoPedidoDetalhe *createDetail(TF_DigitacaoPedido &list)
{
    TF_DigitacaoPedidoDetalhe *detail = createOrderDetail(&list);
    detail->realiza_consulta = 1;
    if (detail->btnHabilitaPedido)
        detail->btnHabilitaPedido->setEnabled(false);
    return detail;
}

// Frees the detail an action created, once: the global is cleared first, so
// a caller that frees F_DigitacaoPedidoDetalhe afterwards finds nothing. The
// next order's detail is then built while the user is back on the list.
void freeDetail(QPointer<TF_DigitacaoPedidoDetalhe> &detail)
{
    if (F_DigitacaoPedidoDetalhe == detail)
        F_DigitacaoPedidoDetalhe = nullptr;
    if (detail)
        detail->free();
    prepareOrderDetail();
}

QString fieldText(Query &q, const char *name)
{
    return q.fieldByName(QString::fromLatin1(name)).asString();
}

} // namespace

void TF_DigitacaoPedido::B_NovoClick(QObject *)
{
    QPointer<TF_DigitacaoPedidoDetalhe> detail = createDetail(*this);
    auto release = qScopeGuard([&] { freeDetail(detail); });
    novo = true;
    altera = false;
    detail->NovoRegistro(*MainTable);
    const double key = MainTable->isActive() && !MainTable->isEmpty()
                           ? MainTable->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).asFloat()
                           : 0;
    searchAgainKeeping(key);
}

void TF_DigitacaoPedido::B_AlteraClick(QObject *Sender)
{
    TF_EntryGrid5::B_AlteraClick(Sender);
    if (!MainTable->isActive() || MainTable->isEmpty())
        return;

    Query &m = *MainTable;
    Log = QStringLiteral("(Alteração): Pedido: ") + fieldText(m, "NUMERO_PEDIDO") + QStringLiteral(" - Usuário: ")
          + UsuarioBanco() + QStringLiteral("; Data: ") + DataHoraServidor().date().toString(QStringLiteral("dd/MM/yyyy"))
          + QStringLiteral("; Cliente: ") + fieldText(m, "CODIGO_CLIENTE") + QStringLiteral("-")
          + fieldText(m, "NOME_FANTASIA_CLIENTE") + QStringLiteral("; Agente: ") + fieldText(m, "CODIGO_REPRESENTANTE")
          + QStringLiteral("-") + fieldText(m, "NOME_FANTASIA_REPRESENTANTE") + QStringLiteral("; Valor: ")
          + fieldText(m, "VALOR_TOTAL") + QStringLiteral("; Cond Pagto: ") + fieldText(m, "CODIGO_CONDICAO_PAGAMENTO")
          + QStringLiteral("-") + fieldText(m, "DESCRICAO_CONDICAO_PAGAMENTO") + QStringLiteral("; Peso: ")
          + fieldText(m, "PESO") + QStringLiteral("; Qtde Itens: ") + fieldText(m, "QUANTIA_ITENS")
          + QStringLiteral("; Categoria Pedido: ") + fieldText(m, "SEQUENCIAL_CATEGORIA_PEDIDO");

    BuscaPermissaoUsuario();
    QPointer<TF_DigitacaoPedidoDetalhe> detail = createDetail(*this);
    auto release = qScopeGuard([&] { freeDetail(detail); });
    const double key = m.fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).asFloat();

    bool refused = false;
    if (m_origem != QStringLiteral("CA")) {
        detail->AlteraRegistro(m);
    } else {
        const bool expedited = fieldText(m, "CONDICAO_PEDIDO") == OrderCondition::Dispatched
                               || m.fieldByName(QStringLiteral("MODO_EMBARQUE")).asFloat() > 0;
        const bool approved = fieldText(m, "CATG_NECESSITA_APROVACAO") == QStringLiteral("S")
                              && fieldText(m, "SITUACAO") == QString(OrderSituation::Approved)
                              && fieldText(m, "SITUACAO_PED") == orderStatusText(OrderStatus::Aprovado);
        const auto right = [this](const char *name) {
            return Q_VerificaPermissao->fieldByName(QString::fromLatin1(name)).asInteger() == 1;
        };
        if (expedited && !right("ALTERAR_PEDIDOS")) {
            showMessage(QStringLiteral("ATENÇÃO! Usuário sem permissão para alterar pedido Expedido! Verifique as permissões do "
                                       "funcionário!"),
                        QString(), MessageIcon::Warning);
            refused = true;
        } else if (!expedited && approved && !right("ALTERA_PEDIDO_APROVADO")) {
            showMessage(QStringLiteral("ATENÇÃO! Usuário sem permissão para alterar pedido Aprovado! Verifique as permissões do "
                                       "funcionário!"),
                        QString(), MessageIcon::Warning);
            refused = true;
        } else {
            altera = true;
            novo = false;
            detail->AlteraRegistro(m);
        }
    }
    searchAgainKeeping(key);
    // Refused: "&Altera" stays off until the focus moves to another order.
    if (refused) {
        B_Altera->setEnabled(false);
        Altera1->setEnabled(false);
    }
}
