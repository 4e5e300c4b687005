/*
 * Lists the quantities cut from order items and lets the user put them back into the current order
 * or discard them. Two queries feed the tabs, one with open and one with discarded cuts, and both
 * take client, order and filter from bindParametros() when they open. Ticks live in the FLAG
 * column of Q_Pendentes, in memory; discarding and recovering turn them into key list 19, which
 * their SQL then reads. Discarding is one committed block, recovering a transaction that runs
 * after the order's credit checks. Both reread the open cuts once they succeed, which clears the
 * ticks.
 */
#include "U_DigitacaoPedidoListaCortesProdutos.h"

#include "ReplicationMode.h"

#include "framework/FuncoesBanco.h"
#include "orders/OrderSeams.h"
#include "platform/core/Decimal.h"
#include "platform/core/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DataGridColumn.h"
#include "platform/ui/HandlerGuard.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/RadioGroup.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/ToolBar.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QTabWidget>
#include <QVBoxLayout>

TF_DigitacaoPedidoListaCortesProdutos *F_DigitacaoPedidoListaCortesProdutos = nullptr;

namespace {

// The part of a cut still open, per item: QTDE_CORTE in units (a weight
// item's kilograms over its average weight, rounded up from 0.001 of a unit),
// less the units rescued; PESO_CORTE in kilograms, less the rescued units'
// weight; the cut's kilograms as they stand while nothing was rescued.
const QString kCorteAberto = QStringLiteral(
    "DECODE(IP.TIPO_UNIDADE_MEDIDA, 'P',\n"
    "       DECODE(NVL(IP.QUANTIDADE_RESGATADA, 0), 0, IP.QUANTIDADE_CORTE,\n"
    "              GREATEST(IP.QUANTIDADE_CORTE - IP.QUANTIDADE_RESGATADA * IP.PESO_MEDIO_ESTOQUE, 0)),\n"
    "       ROUND((IP.QUANTIDADE_CORTE - NVL(IP.QUANTIDADE_RESGATADA, 0)) * IP.PESO_MEDIO_ESTOQUE, 3)) PESO_CORTE,\n"
    "DECODE(IP.TIPO_UNIDADE_MEDIDA, 'U', IP.QUANTIDADE_CORTE,\n"
    "       ROUND((IP.QUANTIDADE_CORTE / NULLIF(IP.PESO_MEDIO_ESTOQUE, 0)) + 0.499)) - NVL(IP.QUANTIDADE_RESGATADA, 0) QTDE_CORTE,\n");

// An item's cut is open while some of it is neither rescued nor discarded.
const QString kCondicaoAberto = QStringLiteral(
    "   AND NVL(IP.QUANTIDADE_CORTE, 0) > 0\n"
    "   AND NVL(DECODE(IP.TIPO_UNIDADE_MEDIDA, 'U', IP.QUANTIDADE_CORTE,\n"
    "                  ROUND((IP.QUANTIDADE_CORTE / NULLIF(IP.PESO_MEDIO_ESTOQUE, 0)) + 0.499)),\n"
    "           IP.QUANTIDADE_CORTE) - NVL(IP.QUANTIDADE_RESGATADA, 0) > 0\n"
    "   AND IP.DATA_DESCARTE IS NULL AND IP.USUARIO_DESCARTE IS NULL\n");

// Reads the aliases of a subquery named X. A product measured in KG is priced on its weight, any
// other on its units: 12.5 kg at 8.00 gives 100.00.
const QString kValorTotal = QStringLiteral(
    "DECODE(X.UNIDADE_MEDIDA_PRODUTO, 'KG', ROUND(X.PESO_CORTE * X.VALOR_UNITARIO,2), "
    "ROUND(X.QTDE_CORTE * X.VALOR_UNITARIO,2)) VALOR_TOTAL_ITEM");

// For a weight item with a cut of 10 kg at 4 kg a unit, 10 / 4 + 0.499 = 2.999 rounds to 3 units;
// with 1 unit rescued the row shows 2 units and 10 - 4 = 6 kg. A zero average weight makes the
// unit figure null instead of dividing by zero, and the condition then tests the raw quantity, so
// the row can still be listed.
QString sqlPendentes()
{
    // The total needs the outer SELECT because it is computed from aliases of the inner one. A
    // client of 0 stands for every client and a LISTA_PEDIDOS of 0 for every order. The join to
    // the stock function is an inner one, so a product it returns no row for is not listed.
    // TO_NUMBER sorts code 9 before 10 and needs codes that are numeric.
    return QStringLiteral("SELECT /*PRG #8959*/ X.*,\n       ") + kValorTotal
           + QStringLiteral("\n  FROM (SELECT 0 FLAG, P.CODIGO_PRODUTO, P.DESCRICAO DESCRICAO_PRODUTO,\n"
                            "               P.CODIGO_UNIDADE_MEDIDA UNIDADE_MEDIDA_PRODUTO, PE.NUMERO_PEDIDO,\n")
           + kCorteAberto
           + QStringLiteral(
               "DECODE(IP.TIPO_UNIDADE_MEDIDA, 'P', 'KG', 'UN') CODIGO_UNIDADE_MEDIDO, IP.VALOR_UNITARIO,\n"
               "E.QTDE_DISPONIVEL_PRODUCAO DISPONIVEL_CAIXA, E.PESO_DISPONIVEL_PRODUCAO DISPONIVEL_PESO,\n"
               "IP.DATA_CORTE, IP.USUARIO_CORTE, IP.JUSTIFICATIVA_CORTE, IP.DATA_DESCARTE, IP.USUARIO_DESCARTE,\n"
               "IP.SEQUENCIAL_ITEM_PEDIDO\n"
               "          FROM KOVRA_VEN.ITEM_PEDIDO IP\n"
               "          JOIN KOVRA_VEN.PEDIDO PE ON PE.SEQUENCIAL_PEDIDO = IP.SEQUENCIAL_PEDIDO\n"
               "          JOIN KOVRA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = IP.SEQUENCIAL_PRODUTO\n"
               "          JOIN TABLE(KOVRA_MAT.PKG_SALDO_ESTOQUE.PPL_SALDO_DISPONIVEL(PE.CODIGO_EMPRESA, 0, "
               "P.CODIGO_MATERIAL, TRUNC(SYSDATE))) E\n"
               "            ON E.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO\n"
               "         WHERE (PE.CODIGO_CLIENTE = :CODIGO_CLIENTE OR :CODIGO_CLIENTE = 0)\n"
               "           AND (:LISTA_PEDIDOS = 0 OR PE.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO)\n")
           + kCondicaoAberto + QStringLiteral(") X\n ORDER BY TO_NUMBER(X.CODIGO_PRODUTO), X.DATA_CORTE");
}

// Shows the cut as it was made: rescued units are not taken off here, unlike in the open list. A
// row needs both discard columns set, while the open list needs both empty, so discarding has to
// fill the two together.
QString sqlDescartados()
{
    return QStringLiteral(
        "SELECT /*PRG #8959*/ P.CODIGO_PRODUTO, P.DESCRICAO DESCRICAO_PRODUTO, PE.NUMERO_PEDIDO,\n"
        "       DECODE(IP.TIPO_UNIDADE_MEDIDA, 'P', IP.QUANTIDADE_CORTE, "
        "ROUND(IP.QUANTIDADE_CORTE * IP.PESO_MEDIO_ESTOQUE,3)) PESO_CORTE,\n"
        "       DECODE(IP.TIPO_UNIDADE_MEDIDA, 'U', IP.QUANTIDADE_CORTE, "
        "ROUND((IP.QUANTIDADE_CORTE / NULLIF(IP.PESO_MEDIO_ESTOQUE, 0))+ 0.499)) QTDE_CORTE,\n"
        "       DECODE(IP.TIPO_UNIDADE_MEDIDA, 'P', 'KG', 'UN') CODIGO_UNIDADE_MEDIDO, IP.VALOR_UNITARIO,\n"
        "       IP.DATA_DESCARTE, IP.USUARIO_DESCARTE\n"
        "  FROM KOVRA_VEN.ITEM_PEDIDO IP\n"
        "  JOIN KOVRA_VEN.PEDIDO PE ON PE.SEQUENCIAL_PEDIDO = IP.SEQUENCIAL_PEDIDO\n"
        "  JOIN KOVRA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = IP.SEQUENCIAL_PRODUTO\n"
        " WHERE (PE.CODIGO_CLIENTE = :CODIGO_CLIENTE OR :CODIGO_CLIENTE = 0)\n"
        "   AND (:LISTA_PEDIDOS = 0 OR PE.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO)\n"
        "   AND NVL(IP.QUANTIDADE_CORTE, 0) > 0\n"
        "   AND IP.DATA_DESCARTE IS NOT NULL AND IP.USUARIO_DESCARTE IS NOT NULL\n"
        " ORDER BY TO_NUMBER(P.CODIGO_PRODUTO), IP.DATA_DESCARTE DESC");
}

// The cuts chosen for a rescue (key list 19), with what is still cut and the
// product's stock today in the company of the cut's order.
QString sqlResgate()
{
    // Reads the cuts again from the database by key instead of taking the figures the grid shows,
    // so the list must be filled before this opens. QUANTIDADE_CORTE is in the item's own unit,
    // for a new item; kCorteAberto adds the same cut in kilograms and in units, for an order row
    // that may be measured the other way.
    return QStringLiteral("SELECT /*PRG #8959*/ IP.SEQUENCIAL_ITEM_PEDIDO, IP.SEQUENCIAL_PRODUTO, IP.VALOR_UNITARIO,\n"
                          "       IP.MODO_EMBARQUE, IP.VALOR_UNITARIO_TABELA, IP.TIPO_UNIDADE_MEDIDA,\n"
                          "       DECODE(IP.TIPO_UNIDADE_MEDIDA, 'U', IP.QUANTIDADE_CORTE - NVL(IP.QUANTIDADE_RESGATADA, 0),\n"
                          "              DECODE(NVL(IP.QUANTIDADE_RESGATADA, 0), 0, IP.QUANTIDADE_CORTE,\n"
                          "                     GREATEST(IP.QUANTIDADE_CORTE - IP.QUANTIDADE_RESGATADA * IP.PESO_MEDIO_ESTOQUE, 0)))"
                          " QUANTIDADE_CORTE,\n")
           + kCorteAberto
           + QStringLiteral("       E.QTDE_DISPONIVEL_PRODUCAO DISPONIVEL_CAIXA, E.PESO_DISPONIVEL_PRODUCAO DISPONIVEL_PESO\n"
                            "  FROM KOVRA_VEN.ITEM_PEDIDO IP\n"
                            "  JOIN KOVRA_VEN.PEDIDO PE ON PE.SEQUENCIAL_PEDIDO = IP.SEQUENCIAL_PEDIDO\n"
                            "  JOIN KOVRA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = IP.SEQUENCIAL_PRODUTO\n"
                            "  JOIN TABLE(KOVRA_MAT.PKG_SALDO_ESTOQUE.PPL_SALDO_DISPONIVEL(PE.CODIGO_EMPRESA, 0, "
                            "P.CODIGO_MATERIAL, TRUNC(SYSDATE))) E\n"
                            "    ON E.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO\n"
                            " WHERE IP.SEQUENCIAL_ITEM_PEDIDO IN (SELECT NUMERO FROM KOVRA.CLAUSULA_IN WHERE CHAVE = 19)\n"
                            " ORDER BY IP.SEQUENCIAL_ITEM_PEDIDO");
}

// One cut put back into the current order: added to the order's rows of the
// product (kilograms to a weight row, units to a unit row), else a new item;
// then, off replication, the units rescued are added to the cut's.
const QString kBlocoResgate = QStringLiteral(
    "BEGIN /*PRG #8959*/\n"
    "  UPDATE KOVRA_VEN.ITEM_PEDIDO\n"
    "     SET EXPEDIDO = DECODE(QUANTIDADE + DECODE(TIPO_UNIDADE_MEDIDA, 'P', :PESO_CORTE, :QTDE_CORTE), 0, 1, 0),\n"
    "         QUANTIDADE = QUANTIDADE + DECODE(TIPO_UNIDADE_MEDIDA, 'P', :PESO_CORTE, :QTDE_CORTE)\n"
    "   WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO AND SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO;\n"
    "  IF SQL%NOTFOUND THEN\n"
    "    INSERT INTO KOVRA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PRODUTO, SEQUENCIAL_PEDIDO, QUANTIDADE,\n"
    "                                       VALOR_UNITARIO, MODO_EMBARQUE, VALOR_UNITARIO_TABELA, TIPO_UNIDADE_MEDIDA)\n"
    "    VALUES (KOVRA_VEN.SQ_ITEM_PEDIDO.NEXTVAL, :SEQUENCIAL_PRODUTO, :SEQUENCIAL_PEDIDO, :QUANTIDADE_CORTE,\n"
    "            :VALOR_UNITARIO, :MODO_EMBARQUE, :VALOR_UNITARIO_TABELA, :TIPO_UNIDADE_MEDIDA);\n"
    "  END IF;\n"
    "  KOVRA.PKG_RPL.ENABLE_REPLICATION_MODE;\n"
    "  UPDATE KOVRA_VEN.ITEM_PEDIDO SET QUANTIDADE_RESGATADA = NVL(QUANTIDADE_RESGATADA, 0) + :QTDE_RESGATADA\n"
    "   WHERE SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO;\n"
    "  KOVRA.PKG_RPL.DISABLE_REPLICATION_MODE;\n"
    "END;");

// Lets missing stock, weights and values enter sums and comparisons as 0.
Decimal decimalOuZero(const Field &f)
{
    return f.isNull() ? Decimal() : f.asDecimal();
}

// Does not return: after the message the exception ends the caller's handler.
void mostraRecusa(const QString &texto)
{
    showMessage(texto, QStringLiteral(".:: Advertência ::."), MessageIcon::Warning);
    throw Abort();
}

// Freezes the grid and keeps its row while the selection is walked; gives
// both back whatever happens.
class LinhasCongeladas
{
public:
    // The bookmark is taken first, on the row the user was on, and then the controls are disabled.
    explicit LinhasCongeladas(Query &q) : m_q(q), m_marca(q.bookmark()) { m_q.disableControls(); }
    ~LinhasCongeladas()
    {
        // An exception must not leave a destructor, and enableControls() has to run whatever the
        // bookmark does, so failures here are swallowed. The bookmark is checked because the query
        // may have been closed and reopened since it was taken, as btnRecuperarClick does.
        try {
            if (m_q.isActive() && m_q.bookmarkValid(m_marca))
                m_q.gotoBookmark(m_marca);
        } catch (...) {
        }
        m_q.enableControls();
    }
    // Puts the row back early, before a message is shown; the controls stay disabled until the
    // object is destroyed.
    void voltaLinha()
    {
        if (m_q.bookmarkValid(m_marca))
            m_q.gotoBookmark(m_marca);
    }

private:
    Query &m_q;
    Bookmark m_marca;
};

} // namespace

TF_DigitacaoPedidoListaCortesProdutos::TF_DigitacaoPedidoListaCortesProdutos(QObject *owner) : TF_Single_Form5(owner)
{
    setObjectName(QStringLiteral("F_DigitacaoPedidoListaCortesProdutos"));
    setWindowTitle(QStringLiteral("Lista de Cortes de Produtos"));
    resize(1100, 520);

    btnRecuperar = new SpeedButton(QStringLiteral("btnRecuperar"), QStringLiteral("&Recuperar"),
                                   QStringLiteral("Recuperar Produto"), this);
    btnDescartar = new SpeedButton(QStringLiteral("btnDescartar"), QStringLiteral("&Descartar"),
                                   QStringLiteral("Descartar Produto"), this);
    ToolBar1->insertControl(0, btnRecuperar);
    ToolBar1->insertControl(1, btnDescartar);
    Recuperar1 = new QAction(QStringLiteral("Recuperar "), this);
    Recuperar1->setObjectName(QStringLiteral("Recuperar1"));
    Descartar1 = new QAction(QStringLiteral("Descartar"), this);
    Descartar1->setObjectName(QStringLiteral("Descartar1"));
    // Both are inserted in front of Sair1, so the menu reads Recuperar, Descartar, then Sair1.
    PopupMenu3->insertAction(Sair1, Recuperar1);
    PopupMenu3->insertAction(Sair1, Descartar1);

    rdgTipoFiltro = new RadioGroup(this);
    rdgTipoFiltro->setObjectName(QStringLiteral("rdgTipoFiltro"));
    rdgTipoFiltro->setColumns(2);
    // The item index is passed to the queries as LISTA_PEDIDOS, 0 for all orders and 1 for the
    // current one, so the order of these two matters.
    rdgTipoFiltro->setItems({QStringLiteral("Todos"), QStringLiteral("Meu Pedido")});
    // Set before the change signal is connected at the end, so the choice does not reopen the
    // lists during construction.
    rdgTipoFiltro->setItemIndex(0);
    formLayout()->addWidget(rdgTipoFiltro);

    Q_Pendentes = new Query(QStringLiteral("Data_Base"), this);
    Q_Pendentes->setObjectName(QStringLiteral("Q_Pendentes"));
    Q_Pendentes->sql().setText(sqlPendentes());
    UPD_Pendentes = new UpdateSql(this);
    UPD_Pendentes->setObjectName(QStringLiteral("UPD_Pendentes"));
    // FLAG is a constant of the SELECT with no table column behind it; cached updates let it be
    // edited and keep the ticks in memory.
    Q_Pendentes->setCachedUpdates(true);
    Q_Pendentes->setUpdateObject(UPD_Pendentes);
    // Binding on this event means that each open takes the order and filter of that moment,
    // whoever opens the query.
    Q_Pendentes->beforeOpen = [this](Query &q) { Q_PendentesBeforeOpen(q); };
    Q_Pendentes->afterOpen = [this](Query &q) { Q_PendentesAfterOpen(q); };
    DS_Pendentes = new DataSource(Q_Pendentes, this);

    Q_Descartados = new Query(QStringLiteral("Data_Base"), this);
    Q_Descartados->setObjectName(QStringLiteral("Q_Descartados"));
    Q_Descartados->sql().setText(sqlDescartados());
    Q_Descartados->beforeOpen = [this](Query &q) { Q_DescartadosBeforeOpen(q); };
    Q_Descartados->afterOpen = [this](Query &q) { Q_DescartadosAfterOpen(q); };
    DS_Descartados = new DataSource(Q_Descartados, this);

    pgcCortes = new QTabWidget(this);
    pgcCortes->setObjectName(QStringLiteral("pgcCortes"));
    tabPendentes = new QWidget;
    tabPendentes->setObjectName(QStringLiteral("tabPendentes"));
    tabDescartados = new QWidget;
    tabDescartados->setObjectName(QStringLiteral("tabDescartados"));
    // The pages have no parent until addTab() hands them to the tab widget, which then owns them.
    pgcCortes->addTab(tabPendentes, QStringLiteral("Pendentes"));
    pgcCortes->addTab(tabDescartados, QStringLiteral("Descartados"));
    formLayout()->addWidget(pgcCortes, 1);

    // Open cuts.
    cxGridPendentes = new DataGrid(tabPendentes);
    cxGridPendentes->setObjectName(QStringLiteral("cxGridPendentes"));
    cxGridPendentes->setKind(DataGrid::Kind::BandedView);
    cxGridPendentes->setDataSource(DS_Pendentes);
    {
        DataGrid *g = cxGridPendentes;
        DataGridBand *selecao = g->addBand(QString());
        DataGridColumn *flag = g->addColumn(QStringLiteral("FLAG"), QString(), 28, selecao);
        flag->setCaptionHidden(true);
        // The check box writes the 1 and 0 that the handlers test in FLAG.
        flag->setCheckBox(QStringLiteral("1"), QStringLiteral("0"), true);
        g->addColumn(QStringLiteral("CODIGO_PRODUTO"), QStringLiteral("Código"), 60, g->addBand(QStringLiteral("Código")));
        g->addColumn(QStringLiteral("DESCRICAO_PRODUTO"), QStringLiteral("Descrição"), 220,
                     g->addBand(QStringLiteral("Descrição")));
        g->addColumn(QStringLiteral("NUMERO_PEDIDO"), QStringLiteral("Pedido"), 70, g->addBand(QStringLiteral("Pedido")));
        DataGridBand *corte = g->addBand(QStringLiteral("Corte"));
        DataGridColumn *qtde = g->addColumn(QStringLiteral("QTDE_CORTE"), QStringLiteral("Qtde"), 60, corte);
        DataGridColumn *kg = g->addColumn(QStringLiteral("PESO_CORTE"), QStringLiteral("KG"), 80, corte);
        DataGridBand *valores = g->addBand(QString());
        g->addColumn(QStringLiteral("CODIGO_UNIDADE_MEDIDO"), QStringLiteral("Unid."), 40, valores);
        g->addColumn(QStringLiteral("VALOR_UNITARIO"), QStringLiteral("Vlr. Unit."), 80, valores);
        g->addColumn(QStringLiteral("VALOR_TOTAL_ITEM"), QStringLiteral("Vlr. Total Item"), 90, valores);
        DataGridBand *estoque = g->addBand(QStringLiteral("Estoque Diponível"));
        DataGridColumn *caixa = g->addColumn(QStringLiteral("DISPONIVEL_CAIXA"), QStringLiteral("Qtde"), 60, estoque);
        DataGridColumn *peso = g->addColumn(QStringLiteral("DISPONIVEL_PESO"), QStringLiteral("KG"), 80, estoque);
        DataGridBand *fim = g->addBand(QString());
        g->addColumn(QStringLiteral("DATA_CORTE"), QStringLiteral("Data Corte"), 110, fim);
        g->addColumn(QStringLiteral("USUARIO_CORTE"), QStringLiteral("Usuário Corte"), 90, fim);
        // Hidden, but marcaLinhas() reads the item key of each grid row from it.
        g->addColumn(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"), QString(), 0, fim)->setVisible(false);
        g->addColumn(QStringLiteral("JUSTIFICATIVA_CORTE"), QStringLiteral("Justificativa Corte"), 220, fim);
        for (int i = 0; i < g->gridColumnCount(); ++i)
            if (g->column(i) != flag)
                g->column(i)->setReadOnly(true);
        g->setFooterVisible(true);
        g->addSummary(QStringLiteral("QTDE_CORTE"), Aggregate::Sum, QString(), qtde);
        g->addSummary(QStringLiteral("PESO_CORTE"), Aggregate::Sum, QStringLiteral("###,##0.000"), kg);
        g->addSummary(QStringLiteral("DISPONIVEL_CAIXA"), Aggregate::Sum, QString(), caixa);
        g->addSummary(QStringLiteral("DISPONIVEL_PESO"), Aggregate::Sum, QStringLiteral("###,##0.000"), peso);
    }
    btnSelecionarTodos = new SpeedButton(QStringLiteral("btnSelecionarTodos"), QStringLiteral("Selecionar Todos"),
                                         QString(), tabPendentes);
    btnDesmarcarTodos = new SpeedButton(QStringLiteral("btnDesmarcarTodos"), QStringLiteral("Desmarcar Todos"),
                                        QString(), tabPendentes);
    btnInverterSelecao = new SpeedButton(QStringLiteral("btnInverterSelecao"), QStringLiteral("Inverter Seleção"),
                                         QString(), tabPendentes);
    {
        // The grid has stretch 1 and takes the spare width; the stretch under the buttons keeps
        // them at the top.
        auto *linha = new QHBoxLayout(tabPendentes);
        linha->addWidget(cxGridPendentes, 1);
        auto *botoes = new QVBoxLayout;
        for (SpeedButton *b : {btnSelecionarTodos, btnDesmarcarTodos, btnInverterSelecao}) {
            b->setFixedWidth(110);
            botoes->addWidget(b);
        }
        botoes->addStretch(1);
        linha->addLayout(botoes);
    }

    // Discarded cuts.
    cxGridDescartados = new DataGrid(tabDescartados);
    cxGridDescartados->setObjectName(QStringLiteral("cxGridDescartados"));
    cxGridDescartados->setKind(DataGrid::Kind::BandedView);
    cxGridDescartados->setDataSource(DS_Descartados);
    cxGridDescartados->setReadOnly(true);
    {
        DataGrid *g = cxGridDescartados;
        g->addColumn(QStringLiteral("CODIGO_PRODUTO"), QStringLiteral("Código"), 60, g->addBand(QStringLiteral("Código")));
        g->addColumn(QStringLiteral("DESCRICAO_PRODUTO"), QStringLiteral("Descrição"), 220,
                     g->addBand(QStringLiteral("Descrição")));
        g->addColumn(QStringLiteral("NUMERO_PEDIDO"), QStringLiteral("Pedido"), 70, g->addBand(QStringLiteral("Pedido")));
        DataGridBand *corte = g->addBand(QStringLiteral("Corte"));
        DataGridColumn *qtde = g->addColumn(QStringLiteral("QTDE_CORTE"), QStringLiteral("Qtde"), 60, corte);
        DataGridColumn *kg = g->addColumn(QStringLiteral("PESO_CORTE"), QStringLiteral("KG"), 80, corte);
        DataGridBand *resto = g->addBand(QString());
        g->addColumn(QStringLiteral("CODIGO_UNIDADE_MEDIDO"), QStringLiteral("Unid."), 40, resto);
        g->addColumn(QStringLiteral("VALOR_UNITARIO"), QStringLiteral("Vlr. Unit."), 80, resto);
        g->addColumn(QStringLiteral("DATA_DESCARTE"), QStringLiteral("Data Descarte"), 110, resto);
        g->addColumn(QStringLiteral("USUARIO_DESCARTE"), QStringLiteral("Usuário Descarte"), 100, resto);
        g->setFooterVisible(true);
        g->addSummary(QStringLiteral("QTDE_CORTE"), Aggregate::Sum, QString(), qtde);
        g->addSummary(QStringLiteral("PESO_CORTE"), Aggregate::Sum, QStringLiteral("###,##0.000"), kg);
        auto *l = new QVBoxLayout(tabDescartados);
        l->addWidget(g);
    }

    // Each button and its menu action run the same method, so a change there covers both.
    connectGuarded(btnRecuperar, &QAbstractButton::clicked, this, [this] { btnRecuperarClick(btnRecuperar); });
    connectGuarded(Recuperar1, &QAction::triggered, this, [this] { btnRecuperarClick(Recuperar1); });
    connectGuarded(btnDescartar, &QAbstractButton::clicked, this, [this] { btnDescartarClick(btnDescartar); });
    connectGuarded(Descartar1, &QAction::triggered, this, [this] { btnDescartarClick(Descartar1); });
    connectGuarded(btnSelecionarTodos, &QAbstractButton::clicked, this,
                   [this] { btnSelecionarTodosClick(btnSelecionarTodos); });
    connectGuarded(btnDesmarcarTodos, &QAbstractButton::clicked, this,
                   [this] { btnDesmarcarTodosClick(btnDesmarcarTodos); });
    connectGuarded(btnInverterSelecao, &QAbstractButton::clicked, this,
                   [this] { btnInverterSelecaoClick(btnInverterSelecao); });
    connectGuarded(rdgTipoFiltro, &RadioGroup::itemIndexChanged, this, [this] { rdgTipoFiltroClick(rdgTipoFiltro); });
}

void TF_DigitacaoPedidoListaCortesProdutos::FormShow(QObject *Sender)
{
    TF_Single_Form5::FormShow(Sender);
    pgcCortes->setCurrentWidget(tabPendentes);
    // The lists are opened on every show, so a form shown again for another order does not keep
    // the old rows.
    reabreListas();
}

// Closing first makes each query run again. The ticks are lost by this, as the open cuts come back
// with FLAG 0.
void TF_DigitacaoPedidoListaCortesProdutos::reabreListas()
{
    Q_Pendentes->close();
    Q_Pendentes->open();
    Q_Descartados->close();
    Q_Descartados->open();
}

// An order without a client binds 0, which both queries read as every client. A radio group with
// nothing chosen has index -1; qMax turns that into 0, all orders.
void TF_DigitacaoPedidoListaCortesProdutos::bindParametros(Query &DataSet)
{
    Query &pedido = CurrentOrderDetail::current().header();
    DataSet.paramByName(QStringLiteral("CODIGO_CLIENTE"))
        .setAsDecimal(decimalOuZero(pedido.fieldByName(QStringLiteral("CODIGO_CLIENTE"))));
    DataSet.paramByName(QStringLiteral("SEQUENCIAL_PEDIDO"))
        .setAsDecimal(decimalOuZero(pedido.fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO"))));
    DataSet.paramByName(QStringLiteral("LISTA_PEDIDOS")).setAsInteger(qMax(0, rdgTipoFiltro->itemIndex()));
}

void TF_DigitacaoPedidoListaCortesProdutos::Q_PendentesBeforeOpen(Query &DataSet)
{
    bindParametros(DataSet);
}

void TF_DigitacaoPedidoListaCortesProdutos::Q_DescartadosBeforeOpen(Query &DataSet)
{
    bindParametros(DataSet);
}

void TF_DigitacaoPedidoListaCortesProdutos::Q_PendentesAfterOpen(Query &DataSet)
{
    // These actions work on rows of this list, so with none they are switched off.
    // btnRecuperarClick and btnDescartarClick test the button state set here.
    const bool temLinhas = !DataSet.isEmpty();
    btnRecuperar->setEnabled(temLinhas);
    btnDescartar->setEnabled(temLinhas);
    Recuperar1->setEnabled(temLinhas);
    Descartar1->setEnabled(temLinhas);
    for (SpeedButton *b : {btnSelecionarTodos, btnDesmarcarTodos, btnInverterSelecao})
        b->setEnabled(temLinhas);
    // Set again at each open: four decimals for the unit price, two for the total and three for
    // kilograms.
    DataSet.fieldByName(QStringLiteral("VALOR_UNITARIO")).setDisplayFormat(QStringLiteral("###,##0.0000"));
    DataSet.fieldByName(QStringLiteral("VALOR_TOTAL_ITEM")).setDisplayFormat(QStringLiteral("###,##0.00"));
    DataSet.fieldByName(QStringLiteral("PESO_CORTE")).setDisplayFormat(QStringLiteral("###,##0.000"));
    DataSet.fieldByName(QStringLiteral("DISPONIVEL_PESO")).setDisplayFormat(QStringLiteral("###,##0.000"));
}

void TF_DigitacaoPedidoListaCortesProdutos::Q_DescartadosAfterOpen(Query &DataSet)
{
    DataSet.fieldByName(QStringLiteral("VALOR_UNITARIO")).setDisplayFormat(QStringLiteral("###,##0.0000"));
    DataSet.fieldByName(QStringLiteral("PESO_CORTE")).setDisplayFormat(QStringLiteral("###,##0.000"));
}

void TF_DigitacaoPedidoListaCortesProdutos::rdgTipoFiltroClick(QObject *)
{
    reabreListas();
}

// Walks the rows of the grid and finds each one in the query by its item key, so the two may be in
// different orders. A row whose key is not found is skipped. Inverting turns 1 into 0 and any
// other value into 1.
void TF_DigitacaoPedidoListaCortesProdutos::marcaLinhas(Marca marca)
{
    const int linhas = cxGridPendentes->rowCount();
    for (int linha = 0; linha < linhas; ++linha) {
        const QVariant item = cxGridPendentes->value(linha, QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"));
        if (!Q_Pendentes->locate(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"), item))
            continue;
        Field &flag = Q_Pendentes->fieldByName(QStringLiteral("FLAG"));
        const int atual = flag.asInteger();
        const int novo = marca == Marca::Todos ? 1 : marca == Marca::Nenhum ? 0 : (atual == 1 ? 0 : 1);
        // Skips the edit and post when the tick would not change.
        if (novo == atual)
            continue;
        Q_Pendentes->edit();
        flag.setAsInteger(novo);
        Q_Pendentes->post();
    }
}

void TF_DigitacaoPedidoListaCortesProdutos::btnSelecionarTodosClick(QObject *)
{
    marcaLinhas(Marca::Todos);
}

void TF_DigitacaoPedidoListaCortesProdutos::btnDesmarcarTodosClick(QObject *)
{
    marcaLinhas(Marca::Nenhum);
}

void TF_DigitacaoPedidoListaCortesProdutos::btnInverterSelecaoClick(QObject *)
{
    marcaLinhas(Marca::Inverter);
}

// Turns the ticks into list 19, asks, then marks all those cuts as discarded with one statement.
// The question comes after the list is filled, so answering No leaves the keys there; this method
// and btnRecuperarClick both clear the list before they fill it.
void TF_DigitacaoPedidoListaCortesProdutos::btnDescartarClick(QObject *)
{
    // The menu action comes here too, and the button's state stands for both.
    if (!btnDescartar->isEnabled())
        return;
    int selecionados = 0;
    {
        // The inner block limits how long the grid is frozen: it is live again before
        // reabreListas() runs.
        LinhasCongeladas congeladas(*Q_Pendentes);
        Q_Pendentes->first();
        // Recovering uses list 19 as well, and keys left in it would be discarded along with the
        // ticked ones.
        LimpaClausulaIn(19);
        for (; !Q_Pendentes->eof(); Q_Pendentes->next()) {
            if (Q_Pendentes->fieldByName(QStringLiteral("FLAG")).asInteger() != 1)
                continue;
            InsereClausulaIn(19, Q_Pendentes->fieldByName(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO")).value());
            ++selecionados;
        }
        // The walk has moved to the end, so the user's row is put back before a message appears.
        congeladas.voltaLinha();
        if (selecionados == 0) {
            showMessage(QStringLiteral("Não há itens selecionados para realizar o descarte!"), QString(),
                        MessageIcon::Warning);
            return;
        }
        if (showMessage(QStringLiteral("Os itens selecionados serão descartados e não aparecerão mais como corte a ser "
                                       "resgatado. Confirma Operação?"),
                        QString(), MessageIcon::Confirmation, MessageButtons::YesNo)
            != ModalResult::Yes)
            return;
        // Both discard columns are filled, which takes the cut off the open list and puts it on
        // the discarded one; the quantities are not touched. The block commits itself, so the
        // discard does not wait for the order to be saved.
        Query bloco;
        bloco.setDatabase(&Q_Pendentes->database());
        bloco.sql().setText(QStringLiteral(
            "BEGIN /*PRG #8959*/\n"
            "  UPDATE KOVRA_VEN.ITEM_PEDIDO SET DATA_DESCARTE = SYSDATE, USUARIO_DESCARTE = USER\n"
            "   WHERE SEQUENCIAL_ITEM_PEDIDO IN (SELECT NUMERO FROM KOVRA.CLAUSULA_IN WHERE CHAVE = 19);\n"
            "  COMMIT;\n"
            "END;"));
        bloco.execSql();
    }
    reabreListas();
}

// Runs in stages: list the ticked cuts that are in stock, check the client's limits with their
// value, put the cuts into the current order in one transaction, then reopen the list and close
// the form. A refusal or a failure leaves by exception before close(), so the form stays open.
void TF_DigitacaoPedidoListaCortesProdutos::btnRecuperarClick(QObject *)
{
    if (!btnRecuperar->isEnabled())
        return;
    OrderDetailSeam &detalhe = CurrentOrderDetail::current();
    Query &pedido = detalhe.header();
    Decimal pendente;
    int selecionados = 0;
    LinhasCongeladas congeladas(*Q_Pendentes);
    Q_Pendentes->first();
    LimpaClausulaIn(19);
    for (; !Q_Pendentes->eof(); Q_Pendentes->next()) {
        if (Q_Pendentes->fieldByName(QStringLiteral("FLAG")).asInteger() != 1)
            continue;
        // Counts every tick, in stock or not, while the list and the value may take in fewer. Of
        // three ticked cuts, one of them without boxes, selecionados is 3, list 19 gets two keys
        // and pendente two totals.
        ++selecionados;
        const Decimal peso = decimalOuZero(Q_Pendentes->fieldByName(QStringLiteral("DISPONIVEL_PESO")));
        const Decimal caixas = decimalOuZero(Q_Pendentes->fieldByName(QStringLiteral("DISPONIVEL_CAIXA")));
        // Weight and boxes both have to be above zero; a null figure counts as 0 and leaves the
        // cut out.
        if (peso > Decimal() && caixas > Decimal()) {
            InsereClausulaIn(19, Q_Pendentes->fieldByName(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO")).value());
            pendente += decimalOuZero(Q_Pendentes->fieldByName(QStringLiteral("VALOR_TOTAL_ITEM")));
        }
    }
    congeladas.voltaLinha();

    // The credit checks of the order come first, with what the rescue adds.
    Query &cliente = detalhe.client();
    // The client is read again so that the limits come from what is stored now. The query must be
    // open before TIPO_LIMITE_PEDIDO is read from it.
    cliente.close();
    cliente.paramByName(QStringLiteral("CODIGO_ENTIDADE"))
        .setValue(pedido.fieldByName(QStringLiteral("CODIGO_ENTIDADE_CLIENTE")).value());
    cliente.open();
    // mostraRecusa() throws, so a refusal skips the later checks and the transaction; no order row
    // has been written yet.
    if (detalhe.UltrapassouLimiteCredito(pendente, true))
        mostraRecusa(QStringLiteral("Valor do Pedido Ultrapassou o limite de Crédito do Cliente !"));
    // One of two limits applies: type D is tested by day, any other type by order.
    if (cliente.fieldByName(QStringLiteral("TIPO_LIMITE_PEDIDO")).asString() != QLatin1String("D")) {
        if (detalhe.UltrapassouLimitePedido(pendente))
            mostraRecusa(QStringLiteral("Valor do Pedido Ultrapassou o limite por Pedido do Cliente !"));
    } else if (detalhe.UltrapassouLimiteDia(pendente)) {
        mostraRecusa(QStringLiteral("Valor do Pedido Ultrapassou o limite por Dia do Cliente !"));
    }

    // Tested after the limits: with nothing ticked pendente is 0, and an order already over its
    // limit is refused before this message.
    if (selecionados == 0) {
        showMessage(QStringLiteral("Não há itens selecionados para recuperar!"), QString(), MessageIcon::Warning);
        return;
    }

    // Every chosen cut goes back in one transaction: all of them or none.
    Database &db = Q_Pendentes->database();
    Query cortes;
    cortes.setDatabase(&db);
    cortes.sql().setText(sqlResgate());
    Query bloco;
    bloco.setDatabase(&db);
    // One query object serves every cut, so each parameter has to be set again in every pass or
    // the previous cut's value would be used. The block tries the UPDATE first and inserts when
    // that touched no row, so it needs the values for both cases each time.
    bloco.sql().setText(kBlocoResgate);
    // A transaction already open belongs to the caller: this method then neither commits nor rolls
    // back, and leaves both to whoever began it.
    const bool propria = !db.inTransaction();
    if (propria)
        db.startTransaction();
    try {
        cortes.open();
        for (cortes.first(); !cortes.eof(); cortes.next()) {
            const Decimal qtde = decimalOuZero(cortes.fieldByName(QStringLiteral("QTDE_CORTE")));
            const Decimal caixas = decimalOuZero(cortes.fieldByName(QStringLiteral("DISPONIVEL_CAIXA")));
            const Decimal resgatada = caixas >= qtde ? qtde : caixas;
            // Weight and units are both sent because the order's existing row may be in either
            // unit. A cut of 10 kg at 2.5 kg a unit adds 10 to a weight row and 4 to a unit row.
            bloco.paramByName(QStringLiteral("PESO_CORTE"))
                .setAsDecimal(decimalOuZero(cortes.fieldByName(QStringLiteral("PESO_CORTE"))));
            bloco.paramByName(QStringLiteral("QTDE_CORTE")).setAsDecimal(qtde);
            bloco.paramByName(QStringLiteral("SEQUENCIAL_PEDIDO"))
                .setAsDecimal(pedido.fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).asDecimal());
            bloco.paramByName(QStringLiteral("SEQUENCIAL_PRODUTO"))
                .setAsDecimal(cortes.fieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).asDecimal());
            // Used when a new item is inserted, which keeps the unit of the cut item: kilograms
            // for type P, units for type U.
            bloco.paramByName(QStringLiteral("QUANTIDADE_CORTE"))
                .setAsDecimal(decimalOuZero(cortes.fieldByName(QStringLiteral("QUANTIDADE_CORTE"))));
            // A null price has to stay null in a new item, not become 0. A cleared parameter has
            // no value to take a type from, so the type is given first. The loop relies on field
            // and parameter having the same name.
            for (const char *campo : {"VALOR_UNITARIO", "VALOR_UNITARIO_TABELA"}) {
                const Field &f = cortes.fieldByName(QLatin1String(campo));
                Param &p = bloco.paramByName(QLatin1String(campo));
                if (f.isNull()) {
                    p.setDataType(FieldType::Float);
                    p.clear();
                } else {
                    p.setAsDecimal(f.asDecimal());
                }
            }
            bloco.paramByName(QStringLiteral("MODO_EMBARQUE"))
                .setAsString(cortes.fieldByName(QStringLiteral("MODO_EMBARQUE")).asString());
            bloco.paramByName(QStringLiteral("TIPO_UNIDADE_MEDIDA"))
                .setAsString(cortes.fieldByName(QStringLiteral("TIPO_UNIDADE_MEDIDA")).asString());
            bloco.paramByName(QStringLiteral("QTDE_RESGATADA")).setAsDecimal(resgatada);
            bloco.paramByName(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"))
                .setAsDecimal(cortes.fieldByName(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO")).asDecimal());
            execSemReplicacao(bloco);
        }
        cortes.close();
        if (propria)
            db.commit();
    } catch (...) {
        // A rollback is made only for a transaction begun here and still open, as a failed commit
        // may have ended it.
        if (propria && db.inTransaction())
            db.rollback();
        // A failure between ENABLE_REPLICATION_MODE and DISABLE_REPLICATION_MODE skips the rest of
        // the block, so the mode is dealt with here, after the rollback.
        reativaReplicacao(bloco);
        // Passing the exception on skips the reopening and close(), and congeladas gives the grid
        // back on the way out.
        throw;
    }
    // The bookmarked cut may be gone from the new rows; the destructor of congeladas checks for
    // that before it moves.
    Q_Pendentes->close();
    Q_Pendentes->open();
    close();
}
