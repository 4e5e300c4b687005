// The order detail's store-network and child-order distribution: the two
// check boxes, the tab's grid (rows, checks, column layout) and the buttons
// that open the store selection and the delivery dates.

#include "U_DigitacaoPedidoDetalhe.h"

#include "OrderDialogs.h"
#include "OrderDistribution.h"

#include "framework/FuncoesBanco.h"
#include "platform/core/Decimal.h"
#include "platform/core/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DataGridColumn.h"
#include "platform/ui/HandlerGuard.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SpeedButton.h"

#include <QCheckBox>
#include <QTabWidget>

namespace {

// Null-tolerant test for a record open for change. The handlers here use it before writing a
// header field, and the two dialog buttons use it to decide whether the order must be saved first.
bool emEdicao(const Query *q)
{
    return q && (q->state() == DatasetState::Edit || q->state() == DatasetState::Insert);
}

// Hides the page without removing it from the tab widget, so indexOf keeps finding it and its
// caption can still be changed while it is hidden. A page that is not in the widget gives -1 and
// is left alone.
void mostraAba(QTabWidget *paginas, QWidget *aba, bool visivel)
{
    if (!paginas || !aba)
        return;
    const int i = paginas->indexOf(aba);
    if (i >= 0)
        paginas->setTabVisible(i, visivel);
}

} // namespace

// Statements and events are set before the first open, because the open itself runs the AfterOpen
// handler that gives the quantity fields their validators.
void TF_DigitacaoPedidoDetalhe::PreparaDistribuicaoRede()
{
    Q_ItemDistribuicaoRede->sql().setText(OrderDistribution::sqlItemDistribuicaoRede());
    UPD_ItemDistribuicaoRede->modifySql().setText(OrderDistribution::sqlAtualizaQuantidades());
    // With cached updates a post stays in memory; the AfterPost handler then sends it through the
    // update object's modify statement.
    Q_ItemDistribuicaoRede->setCachedUpdates(true);
    Q_ItemDistribuicaoRede->setUpdateObject(UPD_ItemDistribuicaoRede);
    Q_ItemDistribuicaoRede->afterOpen = [this](Query &q) { Q_ItemDistribuicaoRedeAfterOpen(q); };
    Q_ItemDistribuicaoRede->beforePost = [this](Query &q) { Q_ItemDistribuicaoRedeBeforePost(q); };
    Q_ItemDistribuicaoRede->afterPost = [this](Query &q) { Q_ItemDistribuicaoRedeAfterPost(q); };
    Q_LocalizaColuna->sql().setText(OrderDistribution::sqlLocalizaColuna());
    Q_Entregas->sql().setText(OrderDistribution::sqlEntregas());

    // The toggled signal also fires when code changes the tick, so the tab and the rows follow the
    // box in both cases.
    connectGuarded(ckbDistribuicaoRede, &QCheckBox::toggled, this, [this] { ckbDistribuicaoRedeClick(ckbDistribuicaoRede); });
    // The grid and its buttons are prepared with their page, when it is first shown.
}

void TF_DigitacaoPedidoDetalhe::PreparaGradeDistribuicaoRede()
{
    DataGrid *grid = cxGridDistribuicaoRede;
    // Columns are found by field name, QUANTIDADE_1 up to the last of Colunas, and a column the
    // grid lacks is skipped.
    for (int n = 1; n <= OrderDistribution::Colunas; ++n) {
        if (DataGridColumn *c = grid->columnByFieldName(QStringLiteral("QUANTIDADE_%1").arg(n))) {
            c->setDisplayMask(QStringLiteral(",0.000"));
            c->setAlignment(Qt::AlignCenter);
            // The hexadecimal note is in blue-green-red order: 80 is blue, FF green and FF red,
            // hence FF, FF, 80 here, a light yellow.
            c->setColor(QColor(0xFF, 0xFF, 0x80)); // $0080FFFF
        }
    }
    grid->setEnterMovesToNextCell(true);
    // The grid has no double-click action of its own: a double click opens
    // the quantity cell's editor, as typing or F2 does.
    grid->setEditTriggers(grid->editTriggers() | QAbstractItemView::DoubleClicked);

    SpeedButton *destinos = btnDestinos;
    SpeedButton *entregas = btnEntregas;
    connectGuarded(destinos, &QAbstractButton::clicked, this, [this, destinos] { btnDestinosClick(destinos); });
    connectGuarded(entregas, &QAbstractButton::clicked, this, [this, entregas] { btnEntregasClick(entregas); });
    controlEvents(grid).onExit = [this](QObject *s) { cxGridDistribuicaoRedeExit(s); };
}

// Keeps the header's DISTRIBUICAO_REDE, the tab and the rows in step with the box. Network and
// child-order distribution share one tab and one query, so they exclude each other.
void TF_DigitacaoPedidoDetalhe::ckbDistribuicaoRedeClick(QObject *)
{
    // A tick set by code on a disabled box changes neither the header nor the tab.
    if (!ckbDistribuicaoRede->isEnabled())
        return;
    if (distribuirPedidoFilhoMarcado()) {
        showMessage(QStringLiteral("Operação não permitida! Para ativar a Distribuição de Rede o parâmetro Dividir em "
                                   "pedidos filhos para o mesmo cliente deverá estar desmarcado. Verifique!"),
                    QString(), MessageIcon::Warning, MessageButtons::Ok, this);
        // Thrown before the header field, the tab or the query is touched, so a refusal leaves all
        // three as they were.
        throw Abort();
    }
    const bool marcado = ckbDistribuicaoRede->isChecked();
    // When the order is only being consulted, the tick shows the tab but writes nothing to the
    // record.
    if (emEdicao(MainTable))
        MainTable->fieldByName(QStringLiteral("DISTRIBUICAO_REDE")).setAsInteger(marcado ? 1 : 0);
    if (marcado) {
        // The caption is set at each showing because the child-order box gives the same tab
        // another name.
        PageControl1->setTabText(PageControl1->indexOf(tabDistribuicaoRede), QStringLiteral("Distribuição Rede"));
        mostraAba(PageControl1, tabDistribuicaoRede, true);
        Q_ItemDistribuicaoRede->close();
        Q_ItemDistribuicaoRede->paramByName(QStringLiteral("SEQUENCIAL_PEDIDO"))
            .setValue(MainTable->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).value());
        Q_ItemDistribuicaoRede->open();
    } else {
        Q_ItemDistribuicaoRede->close();
        mostraAba(PageControl1, tabDistribuicaoRede, false);
    }
    ExibePainelPedidoFilho();
}

// Asks without building the box: one not built yet counts as unticked, whatever the header's field
// holds.
bool TF_DigitacaoPedidoDetalhe::distribuirPedidoFilhoMarcado() const
{
    const QCheckBox *box = ckbDistribuirPedidoFilho.ifBuilt();
    return box && box->isChecked();
}

// Counterpart of ckbDistribuicaoRedeClick for child orders, with the same order of steps: refuse,
// write the header, then show and load or close and hide.
void TF_DigitacaoPedidoDetalhe::ckbDistribuirPedidoFilhoClick(QObject *)
{
    // Qt's isHidden reports a panel hidden explicitly; one that is merely on a page not in front
    // still passes this test.
    if (pnlDistribuirPedidoFilho->isHidden())
        return;
    if (ckbDistribuicaoRede->isChecked()) {
        showMessage(QStringLiteral("Operação não permitida! Para ativar a Dividir em pedidos filhos para o mesmo cliente o "
                                   "parâmetro Distribuição de Rede deverá estar desmarcado. Verifique!"),
                    QString(), MessageIcon::Warning, MessageButtons::Ok, this);
        throw Abort();
    }
    const bool marcado = ckbDistribuirPedidoFilho->isChecked();
    if (emEdicao(MainTable))
        MainTable->fieldByName(QStringLiteral("DISTRIBUIR_PEDIDO_FILHO")).setAsInteger(marcado ? 1 : 0);
    if (marcado) {
        PageControl1->setTabText(PageControl1->indexOf(tabDistribuicaoRede), QStringLiteral("Distribuição Pedido"));
        mostraAba(PageControl1, tabDistribuicaoRede, true);
        Q_ItemDistribuicaoRede->close();
        Q_ItemDistribuicaoRede->paramByName(QStringLiteral("SEQUENCIAL_PEDIDO"))
            .setValue(MainTable->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).value());
        Q_ItemDistribuicaoRede->open();
    } else {
        Q_ItemDistribuicaoRede->close();
        mostraAba(PageControl1, tabDistribuicaoRede, false);
    }
}

// Rebuilds the grid from the database: synchronises, reopens the rows and lays out the columns
// from them. Both dialog buttons end here, since a dialog may have changed what the columns stand
// for.
void TF_DigitacaoPedidoDetalhe::MontaColunasDistribuicao()
{
    // Comes before the reopen, so that the rows are read after the synchronisation.
    SincronizaDistribuicaoRede();
    const QVariant pedido = MainTable->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).value();
    Q_ItemDistribuicaoRede->close();
    Q_ItemDistribuicaoRede->paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setValue(pedido);
    Q_ItemDistribuicaoRede->open();
    // Stays null unless the header's DISTRIBUIR_PEDIDO_FILHO is 1 and there are rows, so
    // montaLayout must accept a null query. With the field at 1 and no rows, for instance, it
    // still gets null.
    Query *entregas = nullptr;
    if (MainTable->fieldByName(QStringLiteral("DISTRIBUIR_PEDIDO_FILHO")).asInteger() == 1 && !Q_ItemDistribuicaoRede->isEmpty()) {
        Q_Entregas->close();
        Q_Entregas->paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setValue(pedido);
        Q_Entregas->open();
        entregas = Q_Entregas;
    }
    OrderDistribution::aplicaLayout(*cxGridDistribuicaoRede, OrderDistribution::montaLayout(*Q_ItemDistribuicaoRede, entregas));
}

Decimal TF_DigitacaoPedidoDetalhe::calculaTotalDistribuido(const QVariant &novoValor, int coluna)
{
    return OrderDistribution::totalDistribuido(*Q_ItemDistribuicaoRede, novoValor, coluna);
}

// Reached from the quantity fields' onValidate. An empty text means the value is accepted;
// otherwise the text becomes the error's message.
void TF_DigitacaoPedidoDetalhe::cxGridDistribuicaoRedeDBBTVQUANTIDADEPropertiesValidate(Field &Sender, int coluna)
{
    const QString recusa = OrderDistribution::recusaQuantidade(*Q_ItemDistribuicaoRede, Sender.value(), coluna);
    if (!recusa.isEmpty())
        throw Error(recusa);
}

void TF_DigitacaoPedidoDetalhe::Q_ItemDistribuicaoRedeAfterOpen(Query &DataSet)
{
    DataSet.fieldByName(QStringLiteral("TOTAL_DISTRIBUIDO")).setDisplayFormat(QStringLiteral("###,###0.000"));
    DataSet.fieldByName(QStringLiteral("QUANTIDADE_ITEM")).setDisplayFormat(QStringLiteral("###,##0.#"));
    DataSet.fieldByName(QStringLiteral("PESO_ITEM")).setDisplayFormat(QStringLiteral("###,###0.000"));
    // The column number is captured by value, so each field's handler keeps its own: QUANTIDADE_3
    // validates as column 3.
    for (int n = 1; n <= OrderDistribution::Colunas; ++n)
        DataSet.fieldByName(QStringLiteral("QUANTIDADE_%1").arg(n)).onValidate = [this, n](Field &campo) {
            cxGridDistribuicaoRedeDBBTVQUANTIDADEPropertiesValidate(campo, n);
        };
}

// Last check of the whole row before it is posted, and the place where its total is worked out.
// With QUANTIDADE 10, the quantities 4, 5.5 and null give 9.5 and pass; 4 and 7 give 11 and are
// refused.
void TF_DigitacaoPedidoDetalhe::Q_ItemDistribuicaoRedeBeforePost(Query &DataSet)
{
    Decimal soma;
    bool negativa = false;
    for (int n = 1; n <= OrderDistribution::Colunas; ++n) {
        const Field &q = DataSet.fieldByName(QStringLiteral("QUANTIDADE_%1").arg(n));
        if (q.isNull())
            continue;
        // Tracked apart from the sum, which could hide it: 12 and -3 add up to 9, within a limit
        // of 10.
        negativa = negativa || q.asDecimal().isNegative();
        soma += q.asDecimal();
    }
    const Field &quantidade = DataSet.fieldByName(QStringLiteral("QUANTIDADE"));
    // A null QUANTIDADE counts as zero, so a row without it accepts no positive quantity.
    const Decimal limite = quantidade.isNull() ? Decimal() : quantidade.asDecimal();
    if (negativa || limite < soma) {
        // The -1 is a sample value, passed so that recusaQuantidade supplies its own wording for a
        // negative quantity.
        showMessage(negativa ? OrderDistribution::recusaQuantidade(DataSet, QStringLiteral("-1"), 1)
                             : OrderDistribution::textoExcedeQuantidade(),
                    QString(), MessageIcon::Error, MessageButtons::Ok, this);
        throw Abort();
    }
    // Set before the post completes, so the total travels in the same record as the quantities it
    // sums.
    DataSet.fieldByName(QStringLiteral("TOTAL_DISTRIBUIDO")).setAsDecimal(soma);
}

// Writes the row as soon as it is posted, not with the header's save. The cache is cleared after
// the apply; a failed apply skips that step and the change stays pending.
void TF_DigitacaoPedidoDetalhe::Q_ItemDistribuicaoRedeAfterPost(Query &DataSet)
{
    DataSet.applyUpdates();
    DataSet.commitUpdates();
}

// Posts the row being edited. The post runs the BeforePost check, whose Abort also stops a button
// handler that called this method.
void TF_DigitacaoPedidoDetalhe::cxGridDistribuicaoRedeExit(QObject *)
{
    if (Q_ItemDistribuicaoRede->state() == DatasetState::Edit)
        Q_ItemDistribuicaoRede->post();
}

void TF_DigitacaoPedidoDetalhe::btnDestinosClick(QObject *)
{
    // A quantity being typed belongs to the distribution the dialog changes.
    cxGridDistribuicaoRedeExit(cxGridDistribuicaoRede);
    // The dialog works on the saved order. A header that was being edited is saved and put back
    // into edit; one being consulted is left as it is.
    if (emEdicao(MainTable)) {
        Grava();
        MainTable->edit();
    }
    // The grid is rebuilt on failure too, since the dialog may have changed rows before it failed;
    // the error then goes on to the caller.
    try {
        OrderDialogs::storeSelection()(*this);
    } catch (...) {
        MontaColunasDistribuicao();
        throw;
    }
    MontaColunasDistribuicao();
}

void TF_DigitacaoPedidoDetalhe::btnEntregasClick(QObject *)
{
    cxGridDistribuicaoRedeExit(cxGridDistribuicaoRede);
    if (emEdicao(MainTable)) {
        Grava();
        MainTable->edit();
    }
    OrderDialogs::DeliveryDatesOrder pedido;
    pedido.SequencialPedidoOrigem = MainTable->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).asFloat();
    pedido.CodigoClienteOrigem = MainTable->fieldByName(QStringLiteral("CODIGO_CLIENTE")).asFloat();
    pedido.NomeClienteOrigem = MainTable->fieldByName(QStringLiteral("NOME_CLIENTE")).asString();
    const Field &emissao = MainTable->fieldByName(QStringLiteral("DATA_EMISSAO"));
    // An order without an issue date takes the server's date, not the workstation's.
    pedido.DataEmissaoPedidoOrigem = emissao.isNull() ? DataHoraServidor().date() : emissao.asDateTime().date();
    // The rows' own totals: the order's total read with the grid does not
    // count the quantities typed since.
    pedido.PossuiDistribuicao = false;
    if (Q_ItemDistribuicaoRede->isActive()) {
        const int total = Q_ItemDistribuicaoRede->fieldByName(QStringLiteral("TOTAL_DISTRIBUIDO")).index();
        // Reads the totals by row number and stops at the first one above zero: with totals 0, 3
        // and 5 it stops after the second row. With the query closed the answer stays false.
        for (int linha = 0; linha < Q_ItemDistribuicaoRede->recordCount() && !pedido.PossuiDistribuicao; ++linha)
            pedido.PossuiDistribuicao = Q_ItemDistribuicaoRede->decimalAt(linha, total) > Decimal();
    }
    try {
        OrderDialogs::deliveryDates()(*this, pedido);
    } catch (...) {
        MontaColunasDistribuicao();
        throw;
    }
    MontaColunasDistribuicao();
}
