/*
 * Runs the dialog in which one item of a sales order is entered, changed or deleted. The edits are
 * bound to the order detail's item dataset, reached through detalhe(), so the dialog works on that
 * row directly and owns just the queries around it: price tables, stock, criteria, reservations
 * and export notes. Executa creates the dialog and starts an action; FormShow then sets up what
 * depends on the order and the item, and its later steps override the enabling done by earlier
 * ones. In the other direction, RespostaItens lets the order detail's item events read the
 * dialog's figures and run its checks. B_GravaClick and B_NovoClick save, and FormClose cancels
 * what is still pending before the items are read again.
 */
#include "U_DigitacaoPedidoDetalheProduto.h"

#include "ItemDialogSql.h"
#include "U_DigitacaoPedidoDetalheProdutoExportacao.h"

#include "framework/FuncoesBanco.h"
#include "framework/HelperRoutines.h"
#include "orders/OrderDialogs.h"
#include "orders/OrderItemDialogSeam.h"
#include "orders/OrderSeams.h"
#include "platform/core/Errors.h"
#include "platform/core/Format.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/DBCheckBox.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/DBMemo.h"
#include "platform/ui/DBRadioGroup.h"
#include "platform/ui/DBText.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DataGridColumn.h"
#include "platform/ui/HandlerGuard.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SpeedButton.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

// Executa hands this pointer to createForm, and the destructor sets it back to null, provided it
// still points at the dialog being destroyed.
TF_DigitacaoPedidoDetalheProduto *F_DigitacaoPedidoDetalheProduto = nullptr;

namespace {

// Decodes the bytes of a literal as UTF-8, so accented captions come out right when the source is
// stored in UTF-8. Unlike QStringLiteral it builds the string at run time on each call.
QString S(const char *text)
{
    return QString::fromUtf8(text);
}

// A stock box shows the figures of its query while the query is open on a
// row, and nothing otherwise.
void mostraEstoque(Query &q, const QString &quantidade, QLabel *caixa, QLabel *peso)
{
    if (!caixa || !peso)
        return;
    // The same handler serves the query's opening and its closing, so a close ends up here and
    // blanks both labels. The test also has to come before the fields are read, since there is no
    // row to read them from otherwise.
    if (!q.isActive() || q.isEmpty()) {
        caixa->clear();
        peso->clear();
        return;
    }
    Field &unidades = q.fieldByName(quantidade);
    // The column names DISPONIVEL_PESO and UNIDADE_MEDIDA are fixed: a query passed here has to
    // deliver both. Just the quantity column differs between the two callers, DISPONIVEL_CAIXA for
    // the stock query and DISPONIVEL for the quota query.
    Field &quilos = q.fieldByName(QStringLiteral("DISPONIVEL_PESO"));
    // The masks have to be set before displayText is read below, because the labels take the
    // formatted text and not the number.
    unidades.setDisplayFormat(QStringLiteral(",0.000"));
    quilos.setDisplayFormat(QStringLiteral(",0.000"));
    caixa->setText(unidades.displayText());
    peso->setText(quilos.displayText() + QLatin1Char(' ') + q.fieldByName(QStringLiteral("UNIDADE_MEDIDA")).asString());
}

// Tells whether a control can take the focus now; null gives false, so callers need no test of
// their own. isVisible is false while a parent is hidden, which means that an edit on a tab page
// that isn't the current one is refused as well.
bool podeFocar(const QWidget *control)
{
    return control && control->isVisible() && control->isEnabled() && control->focusPolicy() != Qt::NoFocus;
}

// Names a data control and ties it to one field of a source. It fits control types that offer
// setDataSource and setDataField, and it returns the same pointer with its own type, so that
// creating, binding and storing in the member make one expression.
template <class Control>
Control *bound(Control *control, DataSource &source, const QString &field, const QString &name)
{
    control->setObjectName(name);
    control->setDataSource(&source);
    control->setDataField(field);
    return control;
}

// The layout is created with the frame as its parent, which installs it as the frame's layout and
// leaves its deletion to Qt. Callers can therefore add children through layout() without keeping a
// pointer to it.
QFrame *panel(const QString &name, QWidget *parent)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(name);
    new QHBoxLayout(frame);
    return frame;
}

QLabel *label(const QString &name, const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

// The control itself or the container of kind T that holds it.
template <class T>
T *dentroDe(QWidget *control)
{
    // The walk starts at the control itself and climbs to its parents, so the nearest match wins.
    // A null control skips the loop and gives null, which lets FormKeyPress pass activeControl()
    // unchecked.
    for (QWidget *w = control; w; w = w->parentWidget())
        if (auto *found = qobject_cast<T *>(w))
            return found;
    return nullptr;
}

} // namespace

// What the order detail's item events read of the dialog: its figures, the
// stock row, its checks and its focus. The dialog is registered as the open
// item dialog from its creation to its destruction.
class TF_DigitacaoPedidoDetalheProduto::RespostaItens : public OrderItemDialogSeam
{
public:
    explicit RespostaItens(TF_DigitacaoPedidoDetalheProduto &dialogo) : m_d(dialogo), m_registro(*this) {}

    // The getters read the dialog's members and labels at the moment of the call and keep no copy,
    // so an item event sees the figures as the dialog's last calculation left them.
    QString lbMediaCaption() const override { return m_d.lbMedia->text(); }
    int MediaQuantidade() const override { return m_d.MediaQuantidade; }
    Decimal MediaPeso() const override { return m_d.MediaPeso; }
    Decimal xPeso() const override { return m_d.xPeso; }
    Decimal Quantidade() const override { return m_d.Quantidade; }
    QString vUnidadeMedida() const override { return m_d.vUnidadeMedida; }
    int vVisualizaCriterioFat() const override { return m_d.vVisualizaCriterioFat; }
    bool isDialogVisible() const override { return m_d.isVisible(); }

    // An open query without a row counts as no stock row, the same rule by which mostraEstoque
    // blanks the labels.
    bool hasStockRow() const override { return m_d.Q_Estoque_venda->isActive() && !m_d.Q_Estoque_venda->isEmpty(); }
    Decimal DISPONIVEL_CAIXA() const override { return estoque("DISPONIVEL_CAIXA"); }
    Decimal DISPONIVEL_PESO() const override { return estoque("DISPONIVEL_PESO"); }

    void VerificaExpedicao() override { m_d.VerificaExpedicao(); }
    bool ValidaPermissaoUsuario(const Decimal &value) override { return m_d.ValidaPermissaoUsuario(value); }
    bool validaTabelaPrecoItem() override { return m_d.validaTabelaPrecoItem(); }
    void FocaEditAposMensagem() override { m_d.FocaEditAposMensagem(); }
    void focusEdit(Edit edit) override
    {
        // Stays null when the value matches none of the cases, and podeFocar below then turns the
        // request into nothing.
        QWidget *control = nullptr;
        switch (edit) {
        case Edit::Codigo_Produto: control = m_d.Codigo_Produto; break;
        case Edit::DBEdit2: control = m_d.DBEdit2; break;
        case Edit::DBEdit3: control = m_d.DBEdit3; break;
        case Edit::DBEdit6: control = m_d.DBEdit6; break;
        case Edit::DBEdit10: control = m_d.DBEdit10; break;
        case Edit::edtItemPedidoCliente: control = m_d.edtItemPedidoCliente; break;
        case Edit::edtCodigoProdutoCliente: control = m_d.edtCodigoProdutoCliente; break;
        }
        // The tab page isn't switched for the focus. DBEdit6, for example, sits on the invoicing
        // page: while another page is current it isn't visible, and the request is dropped without
        // a message.
        if (podeFocar(control))
            m_d.setActiveControl(control);
    }

private:
    // Gives zero both when there is no stock row and when the column is null. A caller that must
    // tell "nothing in stock" from "no stock read" has to ask hasStockRow first.
    Decimal estoque(const char *coluna) const
    {
        if (!hasStockRow())
            return Decimal();
        const Field &field = m_d.Q_Estoque_venda->fieldByName(QString::fromLatin1(coluna));
        return field.isNull() ? Decimal() : field.asDecimal();
    }

    TF_DigitacaoPedidoDetalheProduto &m_d;
    // Declared after m_d, so it is built last and destroyed first: the registration can't lead
    // anyone to this object before its reference to the dialog is set.
    CurrentOrderItemDialog::Registration m_registro;
};

// Builds the dialog in an order the steps depend on: the datasets come first because the tabs bind
// to their data sources, the events come after the controls they attach to, and the seam comes
// last because it answers from those controls. The tabs also ask detalhe() for the item source, so
// an order detail must be registered before this dialog is created.
TF_DigitacaoPedidoDetalheProduto::TF_DigitacaoPedidoDetalheProduto(QObject *owner) : TF_DetailGrid5(owner)
{
    setObjectName(QStringLiteral("F_DigitacaoPedidoDetalheProduto"));
    setWindowTitle(QStringLiteral("Detalhe Itens"));

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    formLayout()->addWidget(PageControl1);

    buildDatasets();
    // The pages appear in the order in which they are added: general, shipping criterion,
    // invoicing criterion, notes, export. FormShow returns to index 0, so the general page has to
    // stay the first one added.
    buildGeneralTab();
    buildCriterionTab();
    buildInvoicingTab();
    // The page is created without a parent; addTab below hands it to the tab widget, which owns it
    // from then on.
    tabObs = new QWidget;
    tabObs->setObjectName(QStringLiteral("tabObs"));
    DBMemo1 = bound(new DBMemo(tabObs), detalhe().itemSource(), QStringLiteral("OBSERVACAO"), QStringLiteral("DBMemo1"));
    (new QVBoxLayout(tabObs))->addWidget(DBMemo1);
    PageControl1->addTab(tabObs, S("Observação"));
    buildExportTab();
    bindEvents();
    m_respostaItens = std::make_unique<RespostaItens>(*this);
}

TF_DigitacaoPedidoDetalheProduto::~TF_DigitacaoPedidoDetalheProduto()
{
    // The registration is withdrawn while the dialog's members and controls still exist. Left to
    // the members' own destruction, an item event could still be answered from a dialog that is
    // already partly gone.
    m_respostaItens.reset();
    // The comparison keeps a global that has meanwhile been pointed at another dialog from being
    // cleared by this one.
    if (F_DigitacaoPedidoDetalheProduto == this)
        F_DigitacaoPedidoDetalheProduto = nullptr;
}

// Creates the dialog's queries, their update statements and their data sources, with the dialog as
// owner. Nothing is opened here; FormShow and the methods it calls do that once the order and the
// item are known. Q_TabelaPreco is left without text because abreTabelasPreco composes it
// according to the order.
void TF_DigitacaoPedidoDetalheProduto::buildDatasets()
{
    auto query = [this](const QString &name) {
        auto *q = new Query(QStringLiteral("Data_Base"), this);
        q->setObjectName(name);
        return q;
    };
    Q_TabelaPreco = query(QStringLiteral("Q_TabelaPreco"));
    DS_TabelaPreco = new DataSource(Q_TabelaPreco, this);

    // Reads the rights of the employee whose USERNAME matches the database session's user. NVL
    // makes a right that was not filled in count as 0, that is, not granted; the query may also
    // come back without a row, which FormShow and ValidaPermissaoUsuario handle separately.
    Q_Parametro_Funcionario = query(QStringLiteral("Q_Parametro_Funcionario"));
    Q_Parametro_Funcionario->sql().setLines(
        {QStringLiteral("SELECT NVL(PERMITE_VISUALIZAR_COMISSAO,0) PERMITE_VISUALIZAR_COMISSAO,"),
         QStringLiteral("       NVL(MODO_ALTERACAO_COMISSAO,0) MODO_ALTERACAO_COMISSAO,"),
         QStringLiteral("       NVL(PERMITE_DESATIVAR_VALIDACAO,0) PERMITE_DESATIVAR_VALIDACAO,"),
         QStringLiteral("       NVL(VISUALIZA_CRITERIO_EXPEDICAO,0) VISUALIZA_CRITERIO_EXPEDICAO"),
         QStringLiteral("  FROM KOVRA_RH.FUNCIONARIO"), QStringLiteral(" WHERE UPPER(USERNAME) = USER")});

    // The representative is an inner join, so an order without one gives no row and FormShow
    // leaves the commission hidden. The company parameters are a left join: without them the row
    // still comes, with ALTERA_COMISSAO_ITEM_PEDIDO as 0. The subselect on CONFIG_KOVRA relies on
    // that table holding at most one row.
    Q_Comissao = query(QStringLiteral("Q_Comissao"));
    Q_Comissao->sql().setLines(
        {QStringLiteral("SELECT (SELECT NVL(C.UTILIZA_COMISSAO_PEDIDO,0) FROM KOVRA.CONFIG_KOVRA C) UTILIZA_COMISSAO_PEDIDO,"),
         QStringLiteral("       R.ID_TIPO_COMISSAO, T.COMPOSICAO, NVL(PA.ALTERA_COMISSAO_ITEM_PEDIDO,0) ALTERA_COMISSAO_ITEM_PEDIDO"),
         QStringLiteral("  FROM KOVRA_VEN.PEDIDO P"),
         QStringLiteral("  JOIN KOVRA_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = P.CODIGO_REPRESENTANTE"),
         QStringLiteral("  LEFT JOIN KOVRA_FIN.TIPO_COMISSAO T ON T.ID_TIPO_COMISSAO = R.ID_TIPO_COMISSAO"),
         QStringLiteral("  LEFT JOIN KOVRA_VEN.PARAMETROS PA ON PA.CODIGO_EMPRESA = P.CODIGO_EMPRESA"),
         QStringLiteral(" WHERE P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO")});

    Q_Estoque_venda = query(QStringLiteral("Q_Estoque_venda"));
    // The package function is evaluated once for the quantity and once more for its weight, which
    // is the quantity times PESO_LIQUIDO. A quantity of 10 for a product with a net weight of 12.5
    // gives a DISPONIVEL_PESO of 125; a product without a net weight shows 0. The unit shown falls
    // back from the weight unit to the ordinary unit.
    Q_Disponibilidade = query(QStringLiteral("Q_Disponibilidade"));
    Q_Disponibilidade->sql().setLines(
        {QStringLiteral("SELECT KOVRA_VEN.PKG_DISPONIBILIDADE_PRODUTO.ESTOQUE_DISPONIVEL_COTA(:P_CODIGO_EMPRESA,"),
         QStringLiteral("         :P_SEQUENCIAL_PRODUTO, :P_SEQUENCIAL_REGIAO_VENDA, :P_SEQUENCIAL_SETOR_VENDA, :P_DATA,"),
         QStringLiteral("         :P_ID_CAMPANHA_FIFO) DISPONIVEL,"),
         QStringLiteral("       KOVRA_VEN.PKG_DISPONIBILIDADE_PRODUTO.ESTOQUE_DISPONIVEL_COTA(:P_CODIGO_EMPRESA,"),
         QStringLiteral("         :P_SEQUENCIAL_PRODUTO, :P_SEQUENCIAL_REGIAO_VENDA, :P_SEQUENCIAL_SETOR_VENDA, :P_DATA,"),
         QStringLiteral("         :P_ID_CAMPANHA_FIFO)"),
         QStringLiteral("         * NVL(P.PESO_LIQUIDO,0) DISPONIVEL_PESO,"),
         QStringLiteral("       NVL(P.CODIGO_UNIDADE_PESO, P.CODIGO_UNIDADE_MEDIDA) UNIDADE_MEDIDA"),
         QStringLiteral("  FROM KOVRA_VEN.PRODUTO P WHERE P.SEQUENCIAL_PRODUTO = :P_SEQUENCIAL_PRODUTO")});

    Q_CriterioExpedicao = query(QStringLiteral("Q_CriterioExpedicao"));
    Q_CriterioExpedicao->sql().setLines(
        {QStringLiteral("SELECT ID_CRITERIO_EXPEDICAO, SEQUENCIAL_ITEM_PEDIDO, DATA_INICIAL, DATA_FINAL, QUANTIDADE,"),
         QStringLiteral("       USUARIO_CRIACAO, NUMERO_LOTE, CRITERIO, NVL(AUTOMATICO,0) AUTOMATICO"),
         QStringLiteral("  FROM KOVRA_VEN.CRITERIO_EXPEDICAO"),
         QStringLiteral(" WHERE SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO"),
         QStringLiteral(" ORDER BY ID_CRITERIO_EXPEDICAO")});
    Upd_CriterioExpedicao = new UpdateSql(this);
    // AUTOMATICO is read by the select but left out of the insert and of the update, so a
    // criterion changed in this dialog keeps the mark it has in the database.
    Upd_CriterioExpedicao->insertSql().setLines(
        {QStringLiteral("INSERT INTO KOVRA_VEN.CRITERIO_EXPEDICAO (ID_CRITERIO_EXPEDICAO, SEQUENCIAL_ITEM_PEDIDO,"),
         QStringLiteral("  DATA_INICIAL, DATA_FINAL, QUANTIDADE, USUARIO_CRIACAO, NUMERO_LOTE, CRITERIO)"),
         QStringLiteral("VALUES (:ID_CRITERIO_EXPEDICAO, :SEQUENCIAL_ITEM_PEDIDO, :DATA_INICIAL, :DATA_FINAL,"),
         QStringLiteral("  :QUANTIDADE, :USUARIO_CRIACAO, :NUMERO_LOTE, :CRITERIO)")});
    Upd_CriterioExpedicao->modifySql().setLines(
        {QStringLiteral("UPDATE KOVRA_VEN.CRITERIO_EXPEDICAO SET DATA_INICIAL = :DATA_INICIAL, DATA_FINAL = :DATA_FINAL,"),
         QStringLiteral("  QUANTIDADE = :QUANTIDADE, USUARIO_CRIACAO = :USUARIO_CRIACAO, NUMERO_LOTE = :NUMERO_LOTE,"),
         QStringLiteral("  CRITERIO = :CRITERIO WHERE ID_CRITERIO_EXPEDICAO = :OLD_ID_CRITERIO_EXPEDICAO")});
    // The OLD_ parameter stands for the key as it was read, not as it may have been edited since,
    // so the statement finds the stored row. The update above and the export statements follow the
    // same rule.
    Upd_CriterioExpedicao->deleteSql().setLines(
        {QStringLiteral("DELETE FROM KOVRA_VEN.CRITERIO_EXPEDICAO WHERE ID_CRITERIO_EXPEDICAO = :OLD_ID_CRITERIO_EXPEDICAO")});
    // Criteria added, changed or deleted are held in the dataset until they are applied, and the
    // update object then supplies the statement for each kind of change. Q_ItemPedidoExportacao
    // below works the same way.
    Q_CriterioExpedicao->setCachedUpdates(true);
    Q_CriterioExpedicao->setUpdateObject(Upd_CriterioExpedicao);
    DS_CriterioExpedicao = new DataSource(Q_CriterioExpedicao, this);

    // QUANTIDADE is summed over the lines of the entry note that carry the same material: lines of
    // 100 and 50 show as 150 bought. The note and the supplier are left joins, so a reference
    // stays in the list even when its note isn't found. These joined columns are for display; the
    // statements below write just the reference's own columns.
    Q_ItemPedidoExportacao = query(QStringLiteral("Q_ItemPedidoExportacao"));
    Q_ItemPedidoExportacao->sql().setLines(
        {QStringLiteral("SELECT E.ID_ITEM_PEDIDO_EXPORTACAO, E.SEQUENCIAL_ITEM_PEDIDO, E.SEQUENCIAL_NOTA_ENTRADA,"),
         QStringLiteral("       E.CODIGO_MATERIAL, E.QUANTIDADE_EXPORTADA, E.NUMERO_RE,"),
         QStringLiteral("       NE.NOTA_ENTRADA, NE.ESPECIE, NE.SERIE, NE.DATA_ENTRADA,"),
         QStringLiteral("       F.CODIGO_FORNECEDOR || '-' || F.RAZAO_SOCIAL FORNECEDOR,"),
         QStringLiteral("       (SELECT SUM(IE.QUANTIDADE_ITEM) FROM KOVRA_MAT.ITEM_ENTRADA IE"),
         QStringLiteral("         WHERE IE.SEQUENCIAL_NOTA_ENTRADA = E.SEQUENCIAL_NOTA_ENTRADA"),
         QStringLiteral("           AND IE.CODIGO_MATERIAL = E.CODIGO_MATERIAL) QUANTIDADE"),
         QStringLiteral("  FROM KOVRA_VEN.ITEM_PEDIDO_EXPORTACAO E"),
         QStringLiteral("  LEFT JOIN KOVRA_MAT.NOTA_ENTRADA NE ON NE.SEQUENCIAL_NOTA_ENTRADA = E.SEQUENCIAL_NOTA_ENTRADA"),
         QStringLiteral("  LEFT JOIN KOVRA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = NE.CODIGO_FORNECEDOR"),
         QStringLiteral(" WHERE E.SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO"),
         QStringLiteral(" ORDER BY E.ID_ITEM_PEDIDO_EXPORTACAO")});
    Upd_ItemPedidoExportacao = new UpdateSql(this);
    Upd_ItemPedidoExportacao->insertSql().setLines(
        {QStringLiteral("INSERT INTO KOVRA_VEN.ITEM_PEDIDO_EXPORTACAO (ID_ITEM_PEDIDO_EXPORTACAO, SEQUENCIAL_ITEM_PEDIDO,"),
         QStringLiteral("  SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, QUANTIDADE_EXPORTADA, NUMERO_RE)"),
         QStringLiteral("VALUES (:ID_ITEM_PEDIDO_EXPORTACAO, :SEQUENCIAL_ITEM_PEDIDO, :SEQUENCIAL_NOTA_ENTRADA,"),
         QStringLiteral("  :CODIGO_MATERIAL, :QUANTIDADE_EXPORTADA, :NUMERO_RE)")});
    Upd_ItemPedidoExportacao->modifySql().setLines(
        {QStringLiteral("UPDATE KOVRA_VEN.ITEM_PEDIDO_EXPORTACAO SET SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA,"),
         QStringLiteral("  CODIGO_MATERIAL = :CODIGO_MATERIAL, QUANTIDADE_EXPORTADA = :QUANTIDADE_EXPORTADA,"),
         QStringLiteral("  NUMERO_RE = :NUMERO_RE WHERE ID_ITEM_PEDIDO_EXPORTACAO = :OLD_ID_ITEM_PEDIDO_EXPORTACAO")});
    Upd_ItemPedidoExportacao->deleteSql().setLines(
        {QStringLiteral("DELETE FROM KOVRA_VEN.ITEM_PEDIDO_EXPORTACAO"),
         QStringLiteral(" WHERE ID_ITEM_PEDIDO_EXPORTACAO = :OLD_ID_ITEM_PEDIDO_EXPORTACAO")});
    Q_ItemPedidoExportacao->afterOpen = [](Query &q) {
        for (const char *coluna : {"QUANTIDADE_EXPORTADA", "QUANTIDADE"})
            q.fieldByName(QString::fromLatin1(coluna)).setDisplayFormat(QStringLiteral("###,###0.000"));
    };
    Q_ItemPedidoExportacao->setCachedUpdates(true);
    Q_ItemPedidoExportacao->setUpdateObject(Upd_ItemPedidoExportacao);
    DS_ItemPedidoExportacao = new DataSource(Q_ItemPedidoExportacao, this);

    // QUANTIDADE depends on how the product is moved: for 'L' the quantities of the pallet's lots
    // are summed, otherwise the lots are counted. Three lots of 20, 20 and 10 give 50 in the first
    // case and 3 in the second. The subselect may return a single row, so it relies on a pallet
    // holding one FORMA_MOVIMENTACAO; a pallet without lots gives null instead of 0.
    Q_ReservaPallet = query(QStringLiteral("Q_ReservaPallet"));
    Q_ReservaPallet->sql().setLines(
        {QStringLiteral("SELECT R.ID_ITEM_RESERVA_PALLET, R.ID_PALLET, C.DESCRICAO CAMARA, EA.DESCRICAO ENDERECO,"),
         QStringLiteral("       (SELECT CASE WHEN PR.FORMA_MOVIMENTACAO = 'L' THEN SUM(L.QUANTIDADE) ELSE COUNT(*) END"),
         QStringLiteral("          FROM KOVRA_PCP.LOTE_ENTRADA L, KOVRA_VEN.PRODUTO PR"),
         QStringLiteral("         WHERE L.ID_PALLET = R.ID_PALLET AND PR.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO"),
         QStringLiteral("         GROUP BY PR.FORMA_MOVIMENTACAO) QUANTIDADE,"),
         QStringLiteral("       R.QUANTIDADE_RESERVADA"),
         QStringLiteral("  FROM KOVRA_VEN.ITEM_RESERVA_PALLET R"),
         QStringLiteral("  LEFT JOIN KOVRA_PCP.PALLET P ON P.ID_PALLET = R.ID_PALLET"),
         QStringLiteral("  LEFT JOIN KOVRA_MAT.ENDERECO_ALMOXARIFADO EA ON EA.ID_ENDERECO_ALMOXARIFADO = P.ID_ENDERECO_ALMOXARIFADO"),
         QStringLiteral("  LEFT JOIN KOVRA_MAT.CAMARA C ON C.ID_CAMARA = EA.ID_CAMARA"),
         QStringLiteral(" WHERE R.SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO"),
         QStringLiteral(" ORDER BY R.ID_ITEM_RESERVA_PALLET")});
    DS_ReservaPallet = new DataSource(Q_ReservaPallet, this);
    // A box that stands on a pallet shows the pallet's address; NVL falls back to the address of
    // the lot itself when the pallet has none or the box isn't on one.
    Q_ReservaCaixa = query(QStringLiteral("Q_ReservaCaixa"));
    Q_ReservaCaixa->sql().setLines(
        {QStringLiteral("SELECT R.ID_ITEM_RESERVA_CAIXA, R.ID_LOTE_ENTRADA, L.ID_PALLET, C.DESCRICAO CAMARA, EA.DESCRICAO ENDERECO"),
         QStringLiteral("  FROM KOVRA_VEN.ITEM_RESERVA_CAIXA R"),
         QStringLiteral("  LEFT JOIN KOVRA_PCP.LOTE_ENTRADA L ON L.ID_LOTE_ENTRADA = R.ID_LOTE_ENTRADA"),
         QStringLiteral("  LEFT JOIN KOVRA_PCP.PALLET P ON P.ID_PALLET = L.ID_PALLET"),
         QStringLiteral("  LEFT JOIN KOVRA_MAT.ENDERECO_ALMOXARIFADO EA"),
         QStringLiteral("         ON EA.ID_ENDERECO_ALMOXARIFADO = NVL(P.ID_ENDERECO_ALMOXARIFADO, L.ID_ENDERECO_ALMOXARIFADO)"),
         QStringLiteral("  LEFT JOIN KOVRA_MAT.CAMARA C ON C.ID_CAMARA = EA.ID_CAMARA"),
         QStringLiteral(" WHERE R.SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO"),
         QStringLiteral(" ORDER BY R.ID_ITEM_RESERVA_CAIXA")});
    DS_ReservaCaixa = new DataSource(Q_ReservaCaixa, this);
    // Adds the quantities reserved on pallets to the number of reserved boxes, each box counting
    // as 1: pallets with 40 and 25 and three boxes give 68. Selecting from DUAL guarantees one
    // row, and NVL turns the null sum of an item without pallets into 0; COUNT needs no such help.
    Q_Reserva = query(QStringLiteral("Q_Reserva"));
    Q_Reserva->sql().setLines(
        {QStringLiteral("SELECT NVL((SELECT SUM(QUANTIDADE_RESERVADA) FROM KOVRA_VEN.ITEM_RESERVA_PALLET"),
         QStringLiteral("             WHERE SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO),0)"),
         QStringLiteral("     + (SELECT COUNT(*) FROM KOVRA_VEN.ITEM_RESERVA_CAIXA"),
         QStringLiteral("         WHERE SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO) TOTAL_RESERVA"),
         QStringLiteral("  FROM DUAL")});
}

void TF_DigitacaoPedidoDetalheProduto::buildGeneralTab()
{
    DataSource &source = detalhe().itemSource();
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    auto *grid = new QGridLayout(TabSheet1);
    // The counter moves on with the last widget of each line. Panels that start hidden have a line
    // of their own, so showing one later doesn't disturb its neighbours, and a hidden one takes up
    // no room.
    int row = 0;

    pnlTabelaPreco = panel(QStringLiteral("pnlTabelaPreco"), TabSheet1);
    cmbTabelaPreco = bound(new DBLookupComboBox(pnlTabelaPreco), source, QStringLiteral("SEQUENCIAL_TABELA_PRECO"),
                           QStringLiteral("cmbTabelaPreco"));
    // Two sources are at work: the list comes from DS_TabelaPreco, while the chosen key is stored
    // in the item's SEQUENCIAL_TABELA_PRECO. The user sees DESCRICAO and the item receives the
    // key.
    cmbTabelaPreco->setListSource(DS_TabelaPreco);
    cmbTabelaPreco->setKeyField(QStringLiteral("SEQUENCIAL_TABELA_PRECO"));
    cmbTabelaPreco->setListField(QStringLiteral("DESCRICAO"));
    pnlTabelaPreco->layout()->addWidget(label(QStringLiteral("lblTabelaPreco"), S("Tabela de Preço"), pnlTabelaPreco));
    pnlTabelaPreco->layout()->addWidget(cmbTabelaPreco);
    pnlTabelaPreco->hide();
    grid->addWidget(pnlTabelaPreco, row++, 0, 1, 4);

    Codigo_Produto = bound(new DBEdit(TabSheet1), source, QStringLiteral("CODIGO_PRODUTO"), QStringLiteral("Codigo_Produto"));
    B_Produto = new SpeedButton(QStringLiteral("B_Produto"), QStringLiteral("..."), QStringLiteral("Pesquisa Produto"), TabSheet1);
    DBTextNome = bound(new DBText(TabSheet1), source, QStringLiteral("NOME"), QStringLiteral("DBTextNome"));
    grid->addWidget(label(QStringLiteral("lblProduto"), QStringLiteral("Produto"), TabSheet1), row, 0);
    grid->addWidget(Codigo_Produto, row, 1);
    grid->addWidget(B_Produto, row, 2);
    grid->addWidget(DBTextNome, row++, 3);

    dbRgTipoUnidadeMedida = bound(new DBRadioGroup(QStringLiteral("Tipo de Medida"), TabSheet1), source,
                                  QStringLiteral("TIPO_UNIDADE_MEDIDA"), QStringLiteral("dbRgTipoUnidadeMedida"));
    dbRgTipoUnidadeMedida->setItems({QStringLiteral("Unidade"), QStringLiteral("Quilos")});
    // Items and values are paired by position, so "Quilos" is stored as 'P'. Rows that still hold
    // 'UN' or 'KG' match neither value; FormShow converts them when the item is being edited.
    dbRgTipoUnidadeMedida->setValues({QStringLiteral("U"), QStringLiteral("P")});
    AdrockDBRadioGroup2 = bound(new DBRadioGroup(QStringLiteral("Forma Expedição"), TabSheet1), source,
                                QStringLiteral("MODO_EMBARQUE"), QStringLiteral("AdrockDBRadioGroup2"));
    AdrockDBRadioGroup2->setItems({QStringLiteral("Leitor"), QStringLiteral("Manual")});
    // "Manual" is stored as 'B'. FormShow asks for itemIndex() 1 when it decides on the auxiliary
    // quantity, so changing the order of the entries would change that decision too.
    AdrockDBRadioGroup2->setValues({QStringLiteral("L"), QStringLiteral("B")});
    lblTipoVenda = label(QStringLiteral("lblTipoVenda"), QStringLiteral("Tipo Venda"), TabSheet1);
    rgTipoVenda = bound(new DBRadioGroup(QString(), TabSheet1), source, QStringLiteral("PRODUTO_ENCOMENDA"),
                        QStringLiteral("rgTipoVenda"));
    rgTipoVenda->setItems({QStringLiteral("Estoque"), QStringLiteral("Por Encomenda")});
    rgTipoVenda->setValues({QStringLiteral("0"), QStringLiteral("1")});
    grid->addWidget(dbRgTipoUnidadeMedida, row, 0, 1, 2);
    grid->addWidget(AdrockDBRadioGroup2, row, 2);
    grid->addWidget(lblTipoVenda, row, 3);
    grid->addWidget(rgTipoVenda, row++, 4);

    DBEdit2 = bound(new DBEdit(TabSheet1), source, QStringLiteral("QUANTIDADE"), QStringLiteral("DBEdit2"));
    DBTextDescUnidade = bound(new DBText(TabSheet1), source, QStringLiteral("DESC_UNIDADE"), QStringLiteral("DBTextDescUnidade"));
    grid->addWidget(label(QStringLiteral("lblQuantidade"), QStringLiteral("Quantidade"), TabSheet1), row, 0);
    grid->addWidget(DBEdit2, row, 1);
    grid->addWidget(DBTextDescUnidade, row++, 2);
    // Holds the shipped quantity of a rebilled order. It stays hidden until aplicaEstadoPedido
    // finds such an order with an item measured by weight.
    pnlRefaturamento = panel(QStringLiteral("pnlRefaturamento"), TabSheet1);
    edtQtdeExpedido = bound(new DBEdit(pnlRefaturamento), source, QStringLiteral("QUANTIDADE_EXPEDIDO"),
                            QStringLiteral("edtQtdeExpedido"));
    pnlRefaturamento->layout()->addWidget(label(QStringLiteral("lblQtdeExpedido"), S("Qtde. Expedida"), pnlRefaturamento));
    pnlRefaturamento->layout()->addWidget(edtQtdeExpedido);
    pnlRefaturamento->hide();
    grid->addWidget(pnlRefaturamento, row++, 0, 1, 4);

    // This box and the quota box below are alternatives: FormShow shows one or the other according
    // to vValidarCotaEstoqueComercial, or neither when an existing item isn't shipped by reader.
    // Their labels start empty and are filled by mostraEstoque when the matching query opens.
    gbEstoqueVirtual = new QGroupBox(QStringLiteral("Estoque Comercial"), TabSheet1);
    gbEstoqueVirtual->setObjectName(QStringLiteral("gbEstoqueVirtual"));
    auto *ev = new QHBoxLayout(gbEstoqueVirtual);
    lblEstoqueCaixa = label(QStringLiteral("lblEstoqueCaixa"), QString(), gbEstoqueVirtual);
    lblEstoquePeso = label(QStringLiteral("lblEstoquePeso"), QString(), gbEstoqueVirtual);
    btnAtualizaEstoque = new SpeedButton(QStringLiteral("btnAtualizaEstoque"), QStringLiteral("Atualizar"),
                                         S("Atualizar Situação do Cliente"), gbEstoqueVirtual);
    ev->addWidget(lblEstoqueCaixa);
    ev->addWidget(lblEstoquePeso);
    ev->addWidget(btnAtualizaEstoque);
    gbEstoqueDisponibilidade = new QGroupBox(QStringLiteral("Estoque Vendas (Cota)"), TabSheet1);
    gbEstoqueDisponibilidade->setObjectName(QStringLiteral("gbEstoqueDisponibilidade"));
    auto *ed = new QHBoxLayout(gbEstoqueDisponibilidade);
    lblCotaQuantidade = label(QStringLiteral("lblCotaQuantidade"), QString(), gbEstoqueDisponibilidade);
    lblCotaPeso = label(QStringLiteral("lblCotaPeso"), QString(), gbEstoqueDisponibilidade);
    SpeedButton1 = new SpeedButton(QStringLiteral("SpeedButton1"), QStringLiteral("Atualizar"), S("Atualizar Situação do Cliente"),
                                   gbEstoqueDisponibilidade);
    ed->addWidget(lblCotaQuantidade);
    ed->addWidget(lblCotaPeso);
    ed->addWidget(SpeedButton1);
    grid->addWidget(gbEstoqueVirtual, row, 0, 1, 2);
    grid->addWidget(gbEstoqueDisponibilidade, row++, 2, 1, 2);

    DBEdit3 = bound(new DBEdit(TabSheet1), source, QStringLiteral("VALOR_UNITARIO"), QStringLiteral("DBEdit3"));
    DBEdit5 = bound(new DBEdit(TabSheet1), source, QStringLiteral("DESCONTO"), QStringLiteral("DBEdit5"));
    DBEdit5->hide();
    DBEdit1 = bound(new DBEdit(TabSheet1), source, QStringLiteral("COMISSAO"), QStringLiteral("DBEdit1"));
    Label9 = label(QStringLiteral("Label9"), S("Comissão"), TabSheet1);
    Label12 = label(QStringLiteral("Label12"), QStringLiteral("%"), TabSheet1);
    // The commission edit and its two labels start hidden and appear through mostraComissao.
    // Whether the edit is hidden also steers the entry: it decides if leaving the discount edit
    // may already finish the item.
    DBEdit1->hide();
    Label9->hide();
    Label12->hide();
    grid->addWidget(label(QStringLiteral("lblValorUnitario"), S("Valor Unitário"), TabSheet1), row, 0);
    grid->addWidget(DBEdit3, row, 1);
    grid->addWidget(DBEdit5, row, 2);
    grid->addWidget(Label9, row, 3);
    grid->addWidget(DBEdit1, row, 4);
    grid->addWidget(Label12, row++, 5);

    DBTextValorTotal = bound(new DBText(TabSheet1), source, QStringLiteral("VALOR_TOTAL"), QStringLiteral("DBTextValorTotal"));
    DBTextValorTotalPedido = bound(new DBText(TabSheet1), source, QStringLiteral("VALOR_TOTAL_GERAL_PEDIDO"),
                                   QStringLiteral("DBTextValorTotalPedido"));
    grid->addWidget(label(QStringLiteral("lblTotalItem"), S("Total do Item"), TabSheet1), row, 0);
    grid->addWidget(DBTextValorTotal, row, 1);
    grid->addWidget(label(QStringLiteral("lblTotalPedido"), S("Total do Pedido"), TabSheet1), row, 2);
    grid->addWidget(DBTextValorTotalPedido, row++, 3);
    lbDescMedia = label(QStringLiteral("lbDescMedia"), QString(), TabSheet1);
    lbMedia = label(QStringLiteral("lbMedia"), QString(), TabSheet1);
    lb_descricao_preco = label(QStringLiteral("lb_descricao_preco"), QString(), TabSheet1);
    grid->addWidget(lbDescMedia, row, 0);
    grid->addWidget(lbMedia, row, 1);
    grid->addWidget(lb_descricao_preco, row++, 2, 1, 3);

    pnlItemPedidoQtdeAuxiliar = panel(QStringLiteral("pnlItemPedidoQtdeAuxiliar"), TabSheet1);
    DBEdit10 = bound(new DBEdit(pnlItemPedidoQtdeAuxiliar), source, QStringLiteral("QUANTIDADE_AUXILIAR"),
                     QStringLiteral("DBEdit10"));
    pnlItemPedidoQtdeAuxiliar->layout()->addWidget(
        label(QStringLiteral("lblQtdeAuxiliar"), S("Qtde. Auxiliar"), pnlItemPedidoQtdeAuxiliar));
    pnlItemPedidoQtdeAuxiliar->layout()->addWidget(DBEdit10);
    // FormShow shows this panel when the order asks for an auxiliary quantity and the shipping
    // form is manual.
    pnlItemPedidoQtdeAuxiliar->hide();
    grid->addWidget(pnlItemPedidoQtdeAuxiliar, row++, 0, 1, 4);

    PnlItemPedidoCampanhaFIFO = panel(QStringLiteral("PnlItemPedidoCampanhaFIFO"), TabSheet1);
    edtI_CamanhaFIFO = bound(new DBEdit(PnlItemPedidoCampanhaFIFO), source, QStringLiteral("ID_CAMPANHA_FIFO"),
                             QStringLiteral("edtI_CamanhaFIFO"));
    B_Campanha = new SpeedButton(QStringLiteral("B_Campanha"), QString(), QStringLiteral("Pesquisa Campanha FIFO"),
                                 PnlItemPedidoCampanhaFIFO);
    DBTextCampanha = bound(new DBText(PnlItemPedidoCampanhaFIFO), source, QStringLiteral("DESCRICAO_CAMPANHA"),
                           QStringLiteral("DBTextCampanha"));
    PnlItemPedidoCampanhaFIFO->layout()->addWidget(
        label(QStringLiteral("lblCampanha"), QStringLiteral("Campanha FIFO"), PnlItemPedidoCampanhaFIFO));
    PnlItemPedidoCampanhaFIFO->layout()->addWidget(edtI_CamanhaFIFO);
    PnlItemPedidoCampanhaFIFO->layout()->addWidget(B_Campanha);
    PnlItemPedidoCampanhaFIFO->layout()->addWidget(DBTextCampanha);
    grid->addWidget(PnlItemPedidoCampanhaFIFO, row++, 0, 1, 4);

    pnlProdutoCliente = panel(QStringLiteral("pnlProdutoCliente"), TabSheet1);
    edtItemPedidoCliente = bound(new DBEdit(pnlProdutoCliente), source, QStringLiteral("CODIGO_ITEM_PEDIDO_CLIENTE"),
                                 QStringLiteral("edtItemPedidoCliente"));
    edtCodigoProdutoCliente = bound(new DBEdit(pnlProdutoCliente), source, QStringLiteral("CODIGO_PRODUTO_CLIENTE"),
                                    QStringLiteral("edtCodigoProdutoCliente"));
    pnlProdutoCliente->layout()->addWidget(edtItemPedidoCliente);
    pnlProdutoCliente->layout()->addWidget(edtCodigoProdutoCliente);
    pnlProdutoCliente->hide();
    grid->addWidget(pnlProdutoCliente, row++, 0, 1, 4);

    PageControl1->addTab(TabSheet1, QStringLiteral("Geral"));
}

// Builds the page for the shipping criterion: the sales order and destination links, the FIFO/FEFO
// criteria and the reservations. The links and check boxes write to the item row, whereas the
// grids list the dialog's own queries. FormShow hides the whole page from an employee without
// VISUALIZA_CRITERIO_EXPEDICAO.
void TF_DigitacaoPedidoDetalheProduto::buildCriterionTab()
{
    DataSource &source = detalhe().itemSource();
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    auto *layout = new QVBoxLayout(TabSheet2);

    DBCheckBox1 = bound(new DBCheckBox(S("Permite Carregar Produção Dia"), TabSheet2), source,
                        QStringLiteral("PERMITE_CARREGAR_PRODUCAO_DIA"), QStringLiteral("DBCheckBox1"));
    DBCheckBox1->setValueChecked(QStringLiteral("1"));
    DBCheckBox1->setValueUnchecked(QStringLiteral("0"));
    layout->addWidget(DBCheckBox1);
    // The check box has a panel of its own so that FormShow can hide it for employees without
    // PERMITE_DESATIVAR_VALIDACAO while the check box above it stays.
    pnlDesativarValidacaoOrdemVenda = panel(QStringLiteral("pnlDesativarValidacaoOrdemVenda"), TabSheet2);
    DBCheckBox2 = bound(new DBCheckBox(S("Desativar Validação da Ordem de Venda"), pnlDesativarValidacaoOrdemVenda),
                        source, QStringLiteral("DESATIVAR_CONTRATO"), QStringLiteral("DBCheckBox2"));
    DBCheckBox2->setValueChecked(QStringLiteral("1"));
    DBCheckBox2->setValueUnchecked(QStringLiteral("0"));
    pnlDesativarValidacaoOrdemVenda->layout()->addWidget(DBCheckBox2);
    layout->addWidget(pnlDesativarValidacaoOrdemVenda);

    auto *ordem = panel(QStringLiteral("pnlOrdemVenda"), TabSheet2);
    Label18 = label(QStringLiteral("Label18"), QStringLiteral("Ordem de Venda"), ordem);
    DBEdit9 = bound(new DBEdit(ordem), source, QStringLiteral("ID_ORDEM_VENDA"), QStringLiteral("DBEdit9"));
    b_OrdemVenda = new SpeedButton(QStringLiteral("b_OrdemVenda"), QString(), QStringLiteral("Ordem de Venda"), ordem);
    DBText9 = bound(new DBText(ordem), source, QStringLiteral("DESC_ORDEM_VENDA"), QStringLiteral("DBText9"));
    // The casts give the braced list a single element type; with mixed pointer types the range
    // loop couldn't deduce one. The other loops over controls in this dialog cast for the same
    // reason.
    for (QWidget *w : {static_cast<QWidget *>(Label18), static_cast<QWidget *>(DBEdit9),
                       static_cast<QWidget *>(b_OrdemVenda), static_cast<QWidget *>(DBText9)})
        ordem->layout()->addWidget(w);
    layout->addWidget(ordem);
    auto *destino = panel(QStringLiteral("pnlDestinoAbate"), TabSheet2);
    Label28 = label(QStringLiteral("Label28"), QStringLiteral("Mercado Destino"), destino);
    dbedtDestinoAbate = bound(new DBEdit(destino), source, QStringLiteral("ID_DESTINO_ABATE"), QStringLiteral("dbedtDestinoAbate"));
    btnDestinoAbate = new SpeedButton(QStringLiteral("btnDestinoAbate"), QString(), QStringLiteral("Mercado Destino"), destino);
    DBText15 = bound(new DBText(destino), source, QStringLiteral("DESCRICAO_DESTINO_ABATE"), QStringLiteral("DBText15"));
    for (QWidget *w : {static_cast<QWidget *>(Label28), static_cast<QWidget *>(dbedtDestinoAbate),
                       static_cast<QWidget *>(btnDestinoAbate), static_cast<QWidget *>(DBText15)})
        destino->layout()->addWidget(w);
    layout->addWidget(destino);

    gbFifoFefo = new QGroupBox(QStringLiteral(" FIFO / FEFO "), TabSheet2);
    gbFifoFefo->setObjectName(QStringLiteral("gbFifoFefo"));
    auto *fifo = new QGridLayout(gbFifoFefo);
    RBDataProducao = new QRadioButton(S("Data de Produção"), gbFifoFefo);
    RBDataProducao->setObjectName(QStringLiteral("RBDataProducao"));
    RBDataProducao->setChecked(true);
    RbDataValidade = new QRadioButton(S("Data de Validade"), gbFifoFefo);
    RbDataValidade->setObjectName(QStringLiteral("RbDataValidade"));
    // The two buttons may both be unchecked (a lot criterion), which a
    // group's auto-exclusive buttons would not allow.
    RBDataProducao->setAutoExclusive(false);
    RbDataValidade->setAutoExclusive(false);
    B_Adiciona = new SpeedButton(QStringLiteral("B_Adiciona"), QStringLiteral("Adiciona"), QString(), gbFifoFefo);
    B_Altera = new SpeedButton(QStringLiteral("B_Altera"), QStringLiteral("Altera"), QString(), gbFifoFefo);
    B_Exclui = new SpeedButton(QStringLiteral("B_Exclui"), QStringLiteral("Exclui"), QString(), gbFifoFefo);
    DBGrid1 = new DataGrid(gbFifoFefo);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(DS_CriterioExpedicao);
    DBGrid1->addColumn(QStringLiteral("DATA_INICIAL"), QStringLiteral("Data Inicial"));
    DBGrid1->addColumn(QStringLiteral("DATA_FINAL"), QStringLiteral("Data Final"));
    DBGrid1->addColumn(QStringLiteral("QUANTIDADE"), QStringLiteral("Quantidade"));
    fifo->addWidget(label(QStringLiteral("lblCriterio"), S("Critério"), gbFifoFefo), 0, 0);
    fifo->addWidget(RBDataProducao, 0, 1);
    fifo->addWidget(RbDataValidade, 0, 2);
    fifo->addWidget(B_Adiciona, 1, 0);
    fifo->addWidget(B_Altera, 1, 1);
    fifo->addWidget(B_Exclui, 1, 2);
    fifo->addWidget(DBGrid1, 2, 0, 1, 3);
    layout->addWidget(gbFifoFefo);

    gbReservas = new QGroupBox(QStringLiteral(" Reservas "), TabSheet2);
    gbReservas->setObjectName(QStringLiteral("gbReservas"));
    auto *res = new QGridLayout(gbReservas);
    DBGridResrvaPallet = new DataGrid(gbReservas);
    DBGridResrvaPallet->setObjectName(QStringLiteral("DBGridResrvaPallet"));
    DBGridResrvaPallet->setDataSource(DS_ReservaPallet);
    DBGridResrvaPallet->addColumn(QStringLiteral("ID_PALLET"), QStringLiteral("Pallet"));
    DBGridResrvaPallet->addColumn(QStringLiteral("CAMARA"), S("Câmara"));
    DBGridResrvaPallet->addColumn(QStringLiteral("ENDERECO"), S("Endereço"));
    DBGridResrvaPallet->addColumn(QStringLiteral("QUANTIDADE"), QStringLiteral("Qtde."));
    DBGridResrvaPallet->addColumn(QStringLiteral("QUANTIDADE_RESERVADA"), QStringLiteral("Reserva"));
    DBGridReservaCaixas = new DataGrid(gbReservas);
    DBGridReservaCaixas->setObjectName(QStringLiteral("DBGridReservaCaixas"));
    DBGridReservaCaixas->setDataSource(DS_ReservaCaixa);
    DBGridReservaCaixas->addColumn(QStringLiteral("ID_LOTE_ENTRADA"), S("Número Caixa"));
    DBGridReservaCaixas->addColumn(QStringLiteral("ID_PALLET"), QStringLiteral("Pallet"));
    DBGridReservaCaixas->addColumn(QStringLiteral("CAMARA"), S("Câmara"));
    DBGridReservaCaixas->addColumn(QStringLiteral("ENDERECO"), S("Endereço"));
    btnReservaPallet = new SpeedButton(QStringLiteral("btnReservaPallet"), QString(), QStringLiteral("Inclui Itens Pedido"), gbReservas);
    btnExcluiReservaPallet = new SpeedButton(QStringLiteral("btnExcluiReservaPallet"), QString(),
                                             QStringLiteral("Exclui Itens Pedido"), gbReservas);
    btnReservaCaixa = new SpeedButton(QStringLiteral("btnReservaCaixa"), QString(), QStringLiteral("Inclui Itens Pedido"), gbReservas);
    btnExcluiReservaCaixa = new SpeedButton(QStringLiteral("btnExcluiReservaCaixa"), QString(),
                                            QStringLiteral("Exclui Itens Pedido"), gbReservas);
    lblFaltamValor = label(QStringLiteral("lblFaltamValor"), QStringLiteral("0"), gbReservas);
    lblTotalDoITemValor = label(QStringLiteral("lblTotalDoITemValor"), QStringLiteral("00"), gbReservas);
    res->addWidget(btnReservaPallet, 0, 0);
    res->addWidget(btnExcluiReservaPallet, 0, 1);
    res->addWidget(DBGridResrvaPallet, 1, 0, 1, 2);
    res->addWidget(btnReservaCaixa, 0, 2);
    res->addWidget(btnExcluiReservaCaixa, 0, 3);
    res->addWidget(DBGridReservaCaixas, 1, 2, 1, 2);
    res->addWidget(label(QStringLiteral("lblFaltam"), QStringLiteral("Faltam:"), gbReservas), 2, 0);
    res->addWidget(lblFaltamValor, 2, 1);
    res->addWidget(label(QStringLiteral("lblTotalDoItem"), S("Total do Ítem:"), gbReservas), 2, 2);
    res->addWidget(lblTotalDoITemValor, 2, 3);
    layout->addWidget(gbReservas);

    PageControl1->addTab(TabSheet2, S("Critério Expedição"));
}

// Binds to the same item row as the general page but to its ..._FATURAMENTO fields, so the
// product, unit, quantity and price for invoicing stand beside the ordered ones. The page is built
// regardless of the company's setting; FormShow hides it unless HABILITA_CRITERIO_FATURAMENTO is
// 1, so the controls exist even when they can't be seen.
void TF_DigitacaoPedidoDetalheProduto::buildInvoicingTab()
{
    DataSource &source = detalhe().itemSource();
    TabSheet3 = new QWidget;
    TabSheet3->setObjectName(QStringLiteral("TabSheet3"));
    auto *grid = new QGridLayout(TabSheet3);
    DBEdit4 = bound(new DBEdit(TabSheet3), source, QStringLiteral("CODIGO_PRODUTO_FATURAMENTO"), QStringLiteral("DBEdit4"));
    b_DescFaturamento = new SpeedButton(QStringLiteral("b_DescFaturamento"), QString(), QStringLiteral("Produto"), TabSheet3);
    DBEdit6 = bound(new DBEdit(TabSheet3), source, QStringLiteral("UNIDADE_MEDIDA_FATURAMENTO"), QStringLiteral("DBEdit6"));
    btnUnidade = new SpeedButton(QStringLiteral("btnUnidade"), QString(), QStringLiteral("Unidade"), TabSheet3);
    DBEdit7 = bound(new DBEdit(TabSheet3), source, QStringLiteral("QUANTIDADE_FATURAMENTO"), QStringLiteral("DBEdit7"));
    DBEdit8 = bound(new DBEdit(TabSheet3), source, QStringLiteral("VALOR_UNITARIO_FATURAMENTO"), QStringLiteral("DBEdit8"));
    grid->addWidget(label(QStringLiteral("lblProdutoFat"), QStringLiteral("Produto"), TabSheet3), 0, 0);
    grid->addWidget(DBEdit4, 0, 1);
    grid->addWidget(b_DescFaturamento, 0, 2);
    grid->addWidget(label(QStringLiteral("lblUnidadeFat"), QStringLiteral("Unidade"), TabSheet3), 1, 0);
    grid->addWidget(DBEdit6, 1, 1);
    grid->addWidget(btnUnidade, 1, 2);
    grid->addWidget(label(QStringLiteral("lblQuantidadeFat"), QStringLiteral("Quantidade"), TabSheet3), 2, 0);
    grid->addWidget(DBEdit7, 2, 1);
    grid->addWidget(label(QStringLiteral("lblValorFat"), S("Valor Unitário"), TabSheet3), 3, 0);
    grid->addWidget(DBEdit8, 3, 1);
    PageControl1->addTab(TabSheet3, S("Critério Faturamento"));
}

void TF_DigitacaoPedidoDetalheProduto::buildExportTab()
{
    DataSource &source = detalhe().itemSource();
    TabSheetExport = new QWidget;
    TabSheetExport->setObjectName(QStringLiteral("TabSheetExport"));
    auto *layout = new QVBoxLayout(TabSheetExport);
    DBTextProdExpo = bound(new DBText(TabSheetExport), source, QStringLiteral("NOME"), QStringLiteral("DBTextProdExpo"));
    lblQuantExpt = label(QStringLiteral("lblQuantExpt"), QString(), TabSheetExport);
    lblpesoexpr = label(QStringLiteral("lblpesoexpr"), QString(), TabSheetExport);
    DBEditdrAWN = bound(new DBEdit(TabSheetExport), source, QStringLiteral("NUMERO_DRAWNBACK"), QStringLiteral("DBEditdrAWN"));
    layout->addWidget(DBTextProdExpo);
    layout->addWidget(lblQuantExpt);
    layout->addWidget(lblpesoexpr);
    layout->addWidget(label(QStringLiteral("lblDrawnback"), QStringLiteral("Drawnback"), TabSheetExport));
    layout->addWidget(DBEditdrAWN);
    GroupBoxExp = new QGroupBox(S("Nota Entrada Referenciada (Exportação Indireta)"), TabSheetExport);
    GroupBoxExp->setObjectName(QStringLiteral("GroupBoxExp"));
    auto *box = new QVBoxLayout(GroupBoxExp);
    cxGridExportacao = new DataGrid(GroupBoxExp);
    cxGridExportacao->setObjectName(QStringLiteral("cxGridExportacao"));
    cxGridExportacao->setDataSource(DS_ItemPedidoExportacao);
    cxGridExportacao->addColumn(QStringLiteral("ESPECIE"), S("Espécie"));
    cxGridExportacao->addColumn(QStringLiteral("SERIE"), S("Série"));
    cxGridExportacao->addColumn(QStringLiteral("NOTA_ENTRADA"), QStringLiteral("Documento"));
    cxGridExportacao->addColumn(QStringLiteral("FORNECEDOR"), QStringLiteral("Fornecedor"));
    cxGridExportacao->addColumn(QStringLiteral("DATA_ENTRADA"), S("Emissão"));
    cxGridExportacao->addColumn(QStringLiteral("QUANTIDADE"), QStringLiteral("Qtd. Compra"));
    // The column is kept because the footer's sum is placed under it.
    DataGridColumn *exportada = cxGridExportacao->addColumn(QStringLiteral("QUANTIDADE_EXPORTADA"), QStringLiteral("Qtd. Exportada"));
    cxGridExportacao->addColumn(QStringLiteral("NUMERO_RE"), QStringLiteral("Nro. RE"));
    cxGridExportacao->setFooterVisible(true);
    cxGridExportacao->addSummary(QStringLiteral("QUANTIDADE_EXPORTADA"), Aggregate::Sum, QStringLiteral(" ,0.000;- ,0.000"),
                                 exportada);
    // The three buttons sit on one panel, so aplicaEstadoPedido can lock them in one step: in Qt,
    // disabling a parent disables its children. The grid stays outside and can still be read on a
    // closed order.
    Panel5expindireta = panel(QStringLiteral("Panel5expindireta"), GroupBoxExp);
    btnincluiNEEXP = new SpeedButton(QStringLiteral("btnincluiNEEXP"), QString(), QStringLiteral("Inclui Nota Referenciada"),
                                     Panel5expindireta);
    btnAlteraItemExp = new SpeedButton(QStringLiteral("btnAlteraItemExp"), QString(),
                                       S("Altera Nota Relacionada de exportação"), Panel5expindireta);
    btnexcluiItemExp = new SpeedButton(QStringLiteral("btnexcluiItemExp"), QString(),
                                       S("Exclui Nota Relacionada de Exportação"), Panel5expindireta);
    Panel5expindireta->layout()->addWidget(btnincluiNEEXP);
    Panel5expindireta->layout()->addWidget(btnAlteraItemExp);
    Panel5expindireta->layout()->addWidget(btnexcluiItemExp);
    box->addWidget(Panel5expindireta);
    box->addWidget(cxGridExportacao);
    layout->addWidget(GroupBoxExp);
    PageControl1->addTab(TabSheetExport, S("Exportação"));
}

// Ties the controls and queries to the dialog's handlers. The lambdas capture the dialog and look
// up the controls when they run, but the controls must already exist here, because the events are
// attached to them.
void TF_DigitacaoPedidoDetalheProduto::bindEvents()
{
    // Opening and closing share one handler, so a close blanks the labels and a reopen fills them
    // again; no caller has to refresh them by hand.
    Q_Estoque_venda->afterOpen = Q_Estoque_venda->afterClose = [this](Query &q) {
        mostraEstoque(q, QStringLiteral("DISPONIVEL_CAIXA"), lblEstoqueCaixa, lblEstoquePeso);
    };
    Q_Disponibilidade->afterOpen = Q_Disponibilidade->afterClose = [this](Query &q) {
        mostraEstoque(q, QStringLiteral("DISPONIVEL"), lblCotaQuantidade, lblCotaPeso);
    };
    onDestroy = [this](QObject *sender) { FormDestroy(sender); };
    controlEvents(Codigo_Produto).onEnter = [this](QObject *s) { Codigo_ProdutoEnter(s); };
    controlEvents(Codigo_Produto).onExit = [this](QObject *s) { Codigo_ProdutoExit(s); };
    // The three quantity edits share their handlers, which receive the edit concerned as the
    // sender.
    for (DBEdit *quantidade : {DBEdit2, edtQtdeExpedido, DBEdit10}) {
        controlEvents(quantidade).onEnter = [this](QObject *s) { QuantidadeEnter(s); };
        controlEvents(quantidade).onExit = [this](QObject *s) { QuantidadeExit(s); };
    }
    controlEvents(DBEdit3).onExit = [this](QObject *s) { DBEdit3Exit(s); };
    connectGuarded(dbRgTipoUnidadeMedida, &RadioGroup::clicked, this,
                   [this] { dbRgTipoUnidadeMedidaClick(dbRgTipoUnidadeMedida); });
    controlEvents(dbRgTipoUnidadeMedida).onExit = [this](QObject *s) { dbRgTipoUnidadeMedidaExit(s); };
    connectGuarded(AdrockDBRadioGroup2, &RadioGroup::clicked, this, [this] { AdrockDBRadioGroup2Click(AdrockDBRadioGroup2); });
    controlEvents(DBEdit5).onExit = [this](QObject *) {
        Valor_Total();
        // When the commission edit is hidden, the discount is the last field, and leaving it ends
        // the item once it has a unit price above zero. isHidden reports the edit's own flag;
        // isVisible would also be false whenever another tab page is in front.
        if (DBEdit1->isHidden() && item().fieldByName(QStringLiteral("VALOR_UNITARIO")).asDecimal() > Decimal()) {
            Codigo_Produto->setEnabled(true);
            AvancaProximoItem();
        }
    };
    // With the commission edit shown, this exit and not the discount's ends the item. The total is
    // worked out first, and the product edit is unlocked so that the next item can be typed.
    controlEvents(DBEdit1).onExit = [this](QObject *) {
        Valor_Total();
        Codigo_Produto->setEnabled(true);
        AvancaProximoItem();
    };
    // A new choice can arrive twice, once when the key changes and again when the combo is left.
    // The second call does nothing, because cmbTabelaPrecoTroca has already stored the key and
    // compares against it.
    controlEvents(cmbTabelaPreco).onExit = [this](QObject *) { cmbTabelaPrecoTroca(false); };
    connectGuarded(cmbTabelaPreco, &DBLookupComboBox::keyValueChanged, this, [this] { cmbTabelaPrecoTroca(true); });
    connectGuarded(B_Adiciona, &SpeedButton::clicked, this, [this] { b_adicionaClick(B_Adiciona); });
    connectGuarded(B_Altera, &SpeedButton::clicked, this, [this] { b_alteraClick(B_Altera); });
    connectGuarded(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { b_alteraClick(DBGrid1); });
    connectGuarded(B_Exclui, &SpeedButton::clicked, this, [this] { B_ExcluiCriterioClick(B_Exclui); });
    connectGuarded(btnincluiNEEXP, &SpeedButton::clicked, this, [this] { btnincluiNEEXPClick(btnincluiNEEXP); });
    connectGuarded(btnAlteraItemExp, &SpeedButton::clicked, this, [this] { btnAlteraItemExpClick(btnAlteraItemExp); });
    connectGuarded(btnexcluiItemExp, &SpeedButton::clicked, this, [this] { btnexcluiItemExpClick(btnexcluiItemExp); });
    connectGuarded(btnReservaPallet, &SpeedButton::clicked, this, [this] { btnReservaPalletClick(btnReservaPallet); });
    connectGuarded(btnReservaCaixa, &SpeedButton::clicked, this, [this] { btnReservaCaixaClick(btnReservaCaixa); });
    connectGuarded(btnExcluiReservaPallet, &SpeedButton::clicked, this,
                   [this] { btnExcluiReservaPalletClick(btnExcluiReservaPallet); });
    connectGuarded(btnExcluiReservaCaixa, &SpeedButton::clicked, this, [this] { btnExcluiReservaCaixaClick(btnExcluiReservaCaixa); });
    connectGuarded(RBDataProducao, &QRadioButton::clicked, this, [this] {
        // The buttons don't exclude each other by themselves, so checking one has to clear the
        // other here. Clicking a checked button merely unchecks it, which leaves both off;
        // ConfiguraRadiosCriterio runs in that case too.
        if (RBDataProducao->isChecked())
            RbDataValidade->setChecked(false);
        ConfiguraRadiosCriterio();
    });
    connectGuarded(RbDataValidade, &QRadioButton::clicked, this, [this] {
        if (RbDataValidade->isChecked())
            RBDataProducao->setChecked(false);
        ConfiguraRadiosCriterio();
    });
    // F3 in an edit with a lookup clicks the lookup's button.
    auto f3 = [](QWidget *edit, SpeedButton *button) {
        // The button is captured by value because the handler runs long after f3 has returned.
        // Marking the key as handled keeps F3 from being processed further; other keys are left
        // alone.
        controlEvents(edit).onKeyDown = [button](QObject *, int key, Qt::KeyboardModifiers, bool &handled) {
            if (key == Qt::Key_F3) {
                button->click();
                handled = true;
            }
        };
    };
    f3(Codigo_Produto, B_Produto);
    f3(edtI_CamanhaFIFO, B_Campanha);
    f3(DBEdit4, b_DescFaturamento);
    f3(DBEdit6, btnUnidade);
    f3(DBEdit9, b_OrdemVenda);
    f3(dbedtDestinoAbate, btnDestinoAbate);
    connectGuarded(b_OrdemVenda, &SpeedButton::clicked, this, [this] { b_OrdemVendaClick(b_OrdemVenda); });
    connectGuarded(btnDestinoAbate, &SpeedButton::clicked, this, [this] { btnDestinoAbateClick(btnDestinoAbate); });
    connectGuarded(b_DescFaturamento, &SpeedButton::clicked, this, [this] { b_DescFaturamentoClick(b_DescFaturamento); });
    connectGuarded(btnUnidade, &SpeedButton::clicked, this, [this] { btnUnidadeClick(btnUnidade); });
    connectGuarded(DBCheckBox2, &QCheckBox::clicked, this, [this] { DBCheckBox2Click(DBCheckBox2); });
    controlEvents(DBEdit9).onExit = [this](QObject *s) { DBEdit9Exit(s); };
    controlEvents(dbedtDestinoAbate).onExit = [this](QObject *s) { dbedtDestinoAbateExit(s); };
    controlEvents(DBEdit4).onExit = [this](QObject *s) { DBEdit4Exit(s); };
    controlEvents(DBEdit6).onExit = [this](QObject *s) { DBEdit6Exit(s); };
    controlEvents(DBEdit7).onExit = [this](QObject *) { CalculaValorFaturamento(); };
    controlEvents(DBEdit8).onExit = [this](QObject *) { CalculaValorFaturamento(); };
    connectGuarded(B_Produto, &SpeedButton::clicked, this, [this] { B_ProdutoClick(B_Produto); });
    connectGuarded(B_Campanha, &SpeedButton::clicked, this, [this] { B_CampanhaClick(B_Campanha); });
    controlEvents(edtI_CamanhaFIFO).onExit = [this](QObject *s) { edtI_CamanhaFIFOExit(s); };
    connectGuarded(SpeedButton1, &SpeedButton::clicked, this, [this] {
        // The reopening uses the parameters that abreDisponibilidade set last. A closed query
        // means that no product's quota was asked for yet, so there is nothing to refresh.
        if (Q_Disponibilidade->isActive()) {
            Q_Disponibilidade->close();
            Q_Disponibilidade->open();
        }
    });
    connectGuarded(PageControl1, &QTabWidget::currentChanged, this, [this] {
        // Page changes made while the window isn't on screen are ignored. FormShow also blocks the
        // signal when it goes back to the first page, since that can happen in a visible window as
        // well.
        if (isVisible())
            PageControl1Change();
    });
    connectGuarded(btnAtualizaEstoque, &SpeedButton::clicked, this, [this] {
        // The close blanks the labels through the query's afterClose, so with an empty product
        // code they stay blank instead of showing the previous product's stock.
        Q_Estoque_venda->close();
        const QString codigo = item().fieldByName(QStringLiteral("CODIGO_PRODUTO")).asString();
        if (!codigo.isEmpty())
            Estoque_Vendas(codigo);
    });
}

// ---- Seams -----------------------------------------------------------------

OrderDetailSeam &TF_DigitacaoPedidoDetalheProduto::detalhe() const
{
    return CurrentOrderDetail::current();
}

OrderListSeam &TF_DigitacaoPedidoDetalheProduto::lista() const
{
    return CurrentOrderList::current();
}

// The dataset belongs to the order detail, not to this dialog. An edit, a cancelUpdates or a
// reopening done through it therefore takes effect there at the same time.
Query &TF_DigitacaoPedidoDetalheProduto::item() const
{
    return detalhe().items();
}

Query &TF_DigitacaoPedidoDetalheProduto::cabecalho() const
{
    return detalhe().header();
}

// A row can be neither inserted nor edited, for instance while it is just browsed. FormShow tests
// !inserindo() in some places and editando() in others, and the two are not interchangeable for
// such a row.
bool TF_DigitacaoPedidoDetalheProduto::inserindo() const
{
    return item().state() == DatasetState::Insert;
}

bool TF_DigitacaoPedidoDetalheProduto::editando() const
{
    return item().state() == DatasetState::Edit;
}

// True when the company's country code is 5860 and the order's price table uses the index set in
// MOEDA_ESTRANGEIRA1. Both settings may be missing, and a missing one gives false.
bool TF_DigitacaoPedidoDetalheProduto::moedaEstrangeira() const
{
    const QVariant pais = ConfigKovra(QStringLiteral("CODIGO_PAIS_EMPRESA"));
    if (pais.isNull() || pais.toLongLong() != 5860)
        return false;
    const QVariant moeda = ConfigKovra(QStringLiteral("MOEDA_ESTRANGEIRA1"));
    // Null is tested on its own because it would convert to 0 and then match an order whose index
    // is 0.
    return !moeda.isNull() && moeda.toLongLong() == detalhe().CodigoIndiceTabelaPreco();
}

// ---- The entry of the order detail -----------------------------------------

void TF_DigitacaoPedidoDetalheProduto::Executa(Form &owner, OrderDialogs::ItemAction action)
{
    // The dialog is created before the dataset is touched, because its constructor registers the
    // seam through which the order detail's item events read it, and the actions below can set off
    // those events.
    FormPtr<TF_DigitacaoPedidoDetalheProduto> dialog(createForm(&owner, F_DigitacaoPedidoDetalheProduto));
    Query &itens = dialog->item();
    switch (action) {
    case OrderDialogs::ItemAction::New:
        // Changes still cached from an earlier item are dropped before the new one starts;
        // otherwise they would be pending together with it.
        itens.cancelUpdates();
        dialog->NovoRegistro(itens);
        break;
    case OrderDialogs::ItemAction::Change:
        dialog->AlteraRegistro(itens);
        break;
    case OrderDialogs::ItemAction::Delete:
        dialog->ExcluiRegistro(itens, true);
        break;
    }
}

// ---- Life cycle -------------------------------------------------------------

void TF_DigitacaoPedidoDetalheProduto::FormCreate(QObject *Sender)
{
    TF_DetailGrid5::FormCreate(Sender);
    // The export dialog is created once with this dialog as owner and linked to it through bindTo.
    // It stays until FormDestroy frees it.
    m_exportacao = createForm(this, F_DigitacaoPedidoDetalheProdutoExportacao);
    m_exportacao->bindTo(*this);
    PnlItemPedidoCampanhaFIFO->hide();
}

void TF_DigitacaoPedidoDetalheProduto::FormDestroy(QObject *)
{
    // Setting the pointer to null after freeing makes a second call harmless.
    if (m_exportacao) {
        m_exportacao->free();
        m_exportacao = nullptr;
    }
}

void TF_DigitacaoPedidoDetalheProduto::FormActivate(QObject *Sender)
{
    TF_DetailGrid5::FormActivate(Sender);
    // FormShow runs this as well; here it is repeated whenever the window becomes active, so
    // ConfiguraExportacao must be able to run several times for the same item.
    ConfiguraExportacao();
}

// Settles which price table applies to the item and leaves it in vSequencialTabelaPreco. With
// MULTI_TABELA_APP_PEDIDO off, that is the order's table. With it on, the allowed tables are
// listed, a new item gets one of them and an existing item shows its own. FormShow needs the
// result for the right to change the price, and cmbTabelaPrecoTroca compares new choices with it.
void TF_DigitacaoPedidoDetalheProduto::abreTabelasPreco()
{
    Query &header = cabecalho();
    vMultiTabelaAppPedido = ConfigKovra(QStringLiteral("MULTI_TABELA_APP_PEDIDO")).toLongLong() == 1;
    pnlTabelaPreco->setVisible(vMultiTabelaAppPedido);
    const QVariant tabelaCabecalho = header.fieldByName(QStringLiteral("SEQUENCIAL_TABELA_PRECO")).value();
    if (vMultiTabelaAppPedido) {
        Q_TabelaPreco->close();
        // The order detail's select is wrapped in an outer one so that the filters can be added
        // without knowing its text. It must deliver the columns used here and in the lookup, as
        // well as NUMERO_TABELA, which validaTabelaPrecoItem reads.
        QStringList lines{QStringLiteral("SELECT TMP.* FROM ("), detalhe().alimentaSqlTabelaPreco(QStringLiteral("P")),
                          QStringLiteral(") TMP WHERE TMP.VARIACAO_UNIDADE_VENDIDA = :VARIACAO_UNIDADE_VENDIDA")};
        const QVariant variacao = header.fieldByName(QStringLiteral("VARIACAO_UNIDADE_VENDIDA")).value();
        // The flag governs both the extra filter line and its parameter. The two have to go
        // together, as the parameter exists only when the line is in the text.
        const bool porTipo = variacao.toLongLong() == 1;
        if (porTipo)
            lines << QStringLiteral(" AND TMP.TIPO_QTDE_NEGOCIADA = :TIPO_QTDE_NEGOCIADA");
        Q_TabelaPreco->sql().setLines(lines);
        Q_TabelaPreco->paramByName(QStringLiteral("VARIACAO_UNIDADE_VENDIDA")).setValue(variacao);
        if (porTipo)
            Q_TabelaPreco->paramByName(QStringLiteral("TIPO_QTDE_NEGOCIADA"))
                .setValue(header.fieldByName(QStringLiteral("TIPO_QTDE_NEGOCIADA")).value());
        Q_TabelaPreco->open();
        if (inserindo()) {
            cmbTabelaPreco->setEnabled(true);
            Q_TabelaPreco->locate(QStringLiteral("SEQUENCIAL_TABELA_PRECO"), tabelaCabecalho);
            // The item receives the key of the row the query rests on after the search, not the
            // order's key as such, so it ends up with a table from the list. The order's table is
            // taken over just when the list is empty.
            item().fieldByName(QStringLiteral("SEQUENCIAL_TABELA_PRECO"))
                .setValue(Q_TabelaPreco->isEmpty() ? tabelaCabecalho
                                                   : Q_TabelaPreco->fieldByName(QStringLiteral("SEQUENCIAL_TABELA_PRECO")).value());
        } else {
            // An item that already exists keeps its price table: the combo is locked and the
            // search merely puts the list on the item's own table.
            cmbTabelaPreco->setEnabled(false);
            Q_TabelaPreco->locate(QStringLiteral("SEQUENCIAL_TABELA_PRECO"),
                                  item().fieldByName(QStringLiteral("SEQUENCIAL_TABELA_PRECO")).value());
        }
        const Field &escolhida = Q_TabelaPreco->fieldByName(QStringLiteral("SEQUENCIAL_TABELA_PRECO"));
        // An empty list or a null key falls back to the order's table, as in the branch for a
        // single table.
        vSequencialTabelaPreco = Decimal::fromVariant(
            Q_TabelaPreco->isEmpty() || escolhida.isNull() ? tabelaCabecalho : escolhida.value());
    } else {
        vSequencialTabelaPreco = Decimal::fromVariant(tabelaCabecalho);
    }
}

bool TF_DigitacaoPedidoDetalheProduto::pedidoRefaturado()
{
    // Orders of origin "BO" count as rebilled without asking the database. For others, one return
    // of the order with a rebilling record is enough.
    if (lista().origem() == QLatin1String("BO"))
        return true;
    return ItemDialogSql({QStringLiteral("SELECT 1 FROM KOVRA_VEN.DEVOLUCAO_PEDIDO D"),
                          QStringLiteral("  JOIN KOVRA_VEN.DEVOLUCAO_PEDIDO_REFATURADO R ON R.ID_DEVOLUCAO_PEDIDO = D.ID_DEVOLUCAO_PEDIDO"),
                          QStringLiteral(" WHERE D.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO")})
        .bind(QStringLiteral("SEQUENCIAL_PEDIDO"), cabecalho().fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).value())
        .exists();
}

// Enables the main entry controls for one of three cases, tested in this order: a closed order or
// one derived from another, a rebilled order, and an ordinary one. The first that applies wins, so
// a closed order that was also rebilled is treated as closed. FormShow sets the product, unit and
// shipping controls again afterwards; the state of the quantity edits is what carries over from
// here.
void TF_DigitacaoPedidoDetalheProduto::aplicaEstadoPedido()
{
    Query &header = cabecalho();
    const bool fechado = header.fieldByName(QStringLiteral("FECHADO")).asDecimal() == Decimal(1);
    const bool derivado = !header.fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO_ORIGEM")).isNull();
    if (fechado || derivado) {
        for (QWidget *w : {static_cast<QWidget *>(Codigo_Produto), static_cast<QWidget *>(dbRgTipoUnidadeMedida),
                           static_cast<QWidget *>(AdrockDBRadioGroup2), static_cast<QWidget *>(B_Produto),
                           static_cast<QWidget *>(DBEdit2), static_cast<QWidget *>(DBEdit3)})
            w->setEnabled(false);
        pnlRefaturamento->hide();
        Panel5expindireta->setEnabled(false);
        return;
    }
    if (pedidoRefaturado()) {
        for (QWidget *w : {static_cast<QWidget *>(Codigo_Produto), static_cast<QWidget *>(B_Produto),
                           static_cast<QWidget *>(dbRgTipoUnidadeMedida), static_cast<QWidget *>(AdrockDBRadioGroup2)})
            w->setEnabled(false);
        // The shipped quantity is asked for when the item is measured by weight ('P'); by units
        // the ordinary quantity edit is enough.
        pnlRefaturamento->setVisible(item().fieldByName(QStringLiteral("TIPO_UNIDADE_MEDIDA")).asString() == QLatin1String("P"));
        const bool trava = item().fieldByName(QStringLiteral("TRAVA_QTDE_ITEM_REFATURADO")).asDecimal() == Decimal(1);
        DBEdit2->setEnabled(!trava);
        // isHidden reflects the flag just set above, even while the window itself isn't on screen
        // yet; isVisible would still be false then.
        if (!pnlRefaturamento->isHidden())
            edtQtdeExpedido->setEnabled(!trava);
        return;
    }
    Codigo_Produto->setEnabled(true);
    B_Produto->setEnabled(true);
    dbRgTipoUnidadeMedida->setEnabled(true);
    DBEdit2->setEnabled(true);
    AdrockDBRadioGroup2->setEnabled(!lista().ProcessoSimplificadoExpedicaoManual());
    pnlRefaturamento->hide();
    Panel5expindireta->setEnabled(true);
}

// Applies the right to change the order to the tool bar and to the criterion, invoicing and notes
// pages. The general page is not in the list; its controls keep what the earlier steps decided. A
// "BO" order that isn't "Faturado" yet is an exception: its item can be saved, but no further item
// can be added.
void TF_DigitacaoPedidoDetalheProduto::aplicaPermissoesEdicao()
{
    if (lista().origem() == QLatin1String("BO")
        && cabecalho().fieldByName(QStringLiteral("SITUACAO_PED")).asString() != QLatin1String("Faturado")) {
        B_Novo->setEnabled(false);
        B_Grava->setEnabled(true);
    } else {
        const bool pode = detalhe().alterarPedido();
        for (QWidget *w : {TabSheet2, TabSheet3, static_cast<QWidget *>(Panel_ToolBar), tabObs})
            HabilitaControles(w, pode);
    }
    // The tool bar may just have been locked as a whole, and the user must still be able to leave
    // the dialog.
    B_Sair->setEnabled(true);
    if (detalhe().pnlNotaDevolucaoVisivel())
        AdrockDBRadioGroup2->setEnabled(false);
}

// Decides whether the shipping form may be changed. The simplified manual process rules it out
// first; then, if the company blocks changes, just the users listed in USUARIO_FORMA_EXPEDICAO may
// make them; otherwise the order's own BLOQUEIA_FORMA_EXPEDICAO must be 0. With soRestringe a
// group that is already locked stays locked, so the rules can take the permission away but not
// give it back.
void TF_DigitacaoPedidoDetalheProduto::aplicaPermissaoFormaExpedicao(bool soRestringe)
{
    if (soRestringe && !AdrockDBRadioGroup2->isEnabled())
        return;
    if (lista().ProcessoSimplificadoExpedicaoManual()) {
        AdrockDBRadioGroup2->setEnabled(false);
        return;
    }
    const QVariant empresa = cabecalho().fieldByName(QStringLiteral("CODIGO_EMPRESA")).value();
    const bool bloqueiaEmpresa =
        ItemDialogSql({QStringLiteral("SELECT NVL(BLOQUEIA_FORMA_EXPEDICAO,0) FROM KOVRA_VEN.PARAMETROS"),
                       QStringLiteral(" WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA")})
            .bind(QStringLiteral("CODIGO_EMPRESA"), empresa)
            .decimal()
        == Decimal(1);
    // When the company blocks the shipping form, the user list has the last word and the order's
    // own flag isn't consulted.
    if (bloqueiaEmpresa) {
        AdrockDBRadioGroup2->setEnabled(
            ItemDialogSql({QStringLiteral("SELECT 1 FROM KOVRA_VEN.USUARIO_FORMA_EXPEDICAO"),
                           QStringLiteral(" WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA AND UPPER(USUARIO) = UPPER(USER)")})
                .bind(QStringLiteral("CODIGO_EMPRESA"), empresa)
                .exists());
    } else {
        AdrockDBRadioGroup2->setEnabled(cabecalho().fieldByName(QStringLiteral("BLOQUEIA_FORMA_EXPEDICAO")).asDecimal()
                                        == Decimal());
    }
}

void TF_DigitacaoPedidoDetalheProduto::mostraComissao()
{
    const bool descontoVisivel = !DBEdit5->isHidden();
    DBEdit1->move(DBEdit1->x(), descontoVisivel ? 199 : 174);
    Label9->move(Label9->x(), descontoVisivel ? 203 : 178);
    Label12->move(Label12->x(), descontoVisivel ? 203 : 178);
    // The edit and its labels appear together. From then on leaving the discount edit no longer
    // moves to the next item, because its handler tests whether this edit is hidden.
    DBEdit1->show();
    Label9->show();
    Label12->show();
}

void TF_DigitacaoPedidoDetalheProduto::abreDisponibilidade(const QVariant &produto)
{
    Query &header = cabecalho();
    // Closing first blanks the quota labels, so the old product's figures can't remain if the
    // opening below fails.
    Q_Disponibilidade->close();
    Q_Disponibilidade->paramByName(QStringLiteral("P_CODIGO_EMPRESA"))
        .setValue(header.fieldByName(QStringLiteral("CODIGO_EMPRESA")).value());
    Q_Disponibilidade->paramByName(QStringLiteral("P_SEQUENCIAL_PRODUTO")).setValue(produto);
    Q_Disponibilidade->paramByName(QStringLiteral("P_SEQUENCIAL_REGIAO_VENDA"))
        .setValue(header.fieldByName(QStringLiteral("SEQUENCIAL_REGIAO_VENDA")).value());
    Q_Disponibilidade->paramByName(QStringLiteral("P_SEQUENCIAL_SETOR_VENDA"))
        .setValue(header.fieldByName(QStringLiteral("SEQUENCIAL_SETOR_VENDA")).value());
    // The time of day is cut off: an order issued at 14:35 is passed as midnight of the same day,
    // because QDateTime takes a null QTime as 00:00. A missing issue date clears the parameter
    // instead of sending an invalid date.
    const QVariant emissao = header.fieldByName(QStringLiteral("DATA_EMISSAO")).value();
    if (emissao.isNull())
        Q_Disponibilidade->paramByName(QStringLiteral("P_DATA")).clear();
    else
        Q_Disponibilidade->paramByName(QStringLiteral("P_DATA")).setAsDateTime(QDateTime(emissao.toDateTime().date(), QTime()));
    Q_Disponibilidade->paramByName(QStringLiteral("P_ID_CAMPANHA_FIFO"))
        .setValue(item().fieldByName(QStringLiteral("ID_CAMPANHA_FIFO")).value());
    Q_Disponibilidade->open();
}

// Sets the dialog up for the current item. B_NovoClick calls it again for each further item, so it
// has to reset what the previous one left behind as well as fill in the new state. The order
// matters: the price table comes before the queries that depend on it, and the general enabling
// comes before the item's own locks and the permissions.
void TF_DigitacaoPedidoDetalheProduto::FormShow(QObject *Sender)
{
    TF_DetailGrid5::FormShow(Sender);
    Query &header = cabecalho();
    Query &linha = item();
    OrderDetailSeam &det = detalhe();

    lblTipoVenda->setVisible(det.vProducaoSobEncomenda());
    rgTipoVenda->setVisible(det.vProducaoSobEncomenda());

    abreTabelasPreco();

    // The default warehouse counts only if it exists for the same company. If it doesn't, the
    // query gives no value and the member becomes 0.
    Codigo_Almoxarifado =
        ItemDialogSql({QStringLiteral("SELECT P.ALMOXARIFADO_PADRAO FROM KOVRA_VEN.PARAMETROS P"),
                       QStringLiteral(" WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA AND EXISTS (SELECT 1 FROM KOVRA_MAT.V_ALMOXARIFADO A"),
                       QStringLiteral("   WHERE A.CODIGO_ALMOXARIFADO = P.ALMOXARIFADO_PADRAO AND A.CODIGO_EMPRESA = P.CODIGO_EMPRESA)")})
            .bind(QStringLiteral("CODIGO_EMPRESA"), header.fieldByName(QStringLiteral("CODIGO_EMPRESA")).value())
            .value()
            .toLongLong();

    Old_produto = linha.fieldByName(QStringLiteral("CODIGO_PRODUTO")).asString();
    Q_Disponibilidade->close();
    // An item without a product gives 0 here, and the quota query is then not opened. The order
    // detail is told the value too, as the product the item had before the entry.
    sequencial_produto = linha.fieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).value().toLongLong();
    det.setOldSequencialProduto(sequencial_produto);
    if (!inserindo() && sequencial_produto != 0)
        abreDisponibilidade(sequencial_produto);
    {
        // Without the blocker, going back to the first page would run PageControl1Change in a
        // visible window while the rest of the item's state is still being set up.
        const QSignalBlocker semTroca(PageControl1);
        PageControl1->setCurrentIndex(0);
    }

    const QVariant alteraPreco =
        ItemDialogSql({QStringLiteral("SELECT NVL(TT.PERMITIR_ALTERAR_PRECO,1) FROM KOVRA_VEN.TABELA_PRECO T"),
                       QStringLiteral("  LEFT JOIN KOVRA_VEN.TIPO_TABELA TT ON TT.SEQUENCIAL_TIPO_TABELA = T.SEQUENCIAL_TIPO_TABELA"),
                       QStringLiteral(" WHERE T.SEQUENCIAL_TABELA_PRECO = :SEQUENCIAL_TABELA_PRECO")})
            .bind(QStringLiteral("SEQUENCIAL_TABELA_PRECO"), vSequencialTabelaPreco)
            .value();
    // The price may be changed unless the table's type says otherwise: a table without a type
    // counts as 1 through NVL, and a table that isn't found gives null, which permits it as well.
    AlteraPreco = alteraPreco.isNull() || Decimal::fromVariant(alteraPreco) == Decimal(1);
    if (Codigo_Produto->isEnabled() && isVisible())
        setActiveControl(Codigo_Produto);

    // Rewrites the long unit codes to the ones the radio group knows. It has to run before the
    // tests further down: with 'UN' left in place, vUnidadeMedida would come out as "KG", because
    // that test looks for 'U' alone.
    if (editando()) {
        Field &tipo = linha.fieldByName(QStringLiteral("TIPO_UNIDADE_MEDIDA"));
        if (tipo.asString() == QLatin1String("UN"))
            tipo.setValue(QStringLiteral("U"));
        else if (tipo.asString() == QLatin1String("KG"))
            tipo.setValue(QStringLiteral("P"));
    }
    CalculaPesoMedio();

    aplicaEstadoPedido();

    // Keeps the quantity the item had when it was opened, which the item events read through the
    // seam's Quantidade().
    if (editando())
        Quantidade = linha.fieldByName(QStringLiteral("QUANTIDADE")).asDecimal();

    // Hidden again on each run, because an earlier item may have shown them. They come back just
    // for an existing item, when the company allows changing its commission and the employee may
    // see it.
    DBEdit1->hide();
    Label9->hide();
    Label12->hide();
    Q_Parametro_Funcionario->close();
    Q_Parametro_Funcionario->open();
    // A user without an employee row has none of these rights.
    auto direito = [this](const char *coluna) {
        return !Q_Parametro_Funcionario->isEmpty()
               && Q_Parametro_Funcionario->fieldByName(QString::fromLatin1(coluna)).asDecimal() == Decimal(1);
    };
    if (editando()) {
        Q_Comissao->close();
        Q_Comissao->paramByName(QStringLiteral("SEQUENCIAL_PEDIDO"))
            .setValue(header.fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).value());
        Q_Comissao->open();
        if (!Q_Comissao->isEmpty()
            && Q_Comissao->fieldByName(QStringLiteral("ALTERA_COMISSAO_ITEM_PEDIDO")).asDecimal() == Decimal(1)
            && direito("PERMITE_VISUALIZAR_COMISSAO"))
            mostraComissao();
    }
    pnlDesativarValidacaoOrdemVenda->setVisible(direito("PERMITE_DESATIVAR_VALIDACAO"));
    // setTabVisible keeps the page inside the tab widget, so indexOf still finds it and a later
    // show can bring it back.
    PageControl1->setTabVisible(PageControl1->indexOf(TabSheet2), direito("VISUALIZA_CRITERIO_EXPEDICAO"));

    AbreCriterios();
    AtualizaDadosReserva();
    situacao_alteracao = 0;

    vVisualizaCriterioFat =
        ItemDialogSql({QStringLiteral("SELECT NVL(HABILITA_CRITERIO_FATURAMENTO,0) FROM KOVRA_VEN.PARAMETROS"),
                       QStringLiteral(" WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA")})
            .bind(QStringLiteral("CODIGO_EMPRESA"), header.fieldByName(QStringLiteral("CODIGO_EMPRESA")).value())
            .value()
            .toInt();
    PageControl1->setTabVisible(PageControl1->indexOf(TabSheet3), vVisualizaCriterioFat == 1);

    lb_descricao_preco->clear();
    if (inserindo())
        vUnidadeMedida = QStringLiteral("UN");
    else
        vUnidadeMedida = linha.fieldByName(QStringLiteral("TIPO_UNIDADE_MEDIDA")).asString() == QLatin1String("U")
                             ? QStringLiteral("UN")
                             : QStringLiteral("KG");

    // An existing item that isn't shipped by reader ('L') has no use for the stock boxes. A new
    // item gets one of them whatever its shipping form, and so does a reader item.
    if (!inserindo() && linha.fieldByName(QStringLiteral("MODO_EMBARQUE")).asString() != QLatin1String("L")) {
        gbEstoqueVirtual->hide();
        gbEstoqueDisponibilidade->hide();
    } else {
        gbEstoqueDisponibilidade->setVisible(det.vValidarCotaEstoqueComercial());
        gbEstoqueVirtual->setVisible(!det.vValidarCotaEstoqueComercial());
    }
    if (inserindo()) {
        // A new item has no product yet; the close leaves the stock labels blank until one is
        // typed.
        Q_Estoque_venda->close();
    } else {
        Estoque_Vendas(linha.fieldByName(QStringLiteral("CODIGO_PRODUTO")).asString());
        linha.fieldByName(QStringLiteral("QUANTIDADE")).setDisplayFormat(QStringLiteral("###,###,##0.000"));
    }

    const bool cco = linha.fieldByName(QStringLiteral("TIPO_CLASSIFICACAO")).asString() == QLatin1String("CCO");
    for (QWidget *w : {static_cast<QWidget *>(Label28), static_cast<QWidget *>(dbedtDestinoAbate),
                       static_cast<QWidget *>(btnDestinoAbate), static_cast<QWidget *>(DBText15)})
        w->setVisible(cco);

    // On an existing item the product, the unit and the shipping form are fixed. For other rows
    // these controls are enabled here whatever aplicaEstadoPedido decided, so a lock meant to hold
    // for them has to be applied after this point.
    if (editando()) {
        for (QWidget *w : {static_cast<QWidget *>(AdrockDBRadioGroup2), static_cast<QWidget *>(dbRgTipoUnidadeMedida),
                           static_cast<QWidget *>(Codigo_Produto), static_cast<QWidget *>(B_Produto)})
            w->setEnabled(false);
    } else {
        AdrockDBRadioGroup2->setEnabled(!lista().ProcessoSimplificadoExpedicaoManual());
        dbRgTipoUnidadeMedida->setEnabled(true);
        Codigo_Produto->setEnabled(true);
        B_Produto->setEnabled(true);
    }

    // Once part of the item has been shipped, its links and criteria can no longer be changed.
    // With nothing shipped they are enabled, and aplicaPermissoesEdicao below may then lock them
    // with their page.
    const bool naoExpedido = linha.fieldByName(QStringLiteral("EXPEDIDO")).asDecimal() <= Decimal();
    for (QWidget *w : {static_cast<QWidget *>(DBCheckBox1), static_cast<QWidget *>(Label18), static_cast<QWidget *>(DBEdit9),
                       static_cast<QWidget *>(b_OrdemVenda), static_cast<QWidget *>(DBText9), static_cast<QWidget *>(Label28),
                       static_cast<QWidget *>(dbedtDestinoAbate), static_cast<QWidget *>(btnDestinoAbate),
                       static_cast<QWidget *>(DBText15), static_cast<QWidget *>(B_Adiciona), static_cast<QWidget *>(B_Altera),
                       static_cast<QWidget *>(B_Exclui)})
        w->setEnabled(naoExpedido);

    // Gravou makes B_GravaClick return without saving, so it must be false whenever an item is
    // shown. That includes the next item after B_NovoClick, which sets it to true just before
    // calling this method.
    Gravou = false;
    pnlProdutoCliente->setVisible(det.vExigeInfPedidoCompraXML() == 1);
    // Index 1 is "Manual", so the auxiliary quantity is asked for just when the items aren't read
    // by reader.
    pnlItemPedidoQtdeAuxiliar->setVisible(det.vExigeInfQtdeAuxiliar() == 1 && AdrockDBRadioGroup2->itemIndex() == 1);

    aplicaPermissoesEdicao();
    ConfiguraRadiosCriterio();
    ConfiguraExportacao();

    // An item sold under a campaign keeps its campaign and its price, and on a closed order its
    // quantity too. These locks come after the permissions so that the latter can't undo them.
    if (linha.fieldByName(QStringLiteral("ID_CAMPANHA_FIFO")).asDecimal() > Decimal()) {
        edtI_CamanhaFIFO->setEnabled(false);
        B_Campanha->setEnabled(false);
        DBEdit3->setEnabled(false);
        if (header.fieldByName(QStringLiteral("FECHADO")).asDecimal() == Decimal(1))
            DBEdit2->setEnabled(false);
        PnlItemPedidoCampanhaFIFO->show();
    }

    // A group locked by the state of the order or of the item stays locked:
    // the permission only narrows it.
    aplicaPermissaoFormaExpedicao(true);
    if (editando() && DBEdit2->isEnabled() && isVisible())
        setActiveControl(DBEdit2);
    // Taken as the last step, so the unit codes rewritten above belong to the snapshot and don't
    // look like a change by the user. A new item gets an empty list, which tells FormClose that it
    // can't be treated as untouched.
    m_itemMostrado = editando() ? recordValues() : QVariantList();
}

// ---- Operations for the order detail ---------------------------------------

void TF_DigitacaoPedidoDetalheProduto::VerificaExpedicao()
{
    Query &linha = item();
    const bool unidade = linha.fieldByName(QStringLiteral("TIPO_UNIDADE_MEDIDA")).asString() == QLatin1String("U");
    // The shipped amount is compared in the item's own measure: QUANTIDADE_EXPEDIDO for units,
    // QUANTIDADE_PESO otherwise. It is read from the database, not from the row on screen.
    const Decimal expedido =
        ItemDialogSql({unidade ? QStringLiteral("SELECT SUM(NVL(QUANTIDADE_EXPEDIDO,0)) FROM KOVRA_VEN.ITEM_PEDIDO")
                               : QStringLiteral("SELECT SUM(NVL(QUANTIDADE_PESO,0)) FROM KOVRA_VEN.ITEM_PEDIDO"),
                       QStringLiteral(" WHERE SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO")})
            .bind(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"), linha.fieldByName(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO")).value())
            .decimal();
    // With 80 shipped, a quantity of 50 is refused while 80 itself passes, as the test is strictly
    // less. Orders of origin "BO" are exempt, and an item with nothing shipped accepts whatever
    // quantity is typed.
    if (expedido > Decimal() && lista().origem() != QLatin1String("BO")
        && linha.fieldByName(QStringLiteral("QUANTIDADE")).asDecimal() < expedido)
        throw Error(S("Este Item está Expedido. Somente quantidades maiores do que a expedida (")
                    + formatDecimal(QStringLiteral("###,###,##0.000"), expedido) + S(") serão aceitas."));
}

// Checks a new commission against OldComissao by the employee's MODO_ALTERACAO_COMISSAO. Mode 0
// refuses a reduction and mode 1 an increase; another mode allows both, and an unchanged value
// passes in each. With an old commission of 5, mode 0 refuses 4 and accepts 6, while mode 1 does
// the reverse. An employee who can't see the commission, or who has no row, isn't restricted here.
bool TF_DigitacaoPedidoDetalheProduto::ValidaPermissaoUsuario(const Decimal &Value)
{
    // The item events can call this through the seam before FormShow has opened the query.
    if (!Q_Parametro_Funcionario->isActive())
        Q_Parametro_Funcionario->open();
    if (Q_Parametro_Funcionario->isEmpty()
        || Q_Parametro_Funcionario->fieldByName(QStringLiteral("PERMITE_VISUALIZAR_COMISSAO")).asDecimal() != Decimal(1))
        return true;
    const Decimal modo = Q_Parametro_Funcionario->fieldByName(QStringLiteral("MODO_ALTERACAO_COMISSAO")).asDecimal();
    if (modo == Decimal() && Value < OldComissao) {
        showMessage(S("Usuário não possui permissão para reduzir o percentual de comissão!"), QString(),
                    MessageIcon::Information);
        return false;
    }
    if (modo == Decimal(1) && Value > OldComissao) {
        showMessage(S("Usuário não possui permissão para aumentar o percentual de comissão!"), QString(),
                    MessageIcon::Information);
        return false;
    }
    return true;
}

// Runs three checks on the item's price table in turn: it accepts the order's payment condition,
// it isn't blocked, and it belongs to the client or the representative. A refusal shows its
// message and leaves through abortAction, so false is never returned; callers must expect the
// abort instead.
bool TF_DigitacaoPedidoDetalheProduto::validaTabelaPrecoItem()
{
    Query &header = cabecalho();
    // The table picked in the list takes precedence; without an open list the order's own table is
    // checked.
    const QVariant numeroTabela =
        Q_TabelaPreco->isActive() && !Q_TabelaPreco->isEmpty() ? Q_TabelaPreco->fieldByName(QStringLiteral("NUMERO_TABELA")).value()
                                                               : header.fieldByName(QStringLiteral("NUMERO_TABELA")).value();
    const QVariant condicao = header.fieldByName(QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO")).value();
    const QVariant empresa = header.fieldByName(QStringLiteral("CODIGO_EMPRESA")).value();
    auto recusa = [](const QString &texto) {
        showMessage(texto, QString(), MessageIcon::Warning);
        abortAction();
    };

    // Where the payment condition must be listed depends on TIPO_PRECO: for 'CA' among the table's
    // conditions, for 'CO' among its item prices. A 'UN' table accepts whatever condition the
    // order has.
    const bool aceitaCondicao =
        ItemDialogSql({QStringLiteral("SELECT 1 FROM KOVRA_VEN.TABELA_PRECO T WHERE T.NUMERO_TABELA = :NUMERO_TABELA AND ("),
                       QStringLiteral("  (T.TIPO_PRECO = 'CA' AND EXISTS (SELECT 1 FROM KOVRA_VEN.TABELA_PRECO_CONDICAO C"),
                       QStringLiteral("     WHERE C.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO"),
                       QStringLiteral("       AND C.SEQUENCIAL_CONDICAO_PAGAMENTO = :CONDICAO))"),
                       QStringLiteral("  OR (T.TIPO_PRECO = 'CO' AND EXISTS (SELECT 1 FROM KOVRA_VEN.ITEM_PRECO I"),
                       QStringLiteral("     WHERE I.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO"),
                       QStringLiteral("       AND I.SEQUENCIAL_CONDICAO_PAGAMENTO = :CONDICAO))"),
                       QStringLiteral("  OR T.TIPO_PRECO = 'UN')")})
            .bind(QStringLiteral("NUMERO_TABELA"), numeroTabela)
            .bind(QStringLiteral("CONDICAO"), condicao)
            .exists();
    if (!aceitaCondicao)
        recusa(S("Esta Condição de Pagamento informada no Pedido não está cadastrada para a tabela de preço informada neste Item !"));

    // Just the latest occurrence counts, and the id breaks the tie between two of the same date. A
    // table that was blocked and later released therefore passes, and so does one without
    // occurrences.
    const QVariant situacao =
        ItemDialogSql({QStringLiteral("SELECT O.SITUACAO FROM KOVRA_VEN.OCORRENCIA_TABELA_PRECO O"),
                       QStringLiteral("  JOIN KOVRA_VEN.TABELA_PRECO T ON T.SEQUENCIAL_TABELA_PRECO = O.SEQUENCIAL_TABELA_PRECO"),
                       QStringLiteral(" WHERE T.NUMERO_TABELA = :NUMERO_TABELA"),
                       QStringLiteral(" ORDER BY O.DATA DESC, O.ID_OCORRENCIA_TABELA_PRECO DESC")})
            .bind(QStringLiteral("NUMERO_TABELA"), numeroTabela)
            .value();
    if (situacao.toString() == QLatin1String("B"))
        recusa(S("Não é possível realizar esta operação com uma Tabela Bloqueada!"));

    const bool descentralizada =
        lista().parameters().isActive() && !lista().parameters().isEmpty()
        && lista().parameters().fieldByName(QStringLiteral("TABELA_PRECO_DESCENTRALIZADA")).asDecimal() == Decimal(1);
    const QString empresaFiltro = descentralizada ? QStringLiteral("   AND T.CODIGO_EMPRESA = :CODIGO_EMPRESA") : QString();
    // A client with price tables of its own may use those alone, and the representative's tables
    // don't help it. A client without any is judged by the representative's tables. If the client
    // has table 10 and the representative 10 and 20, table 20 is refused; with no table for the
    // client it would be accepted.
    QStringList lines{
        QStringLiteral("SELECT 1 FROM KOVRA_VEN.TABELA_PRECO T WHERE T.NUMERO_TABELA = :NUMERO_TABELA AND ("),
        QStringLiteral("  (NOT EXISTS (SELECT 1 FROM KOVRA_FIN.CLIENTE_TABELA_PRECO CT WHERE CT.CODIGO_CLIENTE = :CODIGO_CLIENTE)"),
        QStringLiteral("   AND EXISTS (SELECT 1 FROM KOVRA_VEN.TABELA_PRECO_REPRESENTANTE TR"),
        QStringLiteral("     WHERE TR.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO"),
        QStringLiteral("       AND TR.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE)"), empresaFiltro,
        QStringLiteral("  ) OR (EXISTS (SELECT 1 FROM KOVRA_FIN.CLIENTE_TABELA_PRECO CT"),
        QStringLiteral("     WHERE CT.CODIGO_CLIENTE = :CODIGO_CLIENTE AND CT.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO)"),
        empresaFiltro, QStringLiteral("  ))")};
    // Without decentralised tables the company filter is an empty string in both places, and those
    // lines are taken out here. The parameter is then missing from the text, which is why it is
    // bound under the same flag below.
    lines.removeAll(QString());
    ItemDialogSql pertence(lines);
    pertence.bind(QStringLiteral("NUMERO_TABELA"), numeroTabela)
        .bind(QStringLiteral("CODIGO_CLIENTE"), header.fieldByName(QStringLiteral("CODIGO_CLIENTE")).value())
        .bind(QStringLiteral("CODIGO_REPRESENTANTE"), header.fieldByName(QStringLiteral("CODIGO_REPRESENTANTE")).value());
    if (descentralizada)
        pertence.bind(QStringLiteral("CODIGO_EMPRESA"), empresa);
    if (!pertence.exists())
        recusa(S("Essa Tabela de Preço não pertence ao Cliente ou ao Representante!"));
    return true;
}

// Puts the user back where the entry goes on: at the product for a new item, at the quantity for
// an existing one, whose product is locked. In other states the focus stays where it is.
void TF_DigitacaoPedidoDetalheProduto::FocaEditAposMensagem()
{
    if (inserindo()) {
        if (podeFocar(Codigo_Produto))
            setActiveControl(Codigo_Produto);
    } else if (editando()) {
        if (podeFocar(DBEdit2))
            setActiveControl(DBEdit2);
    }
}

void TF_DigitacaoPedidoDetalheProduto::cmbTabelaPrecoTroca(bool closeUp)
{
    if (!vMultiTabelaAppPedido || !Q_TabelaPreco->isActive() || Q_TabelaPreco->isEmpty())
        return;
    const QVariant escolhida = cmbTabelaPreco->keyValue();
    // An unchanged table must not go further, since the steps below clear the product. This also
    // stops the second call, made when the combo is left after a choice.
    if (escolhida.isNull() || Decimal::fromVariant(escolhida) == vSequencialTabelaPreco)
        return;
    // validaTabelaPrecoItem reads NUMERO_TABELA from the row the list stands on, so the list has
    // to be moved to the chosen table first.
    Q_TabelaPreco->locate(QStringLiteral("SEQUENCIAL_TABELA_PRECO"), escolhida);
    vSequencialTabelaPreco = Decimal::fromVariant(escolhida);
    Query &linha = item();
    if (linha.state() != DatasetState::Edit && linha.state() != DatasetState::Insert)
        linha.edit();
    // The product was picked under the previous table, so it has to be entered again. The edit
    // state ensured above is needed for writing to the fields.
    linha.fieldByName(QStringLiteral("CODIGO_PRODUTO")).clear();
    linha.fieldByName(QStringLiteral("NOME")).clear();
    // When the key has just changed, the product's exit handler is run for the emptied code; when
    // the combo is merely left, the focus change does its own work.
    if (closeUp)
        Codigo_ProdutoExit(cmbTabelaPreco);
    validaTabelaPrecoItem();
}

// ---- Tool bar ---------------------------------------------------------------

void TF_DigitacaoPedidoDetalheProduto::B_NovoClick(QObject *)
{
    // Without a product there is nothing to save, so the button just leads back to the product
    // edit.
    if (item().fieldByName(QStringLiteral("CODIGO_PRODUTO")).asString().isEmpty()) {
        if (podeFocar(Codigo_Produto))
            setActiveControl(Codigo_Produto);
        return;
    }
    // Stands outside the try block: a refusal here reaches the caller, with nothing saved and the
    // item unchanged.
    validaQuantidadeExpIndireta();
    Codigo_Produto->setEnabled(true);
    Valor_Total();
    if (item().fieldByName(QStringLiteral("ID_CAMPANHA_FIFO")).asDecimal() == Decimal())
        PnlItemPedidoCampanhaFIFO->hide();
    try {
        // The order is fixed: the current item is saved, a new record is started, and FormShow
        // then adapts the dialog to that record. If the saving fails, the later steps are skipped
        // and the typed item stays on screen.
        Grava();
        Novo();
        Gravou = true;
        FormShow(this);
        rememberShownRecord();
    } catch (const Error &) {
        // The refusal was shown by the validation that failed.
        Estoque_Vendas(item().fieldByName(QStringLiteral("CODIGO_PRODUTO")).asString());
        // The error ends here, unlike in B_GravaClick, which passes it on. With the flag off, the
        // same item can be corrected and saved again.
        Gravou = false;
    }
}

void TF_DigitacaoPedidoDetalheProduto::B_GravaClick(QObject *Sender)
{
    // Moving the focus makes the edit in use lose it, so its exit handler runs before the values
    // are checked and saved. When the product edit is locked the focus stays where it is.
    if (podeFocar(Codigo_Produto))
        setActiveControl(Codigo_Produto);
    // The item was already saved and nothing new was shown since, so a second click must not save
    // it again.
    if (Gravou)
        return;
    if (item().fieldByName(QStringLiteral("CODIGO_PRODUTO")).asString().isEmpty()) {
        showMessage(QStringLiteral("Informe os dados antes de gravar !"), QString(), MessageIcon::Warning);
        FocaEditAposMensagem();
        abortAction();
    }
    validaQuantidadeExpIndireta();
    Valor_Total();
    // Set before the saving, so that a further call arriving in the meantime returns at the test
    // above. The catch block takes it back on failure and passes the error on, after reading the
    // stock again for the product.
    Gravou = true;
    try {
        TF_DetailGrid5::B_GravaClick(Sender);
    } catch (...) {
        Estoque_Vendas(item().fieldByName(QStringLiteral("CODIGO_PRODUTO")).asString());
        Gravou = false;
        throw;
    }
}

void TF_DigitacaoPedidoDetalheProduto::B_SairClick(QObject *Sender)
{
    // The close asks about a typed item first, as the window's close box
    // does; what is still pending once the dialog closes is cancelled there.
    TF_DetailGrid5::B_SairClick(Sender);
}

void TF_DigitacaoPedidoDetalheProduto::Novo1Click(QObject *Sender)
{
    // The menu action follows the button's state, so the locks put on the tool bar by
    // aplicaPermissoesEdicao hold for it too.
    if (B_Novo->isEnabled())
        TF_DetailGrid5::Novo1Click(Sender);
}

void TF_DigitacaoPedidoDetalheProduto::Grava1Click(QObject *Sender)
{
    // Follows B_Grava in the same way; for a "BO" order still open to saving, this action works
    // while Novo1Click does nothing.
    if (B_Grava->isEnabled())
        TF_DetailGrid5::Grava1Click(Sender);
}

void TF_DigitacaoPedidoDetalheProduto::FormClose(QObject *Sender, CloseAction &Action)
{
    // Comes before anything else, so a refusal raised by this check leaves the dialog and the item
    // as they are.
    validaQuantidadeExpIndireta();
    Query &registro = item();
    bool intocado = false;
    // An existing item can be closed without the question of the inherited handler if nothing was
    // changed. That needs the snapshot from FormShow and no cached changes, and a lost connection
    // rules the shortcut out.
    if (editando() && !m_itemMostrado.isEmpty() && !registro.updatesPending()
        && !registro.database().isConnectionLost()) {
        // What the focused edit holds is written first, so a typed value counts.
        ExecutaOnExit();
        // Compares the whole row with the snapshot, so a value typed and then put back counts as
        // untouched.
        intocado = recordValues() == m_itemMostrado;
    }
    if (!intocado)
        TF_DetailGrid5::FormClose(Sender, Action);
    // The close was refused, so the typed item must survive: the cancelling and the reopening
    // below would throw it away.
    if (Action == CloseAction::None)
        return;
    Query &linha = item();
    // Whatever hasn't been applied by now is given up; without this it would still be pending in
    // the order detail's dataset after the dialog is gone.
    if (linha.isActive())
        linha.cancelUpdates();
    if (linha.isActive())
        linha.fieldByName(QStringLiteral("QUANTIDADE")).setDisplayFormat(QStringLiteral("###,###,##0.000"));
    detalhe().setInseriu(true);
    // The focus goes back to the first of the order detail's header fields
    // that can take it.
    if (auto *dono = qobject_cast<QWidget *>(owner())) {
        // The names are searched for in the owner, so "DBEdit1" and "PageControl1" mean the order
        // detail's controls and not this dialog's own. The first one that is visible and enabled
        // takes the focus, and the search stops there.
        for (const char *nome : {"DBEdit1", "dbEquipeVenda", "Panel_AgenteCliente", "PageControl1"}) {
            QWidget *controle = dono->findChild<QWidget *>(QString::fromLatin1(nome));
            if (controle && controle->isVisible() && controle->isEnabled()) {
                if (auto *detalheForm = qobject_cast<Form *>(dono))
                    detalheForm->setActiveControl(controle);
                else
                    controle->setFocus();
                break;
            }
        }
    }
    // Saved or cancelled, the items are read again for the order.
    if (linha.state() != DatasetState::Edit && linha.state() != DatasetState::Insert) {
        linha.close();
        linha.paramByName(QStringLiteral("SEQUENCIAL_PEDIDO"))
            .setValue(cabecalho().fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).value());
        linha.open();
    }
}

void TF_DigitacaoPedidoDetalheProduto::FormKeyPress(QObject *Sender, QChar &Key)
{
    // Enter in an empty product edit means that the entry is finished and closes the dialog. The
    // key is emptied and the key preview switched off before the click, so the same Enter isn't
    // handled once more during the closing.
    if (activeControl() == Codigo_Produto && Key == QLatin1Char('\r') && Codigo_Produto->text().trimmed().isEmpty()) {
        Key = QChar();
        setKeyPreview(false);
        B_Sair->click();
        return;
    }
    if (Key == QLatin1Char('\r') && activeControl() == DBEdit5 && podeAvancarProximoItem()) {
        // Enter in the discount edit saves the new item with the typed
        // discount and starts the next one; the key is spent here, or it would
        // reach the next item's empty product edit, where Enter closes.
        Key = QChar();
        // The focus is still in the edit, so its text hasn't reached the field yet; it has to be
        // written before the item is saved.
        DBEdit5->updateRecord();
        AvancaProximoItem();
    } else if (Key == QLatin1Char('\r')) {
        if (DataGrid *grade = dentroDe<DataGrid>(activeControl())) {
            // Enter walks the grid's cells: the next column, and from the
            // last one the first column of the next record.
            int ultima = -1;
            // Finds the last column that is shown, since hidden ones must not hold up the walk:
            // with columns 0 to 4 and the last one hidden, the result is 3. With none shown it
            // stays -1, and Enter goes straight to the next record.
            for (int c = 0; c < grade->columnCount(); ++c)
                if (grade->isColumnShown(c))
                    ultima = c;
            if (grade->currentColumn() >= ultima) {
                if (Query *dados = grade->dataSet(); dados && dados->isActive())
                    dados->next();
                grade->setCurrentColumn(0);
            } else {
                grade->selectNextColumn();
            }
            Key = QChar();
        } else {
            TF_DetailGrid5::FormKeyPress(Sender, Key);
            // A grid at its end and a radio group are passed over.
            QWidget *agora = activeControl();
            // The active control is read again after the inherited handler, which may have moved
            // the focus. The test concerns the control the user has arrived at, not the one where
            // Enter was pressed.
            DataGrid *seguinte = dentroDe<DataGrid>(agora);
            if ((seguinte && seguinte->dataSet() && seguinte->dataSet()->eof()) || dentroDe<DBRadioGroup>(agora))
                selectNextControl();
        }
    }
    // Lets queued events, such as those of the focus change, run before the key handling ends. The
    // early return for an empty product edit doesn't pass through here.
    QApplication::processEvents();
}
