/*
 * Edits one price release held in the owning list's MainTable; the form keeps no row of its own,
 * and its controls write straight to that dataset through the list's data source. Leaving a code
 * edit turns the typed code into the internal key and name, then refreshes what hangs on it:
 * suggested table and condition, reference price, commercial agreement. The search buttons and F3
 * fill the same field and run the same exit handler, so typed and picked codes meet the same
 * checks. FormShow sets locks by dataset state and, when an order item is waiting in
 * vLiberacaoTelaPedido, replays it through those handlers. A failed check ends in pare, which is
 * meant not to return to its caller.
 */
#include "U_LiberacaoPrecoDetalhe.h"

#include "LiberacaoPrecoRegras.h"
#include "U_LiberacaoPreco.h"

#include "framework/C_PesquisaGlobal5.h"
#include "framework/FuncoesBanco.h"
#include "platform/core/Errors.h"
#include "platform/core/Format.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBCheckBox.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBText.h"
#include "platform/ui/HandlerGuard.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SpeedButton.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

// The constructor does not set this pointer; the destructor clears it only while it still names
// the form being destroyed.
TF_LiberacaoPrecoDetalhe *F_LiberacaoPrecoDetalhe = nullptr;

namespace {

const QString clienteInativo =
    QStringLiteral("Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ");
const QString agenteInativo =
    QStringLiteral("Atenção! Esse Agente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ");
const QString condicaoNaoAdmissivel =
    QStringLiteral("Esta Condição de Pagamento não está cadastrada para a tabela de preço informada !");

// Reads a key as a whole number, with null as 0. The queries and rules below take 0 as "not
// chosen", so a null never has to be bound. Going through asFloat drops any fraction toward zero
// and is exact up to 2^53.
qint64 inteiro(const Field &f)
{
    return f.isNull() ? 0 : qint64(f.asFloat());
}

// Shows the message, puts the focus back on the edit at fault and ends the running action through
// abortAction. Callers write no return after it and go on to read rows or values that the failed
// check found missing, so abortAction must leave by an exception.
void pare(const QString &texto, MessageIcon icone, QWidget *foco = nullptr)
{
    showMessage(texto, QString(), icone);
    // A header edit may be hidden or disabled when its exit handler is called from code, so the
    // focus moves only where it can land.
    if (foco && foco->isVisible() && foco->isEnabled())
        foco->setFocus();
    abortAction();
}

// Colours of the edits: editable, locked, and the condition of a table
// without conditions.
void pinta(QWidget *w, const char *cor)
{
    // Stores the colour name as a dynamic property and nothing more: it does not lock the widget,
    // so callers set read-only or enabled themselves.
    w->setProperty("corFundo", QString::fromLatin1(cor));
}

} // namespace

namespace {
// Gives the list that owns the form. qobject_cast yields null both for a null owner and for
// another class, and either one throws here, before the constructor can use the list's datasets.
TF_LiberacaoPreco *listaDona(QObject *owner)
{
    auto *lista = qobject_cast<TF_LiberacaoPreco *>(owner);
    if (!lista)
        throw Error(QStringLiteral("Erro interno: F_LiberacaoPrecoDetalhe pertence à lista de liberações de preço."));
    return lista;
}
} // namespace

// Builds the controls and wires their events; no data is read until the form is shown. m_fonte is
// taken from m_lista, and C++ initialises members in the order the class declares them, so m_lista
// must be declared first.
TF_LiberacaoPrecoDetalhe::TF_LiberacaoPrecoDetalhe(QObject *owner)
    : TF_DetailGrid5(owner), m_lista(listaDona(owner)), m_fonte(m_lista->DS_MainTable)
{
    setObjectName(QStringLiteral("F_LiberacaoPrecoDetalhe"));
    setWindowTitle(QStringLiteral("Detalhes da Liberação de Preço"));

    // Step one of resolveEntidade: from the entity code the user types to the internal ID_ENTIDADE
    // and the name to show.
    Q_Entidade = new Query(QStringLiteral("Data_Base"), this);
    Q_Entidade->sql().setText(
        QStringLiteral("SELECT ID_ENTIDADE, FANTASIA FROM KOVRA_VEN.ENTIDADE WHERE CODIGO_ENTIDADE = :CODIGO_ENTIDADE"));
    // Only the first row is read, so the ORDER BY makes the choice: NVL turns an empty column into
    // 0 and DESC puts filled ones ahead, with company weighing more than client. An agreement for
    // company 1 and no client sorts as (1, 0) and beats one for client 50 and no company, which
    // sorts as (0, 50). The second half of the UNION finds agreements of another client M whose
    // CGC is this client's CGC_MATRIZ, and needs INCLUIR_REDE = 1.
    qryAcordoComercial = new Query(QStringLiteral("Data_Base"), this);
    qryAcordoComercial->setObjectName(QStringLiteral("qryAcordoComercial"));
    // The most specific agreement: each of company, client, agent and
    // condition empty or the release's; a network agreement of the client's
    // head office counts for the client too.
    qryAcordoComercial->sql().setText(QStringLiteral(
        "SELECT A.DESCONTO_FIXO, A.DESCONTO_ACRESCIDO FROM (\n"
        "SELECT CD.DESCONTO_INSTRUCAO DESCONTO_FIXO, CD.DESCONTO_INSTRUCAO_ACRESCIDO DESCONTO_ACRESCIDO,\n"
        "       CD.CODIGO_EMPRESA, CD.CODIGO_CLIENTE, CD.CODIGO_REPRESENTANTE, CD.SEQUENCIAL_ESPECIE_COBRANCA,\n"
        "       CD.SEQUENCIAL_CONDICAO_PAGAMENTO\n"
        "  FROM KOVRA_VEN.CONDICAO_DESCONTO CD\n"
        " WHERE (CD.CODIGO_EMPRESA IS NULL OR CD.CODIGO_EMPRESA = NVL(:P_CODIGO_EMPRESA, 0))\n"
        "   AND (CD.CODIGO_CLIENTE IS NULL OR CD.CODIGO_CLIENTE = NVL(:P_CODIGO_CLIENTE, 0))\n"
        "   AND (CD.CODIGO_REPRESENTANTE IS NULL OR CD.CODIGO_REPRESENTANTE = NVL(:P_CODIGO_REPRESENTANTE, 0))\n"
        "   AND (CD.SEQUENCIAL_CONDICAO_PAGAMENTO IS NULL\n"
        "        OR CD.SEQUENCIAL_CONDICAO_PAGAMENTO = NVL(:P_CONDICAO_PAGAMENTO, 0))\n"
        "UNION ALL\n"
        "SELECT CD.DESCONTO_INSTRUCAO, CD.DESCONTO_INSTRUCAO_ACRESCIDO, CD.CODIGO_EMPRESA, CD.CODIGO_CLIENTE,\n"
        "       CD.CODIGO_REPRESENTANTE, CD.SEQUENCIAL_ESPECIE_COBRANCA, CD.SEQUENCIAL_CONDICAO_PAGAMENTO\n"
        "  FROM KOVRA_VEN.CONDICAO_DESCONTO CD\n"
        "  JOIN KOVRA_FIN.CLIENTE M ON M.CODIGO_CLIENTE = CD.CODIGO_CLIENTE\n"
        "  JOIN KOVRA_FIN.CLIENTE C ON C.CGC_MATRIZ = M.CGC AND C.CODIGO_CLIENTE <> M.CODIGO_CLIENTE\n"
        " WHERE CD.INCLUIR_REDE = 1\n"
        "   AND C.CODIGO_CLIENTE = NVL(:P_CODIGO_CLIENTE, 0)\n"
        "   AND (CD.CODIGO_EMPRESA IS NULL OR CD.CODIGO_EMPRESA = NVL(:P_CODIGO_EMPRESA, 0))\n"
        "   AND (CD.CODIGO_REPRESENTANTE IS NULL OR CD.CODIGO_REPRESENTANTE = NVL(:P_CODIGO_REPRESENTANTE, 0))\n"
        "   AND (CD.SEQUENCIAL_CONDICAO_PAGAMENTO IS NULL\n"
        "        OR CD.SEQUENCIAL_CONDICAO_PAGAMENTO = NVL(:P_CONDICAO_PAGAMENTO, 0))\n"
        ") A\n"
        " ORDER BY NVL(A.CODIGO_EMPRESA, 0) DESC, NVL(A.CODIGO_CLIENTE, 0) DESC, NVL(A.CODIGO_REPRESENTANTE, 0) DESC,\n"
        "          NVL(A.SEQUENCIAL_ESPECIE_COBRANCA, 0) DESC, NVL(A.SEQUENCIAL_CONDICAO_PAGAMENTO, 0) DESC"));

    // The helpers below tie each control to one column of the list's current row through m_fonte.
    // The controls start as children of the form and move to a panel when its layout takes them,
    // which is why FormShow can block them by disabling the panels.
    auto edit = [this](const char *nome, const QString &campo) {
        auto *e = new DBEdit(this);
        e->setObjectName(QLatin1String(nome));
        e->setDataSource(m_fonte);
        e->setDataField(campo);
        return e;
    };
    auto texto = [this](const char *nome, const QString &campo) {
        auto *t = new DBText(this);
        t->setObjectName(QLatin1String(nome));
        t->setDataSource(m_fonte);
        t->setDataField(campo);
        return t;
    };
    // Stores the tick as 1 or 0, the values that the SQL and the field tests in this form compare
    // with.
    auto chave = [this](const char *nome, const QString &titulo, const QString &campo) {
        auto *c = new DBCheckBox(titulo, this);
        c->setObjectName(QLatin1String(nome));
        c->setDataSource(m_fonte);
        c->setDataField(campo);
        c->setValueChecked(QStringLiteral("1"));
        c->setValueUnchecked(QStringLiteral("0"));
        return c;
    };
    auto botao = [this](const char *nome, const QString &dica) {
        return new SpeedButton(QLatin1String(nome), QStringLiteral("..."), dica, this);
    };

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *g1 = new QGridLayout(Panel1);
    DBEdit3 = edit("DBEdit3", QStringLiteral("CODIGO_ENTIDADE_REPRESENTANTE"));
    SpeedButton2 = botao("SpeedButton2", QStringLiteral("Pesquisa Representantes"));
    DBText3 = texto("DBText3", QStringLiteral("REPRESENTANTE"));
    DBEdit1 = edit("DBEdit1", QStringLiteral("CODIGO_ENTIDADE_CLIENTE"));
    SpeedButton8 = botao("SpeedButton8", QStringLiteral("Pesquisa Clientes"));
    DBText1 = texto("DBText1", QStringLiteral("CLIENTE"));
    ckhLiberarRede = chave("ckhLiberarRede", QStringLiteral("Liberar Rede"), QStringLiteral("REDE"));
    DBEdit5 = edit("DBEdit5", QStringLiteral("NUMERO_TABELA"));
    SpeedButton3 = botao("SpeedButton3", QStringLiteral("Pesquisa Tabela de Preços"));
    DBText5 = texto("DBText5", QStringLiteral("TABELA_PRECO"));
    DBEdit6 = edit("DBEdit6", QStringLiteral("CODIGO_CONDICAO_PAGAMENTO"));
    SpeedButton4 = botao("SpeedButton4", QStringLiteral("Pesquisa Condições de Pagamento"));
    DBText6 = texto("DBText6", QStringLiteral("CONDICAO_PAGAMENTO"));
    DBEdit2 = edit("DBEdit2", QStringLiteral("CODIGO_PRODUTO"));
    SpeedButton1 = botao("SpeedButton1", QStringLiteral("Pesquisa Produtos"));
    DBText2 = texto("DBText2", QStringLiteral("PRODUTO"));
    AdrockDBDateTimeEdit1 = new DBDateEdit(this);
    AdrockDBDateTimeEdit1->setObjectName(QStringLiteral("AdrockDBDateTimeEdit1"));
    AdrockDBDateTimeEdit1->setDataSource(m_fonte);
    AdrockDBDateTimeEdit1->setDataField(QStringLiteral("DATA_VENCIMENTO"));
    int linha = 0;
    // Adds one header row and moves linha on. It holds linha by reference, so the order of the
    // calls below is the order on screen: agent in row 0, client in 1, the network check box in 2,
    // and so on to the date in row 6.
    auto linhaCabecalho = [&](const QString &rotulo, QWidget *e, QWidget *b, QWidget *t) {
        g1->addWidget(new QLabel(rotulo, Panel1), linha, 0);
        g1->addWidget(e, linha, 1);
        // The date row has neither a search button nor a description, and passes null for both.
        if (b)
            g1->addWidget(b, linha, 2);
        if (t)
            g1->addWidget(t, linha, 3);
        ++linha;
    };
    linhaCabecalho(QStringLiteral("Representante"), DBEdit3, SpeedButton2, DBText3);
    linhaCabecalho(QStringLiteral("Cliente"), DBEdit1, SpeedButton8, DBText1);
    g1->addWidget(ckhLiberarRede, linha++, 1);
    linhaCabecalho(QStringLiteral("Tabela de Preço"), DBEdit5, SpeedButton3, DBText5);
    linhaCabecalho(QStringLiteral("Condição"), DBEdit6, SpeedButton4, DBText6);
    linhaCabecalho(QStringLiteral("Produto"), DBEdit2, SpeedButton1, DBText2);
    linhaCabecalho(QStringLiteral("Data"), AdrockDBDateTimeEdit1, nullptr, nullptr);
    grpAcordoComercial = new QGroupBox(QStringLiteral("Acordo Comercial"), Panel1);
    auto *ga = new QHBoxLayout(grpAcordoComercial);
    ga->addWidget(new QLabel(QStringLiteral("Desconto Fixo"), grpAcordoComercial));
    dblblDescontoFixo = new QLabel(grpAcordoComercial);
    dblblDescontoFixo->setObjectName(QStringLiteral("dblblDescontoFixo"));
    ga->addWidget(dblblDescontoFixo);
    ga->addWidget(new QLabel(QStringLiteral("%"), grpAcordoComercial));
    ga->addWidget(new QLabel(QStringLiteral("Valor Tabela"), grpAcordoComercial));
    lblVlrValorTabela = new QLabel(grpAcordoComercial);
    lblVlrValorTabela->setObjectName(QStringLiteral("lblVlrValorTabela"));
    ga->addWidget(lblVlrValorTabela);
    chkDescontoAcrescido = new QCheckBox(QStringLiteral("Desconto Acrescido"), grpAcordoComercial);
    // Shows the agreement's setting and is not bound to the release, so the user cannot change it.
    chkDescontoAcrescido->setEnabled(false);
    ga->addWidget(chkDescontoAcrescido);
    // Stays hidden until CarregaAcordoComercial finds an agreement.
    grpAcordoComercial->setVisible(false);
    // Spans the four header columns: label, edit, button and description.
    g1->addWidget(grpAcordoComercial, linha++, 0, 1, 4);
    formLayout()->addWidget(Panel1);

    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto *g2 = new QHBoxLayout(Panel2);
    g2->addWidget(new QLabel(QStringLiteral("Quantidade Prevista"), Panel2));
    // The quantity sits alone in its panel, so that ExibeQuantidadePrevista can hide label and
    // edit in one step.
    DBEdit9 = edit("DBEdit9", QStringLiteral("PESO_MINIMO_LIBERACAO"));
    g2->addWidget(DBEdit9);
    formLayout()->addWidget(Panel2);

    Panel3 = new QFrame(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    auto *g3 = new QGridLayout(Panel3);
    DBText4 = texto("DBText4", QStringLiteral("PRECO_ANTERIOR"));
    Label6 = new QLabel(QStringLiteral("Preço Liberado"), Panel3);
    Label6->setObjectName(QStringLiteral("Label6"));
    DBEdit4 = edit("DBEdit4", QStringLiteral("PRECO_LIBERADO"));
    DBChk_VendaLiberada = chave("DBChk_VendaLiberada", QStringLiteral("Forçar Venda Liberada"), QStringLiteral("VENDA_LIBERADA"));
    DBChk_VendaLiberada->setToolTip(QStringLiteral(
        "A venda para o produto ficará liberada, independentemente de estar bloqueada na tabela de preços"));
    DBText8 = texto("DBText8", QStringLiteral("PRECO_CUSTO_ANTERIOR"));
    DBEdit8 = edit("DBEdit8", QStringLiteral("PRECO_CUSTO_LIBERADO"));
    cxDBCheckBox1 = chave("cxDBCheckBox1", QStringLiteral("Altera Preço Custo"), QStringLiteral("ALTERA_PRECO_CUSTO"));
    DBEdit7 = edit("DBEdit7", QStringLiteral("COMISSAO"));
    AdrockDBCheckBox1 = chave("AdrockDBCheckBox1", QStringLiteral("Altera Comissão"), QStringLiteral("ALTERA_COMISSAO"));
    DBText7 = texto("DBText7", QStringLiteral("USUARIO"));
    g3->addWidget(new QLabel(QStringLiteral("Preço Anterior"), Panel3), 0, 0);
    g3->addWidget(DBText4, 0, 1);
    g3->addWidget(Label6, 1, 0);
    g3->addWidget(DBEdit4, 1, 1);
    g3->addWidget(DBChk_VendaLiberada, 1, 2);
    g3->addWidget(new QLabel(QStringLiteral("Preço Custo Anterior"), Panel3), 2, 0);
    g3->addWidget(DBText8, 2, 1);
    g3->addWidget(new QLabel(QStringLiteral("Preço Custo Liberado"), Panel3), 3, 0);
    g3->addWidget(DBEdit8, 3, 1);
    g3->addWidget(cxDBCheckBox1, 3, 2);
    g3->addWidget(new QLabel(QStringLiteral("Comissão"), Panel3), 4, 0);
    g3->addWidget(DBEdit7, 4, 1);
    g3->addWidget(AdrockDBCheckBox1, 4, 2);
    g3->addWidget(new QLabel(QStringLiteral("Usuário Liberação"), Panel3), 5, 0);
    g3->addWidget(DBText7, 5, 1);
    formLayout()->addWidget(Panel3);

    // Exit handlers are the place where typed values are checked. DBEdit7 and DBEdit8 get none,
    // since aplicaChave governs them through their check boxes.
    auto saida = [](QWidget *w, std::function<void(QObject *)> f) { controlEvents(w).onExit = std::move(f); };
    saida(DBEdit3, [this](QObject *s) { DBEdit3Exit(s); });
    saida(DBEdit1, [this](QObject *s) { DBEdit1Exit(s); });
    saida(DBEdit5, [this](QObject *s) { DBEdit5Exit(s); });
    saida(DBEdit6, [this](QObject *s) { DBEdit6Exit(s); });
    saida(DBEdit2, [this](QObject *s) { DBEdit2Exit(s); });
    saida(AdrockDBDateTimeEdit1, [this](QObject *s) { AdrockDBDateTimeEdit1Exit(s); });
    saida(DBEdit9, [this](QObject *s) { DBEdit9Exit(s); });
    saida(DBEdit4, [this](QObject *s) { DBEdit4Exit(s); });
    // Takes a member function pointer so the five code edits share one adapter. The lambda
    // captures nothing, hence the form comes in as self.
    auto tecla = [](QWidget *w, void (TF_LiberacaoPrecoDetalhe::*f)(QObject *, int, Qt::KeyboardModifiers, bool &),
                    TF_LiberacaoPrecoDetalhe *self) {
        controlEvents(w).onKeyDown = [self, f](QObject *s, int key, Qt::KeyboardModifiers shift, bool &handled) {
            (self->*f)(s, key, shift, handled);
        };
    };
    tecla(DBEdit3, &TF_LiberacaoPrecoDetalhe::DBEdit3KeyDown, this);
    tecla(DBEdit1, &TF_LiberacaoPrecoDetalhe::DBEdit1KeyDown, this);
    tecla(DBEdit5, &TF_LiberacaoPrecoDetalhe::DBEdit5KeyDown, this);
    tecla(DBEdit6, &TF_LiberacaoPrecoDetalhe::DBEdit6KeyDown, this);
    tecla(DBEdit2, &TF_LiberacaoPrecoDetalhe::DBEdit2KeyDown, this);
    // Qt emits clicked for a user's click but not for setChecked, so a check box that changes
    // because the dataset moved to another row does not run these handlers and writes no field.
    connectGuarded(AdrockDBCheckBox1, &QAbstractButton::clicked, this, [this] { AdrockDBCheckBox1Click(AdrockDBCheckBox1); });
    connectGuarded(cxDBCheckBox1, &QAbstractButton::clicked, this, [this] { cxDBCheckBox1Click(cxDBCheckBox1); });
    connectGuarded(SpeedButton2, &QAbstractButton::clicked, this, [this] { SpeedButton2Click(SpeedButton2); });
    connectGuarded(SpeedButton8, &QAbstractButton::clicked, this, [this] { SpeedButton8Click(SpeedButton8); });
    connectGuarded(SpeedButton3, &QAbstractButton::clicked, this, [this] { SpeedButton3Click(SpeedButton3); });
    connectGuarded(SpeedButton4, &QAbstractButton::clicked, this, [this] { SpeedButton4Click(SpeedButton4); });
    connectGuarded(SpeedButton1, &QAbstractButton::clicked, this, [this] { SpeedButton1Click(SpeedButton1); });
    FirstTabField = DBEdit3;
}

// Another detail may have been created since, and the global pointer would then name that one;
// clearing it without the test would lose a live form.
TF_LiberacaoPrecoDetalhe::~TF_LiberacaoPrecoDetalhe()
{
    if (F_LiberacaoPrecoDetalhe == this)
        F_LiberacaoPrecoDetalhe = nullptr;
}

// The row being edited belongs to the list. Changing, clearing or posting through this reference
// acts on the dataset the list itself shows.
Query &TF_LiberacaoPrecoDetalhe::tabela() const
{
    return *m_lista->MainTable;
}

// True for a release being inserted. The reference price is looked up only in this state, so a
// stored release keeps the earlier price it was saved with.
bool TF_LiberacaoPrecoDetalhe::novo() const
{
    return tabela().state() == DatasetState::Insert;
}

namespace {
// Exit handlers also run while a row is merely being viewed, so they ask this before writing a
// field.
bool editando(const Query &q)
{
    return q.state() == DatasetState::Edit || q.state() == DatasetState::Insert;
}
} // namespace

// Locks or frees the fields that identify the release: agent, client, table, condition, product,
// quantity and date. Prices and commission stay open. Disabling the search buttons also stops F3,
// because pesquisaComF3 tests the button and not the edit.
void TF_LiberacaoPrecoDetalhe::travaCabecalho(bool travado)
{
    for (DBEdit *e : {DBEdit3, DBEdit1, DBEdit5, DBEdit6, DBEdit2, DBEdit9})
        e->setReadOnly(travado);
    AdrockDBDateTimeEdit1->setReadOnly(travado);
    for (SpeedButton *b : {SpeedButton2, SpeedButton8, SpeedButton3, SpeedButton4, SpeedButton1})
        b->setEnabled(!travado);
}

// Couples a check box to the value it permits. A tick opens the edit; without one the edit is
// closed and the field set to 0, so that no value remains behind an unticked box. For example, a
// commission of 3 becomes 0 when "Altera Comissão" is unticked.
void TF_LiberacaoPrecoDetalhe::aplicaChave(DBCheckBox *chave, DBEdit *edit, const QString &campo, bool focar)
{
    if (chave->isChecked()) {
        edit->setEnabled(true);
        pinta(edit, "clWindow");
        if (focar && edit->isVisible())
            edit->setFocus();
    } else {
        edit->setEnabled(false);
        pinta(edit, "clBtnFace");
        // Outside edit and insert the row is only on display, and just the look of the edit
        // changes.
        if (editando(tabela()))
            tabela().fieldByName(campo).setValue(0);
    }
}

// Prepares the form for the current row. The order matters: header locks come first, then the
// order item, whose handlers may lock the condition again, then the read-only rule, which reads
// the item number just loaded.
void TF_LiberacaoPrecoDetalhe::FormShow(QObject *Sender)
{
    TF_DetailGrid5::FormShow(Sender);
    // A stored release keeps its identity, so its header is locked; a new one is open. In any
    // other state the locks stay as they were.
    if (tabela().state() == DatasetState::Edit)
        travaCabecalho(true);
    else if (novo())
        travaCabecalho(false);
    // Brings both edits in line with the row's check boxes while Ativo is still unset. In edit or
    // insert this already writes 0 to a field whose box is unticked.
    aplicaChave(AdrockDBCheckBox1, DBEdit7, QStringLiteral("COMISSAO"), true);
    aplicaChave(cxDBCheckBox1, DBEdit8, QStringLiteral("PRECO_CUSTO_LIBERADO"), true);
    Ativo = true;
    // Showing a stored release keeps its forecast quantity: the order detail
    // finds the release of an item again by it.
    ExibeQuantidadePrevista(tabela().fieldByName(QStringLiteral("VARIACAO_UNIDADE_VENDIDA")).asInteger() == 1, false);
    if (!vLiberacaoTelaPedido.empty())
        CarregaLiberacaoTelaPedido();
    // A release made from an order item is only looked at from the list on screen.
    const bool somenteConsulta =
        m_lista->isVisible() && !tabela().fieldByName(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO")).isNull();
    for (QFrame *p : {Panel1, Panel2, Panel3})
        p->setEnabled(!somenteConsulta);
    // In Qt isEnabled is also false when a parent is disabled, so this skips the focus both for a
    // read-only release and for one loaded from an order, whose edit was disabled by itself.
    if (DBEdit3->isEnabled() && DBEdit3->isVisible())
        DBEdit3->setFocus();
    // Comes last because client, agent and condition may just have been filled from the order
    // item.
    CarregaAcordoComercial();
}

// From here until the next FormShow, clicks on the two check boxes change neither edit nor field.
void TF_LiberacaoPrecoDetalhe::FormClose(QObject *Sender, CloseAction &Action)
{
    TF_DetailGrid5::FormClose(Sender, Action);
    Ativo = false;
}

// Copies the first waiting order item into the row; FormShow has checked that there is one. A
// release in edit takes over only the released price. A new one is filled in the order a user
// would type it, running each exit handler after its field, because later lookups need the keys
// that earlier ones store.
void TF_LiberacaoPrecoDetalhe::CarregaLiberacaoTelaPedido()
{
    const TLiberacaoTelaPedido &r = vLiberacaoTelaPedido.front();
    Query &t = tabela();
    auto campo = [&t](const char *nome) -> Field & { return t.fieldByName(QLatin1String(nome)); };
    if (t.state() == DatasetState::Edit) {
        campo("PRECO_LIBERADO").setAsDecimal(r.PRECO_LIBERADO);
    } else if (t.state() == DatasetState::Insert) {
        campo("CODIGO_EMPRESA").setValue(r.CODIGO_EMPRESA);
        campo("CODIGO_ENTIDADE_REPRESENTANTE").setValue(r.CODIGO_REPRESENTANTE);
        DBEdit3Exit(DBEdit3);
        campo("CODIGO_ENTIDADE_CLIENTE").setValue(r.CODIGO_CLIENTE);
        DBEdit1Exit(DBEdit1);
        // Leaving the client edit may have suggested a table and a condition; the order's own
        // table now replaces the suggestion.
        campo("NUMERO_TABELA").setAsString(r.NUMERO_TABELA);
        DBEdit5Exit(DBEdit5);
        campo("CODIGO_PRODUTO").setValue(r.CODIGO_PRODUTO);
        // Looks up the product and, with the table already known, its reference price. The order's
        // prices are written after it so that they are not overwritten at this point.
        DBEdit2Exit(DBEdit2);
        campo("PRECO_ANTERIOR").setAsDecimal(r.PRECO_ANTERIOR);
        campo("PRECO_LIBERADO").setAsDecimal(r.PRECO_LIBERADO);
        campo("DATA_VENCIMENTO").setAsDateTime(QDateTime(r.DATA, QTime(0, 0)));
        campo("COMISSAO").setAsDecimal(r.COMISSAO);
        campo("ALTERA_COMISSAO").setValue(r.ALTERA_COMISSAO);
        campo("PRECO_CUSTO_ANTERIOR").setAsDecimal(r.PRECO_CUSTO_ANTERIOR);
        campo("PRECO_CUSTO_LIBERADO").setAsDecimal(r.PRECO_CUSTO_LIBERADO);
        campo("ALTERA_PRECO_CUSTO").setValue(r.ALTERA_PRECO_CUSTO);
        campo("VENDA_LIBERADA").setValue(r.VENDA_LIBERADA);
        campo("LIBERADO_PRECO_FORA_ALCADA").setValue(r.LIBERADO_PRECO_FORA_ALCADA);
        // With 0 the field stays null. FormShow takes a non-null item number as the mark of a
        // release made from an order item, so a stored 0 would make it read-only in the list.
        if (r.SEQUENCIAL_ITEM_PEDIDO != 0)
            campo("SEQUENCIAL_ITEM_PEDIDO").setValue(r.SEQUENCIAL_ITEM_PEDIDO);
        // DBEdit5Exit makes this edit read-only for a table whose TIPO_PRECO is "UN" and clears
        // the condition. Writing the order's condition then would put one on a table that takes
        // none.
        if (!DBEdit6->isReadOnly()) {
            campo("SEQUENCIAL_CONDICAO_PAGAMENTO").setValue(r.SEQUENCIAL_CONDICAO_PAGAMENTO);
            campo("CODIGO_CONDICAO_PAGAMENTO").setAsString(r.CODIGO_CONDICAO_PAGAMENTO);
            DBEdit6Exit(DBEdit6);
        }
        // Looks the reference up again now that the condition is known. If one is found, it
        // replaces PRECO_ANTERIOR, PRECO_CUSTO_ANTERIOR and VENDA_LIBERADA as set above; otherwise
        // the order's values stand.
        AdrockDBDateTimeEdit1Exit(AdrockDBDateTimeEdit1);
        // Stored whatever the table: the order detail finds the release
        // again by this quantity.
        campo("PESO_MINIMO_LIBERACAO").setAsDecimal(r.PESO_MINIMO_LIBERACAO);
        // The reference price may depend on the quantity, so it is looked up once more with the
        // one just stored. The price check follows, as it compares the released price with that
        // reference.
        DBEdit9Exit(DBEdit9);
        DBEdit4Exit(DBEdit4);
        B_Novo->setEnabled(false);
        Novo1->setEnabled(false);
    }
    // Applies to both states: what came from the order cannot be changed here. It has to follow
    // the exit handlers, since HabilitaCondicao may have just enabled SpeedButton4.
    for (DBEdit *e : {DBEdit3, DBEdit1, DBEdit5, DBEdit6, DBEdit2, DBEdit9}) {
        e->setEnabled(false);
        pinta(e, "clBtnFace");
    }
    AdrockDBDateTimeEdit1->setEnabled(false);
    for (SpeedButton *b : {SpeedButton2, SpeedButton8, SpeedButton3, SpeedButton4, SpeedButton1})
        b->setEnabled(false);
    // The released price and the forced sale remain for the user to decide.
    Label6->setEnabled(true);
    DBEdit4->setEnabled(true);
    DBChk_VendaLiberada->setEnabled(true);
}

// Turns a typed entity code into the agent's or client's own code and name. It takes two steps:
// entity code to ID_ENTIDADE, then ID_ENTIDADE to the code in tabelaCodigo. Typing 120 may give
// ID_ENTIDADE 875, and the row of tabelaCodigo with 875 gives the code to store. It returns true
// whenever it returns; a failure leaves through pare.
bool TF_LiberacaoPrecoDetalhe::resolveEntidade(const QString &campoEntidade, const QString &campoCodigo,
                                               const QString &campoNome, const QString &tabelaCodigo,
                                               const QString &colunaCodigo, bool aceitaZero,
                                               const QString &naoCadastrado, const QString &inativo, DBEdit *edit)
{
    Query &t = tabela();
    const Field &entidade = t.fieldByName(campoEntidade);
    // An emptied edit also empties the code and name taken from it, or the release would keep
    // pointing at the former entity.
    if (entidade.isNull()) {
        if (editando(t)) {
            t.fieldByName(campoCodigo).clear();
            t.fieldByName(campoNome).clear();
        }
        return true;
    }
    // Nothing is looked up for a row that is not being edited or that RegistroAlterado reports as
    // unchanged. A zero is passed over too, unless the caller accepts it as a code.
    if ((!aceitaZero && entidade.asFloat() == 0) || !RegistroAlterado(&t) || !editando(t))
        return true;
    Q_Entidade->close();
    Q_Entidade->paramByName(QStringLiteral("CODIGO_ENTIDADE")).setValue(entidade.value());
    Q_Entidade->open();
    const QVariant idEntidade = Q_Entidade->isEmpty() ? QVariant() : Q_Entidade->fieldByName(QStringLiteral("ID_ENTIDADE")).value();
    // An entity can exist without being an agent or client. Its code then comes back null and it
    // gets the same message as an unknown one.
    const QVariant codigo = idEntidade.isNull()
                                ? QVariant()
                                : BuscaValor(tabelaCodigo, colunaCodigo, QStringLiteral("ID_ENTIDADE"), QString(),
                                             idEntidade.toString());
    if (codigo.isNull())
        pare(naoCadastrado, MessageIcon::Warning, edit);
    t.fieldByName(campoCodigo).setValue(codigo);
    t.fieldByName(campoNome).setValue(Q_Entidade->fieldByName(QStringLiteral("FANTASIA")).value());
    // Tested after the fields are written, so the name is already in the row when the message
    // about the inactive entity appears.
    if (EntidadeAtiva(idEntidade.toDouble()) == 0)
        pare(inativo, MessageIcon::Error, edit);
    return true;
}

// Agent edit. A zero here is not looked up. The suggestions run before the agreement, because the
// agreement depends on the condition they may fill in; when the lookup stops in pare, neither
// runs.
void TF_LiberacaoPrecoDetalhe::DBEdit3Exit(QObject *)
{
    resolveEntidade(QStringLiteral("CODIGO_ENTIDADE_REPRESENTANTE"), QStringLiteral("CODIGO_REPRESENTANTE"),
                    QStringLiteral("REPRESENTANTE"), QStringLiteral("KOVRA_FIN.REPRESENTANTE"),
                    QStringLiteral("CODIGO_REPRESENTANTE"), false, QStringLiteral("Representante não cadastrado!"),
                    agenteInativo, DBEdit3);
    SugereTabelaCondicao();
    CarregaAcordoComercial();
}

// Client edit, working like the agent's except that zero is looked up as a code.
// SugereTabelaCondicao still treats a zero client as not chosen and suggests nothing for it.
void TF_LiberacaoPrecoDetalhe::DBEdit1Exit(QObject *)
{
    resolveEntidade(QStringLiteral("CODIGO_ENTIDADE_CLIENTE"), QStringLiteral("CODIGO_CLIENTE"), QStringLiteral("CLIENTE"),
                    QStringLiteral("KOVRA_FIN.CLIENTE"), QStringLiteral("CODIGO_CLIENTE"), true,
                    QStringLiteral("Cliente não cadastrado!"), clienteInativo, DBEdit1);
    SugereTabelaCondicao();
    CarregaAcordoComercial();
}

// Price table edit. Besides key and name, the table decides how the rest of the form behaves:
// whether a payment condition may be entered and whether the forecast quantity is asked for.
void TF_LiberacaoPrecoDetalhe::DBEdit5Exit(QObject *)
{
    Query &t = tabela();
    const QString numero = t.fieldByName(QStringLiteral("NUMERO_TABELA")).asString().trimmed();
    if (numero.isEmpty()) {
        if (editando(t)) {
            t.fieldByName(QStringLiteral("SEQUENCIAL_TABELA_PRECO")).clear();
            t.fieldByName(QStringLiteral("TABELA_PRECO")).clear();
        }
    } else if (numero != QLatin1String("0") && RegistroAlterado(&t) && editando(t)) {
        // When tables belong to companies, the number is searched within the release's company.
        // The parameter is bound only if the SQL text names it.
        const bool descentralizada = m_lista->tabelaPrecoDescentralizada();
        Query q(QStringLiteral("Data_Base"));
        q.sql().setText(QStringLiteral("SELECT SEQUENCIAL_TABELA_PRECO, DESCRICAO, TIPO_PRECO,\n"
                                       "       NVL(VARIACAO_UNIDADE_VENDIDA, 0) VARIACAO_UNIDADE_VENDIDA\n"
                                       "  FROM KOVRA_VEN.TABELA_PRECO WHERE NUMERO_TABELA = :NUMERO_TABELA")
                        + (descentralizada ? QStringLiteral(" AND CODIGO_EMPRESA = :CODIGO_EMPRESA") : QString()));
        q.paramByName(QStringLiteral("NUMERO_TABELA")).setAsString(numero);
        if (descentralizada)
            q.paramByName(QStringLiteral("CODIGO_EMPRESA")).setValue(t.fieldByName(QStringLiteral("CODIGO_EMPRESA")).value());
        q.open();
        if (q.isEmpty())
            pare(QStringLiteral("Tabela de preço não cadastrada!"), MessageIcon::Warning, DBEdit5);
        t.fieldByName(QStringLiteral("SEQUENCIAL_TABELA_PRECO")).setValue(q.fieldByName(QStringLiteral("SEQUENCIAL_TABELA_PRECO")).value());
        t.fieldByName(QStringLiteral("TABELA_PRECO")).setValue(q.fieldByName(QStringLiteral("DESCRICAO")).value());
        // A table of type "UN" takes no payment condition, so this call also clears one entered
        // earlier.
        HabilitaCondicao(q.fieldByName(QStringLiteral("TIPO_PRECO")).asString() != QLatin1String("UN"));
        ExibeQuantidadePrevista(q.fieldByName(QStringLiteral("VARIACAO_UNIDADE_VENDIDA")).asInteger() == 1);
    }
    CarregaAcordoComercial();
}

// Payment condition edit. It finds the key by code and then checks the condition against the
// client and the table.
void TF_LiberacaoPrecoDetalhe::DBEdit6Exit(QObject *)
{
    Query &t = tabela();
    auto campo = [&t](const char *nome) -> Field & { return t.fieldByName(QLatin1String(nome)); };
    const QString codigo = campo("CODIGO_CONDICAO_PAGAMENTO").asString().trimmed();
    if (codigo.isEmpty()) {
        if (editando(t)) {
            campo("CODIGO_CONDICAO_PAGAMENTO").clear();
            campo("CONDICAO_PAGAMENTO").clear();
            campo("SEQUENCIAL_CONDICAO_PAGAMENTO").clear();
        }
    } else if (editando(t)) {
        if (codigo != QLatin1String("0") && RegistroAlterado(&t)) {
            Query q(QStringLiteral("Data_Base"));
            q.sql().setText(QStringLiteral("SELECT SEQUENCIAL_CONDICAO_PAGAMENTO, DESCRICAO FROM KOVRA_VEN.CONDICAO_PAGAMENTO\n"
                                           " WHERE CODIGO_CONDICAO_PAGAMENTO = :CODIGO_CONDICAO_PAGAMENTO"));
            q.paramByName(QStringLiteral("CODIGO_CONDICAO_PAGAMENTO")).setAsString(codigo);
            q.open();
            // An unknown code stores null in key and name, so CondicaoAdmissivel below receives 0
            // as the condition.
            campo("SEQUENCIAL_CONDICAO_PAGAMENTO").setValue(q.isEmpty() ? QVariant() : q.fieldByName(QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO")).value());
            campo("CONDICAO_PAGAMENTO").setValue(q.isEmpty() ? QVariant() : q.fieldByName(QStringLiteral("DESCRICAO")).value());
        }
        // Runs on each exit while editing, even if the code was not touched, because the client or
        // the table may have changed since it was entered.
        if (!CondicaoAdmissivel(inteiro(campo("CODIGO_CLIENTE")), inteiro(campo("SEQUENCIAL_TABELA_PRECO")),
                                inteiro(campo("SEQUENCIAL_CONDICAO_PAGAMENTO")))) {
            // The fields must be cleared before pare, as nothing after it runs; the refused
            // condition would otherwise stay in the row.
            campo("SEQUENCIAL_CONDICAO_PAGAMENTO").clear();
            campo("CONDICAO_PAGAMENTO").clear();
            campo("CODIGO_CONDICAO_PAGAMENTO").clear();
            pare(condicaoNaoAdmissivel, MessageIcon::Warning, DBEdit6);
        }
    }
    CarregaAcordoComercial();
}

// Product edit. The product is looked up on each exit while editing, without asking
// RegistroAlterado. It is no criterion of the commercial agreement, so the agreement already
// loaded is used again and only its table value is worked out anew.
void TF_LiberacaoPrecoDetalhe::DBEdit2Exit(QObject *)
{
    Query &t = tabela();
    auto campo = [&t](const char *nome) -> Field & { return t.fieldByName(QLatin1String(nome)); };
    const QString codigo = campo("CODIGO_PRODUTO").asString().trimmed();
    if (editando(t)) {
        if (!codigo.isEmpty()) {
            Query q(QStringLiteral("Data_Base"));
            q.sql().setText(QStringLiteral("SELECT SEQUENCIAL_PRODUTO, DESCRICAO FROM KOVRA_VEN.PRODUTO\n"
                                           " WHERE CODIGO_PRODUTO = :CODIGO_PRODUTO"));
            q.paramByName(QStringLiteral("CODIGO_PRODUTO")).setAsString(codigo);
            q.open();
            if (q.isEmpty())
                pare(QStringLiteral("Produto não cadastrado!"), MessageIcon::Warning, DBEdit2);
            campo("SEQUENCIAL_PRODUTO").setValue(q.fieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).value());
            campo("PRODUTO").setValue(q.fieldByName(QStringLiteral("DESCRICAO")).value());
        } else {
            campo("SEQUENCIAL_PRODUTO").clear();
            campo("PRODUTO").clear();
        }
    }
    // Must precede the value shown below: it may store a new PRECO_ANTERIOR, which that value is
    // computed from.
    AdrockDBDateTimeEdit1Exit(AdrockDBDateTimeEdit1);
    // CarregaAcordoComercial leaves its query open on the first row, and this reads from there.
    // With no agreement, zeros go in and the label lies in a hidden group.
    const bool acordo = qryAcordoComercial->isActive() && !qryAcordoComercial->isEmpty();
    ExibeValorTabela(acordo ? qryAcordoComercial->fieldByName(QStringLiteral("DESCONTO_ACRESCIDO")).asInteger() : 0,
                     acordo ? qryAcordoComercial->fieldByName(QStringLiteral("DESCONTO_FIXO")).asDecimal() : Decimal(),
                     campo("PRECO_ANTERIOR").asDecimal());
}

// Fetches the reference price of a new release from table, product, condition and quantity; the
// date itself takes no part. The product and quantity exits and the loading from an order call it
// too. A new condition reaches the price at the next of these calls.
void TF_LiberacaoPrecoDetalhe::AdrockDBDateTimeEdit1Exit(QObject *)
{
    if (!novo())
        return;
    Query &t = tabela();
    auto campo = [&t](const char *nome) -> Field & { return t.fieldByName(QLatin1String(nome)); };
    const auto referencia = PrecoReferenciaTabela(
        inteiro(campo("SEQUENCIAL_TABELA_PRECO")), inteiro(campo("SEQUENCIAL_PRODUTO")),
        inteiro(campo("SEQUENCIAL_CONDICAO_PAGAMENTO")),
        m_quantidadeVisivel ? campo("PESO_MINIMO_LIBERACAO").asDecimal() : Decimal());
    // Without a reference the prices in the row are kept, not zeroed.
    if (!referencia)
        return;
    campo("PRECO_ANTERIOR").setAsDecimal(referencia->PRECO);
    campo("PRECO_CUSTO_ANTERIOR").setAsDecimal(referencia->PRECO_CUSTO);
    campo("VENDA_LIBERADA").setValue(referencia->VENDA_LIBERADA);
}

// The quantity may select another reference price, so leaving it repeats the same lookup as the
// date.
void TF_LiberacaoPrecoDetalhe::DBEdit9Exit(QObject *Sender)
{
    AdrockDBDateTimeEdit1Exit(Sender);
}

void TF_LiberacaoPrecoDetalhe::DBEdit4Exit(QObject *)
{
    // Warns only; the save decides.
    Query &t = tabela();
    // The permission goes in as a function because permiteForaFaixa rereads its query; that
    // happens only if VerificaAlcada calls it. An empty message means there is nothing to tell the
    // user.
    const ResultadoAlcada r = VerificaAlcada(t.fieldByName(QStringLiteral("PRECO_ANTERIOR")).asDecimal(),
                                             t.fieldByName(QStringLiteral("PRECO_LIBERADO")).asDecimal(), FaixasUsuario(),
                                             [this] { return m_lista->permiteForaFaixa(); });
    if (!r.mensagem.isEmpty())
        showMessage(r.mensagem, QString(), MessageIcon::Warning);
}

// Ativo is set only between FormShow and FormClose, so a click outside that span cannot zero the
// commission.
void TF_LiberacaoPrecoDetalhe::AdrockDBCheckBox1Click(QObject *)
{
    if (Ativo)
        aplicaChave(AdrockDBCheckBox1, DBEdit7, QStringLiteral("COMISSAO"), true);
}

// Works as the commission check box does, for the released cost price.
void TF_LiberacaoPrecoDetalhe::cxDBCheckBox1Click(QObject *)
{
    if (Ativo)
        aplicaChave(cxDBCheckBox1, DBEdit8, QStringLiteral("PRECO_CUSTO_LIBERADO"), true);
}

// Suggests a table and then a condition once both agent and client are known. The table goes first
// because the conditions on offer depend on it.
void TF_LiberacaoPrecoDetalhe::SugereTabelaCondicao()
{
    Query &t = tabela();
    if (!editando(t) || inteiro(t.fieldByName(QStringLiteral("CODIGO_ENTIDADE_REPRESENTANTE"))) == 0
        || inteiro(t.fieldByName(QStringLiteral("CODIGO_ENTIDADE_CLIENTE"))) == 0)
        return;
    SugereTabelaPreco();
    SugereCondicaoPagamento();
}

// Takes the client's own price table, the one marked PADRAO before the others, and replaces
// whatever table the row has. Only when the number is still empty does it try the agent's tables.
// Cancelled tables are left out in both searches, and an empty CANCELADO counts as not cancelled.
void TF_LiberacaoPrecoDetalhe::SugereTabelaPreco()
{
    Query &t = tabela();
    auto campo = [&t](const char *nome) -> Field & { return t.fieldByName(QLatin1String(nome)); };
    const bool descentralizada = m_lista->tabelaPrecoDescentralizada();
    // Ends in a line break so that the ORDER BY can follow it directly. It is empty when tables
    // are shared between companies, and then CODIGO_EMPRESA must not be bound.
    const QString daEmpresa = descentralizada ? QStringLiteral("   AND T.CODIGO_EMPRESA = :CODIGO_EMPRESA\n") : QString();
    auto toma = [&](Query &q) {
        campo("SEQUENCIAL_TABELA_PRECO").setValue(q.fieldByName(QStringLiteral("SEQUENCIAL_TABELA_PRECO")).value());
        campo("NUMERO_TABELA").setValue(q.fieldByName(QStringLiteral("NUMERO_TABELA")).value());
        campo("TABELA_PRECO").setValue(q.fieldByName(QStringLiteral("DESCRICAO")).value());
    };
    Query cliente(QStringLiteral("Data_Base"));
    cliente.sql().setText(QStringLiteral("SELECT T.SEQUENCIAL_TABELA_PRECO, T.NUMERO_TABELA, T.DESCRICAO\n"
                                         "  FROM KOVRA_FIN.CLIENTE_TABELA_PRECO CT\n"
                                         "  JOIN KOVRA_VEN.TABELA_PRECO T ON T.SEQUENCIAL_TABELA_PRECO = CT.SEQUENCIAL_TABELA_PRECO\n"
                                         " WHERE CT.CODIGO_CLIENTE = :CODIGO_CLIENTE\n"
                                         "   AND NVL(T.CANCELADO, 0) <> 1\n")
                          + daEmpresa + QStringLiteral(" ORDER BY NVL(CT.PADRAO, 0) DESC"));
    cliente.paramByName(QStringLiteral("CODIGO_CLIENTE")).setValue(inteiro(campo("CODIGO_CLIENTE")));
    if (descentralizada)
        cliente.paramByName(QStringLiteral("CODIGO_EMPRESA")).setValue(campo("CODIGO_EMPRESA").value());
    cliente.open();
    // The first row is enough: with no table marked PADRAO, any one of the client's is taken.
    if (!cliente.isEmpty())
        toma(cliente);
    if (campo("NUMERO_TABELA").asString().isEmpty() && inteiro(campo("CODIGO_REPRESENTANTE")) != 0) {
        Query agente(QStringLiteral("Data_Base"));
        agente.sql().setText(QStringLiteral("SELECT T.SEQUENCIAL_TABELA_PRECO, T.NUMERO_TABELA, T.DESCRICAO\n"
                                            "  FROM KOVRA_VEN.TABELA_PRECO_REPRESENTANTE TR\n"
                                            "  JOIN KOVRA_VEN.TABELA_PRECO T ON T.SEQUENCIAL_TABELA_PRECO = TR.SEQUENCIAL_TABELA_PRECO\n"
                                            " WHERE TR.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE\n"
                                            "   AND NVL(T.CANCELADO, 0) <> 1\n")
                             + daEmpresa);
        agente.paramByName(QStringLiteral("CODIGO_REPRESENTANTE")).setValue(inteiro(campo("CODIGO_REPRESENTANTE")));
        if (descentralizada)
            agente.paramByName(QStringLiteral("CODIGO_EMPRESA")).setValue(campo("CODIGO_EMPRESA").value());
        agente.open();
        // The agent's tables carry no default mark here, so one is suggested only if there is no
        // choice to make: one table is taken, two leave the field empty.
        if (agente.recordCount() == 1)
            toma(agente);
    }
}

// Suggests a condition only when it is clear which one: the single admissible condition, or else
// the one with PRINCIPAL = 1. Of three conditions where the second is PRINCIPAL, the second is
// taken; with none marked, the condition in the row stays untouched.
void TF_LiberacaoPrecoDetalhe::SugereCondicaoPagamento()
{
    Query &t = tabela();
    auto campo = [&t](const char *nome) -> Field & { return t.fieldByName(QLatin1String(nome)); };
    Query q(QStringLiteral("Data_Base"));
    q.sql().setText(SqlCondicoesAdmissiveis(inteiro(campo("CODIGO_CLIENTE")), inteiro(campo("SEQUENCIAL_TABELA_PRECO")))
                    + QStringLiteral("\n ORDER BY CP.SEQUENCIAL_CONDICAO_PAGAMENTO"));
    q.open();
    bool achou = q.recordCount() == 1;
    // locate also moves the query to the row it finds, and the fields below are read from that
    // row.
    if (!achou)
        achou = q.locate(QStringLiteral("PRINCIPAL"), 1);
    if (!achou)
        return;
    campo("CODIGO_CONDICAO_PAGAMENTO").setValue(q.fieldByName(QStringLiteral("CODIGO_CONDICAO_PAGAMENTO")).value());
    campo("CONDICAO_PAGAMENTO").setValue(q.fieldByName(QStringLiteral("DESCRICAO")).value());
    campo("SEQUENCIAL_CONDICAO_PAGAMENTO").setValue(q.fieldByName(QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO")).value());
}

// Opens or closes the payment condition. Closing it clears the three condition fields, putting the
// row into edit first if needed, since a table without conditions must not keep an earlier one.
void TF_LiberacaoPrecoDetalhe::HabilitaCondicao(bool habilitada)
{
    Query &t = tabela();
    if (!habilitada) {
        if (!editando(t))
            t.edit();
        t.fieldByName(QStringLiteral("CODIGO_CONDICAO_PAGAMENTO")).clear();
        t.fieldByName(QStringLiteral("CONDICAO_PAGAMENTO")).clear();
        t.fieldByName(QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO")).clear();
    }
    // Read-only is also the mark that CarregaLiberacaoTelaPedido tests before it writes the
    // order's condition; disabling the edit instead would break that test.
    DBEdit6->setReadOnly(!habilitada);
    pinta(DBEdit6, habilitada ? "clWindow" : "clMenu");
    SpeedButton4->setEnabled(habilitada);
}

// Shows or hides the forecast quantity. With limpa the row follows: hiding clears the quantity and
// stores 0 in VARIACAO_UNIDADE_VENDIDA, showing keeps the quantity and stores 1. Without limpa the
// row is left alone.
void TF_LiberacaoPrecoDetalhe::ExibeQuantidadePrevista(bool exibe, bool limpa)
{
    // Kept apart from the panel's own visibility, because in Qt isVisible is also false while the
    // form around it is hidden.
    m_quantidadeVisivel = exibe;
    Panel2->setVisible(exibe);
    Query &t = tabela();
    if (editando(t)) {
        if (!exibe && limpa)
            t.fieldByName(QStringLiteral("PESO_MINIMO_LIBERACAO")).clear();
        if (limpa)
            t.fieldByName(QStringLiteral("VARIACAO_UNIDADE_VENDIDA")).setValue(exibe ? 1 : 0);
    }
}

// Finds the agreement for the row's client, agent and condition and for the company chosen in the
// list, and shows its discount. The query stays open afterwards for DBEdit2Exit.
void TF_LiberacaoPrecoDetalhe::CarregaAcordoComercial()
{
    // Hidden first, so that finding nothing, or an error on the way, does not leave the previous
    // client's agreement on screen.
    grpAcordoComercial->setVisible(false);
    Query &t = tabela();
    qryAcordoComercial->close();
    // A field not yet filled goes in as 0, which still lets through agreements that leave that
    // column empty.
    qryAcordoComercial->paramByName(QStringLiteral("P_CODIGO_CLIENTE")).setValue(inteiro(t.fieldByName(QStringLiteral("CODIGO_CLIENTE"))));
    qryAcordoComercial->paramByName(QStringLiteral("P_CODIGO_REPRESENTANTE"))
        .setValue(inteiro(t.fieldByName(QStringLiteral("CODIGO_REPRESENTANTE"))));
    qryAcordoComercial->paramByName(QStringLiteral("P_CONDICAO_PAGAMENTO"))
        .setValue(inteiro(t.fieldByName(QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO"))));
    qryAcordoComercial->paramByName(QStringLiteral("P_CODIGO_EMPRESA")).setValue(m_lista->empresaEscolhida());
    qryAcordoComercial->open();
    if (qryAcordoComercial->isEmpty())
        return;
    const Decimal desconto = qryAcordoComercial->fieldByName(QStringLiteral("DESCONTO_FIXO")).asDecimal();
    const int acrescido = qryAcordoComercial->fieldByName(QStringLiteral("DESCONTO_ACRESCIDO")).asInteger();
    // Rounded for display only: 7.254 is shown as 7.25, while the value below is computed with
    // 7.254.
    dblblDescontoFixo->setText(formatDecimal(QStringLiteral("##0.00"), desconto.rounded(2)));
    chkDescontoAcrescido->setChecked(acrescido == 1);
    ExibeValorTabela(acrescido, desconto, t.fieldByName(QStringLiteral("PRECO_ANTERIOR")).asDecimal());
    grpAcordoComercial->setVisible(true);
}

// ValorTabelaAcordo does both the calculation and the formatting; the label takes its text as it
// comes.
void TF_LiberacaoPrecoDetalhe::ExibeValorTabela(int acrescido, const Decimal &desconto, const Decimal &preco)
{
    lblVlrValorTabela->setText(ValorTabelaAcordo(acrescido, desconto, preco));
}

// Runs a search and treats the pick as if it had been typed: focus, field, exit handler. A
// cancelled search changes nothing. resultado is the position, from 1, of the column whose value
// is returned, so it must match the SELECT list of the caller.
void TF_LiberacaoPrecoDetalhe::lookup(DBEdit *edit, const QString &sql, int resultado, int coluna, int operador,
                                      const QString &campo, const std::function<void()> &saida)
{
    if (edit->isVisible() && edit->isEnabled())
        edit->setFocus();
    const QVariant escolha = F_PesquisaGlobal5->Open(sql, resultado, coluna, operador, pgWordSearch, QString());
    if (escolha.isNull())
        return;
    Query &t = tabela();
    // The pick may come while the row is only being viewed, and the dataset has to be in edit
    // before the field is set.
    if (!editando(t))
        t.edit();
    t.fieldByName(campo).setValue(escolha);
    // Setting the field from code does not run the exit handler, and without it the key and name
    // would still be those of the former code.
    saida();
}

// The join with REPRESENTANTE offers only entities that are agents, those for which
// resolveEntidade can find an agent code. Inactive ones are not filtered out here; the exit
// handler reports them.
void TF_LiberacaoPrecoDetalhe::SpeedButton2Click(QObject *)
{
    lookup(DBEdit3,
           QStringLiteral("SELECT E.CODIGO_ENTIDADE \"Código\", E.FANTASIA \"Nome Fantasia\"\n"
                          "  FROM KOVRA_VEN.V_ENTIDADE E\n"
                          "  JOIN KOVRA_FIN.REPRESENTANTE R ON R.ID_ENTIDADE = E.ID_ENTIDADE"),
           1, 2, 3, QStringLiteral("CODIGO_ENTIDADE_REPRESENTANTE"), [this] { DBEdit3Exit(DBEdit3); });
}

// Offers the clients linked to the chosen agent. With no agent the filter is 0, so the agent
// should be picked first. DISTINCT keeps a client with several matching links to one line.
void TF_LiberacaoPrecoDetalhe::SpeedButton8Click(QObject *)
{
    const qint64 representante = inteiro(tabela().fieldByName(QStringLiteral("CODIGO_REPRESENTANTE")));
    lookup(DBEdit1,
           QStringLiteral("SELECT DISTINCT E.CODIGO_ENTIDADE \"Código\", E.FANTASIA \"Fantasia\", E.NOME \"Razão Social\",\n"
                          "       E.CPF_CNPJ \"CNPJ\"\n"
                          "  FROM KOVRA_FIN.CLIENTE C\n"
                          "  JOIN KOVRA_VEN.ENTIDADE E ON E.ID_ENTIDADE = C.ID_ENTIDADE\n"
                          "  JOIN KOVRA_FIN.CLIENTE_REPRESENTANTE CR ON CR.CODIGO_CLIENTE = C.CODIGO_CLIENTE\n"
                          " WHERE CR.CODIGO_REPRESENTANTE = %1\n"
                          " ORDER BY 2")
               .arg(representante),
           1, 2, 3, QStringLiteral("CODIGO_ENTIDADE_CLIENTE"), [this] { DBEdit1Exit(DBEdit1); });
}

// Offers the agent's tables that are not cancelled and, when tables belong to companies, only
// those of the chosen company. The two %1 marks sit in separate strings and each is filled before
// they are joined, so they cannot take each other's number.
void TF_LiberacaoPrecoDetalhe::SpeedButton3Click(QObject *)
{
    const qint64 representante = inteiro(tabela().fieldByName(QStringLiteral("CODIGO_REPRESENTANTE")));
    const bool descentralizada = m_lista->tabelaPrecoDescentralizada();
    lookup(DBEdit5,
           QStringLiteral("SELECT T.NUMERO_TABELA \"Número Tabela\", T.DESCRICAO \"Descrição\"\n"
                          "  FROM KOVRA_VEN.TABELA_PRECO T\n"
                          "  JOIN KOVRA_VEN.TABELA_PRECO_REPRESENTANTE TR ON TR.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO\n"
                          " WHERE TR.CODIGO_REPRESENTANTE = %1\n"
                          "   AND NVL(T.CANCELADO, 0) <> 1")
                   .arg(representante)
               + (descentralizada ? QStringLiteral("\n   AND T.CODIGO_EMPRESA = %1").arg(m_lista->empresaEscolhida())
                                  : QString()),
           1, 1, 3, QStringLiteral("NUMERO_TABELA"), [this] { DBEdit5Exit(DBEdit5); });
}

// Built on the same rule SQL as SugereCondicaoPagamento, so the list and the suggestion draw on
// the same conditions. The code is the second column here, hence resultado 2. The outer SELECT
// trims the rule's further columns, and DISTINCT drops lines that then look alike.
void TF_LiberacaoPrecoDetalhe::SpeedButton4Click(QObject *)
{
    Query &t = tabela();
    lookup(DBEdit6,
           QStringLiteral("SELECT DISTINCT A.DESCRICAO \"Descrição\", A.CODIGO_CONDICAO_PAGAMENTO \"Código\" FROM (\n")
               + SqlCondicoesAdmissiveis(inteiro(t.fieldByName(QStringLiteral("CODIGO_CLIENTE"))),
                                         inteiro(t.fieldByName(QStringLiteral("SEQUENCIAL_TABELA_PRECO"))))
               + QStringLiteral(") A"),
           2, 1, 3, QStringLiteral("CODIGO_CONDICAO_PAGAMENTO"), [this] { DBEdit6Exit(DBEdit6); });
}

// Offers products that have a price in the chosen table. EXISTS keeps a product with several price
// rows to one line, where a join would repeat it.
void TF_LiberacaoPrecoDetalhe::SpeedButton1Click(QObject *)
{
    const qint64 tabelaPreco = inteiro(tabela().fieldByName(QStringLiteral("SEQUENCIAL_TABELA_PRECO")));
    lookup(DBEdit2,
           QStringLiteral("SELECT P.CODIGO_PRODUTO \"Código\", P.DESCRICAO \"Descrição\"\n"
                          "  FROM KOVRA_VEN.PRODUTO P\n"
                          " WHERE EXISTS (SELECT 1 FROM KOVRA_VEN.ITEM_PRECO IP\n"
                          "                WHERE IP.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO\n"
                          "                  AND IP.SEQUENCIAL_TABELA_PRECO = %1)")
               .arg(tabelaPreco),
           1, 2, 1, QStringLiteral("CODIGO_PRODUTO"), [this] { DBEdit2Exit(DBEdit2); });
}

// ---- F3 in the code edits ---------------------------------------------------

namespace {

// F3 presses the search button, so it takes the same path as the mouse. The button's state decides
// whether a search is allowed, which covers locked headers and tables without conditions. The key
// is not marked as handled.
void pesquisaComF3(int key, SpeedButton *botao)
{
    if (key == Qt::Key_F3 && botao->isEnabled())
        botao->click();
}

} // namespace

// This and the four handlers below pair each code edit with its own search button; a new code edit
// needs such a handler and its line in the constructor.
void TF_LiberacaoPrecoDetalhe::DBEdit3KeyDown(QObject *, int Key, Qt::KeyboardModifiers, bool &)
{
    pesquisaComF3(Key, SpeedButton2);
}

void TF_LiberacaoPrecoDetalhe::DBEdit1KeyDown(QObject *, int Key, Qt::KeyboardModifiers, bool &)
{
    pesquisaComF3(Key, SpeedButton8);
}

void TF_LiberacaoPrecoDetalhe::DBEdit5KeyDown(QObject *, int Key, Qt::KeyboardModifiers, bool &)
{
    pesquisaComF3(Key, SpeedButton3);
}

void TF_LiberacaoPrecoDetalhe::DBEdit6KeyDown(QObject *, int Key, Qt::KeyboardModifiers, bool &)
{
    pesquisaComF3(Key, SpeedButton4);
}

void TF_LiberacaoPrecoDetalhe::DBEdit2KeyDown(QObject *, int Key, Qt::KeyboardModifiers, bool &)
{
    pesquisaComF3(Key, SpeedButton1);
}
