/*
 * Lets the user tick candidate pallets and reserves them until the item's missing units are
 * covered. The query sums the candidate boxes of each pallet, and the save walks the rows in the
 * query's order, counting the missing units down. reserva() does the inserts; B_GravaClick asks
 * first and afterwards refreshes the item dialog and closes, on success and on failure alike.
 */
#include "U_DigitacaoPedidoDetalheReservaPallet.h"

#include "ItemDialogSql.h"
#include "U_DigitacaoPedidoDetalheProduto.h"

#include "platform/core/Decimal.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ModalResult.h"
#include "platform/ui/SpeedButton.h"

TF_DigitacaoPedidoDetalheReservaPallet *F_DigitacaoPedidoDetalheReservaPallet = nullptr;

TF_DigitacaoPedidoDetalheReservaPallet::TF_DigitacaoPedidoDetalheReservaPallet(QObject *owner)
    : TCF_DigitacaoPedidoDetalheReserva(owner, QStringLiteral("ID_PALLET"), QStringLiteral("TO_CHAR(ID_PALLET)"))
{
    setObjectName(QStringLiteral("F_DigitacaoPedidoDetalheReservaPallet"));
    setWindowTitle(QString::fromUtf8("Detalhe - Seleção de Pallet"));
    B_Pesquisa->setText(QStringLiteral("&Pesquisar Pallet"));
    // The rows are groups of boxes, so a condition on a group must follow GROUP BY; HAVING 1 = 1
    // drops no group and gives further conditions a clause to join with AND. The summed QUANTIDADE
    // is what reserva() takes as the pallet's units.
    defineSql({QStringLiteral("SELECT '0' SELECIONADO, ID_PALLET, CAMARA, ENDERECO, MIN(DATA_PRODUCAO) DATA_PRODUCAO,"),
               QStringLiteral("       MIN(DATA_VALIDADE) DATA_VALIDADE, SUM(QUANTIDADE) QUANTIDADE"),
               QStringLiteral("  FROM ") + caixasCandidatas() + QStringLiteral(" X"),
               QStringLiteral(" GROUP BY ID_PALLET, CAMARA, ENDERECO"), QStringLiteral("HAVING 1 = 1")},
              QStringLiteral(" ORDER BY DATA_PRODUCAO, ENDERECO, ID_PALLET"));
    grd_Selecao->addColumn(QStringLiteral("SELECIONADO"), QString());
    grd_Selecao->addColumn(QStringLiteral("ID_PALLET"), QStringLiteral("Pallet"));
    grd_Selecao->addColumn(QStringLiteral("CAMARA"), QString::fromUtf8("Câmara"));
    grd_Selecao->addColumn(QStringLiteral("ENDERECO"), QString::fromUtf8("Endereço"));
    grd_Selecao->addColumn(QStringLiteral("DATA_PRODUCAO"), QString::fromUtf8("Menor Data Produção"));
    grd_Selecao->addColumn(QStringLiteral("DATA_VALIDADE"), QStringLiteral("Menor Data Validade"));
    grd_Selecao->addColumn(QStringLiteral("QUANTIDADE"), QString::fromUtf8("Disponível"));
}

void TF_DigitacaoPedidoDetalheReservaPallet::B_GravaClick(QObject *)
{
    if (showMessage(QString::fromUtf8("Deseja incluir os Pallet's selecionados na reserva?"), QString(),
                    MessageIcon::Confirmation, MessageButtons::YesNo)
        != ModalResult::Yes)
        return;
    // Whatever happens, the item dialog shows what was reserved and the
    // picker closes; a failure then goes on to the error window.
    try {
        reserva();
    } catch (...) {
        try {
            // Some pallets may have been reserved before the failure, so the figures are reread
            // here too.
            m_item->AtualizaDadosReserva();
        } catch (...) {
            // The reservation's own failure is the one to report.
        }
        close();
        // The inner handler has ended, so this rethrows the exception of reserva(), not one from
        // the refresh.
        throw;
    }
    m_item->AtualizaDadosReserva();
    close();
}

// With 10 units missing and ticked pallets of 6 and 8, the first is reserved for 6 and leaves 4,
// the second for 4; the count then falls to 4 - 8 = -4 and the walk ends.
void TF_DigitacaoPedidoDetalheReservaPallet::reserva()
{
    // Zero or less means nothing is inserted.
    qint64 R = m_item->QuantidadeFaltante();
    const QVariant item = m_item->item().fieldByName(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO")).value();
    for (Q_Selecao->first(); !Q_Selecao->eof() && R > 0; Q_Selecao->next()) {
        if (Q_Selecao->fieldByName(QStringLiteral("SELECIONADO")).asString() != QLatin1String("1"))
            continue;
        const Decimal quantidade = Q_Selecao->fieldByName(QStringLiteral("QUANTIDADE")).asDecimal();
        const Decimal reservada = quantidade <= Decimal(R) ? quantidade : Decimal(R);
        ItemDialogSql({QStringLiteral("INSERT INTO KOVRA_VEN.ITEM_RESERVA_PALLET (SEQUENCIAL_ITEM_PEDIDO, ID_PALLET,"),
                       QStringLiteral("  DATA_RESERVA, USUARIO_RESERVA, QUANTIDADE_RESERVADA)"),
                       QStringLiteral("VALUES (:SEQUENCIAL_ITEM_PEDIDO, :ID_PALLET, SYSDATE, USER, :QUANTIDADE_RESERVADA)")})
            .bind(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"), item)
            .bind(QStringLiteral("ID_PALLET"), Q_Selecao->fieldByName(QStringLiteral("ID_PALLET")).value())
            .bind(QStringLiteral("QUANTIDADE_RESERVADA"), reservada)
            .exec();
        // The pallet's whole quantity is taken off, rounded as QuantidadeFaltante() rounds; when
        // less was reserved the count drops below zero, which ends the loop.
        R -= *quantidade.rounded(0, Decimal::Rounding::HalfEven).units64();
    }
}
