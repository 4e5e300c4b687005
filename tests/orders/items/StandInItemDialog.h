#pragma once

#include "orders/OrderItemDialogSeam.h"
#include "platform/core/Decimal.h"

#include <QString>

// The item dialog as the item save chain reads it while a typed row is
// posted: a weight item of 20 kg boxes, no stock row, every check of the
// dialog passed. Registered with CurrentOrderItemDialog::Registration.
class StandInItemDialog : public OrderItemDialogSeam
{
public:
    QString lbMediaCaption() const override { return QStringLiteral("5"); }
    int MediaQuantidade() const override { return 5; }
    Decimal MediaPeso() const override { return Decimal(0); }
    Decimal xPeso() const override { return Decimal(20); }
    Decimal Quantidade() const override { return Decimal(0); }
    QString vUnidadeMedida() const override { return QStringLiteral("P"); }
    int vVisualizaCriterioFat() const override { return 0; }
    bool isDialogVisible() const override { return true; }
    bool hasStockRow() const override { return false; }
    Decimal DISPONIVEL_CAIXA() const override { return Decimal(0); }
    Decimal DISPONIVEL_PESO() const override { return Decimal(0); }
    void VerificaExpedicao() override {}
    bool ValidaPermissaoUsuario(const Decimal &) override { return true; }
    bool validaTabelaPrecoItem() override { return true; }
    void FocaEditAposMensagem() override {}
    void focusEdit(Edit) override {}
};
