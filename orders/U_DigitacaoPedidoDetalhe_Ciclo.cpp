// The order detail's life: creation, the ordered steps of showing an order,
// the tab change and destruction. Activation, the close query, the close and
// "&Sair" decide how the form is left and live with the rules.

#include "U_DigitacaoPedidoDetalhe.h"

#include "U_DigitacaoPedido.h"

#include "OrderRulesSql.h"
#include "OrderSeams.h"

#include "framework/FuncoesBanco.h"
#include "platform/db/DataSource.h"
#include "platform/db/KeptQuery.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/DBMemo.h"
#include "platform/ui/DBText.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/SpeedButton.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QIcon>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QScopeGuard>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace {

bool inState(const Query *q, DatasetState state)
{
    return q && q->state() == state;
}

// The number a code field shows (its text), 0 when it is empty.
qint64 typedNumber(const DBEdit *edit)
{
    return edit->text().trimmed().toLongLong();
}

// An integer column of the order list's parameters, 0 when null or absent.
int parameter(OrderListSeam *list, const QString &column)
{
    if (!list || !list->parameters().isActive())
        return 0;
    const Field *field = list->parameters().findField(column);
    return field ? field->asInteger() : 0;
}

// The settings of KOVRA.CONFIG_KOVRA the show's steps read in any case (the
// price-table mode, the country, the invoicing method, the visit's flags,
// the invoice's item total).
const QStringList &showSettings()
{
    static const QStringList settings{QStringLiteral("MULTI_TABELA_APP_PEDIDO"), QStringLiteral("CODIGO_PAIS_EMPRESA"),
                                      QStringLiteral("CALCULO_FATURAMENTO"), QStringLiteral("limite_itens_pedido"),
                                      QStringLiteral("gerar_romaneio_pedido"), QStringLiteral("total_itens_nota")};
    return settings;
}

// The client's state, which decides the export tab: of the client code the
// client field shows.
std::unique_ptr<KeptQuery> clientStateQuery(qint64 client)
{
    auto uf = std::make_unique<KeptQuery>(QStringLiteral("Data_Base"),
                                          QStringList{QStringLiteral("Select c.uf from kovra_fin.cliente c"),
                                                      QStringLiteral("where c.codigo_cliente = :p_codigo_cliente")});
    (*uf)->paramByName(QStringLiteral("p_codigo_cliente")).setValue(client);
    return uf;
}

// A statement to send ahead of dataset's opening: its text and its
// parameters' types and values as they stand; the caller gives the values
// the step will set.
std::unique_ptr<KeptQuery> datasetAhead(const Query &dataset)
{
    auto ahead = std::make_unique<KeptQuery>(QStringLiteral("Data_Base"), dataset.sql().lines());
    for (int i = 0; i < dataset.params().count(); ++i) {
        const Param &own = dataset.params().at(i);
        Param &copy = (*ahead)->paramByName(own.name());
        copy.setDataType(own.dataType());
        copy.setValue(own.value());
    }
    return ahead;
}

// Sends the statements ahead together, in the order given. The routines the
// show's reads call (the discounts', the charge species', the company's)
// only read: the database declares them stable.
void sendAhead(const std::vector<std::unique_ptr<KeptQuery>> &queries)
{
    std::vector<Query *> sent;
    for (const std::unique_ptr<KeptQuery> &q : queries)
        sent.push_back(&q->get());
    Query::readAheadTogether(sent, true);
}

// The order's key as a whole number.
qint64 orderKey(const Query &header)
{
    return header.fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).asDecimal().truncated(0).toString().toLongLong();
}

// One of the company's filters, as BuscaValor reads it.
std::unique_ptr<KeptQuery> companyFilterQuery(const QString &column, const QVariant &empresa)
{
    return BuscaValorQuery(QStringLiteral("KOVRA_VEN.PARAMETROS"), column, QStringLiteral("CODIGO_EMPRESA"), QString(), empresa);
}

QVariant companyFilter(const QString &column, const QVariant &empresa)
{
    return BuscaValor(QStringLiteral("KOVRA_VEN.PARAMETROS"), column, QStringLiteral("CODIGO_EMPRESA"), QString(), empresa);
}

// A tab widget whose layout waits for the end of the TabsLaidOutOnce that
// lives: whether a hiding waits for it now, and whether its bar scrolled when
// the first of those hidings was left for the end.
struct WaitingTabs
{
    QPointer<QTabWidget> tabs;
    bool waiting = false;
    bool scrolled = false;
};

// The tab widgets whose layout waits for the end of the TabsLaidOutOnce that lives.
thread_local std::vector<WaitingTabs> *tabsToLayOut = nullptr;

} // namespace

TabsLaidOutOnce::TabsLaidOutOnce()
{
    if (tabsToLayOut)
        return;
    tabsToLayOut = new std::vector<WaitingTabs>;
    m_owner = true;
}

TabsLaidOutOnce::~TabsLaidOutOnce()
{
    if (!m_owner)
        return;
    const std::unique_ptr<std::vector<WaitingTabs>> tabs(std::exchange(tabsToLayOut, nullptr));
    // What QTabWidget::setTabVisible does after the change: the tab widget
    // lays out its bar and pages, its answer to the layout request each
    // change posted (one, as Qt folds them).
    for (const WaitingTabs &widget : *tabs)
        if (widget.tabs)
            QCoreApplication::sendPostedEvents(widget.tabs, QEvent::LayoutRequest);
}

namespace {

// Whether hiding tab index of a bar laid out for its present tabs (another
// tab staying shown) lays the bar out, once at the end, as Qt's layout after
// each hiding would. The tabs are plain captions of one font (no icon, no
// button, no style sheet), so all have one height and the bar keeps its
// height and the pages their place. A bar whose shown tabs lie within it does
// not scroll. One that scrolls keeps the scroll of each layout it goes
// through; it stays unscrolled while it shows its first tab at its start and
// the current tab, not the one hidden, lies in sight before the scroll
// buttons, as hidings only move that tab towards the start. scrolls tells
// whether the bar scrolls.
bool hidesAlike(const QTabWidget &tabs, int index, bool &scrolls)
{
    const QTabBar *bar = tabs.tabBar();
    scrolls = false;
    if (bar->testAttribute(Qt::WA_StyleSheet))
        return false;
    QRect shown;
    for (int i = 0; i < bar->count(); ++i) {
        if (!bar->isTabVisible(i))
            continue;
        if (!bar->tabIcon(i).isNull() || bar->tabButton(i, QTabBar::LeftSide) || bar->tabButton(i, QTabBar::RightSide))
            return false;
        shown |= bar->tabRect(i);
    }
    scrolls = !bar->rect().contains(shown);
    if (!scrolls)
        return true;
    const QTabBar::Shape shape = bar->shape();
    const bool horizontal = shape == QTabBar::RoundedNorth || shape == QTabBar::RoundedSouth
                            || shape == QTabBar::TriangularNorth || shape == QTabBar::TriangularSouth;
    const int current = bar->currentIndex();
    if (!horizontal || bar->layoutDirection() != Qt::LeftToRight || index == current || current < 0)
        return false;
    const QRect sight = bar->tabRect(current);
    const int buttons = 2 * bar->style()->pixelMetric(QStyle::PM_TabBarScrollButtonWidth, nullptr, bar);
    return shown.left() == 0 && sight.left() >= 0 && sight.right() < bar->width() - buttons;
}

bool anotherTabShown(const QTabWidget &tabs, int index)
{
    for (int i = 0; i < tabs.count(); ++i)
        if (i != index && tabs.isTabVisible(i))
            return true;
    return false;
}

} // namespace

void setTabShown(QTabWidget &tabs, int index, bool visible)
{
    // QTabWidget::setTabVisible lays the tab widget out again even when the
    // tab already is as asked: the show steps ask for most tabs' state every
    // time, whatever it was.
    QWidget *page = tabs.widget(index);
    if (tabs.isTabVisible(index) == visible
        && (visible ? tabs.isTabVisible(tabs.currentIndex()) : !page || page->isHidden()))
        return;
    WaitingTabs *entry = nullptr;
    if (tabsToLayOut) {
        const auto found = std::find_if(tabsToLayOut->begin(), tabsToLayOut->end(),
                                        [&tabs](const WaitingTabs &w) { return w.tabs == &tabs; });
        entry = found != tabsToLayOut->end() ? &*found : nullptr;
    }
    // Qt's change, which lays the tab widget out at once.
    const auto atOnce = [&] {
        tabs.setTabVisible(index, visible);
        if (entry)
            entry->waiting = false;
    };
    if (!tabsToLayOut || visible || !anotherTabShown(tabs, index))
        return atOnce();
    bool scrolls = false;
    if (entry && entry->waiting) {
        // The bar is not laid out since a hiding that waits: on a bar that
        // scrolled, hiding the current tab makes another current, which Qt
        // scrolls into sight over a fresh layout.
        if (entry->scrolled && index == tabs.currentIndex())
            return atOnce();
        scrolls = entry->scrolled;
    } else if (!hidesAlike(tabs, index, scrolls)) {
        return atOnce();
    }
    // QTabWidget::setTabVisible's hiding, its layout left for the end.
    tabs.tabBar()->setTabVisible(index, false);
    if (page)
        page->setVisible(false);
    if (!entry)
        entry = &tabsToLayOut->emplace_back(WaitingTabs{&tabs});
    entry->waiting = true;
    entry->scrolled = scrolls;
    // Should an event loop run before the end (a message box), the tab widget
    // is laid out before it paints, as after Qt's own change.
    QCoreApplication::postEvent(&tabs, new QEvent(QEvent::LayoutRequest));
}

void TF_DigitacaoPedidoDetalhe::setPageVisible(QWidget *tab, bool visible)
{
    const int index = PageControl1->indexOf(tab);
    if (index >= 0) {
        setTabShown(*PageControl1, index, visible);
        return;
    }
    const int inner = PgC_LocalEntrega->indexOf(tab);
    if (inner >= 0)
        setTabShown(*PgC_LocalEntrega, inner, visible);
}

bool TF_DigitacaoPedidoDetalhe::isPageVisible(QWidget *tab) const
{
    const int index = PageControl1->indexOf(tab);
    if (index >= 0)
        return PageControl1->isTabVisible(index);
    const int inner = PgC_LocalEntrega->indexOf(tab);
    return inner >= 0 && PgC_LocalEntrega->isTabVisible(inner);
}

// ---------------------------------------------------------------- creation

void TF_DigitacaoPedidoDetalhe::FormCreate(QObject *Sender)
{
    v_gerado_automatico_ordem_transferencia = false;
    TF_DetailGrid5::FormCreate(Sender);
    promocional_ate = Decimal();
    especial_ate = Decimal();
    financeiro_ate = Decimal();
    // The price-release list (F_LiberacaoPreco) is the form's: the
    // price-release entry creates it on first use with this form as owner.
}

void TF_DigitacaoPedidoDetalhe::FormDestroy(QObject *)
{
    // The price-release list goes with the form that owns it, and clears
    // F_LiberacaoPreco as it goes.
}

// ---------------------------------------------------------------- show

// The show of an order in edit reads, besides its discounts
// (Visualiza_Descontos), the rows its steps open whatever the order holds:
// the server works them out while the window shows its controls and its
// first steps run.
void TF_DigitacaoPedidoDetalhe::readsAhead()
{
    if (!MainTable || MainTable->state() != DatasetState::Edit)
        return;
    Query &header = *MainTable;
    std::vector<std::unique_ptr<KeptQuery>> queries;
    // In the order the steps read them: each step waits for its own answer
    // only, while the server works on the ones after it.
    // 4. The settings.
    for (const QString &setting : showSettings())
        queries.push_back(ConfigKovraQuery(setting));
    // 6. The memos.
    if (OrderListSeam *list = CurrentOrderList::find()) {
        queries.push_back(datasetAhead(list->observations()));
        bindMemos(**queries.back());
    }
    // 10. The client's state (the client field shows the client's code once shown).
    queries.push_back(clientStateQuery(header.fieldByName(QStringLiteral("CODIGO_ENTIDADE_CLIENTE")).value().toLongLong()));
    // 11. The category, as its dataset reads it.
    queries.push_back(datasetAhead(*Q_Categoria));
    bindCategoria(**queries.back());
    // 14. The company's filters.
    const QVariant empresa = header.fieldByName(QStringLiteral("CODIGO_EMPRESA")).value();
    queries.push_back(companyFilterQuery(QStringLiteral("FILTRO_CATEGORIA_PEDIDO"), empresa));
    queries.push_back(companyFilterQuery(QStringLiteral("FILTRO_DIGITACAO_PEDIDO"), empresa));
    // 17. The discounts and the client.
    queries.push_back(descontosQuery());
    queries.push_back(datasetAhead(*Q_Cliente));
    bindCliente(**queries.back());
    // 18. The delivery places.
    queries.push_back(datasetAhead(*Q_LocalEntrega));
    bindLocaisEntrega(**queries.back(), header.fieldByName(QStringLiteral("CODIGO_CLIENTE")).value(), QVariant(qint64(0)));
    sendAhead(queries);
}

void TF_DigitacaoPedidoDetalhe::bindMemos(Query &memos) const
{
    memos.paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setValue(MainTable->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).value());
}

void TF_DigitacaoPedidoDetalhe::bindCategoria(Query &categoria) const
{
    categoria.paramByName(QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO"))
        .setValue(MainTable->fieldByName(QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO")).value());
}

void TF_DigitacaoPedidoDetalhe::bindCliente(Query &cliente) const
{
    cliente.paramByName(QStringLiteral("CODIGO_ENTIDADE"))
        .setValue(MainTable->fieldByName(QStringLiteral("CODIGO_ENTIDADE_CLIENTE")).value());
}

void TF_DigitacaoPedidoDetalhe::bindLocaisEntrega(Query &locais, const QVariant &codigoCliente, const QVariant &local) const
{
    const bool semLocal = MainTable->fieldByName(QStringLiteral("SEQUENCIAL_LOCAL_ENTREGA")).isNull();
    locais.paramByName(QStringLiteral("CODIGO_CLIENTE")).setValue(codigoCliente);
    locais.paramByName(QStringLiteral("SEQUENCIAL_LOCAL_ENTREGA")).setValue(local);
    locais.paramByName(QStringLiteral("LOCAL_ENTREGA")).setValue(qint64(semLocal ? 0 : 1));
}

void TF_DigitacaoPedidoDetalhe::showReadsAfterItems()
{
    const Query &header = *MainTable;
    std::vector<std::unique_ptr<KeptQuery>> queries;
    // 20. The weight.
    queries.push_back(datasetAhead(*Q_Peso));
    bindPeso(**queries.back());
    // 22. The client's charge species.
    queries.push_back(especiesClienteQuery());
    // 27. The session user's agent.
    queries.push_back(agenteQuery());
    // 29. The SEFAZ switches.
    queries.push_back(ConsultaSefazQuery(header.fieldByName(QStringLiteral("CODIGO_EMPRESA")).asFloat()));
    // 33. The transfer order.
    queries.push_back(ordemTransferenciaQuery(orderKey(header)));
    // 38-39. The credit-request button's next reading: the session's company,
    // and its switches as its reading in the credit position left them.
    if (B_SolicitaCredito && Q_ValidaBotaoSolicitaCredito->sql().count() > 0) {
        queries.push_back(EmpresaAtualQuery());
        queries.push_back(datasetAhead(*Q_ValidaBotaoSolicitaCredito));
    }
    sendAhead(queries);
}

std::unique_ptr<KeptQuery> TF_DigitacaoPedidoDetalhe::especiesClienteQuery() const
{
    auto q = std::make_unique<KeptQuery>(QStringLiteral("Data_Base"), QStringList{
        QStringLiteral("SELECT /*PRG#270*/ E.ID_ESPECIE_COBRANCA, E.DESCRICAO"),
        QStringLiteral("  FROM KOVRA_FIN.ESPECIE_COBRANCA E, KOVRA_FIN.ESPECIE_COBRANCA_CLIENTE EC"),
        QStringLiteral(" WHERE E.ID_ESPECIE_COBRANCA = EC.ID_ESPECIE_COBRANCA"),
        QStringLiteral("   AND EC.CODIGO_CLIENTE = :CLIENTE"),
        QStringLiteral("   AND KOVRA_FIN.PKG_ESPECIE_COBRANCA.ESPECIE_COBRANCA_PERMITIDA(E.ID_ESPECIE_COBRANCA,"),
        QStringLiteral("       :SEQUENCIAL_CONDICAO_PAGAMENTO) = 1"),
    });
    (*q)->paramByName(QStringLiteral("CLIENTE")).setValue(MainTable->fieldByName(QStringLiteral("CODIGO_CLIENTE")).value());
    (*q)->paramByName(QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO"))
        .setValue(MainTable->fieldByName(QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO")).value());
    return q;
}

void TF_DigitacaoPedidoDetalhe::FormShow(QObject *Sender)
{
    Query &header = *MainTable;
    OrderListSeam *list = CurrentOrderList::find();
    const bool editing = inState(&header, DatasetState::Edit);
    const bool inserting = inState(&header, DatasetState::Insert);
    // Names as literals: their texts are not built again at every step, and
    // the header finds a field asked by the same literal again at once.
    const auto column = [&header](const QString &name) -> Field & { return header.fieldByName(name); };
    // The steps read the country and the invoicing method in several places;
    // the settings are the same throughout one show. These the steps read in
    // any case (the price-table currency, the category, the visit's flags,
    // the item totals), asked of the server together.
    const ConfigKovraReadOnce settings(showSettings());
    // Several steps show and hide tabs: each tab widget is laid out once, after the steps.
    const TabsLaidOutOnce tabsLaidOut;
    // A step that fails while the client-situation panel waits for the card
    // panel's step leaves the panel adjusted all the same.
    const auto situationAdjusted = qScopeGuard([this] { endSituationWait(true); });

    // 1. The base's show; the controls reach the order list's datasets.
    TF_DetailGrid5::FormShow(Sender);
    bindOrderList();
    // 2. The memos are posted with the header, inside the save's transaction.
    OnCommit = GravaObservacoesPedido;
    // 3.
    vProducaoSobEncomenda = list && list->company().isActive()
                            && list->company().findField(QStringLiteral("UTILIZA_PRODUCAO_ENCOMENDA"))
                            && list->company().fieldByName(QStringLiteral("UTILIZA_PRODUCAO_ENCOMENDA")).asInteger() == 1;
    // 4. Several price tables per order: the item's table is shown.
    const bool multiTabela = ConfigKovra(QStringLiteral("MULTI_TABELA_APP_PEDIDO")).toInt() == 1;
    cxGridItens->columnByFieldName(QStringLiteral("NUMERO_TABELA"))->setVisible(multiTabela);
    cxGridItens->columnByFieldName(QStringLiteral("DESCRICAO_TABELA"))->setVisible(multiTabela);
    // 5.
    Q_Credito_Cliente->sql().setLines(Q_CreditoCliente->sql().lines());
    // 6. The memos stay in edit while the form is open.
    if (list) {
        Query &memos = list->observations();
        memos.close();
        bindMemos(memos);
        memos.open();
        memos.edit();
    }
    // 7. The price table's currency index.
    ValidaIndiceDolar();
    // 8.
    vExigeInfPedidoCompraXML = 0;
    vExigeInfQtdeAuxiliar = 0;
    GravandoPedido = false;
    permiteFechar = true;
    exibeMensagem = true;
    // 9. The list's mix flags follow the header's price table.
    if (list) {
        const QString tipoQtde = column(QStringLiteral("TIPO_QTDE_NEGOCIADA")).asString();
        const bool variaUnidade = column(QStringLiteral("VARIACAO_UNIDADE_VENDIDA")).asInteger() == 1;
        list->setExibirQtdeNegociadaMixProduto(tipoQtde == QLatin1String("P") && variaUnidade);
        list->setQtdeNegociadaPorItem(tipoQtde == QLatin1String("I") && variaUnidade);
    }
    // 10. The client's state decides the export tab.
    if (!inserting) {
        const std::unique_ptr<KeptQuery> uf = clientStateQuery(typedNumber(DBEdit4));
        (*uf)->open();
        vUf_Cliente = (*uf)->isEmpty() ? QString() : (*uf)->fieldByName(QStringLiteral("UF")).asString();
        setPageVisible(Tab_Exp, vUf_Cliente == QLatin1String("EX"));
    }
    // 11. The tabs of the category. The item change statement: with
    // commissions changeable per item, the one that writes the commission
    // and the original quantity.
    ConfiguraAbasCategoria();
    if (vUpdateItemPedido.isEmpty())
        vUpdateItemPedido = UpdQ_Item_Pedido->modifySql().lines();
    if (parameter(list, QStringLiteral("ALTERA_COMISSAO_ITEM_PEDIDO")) != 0)
        UpdQ_Item_Pedido->modifySql().setLines(Q_UpdateItemPedido->sql().lines());
    else if (UpdQ_Item_Pedido->modifySql().lines() != vUpdateItemPedido)
        UpdQ_Item_Pedido->modifySql().setLines(vUpdateItemPedido);
    // 12. Cuts.
    const bool cortes = parameter(list, QStringLiteral("CORTE_AUTOMATICO_PEDIDO")) != 0;
    for (SpeedButton *b : {btnListaCortesProdutos, btnCortarProdutoPedido}) {
        b->setEnabled(cortes);
        b->setVisible(cortes);
    }
    ListadeCortesdeProdutos1->setVisible(cortes);
    CortarProduto1->setVisible(cortes);
    // 13. Observation boxes share the panel's width: the panel's layout gives
    // each visible box an equal part of it, as the window is at any size (a
    // width fixed from the panel as it stood before the window was fitted to
    // the screen would hold the window wider than the screen).
    gbObservacaoCorpoNota->setVisible(parameter(list, QStringLiteral("PED_EXIBIR_OBS_CORPO")) == 1);
    gbObservacaoFaturamento->setVisible(parameter(list, QStringLiteral("PED_EXIBIR_OBS_FATURAMENTO")) == 1);
    // 14. The company's filters.
    const QVariant empresa = column(QStringLiteral("CODIGO_EMPRESA")).value();
    vFiltroCategoriaVenda = companyFilter(QStringLiteral("FILTRO_CATEGORIA_PEDIDO"), empresa).toInt();
    vFiltro_digitacao_pedido = companyFilter(QStringLiteral("FILTRO_DIGITACAO_PEDIDO"), empresa).toString();
    Panel_EquipeVenda->setVisible(vFiltro_digitacao_pedido == QLatin1String("E"));
    setActiveControl(vFiltro_digitacao_pedido == QLatin1String("E") ? static_cast<QWidget *>(dbEquipeVenda)
                                                                      : static_cast<QWidget *>(DBEdit1));
    // 15. Flags of the visit.
    limite_itens_pedido = ConfigKovra(QStringLiteral("limite_itens_pedido")).toInt();
    mostraNumeroReservado(false);
    vUtilizaLimiteCreditoRpl = list && list->parameters().isActive()
                                       && list->parameters().findField(QStringLiteral("UTILIZA_LIMITE_CREDITO_RPL"))
                                   ? list->parameters().fieldByName(QStringLiteral("UTILIZA_LIMITE_CREDITO_RPL")).value()
                                   : QVariant();
    vcodClienteAntigo = column(QStringLiteral("CODIGO_ENTIDADE_CLIENTE")).value().toLongLong();
    pnlOrdem.setVisibleWhenBuilt(ConfigKovra(QStringLiteral("gerar_romaneio_pedido")).toInt() == 0);
    modifica_item = inseriu = false;
    Agente_OK = Cliente_OK = Categoria_OK = TabelaPreco_OK = CondicaoPagamento_OK = EspeciePagamento_OK = Secao_OK = false;
    NotaDevolucao_Ok = QuantidadePrevista_OK = true;
    DataEntrega_OK = parameter(list, QStringLiteral("LAYOUT_EXPORTACAO_DADOS")) != 3;
    // 16. The category field's state; the section panel starts hidden.
    estadoCampoCategoria();
    Panel_Secao->hide();
    // 17.
    if (editing) {
        Visualiza_Descontos();
        vExigeInfQtdeAuxiliar = header.findField(QStringLiteral("INFORMAR_QTDE_AUX_MOV_ESTOQUE"))
                                    ? column(QStringLiteral("INFORMAR_QTDE_AUX_MOV_ESTOQUE")).asInteger()
                                    : 0;
        ConfiguraNumeroNotaReservado();
        Q_Cliente->close();
        bindCliente(*Q_Cliente);
        Q_Cliente->open();
        Label20->setText(Q_Cliente->fieldByName(QStringLiteral("TIPO_LIMITE_PEDIDO")).asString() == QLatin1String("D")
                             ? QStringLiteral("Limite p/ Dia")
                             : QStringLiteral("Limite p/ Pedido"));
        ExibeLimitesRede();
    }
    if (inserting) {
        setPageVisible(TabSheet1, false);
        setPageVisible(tabRemessaContaOrdem, false);
    }
    // 18. Delivery places.
    abreLocaisEntrega(column(QStringLiteral("CODIGO_CLIENTE")).value(), QVariant(qint64(0)));
    // 19. The credit position, its history refreshed anew in this visit.
    vExecutouAtualizacaoLimiteCredCliente = false;
    AtualizaSituacaoCliente();
    // From here the client-situation panel's heights wait for the card
    // panel's step. The adjustment above stays where it is: it measures the
    // group while the history note and its button still show, as they were
    // built, and the group's layout keeps that measure of their panel until
    // the panel is next laid out.
    m_situationWaits = true;
    // 20. Items and weight.
    abreItens();
    // 21.
    sair = false;
    // 22. The client's own charge species that the payment condition allows.
    if (editing) {
        const std::unique_ptr<KeptQuery> especies = especiesClienteQuery();
        (*especies)->open();
        especie_pagamento_cliente = (*especies)->isEmpty() ? 0 : 1;
    }
    // 23.
    CheckBox1->setChecked(!column(QStringLiteral("DATA_ENTREGA")).isNull());
    HabilitaDataEntrega();
    // 24. SEFAZ situation.
    btnHabilitaPedido->setEnabled(column(QStringLiteral("SITUACAO_SINTEGRA")).asString() == QLatin1String("N"));
    if (header.findField(QStringLiteral("DESCRICAO_SITUACAO_SINTEGRA")))
        txtSituacaoConsultaSefaz->setText(column(QStringLiteral("DESCRICAO_SITUACAO_SINTEGRA")).asString());
    // 25. Freight controls; 26. item buttons.
    estadoControlesFrete();
    estadoBotoesItens();
    // 27. The session user as the agent of a new order, and the agent field's state.
    agenteDoUsuario(inserting);
    estadoCampoAgente();
    // 28.
    setPageVisible(TabFretes, true);
    B_Altera->setEnabled(true);
    estadoCamposAgenteCliente();
    AjustaPainelRefaturamento();
    // 29. The SEFAZ group, hidden when the switch cannot be read.
    try {
        gbConsultaSefaz->setVisible(ativaConsultaSEFAZ(column(QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO")).value().toLongLong()));
    } catch (const std::exception &) {
        gbConsultaSefaz->setVisible(false);
    }
    // 30.
    AjustaPainelSituacaoCliente();
    Q_Item_Pedido->first();
    v_codigo_pais_empresa = ConfigKovra(QStringLiteral("codigo_pais_empresa")).toInt();
    v_total_itens_nota = ConfigKovra(QStringLiteral("total_itens_nota")).toInt();
    // 31. Return note.
    const bool notaDevolucao = editing && !column(QStringLiteral("NOTA_DEVOLUCAO")).isNull();
    pnlNotaDevolucao->setVisible(notaDevolucao);
    NotaDevolucao_Ok = !notaDevolucao;
    // 32. View mode (the list's visualizaPedido, or a consultation) offers no
    // new, save, add or delete.
    if (ModoVisualizacaoPedido || (list && list->origem() == QLatin1String("CO"))) {
        B_Sair->setEnabled(true);
        for (QAction *item : {Novo1, Grava1, Adiciona2, Exclui2})
            item->setEnabled(false);
    }
    // 33.
    VerificaGeradoOrdemTransferencia(orderKey(header));
    BloqueiaPedidoOrdemTransferencia();
    AtualizaPainelMixFechamento();
    // 34.
    vPERMITE_LIBERAR_PRECO_VENDA =
        BuscaValor(QStringLiteral("KOVRA_RH.FUNCIONARIO"), QStringLiteral("NVL(PERMITE_LIBERAR_PRECO_VENDA,0)"),
                   QStringLiteral("USERNAME"), QString(), UsuarioBanco())
            .toInt()
        == 1;
    // The default freight modalities that step 38 reads: the server works
    // them out while the steps before it set the grid and the controls.
    if (!Q_ModalidadePadrao->isActive()) {
        bindModalidadePadrao();
        Q_ModalidadePadrao->readAhead();
    }
    // 35. Units sold and the minimum price show for tables that vary by units sold.
    const bool variaUnidades =
        header.findField(QStringLiteral("VARIACAO_UNIDADE_VENDIDA")) && column(QStringLiteral("VARIACAO_UNIDADE_VENDIDA")).asInteger() > 0;
    cxGridItens->columnByFieldName(QStringLiteral("QUANTIDADE_ITEM_FATOR"))->setVisible(variaUnidades);
    cxGridItens->columnByFieldName(QStringLiteral("PRECO_MINIMO"))->setVisible(variaUnidades);
    btnLiberarPrecoVenda->setEnabled(B_FecharPedido->text() == QLatin1String("&Fechar")
                                     && column(QStringLiteral("SEQUENCIAL_PEDIDO_ORIGEM")).isNull());
    btnLiberarPrecoVenda->setVisible(vPERMITE_LIBERAR_PRECO_VENDA);
    // 36.
    AtualizaPrecoMinimoGrade();
    // 37. Distribution: the ticks follow the header (a change of tick runs
    // the box's click handler).
    ckbDistribuicaoRede->setChecked(column(QStringLiteral("DISTRIBUICAO_REDE")).asInteger() == 1);
    // A box not built yet is unticked: unticking it changes nothing, and a
    // tick builds it and runs its handler as on a built box.
    const bool filhos = column(QStringLiteral("DISTRIBUIR_PEDIDO_FILHO")).asInteger() == 1;
    if (filhos || ckbDistribuirPedidoFilho.ifBuilt())
        ckbDistribuirPedidoFilho->setChecked(filhos);
    if (!ckbDistribuicaoRede->isChecked() && !distribuirPedidoFilhoMarcado())
        setPageVisible(tabDistribuicaoRede, false);
    else
        setPageVisible(tabDistribuicaoRede, true);
    // 38.
    AtualizaEstadoControles();
    atualizaCorSituacaoPedido();
    CarregaModalidadeFretePadrao();
    dblkModalidadeFreteCloseUp(dblkModalidadeFrete.ifBuilt());
    AjustaAlturaCabecalho();
    // 39. The credit-request button and its hint.
    AtualizaBotaoSolicitaCredito();
    // 40. Species fixed by the company.
    if (parameter(list, QStringLiteral("BUSCA_ESPECIE_COBRANCA_VENDA")) == 1) {
        DBEdit11->setEnabled(false);
        B_EspeciePagamento->setEnabled(false);
    }
    // 41. A child order without an authorised invoice keeps its purchase-order
    // number changeable (not on a consultation, which changes nothing).
    if (list && (list->origem() == QLatin1String("CA") || list->origem() == QLatin1String("BO"))
        && PermiteAlterarPedidoCliente()) {
        DBEdit12.whenBuilt([](DBEdit &edit) {
            edit.setReadOnly(false);
            edit.setEnabled(true);
        });
    }
    // 42.
    PageControl1->setCurrentWidget(Tab_Produto);
    const bool cartao =
        header.findField(QStringLiteral("TIPO_ESPECIE_COBRANCA")) && column(QStringLiteral("TIPO_ESPECIE_COBRANCA")).asString() == QLatin1String("CT");
    // Showing or hiding the card panel lays the situation group out at the
    // height it has then: the heights the earlier steps asked for come first.
    endSituationWait(pnlSituacaoPagamento->isHidden() == cartao);
    pnlSituacaoPagamento->setVisible(cartao);
    AjustaPainelSituacaoCliente();
    // 43.
    vValidarCotaEstoqueComercial =
        header.findField(QStringLiteral("UTILIZA_COTA_ESTOQUE")) && column(QStringLiteral("UTILIZA_COTA_ESTOQUE")).asInteger() == 1;
    // 44. Redelivery history, shown only when there is some.
    // The delivery tab's sub-tabs wait for it when it is not built.
    const auto historico = [this](bool visible) {
        PgC_LocalEntrega.whenBuilt([this, visible](QTabWidget &tabs) {
            tabs.setTabVisible(tabs.indexOf(TbS_HistoricoReentrega), visible);
        });
    };
    PgC_LocalEntrega.whenBuilt([this](QTabWidget &tabs) { tabs.setCurrentWidget(TbS_Local); });
    historico(false);
    if (column(QStringLiteral("REENTREGA")).asInteger() == 1) {
        Q_HistoricoReentrega->close();
        Q_HistoricoReentrega->open();
        if (!Q_HistoricoReentrega->isEmpty()) {
            historico(true);
            grdHistoricoReentrega.setEnabledWhenBuilt(true);
        }
    }
    // 45.
    LiberaObservacoesPedidoFilho();
    // The activation's check of the charge species: the server works it out
    // while the window lays itself out.
    if (editing && verificaEspecieNaAtivacao()) {
        const std::unique_ptr<RulesQuery> own = especiesPropriasQuery();
        const std::unique_ptr<RulesQuery> client = especieDoClienteQuery();
        Query::readAheadTogether({&own->query(), &client->query()});
    }
}

void TF_DigitacaoPedidoDetalhe::abreItens()
{
    const QVariant pedido = MainTable->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).value();
    Q_Item_Pedido->close();
    Q_Item_Pedido->paramByName(QStringLiteral("V_INDICE_DOLAR")).setValue(CodigoIndiceTabelaPreco);
    Q_Item_Pedido->paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setValue(pedido);
    Q_Item_Pedido->open();
    // The server works out the reads of the show's later steps while the
    // window takes the items.
    if (MainTable->state() == DatasetState::Edit)
        showReadsAfterItems();
    Q_Peso->close();
    bindPeso(*Q_Peso);
    Q_Peso->open();
}

void TF_DigitacaoPedidoDetalhe::bindPeso(Query &peso) const
{
    peso.paramByName(QStringLiteral("sequencial_pedido")).setValue(MainTable->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).value());
}

void TF_DigitacaoPedidoDetalhe::abreLocaisEntrega(const QVariant &codigoCliente, const QVariant &local)
{
    const bool semLocal = MainTable->fieldByName(QStringLiteral("SEQUENCIAL_LOCAL_ENTREGA")).isNull();
    Q_LocalEntrega->close();
    bindLocaisEntrega(*Q_LocalEntrega, codigoCliente, local);
    check_enderecoprincipal.whenBuilt([semLocal](QCheckBox &box) { box.setChecked(semLocal); });
    check_outro.whenBuilt([semLocal](QCheckBox &box) { box.setChecked(!semLocal); });
    Q_LocalEntrega->open();
    const bool row = !Q_LocalEntrega->isEmpty();
    const auto place = [this, row](const char *field) {
        return row ? Q_LocalEntrega->fieldByName(QString::fromLatin1(field)).asString() : QString();
    };
    Q_LocalEntrega->first();
    placeLines(place);
    // The labels read the first place; the list goes back to the place the
    // combo shows, which is the one a save of the header stores.
    if (!semLocal && row)
        Q_LocalEntrega->locate(QStringLiteral("SEQUENCIAL_LOCAL_ENTREGA"),
                               MainTable->fieldByName(QStringLiteral("SEQUENCIAL_LOCAL_ENTREGA")).value());
}

// The agent row of the session user.
std::unique_ptr<KeptQuery> TF_DigitacaoPedidoDetalhe::agenteQuery()
{
    return std::make_unique<KeptQuery>(QStringLiteral("Data_Base"), QStringList{
        QStringLiteral("select /*PRG#270*/ e.codigo_entidade, r.codigo_representante, r.tipo_agente,"),
        QStringLiteral("       r.nome_fantasia fantasia, r.venda_padrao"),
        QStringLiteral("  from kovra_fin.representante r, kovra_ven.entidade e, kovra_rh.funcionario f"),
        QStringLiteral(" where r.id_entidade = e.id_entidade"),
        QStringLiteral("   and e.id_entidade = f.id_entidade"),
        QStringLiteral("   and f.username = USER"),
    });
}

// The agent the session user is: on a new order it becomes the order's agent;
// a user who is no agent leaves a new order without one.
void TF_DigitacaoPedidoDetalhe::agenteDoUsuario(bool inserting)
{
    const std::unique_ptr<KeptQuery> kept = agenteQuery();
    KeptQuery &agente = *kept;
    agente->open();
    vRepresentanteDigitando = !agente->isEmpty();
    vTipoRepresentante = vRepresentanteDigitando ? agente->fieldByName(QStringLiteral("TIPO_AGENTE")).asString() : QString();
    if (!inserting)
        return;
    Query &header = *MainTable;
    if (vRepresentanteDigitando) {
        header.fieldByName(QStringLiteral("CODIGO_ENTIDADE_REPRESENTANTE"))
            .setValue(agente->fieldByName(QStringLiteral("CODIGO_ENTIDADE")).value());
        header.fieldByName(QStringLiteral("CODIGO_REPRESENTANTE"))
            .setValue(agente->fieldByName(QStringLiteral("CODIGO_REPRESENTANTE")).value());
        header.fieldByName(QStringLiteral("NOME_FANTASIA_REPRESENTANTE"))
            .setValue(agente->fieldByName(QStringLiteral("FANTASIA")).value());
        header.fieldByName(QStringLiteral("FORMA_PEDIDO")).setValue(agente->fieldByName(QStringLiteral("VENDA_PADRAO")).value());
        equipeUnicaDoRepresentante();
    } else {
        header.fieldByName(QStringLiteral("CODIGO_ENTIDADE_REPRESENTANTE")).clear();
        header.fieldByName(QStringLiteral("NOME_FANTASIA_REPRESENTANTE")).clear();
        header.fieldByName(QStringLiteral("CODIGO_REPRESENTANTE")).clear();
        header.fieldByName(QStringLiteral("FORMA_PEDIDO")).clear();
    }
}

// ---------------------------------------------------------------- tab change

void TF_DigitacaoPedidoDetalhe::PageControl1Change(QObject *)
{
    if (!MainTable || !MainTable->isActive())
        return;
    PageControl1->setFocus();
    const bool aberto = MainTable->fieldByName(QStringLiteral("DATA_FATURAMENTO")).isNull();
    DBMemo5->setEnabled(aberto);
    DBMemo2.setEnabledWhenBuilt(aberto);
    QWidget *tab = PageControl1->currentWidget();
    if (tab == tabDistribuicaoRede) {
        const bool filhos = MainTable->fieldByName(QStringLiteral("DISTRIBUIR_PEDIDO_FILHO")).asInteger() == 1;
        btnEntregas->setVisible(filhos);
        btnDestinos->setVisible(!filhos);
        MontaColunasDistribuicao();
    } else if (tab == tabComissao) {
        // The order's key comes from the current item: no items, no entries.
        Q_ItemComissao->close();
        Q_ItemComissao->paramByName(QStringLiteral("sequencial_pedido"))
            .setValue(Q_Item_Pedido->isActive() && !Q_Item_Pedido->isEmpty()
                          ? Q_Item_Pedido->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).value()
                          : QVariant());
        Q_ItemComissao->open();
    }
    LiberaObservacoesPedidoFilho();
}

void TF_DigitacaoPedidoDetalhe::Q_HistoricoReentregaBeforeOpen(Query &DataSet)
{
    DataSet.paramByName(QStringLiteral("sequencial_pedido"))
        .setValue(MainTable->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).value());
}

void TF_DigitacaoPedidoDetalhe::Q_ItemComissaoAfterOpen(Query &DataSet)
{
    for (const char *name : {"VALOR_BASE", "ALIQUOTA_COMISSAO", "VALOR_COMISSAO"})
        DataSet.fieldByName(QString::fromLatin1(name)).setDisplayFormat(QStringLiteral("###,###0.00"));
}
