// Indirect export: an item of an export order sold through a trading company
// names the entry notes whose goods it exports; their quantities must add up
// to the item's quantity before the item is saved or the dialog closed.

#include "U_DigitacaoPedidoDetalheProduto.h"

#include "ItemDialogSql.h"
#include "U_DigitacaoPedidoDetalheProdutoExportacao.h"

#include "framework/FuncoesBanco.h"
#include "orders/OrderSeams.h"
#include "platform/core/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBRadioGroup.h"
#include "platform/ui/MessageService.h"

#include <QGroupBox>
#include <QSignalBlocker>
#include <QLabel>
#include <QTabWidget>

namespace {

// A null field counts as 0, so a blank weight or quantity can go into sums and comparisons without
// a check of its own.
Decimal valorDecimal(const Field &field)
{
    return field.isNull() ? Decimal() : field.asDecimal();
}

bool emEdicao(const Query &q)
{
    return q.state() == DatasetState::Edit || q.state() == DatasetState::Insert;
}

} // namespace

// Starts from hidden and reveals in steps, so each early return leaves a consistent state: a
// category with SUB_OPERACAO "EXP" gets the tab, and one that also has VENDA_EXPORTACAO_INDIRETA
// at 1 gets the group of entry notes. validaQuantidadeExpIndireta later reads these two
// visibilities as its condition, so changing them here also changes when the quantities are
// checked.
void TF_DigitacaoPedidoDetalheProduto::ConfiguraExportacao()
{
    // Hiding or showing the tab is no change of tab by the user.
    const QSignalBlocker semTroca(PageControl1);
    const int aba = PageControl1->indexOf(TabSheetExport);
    PageControl1->setTabVisible(aba, false);
    GroupBoxExp->hide();
    // Null or 0 goes on to the category; another number leaves both the tab and the group hidden.
    if (!ConfigKovra(QStringLiteral("UTILIZA_EXPORTACAO")).isNull()
        && ConfigKovra(QStringLiteral("UTILIZA_EXPORTACAO")).toLongLong() != 0)
        return;
    ItemDialogSql categoriaSql({QStringLiteral("SELECT SUB_OPERACAO, NVL(VENDA_EXPORTACAO_INDIRETA,0) VENDA_EXPORTACAO_INDIRETA"),
                                QStringLiteral("  FROM KOVRA_VEN.CATEGORIA_PEDIDO"),
                                QStringLiteral(" WHERE SEQUENCIAL_CATEGORIA_PEDIDO = :SEQUENCIAL_CATEGORIA_PEDIDO")});
    Query &categoria =
        categoriaSql
            .bind(QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO"), cabecalho().fieldByName(QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO")).value())
            .open();
    if (categoria.isEmpty() || categoria.fieldByName(QStringLiteral("SUB_OPERACAO")).asString() != QLatin1String("EXP"))
        return;
    PageControl1->setTabVisible(aba, true);
    if (valorDecimal(categoria.fieldByName(QStringLiteral("VENDA_EXPORTACAO_INDIRETA"))) != Decimal(1))
        return;
    GroupBoxExp->show();
    // The dialog may be activated while its reference sub-dialog shows (the
    // activation of its own showing can come late): a reference being typed
    // there keeps its row, which reloading would drop and leave the typing to
    // another reference.
    if (!emEdicao(*Q_ItemPedidoExportacao)) {
        // The query is closed before its parameter changes and then reopened, so the list holds
        // the notes of the current item and not those of the item shown before.
        Q_ItemPedidoExportacao->close();
        Q_ItemPedidoExportacao->paramByName(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"))
            .setValue(item().fieldByName(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO")).value());
        Q_ItemPedidoExportacao->open();
    }
    Query &linha = item();
    // The shipping mode is forced to "B" just while the row is being edited; a row that is merely
    // shown is not put into edit for it, and an equal value is not written again.
    if (emEdicao(linha) && linha.fieldByName(QStringLiteral("MODO_EMBARQUE")).asString() != QLatin1String("B"))
        linha.fieldByName(QStringLiteral("MODO_EMBARQUE")).setValue(QStringLiteral("B"));
    // The click handler is called directly so that whatever depends on the mode follows the value
    // set above; the group is then disabled to keep the user from choosing another one.
    AdrockDBRadioGroup2Click(AdrockDBRadioGroup2);
    AdrockDBRadioGroup2->setEnabled(false);
}

// Takes the first weight that is not 0: the item's PESO_MEDIO in the dataset, then
// PESO_MEDIO_ESTOQUE of the stored item, then the product's PESO_LIQUIDO. NULLIF turns a stored 0
// into null so that NVL passes on to the product. The last two need the item's row in the table,
// so an item not yet saved finds no weight there.
Decimal TF_DigitacaoPedidoDetalheProduto::pesoMedioExportacao()
{
    const Decimal doItem = valorDecimal(item().fieldByName(QStringLiteral("PESO_MEDIO")));
    if (!doItem.isZero())
        return doItem;
    return ItemDialogSql({QStringLiteral("SELECT NVL(NULLIF(I.PESO_MEDIO_ESTOQUE,0), P.PESO_LIQUIDO)"),
                          QStringLiteral("  FROM KOVRA_VEN.ITEM_PEDIDO I"),
                          QStringLiteral("  JOIN KOVRA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO"),
                          QStringLiteral(" WHERE I.SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO")})
        .bind(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"), item().fieldByName(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO")).value())
        .decimal();
}

// Compares the stored export quantities (E) with the item's quantity in kilos (Q) and aborts the
// caller's action when they differ. An item of 10 units at 2.5 needs 25; notes adding up to 24
// give D = -1 and the "menor" message.
void TF_DigitacaoPedidoDetalheProduto::validaQuantidadeExpIndireta()
{
    // isHidden is asked of the group, not isVisible, because a widget on a tab page that is not
    // current is not visible even when it was shown. A header with FECHADO other than 0 is not
    // checked.
    if (!PageControl1->isTabVisible(PageControl1->indexOf(TabSheetExport)) || GroupBoxExp->isHidden()
        || valorDecimal(cabecalho().fieldByName(QStringLiteral("FECHADO"))) != Decimal())
        return;
    Query &linha = item();
    // Either sign is enough for kilos: the radio group's second choice or the row's own type "P".
    const bool quilos = dbRgTipoUnidadeMedida->itemIndex() == 1
                        || linha.fieldByName(QStringLiteral("TIPO_UNIDADE_MEDIDA")).asString() == QLatin1String("P");
    const Decimal Q = quilos ? valorDecimal(linha.fieldByName(QStringLiteral("QUANTIDADE")))
                             : valorDecimal(linha.fieldByName(QStringLiteral("QUANTIDADE_ITEM"))) * pesoMedioExportacao();
    // The sum is read from the table and not from the open list, so it counts what has been
    // stored; an item without notes gives 0.
    const Decimal E =
        ItemDialogSql({QStringLiteral("SELECT NVL(ROUND(SUM(QUANTIDADE_EXPORTADA),3),0) FROM KOVRA_VEN.ITEM_PEDIDO_EXPORTACAO"),
                       QStringLiteral(" WHERE SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO")})
            .bind(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"), linha.fieldByName(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO")).value())
            .decimal();
    const Decimal D = E - Q;
    if (D.isZero())
        return;
    showMessage(QString::fromUtf8("Atenção! Na aba exportação, a quantidade informada que será exportada ")
                    + (D > Decimal() ? QStringLiteral("está maior que") : QStringLiteral("está menor que"))
                    + QString::fromUtf8(" a quantidade do item do Pedido! Quantidade exportada:") + textoNumero(E)
                    + QStringLiteral(", Quantidade do pedido:") + textoNumero(Q) + QStringLiteral(".  Por Favor verifique!"),
                QString(), MessageIcon::Error);
    // The focus is placed before abortAction, since nothing after that call would run.
    FocaEditAposMensagem();
    abortAction();
}

// Adding, changing and deleting keep the same order: gravaItemAntes, the sub-dialog on the shared
// dataset, then a refresh so the list shows what the table now holds.
void TF_DigitacaoPedidoDetalheProduto::btnincluiNEEXPClick(QObject *)
{
    gravaItemAntes();
    try {
        m_exportacao->NovoRegistro(*Q_ItemPedidoExportacao);
    } catch (...) {
        // A failed entry also reloads the list, so no half-entered row stays in it, and the error
        // then goes on to the caller.
        Q_ItemPedidoExportacao->refresh();
        throw;
    }
    Q_ItemPedidoExportacao->refresh();
}

void TF_DigitacaoPedidoDetalheProduto::btnAlteraItemExpClick(QObject *)
{
    // Tested before gravaItemAntes, so a click with no row to change does not save the item
    // either.
    if (!Q_ItemPedidoExportacao->isActive() || Q_ItemPedidoExportacao->isEmpty())
        return;
    gravaItemAntes();
    m_exportacao->AlteraRegistro(*Q_ItemPedidoExportacao);
    Q_ItemPedidoExportacao->refresh();
}

void TF_DigitacaoPedidoDetalheProduto::btnexcluiItemExpClick(QObject *)
{
    if (!Q_ItemPedidoExportacao->isActive() || Q_ItemPedidoExportacao->isEmpty())
        return;
    gravaItemAntes();
    m_exportacao->ExcluiRegistro(*Q_ItemPedidoExportacao, true);
    Q_ItemPedidoExportacao->refresh();
}

// Fills the two labels of the export tab with the quantity the notes have to reach, worked out
// much as validaQuantidadeExpIndireta does it. Changing the tab can save the item on the way.
void TF_DigitacaoPedidoDetalheProduto::PageControl1Change()
{
    Query &linha = item();
    // In kilos the quantity is shown as it stands and no weight is needed.
    if (dbRgTipoUnidadeMedida->itemIndex() == 1) {
        lblpesoexpr->setText(QStringLiteral("Quilos"));
        lblQuantExpt->setText(textoNumero(valorDecimal(linha.fieldByName(QStringLiteral("QUANTIDADE")))));
        return;
    }
    lblpesoexpr->setText(QStringLiteral("Unidade"));
    Decimal peso = valorDecimal(linha.fieldByName(QStringLiteral("PESO_MEDIO")));
    const QString tipo = linha.fieldByName(QStringLiteral("TIPO_UNIDADE_MEDIDA")).asString();
    if ((tipo == QLatin1String("U") || tipo == QLatin1String("UN")) && peso.isZero()) {
        // The stored item's average weight is read: a new or changed item is
        // saved first.
        if (emEdicao(linha)) {
            // After the save the row is put back into edit so the user can go on typing, and the
            // type is written again as "U", which also turns "UN" into "U".
            Grava();
            linha.edit();
            linha.fieldByName(QStringLiteral("TIPO_UNIDADE_MEDIDA")).setValue(QStringLiteral("U"));
        }
        peso = pesoMedioExportacao();
    }
    // With 12 in QUANTIDADE_ITEM and a weight of 1.85 the label shows 22.2; a weight still at 0
    // shows 0.
    lblQuantExpt->setText(textoNumero(valorDecimal(linha.fieldByName(QStringLiteral("QUANTIDADE_ITEM"))) * peso));
}
