// Box and pallet reservations of an item: the lists, the "Faltam:" and
// "Total do Ítem:" figures, deleting a reservation and opening the pickers.
// A reservation names a stored item: a new or changed item is saved before a
// picker opens.

#include "U_DigitacaoPedidoDetalheProduto.h"

#include "ItemDialogSql.h"
#include "U_DigitacaoPedidoDetalheReservaCaixa.h"
#include "U_DigitacaoPedidoDetalheReservaPallet.h"

#include "platform/core/Format.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ModalResult.h"

#include <QLabel>

namespace {

// A quantity as an integer, as the figures take it (halves to even).
qint64 inteiro(const Decimal &value)
{
    // A half goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4. The pallet picker rounds the
    // same way when it counts down what is missing, so the two agree.
    return *value.rounded(0, Decimal::Rounding::HalfEven).units64();
}

// The picker gets the dialog through abre() before it is shown, and showModal() holds this call
// until the picker is closed. FormPtr keeps the form for the length of the call.
template <class Picker>
void abrePicker(TF_DigitacaoPedidoDetalheProduto &dialog, Picker *&global)
{
    FormPtr<Picker> picker(createForm(&dialog, global));
    picker->abre(dialog);
    picker->showModal();
}

} // namespace

// Reruns the three reservation queries with the item's key, then works out both figures from the
// fresh rows. The delete buttons and both pickers call it after their changes.
void TF_DigitacaoPedidoDetalheProduto::AtualizaDadosReserva()
{
    const QVariant chave = item().fieldByName(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO")).value();
    for (Query *q : {Q_ReservaPallet, Q_ReservaCaixa, Q_Reserva}) {
        q->close();
        q->paramByName(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO")).setValue(chave);
        q->open();
    }
    // Q_Reserva is open by now, so QuantidadeFaltante() does not call back into this method.
    const qint64 faltam = QuantidadeFaltante();
    // More can be reserved than ordered: 10 ordered and 12 reserved give -2, shown as 0.
    lblFaltamValor->setText(faltam < 1 ? QStringLiteral("0") : formatFloat(QStringLiteral("00"), double(faltam)));
    const Field &quantidade = item().fieldByName(QStringLiteral("QUANTIDADE"));
    lblTotalDoITemValor->setText(
        formatFloat(QStringLiteral("00"), double(quantidade.isNull() ? 0 : inteiro(quantidade.asDecimal()))));
}

qint64 TF_DigitacaoPedidoDetalheProduto::QuantidadeFaltante()
{
    if (!Q_Reserva->isActive())
        AtualizaDadosReserva();
    const Field &quantidade = item().fieldByName(QStringLiteral("QUANTIDADE"));
    const Field &reservado = Q_Reserva->fieldByName(QStringLiteral("TOTAL_RESERVA"));
    // A null total, as a sum over no reservations gives, counts as 0.
    return (quantidade.isNull() ? 0 : inteiro(quantidade.asDecimal())) - (reservado.isNull() ? 0 : inteiro(reservado.asDecimal()));
}

void TF_DigitacaoPedidoDetalheProduto::btnReservaPalletClick(QObject *)
{
    gravaItemAntes();
    // This must follow the save, so that the queries are bound to the key item() holds after it.
    AtualizaDadosReserva();
    abrePicker(*this, F_DigitacaoPedidoDetalheReservaPallet);
}

void TF_DigitacaoPedidoDetalheProduto::btnReservaCaixaClick(QObject *)
{
    gravaItemAntes();
    AtualizaDadosReserva();
    abrePicker(*this, F_DigitacaoPedidoDetalheReservaCaixa);
}

void TF_DigitacaoPedidoDetalheProduto::btnExcluiReservaPalletClick(QObject *)
{
    // An empty list ends here without a question.
    if (Q_ReservaPallet->isEmpty()
        || showMessage(QStringLiteral("Deseja excluir o Pallet da reserva?"), QString(), MessageIcon::Confirmation,
                       MessageButtons::YesNo)
               != ModalResult::Yes)
        return;
    // The row deleted is the list's current one, found by the reservation's own key.
    ItemDialogSql({QStringLiteral("DELETE FROM KOVRA_VEN.ITEM_RESERVA_PALLET WHERE ID_ITEM_RESERVA_PALLET = :ID")})
        .bind(QStringLiteral("ID"), Q_ReservaPallet->fieldByName(QStringLiteral("ID_ITEM_RESERVA_PALLET")).value())
        .exec();
    AtualizaDadosReserva();
}

void TF_DigitacaoPedidoDetalheProduto::btnExcluiReservaCaixaClick(QObject *)
{
    if (Q_ReservaCaixa->isEmpty()
        || showMessage(QStringLiteral("Deseja excluir a Caixa da reserva?"), QString(), MessageIcon::Confirmation,
                       MessageButtons::YesNo)
               != ModalResult::Yes)
        return;
    ItemDialogSql({QStringLiteral("DELETE FROM KOVRA_VEN.ITEM_RESERVA_CAIXA WHERE ID_ITEM_RESERVA_CAIXA = :ID")})
        .bind(QStringLiteral("ID"), Q_ReservaCaixa->fieldByName(QStringLiteral("ID_ITEM_RESERVA_CAIXA")).value())
        .exec();
    AtualizaDadosReserva();
}
