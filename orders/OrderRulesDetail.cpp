/*
 * Lets the header's before-post checks question and steer the order form without knowing its
 * widgets. Each answer is read from the live form when asked and nothing is cached here, so it
 * reflects what the user sees at that moment. Calls in the other direction move the focus after a
 * refusal, set the category flag or show the SEFAZ state.
 */
#include "OrderRulesDetail.h"

#include "OrderRecord.h"
#include "U_DigitacaoPedidoDetalhe.h"

#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBCheckBox.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/SpeedButton.h"

#include <QCheckBox>
#include <QLabel>
#include <QPalette>
#include <QTabWidget>

namespace {

bool shown(const QWidget *w)
{
    // isHidden tells whether the control itself was hidden, not whether it is on screen now: one
    // that sits on a tab page in the background still counts as shown.
    return w && !w->isHidden();
}

void focusIfYouCan(QWidget *w)
{
    if (w && w->isEnabled() && w->focusPolicy() != Qt::NoFocus)
        w->setFocus();
}

} // namespace

void OrderRulesDetail::focusAfterRefusal(FocusTarget target)
{
    switch (target) {
    case FocusTarget::Category:
        focusIfYouCan(m_form.DBEdit3);
        break;
    case FocusTarget::SalesTeam:
        focusIfYouCan(m_form.dbEquipeVenda);
        break;
    case FocusTarget::Agent:
        if (m_form.DBEdit1 && m_form.DBEdit1->isEnabled())
            focusIfYouCan(m_form.DBEdit1);
        else
            focusIfYouCan(m_form.PageControl1);
        break;
    case FocusTarget::SpeciesUnlocked:
        if (m_form.DBEdit11) {
            // Enabled before the focus is asked for, since focusIfYouCan passes over a disabled
            // control.
            m_form.DBEdit11->setEnabled(true);
            QPalette palette = m_form.DBEdit11->palette();
            palette.setColor(QPalette::Base, Qt::white);
            m_form.DBEdit11->setPalette(palette);
            focusIfYouCan(m_form.DBEdit11);
        }
        break;
    case FocusTarget::ExportPort:
        // The page comes to the front first, so that the focus lands on a field the user can see.
        if (m_form.PageControl1 && m_form.Tab_Exp)
            m_form.PageControl1->setCurrentWidget(m_form.Tab_Exp);
        focusIfYouCan(m_form.DBEdit14);
        break;
    case FocusTarget::ReturnNote:
        focusIfYouCan(m_form.DBNotaDevolucao);
        break;
    case FocusTarget::DeliveryDate:
        if (m_form.CheckBox1)
            m_form.CheckBox1->setChecked(true);
        focusIfYouCan(m_form.AdrockDBDateTimeEdit1);
        break;
    }
}

bool OrderRulesDetail::reservedNumberPanelVisible() const
{
    return m_form.numeroReservadoVisivel();
}

bool OrderRulesDetail::priceTableChoosable() const
{
    return m_form.B_TabelaPreco && m_form.B_TabelaPreco->isEnabled();
}

bool OrderRulesDetail::speciesFromClient() const
{
    return m_form.especie_pagamento_cliente != 0;
}

bool OrderRulesDetail::UltrapassouLimiteCredito()
{
    // Zero pending asks about the order as it stands, and false keeps the check from putting the
    // item row into edit to store the available credit.
    return m_form.UltrapassouLimiteCredito(Decimal(0), false);
}

bool OrderRulesDetail::UltrapassouLimitePedido()
{
    return m_form.UltrapassouLimitePedido(Decimal(0));
}

Decimal OrderRulesDetail::promocionalAte() const
{
    return m_form.promocional_ate;
}

Decimal OrderRulesDetail::especialAte() const
{
    return m_form.especial_ate;
}

Decimal OrderRulesDetail::financeiroAte() const
{
    return m_form.financeiro_ate;
}

QVariant OrderRulesDetail::chosenDeliveryPlace() const
{
    // The combo shows the header's place: not built yet, the header's field is its key.
    const DBLookupComboBox *combo = m_form.DBLookupComboBox2.ifBuilt();
    // ifBuilt asks for the combo without creating it.
    const QVariant key = combo ? combo->keyValue()
                               : m_form.MainTable->fieldByName(QStringLiteral("SEQUENCIAL_LOCAL_ENTREGA")).value();
    if (key.isNull() || !m_form.Q_LocalEntrega || !m_form.Q_LocalEntrega->isActive())
        return QVariant();
    // The key above just decides whether a place is chosen; the value returned is that of the row
    // the dataset stands on.
    return m_form.Q_LocalEntrega->fieldByName(QStringLiteral("SEQUENCIAL_LOCAL_ENTREGA")).value();
}

void OrderRulesDetail::setCategoriaOk(bool ok)
{
    m_form.Categoria_OK = ok;
}

bool OrderRulesDetail::changingItem() const
{
    return m_form.modifica_item;
}

bool OrderRulesDetail::exportTabVisible() const
{
    if (!m_form.PageControl1 || !m_form.Tab_Exp)
        return false;
    const int index = m_form.PageControl1->indexOf(m_form.Tab_Exp);
    // indexOf gives -1 when the page is not in the tab control, and that counts as not visible.
    return index >= 0 && m_form.PageControl1->isTabVisible(index);
}

bool OrderRulesDetail::hasItems() const
{
    return m_form.Q_Item_Pedido && m_form.Q_Item_Pedido->isActive() && !m_form.Q_Item_Pedido->isEmpty();
}

bool OrderRulesDetail::ativaConsultaSEFAZ(qint64 categoria)
{
    return m_form.ativaConsultaSEFAZ(categoria);
}

void OrderRulesDetail::showSefazStamp(const QString &stamp)
{
    // The empty test protects at(0), which needs at least one character. The label uses the first
    // character, while the button below needs the whole stamp to be N.
    if (m_form.txtSituacaoConsultaSefaz)
        m_form.txtSituacaoConsultaSefaz->setText(stamp.isEmpty() ? QString() : sefazStampText(stamp.at(0)));
    if (m_form.btnHabilitaPedido)
        m_form.btnHabilitaPedido->setEnabled(stamp == QStringLiteral("N"));
}

bool OrderRulesDetail::returnNotePanelVisible() const
{
    return shown(m_form.pnlNotaDevolucao);
}
