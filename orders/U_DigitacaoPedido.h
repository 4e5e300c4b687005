#pragma once

// The order list "Digitação Pedido Venda": the orders of one company that
// match the filter panel, in a banded grid with an item level, and the holder
// of the order header dataset (MainTable) that the order detail edits.
//
// The class is declared once, here; its members are defined by theme:
//   U_DigitacaoPedido.cpp            screen, datasets, creation, show, rights, destruction
//   U_DigitacaoPedido_Pesquisa.cpp   the search and the filter panel
//   U_DigitacaoPedido_Grade.cpp      the grid: colours, selection, footers, focus changes
//   U_DigitacaoPedido_Abertura.cpp   opening a new or the chosen order in the order detail
//   U_DigitacaoPedido_Cabecalho.cpp  the header dataset's events: defaults and numbering of
//                                    a new order, alerts, after post, memos, reserved NF-e
//                                    number, audit log
//   U_DigitacaoPedido_Acoes.cpp      the toolbar: loading lists, cancel, delete, move,
//                                    print, stock balance
//
// Dialogs never include this header: they read the list through
// OrderListSeam, which the form registers while it lives.

#include "OrderHeaderBeforePost.h"
#include "OrderSeams.h"

#include "framework/C_EntryGrid5.h"

#include <QDateTime>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>

class DataGrid;
class DataSource;
class DateEdit;
class DBLookupComboBox;
class OrderListSefazLookup;
class Query;
class QCheckBox;
class QAction;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class SpeedButton;
class UpdateSql;

// The routing-system link of an order; 0 and 0 without one.
struct TRetornoPedido
{
    int idRoteirizador = 0;
    int idRoteirizadorPedido = 0;
};

class TF_DigitacaoPedido : public TF_EntryGrid5, public OrderListSeam, public OrderHeaderListHooks
{
    Q_OBJECT
public:
    explicit TF_DigitacaoPedido(QObject *owner = nullptr);
    ~TF_DigitacaoPedido() override;

    // ---- Filter panel ------------------------------------------------------
    DBLookupComboBox *ComboEmpresa;
    QComboBox *ComboCampo;
    QComboBox *ComboOperador;
    QLineEdit *Word_Search;
    QComboBox *ComboTipoData;
    QComboBox *ComboPeriodo;
    QLabel *lblPeriodo;  // "Perío&do"
    QFrame *pnlPeriodoPersonalizado;
    DateEdit *Data;
    DateEdit *DataFinal;
    QGroupBox *gbSituacao;
    QCheckBox *cbTodasSituacoes;
    // In the order of the status condition: Incompletos, Pendentes,
    // Expedidos, Em Expedição, Aprovados, Cancelados, Faturados, Reprovados.
    QCheckBox *cbSituacao[8];
    QFrame *pnlProducaoEncomenda;
    QCheckBox *cbProducaoEncomenda;
    // Planejamento, Produzindo, Finalizado, Estoque.
    QCheckBox *cbProducao[4];
    QFrame *pnlAguardandoLiberacao;
    QCheckBox *cb_somente_aguardando_liberacao;
    QFrame *pnlCliente;
    QLabel *lbCliente;
    QFrame *pnlEquipeVenda;
    QLabel *lblEqpVenda;
    QFrame *pnlRegiaoVenda;
    QLabel *lbRegiaoVenda;
    // The lookups of the three searchable codes, each on its field's panel.
    SpeedButton *B_PesquisaCliente;
    SpeedButton *B_PesquisaEquipeVenda;
    SpeedButton *B_PesquisaRegiaoVenda;
    // Stores the status boxes as the user's preference (hidden as designed).
    SpeedButton *B_SalvarPreferencia;

    // ---- Grid and bottom bar ------------------------------------------------
    DataGrid *grd_Pedido;  // the banded view view_Pedido with the item level view_ItemPedido
    SpeedButton *B_Carregamento;
    SpeedButton *B_Cancela;
    SpeedButton *B_MoverPedido;
    // Popup item "Estoque": the stock balance, as "Est&oque" (B_Pesquisa_Principal).
    QAction *Estoque1 = nullptr;
    SpeedButton *B_SelecionarTodos;
    SpeedButton *B_DesmarcarTodos;
    SpeedButton *B_InverterSelecao;
    SpeedButton *B_ExportarExcel;
    SpeedButton *B_Expandir;
    SpeedButton *B_Retrair;

    // ---- Datasets -----------------------------------------------------------
    Query *Q_Observacoes;
    UpdateSql *UPD_Observacoes;
    DataSource *DS_Observacoes;
    Query *Q_Empresa;
    DataSource *DsQ_Empresa;
    Query *Q_Parametros;
    Query *Q_VerificaPermissao;
    Query *Q_Funcionario;
    Query *Q_ItemPedido;
    DataSource *DS_ItemPedido;
    Query *Q_Nota_Saida;
    Query *Q_VerificaBoletimOcorrencia;

    // ---- Public fields -------------------------------------------------------
    bool novo = false;
    bool altera = false;
    bool ChamadaTelaDetalhe = false;
    QString MainTableOriginal;
    bool validarGravacaoPedido = false;
    double codigo_agente = 0;
    double CODIGO_CLIENTE_REFATURAMENTO = 0;
    int vGerarRomaneioPedido = 0;
    QString vCalculoFaturamento;
    // The screen's origin ("CA" after the show, "CO" set by the sales
    // summary, "BO" re-invoicing), the mix-order display switches and the
    // manual-expedition flag are read through the seam's accessors below and
    // written through these setters.
    void setOrigem(const QString &value) { m_origem = value; }
    void setExibirQtdeNegociadaMixProduto(bool on) { m_vExibirQtdeNegociadaMixProduto = on; }
    void setQtdeNegociadaPorItem(bool on) { m_vQtdeNegociadaPorItem = on; }

    // ---- Public methods -------------------------------------------------------
    // Re-reads the session user's rights into Q_VerificaPermissao.
    void BuscaPermissaoUsuario();
    void visualizaPedido(bool ativa);
    void setFiltroDigitacaoPedido(const QString &tipo);
    // The text of the search's team or region, "0" when the search is not by it.
    QString EqpVenda() const override;
    QString RegVenda() const override;
    bool ValidaTipoFretePedidoRomaneio(qint64 pSequencialRomaneio) override;
    bool validaClienteInadimplenteRomaneio(qint64 codigoCliente, qint64 codigoEmpresa) override;
    void Cancela_Pedido(double pedido);
    TRetornoPedido verificaPedidoTemRoteirizador(int codigoEmpresa, int pedido);
    void excluiPedidoRoteirizador(int codigoEmpresa, int idRoteirizadorPedido);
    void excluiPedido(int codigoEmpresa, int sequencialPedido);
    void excluiIntegracao(int codigoEmpresa, int sequencialPedido);
    void verificaPedidoPedentes();
    void verificaPedidoEntregaFutura();
    void Registra_Log_Kovra(QString &log, const QString &action, const QString &form);
    void ConsultaClienteNotaRemessaSituacaoSEFAZ() override;
    void geraRegistroNumeroReservado() override;
    // The SEFAZ check of one client: 'H', 'B' or 'N'.
    QChar ConsultaSefazCliente(double codigoCliente, double codigoEmpresa) override;
    bool headerRulesApply() const override;

    // Deletes the orders (their routing links, integration rows, items and
    // headers) in one transaction: all of them, or none when any step fails.
    void excluiPedidos(const QList<qint64> &sequenciais);

    // The number of orders ticked in "Imprime" (each order once).
    int QuantidadePedidosSelecionados() const;
    void MarcaSelecaoPedidos(int marca);
    void InverteSelecaoPedidos();
    void RecarregaItensPedido();

    // ---- Handlers ---------------------------------------------------------------
    void FormCreate(QObject *Sender) override;
    void FormShow(QObject *Sender) override;
    void FormDestroy(QObject *Sender) override;
    void B_LocalizaClick(QObject *Sender) override;
    void B_AlteraClick(QObject *Sender) override;
    void Altera1Click(QObject *Sender) override;
    void B_PrintClick(QObject *Sender) override;
    virtual void B_NovoClick(QObject *Sender);
    virtual void B_CarregamentoClick(QObject *Sender);
    virtual void B_CancelaClick(QObject *Sender);
    virtual void B_MoverPedidoClick(QObject *Sender);
    virtual void B_Pesquisa_PrincipalClick(QObject *Sender);
    virtual void ComboEmpresaCloseUp(QObject *Sender);
    virtual void ComboCampoCloseUp(QObject *Sender);
    virtual void ComboPeriodoCloseUp(QObject *Sender);
    virtual void Word_SearchChange(QObject *Sender);
    virtual void Word_SearchExit(QObject *Sender);
    virtual void Word_SearchKeyPress(QObject *Sender, QChar &Key);
    virtual void cbTodasSituacoesClick(QObject *Sender);
    virtual void cbSituacaoClick(QObject *Sender);
    virtual void cbProducaoEncomendaClick(QObject *Sender);
    virtual void cbProducaoClick(QObject *Sender);
    virtual void B_PesquisaClienteClick(QObject *Sender);
    virtual void B_PesquisaEquipeVendaClick(QObject *Sender);
    virtual void B_PesquisaRegiaoVendaClick(QObject *Sender);
    virtual void B_SalvarPreferenciaClick(QObject *Sender);
    virtual void view_PedidoFocusedRecordChanged();
    virtual void view_PedidoDblClick();
    void MainTableAfterOpen(Query &DataSet) override;
    void MainTableAfterPost(Query &DataSet) override;
    virtual void MainTableNewRecord(Query &DataSet);
    virtual void MainTableAfterInsert(Query &DataSet);
    virtual void MainTableBeforePost(Query &DataSet);
    virtual void MainTableBeforeEdit(Query &DataSet);
    virtual void MainTableAfterCancel(Query &DataSet);
    virtual void MainTableAfterScroll(Query &DataSet);
    virtual void MainTableBeforeDelete(Query &DataSet);
    virtual void Q_ObservacoesBeforePost(Query &DataSet);
    virtual void Q_ObservacoesAfterPost(Query &DataSet);
    virtual void Q_EmpresaAfterScroll(Query &DataSet);

    // ---- OrderListSeam ------------------------------------------------------------
    Query &header() override { return *MainTable; }
    Query &observations() override { return *Q_Observacoes; }
    Query &company() override { return *Q_Empresa; }
    Query &parameters() override { return *Q_Parametros; }
    Query &userRights() override { return *Q_VerificaPermissao; }
    qint64 codigoEmpresa() const override;
    QDate data() const override;
    QDate dataFinal() const override;
    QString origem() const override { return m_origem; }
    bool vExibirQtdeNegociadaMixProduto() const override { return m_vExibirQtdeNegociadaMixProduto; }
    bool vQtdeNegociadaPorItem() const override { return m_vQtdeNegociadaPorItem; }
    bool ProcessoSimplificadoExpedicaoManual() const override { return m_ProcessoSimplificadoExpedicaoManual; }
    QList<qint64> shownOrders() const override;
    QString usuarioInclusaoRomaneio() const override { return m_usuarioInclusaoRomaneio; }
    QDateTime dataInclusaoRomaneio() const override { return m_dataInclusaoRomaneio; }
    void refreshOrders() override;

    // ---- OrderHeaderListHooks: what the header checks ask of the list --------
    // The current edit only ticks the grid's selection column.
    bool vSelecao() const override { return m_vSelecao; }
    // The user refused to go on with a duplicate order (reset after each post).
    bool vValidouDuplicidadePedido() const override { return m_vValidouDuplicidadePedido; }
    void setValidouDuplicidadePedido(bool refused) override { m_vValidouDuplicidadePedido = refused; }
    // The SEFAZ check of the order's client, as the stamp's text.
    QString ConsultaSefazCliente(qint64 codigoCliente, qint64 codigoEmpresa) override;

    // The text of the last change (the audit text of the change action).
    const QString &log() const { return Log; }
    // The company's order scope ('R' region, 'E' team) as read at creation.
    const QString &filtroDigitacaoPedido() const { return vFiltro_digitacao_pedido; }
    int controlaNumeracaoPedido() const { return v_controla_numeracao_pedido; }

private:
    void buildScreen();
    // Opens the shared lookup on sql and, when a row is chosen, types its
    // code into the search text and leaves it (the label follows).
    void searchCodeLookup(const QString &sql);
    // Sets every order row's SELECIONA to tick(its current text), posting
    // only the selection (no header rule runs), and returns to the row.
    void tickOrders(const std::function<QString(const QString &)> &tick);
    void buildGrid();
    void bindHandlers();
    // Searches again with ChamadaTelaDetalhe set and returns to the order
    // sequencial when it is still found.
    void searchAgainKeeping(double sequencial);
    // The "&Cancela" rule after a search or a focus change.
    void updateCancelButton(bool onFirstRow);
    bool currentOrderCancelled() const;

    QString SqlItemPedido;
    bool m_vSelecao = false;
    bool m_vValidouDuplicidadePedido = false;
    QString Log;
    QString vFiltro_digitacao_pedido;
    int v_controla_numeracao_pedido = 0;
    QFrame *m_bottomBar = nullptr;
    QString m_origem;
    bool m_vExibirQtdeNegociadaMixProduto = false;
    bool m_vQtdeNegociadaPorItem = false;
    bool m_ProcessoSimplificadoExpedicaoManual = false;
    QString m_usuarioInclusaoRomaneio;
    QDateTime m_dataInclusaoRomaneio;
    std::unique_ptr<OrderListSefazLookup> m_sefaz;
    std::unique_ptr<CurrentOrderList::Registration> m_registration;
};

extern TF_DigitacaoPedido *F_DigitacaoPedido;
// True while the order detail opens in view mode (visualizaPedido).
extern bool ModoVisualizacaoPedido;
