/*
 * Finds Brazilian postcodes and their addresses through a SOAP service and copies what it learns
 * into the local city and postcode tables. A lookup by postcode goes through Consulta, which fills
 * Dados from the first answer and then has SincronizaTabelas store it. A search by address fills
 * the grid, and Pesquisa sends the chosen row back through Consulta. Both kinds of request need a
 * client, the session text and a key hashed from database, company and service code. Dados holds a
 * single result, so a new Consulta wipes the one before.
 */
#include "U_CEP.h"

#include "services/CepContracts.h"
#include "services/CepPorts.h"
#include "services/CepRegistration.h"

#include "framework/FuncoesBanco.h"
#include "platform/core/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/settings/ServiceSettings.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/HandlerGuard.h"
#include "platform/ui/SpeedButton.h"

#include <QAction>
#include <QCryptographicHash>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include <climits>

TF_CEP *F_CEP = nullptr;

namespace {

// The queries and the transaction in SincronizaTabelas all name this one database; a query under
// another name would not belong to that transaction.
const QString kBancoPadrao = QStringLiteral("Data_Base");

// The longest wait for the postcode service's whole answer: the form waits for it.
constexpr int kTempoLimite = 15000;

// Puts the hyphen after the fifth character, so "01310100" becomes "01310-100". Text shorter than
// five characters comes back unchanged, because there is no position 5 to insert at.
QString hifenado(const QString &cep)
{
    QString out = cep;
    if (out.size() >= 5)
        out.insert(5, QLatin1Char('-'));
    return out;
}

// Makes a line edit that turns typed text into upper case. It listens to textEdited, which fires
// for user edits but not for setText, so the correction inside the handler does not trigger the
// handler again.
QLineEdit *editMaiusculo(QWidget *parent, const QString &name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString &text) {
        const QString upper = text.toUpper();
        if (upper != text) {
            // setText moves the cursor to the end, so its position is saved and put back;
            // otherwise typing in the middle of a word would jump to the end after a lower-case
            // letter.
            const int pos = edit->cursorPosition();
            edit->setText(upper);
            edit->setCursorPosition(pos);
        }
    });
    return edit;
}

// Frees the objects of a service answer.
template <class List>
struct AnswerGuard
{
    // A reference, so the guard has to be declared after the list it watches: locals are destroyed
    // in reverse order, and the list must still exist when the guard runs.
    List &list;
    ~AnswerGuard() { qDeleteAll(list.items()); }
};

} // namespace

void registerWS_CEP()
{
    cep::registerIKWQCep();
}

void unregisterWS_CEP()
{
    cep::unregisterIKWQCep();
}

// An address passed in is used as it is and the host setting is not read. Either way the client
// gets the same time limit, so no caller has to set it.
std::unique_ptr<cep::IKWQCep> GetIKWQCep(const QString &address)
{
    QString endpoint = address;
    if (endpoint.isEmpty()) {
        QString host = librarySetting(QStringLiteral("KOVRA_CEP_HOST"));
        if (host.isEmpty())
            throw Error(QStringLiteral("Endereço do serviço de CEP não configurado."));
        // The path added below starts with a slash, so trailing slashes on the host are dropped
        // first, however many there are.
        while (host.endsWith(QLatin1Char('/')))
            host.chop(1);
        endpoint = host + QStringLiteral("/WS/ConsultaCepWS.dll/soap/IKWQCep");
    }
    auto client = std::make_unique<cep::IKWQCep>(QUrl(endpoint));
    client->transport().setTimeout(kTempoLimite);
    return client;
}

// Wraps the text, encodes it as UTF-8 and hashes the bytes. toHex gives lower-case digits, hence
// the final toUpper. Both requests to the service pass the same input, ChaveBancoEmpresa followed
// by CodigoServicoCep, and the order matters because it changes the digest.
QString GeraChaveHash(const QString &texto)
{
    const QString embrulhado = librarySetting(QStringLiteral("KOVRA_CEP_CHAVE_PREFIXO"), QStringLiteral("KW")) + texto
        + librarySetting(QStringLiteral("KOVRA_CEP_CHAVE_SUFIXO"), QStringLiteral("CEPKWQ1"));
    return QString::fromLatin1(QCryptographicHash::hash(embrulhado.toUtf8(), QCryptographicHash::Md5).toHex()).toUpper();
}

QString CodigoServicoCep()
{
    return librarySetting(QStringLiteral("KOVRA_CEP_CODIGO_SERVICO"), QStringLiteral("C"));
}

// The company is the one GET_EMPRESA reports for the database session, so the value can change
// when that company changes. It is queried anew for each request and not kept.
QString ChaveBancoEmpresa()
{
    Query q(kBancoPadrao);
    q.sql().setText(QStringLiteral(
        "SELECT SUBSTR(UPPER(SYS_CONTEXT('USERENV', 'DB_NAME')), 1, 100) || SUBSTR(KOVRA.SO_NUMERO(E.CGC), 1, 100) CHAVE\n"
        "  FROM KOVRA_FIS.EMPRESA E\n"
        " WHERE E.CODIGO_EMPRESA = KOVRA.PKG_KOVRA.GET_EMPRESA"));
    q.open();
    return q.isEmpty() ? QString() : q.fieldByName(QStringLiteral("CHAVE")).asString();
}

QString InfoSessao()
{
    Query q(kBancoPadrao);
    q.sql().setText(QStringLiteral(
        "SELECT 'SR:' || SYS_CONTEXT('USERENV', 'SERVER_HOST') || ' CL:' || SYS_CONTEXT('USERENV', 'HOST') ||\n"
        "       ' DB:' || SYS_CONTEXT('USERENV', 'DB_NAME') || ' U:' || SYS_CONTEXT('USERENV', 'OS_USER') ||\n"
        "       ' UC:' || SYS_CONTEXT('USERENV', 'SESSION_USER') INFO\n"
        "  FROM DUAL"));
    q.open();
    return q.isEmpty() ? QString() : q.fieldByName(QStringLiteral("INFO")).asString();
}

// Builds the form in code and wires its signals. The lambdas call the virtual handlers when the
// signal fires, so a subclass that overrides a handler has its version run.
TF_CEP::TF_CEP(QObject *owner) : Form(owner)
{
    setObjectName(QStringLiteral("F_CEP"));
    setWindowTitle(QStringLiteral("Pesquisa CEP"));
    setKeyPreview(true);
    resize(640, 420);

    auto *layout = new QVBoxLayout(this);
    auto *toolbar = new QHBoxLayout;
    B_OK = new SpeedButton(QStringLiteral("B_OK"), QStringLiteral("&OK"), QString(), this);
    B_Cancela = new SpeedButton(QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"), QString(), this);
    B_Localiza = new SpeedButton(QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"), QString(), this);
    toolbar->addWidget(B_OK);
    toolbar->addWidget(B_Cancela);
    toolbar->addWidget(B_Localiza);
    toolbar->addStretch();
    layout->addLayout(toolbar);

    auto *campos = new QFormLayout;
    edtMunic = editMaiusculo(this, QStringLiteral("edtMunic"));
    edtUf = editMaiusculo(this, QStringLiteral("edtUf"));
    edtEnd = editMaiusculo(this, QStringLiteral("edtEnd"));
    edtBairro = editMaiusculo(this, QStringLiteral("edtBairro"));
    spnLimite = new QSpinBox(this);
    spnLimite->setObjectName(QStringLiteral("spnLimite"));
    spnLimite->setRange(INT_MIN, INT_MAX);
    spnLimite->setValue(30);
    campos->addRow(QStringLiteral("Município"), edtMunic);
    campos->addRow(QStringLiteral("UF"), edtUf);
    campos->addRow(QStringLiteral("Endereço"), edtEnd);
    campos->addRow(QStringLiteral("Bairro"), edtBairro);
    campos->addRow(QStringLiteral("Limitar ao máximo"), spnLimite);
    layout->addLayout(campos);

    // The column order is a contract: B_LocalizaClick appends its values in this order, and
    // Pesquisa reads the postcode from column 0.
    CDS = new QStandardItemModel(0, 5, this);
    CDS->setObjectName(QStringLiteral("CDS"));
    CDS->setHorizontalHeaderLabels({QStringLiteral("CEP"), QStringLiteral("Endereco"), QStringLiteral("Bairro"),
                                    QStringLiteral("Municipio"), QStringLiteral("UF")});
    cxGrid1 = new QTableView(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setModel(CDS);
    // The grid is for choosing only: cells cannot be edited and one whole row is selected at a
    // time, which lets Pesquisa work from the current row alone.
    cxGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    cxGrid1->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(cxGrid1, 1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Pesquisar1 = PopupMenu1->addAction(QStringLiteral("&Localizar"));
    Pesquisar1->setObjectName(QStringLiteral("Pesquisar1"));
    Pesquisar1->setShortcut(QKeySequence(Qt::Key_F3));
    OK1 = PopupMenu1->addAction(QStringLiteral("OK"));
    OK1->setObjectName(QStringLiteral("OK1"));
    OK1->setShortcut(QKeySequence(Qt::Key_Return));
    Cancela1 = PopupMenu1->addAction(QStringLiteral("Cancela"));
    Cancela1->setObjectName(QStringLiteral("Cancela1"));
    Cancela1->setShortcut(QKeySequence(Qt::Key_Escape));
    // Limits each shortcut to the focus of the widget the action belongs to, instead of the whole
    // window, which is Qt's default.
    for (QAction *a : {Pesquisar1, OK1, Cancela1})
        a->setShortcutContext(Qt::WidgetShortcut);
    setPopupMenu(this, PopupMenu1);

    connectGuarded(B_Localiza, &QAbstractButton::clicked, this, [this] { B_LocalizaClick(B_Localiza); });
    connectGuarded(B_OK, &QAbstractButton::clicked, this, [this] { B_OKClick(B_OK); });
    connectGuarded(B_Cancela, &QAbstractButton::clicked, this, [this] { B_CancelaClick(B_Cancela); });
    connectGuarded(cxGrid1, &QAbstractItemView::doubleClicked, this, [this] { cxGrid1DBTableView1DblClick(cxGrid1); });
    connectGuarded(Pesquisar1, &QAction::triggered, this, [this] { Pesquisar1Click(Pesquisar1); });
    connectGuarded(OK1, &QAction::triggered, this, [this] { OK1Click(OK1); });
    connectGuarded(Cancela1, &QAction::triggered, this, [this] { Cancela1Click(Cancela1); });
}

// Nothing to free by hand: the widgets, the model and the menu are children of the form, and Qt
// deletes them with it.
TF_CEP::~TF_CEP() = default;

void TF_CEP::Inicializa()
{
    Dados = TDadosCEP();
}

// Checks the text, asks the service, copies the first answer into Dados and stores it locally.
// Dados is emptied before the check, so after -1 it holds no earlier address. " 01310-100 " is
// trimmed, loses its hyphen and is sent as "01310100"; "1310100" has seven digits and returns -1
// without a request.
int TF_CEP::Consulta(const QString &pCEP)
{
    Inicializa();
    // Callers pass "99999-999"; eight digits are taken as they are, anything
    // else is no postcode and is not sent.
    static const QRegularExpression comHifen(QStringLiteral("^[0-9]{5}-[0-9]{3}$"));
    static const QRegularExpression semHifen(QStringLiteral("^[0-9]{8}$"));
    QString cep = pCEP.trimmed();
    if (comHifen.match(cep).hasMatch())
        cep.remove(5, 1);
    else if (!semHifen.match(cep).hasMatch())
        return -1;
    // Building the client and reading the session are inside the try as well, so an unset host or
    // a failing query also ends as 9.
    try {
        const std::unique_ptr<cep::IKWQCep> servico = GetIKWQCep();
        const QString info = InfoSessao();
        const QString chave = GeraChaveHash(ChaveBancoEmpresa() + CodigoServicoCep());
        soap::ObjectListOf<cep::CepStruct> lista = servico->ConsultaCep(chave, cep, info);
        AnswerGuard<soap::ObjectListOf<cep::CepStruct>> guard{lista};
        if (lista.isEmpty())
            return -1;
        // The answer may hold several entries; only the first is used. The object belongs to the
        // list and is deleted by the guard on return, so its values are copied into Dados here.
        const cep::CepStruct *primeiro = lista.first();
        if (!primeiro)
            return -1;
        Dados.CodigoMunicipio = primeiro->cod_munic();
        Dados.CEP = hifenado(primeiro->cep());
        Dados.Endereco = primeiro->endereco();
        Dados.UF = primeiro->uf();
        Dados.Municipio = primeiro->nome_munic();
        Dados.Bairro = primeiro->bairro();
        // Must come after the fields of Dados are set, since it reads them. If it throws, the
        // result is 9 although the service did answer.
        SincronizaTabelas();
        return 0;
    } catch (...) {
        return 9;
    }
}

// The city comes first because the postcode row refers to it by ID_CIDADE. Rows already present
// are left as they are; nothing is updated.
void TF_CEP::SincronizaTabelas()
{
    Database &db = Database::byName(kBancoPadrao);
    db.atomically([this] {
        Query cidade(kBancoPadrao);
        cidade.sql().setText(QStringLiteral("SELECT ID_CIDADE FROM KOVRA_FIN.CIDADE WHERE UF = :UF AND DESCRICAO = :DESCRICAO"));
        cidade.paramByName(QStringLiteral("UF")).setAsString(Dados.UF);
        cidade.paramByName(QStringLiteral("DESCRICAO")).setAsString(Dados.Municipio);
        cidade.open();
        double idCidade = 0;
        if (cidade.isEmpty()) {
            bool ok = false;
            // The code is parsed before a sequence number is drawn, so an empty or non-numeric
            // code throws before anything is written. A city that is already stored skips this
            // check.
            const double ibge = Dados.CodigoMunicipio.trimmed().toDouble(&ok);
            if (!ok)
                throw Error(QStringLiteral("'%1' não é um código de município válido").arg(Dados.CodigoMunicipio));
            idCidade = ProximoSequencial(QStringLiteral("KOVRA_FIN.SQ_CIDADE"));
            // ID_CIDADE is bound once but appears twice in the VALUES list, so CODIGO gets the
            // same number as the id.
            Query insere(kBancoPadrao);
            insere.sql().setText(QStringLiteral(
                "INSERT INTO KOVRA_FIN.CIDADE (ID_CIDADE, CODIGO, DESCRICAO, UF, CODIGO_MUNICIPIO_IBGE)\n"
                "VALUES (:ID_CIDADE, :ID_CIDADE, :DESCRICAO, :UF, :CODIGO_MUNICIPIO_IBGE)"));
            insere.paramByName(QStringLiteral("ID_CIDADE")).setAsFloat(idCidade);
            insere.paramByName(QStringLiteral("DESCRICAO")).setAsString(Dados.Municipio);
            insere.paramByName(QStringLiteral("UF")).setAsString(Dados.UF);
            insere.paramByName(QStringLiteral("CODIGO_MUNICIPIO_IBGE")).setAsFloat(ibge);
            insere.execSql();
        } else {
            idCidade = cidade.fieldByName(QStringLiteral("ID_CIDADE")).asFloat();
        }
        Dados.IDCidade = idCidade;

        Query cep(kBancoPadrao);
        cep.sql().setText(QStringLiteral("SELECT CEP FROM KOVRA_FIN.CEP WHERE CEP = :CEP"));
        // Dados.CEP has the hyphen, so the table is searched and filled with the "99999-999" form.
        cep.paramByName(QStringLiteral("CEP")).setAsString(Dados.CEP);
        cep.open();
        if (cep.isEmpty()) {
            Query insere(kBancoPadrao);
            insere.sql().setText(QStringLiteral("INSERT INTO KOVRA_FIN.CEP (CEP, LOGRADOURO, CODIGO_CIDADE, BAIRRO)\n"
                                                "VALUES (:CEP, :LOGRADOURO, :CODIGO_CIDADE, :BAIRRO)"));
            insere.paramByName(QStringLiteral("CEP")).setAsString(Dados.CEP);
            insere.paramByName(QStringLiteral("LOGRADOURO")).setAsString(Dados.Endereco);
            insere.paramByName(QStringLiteral("CODIGO_CIDADE")).setAsFloat(Dados.IDCidade);
            insere.paramByName(QStringLiteral("BAIRRO")).setAsString(Dados.Bairro);
            insere.execSql();
        }
    });
}

// Only the postcode is taken from the grid; the address is fetched again by Consulta, which also
// stores it. Without a current row the text is empty and Consulta returns -1. When the dialog is
// cancelled Consulta does not run, so Dados keeps its earlier content.
int TF_CEP::Pesquisa()
{
    if (showModal() != ModalResult::Ok)
        return -2;
    const QModelIndex atual = cxGrid1->currentIndex();
    const QString cep = atual.isValid() ? CDS->item(atual.row(), 0)->text() : QString();
    return Consulta(cep);
}

// Searches by the address fields and replaces the grid's rows. Nothing is caught here, and the old
// rows are removed only after the service has answered, so a failed request leaves the previous
// results on the screen.
void TF_CEP::B_LocalizaClick(QObject *)
{
    const std::unique_ptr<cep::IKWQCep> servico = GetIKWQCep();
    const QString info = InfoSessao();
    const QString chave = GeraChaveHash(ChaveBancoEmpresa() + CodigoServicoCep());
    soap::ObjectListOf<cep::CepStruct> lista = servico->ConsultaEndereco(
        chave, edtEnd->text(), edtBairro->text(), edtMunic->text(), edtUf->text(), spnLimite->value(), info);
    AnswerGuard<soap::ObjectListOf<cep::CepStruct>> guard{lista};
    CDS->removeRows(0, CDS->rowCount());
    for (const cep::CepStruct *e : lista) {
        if (!e)
            continue;
        QList<QStandardItem *> linha;
        for (const QString &valor : {hifenado(e->cep()), e->endereco(), e->bairro(), e->nome_munic(), e->uf()})
            linha << new QStandardItem(valor);
        // The model takes ownership of the items, so they are not deleted here.
        CDS->appendRow(linha);
    }
    // Makes the first hit current, so that OK straight after a search already has a row to return.
    if (CDS->rowCount() > 0)
        cxGrid1->setCurrentIndex(CDS->index(0, 0));
    cxGrid1->setFocus();
}

void TF_CEP::B_OKClick(QObject *)
{
    setModalResult(ModalResult::Ok);
}

void TF_CEP::B_CancelaClick(QObject *)
{
    setModalResult(ModalResult::Cancel);
}

// A double click on a row counts as choosing it: the click on B_OK closes the dialog, and Pesquisa
// then reads the current row.
void TF_CEP::cxGrid1DBTableView1DblClick(QObject *)
{
    B_OK->click();
}

// The menu actions press the matching button instead of repeating its work, so a disabled button
// also blocks its menu entry.
void TF_CEP::Pesquisar1Click(QObject *)
{
    B_Localiza->click();
}

void TF_CEP::OK1Click(QObject *)
{
    B_OK->click();
}

void TF_CEP::Cancela1Click(QObject *)
{
    B_Cancela->click();
}
