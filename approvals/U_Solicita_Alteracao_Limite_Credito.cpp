/*
 * Lists credit limit requests for a period and, if wanted, one client, and hands adding, changing
 * and deleting to a shared detail form that works on this list's own query. The filter edits reach
 * the query through ligaFiltro, and recarrega closes, binds and reopens it. Showing the form loads
 * the list and then checks the user's permission; a refusal gives a message and closes the form.
 * New rows get their starting values from the query's insert hook, and pending ones are painted
 * red.
 */
#include "U_Solicita_Alteracao_Limite_Credito.h"

#include "U_Solicita_Alteracao_Limite_Credito_Detalhe.h"

#include "framework/C_PesquisaGlobal5.h"
#include "framework/FuncoesBanco.h"
#include "framework/NumEdit.h"
#include "host/LibraryApplication.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DataGridColumn.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/HandlerGuard.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SpeedButton.h"

#include <QCoreApplication>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

TF_Solicita_Alteracao_Limite_Credito *F_Solicita_Alteracao_Limite_Credito = nullptr;

// The pairs repeat the DECODE on L.ORIGEM in the list's select, so a new origin has to be added in
// both places. For example "PW" gives "Pedido Web", and an unknown code gives an empty string.
QString TextoOrigemSolicitacao(const QString &origem)
{
    static const QHash<QString, QString> textos{
        {QStringLiteral("MA"), QStringLiteral("Manual")},
        {QStringLiteral("TE"), QStringLiteral("Telemarketing")},
        {QStringLiteral("EN"), QStringLiteral("Entidade Novo")},
        {QStringLiteral("ES"), QStringLiteral("Entidade Solicitação")},
        {QStringLiteral("PD"), QStringLiteral("Pedido Desktop")},
        {QStringLiteral("PW"), QStringLiteral("Pedido Web")},
        {QStringLiteral("FC"), QStringLiteral("Perfil Cliente")},
    };
    return textos.value(origem);
}

QVariant PesquisaClienteLimiteCredito()
{
    // The caller receives the client code, or null when none was picked, and converts it to a
    // number itself.
    return F_PesquisaGlobal5->Open(QStringLiteral("SELECT /*PRG# 9086*/ C.CODIGO_CLIENTE \"Código\",\n"
                                                  "       C.RAZAO_SOCIAL \"Razão Social\", C.CGC \"CNPJ\"\n"
                                                  "  FROM KOVRA_FIN.CLIENTE C\n"
                                                  " ORDER BY C.RAZAO_SOCIAL"),
                                   1, 2, 3, pgWordSearch, QString());
}

TF_Solicita_Alteracao_Limite_Credito::TF_Solicita_Alteracao_Limite_Credito(QObject *owner) : TF_EntryGrid5(owner)
{
    setObjectName(QStringLiteral("F_Solicita_Alteracao_Limite_Credito"));
    setWindowTitle(QStringLiteral("Solicitação de Limite de Crédito"));
    resize(1000, 500);

    // A client parameter of 0 makes the DECODE compare the client code with itself, so every
    // client passes; 57 would let only client 57 through. DATA carries a time of day, hence the +
    // 1: with both dates on the 10th, a request made on the 10th at 15:30 is still found, as the
    // range runs to the midnight that ends that day. INFO_SITUACAO and ORIGEM_SOLICITACAO are
    // computed here for display and are not columns of the table.
    MainTable->sql().setText(QStringLiteral(
        "SELECT L.ID_LIMITE_SOLICITACAO, L.CODIGO_CLIENTE, L.DATA, L.USUARIO, L.VALOR_SOLICITADO, L.SITUACAO,\n"
        "       L.DATA_SITUACAO, L.VALOR_ANTERIOR, L.VALOR_RECOMENDADO, L.OBSERVACAO, L.SEQUENCIAL_SITUACAO_CLIENTE,\n"
        "       L.SITUACAO_APROVADA, L.MOTIVO, L.VALOR_APROVADO, L.DATA_APROVACAO, L.USUARIO_APROVACAO, L.ORIGEM,\n"
        "       C.TIPO_PESSOA, C.CGC, C.RAZAO_SOCIAL, C.NOME_FANTAZIA,\n"
        "       DECODE(L.SITUACAO, 'P', 'Pendente', 'E', 'Em Avaliação', 'A', 'Aprovada', 'C', 'Recusada') INFO_SITUACAO,\n"
        "       DECODE(L.ORIGEM, 'MA', 'Manual', 'TE', 'Telemarketing', 'EN', 'Entidade Novo',\n"
        "              'ES', 'Entidade Solicitação', 'PD', 'Pedido Desktop', 'PW', 'Pedido Web',\n"
        "              'FC', 'Perfil Cliente') ORIGEM_SOLICITACAO\n"
        "  FROM KOVRA_FIN.LIMITE_SOLICITACAO L\n"
        "  JOIN KOVRA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = L.CODIGO_CLIENTE\n"
        " WHERE C.CODIGO_CLIENTE = DECODE(:CODIGO_CLIENTE, 0, C.CODIGO_CLIENTE, :CODIGO_CLIENTE)\n"
        "   AND L.DATA BETWEEN :DATA_INICIO AND :DATA_FINAL + 1\n"
        "/* Clausula WHERE */\n"
        "/* Clausula ORDER BY */\n"
        " ORDER BY L.DATA"));
    // Only the request's own columns are written. The approval columns are left out, so a new row
    // starts without them unless the database fills them.
    UPD_MainTable->insertSql().setText(QStringLiteral(
        "INSERT INTO KOVRA_FIN.LIMITE_SOLICITACAO\n"
        "  (ID_LIMITE_SOLICITACAO, CODIGO_CLIENTE, DATA, USUARIO, MOTIVO, VALOR_SOLICITADO, SITUACAO, ORIGEM)\n"
        "VALUES\n"
        "  (:ID_LIMITE_SOLICITACAO, :CODIGO_CLIENTE, :DATA, :USUARIO, :MOTIVO, :VALOR_SOLICITADO, :SITUACAO, :ORIGEM)"));
    // Just the reason and the requested amount are saved on a change. Editing another field of the
    // row, such as the client or the status, would not reach the table through this statement.
    UPD_MainTable->modifySql().setText(QStringLiteral(
        "UPDATE KOVRA_FIN.LIMITE_SOLICITACAO\n"
        "   SET MOTIVO = :MOTIVO, VALOR_SOLICITADO = :VALOR_SOLICITADO\n"
        " WHERE ID_LIMITE_SOLICITACAO = :OLD_ID_LIMITE_SOLICITACAO"));
    UPD_MainTable->deleteSql().setText(QStringLiteral(
        "DELETE FROM KOVRA_FIN.LIMITE_SOLICITACAO WHERE ID_LIMITE_SOLICITACAO = :OLD_ID_LIMITE_SOLICITACAO"));
    // The hook sits on the query and not on a button, so a row inserted by the detail form, which
    // is given this same query, gets the starting values too.
    MainTable->afterInsert = [this](Query &q) { MainTableAfterInsert(q); };

    Q_ValidaUsuario = new Query(QStringLiteral("Data_Base"), this);
    Q_ValidaUsuario->setObjectName(QStringLiteral("Q_ValidaUsuario"));
    // The inner join needs both the company's sales parameters and a permission row for this user.
    // If either is missing the result is empty, which ValidaPermissaoCredito treats as a refusal.
    Q_ValidaUsuario->sql().setText(QStringLiteral(
        "SELECT P.ATIVAR_CONTROLE_ANALI_CREDITO, PAC.SOLICITAR_CREDITO\n"
        "  FROM KOVRA_VEN.PARAMETROS P\n"
        "  JOIN KOVRA_VEN.PERMISSAO_ANALISE_CREDITO PAC ON PAC.CODIGO_EMPRESA = P.CODIGO_EMPRESA\n"
        " WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
        "   AND PAC.USUARIO = :USUARIO"));

    auto *filtro = new QHBoxLayout;
    filtro->addWidget(new QLabel(QStringLiteral("Período"), this));
    edtDataInicio = new DateEdit(this);
    edtDataInicio->setObjectName(QStringLiteral("edtDataInicio"));
    edtDataFinal = new DateEdit(this);
    edtDataFinal->setObjectName(QStringLiteral("edtDataFinal"));
    filtro->addWidget(edtDataInicio);
    filtro->addWidget(new QLabel(QStringLiteral("a"), this));
    filtro->addWidget(edtDataFinal);
    filtro->addWidget(new QLabel(QStringLiteral("Cliente"), this));
    edtCliente = new TNumEdit(this);
    edtCliente->setObjectName(QStringLiteral("edtCliente"));
    // The edit holds a client code, not an amount: no decimals and no thousands separator, so
    // 12345 is shown as typed.
    edtCliente->setDecimals(0);
    edtCliente->setShowSeparator(false);
    filtro->addWidget(edtCliente);
    B_ClienteSolicitaLimite = new SpeedButton(QStringLiteral("B_ClienteSolicitaLimite"), QStringLiteral("..."), QString(), this);
    filtro->addWidget(B_ClienteSolicitaLimite);
    lblNomeCliente = new QLabel(QStringLiteral("< Todos >"), this);
    lblNomeCliente->setObjectName(QStringLiteral("lblNomeCliente"));
    filtro->addWidget(lblNomeCliente, 1);
    formLayout()->addLayout(filtro);

    auto *grid = new DataGrid(this);
    gridManutencaoCreditoDBBandedTableView1 = grid;
    grid->setObjectName(QStringLiteral("gridManutencaoCreditoDBBandedTableView1"));
    grid->setKind(DataGrid::Kind::BandedView);
    grid->setReadOnly(true);
    grid->setDataSource(DS_MainTable);
    // Both bands have columns titled "Valor", "Data" and "Usuário"; the band heading is what tells
    // the requested figures from the approved ones.
    DataGridBand *solicitacao = grid->addBand(QStringLiteral("Solicitação"));
    DataGridBand *aprovacao = grid->addBand(QStringLiteral("Aprovação"));
    grid->addColumn(QStringLiteral("ID_LIMITE_SOLICITACAO"), QStringLiteral("ID"), 0, solicitacao);
    grid->addColumn(QStringLiteral("ORIGEM_SOLICITACAO"), QStringLiteral("Origem"), 0, solicitacao);
    grid->addColumn(QStringLiteral("CODIGO_CLIENTE"), QStringLiteral("Código Cliente"), 0, solicitacao);
    grid->addColumn(QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("Razão Social"), 0, solicitacao);
    grid->addColumn(QStringLiteral("DATA"), QStringLiteral("Data"), 0, solicitacao);
    grid->addColumn(QStringLiteral("USUARIO"), QStringLiteral("Usuário"), 0, solicitacao);
    grid->addColumn(QStringLiteral("MOTIVO"), QStringLiteral("Motivo"), 0, solicitacao);
    grid->addColumn(QStringLiteral("VALOR_SOLICITADO"), QStringLiteral("Valor"), 0, solicitacao);
    grid->addColumn(QStringLiteral("VALOR_APROVADO"), QStringLiteral("Valor"), 0, aprovacao);
    grid->addColumn(QStringLiteral("DATA_APROVACAO"), QStringLiteral("Data"), 0, aprovacao);
    grid->addColumn(QStringLiteral("USUARIO_APROVACAO"), QStringLiteral("Usuário"), 0, aprovacao);
    grid->addColumn(QStringLiteral("INFO_SITUACAO"), QStringLiteral("Situação"), 0, aprovacao);
    grid->onCellStyle = [this](DataGrid &g, DataGridCell &cell) { gridManutencaoCreditoDBBandedTableView1CustomDrawCell(g, cell); };
    formLayout()->addWidget(grid, 1);

    connectGuarded(B_Novo, &QAbstractButton::clicked, this, [this] { B_NovoClick(B_Novo); });
    connectGuarded(grid, &QAbstractItemView::doubleClicked, this, [this] { B_AlteraClick(B_Altera); });
    connectGuarded(B_ClienteSolicitaLimite, &QAbstractButton::clicked, this,
                   [this] { B_ClienteSolicitaLimiteClick(B_ClienteSolicitaLimite); });
    controlEvents(edtCliente).onExit = [this](QObject *s) { edtClienteExit(s); };
    // F3 goes through the button's click, so it follows the same path as the mouse and does
    // nothing while the button is disabled.
    controlEvents(edtCliente).onKeyDown = [this](QObject *, int key, Qt::KeyboardModifiers, bool &) {
        if (key == Qt::Key_F3)
            B_ClienteSolicitaLimite->click();
    };
}

TF_Solicita_Alteracao_Limite_Credito::~TF_Solicita_Alteracao_Limite_Credito()
{
    // The global is cleared only if it points at this instance. Destroying one list must not drop
    // the pointer to another that has since taken its place.
    if (F_Solicita_Alteracao_Limite_Credito == this)
        F_Solicita_Alteracao_Limite_Credito = nullptr;
}

void TF_Solicita_Alteracao_Limite_Credito::FormCreate(QObject *Sender)
{
    TF_EntryGrid5::FormCreate(Sender);
    // The detail is owned by the application object and not by this form. Owned by the form, it
    // would be destroyed with the first list that goes away, while other lists still use it.
    QObject *aplicacao = LibraryApplication::instance() ? static_cast<QObject *>(LibraryApplication::instance())
                                                        : QCoreApplication::instance();
    // One detail serves every list: it lives until the library unloads.
    if (!F_Solicita_Alteracao_Limite_Credito_Detalhe)
        createForm(aplicacao, F_Solicita_Alteracao_Limite_Credito_Detalhe);
    // These values must be set before ligaFiltro, which reads the edits. The list therefore starts
    // with today's requests of all clients, as 0 stands for no client filter.
    edtDataInicio->setDate(QDate::currentDate());
    edtDataFinal->setDate(QDate::currentDate());
    edtCliente->setValue(0);
    ligaFiltro();
}

// New parameter values show only after a fresh open, so the order is close, bind, open. Changing
// an edit alone leaves the rows as they were.
void TF_Solicita_Alteracao_Limite_Credito::recarrega()
{
    MainTable->close();
    ligaFiltro();
    MainTable->open();
}

void TF_Solicita_Alteracao_Limite_Credito::ligaFiltro()
{
    // The edit's value is cast to a whole number, since it is compared with the client code; 0 is
    // passed on as it is and means all clients.
    MainTable->paramByName(QStringLiteral("CODIGO_CLIENTE")).setValue(qint64(edtCliente->Value()));
    MainTable->paramByName(QStringLiteral("DATA_INICIO")).setAsDate(edtDataInicio->date());
    MainTable->paramByName(QStringLiteral("DATA_FINAL")).setAsDate(edtDataFinal->date());
}

void TF_Solicita_Alteracao_Limite_Credito::FormShow(QObject *Sender)
{
    TF_EntryGrid5::FormShow(Sender);
    recarrega();
    // The result is not needed here, because on a refusal the method itself shows the message and
    // arranges the closing.
    ValidaPermissaoCredito();
}

void TF_Solicita_Alteracao_Limite_Credito::FormClose(QObject *Sender, CloseAction &Action)
{
    TF_EntryGrid5::FormClose(Sender, Action);
    // The rows are not kept while the form is closed; FormShow binds the filter and opens the
    // query again.
    MainTable->close();
}

// Checks the company's control setting first and the user's own right second, so only one message
// is ever shown. With the control at 1 and SOLICITAR_CREDITO at 0 the second message appears; with
// both nonzero the method returns true.
bool TF_Solicita_Alteracao_Limite_Credito::ValidaPermissaoCredito()
{
    Q_ValidaUsuario->close();
    Q_ValidaUsuario->paramByName(QStringLiteral("CODIGO_EMPRESA")).setValue(EmpresaAtual());
    Q_ValidaUsuario->paramByName(QStringLiteral("USUARIO")).setAsString(UsuarioBanco());
    Q_ValidaUsuario->open();
    const bool vazio = Q_ValidaUsuario->isEmpty();
    QString mensagem;
    // The empty test has to come first, as without a row there is no field value to read.
    if (vazio || Q_ValidaUsuario->fieldByName(QStringLiteral("ATIVAR_CONTROLE_ANALI_CREDITO")).asInteger() == 0)
        mensagem = QStringLiteral("Atenção! Só é permitido utilizar esse programa se o Parâmetro de Vendas "
                                  "\"Ativar Controle de Análise de Crédito\" estiver marcado. Por favor, verifique!");
    else if (Q_ValidaUsuario->fieldByName(QStringLiteral("SOLICITAR_CREDITO")).asInteger() == 0)
        mensagem = QStringLiteral("Atenção! Usuário concectado não possui permissão para Solicitar Crédito! Por favor, "
                                  "verifique em Parâmetros de Vendas, abas Crédito e Cobrança, Análise de Crédito.");
    if (mensagem.isEmpty())
        return true;
    showMessage(mensagem, QString(), MessageIcon::Error);
    // The close is queued so that it runs once control is back in the event loop. FormShow can
    // then finish before FormClose starts.
    QMetaObject::invokeMethod(this, "close", Qt::QueuedConnection);
    return false;
}

void TF_Solicita_Alteracao_Limite_Credito::MainTableAfterInsert(Query &DataSet)
{
    // The id is drawn from the sequence at once, so the row has its key before it is posted. A row
    // that is then cancelled leaves a gap in the numbers.
    DataSet.fieldByName(QStringLiteral("ID_LIMITE_SOLICITACAO"))
        .setValue(qint64(ProximoSequencial(QStringLiteral("KOVRA_FIN.SQ_LIMITE_SOLICITACAO"))));
    // The time comes from the database server, so requests from workstations with different clocks
    // stay in one order.
    DataSet.fieldByName(QStringLiteral("DATA")).setAsDateTime(DataHoraServidor());
    DataSet.fieldByName(QStringLiteral("USUARIO")).setAsString(UsuarioBanco());
    DataSet.fieldByName(QStringLiteral("SITUACAO")).setAsString(QStringLiteral("P"));
    // This text is normally computed by the select, which has not run for a new row. It is set by
    // hand to match "P", and the red colouring depends on it.
    DataSet.fieldByName(QStringLiteral("INFO_SITUACAO")).setAsString(QStringLiteral("Pendente"));
    DataSet.fieldByName(QStringLiteral("ORIGEM")).setAsString(QStringLiteral("MA"));
}

void TF_Solicita_Alteracao_Limite_Credito::MainTableAfterOpen(Query &DataSet)
{
    TF_EntryGrid5::MainTableAfterOpen(DataSet);
    // The format groups thousands and keeps two decimals; the 0 before the point makes half a unit
    // read 0.50 and not .50.
    for (const char *nome : {"VALOR_SOLICITADO", "VALOR_APROVADO"})
        DataSet.fieldByName(QLatin1String(nome)).setDisplayFormat(QStringLiteral("###,###,##0.00"));
}

void TF_Solicita_Alteracao_Limite_Credito::B_NovoClick(QObject *)
{
    F_Solicita_Alteracao_Limite_Credito_Detalhe->NovoRegistro(*MainTable);
    // The list is reread through the current filter, whatever came of the detail form. A new
    // request dated today stays out of sight if the period or client chosen does not cover it.
    B_Localiza->click();
}

void TF_Solicita_Alteracao_Limite_Credito::B_AlteraClick(QObject *)
{
    // The detail form works on the current row, so an empty list, also when double-clicked, does
    // nothing.
    if (!MainTable->isEmpty())
        F_Solicita_Alteracao_Limite_Credito_Detalhe->AlteraRegistro(*MainTable);
}

void TF_Solicita_Alteracao_Limite_Credito::B_ExcluiClick(QObject *)
{
    if (!MainTable->isEmpty())
        F_Solicita_Alteracao_Limite_Credito_Detalhe->ExcluiRegistro(*MainTable, true);
}

void TF_Solicita_Alteracao_Limite_Credito::B_LocalizaClick(QObject *Sender)
{
    TF_EntryGrid5::B_LocalizaClick(Sender);
    recarrega();
    // The exit step is run by hand to bring the name label in line with the code, because a click
    // made from code, such as the one in B_NovoClick, does not move the focus out of the edit.
    edtClienteExit(edtCliente);
}

void TF_Solicita_Alteracao_Limite_Credito::B_PrintClick(QObject *Sender)
{
    // The grid to print is set before the inherited step, so that it is already in place when that
    // step runs.
    cxGridBandTV = gridManutencaoCreditoDBBandedTableView1;
    TF_EntryGrid5::B_PrintClick(Sender);
}

void TF_Solicita_Alteracao_Limite_Credito::B_ClienteSolicitaLimiteClick(QObject *)
{
    const QVariant codigo = PesquisaClienteLimiteCredito();
    if (codigo.isNull())
        return;
    edtCliente->setValue(codigo.toDouble());
    // Setting the value from code does not leave the edit, so the exit step is called to show the
    // client's name. The list itself keeps its rows until it is reloaded.
    edtClienteExit(edtCliente);
}

void TF_Solicita_Alteracao_Limite_Credito::edtClienteExit(QObject *)
{
    const qint64 cliente = qint64(edtCliente->Value());
    if (cliente == 0) {
        lblNomeCliente->setText(QStringLiteral("< Todos >"));
        return;
    }
    const QVariant nome = BuscaValor(QStringLiteral("KOVRA_FIN.CLIENTE"), QStringLiteral("RAZAO_SOCIAL"),
                                     QStringLiteral("CODIGO_CLIENTE"), QString(), QString::number(cliente));
    if (!nome.isNull()) {
        lblNomeCliente->setText(nome.toString());
        return;
    }
    showMessage(QStringLiteral("Cliente não Cadastrado no Sistema!"), QString(), MessageIcon::Warning);
    edtCliente->setValue(0);
    lblNomeCliente->setText(QStringLiteral("< Todos >"));
    // This step is also called from code, when the edit may not be on screen, so it takes the
    // focus only while visible.
    if (edtCliente->isVisible())
        edtCliente->setFocus();
}

// The selected row is settled first and returns, so a pending request that is selected stays white
// on blue and does not turn red on blue.
void TF_Solicita_Alteracao_Limite_Credito::gridManutencaoCreditoDBBandedTableView1CustomDrawCell(DataGrid &, DataGridCell &cell)
{
    // A pending request reads red; the selected row white on dark blue.
    if (cell.selected) {
        cell.foreground = Qt::white;
        cell.background = QColor(0x0A, 0x24, 0x6A);
        return;
    }
    if (cell.row >= 0 && MainTable->isActive()) {
        const Field *situacao = MainTable->findField(QStringLiteral("INFO_SITUACAO"));
        // The value is read at the row being painted, not at the query's current record, which
        // would colour the whole list alike. The test is on the display text, so rewording
        // "Pendente" in the select or in MainTableAfterInsert means changing it here as well.
        if (situacao && MainTable->valueAt(cell.row, situacao->index()).toString() == QLatin1String("Pendente"))
            cell.foreground = Qt::red;
    }
}
