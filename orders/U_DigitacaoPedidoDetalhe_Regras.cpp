// The order detail's rules and state: the client's credit position and
// limits, the SEFAZ switch of the category, the item count, the price-table
// switch and the two-decimal rounding.

#include "U_DigitacaoPedidoDetalhe.h"

#include "OrderRulesCredit.h"
#include "OrderRulesSql.h"

#include "framework/FuncoesBanco.h"
#include "platform/core/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

namespace {

Query *ensureQuery(Query *&query, QObject *owner)
{
    if (!query)
        query = new Query(QStringLiteral("Data_Base"), owner);
    return query;
}

} // namespace

OrderCredit &TF_DigitacaoPedidoDetalhe::credit()
{
    if (!MainTable)
        throw Error(QStringLiteral("O detalhe do pedido não tem pedido aberto."));
    if (!m_credit) {
        m_credit = std::make_shared<OrderCredit>(*MainTable, *ensureQuery(Q_Credito_Cliente, this),
                                                 *ensureQuery(Q_Cliente, this), *ensureQuery(Q_Categoria, this),
                                                 *ensureQuery(Q_Pedidos_Dia, this), Q_Item_Pedido);
    }
    m_credit->replicated = vUtilizaLimiteCreditoRpl.toInt() == 1;
    m_credit->historyRefreshed = vExecutouAtualizacaoLimiteCredCliente;
    return *m_credit;
}

void TF_DigitacaoPedidoDetalhe::AtualizaSituacaoCliente()
{
    OrderCredit &position = credit();
    try {
        position.refresh();
    } catch (...) {
        vExecutouAtualizacaoLimiteCredCliente = position.historyRefreshed;
        throw;
    }
    vExecutouAtualizacaoLimiteCredCliente = position.historyRefreshed;
}

bool TF_DigitacaoPedidoDetalhe::UltrapassouLimiteCredito(const Decimal &valorPendente, bool atualizaItem)
{
    OrderCredit &position = credit();
    const bool exceeds = position.exceedsCredit(valorPendente, atualizaItem);
    vExecutouAtualizacaoLimiteCredCliente = position.historyRefreshed;
    return exceeds;
}

bool TF_DigitacaoPedidoDetalhe::UltrapassouLimitePedido(const Decimal &valorPendente)
{
    OrderCredit &position = credit();
    const bool exceeds = position.exceedsOrderLimit(valorPendente);
    vExecutouAtualizacaoLimiteCredCliente = position.historyRefreshed;
    return exceeds;
}

bool TF_DigitacaoPedidoDetalhe::UltrapassouLimiteDia(const Decimal &valorPendente)
{
    OrderCredit &position = credit();
    const bool exceeds = position.exceedsDayLimit(valorPendente);
    vExecutouAtualizacaoLimiteCredCliente = position.historyRefreshed;
    return exceeds;
}

bool TF_DigitacaoPedidoDetalhe::ativaConsultaSEFAZ(qint64 categoriaPedido)
{
    if (!MainTable)
        return false;
    if (!ConsultaSefazObrigatoria(QStringLiteral("PEDIDO"), MainTable->fieldByName(QStringLiteral("CODIGO_EMPRESA")).asFloat(),
                                  MainTable->fieldByName(QStringLiteral("ID_ENTIDADE_CLIENTE")).asFloat()))
        return false;
    if (categoriaPedido == 0)
        return true;
    RulesQuery q({QStringLiteral("SELECT 1"), QStringLiteral("  FROM KOVRA_VEN.CATEGORIA_PEDIDO C"),
                  QStringLiteral(" WHERE C.SEQUENCIAL_CATEGORIA_PEDIDO = :CATEGORIA_PEDIDO"),
                  QStringLiteral("   AND NVL(C.CONSULTA_SIT_CLIENTE_SEFAZ, 1) = 1")});
    q.number(QStringLiteral("CATEGORIA_PEDIDO"), categoriaPedido);
    return q.open();
}

Decimal TF_DigitacaoPedidoDetalhe::QuantidadeItensPedido(qint64 seqPedido)
{
    RulesQuery q({QStringLiteral("select /*PRG#4189*/ count(1) QTD_ITENS"), QStringLiteral("from   KOVRA_VEN.ITEM_PEDIDO"),
                  QStringLiteral("where  SEQUENCIAL_PEDIDO = :PEDIDO")});
    q.number(QStringLiteral("PEDIDO"), seqPedido);
    return q.open() ? q[QStringLiteral("QTD_ITENS")].asDecimal() : Decimal(0);
}

bool TF_DigitacaoPedidoDetalhe::ValidaTabelaPreco()
{
    const QVariant value = ConfigKovra(QStringLiteral("UTILIZA_TABELA_PRECO"));
    bool ok = false;
    return !value.isNull() && value.toString().toDouble(&ok) == 1 && ok;
}

Decimal TF_DigitacaoPedidoDetalhe::Truncar(const Decimal &Valor)
{
    // Positive values round half up at two decimals; negative ones are cut
    // toward zero, as the routine has always answered.
    return Valor.isNegative() ? Valor.truncated(2) : Valor.rounded(2, Decimal::Rounding::HalfAwayFromZero);
}
