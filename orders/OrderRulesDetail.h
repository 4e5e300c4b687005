#pragma once

// The order detail as the header's before-post checks see it: the form's
// flags, ceilings and credit checks, and the controls they look at or move
// after a refusal. A control the form has not built counts as hidden and
// disabled and takes no focus.

#include "OrderHeaderBeforePost.h"

class TF_DigitacaoPedidoDetalhe;

class OrderRulesDetail : public OrderHeaderDetail
{
public:
    explicit OrderRulesDetail(TF_DigitacaoPedidoDetalhe &form) : m_form(form) {}

    void focusAfterRefusal(FocusTarget target) override;
    bool reservedNumberPanelVisible() const override;
    bool priceTableChoosable() const override;
    bool speciesFromClient() const override;
    bool UltrapassouLimiteCredito() override;
    bool UltrapassouLimitePedido() override;
    Decimal promocionalAte() const override;
    Decimal especialAte() const override;
    Decimal financeiroAte() const override;
    QVariant chosenDeliveryPlace() const override;
    void setCategoriaOk(bool ok) override;
    bool changingItem() const override;
    bool exportTabVisible() const override;
    bool hasItems() const override;
    bool ativaConsultaSEFAZ(qint64 categoria) override;
    void showSefazStamp(const QString &stamp) override;
    bool returnNotePanelVisible() const override;

private:
    TF_DigitacaoPedidoDetalhe &m_form;
};
