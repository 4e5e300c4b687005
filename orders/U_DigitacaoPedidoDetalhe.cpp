/*
 * Builds the order detail window and connects it to its data. The constructor first creates the
 * queries and data sources, then lays out the header, the tabs, the credit column and the memos,
 * and attaches handlers last, because each stage uses the objects of the one before. Parts that
 * may not be needed at once are registered with deferPage and filled later by a callback, which
 * assigns the handles declared for that part. A seam object registered by the form lets dialogs
 * use its datasets, limit checks and flags. The header, memo and company sources start without a
 * dataset and get theirs in bindOrderList.
 */
#include "U_DigitacaoPedidoDetalhe.h"

#include "OrderDetailStatements.h"
#include "OrderSeams.h"
#include "OrderStatusSql.h"

#include "framework/FormToolBar.h"
#include "platform/core/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/DBCheckBox.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/DBMemo.h"
#include "platform/ui/DBText.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/HandlerGuard.h"
#include "platform/ui/KeptLook.h"
#include "platform/ui/ReadOnlyLook.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/TabWidget.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/ToolBar.h"

#include <QAction>
#include <QCheckBox>
#include <QFontInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QVBoxLayout>

// Shared pointer to the open form, which it does not own. The form's destructor sets it back to
// null if it still points at the form being destroyed, so code that reads it must be ready for
// null.
TF_DigitacaoPedidoDetalhe *F_DigitacaoPedidoDetalhe = nullptr;
// One value for the whole program, not one per form: two forms open at once would share it.
// Dialogs read it through the seam's method of the same name. It stays 0 until something stores an
// index.
qint64 CodigoIndiceTabelaPreco = 0;

namespace {

// The database name handed to each Query that the query() helper creates, which covers all the
// queries of buildDatasets.
const QString kDatabase = QStringLiteral("Data_Base");
// Used in two places that must agree: buildScreen colours the fields that exist at construction,
// and prepareBuiltPage colours those of a page filled later. A different colour in one of them
// would make locked fields look different from tab to tab.
const QColor kReadOnlyFieldColour(0xF0, 0xF0, 0xF0);

// The panels of the header and of the delivery page hold their fields close
// to their edges, as the designed screen does; the style's wider margins
// would make the window taller than a 1024x768 screen.
const QMargins HeaderMargins(4, 1, 4, 1);

// The parent owns the returned frame through Qt's object tree, so callers never delete it. The
// frame has no layout yet; each caller creates one on it before adding controls.
QFrame *panel(const QString &name, QWidget *parent)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(name);
    return frame;
}

// An empty name leaves the object name unset. That suits captions that no code looks up later; a
// label that has to be found, shown or changed by name needs one.
QLabel *label(const QString &text, QWidget *parent, const QString &name = QString())
{
    auto *l = new TextLabel(text, parent);
    if (!name.isEmpty())
        l->setObjectName(name);
    return l;
}

// A width of 0, the default, leaves the size to the layout; a positive one fixes it. The source
// may still lack a dataset at this point: the header edits are bound to DS_MainTable while the
// form is being constructed, before bindOrderList gives it one.
DBEdit *edit(const QString &name, DataSource *source, const QString &field, QWidget *parent, int width = 0)
{
    auto *e = new DBEdit(parent);
    e->setObjectName(name);
    e->setDataSource(source);
    e->setDataField(field);
    if (width > 0)
        e->setFixedWidth(width);
    return e;
}

// A read-only text of a field: the description beside a code, or a figure.
DBText *text(const QString &name, DataSource *source, const QString &field, QWidget *parent)
{
    auto *t = new DBText(parent);
    // Without a name, the object name is derived from the field: REGIAO_VENDA gives
    // txtREGIAO_VENDA. Two unnamed texts of the same field would therefore share a name, and a
    // search by name could find either of them.
    t->setObjectName(name.isEmpty() ? QStringLiteral("txt") + field : name);
    t->setDataSource(source);
    t->setDataField(field);
    // A field can be empty when the layout is first computed; the minimum keeps the column from
    // shrinking to nothing and then jumping when a value arrives.
    t->setMinimumWidth(80);
    return t;
}

DBMemo *memo(const QString &name, DataSource *source, const QString &field, QWidget *parent)
{
    auto *m = new DBMemo(parent);
    m->setObjectName(name);
    m->setDataSource(source);
    m->setDataField(field);
    return m;
}

// Not bound to a field, unlike the DBCheckBox on the freight page. Ticking such a box changes no
// record by itself; a handler has to carry its state to and from the data.
QCheckBox *checkBox(const QString &name, const QString &caption, QWidget *parent)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    return box;
}

SpeedButton *lookupButton(const QString &name, QWidget *parent)
{
    auto *button = new SpeedButton(name, QStringLiteral("..."), QString(), parent);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // A tool button with auto-raise draws its border only under the mouse. Turning it off keeps
    // the small "..." button recognisable as a button beside its edit.
    button->setAutoRaise(false);
    button->setFixedSize(24, 22);
    return button;
}

// A tool-bar button of the screen. Most captions fit the standard width; a
// longer one ("Solicitar Crédito", "Habilitar Pedido") widens its button so
// the caption shows whole instead of being cut at the edges.
SpeedButton *button(const QString &name, const QString &caption, const QString &hint, QWidget *parent)
{
    auto *b = new SpeedButton(name, caption, hint, parent);
    // The wanted width is compared with the width the button has straight after construction,
    // before a layout touches it. If that width is 70 and the caption needs 96, the button is
    // fixed at 96; if the caption needs 60, the button is left as it is, so short captions keep a
    // uniform size.
    const int fits = b->sizeHint().width();
    if (fits > b->width())
        b->setFixedWidth(fits);
    return b;
}

QWidget *page(QTabWidget *pages, const QString &name, const QString &caption)
{
    auto *w = new QWidget(pages);
    w->setObjectName(name);
    // Tabs appear in the order of the calls, so the call order also fixes each page's index.
    // QTabWidget takes the page over into its own inner container, so afterwards parentWidget() of
    // the page is not the tab control itself.
    pages->addTab(w, caption);
    return w;
}

// One code field row: caption, code edit, lookup button and the description text.
void codeRow(QGridLayout *grid, int row, const QString &caption, QWidget *code, QWidget *lookup, QWidget *description)
{
    // The caption gets the same parent as the code edit, so the row works in whichever panel the
    // edit was built. Columns are fixed: 0 caption, 1 code, 2 button, 3 description. A null button
    // or description leaves its cell empty, so the rows below stay aligned.
    grid->addWidget(new TextLabel(caption, code->parentWidget()), row, 0);
    grid->addWidget(code, row, 1);
    if (lookup)
        grid->addWidget(lookup, row, 2);
    if (description)
        grid->addWidget(description, row, 3);
}

// The controls of a page built late take their place in the focus order
// where the page stands, as if they had been built with the form: right
// after the page, in the order they were built.
void placeInFocusOrder(QWidget *page)
{
    // A control with controls of its own (a tab control) moves with them.
    const auto outermost = [page](QWidget *w) {
        // Climbs from the control to the page and fails as soon as a container in between takes
        // focus itself. For a grid inside an inner tab control on the page, the tab control is
        // found on the way up, so the tab control is listed and the grid is not.
        for (QWidget *up = w->parentWidget(); up && up != page; up = up->parentWidget())
            if (up->focusPolicy() != Qt::NoFocus)
                return false;
        return true;
    };
    // The controls are collected before the order is changed, because setTabOrder relinks the very
    // chain this loop walks. The focus chain is a ring through the whole window, so the walk ends
    // when it comes back to the page.
    QList<QWidget *> controls;
    for (QWidget *w = page->nextInFocusChain(); w != page; w = w->nextInFocusChain())
        if (w->focusPolicy() != Qt::NoFocus && page->isAncestorOf(w) && outermost(w))
            controls.append(w);
    // The order is set from the page itself, which takes no focus: it
    // takes some for the while.
    const Qt::FocusPolicy policy = page->focusPolicy();
    // QWidget::setTabOrder silently ignores a call where either widget has the NoFocus policy.
    // Without this line the first link, from the page to its first control, would be dropped and
    // the controls would not be moved to the page's position.
    page->setFocusPolicy(Qt::TabFocus);
    QWidget *before = page;
    for (QWidget *control : controls) {
        // Each control is hooked behind the previous one. For controls A, B and C the calls are
        // page to A, A to B and B to C, which keeps the order of the list. An empty list makes no
        // call and leaves the chain alone.
        QWidget::setTabOrder(before, control);
        before = control;
    }
    // Puts the old policy back, so that the page does not become a tab stop of its own.
    page->setFocusPolicy(policy);
}

// The controls of a page filled by its DeferredPage.
template <class... Controls>
void deferredOn(DeferredPage *page, Controls &...controls)
{
    (controls.setPage(page), ...);
}

// A header panel of one code row (its caption, the code's edit, the lookup
// button and the code's description), filled when it first shows.
struct CodeRowPanel
{
    // Callers fill this struct by position with a braced list, and all the members are strings.
    // Moving or inserting a member would still compile but shift the values: a caption could end
    // up as a control name. Change the callers together with the order here.
    QString caption;
    QString codeName;
    QString codeField;
    QString lookupName;
    // May be empty. The text() helper then derives the name from descriptionField, so
    // DESCRICAO_SECAO_COMERCIAL gives txtDESCRICAO_SECAO_COMERCIAL.
    QString descriptionName;
    QString descriptionField;
};

// Called from the build callbacks of the optional header rows, which pass in the form's own
// handles to be filled. The handles are assigned before codeRow is called, because codeRow is
// given the two widgets through them. The panel must not have a layout yet, since this function
// installs one.
void fillCodeRowPanel(QWidget *panel, DataSource *source, const CodeRowPanel &row, Deferred<DBEdit> &code,
                      Deferred<SpeedButton> &lookup)
{
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(HeaderMargins);
    code = edit(row.codeName, source, row.codeField, panel, 80);
    lookup = lookupButton(row.lookupName, panel);
    codeRow(grid, 0, row.caption, code, lookup, text(row.descriptionName, source, row.descriptionField, panel));
    grid->setColumnStretch(3, 1);
}

// The form becomes the query's owner, so no caller deletes it. With no lines given, the query is
// created with an empty statement, and the code that opens it has to set the SQL first.
Query *query(TF_DigitacaoPedidoDetalhe *form, const QString &name, const QStringList &lines = {})
{
    auto *q = new Query(kDatabase, form);
    q->setObjectName(name);
    if (!lines.isEmpty())
        q->sql().setLines(lines);
    return q;
}

DataSource *source(TF_DigitacaoPedidoDetalhe *form, const QString &name, Query *dataSet)
{
    auto *s = new DataSource(dataSet, form);
    s->setObjectName(name);
    return s;
}

} // namespace

// What the dialogs read of the order detail, answered from the form's own
// datasets and fields.
class DetailOrderSeam : public OrderDetailSeam
{
public:
    // Keeps a reference to the form, not a copy, so the seam must not outlive it.
    // SeamRegistration, which the form holds, takes care of that.
    explicit DetailOrderSeam(TF_DigitacaoPedidoDetalhe &form) : f(form) {}

    // The one dataset accessor here that checks its pointer: buildDatasets does not create
    // MainTable, so it can be null. The caller then gets an Error with a message for the user in
    // place of a null dereference.
    Query &header() override
    {
        // The edited record is handed over by the order list before the form shows.
        if (!f.MainTable)
            throw Error(QStringLiteral("Nenhum pedido está aberto no detalhe do pedido."));
        return *f.MainTable;
    }
    // From here to storeColumns the accessors hand out the form's live objects without a check, so
    // they are valid only once buildDatasets has run. A dialog shares the cursor and the pending
    // changes with the form: moving to another item there also moves the form's grid.
    Query &items() override { return *f.Q_Item_Pedido; }
    DataSource &itemSource() override { return *f.DSQ_Item_Pedido; }
    Query &client() override { return *f.Q_Cliente; }
    Query &priceTable() override { return *f.Q_TabelaPreco; }
    Query &priceRow() override { return *f.Q_PPL_TABELA_PRECO; }
    Query &discountCondition() override { return *f.Q_CondicaoDesconto; }
    Query &distribution() override { return *f.Q_ItemDistribuicaoRede; }
    Query &deliveries() override { return *f.Q_Entregas; }
    Query &storeColumns() override { return *f.Q_LocalizaColuna; }

    // The three limit checks forward to the form's own methods, so a dialog and the form reach the
    // same answer from the same rule. Change a limit rule in the form, not here.
    bool UltrapassouLimiteCredito(const Decimal &valorPendente, bool atualizaItem) override
    {
        return f.UltrapassouLimiteCredito(valorPendente, atualizaItem);
    }
    bool UltrapassouLimitePedido(const Decimal &valorPendente) override { return f.UltrapassouLimitePedido(valorPendente); }
    bool UltrapassouLimiteDia(const Decimal &valorPendente) override { return f.UltrapassouLimiteDia(valorPendente); }

    QString alimentaSqlTabelaPreco(const QString &pTipo) override { return f.alimentaSqlTabelaPreco(pTipo); }
    // The leading :: is required. Inside this class the bare name means this method, not the
    // global variable, and the line would not compile.
    qint64 CodigoIndiceTabelaPreco() const override { return ::CodigoIndiceTabelaPreco; }

    // These flags are read from the form on each call. A dialog that keeps the seam sees a change
    // made after it opened; one that copies the value does not.
    int vExigeInfPedidoCompraXML() const override { return f.vExigeInfPedidoCompraXML; }
    int vExigeInfQtdeAuxiliar() const override { return f.vExigeInfQtdeAuxiliar; }
    bool vValidarCotaEstoqueComercial() const override { return f.vValidarCotaEstoqueComercial; }
    bool vProducaoSobEncomenda() const override { return f.vProducaoSobEncomenda; }

    // The three setters let a dialog pass values back to the form. They store the value and do
    // nothing else: no check, no refresh of the screen.
    void setOldSequencialProduto(qint64 sequencialProduto) override { f.old_sequencial_produto = sequencialProduto; }
    void setSequencialLinha(int linha) override { f.sequencial_linha = linha; }
    void setInseriu(bool inseriu) override { f.inseriu = inseriu; }

    bool alterarPedido() override { return f.alterarPedido(); }
    // Asks whether the panel itself has been hidden, not whether it can be seen right now.
    // isVisible() would also be false while the form or a parent of the panel is off screen, and
    // would then report a return note panel in use as absent.
    bool pnlNotaDevolucaoVisivel() const override { return !f.pnlNotaDevolucao->isHidden(); }
    bool ativaConsultaSEFAZ(qint64 categoriaPedido) override { return f.ativaConsultaSEFAZ(categoriaPedido); }

private:
    TF_DigitacaoPedidoDetalhe &f;
};

// Keep the member order. Members are constructed in the order they are declared, and registration
// takes a reference to seam, so seam has to come first. Destruction runs in reverse: the
// registration is withdrawn while the seam it refers to still exists.
struct TF_DigitacaoPedidoDetalhe::SeamRegistration
{
    explicit SeamRegistration(TF_DigitacaoPedidoDetalhe &form) : seam(form), registration(seam) {}
    DetailOrderSeam seam;
    CurrentOrderDetail::Registration registration;
};

TF_DigitacaoPedidoDetalhe::TF_DigitacaoPedidoDetalhe(QObject *owner)
    : TF_DetailGrid5(owner)
{
    setObjectName(QStringLiteral("F_DigitacaoPedidoDetalhe"));
    setWindowTitle(QStringLiteral("Detalhe Pedido"));
    // Leaves 8 pixels of width and 26 of height on a 1024x768 screen. The layouts below are
    // arranged to stay within this size, so a wider row or a taller panel can push the window past
    // that screen.
    resize(1016, 742);

    // These two calls cannot be swapped. The controls receive their data source as they are built,
    // for example cxGridItens takes DSQ_Item_Pedido, and in the other order they would be given
    // pointers that are not set yet.
    buildDatasets();
    buildScreen();

    onDestroy = [this](QObject *sender) { FormDestroy(sender); };
    Q_HistoricoReentrega->beforeOpen = [this](Query &q) { Q_HistoricoReentregaBeforeOpen(q); };
    Q_ItemComissao->afterOpen = [this](Query &q) { Q_ItemComissaoAfterOpen(q); };
    // Connected only after the tabs exist. Adding the first tab to a QTabWidget changes its
    // current index from -1 to 0 and emits currentChanged, so an earlier connection would run
    // PageControl1Change on a half-built form.
    connectGuarded(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(PageControl1); });
    Q_Categoria->afterOpen = [this](Query &q) { Q_CategoriaAfterOpen(q); };
    // The edits bound here belong to header panels that are built at once, so they exist by now.
    // Edits on the delivery, freight, export and remittance pages do not; the build methods of
    // those pages attach their handlers at their end.
    controlEvents(DBEdit3).onExit = [this](QObject *sender) { DBEdit3Exit(sender); };
    controlEvents(DBEdit5).onExit = [this](QObject *sender) { DBEdit5Exit(sender); };
    controlEvents(DBEdit1).onExit = [this](QObject *sender) { DBEdit1Exit(sender); };
    controlEvents(DBEdit4).onEnter = [this](QObject *sender) { DBEdit4Enter(sender); };
    controlEvents(DBEdit4).onExit = [this](QObject *sender) { DBEdit4Exit(sender); };
    Q_Cliente->afterOpen = [this](Query &q) { Q_ClienteAfterOpen(q); };
    bindHeaderKeys();
    bindItemHandlers();
    PreparaDistribuicaoRede();
    bindRulesHandlers();
}

// From this call on, the form is the one registered through CurrentOrderDetail. The registration
// lives in a unique_ptr, so it ends when that is reset and cannot be left behind by a destroyed
// form.
void TF_DigitacaoPedidoDetalhe::beforeCreate()
{
    m_seamRegistration = std::make_unique<SeamRegistration>(*this);
}

// The registration is dropped in the destructor's body, while all members are still intact. Left
// to the unique_ptr's own destruction, it would end at a moment that depends on where the member
// is declared, possibly after others it relies on were gone.
TF_DigitacaoPedidoDetalhe::~TF_DigitacaoPedidoDetalhe()
{
    // No dialog reaches the form once its destruction has begun.
    m_seamRegistration.reset();
    // The test protects a newer form. If the global already points at another instance, destroying
    // this one must not clear it.
    if (F_DigitacaoPedidoDetalhe == this)
        F_DigitacaoPedidoDetalhe = nullptr;
}

// ---------------------------------------------------------------- datasets

void TF_DigitacaoPedidoDetalhe::buildDatasets()
{
    namespace S = OrderDetailStatements;

    // The edited header, its memos and the company are the order list's
    // datasets; the form's own sources point at them once it is shown.
    DS_MainTable = new DataSource(this);
    DS_MainTable->setObjectName(QStringLiteral("DS_MainTable"));
    DS_Observacoes = new DataSource(this);
    DS_Observacoes->setObjectName(QStringLiteral("DS_Observacoes"));
    DsQ_Empresa = new DataSource(this);
    DsQ_Empresa->setObjectName(QStringLiteral("DsQ_Empresa"));

    Q_Item_Pedido = query(this, QStringLiteral("Q_Item_Pedido"), S::items());
    UpdQ_Item_Pedido = new UpdateSql(this);
    UpdQ_Item_Pedido->setObjectName(QStringLiteral("UpdQ_Item_Pedido"));
    UpdQ_Item_Pedido->insertSql().setLines(S::itemInsert());
    UpdQ_Item_Pedido->modifySql().setLines(S::itemModify());
    UpdQ_Item_Pedido->deleteSql().setLines(S::itemDelete());
    // With cached updates, inserted, edited and deleted items stay in memory until they are
    // applied. The three statements set on UpdQ_Item_Pedido are used then, one for each kind of
    // change. A column added to the items query has to be added to those statements as well if it
    // is to be saved.
    Q_Item_Pedido->setCachedUpdates(true);
    Q_Item_Pedido->setUpdateObject(UpdQ_Item_Pedido);
    DSQ_Item_Pedido = source(this, QStringLiteral("DSQ_Item_Pedido"), Q_Item_Pedido);
    // A separate statement that takes no part in the cached updates above. Code that uses it has
    // to fill its parameters and run it itself.
    Q_UpdateItemPedido = query(this, QStringLiteral("Q_UpdateItemPedido"), S::itemModifyWithCommission());

    Q_Peso = query(this, QStringLiteral("Q_Peso"), S::weight());
    DSQ_Peso = source(this, QStringLiteral("DSQ_Peso"), Q_Peso);
    Q_Cliente = query(this, QStringLiteral("Q_Cliente"), S::client());
    Q_Entidade = query(this, QStringLiteral("Q_Entidade"), S::entity());
    Q_Categoria = query(this, QStringLiteral("Q_Categoria"), S::category());

    // The credit position's statement is one of the two below, chosen when
    // the form is shown.
    Q_Credito_Cliente = query(this, QStringLiteral("Q_Credito_Cliente"));
    // The source is needed now even though its query has no statement yet: the credit fields in
    // buildSidePanels bind to it. They stay empty until a statement has been chosen and the query
    // opened.
    DsQ_Credito_Cliente = source(this, QStringLiteral("DsQ_Credito_Cliente"), Q_Credito_Cliente);
    Q_CreditoCliente = query(this, QStringLiteral("Q_CreditoCliente"));
    Q_CreditoClienteRPL = query(this, QStringLiteral("Q_CreditoClienteRPL"));
    prcAtualizaHistCreditoCliente = query(this, QStringLiteral("prcAtualizaHistCreditoCliente"));
    Q_Pedidos_Dia = query(this, QStringLiteral("Q_Pedidos_Dia"));
    Q_ValidaBotaoSolicitaCredito = query(this, QStringLiteral("Q_ValidaBotaoSolicitaCredito"));
    Q_LogoAnaliseCredito = query(this, QStringLiteral("Q_LogoAnaliseCredito"));
    DsLogoAnaliseCredito = source(this, QStringLiteral("DsLogoAnaliseCredito"), Q_LogoAnaliseCredito);
    Q_ExcluirPedido = query(this, QStringLiteral("Q_ExcluirPedido"));
    Q_BuscaSituacao = query(this, QStringLiteral("Q_BuscaSituacao"), OrderStatusSql::orderDetailStatusQuery());

    Q_LocalEntrega = query(this, QStringLiteral("Q_LocalEntrega"), S::deliveryPlaces());
    // Serves two purposes on the delivery page: the list of the delivery place combo and the five
    // client address texts. The texts show whichever record is current in this query, so moving
    // through it changes them as well.
    DS_LocalEntrega = source(this, QStringLiteral("DS_LocalEntrega"), Q_LocalEntrega);
    Q_ModalidadePadrao = query(this, QStringLiteral("Q_ModalidadePadrao"), S::freightModalities());
    DS_ModalidadePadrao = source(this, QStringLiteral("DS_ModalidadePadrao"), Q_ModalidadePadrao);
    Q_VerificaTabelaPrecoCliente = query(this, QStringLiteral("Q_VerificaTabelaPrecoCliente"), S::clientPriceTables());
    Q_TabelaPreco = query(this, QStringLiteral("Q_TabelaPreco"), S::priceTable());
    Q_PPL_TABELA_PRECO = query(this, QStringLiteral("Q_PPL_TABELA_PRECO"));
    Q_CALCULA_FATOR = query(this, QStringLiteral("Q_CALCULA_FATOR"), S::quantityFactor());
    Q_Valor = query(this, QStringLiteral("Q_Valor"), S::truncatedValue());
    Q_PercentualAgente = query(this, QStringLiteral("Q_PercentualAgente"), S::agentPercentage());
    Q_TipoComissao = query(this, QStringLiteral("Q_TipoComissao"), S::commissionType());
    Q_VerificaExpedicao = query(this, QStringLiteral("Q_VerificaExpedicao"), S::itemLots());
    Q_CondicaoDesconto = query(this, QStringLiteral("Q_CondicaoDesconto"));
    Q_LiberacaoPreco = query(this, QStringLiteral("Q_LiberacaoPreco"));
    Q_EspecieCobranca = query(this, QStringLiteral("Q_EspecieCobranca"), S::chargeSpecies());

    Q_boletim_ocorrencia_dev_item = query(this, QStringLiteral("Q_boletim_ocorrencia_dev_item"));
    spQuantidadeRefaturar = query(this, QStringLiteral("spQuantidadeRefaturar"));
    Q_Composicao = query(this, QStringLiteral("Q_Composicao"));
    Q_IncluirItemRefaturamento = query(this, QStringLiteral("Q_IncluirItemRefaturamento"));
    // Created and named only, like UPD_ItemDistribuicaoRede further down. In contrast to
    // UpdQ_Item_Pedido, this method gives neither of them statements or a link to a query, and
    // both are needed before they can write anything.
    UpdQ_Item_Refaturado = new UpdateSql(this);
    UpdQ_Item_Refaturado->setObjectName(QStringLiteral("UpdQ_Item_Refaturado"));

    Q_ItemDistribuicaoRede = query(this, QStringLiteral("Q_ItemDistribuicaoRede"));
    UPD_ItemDistribuicaoRede = new UpdateSql(this);
    UPD_ItemDistribuicaoRede->setObjectName(QStringLiteral("UPD_ItemDistribuicaoRede"));
    DS_ItemDistribuicaoRede = source(this, QStringLiteral("DS_ItemDistribuicaoRede"), Q_ItemDistribuicaoRede);
    Q_LocalizaColuna = query(this, QStringLiteral("Q_LocalizaColuna"));
    Q_Entregas = query(this, QStringLiteral("Q_Entregas"));

    Q_HistoricoReentrega = query(this, QStringLiteral("Q_HistoricoReentrega"), S::redeliveryHistory());
    DS_HistoricoReentrega = source(this, QStringLiteral("DS_HistoricoReentrega"), Q_HistoricoReentrega);
    Q_ItemComissao = query(this, QStringLiteral("Q_ItemComissao"), S::commissionEntries());
    // Changes to the commission records are held in memory. No update object is set here, so this
    // method provides no statement that would write them to the database.
    Q_ItemComissao->setCachedUpdates(true);
    DS_ItemComissao = source(this, QStringLiteral("DS_ItemComissao"), Q_ItemComissao);
}

// ---------------------------------------------------------------- screen

void TF_DigitacaoPedidoDetalhe::buildScreen()
{
    B_FecharPedido = button(QStringLiteral("B_FecharPedido"), QStringLiteral("&Fechar"),
                            QStringLiteral("Fechar Pedido"), this);
    ToolBar1->addControl(B_FecharPedido);

    auto *body = new QWidget(this);
    body->setObjectName(QStringLiteral("pnlCorpo"));
    auto *bodyLayout = new QHBoxLayout(body);
    bodyLayout->setContentsMargins(4, 4, 4, 4);
    auto *left = new QVBoxLayout;
    auto *right = new QVBoxLayout;
    // All spare width goes to the left column, with its stretch of 1. The right column has none
    // and keeps the width its credit box asks for, so widening the window widens the item grid and
    // not the credit figures.
    bodyLayout->addLayout(left, 1);
    bodyLayout->addLayout(right);
    formLayout()->addWidget(body, 1);

    // The call order is the order on the screen, and Qt's default focus order follows the order in
    // which controls are created. Moving one of these calls therefore also changes where the Tab
    // key goes next.
    buildHeaderRegions(body, left);
    buildPages(body, left);
    buildSidePanels(body, right);
    buildObservations(body);
    // Has to come after buildPages, because it attaches the menu to cxGridItens.
    buildItemMenu();
    // A field that takes no typing wears the locked colour, whichever rule
    // made it read-only (the text can still be selected and copied).
    drawReadOnlyEditsIn(body, kReadOnlyFieldColour);
    // Covers the controls that exist at this moment. Pages filled later get the same treatment
    // from prepareBuiltPage, so a step added here for all controls usually has to be added there
    // too.
    keepLookIn(this);
}

// Panels are added to the column from top to bottom. The section, return note and sales team rows
// are only empty hidden frames at this stage; a hidden widget takes no room in a layout, so their
// places are reserved without leaving gaps.
void TF_DigitacaoPedidoDetalhe::buildHeaderRegions(QWidget *body, QVBoxLayout *column)
{
    // Order number and status.
    Panel7 = panel(QStringLiteral("Panel7"), body);
    {
        auto *row = new QHBoxLayout(Panel7);
        row->setContentsMargins(HeaderMargins);
        row->addWidget(label(QStringLiteral("Pedido"), Panel7));
        DBText *numero = text(QStringLiteral("txtNumeroPedido"), DS_MainTable, QStringLiteral("NUMERO_PEDIDO"), Panel7);
        // Six points above the form's font, whether that font is sized in
        // points or in pixels (pointSize() is -1 then).
        QFont big = numero->font();
        // QFontInfo gives the size really used, in points. A form font of 9 points becomes 15. For
        // a font set in pixels, adding 6 to the font's own pointSizeF() would give -1 + 6 = 5 and
        // make the order number tiny.
        big.setPointSizeF(QFontInfo(big).pointSizeF() + 6);
        big.setBold(true);
        numero->setFont(big);
        QPalette navy = numero->palette();
        navy.setColor(QPalette::WindowText, QColor(0, 0, 128));
        numero->setPalette(navy);
        row->addWidget(numero);
        txtSituacaoPedido = text(QStringLiteral("txtSituacaoPedido"), DS_MainTable, QStringLiteral("SITUACAO_PED"), Panel7);
        QFont bold = txtSituacaoPedido->font();
        bold.setBold(true);
        txtSituacaoPedido->setFont(bold);
        // The status is written in white, so it can be read only on a dark background. With auto
        // fill the label paints its palette's Window colour behind the text, and code can give the
        // status a colour by changing that one palette entry.
        txtSituacaoPedido->setAutoFillBackground(true);
        QPalette white = txtSituacaoPedido->palette();
        white.setColor(QPalette::WindowText, Qt::white);
        txtSituacaoPedido->setPalette(white);
        txtSituacaoPedido->setAlignment(Qt::AlignCenter);
        txtSituacaoPedido->setMinimumWidth(160);
        row->addWidget(txtSituacaoPedido);
        row->addStretch(1);
    }
    column->addWidget(Panel7);

    // Region, company and dates.
    Panel_Agente_Cliente = panel(QStringLiteral("Panel_Agente_Cliente"), body);
    {
        // Two lines, region and company over the dates: on one line the
        // names would not fit beside the client's credit position.
        auto *row = new QGridLayout(Panel_Agente_Cliente);
        row->setContentsMargins(HeaderMargins);
        row->setVerticalSpacing(2);
        row->addWidget(label(QStringLiteral("Região de Venda"), Panel_Agente_Cliente), 0, 0);
        row->addWidget(text(QString(), DS_MainTable, QStringLiteral("REGIAO_VENDA"), Panel_Agente_Cliente), 0, 1);
        row->addWidget(label(QStringLiteral("Empresa"), Panel_Agente_Cliente), 0, 2);
        row->addWidget(text(QString(), DsQ_Empresa, QStringLiteral("RAZAO_SOCIAL"), Panel_Agente_Cliente), 0, 3);
        row->addWidget(label(QStringLiteral("Data"), Panel_Agente_Cliente), 1, 0);
        row->addWidget(text(QString(), DS_MainTable, QStringLiteral("DATA_EMISSAO"), Panel_Agente_Cliente), 1, 1);
        row->addWidget(label(QStringLiteral("Criação"), Panel_Agente_Cliente), 1, 2);
        row->addWidget(text(QString(), DS_MainTable, QStringLiteral("CRIACAO"), Panel_Agente_Cliente), 1, 3);
        // Column 4 holds nothing. Taking all the stretch, it keeps the four used columns packed to
        // the left instead of spread over the width of the panel.
        row->setColumnStretch(4, 1);
    }
    column->addWidget(Panel_Agente_Cliente);

    // Commercial section.
    Panel_Secao = panel(QStringLiteral("Panel_Secao"), body);
    // The names after the callback are the handles that the callback fills, here DBEdit9 and
    // b_secao. setPage is what ties a handle to its page, so a new deferred control has to be both
    // assigned in the callback and added to this list.
    deferredOn(deferPage(Panel_Secao,
                         [this] {
                             fillCodeRowPanel(Panel_Secao, DS_MainTable,
                                              {QStringLiteral("Seção"), QStringLiteral("DBEdit9"),
                                               QStringLiteral("ID_SECAO_COMERCIAL"), QStringLiteral("b_secao"), QString(),
                                               QStringLiteral("DESCRICAO_SECAO_COMERCIAL")},
                                              DBEdit9, b_secao);
                         }),
               DBEdit9, b_secao);
    // Shown only when the category has sections; the show hides it.
    Panel_Secao->hide();
    column->addWidget(Panel_Secao);

    // Return note, delivery date, category, price table, payment.
    Panel_Categoria_Tabela_Condi_Esp = panel(QStringLiteral("Panel_Categoria_Tabela_Condi_Esp"), body);
    {
        auto *stack = new QVBoxLayout(Panel_Categoria_Tabela_Condi_Esp);
        // No margins here, because the panels inside bring their own HeaderMargins. A second set
        // around them would indent these rows against the other header panels and cost height.
        stack->setContentsMargins(0, 0, 0, 0);
        pnlNotaDevolucao = panel(QStringLiteral("pnlNotaDevolucao"), Panel_Categoria_Tabela_Condi_Esp);
        deferredOn(deferPage(pnlNotaDevolucao,
                             [this] {
                                 fillCodeRowPanel(pnlNotaDevolucao, DS_MainTable,
                                                  {QStringLiteral("Chave Nota Devolução"), QStringLiteral("DBNotaDevolucao"),
                                                   QStringLiteral("NOTA_DEVOLUCAO"), QStringLiteral("b_nota_dev"),
                                                   QStringLiteral("DBtDev"), QStringLiteral("DESC_ENTRADA_DEV")},
                                                  DBNotaDevolucao, b_nota_dev);
                             }),
                   DBNotaDevolucao, b_nota_dev);
        // This hidden state is also used as data: the seam's pnlNotaDevolucaoVisivel answers from
        // it. Hiding or showing the panel for reasons of layout would change what the dialogs are
        // told about the order.
        pnlNotaDevolucao->hide();
        stack->addWidget(pnlNotaDevolucao);

        pnlDataEntrega = panel(QStringLiteral("pnlDataEntrega"), Panel_Categoria_Tabela_Condi_Esp);
        {
            auto *row = new QHBoxLayout(pnlDataEntrega);
            row->setContentsMargins(HeaderMargins);
            CheckBox1 = checkBox(QStringLiteral("CheckBox1"), QStringLiteral("Data Entrega"), pnlDataEntrega);
            AdrockDBDateTimeEdit1 = new DBDateEdit(pnlDataEntrega);
            AdrockDBDateTimeEdit1->setObjectName(QStringLiteral("AdrockDBDateTimeEdit1"));
            AdrockDBDateTimeEdit1->setDataSource(DS_MainTable);
            AdrockDBDateTimeEdit1->setDataField(QStringLiteral("DATA_ENTREGA"));
            // The date starts locked, in step with the unticked check box beside it. The box is
            // not bound to a field, so the two have to be kept in agreement by code.
            AdrockDBDateTimeEdit1->setEnabled(false);
            row->addWidget(CheckBox1);
            row->addWidget(AdrockDBDateTimeEdit1);
            row->addStretch(1);
        }
        stack->addWidget(pnlDataEntrega);

        Panel4 = panel(QStringLiteral("Panel4"), Panel_Categoria_Tabela_Condi_Esp);
        {
            auto *grid = new QGridLayout(Panel4);
            grid->setContentsMargins(HeaderMargins);
            // Each of the four rows pairs a code with a description taken from the same header
            // record, as SEQUENCIAL_CATEGORIA_PEDIDO with DESCRICAO_CATEGORIA. The text shows what
            // that record holds; nothing in this method looks the description up from the code
            // that was typed.
            DBEdit3 = edit(QStringLiteral("DBEdit3"), DS_MainTable, QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO"), Panel4, 80);
            B_Categoria = lookupButton(QStringLiteral("B_Categoria"), Panel4);
            codeRow(grid, 0, QStringLiteral("Categoria"), DBEdit3, B_Categoria,
                    text(QString(), DS_MainTable, QStringLiteral("DESCRICAO_CATEGORIA"), Panel4));
            DBEdit5 = edit(QStringLiteral("DBEdit5"), DS_MainTable, QStringLiteral("NUMERO_TABELA"), Panel4, 80);
            B_TabelaPreco = lookupButton(QStringLiteral("B_TabelaPreco"), Panel4);
            codeRow(grid, 1, QStringLiteral("Tabela Preço"), DBEdit5, B_TabelaPreco,
                    text(QString(), DS_MainTable, QStringLiteral("DESCRICAO_TABELA_PRECO"), Panel4));
            DBEdit6 = edit(QStringLiteral("DBEdit6"), DS_MainTable, QStringLiteral("CODIGO_CONDICAO_PAGAMENTO"), Panel4, 80);
            B_CondicaoPagamento = lookupButton(QStringLiteral("B_CondicaoPagamento"), Panel4);
            codeRow(grid, 2, QStringLiteral("Condição Pagamento"), DBEdit6, B_CondicaoPagamento,
                    text(QString(), DS_MainTable, QStringLiteral("DESCRICAO_CONDICAO_PAGAMENTO"), Panel4));
            DBEdit11 = edit(QStringLiteral("DBEdit11"), DS_MainTable, QStringLiteral("ID_ESPECIE_COBRANCA"), Panel4, 80);
            B_EspeciePagamento = lookupButton(QStringLiteral("B_EspeciePagamento"), Panel4);
            codeRow(grid, 3, QStringLiteral("Espécie Cobrança"), DBEdit11, B_EspeciePagamento,
                    text(QString(), DS_MainTable, QStringLiteral("DESCRICAO_ESPECIE_COBRANCA"), Panel4));
            // Codes are 80 wide and buttons 24, so only the description column is given the spare
            // width. Long names then have the best chance to show whole.
            grid->setColumnStretch(3, 1);
        }
        stack->addWidget(Panel4);
    }
    column->addWidget(Panel_Categoria_Tabela_Condi_Esp);

    // Client and agent.
    Panel_AgenteCliente = panel(QStringLiteral("Panel_AgenteCliente"), body);
    {
        auto *grid = new QGridLayout(Panel_AgenteCliente);
        grid->setContentsMargins(HeaderMargins);
        DBEdit4 = edit(QStringLiteral("DBEdit4"), DS_MainTable, QStringLiteral("CODIGO_ENTIDADE_CLIENTE"),
                       Panel_AgenteCliente, 80);
        B_Cliente = lookupButton(QStringLiteral("B_Cliente"), Panel_AgenteCliente);
        codeRow(grid, 0, QStringLiteral("Cliente"), DBEdit4, B_Cliente,
                text(QString(), DS_MainTable, QStringLiteral("NOME_CLIENTE"), Panel_AgenteCliente));
        DBEdit1 = edit(QStringLiteral("DBEdit1"), DS_MainTable, QStringLiteral("CODIGO_ENTIDADE_REPRESENTANTE"),
                       Panel_AgenteCliente, 80);
        b_representante = lookupButton(QStringLiteral("b_representante"), Panel_AgenteCliente);
        codeRow(grid, 1, QStringLiteral("Agente"), DBEdit1, b_representante,
                text(QString(), DS_MainTable, QStringLiteral("NOME_FANTASIA_REPRESENTANTE"), Panel_AgenteCliente));
        grid->setColumnStretch(3, 1);
    }
    column->addWidget(Panel_AgenteCliente);

    // Sales team.
    Panel_EquipeVenda = panel(QStringLiteral("Panel_EquipeVenda"), body);
    deferredOn(deferPage(Panel_EquipeVenda,
                         [this] {
                             fillCodeRowPanel(Panel_EquipeVenda, DS_MainTable,
                                              {QStringLiteral("Equipe de Venda"), QStringLiteral("dbEquipeVenda"),
                                               QStringLiteral("CODIGO_EQUIPE_VENDA"), QStringLiteral("b_EquipeVenda"),
                                               QString(), QStringLiteral("DESCRICAO_EQUIPE_VENDA")},
                                              dbEquipeVenda, b_EquipeVenda);
                         }),
               dbEquipeVenda, b_EquipeVenda);
    // Shown only where the company types orders by sales team (a show step).
    Panel_EquipeVenda->hide();
    column->addWidget(Panel_EquipeVenda);
}

// Tab_Produto is filled at once, because the first tab added is the current one. The other pages
// are registered for a later build, which keeps opening the form short. Indexes follow the order
// here: Tab_Produto is 0, TabSheet1 is 1, and so on up to tabComissao at 7. Code that compares
// indexes breaks if a page is inserted in between.
void TF_DigitacaoPedidoDetalhe::buildPages(QWidget *body, QVBoxLayout *column)
{
    PageControl1 = new TabWidget(body);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // The stretch gives the tabs all the height that the header panels leave over. When a header
    // panel is shown, it takes its height from here and the window need not grow.
    column->addWidget(PageControl1, 1);

    // "&Produtos": the items.
    Tab_Produto = page(PageControl1, QStringLiteral("Tab_Produto"), QStringLiteral("&Produtos"));
    {
        auto *stack = new QVBoxLayout(Tab_Produto);
        auto *top = new QHBoxLayout;
        top->addWidget(label(QStringLiteral("Previsão de Embarque"), Tab_Produto));
        cxDBDateEdit1 = new DBDateEdit(Tab_Produto);
        cxDBDateEdit1->setObjectName(QStringLiteral("cxDBDateEdit1"));
        cxDBDateEdit1->setDataSource(DS_MainTable);
        cxDBDateEdit1->setDataField(QStringLiteral("DATA_EMBARQUE"));
        top->addWidget(cxDBDateEdit1);
        gbQtdeNegociadaMixProduto = new GroupBox(QStringLiteral("Quantidade Negociada Por Pedido (Mix de Produtos)"),
                                                  Tab_Produto);
        gbQtdeNegociadaMixProduto->setObjectName(QStringLiteral("gbQtdeNegociadaMixProduto"));
        {
            auto *row = new QHBoxLayout(gbQtdeNegociadaMixProduto);
            row->addWidget(label(QStringLiteral("Quantidade Prevista"), gbQtdeNegociadaMixProduto));
            edtQuantidadePrevista = edit(QStringLiteral("edtQuantidadePrevista"), DS_MainTable,
                                         QStringLiteral("QUANTIDADE_PREVISTA"), gbQtdeNegociadaMixProduto, 90);
            row->addWidget(edtQuantidadePrevista);
            row->addWidget(label(QStringLiteral("Restante"), gbQtdeNegociadaMixProduto));
            row->addWidget(text(QStringLiteral("txtRestanteMixProduto"), DS_MainTable,
                                QStringLiteral("RESTANTE_MIX_PRODUTO"), gbQtdeNegociadaMixProduto));
            btnCalcular = button(QStringLiteral("btnCalcular"), QStringLiteral("&Calcular"),
                                 QStringLiteral("Calcula Preço Mínimo para os itens do pedido"),
                                 gbQtdeNegociadaMixProduto);
            row->addWidget(btnCalcular);
        }
        // Hidden, but built right away, unlike the deferred panels. Its edit, text and button
        // exist from the start, so code can use them whether the box is shown or not.
        gbQtdeNegociadaMixProduto->hide();
        ckbDistribuicaoRede = checkBox(QStringLiteral("ckbDistribuicaoRede"), QStringLiteral("Distribuição Rede"),
                                       Tab_Produto);
        top->addWidget(ckbDistribuicaoRede);
        top->addStretch(1);
        stack->addLayout(top);
        // The negotiated quantity on a line of its own: beside the shipping
        // date it would widen the window past a 1024x768 screen.
        stack->addWidget(gbQtdeNegociadaMixProduto, 0, Qt::AlignLeft);

        auto *middle = new QHBoxLayout;
        cxGridItens = new DataGrid(Tab_Produto);
        cxGridItens->setObjectName(QStringLiteral("cxGridItens"));
        cxGridItens->setKind(DataGrid::Kind::TableView);
        // Cells cannot be typed in. Changes to items are meant to come from the buttons at the
        // side and the grid's menu.
        cxGridItens->setReadOnly(true);
        cxGridItens->setFooterVisible(true);
        cxGridItens->addColumn(QStringLiteral("CODIGO_PRODUTO"), QStringLiteral("Produto"), 60);
        cxGridItens->addColumn(QStringLiteral("NOME"), QStringLiteral("Descrição"), 220);
        cxGridItens->addColumn(QStringLiteral("DATA_VALIDADE"), QStringLiteral("Validade"), 75);
        // A column is kept in a variable where something more is set on it, such as a colour, an
        // alignment or its visibility, or where a footer total has to be placed under it.
        DataGridColumn *numeroItens =
            cxGridItens->addColumn(QStringLiteral("QUANTIDADE_ITEM_FATOR"), QStringLiteral("Nº Itens"), 60);
        numeroItens->setColor(QColor(212, 212, 212));
        numeroItens->setVisible(false);
        cxGridItens->addColumn(QStringLiteral("QUANTIDADE_ITEM"), QStringLiteral("Quantidade"), 70);
        DataGridColumn *peso = cxGridItens->addColumn(QStringLiteral("PESO_ITEM"), QStringLiteral("Peso"), 80);
        cxGridItens->addColumn(QStringLiteral("TIPO_UNIDADE_MEDIDA"), QStringLiteral("Und"), 35);
        cxGridItens->addColumn(QStringLiteral("VALOR_UNITARIO"), QStringLiteral("Unitário"), 75);
        DataGridColumn *minimo =
            cxGridItens->addColumn(QStringLiteral("PRECO_MINIMO"), QStringLiteral("Preço Mínimo"), 80);
        minimo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        minimo->setVisible(false);
        DataGridColumn *total = cxGridItens->addColumn(QStringLiteral("VALOR_TOTAL"), QStringLiteral("Total"), 90);
        total->setColor(QColor(255, 255, 128));
        DataGridColumn *original =
            cxGridItens->addColumn(QStringLiteral("QUANTIDADE_ORIGINAL"), QStringLiteral("Qtde Original"), 80);
        cxGridItens->addColumn(QStringLiteral("QUANTIDADE_EXPEDIDO"), QStringLiteral("Unidade"), 60);
        cxGridItens->addColumn(QStringLiteral("NUMERO_TABELA"), QStringLiteral("Código"), 55);
        cxGridItens->addColumn(QStringLiteral("DESCRICAO_TABELA"), QStringLiteral("Tabela de Preço"), 150);
        // The last argument puts the total under that column. Weight and original quantity are
        // formatted with three decimals and the order value with two, so a sum of 1234.5 ends in
        // .500 for the weight and in .50 for the value.
        cxGridItens->addSummary(QStringLiteral("PESO_ITEM"), Aggregate::Sum, QStringLiteral("###,##0.000"), peso);
        cxGridItens->addSummary(QStringLiteral("VALOR_TOTAL"), Aggregate::Sum, QStringLiteral("###,##0.00"), total);
        cxGridItens->addSummary(QStringLiteral("QUANTIDADE_ORIGINAL"), Aggregate::Sum, QStringLiteral("###,##0.000"),
                                original);
        cxGridItens->addSummary(QStringLiteral("QUANTIDADE_ITEM_FATOR"), Aggregate::Sum, QStringLiteral(",##0"),
                                numeroItens);
        // These two summaries name no column, unlike the four above, so they are not tied to a
        // column's footer. QUANTIDADE_ITEM_FATOR is summed twice as a result: once under
        // numeroItens and once without a column.
        cxGridItens->addSummary(QStringLiteral("QUANTIDADE_ITEM"), Aggregate::Sum, QStringLiteral("###,##0"));
        cxGridItens->addSummary(QStringLiteral("QUANTIDADE_ITEM_FATOR"), Aggregate::Sum, QStringLiteral("###,##0"));
        cxGridItens->setDataSource(DSQ_Item_Pedido);
        middle->addWidget(cxGridItens, 1);

        auto *buttons = new QVBoxLayout;
        B_Adiciona = button(QStringLiteral("B_Adiciona"), QStringLiteral("&Adiciona"),
                            QStringLiteral("Inclui Itens Pedido"), Tab_Produto);
        B_Altera = button(QStringLiteral("B_Altera"), QStringLiteral("A&ltera"), QStringLiteral("Altera Itens Pedido"),
                          Tab_Produto);
        B_Exclui = button(QStringLiteral("B_Exclui"), QStringLiteral("&Exclui"), QStringLiteral("Exclui Itens Pedido"),
                          Tab_Produto);
        btnLiberarPrecoVenda = button(QStringLiteral("btnLiberarPrecoVenda"), QStringLiteral("Liberar Preço"),
                                      QStringLiteral("Liberar Preço de Venda"), Tab_Produto);
        btnCortarProdutoPedido = button(QStringLiteral("btnCortarProdutoPedido"), QStringLiteral("Cortar"),
                                        QStringLiteral("Cortar Produto do Pedido"), Tab_Produto);
        btnListaCortesProdutos = button(QStringLiteral("btnListaCortesProdutos"), QStringLiteral("Cortes"),
                                        QStringLiteral("Lista de Cortes de Produtos"), Tab_Produto);
        for (SpeedButton *b : {B_Adiciona, B_Altera, B_Exclui, btnLiberarPrecoVenda, btnCortarProdutoPedido,
                               btnListaCortesProdutos})
            buttons->addWidget(b);
        // The cuts show where the company cuts automatically (a show step).
        btnCortarProdutoPedido->hide();
        btnListaCortesProdutos->hide();
        gbAdicionaItensBO = new GroupBox(Tab_Produto);
        gbAdicionaItensBO->setObjectName(QStringLiteral("gbAdicionaItensBO"));
        deferredOn(deferPage(gbAdicionaItensBO,
                             [this] {
                                 auto *inner = new QVBoxLayout(gbAdicionaItensBO);
                                 B_AdicionaItens = button(QStringLiteral("B_AdicionaItens"), QStringLiteral("Boletim"),
                                                          QStringLiteral("Incluir Produto do Boletim Ocorrência"),
                                                          gbAdicionaItensBO);
                                 b_Composicao = button(QStringLiteral("b_Composicao"), QStringLiteral("Composição"),
                                                       QStringLiteral("Incluir Produto Composição"), gbAdicionaItensBO);
                                 b_Composicao->setEnabled(false);
                                 inner->addWidget(B_AdicionaItens);
                                 inner->addWidget(b_Composicao);
                             }),
                   B_AdicionaItens, b_Composicao);
        // Shown only to re-invoicing (a show step).
        gbAdicionaItensBO->hide();
        buttons->addWidget(gbAdicionaItensBO);
        // Takes the height left below the buttons, so they stay together at the top beside the
        // first rows of the grid.
        buttons->addStretch(1);
        middle->addLayout(buttons);
        stack->addLayout(middle, 1);

        pnlMensagemGrid = panel(QStringLiteral("pnlMensagemGrid"), Tab_Produto);
        {
            auto *row = new QHBoxLayout(pnlMensagemGrid);
            QLabel *message = label(QStringLiteral("* Preço unitário venda menor que o preço mínimo permitido"),
                                    pnlMensagemGrid);
            QPalette red = message->palette();
            red.setColor(QPalette::WindowText, Qt::red);
            message->setPalette(red);
            row->addWidget(message);
            row->addStretch(1);
        }
        pnlMensagemGrid->hide();
        stack->addWidget(pnlMensagemGrid);
    }

    // "&Descontos".
    TabSheet1 = page(PageControl1, QStringLiteral("TabSheet1"), QStringLiteral("&Descontos"));
    deferredOn(deferPage(TabSheet1, [this] { buildDiscountPage(); }), Label14, DBEdit2, Label19, Label34, Label15,
               DBEdit7, Label21, Label16, DBEdit8, Label22);

    // "&Entrega".
    Tab_LocalEntrega = page(PageControl1, QStringLiteral("Tab_LocalEntrega"), QStringLiteral("&Entrega"));
    // grdHistoricoReentrega is in this list although an inner page builds it. Until the delivery
    // page is built, that inner page does not exist, so the handle can only point to the outer
    // one. buildDeliveryPage ties it a second time, to the inner page.
    deferredOn(deferPage(Tab_LocalEntrega, [this] { buildDeliveryPage(); }), pnlOrdem, panelPedidoCliente, DBEdit12,
               DBEdit16, pnlNumeroReservado, PgC_LocalEntrega, TbS_Local, DBLookupComboBox2, check_enderecoprincipal,
               check_outro, lb_bairro_local_entrega, lb_cidade_local_entrega, lb_cep_local_entrega, lb_uf_local_entrega,
               B_Local_Entrega, TbS_HistoricoReentrega, grdHistoricoReentrega, pnlDistribuirPedidoFilho,
               ckbDistribuirPedidoFilho);

    // "&Fretes".
    TabFretes = page(PageControl1, QStringLiteral("TabFretes"), QStringLiteral("&Fretes"));
    deferredOn(deferPage(TabFretes, [this] { buildFreightPage(); }), lblValorFrete, edtValorFrete,
               dblkModalidadeFrete, chkCobrarFrete);

    // "E&xportação".
    Tab_Exp = page(PageControl1, QStringLiteral("Tab_Exp"), QStringLiteral("E&xportação"));
    deferredOn(deferPage(Tab_Exp, [this] { buildExportPage(); }), DBEdit14, b_porto);

    // "Remessa por Conta e Ordem".
    tabRemessaContaOrdem =
        page(PageControl1, QStringLiteral("tabRemessaContaOrdem"), QStringLiteral("Remessa por Conta e Ordem"));
    deferredOn(deferPage(tabRemessaContaOrdem, [this] { buildRemittancePage(); }), DBEdit15, SpeedButton4,
               tabRemessaContaOrdemPanelSituacaoSEFAZ, DBMemo6);

    // "Distribuição Rede".
    tabDistribuicaoRede =
        page(PageControl1, QStringLiteral("tabDistribuicaoRede"), QStringLiteral("Distribuição Rede"));
    deferredOn(deferPage(tabDistribuicaoRede, [this] { buildDistributionPage(); }), btnDestinos, btnEntregas,
               cxGridDistribuicaoRede);

    // "Comissão".
    tabComissao = page(PageControl1, QStringLiteral("tabComissao"), QStringLiteral("Comissão"));
    deferredOn(deferPage(tabComissao, [this] { buildCommissionPage(); }), grdComissao);
}

void TF_DigitacaoPedidoDetalhe::buildDiscountPage()
{
    auto *grid = new QGridLayout(TabSheet1);
    Label14 = label(QStringLiteral("Desconto Promocional"), TabSheet1, QStringLiteral("Label14"));
    DBEdit2 = edit(QStringLiteral("DBEdit2"), DS_MainTable, QStringLiteral("DESCONTO_PROMOCIONAL"), TabSheet1, 70);
    Label19 = label(QStringLiteral("%"), TabSheet1, QStringLiteral("Label19"));
    Label34 = label(QStringLiteral("* Desconto referênte ao Suframa"), TabSheet1, QStringLiteral("Label34"));
    // The Suframa remark is hidden when the page is built. It has its own cell in the row of the
    // promotional discount, so showing it moves none of the edits.
    Label34->hide();
    Label15 = label(QStringLiteral("Desconto Especial"), TabSheet1, QStringLiteral("Label15"));
    DBEdit7 = edit(QStringLiteral("DBEdit7"), DS_MainTable, QStringLiteral("DESCONTO_ESPECIAL"), TabSheet1, 70);
    Label21 = label(QStringLiteral("%"), TabSheet1, QStringLiteral("Label21"));
    Label16 = label(QStringLiteral("Desconto Financeiro"), TabSheet1, QStringLiteral("Label16"));
    DBEdit8 = edit(QStringLiteral("DBEdit8"), DS_MainTable, QStringLiteral("DESCONTO_DUPLICATA"), TabSheet1, 70);
    Label22 = label(QStringLiteral("%"), TabSheet1, QStringLiteral("Label22"));
    grid->addWidget(Label14, 0, 0);
    grid->addWidget(DBEdit2, 0, 1);
    grid->addWidget(Label19, 0, 2);
    grid->addWidget(Label34, 0, 3);
    grid->addWidget(Label15, 1, 0);
    grid->addWidget(DBEdit7, 1, 1);
    grid->addWidget(Label21, 1, 2);
    grid->addWidget(Label16, 2, 0);
    grid->addWidget(DBEdit8, 2, 1);
    grid->addWidget(Label22, 2, 2);
    // Column 4 and row 3 are empty and take the spare space. The captions, edits and percent signs
    // stay close together in the upper left corner, however large the page is.
    grid->setColumnStretch(4, 1);
    grid->setRowStretch(3, 1);
}

// Registers a widget that is to be filled later by the build callback. The second callback passes
// the built widget to prepareBuiltPage, so no build method has to call that itself. The returned
// pointer is what deferredOn needs to tie the handles to the page.
DeferredPage *TF_DigitacaoPedidoDetalhe::deferPage(QWidget *page, std::function<void()> build)
{
    auto *deferred = new DeferredPage(page, std::move(build), [this](QWidget *built) { prepareBuiltPage(built); });
    // The list can grow while a page is being built: building Tab_LocalEntrega registers
    // TbS_HistoricoReentrega, which lands here as well. A loop over m_deferredPages that builds
    // pages must not hold iterators or references across a build.
    m_deferredPages.push_back(deferred);
    return deferred;
}

// Gives one late page what buildScreen gave the rest of the form at construction, and adds its
// place in the focus order and the saving of its objects. Each step works on the controls it finds
// inside the page, so it has to run after the build callback; on an empty page it would find
// nothing to treat.
void TF_DigitacaoPedidoDetalhe::prepareBuiltPage(QWidget *page)
{
    placeInFocusOrder(page);
    drawReadOnlyEditsIn(page, kReadOnlyFieldColour);
    keepLookIn(page);
    saveObjectsIn(page);
}

void TF_DigitacaoPedidoDetalhe::buildDeliveryPage()
{
    auto *stack = new QVBoxLayout(Tab_LocalEntrega);
    auto *top = new QHBoxLayout;
    pnlOrdem = panel(QStringLiteral("pnlOrdem"), Tab_LocalEntrega);
    {
        auto *row = new QHBoxLayout(pnlOrdem);
        row->setContentsMargins(HeaderMargins);
        row->addWidget(label(QStringLiteral("Ordem"), pnlOrdem));
        // This edit is stored in no member, so other code can reach it only through its object
        // name, DBEdit13, or through its parent.
        row->addWidget(edit(QStringLiteral("DBEdit13"), DS_MainTable, QStringLiteral("ORDEM_CARREGAMENTO"), pnlOrdem, 60));
    }
    top->addWidget(pnlOrdem);
    panelPedidoCliente = panel(QStringLiteral("panelPedidoCliente"), Tab_LocalEntrega);
    {
        auto *row = new QHBoxLayout(panelPedidoCliente);
        row->setContentsMargins(HeaderMargins);
        row->addWidget(label(QStringLiteral("Pedido Cliente"), panelPedidoCliente));
        DBEdit12 = edit(QStringLiteral("DBEdit12"), DS_MainTable, QStringLiteral("PEDIDO_CLIENTE"), panelPedidoCliente, 120);
        // Stops typing at 15 characters. The tool tip on the next line quotes the same number, so
        // change both together.
        DBEdit12->setMaxLength(15);
        DBEdit12->setToolTip(QStringLiteral("Tamanho máximo de 15 posições - TecnoSpeed"));
        row->addWidget(DBEdit12);
        row->addWidget(label(QStringLiteral("Filial Cliente"), panelPedidoCliente));
        DBEdit16 = edit(QStringLiteral("DBEdit16"), DS_MainTable, QStringLiteral("OBS_CONT"), panelPedidoCliente, 120);
        row->addWidget(DBEdit16);
    }
    top->addWidget(panelPedidoCliente);
    pnlNumeroReservado = panel(QStringLiteral("pnlNumeroReservado"), Tab_LocalEntrega);
    {
        auto *row = new QHBoxLayout(pnlNumeroReservado);
        row->setContentsMargins(HeaderMargins);
        row->addWidget(label(QStringLiteral("Número Nota  Fiscal"), pnlNumeroReservado));
        row->addWidget(text(QString(), DS_MainTable, QStringLiteral("NUMERO_RESERVADO_NOTA"), pnlNumeroReservado));
        row->addWidget(label(QStringLiteral("Série"), pnlNumeroReservado));
        row->addWidget(text(QString(), DS_MainTable, QStringLiteral("SERIE_RESERVADO_NOTA"), pnlNumeroReservado));
    }
    top->addStretch(1);
    stack->addLayout(top);
    // The reserved invoice number on a line of its own: beside the
    // order's and client's numbers it would widen the window.
    stack->addWidget(pnlNumeroReservado, 0, Qt::AlignLeft);

    PgC_LocalEntrega = new TabWidget(Tab_LocalEntrega);
    PgC_LocalEntrega->setObjectName(QStringLiteral("PgC_LocalEntrega"));
    TbS_Local = page(PgC_LocalEntrega, QStringLiteral("TbS_Local"), QStringLiteral("Local"));
    {
        auto *grid = new QGridLayout(TbS_Local);
        // Counts the lines of the left side. The five address fields take rows 0 to 4, which
        // leaves row at 5 for both check boxes, and row + 1, which is 6, gets the spare height
        // further down. Adding a field to the loop moves all of that without further changes.
        int row = 0;
        for (const char *field : {"ENDERECO_CLIENTE", "BAIRRO_CLIENTE", "CIDADE_CLIENTE", "CEP_CLIENTE", "UF_CLIENTE"})
            grid->addWidget(text(QString(), DS_LocalEntrega, QString::fromLatin1(field), TbS_Local), row++, 0, 1, 3);
        check_enderecoprincipal =
            checkBox(QStringLiteral("check_enderecoprincipal"), QStringLiteral("Endereço Principal"), TbS_Local);
        check_outro = checkBox(QStringLiteral("check_outro"), QStringLiteral("Outro"), TbS_Local);
        grid->addWidget(check_enderecoprincipal, row, 0);
        grid->addWidget(check_outro, row, 1);
        DBLookupComboBox2 = new DBLookupComboBox(TbS_Local);
        DBLookupComboBox2->setObjectName(QStringLiteral("DBLookupComboBox2"));
        // The combo works on two sources. The list and its text, ENDERECO_LOCAL_ENTREGA, come from
        // DS_LocalEntrega; the key of the chosen record goes to the field of the same name in the
        // order header. The order therefore stores the number of the place and not its address.
        DBLookupComboBox2->setDataSource(DS_MainTable);
        DBLookupComboBox2->setDataField(QStringLiteral("SEQUENCIAL_LOCAL_ENTREGA"));
        DBLookupComboBox2->setListSource(DS_LocalEntrega);
        DBLookupComboBox2->setKeyField(QStringLiteral("SEQUENCIAL_LOCAL_ENTREGA"));
        DBLookupComboBox2->setListField(QStringLiteral("ENDERECO_LOCAL_ENTREGA"));
        // The delivery place stands beside the client's address, so that
        // the sheet is no taller than the address.
        grid->addWidget(DBLookupComboBox2, 0, 3);
        // Plain labels, not bound to a field, that start empty. Their text has to be set by code
        // each time another delivery place is chosen.
        lb_bairro_local_entrega = label(QString(), TbS_Local, QStringLiteral("lb_bairro_local_entrega"));
        lb_cidade_local_entrega = label(QString(), TbS_Local, QStringLiteral("lb_cidade_local_entrega"));
        lb_cep_local_entrega = label(QString(), TbS_Local, QStringLiteral("lb_cep_local_entrega"));
        lb_uf_local_entrega = label(QString(), TbS_Local, QStringLiteral("lb_uf_local_entrega"));
        // The combo stands in row 0 of column 3, so the labels start at row 1. District, city,
        // postal code and state take rows 1 to 4, the same rows as those fields of the client's
        // address, so each label stands level with its counterpart on the left.
        int place = 1;
        for (QLabel *l : {lb_bairro_local_entrega.get(), lb_cidade_local_entrega.get(), lb_cep_local_entrega.get(),
                          lb_uf_local_entrega.get()})
            grid->addWidget(l, place++, 3);
        grid->setRowStretch(row + 1, 1);
        grid->setColumnStretch(2, 1);
        grid->setColumnStretch(3, 1);
    }
    TbS_HistoricoReentrega =
        page(PgC_LocalEntrega, QStringLiteral("TbS_HistoricoReentrega"), QStringLiteral("Histórico Reentrega"));
    // A deferred page inside a deferred page. The first setPage, made in buildPages, tied the grid
    // to the delivery tab; this one ties it to the inner tab that really builds it.
    deferredOn(deferPage(TbS_HistoricoReentrega, [this] { buildRedeliveryHistory(); }), grdHistoricoReentrega);
    stack->addWidget(PgC_LocalEntrega, 1);

    pnlDistribuirPedidoFilho = panel(QStringLiteral("pnlDistribuirPedidoFilho"), Tab_LocalEntrega);
    {
        auto *row = new QHBoxLayout(pnlDistribuirPedidoFilho);
        ckbDistribuirPedidoFilho =
            checkBox(QStringLiteral("ckbDistribuirPedidoFilho"),
                     QStringLiteral("Dividir em pedidos filhos para o mesmo cliente"), pnlDistribuirPedidoFilho);
        row->addWidget(ckbDistribuirPedidoFilho);
        row->addStretch(1);
    }
    stack->addWidget(pnlDistribuirPedidoFilho);
    // Comes last because the handlers attach to controls that exist only now. The constructor
    // cannot do it: it finishes without this page having to be built.
    bindDeliveryPageHandlers();
}

void TF_DigitacaoPedidoDetalhe::buildFreightPage()
{
    auto *grid = new QGridLayout(TabFretes);
    lblValorFrete = label(QStringLiteral("Valor do Frete "), TabFretes, QStringLiteral("lblValorFrete"));
    edtValorFrete = edit(QStringLiteral("edtValorFrete"), DS_MainTable, QStringLiteral("VALOR_FRETE"), TabFretes, 90);
    dblkModalidadeFrete = new DBLookupComboBox(TabFretes);
    dblkModalidadeFrete->setObjectName(QStringLiteral("dblkModalidadeFrete"));
    dblkModalidadeFrete->setDataSource(DS_MainTable);
    dblkModalidadeFrete->setDataField(QStringLiteral("CODIGO_MODALIDADE_FRETE"));
    dblkModalidadeFrete->setListSource(DS_ModalidadePadrao);
    dblkModalidadeFrete->setKeyField(QStringLiteral("CODIGO_MODALIDADE_FRETE"));
    dblkModalidadeFrete->setListField(QStringLiteral("DESC_MODALIDADE"));
    chkCobrarFrete = new DBCheckBox(QStringLiteral("Cobrar Frete do Cliente"), TabFretes);
    chkCobrarFrete->setObjectName(QStringLiteral("chkCobrarFrete"));
    chkCobrarFrete->setDataSource(DS_MainTable);
    chkCobrarFrete->setDataField(QStringLiteral("COBRAR_FRETE_VENDA"));
    // The field holds the text "1" for ticked and "0" for unticked. Code that reads or writes
    // COBRAR_FRETE_VENDA directly has to use the same two values, or the box will not show the
    // state it should.
    chkCobrarFrete->setValueChecked(QStringLiteral("1"));
    chkCobrarFrete->setValueUnchecked(QStringLiteral("0"));
    grid->addWidget(lblValorFrete, 0, 0);
    grid->addWidget(edtValorFrete, 0, 1);
    grid->addWidget(label(QStringLiteral("Modalidade Frete"), TabFretes), 1, 0);
    grid->addWidget(dblkModalidadeFrete, 1, 1, 1, 2);
    grid->addWidget(chkCobrarFrete, 2, 1);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(3, 1);
    bindFreightHandlers();
}

// The page has a single code row. Row 1 is empty and takes the spare height, which keeps the port
// at the top of the tab.
void TF_DigitacaoPedidoDetalhe::buildExportPage()
{
    auto *grid = new QGridLayout(Tab_Exp);
    DBEdit14 = edit(QStringLiteral("DBEdit14"), DS_MainTable, QStringLiteral("SEQUENCIAL_PORTO"), Tab_Exp, 80);
    b_porto = lookupButton(QStringLiteral("b_porto"), Tab_Exp);
    codeRow(grid, 0, QStringLiteral("Porto Origem"), DBEdit14, b_porto,
            text(QStringLiteral("DBText7"), DS_MainTable, QStringLiteral("DESCRICAO_PORTO"), Tab_Exp));
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(1, 1);
    bindExportHandlers();
}

void TF_DigitacaoPedidoDetalhe::buildRemittancePage()
{
    auto *stack = new QVBoxLayout(tabRemessaContaOrdem);
    auto *grid = new QGridLayout;
    DBEdit15 = edit(QStringLiteral("DBEdit15"), DS_MainTable, QStringLiteral("CODIGO_CLIENTE_REMESSA"),
                    tabRemessaContaOrdem, 80);
    SpeedButton4 = lookupButton(QStringLiteral("SpeedButton4"), tabRemessaContaOrdem);
    codeRow(grid, 0, QStringLiteral("Cliente Nota Remessa"), DBEdit15, SpeedButton4,
            text(QStringLiteral("DBText8"), DS_MainTable, QStringLiteral("RAZAO_CLIENTE_REMESSA"), tabRemessaContaOrdem));
    grid->setColumnStretch(3, 1);
    stack->addLayout(grid);
    // The message inside is fixed text, so the panel's visibility is the whole signal: shown means
    // the client is inactive at SEFAZ. It starts hidden, and no text needs to be set to use it.
    tabRemessaContaOrdemPanelSituacaoSEFAZ =
        panel(QStringLiteral("tabRemessaContaOrdemPanelSituacaoSEFAZ"), tabRemessaContaOrdem);
    {
        auto *row = new QHBoxLayout(tabRemessaContaOrdemPanelSituacaoSEFAZ);
        row->addWidget(label(QStringLiteral("Situação SEFAZ"), tabRemessaContaOrdemPanelSituacaoSEFAZ));
        row->addWidget(label(QStringLiteral("NEGATIVADO - INATIVO NA SEFAZ"), tabRemessaContaOrdemPanelSituacaoSEFAZ));
    }
    tabRemessaContaOrdemPanelSituacaoSEFAZ->hide();
    stack->addWidget(tabRemessaContaOrdemPanelSituacaoSEFAZ);
    stack->addWidget(label(QStringLiteral("Observação Dados Adic. Nota Remessa"), tabRemessaContaOrdem));
    // Bound to DS_Observacoes and not to the order header like the edit above. It depends on an
    // order list being registered: without one, bindOrderList leaves that source without a dataset
    // and the memo has nothing to show or store.
    DBMemo6 = memo(QStringLiteral("DBMemo6"), DS_Observacoes, QStringLiteral("OBSERVACAO_NOTA_REMESSA"),
                   tabRemessaContaOrdem);
    stack->addWidget(DBMemo6, 1);
    bindRemittanceHandlers();
}

// Needs two steps to come about: the delivery page is built first and creates
// TbS_HistoricoReentrega, and this method then fills that inner tab. It sets up the columns and
// the source but does not open Q_HistoricoReentrega.
void TF_DigitacaoPedidoDetalhe::buildRedeliveryHistory()
{
    auto *inner = new QVBoxLayout(TbS_HistoricoReentrega);
    grdHistoricoReentrega = new DataGrid(TbS_HistoricoReentrega);
    grdHistoricoReentrega->setObjectName(QStringLiteral("grdHistoricoReentrega"));
    grdHistoricoReentrega->setKind(DataGrid::Kind::TableView);
    grdHistoricoReentrega->setReadOnly(true);
    grdHistoricoReentrega->addColumn(QStringLiteral("ROMANEIO"), QStringLiteral("Romaneio"), 70);
    grdHistoricoReentrega->addColumn(QStringLiteral("ID_BOLETIM_OCORRENCIA_DEV"), QStringLiteral("Boletim Ocorrência"),
                                     90);
    grdHistoricoReentrega->addColumn(QStringLiteral("MOTIVO_OCORRENCIA"), QStringLiteral("Motivo"), 200);
    grdHistoricoReentrega->addColumn(QStringLiteral("OBSERVACAO"), QStringLiteral("Observação"), 200);
    grdHistoricoReentrega->addColumn(QStringLiteral("USUARIO"), QStringLiteral("Usuário"), 90);
    grdHistoricoReentrega->addColumn(QStringLiteral("DATA"), QStringLiteral("Data"), 110);
    grdHistoricoReentrega->setDataSource(DS_HistoricoReentrega);
    inner->addWidget(grdHistoricoReentrega);
}

void TF_DigitacaoPedidoDetalhe::buildDistributionPage()
{
    auto *stack = new QVBoxLayout(tabDistribuicaoRede);
    auto *row = new QHBoxLayout;
    btnDestinos = button(QStringLiteral("btnDestinos"), QStringLiteral("Destinos"),
                         QStringLiteral("Adicionar Clientes Distribuição"), tabDistribuicaoRede);
    btnEntregas = button(QStringLiteral("btnEntregas"), QStringLiteral("Entregas"),
                         QStringLiteral("Adicionar Clientes Distribuição"), tabDistribuicaoRede);
    row->addWidget(btnDestinos);
    row->addWidget(btnEntregas);
    row->addStretch(1);
    stack->addLayout(row);
    // The grid is configured through a plain pointer, while the member handle is set straight
    // away. It is then already valid when PreparaGradeDistribuicaoRede runs at the end of this
    // method.
    DataGrid *grid = new DataGrid(tabDistribuicaoRede);
    cxGridDistribuicaoRede = grid;
    grid->setObjectName(QStringLiteral("cxGridDistribuicaoRede"));
    grid->setKind(DataGrid::Kind::BandedView);
    // The grid as a whole is not made read-only, unlike the other grids of the form. The six
    // product columns of this band are locked one by one instead, and no such lock is set on the
    // store quantities.
    DataGridBand *fixed = grid->addBand(QString());
    grid->addColumn(QStringLiteral("CODIGO_PRODUTO"), QStringLiteral("Produto"), 61, fixed)->setReadOnly(true);
    grid->addColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 205, fixed)->setReadOnly(true);
    grid->addColumn(QStringLiteral("QUANTIDADE_ITEM"), QStringLiteral("Qtde"), 74, fixed)->setReadOnly(true);
    grid->addColumn(QStringLiteral("PESO_ITEM"), QStringLiteral("Peso"), 78, fixed)->setReadOnly(true);
    grid->addColumn(QStringLiteral("TIPO_UNIDADE_MEDIDA"), QStringLiteral("Und."), 29, fixed)->setReadOnly(true);
    grid->addColumn(QStringLiteral("TOTAL_DISTRIBUIDO"), QStringLiteral("Total   Distribuido"), 84, fixed)
        ->setReadOnly(true);
    DataGridBand *stores = grid->addBand(QStringLiteral("Distribuição"));
    stores->setVisible(false);
    // Creates QUANTIDADE_1 to QUANTIDADE_50, hidden and without captions, so that using a store
    // later means setting up a column that already exists. Their band is hidden too, and both have
    // to be made visible before a quantity shows. A 51st store would have no column.
    for (int n = 1; n <= 50; ++n)
        grid->addColumn(QStringLiteral("QUANTIDADE_%1").arg(n), QString(), 80, stores)->setVisible(false);
    grid->setDataSource(DS_ItemDistribuicaoRede);
    stack->addWidget(grid, 1);
    // Called last, when both bands and all 56 columns (6 for the product, 50 for stores) are in
    // place and the source is set.
    PreparaGradeDistribuicaoRede();
}

void TF_DigitacaoPedidoDetalhe::buildCommissionPage()
{
    auto *stack = new QVBoxLayout(tabComissao);
    DataGrid *grid = new DataGrid(tabComissao);
    grdComissao = grid;
    grid->setObjectName(QStringLiteral("grdComissao"));
    grid->setKind(DataGrid::Kind::TableView);
    // The user cannot change commission rows here. The cached changes that Q_ItemComissao allows
    // can therefore come only from code, not from typing in this grid.
    grid->setReadOnly(true);
    grid->addColumn(QStringLiteral("DATA_CRIACAO"), QStringLiteral("Data Criação"), 110);
    grid->addColumn(QStringLiteral("DATA_LIBERACAO"), QStringLiteral("Data Liberação"), 90);
    grid->addColumn(QStringLiteral("NOME"), QStringLiteral("Espécie"), 150);
    grid->addColumn(QStringLiteral("OPERACAO"), QStringLiteral("Operação"), 60);
    grid->addColumn(QStringLiteral("DOCUMENTO"), QStringLiteral("Documento"), 90);
    grid->addColumn(QStringLiteral("SEQUENCIAL_TITULO_LIBERACAO"), QStringLiteral("Título Liberação"), 90);
    grid->addColumn(QStringLiteral("VALOR_BASE"), QStringLiteral("Valor Base"), 90);
    grid->addColumn(QStringLiteral("ALIQUOTA_COMISSAO"), QStringLiteral("Aliquota (%)"), 70);
    grid->addColumn(QStringLiteral("VALOR_COMISSAO"), QStringLiteral("Valor Comissão"), 90);
    grid->setDataSource(DS_ItemComissao);
    stack->addWidget(grid);
}

void TF_DigitacaoPedidoDetalhe::buildSidePanels(QWidget *body, QVBoxLayout *column)
{
    // The client's credit position: client and network columns.
    gbSituacaoCliente = new GroupBox(QStringLiteral("Situação do Cliente "), body);
    gbSituacaoCliente->setObjectName(QStringLiteral("gbSituacaoCliente"));
    // 300 pixels wide, wider where the font needs it to show the captions
    // of the credit position whole.
    gbSituacaoCliente->setMinimumWidth(300);
    // Fixed makes the box take exactly its preferred width, with the 300 set above as the lower
    // limit. If the captions need 280 pixels, the box is 300 wide; if a larger font needs 320, it
    // is 320. The vertical policy is carried over unchanged.
    gbSituacaoCliente->setSizePolicy(QSizePolicy::Fixed, gbSituacaoCliente->sizePolicy().verticalPolicy());
    {
        auto *stack = new QVBoxLayout(gbSituacaoCliente);
        pnlSituacao = panel(QStringLiteral("pnlSituacao"), gbSituacaoCliente);
        {
            auto *grid = new QGridLayout(pnlSituacao);
            grid->addWidget(label(QStringLiteral("Cliente"), pnlSituacao), 0, 1);
            grid->addWidget(label(QStringLiteral("Rede"), pnlSituacao), 0, 2);
            // Created before the table because this caption is kept in a member, so that code can
            // change or hide it later. The other captions are made inside the table and no member
            // refers to them.
            Label20 = label(QStringLiteral("Limite p/ Pedido"), pnlSituacao, QStringLiteral("Label20"));
            // Describes one line of the credit table. client and network are references to the
            // form's own pointer members, so the loop below sets dbLimiteCreditoC and the others
            // by assigning through the table. That works even though the rows are const, because
            // constness does not reach through a reference.
            struct Row
            {
                QLabel *caption;
                DBText *&client;
                const char *clientName;
                const char *clientField;
                DBText *&network;
                const char *networkName;
                const char *networkField;
            };
            const Row rows[] = {
                {label(QStringLiteral("Limite Crédito"), pnlSituacao), dbLimiteCreditoC, "dbLimiteCreditoC",
                 "VALOR_CREDITO_TOTAL", dbLimiteCreditoR, "dbLimiteCreditoR", "VALOR_CREDITO_TOTAL"},
                {label(QStringLiteral("Débito"), pnlSituacao), dbDebitoC, "dbDebitoC", "VALOR_DEBITO_FINANCEIRO",
                 dbDebitoR, "dbDebitoR", "VALOR_DEBITO_FINANCEIRO"},
                {label(QStringLiteral("Saldo"), pnlSituacao), dbSaldoC, "dbSaldoC", "VALOR_DISPONIVEL_EXIBICAO",
                 dbSaldoR, "dbSaldoR", "VALOR_DISPONIVEL_EXIBICAO"},
                {Label20, dbLimitePedidoC, "dbLimitePedidoC", "VALOR_LIMITE_PEDIDO", dbLimitePedidoR,
                 "dbLimitePedidoR", "VALOR_LIMITE_PEDIDO_REDE"},
                {label(QStringLiteral("Pedidos Pendentes"), pnlSituacao), dbPedPendenteC, "dbPedPendenteC",
                 "VALOR_DEBITO_PED_EXIBICAO", dbPedPendenteR, "dbPedPendenteR", "VALOR_DEBITO_PED_EXIBICAO"},
                {label(QStringLiteral("Tolerância Categ."), pnlSituacao), dbTolLimiteCreditoC, "dbTolLimiteCreditoC",
                 "VALOR_TOLERANCIA_CTG", dbTolLimiteCreditoR, "dbTolLimiteCreditoR", "VALOR_TOLERANCIA_CTG"},
            };
            // Row 0 holds the "Cliente" and "Rede" headings, so the figures start at 1. After the
            // six lines r is 7, which is where the client situation goes. A line added to the
            // table pushes that one down by itself.
            int r = 1;
            for (const Row &row : rows) {
                row.client = text(QString::fromLatin1(row.clientName), DsQ_Credito_Cliente,
                                  QString::fromLatin1(row.clientField), pnlSituacao);
                row.network = text(QString::fromLatin1(row.networkName), DsQ_Credito_Cliente,
                                   QString::fromLatin1(row.networkField), pnlSituacao);
                grid->addWidget(row.caption, r, 0);
                grid->addWidget(row.client, r, 1);
                grid->addWidget(row.network, r, 2);
                ++r;
            }
            grid->addWidget(label(QStringLiteral("Situação Cliente"), pnlSituacao), r, 0);
            grid->addWidget(text(QStringLiteral("txtDescricaoSituacao"), DsQ_Credito_Cliente,
                                 QStringLiteral("DESCRICAO_SITUACAO"), pnlSituacao),
                            r, 1, 1, 2);
        }
        stack->addWidget(pnlSituacao);

        pnlVencimentos = panel(QStringLiteral("pnlVencimentos"), gbSituacaoCliente);
        {
            auto *grid = new QGridLayout(pnlVencimentos);
            grid->addWidget(label(QStringLiteral("Vencimentos"), pnlVencimentos), 0, 0);
            grid->addWidget(text(QStringLiteral("txtVencimentos"), DsQ_Credito_Cliente, QStringLiteral("VENCIMENTOS"),
                                 pnlVencimentos),
                            0, 1);
            grid->addWidget(label(QStringLiteral("Mínimo Parcela"), pnlVencimentos), 1, 0);
            // Comes from the order header, while the due dates above it come from the credit
            // query. The two can be filled at different moments, and refreshing the client's
            // credit does not refresh this text.
            grid->addWidget(text(QStringLiteral("txtMinimoParcela"), DS_MainTable,
                                 QStringLiteral("DESCR_VALOR_MIN_PARCELA"), pnlVencimentos),
                            1, 1);
            B_SolicitaCredito = button(QStringLiteral("B_SolicitaCredito"), QStringLiteral("Solicitar &Crédito"),
                                       QString(), pnlVencimentos);
            grid->addWidget(B_SolicitaCredito, 2, 0, 1, 2);
        }
        stack->addWidget(pnlVencimentos);

        pnlSituacaoPagamento = panel(QStringLiteral("pnlSituacaoPagamento"), gbSituacaoCliente);
        deferredOn(deferPage(pnlSituacaoPagamento,
                             [this] {
                                 // The caption above the situation: side by side with
                                 // the button they do not fit the panel's width.
                                 auto *row = new QGridLayout(pnlSituacaoPagamento);
                                 row->addWidget(label(QStringLiteral("Situação Pagamento"), pnlSituacaoPagamento), 0, 0,
                                                1, 2);
                                 row->addWidget(text(QStringLiteral("txtSituacaoPagamento"), DS_MainTable,
                                                     QStringLiteral("DESCRICAO_CARTAO_SITUACAO"), pnlSituacaoPagamento),
                                                1, 0);
                                 row->setColumnStretch(0, 1);
                                 btnSituacaoPagamento =
                                     button(QStringLiteral("btnSituacaoPagamento"), QStringLiteral("Histórico"),
                                            QString(), pnlSituacaoPagamento);
                                 row->addWidget(btnSituacaoPagamento.ifBuilt(), 1, 1);
                                 btnSituacaoPagamento->setToolTip(
                                     QStringLiteral("Consultar Histórico das Transações de Pagamento"));
                                 // Connected inside the callback, because the button does not
                                 // exist before it runs. ifBuilt() hands over the plain pointer
                                 // that was assigned just above.
                                 connectGuarded(btnSituacaoPagamento.ifBuilt(), &QAbstractButton::clicked, this,
                                                [this] { btnSituacaoPagamentoClick(btnSituacaoPagamento); });
                             }),
                   btnSituacaoPagamento);
        pnlSituacaoPagamento->hide();
        stack->addWidget(pnlSituacaoPagamento);

        auto *panel5 = panel(QStringLiteral("Panel5"), gbSituacaoCliente);
        {
            auto *row = new QHBoxLayout(panel5);
            dbObsAtualizacaoLimiteCredito = text(QStringLiteral("dbObsAtualizacaoLimiteCredito"), DsQ_Credito_Cliente,
                                                 QStringLiteral("OBSERVACAO_ATUALIZACAO"), panel5);
            // The box takes the width its contents ask for, so a long update note on a single line
            // would widen the whole right column and squeeze the tabs. Wrapped, it grows in height
            // instead.
            dbObsAtualizacaoLimiteCredito->setWordWrap(true);
            row->addWidget(dbObsAtualizacaoLimiteCredito, 1);
            btnAtualizaLimiteCredito = button(QStringLiteral("btnAtualizaLimiteCredito"), QStringLiteral("Atualizar"),
                                              QStringLiteral("Atualizar Situação do Cliente"), panel5);
            row->addWidget(btnAtualizaLimiteCredito);
            pnlLogoAnaliseCredito = panel(QStringLiteral("pnlLogoAnaliseCredito"), panel5);
            auto *logo = new QHBoxLayout(pnlLogoAnaliseCredito);
            // A label with no text that serves as the place for a picture. Its panel stays hidden
            // at first, so the row does not reserve room for an empty image.
            imgFoto = label(QString(), pnlLogoAnaliseCredito, QStringLiteral("imgFoto"));
            logo->addWidget(imgFoto);
            pnlLogoAnaliseCredito->hide();
            row->addWidget(pnlLogoAnaliseCredito);
        }
        stack->addWidget(panel5);
    }
    column->addWidget(gbSituacaoCliente);

    // The client's SEFAZ situation.
    gbConsultaSefaz = new GroupBox(QStringLiteral("Situação Cliente Sefaz"), body);
    gbConsultaSefaz->setObjectName(QStringLiteral("gbConsultaSefaz"));
    {
        auto *row = new QHBoxLayout(gbConsultaSefaz);
        row->addWidget(label(QStringLiteral("Situação"), gbConsultaSefaz));
        txtSituacaoConsultaSefaz = label(QStringLiteral("CONSULTAR SINTEGRA"), gbConsultaSefaz,
                                         QStringLiteral("txtSituacaoConsultaSefaz"));
        row->addWidget(txtSituacaoConsultaSefaz, 1);
        btnHabilitaPedido = button(QStringLiteral("btnHabilitaPedido"), QStringLiteral("&Habilitar Pedido"), QString(),
                                   gbConsultaSefaz);
        row->addWidget(btnHabilitaPedido);
    }
    // Shown by the category's SEFAZ switch (a show step).
    gbConsultaSefaz->hide();
    column->addWidget(gbConsultaSefaz);
    // Pushes both group boxes to the top of the column. When the SEFAZ box is hidden, the space it
    // gives up appears at the bottom and does not stretch the credit box.
    column->addStretch(1);
}

void TF_DigitacaoPedidoDetalhe::buildObservations(QWidget *body)
{
    pnObervacao = panel(QStringLiteral("pnObervacao"), body);
    // The memos keep this height at any window size. The body above was added with a stretch of 1,
    // so extra height goes to the tabs and the item grid.
    pnObervacao->setFixedHeight(110);
    auto *row = new QHBoxLayout(pnObervacao);
    row->setContentsMargins(4, 0, 4, 4);
    // Creates a box and puts it into the row at once, so the order of the calls below is the order
    // from left to right. It also gives the group its layout, which boxMemo relies on.
    const auto box = [this, row](const char *groupName, const QString &caption) {
        auto *group = new GroupBox(caption, pnObervacao);
        group->setObjectName(QString::fromLatin1(groupName));
        (new QVBoxLayout(group))->setContentsMargins(2, 2, 2, 2);
        // Every box gets the same stretch, and hidden ones take no part. With only the order and
        // shipping notes visible, each has half of the width; with all four boxes shown, each has
        // a quarter.
        row->addWidget(group, 1);
        return group;
    };
    // Expects a group made by box. On a group without a layout, layout() would return null and
    // adding the memo would crash.
    const auto boxMemo = [this](QGroupBox *group, const char *memoName, const char *field) {
        DBMemo *m = memo(QString::fromLatin1(memoName), DS_Observacoes, QString::fromLatin1(field), group);
        group->layout()->addWidget(m);
        return m;
    };
    gbObservacaoPedido = box("gbObservacaoPedido", QStringLiteral(" Observações do Pedido "));
    DBMemo5 = boxMemo(gbObservacaoPedido, "DBMemo5", "OBSERVACAO_PEDIDO");
    // The body and invoicing boxes show where the company's parameters say
    // so (a show step): until then they are hidden and their memos unbuilt.
    gbObservacaoCorpoNota = box("gbObservacaoCorpoNota", QStringLiteral(" Observações do Corpo da Nota  "));
    gbObservacaoCorpoNota->hide();
    // The callback takes boxMemo by value, because it runs after this method has returned. A
    // reference would then point to a local variable that is gone. The copy is sound since boxMemo
    // itself captures nothing but the form.
    deferredOn(deferPage(gbObservacaoCorpoNota,
                         [this, boxMemo] { DBMemo2 = boxMemo(gbObservacaoCorpoNota, "DBMemo2", "OBSERVACAO_CORPO_NOTA"); }),
               DBMemo2);
    gbObservacaoExpedicao = box("gbObservacaoExpedicao", QStringLiteral(" Observações de Expedição "));
    DBMemo1 = boxMemo(gbObservacaoExpedicao, "DBMemo1", "OBSERVACAO");
    gbObservacaoFaturamento = box("gbObservacaoFaturamento", QStringLiteral(" Observações Faturamento"));
    gbObservacaoFaturamento->hide();
    deferredOn(deferPage(gbObservacaoFaturamento,
                         [this, boxMemo] { DBMemo3 = boxMemo(gbObservacaoFaturamento, "DBMemo3", "OBSERVACAO_NOTA"); }),
               DBMemo3);
    formLayout()->addWidget(pnObervacao);
}

// The form owns the menu, and the menu offers the same work as the buttons beside the grid. Keep
// the entries and the buttons in step when an action is enabled, disabled or hidden.
void TF_DigitacaoPedidoDetalhe::buildItemMenu()
{
    PopupMenu5 = new QMenu(this);
    PopupMenu5->setObjectName(QStringLiteral("PopupMenu5"));
    Adiciona2 = createMenuItem(PopupMenu5, QStringLiteral("Adiciona2"), QStringLiteral("&Adiciona"),
                               QKeySequence(Qt::Key_Insert));
    // Qt::Key_Return is the main Enter key. The one on the numeric keypad is a different key in
    // Qt, Key_Enter, and does not trigger this entry.
    Modifica2 = createMenuItem(PopupMenu5, QStringLiteral("Modifica2"), QStringLiteral("&Modifica"),
                               QKeySequence(Qt::CTRL | Qt::Key_Return));
    Exclui2 = createMenuItem(PopupMenu5, QStringLiteral("Exclui2"), QStringLiteral("Exclui"),
                             QKeySequence(Qt::CTRL | Qt::Key_Delete));
    PopupMenu5->addSeparator();
    // An empty key sequence means no shortcut. This entry and those after it can be reached only
    // through the menu.
    ListadeCortesdeProdutos1 = createMenuItem(PopupMenu5, QStringLiteral("ListadeCortesdeProdutos1"),
                                              QStringLiteral("Lista de Cortes de Produtos"), QKeySequence());
    CortarProduto1 =
        createMenuItem(PopupMenu5, QStringLiteral("CortarProduto1"), QStringLiteral("Cortar Produto"), QKeySequence());
    PopupMenu5->addSeparator();
    IncluirProdutodoBoletimOcorrncia1 =
        createMenuItem(PopupMenu5, QStringLiteral("IncluirProdutodoBoletimOcorrncia1"),
                       QStringLiteral("Incluir Produto do Boletim Ocorrência"), QKeySequence());
    IncluirProdutoComposio1 = createMenuItem(PopupMenu5, QStringLiteral("IncluirProdutoComposio1"),
                                             QStringLiteral("Incluir Produto Composição"), QKeySequence());
    setPopupMenu(cxGridItens, PopupMenu5);
}

// Points the form's header, memo and company sources at the order list's
// datasets: the edited header is MainTable; the memos and the company come
// from the order list that opened the form (none: the memos stay unbound).
void TF_DigitacaoPedidoDetalhe::bindOrderList()
{
    // MainTable has to be set before this method is called. Controls stay bound to the three
    // sources and only the datasets behind them change, so no control has to be touched. All three
    // are set on each call, and nothing keeps pointing at the data of an earlier order.
    DS_MainTable->setDataSet(MainTable);
    // find() can return null, which the two lines below test. Passing nullptr on purpose, rather
    // than skipping the call, also releases a dataset left from an earlier order list that may no
    // longer exist.
    OrderListSeam *list = CurrentOrderList::find();
    DS_Observacoes->setDataSet(list ? &list->observations() : nullptr);
    DsQ_Empresa->setDataSet(list ? &list->company() : nullptr);
}
