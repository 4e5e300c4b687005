/*
 * Lets the user tick candidate boxes and reserves them for the item open in the item dialog. The
 * constructor gives the base picker its query and grid columns. Saving walks the ticked rows,
 * inserts one reservation per box through ItemDialogSql, then has the item dialog reread its lists
 * before the picker closes. The item's key comes from that dialog through m_item, which must be
 * set before the save.
 */
#include "U_DigitacaoPedidoDetalheReservaCaixa.h"

#include "ItemDialogSql.h"
#include "U_DigitacaoPedidoDetalheProduto.h"

#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ModalResult.h"
#include "platform/ui/SpeedButton.h"

TF_DigitacaoPedidoDetalheReservaCaixa *F_DigitacaoPedidoDetalheReservaCaixa = nullptr;

TF_DigitacaoPedidoDetalheReservaCaixa::TF_DigitacaoPedidoDetalheReservaCaixa(QObject *owner)
    : TCF_DigitacaoPedidoDetalheReserva(owner, QStringLiteral("ID_LOTE_ENTRADA"), QStringLiteral("NUMERO_CAIXA"))
{
    setObjectName(QStringLiteral("F_DigitacaoPedidoDetalheReservaCaixa"));
    setWindowTitle(QString::fromUtf8("Detalhe - Seleção de Caixas"));
    B_Pesquisa->setText(QStringLiteral("&Pesquisar Caixa"));
    // Each row starts unticked through the constant '0'. WHERE 1 = 1 drops no row and leaves a
    // clause that further conditions can join with AND; the ORDER BY is passed apart, so it can
    // stay last.
    defineSql({QStringLiteral("SELECT '0' SELECIONADO, ID_LOTE_ENTRADA, NUMERO_CAIXA, ID_PALLET, CAMARA, ENDERECO,"),
               QStringLiteral("       DATA_PRODUCAO, DATA_VALIDADE"),
               QStringLiteral("  FROM ") + caixasCandidatas() + QStringLiteral(" X"), QStringLiteral(" WHERE 1 = 1")},
              QStringLiteral(" ORDER BY DATA_PRODUCAO, ENDERECO, ID_LOTE_ENTRADA"));
    grd_Selecao->addColumn(QStringLiteral("SELECIONADO"), QString());
    grd_Selecao->addColumn(QStringLiteral("NUMERO_CAIXA"), QStringLiteral("Caixa"));
    grd_Selecao->addColumn(QStringLiteral("ID_PALLET"), QStringLiteral("Pallet"));
    grd_Selecao->addColumn(QStringLiteral("CAMARA"), QString::fromUtf8("Câmara"));
    grd_Selecao->addColumn(QStringLiteral("ENDERECO"), QString::fromUtf8("Endereço"));
    grd_Selecao->addColumn(QStringLiteral("DATA_PRODUCAO"), QString::fromUtf8("Data Produção"));
    grd_Selecao->addColumn(QStringLiteral("DATA_VALIDADE"), QStringLiteral(" Data Validade"));
}

void TF_DigitacaoPedidoDetalheReservaCaixa::B_GravaClick(QObject *)
{
    if (showMessage(QString::fromUtf8("Deseja incluir as Caixas selecionados na reserva?"), QString(),
                    MessageIcon::Confirmation, MessageButtons::YesNo)
        != ModalResult::Yes)
        return;
    const QVariant item = m_item->item().fieldByName(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO")).value();
    for (Q_Selecao->first(); !Q_Selecao->eof(); Q_Selecao->next()) {
        // The tick is the text 1, against the '0' of the query. With nothing ticked no row is
        // inserted, yet the picker still closes.
        if (Q_Selecao->fieldByName(QStringLiteral("SELECIONADO")).asString() != QLatin1String("1"))
            continue;
        // A box reservation carries no quantity, unlike a pallet's.
        ItemDialogSql({QStringLiteral("INSERT INTO KOVRA_VEN.ITEM_RESERVA_CAIXA (SEQUENCIAL_ITEM_PEDIDO, ID_LOTE_ENTRADA,"),
                       QStringLiteral("  DATA_RESERVA, USUARIO_RESERVA)"),
                       QStringLiteral("VALUES (:SEQUENCIAL_ITEM_PEDIDO, :ID_LOTE_ENTRADA, SYSDATE, USER)")})
            .bind(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"), item)
            .bind(QStringLiteral("ID_LOTE_ENTRADA"), Q_Selecao->fieldByName(QStringLiteral("ID_LOTE_ENTRADA")).value())
            .exec();
    }
    m_item->AtualizaDadosReserva();
    close();
}
