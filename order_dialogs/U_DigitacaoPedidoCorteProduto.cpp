/*
 * Cuts a quantity from the order detail's current item and records the cut on the item itself.
 * FormShow adapts the item's number formats and the input's decimals to the unit, and FormDestroy
 * gives the formats back. The button, the menu action and the Enter or Tab key all end in
 * btnCortarProdutoClick, which checks the input, works out the new totals and writes them in one
 * database block that commits itself. The item row and its fields are shared with the order
 * detail, so what is changed on them here is seen there too.
 */
#include "U_DigitacaoPedidoCorteProduto.h"

#include "ReplicationMode.h"

#include "framework/NumEdit.h"
#include "orders/OrderSeams.h"
#include "platform/core/Decimal.h"
#include "platform/core/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBText.h"
#include "platform/ui/HandlerGuard.h"
#include "platform/ui/KeyHandling.h"
#include "platform/ui/LimitedMemo.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/ToolBar.h"

#include <QAction>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>

TF_DigitacaoPedidoCorteProduto *F_DigitacaoPedidoCorteProduto = nullptr;

namespace {

// The three item fields whose display format follows the unit. A name added here is also saved and
// restored, as FormShow and FormDestroy work from this list and the formats saved from it.
const QString kQuantidades[] = {QStringLiteral("QUANTIDADE"), QStringLiteral("QUANTIDADE_ORIGINAL"),
                                QStringLiteral("QUANTIDADE_CORTE")};

// Lets a null quantity count as zero, so an item that has no cut yet can be used in the sums.
Decimal valorDecimal(const Field &field)
{
    return field.isNull() ? Decimal() : field.asDecimal();
}

} // namespace

TF_DigitacaoPedidoCorteProduto::TF_DigitacaoPedidoCorteProduto(QObject *owner) : TF_Single_Form5(owner)
{
    setObjectName(QStringLiteral("F_DigitacaoPedidoCorteProduto"));
    setWindowTitle(QStringLiteral("Cortar Produto do Pedido"));
    resize(560, 330);

    btnCortarProduto = new SpeedButton(QStringLiteral("btnCortarProduto"), QStringLiteral("&Cortar Produto"),
                                       QStringLiteral("Cortar Produto"), this);
    btnCortarProduto->setFixedWidth(100);
    ToolBar1->insertControl(0, btnCortarProduto);
    CortarProduto1 = new QAction(QStringLiteral("Cortar Produto"), this);
    CortarProduto1->setObjectName(QStringLiteral("CortarProduto1"));
    PopupMenu3->insertAction(Sair1, CortarProduto1);

    // The lines are bound to the detail's item source here and not again in FormShow. A dialog
    // created while no order detail exists keeps a null source, so the detail has to be there
    // first.
    DataSource *itens = nullptr;
    if (OrderDetailSeam *detalhe = CurrentOrderDetail::find())
        itens = &detalhe->itemSource();
    auto texto = [this, itens](const QString &nome, const QString &campo) {
        auto *t = new DBText(this);
        t->setObjectName(nome);
        t->setDataSource(itens);
        t->setDataField(campo);
        return t;
    };
    txtCodigoProduto = texto(QStringLiteral("txtCodigoProduto"), QStringLiteral("CODIGO_PRODUTO"));
    txtNome = texto(QStringLiteral("txtNome"), QStringLiteral("NOME"));
    txtQuantidade = texto(QStringLiteral("txtQuantidade"), QStringLiteral("QUANTIDADE"));
    txtValorUnitario = texto(QStringLiteral("txtValorUnitario"), QStringLiteral("VALOR_UNITARIO"));
    txtQuantidadeOriginal = texto(QStringLiteral("txtQuantidadeOriginal"), QStringLiteral("QUANTIDADE_ORIGINAL"));
    txtQuantidadeCorte = texto(QStringLiteral("txtQuantidadeCorte"), QStringLiteral("QUANTIDADE_CORTE"));
    // The unit is shown on four lines of the grid, and a widget can stand in only one cell, so
    // each line gets its own text, used below by its index from 0 to 3.
    for (int i = 0; i < 4; ++i)
        txtDescUnidade << texto(QStringLiteral("txtDescUnidade%1").arg(i + 1), QStringLiteral("DESC_UNIDADE"));

    nedtQtdeCortar = new TNumEdit(this);
    nedtQtdeCortar->setObjectName(QStringLiteral("nedtQtdeCortar"));
    nedtQtdeCortar->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    nedtQtdeCortar->setShowSeparator(true);
    mmJustificativa = new LimitedMemo(100, this);
    mmJustificativa->setObjectName(QStringLiteral("mmJustificativa"));
    mmJustificativa->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    auto *grade = new QGridLayout;
    int linha = 0;
    auto rotulo = [this](const QString &t) { return new QLabel(t, this); };
    grade->addWidget(rotulo(QStringLiteral("Produto")), linha, 0);
    grade->addWidget(txtCodigoProduto, linha, 1);
    grade->addWidget(txtNome, linha++, 2);
    grade->addWidget(rotulo(QStringLiteral("Quantidade")), linha, 0);
    grade->addWidget(txtQuantidade, linha, 1);
    grade->addWidget(txtDescUnidade[0], linha++, 2);
    grade->addWidget(rotulo(QStringLiteral("Valor Unitário")), linha, 0);
    grade->addWidget(txtValorUnitario, linha++, 1);
    grade->addWidget(rotulo(QStringLiteral("Quantidade Original")), linha, 0);
    grade->addWidget(txtQuantidadeOriginal, linha, 1);
    grade->addWidget(txtDescUnidade[1], linha++, 2);
    grade->addWidget(rotulo(QStringLiteral("Quantidade Já Cortada")), linha, 0);
    grade->addWidget(txtQuantidadeCorte, linha, 1);
    grade->addWidget(txtDescUnidade[2], linha++, 2);
    grade->addWidget(rotulo(QStringLiteral("Quantidade à Cortar")), linha, 0);
    grade->addWidget(nedtQtdeCortar, linha, 1);
    grade->addWidget(txtDescUnidade[3], linha++, 2);
    grade->addWidget(rotulo(QStringLiteral("Justificativa")), linha, 0, Qt::AlignTop);
    grade->addWidget(mmJustificativa, linha, 1, 1, 2);
    formLayout()->addLayout(grade, 1);

    connectGuarded(btnCortarProduto, &QAbstractButton::clicked, this, [this] { btnCortarProdutoClick(btnCortarProduto); });
    // The menu action calls the handler directly instead of clicking the button, which is why the
    // handler itself tests whether the button is enabled.
    connectGuarded(CortarProduto1, &QAction::triggered, this, [this] { btnCortarProdutoClick(CortarProduto1); });
}

// Prepares the dialog for the item that is current now. It needs an open order detail, since the
// item is read from there.
void TF_DigitacaoPedidoCorteProduto::FormShow(QObject *Sender)
{
    TF_Single_Form5::FormShow(Sender);
    Query &item = CurrentOrderDetail::current().items();
    // The detail's item rows show the stored letter as a unit word ("KG" for
    // 'P'); an item sold by weight is cut in kilograms with three decimals
    // either way.
    const QString unidade = item.fieldByName(QStringLiteral("TIPO_UNIDADE_MEDIDA")).asString();
    const bool peso = unidade == QLatin1String("P") || unidade == QLatin1String("KG");
    for (const QString &nome : kQuantidades) {
        Field &campo = item.fieldByName(nome);
        // Only the first format found is kept. At a second showing the field already carries the
        // dialog's own format, and saving that one would lose the detail's.
        if (!m_formatosOriginais.contains(nome))
            m_formatosOriginais.insert(nome, campo.displayFormat());
        campo.setDisplayFormat(peso ? QStringLiteral("###,##0.000") : QStringLiteral("###,##0"));
    }
    // The input takes as many decimals as the fields display, three for weight and none otherwise,
    // and starts empty so that a quantity from an earlier showing is not cut again.
    nedtQtdeCortar->setDecimals(peso ? 3 : 0);
    nedtQtdeCortar->clear();
}

// Puts the saved formats back on the item's fields. The detail may be gone by now, or its query
// may no longer have a field, so both are looked up with calls whose result is tested for null.
void TF_DigitacaoPedidoCorteProduto::FormDestroy(QObject *Sender)
{
    if (OrderDetailSeam *detalhe = CurrentOrderDetail::find()) {
        Query &item = detalhe->items();
        for (auto it = m_formatosOriginais.cbegin(); it != m_formatosOriginais.cend(); ++it)
            if (Field *campo = item.findField(it.key()))
                campo->setDisplayFormat(it.value());
    }
    TF_Single_Form5::FormDestroy(Sender);
}

// Checks the input, then writes the cut and closes. Each refusal shows its message and throws
// Abort, so nothing is written and the dialog stays open for a correction.
void TF_DigitacaoPedidoCorteProduto::btnCortarProdutoClick(QObject *)
{
    if (!btnCortarProduto->isEnabled())
        return;
    Query &item = CurrentOrderDetail::current().items();
    const Decimal corte = Decimal::fromVariant(QVariant(nedtQtdeCortar->Value()));
    const Decimal original = valorDecimal(item.fieldByName(QStringLiteral("QUANTIDADE_ORIGINAL")));
    const Decimal jaCortado = valorDecimal(item.fieldByName(QStringLiteral("QUANTIDADE_CORTE")));
    // What may still be cut is the original quantity less the earlier cuts, not the item's present
    // quantity. With 10 originally and 3 already cut, up to 7 can go.
    const Decimal saldo = original - jaCortado;

    if (corte <= Decimal()) {
        showMessage(QStringLiteral("A quantidade à cortar deve ser maior que zero!"), QString(), MessageIcon::Information);
        throw Abort();
    }
    if (mmJustificativa->toPlainText().isEmpty()) {
        showMessage(QStringLiteral("A Justificativa deve ser preenchida!"), QString(), MessageIcon::Information);
        mmJustificativa->setFocus();
        throw Abort();
    }
    if (corte > saldo) {
        showMessage(QStringLiteral("Operação não permitida! A Quantidade de Corte não pode ser maior que a Quantidade "
                                   "Original do item do pedido!"),
                    QString(), MessageIcon::Warning);
        throw Abort();
    }
    // With 10 originally, 3 cut and 7 left, cutting 2 gives a quantity of 5 and a cut total of 5.
    // The present quantity can also be lower than the balance: if it is 4, a cut of 5 passes the
    // check above, and the quantity stops at 0 instead of going to -1, while the cut total becomes
    // 8.
    Decimal novaQuantidade = valorDecimal(item.fieldByName(QStringLiteral("QUANTIDADE"))) - corte;
    if (novaQuantidade.isNegative())
        novaQuantidade = Decimal();
    const Decimal novoCorte = jaCortado + corte;

    // The block runs on the item's own database connection. Its first UPDATE, the new quantity,
    // runs before the replication mode is switched on; the second, with the cut's data, runs
    // inside it. DECODE sets EXPEDIDO to 1 when the new quantity is 0 and to 0 otherwise.
    Query bloco;
    bloco.setDatabase(&item.database());
    bloco.sql().setText(QStringLiteral(
        "BEGIN /*PRG #8960*/\n"
        "  UPDATE KOVRA_VEN.ITEM_PEDIDO SET QUANTIDADE = :QUANTIDADE\n"
        "   WHERE SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO;\n"
        "  KOVRA.PKG_RPL.ENABLE_REPLICATION_MODE;\n"
        "  UPDATE KOVRA_VEN.ITEM_PEDIDO\n"
        "     SET QUANTIDADE_RESGATADA = 0, DATA_CORTE = SYSDATE, USUARIO_CORTE = USER,\n"
        "         QUANTIDADE_CORTE = :QUANTIDADE_CORTE, JUSTIFICATIVA_CORTE = :JUSTIFICATIVA_CORTE,\n"
        "         EXPEDIDO = DECODE(:QUANTIDADE, 0, 1, 0)\n"
        "   WHERE SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO;\n"
        "  KOVRA.PKG_RPL.DISABLE_REPLICATION_MODE;\n"
        "  COMMIT;\n"
        "END;"));
    // Both quantities are written as final values and not as differences; they rest on the item
    // row as the detail has it loaded.
    bloco.paramByName(QStringLiteral("QUANTIDADE")).setAsDecimal(novaQuantidade);
    bloco.paramByName(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"))
        .setAsDecimal(item.fieldByName(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO")).asDecimal());
    // This is the total of all cuts, the new one included, whereas the justification replaces the
    // text of an earlier cut.
    bloco.paramByName(QStringLiteral("QUANTIDADE_CORTE")).setAsDecimal(novoCorte);
    bloco.paramByName(QStringLiteral("JUSTIFICATIVA_CORTE")).setAsString(mmJustificativa->toPlainText());
    execSemReplicacao(bloco);
    // Reached only after the block has run, so an error thrown by it leaves the dialog open with
    // the input still there.
    close();
}

// The cut goes through the button's click, so it takes the same checks and a disabled button
// ignores the key. While the quantity or the justification is missing, the key does nothing here,
// and no message interrupts the user moving from field to field.
void TF_DigitacaoPedidoCorteProduto::FormKeyUp(QObject *, int Key)
{
    if ((Key == Qt::Key_Return || Key == Qt::Key_Enter || Key == Qt::Key_Tab) && nedtQtdeCortar->Value() > 0
        && !mmJustificativa->toPlainText().isEmpty())
        btnCortarProduto->click();
}

void TF_DigitacaoPedidoCorteProduto::keyReleaseEvent(QKeyEvent *event)
{
    const int key = event->key();
    // The click may end in an Abort or a database error, and an exception must not pass out of a
    // Qt event handler.
    guarded(this, [&] { FormKeyUp(this, key); });
    TF_Single_Form5::keyReleaseEvent(event);
}
