#pragma once

// The order detail: the screen on which one sales order is read or edited.
// Its edited record is the order list's header row (MainTable), handed over
// through NovoRegistro / AlteraRegistro of the record-edit base.
//
// The class is declared once, here; its members are defined by theme in
// separate files, so work on one theme never touches another's file:
//   U_DigitacaoPedidoDetalhe.cpp            construction and destruction: the screen,
//                                           the datasets and the seam the dialogs read
//   U_DigitacaoPedidoDetalhe_Ciclo.cpp      creation, show steps, tab change, destruction handlers
//   U_DigitacaoPedidoDetalhe_Cabecalho.cpp  header fields: client, category, price table,
//                                           payment, agent, defaults, discounts tab
//   U_DigitacaoPedidoDetalhe_Regras.cpp     rules and state: control state, credit, minimum
//                                           order value, save, close and reopen, card link,
//                                           the leaving handlers
//   U_DigitacaoPedidoDetalhe_Itens.cpp      items: validation and pricing on save, after
//                                           save and delete, item grid and actions, price
//                                           release from an item, cuts, rounding routines
//   U_DigitacaoPedidoDetalhe_Entrega.cpp    delivery data, re-invoicing, composition, SINTEGRA release
//   U_DigitacaoPedidoDetalhe_Distribuicao.cpp store-network and child-order distribution
// The re-invoicing actions (B_AdicionaItensClick, b_ComposicaoClick) are
// declared and not built: the origin "BO" they need never arises here, and
// their panel and menu entries stay hidden.
//
// Dialogs never include this header: they read the order through
// OrderDetailSeam (OrderSeams.h), which the form registers while it lives.

#include "framework/C_DetailGrid5.h"
#include "platform/core/Decimal.h"
#include "platform/ui/DeferredPage.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtGlobal>

#include <functional>
#include <array>
#include <memory>
#include <vector>

class DataGrid;
class DataSource;
class DBCheckBox;
class DBDateEdit;
class DBEdit;
class DBLookupComboBox;
class DBMemo;
class DBText;
class Field;
class KeptQuery;
class RulesQuery;
class OrderCredit;
class OrderItemHost;
class OrderItemPosting;
class Query;
class QAction;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QMenu;
class QTabWidget;
class QVBoxLayout;
class QWidget;
class SpeedButton;
class UpdateSql;

// Shows or hides the tab at index as QTabWidget::setTabVisible does, leaving
// alone a tab that already is as asked (its page hidden, or the current tab
// shown), where Qt would lay the tab widget out again to the same result.
// While a TabsLaidOutOnce lives, the tab widget is laid out at its end.
void setTabShown(QTabWidget &tabs, int index, bool visible);

// While one lives (on its thread), setTabShown leaves the layout of the tab
// widgets whose tabs it hides to the end, when each is laid out once: a run of
// steps that hides several tabs lays the tabs out once, not once per change.
// A tab shown, the last tab hidden, a tab hidden on a bar whose tabs differ in
// height, or on a bar that scrolls (its tabs do not all fit it) unless it
// shows its first tab at its start and another tab, in sight, is current, is
// laid out at once, as Qt does. One made while another lives changes nothing.
class TabsLaidOutOnce
{
public:
    TabsLaidOutOnce();
    ~TabsLaidOutOnce();
    TabsLaidOutOnce(const TabsLaidOutOnce &) = delete;
    TabsLaidOutOnce &operator=(const TabsLaidOutOnce &) = delete;

private:
    bool m_owner = false;
};

class TF_DigitacaoPedidoDetalhe : public TF_DetailGrid5
{
    Q_OBJECT
public:
    explicit TF_DigitacaoPedidoDetalhe(QObject *owner = nullptr);
    ~TF_DigitacaoPedidoDetalhe() override;

    // ---- Screen -----------------------------------------------------------
    // Points DS_MainTable at MainTable and the memo and company sources at the
    // current order list's datasets (unbound when no list is open).
    void bindOrderList();
    // Adjusting the client-situation panel at every show step that asks
    // (off by default): the same heights as adjusting it once where the last
    // step asks, for tests comparing the two.
    static void setSituationAdjustedEachStep(bool eachStep);
    // Shows or hides a tab of PageControl1 or of PgC_LocalEntrega (the
    // screens' "TabVisible"), through setTabShown.
    void setPageVisible(QWidget *tab, bool visible);
    bool isPageVisible(QWidget *tab) const;

    // The header controls are bound to DS_MainTable, the memos to
    // DS_Observacoes and the company label to DsQ_Empresa: data sources of the
    // form over the order list's header, observation and company datasets,
    // pointed at them when the form is shown (bindOrderList).
    DataSource *DS_MainTable = nullptr;
    DataSource *DS_Observacoes = nullptr;
    DataSource *DsQ_Empresa = nullptr;

    // Tool bar: the base's B_Novo, B_Grava, B_Sair and the close button
    // ("&Fechar", "&Reabrir" on a closed order).
    SpeedButton *B_FecharPedido = nullptr;

    // Order number and status.
    QFrame *Panel7 = nullptr;
    DBText *txtSituacaoPedido = nullptr;

    // Region, company, dates (read-only texts).
    QFrame *Panel_Agente_Cliente = nullptr;

    // Commercial section.
    QFrame *Panel_Secao = nullptr;
    // Built when their panel first shows or is reached (DeferredPage), as
    // the return note's and the sales team's below.
    Deferred<DBEdit> DBEdit9;
    Deferred<SpeedButton> b_secao;

    // Return note, delivery date, category, price table, payment.
    QFrame *Panel_Categoria_Tabela_Condi_Esp = nullptr;
    QFrame *pnlNotaDevolucao = nullptr;
    Deferred<DBEdit> DBNotaDevolucao;
    Deferred<SpeedButton> b_nota_dev;
    QFrame *pnlDataEntrega = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    DBDateEdit *AdrockDBDateTimeEdit1 = nullptr;
    QFrame *Panel4 = nullptr;
    DBEdit *DBEdit3 = nullptr;   // SEQUENCIAL_CATEGORIA_PEDIDO
    SpeedButton *B_Categoria = nullptr;
    DBEdit *DBEdit5 = nullptr;   // NUMERO_TABELA
    SpeedButton *B_TabelaPreco = nullptr;
    DBEdit *DBEdit6 = nullptr;   // CODIGO_CONDICAO_PAGAMENTO
    SpeedButton *B_CondicaoPagamento = nullptr;
    DBEdit *DBEdit11 = nullptr;  // ID_ESPECIE_COBRANCA
    SpeedButton *B_EspeciePagamento = nullptr;

    // Client and agent.
    QFrame *Panel_AgenteCliente = nullptr;
    DBEdit *DBEdit4 = nullptr;   // CODIGO_ENTIDADE_CLIENTE
    SpeedButton *B_Cliente = nullptr;
    DBEdit *DBEdit1 = nullptr;   // CODIGO_ENTIDADE_REPRESENTANTE
    SpeedButton *b_representante = nullptr;

    // Sales team.
    QFrame *Panel_EquipeVenda = nullptr;
    Deferred<DBEdit> dbEquipeVenda;
    Deferred<SpeedButton> b_EquipeVenda;

    QTabWidget *PageControl1 = nullptr;

    // Tab "&Produtos".
    QWidget *Tab_Produto = nullptr;
    DBDateEdit *cxDBDateEdit1 = nullptr;  // DATA_EMBARQUE
    QGroupBox *gbQtdeNegociadaMixProduto = nullptr;
    DBEdit *edtQuantidadePrevista = nullptr;
    SpeedButton *btnCalcular = nullptr;
    QCheckBox *ckbDistribuicaoRede = nullptr;
    DataGrid *cxGridItens = nullptr;  // the view cxGridItensDBTV on DSQ_Item_Pedido
    SpeedButton *B_Adiciona = nullptr;
    SpeedButton *B_Altera = nullptr;
    SpeedButton *B_Exclui = nullptr;
    SpeedButton *btnListaCortesProdutos = nullptr;
    SpeedButton *btnCortarProdutoPedido = nullptr;
    SpeedButton *btnLiberarPrecoVenda = nullptr;
    // Re-invoicing's buttons, built when their box first shows or is reached.
    QGroupBox *gbAdicionaItensBO = nullptr;
    Deferred<SpeedButton> b_Composicao;
    Deferred<SpeedButton> B_AdicionaItens;
    QFrame *pnlMensagemGrid = nullptr;

    // Tab "&Descontos". Built when first shown or reached (DeferredPage), like
    // the delivery, freight, export, remittance, distribution and commission
    // tabs; the show steps' writes to their controls wait for the build
    // (whenBuilt).
    QWidget *TabSheet1 = nullptr;
    Deferred<QLabel> Label14;   // "Desconto Promocional"
    Deferred<DBEdit> DBEdit2;   // DESCONTO_PROMOCIONAL
    Deferred<QLabel> Label19;   // "%"
    Deferred<QLabel> Label34;   // "* Desconto referênte ao Suframa"
    Deferred<QLabel> Label15;   // "Desconto Especial"
    Deferred<DBEdit> DBEdit7;   // DESCONTO_ESPECIAL
    Deferred<QLabel> Label21;
    Deferred<QLabel> Label16;   // "Desconto Financeiro"
    Deferred<DBEdit> DBEdit8;   // DESCONTO_DUPLICATA
    Deferred<QLabel> Label22;

    // Tab "&Entrega".
    QWidget *Tab_LocalEntrega = nullptr;
    Deferred<QFrame> pnlOrdem;
    Deferred<QFrame> panelPedidoCliente;
    Deferred<DBEdit> DBEdit12;  // PEDIDO_CLIENTE
    Deferred<DBEdit> DBEdit16;  // OBS_CONT
    Deferred<QFrame> pnlNumeroReservado;
    Deferred<QTabWidget> PgC_LocalEntrega;
    Deferred<QWidget> TbS_Local;
    Deferred<DBLookupComboBox> DBLookupComboBox2;  // SEQUENCIAL_LOCAL_ENTREGA
    Deferred<QCheckBox> check_enderecoprincipal;
    Deferred<QCheckBox> check_outro;
    Deferred<QLabel> lb_bairro_local_entrega;
    Deferred<QLabel> lb_cidade_local_entrega;
    Deferred<QLabel> lb_cep_local_entrega;
    Deferred<QLabel> lb_uf_local_entrega;
    // The place lookup's button beside the place combo.
    Deferred<SpeedButton> B_Local_Entrega;
    // The redelivery history, a page of its own inside the delivery tab,
    // built when it first shows: its controls start on the delivery tab.
    Deferred<QWidget> TbS_HistoricoReentrega;
    Deferred<DataGrid> grdHistoricoReentrega;
    Deferred<QFrame> pnlDistribuirPedidoFilho;
    Deferred<QCheckBox> ckbDistribuirPedidoFilho;
    // pnlNumeroReservado shown (without building its tab).
    bool numeroReservadoVisivel() const;

    // Tab "&Fretes".
    QWidget *TabFretes = nullptr;
    Deferred<QLabel> lblValorFrete;
    Deferred<DBEdit> edtValorFrete;
    Deferred<DBLookupComboBox> dblkModalidadeFrete;
    Deferred<DBCheckBox> chkCobrarFrete;

    // Tab "E&xportação".
    QWidget *Tab_Exp = nullptr;
    Deferred<DBEdit> DBEdit14;  // SEQUENCIAL_PORTO
    Deferred<SpeedButton> b_porto;

    // Tab "Remessa por Conta e Ordem".
    QWidget *tabRemessaContaOrdem = nullptr;
    Deferred<DBEdit> DBEdit15;  // CODIGO_CLIENTE_REMESSA
    Deferred<SpeedButton> SpeedButton4;
    Deferred<QFrame> tabRemessaContaOrdemPanelSituacaoSEFAZ;
    Deferred<DBMemo> DBMemo6;   // OBSERVACAO_NOTA_REMESSA

    // Tab "Distribuição Rede".
    QWidget *tabDistribuicaoRede = nullptr;
    Deferred<SpeedButton> btnDestinos;
    Deferred<SpeedButton> btnEntregas;
    Deferred<DataGrid> cxGridDistribuicaoRede;

    // Tab "Comissão".
    QWidget *tabComissao = nullptr;
    Deferred<DataGrid> grdComissao;

    // The client's credit position ("Situação do Cliente ").
    QGroupBox *gbSituacaoCliente = nullptr;
    QLabel *Label20 = nullptr;   // "Limite p/ Pedido" or "Limite p/ Dia"
    DBText *dbLimiteCreditoC = nullptr;
    DBText *dbLimiteCreditoR = nullptr;
    DBText *dbTolLimiteCreditoC = nullptr;
    DBText *dbTolLimiteCreditoR = nullptr;
    DBText *dbDebitoC = nullptr;
    DBText *dbDebitoR = nullptr;
    DBText *dbPedPendenteC = nullptr;
    DBText *dbPedPendenteR = nullptr;
    DBText *dbSaldoC = nullptr;
    DBText *dbSaldoR = nullptr;
    DBText *dbLimitePedidoC = nullptr;
    DBText *dbLimitePedidoR = nullptr;
    DBText *dbObsAtualizacaoLimiteCredito = nullptr;
    QFrame *pnlSituacao = nullptr;
    QFrame *pnlVencimentos = nullptr;
    QFrame *pnlSituacaoPagamento = nullptr;
    QFrame *pnlLogoAnaliseCredito = nullptr;
    QLabel *imgFoto = nullptr;
    // The card payment's panel is built when it first shows or is reached.
    Deferred<SpeedButton> btnSituacaoPagamento;
    SpeedButton *B_SolicitaCredito = nullptr;
    SpeedButton *btnAtualizaLimiteCredito = nullptr;

    // SEFAZ situation of the client.
    QGroupBox *gbConsultaSefaz = nullptr;
    QLabel *txtSituacaoConsultaSefaz = nullptr;
    SpeedButton *btnHabilitaPedido = nullptr;

    // Observation memos (on the list's DS_Observacoes). The two boxes the
    // company's parameters may hide build their memo the first time they
    // show or it is reached (DeferredPage).
    QFrame *pnObervacao = nullptr;
    QGroupBox *gbObservacaoPedido = nullptr;
    DBMemo *DBMemo5 = nullptr;   // OBSERVACAO_PEDIDO
    QGroupBox *gbObservacaoCorpoNota = nullptr;
    Deferred<DBMemo> DBMemo2;    // OBSERVACAO_CORPO_NOTA
    QGroupBox *gbObservacaoExpedicao = nullptr;
    DBMemo *DBMemo1 = nullptr;   // OBSERVACAO
    QGroupBox *gbObservacaoFaturamento = nullptr;
    Deferred<DBMemo> DBMemo3;    // OBSERVACAO_NOTA

    // Item pop-up menu, each entry bound to the button of the same role.
    QMenu *PopupMenu5 = nullptr;
    QAction *Adiciona2 = nullptr;
    QAction *Modifica2 = nullptr;
    QAction *Exclui2 = nullptr;
    QAction *ListadeCortesdeProdutos1 = nullptr;
    QAction *CortarProduto1 = nullptr;
    QAction *IncluirProdutodoBoletimOcorrncia1 = nullptr;
    QAction *IncluirProdutoComposio1 = nullptr;

    // ---- Datasets (all on the shared connection "Data_Base") ---------------
    Query *Q_Item_Pedido = nullptr;
    UpdateSql *UpdQ_Item_Pedido = nullptr;
    DataSource *DSQ_Item_Pedido = nullptr;
    Query *Q_UpdateItemPedido = nullptr;  // never opened: the alternative item update
    Query *Q_Peso = nullptr;
    DataSource *DSQ_Peso = nullptr;
    Query *Q_Cliente = nullptr;
    Query *Q_Entidade = nullptr;
    Query *Q_Categoria = nullptr;
    Query *Q_Credito_Cliente = nullptr;
    DataSource *DsQ_Credito_Cliente = nullptr;
    Query *Q_CreditoCliente = nullptr;     // never opened: online credit statement
    Query *Q_CreditoClienteRPL = nullptr;  // never opened: replicated credit statement
    // KOVRA_VEN.ATUALIZA_HIST_CREDITO_CLIENTE: P_CODIGO_CLIENTE in,
    // P_ATUALIZOU in/out (starts 0), P_EMPRESA_LOCAL in.
    Query *prcAtualizaHistCreditoCliente = nullptr;
    Query *Q_Pedidos_Dia = nullptr;
    Query *Q_ValidaBotaoSolicitaCredito = nullptr;
    Query *Q_LogoAnaliseCredito = nullptr;
    DataSource *DsLogoAnaliseCredito = nullptr;
    Query *Q_ExcluirPedido = nullptr;
    Query *Q_BuscaSituacao = nullptr;
    Query *Q_LocalEntrega = nullptr;
    DataSource *DS_LocalEntrega = nullptr;
    Query *Q_ModalidadePadrao = nullptr;
    DataSource *DS_ModalidadePadrao = nullptr;
    Query *Q_VerificaTabelaPrecoCliente = nullptr;
    Query *Q_TabelaPreco = nullptr;
    Query *Q_PPL_TABELA_PRECO = nullptr;
    Query *Q_CALCULA_FATOR = nullptr;
    Query *Q_Valor = nullptr;
    Query *Q_PercentualAgente = nullptr;
    Query *Q_TipoComissao = nullptr;
    Query *Q_VerificaExpedicao = nullptr;
    Query *Q_CondicaoDesconto = nullptr;
    Query *Q_LiberacaoPreco = nullptr;
    Query *Q_EspecieCobranca = nullptr;
    // Re-invoicing from a return bulletin and product composition.
    Query *Q_boletim_ocorrencia_dev_item = nullptr;
    Query *spQuantidadeRefaturar = nullptr;  // KOVRA_VEN.PKG_BOLETIM_PEDIDO_REFATURADO.QUANTIDADEREFATURAMENTO
    Query *Q_Composicao = nullptr;
    Query *Q_IncluirItemRefaturamento = nullptr;
    UpdateSql *UpdQ_Item_Refaturado = nullptr;  // insert only
    // Store-network and child-order distribution.
    Query *Q_ItemDistribuicaoRede = nullptr;
    UpdateSql *UPD_ItemDistribuicaoRede = nullptr;
    DataSource *DS_ItemDistribuicaoRede = nullptr;
    Query *Q_LocalizaColuna = nullptr;
    Query *Q_Entregas = nullptr;
    Query *Q_HistoricoReentrega = nullptr;
    DataSource *DS_HistoricoReentrega = nullptr;
    Query *Q_ItemComissao = nullptr;
    DataSource *DS_ItemComissao = nullptr;

    // ---- Header fields and their "complete" flags ----------------------------
    bool Categoria_OK = false;
    qint64 vcodClienteAntigo = 0;  // client entity code before the client field changed
    qint64 vcodClienteNovo = 0;    // and after
    int vFiltroCategoriaVenda = 0;       // FILTRO_CATEGORIA_PEDIDO of the company
    QString vFiltro_digitacao_pedido;    // FILTRO_DIGITACAO_PEDIDO ("E" = sales-team scope)
    int vExigeInfPedidoCompraXML = 0;    // the client requires the purchase-order data
    int vExigeInfQtdeAuxiliar = 0;       // the auxiliary quantity is required
    int especie_pagamento_cliente = 0;   // the client's own species the condition allows
    int especie_pagamento_cliente_padrao = 0;

    // ---- Rules and state ------------------------------------------------------
    bool GravandoPedido = false;   // a save or the close query is running
    bool FechandoPedido = false;   // a close of the order is running
    bool permiteFechar = false;    // the close query's answer when a check decided it
    bool exibeMensagem = false;    // leaving runs the base's unsaved-changes question
    bool vExecutouAtualizacaoLimiteCredCliente = false;  // credit history refreshed in this visit
    QVariant vUtilizaLimiteCreditoRpl;  // 1 = credit position from the replicated history
    int qtd_item_expedido = 0;     // items marked expedited with no expedited quantity
    bool vProducaoSobEncomenda = false;
    bool v_gerado_automatico_ordem_transferencia = false;

    // ---- Items ------------------------------------------------------------------
    int limite_itens_pedido = 0;   // CONFIG_KOVRA "limite_itens_pedido"
    int sequencial_linha = 0;      // product line of the item being typed
    qint64 old_sequencial_produto = 0;  // product of the item before a change
    bool inseriu = false;          // the item dialog inserted an item
    bool modifica_item = false;    // an existing item is being changed
    int realiza_consulta = 0;      // the item actions reopen their data afterwards
    bool necessitaAprovacao = false;   // the item price needs approval
    bool vPERMITE_LIBERAR_PRECO_VENDA = false;
    bool vValidarCotaEstoqueComercial = false;

    // ---- Discounts ----------------------------------------------------------------
    // Ceilings of the open order's promotional, special and financial
    // discounts (percentages; 0 means none), exact as the terms give them.
    Decimal promocional_ate;
    Decimal especial_ate;
    Decimal financeiro_ate;

    // ---- Public methods, by theme ------------------------------------------------
    // Rules and state.
    bool UltrapassouLimiteCredito(const Decimal &valorPendente, bool atualizaItem);
    bool UltrapassouLimitePedido(const Decimal &valorPendente);
    bool UltrapassouLimiteDia(const Decimal &valorPendente);
    Decimal QuantidadeItensPedido(qint64 seqPedido);
    bool ValidaTabelaPreco();
    void HabilitaCondicaoPagamento();
    void atualizaSituacao();
    void atualizaCorSituacaoPedido();
    bool ativaConsultaSEFAZ(qint64 categoriaPedido);
    bool alterarPedido();
    void ValidaFecharAutomatico();
    bool GeraSuperLinkCartao();
    bool ExcluiSuperLinkCartao();
    Decimal Truncar(const Decimal &Valor);
    // Header fields.
    qint64 buscaEspecieCobrancaPadrao(qint64 codigoEmpresa, qint64 codigoCliente, qint64 codigoCategoria,
                                      qint64 sequencialCondicaoPagamento);
    QString alimentaSqlTabelaPreco(const QString &pTipo);
    void Visualiza_Descontos();
    void bindDescontos(Query &q);
    // The discounts' statement with the header's values (Visualiza_Descontos).
    std::unique_ptr<KeptQuery> descontosQuery();
    void bindModalidadePadrao();
    // Delivery.
    void ValidaIndiceDolar();
    // The client's default freight modality proposed on a new order.
    void CarregaModalidadeFretePadrao();
    // Distribution.
    Decimal calculaTotalDistribuido(const QVariant &novoValor, int coluna);
    void ckbDistribuicaoRedeClick(QObject *Sender);
    void ckbDistribuirPedidoFilhoClick(QObject *Sender);
    // Gives the distribution tab its statements, events and handlers; the
    // form's construction calls it once, after the screen and datasets exist.
    void PreparaDistribuicaoRede();
    // The distribution grid's store columns and its page's buttons, once the page is built.
    void PreparaGradeDistribuicaoRede();

    // ---- Life cycle (the base's handlers declared again) ----------------------
    void FormCreate(QObject *Sender) override;
    void FormShow(QObject *Sender) override;
    // Sends the show's reads whose values the header gives before the show
    // (the settings, the memos, the client's state, the category, the
    // company's filters, the discounts, the client, the delivery places), in
    // the order its steps take them.
    void readsAhead() override;
    // The values the show's steps give these datasets before they open them.
    void bindMemos(Query &memos) const;
    void bindCategoria(Query &categoria) const;
    void bindCliente(Query &cliente) const;
    void bindLocaisEntrega(Query &locais, const QVariant &codigoCliente, const QVariant &local) const;
    // The show's reads after the items whose values the header gives (the
    // weight, the client's charge species, the session user's agent, the
    // SEFAZ switches, the transfer order) and the credit-request button's
    // next reading, in the order its steps take them: sent once the items and
    // their price rows are read.
    void showReadsAfterItems();
    void bindPeso(Query &peso) const;
    std::unique_ptr<KeptQuery> especiesClienteQuery() const;
    static std::unique_ptr<KeptQuery> agenteQuery();
    static std::unique_ptr<KeptQuery> ordemTransferenciaQuery(qint64 sequencial_pedido);
    void FormActivate(QObject *Sender) override;
    // Whether the activation checks the order's charge species against the
    // client's, and the two reads it makes for that (the client's species,
    // and the order's among them).
    bool verificaEspecieNaAtivacao() const;
    std::unique_ptr<RulesQuery> especiesPropriasQuery() const;
    std::unique_ptr<RulesQuery> especieDoClienteQuery() const;
    void FormClose(QObject *Sender, CloseAction &Action) override;
    void B_NovoClick(QObject *Sender) override;
    void B_GravaClick(QObject *Sender) override;
    void B_SairClick(QObject *Sender) override;
    void FormCloseQuery(QObject *Sender, bool &CanClose);
    void FormDestroy(QObject *Sender);
    void PageControl1Change(QObject *Sender);
    void Q_HistoricoReentregaBeforeOpen(Query &DataSet);
    void Q_ItemComissaoAfterOpen(Query &DataSet);

    // ---- Control handlers, by theme -------------------------------------------
    // Header fields.
    void DBEdit4Enter(QObject *Sender);
    void DBEdit4Exit(QObject *Sender);
    void DBEdit4KeyDown(QObject *Sender, int &Key, Qt::KeyboardModifiers Shift);
    void B_ClienteClick(QObject *Sender);
    void DBEdit3Exit(QObject *Sender);
    void DBEdit3KeyDown(QObject *Sender, int &Key, Qt::KeyboardModifiers Shift);
    void B_CategoriaClick(QObject *Sender);
    void DBEdit5Exit(QObject *Sender);
    void DBEdit5KeyDown(QObject *Sender, int &Key, Qt::KeyboardModifiers Shift);
    void B_TabelaPrecoClick(QObject *Sender);
    void DBEdit6Exit(QObject *Sender);
    void DBEdit6KeyDown(QObject *Sender, int &Key, Qt::KeyboardModifiers Shift);
    void B_CondicaoPagamentoClick(QObject *Sender);
    void DBEdit11Exit(QObject *Sender);
    void DBEdit11KeyDown(QObject *Sender, int &Key, Qt::KeyboardModifiers Shift);
    void B_EspeciePagamentoClick(QObject *Sender);
    void DBEdit1Exit(QObject *Sender);
    void DBEdit1KeyDown(QObject *Sender, int &Key, Qt::KeyboardModifiers Shift);
    void b_representanteClick(QObject *Sender);
    void Q_ClienteAfterOpen(Query &DataSet);
    void Q_CategoriaAfterOpen(Query &DataSet);
    // Rules and state.
    void B_FecharPedidoClick(QObject *Sender);
    // "Cobrar Frete do Cliente" changed: the freight value follows it.
    void cxDBCheckBox1PropertiesChange(QObject *Sender);
    // The delivery date changed: a child order saves it at once.
    void AdrockDBDateTimeEdit1PropertiesChange(QObject *Sender);
    void B_SolicitaCreditoClick(QObject *Sender);
    void btnAtualizaLimiteCreditoClick(QObject *Sender);
    void btnSituacaoPagamentoClick(QObject *Sender);
    void Q_Credito_ClienteAfterOpen(Query &DataSet);
    // Items.
    void Q_Item_PedidoBeforeOpen(Query &DataSet);
    void Q_Item_PedidoAfterOpen(Query &DataSet);
    void Q_Item_PedidoBeforeInsert(Query &DataSet);
    void Q_Item_PedidoAfterInsert(Query &DataSet);
    void Q_Item_PedidoBeforePost(Query &DataSet);
    void Q_Item_PedidoAfterPost(Query &DataSet);
    void Q_Item_PedidoBeforeDelete(Query &DataSet);
    void Q_Item_PedidoAfterDelete(Query &DataSet);
    void Q_Item_PedidoAfterScroll(Query &DataSet);
    void B_AdicionaClick(QObject *Sender);
    void B_AlteraClick(QObject *Sender);
    void B_ExcluiClick(QObject *Sender);
    void btnListaCortesProdutosClick(QObject *Sender);
    void btnCortarProdutoPedidoClick(QObject *Sender);
    void btnLiberarPrecoVendaClick(QObject *Sender);
    void btnCalcularClick(QObject *Sender);
    void edtQuantidadePrevistaExit(QObject *Sender);
    void cxGridItensDBTVDblClick(QObject *Sender);
    // Binds the item dataset's events, the item buttons, their menu entries,
    // the grid's double click and the order's release without SINTEGRA to
    // their handlers; the form's construction calls it once the screen and
    // datasets are built.
    void bindItemHandlers();
    // The grid's drawing of each item (colours, the minimum-price column).
    void cxGridItensDBTVCustomDrawCell(DataGrid &Sender, struct DataGridCell &cell);
    // Delivery.
    void DBEdit9Exit(QObject *Sender);
    void DBEdit9KeyDown(QObject *Sender, int &Key, Qt::KeyboardModifiers Shift);
    void b_secaoClick(QObject *Sender);
    void dbEquipeVendaExit(QObject *Sender);
    void dbEquipeVendaKeyDown(QObject *Sender, int &Key, Qt::KeyboardModifiers Shift);
    void b_EquipeVendaClick(QObject *Sender);
    void DBEdit12Exit(QObject *Sender);
    void DBEdit14Exit(QObject *Sender);
    void DBEdit14KeyDown(QObject *Sender, int &Key, Qt::KeyboardModifiers Shift);
    void b_portoClick(QObject *Sender);
    void DBEdit15Exit(QObject *Sender);
    void DBEdit15KeyDown(QObject *Sender, int &Key, Qt::KeyboardModifiers Shift);
    void SpeedButton4Click(QObject *Sender);
    void DBNotaDevolucaoExit(QObject *Sender);
    void DBNotaDevolucaoKeyDown(QObject *Sender, int &Key, Qt::KeyboardModifiers Shift);
    void b_nota_devClick(QObject *Sender);
    void CheckBox1Click(QObject *Sender);
    void AdrockDBDateTimeEdit1Enter(QObject *Sender);
    void AdrockDBDateTimeEdit1Exit(QObject *Sender);
    void DBLookupComboBox2CloseUp(QObject *Sender);
    void DBLookupComboBox2Exit(QObject *Sender);
    void check_enderecoprincipalClick(QObject *Sender);
    void check_outroClick(QObject *Sender);
    void dblkModalidadeFreteCloseUp(QObject *Sender);
    void btnHabilitaPedidoClick(QObject *Sender);
    void B_AdicionaItensClick(QObject *Sender);
    void b_ComposicaoClick(QObject *Sender);
    void B_Local_EntregaClick(QObject *Sender);
    // The single sales team of an agent of the session user's teams (agent 0:
    // any member); empty when there is none or more than one.
    QString RetornaEquipeVendaRepresentante(qint64 codigo_representante);
    // Binds the delivery fields' exits, F3 keys and lookup buttons; called by
    // bindItemHandlers. The fields of the export and remittance tabs are
    // bound when their tab is built.
    void bindDeliveryHandlers();
    void bindDeliveryPageHandlers();
    void bindFreightHandlers();
    void bindExportHandlers();
    void bindRemittanceHandlers();
    // Distribution.
    void cxGridDistribuicaoRedeExit(QObject *Sender);
    void btnDestinosClick(QObject *Sender);
    void btnEntregasClick(QObject *Sender);
    void Q_ItemDistribuicaoRedeAfterOpen(Query &DataSet);
    void Q_ItemDistribuicaoRedeBeforePost(Query &DataSet);
    void Q_ItemDistribuicaoRedeAfterPost(Query &DataSet);
    // The 50 quantity columns' check of a typed quantity (coluna 1 to 50), with
    // the new value in place in the field; a throw refuses it.
    void cxGridDistribuicaoRedeDBBTVQUANTIDADEPropertiesValidate(Field &Sender, int coluna);

protected:
    // The form answers the dialogs as the current order detail (OrderSeams.h)
    // from its creation (onCreate, once the caller's global is set) to its
    // destruction: a detail built ahead and not yet taken is nobody's current
    // detail.
    void beforeCreate() override;

private:
    // ---- Screen -------------------------------------------------------------------
    friend class DetailOrderSeam;
    struct SeamRegistration;
    std::unique_ptr<SeamRegistration> m_seamRegistration;
    void buildDatasets();
    void buildScreen();
    void buildHeaderRegions(QWidget *body, QVBoxLayout *column);
    void buildPages(QWidget *body, QVBoxLayout *column);
    void buildSidePanels(QWidget *body, QVBoxLayout *column);
    void buildObservations(QWidget *body);
    void buildItemMenu();
    // The contents of the pages built on first show (DeferredPage).
    void buildDiscountPage();
    void buildDeliveryPage();
    void buildFreightPage();
    void buildExportPage();
    void buildRemittancePage();
    void buildRedeliveryHistory();
    void buildDistributionPage();
    void buildCommissionPage();
    // Makes page one whose contents build builds when it first shows.
    DeferredPage *deferPage(QWidget *page, std::function<void()> build);
    std::vector<DeferredPage *> m_deferredPages;
    // A page built late wears the locked colour on its read-only fields and,
    // on a screen without the update right, is saved read-only.
    void prepareBuiltPage(QWidget *page);
    // Runs rule over the controls of container now, and over those of each
    // page inside it not built yet once that page is built (in order with the
    // other writes waiting for it): a rule over the whole form reaches every
    // control, whenever it comes to exist.
    void overControls(QWidget *container, const std::function<void(QWidget *)> &rule);
    // Enables or disables every control of the form (HabilitaControles).
    void habilitaFormulario(bool enable);

    // ---- Life cycle ----------------------------------------------------------------
    // Reopens the items and the weight for the header's order.
    void abreItens();
    // Reopens the delivery places of a client (local 0: all of them) and
    // shows the first one's place lines.
    void abreLocaisEntrega(const QVariant &codigoCliente, const QVariant &local);
    // The session user as the agent of a new order.
    void agenteDoUsuario(bool inserting);

    // ---- Header fields ------------------------------------------------------------
    bool Agente_OK = false;
    bool Cliente_OK = false;
    bool TabelaPreco_OK = false;
    bool CondicaoPagamento_OK = false;
    bool EspeciePagamento_OK = false;
    bool Secao_OK = false;
    bool NotaDevolucao_Ok = false;
    bool QuantidadePrevista_OK = false;
    bool DataEntrega_OK = false;
    QString vUf_Cliente;             // UF of the order's client ("EX" = abroad)
    bool vRepresentanteDigitando = false;  // the session user is an agent
    // The price table's kind: a quantity negotiated per order (mix) or per item.
    bool vExibirQtdeNegociadaMixProduto = false;
    bool vQtdeNegociadaPorItem = false;
    void cabecalhoCompleto();
    QStringList categoriasPermitidas(bool umaCategoria) const;
    bool clienteDoAgente(bool naRegiaoDoPedido);
    // The defaults the client brings: category, price table, charge species.
    void categoriaPadrao();
    void tabelaPrecoPadrao();
    void especiePadrao();
    void tipoTabelaPreco(const QString &tipoQtdeNegociada, int variacaoUnidadeVendida);
    // The payment condition the client's situation and the price table allow.
    void condicaoPagamentoPadrao();
    // The postcode and city of the client's entity and of the client row;
    // refuses (after its message) a client the invoice could not be issued to.
    void verificaEnderecosCliente();
    // Client, sales region and agent of a newly chosen client.
    void VerificaRegiaoAgenteCliente();
    // The export and remittance tabs of the order's category.
    void ConfiguraAbasCategoria();
    // The reserved invoice number panel (companies of country 5860).
    void ConfiguraNumeroNotaReservado();
    // F3 on a header code field clicks its lookup button when it is enabled.
    void bindHeaderKeys();
    QString vTipoRepresentante;      // that agent's tipo_agente

    // ---- Rules and state ----------------------------------------------------------
    bool sair = false;               // the user is leaving: save-side checks skip their work
    // The client's credit position over the form's datasets (made on first use).
    std::shared_ptr<OrderCredit> m_credit;
    OrderCredit &credit();
    // The order list's origin ("CA" entry, "BO" re-invoicing, "CO" consultation...).
    QString origemLista() const;
    void FechaPedido();
    void ReabrePedido();
    // FECHADO of the order as the database holds it (the screen's copy may lag).
    bool pedidoFechadoNoBanco();
    // The charge species was checked on this showing (the check runs once).
    bool m_especieVerificadaNaAtivacao = false;
    // The close question after a save ("Fechar o pedido?"), asked without a loading list.
    void perguntaFecharPedido();
    // Reopens Q_EspecieCobranca for the header's charge species.
    void abreEspecieCobranca();
    bool PossuiPedidosFilhos();
    bool PedidoFilhoDistribuido();
    void LiberaObservacoesPedidoFilho();
    void AtualizaEstadoControles();
    // Locks every control of the form as HabilitaControles does, but its
    // grids stay usable for reading (a locked order still scrolls) and
    // "&Sair" stays enabled.
    void lockForm();
    void AtualizaSituacaoCliente();
    void ExibeLimitesRede();
    void ExibePainelPedidoFilho();
    // "Dividir em pedidos filhos..." ticked; a box not built yet is as built,
    // unticked (a tick by code reaches the box, which builds it).
    bool distribuirPedidoFilhoMarcado() const;
    // The reserved invoice number panel shown, kept while its tab is not built.
    void mostraNumeroReservado(bool visible);
    bool m_numeroReservadoVisivel = true;
    // A child order without an authorised invoice: its purchase-order number stays changeable.
    bool PermiteAlterarPedidoCliente();
    // Heights of the client-situation panels and of the header's panels.
    void AjustaPainelSituacaoCliente();
    // After the credit refresh the show's steps ask for the situation panel's
    // heights twice: each adjustment reads only the panels' contents, the
    // credit button and the card panel as they stand, and sets the same
    // heights again, so the earlier request waits for the card panel's step
    // (ends the wait; adjust: whether the request that waited is carried out).
    void endSituationWait(bool adjust);
    bool m_situationWaits = false;
    bool m_situationAsked = false;
    void AjustaAlturaCabecalho();
    // The credit-request button: shown when the company analyses credit,
    // usable with the user's request right (never on a consultation).
    void AtualizaBotaoSolicitaCredito();
    // Binds the close button, the credit buttons, the position's after-open
    // and the close query; the form's construction calls it once.
    void bindRulesHandlers();
    bool ValidaValorMinimoPedido();
    bool ValidaPedidoClienteObrigatorio();
    // The show steps' control state: the category field, the freight
    // controls (by the user's right), the item buttons (by the billing form,
    // the origin and the order's state), the agent field (by the typing
    // agent's type) and the agent and client fields of a new or saved order.
    void estadoCampoCategoria();
    void estadoControlesFrete();
    void estadoBotoesItens();
    void estadoCampoAgente();
    void estadoCamposAgenteCliente();

    // ---- Items --------------------------------------------------------------------
    QStringList vUpdateItemPedido;   // the design modify statement of UpdQ_Item_Pedido, its lines
    int v_codigo_pais_empresa = 0;      // CONFIG_KOVRA codigo_pais_empresa
    int v_total_itens_nota = 0;         // CONFIG_KOVRA total_itens_nota
    void AtualizaPrecoMinimoGrade();
    void AtualizaPainelMixFechamento();
    void VerificaPrecoMaximo();
    bool ValidaCorteItem();
    void VerificaGeradoOrdemTransferencia(qint64 sequencial_pedido);
    void BloqueiaPedidoOrdemTransferencia();
    // The re-invoicing panel, its menu entries and the shipped-units column
    // follow the origin "BO" and the order's state.
    void AjustaPainelRefaturamento();
    // The minimum price shown per item (by SEQUENCIAL_ITEM_PEDIDO), filled by
    // AtualizaPrecoMinimoGrade; the dataset keeps its placeholder.
    std::shared_ptr<struct MinimumPriceColumn> m_precoMinimoGrade;
    // Where the columns the item cells' colours read stood in the items'
    // rows when last found (-1: not found, or not looked for yet); each is
    // checked by its name before use, as a paint reads them for every cell.
    // The name text the field there had when it matched is kept with it: a
    // field whose name still shares that very text matches without comparing.
    struct CellColumn
    {
        int place = -1;
        QString name;
    };
    std::array<CellColumn, 5> m_cellColumns;
    // The item save chain and the form's side of it.
    friend class DetailItemHost;
    std::shared_ptr<OrderItemHost> m_itemHost;
    std::shared_ptr<OrderItemPosting> m_itemPosting;
    OrderItemPosting &itemPosting();
    // While an item action runs its button does nothing (a second click).
    bool m_itemActionRunning = false;
    // CALCULO_FATURAMENTO as the after-insert of a new row read it, for the
    // after-scroll the same append runs next (invalid otherwise).
    QVariant m_calculoFaturamentoDaInsercao;
    void reopenItems();
    void reopenWeight();
    void updatePartyFields();
    // Saves the header when alterarPedido allows it, else cancels its edits;
    // then puts it into edit.
    void saveOrCancelHeader();

    // ---- Delivery -----------------------------------------------------------------
    // With sales-team scope and no team on the order: the agent's single team
    // (RetornaEquipeVendaRepresentante) and the team field's exit.
    void equipeUnicaDoRepresentante();
    // Writes an occurrence with the text on the client (KOVRA_FIN.OCORRENCIA_CLIENTE).
    void RegistraOcorrenciaCliente(const QString &historico, qint64 codigo_cliente);
    void HabilitaDataEntrega();
    // The place lines beside the place combo (district, city, postcode, state), line giving
    // each column's text now; they wait for the delivery tab when it is not built.
    void placeLines(const std::function<QString(const char *)> &line);

    // ---- Distribution -------------------------------------------------------------
    void MontaColunasDistribuicao();
    void SincronizaDistribuicaoRede();
};

extern TF_DigitacaoPedidoDetalhe *F_DigitacaoPedidoDetalhe;

// The index code of the order's price table (KOVRA_FIN.INDICE), the item
// query's V_INDICE_DOLAR and read by the item dialog.
extern qint64 CodigoIndiceTabelaPreco;

// The detail's commit hook (OnCommit): with 0 (a save) posts the order
// list's memos when they are being edited, so they are written in the save's
// transaction, after the header row; any other flag does nothing.
void GravaObservacoesPedido(quint8 flag);
