/*
 * Lets the user enter released prices on a sheet of products for one company, client, agent, price
 * table, payment condition and pair of dates, and stores them in KOVRA_VEN.LIBERACAO_PRECO.
 * Leaving a header edit resolves its code into a v_ member and fills in the edits that depend on
 * it: client, then agent, table and condition. Opening Q_Produtos binds those members, the company
 * and the dates, so a header change reaches the grid when the query is reopened. Grid edits return
 * through field change handlers that load a product or its price, and posting a row checks it and
 * writes the release with separate statements.
 */
#include "U_LiberacaoPrecoProduto.h"

#include "LiberacaoPrecoRegras.h"
#include "U_LiberacaoPrecoProdutoPadrao.h"

#include "framework/C_PesquisaGlobal5.h"
#include "framework/FormToolBar.h"
#include "framework/FuncoesBanco.h"
#include "framework/NumEdit.h"
#include "platform/core/Errors.h"
#include "platform/core/Format.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DataGridColumn.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/HandlerGuard.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SpeedButton.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QScopedValueRollback>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TF_LiberacaoPrecoProduto *F_LiberacaoPrecoProduto = nullptr;

namespace {

const QString condicaoNaoAdmissivel =
    QStringLiteral("Esta Condição de Pagamento não está cadastrada para a tabela de preço informada !");

// A release matches the sheet when it is of the company, agent, client,
// table and condition (none stored counting as 0) and its range holds both
// dates of the sheet.
const QString liberacaoCorresponde = QStringLiteral(
    "L.CODIGO_EMPRESA = :EMPRESA AND L.CODIGO_REPRESENTANTE = :REPRESENTANTE AND L.CODIGO_CLIENTE = :CLIENTE\n"
    "   AND L.SEQUENCIAL_TABELA_PRECO = :TABELA_PRECO\n"
    "   AND NVL(L.SEQUENCIAL_CONDICAO_PAGAMENTO, 0) = :CONDICAO_PAGAMENTO\n"
    "   AND :DATA_VENCIMENTO BETWEEN L.DATA_VENCIMENTO AND NVL(L.DATA_VENCIMENTO_FINAL, L.DATA_VENCIMENTO)\n"
    "   AND :DATA_VENCIMENTO_FINAL BETWEEN L.DATA_VENCIMENTO AND NVL(L.DATA_VENCIMENTO_FINAL, L.DATA_VENCIMENTO)");

// The code is turned into a number so that the list sorts by value: as text "10" would come before
// "9", as a number it comes after. The three branches of Q_Produtos each expose it as ORDEM, which
// the outer query sorts by.
const QString ordem = QStringLiteral("TO_NUMBER(SUBSTR(KOVRA.SO_NUMERO(P.CODIGO_PRODUTO), 1, 50)) ORDEM");

// Refuses the current action with a message. Callers put no return after it and count on
// abortAction() not coming back: NumEdit2Exit, for one, would go on to read a field of an empty
// query. The focus moves after the message has been answered, and not to a widget that is hidden.
void pare(const QString &texto, MessageIcon icone, QWidget *foco = nullptr)
{
    showMessage(texto, QString(), icone);
    if (foco && foco->isVisible())
        foco->setFocus();
    abortAction();
}

// Puts the caption in column 0 and the widget in column 1 of the same grid row. Columns 2 and 3
// stay free for the lookup button and the name label that linhaCodigo adds in the constructor.
QWidget *rotulado(QGridLayout *g, int linha, const QString &rotulo, QWidget *w, QWidget *parent)
{
    g->addWidget(new QLabel(rotulo, parent), linha, 0);
    g->addWidget(w, linha, 1);
    return w;
}

const QString dicaVendaLiberada = QStringLiteral(
    "* Forçar Venda Liberada: A Venda para o produto ficará liberada independentemente de estar bloqueada na tabela de preço");

// Entities linked to a client through KOVRA_FIN.CLIENTE_REPRESENTANTE, the
// links not excluded: the clients (as client) or the agents (as agent).
QString entidadesVinculadas(const QString &tabela, const QString &chave, const QString &restricao)
{
    // %2 names the key column on both sides of the link join, so tabela must have a column of the
    // same name as CLIENTE_REPRESENTANTE. DISTINCT is needed because an entity with several links
    // would otherwise be listed once per link. restricao is appended inside the WHERE and has to
    // start with its own AND. The code comes first, since the lookups return column 1.
    return QStringLiteral("SELECT /*PRG #6575*/ DISTINCT E.CODIGO_ENTIDADE \"Código\", E.FANTASIA \"Fantasia\",\n"
                          "       E.NOME \"Razão Social\", E.CPF_CNPJ \"CNPJ\"\n"
                          "  FROM %1 X\n"
                          "  JOIN KOVRA_VEN.ENTIDADE E ON E.ID_ENTIDADE = X.ID_ENTIDADE\n"
                          "  JOIN KOVRA_FIN.CLIENTE_REPRESENTANTE CR ON CR.%2 = X.%2\n"
                          " WHERE CR.DATA_EXCLUSAO IS NULL AND CR.USUARIO_EXCLUSAO IS NULL%3\n"
                          " ORDER BY 2")
        .arg(tabela, chave, restricao);
}

// Ends the cell editor of the grid, if one is open: with its text written
// into the row (commit) or dropped.
void encerraEditor(DataGrid *grade, bool grava)
{
    // indexWidget() gives the editor of the current cell, or null when none is open, and then
    // there is nothing to end.
    QWidget *editor = grade->indexWidget(grade->currentIndex());
    if (!editor)
        return;
    // The commit has to come before the close, because closing destroys the editor and its text
    // with it. Both slots are protected in QAbstractItemView, hence the calls by name. NoHint
    // leaves the current cell where it is instead of opening an editor in a neighbouring one.
    if (grava)
        QMetaObject::invokeMethod(grade, "commitData", Q_ARG(QWidget *, editor));
    QMetaObject::invokeMethod(grade, "closeEditor", Q_ARG(QWidget *, editor),
                              Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
}

// Tab and Enter inside the product grid reach the sheet before the grid and
// its cell editor (which would move to the next cell), while the sheet lives.
class TeclasGrade : public QObject
{
public:
    // The filter sits on the application because application filters run before those of the
    // receiving object, ahead of the cell editor's own Tab handling. It is a child of the sheet,
    // so it is deleted with it, and Qt drops a deleted filter by itself.
    explicit TeclasGrade(TF_LiberacaoPrecoProduto *planilha) : QObject(planilha), m_planilha(planilha)
    {
        qApp->installEventFilter(this);
    }

protected:
    // Returning false lets the key travel on as usual and true swallows it. This runs for every
    // event of the application, so the cheap tests come first and anything outside the product
    // grid is passed on.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        // Key presses are also delivered to window objects that are not widgets; the cast gives
        // null for those and they pass. A cell editor is a descendant of the grid, not the grid
        // itself, so both cases are accepted.
        auto *w = qobject_cast<QWidget *>(watched);
        DataGrid *grade = m_planilha->DTVProduto;
        if (!w || (w != grade && !grade->isAncestorOf(w)))
            return false;
        const auto *tecla = static_cast<QKeyEvent *>(event);
        // The keypad flag is masked out so that the keypad's Enter counts as a plain key, while
        // Shift+Tab or Ctrl+Enter keeps its normal meaning.
        if ((tecla->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        // Starts as true for the case where FormKeyUp is cut short, for example by a post that
        // Q_ProdutosBeforePost refuses. The assignment is then not reached and the key stays
        // swallowed, so the cursor does not leave the refused row.
        bool tomada = true;
        guarded(m_planilha, [&] { tomada = m_planilha->FormKeyUp(tecla->key()); });
        return tomada;
    }

private:
    TF_LiberacaoPrecoProduto *m_planilha;
};

} // namespace

// Builds queries, widgets and handlers without opening a query; FormShow does that. The order
// matters: the data sources need their queries, the grid needs DS_Produtos, and the connections
// near the end need the widgets and menu actions to exist.
TF_LiberacaoPrecoProduto::TF_LiberacaoPrecoProduto(QObject *owner) : TF_Single_Form5(owner)
{
    setObjectName(QStringLiteral("F_LiberacaoPrecoProduto"));
    setWindowTitle(QStringLiteral("Planilha de Liberação"));
    resize(1000, 600);

    QEmpresa = new Query(QStringLiteral("Data_Base"), this);
    QEmpresa->setObjectName(QStringLiteral("QEmpresa"));
    // The added row with code 0 lets the user choose all companies. empresaEscolhida() returns
    // that 0 like any other code, and Q_ProdutosBeforePost refuses to write a release for it.
    QEmpresa->sql().setText(QStringLiteral(
        "SELECT /*PRG #6575*/ * FROM (\n"
        "SELECT 0 CODIGO_EMPRESA, '<Todas>' RAZAO_SOCIAL FROM DUAL\n"
        "UNION ALL\n"
        "SELECT E.CODIGO_EMPRESA, '(' || TO_CHAR(E.CODIGO_EMPRESA, 'FM09') || ') ' || E.RAZAO_SOCIAL\n"
        "  FROM KOVRA_FIS.EMPRESA E\n"
        " WHERE KOVRA.PERMISSAO_EMPRESA(E.CODIGO_EMPRESA) = 1\n"
        ") EMP ORDER BY RAZAO_SOCIAL"));
    DS_Empresa = new DataSource(QEmpresa, this);

    Q_Entidade = new Query(QStringLiteral("Data_Base"), this);
    Q_Entidade->sql().setText(QStringLiteral(
        "SELECT ID_ENTIDADE, FANTASIA FROM KOVRA_VEN.ENTIDADE WHERE CODIGO_ENTIDADE = :CODIGO_ENTIDADE"));
    Q_Parametros = new Query(QStringLiteral("Data_Base"), this);
    Q_Parametros->sql().setText(QStringLiteral(
        "SELECT /*PRG #6575*/ NVL(LIBERAR_PRECO_ACORDO_QTDE_NEG, 0) LIBERAR_PRECO_ACORDO_QTDE_NEG\n"
        "  FROM KOVRA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"));

    // The sheet's rows, built from three branches joined by UNION ALL. Their columns are matched
    // by position, so a column added to the shared template below must be added at the same place
    // in the middle branch too.
    Q_Produtos = new Query(QStringLiteral("Data_Base"), this);
    Q_Produtos->setObjectName(QStringLiteral("Q_Produtos"));
    // Template for the two branches that list stored releases: %1 is the PADRAO mark, %2 the sort
    // column, %3 the match with the header, and %4 is empty or NOT to keep or leave out products
    // of LIBERACAO_PRECO_PRODUTO. Releases of a product with equal condition and VENDA_LIBERADA
    // collapse into one row: two at 9.50 and 9.80 are shown as 9.50 because of MIN.
    const QString agrupado = QStringLiteral(
        "SELECT %1 PADRAO, P.SEQUENCIAL_PRODUTO, P.CODIGO_PRODUTO, P.DESCRICAO,\n"
        "       MIN(L.PRECO_ANTERIOR) PRECO_ANTERIOR, MIN(L.PRECO_LIBERADO) PRECO_LIBERADO,\n"
        "       MAX(L.ALTERA_COMISSAO) ALTERA_COMISSAO, MAX(L.COMISSAO) COMISSAO,\n"
        "       MAX(L.PESO_MINIMO_LIBERACAO) PESO_MINIMO_LIBERACAO, L.SEQUENCIAL_CONDICAO_PAGAMENTO,\n"
        "       NVL(L.VENDA_LIBERADA, 0) VENDA_LIBERADA, %2\n"
        "  FROM KOVRA_VEN.LIBERACAO_PRECO L\n"
        "  JOIN KOVRA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO\n"
        " WHERE %3\n"
        "   AND %4 EXISTS (SELECT 1 FROM KOVRA_VEN.LIBERACAO_PRECO_PRODUTO LPP\n"
        "                   WHERE LPP.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO)\n"
        " GROUP BY P.SEQUENCIAL_PRODUTO, P.CODIGO_PRODUTO, P.DESCRICAO, L.SEQUENCIAL_CONDICAO_PAGAMENTO,\n"
        "          NVL(L.VENDA_LIBERADA, 0)\n");
    // First the standard products that have a matching release, then the standard ones without,
    // priced by PRECO_MINIMO and otherwise zero, and last the released products that are not
    // standard, with PADRAO 0. The EXISTS tests make the branches exclude each other, so UNION ALL
    // cannot list a product in two of them.
    Q_Produtos->sql().setText(
        QStringLiteral("SELECT /*PRG #6575*/ * FROM (\n") + agrupado.arg(QStringLiteral("1"), ordem, liberacaoCorresponde, QString())
        + QStringLiteral(
              "UNION ALL\n"
              "SELECT 1 PADRAO, P.SEQUENCIAL_PRODUTO, P.CODIGO_PRODUTO, P.DESCRICAO,\n"
              "       KOVRA_VEN.PKG_TABELA_PRECO.PRECO_MINIMO(:TABELA_PRECO, P.SEQUENCIAL_PRODUTO, :EMPRESA, :CLIENTE,\n"
              "                                               :CONDICAO_PAGAMENTO, :DATA_VENCIMENTO, P.SEQUENCIAL_LINHA,\n"
              "                                               C.SEQUENCIAL_REGIAO_VENDA, :REPRESENTANTE) PRECO_ANTERIOR,\n"
              "       0 PRECO_LIBERADO, 0 ALTERA_COMISSAO, 0 COMISSAO, 0 PESO_MINIMO_LIBERACAO,\n"
              "       0 SEQUENCIAL_CONDICAO_PAGAMENTO, 0 VENDA_LIBERADA, ")
        + ordem
        + QStringLiteral("\n"
                         "  FROM KOVRA_VEN.LIBERACAO_PRECO_PRODUTO LPP\n"
                         "  JOIN KOVRA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = LPP.SEQUENCIAL_PRODUTO\n"
                         "  LEFT OUTER JOIN KOVRA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = :CLIENTE\n"
                         " WHERE NOT EXISTS (SELECT 1 FROM KOVRA_VEN.LIBERACAO_PRECO L\n"
                         "                    WHERE L.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO\n"
                         "                      AND ")
        + liberacaoCorresponde + QStringLiteral(")\n") + QStringLiteral("UNION ALL\n")
        + agrupado.arg(QStringLiteral("0"), ordem, liberacaoCorresponde, QStringLiteral("NOT"))
        + QStringLiteral(") PRODUTOS\n ORDER BY ORDEM"));
    // A row of this grouped union is no single table row that could be updated through the query.
    // Posting therefore reaches the database through the statements that Q_ProdutosBeforePost runs
    // itself.
    Q_Produtos->setCachedUpdates(true);
    Q_Produtos->beforeOpen = [this](Query &q) { Q_ProdutosBeforeOpen(q); };
    Q_Produtos->afterOpen = [this](Query &q) { Q_ProdutosAfterOpen(q); };
    Q_Produtos->afterScroll = [this](Query &q) { Q_ProdutosAfterScroll(q); };
    Q_Produtos->afterInsert = [this](Query &q) { Q_ProdutosAfterInsert(q); };
    Q_Produtos->beforePost = [this](Query &q) { Q_ProdutosBeforePost(q); };
    DS_Produtos = new DataSource(Q_Produtos, this);

    auto *cabecalho = new QGridLayout;
    dblEmpresa = new DBLookupComboBox(this);
    dblEmpresa->setObjectName(QStringLiteral("dblEmpresa"));
    dblEmpresa->setListSource(DS_Empresa);
    dblEmpresa->setKeyField(QStringLiteral("CODIGO_EMPRESA"));
    dblEmpresa->setListField(QStringLiteral("RAZAO_SOCIAL"));
    rotulado(cabecalho, 0, QStringLiteral("Empresa"), dblEmpresa, this);
    // Client and agent are entered as entity codes, not amounts, so the edits take no decimals and
    // show no thousands separator.
    auto numero = [this](const char *nome) {
        auto *e = new TNumEdit(this);
        e->setObjectName(QLatin1String(nome));
        e->setDecimals(0);
        e->setShowSeparator(false);
        return e;
    };
    // botao and nome are references to the pointer members, so each call both builds a header row
    // and sets the matching SpeedButton and Label. The edit has to be created before the call.
    auto linhaCodigo = [&](int linha, const QString &rotulo, QWidget *edit, SpeedButton *&botao, const char *nomeBotao,
                           const QString &dica, QLabel *&nome, const char *nomeRotulo) {
        rotulado(cabecalho, linha, rotulo, edit, this);
        botao = new SpeedButton(QLatin1String(nomeBotao), QStringLiteral("..."), dica, this);
        cabecalho->addWidget(botao, linha, 2);
        nome = new QLabel(this);
        nome->setObjectName(QLatin1String(nomeRotulo));
        cabecalho->addWidget(nome, linha, 3);
    };
    NumEdit2 = numero("NumEdit2");
    linhaCodigo(1, QStringLiteral("Cliente"), NumEdit2, SpeedButton8, "SpeedButton8", QStringLiteral("Pesquisa Clientes"),
                Label5, "Label5");
    NumEdit1 = numero("NumEdit1");
    linhaCodigo(2, QStringLiteral("Representante"), NumEdit1, SpeedButton2, "SpeedButton2",
                QStringLiteral("Pesquisa Representantes"), Label2, "Label2");
    // The table number and the condition code are bound as text in their queries, so these two are
    // plain line edits. pesquisaCampo tells them from the numeric ones by type.
    NumEdit3 = new QLineEdit(this);
    NumEdit3->setObjectName(QStringLiteral("NumEdit3"));
    linhaCodigo(3, QStringLiteral("Tabela de Preço"), NumEdit3, SpeedButton3, "SpeedButton3",
                QStringLiteral("Pesquisa Tabela de Preços"), Label6, "Label6");
    NumEdit4 = new QLineEdit(this);
    NumEdit4->setObjectName(QStringLiteral("NumEdit4"));
    linhaCodigo(4, QStringLiteral("Condição"), NumEdit4, SpeedButton4, "SpeedButton4",
                QStringLiteral("Pesquisa Condições de Pagamento"), Label9, "Label9");
    CheckBox1 = new QCheckBox(QStringLiteral("Rede"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    cabecalho->addWidget(CheckBox1, 5, 1);
    auto *datas = new QHBoxLayout;
    AdrockDateTimeEdit1 = new DateEdit(this);
    AdrockDateTimeEdit1->setObjectName(QStringLiteral("AdrockDateTimeEdit1"));
    AdrockDateTimeEdit2 = new DateEdit(this);
    AdrockDateTimeEdit2->setObjectName(QStringLiteral("AdrockDateTimeEdit2"));
    b_execute = new SpeedButton(QStringLiteral("b_execute"), QStringLiteral("Execute"), QString(), this);
    datas->addWidget(AdrockDateTimeEdit1);
    datas->addWidget(AdrockDateTimeEdit2);
    datas->addWidget(b_execute);
    cabecalho->addWidget(new QLabel(QStringLiteral("Data"), this), 6, 0);
    cabecalho->addLayout(datas, 6, 1, 1, 3);
    formLayout()->addLayout(cabecalho);

    Execute1 = createMenuItem(PopupMenu3, QStringLiteral("Execute1"), QStringLiteral("Execute"), QKeySequence(Qt::Key_F9));

    GroupBox1 = new QGroupBox(QStringLiteral(" Produtos "), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    DTVProduto = new DataGrid(GroupBox1);
    DTVProduto->setObjectName(QStringLiteral("DTVProduto"));
    DTVProduto->setKind(DataGrid::Kind::TableView);
    DTVProduto->setDataSource(DS_Produtos);
    DTVProduto->addColumn(QStringLiteral("CODIGO_PRODUTO"), QStringLiteral("Código"))->setEditButton(true);
    DTVProduto->addColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"))->setReadOnly(true);
    DTVProduto->addColumn(QStringLiteral("PESO_MINIMO_LIBERACAO"), QStringLiteral("Peso Mínimo"));
    DTVProduto->addColumn(QStringLiteral("PRECO_ANTERIOR"), QStringLiteral("Preço Tabela"))->setReadOnly(true);
    DTVProduto->addColumn(QStringLiteral("PRECO_LIBERADO"), QStringLiteral("Preço Liberado"));
    DTVProduto->addColumn(QStringLiteral("VENDA_LIBERADA"), QStringLiteral("Forçar Venda Liberada"))
        ->setCheckBox(QStringLiteral("1"), QStringLiteral("0"), false);
    DataGridColumn *alteraComissao = DTVProduto->addColumn(QStringLiteral("ALTERA_COMISSAO"));
    alteraComissao->setCheckBox(QStringLiteral("1"), QStringLiteral("0"), false);
    alteraComissao->setCaptionHidden(true);
    // COMISSAO must stay the last column and CODIGO_PRODUTO the first: FormKeyUp ends a new row on
    // leaving COMISSAO and starts the next one in column 0.
    DTVProduto->addColumn(QStringLiteral("COMISSAO"), QStringLiteral("Comissão"));
    // What the user types stands out: the editable price columns in teal,
    // the commission columns on light yellow.
    for (const char *campo : {"PESO_MINIMO_LIBERACAO", "PRECO_LIBERADO", "VENDA_LIBERADA"})
        DTVProduto->columnByFieldName(QLatin1String(campo))->setFontColor(bgrColor(0x00808000));
    // The values are read as blue, green, red: 0x0080FFFF has blue 80, green FF and red FF, which
    // gives the light yellow.
    for (const char *campo : {"ALTERA_COMISSAO", "COMISSAO"})
        DTVProduto->columnByFieldName(QLatin1String(campo))->setColor(bgrColor(0x0080FFFF));
    auto *grade = new QHBoxLayout(GroupBox1);
    grade->addWidget(DTVProduto, 1);
    auto *botoes = new QVBoxLayout;
    B_Adiciona = new SpeedButton(QStringLiteral("B_Adiciona"), QStringLiteral("&Incluir"), QString(), GroupBox1);
    B_Exclui = new SpeedButton(QStringLiteral("B_Exclui"), QStringLiteral("&Excluir"), QString(), GroupBox1);
    // Stays off until Q_ProdutosAfterScroll finds a row that may be deleted.
    B_Exclui->setEnabled(false);
    b_produtos = new SpeedButton(QStringLiteral("b_produtos"), QStringLiteral("&Produtos Padrão"), QString(), GroupBox1);
    botoes->addWidget(B_Adiciona);
    botoes->addWidget(B_Exclui);
    botoes->addWidget(b_produtos);
    botoes->addStretch();
    grade->addLayout(botoes);
    formLayout()->addWidget(GroupBox1, 1);
    // The group's menu does what its buttons do, and nothing a disabled
    // button would refuse.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Incluir1 = createMenuItem(PopupMenu1, QStringLiteral("Incluir1"), QStringLiteral("&Incluir"),
                              QKeySequence(Qt::CTRL | Qt::Key_Insert));
    Excluir1 = createMenuItem(PopupMenu1, QStringLiteral("Excluir1"), QStringLiteral("&Excluir"),
                              QKeySequence(Qt::CTRL | Qt::Key_Delete));
    ProdutosPadrao1 = createMenuItem(PopupMenu1, QStringLiteral("ProdutosPadrao1"), QStringLiteral("&Produtos Padrão"),
                                     QKeySequence());
    setPopupMenu(GroupBox1, PopupMenu1);
    Panel1 = new QLabel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    formLayout()->addWidget(Panel1);

    // These exit handlers also serve pesquisaCampo, which looks them up through
    // findControlEvents() and runs them after a lookup has filled the edit.
    controlEvents(NumEdit2).onExit = [this](QObject *s) { NumEdit2Exit(s); };
    controlEvents(NumEdit1).onExit = [this](QObject *s) { NumEdit1Exit(s); };
    controlEvents(NumEdit3).onExit = [this](QObject *s) { NumEdit3Exit(s); };
    controlEvents(NumEdit4).onExit = [this](QObject *s) { NumEdit4Exit(s); };
    controlEvents(AdrockDateTimeEdit2).onExit = [this](QObject *s) { AdrockDateTimeEdit2Exit(s); };
    connectGuarded(b_execute, &QAbstractButton::clicked, this, [this] { b_executeClick(b_execute); });
    connectGuarded(dblEmpresa, &DBLookupComboBox::keyValueChanged, this, [this] { dblEmpresaClick(dblEmpresa); });
    connectGuarded(CheckBox1, &QAbstractButton::clicked, this, [this] { CheckBox1Click(CheckBox1); });
    connectGuarded(b_produtos, &QAbstractButton::clicked, this, [this] { b_produtosClick(b_produtos); });
    connectGuarded(B_Adiciona, &QAbstractButton::clicked, this, [this] { B_AdicionaClick(B_Adiciona); });
    connectGuarded(B_Exclui, &QAbstractButton::clicked, this, [this] { B_ExcluiClick(B_Exclui); });
    // The actions go through click(), which does nothing on a disabled button, so the enabled
    // state set for the buttons governs the menu and its shortcuts as well.
    connectGuarded(Execute1, &QAction::triggered, this, [this] { b_execute->click(); });
    connectGuarded(Incluir1, &QAction::triggered, this, [this] { B_Adiciona->click(); });
    connectGuarded(Excluir1, &QAction::triggered, this, [this] { B_Exclui->click(); });
    connectGuarded(ProdutosPadrao1, &QAction::triggered, this, [this] { b_produtos->click(); });

    // The header lookups, also on F3 in their edits.
    auto tecla = [this](QWidget *w, void (TF_LiberacaoPrecoProduto::*f)(QObject *, int, Qt::KeyboardModifiers, bool &)) {
        controlEvents(w).onKeyDown = [this, f](QObject *s, int key, Qt::KeyboardModifiers shift, bool &handled) {
            (this->*f)(s, key, shift, handled);
        };
    };
    tecla(NumEdit2, &TF_LiberacaoPrecoProduto::NumEdit2KeyDown);
    tecla(NumEdit1, &TF_LiberacaoPrecoProduto::NumEdit1KeyDown);
    tecla(NumEdit3, &TF_LiberacaoPrecoProduto::NumEdit3KeyDown);
    tecla(NumEdit4, &TF_LiberacaoPrecoProduto::NumEdit4KeyDown);
    connectGuarded(SpeedButton8, &QAbstractButton::clicked, this, [this] { SpeedButton8Click(SpeedButton8); });
    connectGuarded(SpeedButton2, &QAbstractButton::clicked, this, [this] { SpeedButton2Click(SpeedButton2); });
    connectGuarded(SpeedButton3, &QAbstractButton::clicked, this, [this] { SpeedButton3Click(SpeedButton3); });
    connectGuarded(SpeedButton4, &QAbstractButton::clicked, this, [this] { SpeedButton4Click(SpeedButton4); });
    connectGuarded(DTVProduto, &DataGrid::cellDoubleClicked, this, [this] { SpeedButton8Click(DTVProduto); });
    connectGuarded(DTVProduto, &DataGrid::editButtonClicked, this,
                   [this] { DTVProdutoCODIGO_PRODUTOPropertiesButtonClick(DTVProduto); });

    // The grid: F3 in the code column, the hint of the focused cell, and Tab
    // or Enter ending a new row.
    onKeyDown = [this](int key, Qt::KeyboardModifiers, bool &handled) {
        QWidget *foco = QApplication::focusWidget();
        // The form sees F3 from other controls too, so it is taken here just while the focus is in
        // the grid or in one of its cell editors.
        if (key == Qt::Key_F3 && foco && (foco == DTVProduto || DTVProduto->isAncestorOf(foco))) {
            DTVProdutoKeyDown(key);
            handled = true;
        }
    };
    // currentChanged also fires when only the column changes, which the hint depends on. A view
    // gets a new selection model whenever its model is replaced, so this connection has to be made
    // after the grid has its final model.
    connectGuarded(DTVProduto->selectionModel(), &QItemSelectionModel::currentChanged, this,
                   [this] { DTVProdutoFocusedItemChanged(); });
    new TeclasGrade(this);
}

// Returns 0 when the list is closed or empty, when no company is chosen, and for the row of all
// companies. The code is taken from the current row of QEmpresa, not from the key value, so it
// relies on the combo box moving that row along with the choice.
qint64 TF_LiberacaoPrecoProduto::empresaEscolhida() const
{
    if (!QEmpresa->isActive() || QEmpresa->isEmpty() || dblEmpresa->keyValue().isNull())
        return 0;
    return qint64(QEmpresa->fieldByName(QStringLiteral("CODIGO_EMPRESA")).asFloat());
}

// The least the header needs before rows may be added or deleted. The condition is left out
// because tables of price type UN have none and keep it at 0; the company is checked later, when a
// row is posted.
bool TF_LiberacaoPrecoProduto::cabecalhoDefinido() const
{
    return v_codigo_representante != 0 && v_codigo_cliente != 0 && v_sequencial_tabela_preco != 0;
}

// The parameters belong to one company, so they are read again at each opening of Q_Produtos. A
// company without a row leaves the query empty, which liberaPesoMinimo() treats as the parameter
// being off.
void TF_LiberacaoPrecoProduto::carregaParametros()
{
    Q_Parametros->close();
    Q_Parametros->paramByName(QStringLiteral("CODIGO_EMPRESA")).setValue(empresaEscolhida());
    Q_Parametros->open();
}

// Tells whether a weight or quantity may be typed. With the parameter at 1 and Rede unticked it is
// true; ticking Rede turns it false, unless the table has a nonzero VARIACAO_UNIDADE_VENDIDA,
// which allows it on its own.
bool TF_LiberacaoPrecoProduto::liberaPesoMinimo() const
{
    const bool parametro = Q_Parametros->isActive() && !Q_Parametros->isEmpty()
                           && Q_Parametros->fieldByName(QStringLiteral("LIBERAR_PRECO_ACORDO_QTDE_NEG")).asInteger() == 1;
    return (!CheckBox1->isChecked() && parametro) || v_variacao_unidade_vendida != 0;
}

// Both dates must be set before Q_Produtos opens, since Q_ProdutosBeforeOpen binds them, and
// QEmpresa must be open before its key can be chosen. The date comes from the server, so a wrong
// workstation clock does not shift the range of the releases.
void TF_LiberacaoPrecoProduto::FormShow(QObject *Sender)
{
    TF_Single_Form5::FormShow(Sender);
    const QDate hoje = DataHoraServidor().date();
    AdrockDateTimeEdit1->setDate(hoje);
    AdrockDateTimeEdit2->setDate(hoje);
    QEmpresa->close();
    QEmpresa->open();
    dblEmpresa->setKeyValue(EmpresaAtual());
    Q_Produtos->close();
    Q_Produtos->open();
    if (dblEmpresa->isEnabled())
        dblEmpresa->setFocus();
    carregaParametros();
    Panel1->clear();
}

// Posting runs Q_ProdutosBeforePost, which may refuse the row and abort. The caller's next step,
// such as closing the form or reloading the list, is then not reached and the user keeps the row
// to correct it.
void TF_LiberacaoPrecoProduto::postaPendente()
{
    if (Q_Produtos->state() == DatasetState::Edit || Q_Produtos->state() == DatasetState::Insert)
        Q_Produtos->post();
}

void TF_LiberacaoPrecoProduto::B_SairClick(QObject *Sender)
{
    postaPendente();
    TF_Single_Form5::B_SairClick(Sender);
}

// Resolves an entity code into the code of the client or agent table. There are three outcomes to
// tell apart: no such entity gives false, codigo 0 and an empty name; an entity absent from tabela
// gives codigo 0 but shows its name; otherwise codigo is set. In the last two the result says
// whether the entity is active. Q_Entidade stays open afterwards, and NumEdit2Exit reads it.
bool TF_LiberacaoPrecoProduto::leEntidade(qint64 codigoEntidade, const QString &tabela, const QString &coluna,
                                          qint64 &codigo, QLabel *nome)
{
    // Cleared before the search so that a failed one does not leave the previous client's or
    // agent's code and name in place.
    codigo = 0;
    nome->clear();
    Q_Entidade->close();
    Q_Entidade->paramByName(QStringLiteral("CODIGO_ENTIDADE")).setValue(codigoEntidade);
    Q_Entidade->open();
    if (Q_Entidade->isEmpty())
        return false;
    const QVariant idEntidade = Q_Entidade->fieldByName(QStringLiteral("ID_ENTIDADE")).value();
    const QVariant valor = BuscaValor(tabela, coluna, QStringLiteral("ID_ENTIDADE"), QString(), idEntidade.toString());
    if (!valor.isNull())
        codigo = qint64(valor.toDouble());
    nome->setText(Q_Entidade->fieldByName(QStringLiteral("FANTASIA")).asString());
    return EntidadeAtiva(idEntidade.toDouble()) != 0;
}

void TF_LiberacaoPrecoProduto::resolveRepresentante()
{
    const bool ativa = leEntidade(qint64(NumEdit1->Value()), QStringLiteral("KOVRA_FIN.REPRESENTANTE"),
                                  QStringLiteral("CODIGO_REPRESENTANTE"), v_codigo_representante, Label2);
    // The message is for a real agent that is inactive. An unknown code, or an entity that is no
    // agent, just leaves the code at 0, and cabecalhoDefinido() then keeps the sheet locked at the
    // next opening.
    if (v_codigo_representante != 0 && !ativa) {
        v_codigo_representante = 0;
        pare(QStringLiteral("Atenção! Esse Agente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "),
             MessageIcon::Error);
    }
}

void TF_LiberacaoPrecoProduto::NumEdit1Exit(QObject *)
{
    resolveRepresentante();
}

// Starts the chain that fills the rest of the header: the client suggests the agent, the agent and
// company suggest the table, and NumEdit3Exit carries on to the condition. Each step needs the
// code stored by the one before, so the order cannot change.
void TF_LiberacaoPrecoProduto::NumEdit2Exit(QObject *)
{
    const bool ativa = leEntidade(qint64(NumEdit2->Value()), QStringLiteral("KOVRA_FIN.CLIENTE"),
                                  QStringLiteral("CODIGO_CLIENTE"), v_codigo_cliente, Label5);
    // An unknown entity code ends here without a message. leEntidade has already set the client
    // code to 0, and the other header edits keep their contents.
    if (Q_Entidade->isEmpty())
        return;
    if (!ativa) {
        v_codigo_cliente = 0;
        pare(QStringLiteral("Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "),
             MessageIcon::Error);
    }
    // The client's agents, the highest entity code first.
    Query agentes(QStringLiteral("Data_Base"));
    agentes.sql().setText(QStringLiteral(
        "SELECT /*PRG #6575*/ E.CODIGO_ENTIDADE\n"
        "  FROM KOVRA_FIN.CLIENTE_REPRESENTANTE CR\n"
        "  JOIN KOVRA_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = CR.CODIGO_REPRESENTANTE\n"
        "  JOIN KOVRA_VEN.ENTIDADE E ON E.ID_ENTIDADE = R.ID_ENTIDADE\n"
        " WHERE CR.CODIGO_CLIENTE = :CODIGO_CLIENTE\n"
        "   AND CR.DATA_EXCLUSAO IS NULL AND CR.USUARIO_EXCLUSAO IS NULL\n"
        " ORDER BY E.CODIGO_ENTIDADE DESC"));
    agentes.paramByName(QStringLiteral("CODIGO_CLIENTE")).setValue(v_codigo_cliente);
    agentes.open();
    // An active entity that is no client gets this far with client code 0, so it too ends in this
    // message when no link carries that code.
    if (agentes.isEmpty())
        pare(QStringLiteral("Atenção! O cliente informado não está parametrizado em nenhum Representante. Por favor, verifique!"),
             MessageIcon::Error);
    // The agent is resolved by a direct call, as the exit handler is meant for the focus leaving
    // the edit and the value is set here by code.
    NumEdit1->setValue(agentes.fieldByName(QStringLiteral("CODIGO_ENTIDADE")).asFloat());
    resolveRepresentante();
    Query tabela(QStringLiteral("Data_Base"));
    // Takes the first table, by sequence, that is linked to the agent, belongs to the chosen
    // company and is not cancelled. SpeedButton3Click offers tables by these same three rules.
    tabela.sql().setText(QStringLiteral(
        "SELECT /*PRG #6575*/ T.NUMERO_TABELA\n"
        "  FROM KOVRA_VEN.TABELA_PRECO T\n"
        "  JOIN KOVRA_VEN.TABELA_PRECO_REPRESENTANTE TR ON TR.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO\n"
        " WHERE TR.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE\n"
        "   AND T.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
        "   AND NVL(T.CANCELADO, 0) <> 1\n"
        " ORDER BY T.SEQUENCIAL_TABELA_PRECO"));
    tabela.paramByName(QStringLiteral("CODIGO_REPRESENTANTE")).setValue(v_codigo_representante);
    tabela.paramByName(QStringLiteral("CODIGO_EMPRESA")).setValue(empresaEscolhida());
    tabela.open();
    // When the agent has no table the number is left blank, and NumEdit3Exit goes on to look among
    // the tables linked to the client itself.
    NumEdit3->setText(tabela.isEmpty() ? QString() : tabela.fieldByName(QStringLiteral("NUMERO_TABELA")).asString());
    NumEdit3Exit(NumEdit3);
}

void TF_LiberacaoPrecoProduto::NumEdit3Exit(QObject *)
{
    // Reset first, so that a number which finds nothing leaves the header undefined instead of
    // pointing at the table chosen before.
    v_sequencial_tabela_preco = 0;
    Query q(QStringLiteral("Data_Base"));
    q.sql().setText(QStringLiteral(
        "SELECT /*PRG #6575*/ SEQUENCIAL_TABELA_PRECO, DESCRICAO, TIPO_PRECO,\n"
        "       NVL(VARIACAO_UNIDADE_VENDIDA, 0) VARIACAO_UNIDADE_VENDIDA\n"
        "  FROM KOVRA_VEN.TABELA_PRECO\n"
        " WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA AND NUMERO_TABELA = :NUMERO_TABELA"));
    q.paramByName(QStringLiteral("CODIGO_EMPRESA")).setValue(empresaEscolhida());
    q.paramByName(QStringLiteral("NUMERO_TABELA")).setAsString(NumEdit3->text().trimmed());
    q.open();
    if (!q.isEmpty()) {
        v_sequencial_tabela_preco = qint64(q.fieldByName(QStringLiteral("SEQUENCIAL_TABELA_PRECO")).asFloat());
        Label6->setText(q.fieldByName(QStringLiteral("DESCRICAO")).asString());
        v_variacao_unidade_vendida = q.fieldByName(QStringLiteral("VARIACAO_UNIDADE_VENDIDA")).asInteger();
        // Price type UN works without a payment condition. For such a table the edit and its
        // lookup are switched off and the code is set to 0, which is how liberacaoCorresponde
        // recognises releases stored without a condition. Other types get a suggestion from the
        // client's situation.
        if (q.fieldByName(QStringLiteral("TIPO_PRECO")).asString() != QLatin1String("UN")) {
            NumEdit4->setEnabled(true);
            SpeedButton4->setEnabled(true);
            Query condicao(QStringLiteral("Data_Base"));
            condicao.sql().setText(QStringLiteral(
                "SELECT CP.CODIGO_CONDICAO_PAGAMENTO\n"
                "  FROM KOVRA_FIN.CLIENTE C\n"
                "  JOIN KOVRA_FIN.CONDICAO_SITUACAO CS ON CS.SEQUENCIAL_SITUACAO_CLIENTE = C.SEQUENCIAL_SITUACAO_CLIENTE\n"
                "  JOIN KOVRA_VEN.CONDICAO_PAGAMENTO CP ON CP.SEQUENCIAL_CONDICAO_PAGAMENTO = CS.SEQUENCIAL_CONDICAO_PAGAMENTO\n"
                " WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE\n"
                " ORDER BY CS.SEQUENCIAL_CONDICAO_PAGAMENTO"));
            condicao.paramByName(QStringLiteral("CODIGO_CLIENTE")).setValue(v_codigo_cliente);
            condicao.open();
            // With no condition for the client's situation the edit is blank, and NumEdit4Exit
            // then leaves the condition at 0 without a message and without reloading the sheet.
            NumEdit4->setText(condicao.isEmpty() ? QString()
                                                 : condicao.fieldByName(QStringLiteral("CODIGO_CONDICAO_PAGAMENTO")).asString());
            NumEdit4Exit(NumEdit4);
        } else {
            NumEdit4->clear();
            NumEdit4->setEnabled(false);
            SpeedButton4->setEnabled(false);
            v_sequencial_condicao_pagamento = 0;
            Label9->clear();
        }
        return;
    }
    // Not a table of the company: the client's first table takes its place.
    Query cliente(QStringLiteral("Data_Base"));
    cliente.sql().setText(QStringLiteral(
        "SELECT /*PRG #6575*/ T.SEQUENCIAL_TABELA_PRECO, T.NUMERO_TABELA, T.DESCRICAO\n"
        "  FROM KOVRA_FIN.CLIENTE_TABELA_PRECO CT\n"
        "  JOIN KOVRA_VEN.TABELA_PRECO T ON T.SEQUENCIAL_TABELA_PRECO = CT.SEQUENCIAL_TABELA_PRECO\n"
        " WHERE CT.CODIGO_CLIENTE = :CODIGO_CLIENTE AND NVL(T.CANCELADO, 0) <> 1\n"
        " ORDER BY T.SEQUENCIAL_TABELA_PRECO"));
    cliente.paramByName(QStringLiteral("CODIGO_CLIENTE")).setValue(v_codigo_cliente);
    cliente.open();
    if (cliente.isEmpty())
        return;
    v_sequencial_tabela_preco = qint64(cliente.fieldByName(QStringLiteral("SEQUENCIAL_TABELA_PRECO")).asFloat());
    NumEdit3->setText(cliente.fieldByName(QStringLiteral("NUMERO_TABELA")).asString());
    Label6->setText(cliente.fieldByName(QStringLiteral("DESCRICAO")).asString());
}

// Resolves the condition code. A blank is accepted as no condition, an unknown code is refused
// with the focus put back on the edit, and a known one is still checked against the client and
// table by CondicaoAdmissivel().
void TF_LiberacaoPrecoProduto::NumEdit4Exit(QObject *)
{
    v_sequencial_condicao_pagamento = 0;
    const QString codigo = NumEdit4->text().trimmed();
    if (codigo.isEmpty())
        return;
    Query q(QStringLiteral("Data_Base"));
    q.sql().setText(QStringLiteral("SELECT SEQUENCIAL_CONDICAO_PAGAMENTO, DESCRICAO FROM KOVRA_VEN.CONDICAO_PAGAMENTO\n"
                                   " WHERE CODIGO_CONDICAO_PAGAMENTO = :CODIGO_CONDICAO_PAGAMENTO"));
    q.paramByName(QStringLiteral("CODIGO_CONDICAO_PAGAMENTO")).setAsString(codigo);
    q.open();
    if (q.isEmpty()) {
        showMessage(QStringLiteral("Condição não informada ou não cadastrada!"), QStringLiteral("Atenção"), MessageIcon::Warning);
        NumEdit4->setFocus();
        abortAction();
    }
    v_sequencial_condicao_pagamento = qint64(q.fieldByName(QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO")).asFloat());
    if (CondicaoAdmissivel(v_codigo_cliente, v_sequencial_tabela_preco, v_sequencial_condicao_pagamento)) {
        Label9->setText(q.fieldByName(QStringLiteral("DESCRICAO")).asString());
        // The condition is the last link of the header chain, so by now the client, agent, table
        // and condition codes are set and the product list can be loaded with them.
        b_execute->click();
    } else {
        v_sequencial_tabela_preco = 0;
        Label9->clear();
        pare(condicaoNaoAdmissivel, MessageIcon::Warning, NumEdit4);
    }
}

// Returns the chosen value, or null when nothing was picked. resultado is the column of sql to
// return, counted from 1: SpeedButton4Click passes 2 because its code is the second column, the
// other lookups pass 1. edit may be null, as for the lookup from the grid.
QVariant TF_LiberacaoPrecoProduto::pesquisa(QWidget *edit, const QString &sql, int resultado, int coluna, int operador)
{
    if (edit && edit->isVisible() && edit->isEnabled())
        edit->setFocus();
    return F_PesquisaGlobal5->Open(sql, resultado, coluna, operador, pgWordSearch, QString());
}

// Runs a lookup and handles its pick as if it had been typed and the edit left. Without a pick
// neither the text nor the resolved codes change.
void TF_LiberacaoPrecoProduto::pesquisaCampo(QWidget *edit, const QString &sql, int resultado, int coluna, int operador)
{
    const QVariant escolha = pesquisa(edit, sql, resultado, coluna, operador);
    if (escolha.isNull())
        return;
    // An edit that is not a TNumEdit is cast to QLineEdit unchecked, so just those two kinds may
    // be passed in.
    if (auto *numero = qobject_cast<TNumEdit *>(edit))
        numero->setValue(escolha.toDouble());
    else
        static_cast<QLineEdit *>(edit)->setText(escolha.toString());
    // Setting the value does not resolve it into a code, so the edit's exit handler is called
    // here. An edit without registered events simply keeps the new text.
    if (const ControlEvents *eventos = findControlEvents(edit); eventos && eventos->onExit)
        eventos->onExit(edit);
}

// The client list is not narrowed by the agent in the header, since leaving the client edit
// chooses the agent anew.
void TF_LiberacaoPrecoProduto::SpeedButton8Click(QObject *)
{
    pesquisaCampo(NumEdit2, entidadesVinculadas(QStringLiteral("KOVRA_FIN.CLIENTE"), QStringLiteral("CODIGO_CLIENTE"), QString()),
                  1, 2, 3);
}

void TF_LiberacaoPrecoProduto::SpeedButton2Click(QObject *)
{
    // Here the list is narrowed to agents linked to the current client, so the client has to be
    // resolved first; with client code 0 it searches for links of client 0.
    pesquisaCampo(NumEdit1,
                  entidadesVinculadas(QStringLiteral("KOVRA_FIN.REPRESENTANTE"), QStringLiteral("CODIGO_REPRESENTANTE"),
                                      QStringLiteral("\n   AND CR.CODIGO_CLIENTE = %1").arg(v_codigo_cliente)),
                  1, 2, 3);
}

void TF_LiberacaoPrecoProduto::SpeedButton3Click(QObject *)
{
    pesquisaCampo(NumEdit3,
                  QStringLiteral("SELECT /*PRG #6575*/ T.NUMERO_TABELA \"Número Tabela\", T.DESCRICAO \"Descrição\"\n"
                                 "  FROM KOVRA_VEN.TABELA_PRECO T\n"
                                 "  JOIN KOVRA_VEN.TABELA_PRECO_REPRESENTANTE TR ON TR.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO\n"
                                 " WHERE TR.CODIGO_REPRESENTANTE = %1\n"
                                 "   AND T.CODIGO_EMPRESA = %2\n"
                                 "   AND NVL(T.CANCELADO, 0) <> 1")
                      .arg(v_codigo_representante)
                      .arg(empresaEscolhida()),
                  1, 1, 3);
}

void TF_LiberacaoPrecoProduto::SpeedButton4Click(QObject *)
{
    // The statement from SqlCondicoesAdmissiveis is used as an inline view, so it has to supply
    // columns named DESCRICAO and CODIGO_CONDICAO_PAGAMENTO. The code is the second column here,
    // hence the 2 passed as resultado.
    pesquisaCampo(NumEdit4,
                  QStringLiteral("SELECT DISTINCT A.DESCRICAO \"Descrição\", A.CODIGO_CONDICAO_PAGAMENTO \"Código\" FROM (\n")
                      + SqlCondicoesAdmissiveis(v_codigo_cliente, v_sequencial_tabela_preco) + QStringLiteral(") A"),
                  2, 1, 3);
}

void TF_LiberacaoPrecoProduto::DTVProdutoCODIGO_PRODUTOPropertiesButtonClick(QObject *)
{
    // The pick replaces whatever was being typed in the cell.
    encerraEditor(DTVProduto, false);
    // There is no edit to fill, so the pick goes straight to the validation that also handles
    // typed codes. Cancelling the lookup leaves the row's fields alone, though text still open in
    // the cell editor has been dropped by then.
    const QVariant codigo = pesquisa(nullptr, SqlProdutosNaoPadrao(), 1, 2, 1);
    if (!codigo.isNull())
        DTVProdutoCODIGO_PRODUTOPropertiesValidate(codigo.toString());
}

void TF_LiberacaoPrecoProduto::DTVProdutoKeyDown(int key)
{
    // F3 opens the product lookup from the code column; in other columns it does nothing, yet the
    // form handler still marks it as handled.
    if (key == Qt::Key_F3 && DTVProduto->columnFieldName(DTVProduto->currentColumn()) == QLatin1String("CODIGO_PRODUTO"))
        DTVProdutoCODIGO_PRODUTOPropertiesButtonClick(DTVProduto);
}

void TF_LiberacaoPrecoProduto::DTVProdutoFocusedItemChanged()
{
    if (DTVProduto->columnFieldName(DTVProduto->currentColumn()) == QLatin1String("VENDA_LIBERADA"))
        Panel1->setText(dicaVendaLiberada);
    else
        Panel1->clear();
}

// Returns true when it has used the key. That happens for Tab or Enter in the commission column of
// a row being inserted; rows under edit and other columns keep the grid's own navigation.
bool TF_LiberacaoPrecoProduto::FormKeyUp(int key)
{
    if (key != Qt::Key_Tab && key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    if (DTVProduto->columnFieldName(DTVProduto->currentColumn()) != QLatin1String("COMISSAO")
        || Q_Produtos->state() != DatasetState::Insert)
        return false;
    // The open editor is committed first, otherwise the commission just typed would be missing
    // from the posted row. If Q_ProdutosBeforePost refuses the post, the append below is not
    // reached and the user stays on the row.
    encerraEditor(DTVProduto, true);
    Q_Produtos->post();
    Q_Produtos->append();
    DTVProduto->setCurrentColumn(0);
    DTVProduto->setFocus();
    return true;
}

void TF_LiberacaoPrecoProduto::CheckBox1Click(QObject *)
{
    // A Rede release is stored with a null minimum weight, see Q_ProdutosBeforePost, so ticking
    // the box closes the column. Unticking it opens the column again if liberaPesoMinimo() allows
    // it.
    DTVProduto->columnByFieldName(QStringLiteral("PESO_MINIMO_LIBERACAO"))
        ->setReadOnly(CheckBox1->isChecked() || !liberaPesoMinimo());
}

void TF_LiberacaoPrecoProduto::b_executeClick(QObject *)
{
    // The row being edited is saved before the list is reloaded. A refusal stops here, so the row
    // is not lost to the reload.
    postaPendente();
    Q_Produtos->close();
    Q_Produtos->open();
}

void TF_LiberacaoPrecoProduto::b_produtosClick(QObject *)
{
    FormPtr<TF_LiberacaoPrecoProdutoPadrao> padrao(createForm(this, F_LiberacaoPrecoProdutoPadrao));
    padrao->showModal();
    // The dialog is destroyed first and its global pointer cleared after, so the pointer does not
    // outlive the form. The list is then reopened because the standard products decide which rows
    // it holds and their PADRAO mark.
    padrao.reset();
    F_LiberacaoPrecoProdutoPadrao = nullptr;
    Q_Produtos->close();
    Q_Produtos->open();
}

void TF_LiberacaoPrecoProduto::B_AdicionaClick(QObject *)
{
    // Saves the row in progress before starting another, so a row that is refused stops the
    // insertion. The new row gets its starting values in Q_ProdutosAfterInsert.
    postaPendente();
    Q_Produtos->append();
    DTVProduto->setFocus();
}

void TF_LiberacaoPrecoProduto::B_ExcluiClick(QObject *)
{
    if (showMessage(QStringLiteral("Deseja excluir registro?"), QString(), MessageIcon::Confirmation, MessageButtons::YesNo)
        != ModalResult::Yes)
        return;
    if (Q_Produtos->state() == DatasetState::Insert)
        Q_Produtos->cancel();
    else if (Q_Produtos->state() == DatasetState::Edit)
        Q_Produtos->post();
    Query q(QStringLiteral("Data_Base"));
    // liberacaoCorresponde refers to the table as L, so the alias is required. The condition is
    // the one used to list the row, so all releases of the product that match the header go,
    // including several that MIN and MAX had folded into a single row.
    q.sql().setText(QStringLiteral("DELETE /*PRG #6575*/ FROM KOVRA_VEN.LIBERACAO_PRECO L\n"
                                   " WHERE L.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO\n"
                                   "   AND ")
                    + liberacaoCorresponde);
    q.paramByName(QStringLiteral("SEQUENCIAL_PRODUTO"))
        .setValue(Q_Produtos->fieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).value());
    q.paramByName(QStringLiteral("EMPRESA")).setValue(empresaEscolhida());
    q.paramByName(QStringLiteral("REPRESENTANTE")).setValue(v_codigo_representante);
    q.paramByName(QStringLiteral("CLIENTE")).setValue(v_codigo_cliente);
    q.paramByName(QStringLiteral("TABELA_PRECO")).setValue(v_sequencial_tabela_preco);
    q.paramByName(QStringLiteral("CONDICAO_PAGAMENTO")).setValue(v_sequencial_condicao_pagamento);
    q.paramByName(QStringLiteral("DATA_VENCIMENTO")).setAsDate(AdrockDateTimeEdit1->date());
    q.paramByName(QStringLiteral("DATA_VENCIMENTO_FINAL")).setAsDate(AdrockDateTimeEdit2->date());
    q.execSql();
    Q_Produtos->close();
    Q_Produtos->open();
}

// Binds the header at the moment of opening. A name used many times in the SQL is set once here.
// The parameters are loaded at the end so that Q_ProdutosAfterOpen can decide about the weight
// column from the right company.
void TF_LiberacaoPrecoProduto::Q_ProdutosBeforeOpen(Query &DataSet)
{
    DataSet.paramByName(QStringLiteral("EMPRESA")).setValue(empresaEscolhida());
    DataSet.paramByName(QStringLiteral("REPRESENTANTE")).setValue(v_codigo_representante);
    DataSet.paramByName(QStringLiteral("CLIENTE")).setValue(v_codigo_cliente);
    DataSet.paramByName(QStringLiteral("TABELA_PRECO")).setValue(v_sequencial_tabela_preco);
    DataSet.paramByName(QStringLiteral("CONDICAO_PAGAMENTO")).setValue(v_sequencial_condicao_pagamento);
    DataSet.paramByName(QStringLiteral("DATA_VENCIMENTO")).setAsDate(AdrockDateTimeEdit1->date());
    DataSet.paramByName(QStringLiteral("DATA_VENCIMENTO_FINAL")).setAsDate(AdrockDateTimeEdit2->date());
    carregaParametros();
}

void TF_LiberacaoPrecoProduto::Q_ProdutosAfterOpen(Query &DataSet)
{
    // A code typed in the grid loads its product.
    DataSet.fieldByName(QStringLiteral("CODIGO_PRODUTO")).onChange = [this](Field &codigo) {
        // DTVProdutoCODIGO_PRODUTOPropertiesValidate writes the code field itself. Without this
        // flag that write would call it again, without end.
        if (!m_carregandoProduto)
            DTVProdutoCODIGO_PRODUTOPropertiesValidate(codigo.asString());
    };
    // A quantity typed in the weight cell prices the row by its band; the
    // validation writes the cell back, which must not validate again.
    DataSet.fieldByName(QStringLiteral("PESO_MINIMO_LIBERACAO")).onChange = [this](Field &peso) {
        if (m_validandoPeso)
            return;
        // The rollback object puts the flag back when the scope is left by any path, an abort or
        // exception included, so a failed pricing does not switch later validations off.
        const QScopedValueRollback<bool> validando(m_validandoPeso, true);
        DTVProdutoPESO_MINIMOPropertiesValidate(peso.asString());
    };
    // While client, agent or table is unresolved the grid and the insert button are off, so no row
    // can be started for an incomplete header.
    const bool definido = cabecalhoDefinido();
    B_Adiciona->setEnabled(definido);
    DTVProduto->setEnabled(definido);
    // Called directly so that the delete button also suits a list that opened empty or already
    // stands on its first row.
    Q_ProdutosAfterScroll(DataSet);
    for (const char *nome : {"PRECO_ANTERIOR", "PRECO_LIBERADO", "COMISSAO"})
        DataSet.fieldByName(QLatin1String(nome)).setDisplayFormat(QStringLiteral(",0.00"));
    Field &peso = DataSet.fieldByName(QStringLiteral("PESO_MINIMO_LIBERACAO"));
    peso.setDisplayFormat(QStringLiteral(",0.000"));
    DTVProduto->columnByFieldName(QStringLiteral("PESO_MINIMO_LIBERACAO"))->setReadOnly(!liberaPesoMinimo());
    const bool parametro = Q_Parametros->isActive() && !Q_Parametros->isEmpty()
                           && Q_Parametros->fieldByName(QStringLiteral("LIBERAR_PRECO_ACORDO_QTDE_NEG")).asInteger() == 1;
    DataGridColumn *colunaPeso = DTVProduto->columnByFieldName(QStringLiteral("PESO_MINIMO_LIBERACAO"));
    // With the value 1 the column holds a forecast quantity, shown without decimals: 12 instead of
    // 12,000. liberaPesoMinimo() accepts any nonzero value, so another one opens the column but
    // leaves it as a weight with three decimals.
    if (v_variacao_unidade_vendida == 1) {
        colunaPeso->setCaption(QStringLiteral("Qtde Prevista"));
        peso.setDisplayFormat(QStringLiteral(",0"));
    } else if (!CheckBox1->isChecked() && parametro) {
        colunaPeso->setCaption(QStringLiteral("Peso Mínimo"));
    }
}

void TF_LiberacaoPrecoProduto::Q_ProdutosAfterScroll(Query &DataSet)
{
    // Rows of standard products, PADRAO 1, cannot be deleted here, with or without a release. The
    // test for an empty list comes first because there is no row to read PADRAO from.
    B_Exclui->setEnabled(!DataSet.isEmpty() && DataSet.fieldByName(QStringLiteral("PADRAO")).asInteger() == 0
                         && cabecalhoDefinido());
}

void TF_LiberacaoPrecoProduto::Q_ProdutosAfterInsert(Query &DataSet)
{
    // A row added by hand counts as not standard, which also makes it deletable. The two flags
    // start at 0 so that the check boxes show unticked and not an undefined null.
    DataSet.fieldByName(QStringLiteral("PADRAO")).setValue(0);
    DataSet.fieldByName(QStringLiteral("ALTERA_COMISSAO")).setValue(0);
    DataSet.fieldByName(QStringLiteral("VENDA_LIBERADA")).setValue(0);
}

// Loads the product of a code that was typed or picked, with its table price for the current
// header. The flag is raised before the first write to the row, which would otherwise come back
// here through the code field's onChange.
void TF_LiberacaoPrecoProduto::DTVProdutoCODIGO_PRODUTOPropertiesValidate(const QString &codigo)
{
    const QScopedValueRollback<bool> carregando(m_carregandoProduto, true);
    Query &t = *Q_Produtos;
    // A typed code arrives with the row already in edit or insert state; a pick from the lookup
    // may arrive while the row is just being browsed, and its fields could not be set then.
    if (t.state() != DatasetState::Edit && t.state() != DatasetState::Insert)
        t.edit();
    t.fieldByName(QStringLiteral("CODIGO_PRODUTO")).setAsString(codigo);
    Query q(QStringLiteral("Data_Base"));
    // The client is joined for the sales region that the price function takes. The outer join
    // keeps the product in the result when the client is not found, with a null region.
    q.sql().setText(QStringLiteral(
        "SELECT /*PRG #6575*/ P.SEQUENCIAL_PRODUTO, P.DESCRICAO,\n"
        "       KOVRA_VEN.PKG_TABELA_PRECO.PRECO_MINIMO(:TABELA_PRECO, P.SEQUENCIAL_PRODUTO, :EMPRESA, :CLIENTE,\n"
        "                                               :CONDICAO_PAGAMENTO, :DATA_VENCIMENTO, P.SEQUENCIAL_LINHA,\n"
        "                                               C.SEQUENCIAL_REGIAO_VENDA) PRECO_ANTERIOR\n"
        "  FROM KOVRA_VEN.PRODUTO P\n"
        "  LEFT OUTER JOIN KOVRA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = :CLIENTE\n"
        " WHERE P.CODIGO_PRODUTO = :CODIGO_PRODUTO"));
    q.paramByName(QStringLiteral("TABELA_PRECO")).setValue(v_sequencial_tabela_preco);
    q.paramByName(QStringLiteral("EMPRESA")).setValue(empresaEscolhida());
    q.paramByName(QStringLiteral("CLIENTE")).setValue(v_codigo_cliente);
    q.paramByName(QStringLiteral("CONDICAO_PAGAMENTO")).setValue(v_sequencial_condicao_pagamento);
    q.paramByName(QStringLiteral("DATA_VENCIMENTO")).setAsDate(AdrockDateTimeEdit1->date());
    q.paramByName(QStringLiteral("CODIGO_PRODUTO")).setAsString(codigo);
    q.open();
    if (q.isEmpty()) {
        showMessage(QStringLiteral("Produto não encontrado!"), QString(), MessageIcon::Error);
        // The blank code is what gets rid of the row: post() runs Q_ProdutosBeforePost, whose
        // first rule cancels a row without product and aborts.
        t.fieldByName(QStringLiteral("CODIGO_PRODUTO")).clear();
        t.post();
        return;
    }
    t.fieldByName(QStringLiteral("DESCRICAO")).setValue(q.fieldByName(QStringLiteral("DESCRICAO")).value());
    t.fieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).setValue(q.fieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).value());
    t.fieldByName(QStringLiteral("PRECO_ANTERIOR")).setAsDecimal(q.fieldByName(QStringLiteral("PRECO_ANTERIOR")).asDecimal());
    // A released price and commission entered for the product that stood here before must not
    // carry over to the new one.
    for (const char *nome : {"PRECO_LIBERADO", "COMISSAO", "ALTERA_COMISSAO"})
        t.fieldByName(QLatin1String(nome)).setValue(0);
}

// Reprices the row for the typed quantity, which matters for tables whose price varies with the
// quantity sold, value 1 of the table's setting. For other tables the cell is a plain minimum
// weight and is left as typed.
void TF_LiberacaoPrecoProduto::DTVProdutoPESO_MINIMOPropertiesValidate(const QString &texto)
{
    Query &t = *Q_Produtos;
    if (v_variacao_unidade_vendida != 1 || (t.state() != DatasetState::Edit && t.state() != DatasetState::Insert))
        return;
    // The comma is replaced because the parser is given a decimal point: "12,5" becomes "12.5".
    // Text that cannot be read as a number falls back to a default Decimal instead of stopping the
    // edit.
    const Decimal quantidade = Decimal::fromString(texto.trimmed().replace(QLatin1Char(','), QLatin1Char('.'))).value_or(Decimal());
    const auto referencia =
        PrecoReferenciaTabela(v_sequencial_tabela_preco, qint64(t.fieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).asFloat()),
                              v_sequencial_condicao_pagamento, quantidade);
    // Without a reference price for this table, product, condition and quantity, the row keeps its
    // present table price.
    if (!referencia)
        return;
    t.fieldByName(QStringLiteral("PRECO_ANTERIOR")).setAsDecimal(referencia->PRECO);
    t.fieldByName(QStringLiteral("PESO_MINIMO_LIBERACAO")).setAsDecimal(quantidade);
}

// Checks the row and writes its release before the post goes through. The steps run from cheap to
// costly, and any refusal aborts the post, so the row stays open. Posting is started from several
// places, among them FormKeyUp, B_AdicionaClick, b_executeClick and B_SairClick, and all depend on
// these rules.
void TF_LiberacaoPrecoProduto::Q_ProdutosBeforePost(Query &DataSet)
{
    auto campo = [&DataSet](const char *nome) -> Field & { return DataSet.fieldByName(QLatin1String(nome)); };
    // 1: a row without product is dropped.
    if (campo("CODIGO_PRODUTO").asString().trimmed().isEmpty()) {
        // cancel() removes a new row, or undoes the changes of an existing one; the abort then
        // ends the post that was under way.
        DataSet.cancel();
        abortAction();
    }
    // The sheet writes for the company of its company box, never for all.
    const qint64 empresa = empresaEscolhida();
    if (empresa == 0)
        pare(QStringLiteral("Escolha a empresa da liberação: não é possível gravar para <Todas>."), MessageIcon::Warning,
             dblEmpresa);
    // 2: no released price, no commission.
    if (campo("PRECO_LIBERADO").asDecimal().isZero()) {
        campo("COMISSAO").setValue(0);
        campo("ALTERA_COMISSAO").setValue(0);
    }
    // 3: the condition.
    if (v_sequencial_condicao_pagamento != 0
        && !CondicaoAdmissivel(v_codigo_cliente, v_sequencial_tabela_preco, v_sequencial_condicao_pagamento))
        pare(condicaoNaoAdmissivel, MessageIcon::Warning);
    // 4: authority.
    int foraAlcada = 0;
    const Decimal anterior = campo("PRECO_ANTERIOR").asDecimal();
    const Decimal liberado = campo("PRECO_LIBERADO").asDecimal();
    // Authority is a matter of going below the table price. With a table price of 10.00, a release
    // at 9.00 is checked, while one at 10.00 or 12.00 passes without a check and keeps the mark at
    // 0.
    if (anterior > liberado) {
        // PermitePrecoForaFaixa is handed over as a callable, so it is left to
        // VerificaAlcadaPlanilha whether and when to ask for it.
        const ResultadoAlcada r =
            VerificaAlcadaPlanilha(anterior, liberado, FaixasUsuarioAgregadas(), [] { return PermitePrecoForaFaixa(); });
        if (!r.permitido)
            pare(r.mensagem, MessageIcon::Warning);
        foraAlcada = r.foraAlcada ? 1 : 0;
    }
    // 5: write at once, updating the release that covers the sheet's range
    // or adding one.
    if (liberado.isZero())
        return;
    const bool rede = CheckBox1->isChecked();
    // Binds the parameters shared by the UPDATE and the INSERT, so both statements must contain
    // every name used here. The new id exists in the INSERT alone and is bound there.
    auto liga = [&](Query &q) {
        q.paramByName(QStringLiteral("EMPRESA")).setValue(empresa);
        q.paramByName(QStringLiteral("REPRESENTANTE")).setValue(v_codigo_representante);
        q.paramByName(QStringLiteral("CLIENTE")).setValue(v_codigo_cliente);
        q.paramByName(QStringLiteral("TABELA_PRECO")).setValue(v_sequencial_tabela_preco);
        q.paramByName(QStringLiteral("CONDICAO_PAGAMENTO")).setValue(v_sequencial_condicao_pagamento);
        q.paramByName(QStringLiteral("SEQUENCIAL_PRODUTO")).setValue(campo("SEQUENCIAL_PRODUTO").value());
        q.paramByName(QStringLiteral("PRECO_ANTERIOR")).setAsDecimal(anterior);
        q.paramByName(QStringLiteral("PRECO_LIBERADO")).setAsDecimal(liberado);
        Param &peso = q.paramByName(QStringLiteral("PESO_MINIMO_LIBERACAO"));
        // A Rede release carries no minimum weight. The type is set explicitly because a null has
        // no value from which it could be derived.
        if (rede) {
            peso.setDataType(FieldType::Float);
            peso.clear();
        } else {
            peso.setAsDecimal(campo("PESO_MINIMO_LIBERACAO").asDecimal());
        }
        q.paramByName(QStringLiteral("DATA_VENCIMENTO")).setAsDate(AdrockDateTimeEdit1->date());
        q.paramByName(QStringLiteral("DATA_VENCIMENTO_FINAL")).setAsDate(AdrockDateTimeEdit2->date());
        q.paramByName(QStringLiteral("COMISSAO")).setAsDecimal(campo("COMISSAO").asDecimal());
        q.paramByName(QStringLiteral("ALTERA_COMISSAO")).setValue(campo("ALTERA_COMISSAO").asInteger());
        q.paramByName(QStringLiteral("REDE")).setValue(rede ? 1 : 0);
        q.paramByName(QStringLiteral("VENDA_LIBERADA")).setValue(campo("VENDA_LIBERADA").asInteger());
        q.paramByName(QStringLiteral("LIBERADO_PRECO_FORA_ALCADA")).setValue(foraAlcada);
    };
    Database &db = Database::byName(QStringLiteral("Data_Base"));
    // A transaction is started just when none is running, and propria remembers that for the
    // handler below, which rolls back nothing that was begun elsewhere.
    const bool propria = !db.inTransaction();
    if (propria)
        db.startTransaction();
    try {
        // Two users saving the same product's release at once: the product's
        // row stays held until this save commits, so the second save's
        // update finds the release the first one added instead of adding
        // another.
        Query trava(QStringLiteral("Data_Base"));
        // The product row is locked because it exists even when the release does not: a missing
        // release offers no row that a second user could be made to wait on.
        trava.sql().setText(QStringLiteral("SELECT /*PRG #6575*/ SEQUENCIAL_PRODUTO FROM KOVRA_VEN.PRODUTO\n"
                                           " WHERE SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO FOR UPDATE"));
        trava.paramByName(QStringLiteral("SEQUENCIAL_PRODUTO")).setValue(campo("SEQUENCIAL_PRODUTO").value());
        trava.open();
        Query atualiza(QStringLiteral("Data_Base"));
        // The WHERE sees the stored dates and the SET then replaces them with the sheet's. A
        // release for days 1 to 31 is found by a sheet for days 10 to 20 and afterwards covers 10
        // to 20; a sheet for days 25 to 35 would not find it.
        atualiza.sql().setText(QStringLiteral(
            "UPDATE /*PRG #6575*/ KOVRA_VEN.LIBERACAO_PRECO L\n"
            "   SET PRECO_ANTERIOR = :PRECO_ANTERIOR, PRECO_LIBERADO = :PRECO_LIBERADO,\n"
            "       PESO_MINIMO_LIBERACAO = :PESO_MINIMO_LIBERACAO, DATA_VENCIMENTO = :DATA_VENCIMENTO,\n"
            "       DATA_VENCIMENTO_FINAL = :DATA_VENCIMENTO_FINAL, COMISSAO = :COMISSAO,\n"
            "       ALTERA_COMISSAO = :ALTERA_COMISSAO, REDE = :REDE, VENDA_LIBERADA = :VENDA_LIBERADA,\n"
            "       LIBERADO_PRECO_FORA_ALCADA = :LIBERADO_PRECO_FORA_ALCADA\n"
            " WHERE L.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO\n"
            "   AND ") + liberacaoCorresponde);
        liga(atualiza);
        // No row updated means that no release covers the sheet's range for this header and
        // product, so a new one is added.
        if (atualiza.execSql() == 0) {
            Query insere(QStringLiteral("Data_Base"));
            // DECODE stores condition 0 as null. That is the counterpart of the NVL in
            // liberacaoCorresponde, which turns the null back into 0, so the release is found
            // again at the next opening and the next save.
            insere.sql().setText(QStringLiteral(
                "INSERT /*PRG #6575*/ INTO KOVRA_VEN.LIBERACAO_PRECO\n"
                "  (ID_LIBERACAO_PRECO, CODIGO_CLIENTE, CODIGO_EMPRESA, CODIGO_REPRESENTANTE, SEQUENCIAL_TABELA_PRECO,\n"
                "   SEQUENCIAL_CONDICAO_PAGAMENTO, SEQUENCIAL_PRODUTO, PRECO_ANTERIOR, PRECO_LIBERADO,\n"
                "   PESO_MINIMO_LIBERACAO, DATA_VENCIMENTO, DATA_VENCIMENTO_FINAL, COMISSAO, ALTERA_COMISSAO, REDE,\n"
                "   VENDA_LIBERADA, LIBERADO_PRECO_FORA_ALCADA)\n"
                "VALUES\n"
                "  (:ID_LIBERACAO_PRECO, :CLIENTE, :EMPRESA, :REPRESENTANTE, :TABELA_PRECO,\n"
                "   DECODE(:CONDICAO_PAGAMENTO, 0, NULL, :CONDICAO_PAGAMENTO), :SEQUENCIAL_PRODUTO, :PRECO_ANTERIOR,\n"
                "   :PRECO_LIBERADO, :PESO_MINIMO_LIBERACAO, :DATA_VENCIMENTO, :DATA_VENCIMENTO_FINAL, :COMISSAO,\n"
                "   :ALTERA_COMISSAO, :REDE, :VENDA_LIBERADA, :LIBERADO_PRECO_FORA_ALCADA)"));
            liga(insere);
            // The sequence number is drawn here and not earlier, so that an update does not use
            // one up.
            insere.paramByName(QStringLiteral("ID_LIBERACAO_PRECO"))
                .setValue(qint64(ProximoSequencial(QStringLiteral("KOVRA_VEN.SQ_LIBERACAO_PRECO"))));
            insere.execSql();
        }
        if (db.inTransaction())
            db.commit();
    } catch (...) {
        // The transaction may already have ended when the error arrives, hence the second test.
        // Passing the error on makes the post fail, so the grid does not show as saved what was
        // not stored.
        if (propria && db.inTransaction())
            db.rollback();
        throw;
    }
}

// ---- Header keys and refreshes ----------------------------------------------

void TF_LiberacaoPrecoProduto::NumEdit2KeyDown(QObject *, int Key, Qt::KeyboardModifiers, bool &)
{
    // The key presses the button instead of calling its handler, so F3 obeys the button's enabled
    // state. The other three header edits work the same way.
    if (Key == Qt::Key_F3)
        SpeedButton8->click();
}

void TF_LiberacaoPrecoProduto::NumEdit1KeyDown(QObject *, int Key, Qt::KeyboardModifiers, bool &)
{
    if (Key == Qt::Key_F3)
        SpeedButton2->click();
}

void TF_LiberacaoPrecoProduto::NumEdit3KeyDown(QObject *, int Key, Qt::KeyboardModifiers, bool &)
{
    if (Key == Qt::Key_F3)
        SpeedButton3->click();
}

void TF_LiberacaoPrecoProduto::NumEdit4KeyDown(QObject *, int Key, Qt::KeyboardModifiers, bool &)
{
    // For a table of price type UN the button is disabled by NumEdit3Exit, and click() then has no
    // effect.
    if (Key == Qt::Key_F3)
        SpeedButton4->click();
}

void TF_LiberacaoPrecoProduto::AdrockDateTimeEdit2Exit(QObject *)
{
    // The dates enter the query when it is opened, so the list is reloaded once the range has been
    // completed with its second date.
    b_execute->click();
}

void TF_LiberacaoPrecoProduto::dblEmpresaClick(QObject *)
{
    // The company decides the rows, the prices and the parameters, all of which are read on
    // opening, so a change of company needs a full reload.
    b_execute->click();
}
