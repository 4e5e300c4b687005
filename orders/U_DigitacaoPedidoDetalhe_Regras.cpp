// The order detail's rules and state: the client's credit position and
// limits, the SEFAZ switch of the category, the item count, the price-table
// switch and the two-decimal rounding.

#include "U_DigitacaoPedidoDetalhe.h"

#include "OrderRecord.h"
#include "OrderRulesCredit.h"
#include "OrderRulesSql.h"
#include "OrderSeams.h"

#include "framework/FuncoesBanco.h"
#include "framework/HelperRoutines.h"
#include "platform/core/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBMemo.h"
#include "platform/ui/DBText.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/SpeedButton.h"

#include <QCheckBox>
#include <QFrame>
#include <QPalette>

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

// ---- Control state and status colour -------------------------------------------

namespace {

// A locked edit field has the menu colour, an editable one the window colour.
void setFieldState(QWidget *w, bool enabled)
{
    if (!w)
        return;
    w->setEnabled(enabled);
    QPalette palette = w->palette();
    palette.setColor(QPalette::Base, enabled ? QColor(Qt::white) : QColor(0xF0, 0xF0, 0xF0));
    w->setPalette(palette);
}

void enable(QWidget *w, bool enabled)
{
    if (w)
        w->setEnabled(enabled);
}

// A derived column of the list's header; a header without it reads empty.
QString headerText(Query *header, const char *column)
{
    const Field *field = header ? header->findField(QLatin1String(column)) : nullptr;
    return field ? field->asString() : QString();
}

int headerInt(Query *header, const char *column)
{
    const Field *field = header ? header->findField(QLatin1String(column)) : nullptr;
    return field ? field->asInteger() : 0;
}

} // namespace

QString TF_DigitacaoPedidoDetalhe::origemLista() const
{
    OrderListSeam *list = CurrentOrderList::find();
    return list ? list->origem() : QString();
}

bool TF_DigitacaoPedidoDetalhe::PossuiPedidosFilhos()
{
    if (!MainTable || !MainTable->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO_ORIGEM")).isNull())
        return false;
    if (headerInt(MainTable, "DISTRIBUICAO_REDE") != 1 && headerInt(MainTable, "DISTRIBUIR_PEDIDO_FILHO") != 1)
        return false;
    RulesQuery q({QStringLiteral("SELECT 1 FROM KOVRA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO_ORIGEM = :SEQUENCIAL_PEDIDO")});
    q.field(QStringLiteral("SEQUENCIAL_PEDIDO"), MainTable->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")));
    return q.open();
}

bool TF_DigitacaoPedidoDetalhe::PedidoFilhoDistribuido()
{
    if (!MainTable || MainTable->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO_ORIGEM")).isNull())
        return false;
    RulesQuery q({QStringLiteral("SELECT NVL(DISTRIBUICAO_REDE,0) + NVL(DISTRIBUIR_PEDIDO_FILHO, 0) DISTRIBUICAO_REDE "),
                  QStringLiteral("  FROM KOVRA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO")});
    q.field(QStringLiteral("SEQUENCIAL_PEDIDO"), MainTable->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO_ORIGEM")));
    return q.open() && q[QStringLiteral("DISTRIBUICAO_REDE")].asInteger() == 1;
}

void TF_DigitacaoPedidoDetalhe::LiberaObservacoesPedidoFilho()
{
    if (!PedidoFilhoDistribuido())
        return;
    for (QWidget *memo : {static_cast<QWidget *>(DBMemo1), static_cast<QWidget *>(DBMemo2),
                          static_cast<QWidget *>(DBMemo3), static_cast<QWidget *>(DBMemo5)})
        enable(memo, true);
}

void TF_DigitacaoPedidoDetalhe::HabilitaCondicaoPagamento()
{
    if (!MainTable)
        return;
    const bool noItems =
        QuantidadeItensPedido(MainTable->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).asDecimal().truncated(0).toString().toLongLong())
        <= Decimal(0);
    setFieldState(DBEdit6, noItems);
    enable(B_CondicaoPagamento, noItems);
}

void TF_DigitacaoPedidoDetalhe::AtualizaEstadoControles()
{
    // Ends silently at the first error, leaving the controls as far as it got.
    try {
        const QString origem = origemLista();
        if (origem != QStringLiteral("CA") && origem != QStringLiteral("BO")) {
            // A consultation: everything locked but leaving and the payment history.
            HabilitaControles(this, false);
            enable(B_Sair, true);
            enable(btnSituacaoPagamento, true);
            return;
        }
        if (!MainTable)
            return;
        const bool fechado = headerInt(MainTable, "FECHADO") == 1;
        const QString condicao = headerText(MainTable, "CONDICAO_PEDIDO");
        const bool childOrder = !MainTable->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO_ORIGEM")).isNull();
        const bool distributed = headerInt(MainTable, "DISTRIBUICAO_REDE") == 1
                                 || headerInt(MainTable, "DISTRIBUIR_PEDIDO_FILHO") == 1;
        const bool editable = !fechado && condicao != QStringLiteral("FATURADO") && condicao != QStringLiteral("CANCELADO")
                              && (headerInt(MainTable, "PEDIDO_REFATURADO") != 1 || origem == QStringLiteral("BO"));
        if (editable) {
            if (B_FecharPedido)
                B_FecharPedido->setText(QStringLiteral("&Fechar"));
            if (!childOrder)
                HabilitaControles(this, true);
            if (ckbDistribuicaoRede) {
                if (childOrder)
                    ckbDistribuicaoRede->setEnabled(false);
                else if (Q_Cliente && Q_Cliente->isActive())
                    ckbDistribuicaoRede->setEnabled(!Q_Cliente->fieldByName(QStringLiteral("CGC_MATRIZ")).isNull());
                else
                    ckbDistribuicaoRede->setEnabled(true);
            }
            const bool inserting = MainTable->state() == DatasetState::Insert;
            setFieldState(DBEdit9, inserting);
            enable(b_secao, inserting);
            HabilitaCondicaoPagamento();
            const bool noItems = !Q_Item_Pedido || !Q_Item_Pedido->isActive() || Q_Item_Pedido->isEmpty();
            setFieldState(DBEdit5, noItems);
            enable(B_TabelaPreco, noItems);
        } else {
            if (fechado) {
                if (B_FecharPedido)
                    B_FecharPedido->setText(QStringLiteral("&Reabrir"));
                HabilitaControles(this, false);
                enable(cxGridItens, true);
                enable(btnSituacaoPagamento, true);
            }
            enable(B_Sair, true);
            enable(B_FecharPedido,
                   !(condicao == QStringLiteral("FATURADO") || (condicao == QStringLiteral("CANCELADO") && !distributed)));
            exibeMensagem = false;
            RulesQuery denied({QStringLiteral(" SELECT /*PRG#270*/ f.situacao"),
                               QStringLiteral("   FROM kovra_mat.nota_saida n, kovra_nfe.nota_fiscal f"),
                               QStringLiteral("  WHERE n.sequencial_nota_saida = f.sequencial_nota"),
                               QStringLiteral("    AND f.situacao = 'D'"),
                               QStringLiteral("    AND n.sequencial_pedido = :sequencial_pedido")});
            denied.field(QStringLiteral("sequencial_pedido"), MainTable->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")));
            if (denied.open()) {
                enable(DBMemo5, true);
                enable(B_Grava, true);
                exibeMensagem = true;
            }
        }
        if (!MainTable->fieldByName(QStringLiteral("ID_ESPECIE_COBRANCA")).isNull() && !fechado) {
            RulesQuery species({QStringLiteral("SELECT COUNT(DISTINCT EC.ID_ESPECIE_COBRANCA) QTDE"),
                                QStringLiteral("  FROM KOVRA_FIN.ESPECIE_COBRANCA_CLIENTE EC"),
                                QStringLiteral(" WHERE EC.CODIGO_CLIENTE = :CODIGO_CLIENTE"),
                                QStringLiteral("   AND KOVRA_FIN.PKG_ESPECIE_COBRANCA.ESPECIE_COBRANCA_PERMITIDA("
                                               "EC.ID_ESPECIE_COBRANCA, :SEQUENCIAL_CONDICAO_PAGAMENTO) = 1")});
            species.field(QStringLiteral("CODIGO_CLIENTE"), MainTable->fieldByName(QStringLiteral("CODIGO_CLIENTE")))
                .field(QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO"),
                       MainTable->fieldByName(QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO")));
            especie_pagamento_cliente = species.open() ? species[QStringLiteral("QTDE")].asInteger() : 0;
            OrderListSeam *list = CurrentOrderList::find();
            const int buscaEspecie =
                list ? list->parameters().fieldByName(QStringLiteral("BUSCA_ESPECIE_COBRANCA_VENDA")).asInteger() : 0;
            const bool speciesFree = especie_pagamento_cliente != 1 && !childOrder && buscaEspecie == 0;
            setFieldState(DBEdit11, speciesFree);
            enable(B_EspeciePagamento, speciesFree);
        }
        if (childOrder) {
            enable(B_FecharPedido, false);
            if (condicao != QStringLiteral("FATURADO")) {
                if (CheckBox1)
                    CheckBox1->setChecked(!MainTable->fieldByName(QStringLiteral("DATA_ENTREGA")).isNull());
                enable(pnlDataEntrega, true);
                enable(AdrockDBDateTimeEdit1, true);
            }
        }
        LiberaObservacoesPedidoFilho();
    } catch (const std::exception &) {
    }
}

void TF_DigitacaoPedidoDetalhe::atualizaCorSituacaoPedido()
{
    if (!MainTable || !txtSituacaoPedido)
        return;
    const std::optional<QColor> colour = orderDetailStatusColor(headerText(MainTable, "SITUACAO_PED"));
    if (!colour)
        return;
    QPalette palette = txtSituacaoPedido->palette();
    palette.setColor(QPalette::Window, *colour);
    txtSituacaoPedido->setAutoFillBackground(true);
    txtSituacaoPedido->setPalette(palette);
}

void TF_DigitacaoPedidoDetalhe::atualizaSituacao()
{
    if (MainTable && Q_BuscaSituacao) {
        Q_BuscaSituacao->close();
        Q_BuscaSituacao->paramByName(QStringLiteral("SEQUENCIAL_PEDIDO"))
            .setAsDecimal(MainTable->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).asDecimal());
        Q_BuscaSituacao->open();
        if ((MainTable->state() == DatasetState::Edit || MainTable->state() == DatasetState::Insert)
            && !Q_BuscaSituacao->isEmpty()) {
            for (const char *column : {"SITUACAO_PED", "CONDICAO_PEDIDO"})
                MainTable->fieldByName(QLatin1String(column))
                    .setValue(Q_BuscaSituacao->fieldByName(QLatin1String(column)).value());
        }
    }
    atualizaCorSituacaoPedido();
    AtualizaEstadoControles();
}
