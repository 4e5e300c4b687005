/*
 * Builds and drives the detail form for one credit-limit change request, whose controls edit the
 * current row of the request list's table rather than data of their own. The constructor lays out
 * the controls and prepares the query for the client's credit position; the controls are bound to
 * the list's row each time the form is shown, by which time the list must exist. DadosCliente
 * leaves a client, an origin and a category in members, and FormShow picks them up while the new
 * record is being opened. FormShow also locks controls according to the state of the row, and
 * FormClose releases them so that the same form object can be shown again.
 */
#include "U_Solicita_Alteracao_Limite_Credito_Detalhe.h"

#include "U_Solicita_Alteracao_Limite_Credito.h"

#include "framework/FuncoesBanco.h"
#include "platform/core/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBText.h"
#include "platform/ui/HandlerGuard.h"
#include "platform/ui/SpeedButton.h"

#include <QAction>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPalette>
#include <QVBoxLayout>

// Starts null and is not assigned by the constructor; the destructor resets it when it points to
// the form being destroyed.
TF_Solicita_Alteracao_Limite_Credito_Detalhe *F_Solicita_Alteracao_Limite_Credito_Detalhe = nullptr;

namespace {

// The parent owns the label. Neither source nor field is set here: bind() does that for the
// request's texts, the constructor for those of the credit position.
DBText *texto(QWidget *parent, const char *nome)
{
    auto *t = new DBText(parent);
    t->setObjectName(QLatin1String(nome));
    return t;
}

// The client's registration number in the layout of its person type: the
// text laid into the edit mask; a text that holds the mask's literals already
// (laid as such, it comes back unchanged) is shown as it stands.
class DBTextMascara : public DBText
{
public:
    explicit DBTextMascara(QWidget *parent) : DBText(parent)
    {
        // Takes the place of the plain display on a data change, so that moving to another row or
        // editing the field goes through the mask as well.
        m_link.onDataChange = [this] { mostra(); };
    }

    // Redraws at once, because the field may already hold its value when the person type becomes
    // known, and no data change would follow to show it.
    void setMascara(const QString &mascara)
    {
        m_mascara = mascara;
        mostra();
    }

private:
    // The second section of the mask tells whether the text holds the literals. With it forced to
    // "1", "123.456.789-01" comes back unchanged under the 999.999.999-99 mask and is shown as it
    // stands; "12345678901" does not, so it is laid out with the original mask as
    // "123.456.789-01". An empty mask or text bypasses the formatting, so no bare punctuation
    // appears for a missing number.
    void mostra()
    {
        const Field *f = m_link.field();
        const QString texto = f ? f->displayText() : QString();
        if (m_mascara.isEmpty() || texto.isEmpty()) {
            setText(texto);
            return;
        }
        QStringList secoes = m_mascara.split(QLatin1Char(';'));
        // A mask without semicolons splits into a single section; the padding makes index 1 valid
        // for the assignment below.
        while (secoes.size() < 2)
            secoes << QString();
        secoes[1] = QStringLiteral("1");
        setText(formatMaskText(secoes.join(QLatin1Char(';')), texto) == texto ? texto : formatMaskText(m_mascara, texto));
    }

    QString m_mascara;
};

// Works on a copy of the widget's palette and replaces only the text colour, so the other colours
// stay as they were.
void pintaTexto(QWidget *w, const QColor &cor)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, cor);
    w->setPalette(p);
}

} // namespace

TF_Solicita_Alteracao_Limite_Credito_Detalhe::TF_Solicita_Alteracao_Limite_Credito_Detalhe(QObject *owner)
    : TF_DetailGrid5(owner)
{
    setObjectName(QStringLiteral("F_Solicita_Alteracao_Limite_Credito_Detalhe"));
    setWindowTitle(QStringLiteral("Detalhes Solicitação de Limite de Crédito"));
    // As wide as its caption (in the title bar's bold) beside the frame's
    // icon and buttons, so that the title bar shows it whole.
    QFont titulo = font();
    titulo.setBold(true);
    setMinimumWidth(QFontMetrics(titulo).horizontalAdvance(windowTitle()) + 120);

    // Needs two parameters, both set by FormShow before each opening. Without a category the inner
    // lookup finds no row and the tolerance counts as 0. Example: a credit of 10000 and a category
    // tolerance of 10 give 10000 * 10 / 100 = 1000; with a debt of 4000 and pending orders of 2500
    // the available balance is 10000 + 1000 - 4000 - 2500 = 4500.
    Q_Situacao_Cliente = new Query(QStringLiteral("Data_Base"), this);
    Q_Situacao_Cliente->setObjectName(QStringLiteral("Q_Situacao_Cliente"));
    // Available = credit + the category's tolerance - debt - pending orders,
    // each missing figure taken as 0.
    Q_Situacao_Cliente->sql().setText(QStringLiteral(
        "SELECT X.*,\n"
        "       NVL(X.VALOR_CREDITO_TOTAL, 0) + NVL(X.VALOR_TOLERANCIA_CTG, 0) - NVL(X.VALOR_DEBITO_FINANCEIRO, 0)\n"
        "         - NVL(X.VALOR_DEBITO_PED_EXIBICAO, 0) VALOR_DISPONIVEL_EXIBICAO\n"
        "  FROM (SELECT NVL(C.LIMITE_PEDIDO, 0) VALOR_LIMITE_PEDIDO,\n"
        "               NVL((SELECT MAX(M.LIMITE_PEDIDO) FROM KOVRA_FIN.CLIENTE M WHERE M.CGC = C.CGC_MATRIZ), 0)\n"
        "                 VALOR_LIMITE_PEDIDO_REDE,\n"
        "               KOVRA_FIN.PKG_CLIENTE.LIMITE_CREDITO(C.CODIGO_CLIENTE) VALOR_CREDITO_TOTAL,\n"
        "               NVL(KOVRA_FIN.PKG_CLIENTE.LIMITE_CREDITO(C.CODIGO_CLIENTE), 0)\n"
        "                 * NVL((SELECT CP.TOLERANCIA / 100 FROM KOVRA_VEN.CATEGORIA_PEDIDO CP\n"
        "                         WHERE CP.SEQUENCIAL_CATEGORIA_PEDIDO = :SEQUENCIAL_CATEGORIA_PEDIDO), 0)\n"
        "                 VALOR_TOLERANCIA_CTG,\n"
        "               KOVRA_FIN.PKG_CLIENTE.VALOR_DEBITO(C.CODIGO_CLIENTE) VALOR_DEBITO_FINANCEIRO,\n"
        "               KOVRA_FIN.PKG_CLIENTE.PEDIDOS_PENDENTES(C.CODIGO_CLIENTE, 0, 0) VALOR_DEBITO_PED_EXIBICAO,\n"
        "               S.DESCRICAO DESCRICAO_SITUACAO, C.CGC_MATRIZ\n"
        "          FROM KOVRA_FIN.CLIENTE C\n"
        "          LEFT OUTER JOIN KOVRA_FIN.SITUACAO_CLIENTE S\n"
        "            ON S.SEQUENCIAL_SITUACAO_CLIENTE = C.SEQUENCIAL_SITUACAO_CLIENTE\n"
        "         WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE) X"));
    Q_Situacao_Cliente->afterOpen = [this](Query &q) { Q_Situacao_ClienteAfterOpen(q); };
    DS_Situacao_Cliente = new DataSource(Q_Situacao_Cliente, this);

    auto *g = new QGridLayout;
    DBE_Codigo = new DBEdit(this);
    DBE_Codigo->setObjectName(QStringLiteral("DBE_Codigo"));
    B_ProcuraCliente = new SpeedButton(QStringLiteral("B_ProcuraCliente"), QStringLiteral("..."), QString(), this);
    g->addWidget(new QLabel(QStringLiteral("Cliente"), this), 0, 0);
    g->addWidget(DBE_Codigo, 0, 1);
    g->addWidget(B_ProcuraCliente, 0, 2);
    lblCGC = new QLabel(QStringLiteral("CNPJ"), this);
    // Declared as a plain DBText, but it must be created as a DBTextMascara: ConfiguraTipoPessoa
    // casts it to that type without a check.
    DBE_CGC = new DBTextMascara(this);
    DBE_CGC->setObjectName(QStringLiteral("DBE_CGC"));
    g->addWidget(lblCGC, 1, 0);
    g->addWidget(DBE_CGC, 1, 1, 1, 2);
    lblRazaoSocial = new QLabel(QStringLiteral("Razão Social"), this);
    DBE_RazaoSocial = texto(this, "DBE_RazaoSocial");
    g->addWidget(lblRazaoSocial, 2, 0);
    g->addWidget(DBE_RazaoSocial, 2, 1, 1, 2);
    DBE_NomeFantasia = texto(this, "DBE_NomeFantasia");
    g->addWidget(new QLabel(QStringLiteral("Nome Fantasia"), this), 3, 0);
    g->addWidget(DBE_NomeFantasia, 3, 1, 1, 2);
    DBE_ValorSolicitado = new DBEdit(this);
    DBE_ValorSolicitado->setObjectName(QStringLiteral("DBE_ValorSolicitado"));
    g->addWidget(new QLabel(QStringLiteral("Limite Solicitado"), this), 4, 0);
    g->addWidget(DBE_ValorSolicitado, 4, 1);
    DBM_Motivo = new DBEdit(this);
    DBM_Motivo->setObjectName(QStringLiteral("DBM_Motivo"));
    DBM_Motivo->setMaxLength(128);
    g->addWidget(new QLabel(QStringLiteral("Motivo"), this), 5, 0);
    g->addWidget(DBM_Motivo, 5, 1, 1, 2);
    formLayout()->addLayout(g);

    grpEstaSolicitacao = new QGroupBox(QStringLiteral("Esta Solicitação"), this);
    auto *ge = new QGridLayout(grpEstaSolicitacao);
    DBT_InfoSituacao = texto(grpEstaSolicitacao, "DBT_InfoSituacao");
    DBT_Usuario = texto(grpEstaSolicitacao, "DBT_Usuario");
    DBT_DataSituacao = texto(grpEstaSolicitacao, "DBT_DataSituacao");
    DBT_UsuarioAprovacao = texto(grpEstaSolicitacao, "DBT_UsuarioAprovacao");
    DBT_Origem = texto(grpEstaSolicitacao, "DBT_Origem");
    ge->addWidget(new QLabel(QStringLiteral("Situação"), grpEstaSolicitacao), 0, 0);
    ge->addWidget(DBT_InfoSituacao, 0, 1);
    ge->addWidget(new QLabel(QStringLiteral("Solicitado Por"), grpEstaSolicitacao), 1, 0);
    ge->addWidget(DBT_Usuario, 1, 1);
    ge->addWidget(DBT_DataSituacao, 1, 2);
    ge->addWidget(new QLabel(QStringLiteral("Aprovado Por"), grpEstaSolicitacao), 2, 0);
    ge->addWidget(DBT_UsuarioAprovacao, 2, 1);
    ge->addWidget(new QLabel(QStringLiteral("Origem"), grpEstaSolicitacao), 3, 0);
    ge->addWidget(DBT_Origem, 3, 1);
    formLayout()->addWidget(grpEstaSolicitacao);

    grpSituacaoCliente = new QGroupBox(QStringLiteral("Situação do Cliente"), this);
    // With a focus policy the box itself can keep the focus FormShow gives it for an existing
    // request; a QGroupBox without one hands the focus on to a child.
    grpSituacaoCliente->setFocusPolicy(Qt::StrongFocus);
    auto *gs = new QGridLayout(grpSituacaoCliente);
    gs->addWidget(new QLabel(QStringLiteral("Cliente"), grpSituacaoCliente), 0, 1);
    gs->addWidget(new QLabel(QStringLiteral("Rede"), grpSituacaoCliente), 0, 2);
    // One line of the credit table. The DBText ** entries point to the form's own member pointers,
    // so the loop below can create each label and store it in its member.
    struct Linha
    {
        const char *rotulo;
        DBText **cliente;
        const char *nomeCliente;
        DBText **rede;
        const char *nomeRede;
        const char *campoCliente;
        const char *campoRede;
    };
    // Only the first line has a separate field for the "Rede" column; in the other five both
    // columns show the same field.
    const Linha linhas[] = {
        {"Limite p/ Pedido", &dbLimitePedidoC, "dbLimitePedidoC", &dbLimitePedidoR, "dbLimitePedidoR", "VALOR_LIMITE_PEDIDO",
         "VALOR_LIMITE_PEDIDO_REDE"},
        {"Limite Crédito", &dbLimiteCreditoC, "dbLimiteCreditoC", &dbLimiteCreditoR, "dbLimiteCreditoR",
         "VALOR_CREDITO_TOTAL", "VALOR_CREDITO_TOTAL"},
        {"Tolerância Categ.", &dbTolLimiteCreditoC, "dbTolLimiteCreditoC", &dbTolLimiteCreditoR, "dbTolLimiteCreditoR",
         "VALOR_TOLERANCIA_CTG", "VALOR_TOLERANCIA_CTG"},
        {"Débito", &dbDebitoC, "dbDebitoC", &dbDebitoR, "dbDebitoR", "VALOR_DEBITO_FINANCEIRO", "VALOR_DEBITO_FINANCEIRO"},
        {"Pedidos Pendentes", &dbPedPendenteC, "dbPedPendenteC", &dbPedPendenteR, "dbPedPendenteR",
         "VALOR_DEBITO_PED_EXIBICAO", "VALOR_DEBITO_PED_EXIBICAO"},
        {"Saldo", &dbSaldoC, "dbSaldoC", &dbSaldoR, "dbSaldoR", "VALOR_DISPONIVEL_EXIBICAO", "VALOR_DISPONIVEL_EXIBICAO"},
    };
    // Grid row 0 holds the column headings, so the six lines take rows 1 to 6 and the counter ends
    // at 7, where the description of the client's situation is placed across all three columns.
    int i = 1;
    for (const Linha &l : linhas) {
        // The captions hold accented letters and are decoded as UTF-8; the object and field names
        // are plain ASCII, so Latin-1 is enough for them.
        gs->addWidget(new QLabel(QString::fromUtf8(l.rotulo), grpSituacaoCliente), i, 0);
        *l.cliente = texto(grpSituacaoCliente, l.nomeCliente);
        (*l.cliente)->setDataSource(DS_Situacao_Cliente);
        (*l.cliente)->setDataField(QLatin1String(l.campoCliente));
        *l.rede = texto(grpSituacaoCliente, l.nomeRede);
        (*l.rede)->setDataSource(DS_Situacao_Cliente);
        (*l.rede)->setDataField(QLatin1String(l.campoRede));
        gs->addWidget(*l.cliente, i, 1);
        gs->addWidget(*l.rede, i, 2);
        ++i;
    }
    dbDescricaoSituacao = texto(grpSituacaoCliente, "dbDescricaoSituacao");
    dbDescricaoSituacao->setDataSource(DS_Situacao_Cliente);
    dbDescricaoSituacao->setDataField(QStringLiteral("DESCRICAO_SITUACAO"));
    gs->addWidget(dbDescricaoSituacao, i, 0, 1, 3);
    formLayout()->addWidget(grpSituacaoCliente);

    controlEvents(DBE_Codigo).onExit = [this](QObject *s) { DBE_CodigoExit(s); };
    connectGuarded(B_ProcuraCliente, &QAbstractButton::clicked, this, [this] { B_ProcuraClienteClick(B_ProcuraCliente); });
    FirstTabField = DBE_Codigo;
}

TF_Solicita_Alteracao_Limite_Credito_Detalhe::~TF_Solicita_Alteracao_Limite_Credito_Detalhe()
{
    // Clears the global only if it refers to this object, so destroying another instance does not
    // lose the one in use.
    if (F_Solicita_Alteracao_Limite_Credito_Detalhe == this)
        F_Solicita_Alteracao_Limite_Credito_Detalhe = nullptr;
}

// Runs before every use because the list, and with it the data source, may have changed since the
// last time. Without a list the source becomes null and the controls are left unbound.
void TF_Solicita_Alteracao_Limite_Credito_Detalhe::bind()
{
    // The controls edit the current request list's row.
    DataSource *fonte = F_Solicita_Alteracao_Limite_Credito ? F_Solicita_Alteracao_Limite_Credito->DS_MainTable : nullptr;
    const std::pair<FieldLinkedControl *, const char *> ligacoes[] = {
        {DBE_Codigo, "CODIGO_CLIENTE"},        {DBE_CGC, "CGC"},
        {DBE_RazaoSocial, "RAZAO_SOCIAL"},     {DBE_NomeFantasia, "NOME_FANTAZIA"},
        {DBE_ValorSolicitado, "VALOR_SOLICITADO"}, {DBM_Motivo, "MOTIVO"},
        {DBT_InfoSituacao, "INFO_SITUACAO"},   {DBT_Usuario, "USUARIO"},
        {DBT_DataSituacao, "DATA_SITUACAO"},   {DBT_UsuarioAprovacao, "USUARIO_APROVACAO"},
        {DBT_Origem, "ORIGEM_SOLICITACAO"},
    };
    for (const auto &[controle, campo] : ligacoes) {
        // A control already on this source is not attached again; the field name is set in either
        // case.
        if (controle->dataSource() != fonte)
            controle->setDataSource(fonte);
        controle->setDataField(QLatin1String(campo));
    }
}

void TF_Solicita_Alteracao_Limite_Credito_Detalhe::DadosCliente(double ACodigoCliente, const QString &AOrigem,
                                                                const QVariant &ACategoria)
{
    // Checked first, since both the binding and the new record work on the list's table.
    if (!F_Solicita_Alteracao_Limite_Credito)
        throw Error(QStringLiteral("A lista de solicitações de limite de crédito não está aberta."));
    bind();
    Query &lista = *F_Solicita_Alteracao_Limite_Credito->MainTable;
    // Reopens the list before anything is left pending, so an error here leaves no request data
    // behind for a later show.
    lista.close();
    lista.open();
    m_codigoCliente = ACodigoCliente;
    m_origem = AOrigem;
    m_categoria = ACategoria;
    m_pendente = true;
    // Resets the pending state when DadosCliente is left, by return or by exception. The flag must
    // not survive a new record that failed before FormShow, or the next ordinary show would
    // overwrite its row with this client. The category has to last until FormShow has read it, and
    // is then dropped so that requests opened from the list count no tolerance.
    struct Limpa
    {
        bool &pendente;
        QVariant &categoria;
        ~Limpa()
        {
            pendente = false;
            categoria = QVariant();
        }
    } limpa{m_pendente, m_categoria};
    NovoRegistro(lista);
}

// The order matters: a pending request is written into the row first, because the credit query
// further down takes its client code from that row. The locks for an existing record come after
// the base class has shown the form.
void TF_Solicita_Alteracao_Limite_Credito_Detalhe::FormShow(QObject *Sender)
{
    bind();
    if (m_pendente && MainTable) {
        // The new request of DadosCliente: its client and origin, the
        // client's data, and the client locked.
        m_pendente = false;
        // The code arrives as a double and is stored as a whole number; a fractional part would be
        // cut off.
        MainTable->fieldByName(QStringLiteral("CODIGO_CLIENTE")).setValue(qint64(m_codigoCliente));
        MainTable->fieldByName(QStringLiteral("ORIGEM")).setAsString(m_origem);
        if (Field *origem = MainTable->findField(QStringLiteral("ORIGEM_SOLICITACAO")))
            origem->setAsString(TextoOrigemSolicitacao(m_origem));
        // Reads the client code back from the row, so it has to follow the assignment above.
        DBE_CodigoExit(DBE_Codigo);
        B_Novo->setEnabled(false);
        Novo1->setEnabled(false);
        DBE_Codigo->setEnabled(false);
        B_ProcuraCliente->setEnabled(false);
    }
    TF_DetailGrid5::FormShow(Sender);
    // Closed before its parameters change, so that the open below runs again for this client and
    // category.
    Q_Situacao_Cliente->close();
    if (MainTable)
        ConfiguraTipoPessoa(MainTable->fieldByName(QStringLiteral("TIPO_PESSOA")).asString());
    // An existing request keeps its client, so the code, the client search and the new-record
    // commands are locked. When SITUACAO is "A", the amount, the reason and saving are locked too,
    // which leaves the request for viewing only.
    if (MainTable && MainTable->state() == DatasetState::Edit) {
        grpSituacaoCliente->setFocus();
        DBE_Codigo->setEnabled(false);
        B_ProcuraCliente->setEnabled(false);
        B_Novo->setEnabled(false);
        Novo1->setEnabled(false);
        if (MainTable->fieldByName(QStringLiteral("SITUACAO")).asString() == QLatin1String("A")) {
            DBE_ValorSolicitado->setEnabled(false);
            DBM_Motivo->setEnabled(false);
            B_Grava->setEnabled(false);
        }
    }
    // The type is given explicitly because a null category carries no value from which it could be
    // derived.
    Param &categoria = Q_Situacao_Cliente->paramByName(QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO"));
    categoria.setDataType(FieldType::Float);
    if (m_categoria.isNull())
        categoria.clear();
    else
        categoria.setValue(m_categoria);
    // A row without a client code gives a null parameter, which matches no client: the query opens
    // empty and the credit figures stay blank.
    Q_Situacao_Cliente->paramByName(QStringLiteral("CODIGO_CLIENTE"))
        .setValue(MainTable ? MainTable->fieldByName(QStringLiteral("CODIGO_CLIENTE")).value() : QVariant());
    Q_Situacao_Cliente->open();
    if (MainTable)
        pintaTexto(DBT_InfoSituacao,
                   MainTable->fieldByName(QStringLiteral("INFO_SITUACAO")).asString() == QLatin1String("Pendente")
                       ? QColor(Qt::red)
                       : QColor(0, 0, 128));
    // The "Rede" figures are shown only for a client with a head-office number. The emptiness test
    // comes first, so the field is not read when no client was found.
    const bool rede = !Q_Situacao_Cliente->isEmpty() && !Q_Situacao_Cliente->fieldByName(QStringLiteral("CGC_MATRIZ")).isNull();
    for (DBText *t : {dbLimitePedidoR, dbLimiteCreditoR, dbTolLimiteCreditoR, dbDebitoR, dbPedPendenteR, dbSaldoR})
        t->setVisible(rede);
    // The code is disabled for an existing request and for one started by DadosCliente, so the
    // focus goes there only when the user may still choose the client.
    if (DBE_Codigo->isEnabled() && DBE_Codigo->isVisible())
        DBE_Codigo->setFocus();
    // For a row that is merely being browsed, this refreshes the client's data and, as a side
    // effect, puts the table into edit state.
    if (MainTable && MainTable->state() == DatasetState::Browse)
        DBE_CodigoExit(DBE_Codigo);
    ConfiguraMascaraValorSolicitado();
}

// Undoes every lock FormShow may have set, whichever branch set it; a control newly disabled there
// must be enabled again here, or it stays locked the next time the form is shown.
void TF_Solicita_Alteracao_Limite_Credito_Detalhe::FormClose(QObject *Sender, CloseAction &Action)
{
    TF_DetailGrid5::FormClose(Sender, Action);
    DBE_Codigo->setEnabled(true);
    B_ProcuraCliente->setEnabled(true);
    B_ProcuraCliente->setVisible(true);
    B_Novo->setEnabled(true);
    Novo1->setEnabled(true);
    DBE_ValorSolicitado->setEnabled(true);
    DBM_Motivo->setEnabled(true);
    B_Grava->setEnabled(true);
}

// Copies the client's number and names into the request row, using the code in the row's field and
// not the text of the control. An unknown or null code clears the three fields, so data of a
// previously chosen client cannot remain beside a new code. TIPO_PESSOA is not copied; it only
// selects the labels and the mask.
void TF_Solicita_Alteracao_Limite_Credito_Detalhe::DBE_CodigoExit(QObject *)
{
    if (!MainTable)
        return;
    Query cliente(QStringLiteral("Data_Base"));
    cliente.sql().setText(QStringLiteral("SELECT CODIGO_CLIENTE, CGC, RAZAO_SOCIAL, NOME_FANTAZIA, TIPO_PESSOA\n"
                                         "  FROM KOVRA_FIN.CLIENTE WHERE CODIGO_CLIENTE = :CODIGO_CLIENTE"));
    cliente.paramByName(QStringLiteral("CODIGO_CLIENTE"))
        .setValue(MainTable->fieldByName(QStringLiteral("CODIGO_CLIENTE")).value());
    cliente.open();
    // The fields can be written only in an editing state; a row in insert or edit state is left as
    // it is.
    if (MainTable->state() == DatasetState::Browse)
        MainTable->edit();
    for (const char *nome : {"CGC", "RAZAO_SOCIAL", "NOME_FANTAZIA"})
        MainTable->fieldByName(QLatin1String(nome))
            .setValue(cliente.isEmpty() ? QVariant() : cliente.fieldByName(QLatin1String(nome)).value());
    ConfiguraTipoPessoa(cliente.isEmpty() ? QString() : cliente.fieldByName(QStringLiteral("TIPO_PESSOA")).asString());
}

void TF_Solicita_Alteracao_Limite_Credito_Detalhe::B_ProcuraClienteClick(QObject *)
{
    if (DBE_Codigo->isEnabled() && DBE_Codigo->isVisible())
        DBE_Codigo->setFocus();
    const QVariant codigo = PesquisaClienteLimiteCredito();
    // A cancelled search leaves the row untouched and does not start an edit.
    if (codigo.isNull() || !MainTable)
        return;
    if (MainTable->state() == DatasetState::Browse)
        MainTable->edit();
    MainTable->fieldByName(QStringLiteral("CODIGO_CLIENTE")).setValue(codigo);
    // Setting the field from code does not make the user leave the control, so the client's data
    // is fetched by a direct call.
    DBE_CodigoExit(DBE_Codigo);
}

// Runs after each opening and picks the amounts by their VALOR_ prefix, so a new amount column in
// the query gets the format if it keeps that prefix. The situation text and the head-office number
// are not touched.
void TF_Solicita_Alteracao_Limite_Credito_Detalhe::Q_Situacao_ClienteAfterOpen(Query &DataSet)
{
    for (int i = 0; i < DataSet.fieldCount(); ++i)
        if (DataSet.field(i).name().startsWith(QLatin1String("VALOR_")))
            DataSet.field(i).setDisplayFormat(QStringLiteral("#,###,###,##0.00"));
}

// Uses findField, so a table without this field is skipped instead of causing an error.
void TF_Solicita_Alteracao_Limite_Credito_Detalhe::ConfiguraMascaraValorSolicitado()
{
    if (MainTable)
        if (Field *f = MainTable->findField(QStringLiteral("VALOR_SOLICITADO")))
            f->setDisplayFormat(QStringLiteral("###,###,##0.00"));
}

// Chooses captions and mask for a person ("F") or a company ("J"). The "0" in the second mask
// section says that the stored number comes without punctuation; DBTextMascara also copes with
// numbers that have it.
void TF_Solicita_Alteracao_Limite_Credito_Detalhe::ConfiguraTipoPessoa(const QString &tipoPessoa)
{
    QString mascara;
    if (tipoPessoa == QLatin1String("F")) {
        lblCGC->setText(QStringLiteral("CPF "));
        lblRazaoSocial->setText(QStringLiteral("Nome "));
        mascara = QStringLiteral("999.999.999-99;0;_");
    } else if (tipoPessoa == QLatin1String("J")) {
        lblCGC->setText(QStringLiteral("CNPJ "));
        lblRazaoSocial->setText(QStringLiteral("Razão Social "));
        mascara = QStringLiteral("99.999.999/9999-99;0;_");
    } else {
        // Any other type, including an empty one, keeps the captions and mask already set.
        // FormShow relies on this for a new request: DBE_CodigoExit has configured them from the
        // client, while the row's own TIPO_PESSOA may still be empty.
        return;
    }
    // The registration number of the row shows in the person type's layout.
    static_cast<DBTextMascara *>(DBE_CGC)->setMascara(mascara);
}
