#pragma once

// What the order detail reads of the item dialog (TF_DigitacaoPedidoDetalheProduto)
// while an item is saved: the figures the dialog worked out, the stock row of
// the product, its checks, and where it puts the focus after a refusal.
//
// The dialog lives in a module above the order forms, so the detail never
// includes it: the dialog implements this interface and owns a
// CurrentOrderItemDialog::Registration while it is open (it exists only
// during one item action). The detail's item events ask find(): with no
// dialog open (an item written by code) they skip what needs the dialog, as
// they do when the dialog's global is nil.

#include "OrderSeams.h"

#include "platform/core/Decimal.h"

#include <QString>

class OrderItemDialogSeam
{
public:
    // The edits the detail may focus after a refusal.
    enum class Edit {
        Codigo_Produto,
        DBEdit2,  // QUANTIDADE
        DBEdit3,  // unit price
        DBEdit6,  // invoicing unit
        DBEdit10, // auxiliary quantity
        edtItemPedidoCliente,
        edtCodigoProdutoCliente,
    };

    virtual ~OrderItemDialogSeam() = default;

    // The caption of the average label lbMedia (thousands separators included).
    virtual QString lbMediaCaption() const = 0;
    // Pieces estimated for a weight item; weight estimated for a unit item;
    // average stock weight per unit; the item's quantity when the dialog opened.
    virtual int MediaQuantidade() const = 0;
    virtual Decimal MediaPeso() const = 0;
    virtual Decimal xPeso() const = 0;
    virtual Decimal Quantidade() const = 0;
    // Unit chosen on the general tab; 1 when the invoicing-criterion tab is in use.
    virtual QString vUnidadeMedida() const = 0;
    virtual int vVisualizaCriterioFat() const = 0;
    // The form's Visible.
    virtual bool isDialogVisible() const = 0;

    // The stock row of the product being typed (Q_Estoque_venda): false when
    // the query has no row.
    virtual bool hasStockRow() const = 0;
    virtual Decimal DISPONIVEL_CAIXA() const = 0;
    virtual Decimal DISPONIVEL_PESO() const = 0;

    // Raises an Error when the quantity falls below what is already expedited.
    virtual void VerificaExpedicao() = 0;
    // The session user's commission right for the value (shows its own message).
    virtual bool ValidaPermissaoUsuario(const Decimal &value) = 0;
    // The checks of the price table chosen in the dialog (abort on a refusal).
    virtual bool validaTabelaPrecoItem() = 0;
    // The focus after a refusal: product code while inserting, quantity while changing.
    virtual void FocaEditAposMensagem() = 0;
    // Focuses one edit when it can take the focus.
    virtual void focusEdit(Edit edit) = 0;
};

using CurrentOrderItemDialog = CurrentSeam<OrderItemDialogSeam>;

template <>
QString CurrentSeam<OrderItemDialogSeam>::missingText();
template <>
OrderItemDialogSeam *&CurrentSeam<OrderItemDialogSeam>::slot();
