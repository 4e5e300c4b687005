// The order detail's rules and state: the client's credit position and
// limits, the SEFAZ switch of the category, the item count, the price-table
// switch and the two-decimal rounding.

#include "U_DigitacaoPedidoDetalhe.h"
#include "U_DigitacaoPedido.h"

#include "OrderDialogs.h"
#include "OrderDistribution.h"
#include "OrderRecord.h"
#include "OrderRulesCheckout.h"
#include "OrderRulesCredit.h"
#include "OrderRulesSql.h"
#include "OrderSeams.h"

#include "framework/FuncoesBanco.h"
#include "framework/HelperRoutines.h"
#include "platform/core/Errors.h"
#include "platform/db/Field.h"
#include "platform/core/Format.h"
#include "platform/db/Query.h"
#include "platform/ui/DBCheckBox.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/DBMemo.h"
#include "platform/ui/DBText.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DataGridColumn.h"
#include "platform/ui/HandlerGuard.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ModalResult.h"
#include "platform/ui/SpeedButton.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QPalette>
#include <QPixmap>
#include <QTabWidget>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

// The pointer comes in by reference, so a query created here is stored in the caller's own member
// and the next call finds it. The owner passed in, the form in credit(), takes the new query as
// its parent.
Query *ensureQuery(Query *&query, QObject *owner)
{
    if (!query)
        query = new Query(QStringLiteral("Data_Base"), owner);
    return query;
}

} // namespace

OrderCredit &TF_DigitacaoPedidoDetalhe::credit()
{
    // Throws rather than returning a null result because the constructor below needs a real
    // header, and because callers use the returned reference without testing it.
    if (!MainTable)
        throw Error(QStringLiteral("O detalhe do pedido não tem pedido aberto."));
    // Built on the first call and reused after that. Four of the queries go through ensureQuery,
    // so they exist from here on even if the form had not made them yet; Q_Item_Pedido is handed
    // over as it stands.
    if (!m_credit) {
        m_credit = std::make_shared<OrderCredit>(*MainTable, *ensureQuery(Q_Credito_Cliente, this),
                                                 *ensureQuery(Q_Cliente, this), *ensureQuery(Q_Categoria, this),
                                                 *ensureQuery(Q_Pedidos_Dia, this), Q_Item_Pedido);
    }
    // Both settings are copied in on every call, since the form's fields can change between two
    // checks. The way back is left to the callers: after each check they copy historyRefreshed to
    // the form's flag, or the next call here would overwrite it with the old value.
    m_credit->replicated = vUtilizaLimiteCreditoRpl.toInt() == 1;
    m_credit->historyRefreshed = vExecutouAtualizacaoLimiteCredCliente;
    return *m_credit;
}

void TF_DigitacaoPedidoDetalhe::AtualizaSituacaoCliente()
{
    AjustaPainelSituacaoCliente();
    // Has to come before the exchange below: the first call of credit() creates Q_Cliente when it
    // is missing, and the exchange dereferences it.
    OrderCredit &position = credit();
    // The refresh reopens the same client's row only to read its credit: the
    // client's after-open (sections, the price-table field of a new order)
    // is the client field's business and would undo what its defaults set,
    // such as the field locked on the client's one price table.
    auto afterOpen = std::exchange(Q_Cliente->afterOpen, nullptr);
    try {
        position.refresh();
    } catch (...) {
        // The handler goes back before the error travels on; otherwise one failed refresh would
        // leave Q_Cliente without its after-open from then on. The flag is copied on this path
        // too, so a history refresh that succeeded before the failure is not forgotten.
        Q_Cliente->afterOpen = std::move(afterOpen);
        vExecutouAtualizacaoLimiteCredCliente = position.historyRefreshed;
        throw;
    }
    Q_Cliente->afterOpen = std::move(afterOpen);
    vExecutouAtualizacaoLimiteCredCliente = position.historyRefreshed;
}

// The three limit checks share one round trip: credit() pushes the form's flags into the position,
// the position answers, and historyRefreshed comes back to the form. The answer is held in a local
// so that the flag can be copied before returning.
bool TF_DigitacaoPedidoDetalhe::UltrapassouLimiteCredito(const Decimal &valorPendente, bool atualizaItem)
{
    OrderCredit &position = credit();
    const bool exceeds = position.exceedsCredit(valorPendente, atualizaItem);
    vExecutouAtualizacaoLimiteCredCliente = position.historyRefreshed;
    return exceeds;
}

bool TF_DigitacaoPedidoDetalhe::UltrapassouLimitePedido(const Decimal &valorPendente)
{
    OrderCredit &position = credit();
    const bool exceeds = position.exceedsOrderLimit(valorPendente);
    vExecutouAtualizacaoLimiteCredCliente = position.historyRefreshed;
    return exceeds;
}

bool TF_DigitacaoPedidoDetalhe::UltrapassouLimiteDia(const Decimal &valorPendente)
{
    OrderCredit &position = credit();
    const bool exceeds = position.exceedsDayLimit(valorPendente);
    vExecutouAtualizacaoLimiteCredCliente = position.historyRefreshed;
    return exceeds;
}

// Two gates in order. The rule for company and client entity is asked first, and a "not required"
// there ends the matter; after that the category may still switch the query off. Without an open
// header the answer is false.
bool TF_DigitacaoPedidoDetalhe::ativaConsultaSEFAZ(qint64 categoriaPedido)
{
    if (!MainTable)
        return false;
    // The client's entity is a joined column of the list's header; a header
    // without it (or a new order without client) asks for entity 0.
    const Field *entidade = MainTable->findField(QStringLiteral("ID_ENTIDADE_CLIENTE"));
    if (!ConsultaSefazObrigatoria(QStringLiteral("PEDIDO"), MainTable->fieldByName(QStringLiteral("CODIGO_EMPRESA")).asFloat(),
                                  entidade ? entidade->asFloat() : 0.0))
        return false;
    // Category 0 means no category to consult, so the first gate alone decides.
    if (categoriaPedido == 0)
        return true;
    // The flag sits in the WHERE clause, so the existence of a row is the answer. A category whose
    // flag is null counts as 1 through NVL and gives true; a flag of 0, or a category that does
    // not exist, returns no row and gives false.
    RulesQuery q({QStringLiteral("SELECT 1"), QStringLiteral("  FROM KOVRA_VEN.CATEGORIA_PEDIDO C"),
                  QStringLiteral(" WHERE C.SEQUENCIAL_CATEGORIA_PEDIDO = :CATEGORIA_PEDIDO"),
                  QStringLiteral("   AND NVL(C.CONSULTA_SIT_CLIENTE_SEFAZ, 1) = 1")});
    q.number(QStringLiteral("CATEGORIA_PEDIDO"), categoriaPedido);
    return q.open();
}

// Counts the rows in the database, not the loaded Q_Item_Pedido, so an item still being typed is
// not included. An aggregate without GROUP BY returns one row even when nothing matches, so an
// order without items gets its 0 from the query itself.
Decimal TF_DigitacaoPedidoDetalhe::QuantidadeItensPedido(qint64 seqPedido)
{
    RulesQuery q({QStringLiteral("select /*PRG#4189*/ count(1) QTD_ITENS"), QStringLiteral("from   KOVRA_VEN.ITEM_PEDIDO"),
                  QStringLiteral("where  SEQUENCIAL_PEDIDO = :PEDIDO")});
    q.number(QStringLiteral("PEDIDO"), seqPedido);
    return q.open() ? q[QStringLiteral("QTD_ITENS")].asDecimal() : Decimal(0);
}

bool TF_DigitacaoPedidoDetalhe::ValidaTabelaPreco()
{
    const QVariant value = ConfigKovra(QStringLiteral("UTILIZA_TABELA_PRECO"));
    bool ok = false;
    return !value.isNull() && value.toString().toDouble(&ok) == 1 && ok;
}

// The two signs are treated differently despite the name: 10.125 becomes 10.13 and 10.124 becomes
// 10.12, but -10.129 becomes -10.12. A caller that negates a value before or after the call can
// therefore get a different last digit.
Decimal TF_DigitacaoPedidoDetalhe::Truncar(const Decimal &Valor)
{
    // Positive values round half up at two decimals; negative ones are cut
    // toward zero, as the routine has always answered.
    return Valor.isNegative() ? Valor.truncated(2) : Valor.rounded(2, Decimal::Rounding::HalfAwayFromZero);
}

// ---- Control state and status colour -------------------------------------------

namespace {

// Shared by the two ways of locking a field, disabling it (setFieldState) and making it read-only
// (setEditable), so both look the same to the user.
const QColor kLockedFieldColour(0xF0, 0xF0, 0xF0);

// Gives w's own palette colour as its Base in every colour group. A widget
// whose own palette already has it there is left alone: Qt's setPalette would
// resolve that palette against the natural one again only to find it the
// same, and a show step asks for most fields' state whatever it was.
void setBaseColour(QWidget *w, const QColor &colour)
{
    const QPalette &current = w->palette();
    const QBrush brush(colour);
    // WA_SetPalette tells whether the widget has a palette of its own. Without one the colour it
    // shows is inherited, so it is set explicitly even when it happens to match.
    bool same = w->testAttribute(Qt::WA_SetPalette);
    // The short way out needs a match in all colour groups, because setColor without a group
    // writes all of them. A field that matches while active but differs while disabled still gets
    // the new palette.
    for (int group = 0; same && group < int(QPalette::NColorGroups); ++group) {
        const auto g = QPalette::ColorGroup(group);
        same = current.isBrushSet(g, QPalette::Base) && current.brush(g, QPalette::Base) == brush;
    }
    if (same)
        return;
    // A copy is changed and handed back, since palette() gives a const reference to the widget's
    // own.
    QPalette palette = current;
    palette.setColor(QPalette::Base, colour);
    w->setPalette(palette);
}

// A locked edit field has the menu colour, an editable one the window colour.
void setFieldState(QWidget *w, bool enabled)
{
    // A control that does not exist is skipped, here and in enable(), so the state methods can
    // list controls without testing each pointer first.
    if (!w)
        return;
    w->setEnabled(enabled);
    setBaseColour(w, enabled ? QColor(Qt::white) : kLockedFieldColour);
}

// Changes the enabled state alone and leaves the colour as it is, which suits buttons, panels and
// grids. Edit fields go through setFieldState when the locked colour has to follow.
void enable(QWidget *w, bool enabled)
{
    if (w)
        w->setEnabled(enabled);
}

// Opened neither for typing nor for re-invoicing: a consultation.
bool isConsultation(const QString &origem)
{
    // An empty origin, which origemLista() gives when there is no order list, also counts as a
    // consultation. A form without its list is therefore handled as read-only.
    return origem != QStringLiteral("CA") && origem != QStringLiteral("BO");
}

// A derived column of the list's header; a header without it reads empty.
QString headerText(Query *header, const char *column)
{
    const Field *field = header ? header->findField(QLatin1String(column)) : nullptr;
    return field ? field->asString() : QString();
}

// A missing header and a missing column both read 0, so the many comparisons with 1 take the flag
// as off instead of failing.
int headerInt(Query *header, const char *column)
{
    const Field *field = header ? header->findField(QLatin1String(column)) : nullptr;
    return field ? field->asInteger() : 0;
}

// The store columns of the distribution grid (QUANTIDADE_1 to _50).
void setDistributionColumnsReadOnly(DataGrid *grid, bool readOnly)
{
    if (!grid)
        return;
    // Column names count from 1, so n = 1 addresses QUANTIDADE_1. A store column the grid does not
    // have is passed over.
    for (int n = 1; n <= OrderDistribution::Colunas; ++n)
        if (DataGridColumn *column = grid->columnByFieldName(QStringLiteral("QUANTIDADE_%1").arg(n)))
            column->setReadOnly(readOnly);
}

} // namespace

QString TF_DigitacaoPedidoDetalhe::origemLista() const
{
    // The list is looked up again at each call and not kept, so the answer follows the list that
    // is current now. No list gives an empty text.
    OrderListSeam *list = CurrentOrderList::find();
    return list ? list->origem() : QString();
}

// Finds out whether other orders point to this one as their origin. The header answers first: an
// order that has an origin of its own, or carries neither distribution flag, returns false without
// a query.
bool TF_DigitacaoPedidoDetalhe::PossuiPedidosFilhos()
{
    if (!MainTable || !MainTable->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO_ORIGEM")).isNull())
        return false;
    if (headerInt(MainTable, "DISTRIBUICAO_REDE") != 1 && headerInt(MainTable, "DISTRIBUIR_PEDIDO_FILHO") != 1)
        return false;
    RulesQuery q({QStringLiteral("SELECT 1 FROM KOVRA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO_ORIGEM = :SEQUENCIAL_PEDIDO")});
    q.field(QStringLiteral("SEQUENCIAL_PEDIDO"), MainTable->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")));
    return q.open();
}

// The counterpart of PossuiPedidosFilhos, seen from the child: it needs an origin order and then
// reads the distribution flags from that origin's row, not from the open header.
bool TF_DigitacaoPedidoDetalhe::PedidoFilhoDistribuido()
{
    if (!MainTable || MainTable->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO_ORIGEM")).isNull())
        return false;
    // NVL keeps a null flag from making the whole sum null: a null and a 1 add up to 1 and give
    // true, two nulls add up to 0 and give false.
    RulesQuery q({QStringLiteral("SELECT NVL(DISTRIBUICAO_REDE,0) + NVL(DISTRIBUIR_PEDIDO_FILHO, 0) DISTRIBUICAO_REDE "),
                  QStringLiteral("  FROM KOVRA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO")});
    q.field(QStringLiteral("SEQUENCIAL_PEDIDO"), MainTable->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO_ORIGEM")));
    return q.open() && q[QStringLiteral("DISTRIBUICAO_REDE")].asInteger() == 1;
}

void TF_DigitacaoPedidoDetalhe::LiberaObservacoesPedidoFilho()
{
    // A consultation keeps the memos locked: it writes nothing.
    const QString origem = origemLista();
    if ((origem != QStringLiteral("CA") && origem != QStringLiteral("BO")) || !PedidoFilhoDistribuido())
        return;
    // These steps only grant access and lock nothing. They must therefore run after whatever
    // locked the form, which is why AtualizaEstadoControles calls this method last.
    enable(DBMemo1, true);
    // A memo its box has not shown yet is enabled when built.
    DBMemo2.setEnabledWhenBuilt(true);
    DBMemo3.setEnabledWhenBuilt(true);
    enable(DBMemo5, true);
}

// The payment condition can be changed only while the order has no item in the database. The field
// and its search button switch together, so that neither is a way round the other.
void TF_DigitacaoPedidoDetalhe::HabilitaCondicaoPagamento()
{
    if (!MainTable)
        return;
    // The key passes through text to reach a 64-bit integer without a floating-point step.
    // truncated(0) comes first because toLongLong answers 0 for a text with a decimal point: 12345
    // arrives as "12345".
    const bool noItems =
        QuantidadeItensPedido(MainTable->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).asDecimal().truncated(0).toString().toLongLong())
        <= Decimal(0);
    setFieldState(DBEdit6, noItems);
    enable(B_CondicaoPagamento, noItems);
}

void TF_DigitacaoPedidoDetalhe::AtualizaEstadoControles()
{
    // Ends silently at the first error, leaving the controls as far as it got.
    try {
        // An order a transfer order generated stays view-only whatever its state.
        if (v_gerado_automatico_ordem_transferencia) {
            lockForm();
            enable(B_Sair, true);
            return;
        }
        const QString origem = origemLista();
        if (isConsultation(origem)) {
            // A consultation: everything locked but leaving and the payment history.
            lockForm();
            enable(B_Sair, true);
            btnSituacaoPagamento.setEnabledWhenBuilt(true);
            return;
        }
        if (!MainTable)
            return;
        // The header values are read once here, so the blocks below decide on the same picture of
        // the order.
        const bool fechado = headerInt(MainTable, "FECHADO") == 1;
        const QString condicao = headerText(MainTable, "CONDICAO_PEDIDO");
        const bool childOrder = !MainTable->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO_ORIGEM")).isNull();
        const bool distributed = headerInt(MainTable, "DISTRIBUICAO_REDE") == 1
                                 || headerInt(MainTable, "DISTRIBUIR_PEDIDO_FILHO") == 1;
        // Being open is not enough: an invoiced or cancelled order is out, and a re-invoiced one
        // is editable only when it was opened through "BO". The same re-invoiced order opened
        // through "CA" takes the other branch.
        const bool editable = !fechado && condicao != QStringLiteral("FATURADO") && condicao != QStringLiteral("CANCELADO")
                              && (headerInt(MainTable, "PEDIDO_REFATURADO") != 1 || origem == QStringLiteral("BO"));
        if (editable) {
            // The caption is state, not just text. B_FecharPedidoClick, ValidaFecharAutomatico and
            // the price-release button compare it with "&Fechar" to choose between closing and
            // reopening, so a changed wording here must be changed there as well.
            if (B_FecharPedido)
                B_FecharPedido->setText(QStringLiteral("&Fechar"));
            if (!childOrder) {
                // Enables everything at once, so the narrower rules below have to follow it; run
                // earlier, their locks would be undone here. A child order skips it and keeps the
                // state it already has.
                habilitaFormulario(true);
                // Enabling the whole form (a reopened order, a save) must not
                // hand the credit request to a user without the right.
                AtualizaBotaoSolicitaCredito();
            }
            // The network tick is closed to a child order and, once the client is loaded, open
            // only if the client has a CGC_MATRIZ. Until the client is loaded it stays open, and
            // ExibeLimitesRede decides again later.
            if (ckbDistribuicaoRede) {
                if (childOrder)
                    ckbDistribuicaoRede->setEnabled(false);
                else if (Q_Cliente && Q_Cliente->isActive())
                    ckbDistribuicaoRede->setEnabled(!Q_Cliente->fieldByName(QStringLiteral("CGC_MATRIZ")).isNull());
                else
                    ckbDistribuicaoRede->setEnabled(true);
            }
            // Taken into a local because the callback on the next line may run much later, when
            // its page is built. It is captured by value and applies the state of the order as it
            // was at this call.
            const bool inserting = MainTable->state() == DatasetState::Insert;
            DBEdit9.whenBuilt([inserting](DBEdit &field) { setFieldState(&field, inserting); });
            b_secao.setEnabledWhenBuilt(inserting);
            HabilitaCondicaoPagamento();
            // Looks at the loaded items, unlike HabilitaCondicaoPagamento, which counts rows in
            // the database. A missing or closed item query counts as no items, which leaves the
            // price table open.
            const bool noItems = !Q_Item_Pedido || !Q_Item_Pedido->isActive() || Q_Item_Pedido->isEmpty();
            setFieldState(DBEdit5, noItems);
            enable(B_TabelaPreco, noItems);
            if (distributed)
                setDistributionColumnsReadOnly(cxGridDistribuicaoRede, false);
        } else {
            // Only a closed order locks the whole form here. An invoiced or cancelled order
            // without FECHADO = 1 keeps the state its controls have and gets just the button
            // settings that follow.
            if (fechado) {
                if (B_FecharPedido)
                    B_FecharPedido->setText(QStringLiteral("&Reabrir"));
                lockForm();
                btnSituacaoPagamento.setEnabledWhenBuilt(true);
            }
            enable(B_Sair, true);
            // An invoiced order cannot be reopened. A cancelled one can, but only with a
            // distribution: "CANCELADO" with a distribution flag leaves the button enabled,
            // because ReabrePedido can undo the distribution, while without the flag it is
            // disabled.
            enable(B_FecharPedido,
                   !(condicao == QStringLiteral("FATURADO") || (condicao == QStringLiteral("CANCELADO") && !distributed)));
            // FormClose calls the base class's closing step only while this flag is true, so an
            // order that cannot be edited closes without it. The block below turns it on again for
            // the one case that allows a change.
            exibeMensagem = false;
            RulesQuery denied({QStringLiteral(" SELECT /*PRG#270*/ f.situacao"),
                               QStringLiteral("   FROM kovra_mat.nota_saida n, kovra_nfe.nota_fiscal f"),
                               QStringLiteral("  WHERE n.sequencial_nota_saida = f.sequencial_nota"),
                               QStringLiteral("    AND f.situacao = 'D'"),
                               QStringLiteral("    AND n.sequencial_pedido = :sequencial_pedido")});
            denied.field(QStringLiteral("sequencial_pedido"), MainTable->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")));
            // An invoice of this order in situation 'D' gives back one memo and the save button,
            // although the rest stays locked. Since something can now be changed, the normal
            // closing step has to run again.
            if (denied.open()) {
                enable(DBMemo5, true);
                enable(B_Grava, true);
                exibeMensagem = true;
            }
            // The opposite of the call in the editable branch. The grid itself stays enabled for
            // scrolling, so its store columns are what must be locked.
            if (distributed)
                setDistributionColumnsReadOnly(cxGridDistribuicaoRede, true);
            // The items' after-scroll sets the item buttons of the current row
            // (a closed order's item can still be viewed).
            if (Q_Item_Pedido && Q_Item_Pedido->isActive())
                Q_Item_PedidoAfterScroll(*Q_Item_Pedido);
        }
        // Runs for any order not closed that has a charge species. It counts the different species
        // the client has and the payment condition permits; the database package judges each one
        // inside the query.
        if (!MainTable->fieldByName(QStringLiteral("ID_ESPECIE_COBRANCA")).isNull() && !fechado) {
            RulesQuery species({QStringLiteral("SELECT COUNT(DISTINCT EC.ID_ESPECIE_COBRANCA) QTDE"),
                                QStringLiteral("  FROM KOVRA_FIN.ESPECIE_COBRANCA_CLIENTE EC"),
                                QStringLiteral(" WHERE EC.CODIGO_CLIENTE = :CODIGO_CLIENTE"),
                                QStringLiteral("   AND KOVRA_FIN.PKG_ESPECIE_COBRANCA.ESPECIE_COBRANCA_PERMITIDA("
                                               "EC.ID_ESPECIE_COBRANCA, :SEQUENCIAL_CONDICAO_PAGAMENTO) = 1")});
            species.field(QStringLiteral("CODIGO_CLIENTE"), MainTable->fieldByName(QStringLiteral("CODIGO_CLIENTE")))
                .field(QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO"),
                       MainTable->fieldByName(QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO")));
            // Kept in a member because ValidaValorMinimoPedido reads it too: a count other than 0
            // makes that method skip its check.
            especie_pagamento_cliente = species.open() ? species[QStringLiteral("QTDE")].asInteger() : 0;
            OrderListSeam *list = CurrentOrderList::find();
            const int buscaEspecie =
                list ? list->parameters().fieldByName(QStringLiteral("BUSCA_ESPECIE_COBRANCA_VENDA")).asInteger() : 0;
            // With exactly one permitted species there is nothing to choose, so the field locks. A
            // count of 0 or 3 leaves it open, provided the order is no child and the list's
            // parameter is 0.
            const bool speciesFree = especie_pagamento_cliente != 1 && !childOrder && buscaEspecie == 0;
            setFieldState(DBEdit11, speciesFree);
            enable(B_EspeciePagamento, speciesFree);
        }
        // A child order is not closed from this form. AdrockDBDateTimeEdit1PropertiesChange relies
        // on this disabled button to know that a new delivery date must be saved at once, so the
        // two belong together.
        if (childOrder) {
            enable(B_FecharPedido, false);
            // Until it is invoiced, a child order keeps its delivery date open. The tick is set
            // from the stored date first, so that box and date agree when the panel opens.
            if (condicao != QStringLiteral("FATURADO")) {
                if (CheckBox1)
                    CheckBox1->setChecked(!MainTable->fieldByName(QStringLiteral("DATA_ENTREGA")).isNull());
                enable(pnlDataEntrega, true);
                enable(AdrockDBDateTimeEdit1, true);
            }
        }
        LiberaObservacoesPedidoFilho();
    } catch (const std::exception &) {
    }
}

void TF_DigitacaoPedidoDetalhe::lockForm()
{
    // The grids take no typed value here (the stores' quantities are the
    // only editable cells); enabled, their rows scroll and can be selected.
    // "&Sair" stays the way out of a locked form.
    overControls(this, [this](QWidget *container) {
        // Collects the controls that stay usable: a fixed list for the form itself, or whatever
        // grids a deferred page turns out to hold. Grids not built yet enter as null, and both the
        // loop below and enable() skip them.
        QList<QWidget *> usable;
        if (container == this)
            usable = {cxGridItens, cxGridDistribuicaoRede.ifBuilt(), grdHistoricoReentrega.ifBuilt(),
                      grdComissao.ifBuilt(), B_Sair};
        else
            for (DataGrid *grid : container->findChildren<DataGrid *>())
                usable << grid;
        // Disabling a control and enabling it again changes nothing but where
        // the focus is, when the focus is inside it (Qt moves it on, and
        // enabling does not bring it back): only such a control takes the round.
        const QWidget *focus = window()->focusWidget();
        QList<QWidget *> leftAlone;
        // Without a focus widget every usable control goes on the list. With the focus inside
        // cxGridItens, that grid is missing from it: it is disabled with the rest, which moves the
        // focus on, and the last loop enables it again.
        for (QWidget *control : usable)
            if (control && (!focus || (focus != control && !control->isAncestorOf(focus))))
                leftAlone << control;
        HabilitaControles(container, false, leftAlone);
        // The store grid is enabled again below, so its cells have to be made read-only on their
        // own. The test for the container lets this happen with the form or with the page that
        // holds the grid, not with unrelated pages.
        DataGrid *stores = cxGridDistribuicaoRede.ifBuilt();
        if (stores && (container == this || container->isAncestorOf(stores)))
            setDistributionColumnsReadOnly(stores, true);
        // Must come after HabilitaControles, which has just disabled the controls that were not
        // left alone.
        for (QWidget *control : usable)
            enable(control, true);
    });
}

void TF_DigitacaoPedidoDetalhe::habilitaFormulario(bool enable)
{
    // Inside this method the parameter hides the helper function enable(), so the helper cannot be
    // called here by its plain name.
    overControls(this, [enable](QWidget *container) { HabilitaControles(container, enable); });
}

// Applies a rule to a container now and to each unbuilt page inside it once that page exists. The
// recursive call treats pages nested in a newly built page the same way. Without this, a page
// opened after the form was locked would come up unlocked.
void TF_DigitacaoPedidoDetalhe::overControls(QWidget *container, const std::function<void(QWidget *)> &rule)
{
    rule(container);
    // Pages already built are skipped, since the rule has just reached them through the container.
    // The callback takes the rule by value because it can run long after this call has returned.
    for (DeferredPage *page : m_deferredPages)
        if (!page->isBuilt() && (container == page->page() || container->isAncestorOf(page->page())))
            page->whenBuilt([this, page, rule] { overControls(page->page(), rule); });
}

void TF_DigitacaoPedidoDetalhe::atualizaCorSituacaoPedido()
{
    if (!MainTable || !txtSituacaoPedido)
        return;
    // A status without a colour of its own gives no value, and the label then keeps the colour it
    // had.
    const std::optional<QColor> colour = orderDetailStatusColor(headerText(MainTable, "SITUACAO_PED"));
    if (!colour)
        return;
    QPalette palette = txtSituacaoPedido->palette();
    palette.setColor(QPalette::Window, *colour);
    // A label does not paint its Window colour by itself; without the automatic fill the new
    // palette would not show.
    txtSituacaoPedido->setAutoFillBackground(true);
    txtSituacaoPedido->setPalette(palette);
}

// Reads the status again from the database, copies it to the header and then refreshes the colour
// and the controls. Both refreshes read the header's status columns, so the copy has to come
// first.
void TF_DigitacaoPedidoDetalhe::atualizaSituacao()
{
    if (MainTable && Q_BuscaSituacao) {
        Q_BuscaSituacao->close();
        Q_BuscaSituacao->paramByName(QStringLiteral("SEQUENCIAL_PEDIDO"))
            .setAsDecimal(MainTable->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).asDecimal());
        Q_BuscaSituacao->open();
        // The header takes new values only while it is being edited or inserted. In another state,
        // or when the query finds no row, it keeps the status it has and the refresh works with
        // that.
        if ((MainTable->state() == DatasetState::Edit || MainTable->state() == DatasetState::Insert)
            && !Q_BuscaSituacao->isEmpty()) {
            for (const char *column : {"SITUACAO_PED", "CONDICAO_PEDIDO"})
                MainTable->fieldByName(QLatin1String(column))
                    .setValue(Q_BuscaSituacao->fieldByName(QLatin1String(column)).value());
        }
    }
    atualizaCorSituacaoPedido();
    AtualizaEstadoControles();
}

// ---- Show-time control state ------------------------------------------------------

namespace {

// An integer column of the order list's parameters, 0 without a list or column.
int listParameter(const char *column)
{
    OrderListSeam *list = CurrentOrderList::find();
    // Unlike the direct reads of list parameters elsewhere, this one also accepts a closed
    // parameter query or a missing column and answers 0, which callers take as the option being
    // off.
    if (!list || !list->parameters().isActive())
        return 0;
    const Field *field = list->parameters().findField(QLatin1String(column));
    return field ? field->asInteger() : 0;
}

// A data edit made read-only (menu colour) or editable (window colour),
// its enabled state left as it is.
void setEditable(DBEdit *edit, bool editable)
{
    if (!edit)
        return;
    edit->setReadOnly(!editable);
    setBaseColour(edit, editable ? QColor(Qt::white) : kLockedFieldColour);
}

bool isSupervisorAgent(const QString &tipo)
{
    return tipo == QStringLiteral("S") || tipo == QStringLiteral("G");
}

} // namespace

void TF_DigitacaoPedidoDetalhe::estadoCampoCategoria()
{
    // The test below reads the letter code in SITUACAO, "F". Other methods compare CONDICAO_PEDIDO
    // with "FATURADO" or SITUACAO_PED with "Faturado"; these are three columns with their own
    // spellings and cannot be swapped.
    if (!MainTable)
        return;
    // An invoiced order and a child order keep the category they have.
    const bool livre = headerText(MainTable, "SITUACAO") != QStringLiteral("F")
                       && MainTable->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO_ORIGEM")).isNull();
    setFieldState(DBEdit3, livre);
    enable(B_Categoria, livre);
}

void TF_DigitacaoPedidoDetalhe::estadoControlesFrete()
{
    // The freight charged to the client shows only to users allowed to see it,
    // in companies that charge freight on orders.
    bool visivel = false;
    // The result starts as hidden and turns visible only if the parameter is 1, the database
    // session's user has an employee row and that row grants the right. Testing the parameter
    // first saves the query for companies that do not use it.
    if (listParameter("UTILIZA_FRETE_PEDIDO") == 1) {
        RulesQuery direito({QStringLiteral(" SELECT /*PRG#270*/ visualiza_frete_pedido "),
                            QStringLiteral("   FROM kovra_rh.funcionario "), QStringLiteral("  WHERE username = USER ")});
        visivel = direito.open() && direito[QStringLiteral("VISUALIZA_FRETE_PEDIDO")].asInteger() == 1;
    }
    // The setting is given to controls that may not exist yet; it takes effect when their tab is
    // built.
    chkCobrarFrete.setVisibleWhenBuilt(visivel);
    lblValorFrete.setVisibleWhenBuilt(visivel);
    edtValorFrete.setVisibleWhenBuilt(visivel);
}

// Freight not charged to the client has no value: the value field locks
// (button-face colour) and a value typed before goes; charged on an open
// order, the field is open for typing.
void TF_DigitacaoPedidoDetalhe::cxDBCheckBox1PropertiesChange(QObject *)
{
    if (!MainTable || !MainTable->isActive())
        return;
    // The field's look waits for the freight tab when it is not built yet.
    const auto look = [this](bool readOnly, bool buttonFace) {
        // The two flags are captured by value because the function may run after this handler has
        // ended. The palette starts from the field's own, so its button colour is the one in use.
        edtValorFrete.whenBuilt([readOnly, buttonFace](DBEdit &edit) {
            QPalette palette = edit.palette();
            edit.setReadOnly(readOnly);
            palette.setColor(QPalette::Base, buttonFace ? palette.color(QPalette::Button) : QColor(Qt::white));
            edit.setPalette(palette);
        });
    };
    if (headerInt(MainTable, "COBRAR_FRETE_VENDA") != 1) {
        look(true, true);
        const bool editing = MainTable->state() == DatasetState::Edit || MainTable->state() == DatasetState::Insert;
        Field &valor = MainTable->fieldByName(QStringLiteral("VALOR_FRETE"));
        // Writes only when there is something to remove: a freight of 35.50 becomes 0, while a
        // field already at 0 is left untouched.
        if (editing && valor.asDecimal() > Decimal(0))
            valor.setAsDecimal(Decimal(0));
    } else if (headerInt(MainTable, "FECHADO") == 0) {
        look(false, false);
    }
}

// A child order cannot be closed from here, so nothing else would save its
// new delivery date: it is saved the moment it changes.
void TF_DigitacaoPedidoDetalhe::AdrockDBDateTimeEdit1PropertiesChange(QObject *)
{
    // An enabled close button means the date will be saved with the order, so nothing happens
    // here. The origin test confirms that the order is a child, because the button can be disabled
    // for other reasons too.
    if (!MainTable || !MainTable->isActive() || !B_FecharPedido || B_FecharPedido->isEnabled()
        || MainTable->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO_ORIGEM")).isNull())
        return;
    // The date the user typed; a date the box merely shows changes nothing.
    if (!AdrockDBDateTimeEdit1->isModified())
        return;
    // Brings the typed date into the header first; RegistroAlterado compares the header and would
    // otherwise not see the change.
    AdrockDBDateTimeEdit1->updateRecord();
    if (!RegistroAlterado(MainTable))
        return;
    // Saves at once and then puts the header back into edit state, so the user can go on and
    // change the date again.
    Grava();
    MainTable->edit();
}

void TF_DigitacaoPedidoDetalhe::estadoBotoesItens()
{
    if (!MainTable || !B_Adiciona || !B_Altera || !B_Exclui)
        return;
    // Under this calculation method the item buttons are left as they are; the rules below do not
    // touch them.
    if (ConfigKovra(QStringLiteral("CALCULO_FATURAMENTO")).toString() == QLatin1String("METODO_C"))
        return;
    const QString origem = origemLista();
    const QString situacao = headerText(MainTable, "SITUACAO_PED");
    const bool refaturado = headerInt(MainTable, "PEDIDO_REFATURADO") == 1;
    // The current item's lots: an item with lots is not deleted from here.
    const bool semLotes = !Q_Item_Pedido || !Q_Item_Pedido->isActive() || Q_Item_Pedido->isEmpty()
                          || !Q_Item_Pedido->findField(QStringLiteral("EXPEDIDO"))
                          || Q_Item_Pedido->fieldByName(QStringLiteral("EXPEDIDO")).asDecimal() <= Decimal(0);
    // Add, change (nullopt: as it was) and delete.
    const auto set = [this](bool adiciona, std::optional<bool> altera, bool exclui) {
        B_Adiciona->setEnabled(adiciona);
        if (altera)
            B_Altera->setEnabled(*altera);
        B_Exclui->setEnabled(exclui);
    };
    // A consultation adds and deletes no item, whatever the billing form.
    if (isConsultation(origem)) {
        set(false, std::nullopt, false);
        return;
    }
    // For billing forms other than "R" the origin decides. Opened through "CA" an order takes new
    // items; through "BO" its items can be changed or deleted but none added. An invoiced order,
    // or a re-invoiced one outside "BO", neither adds nor deletes.
    if (ConfigKovra(QStringLiteral("forma_faturamento")).toString() != QLatin1String("R")) {
        if (headerText(MainTable, "CONDICAO_PEDIDO") == QStringLiteral("FATURADO") || (refaturado && origem != QStringLiteral("BO")))
            set(false, std::nullopt, false);
        else if (origem == QStringLiteral("CA"))
            set(true, true, semLotes);
        else if (origem == QStringLiteral("BO"))
            set(false, true, true);
        else
            set(false, std::nullopt, false);
        return;
    }
    // The "R" form also looks at the seal and the boarding mode. The first match wins: with origin
    // "CA", a seal already set, a boarding mode above 0 and a status other than "Faturado", the
    // first two tests fail and the third still allows adding, unless the order is re-invoiced.
    const Field *lacre = MainTable->findField(QStringLiteral("NUMERO_LACRE"));
    const Field *modo = MainTable->findField(QStringLiteral("MODO_EMBARQUE"));
    const bool embarque = modo && !modo->isNull() && modo->asDecimal() > Decimal(0);
    if (origem == QStringLiteral("BO") && situacao != QStringLiteral("Faturado"))
        set(false, true, true);
    else if ((!lacre || lacre->isNull()) && origem == QStringLiteral("CA"))
        set(true, true, semLotes);
    else if (embarque && situacao != QStringLiteral("Faturado") && !refaturado)
        set(true, true, semLotes);
    else
        set(false, std::nullopt, false);
}

// Decides whether the agent can be typed at all, through the read-only property.
// estadoCamposAgenteCliente works on the enabled state of the same field, so the field accepts
// input only when both methods agree.
void TF_DigitacaoPedidoDetalhe::estadoCampoAgente()
{
    if (!MainTable)
        return;
    const QString condicao = headerText(MainTable, "CONDICAO_PEDIDO");
    // An invoiced, cancelled or re-invoiced order keeps whatever state the agent field has;
    // nothing is locked or opened for it here.
    if (condicao == QStringLiteral("FATURADO") || condicao == QStringLiteral("CANCELADO")
        || headerInt(MainTable, "PEDIDO_REFATURADO") == 1)
        return;
    // A user who is not an agent may choose freely. An agent is judged by his type only under
    // filter "E"; under another filter the field stays as it was.
    if (vRepresentanteDigitando) {
        if (vFiltro_digitacao_pedido != QStringLiteral("E"))
            return;
        // An agent typing by sales team keeps the order as his own; a
        // supervisor or manager may choose another agent.
        const bool escolhe = isSupervisorAgent(vTipoRepresentante);
        setEditable(DBEdit1, escolhe);
        enable(b_representante, escolhe);
    } else {
        setEditable(DBEdit1, true);
        enable(b_representante, true);
    }
}

void TF_DigitacaoPedidoDetalhe::estadoCamposAgenteCliente()
{
    // Acts only on a header in edit or insert state. In a browsing header the fields keep the
    // state they had.
    if (!MainTable)
        return;
    if (MainTable->state() == DatasetState::Edit) {
        // A saved order keeps its agent and client.
        setFieldState(DBEdit1, false);
        setFieldState(DBEdit4, false);
        enable(b_representante, false);
        enable(B_Cliente, false);
    } else if (MainTable->state() == DatasetState::Insert) {
        setFieldState(DBEdit1, true);
        // The button is off in just one combination: filter "E", an agent typing, and that agent
        // neither "S" nor "G". An agent of type "S" under filter "E" gets it enabled.
        enable(b_representante, vFiltro_digitacao_pedido != QStringLiteral("E") || !vRepresentanteDigitando
                                    || isSupervisorAgent(vTipoRepresentante));
        setFieldState(DBEdit4, true);
        enable(B_Cliente, true);
    }
}

// ---- Minimum order value and the client's purchase-order number ----------------

bool TF_DigitacaoPedidoDetalhe::ValidaValorMinimoPedido()
{
    // The results of an earlier run are reset before the first return, so callers do not read an
    // old count. This method answers false when the check does not apply and true when it has
    // settled whether the form may close; a refusal leaves through abortAction and returns
    // nothing.
    qtd_item_expedido = 0;
    exibeMensagem = true;
    // The minimum belongs to the agent's species. It is checked only when AtualizaEstadoControles
    // found no permitted species of the client's own.
    if (especie_pagamento_cliente != 0 || !MainTable)
        return false;
    // A count returns a row even for no match, so the result of open() needs no test. Any item
    // counted here lifts the minimum for the whole order.
    RulesQuery expedited({QStringLiteral("SELECT COUNT(*)QTD_ITEM_EXPEDIDO"), QStringLiteral("  FROM KOVRA_VEN.ITEM_PEDIDO"),
                          QStringLiteral(" WHERE EXPEDIDO = 1"), QStringLiteral("   AND QUANTIDADE_EXPEDIDO = 0"),
                          QStringLiteral("   AND SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO")});
    expedited.field(QStringLiteral("SEQUENCIAL_PEDIDO"), MainTable->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")));
    expedited.open();
    qtd_item_expedido = expedited[QStringLiteral("QTD_ITEM_EXPEDIDO")].asInteger();

    RulesQuery species({QStringLiteral("SELECT /*PRG# 0263*/ * FROM KOVRA_FIN.ESPECIE_COBRANCA_REPRES"),
                        QStringLiteral(" WHERE ID_ESPECIE_COBRANCA = :ID_ESPECIE_COBRANCA"),
                        QStringLiteral("   AND CODIGO_REPRESENTANTE = :REPRESENTANTE")});
    species.field(QStringLiteral("ID_ESPECIE_COBRANCA"), MainTable->fieldByName(QStringLiteral("ID_ESPECIE_COBRANCA")))
        .field(QStringLiteral("REPRESENTANTE"), MainTable->fieldByName(QStringLiteral("CODIGO_REPRESENTANTE")));
    const bool hasSpecies = species.open();
    const bool hasItems = Q_Item_Pedido && Q_Item_Pedido->isActive() && !Q_Item_Pedido->isEmpty();
    // Without the agent's species or without items there is nothing to compare, and the check
    // ends. If the count above is 2, for example, the method goes on, and a missing species then
    // stands for a minimum of 0.
    if ((!hasSpecies || !hasItems) && qtd_item_expedido == 0) {
        exibeMensagem = true;
        return false;
    }
    const Decimal total =
        hasItems ? Q_Item_Pedido->fieldByName(QStringLiteral("VALOR_TOTAL_GERAL_PEDIDO")).asDecimal() : Decimal(0);
    const Decimal minimum = hasSpecies ? species[QStringLiteral("PEDIDO_MINIMO")].asDecimal() : Decimal(0);
    // With a minimum of 500.00, a total of 320.00 and no counted item, the order is refused, but
    // only during a save or a close. The total is read from the current item row, where the query
    // repeats the figure of the whole order.
    if (minimum > total && qtd_item_expedido == 0 && (GravandoPedido || FechandoPedido)) {
        const QString text = QStringLiteral("O Valor do pedido está abaixo do valor mínimo ( ")
                             + formatDecimal(QStringLiteral("##,###,##0.00"), minimum.rounded(2))
                             + QStringLiteral(" ) para a Espécie Pagamento ( ")
                             + MainTable->fieldByName(QStringLiteral("ID_ESPECIE_COBRANCA")).asString() + QStringLiteral(" )!");
        // Outside of leaving there is no choice to offer. The flags are reset before abortAction
        // because nothing after it runs, and a flag left on would make the next action look like a
        // save or a close.
        if (!sair) {
            showMessage(text, QString(), MessageIcon::Error);
            GravandoPedido = permiteFechar = FechandoPedido = false;
            abortAction();
        }
        const int answer = showMessage(text + QStringLiteral("\rDeseja continuar digitando o pedido?"), QString(),
                                       MessageIcon::Error, MessageButtons::OkCancel);
        // OK means staying on the order: sair is reset too, so that a later save is treated as a
        // save and not as leaving. The other answer goes on below and lets the form close.
        if (answer == ModalResult::Ok) {
            GravandoPedido = sair = permiteFechar = FechandoPedido = false;
            abortAction();
        }
        // Cancel: the order's items go, on the entry road only. A
        // consultation (from the sales summary, or the list's view mode) is
        // read-only: leaving it deletes nothing.
        if (origemLista() == QStringLiteral("CA") && !ModoVisualizacaoPedido) {
            // The text is set on first use and kept. The block commits by itself, so the items are
            // gone at this point even if the form is not closed afterwards; the order's header row
            // is not deleted.
            if (Q_ExcluirPedido->sql().count() == 0)
                Q_ExcluirPedido->sql().setLines({QStringLiteral("BEGIN"),
                                                 QStringLiteral("  DELETE KOVRA_VEN.ITEM_PEDIDO"),
                                                 QStringLiteral("   WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO;"),
                                                 QStringLiteral("  COMMIT;"), QStringLiteral("END;")});
            Q_ExcluirPedido->close();
            Q_ExcluirPedido->paramByName(QStringLiteral("SEQUENCIAL_PEDIDO"))
                .setAsDecimal(MainTable->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).asDecimal());
            Q_ExcluirPedido->execSql();
        }
        // Tells the callers that the form may close, and with exibeMensagem off FormClose skips
        // the base class's closing step.
        permiteFechar = true;
        FechandoPedido = false;
        exibeMensagem = false;
        return true;
    }
    // A passed check also saves: the header is written and put back into edit state, which callers
    // such as FechaPedido need. While leaving, nothing is saved here, since closing the form has
    // its own step for that.
    if ((MainTable->state() == DatasetState::Edit || MainTable->state() == DatasetState::Insert) && !sair) {
        Grava();
        Altera();
    }
    permiteFechar = true;
    exibeMensagem = false;
    return true;
}

bool TF_DigitacaoPedidoDetalhe::ValidaPedidoClienteObrigatorio()
{
    // The rule applies only when it is switched on and the order has items. False means it did not
    // apply, true that the number is present and the form may close; a missing number ends in
    // abortAction.
    const bool hasItems = Q_Item_Pedido && Q_Item_Pedido->isActive() && !Q_Item_Pedido->isEmpty();
    if (vExigeInfPedidoCompraXML != 1 || !hasItems || !MainTable)
        return false;
    // The focus leaves the field before its value is read, so that a number just typed is in the
    // header when the test below looks at it.
    if (DBEdit12.ifBuilt() && DBEdit12.ifBuilt()->hasFocus())
        focusNextChild();
    const QString pedidoCliente = MainTable->fieldByName(QStringLiteral("PEDIDO_CLIENTE")).asString().trimmed();
    // "S/N" is treated as no number. The text is trimmed first, so " S/N " and a field of blanks
    // are refused alike, while "4500" passes.
    if (!pedidoCliente.isEmpty() && pedidoCliente != QStringLiteral("S/N")) {
        sair = true;
        permiteFechar = true;
        return true;
    }
    showMessage(QStringLiteral("Atenção! É obrigatório informar o Pedido Cliente na aba entrega! Por Favor verifique!"),
                QString(), MessageIcon::Error);
    GravandoPedido = sair = permiteFechar = false;
    abortAction();
}

// ---- Closing and reopening ------------------------------------------------------

bool TF_DigitacaoPedidoDetalhe::pedidoFechadoNoBanco()
{
    // Expects an open header and reads the closed mark from the table instead of from the header,
    // whose copy does not show what another screen has done since. A missing row counts as not
    // closed.
    RulesQuery q({QStringLiteral("SELECT NVL(FECHADO, 0) FECHADO FROM KOVRA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO")});
    q.field(QStringLiteral("SEQUENCIAL_PEDIDO"), MainTable->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")));
    return q.open() && q[QStringLiteral("FECHADO")].asInteger() == 1;
}

void TF_DigitacaoPedidoDetalhe::AtualizaPainelMixFechamento()
{
    if (!MainTable)
        return;
    OrderListSeam *list = CurrentOrderList::find();
    const bool childOrder = !MainTable->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO_ORIGEM")).isNull();
    // The negotiated quantity belongs to main orders only, and only while the list has the option
    // on. In all other cases the group is hidden and QuantidadePrevista_OK is set to true, so that
    // no missing quantity holds the order up.
    const bool mix = !childOrder && list && list->vExibirQtdeNegociadaMixProduto();
    const bool fechado = headerInt(MainTable, "FECHADO") == 1;
    if (gbQtdeNegociadaMixProduto)
        gbQtdeNegociadaMixProduto->setVisible(mix);
    if (mix) {
        QuantidadePrevista_OK = MainTable->fieldByName(QStringLiteral("QUANTIDADE_PREVISTA")).asDecimal() > Decimal(0);
        const bool hasItems = Q_Item_Pedido && Q_Item_Pedido->isActive() && !Q_Item_Pedido->isEmpty();
        enable(btnCalcular, !fechado && hasItems);
        // A closed order's quantity is protected by the read-only setting; the field itself stays
        // enabled so that it can still be read in its normal colour.
        if (edtQuantidadePrevista)
            edtQuantidadePrevista->setReadOnly(fechado);
        setFieldState(edtQuantidadePrevista, true);
    } else {
        QuantidadePrevista_OK = true;
    }
    if (B_FecharPedido)
        B_FecharPedido->setText(fechado ? QStringLiteral("&Reabrir") : QStringLiteral("&Fechar"));
}

bool TF_DigitacaoPedidoDetalhe::alterarPedido()
{
    if (!MainTable)
        return false;
    const QString origem = origemLista();
    const QString condicao = headerText(MainTable, "CONDICAO_PEDIDO");
    // One matching reason refuses the change. PossuiPedidosFilhos stands behind the test for
    // "CANCELADO", so its query runs only for a cancelled order; such an order stays changeable
    // while it has child orders.
    if (!MainTable->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO_ORIGEM")).isNull()
        || headerInt(MainTable, "FECHADO") == 1 || headerText(MainTable, "SITUACAO_PED") == QStringLiteral("Faturado")
        || (headerInt(MainTable, "PEDIDO_REFATURADO") == 1 && origem != QStringLiteral("BO"))
        || condicao == QStringLiteral("FATURADO") || (condicao == QStringLiteral("CANCELADO") && !PossuiPedidosFilhos())
        || (origem != QStringLiteral("CA") && origem != QStringLiteral("BO")))
        return false;
    // The last condition: once the order carries a seal number, it can no longer be changed.
    return headerText(MainTable, "NUMERO_LACRE").isEmpty();
}

void TF_DigitacaoPedidoDetalhe::ValidaFecharAutomatico()
{
    // A consultation never closes the order it shows.
    const QString origem = origemLista();
    if (!MainTable || (gbAdicionaItensBO && !gbAdicionaItensBO->isHidden())
        || (origem != QStringLiteral("CA") && origem != QStringLiteral("BO")))
        return;
    // Closes without asking an order that the database shows on a load, meaning a
    // SEQUENCIAL_ROMANEIO above 0. The caption must still say "&Fechar"; with the other caption
    // the click below would reopen the order.
    RulesQuery q({QStringLiteral("select fechado, sequencial_romaneio from KOVRA_VEN.pedido where sequencial_pedido = :sequencial_pedido")});
    q.field(QStringLiteral("sequencial_pedido"), MainTable->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")));
    if (!q.open() || !B_FecharPedido || B_FecharPedido->text() != QStringLiteral("&Fechar")
        || q[QStringLiteral("SEQUENCIAL_ROMANEIO")].asDecimal() <= Decimal(0))
        return;
    // FechaPedido does its work only on a header in edit or insert state, so the header is put
    // there first. Otherwise the click would run through without closing anything.
    if (MainTable->state() != DatasetState::Edit && MainTable->state() != DatasetState::Insert)
        MainTable->edit();
    // The button is passed as sender, so the handler treats this like a click of the user and also
    // closes the form once the order is closed.
    B_FecharPedidoClick(B_FecharPedido);
}

void TF_DigitacaoPedidoDetalhe::B_FecharPedidoClick(QObject *Sender)
{
    if (!MainTable)
        return;
    // The caption chooses the road: anything but "&Fechar" reopens. A closed mark in the database
    // then stops the second road before anything is written.
    if (B_FecharPedido && B_FecharPedido->text() != QStringLiteral("&Fechar")) {
        ReabrePedido();
    } else if (pedidoFechadoNoBanco()) {
        // Already closed in the database (by another screen or an earlier
        // close): nothing is asked, linked or closed; the caption follows the database.
        if (B_FecharPedido)
            B_FecharPedido->setText(QStringLiteral("&Reabrir"));
        return;
    } else {
        const bool distributed =
            headerInt(MainTable, "DISTRIBUICAO_REDE") == 1 || headerInt(MainTable, "DISTRIBUIR_PEDIDO_FILHO") == 1;
        // A store quantity still being typed is saved first, because the database procedures that
        // create the distribution work on the saved rows.
        if (distributed && Q_ItemDistribuicaoRede
            && (Q_ItemDistribuicaoRede->state() == DatasetState::Edit || Q_ItemDistribuicaoRede->state() == DatasetState::Insert))
            Q_ItemDistribuicaoRede->post();
        // Set before the check, because ValidaValorMinimoPedido refuses an order below the minimum
        // only during a save or a close. The order of the next calls matters too: a refusal there
        // ends the handler before a payment link is made, and a failed link ends it before the
        // order is closed.
        FechandoPedido = true;
        ValidaValorMinimoPedido();
        GeraSuperLinkCartao();
        FechaPedido();
        // The header says closed only if FechaPedido reached its end. The status is then read
        // again, since closing can change it, and it decides which message about the distribution
        // appears before the form closes.
        if (headerInt(MainTable, "FECHADO") == 1 && Sender == B_FecharPedido) {
            if (distributed && Q_BuscaSituacao) {
                Q_BuscaSituacao->close();
                Q_BuscaSituacao->paramByName(QStringLiteral("SEQUENCIAL_PEDIDO"))
                    .setAsDecimal(MainTable->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).asDecimal());
                Q_BuscaSituacao->open();
                const QString status = Q_BuscaSituacao->fieldByName(QStringLiteral("SITUACAO_PED")).asString();
                if (status == QStringLiteral("Pendente"))
                    showMessage(QStringLiteral("Atenção! Para gerar a Distribuição o pedido precisa primeiro ser Aprovado, "
                                               "sendo que no momento da aprovação a distribuição será gerada automativamente!"),
                                QString(), MessageIcon::Warning);
                else if (status == QStringLiteral("Cancelado"))
                    showMessage(QStringLiteral("Atenção! A Distribuição Rede foi gerada com sucesso! Este pedido será cancelado."),
                                QString(), MessageIcon::Information);
            }
            close();
        }
        // While the re-invoicing group is shown, the newest bulletin linked to this order is
        // marked as pending, provided the order has an item with mode 'B'. Without such an item
        // MAX gives null and the update touches no row.
        if (gbAdicionaItensBO && !gbAdicionaItensBO->isHidden()) {
            RulesQuery bulletin({QStringLiteral("UPDATE KOVRA_VEN.BOLETIM_OCORRENCIA_DEV SET PENDENTE_REFATURAMENTO = 1"),
                                 QStringLiteral(" WHERE ID_BOLETIM_OCORRENCIA_DEV IN (SELECT MAX(t.ID_BOLETIM_OCORRENCIA_DEV)"),
                                 QStringLiteral("   FROM KOVRA_VEN.BOLETIM_PEDIDO_REFATURADO t, KOVRA_VEN.ITEM_PEDIDO i"),
                                 QStringLiteral("  WHERE t.SEQUENCIAL_PEDIDO = :sequencial_pedido"),
                                 QStringLiteral("    AND i.SEQUENCIAL_PEDIDO = t.SEQUENCIAL_PEDIDO AND i.MODO_EMBARQUE = 'B')")});
            bulletin.field(QStringLiteral("sequencial_pedido"), MainTable->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")));
            bulletin.exec();
        }
    }
    AtualizaPainelMixFechamento();
    Q_Item_PedidoAfterScroll(*Q_Item_Pedido);
    // Reads the caption that AtualizaPainelMixFechamento has just set, so it has to come after
    // that call. The button is for main orders that are open again.
    enable(btnLiberarPrecoVenda, B_FecharPedido && B_FecharPedido->text() == QStringLiteral("&Fechar")
                                     && MainTable->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO_ORIGEM")).isNull());
    atualizaSituacao();
    // The control state enabled or locked the whole form: the freight box
    // follows the modality again.
    dblkModalidadeFreteCloseUp(dblkModalidadeFrete.ifBuilt());
}

void TF_DigitacaoPedidoDetalhe::FechaPedido()
{
    // Works only on a header in edit or insert state. In another state it closes nothing, brings
    // the minimum prices in the grid up to date and turns exibeMensagem off.
    if (Q_ItemDistribuicaoRede && Q_ItemDistribuicaoRede->state() == DatasetState::Edit)
        Q_ItemDistribuicaoRede->post();
    const bool editing = MainTable->state() == DatasetState::Edit || MainTable->state() == DatasetState::Insert;
    if (editing) {
        // Without the tick the order has no delivery date, so an old one is removed before the
        // header is saved.
        if (CheckBox1 && !CheckBox1->isChecked())
            MainTable->fieldByName(QStringLiteral("DATA_ENTREGA")).clear();
        // Saved before the checks: a refused close leaves the header saved.
        Grava();
        Altera();
        // The client for the remittance is required only while its tab is shown. The test asks the
        // tab's visibility because the tab object also exists for orders that do not use it.
        if (tabRemessaContaOrdem && PageControl1 && PageControl1->isTabVisible(PageControl1->indexOf(tabRemessaContaOrdem))
            && MainTable->fieldByName(QStringLiteral("CODIGO_CLIENTE_REMESSA")).asDecimal() <= Decimal(0)) {
            showMessage(QStringLiteral("Atenção! É necessário informar o Cliente na aba Remessa por Conta e Ordem. Por favor "
                                       "verifique."),
                        QString(), MessageIcon::Warning);
            abortAction();
        }
        const QVariant key = MainTable->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).value();
        // An empty list may just be out of date, so it is loaded once more for this order before
        // the close is refused.
        if (Q_Item_Pedido->isEmpty()) {
            Q_Item_Pedido->close();
            Q_Item_Pedido->paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setValue(key);
            Q_Item_Pedido->open();
            if (Q_Item_Pedido->isEmpty()) {
                showMessage(QStringLiteral("Atenção! É Necessário informar os itens do pedido."), QString(), MessageIcon::Warning);
                abortAction();
            }
        }
        OrderListSeam *list = CurrentOrderList::find();
        const bool mix = list && list->vExibirQtdeNegociadaMixProduto();
        // The predicted quantity as typed reaches the header (and its
        // remainder) before it is compared with the items.
        if (mix)
            edtQuantidadePrevistaExit(edtQuantidadePrevista);
        // Read once and used twice: compared with the predicted quantity here and, after the
        // close, written to the header as the new prediction.
        const Decimal totalQuantidade = Q_Item_Pedido->fieldByName(QStringLiteral("TOTAL_QUANTIDADE_ITEM")).asDecimal();
        // Only a shortfall refuses: 100 predicted with 80 in the items stops the close. With 80
        // predicted and 100 in the items it goes on, and the prediction is raised to 100
        // afterwards.
        if (mix && MainTable->fieldByName(QStringLiteral("QUANTIDADE_PREVISTA")).asDecimal() > totalQuantidade) {
            showMessage(QStringLiteral("Atenção! O Total de itens do Pedido não atingiu a quantidade Prevista! Ajuste a "
                                       "Quantidade Prevista para realizar o Fechamento do Pedido!"),
                        QString(), MessageIcon::Error);
            abortAction();
        }
        // "PL" needs both the production-to-order setting and a total of such products above 0;
        // every other case gives "ES". The block below stores the code in the order.
        const QString producao =
            vProducaoSobEncomenda && Q_Item_Pedido->fieldByName(QStringLiteral("TOTAL_PRODUTO_ENCOMENDA")).asDecimal() > Decimal(0)
                ? QStringLiteral("PL")
                : QStringLiteral("ES");
        // Everything happens in one database transaction. The validation comes first, and a text
        // from it is raised as an error, so neither the closed mark nor the distribution is
        // written. The commit stands last, after both distribution procedures, so a failure in one
        // of them does not leave an order half closed.
        RulesQuery close({QStringLiteral("DECLARE"), QStringLiteral("  V_ERRO VARCHAR2(250);"), QStringLiteral("BEGIN"),
                          QStringLiteral("  V_ERRO ::= KOVRA_VEN.PKG_PEDIDO.VALIDAR_PEDIDO(:SEQUENCIAL_PEDIDO);"),
                          QStringLiteral("  IF V_ERRO IS NOT NULL THEN"),
                          QStringLiteral("    RAISE_APPLICATION_ERROR(-20001, V_ERRO);"), QStringLiteral("  END IF;"),
                          QStringLiteral("  UPDATE KOVRA_VEN.PEDIDO SET FECHADO = 1, REVALIDAR_PEDIDO = 0,"),
                          QStringLiteral("         SITUACAO_PRODUCAO = :SITUACAO_PRODUCAO"),
                          QStringLiteral("   WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO;"),
                          QStringLiteral("  KOVRA_VEN.PKG_PEDIDO.GERA_PEDIDO_DISTRIBUICAO_REDE(:SEQUENCIAL_PEDIDO);"),
                          QStringLiteral("  KOVRA_VEN.PKG_PEDIDO.GERA_PEDIDO_DISTRIBUICAO_FILHO(:SEQUENCIAL_PEDIDO);"),
                          QStringLiteral("  COMMIT;"), QStringLiteral("END;")});
        close.field(QStringLiteral("SEQUENCIAL_PEDIDO"), MainTable->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")))
            .text(QStringLiteral("SITUACAO_PRODUCAO"), producao);
        close.exec();
        // The prediction becomes the real total as a whole number, with a half going to the even
        // neighbour: 12.5 becomes 12 and 13.5 becomes 14. It is set before Grava so that the save
        // includes it.
        if (mix)
            MainTable->fieldByName(QStringLiteral("QUANTIDADE_PREVISTA"))
                .setAsDecimal(totalQuantidade.rounded(0, Decimal::Rounding::HalfEven));
        Grava();
        Altera();
        // The block wrote the closed mark straight to the table; this gives the header the same
        // value. B_FecharPedidoClick reads it from the header to decide whether the form closes.
        MainTable->fieldByName(QStringLiteral("FECHADO")).setValue(1);
        enable(btnCalcular, false);
        if (B_FecharPedido)
            B_FecharPedido->setText(QStringLiteral("&Reabrir"));
    }
    AtualizaPrecoMinimoGrade();
    exibeMensagem = false;
}

void TF_DigitacaoPedidoDetalhe::ReabrePedido()
{
    // Reopening runs a series of refusals first, each with its own message and an abort, and
    // writes only after the last one has passed. A new refusal therefore belongs above the
    // updates. A header not being edited skips all of this.
    const bool editing = MainTable->state() == DatasetState::Edit || MainTable->state() == DatasetState::Insert;
    if (editing) {
        const Field &key = MainTable->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO"));
        const QString opening = QStringLiteral("Atenção! Este pedido possui Distribuição de Rede e o pedido filho ");
        // One child order on a load is enough to refuse. The sort makes the message name the one
        // with the lowest key.
        RulesQuery onList({QStringLiteral("SELECT P.SEQUENCIAL_PEDIDO, P.NUMERO_PEDIDO, P.SEQUENCIAL_ROMANEIO FROM KOVRA_VEN.PEDIDO P"),
                           QStringLiteral(" WHERE P.SEQUENCIAL_PEDIDO_ORIGEM = :SEQUENCIAL_PEDIDO AND P.SEQUENCIAL_ROMANEIO IS NOT NULL"),
                           QStringLiteral(" ORDER BY P.SEQUENCIAL_PEDIDO")});
        onList.field(QStringLiteral("SEQUENCIAL_PEDIDO"), key);
        if (onList.open()) {
            showMessage(opening + QStringLiteral("\"") + onList[QStringLiteral("NUMERO_PEDIDO")].asString()
                            + QStringLiteral("\" está adicionado ao romaneio ")
                            + onList[QStringLiteral("SEQUENCIAL_ROMANEIO")].asString()
                            + QStringLiteral(". Remova o pedido filho da carga para que seja possível reabrir o pedido principal."),
                        QString(), MessageIcon::Warning);
            abortAction();
        }
        // A child order moved to another company blocks the reopening as well, because the
        // movement has to be undone first.
        RulesQuery moved({QStringLiteral("SELECT P.SEQUENCIAL_PEDIDO, P.CODIGO_EMPRESA, P.CODIGO_EMPRESA_MOVIDO, P.NUMERO_PEDIDO"),
                          QStringLiteral("  FROM KOVRA_VEN.PEDIDO P"),
                          QStringLiteral(" WHERE P.SEQUENCIAL_PEDIDO_ORIGEM = :SEQUENCIAL_PEDIDO AND P.CODIGO_EMPRESA_MOVIDO IS NOT NULL"),
                          QStringLiteral(" ORDER BY P.SEQUENCIAL_PEDIDO")});
        moved.field(QStringLiteral("SEQUENCIAL_PEDIDO"), key);
        if (moved.open()) {
            showMessage(opening + QStringLiteral("\"") + moved[QStringLiteral("NUMERO_PEDIDO")].asString()
                            + QStringLiteral("\" foi movido da Empresa ") + moved[QStringLiteral("CODIGO_EMPRESA_MOVIDO")].asString()
                            + QStringLiteral(" para a empresa ") + moved[QStringLiteral("CODIGO_EMPRESA")].asString()
                            + QStringLiteral(". Desfaça a movimentação inicial para que seja possível reabri-lo."),
                        QString(), MessageIcon::Warning);
            abortAction();
        }
        RulesQuery right({QStringLiteral("SELECT PERMITE_REABRIR_PEDIDO FROM KOVRA_RH.FUNCIONARIO WHERE USERNAME = USER")});
        // A database user without an employee row is refused just like one whose right is not 1.
        if (!right.open() || right[QStringLiteral("PERMITE_REABRIR_PEDIDO")].asInteger() != 1) {
            showMessage(QStringLiteral("Atenção! Usuário sem permissão para Reabrir pedido. Verifique!"), QString(),
                        MessageIcon::Warning);
            abortAction();
        }
        // Loads the species the order has now; the test below reads its type from that query. A
        // card order is refused once its card status holds any text besides blanks.
        abreEspecieCobranca();
        if (Q_EspecieCobranca->fieldByName(QStringLiteral("TIPO")).asString() == QStringLiteral("CT")
            && !headerText(MainTable, "CARTAO_SITUACAO").trimmed().isEmpty()) {
            showMessage(QStringLiteral("Operação não permitida! Não é permitido Reabrir e/ou Alterar um Pedido que possui "
                                       "Pagamento por meio de Cartão de Crédito, porque já foi enviado Requisição de "
                                       "Pré-Autorização para a Operadora do Cartão!"),
                        QString(), MessageIcon::Error);
            abortAction();
        }
        const QString numero = MainTable->fieldByName(QStringLiteral("NUMERO_PEDIDO")).asString();
        RulesQuery transfer({QStringLiteral("select 1 from KOVRA_PCP.ORDEM_TRANSFERENCIA where TRANSF_SEQUENCIAL_PEDIDO = :sequencial_pedido")});
        transfer.field(QStringLiteral("sequencial_pedido"), key);
        if (transfer.open()) {
            showMessage(QStringLiteral("Operação não permitida! O Pedido ") + numero
                            + QStringLiteral(" é proveniente de uma transferência e não pode ser alterado nesta tela."),
                        QString(), MessageIcon::Error);
            abortAction();
        }
        // A sealed load blocks the reopening, but not while the re-invoicing group is shown. Both
        // the vehicle plate and the seal must be present for a load to count as sealed.
        if (!gbAdicionaItensBO || gbAdicionaItensBO->isHidden()) {
            RulesQuery sealed({QStringLiteral("select 1 from KOVRA_VEN.ROMANEIO r, KOVRA_VEN.PEDIDO p"),
                               QStringLiteral(" where r.SEQUENCIAL_ROMANEIO = p.SEQUENCIAL_ROMANEIO"),
                               QStringLiteral("   and r.PLACA_VEICULO IS NOT NULL and r.NUMERO_LACRE IS NOT NULL"),
                               QStringLiteral("   and p.SEQUENCIAL_PEDIDO = :sequencial_pedido")});
            sealed.field(QStringLiteral("sequencial_pedido"), key);
            if (sealed.open()) {
                showMessage(QStringLiteral("Operação não permitida! O Pedido ") + numero
                                + QStringLiteral(" já teve seu romaneio encerrado ao receber o lacre."),
                            QString(), MessageIcon::Error);
                abortAction();
            }
        }
        if (PossuiPedidosFilhos()) {
            // A distributed order may have been cancelled when it was closed, so its status and
            // cancellation data are reset together with the closed mark. The package call then
            // undoes the distribution; the single commit at the end keeps the two together.
            RulesQuery undo({QStringLiteral("BEGIN"),
                             QStringLiteral("  UPDATE KOVRA_VEN.PEDIDO SET SITUACAO = 'A', DATA_CANCELAMENTO = NULL,"),
                             QStringLiteral("         SEQUENCIAL_MOTIVO_CANCELAMENTO = NULL, FECHADO = 0, SITUACAO_PRODUCAO = NULL"),
                             QStringLiteral("   WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO;"),
                             QStringLiteral("  KOVRA_VEN.PKG_PEDIDO.DESFAZ_PEDIDO_DISTRIB_REDE(:SEQUENCIAL_PEDIDO);"),
                             QStringLiteral("  COMMIT;"), QStringLiteral("END;")});
            undo.field(QStringLiteral("SEQUENCIAL_PEDIDO"), key);
            undo.exec();
            MainTable->fieldByName(QStringLiteral("FECHADO")).setValue(0);
        } else {
            RulesQuery reopen({QStringLiteral("BEGIN"),
                               QStringLiteral("  UPDATE KOVRA_VEN.PEDIDO SET FECHADO = 0, SITUACAO_PRODUCAO = NULL"),
                               QStringLiteral("   WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO;"),
                               QStringLiteral("  COMMIT;"), QStringLiteral("END;")});
            reopen.field(QStringLiteral("SEQUENCIAL_PEDIDO"), key);
            reopen.exec();
            MainTable->fieldByName(QStringLiteral("FECHADO")).setValue(0);
            // A main order gets its whole form back, while a reopened child order gets just the
            // delivery date panel.
            if (MainTable->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO_ORIGEM")).isNull()) {
                habilitaFormulario(true);
                enable(cxGridItens, true);
            } else {
                enable(pnlDataEntrega, true);
            }
            // The counterpart of FechaPedido, which sets this mark to 0 when it closes the order.
            // Here it is set again, because the reopened order may change before the next close.
            RulesQuery revalidate({QStringLiteral("UPDATE KOVRA_VEN.PEDIDO SET REVALIDAR_PEDIDO = 1 WHERE SEQUENCIAL_PEDIDO = :PEDIDO")});
            revalidate.field(QStringLiteral("PEDIDO"), key);
            revalidate.exec();
            // Grants edit state again if one of the steps above has ended it, so the user can type
            // right after reopening.
            if (MainTable->state() != DatasetState::Edit && MainTable->state() != DatasetState::Insert)
                MainTable->edit();
        }
        // Stays off until AtualizaPainelMixFechamento, which the close button's handler calls
        // next, decides again from the items.
        enable(btnCalcular, false);
    }
    if (B_FecharPedido)
        B_FecharPedido->setText(QStringLiteral("&Fechar"));
    // The order can be changed again, so FormClose must run the base class's closing step as
    // usual.
    exibeMensagem = true;
}

// ---- Card payment link ------------------------------------------------------------

namespace {

// A failure of the checkout ends the caller (save or close) with the
// service's text; the silent abort passes as it is.
template <typename Call>
void talkToCheckout(Call call)
{
    // Handlers are tried in the order written. The one for Abort stands first so that a silent
    // abort is passed on unchanged and does not reach the handler that turns it into a message.
    try {
        call();
    } catch (const Abort &) {
        throw;
    } catch (const Error &e) {
        throw Error(QStringLiteral("Erro ao comunicar com a Cielo \r") + e.message());
    }
}

} // namespace

void TF_DigitacaoPedidoDetalhe::abreEspecieCobranca()
{
    // Closed and opened again on each call, so the query always shows the species the header has
    // at this moment, even if the user has just changed it.
    Q_EspecieCobranca->close();
    Q_EspecieCobranca->paramByName(QStringLiteral("ID_ESPECIE_COBRANCA"))
        .setAsDecimal(MainTable->fieldByName(QStringLiteral("ID_ESPECIE_COBRANCA")).asDecimal());
    Q_EspecieCobranca->open();
}

// Returns true both when a link was made and when the order needs none; false means there is no
// order. A failure of the service does not return at all but throws, which stops the close that
// called it.
bool TF_DigitacaoPedidoDetalhe::GeraSuperLinkCartao()
{
    if (!MainTable)
        return false;
    if (MainTable->state() == DatasetState::Edit || MainTable->state() == DatasetState::Insert) {
        // The checkout reads the saved order.
        Grava();
        // Puts the saved header back into edit state. FechaPedido, which callers run next, would
        // otherwise find nothing to close.
        Altera();
    }
    abreEspecieCobranca();
    // Only a card species with the API integration switched on gets a link.
    if (Q_EspecieCobranca->fieldByName(QStringLiteral("TIPO")).asString() != QStringLiteral("CT")
        || Q_EspecieCobranca->fieldByName(QStringLiteral("TIPO_INTEGRACAO_API")).asInteger() != 1)
        return true;
    // The service takes the key as text, so the decimals are cut off before the conversion.
    const QString id = MainTable->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).asDecimal().truncated(0).toString();
    talkToCheckout([&] {
        QString json;
        const QString result = OrderCheckout::CriarLinkPagamento(id, json);
        // Anything but "OK" is the service's error text. It is thrown here so that talkToCheckout
        // adds its heading, as it does for a failed connection.
        if (result != QStringLiteral("OK"))
            throw Error(result);
    });
    return true;
}

bool TF_DigitacaoPedidoDetalhe::ExcluiSuperLinkCartao()
{
    if (!MainTable)
        return false;
    abreEspecieCobranca();
    // The tests go from harmless to strict: another species needs no removal, a card order whose
    // ORDER_NUMBER_LINK is already filled is refused with an error, and only then is the link
    // removed.
    if (Q_EspecieCobranca->fieldByName(QStringLiteral("TIPO")).asString() != QStringLiteral("CT"))
        return true;
    const QVariant key = MainTable->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).value();
    if (!BuscaValor(QStringLiteral("KOVRA_VEN.PEDIDO"), QStringLiteral("ORDER_NUMBER_LINK"), QStringLiteral("SEQUENCIAL_PEDIDO"),
                    QString(), key)
             .toString()
             .isEmpty())
        throw Error(QStringLiteral("Operação não permitida! Não é permitido Reabrir e/ou Alterar um Pedido que possui "
                                   "Pagamento por meio de Cartão de Crédito, porque já foi enviado Requisição de "
                                   "Pré-Autorização para a Operadora do Cartão!"));
    // A card species without the integration has no link at the service, so there is nothing to
    // remove.
    if (Q_EspecieCobranca->fieldByName(QStringLiteral("TIPO_INTEGRACAO_API")).asInteger() != 1)
        return true;
    const QString id = MainTable->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).asDecimal().truncated(0).toString();
    talkToCheckout([&] {
        QString json;
        const QString result = OrderCheckout::ExcluirLinkPagamento(id, json);
        if (result != QStringLiteral("OK"))
            throw Error(result);
    });
    return true;
}

// ---- Leaving the form -------------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::FormCloseQuery(QObject *, bool &CanClose)
{
    // Set before the checks because they read both: GravandoPedido switches the minimum check on,
    // and sair makes it ask whether to go on typing instead of simply refusing.
    sair = true;
    GravandoPedido = true;
    // A closed order has passed its checks already, so the flag left by the earlier steps decides
    // alone.
    if (MainTable && headerInt(MainTable, "FECHADO") == 1) {
        CanClose = permiteFechar;
        return;
    }
    // True means the check has settled the matter, and permiteFechar carries its answer. If
    // neither check applies, CanClose keeps the value the caller gave it.
    if (ValidaValorMinimoPedido()) {
        CanClose = permiteFechar;
        return;
    }
    if (ValidaPedidoClienteObrigatorio()) {
        CanClose = permiteFechar;
        return;
    }
    if (origemLista() != QStringLiteral("BO") || !Q_Item_Pedido || !Q_Item_Pedido->isActive() || Q_Item_Pedido->isEmpty())
        return;
    // A half-typed item is dropped first, because the loop below moves through the rows and would
    // otherwise have to leave an unfinished one.
    if (Q_Item_Pedido->state() == DatasetState::Edit || Q_Item_Pedido->state() == DatasetState::Insert)
        Q_Item_Pedido->cancel();
    // Stops at the first item whose unit price is not above 0, so the question appears once
    // however many such items there are. An order in which all prices are set falls out of the
    // loop and closes normally.
    for (Q_Item_Pedido->first(); !Q_Item_Pedido->eof(); Q_Item_Pedido->next()) {
        if (Q_Item_Pedido->fieldByName(QStringLiteral("VALOR_UNITARIO")).asDecimal() > Decimal(0))
            continue;
        if (showMessage(QStringLiteral("Há produto(s) com valor unitário zerado! Se abandonar a tela seu pedido será "
                                       "excluído. Deseja continuar?"),
                        QString(), MessageIcon::Confirmation, MessageButtons::YesNo)
            != ModalResult::Yes) {
            CanClose = false;
            return;
        }
        // Deletes the whole order, in contrast to the minimum check, which removes only the items.
        // The dependent rows go before the order's own row, and one commit covers all three
        // deletions.
        RulesQuery drop({QStringLiteral("begin "),
                         QStringLiteral("delete /*PRG# 8339*/ from kovra_ven.boletim_pedido_refaturado "),
                         QStringLiteral(" where sequencial_pedido = :sequencial_pedido; "),
                         QStringLiteral(" DELETE KOVRA_VEN.ITEM_PEDIDO "),
                         QStringLiteral("  WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO; "),
                         QStringLiteral("delete from KOVRA_VEN.PEDIDO "),
                         QStringLiteral("where  SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO; "), QStringLiteral("commit;"),
                         QStringLiteral("end;")});
        drop.field(QStringLiteral("sequencial_pedido"), MainTable->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")));
        drop.exec();
        return;
    }
}

// Whether the activation is to check the order's charge species against the
// client's (once per showing: a refusal's box reactivates the form, which
// must not ask again and again).
bool TF_DigitacaoPedidoDetalhe::verificaEspecieNaAtivacao() const
{
    // A new order may not have its species yet, so it is not checked. Without a list, or with a
    // list parameter other than 0, the answer is false as well.
    if (m_especieVerificadaNaAtivacao || !MainTable || MainTable->state() == DatasetState::Insert)
        return false;
    OrderListSeam *list = CurrentOrderList::find();
    return list && list->parameters().fieldByName(QStringLiteral("BUSCA_ESPECIE_COBRANCA_VENDA")).asInteger() == 0;
}

std::unique_ptr<RulesQuery> TF_DigitacaoPedidoDetalhe::especiesPropriasQuery() const
{
    // Comes back with its parameter bound but not opened: the caller runs it and owns it. The same
    // holds for especieDoClienteQuery, which narrows the search to the order's own species.
    auto own = std::make_unique<RulesQuery>(QStringList{QStringLiteral("SELECT * FROM KOVRA_FIN.ESPECIE_COBRANCA_CLIENTE"),
                                                        QStringLiteral("WHERE CODIGO_CLIENTE = :CLIENTE")});
    own->field(QStringLiteral("CLIENTE"), MainTable->fieldByName(QStringLiteral("CODIGO_CLIENTE")));
    return own;
}

std::unique_ptr<RulesQuery> TF_DigitacaoPedidoDetalhe::especieDoClienteQuery() const
{
    auto client = std::make_unique<RulesQuery>(QStringList{
        QStringLiteral("SELECT /*PRG# 0263*/ * FROM KOVRA_FIN.ESPECIE_COBRANCA_CLIENTE"),
        QStringLiteral(" WHERE ID_ESPECIE_COBRANCA = :ID_ESPECIE_COBRANCA"), QStringLiteral("   AND CODIGO_CLIENTE = :CLIENTE")});
    client->field(QStringLiteral("ID_ESPECIE_COBRANCA"), MainTable->fieldByName(QStringLiteral("ID_ESPECIE_COBRANCA")))
        .field(QStringLiteral("CLIENTE"), MainTable->fieldByName(QStringLiteral("CODIGO_CLIENTE")));
    return client;
}

void TF_DigitacaoPedidoDetalhe::FormActivate(QObject *Sender)
{
    TF_DetailGrid5::FormActivate(Sender);
    if (!verificaEspecieNaAtivacao())
        return;
    // Set before any message can appear, since closing the message box activates the form again
    // and would start the check anew.
    m_especieVerificadaNaAtivacao = true;
    const std::unique_ptr<RulesQuery> own = especiesPropriasQuery();
    bool allowed = false;
    // A client with species of his own is judged by those alone. Only when he has none does the
    // agent's list decide, so a species permitted to the agent does not help a client whose own
    // list lacks it.
    if (!own->open()) {
        RulesQuery agent({QStringLiteral("SELECT * FROM KOVRA_FIN.ESPECIE_COBRANCA_REPRES"),
                          QStringLiteral("WHERE ID_ESPECIE_COBRANCA = :ID_ESPECIE_COBRANCA"),
                          QStringLiteral("AND CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE")});
        agent.field(QStringLiteral("ID_ESPECIE_COBRANCA"), MainTable->fieldByName(QStringLiteral("ID_ESPECIE_COBRANCA")))
            .field(QStringLiteral("CODIGO_REPRESENTANTE"), MainTable->fieldByName(QStringLiteral("CODIGO_REPRESENTANTE")));
        allowed = agent.open();
    } else {
        allowed = especieDoClienteQuery()->open();
    }
    if (allowed)
        return;
    showMessage(QStringLiteral("Essa Espécie Cobrança não é autorizada para este Cliente!"), QString(), MessageIcon::Error);
    // The field unlocks on the entry roads only; a consultation stays locked.
    if (origemLista() == QStringLiteral("CA") || origemLista() == QStringLiteral("BO")) {
        setFieldState(DBEdit11, true);
        enable(B_EspeciePagamento, true);
        if (DBEdit11)
            DBEdit11->setFocus();
    }
    abortAction();
}

void TF_DigitacaoPedidoDetalhe::FormClose(QObject *Sender, CloseAction &Action)
{
    // Reset on closing, so that the next showing of the form checks its order again.
    m_especieVerificadaNaAtivacao = false;
    const QString origem = origemLista();
    const bool entry = origem == QStringLiteral("CA") || origem == QStringLiteral("BO");
    if (!entry) {
        // A consultation writes nothing: no unsaved-changes question, no
        // automatic close; the header and the memos are left unsaved.
        if (OrderListSeam *list = CurrentOrderList::find()) {
            // The memos live in the order list, not in this form, and would stay in edit state
            // after it closes. They are cancelled here together with the header.
            Query &memos = list->observations();
            if (memos.state() == DatasetState::Edit || memos.state() == DatasetState::Insert)
                memos.cancel();
        }
        if (MainTable && (MainTable->state() == DatasetState::Edit || MainTable->state() == DatasetState::Insert))
            MainTable->cancel();
        sair = true;
        return;
    }
    // Skipped when an earlier step turned the flag off, for example after a close or after the
    // minimum check removed the items.
    if (exibeMensagem)
        TF_DetailGrid5::FormClose(Sender, Action);
    ValidaFecharAutomatico();
    sair = true;
    if (origem == QStringLiteral("CA")) {
        // Undoes the lock that a saved order put on agent and client, so the next order typed on
        // the entry road starts with them open.
        enable(DBEdit1, true);
        enable(DBEdit4, true);
        enable(b_representante, true);
        enable(B_Cliente, true);
    }
}

void TF_DigitacaoPedidoDetalhe::B_SairClick(QObject *Sender)
{
    // The distribution of the origin order is asked only when the origin is not "CO", which leaves
    // its memos alone and saves the query.
    if (origemLista() != QStringLiteral("CO") && PedidoFilhoDistribuido()) {
        // The memos of a distributed child order are written even without a header save.
        if (OrderListSeam *list = CurrentOrderList::find()) {
            Query &memos = list->observations();
            if (memos.state() == DatasetState::Edit || memos.state() == DatasetState::Insert)
                memos.post();
        }
    }
    // Leaving is no save, and sair must be set before the base class starts closing the form,
    // because the checks on that way read it.
    GravandoPedido = false;
    sair = true;
    TF_DetailGrid5::B_SairClick(Sender);
}

void TF_DigitacaoPedidoDetalhe::perguntaFecharPedido()
{
    // An order on a load is left to ValidaFecharAutomatico, which both callers run just before
    // this and which closes it without a question.
    if (!MainTable->fieldByName(QStringLiteral("SEQUENCIAL_ROMANEIO")).isNull())
        return;
    // An order the database holds closed is not closed again.
    if (pedidoFechadoNoBanco())
        return;
    if (showMessage(QStringLiteral("Fechar o pedido?"), QString(), MessageIcon::Confirmation, MessageButtons::YesNo)
        != ModalResult::Yes)
        return;
    // The link comes before the close, in the same order as in the close button's handler: if the
    // service fails, the order stays open.
    GeraSuperLinkCartao();
    FechaPedido();
}

void TF_DigitacaoPedidoDetalhe::B_NovoClick(QObject *Sender)
{
    enable(DBEdit1, true);
    enable(b_representante, true);
    enable(DBEdit4, true);
    enable(B_Cliente, true);
    // The order on screen is checked and, if wanted, closed before the base class starts a new
    // one. An abort in one of the checks ends the handler there, so the present order stays on
    // screen.
    GravandoPedido = true;
    ValidaValorMinimoPedido();
    ValidaPedidoClienteObrigatorio();
    if (vFiltro_digitacao_pedido == QStringLiteral("R")) {
        if (DBEdit1)
            DBEdit1->setFocus();
    } else if (dbEquipeVenda) {
        dbEquipeVenda->setFocus();
    }
    AtualizaPainelMixFechamento();
    ValidaFecharAutomatico();
    perguntaFecharPedido();
    TF_DetailGrid5::B_NovoClick(Sender);
    GravandoPedido = false;
    // The new order will have another client, whose credit history has not been refreshed yet.
    vExecutouAtualizacaoLimiteCredCliente = false;
}

void TF_DigitacaoPedidoDetalhe::B_GravaClick(QObject *Sender)
{
    // Store quantities still being typed are saved first, so the checks and the close below work
    // on complete data.
    if (Q_ItemDistribuicaoRede && Q_ItemDistribuicaoRede->state() == DatasetState::Edit)
        Q_ItemDistribuicaoRede->post();
    GravandoPedido = true;
    // A refusal aborts here, before the base class saves. Both checks read GravandoPedido or reset
    // it, which is why the flag is set first.
    ValidaValorMinimoPedido();
    ValidaPedidoClienteObrigatorio();
    ValidaFecharAutomatico();
    perguntaFecharPedido();
    TF_DetailGrid5::B_GravaClick(Sender);
    // Asked once more: a close the close query refused the first time.
    if (isVisible())
        close();
    GravandoPedido = false;
}

void TF_DigitacaoPedidoDetalhe::mostraNumeroReservado(bool visible)
{
    // Remembered in the form as well, because the panel may not exist yet and could not be asked.
    m_numeroReservadoVisivel = visible;
    pnlNumeroReservado.setVisibleWhenBuilt(visible);
}

bool TF_DigitacaoPedidoDetalhe::numeroReservadoVisivel() const
{
    // Once built, the panel itself is the truth. isHidden is used because it tells the panel's own
    // setting, whereas isVisible would also be false while its tab or the form is not on screen.
    const QFrame *built = pnlNumeroReservado.ifBuilt();
    return built ? !built->isHidden() : m_numeroReservadoVisivel;
}

void TF_DigitacaoPedidoDetalhe::ExibePainelPedidoFilho()
{
    // The panel needs all three at once: a loaded category that permits distribution, an order
    // that is not itself a child, and no tick for the network distribution. A category not loaded
    // yet counts as no permission.
    const bool permite = Q_Categoria && Q_Categoria->isActive() && !Q_Categoria->isEmpty()
                         && Q_Categoria->fieldByName(QStringLiteral("PERMITE_DISTRIBUIR_PEDIDO")).asInteger() == 1;
    const bool pedidoFilho = MainTable && !MainTable->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO_ORIGEM")).isNull();
    const bool rede = ckbDistribuicaoRede && ckbDistribuicaoRede->isChecked();
    pnlDistribuirPedidoFilho.setVisibleWhenBuilt(permite && !pedidoFilho && !rede);
}

// ---- The client's situation on screen ---------------------------------------------

namespace {

void setTextColour(QWidget *w, const QColor &colour)
{
    if (!w)
        return;
    QPalette palette = w->palette();
    palette.setColor(QPalette::WindowText, colour);
    w->setPalette(palette);
}

void setShown(QWidget *w, bool visible)
{
    if (w)
        w->setVisible(visible);
}

// A panel's height as the layout of this system's screens gives it: the
// height asked, never below what its contents need (the widgets here are
// not sized like the original screen's).
void setPanelHeight(QWidget *w, int height)
{
    // With 35 asked and contents that need 41, the panel gets 41. The height is fixed, so the
    // layout does not stretch it afterwards.
    if (w)
        w->setFixedHeight(std::max(height, w->minimumSizeHint().height()));
}

int shownHeight(const QWidget *w)
{
    // A missing or hidden panel counts as 0, so callers can add several panels without testing
    // each one. The minimum is considered because a panel not laid out yet may report a smaller
    // height.
    return w && !w->isHidden() ? std::max(w->height(), w->minimumSizeHint().height()) : 0;
}

// The credit position's figures, shown with two places.
constexpr const char *creditFigures[] = {
    "VALOR_LIMITE_PEDIDO_REDE", "VALOR_LIMITE_PEDIDO", "VALOR_DEBITO_TOTAL", "VALOR_CREDITO_TOTAL",
    "VALOR_DISPONIVEL", "VALOR_DISPONIVEL_EXIBICAO", "VALOR_DEBITO_FINANCEIRO",
    "VALOR_TOLERANCIA_CTG", "VALOR_DEBITO_PEDIDOS_PENDENTES", "VALOR_DEBITO_PED_EXIBICAO"};
// One mask for two uses, the declaration before the first opening and the after-open handler. The
// zeros at its end make an amount of 0 show as 0.00 instead of blank.
constexpr const char *creditFigureMask = "#,###,###,##0.00";

} // namespace

void TF_DigitacaoPedidoDetalhe::bindRulesHandlers()
{
    // Passes the button as sender, which the handler compares before it closes the form; a null
    // sender would close the order but leave the form open.
    connectGuarded(B_FecharPedido, &QAbstractButton::clicked, this, [this] { B_FecharPedidoClick(B_FecharPedido); });
    connectGuarded(AdrockDBDateTimeEdit1, &DBDateEdit::dateChanged, this,
                   [this] { AdrockDBDateTimeEdit1PropertiesChange(AdrockDBDateTimeEdit1); });
    connectGuarded(B_SolicitaCredito, &QAbstractButton::clicked, this,
                   [this] { B_SolicitaCreditoClick(B_SolicitaCredito); });
    connectGuarded(btnAtualizaLimiteCredito, &QAbstractButton::clicked, this,
                   [this] { btnAtualizaLimiteCreditoClick(btnAtualizaLimiteCredito); });
    // Needs the credit query to exist and has to be set before its first opening, or the colours
    // and buttons of that first client would not be set.
    Q_Credito_Cliente->afterOpen = [this](Query &q) { Q_Credito_ClienteAfterOpen(q); };
    // The first opening's figures are drawn once, in their format.
    for (const char *column : creditFigures)
        Q_Credito_Cliente->declareDisplayFormat(QLatin1String(column), QLatin1String(creditFigureMask));
    onCloseQuery = [this](Form &, bool &canClose) { FormCloseQuery(this, canClose); };
}

void TF_DigitacaoPedidoDetalhe::ExibeLimitesRede()
{
    if (!Q_Cliente || !Q_Cliente->isActive())
        return;
    // The network's figures apply to a client with a CGC_MATRIZ unless he is marked to ignore the
    // limit of the head office. An empty client query shows the client's own set, so exactly one
    // of the two sets is visible.
    const bool rede = !Q_Cliente->isEmpty() && !Q_Cliente->fieldByName(QStringLiteral("CGC_MATRIZ")).isNull()
                      && Q_Cliente->fieldByName(QStringLiteral("IGNORAR_LIMITE_CREDITO_MATRIZ")).asInteger() != 1;
    for (QWidget *w : {dbLimiteCreditoR, dbDebitoR, dbSaldoR, dbLimitePedidoR, dbPedPendenteR, dbTolLimiteCreditoR})
        setShown(w, rede);
    // The client's debt keeps its visibility either way.
    for (QWidget *w : {dbLimiteCreditoC, dbSaldoC, dbLimitePedidoC, dbPedPendenteC, dbTolLimiteCreditoC})
        setShown(w, !rede);
    if (!ckbDistribuicaoRede)
        return;
    if (rede) {
        // A child order keeps the tick locked even when its client belongs to a network, as in
        // AtualizaEstadoControles.
        ckbDistribuicaoRede->setEnabled(MainTable
                                        && MainTable->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO_ORIGEM")).isNull());
    } else {
        // Unticking runs the box's click handler while it is still enabled.
        ckbDistribuicaoRede->setChecked(false);
        ckbDistribuicaoRede->setEnabled(false);
    }
}

void TF_DigitacaoPedidoDetalhe::Q_Credito_ClienteAfterOpen(Query &DataSet)
{
    for (const char *column : creditFigures)
        if (Field *field = DataSet.findField(QLatin1String(column)))
            field->setDisplayFormat(QLatin1String(creditFigureMask));
    const Field *situacao = DataSet.findField(QStringLiteral("SITUACAO_ATUALIZACAO"));
    // Red needs the column to exist and hold 0. A query without the column is shown in black like
    // a successful update.
    setTextColour(dbObsAtualizacaoLimiteCredito, situacao && situacao->asInteger() == 0 ? QColor(Qt::red) : QColor(Qt::black));
    // A balance of exactly 0 is already red, since nothing is left to spend; 0.01 is shown in
    // navy.
    const QColor saldo = DataSet.fieldByName(QStringLiteral("VALOR_DISPONIVEL")).asDecimal() <= Decimal(0)
                             ? QColor(Qt::red)
                             : QColor(0, 0, 128);
    setTextColour(dbSaldoC, saldo);
    setTextColour(dbSaldoR, saldo);
    const bool externa = DataSet.fieldByName(QStringLiteral("FORMA_ANALISE_CREDITO")).asInteger() == 2;
    if (externa) {
        // An external analysis: its logo replaces the history note and both buttons.
        setShown(pnlLogoAnaliseCredito, true);
        setShown(dbObsAtualizacaoLimiteCredito, false);
        setShown(btnAtualizaLimiteCredito, false);
        setShown(B_SolicitaCredito, false);
        // The statement is set on first use and kept; later openings change just the client.
        if (Q_LogoAnaliseCredito->sql().count() == 0)
            Q_LogoAnaliseCredito->sql().setLines({
                QStringLiteral("SELECT /*PRG#270*/ T.ID_TIPO_ANALISE_CREDITO, T.SUPPLIER_LOGOTIPO"),
                QStringLiteral("  FROM KOVRA_FIN.TIPO_ANALISE_CREDITO T, KOVRA_FIN.CLIENTE C"),
                QStringLiteral(" WHERE C.CODIGO_CLIENTE = :codigo_cliente"),
                QStringLiteral("   AND NVL(C.FORMA_ANALISE_CREDITO, 0) = 2"),
                QStringLiteral("   AND T.ID_TIPO_ANALISE_CREDITO = C.FORMA_ANALISE_CREDITO"),
            });
        Q_LogoAnaliseCredito->close();
        Param &cliente = Q_LogoAnaliseCredito->paramByName(QStringLiteral("codigo_cliente"));
        cliente.setDataType(FieldType::Float);
        cliente.setAsDecimal(DataSet.fieldByName(QStringLiteral("CODIGO_CLIENTE")).asDecimal());
        Q_LogoAnaliseCredito->open();
        QPixmap logo;
        if (!Q_LogoAnaliseCredito->isEmpty())
            logo.loadFromData(Q_LogoAnaliseCredito->fieldByName(QStringLiteral("SUPPLIER_LOGOTIPO")).asBlob(), "JPEG");
        if (imgFoto) {
            // A missing row or an image that cannot be read leaves the pixmap null, and the
            // picture is then cleared. Without that the logo of the client before would stay on
            // screen.
            imgFoto->setPixmap(logo.isNull() ? QPixmap()
                                             : logo.scaled(imgFoto->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        }
        return;
    }
    // Everything the external branch may have changed for an earlier client is set back here. The
    // refresh note and its button then depend on the replicated credit setting alone.
    setShown(pnlLogoAnaliseCredito, false);
    Q_LogoAnaliseCredito->close();
    const bool replicado = vUtilizaLimiteCreditoRpl.toInt() == 1;
    setShown(dbObsAtualizacaoLimiteCredito, replicado);
    setShown(btnAtualizaLimiteCredito, replicado);
    AtualizaBotaoSolicitaCredito();
}

void TF_DigitacaoPedidoDetalhe::AtualizaBotaoSolicitaCredito()
{
    if (!B_SolicitaCredito)
        return;
    // Two separate facts come from one row: whether the company uses the credit control, which
    // decides if the button shows, and whether the user may request credit, which decides if it
    // works. A user without a permission row reads 0 through the NVL around the subquery.
    if (Q_ValidaBotaoSolicitaCredito->sql().count() == 0)
        Q_ValidaBotaoSolicitaCredito->sql().setLines({
            QStringLiteral("SELECT /*PRG#270*/ NVL(P.ATIVAR_CONTROLE_ANALI_CREDITO, 0) ATIVAR_CONTROLE_ANALI_CREDITO,"),
            QStringLiteral("       NVL((SELECT A.SOLICITAR_CREDITO FROM KOVRA_VEN.PERMISSAO_ANALISE_CREDITO A"),
            QStringLiteral("             WHERE A.CODIGO_EMPRESA = P.CODIGO_EMPRESA AND A.USUARIO = USER), 0) SOLICITAR_CREDITO"),
            QStringLiteral("  FROM KOVRA_VEN.PARAMETROS P"),
            QStringLiteral(" WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA"),
        });
    Q_ValidaBotaoSolicitaCredito->close();
    Param &empresa = Q_ValidaBotaoSolicitaCredito->paramByName(QStringLiteral("CODIGO_EMPRESA"));
    empresa.setDataType(FieldType::Float);
    empresa.setValue(EmpresaAtual());
    Q_ValidaBotaoSolicitaCredito->open();
    // A company without a parameter row gives false for both, so the button is hidden as well as
    // disabled.
    const bool linha = !Q_ValidaBotaoSolicitaCredito->isEmpty();
    const bool ativo =
        linha && Q_ValidaBotaoSolicitaCredito->fieldByName(QStringLiteral("ATIVAR_CONTROLE_ANALI_CREDITO")).asInteger() == 1;
    const bool permitido =
        linha && Q_ValidaBotaoSolicitaCredito->fieldByName(QStringLiteral("SOLICITAR_CREDITO")).asInteger() == 1;
    // An external analysis keeps the button hidden: its logo replaces it.
    const bool externa = Q_Credito_Cliente && Q_Credito_Cliente->isActive()
                         && Q_Credito_Cliente->fieldByName(QStringLiteral("FORMA_ANALISE_CREDITO")).asInteger() == 2;
    B_SolicitaCredito->setVisible(ativo && !externa);
    // A consultation changes nothing, a credit request included.
    B_SolicitaCredito->setEnabled(permitido && !isConsultation(origemLista()));
    B_SolicitaCredito->setToolTip(B_SolicitaCredito->isEnabled()
                                      ? QStringLiteral("Criar Solicitação de Crédito")
                                      : QStringLiteral("Você não possui permissão para Solicitar Crédito!"));
}

void TF_DigitacaoPedidoDetalhe::btnAtualizaLimiteCreditoClick(QObject *)
{
    if (showMessage(QStringLiteral("Deseja sincronizar os dados do cliente (Informações de Crédito) de acordo com a Matriz?"),
                    QStringLiteral(".:: Atenção ::."), MessageIcon::Warning, MessageButtons::YesNo)
        != ModalResult::Yes)
        return;
    if (!MainTable || MainTable->fieldByName(QStringLiteral("CODIGO_CLIENTE")).asString().trimmed().isEmpty()) {
        showMessage(QStringLiteral("É necessário informar o cliente para poder atualizar a Situação !!"),
                    QStringLiteral(".:: Advertência ::."), MessageIcon::Warning);
        // The focus goes to the client field if it can take it; setting it on a disabled field
        // would do nothing, so the panel is used instead.
        QWidget *target = DBEdit4 && DBEdit4->isEnabled() && DBEdit4->isVisible() ? static_cast<QWidget *>(DBEdit4)
                                                                                   : static_cast<QWidget *>(Panel_AgenteCliente);
        if (target)
            target->setFocus();
        return;
    }
    // Answering No does not cancel the refresh. The flag then stays true and credit() hands it to
    // the position as already refreshed; answering Yes clears it, so the position sees a history
    // not refreshed yet.
    if (vExecutouAtualizacaoLimiteCredCliente
        && showMessage(QStringLiteral("O cliente deste pedido já atualizou os dados recentemente. Deseja realmente "
                                      "atualizar os dados novamente?"),
                       QStringLiteral(".:: Atenção ::."), MessageIcon::Warning, MessageButtons::YesNo)
               == ModalResult::Yes)
        vExecutouAtualizacaoLimiteCredCliente = false;
    AtualizaSituacaoCliente();
}

void TF_DigitacaoPedidoDetalhe::B_SolicitaCreditoClick(QObject *)
{
    if (!MainTable || MainTable->fieldByName(QStringLiteral("CODIGO_ENTIDADE_CLIENTE")).isNull()) {
        showMessage(QStringLiteral("É Necessário Selecionar um Cliente Para Solicitar Crédito"), QString(),
                    MessageIcon::Information);
        if (DBEdit4)
            DBEdit4->setFocus();
        abortAction();
    }
    OrderDialogs::creditRequest()(MainTable->fieldByName(QStringLiteral("CODIGO_CLIENTE")).value().toLongLong(),
                                  QStringLiteral("PD"),
                                  MainTable->fieldByName(QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO")).value());
}

namespace {
// Belongs to the file and not to one form, so it holds for all open order details. When on, it
// overrides the waiting and each request adjusts the panels at once.
bool situationAdjustedEachStep = false;
} // namespace

void TF_DigitacaoPedidoDetalhe::setSituationAdjustedEachStep(bool eachStep)
{
    situationAdjustedEachStep = eachStep;
}

void TF_DigitacaoPedidoDetalhe::endSituationWait(bool adjust)
{
    // Ended before the call below, which would otherwise only note the request again. The exchange
    // reads and clears the note in one step, so a request is dropped for good when adjust is
    // false.
    m_situationWaits = false;
    if (std::exchange(m_situationAsked, false) && adjust)
        AjustaPainelSituacaoCliente();
}

void TF_DigitacaoPedidoDetalhe::AjustaPainelSituacaoCliente()
{
    if (!gbSituacaoCliente)
        return;
    // While the form waits, several requests shrink to one mark, and endSituationWait does the
    // work once at the end.
    if (m_situationWaits && !situationAdjustedEachStep) {
        m_situationAsked = true;
        return;
    }
    const bool botao = B_SolicitaCredito && !B_SolicitaCredito->isHidden();
    // Without the request button the panel gives up the button's height: a hidden button 22 high
    // leaves 35 - 22 = 13, which setPanelHeight raises again if the contents need more. The fixed
    // 22 stands in when there is no button at all.
    setPanelHeight(pnlVencimentos, botao ? 35 : 35 - (B_SolicitaCredito ? B_SolicitaCredito->height() : 22));
    setPanelHeight(pnlSituacao, 116);
    // Comes last because it adds the height the due-date panel has just been given. With the
    // payment panel hidden and the due-date panel at 35, the group asks for 168 + 0 + 35 = 203.
    setPanelHeight(gbSituacaoCliente, 168 + shownHeight(pnlSituacaoPagamento) + shownHeight(pnlVencimentos));
    // The SEFAZ group follows the situation group in the side column's layout.
}

void TF_DigitacaoPedidoDetalhe::AjustaAlturaCabecalho()
{
    if (!Panel_Categoria_Tabela_Condi_Esp)
        return;
    // Hidden panels add nothing. Visible heights of 90 and 30 give 120, which is raised to 170
    // while the SEFAZ group is shown and stays 120 without it.
    int altura = shownHeight(Panel4) + shownHeight(pnlNotaDevolucao) + shownHeight(pnlDataEntrega);
    if (gbConsultaSefaz && !gbConsultaSefaz->isHidden() && altura < 170)
        altura = 170;
    Panel_Categoria_Tabela_Condi_Esp->setMinimumHeight(altura);
    // The panels below the edits stack in the form's layout, which sums the
    // heights of the visible ones itself when it next lays the form out
    // (once, after the show steps or the handler that changed them).
}

bool TF_DigitacaoPedidoDetalhe::PermiteAlterarPedidoCliente()
{
    // Meant for child orders alone: a main order answers false at once. A child order may change
    // the number until it has an authorised invoice, so finding a row below means no.
    if (!MainTable || MainTable->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO_ORIGEM")).isNull())
        return false;
    // The order's own invoices: the header's NOTA_SAIDA counts them, it is no invoice key.
    RulesQuery authorised({QStringLiteral("SELECT 1 FROM KOVRA_MAT.NOTA_SAIDA N, KOVRA_NFE.NOTA_FISCAL F"),
                           QStringLiteral(" WHERE F.SEQUENCIAL_NOTA = N.SEQUENCIAL_NOTA_SAIDA"),
                           QStringLiteral("   AND F.TIPO_DOCUMENTO = 1"), QStringLiteral("   AND F.SITUACAO = 'A'"),
                           QStringLiteral("   AND N.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO")});
    authorised.field(QStringLiteral("SEQUENCIAL_PEDIDO"), MainTable->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")));
    return !authorised.open();
}

void TF_DigitacaoPedidoDetalhe::HabilitaDataEntrega()
{
    if (!AdrockDBDateTimeEdit1 || !CheckBox1)
        return;
    const bool marcado = CheckBox1->isChecked();
    // The date field follows the tick in both its enabled state and its colour.
    setFieldState(AdrockDBDateTimeEdit1, marcado);
    // Removing the tick also removes the date. The header must be in edit or insert state to take
    // the change, and a date already empty is left alone so the header is not changed for nothing.
    if (!marcado && MainTable
        && (MainTable->state() == DatasetState::Edit || MainTable->state() == DatasetState::Insert)
        && !MainTable->fieldByName(QStringLiteral("DATA_ENTREGA")).isNull())
        MainTable->fieldByName(QStringLiteral("DATA_ENTREGA")).clear();
}
