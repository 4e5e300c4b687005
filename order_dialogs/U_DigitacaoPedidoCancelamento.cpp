/*
 * Asks for a cancellation reason and cancels one order, undoing its card payment first. The opener
 * sets pedido before the form is shown; FormShow() loads the reasons, and btnConfirmarClick()
 * checks the choice, calls CancelaPagamentoCartao() and runs the database block only when that
 * returns true. The payment step thus decides whether the order may be cancelled at all.
 */
#include "U_DigitacaoPedidoCancelamento.h"

#include "CheckoutCartao.h"

#include "framework/FuncoesBanco.h"
#include "platform/core/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/HandlerGuard.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/ToolBar.h"

#include <QHBoxLayout>
#include <QLabel>

TF_DigitacaoPedidoCancelamento *F_DigitacaoPedidoCancelamento = nullptr;

namespace {

// Runs one checkout call; an exception becomes the error that names the call.
QString chamaCheckout(const QString &prefixo, const std::function<QString()> &chamada)
{
    // Only exceptions are turned into an error here. A failure that the checkout reports as text
    // comes back as the result, and the caller has to compare it with "OK".
    try {
        return chamada();
    } catch (const std::exception &e) {
        throw Error(prefixo + QStringLiteral("\r") + QString::fromUtf8(e.what()));
    }
}

} // namespace

TF_DigitacaoPedidoCancelamento::TF_DigitacaoPedidoCancelamento(QObject *owner) : TF_Single_Form5(owner)
{
    setObjectName(QStringLiteral("F_DigitacaoPedidoCancelamento"));
    setWindowTitle(QStringLiteral("Motivo Cancelamento Pedido"));
    resize(460, 130);

    btnConfirmar = new SpeedButton(QStringLiteral("btnConfirmar"), QStringLiteral("&Confirmar"),
                                   QStringLiteral("Confirmar o Cancelamento"), this);
    ToolBar1->addControl(btnConfirmar);

    Q_Motivo = new Query(QStringLiteral("Data_Base"), this);
    Q_Motivo->setObjectName(QStringLiteral("Q_Motivo"));
    // The added row with key 0 and a blank description stands for "no reason chosen"; FormShow()
    // selects it and btnConfirmarClick() refuses it. Reason 1 is kept out of the list.
    Q_Motivo->sql().setText(QStringLiteral(
        "SELECT SEQUENCIAL_MOTIVO_CANCELAMENTO, DESCRICAO FROM KOVRA_VEN.MOTIVO_CANCELAMENTO\n"
        " WHERE SEQUENCIAL_MOTIVO_CANCELAMENTO <> 1\n"
        "UNION ALL\n"
        "SELECT 0 SEQUENCIAL_MOTIVO_CANCELAMENTO, ' ' DESCRICAO FROM DUAL\n"
        " ORDER BY 1"));
    DS_Motivo = new DataSource(Q_Motivo, this);

    Q_Pedido = new Query(QStringLiteral("Data_Base"), this);
    Q_Pedido->setObjectName(QStringLiteral("Q_Pedido"));
    // The outer join keeps the order's row when it has no matching ESPECIE_COBRANCA; TIPO is then
    // null, which CancelaPagamentoCartao() treats as not a card payment.
    Q_Pedido->sql().setText(QStringLiteral(
        "SELECT P.ID_LINK, P.ORDER_NUMBER_LINK, EC.TIPO, EC.TIPO_INTEGRACAO_API\n"
        "  FROM KOVRA_VEN.PEDIDO P\n"
        "  LEFT OUTER JOIN KOVRA_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = P.ID_ESPECIE_COBRANCA\n"
        " WHERE P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"));

    cmbMotivo = new DBLookupComboBox(this);
    cmbMotivo->setObjectName(QStringLiteral("cmbMotivo"));
    cmbMotivo->setListSource(DS_Motivo);
    cmbMotivo->setKeyField(QStringLiteral("SEQUENCIAL_MOTIVO_CANCELAMENTO"));
    cmbMotivo->setListField(QStringLiteral("DESCRICAO"));
    auto *linha = new QHBoxLayout;
    linha->addWidget(new QLabel(QStringLiteral("Motivo"), this));
    linha->addWidget(cmbMotivo, 1);
    formLayout()->addLayout(linha);
    formLayout()->addStretch(1);

    connectGuarded(btnConfirmar, &QAbstractButton::clicked, this, [this] { btnConfirmarClick(btnConfirmar); });
}

void TF_DigitacaoPedidoCancelamento::FormShow(QObject *Sender)
{
    TF_Single_Form5::FormShow(Sender);
    // "&Confirmar" first, the exit button right after it.
    ToolBar1->insertControl(0, btnConfirmar);
    ToolBar1->insertControl(1, B_Sair);
    // Closed and reopened so that each showing reads the reasons again and starts on the blank
    // row, forcing a deliberate choice.
    Q_Motivo->close();
    Q_Motivo->open();
    cmbMotivo->setKeyValue(0);
}

void TF_DigitacaoPedidoCancelamento::btnConfirmarClick(QObject *)
{
    const QVariant motivo = cmbMotivo->keyValue();
    if (motivo.isNull() || motivo.toDouble() == 0) {
        showMessage(QStringLiteral("É Necessário Informar o Motivo de Cancelamento!"), QString(), MessageIcon::Warning);
        // Abort leaves the handler before close(), so the dialog stays open for the user to pick a
        // reason.
        throw Abort();
    }
    // The key is a double, and QString::number() on a double keeps six significant digits: 1234567
    // would become "1.23457e+06". Going through qint64 gives the plain digits.
    const bool ok = CancelaPagamentoCartao(QString::number(qint64(pedido)));
    if (ok) {
        Query bloco;
        bloco.setDatabase(&Q_Pedido->database());
        // The block commits by itself, so the cancellation is final once execSql() returns. If it
        // raises, close() is not reached and the dialog stays open.
        bloco.sql().setText(QStringLiteral(" BEGIN /*PRG# 0263*/ \n"
                                           "   kovra_ven.pkg_pedido.cancelar(:sequencial_pedido, :data, :sequencial_motivo ); \n"
                                           "   COMMIT;  \n"
                                           " END;       "));
        bloco.paramByName(QStringLiteral("sequencial_pedido")).setAsFloat(pedido);
        bloco.paramByName(QStringLiteral("data")).setAsDateTime(DataHoraServidor());
        bloco.paramByName(QStringLiteral("sequencial_motivo")).setAsFloat(motivo.toDouble());
        bloco.execSql();
    }
    // Also reached when the payment could not be undone: the user has read the reason by then, and
    // the order is left as it was.
    close();
}

// Returns true when the order may be cancelled: there was no card payment to undo, or the checkout
// steps went through. Returns false after telling the user why not; exceptions from the checkout
// pass on to the caller, which then skips the cancellation as well.
bool TF_DigitacaoPedidoCancelamento::CancelaPagamentoCartao(const QString &sequencialPedido)
{
    Q_Pedido->close();
    Q_Pedido->paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setAsString(sequencialPedido);
    Q_Pedido->open();
    if (Q_Pedido->fieldByName(QStringLiteral("TIPO")).asString() != QLatin1String("CT"))
        return true;
    if (Q_Pedido->fieldByName(QStringLiteral("TIPO_INTEGRACAO_API")).asInteger() != 1) {
        // Nothing here can undo this payment: say so rather than close as if cancelled.
        showMessage(QStringLiteral("O pagamento em cartão deste pedido não é integrado ao checkout e não pode ser "
                                   "estornado por aqui. O pedido não foi cancelado."),
                    QString(), MessageIcon::Warning);
        return false;
    }
    if (Q_Pedido->fieldByName(QStringLiteral("ID_LINK")).asString().isEmpty())
        return true;

    // Fetched only at this point because it raises an error when no checkout is installed; orders
    // without a card link have already returned and do not depend on it.
    const CheckoutCartao &checkout = checkoutCartao();
    QString numeroPedido = Q_Pedido->fieldByName(QStringLiteral("ORDER_NUMBER_LINK")).asString();
    if (numeroPedido.isEmpty()) {
        // Without a stored order number the checkout is asked for it. The number is taken only
        // from an "OK" answer; if it stays empty, the transaction step below is skipped and only
        // the link is removed.
        chamaCheckout(QStringLiteral("Erro cancelamento Cielo (ConsultarPagamentoIDLink) "), [&] {
            QString json;
            const QString resultado = checkout.ConsultarPagamentoIDLink(sequencialPedido, json);
            if (resultado == QLatin1String("OK"))
                numeroPedido = checkout.getCamposJsonString(json, QStringLiteral("orderNumber"));
            return resultado;
        });
    }
    if (!numeroPedido.isEmpty()) {
        QString json;
        const QString resultado = chamaCheckout(QStringLiteral("Erro cancelamento Cielo (CancelarTransacao) "),
                                                [&] { return checkout.CancelarTransacao(sequencialPedido, json); });
        if (resultado != QLatin1String("OK")) {
            // The payment stays: the order is not cancelled, and the user reads why.
            showMessage(QStringLiteral("Erro cancelamento Cielo (CancelarTransacao) \r") + resultado, QString(),
                        MessageIcon::Error);
            return false;
        }
    }
    // Comes last, after the transaction was cancelled or found absent, so a refused cancellation
    // leaves the link in place. The returned text is not examined; only an exception stops the
    // order's cancellation here.
    chamaCheckout(QStringLiteral("Erro cancelamento Cielo(ExcluirLinkPagamento) "), [&] {
        QString json;
        return checkout.ExcluirLinkPagamento(sequencialPedido, json);
    });
    return true;
}
