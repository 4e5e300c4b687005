// The order detail's items: the item dataset's events (the save chain of
// OrderItemPosting with the form's side of it), the item actions that open
// the item dialog, and the item buttons' state after each scroll.

#include "U_DigitacaoPedidoDetalhe.h"

#include "OrderDialogs.h"
#include "OrderItemDecimals.h"
#include "OrderItemPosting.h"
#include "OrderItemSql.h"
#include "OrderSeams.h"
#include "TLiberacaoTelaPedido.h"

#include "framework/FuncoesBanco.h"
#include "framework/HelperRoutines.h"
#include "platform/core/Decimal.h"
#include "platform/core/Format.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/KeptQuery.h"
#include "platform/db/Query.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DataGridColumn.h"
#include "platform/ui/HandlerGuard.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ModalResult.h"
#include "platform/ui/SpeedButton.h"

#include <QAction>
#include <QColor>
#include <QGroupBox>
#include <QHash>
#include <QPalette>
#include <QMultiHash>
#include <QTimer>

#include <iterator>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

// What the item save chain needs of the form.
class DetailItemHost : public OrderItemHost
{
public:
    explicit DetailItemHost(TF_DigitacaoPedidoDetalhe &form) : f(form) {}

    Query &header() override { return *f.MainTable; }
    Query &items() override { return *f.Q_Item_Pedido; }
    Query &priceRow() override { return *f.Q_PPL_TABELA_PRECO; }
    OrderListSeam &list() override { return CurrentOrderList::current(); }
    OrderItemSettings settings() override
    {
        OrderItemSettings s;
        s.limiteItensPedido = f.limite_itens_pedido;
        s.codigoPaisEmpresa = f.v_codigo_pais_empresa;
        s.totalItensNota = f.v_total_itens_nota;
        s.exigeInfPedidoCompraXML = f.vExigeInfPedidoCompraXML;
        s.exigeInfQtdeAuxiliar = f.vExigeInfQtdeAuxiliar;
        s.sequencialLinha = f.sequencial_linha;
        s.modificaItem = f.modifica_item;
        return s;
    }
    qint64 oldSequencialProduto() override { return f.old_sequencial_produto; }
    void setOldSequencialProduto(qint64 produto) override { f.old_sequencial_produto = produto; }
    void clearCreditHistoryDone() override { f.vExecutouAtualizacaoLimiteCredCliente = false; }
    void setNecessitaAprovacao(bool value) override { f.necessitaAprovacao = value; }
    bool ValidaTabelaPreco() override { return f.ValidaTabelaPreco(); }
    Decimal QuantidadeItensPedido(qint64 seqPedido) override { return f.QuantidadeItensPedido(seqPedido); }
    void reopenAgent() override
    {
        Query &agent = *f.Q_PercentualAgente;
        agent.close();
        agent.paramByName(QStringLiteral("CODIGO_REPRESENTANTE"))
            .setAsDecimal(header().fieldByName(QStringLiteral("CODIGO_REPRESENTANTE")).asDecimal());
        agent.open();
    }
    QString calculoFaturamento() override
    {
        // The append runs the after-scroll right after the after-insert: it
        // takes this reading instead of reading the setting again.
        const QString metodo = ConfigKovra(QStringLiteral("CALCULO_FATURAMENTO")).toString();
        f.m_calculoFaturamentoDaInsercao = metodo;
        return metodo;
    }
    void closeCreditPosition() override { f.Q_Credito_Cliente->close(); }
    QString clientLimitKind() override
    {
        // An open position was read by the credit check with the client row.
        Query &client = *f.Q_Cliente;
        if (f.Q_Credito_Cliente->isActive() && client.isActive())
            return client.isEmpty() ? QString() : client.fieldByName(QStringLiteral("TIPO_LIMITE_PEDIDO")).asString();
        client.close();
        client.paramByName(QStringLiteral("CODIGO_ENTIDADE"))
            .setAsDecimal(header().fieldByName(QStringLiteral("CODIGO_ENTIDADE_CLIENTE")).asDecimal());
        if (Param *empresa = client.params().findParam(QStringLiteral("CODIGO_EMPRESA")))
            empresa->setAsDecimal(header().fieldByName(QStringLiteral("CODIGO_EMPRESA")).asDecimal());
        client.open();
        return client.isEmpty() ? QString() : client.fieldByName(QStringLiteral("TIPO_LIMITE_PEDIDO")).asString();
    }
    bool UltrapassouLimiteCredito(const Decimal &v, bool atualizaItem) override
    {
        return f.UltrapassouLimiteCredito(v, atualizaItem);
    }
    bool UltrapassouLimitePedido(const Decimal &v) override { return f.UltrapassouLimitePedido(v); }
    bool UltrapassouLimiteDia(const Decimal &v) override { return f.UltrapassouLimiteDia(v); }
    void refreshWeight() override { f.reopenWeight(); }
    void HabilitaCondicaoPagamento() override { f.HabilitaCondicaoPagamento(); }
    bool returnNotePanelVisible() override { return f.pnlNotaDevolucao && !f.pnlNotaDevolucao->isHidden(); }
    void refreshCredit() override { f.AtualizaSituacaoCliente(); }
    void saveHeaderInTransaction() override
    {
        // The header is written inside the delete's transaction and committed
        // with it: the form's save would commit that transaction half-way.
        Query &h = header();
        if (h.state() == DatasetState::Edit || h.state() == DatasetState::Insert)
            h.post();
        if (h.cachedUpdates())
            h.applyUpdates();
        if (f.OnCommit)
            f.OnCommit(0);
        h.edit();
    }

private:
    TF_DigitacaoPedidoDetalhe &f;
};

OrderItemPosting &TF_DigitacaoPedidoDetalhe::itemPosting()
{
    if (!m_itemPosting) {
        m_itemHost = std::make_shared<DetailItemHost>(*this);
        m_itemPosting = std::make_shared<OrderItemPosting>(*m_itemHost);
    }
    return *m_itemPosting;
}

namespace {

// The item columns' masks; the totals' are those of an order in the national
// currency (one priced in the foreign currency shows them with 3 places).
constexpr std::pair<const char *, const char *> itemMasks[] = {
    {"DESCONTO", "#,###,###,##0.00"},          {"VALOR_UNITARIO", "###,##0.0000"},
    {"VALOR_UNITARIO_FATURAMENTO", "###,##0.0000"}, {"PRECO_CUSTO", "###,##0.00"},
    {"PESO_MINIMO_EXPEDICAO", "###,##0.00"},   {"VALOR_TOTAL_FATURAMENTO", "###,##0.00"},
    {"QUANTIDADE_FATURAMENTO", "###,###0.000"}, {"QUANTIDADE_AUXILIAR", "###,###0.000"},
    {"QUANTIDADE_EXPEDIDO", "###,###0.000"},   {"PESO_ITEM", "###,###0.000"},
    {"QUANTIDADE_ITEM", "###,##0.#"}};
constexpr std::pair<const char *, const char *> itemTotalMasks[] = {{"VALOR_TOTAL", "#,###,###,##0.00"},
                                                                     {"VALOR_TOTAL_GERAL_PEDIDO", "###,##0.00"}};
constexpr const char *foreignTotalMasks[] = {"###,###0.000", "###,##0.000"};
constexpr const char *grossWeightMask = "#,###,###,##0.000";

} // namespace

void TF_DigitacaoPedidoDetalhe::bindItemHandlers()
{
    // The first opening's figures are drawn once, in their format.
    for (const auto &[name, mask] : itemMasks)
        Q_Item_Pedido->declareDisplayFormat(QLatin1String(name), QLatin1String(mask));
    for (const auto &[name, mask] : itemTotalMasks)
        Q_Item_Pedido->declareDisplayFormat(QLatin1String(name), QLatin1String(mask));
    Q_Peso->declareDisplayFormat(QStringLiteral("PESO_BRUTO"), QLatin1String(grossWeightMask));
    Q_Item_Pedido->beforeOpen = [this](Query &q) { Q_Item_PedidoBeforeOpen(q); };
    Q_Item_Pedido->afterOpen = [this](Query &q) { Q_Item_PedidoAfterOpen(q); };
    Q_Item_Pedido->beforeInsert = [this](Query &q) { Q_Item_PedidoBeforeInsert(q); };
    Q_Item_Pedido->afterInsert = [this](Query &q) { Q_Item_PedidoAfterInsert(q); };
    Q_Item_Pedido->beforePost = [this](Query &q) { Q_Item_PedidoBeforePost(q); };
    Q_Item_Pedido->afterPost = [this](Query &q) { Q_Item_PedidoAfterPost(q); };
    Q_Item_Pedido->beforeDelete = [this](Query &q) { Q_Item_PedidoBeforeDelete(q); };
    Q_Item_Pedido->afterDelete = [this](Query &q) { Q_Item_PedidoAfterDelete(q); };
    Q_Item_Pedido->afterScroll = [this](Query &q) { Q_Item_PedidoAfterScroll(q); };
    Q_Peso->afterOpen = [](Query &q) {
        if (Field *peso = q.findField(QStringLiteral("PESO_BRUTO")))
            peso->setDisplayFormat(QLatin1String(grossWeightMask));
    };
    connectGuarded(B_Adiciona, &QAbstractButton::clicked, this, [this] { B_AdicionaClick(B_Adiciona); });
    connectGuarded(B_Altera, &QAbstractButton::clicked, this, [this] { B_AlteraClick(B_Altera); });
    connectGuarded(B_Exclui, &QAbstractButton::clicked, this, [this] { B_ExcluiClick(B_Exclui); });
    if (Adiciona2)
        connectGuarded(Adiciona2, &QAction::triggered, this, [this] { B_AdicionaClick(Adiciona2); });
    if (Exclui2)
        connectGuarded(Exclui2, &QAction::triggered, this, [this] { B_ExcluiClick(Exclui2); });
    connectGuarded(cxGridItens, &DataGrid::cellDoubleClicked, this, [this] { cxGridItensDBTVDblClick(cxGridItens); });
    connectGuarded(btnLiberarPrecoVenda, &QAbstractButton::clicked, this,
                   [this] { btnLiberarPrecoVendaClick(btnLiberarPrecoVenda); });
    connectGuarded(btnHabilitaPedido, &QAbstractButton::clicked, this,
                   [this] { btnHabilitaPedidoClick(btnHabilitaPedido); });
    connectGuarded(btnListaCortesProdutos, &QAbstractButton::clicked, this,
                   [this] { btnListaCortesProdutosClick(btnListaCortesProdutos); });
    connectGuarded(btnCortarProdutoPedido, &QAbstractButton::clicked, this,
                   [this] { btnCortarProdutoPedidoClick(btnCortarProdutoPedido); });
    if (btnCalcular)
        connectGuarded(btnCalcular, &QAbstractButton::clicked, this, [this] { btnCalcularClick(btnCalcular); });
    if (ListadeCortesdeProdutos1)
        connectGuarded(ListadeCortesdeProdutos1, &QAction::triggered, this,
                       [this] { btnListaCortesProdutosClick(ListadeCortesdeProdutos1); });
    if (CortarProduto1)
        connectGuarded(CortarProduto1, &QAction::triggered, this,
                       [this] { btnCortarProdutoPedidoClick(CortarProduto1); });
    if (edtQuantidadePrevista)
        controlEvents(edtQuantidadePrevista).onExit = [this](QObject *s) { edtQuantidadePrevistaExit(s); };
    cxGridItens->onCellStyle = [this](DataGrid &grid, DataGridCell &cell) { cxGridItensDBTVCustomDrawCell(grid, cell); };
    if (DataGridColumn *numeroItens = cxGridItens->columnByFieldName(QStringLiteral("QUANTIDADE_ITEM_FATOR")))
        numeroItens->setHint(QStringLiteral("Base de calculo para variação de preços por unidade vendida"));
    bindDeliveryHandlers();
}

// ---- The item dataset's events ----------------------------------------------------

void TF_DigitacaoPedidoDetalhe::Q_Item_PedidoBeforeOpen(Query &DataSet)
{
    if (ConfigKovra(QStringLiteral("CODIGO_PAIS_EMPRESA")).toString() == QLatin1String("5860"))
        DataSet.paramByName(QStringLiteral("V_INDICE_DOLAR")).setValue(CodigoIndiceTabelaPreco);
    else
        CodigoIndiceTabelaPreco = 0;
}

namespace {
void forgetPriceRows(MinimumPriceColumn &column);
} // namespace

void TF_DigitacaoPedidoDetalhe::Q_Item_PedidoAfterOpen(Query &DataSet)
{
    auto format = [&DataSet](const char *name, const char *mask) {
        if (Field *field = DataSet.findField(QLatin1String(name)))
            field->setDisplayFormat(QLatin1String(mask));
    };
    for (const auto &[name, mask] : itemMasks)
        format(name, mask);
    // An order priced in the foreign currency shows its totals with 3 places.
    const bool foreign = ConfigKovra(QStringLiteral("CODIGO_PAIS_EMPRESA")).toString() == QLatin1String("5860")
                         && ConfigKovra(QStringLiteral("MOEDA_ESTRANGEIRA1")).toLongLong() == CodigoIndiceTabelaPreco;
    for (size_t i = 0; i < std::size(itemTotalMasks); ++i)
        format(itemTotalMasks[i].first, foreign ? foreignTotalMasks[i] : itemTotalMasks[i].second);
    OrderListSeam *list = CurrentOrderList::find();
    if (list && list->vExibirQtdeNegociadaMixProduto() && MainTable && MainTable->isActive()) {
        const Decimal total = DataSet.isEmpty()
                                  ? Decimal(0)
                                  : DataSet.fieldByName(QStringLiteral("TOTAL_QUANTIDADE_ITEM")).asDecimal();
        const Decimal restante =
            restanteMix(MainTable->fieldByName(QStringLiteral("QUANTIDADE_PREVISTA")).asDecimal(), total);
        // Written only when it moved: items opened as they were must leave
        // the header untouched, so that leaving asks nothing.
        Field &restanteMix = MainTable->fieldByName(QStringLiteral("RESTANTE_MIX_PRODUTO"));
        if (restanteMix.asDecimal() != restante) {
            if (MainTable->state() == DatasetState::Browse)
                MainTable->edit();
            restanteMix.setAsDecimal(restante);
        }
    }
    // Items opened anew are priced anew.
    if (m_precoMinimoGrade)
        forgetPriceRows(*m_precoMinimoGrade);
    AtualizaPrecoMinimoGrade();
}

void TF_DigitacaoPedidoDetalhe::Q_Item_PedidoBeforeInsert(Query &)
{
    itemPosting().beforeInsert();
}

void TF_DigitacaoPedidoDetalhe::Q_Item_PedidoAfterInsert(Query &DataSet)
{
    m_calculoFaturamentoDaInsercao.clear();
    try {
        itemPosting().afterInsert();
    } catch (...) {
        // No after-scroll follows a failed insert: the reading is not kept.
        m_calculoFaturamentoDaInsercao.clear();
        throw;
    }
    // The statement gives the order's total on the rows it read; a new row
    // shows the total of the items as they stand, those saved since the
    // items were read included, so the item dialog shows it while typing.
    const Field *valor = DataSet.findField(QStringLiteral("VALOR_TOTAL"));
    const Field *rotulo = DataSet.findField(QStringLiteral("ROTULO"));
    Field *totalPedido = DataSet.findField(QStringLiteral("VALOR_TOTAL_GERAL_PEDIDO"));
    if (!valor || !rotulo || !totalPedido)
        return;
    const int novo = DataSet.recNo() - 1;
    Decimal total;
    for (int row = 0; row < DataSet.recordCount(); ++row)
        if (row != novo && DataSet.valueAt(row, rotulo->index()).toString() != QLatin1String("CANCELADO"))
            total += DataSet.decimalAt(row, valor->index());
    totalPedido->setAsDecimal(total);
}

void TF_DigitacaoPedidoDetalhe::Q_Item_PedidoBeforePost(Query &)
{
    itemPosting().beforePost();
}

void TF_DigitacaoPedidoDetalhe::Q_Item_PedidoAfterPost(Query &)
{
    itemPosting().afterPost();
}

void TF_DigitacaoPedidoDetalhe::Q_Item_PedidoBeforeDelete(Query &)
{
    itemPosting().beforeDelete();
}

void TF_DigitacaoPedidoDetalhe::Q_Item_PedidoAfterDelete(Query &)
{
    itemPosting().afterDelete();
}

// ---- The item actions ----------------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::reopenItems()
{
    Q_Item_Pedido->close();
    Q_Item_Pedido->paramByName(QStringLiteral("SEQUENCIAL_PEDIDO"))
        .setAsDecimal(MainTable->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).asDecimal());
    Q_Item_Pedido->open();
}

void TF_DigitacaoPedidoDetalhe::reopenWeight()
{
    Q_Peso->close();
    Q_Peso->paramByName(QStringLiteral("sequencial_pedido"))
        .setAsDecimal(MainTable->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).asDecimal());
    Q_Peso->open();
}

namespace {

void paintEdit(DBEdit *edit, bool enabled)
{
    if (!edit)
        return;
    edit->setEnabled(enabled);
    QPalette palette = edit->palette();
    // clMenu for a locked field, clWindow for an editable one.
    palette.setColor(QPalette::Base, enabled ? QColor(Qt::white) : QColor(240, 240, 240));
    edit->setPalette(palette);
}

bool editingHeader(const Query *header)
{
    return header && (header->state() == DatasetState::Edit || header->state() == DatasetState::Insert);
}

} // namespace

// An order that may still be changed is saved before its items are touched;
// one that may not (closed, a child, invoiced...) has its header edits
// dropped instead, so the save's checks never stand in the way of an item.
// Either way the header is back in edit.
void TF_DigitacaoPedidoDetalhe::saveOrCancelHeader()
{
    if (alterarPedido())
        Grava();
    else
        MainTable->cancel();
    MainTable->edit();
}

// The first item fixes the order's agent and client.
void TF_DigitacaoPedidoDetalhe::updatePartyFields()
{
    const bool free = Q_Item_Pedido->isEmpty();
    paintEdit(DBEdit1, free);
    paintEdit(DBEdit4, free);
    B_Cliente->setEnabled(free);
    bool agent = free;
    if (free && vFiltro_digitacao_pedido == QLatin1String("E") && vRepresentanteDigitando)
        agent = vTipoRepresentante == QLatin1String("S") || vTipoRepresentante == QLatin1String("G");
    b_representante->setEnabled(agent);
}

void TF_DigitacaoPedidoDetalhe::B_AdicionaClick(QObject *)
{
    OrderListSeam *list = CurrentOrderList::find();
    if (list && list->vExibirQtdeNegociadaMixProduto()) {
        const QString prevista = edtQuantidadePrevista ? edtQuantidadePrevista->text().trimmed() : QString();
        if (prevista.isEmpty() || prevista == QLatin1String("0")) {
            showMessage(QStringLiteral("Por favor Informe a Quantidade Prevista, não pode ser 0"), QString(),
                        MessageIcon::Information);
            abortAction();
        }
    }
    // Ceilings and imposed discounts as the terms stand before the new item.
    Visualiza_Descontos();
    if (m_itemActionRunning)
        return;
    m_itemActionRunning = true;
    try {
        if (B_Adiciona->isEnabled()) {
            if (editingHeader(MainTable)) {
                modifica_item = false;
                Grava();
                MainTable->edit();
            }
            Q_Item_Pedido->cancelUpdates();
            OrderDialogs::itemDialog()(*this, OrderDialogs::ItemAction::New);
        }
        reopenWeight();
    } catch (...) {
        m_itemActionRunning = false;
        reopenItems();
        throw;
    }
    m_itemActionRunning = false;
    reopenItems();
    updatePartyFields();
}

void TF_DigitacaoPedidoDetalhe::B_AlteraClick(QObject *)
{
    if (Q_Item_Pedido->isEmpty() || m_itemActionRunning)
        return;
    m_itemActionRunning = true;
    try {
        if (B_Altera->isEnabled()) {
            if (editingHeader(MainTable)) {
                modifica_item = true;
                saveOrCancelHeader();
            }
            OrderDialogs::itemDialog()(*this, OrderDialogs::ItemAction::Change);
            reopenItems();
        }
        reopenWeight();
    } catch (...) {
        m_itemActionRunning = false;
        throw;
    }
    m_itemActionRunning = false;
}

void TF_DigitacaoPedidoDetalhe::cxGridItensDBTVDblClick(QObject *Sender)
{
    B_AlteraClick(Sender);
}

void TF_DigitacaoPedidoDetalhe::B_ExcluiClick(QObject *)
{
    if (Q_Item_Pedido->isEmpty() || m_itemActionRunning)
        return;
    m_itemActionRunning = true;
    try {
        if (B_Exclui->isEnabled()) {
            if (editingHeader(MainTable)) {
                Grava();
                MainTable->edit();
            }
            // The delete and the header's new total are one transaction: a
            // failure leaves the item, its rows and the total as they were.
            itemPosting().deleteGuarded(
                [this] { OrderDialogs::itemDialog()(*this, OrderDialogs::ItemAction::Delete); });
            reopenItems();
        }
        reopenWeight();
    } catch (...) {
        m_itemActionRunning = false;
        throw;
    }
    m_itemActionRunning = false;
}

// ---- The item buttons after each scroll -----------------------------------------------

void TF_DigitacaoPedidoDetalhe::Q_Item_PedidoAfterScroll(Query &DataSet)
{
    if (!MainTable || !MainTable->isActive() || !B_Adiciona)
        return;
    Query &h = *MainTable;
    auto text = [&h](const char *name) {
        Field *field = h.findField(QLatin1String(name));
        return field ? field->asString() : QString();
    };
    auto number = [&h](const char *name) {
        Field *field = h.findField(QLatin1String(name));
        return field ? field->asDecimal() : Decimal(0);
    };
    OrderListSeam *list = CurrentOrderList::find();
    const QString origem = list ? list->origem() : QString();
    // A consultation offers no item action, whatever row the clerk scrolls to.
    if (origem != QLatin1String("CA") && origem != QLatin1String("BO"))
        return;
    const Decimal expedido = DataSet.isEmpty() ? Decimal(0) : DataSet.fieldByName(QStringLiteral("EXPEDIDO")).asDecimal();
    auto cuts = [this](bool on) {
        btnListaCortesProdutos->setEnabled(on);
        btnCortarProdutoPedido->setEnabled(on);
    };
    // The item grid is read-only and stays enabled in every state, so the rows
    // of a closed or invoiced order still scroll and can be read; what may be
    // done with an item follows the buttons.
    auto panel = [this] {
        for (SpeedButton *b : {B_Adiciona, B_Altera, B_Exclui, btnLiberarPrecoVenda, btnCortarProdutoPedido,
                               btnListaCortesProdutos})
            b->setEnabled(true);
    };

    if (number("FECHADO") == 1 || !h.fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO_ORIGEM")).isNull()) {
        B_Adiciona->setEnabled(false);
        B_Exclui->setEnabled(false);
        B_Altera->setEnabled(true);
        cuts(false);
        return;
    }
    // Right after an insert, the setting as the insert read it.
    const QVariant metodoDaInsercao = std::exchange(m_calculoFaturamentoDaInsercao, QVariant());
    const QString metodo = metodoDaInsercao.isValid() ? metodoDaInsercao.toString()
                                                      : ConfigKovra(QStringLiteral("CALCULO_FATURAMENTO")).toString();
    if (metodo == QLatin1String("METODO_C"))
        return;
    const QString situacao = text("SITUACAO_PED");
    const bool refaturado = number("PEDIDO_REFATURADO") == 1;
    if (ConfigKovra(QStringLiteral("forma_faturamento")).toString() == QLatin1String("R")) {
        Field *lacre = h.findField(QStringLiteral("NUMERO_LACRE"));
        const bool semLacre = !lacre || lacre->isNull();
        const Decimal modo = number("MODO_EMBARQUE");
        if ((semLacre && origem == QLatin1String("CA"))
            || (modo > 0 && situacao != QLatin1String("Faturado") && !refaturado)) {
            B_Adiciona->setEnabled(true);
            if (expedido <= 0) {
                panel();
            } else {
                B_Altera->setEnabled(true);
                B_Exclui->setEnabled(false);
                cuts(false);
            }
        } else if (origem == QLatin1String("BO") && situacao != QLatin1String("Faturado")) {
            B_Adiciona->setEnabled(false);
            B_Altera->setEnabled(true);
            B_Exclui->setEnabled(true);
            cuts(false);
        } else {
            B_Altera->setEnabled(true);
            cuts(true);
        }
    } else if (text("CONDICAO_PEDIDO") == QLatin1String("FATURADO") || (refaturado && origem != QLatin1String("BO"))) {
        B_Adiciona->setEnabled(false);
        B_Exclui->setEnabled(false);
        cuts(false);
    } else if (origem != QLatin1String("BO")) {
        if (expedido <= 0) {
            panel();
        } else {
            B_Altera->setEnabled(true);
            B_Exclui->setEnabled(false);
            cuts(false);
        }
    } else {
        B_Adiciona->setEnabled(false);
        B_Altera->setEnabled(true);
        B_Exclui->setEnabled(true);
        cuts(false);
    }
    if (list && list->vExibirQtdeNegociadaMixProduto() && btnCalcular)
        btnCalcular->setEnabled(!DataSet.isEmpty());
}

// ---- Price release from an item ------------------------------------------------------

namespace {

// A release of the item's client, agent, table, product and company for the
// order's date and the minimum quantity a new release of the item is given
// (none counting as 0); one bound to this item comes before one bound to no item.
const QStringList kLiberacaoPreco{
    QStringLiteral("SELECT TMP.ID_LIBERACAO_PRECO"),
    QStringLiteral("  FROM (SELECT L.ID_LIBERACAO_PRECO, L.SEQUENCIAL_ITEM_PEDIDO"),
    QStringLiteral("          FROM KOVRA_VEN.LIBERACAO_PRECO L"),
    QStringLiteral("         WHERE L.CODIGO_CLIENTE = :CODIGO_CLIENTE"),
    QStringLiteral("           AND L.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE"),
    QStringLiteral("           AND L.SEQUENCIAL_TABELA_PRECO = :SEQUENCIAL_TABELA_PRECO"),
    QStringLiteral("           AND L.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO"),
    QStringLiteral("           AND L.CODIGO_EMPRESA = :CODIGO_EMPRESA"),
    QStringLiteral("           AND L.DATA_VENCIMENTO = :DATA_VENCIMENTO"),
    QStringLiteral("           AND NVL(L.PESO_MINIMO_LIBERACAO, 0) = :QUANTIDADE"),
    QStringLiteral("           AND ((L.SEQUENCIAL_ITEM_PEDIDO IS NULL) OR (L.SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO))) TMP"),
    QStringLiteral(" ORDER BY TMP.SEQUENCIAL_ITEM_PEDIDO ASC NULLS LAST"),
};

qint64 wholeNumber(const Field &field)
{
    return field.asDecimal().truncated(0).toString().toLongLong();
}

} // namespace

void TF_DigitacaoPedidoDetalhe::btnLiberarPrecoVendaClick(QObject *)
{
    if (Q_Item_Pedido->isEmpty())
        return;
    Query &h = *MainTable;
    Query &item = *Q_Item_Pedido;
    auto header = [&h](const char *name) -> Field & { return h.fieldByName(QLatin1String(name)); };
    auto itemField = [&item](const char *name) -> Field & { return item.fieldByName(QLatin1String(name)); };
    if (Field *restante = h.findField(QStringLiteral("RESTANTE_MIX_PRODUTO")); restante && restante->asDecimal() > 0) {
        showMessage(QStringLiteral("Não é permitido lançar Liberação de Preço enquanto a quantidade restante for maior "
                                   "que zero"),
                    QString(), MessageIcon::Error);
        return;
    }
    // The minimum quantity of a new release; the lookup finds the release an
    // earlier click made by the same quantity.
    Decimal quantidade;
    const QString negociada = header("TIPO_QTDE_NEGOCIADA").asString();
    if (negociada == QLatin1String("P"))
        quantidade = header("QUANTIDADE_PREVISTA").asDecimal();
    else if (negociada == QLatin1String("I"))
        quantidade = itemField("QUANTIDADE_ITEM_FATOR").asDecimal();
    try {
        Query &release = *Q_LiberacaoPreco;
        release.close();
        if (release.sql().lines().isEmpty())
            release.sql().setLines(kLiberacaoPreco);
        release.paramByName(QStringLiteral("CODIGO_CLIENTE")).setAsDecimal(header("CODIGO_CLIENTE").asDecimal());
        release.paramByName(QStringLiteral("CODIGO_REPRESENTANTE")).setAsDecimal(header("CODIGO_REPRESENTANTE").asDecimal());
        release.paramByName(QStringLiteral("SEQUENCIAL_TABELA_PRECO"))
            .setAsDecimal(header("SEQUENCIAL_TABELA_PRECO").asDecimal());
        release.paramByName(QStringLiteral("SEQUENCIAL_PRODUTO")).setAsDecimal(itemField("SEQUENCIAL_PRODUTO").asDecimal());
        release.paramByName(QStringLiteral("CODIGO_EMPRESA")).setAsDecimal(header("CODIGO_EMPRESA").asDecimal());
        release.paramByName(QStringLiteral("DATA_VENCIMENTO")).setAsDateTime(QDateTime(header("DATA_EMISSAO").asDateTime().date(), QTime()));
        release.paramByName(QStringLiteral("QUANTIDADE")).setAsDecimal(quantidade);
        release.paramByName(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"))
            .setAsDecimal(itemField("SEQUENCIAL_ITEM_PEDIDO").asDecimal());
        release.open();

        TLiberacaoTelaPedido dados;
        qint64 idLiberacao = 0;
        if (!release.isEmpty()) {
            release.first();
            idLiberacao = wholeNumber(release.fieldByName(QStringLiteral("ID_LIBERACAO_PRECO")));
            dados.PRECO_LIBERADO = itemField("VALOR_UNITARIO").asDecimal();
        } else {
            dados.CODIGO_CLIENTE = wholeNumber(header("CODIGO_ENTIDADE_CLIENTE"));
            dados.CODIGO_EMPRESA = wholeNumber(header("CODIGO_EMPRESA"));
            dados.CODIGO_REPRESENTANTE = wholeNumber(header("CODIGO_ENTIDADE_REPRESENTANTE"));
            dados.SEQUENCIAL_TABELA_PRECO = wholeNumber(header("SEQUENCIAL_TABELA_PRECO"));
            dados.NUMERO_TABELA = header("NUMERO_TABELA").asString();
            dados.CODIGO_PRODUTO = wholeNumber(itemField("CODIGO_PRODUTO"));
            dados.PRECO_LIBERADO = itemField("VALOR_UNITARIO").asDecimal();
            dados.DATA = header("DATA_EMISSAO").asDateTime().date();
            dados.PESO_MINIMO_LIBERACAO = quantidade;
            dados.SEQUENCIAL_CONDICAO_PAGAMENTO = wholeNumber(header("SEQUENCIAL_CONDICAO_PAGAMENTO"));
            dados.CODIGO_CONDICAO_PAGAMENTO = header("CODIGO_CONDICAO_PAGAMENTO").asString();
            dados.SEQUENCIAL_ITEM_PEDIDO = wholeNumber(itemField("SEQUENCIAL_ITEM_PEDIDO"));
        }
        OrderDialogs::priceRelease()(*this, wholeNumber(header("CODIGO_EMPRESA")), idLiberacao, &dados);
    } catch (...) {
        reopenItems();
        throw;
    }
    // The grid shows the prices as they stand after the release.
    reopenItems();
}

// ---- Cuts from the detail -------------------------------------------------------------

// An item with expedition lots cannot be cut.
bool TF_DigitacaoPedidoDetalhe::ValidaCorteItem()
{
    Query lots(QStringLiteral("Data_Base"));
    lots.sql().setLines({
        QStringLiteral("SELECT ip.expedido, p.codigo_produto || ' - ' || p.descricao descricao,"),
        QStringLiteral("       COUNT(ipl.id_item_pedido_lote) tem_item_lote"),
        QStringLiteral("  FROM KOVRA_VEN.item_pedido ip"),
        QStringLiteral("  LEFT JOIN KOVRA_VEN.item_pedido_lote ipl ON ipl.sequencial_item_pedido = ip.sequencial_item_pedido"),
        QStringLiteral("  JOIN KOVRA_VEN.produto p ON p.sequencial_produto = ip.sequencial_produto"),
        QStringLiteral(" WHERE ip.sequencial_item_pedido = :sequencial_item_pedido"),
        QStringLiteral(" GROUP BY p.codigo_produto || ' - ' || p.descricao, ip.expedido"),
    });
    lots.paramByName(QStringLiteral("sequencial_item_pedido"))
        .setAsDecimal(Q_Item_Pedido->fieldByName(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO")).asDecimal());
    lots.open();
    if (lots.isEmpty() || lots.fieldByName(QStringLiteral("TEM_ITEM_LOTE")).asDecimal().isZero())
        return true;
    showMessage(QStringLiteral("ATENÇÃO: O produto ") + lots.fieldByName(QStringLiteral("DESCRICAO")).asString()
                    + QStringLiteral(" encontra-se em expedição! Não será possível realizar o corte de produtos."),
                QString(), MessageIcon::Information);
    return false;
}

namespace {

// Runs a cut dialog, then brings the items, the weight and the credit
// position back to what the database holds, also when the dialog failed.
template <typename Open, typename After>
void runCutDialog(Open open, After after)
{
    try {
        open();
    } catch (...) {
        after();
        throw;
    }
    after();
}

} // namespace

void TF_DigitacaoPedidoDetalhe::btnListaCortesProdutosClick(QObject *)
{
    if (!btnListaCortesProdutos->isEnabled())
        return;
    runCutDialog([this] { OrderDialogs::cutList()(*this); },
                 [this] {
                     reopenItems();
                     reopenWeight();
                     AtualizaSituacaoCliente();
                 });
}

void TF_DigitacaoPedidoDetalhe::btnCortarProdutoPedidoClick(QObject *)
{
    if (!btnCortarProdutoPedido->isEnabled() || Q_Item_Pedido->isEmpty())
        return;
    if (!ValidaCorteItem())
        abortAction();
    runCutDialog([this] { OrderDialogs::cutItem()(*this); },
                 [this] {
                     reopenItems();
                     reopenWeight();
                     AtualizaSituacaoCliente();
                 });
}

// ---- The card-payment history -------------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::btnSituacaoPagamentoClick(QObject *)
{
    OrderDialogs::paymentHistory()(*this, wholeNumber(MainTable->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO"))));
}

// ---- The mix panel's calculate button ---------------------------------------------------

// Prices every item of a mix order at its minimum price for the order's whole
// quantity; an item whose price row has no minimum (0 or less) keeps its price.
void TF_DigitacaoPedidoDetalhe::btnCalcularClick(QObject *)
{
    if (!btnCalcular->isEnabled())
        return;
    Query &h = *MainTable;
    auto header = [&h](const char *name) { return h.fieldByName(QLatin1String(name)).asDecimal(); };
    const Decimal totalItens = Q_Item_Pedido->isEmpty()
                                   ? Decimal(0)
                                   : Q_Item_Pedido->fieldByName(QStringLiteral("TOTAL_QUANTIDADE_ITEM")).asDecimal();
    if (header("RESTANTE_MIX_PRODUTO") > 0) {
        const int answer = showMessage(
            QStringLiteral("ATENÇÃO! A Quantidade Prevista Negociada não foi atingida. Deseja atualizar a quantidade "
                           "prevista e prosseguir?\r(Obs: O Valor Unitário Mínimo será calculado com base na nova "
                           "quantidade prevista)."),
            QString(), MessageIcon::Confirmation, MessageButtons::YesNo);
        if (answer != ModalResult::Yes)
            abortAction();
        if (editingHeader(MainTable)) {
            modifica_item = true;
            saveOrCancelHeader();
            h.fieldByName(QStringLiteral("QUANTIDADE_PREVISTA"))
                .setAsDecimal(totalItens.rounded(0, Decimal::Rounding::HalfEven));
            h.fieldByName(QStringLiteral("RESTANTE_MIX_PRODUTO")).setAsDecimal(Decimal(0));
        }
    }
    if (editingHeader(MainTable)) {
        modifica_item = false;
        saveOrCancelHeader();
    }
    Q_Item_Pedido->cancelUpdates();
    Q_Item_Pedido->disableControls();
    try {
        OrderListSeam &list = CurrentOrderList::current();
        OrderItemPriceArgs args;
        args.tabela = header("SEQUENCIAL_TABELA_PRECO");
        args.empresa = list.company().fieldByName(QStringLiteral("CODIGO_EMPRESA")).asDecimal();
        args.cliente = header("CODIGO_CLIENTE");
        args.condicao = header("SEQUENCIAL_CONDICAO_PAGAMENTO");
        args.linha = Decimal(sequencial_linha);
        args.regiao = header("SEQUENCIAL_REGIAO_VENDA");
        args.representante = header("CODIGO_REPRESENTANTE");
        args.especie = header("ID_ESPECIE_COBRANCA");
        args.secao = header("ID_SECAO_COMERCIAL");
        args.quantidadePrevista = totalItens;
        args.data = h.fieldByName(QStringLiteral("DATA_EMISSAO")).asDateTime();
        for (Q_Item_Pedido->first(); !Q_Item_Pedido->eof(); Q_Item_Pedido->next()) {
            args.produto = Q_Item_Pedido->fieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).asDecimal();
            args.itemPedido = Q_Item_Pedido->fieldByName(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO")).asDecimal();
            args.campanhaFifo = Q_Item_Pedido->fieldByName(QStringLiteral("ID_CAMPANHA_FIFO")).asDecimal();
            AbrePrecoTabelaItem(*Q_PPL_TABELA_PRECO, args);
            const Decimal minimo = Q_PPL_TABELA_PRECO->fieldByName(QStringLiteral("PRECO_MINIMO")).asDecimal();
            if (minimo <= 0)
                continue;
            Query update(QStringLiteral("Data_Base"));
            update.sql().setLines({QStringLiteral("UPDATE KOVRA_VEN.ITEM_PEDIDO "),
                                   QStringLiteral("   SET VALOR_UNITARIO = :PRECO_MINIMO, PESO_MINIMO_NEGOCIADO = :PESO_MINIMO_NEGOCIADO,"),
                                   QStringLiteral("       VALOR_UNITARIO_TABELA = :PRECO_MINIMO_TABELA, VALOR_UNITARIO_MINIMO = :PRECO_MINIMO"),
                                   QStringLiteral(" WHERE SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO")});
            update.paramByName(QStringLiteral("PRECO_MINIMO")).setAsDecimal(minimo);
            update.paramByName(QStringLiteral("PESO_MINIMO_NEGOCIADO"))
                .setAsDecimal(Q_PPL_TABELA_PRECO->fieldByName(QStringLiteral("PESO_MINIMO_NEGOCIADO")).asDecimal());
            update.paramByName(QStringLiteral("PRECO_MINIMO_TABELA"))
                .setAsDecimal(Q_PPL_TABELA_PRECO->fieldByName(QStringLiteral("PRECO_MINIMO_TABELA")).asDecimal());
            update.paramByName(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO")).setAsDecimal(args.itemPedido);
            update.execSql();
        }
    } catch (...) {
        // The updates already run stay; the grid shows the items as they are.
        Q_Item_Pedido->enableControls();
        reopenItems();
        throw;
    }
    Q_Item_Pedido->enableControls();
    reopenItems();
}

// ---- The minimum-price column, the predicted quantity and the cell colours -------------------

struct MinimumPriceColumn
{
    QHash<qint64, Decimal> byItem;  // SEQUENCIAL_ITEM_PEDIDO -> the price row's PRECO_MINIMO
    // The price rows read since the items opened, during the current pass of
    // the form's code, by their arguments: the show prices the column when
    // the items open and again at its own step, with the same arguments.
    // Emptied when the items open again and when control returns to the
    // event loop, so a later pass (a new quantity, a price released
    // meanwhile) reads afresh.
    QHash<PriceRowKey, Decimal> readInPass;
    bool clearQueued = false;
};

namespace {

// The item's number; 0 for one beyond 64 bits, as its text would read.
qint64 itemKey(const Decimal &value)
{
    return value.truncated(0).units64().value_or(0);
}

void forgetPriceRows(MinimumPriceColumn &column)
{
    column.readInPass.clear();
}

// The minimum price as the column shows it.
QString minimumPriceText(const Decimal &price)
{
    return formatDecimal(QStringLiteral("###,##0.0000"), price.rounded(4));
}

} // namespace

// Prices each item's minimum for the quantity it is sold in: a mix order's
// whole predicted quantity (or the items' total when that is larger), else
// the item's own count. Only the grid shows it; the rows stay as read.
void TF_DigitacaoPedidoDetalhe::AtualizaPrecoMinimoGrade()
{
    if (!MainTable || !MainTable->isActive() || !Q_Item_Pedido->isActive())
        return;
    Query &h = *MainTable;
    auto header = [&h](const char *name) {
        Field *field = h.findField(QLatin1String(name));
        return field ? field->asDecimal() : Decimal(0);
    };
    if (header("FECHADO") > 0)
        return;
    if (!m_precoMinimoGrade)
        m_precoMinimoGrade = std::make_shared<MinimumPriceColumn>();
    if (header("VARIACAO_UNIDADE_VENDIDA") > 0)
        pnlMensagemGrid->hide();
    m_precoMinimoGrade->byItem.clear();
    OrderListSeam *list = CurrentOrderList::find();
    const bool mix = list && list->vExibirQtdeNegociadaMixProduto();
    Query &items = *Q_Item_Pedido;
    const auto column = [&items](const char *name) {
        const Field *field = items.findField(QLatin1String(name));
        return field ? field->index() : -1;
    };
    const auto at = [&items](int row, int column) { return column >= 0 ? items.decimalAt(row, column) : Decimal(0); };
    const int totalColumn = column("TOTAL_QUANTIDADE_ITEM");
    const int factorColumn = column("QUANTIDADE_ITEM_FATOR");
    const int tableColumn = column("SEQUENCIAL_TABELA_PRECO");
    const int productColumn = column("SEQUENCIAL_PRODUTO");
    const int lineColumn = column("SEQUENCIAL_LINHA");
    const int itemColumn = column("SEQUENCIAL_ITEM_PEDIDO");
    const int campaignColumn = column("ID_CAMPANHA_FIFO");
    OrderItemPriceArgs args;
    args.empresa = header("CODIGO_EMPRESA");
    args.cliente = header("CODIGO_CLIENTE");
    args.condicao = header("SEQUENCIAL_CONDICAO_PAGAMENTO");
    args.regiao = header("SEQUENCIAL_REGIAO_VENDA");
    args.representante = header("CODIGO_REPRESENTANTE");
    args.especie = header("ID_ESPECIE_COBRANCA");
    args.secao = header("ID_SECAO_COMERCIAL");
    args.data = h.fieldByName(QStringLiteral("DATA_EMISSAO")).asDateTime();
    const Decimal prevista = header("QUANTIDADE_PREVISTA");
    const Decimal headerTable = header("SEQUENCIAL_TABELA_PRECO");
    // Each row's price-row arguments first; the rows not read yet in this
    // pass are then read together, in the rows' order, each once.
    MinimumPriceColumn &minimum = *m_precoMinimoGrade;
    const int rows = items.recordCount();
    std::vector<OrderItemPriceArgs> rowArgs(size_t(rows), args);
    // Each row's minimum: read in this pass already, or the price row that
    // reads it (-1 - its index among those to read).
    std::vector<std::variant<Decimal, int>> rowMinimum;
    rowMinimum.reserve(size_t(rows));
    std::vector<const OrderItemPriceArgs *> toRead;
    std::vector<PriceRowKey> readKeys;
    std::vector<std::optional<Decimal>> readMinimum;
    // The price rows to read by their item, whose number tells them apart
    // but in the rarest case: two rows of one item are told by their whole key.
    QMultiHash<qint64, int> toReadByItem;
    for (int row = 0; row < rows; ++row) {
        OrderItemPriceArgs &a = rowArgs[size_t(row)];
        const Decimal total = at(row, totalColumn);
        a.quantidadePrevista = mix ? (prevista >= total ? prevista : total) : at(row, factorColumn);
        const Decimal tabela = at(row, tableColumn);
        a.tabela = tabela.isZero() ? headerTable : tabela;
        a.produto = at(row, productColumn);
        a.linha = at(row, lineColumn);
        a.itemPedido = at(row, itemColumn);
        a.campanhaFifo = at(row, campaignColumn);
        PriceRowKey key = priceRowKey(a);
        if (const auto read = minimum.readInPass.constFind(key); read != minimum.readInPass.constEnd()) {
            rowMinimum.emplace_back(read.value());
            continue;
        }
        const qint64 item = itemKey(a.itemPedido);
        int index = -1;
        for (auto it = toReadByItem.constFind(item); it != toReadByItem.constEnd() && it.key() == item; ++it) {
            if (readKeys[size_t(it.value())] == key) {
                index = it.value();
                break;
            }
        }
        if (index < 0) {
            index = int(toRead.size());
            toReadByItem.insert(item, index);
            toRead.push_back(&a);
            readKeys.push_back(std::move(key));
        }
        rowMinimum.emplace_back(index);
    }
    readMinimum.resize(toRead.size());
    // The rows priced so far, in order, up to the first whose price row was
    // not read (a failed read leaves the rows after it unpriced).
    const auto fillColumn = [&] {
        for (int row = 0; row < rows; ++row) {
            const auto &known = rowMinimum[size_t(row)];
            const Decimal *value = std::get_if<Decimal>(&known);
            if (!value) {
                const std::optional<Decimal> &read = readMinimum[size_t(std::get<int>(known))];
                if (!read)
                    return;
                value = &*read;
            }
            minimum.byItem.insert(itemKey(rowArgs[size_t(row)].itemPedido), *value);
        }
    };
    try {
        int column = -1; // where the minimum stood in the rows before
        readPriceRows(*Q_PPL_TABELA_PRECO, toRead, [&](int i, StatementRows &priceRow) {
            Decimal minimo(0);
            if (priceRow.next()) {
                column = priceRow.indexOf(u"PRECO_MINIMO", column);
                if (column < 0)
                    throw Error(QStringLiteral("Campo 'PRECO_MINIMO' não encontrado."));
                minimo = Decimal::fromVariant(priceRow.value(column));
            }
            readMinimum[size_t(i)] = minimo;
            minimum.readInPass.insert(readKeys[size_t(i)], minimo);
        });
    } catch (...) {
        fillColumn();
        throw;
    }
    fillColumn();
    if (!m_precoMinimoGrade->clearQueued) {
        m_precoMinimoGrade->clearQueued = true;
        QTimer::singleShot(0, this, [column = m_precoMinimoGrade] {
            column->readInPass.clear();
            column->clearQueued = false;
        });
    }
    cxGridItens->viewport()->update();
}

void TF_DigitacaoPedidoDetalhe::edtQuantidadePrevistaExit(QObject *)
{
    OrderListSeam *list = CurrentOrderList::find();
    if (!list || !list->vExibirQtdeNegociadaMixProduto())
        return;
    Query &h = *MainTable;
    if (h.state() == DatasetState::Browse)
        h.edit();
    const Decimal prevista = h.fieldByName(QStringLiteral("QUANTIDADE_PREVISTA")).asDecimal();
    const Decimal total = Q_Item_Pedido->isActive() && !Q_Item_Pedido->isEmpty()
                              ? Q_Item_Pedido->fieldByName(QStringLiteral("TOTAL_QUANTIDADE_ITEM")).asDecimal()
                              : Decimal(0);
    h.fieldByName(QStringLiteral("RESTANTE_MIX_PRODUTO")).setAsDecimal(restanteMix(prevista, total));
    QuantidadePrevista_OK = prevista > 0;
    if (h.state() == DatasetState::Insert && Agente_OK && Cliente_OK && Categoria_OK && DataEntrega_OK && TabelaPreco_OK
        && CondicaoPagamento_OK && EspeciePagamento_OK && NotaDevolucao_Ok && prevista > 0)
        B_Adiciona->click();
    AtualizaPrecoMinimoGrade();
}

// A cancelled item is red, an item cut to nothing green, the current row
// white on dark blue; for a user who may release prices, an item sold below
// its minimum price is red and the note below the grid shows.
void TF_DigitacaoPedidoDetalhe::cxGridItensDBTVCustomDrawCell(DataGrid &Sender, DataGridCell &cell)
{
    // Called for every cell painted: the row's figures are read as the exact
    // numbers the rows hold, without going through a double and its text.
    const DataSource *source = Sender.dataSource();
    const Query *rows = source ? source->dataSet() : nullptr;
    static const std::array<QString, 5> names{QStringLiteral("ROTULO"), QStringLiteral("QUANTIDADE"),
                                              QStringLiteral("QUANTIDADE_CORTE"), QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"),
                                              QStringLiteral("VALOR_UNITARIO")};
    enum { Rotulo, Quantidade, Corte, Item, Valor };
    // The field found by name, looked for again only when the field at its
    // last place is not of that name.
    const auto field = [this, rows](int which) -> const Field * {
        if (!rows)
            return nullptr;
        const QString &name = names[size_t(which)];
        CellColumn &kept = m_cellColumns[size_t(which)];
        if (kept.place >= 0 && kept.place < rows->fieldCount()) {
            const Field &there = rows->field(kept.place);
            const QString &text = there.name();
            // The kept copy holds the text it shares alive: the same data is the same name.
            if (text.constData() == kept.name.constData() && text.size() == kept.name.size())
                return &there;
            if (text == name || text.compare(name, Qt::CaseInsensitive) == 0) {
                kept.name = text;
                return &there;
            }
        }
        const Field *found = rows->findField(name);
        kept = found ? CellColumn{found->index(), found->name()} : CellColumn{};
        return found;
    };
    const auto number = [rows, &field, &cell](int which) {
        const Field *f = field(which);
        return f ? rows->decimalAt(cell.row, f->index()) : Decimal();
    };
    cell.foreground = QColor(Qt::black);
    const Field *rotulo = field(Rotulo);
    if (rotulo && rows->valueAt(cell.row, rotulo->index()).toString() == QLatin1String("CANCELADO"))
        cell.foreground = QColor(Qt::red);
    else if (number(Quantidade).isZero() && number(Corte) > 0)
        cell.foreground = QColor(0, 128, 0);
    if (cell.selected) {
        cell.foreground = QColor(Qt::white);
        cell.background = QColor(10, 36, 106);
    }
    const qint64 item = itemKey(number(Item));
    const Decimal minimo = m_precoMinimoGrade ? m_precoMinimoGrade->byItem.value(item, Decimal(0)) : Decimal(0);
    if (cell.gridColumn && cell.gridColumn->fieldName() == QLatin1String("PRECO_MINIMO"))
        cell.text = minimumPriceText(minimo);
    const DatasetState state = Q_Item_Pedido->state();
    if (vPERMITE_LIBERAR_PRECO_VENDA && state != DatasetState::Edit && state != DatasetState::Insert
        && number(Valor).rounded(4) < minimo.rounded(4)) {
        cell.foreground = QColor(Qt::red);
        pnlMensagemGrid->show();
    }
}

// ---- The order generated by a transfer order, the re-invoicing panel ---------------------------

std::unique_ptr<KeptQuery> TF_DigitacaoPedidoDetalhe::ordemTransferenciaQuery(qint64 sequencial_pedido)
{
    auto q = std::make_unique<KeptQuery>(QStringLiteral("Data_Base"),
                                         QStringList{QStringLiteral("select 1 existe from KOVRA_PCP.ordem_transferencia o"),
                                                     QStringLiteral(" where o.transf_sequencial_pedido = :sequencial_pedido")});
    (*q)->paramByName(QStringLiteral("sequencial_pedido")).setValue(sequencial_pedido);
    return q;
}

void TF_DigitacaoPedidoDetalhe::VerificaGeradoOrdemTransferencia(qint64 sequencial_pedido)
{
    const std::unique_ptr<KeptQuery> q = ordemTransferenciaQuery(sequencial_pedido);
    (*q)->open();
    v_gerado_automatico_ordem_transferencia = !(*q)->isEmpty();
}

// An order a transfer order generated can only be looked at.
void TF_DigitacaoPedidoDetalhe::BloqueiaPedidoOrdemTransferencia()
{
    if (!v_gerado_automatico_ordem_transferencia)
        return;
    lockForm();
    B_Sair->setEnabled(true);
    showMessage(QStringLiteral("Pedido Gerado Automaticamente através do processo de Ordem de Transferência. Somente é "
                               "permitido visualizar os dados"),
                QString(), MessageIcon::Information);
}

void TF_DigitacaoPedidoDetalhe::AjustaPainelRefaturamento()
{
    OrderListSeam *list = CurrentOrderList::find();
    const bool refaturamento = list && list->origem() == QLatin1String("BO");
    gbAdicionaItensBO->setVisible(refaturamento);
    IncluirProdutodoBoletimOcorrncia1->setVisible(refaturamento);
    IncluirProdutoComposio1->setVisible(refaturamento);
    const bool habilita = refaturamento && editingHeader(MainTable)
                          && MainTable->fieldByName(QStringLiteral("SITUACAO_PED")).asString() != QLatin1String("Faturado");
    overControls(gbAdicionaItensBO, [habilita](QWidget *container) { HabilitaControles(container, habilita); });
    if (DataGridColumn *unidade = cxGridItens->columnByFieldName(QStringLiteral("QUANTIDADE_EXPEDIDO")))
        unidade->setVisible(refaturamento);
}
