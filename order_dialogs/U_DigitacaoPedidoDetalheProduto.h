#pragma once

// The item dialog "Detalhe Itens": one item of a sales order is added,
// changed or deleted here. It owns no dataset for the item: its data controls
// are bound to the order detail's item source, so it edits the current row of
// the order detail's items (OrderDetailSeam::items()), which the record-edit
// base also holds as MainTable. Posting the row, and the item validation
// before the post, belong to the order detail; the dialog supplies the
// defaults, the price, the average weight and the totals, the checks made
// while the user types, and four operations the order detail's validation
// calls back (VerificaExpedicao, ValidaPermissaoUsuario, validaTabelaPrecoItem,
// FocaEditAposMensagem).
//
// The order is read only through the seams of orders/OrderSeams.h: the
// order list (origin, company, sales parameters, expedition switches) and the
// order detail (header, items, price row, price-table statement).
//
// The class is declared once; its members are defined by theme:
//   U_DigitacaoPedidoDetalheProduto.cpp           layout, set-up on show, tool bar,
//                                                 order-state locking, the callbacks
//   U_DigitacaoPedidoDetalheProduto_Preco.cpp     price resolution, average weight, totals
//   U_DigitacaoPedidoDetalheProduto_Produto.cpp   product entry, commission, stock, FIFO campaign
//   U_DigitacaoPedidoDetalheProduto_Criterio.cpp  shipping and invoicing criteria
//   U_DigitacaoPedidoDetalheProduto_Exportacao.cpp indirect export references
//   U_DigitacaoPedidoDetalheProduto_Reserva.cpp   box and pallet reservations

#include "framework/C_DetailGrid5.h"
#include "platform/core/Decimal.h"

#include <QString>
#include <QVariant>
#include <QtGlobal>

#include <memory>

class DataGrid;
class DataSource;
class DBCheckBox;
class DBEdit;
class DBLookupComboBox;
class DBMemo;
class DBRadioGroup;
class DBText;
class Field;
class OrderDetailSeam;
class OrderListSeam;
class Query;
class QFrame;
class QGroupBox;
class QLabel;
class QRadioButton;
class QTabWidget;
class QWidget;
class SpeedButton;
class TF_DigitacaoPedidoDetalheProdutoExportacao;
class UpdateSql;
struct ItemLookup;
class Form;

namespace OrderDialogs {
enum class ItemAction;
}

// The price row's choice, as the price resolution makes it.
struct PrecoResolvido
{
    Decimal preco;         // the unit price for the item
    Decimal precoTabela;   // v_preco_tabela: the minimum price when above 0, else the table price
    QString descricao;     // the caption of lb_descricao_preco (empty for the table price)
};

// The choice among the five prices of the price row, each already rounded to
// 4 places: released, then agreement, then promotion, then the table price.
PrecoResolvido escolhePrecoUnitario(const Decimal &minimo, const Decimal &tabela, const Decimal &liberado,
                                    const Decimal &promocao, const Decimal &acordo);

// A number as the plain default number format writes it in messages: decimal
// comma, no thousands separators, no trailing zeros ("10", "2,5").
QString textoNumero(const Decimal &value);

class TF_DigitacaoPedidoDetalheProduto : public TF_DetailGrid5
{
    Q_OBJECT
public:
    explicit TF_DigitacaoPedidoDetalheProduto(QObject *owner = nullptr);
    ~TF_DigitacaoPedidoDetalheProduto() override;

    // What the order detail's item action runs (the registry's entry): creates
    // the dialog owned by owner into F_DigitacaoPedidoDetalheProduto, runs the
    // record-edit protocol on the detail's items (a new item after cancelling
    // their pending changes, the current item, or its deletion after the
    // question) and frees the dialog, also on a failure.
    static void Executa(Form &owner, OrderDialogs::ItemAction action);

    // ---- Screen ----------------------------------------------------------
    QTabWidget *PageControl1 = nullptr;
    QWidget *TabSheet1 = nullptr;       // "Geral"
    QWidget *TabSheet2 = nullptr;       // "Critério Expedição"
    QWidget *TabSheet3 = nullptr;       // "Critério Faturamento"
    QWidget *tabObs = nullptr;          // "Observação"
    QWidget *TabSheetExport = nullptr;  // "Exportação"

    // General tab.
    QFrame *pnlTabelaPreco = nullptr;
    DBLookupComboBox *cmbTabelaPreco = nullptr;
    DBEdit *Codigo_Produto = nullptr;
    SpeedButton *B_Produto = nullptr;
    DBText *DBTextNome = nullptr;
    DBRadioGroup *dbRgTipoUnidadeMedida = nullptr;  // "Unidade" U, "Quilos" P
    DBRadioGroup *AdrockDBRadioGroup2 = nullptr;    // "Leitor" L, "Manual" B
    QLabel *lblTipoVenda = nullptr;
    DBRadioGroup *rgTipoVenda = nullptr;            // "Estoque" 0, "Por Encomenda" 1
    DBEdit *DBEdit2 = nullptr;                      // QUANTIDADE
    DBText *DBTextDescUnidade = nullptr;
    QFrame *pnlRefaturamento = nullptr;
    DBEdit *edtQtdeExpedido = nullptr;
    QGroupBox *gbEstoqueVirtual = nullptr;          // "Estoque Comercial"
    QGroupBox *gbEstoqueDisponibilidade = nullptr;  // "Estoque Vendas (Cota)"
    QLabel *lblEstoqueCaixa = nullptr;
    QLabel *lblEstoquePeso = nullptr;
    QLabel *lblCotaQuantidade = nullptr;
    QLabel *lblCotaPeso = nullptr;
    SpeedButton *btnAtualizaEstoque = nullptr;
    SpeedButton *SpeedButton1 = nullptr;
    DBEdit *DBEdit3 = nullptr;  // VALOR_UNITARIO
    DBEdit *DBEdit5 = nullptr;  // DESCONTO
    DBEdit *DBEdit1 = nullptr;  // COMISSAO
    QLabel *Label9 = nullptr;
    QLabel *Label12 = nullptr;
    DBText *DBTextValorTotal = nullptr;
    DBText *DBTextValorTotalPedido = nullptr;
    QLabel *lbDescMedia = nullptr;
    QLabel *lbMedia = nullptr;
    QLabel *lb_descricao_preco = nullptr;
    QFrame *pnlItemPedidoQtdeAuxiliar = nullptr;
    DBEdit *DBEdit10 = nullptr;  // QUANTIDADE_AUXILIAR
    QFrame *PnlItemPedidoCampanhaFIFO = nullptr;
    DBEdit *edtI_CamanhaFIFO = nullptr;
    SpeedButton *B_Campanha = nullptr;
    DBText *DBTextCampanha = nullptr;
    QFrame *pnlProdutoCliente = nullptr;
    DBEdit *edtItemPedidoCliente = nullptr;
    DBEdit *edtCodigoProdutoCliente = nullptr;

    // Shipping-criterion tab.
    DBCheckBox *DBCheckBox1 = nullptr;  // PERMITE_CARREGAR_PRODUCAO_DIA
    QFrame *pnlDesativarValidacaoOrdemVenda = nullptr;
    DBCheckBox *DBCheckBox2 = nullptr;  // DESATIVAR_CONTRATO
    QLabel *Label18 = nullptr;
    DBEdit *DBEdit9 = nullptr;          // ID_ORDEM_VENDA
    SpeedButton *b_OrdemVenda = nullptr;
    DBText *DBText9 = nullptr;
    QLabel *Label28 = nullptr;
    DBEdit *dbedtDestinoAbate = nullptr;
    SpeedButton *btnDestinoAbate = nullptr;
    DBText *DBText15 = nullptr;
    QGroupBox *gbFifoFefo = nullptr;
    QRadioButton *RBDataProducao = nullptr;
    QRadioButton *RbDataValidade = nullptr;
    SpeedButton *B_Adiciona = nullptr;
    SpeedButton *B_Altera = nullptr;
    SpeedButton *B_Exclui = nullptr;
    DataGrid *DBGrid1 = nullptr;
    QGroupBox *gbReservas = nullptr;
    DataGrid *DBGridResrvaPallet = nullptr;
    DataGrid *DBGridReservaCaixas = nullptr;
    SpeedButton *btnReservaPallet = nullptr;
    SpeedButton *btnExcluiReservaPallet = nullptr;
    SpeedButton *btnReservaCaixa = nullptr;
    SpeedButton *btnExcluiReservaCaixa = nullptr;
    QLabel *lblFaltamValor = nullptr;
    QLabel *lblTotalDoITemValor = nullptr;

    // Invoicing-criterion tab.
    DBEdit *DBEdit4 = nullptr;  // CODIGO_PRODUTO_FATURAMENTO
    SpeedButton *b_DescFaturamento = nullptr;
    DBEdit *DBEdit6 = nullptr;  // UNIDADE_MEDIDA_FATURAMENTO
    SpeedButton *btnUnidade = nullptr;
    DBEdit *DBEdit7 = nullptr;  // QUANTIDADE_FATURAMENTO
    DBEdit *DBEdit8 = nullptr;  // VALOR_UNITARIO_FATURAMENTO

    // Observation tab.
    DBMemo *DBMemo1 = nullptr;

    // Export tab.
    DBText *DBTextProdExpo = nullptr;
    QLabel *lblQuantExpt = nullptr;
    QLabel *lblpesoexpr = nullptr;
    DBEdit *DBEditdrAWN = nullptr;
    QGroupBox *GroupBoxExp = nullptr;
    DataGrid *cxGridExportacao = nullptr;
    QFrame *Panel5expindireta = nullptr;
    SpeedButton *btnincluiNEEXP = nullptr;
    SpeedButton *btnAlteraItemExp = nullptr;
    SpeedButton *btnexcluiItemExp = nullptr;

    // ---- Datasets of the dialog --------------------------------------------
    Query *Q_TabelaPreco = nullptr;
    DataSource *DS_TabelaPreco = nullptr;
    Query *Q_Parametro_Funcionario = nullptr;
    Query *Q_Comissao = nullptr;
    Query *Q_Estoque_venda = nullptr;
    Query *Q_Disponibilidade = nullptr;
    Query *Q_CriterioExpedicao = nullptr;
    UpdateSql *Upd_CriterioExpedicao = nullptr;
    DataSource *DS_CriterioExpedicao = nullptr;
    Query *Q_ItemPedidoExportacao = nullptr;
    UpdateSql *Upd_ItemPedidoExportacao = nullptr;
    DataSource *DS_ItemPedidoExportacao = nullptr;
    Query *Q_ReservaPallet = nullptr;
    DataSource *DS_ReservaPallet = nullptr;
    Query *Q_ReservaCaixa = nullptr;
    DataSource *DS_ReservaCaixa = nullptr;
    Query *Q_Reserva = nullptr;

    // ---- Public fields the order detail reads -------------------------------
    Decimal xPeso;            // weight used for the item: net or average weight
    Decimal MediaPeso;        // average weight figure of the item
    int MediaQuantidade = 0;  // average number of units of the item
    Decimal Quantidade;       // the item's quantity when shown for a change
    Decimal v_preco_tabela;   // table price of the last price resolution
    QString vUnidadeMedida;   // "UN" or "KG"
    int vVisualizaCriterioFat = 0;
    Decimal OldComissao;      // commission computed when the product was entered

    // ---- Operations the order detail's item validation calls ----------------
    // Refuses (Error) a quantity below what was already expedited.
    void VerificaExpedicao();
    // May the user set the commission to Value (shows the refusal).
    bool ValidaPermissaoUsuario(const Decimal &Value);
    // The item's own price table must fit the order (shows the refusal and
    // aborts silently).
    bool validaTabelaPrecoItem();
    // After a validation message: the product edit for a new item, the
    // quantity for a changed one, each only when it can take the focus.
    void FocaEditAposMensagem();

    // ---- Price and totals ---------------------------------------------------
    // Resolves the unit price from the order detail's price row; sets
    // v_preco_tabela and the price-origin caption.
    Decimal RetornaPrecoUnitario();
    // The average weight and units of the item (xPeso, MediaPeso,
    // MediaQuantidade and the labels lbDescMedia / lbMedia).
    void CalculaPesoMedio();
    // Recomputes VALOR_TOTAL of the item row.
    void Valor_Total();
    static Decimal Truncar(const Decimal &Valor, bool moedaEstrangeira);
    static Decimal Trunca(const Decimal &vr);

    // ---- Product entry ------------------------------------------------------
    void Codigo_ProdutoEnter(QObject *Sender);
    void Codigo_ProdutoExit(QObject *Sender);
    void Estoque_Vendas(const QString &codigoProduto);
    // Product lookup (F3 in the product edit) and the FIFO campaign's lookup
    // (F3 in its edit) and exit.
    void B_ProdutoClick(QObject *Sender);
    void B_CampanhaClick(QObject *Sender);
    void edtI_CamanhaFIFOExit(QObject *Sender);
    // The sales quota (Q_Disponibilidade) of the product under the item's campaign.
    void abreDisponibilidade(const QVariant &produto);

    // ---- Quantity and price edits -------------------------------------------
    void QuantidadeEnter(QObject *Sender);
    void QuantidadeExit(QObject *Sender);
    void DBEdit3Exit(QObject *Sender);
    // A new item with its product, the product edit enabled: "Novo" saves it
    // and starts the next one. Enter in the discount edit DBEdit5 runs it at
    // once (with the typed discount); leaving DBEdit5 or DBEdit1 also runs it.
    void AvancaProximoItem();
    bool podeAvancarProximoItem() const;
    // The unit group: a click clears the quantity typed for the other unit;
    // leaving it sets the unit text, the quantity's format, the average
    // weight and the product's name.
    void dbRgTipoUnidadeMedidaClick(QObject *Sender);
    void dbRgTipoUnidadeMedidaExit(QObject *Sender);
    // The shipping-mode group: "Manual" shows the auxiliary quantity where
    // the order requires it, "Leitor" hides it.
    void AdrockDBRadioGroup2Click(QObject *Sender);

    // ---- Price-table selector -----------------------------------------------
    void cmbTabelaPrecoTroca(bool closeUp);

    // ---- Shipping criteria --------------------------------------------------
    void b_adicionaClick(QObject *Sender);
    void b_alteraClick(QObject *Sender);
    void B_ExcluiCriterioClick(QObject *Sender);
    // The ordered units of the item against which unit-item criteria are summed.
    Decimal QuantidadePedidoCriterio();
    void AbreCriterios();
    void ConfiguraRadiosCriterio();
    // The lookups of the criterion tabs (each also F3 in its edit) and their
    // edits' exits: sales order, slaughter destination, invoicing product and
    // invoicing unit; the invoicing total.
    void b_OrdemVendaClick(QObject *Sender);
    void DBEdit9Exit(QObject *Sender);
    void DBCheckBox2Click(QObject *Sender);
    void btnDestinoAbateClick(QObject *Sender);
    void dbedtDestinoAbateExit(QObject *Sender);
    void b_DescFaturamentoClick(QObject *Sender);
    void DBEdit4Exit(QObject *Sender);
    void btnUnidadeClick(QObject *Sender);
    void DBEdit6Exit(QObject *Sender);
    void CalculaValorFaturamento();
    // Working values of the criterion being added or changed.
    Decimal quantidade_pedido;
    int situacao_alteracao = 0;
    Decimal peso_anterior;

    // ---- Indirect export ----------------------------------------------------
    // Refuses (message, focus, silent abort) export references whose
    // quantities do not add up to the item's.
    void validaQuantidadeExpIndireta();
    void ConfiguraExportacao();
    // A change of tab: the export tab's quantity and its unit.
    void PageControl1Change();
    void btnincluiNEEXPClick(QObject *Sender);
    void btnAlteraItemExpClick(QObject *Sender);
    void btnexcluiItemExpClick(QObject *Sender);

    // ---- Reservations -------------------------------------------------------
    // Reloads the reservation lists and the "Faltam:" / "Total do Ítem:" figures.
    void AtualizaDadosReserva();
    void btnReservaPalletClick(QObject *Sender);
    void btnReservaCaixaClick(QObject *Sender);
    void btnExcluiReservaPalletClick(QObject *Sender);
    void btnExcluiReservaCaixaClick(QObject *Sender);
    // The item's quantity as an integer less what is reserved (TOTAL_RESERVA).
    qint64 QuantidadeFaltante();

    // ---- Base handlers ------------------------------------------------------
    void B_NovoClick(QObject *Sender) override;
    void B_GravaClick(QObject *Sender) override;
    void B_SairClick(QObject *Sender) override;
    void Novo1Click(QObject *Sender) override;
    void Grava1Click(QObject *Sender) override;
    void FormCreate(QObject *Sender) override;
    void FormShow(QObject *Sender) override;
    void FormActivate(QObject *Sender) override;
    void FormClose(QObject *Sender, CloseAction &Action) override;
    void FormKeyPress(QObject *Sender, QChar &Key) override;
    void FormDestroy(QObject *Sender);

    // The order detail's item row and the header (through the seams).
    Query &item() const;
    Query &cabecalho() const;
    OrderDetailSeam &detalhe() const;
    OrderListSeam &lista() const;
    bool inserindo() const;
    bool editando() const;
    // The configuration's foreign-currency rule: country 5860 with the order's
    // price table priced in the first foreign currency.
    bool moedaEstrangeira() const;

    bool Gravou = false;
    bool AlteraPreco = false;
    bool vMultiTabelaAppPedido = false;
    Decimal vSequencialTabelaPreco;
    qint64 sequencial_produto = 0;
    qint64 Codigo_Almoxarifado = 0;
    // The product line of the typed product, as the price row is asked with it.
    qint64 m_sequencialLinha = 0;
    QString Old_produto;
    QString New_produto;
    Decimal Old_quantidade;
    Decimal New_quantidade;

    TF_DigitacaoPedidoDetalheProdutoExportacao *exportacao() const { return m_exportacao; }

private:
    // The dialog's answer to the items' seam (OrderItemDialogSeam), registered
    // as the open item dialog while the dialog lives.
    class RespostaItens;
    std::unique_ptr<RespostaItens> m_respostaItens;

    void buildGeneralTab();
    void buildCriterionTab();
    void buildInvoicingTab();
    void buildExportTab();
    void buildDatasets();
    void bindEvents();
    // Algorithms of the show and the state of the order.
    void aplicaEstadoPedido();
    void aplicaPermissoesEdicao();
    // The user's and the order's permission on the shipping mode; with
    // soRestringe a locked group stays locked.
    void aplicaPermissaoFormaExpedicao(bool soRestringe = false);
    void abreTabelasPreco();
    void mostraComissao();
    bool pedidoRefaturado();
    // The reference rows: save a new or changed item first so that they
    // refer to a stored item.
    void gravaItemAntes();
    // Runs a lookup from edit (focused first) and writes the chosen value to
    // the item's column; false when the user cancelled.
    bool escolhe(const ItemLookup &pesquisa, const char *coluna, QWidget *edit);
    // The product the invoicing unit belongs to: the invoicing product, else the item's.
    QString produtoFaturamento();
    Decimal pesoMedioExportacao();

    TF_DigitacaoPedidoDetalheProdutoExportacao *m_exportacao = nullptr;
    bool m_configPaisMoeda = false;
    bool m_configPaisMoedaLido = false;
    QString m_unidadePesoProduto;
};

extern TF_DigitacaoPedidoDetalheProduto *F_DigitacaoPedidoDetalheProduto;
