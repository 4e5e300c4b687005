#pragma once

// The forms the order screens open but other modules build: the item
// dialog, the cut dialogs, cancellation, move, print, stock balance, the
// loading-list forms, price release, credit requests and the card-payment
// history.
//
// Those modules sit above this one, so the order forms cannot create them
// directly. Each form's module installs one function here when the library
// loads (as the sales summary's order opener is installed); the order forms
// call the entry. An entry nobody installed raises "<form> não está
// disponível." and opens nothing. The functions read the order through the
// seams of OrderSeams.h.

#include "platform/core/Errors.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <QtGlobal>

#include <functional>
#include <utility>

class Form;
struct TLiberacaoTelaPedido;

// One installable entry: a name for the error text and the function.
template <typename Signature>
class DialogEntry;

template <typename... Args>
class DialogEntry<void(Args...)>
{
public:
    using Function = std::function<void(Args...)>;

    explicit DialogEntry(QString caption) : m_caption(std::move(caption)) {}
    DialogEntry(const DialogEntry &) = delete;
    DialogEntry &operator=(const DialogEntry &) = delete;

    // Replaces what was installed; an empty function uninstalls.
    void install(Function function) { m_function = std::move(function); }
    void uninstall() { m_function = nullptr; }
    bool installed() const { return bool(m_function); }
    const QString &caption() const { return m_caption; }

    // Opens the form; raises Error when nothing is installed.
    void operator()(Args... args) const
    {
        if (!m_function)
            throw Error(m_caption + QStringLiteral(" não está disponível."));
        m_function(std::forward<Args>(args)...);
    }

private:
    QString m_caption;
    Function m_function;
};

namespace OrderDialogs {

// What the order detail asks of the item dialog.
enum class ItemAction {
    New,     // a new row is inserted and the dialog shown modally
    Change,  // the current row is put into edit and the dialog shown modally
    Delete,  // the dialog is not shown: the current row is deleted after the question
};

// Which loading-list form the order list opens: the plain one, or the one of
// companies that number orders in loading order.
enum class LoadingListForm { Plain, LoadingOrder };

// Item dialog (TF_DigitacaoPedidoDetalheProduto) over the detail's item rows.
DialogEntry<void(Form &owner, ItemAction action)> &itemDialog();
// Product-cuts list of the order (TF_DigitacaoPedidoListaCortesProdutos).
DialogEntry<void(Form &owner)> &cutList();
// Cut of the current item (TF_DigitacaoPedidoCorteProduto).
DialogEntry<void(Form &owner)> &cutItem();
// Cancellation of one order (TF_DigitacaoPedidoCancelamento), created without owner.
DialogEntry<void(qint64 sequencialPedido)> &cancellation();
// Move of the list's chosen order to another company, or its undo
// (TF_DigitacaoPedidoMover).
DialogEntry<void(Form &owner, bool vDesfazer)> &move();
// Order print (TF_DigitacaoPedidoParametroRelatorio) of the orders in key list 2.
DialogEntry<void(Form &owner)> &print();
// Stock balance (TF_DigitacaoPedidoConsultaSaldo).
DialogEntry<void(Form &owner)> &stockBalance();
// Loading lists (TF_AdicionaPedidoRomaneio / TF_AdicionaPedidoRomaneioCarregamento):
// vFiltro_digitacao_pedido is 'R' or 'E'; filterShownOrders limits the forms'
// order queries to key list 2 (the orders the list shows).
DialogEntry<void(Form &owner, LoadingListForm form, const QString &vFiltro_digitacao_pedido,
                 bool filterShownOrders)> &
loadingLists();
// Price release (F_LiberacaoPreco and its detail) for the order's company:
// opens the release idLiberacao (0: a new one), prefilled from the order item
// when dados is given.
DialogEntry<void(Form &owner, qint64 codigoEmpresa, qint64 idLiberacao, const TLiberacaoTelaPedido *dados)> &
priceRelease();
// Credit-limit change request for a client (DadosCliente) with its origin ("PD")
// and the order's category (null when none), whose tolerance the balance counts.
DialogEntry<void(qint64 codigoCliente, const QString &origem, const QVariant &categoria)> &creditRequest();

// The order a child-order distribution's delivery dates are set for.
struct DeliveryDatesOrder
{
    double SequencialPedidoOrigem = 0;
    QDate DataEmissaoPedidoOrigem;
    double CodigoClienteOrigem = 0;
    QString NomeClienteOrigem;
    bool PossuiDistribuicao = false; // quantities are distributed already
};
// Store selection of the detail's network distribution (TF_DigitacaoPedidoDetalhesRedeLojas).
DialogEntry<void(Form &owner)> &storeSelection();
// Delivery dates of a child-order distribution (TF_DigitacaoPedidoDetalheDistribuicaoFilho).
DialogEntry<void(Form &owner, const DeliveryDatesOrder &order)> &deliveryDates();
// Card-transaction history of an order (TF_HistoricoTransacaoPagamento), owned by owner.
DialogEntry<void(Form &owner, qint64 sequencialPedido)> &paymentHistory();

} // namespace OrderDialogs
