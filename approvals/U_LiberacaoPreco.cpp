/*
 * Runs the list of one company's price releases and checks what is saved in it. The chosen company
 * feeds both the MainTable query and the company parameters, so B_LocalizaClick reloads the two
 * together. Adding, editing and deleting pass through B_NovoClick to the Detalhe form, which is
 * handed the same MainTable. Two dataset hooks bring its records back here, one filling in a new
 * release and one checking it before it is posted. A failed check shows its message and aborts the
 * save.
 */
#include "U_LiberacaoPreco.h"

#include "LiberacaoPrecoRegras.h"
#include "U_LiberacaoPrecoDetalhe.h"
#include "U_LiberacaoPrecoProduto.h"

#include "framework/FuncoesBanco.h"
#include "platform/core/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/HandlerGuard.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SpeedButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <utility>

// Filled when createForm builds the list and cleared by that list's destructor. The order side
// compares its owner before reusing it.
TF_LiberacaoPreco *F_LiberacaoPreco = nullptr;

namespace {

// Lists the companies for which KOVRA.PERMISSAO_EMPRESA returns 1. The code is put before the name
// with two digits, so company 3 shows as (03) and sorting by the second column follows the code.
const QString empresaCombo = QStringLiteral(
    "SELECT /*PRG#295*/ E.CODIGO_EMPRESA, '(' || TO_CHAR(E.CODIGO_EMPRESA, 'FM09') || ') ' || E.RAZAO_SOCIAL RAZAO_SOCIAL\n"
    "  FROM KOVRA_FIS.EMPRESA E\n"
    " WHERE KOVRA.PERMISSAO_EMPRESA(E.CODIGO_EMPRESA) = 1\n"
    " ORDER BY 2");

// A release with its table, client and agent (and their entities).
const QString liberacoesDaEmpresa = QStringLiteral(
        "  FROM KOVRA_VEN.LIBERACAO_PRECO L\n"
        "  JOIN KOVRA_VEN.TABELA_PRECO T ON T.SEQUENCIAL_TABELA_PRECO = L.SEQUENCIAL_TABELA_PRECO\n"
        "  JOIN KOVRA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = L.CODIGO_CLIENTE\n"
        "  JOIN KOVRA_VEN.ENTIDADE EC ON EC.ID_ENTIDADE = C.ID_ENTIDADE\n"
        "  JOIN KOVRA_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = L.CODIGO_REPRESENTANTE\n"
        "  JOIN KOVRA_VEN.ENTIDADE ER ON ER.ID_ENTIDADE = R.ID_ENTIDADE\n");

// Callers rely on abortAction not returning: the lines after a call go on to use the very value
// that was just refused. The message has to come first, or the user would see no reason for the
// stop.
void erro(const QString &texto, MessageIcon icone = MessageIcon::Error)
{
    showMessage(texto, QString(), icone);
    abortAction();
}

// A code or id of 0 counts as not given, the same as null.
bool preenchido(const Field &f)
{
    return !f.isNull() && f.asFloat() != 0;
}

} // namespace

// Sets up queries, statements and controls but opens none of these queries; the company query
// opens in FormCreate and the list when the form is shown.
TF_LiberacaoPreco::TF_LiberacaoPreco(QObject *owner) : TF_EntryGrid5(owner)
{
    setObjectName(QStringLiteral("F_LiberacaoPreco"));
    setWindowTitle(QStringLiteral("Liberação de Preço"));
    resize(900, 500);

    Q_Empresa = new Query(QStringLiteral("Data_Base"), this);
    Q_Empresa->setObjectName(QStringLiteral("Q_Empresa"));
    Q_Empresa->sql().setText(empresaCombo);
    DS_Empresa = new DataSource(Q_Empresa, this);

    Q_Parametros = new Query(QStringLiteral("Data_Base"), this);
    Q_Parametros->setObjectName(QStringLiteral("Q_Parametros"));
    Q_Parametros->sql().setText(QStringLiteral(
        "SELECT /*PRG#295*/ UTILIZA_ORDEM_CARREGAMENTO, CONSULTA_SINTEGRA, CONSULTA_SINTEGRA_MARCHANT,\n"
        "       UTILIZA_FRETE_PEDIDO, DIAS_MAXIMO_ENTREGA, NVL(TABELA_PRECO_DESCENTRALIZADA, 0) TABELA_PRECO_DESCENTRALIZADA,\n"
        "       FILTRO_DIGITACAO_PEDIDO\n"
        "  FROM KOVRA_VEN.PARAMETROS\n"
        " WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"));

    Q_PermissaoUsuario = new Query(QStringLiteral("Data_Base"), this);
    Q_PermissaoUsuario->setObjectName(QStringLiteral("Q_PermissaoUsuario"));
    Q_PermissaoUsuario->sql().setText(QStringLiteral(
        "SELECT /*PRG#295*/ PERMITE_PREC_FORA_FX_LIBERACAO FROM KOVRA_RH.FUNCIONARIO WHERE USERNAME = TRIM(USER)"));

    // The joined select is wrapped as LIB, so a condition or order placed at the two marks can use
    // output names such as CLIENTE or TABELA_PRECO. The payment condition is outer-joined because
    // a release under a 'UN' table is stored without one; an inner join would hide it. A null
    // VENDA_LIBERADA reads as 1.
    MainTable->sql().setText(QStringLiteral(
        "SELECT * FROM (\n"
        "SELECT /*PRG#295*/ L.CODIGO_CLIENTE, EC.CODIGO_ENTIDADE CODIGO_ENTIDADE_CLIENTE, EC.CPF_CNPJ CGC_CLIENTE,\n"
        "       EC.FANTASIA CLIENTE, EC.NOME RAZAO_SOCIAL_CLIENTE,\n"
        "       L.SEQUENCIAL_PRODUTO, P.CODIGO_PRODUTO, P.DESCRICAO PRODUTO,\n"
        "       L.CODIGO_REPRESENTANTE, ER.CODIGO_ENTIDADE CODIGO_ENTIDADE_REPRESENTANTE,\n"
        "       ER.NOME RAZAO_SOCIAL_REPRESENTANTE, ER.FANTASIA REPRESENTANTE,\n"
        "       L.DATA_VENCIMENTO, L.PRECO_ANTERIOR, L.PRECO_LIBERADO,\n"
        "       L.ID_LIBERACAO_PRECO, L.CODIGO_EMPRESA, L.SEQUENCIAL_TABELA_PRECO, L.ALTERA_COMISSAO,\n"
        "       L.SEQUENCIAL_CONDICAO_PAGAMENTO, L.COMISSAO,\n"
        "       T.NUMERO_TABELA, T.DESCRICAO TABELA_PRECO,\n"
        "       CP.CODIGO_CONDICAO_PAGAMENTO, CP.DESCRICAO CONDICAO_PAGAMENTO,\n"
        "       L.USUARIO,\n"
        "       L.PRECO_CUSTO_ANTERIOR, L.PRECO_CUSTO_LIBERADO, L.ALTERA_PRECO_CUSTO, L.LIBERADO_PRECO_FORA_ALCADA,\n"
        "       L.PESO_MINIMO_LIBERACAO, L.REDE, L.SEQUENCIAL_ITEM_PEDIDO,\n"
        "       NVL(L.VENDA_LIBERADA, 1) VENDA_LIBERADA,\n"
        "       NVL(T.VARIACAO_UNIDADE_VENDIDA, 0) VARIACAO_UNIDADE_VENDIDA\n"
        ) + liberacoesDaEmpresa + QStringLiteral(
        "  JOIN KOVRA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO\n"
        "  LEFT OUTER JOIN KOVRA_VEN.CONDICAO_PAGAMENTO CP\n"
        "    ON CP.SEQUENCIAL_CONDICAO_PAGAMENTO = L.SEQUENCIAL_CONDICAO_PAGAMENTO\n"
        " WHERE L.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
        " ORDER BY L.DATA_VENCIMENTO DESC, L.ID_LIBERACAO_PRECO DESC\n"
        ") LIB\n"
        "/* Clausula WHERE */\n"
        "/* Clausula ORDER BY */"));
    // The header, the reference price and the date of a release never change
    // once it is stored.
    UPD_MainTable->insertSql().setText(QStringLiteral(
        "INSERT INTO KOVRA_VEN.LIBERACAO_PRECO\n"
        "  (ID_LIBERACAO_PRECO, CODIGO_CLIENTE, CODIGO_EMPRESA, CODIGO_REPRESENTANTE, SEQUENCIAL_TABELA_PRECO,\n"
        "   SEQUENCIAL_CONDICAO_PAGAMENTO, SEQUENCIAL_PRODUTO, PRECO_ANTERIOR, PRECO_LIBERADO, DATA_VENCIMENTO,\n"
        "   COMISSAO, ALTERA_COMISSAO, PRECO_CUSTO_ANTERIOR, PRECO_CUSTO_LIBERADO, ALTERA_PRECO_CUSTO,\n"
        "   VENDA_LIBERADA, LIBERADO_PRECO_FORA_ALCADA, PESO_MINIMO_LIBERACAO, REDE, SEQUENCIAL_ITEM_PEDIDO)\n"
        "VALUES\n"
        "  (:ID_LIBERACAO_PRECO, :CODIGO_CLIENTE, :CODIGO_EMPRESA, :CODIGO_REPRESENTANTE, :SEQUENCIAL_TABELA_PRECO,\n"
        "   :SEQUENCIAL_CONDICAO_PAGAMENTO, :SEQUENCIAL_PRODUTO, :PRECO_ANTERIOR, :PRECO_LIBERADO, :DATA_VENCIMENTO,\n"
        "   :COMISSAO, :ALTERA_COMISSAO, :PRECO_CUSTO_ANTERIOR, :PRECO_CUSTO_LIBERADO, :ALTERA_PRECO_CUSTO,\n"
        "   :VENDA_LIBERADA, :LIBERADO_PRECO_FORA_ALCADA, :PESO_MINIMO_LIBERACAO, :REDE, :SEQUENCIAL_ITEM_PEDIDO)"));
    // A field made editable for stored releases has to be added here as well, or its change is
    // lost on save. The OLD_ parameter carries the id from before the edit, which finds the row.
    UPD_MainTable->modifySql().setText(QStringLiteral(
        "UPDATE KOVRA_VEN.LIBERACAO_PRECO\n"
        "   SET PRECO_LIBERADO = :PRECO_LIBERADO, PRECO_CUSTO_LIBERADO = :PRECO_CUSTO_LIBERADO,\n"
        "       ALTERA_PRECO_CUSTO = :ALTERA_PRECO_CUSTO, ALTERA_COMISSAO = :ALTERA_COMISSAO, COMISSAO = :COMISSAO,\n"
        "       VENDA_LIBERADA = :VENDA_LIBERADA, LIBERADO_PRECO_FORA_ALCADA = :LIBERADO_PRECO_FORA_ALCADA,\n"
        "       PESO_MINIMO_LIBERACAO = :PESO_MINIMO_LIBERACAO, REDE = :REDE\n"
        " WHERE ID_LIBERACAO_PRECO = :OLD_ID_LIBERACAO_PRECO"));
    UPD_MainTable->deleteSql().setText(
        QStringLiteral("DELETE FROM KOVRA_VEN.LIBERACAO_PRECO WHERE ID_LIBERACAO_PRECO = :OLD_ID_LIBERACAO_PRECO"));
    // These hooks act on the dataset, so they also run for records that the Detalhe form inserts
    // and posts.
    MainTable->afterInsert = [this](Query &q) { MainTableAfterInsert(q); };
    MainTable->beforePost = [this](Query &q) { MainTableBeforePost(q); };

    auto *topo = new QHBoxLayout;
    Label1 = new QLabel(QStringLiteral("Empresa"), this);
    DBLookupComboBox1 = new DBLookupComboBox(this);
    DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
    DBLookupComboBox1->setListSource(DS_Empresa);
    DBLookupComboBox1->setKeyField(QStringLiteral("CODIGO_EMPRESA"));
    DBLookupComboBox1->setListField(QStringLiteral("RAZAO_SOCIAL"));
    topo->addWidget(Label1);
    topo->addWidget(DBLookupComboBox1, 1);
    formLayout()->addLayout(topo);

    DBGrid1 = new DataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setReadOnly(true);
    DBGrid1->setDataSource(DS_MainTable);
    DBGrid1->addColumn(QStringLiteral("DATA_VENCIMENTO"), QStringLiteral("Data"), 73);
    DBGrid1->addColumn(QStringLiteral("CLIENTE"), QStringLiteral("Cliente"), 205);
    DBGrid1->addColumn(QStringLiteral("PRODUTO"), QStringLiteral("Produto"), 247);
    DBGrid1->addColumn(QStringLiteral("PRECO_ANTERIOR"), QStringLiteral("Anterior"), 63);
    DBGrid1->addColumn(QStringLiteral("PRECO_LIBERADO"), QStringLiteral("Liberado"), 63);
    DBGrid1->addColumn(QStringLiteral("REPRESENTANTE"), QStringLiteral("Representante"), 265);
    formLayout()->addWidget(DBGrid1, 1);

    SpeedButton1 = new SpeedButton(QStringLiteral("SpeedButton1"), QStringLiteral("Planilha de Liberação"), QString(), this);
    formLayout()->addWidget(SpeedButton1);

    // Each control passes itself on, because B_NovoClick picks the action from its sender.
    connectGuarded(B_Novo, &QAbstractButton::clicked, this, [this] { B_NovoClick(B_Novo); });
    connectGuarded(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { B_NovoClick(DBGrid1); });
    connectGuarded(DBLookupComboBox1, &DBLookupComboBox::keyValueChanged, this,
                   [this] { DBLookupComboBox1CloseUp(DBLookupComboBox1); });
    connectGuarded(SpeedButton1, &QAbstractButton::clicked, this, [this] { SpeedButton1Click(SpeedButton1); });
    connectGuarded(DBGrid1, &DataGrid::titleClicked, this, [this](int column) { CliqueTitulo(DBGrid1, column); });
}

TF_LiberacaoPreco::~TF_LiberacaoPreco()
{
    // Another list may have taken over the pointer since, for example one created for an order
    // form; it must not be cleared then.
    if (F_LiberacaoPreco == this)
        F_LiberacaoPreco = nullptr;
}

// The code is read from the current row of Q_Empresa, not from the combo's key, so it depends on
// the combo moving that query to the chosen row. Returns 0 when nothing is chosen or the company
// list is empty; the queries bound to it then look for company 0.
qint64 TF_LiberacaoPreco::empresaEscolhida() const
{
    if (!Q_Empresa->isActive() || Q_Empresa->isEmpty() || DBLookupComboBox1->keyValue().isNull())
        return 0;
    return qint64(Q_Empresa->fieldByName(QStringLiteral("CODIGO_EMPRESA")).asFloat());
}

// Relies on carregaParametros having run for the current company. Without a parameter row the
// answer is false, and price tables are then looked up without regard to the company.
bool TF_LiberacaoPreco::tabelaPrecoDescentralizada() const
{
    return Q_Parametros->isActive() && !Q_Parametros->isEmpty()
           && Q_Parametros->fieldByName(QStringLiteral("TABELA_PRECO_DESCENTRALIZADA")).asInteger() == 1;
}

// Reopened on each call, so a change of the employee's flag takes effect while the form stays
// open. A user without an employee row has no permission.
bool TF_LiberacaoPreco::permiteForaFaixa()
{
    Q_PermissaoUsuario->close();
    Q_PermissaoUsuario->open();
    return !Q_PermissaoUsuario->isEmpty()
           && Q_PermissaoUsuario->fieldByName(QStringLiteral("PERMITE_PREC_FORA_FX_LIBERACAO")).asInteger() != 0;
}

// Must run after each change of company, since the price-table check in MainTableBeforePost
// depends on the row read here.
void TF_LiberacaoPreco::carregaParametros()
{
    Q_Parametros->close();
    Q_Parametros->paramByName(QStringLiteral("CODIGO_EMPRESA")).setValue(empresaEscolhida());
    Q_Parametros->open();
}

// Detalhe is created along with the list, so B_NovoClick and the order side can use it without a
// test. The parameters read here are provisional: FormShow chooses the company later.
void TF_LiberacaoPreco::FormCreate(QObject *Sender)
{
    TF_EntryGrid5::FormCreate(Sender);
    Detalhe = createForm(this, F_LiberacaoPrecoDetalhe);
    Q_Empresa->close();
    Q_Empresa->open();
    carregaParametros();
}

void TF_LiberacaoPreco::FormShow(QObject *Sender)
{
    // The list's query needs its company before the base opens it.
    DBLookupComboBox1->setKeyValue(EmpresaAtual());
    MainTable->paramByName(QStringLiteral("CODIGO_EMPRESA")).setValue(empresaEscolhida());
    TF_EntryGrid5::FormShow(Sender);
    // Runs the full search, which also reloads the parameters for the company just set.
    B_Localiza->click();
}

void TF_LiberacaoPreco::FormDestroy(QObject *Sender)
{
    TF_EntryGrid5::FormDestroy(Sender);
    if (Detalhe) {
        // The global pointer may belong to the Detalhe of another list, so it is cleared only if
        // it is this one's.
        if (F_LiberacaoPrecoDetalhe == Detalhe)
            F_LiberacaoPrecoDetalhe = nullptr;
        // The member is nulled before the release, so code that runs meanwhile finds no form half
        // gone; MainTableBeforePost tests it for null.
        std::exchange(Detalhe, nullptr)->release();
    }
}

// The company is bound between close and open, and the parameters are reread so that both belong
// to the same company. Besides the search button, a change in the combo leads here, and so does
// the order side before it looks for a release.
void TF_LiberacaoPreco::B_LocalizaClick(QObject *Sender)
{
    TF_EntryGrid5::B_LocalizaClick(Sender);
    MainTable->close();
    MainTable->paramByName(QStringLiteral("CODIGO_EMPRESA")).setValue(empresaEscolhida());
    carregaParametros();
    MainTable->open();
}

void TF_LiberacaoPreco::DBLookupComboBox1CloseUp(QObject *)
{
    B_LocalizaClick(B_Localiza);
}

void TF_LiberacaoPreco::B_PrintClick(QObject *Sender)
{
    Grid = DBGrid1;
    TF_EntryGrid5::B_PrintClick(Sender);
}

// Formats and labels are set after each opening, when the fields are there to be looked up. Prices
// show four places, the commission two.
void TF_LiberacaoPreco::MainTableAfterOpen(Query &DataSet)
{
    TF_EntryGrid5::MainTableAfterOpen(DataSet);
    for (const char *nome : {"PRECO_ANTERIOR", "PRECO_LIBERADO", "PRECO_CUSTO_ANTERIOR", "PRECO_CUSTO_LIBERADO"})
        DataSet.fieldByName(QLatin1String(nome)).setDisplayFormat(QStringLiteral("##,###,##0.0000"));
    DataSet.fieldByName(QStringLiteral("COMISSAO")).setDisplayFormat(QStringLiteral("##,###,##0.00"));
    DataSet.fieldByName(QStringLiteral("DATA_VENCIMENTO")).setDisplayLabel(QStringLiteral("Data"));
    DataSet.fieldByName(QStringLiteral("PRECO_ANTERIOR")).setDisplayLabel(QStringLiteral("Preço Anterior"));
    DataSet.fieldByName(QStringLiteral("PRECO_LIBERADO")).setDisplayLabel(QStringLiteral("Preço Liberado"));
    DataSet.fieldByName(QStringLiteral("NUMERO_TABELA")).setDisplayLabel(QStringLiteral("Número Tabela"));
    DataSet.fieldByName(QStringLiteral("TABELA_PRECO")).setDisplayLabel(QStringLiteral("Tabela Preço"));
    DataSet.fieldByName(QStringLiteral("CONDICAO_PAGAMENTO")).setDisplayLabel(QStringLiteral("Condição Pagamento"));
    DataSet.fieldByName(QStringLiteral("USUARIO")).setDisplayLabel(QStringLiteral("Usuário Liberação"));
}

// One handler for adding, editing and deleting, told apart by Sender; an unknown sender does
// nothing. The order side calls it directly with B_Altera or B_Novo, without a click.
void TF_LiberacaoPreco::B_NovoClick(QObject *Sender)
{
    if (Sender == B_Novo) {
        Detalhe->NovoRegistro(*MainTable);
    } else if (Sender == B_Altera || Sender == DBGrid1) {
        if (!MainTable->isEmpty())
            Detalhe->AlteraRegistro(*MainTable);
    } else if (Sender == B_Exclui) {
        // A direct call does not pass through the button, so its enabled state is tested here.
        if (B_Exclui->isEnabled() && !MainTable->isEmpty())
            Detalhe->ExcluiRegistro(*MainTable, true);
    }
}

void TF_LiberacaoPreco::B_AlteraClick(QObject *Sender)
{
    B_NovoClick(Sender);
}

void TF_LiberacaoPreco::B_ExcluiClick(QObject *Sender)
{
    B_NovoClick(Sender);
}

void TF_LiberacaoPreco::SpeedButton1Click(QObject *)
{
    FormPtr<TF_LiberacaoPrecoProduto> planilha(createForm(this, F_LiberacaoPrecoProduto));
    planilha->showModal();
    planilha.reset();
    // The sheet is already destroyed by reset, so the pointer would otherwise dangle.
    F_LiberacaoPrecoProduto = nullptr;
    // Read again with the company still bound, so that releases stored from the sheet appear.
    MainTable->close();
    MainTable->open();
}

// Gives a new release its id, company, date and flags before it is edited. The date is the
// server's day at midnight, so the workstation's clock has no effect on it. VENDA_LIBERADA starts
// at 0, whereas the list reads a stored null as 1.
void TF_LiberacaoPreco::MainTableAfterInsert(Query &DataSet)
{
    DataSet.fieldByName(QStringLiteral("ID_LIBERACAO_PRECO"))
        .setValue(qint64(ProximoSequencial(QStringLiteral("KOVRA_VEN.SQ_LIBERACAO_PRECO"))));
    DataSet.fieldByName(QStringLiteral("CODIGO_EMPRESA")).setValue(empresaEscolhida());
    DataSet.fieldByName(QStringLiteral("DATA_VENCIMENTO")).setAsDateTime(QDateTime(DataHoraServidor().date(), QTime(0, 0)));
    for (const char *nome : {"ALTERA_COMISSAO", "ALTERA_PRECO_CUSTO", "VENDA_LIBERADA", "REDE"})
        DataSet.fieldByName(QLatin1String(nome)).setValue(0);
    DataSet.fieldByName(QStringLiteral("USUARIO")).setAsString(UsuarioBanco());
    if (ConfigKovra(QStringLiteral("calculo_faturamento")).toString() == QLatin1String("METODO_C"))
        copiaUltimaLiberacao(DataSet);
}

// Copies agent, client, table and condition from the company's newest release whose table is not
// cancelled. Rows come newest first and just the first is used. Without such a release these
// fields stay as they are.
void TF_LiberacaoPreco::copiaUltimaLiberacao(Query &DataSet)
{
    Query q(QStringLiteral("Data_Base"));
    q.sql().setText(QStringLiteral(
        "SELECT /*PRG#295*/ L.CODIGO_REPRESENTANTE, L.CODIGO_CLIENTE, L.SEQUENCIAL_TABELA_PRECO,\n"
        "       L.SEQUENCIAL_CONDICAO_PAGAMENTO, ER.CODIGO_ENTIDADE CODIGO_ENTIDADE_REPRESENTANTE,\n"
        "       ER.FANTASIA REPRESENTANTE, EC.CODIGO_ENTIDADE CODIGO_ENTIDADE_CLIENTE, EC.FANTASIA CLIENTE,\n"
        "       T.NUMERO_TABELA, T.DESCRICAO TABELA_PRECO, CP.DESCRICAO CONDICAO_PAGAMENTO,\n"
        "       CP.CODIGO_CONDICAO_PAGAMENTO\n"
        ) + liberacoesDaEmpresa + QStringLiteral(
        "  LEFT OUTER JOIN KOVRA_VEN.CONDICAO_PAGAMENTO CP\n"
        "    ON CP.SEQUENCIAL_CONDICAO_PAGAMENTO = L.SEQUENCIAL_CONDICAO_PAGAMENTO\n"
        " WHERE L.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
        "   AND NVL(T.CANCELADO, 0) <> 1\n"
        " ORDER BY L.DATA_VENCIMENTO DESC, L.ID_LIBERACAO_PRECO DESC"));
    q.paramByName(QStringLiteral("CODIGO_EMPRESA")).setValue(empresaEscolhida());
    q.open();
    if (q.isEmpty())
        return;
    // Columns are copied by name, so each one selected above must exist in MainTable under the
    // same alias, and adding one there is enough to have it copied.
    for (int i = 0; i < q.fieldCount(); ++i)
        DataSet.fieldByName(q.field(i).name()).setValue(q.field(i).value());
}

// Checks run in a fixed sequence, and a failed one stops the save through erro. It also writes to
// the record: the outside-authority flag, USUARIO, the reference prices and, for 'UN' tables, an
// emptied payment condition.
void TF_LiberacaoPreco::MainTableBeforePost(Query &DataSet)
{
    auto campo = [&DataSet](const char *nome) -> Field & { return DataSet.fieldByName(QLatin1String(nome)); };
    // An empty or zero code is let through. Otherwise the code must first resolve to an id, as
    // EntidadeAtiva works on the id and not on the code, and the entity must be active.
    auto verificaEntidade = [&](const char *nomeCampo, const QString &inativo) {
        const Field &f = campo(nomeCampo);
        if (!preenchido(f))
            return;
        const QVariant id = BuscaValor(QStringLiteral("kovra_ven.entidade"), QStringLiteral("id_entidade"),
                                       QStringLiteral("codigo_entidade"), QString(), f.asString());
        if (id.isNull())
            erro(QStringLiteral("Entidade %1 não cadastrada!").arg(f.asString()));
        if (EntidadeAtiva(id.toDouble()) == 0)
            erro(inativo);
    };
    // 1, 2: active client and agent.
    verificaEntidade("CODIGO_ENTIDADE_CLIENTE",
                     QStringLiteral("Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "));
    verificaEntidade("CODIGO_ENTIDADE_REPRESENTANTE",
                     QStringLiteral("Atenção! Esse Agente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "));
    // 3, 4: product and released price.
    if (campo("SEQUENCIAL_PRODUTO").isNull()) {
        // The focus moves to the missing field if the detail is on screen; the message is shown
        // either way.
        if (Detalhe && Detalhe->isVisible())
            Detalhe->DBEdit2->setFocus();
        erro(QStringLiteral("Não foi informado o produto. Por favor, verifique!"));
    }
    if (campo("PRECO_LIBERADO").isNull()) {
        if (Detalhe && Detalhe->isVisible())
            Detalhe->DBEdit4->setFocus();
        erro(QStringLiteral("Não foi informado o Preço Liberado. Por favor, verifique!"));
    }
    // 5, 6: authority, decided anew on every save. A covered discount goes on
    // to the checks below like any other release.
    campo("LIBERADO_PRECO_FORA_ALCADA").setValue(0);
    const Decimal anterior = campo("PRECO_ANTERIOR").asDecimal();
    const Decimal liberado = campo("PRECO_LIBERADO").asDecimal();
    // The lambda puts off reading the employee's flag until it is known that no band covers the
    // discount.
    const ResultadoAlcada alcada = VerificaAlcada(anterior, liberado, FaixasUsuario(), [this] { return permiteForaFaixa(); });
    // verificado is false when the price was not lowered, and USUARIO then stays as it was. A
    // lowered price is signed with the user saving it now, even if someone else created the
    // release.
    if (alcada.verificado) {
        if (!alcada.permitido)
            erro(alcada.mensagem, MessageIcon::Warning);
        campo("USUARIO").setAsString(UsuarioBanco());
        if (alcada.foraAlcada)
            campo("LIBERADO_PRECO_FORA_ALCADA").setValue(1);
    }
    // 7: the price table, of the release's company when tables belong to companies.
    const bool descentralizada = tabelaPrecoDescentralizada();
    // With decentralised tables the number alone does not settle which table is meant, so the
    // company joins the search. Its parameter is bound only when its clause is in the text.
    Query tabela(QStringLiteral("Data_Base"));
    tabela.sql().setText(QStringLiteral("SELECT /*PRG#295*/ SEQUENCIAL_TABELA_PRECO, TIPO_PRECO,\n"
                                        "       NVL(VARIACAO_UNIDADE_VENDIDA, 0) VARIACAO_UNIDADE_VENDIDA\n"
                                        "  FROM KOVRA_VEN.TABELA_PRECO\n"
                                        " WHERE NUMERO_TABELA = :NUMERO_TABELA")
                         + (descentralizada ? QStringLiteral("\n   AND CODIGO_EMPRESA = :CODIGO_EMPRESA") : QString()));
    tabela.paramByName(QStringLiteral("NUMERO_TABELA")).setAsString(campo("NUMERO_TABELA").asString());
    if (descentralizada)
        tabela.paramByName(QStringLiteral("CODIGO_EMPRESA")).setValue(campo("CODIGO_EMPRESA").value());
    tabela.open();
    if (tabela.isEmpty())
        erro(QStringLiteral("Tabela de Preço não existente ou não permitida para a empresa selecionada! "));
    // 8: the reference price of a new release, or of one whose product or table changed.
    const bool variacao = campo("VARIACAO_UNIDADE_VENDIDA").asInteger() == 1;
    const bool novo = DataSet.state() == DatasetState::Insert;
    // An edit that leaves product and table alone keeps the reference price already in the record,
    // even if the table's price has moved since.
    if (novo || campo("SEQUENCIAL_PRODUTO").value() != campo("SEQUENCIAL_PRODUTO").oldValue()
        || campo("SEQUENCIAL_TABELA_PRECO").value() != campo("SEQUENCIAL_TABELA_PRECO").oldValue()) {
        // The quantity counts only for quantity-priced tables; others pass 0. If the table has no
        // such product, the reference prices in the record stay untouched.
        const auto referencia = PrecoReferenciaTabela(
            qint64(campo("SEQUENCIAL_TABELA_PRECO").asFloat()), qint64(campo("SEQUENCIAL_PRODUTO").asFloat()),
            qint64(campo("SEQUENCIAL_CONDICAO_PAGAMENTO").asFloat()),
            variacao ? campo("PESO_MINIMO_LIBERACAO").asDecimal() : Decimal());
        if (referencia) {
            campo("PRECO_ANTERIOR").setAsDecimal(referencia->PRECO);
            campo("PRECO_CUSTO_ANTERIOR").setAsDecimal(referencia->PRECO_CUSTO);
        }
    }
    // 9: the payment condition.
    if (tabela.fieldByName(QStringLiteral("TIPO_PRECO")).asString() == QLatin1String("UN")) {
        // A 'UN' table is not tied to a condition, so the release is stored without one whatever
        // the form held.
        campo("SEQUENCIAL_CONDICAO_PAGAMENTO").clear();
    } else if (!CondicaoAdmissivel(qint64(campo("CODIGO_CLIENTE").asFloat()),
                                   qint64(campo("SEQUENCIAL_TABELA_PRECO").asFloat()),
                                   qint64(campo("SEQUENCIAL_CONDICAO_PAGAMENTO").asFloat()))) {
        erro(QStringLiteral("Esta Condição de Pagamento não está cadastrada para a tabela de preço informada !"),
             MessageIcon::Warning);
    }
    // 10: a quantity-priced table needs the forecast quantity.
    if (variacao && !(campo("PESO_MINIMO_LIBERACAO").asDecimal() > Decimal()))
        erro(QStringLiteral("A Tabela de Preço informada exige que seja informado a Quantidade Prevista. Por favor verifique."));
    // A stored release would find itself as the existing one, so only new ones are tested. This
    // comes last, so the item's row is not locked for a save that an earlier check refuses.
    if (novo && preenchido(campo("SEQUENCIAL_ITEM_PEDIDO")))
        recusaSegundaLiberacaoDoItem(campo("SEQUENCIAL_ITEM_PEDIDO"));
}

void TF_LiberacaoPreco::recusaSegundaLiberacaoDoItem(const Field &item)
{
    // One release per order item, also when two users release it at once:
    // the item's row stays held until this save commits, so a second save
    // waits for the first and then finds its release.
    Query trava(QStringLiteral("Data_Base"));
    trava.sql().setText(QStringLiteral("SELECT /*PRG#295*/ SEQUENCIAL_ITEM_PEDIDO FROM KOVRA_VEN.ITEM_PEDIDO\n"
                                       " WHERE SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO FOR UPDATE"));
    trava.paramByName(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO")).setValue(item.value());
    trava.open();
    // This search must follow the lock. Done before it, two saves could both find nothing and both
    // go on to insert.
    Query existente(QStringLiteral("Data_Base"));
    existente.sql().setText(QStringLiteral("SELECT /*PRG#295*/ ID_LIBERACAO_PRECO, USUARIO FROM KOVRA_VEN.LIBERACAO_PRECO\n"
                                           " WHERE SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO"));
    existente.paramByName(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO")).setValue(item.value());
    existente.open();
    if (existente.isEmpty())
        return;
    erro(QStringLiteral("O preço deste item já foi liberado por %1 (liberação %2). Feche esta liberação e abra-a "
                        "novamente para alterá-la.")
             .arg(existente.fieldByName(QStringLiteral("USUARIO")).asString(),
                  QString::number(qint64(existente.fieldByName(QStringLiteral("ID_LIBERACAO_PRECO")).asFloat()))),
         MessageIcon::Warning);
}
