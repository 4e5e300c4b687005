/*
 * Holds the single instance of the entries through which the order forms open dialogs built by
 * other modules. The macro turns a function name, call signature and caption into an accessor that
 * returns a reference to its own static entry, so an installer and a later caller reach the same
 * object. The entry is built on the first call, which lets another module install its function
 * during its own start-up without depending on initialisation order between source files.
 */
#include "OrderDialogs.h"

namespace OrderDialogs {

// Each entry is named by the form's caption, as the user knows it.
#define KOVRA_DIALOG_ENTRY(function, signature, caption)                                                     \
    DialogEntry<signature> &function()                                                                     \
    {                                                                                                      \
        static DialogEntry<signature> entry{QStringLiteral(caption)};                                      \
        return entry;                                                                                      \
    }

// Commas inside the signature's parentheses do not split the macro arguments. The caption carries
// its article because it starts the error sentence, as in "O romaneio não está disponível."
KOVRA_DIALOG_ENTRY(itemDialog, void(Form &, ItemAction), "O detalhe de itens do pedido")
KOVRA_DIALOG_ENTRY(cutList, void(Form &), "A lista de cortes de produtos")
KOVRA_DIALOG_ENTRY(cutItem, void(Form &), "O corte de produto")
KOVRA_DIALOG_ENTRY(cancellation, void(qint64), "O cancelamento de pedido")
KOVRA_DIALOG_ENTRY(move, void(Form &, bool), "A movimentação de pedido")
KOVRA_DIALOG_ENTRY(print, void(Form &), "A impressão de pedidos")
KOVRA_DIALOG_ENTRY(stockBalance, void(Form &), "A consulta de saldo de estoque")
KOVRA_DIALOG_ENTRY(loadingLists, void(Form &, LoadingListForm, const QString &, bool), "O romaneio")
KOVRA_DIALOG_ENTRY(priceRelease, void(Form &, qint64, qint64, const TLiberacaoTelaPedido *), "A liberação de preço")
KOVRA_DIALOG_ENTRY(creditRequest, void(qint64, const QString &, const QVariant &), "A solicitação de limite de crédito")
KOVRA_DIALOG_ENTRY(storeSelection, void(Form &), "A seleção de lojas da distribuição")
KOVRA_DIALOG_ENTRY(deliveryDates, void(Form &, const DeliveryDatesOrder &), "As entregas da distribuição")
KOVRA_DIALOG_ENTRY(paymentHistory, void(Form &, qint64), "O histórico de transações de pagamento")

#undef KOVRA_DIALOG_ENTRY

} // namespace OrderDialogs
