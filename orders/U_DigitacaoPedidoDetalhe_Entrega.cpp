// The order detail's delivery side: the freight modality's rule on charging
// the freight, and the release of an order whose client SEFAZ could not
// check with the client occurrence it records.

#include "U_DigitacaoPedidoDetalhe.h"

#include "framework/U_Login_Confirmacao.h"
#include "framework/U_MotivoSintegra.h"
#include "platform/core/Decimal.h"
#include "platform/core/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBCheckBox.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SpeedButton.h"

#include <QLabel>
#include <QPlainTextEdit>

namespace {

// The user's right to release an order without SINTEGRA (1 grants; no row, 0).
bool mayReleaseWithoutSintegra(const QString &sql, const QString &username)
{
    Query right(QStringLiteral("Data_Base"));
    right.sql().setLines({sql});
    if (!username.isNull())
        right.paramByName(QStringLiteral("USERNAME")).setAsString(username);
    right.open();
    return !right.isEmpty() && right.fieldByName(QStringLiteral("LIBERA_PEDIDO_SEM_SINTEGRA")).asDecimal() == 1;
}

void refuseWithoutRight()
{
    showMessage(QStringLiteral("Usuário sem permissão para Habilitar o Pedido"), QString(), MessageIcon::Warning);
    abortAction();
}

} // namespace

void TF_DigitacaoPedidoDetalhe::btnHabilitaPedidoClick(QObject *)
{
    const QString stamp = MainTable->fieldByName(QStringLiteral("SITUACAO_SINTEGRA")).asString();
    if (stamp == QLatin1String("B") || stamp == QLatin1String("H") || stamp == QLatin1String("F")) {
        showMessage(QStringLiteral("Não é possivel Habilitar o pedido por que o pedido esta com a situação: ")
                        + txtSituacaoConsultaSefaz->text(),
                    QString(), MessageIcon::Warning);
        return;
    }
    // The user who asks holds the right...
    if (!mayReleaseWithoutSintegra(QStringLiteral("SELECT f.libera_pedido_sem_sintegra, f.username "
                                                  "FROM KOVRA_RH.funcionario f WHERE username = trim(user)"),
                                   QString()))
        refuseWithoutRight();

    FormPtr<TF_Login_Confirmacao> confirmation(createForm<TF_Login_Confirmacao>(this, F_Login_Confirmacao));
    try {
        confirmation->showModal();
        if (confirmation->conectou) {
            // ...and so does the user who confirms with a password: a
            // password of someone without the right releases nothing.
            if (!mayReleaseWithoutSintegra(QStringLiteral("SELECT f.libera_pedido_sem_sintegra, f.username "
                                                          "FROM KOVRA_RH.funcionario f WHERE username = UPPER(:USERNAME)"),
                                           confirmation->current_user.trimmed()))
                refuseWithoutRight();
            FormPtr<TF_MotivoSintegra> reason(createForm<TF_MotivoSintegra>(nullptr, F_MotivoSintegra));
            reason->showModal();
            if (reason->ok) {
                txtSituacaoConsultaSefaz->setText(QStringLiteral("HABILITADO PELO USUÁRIO"));
                if (MainTable->state() != DatasetState::Edit && MainTable->state() != DatasetState::Insert)
                    MainTable->edit();
                MainTable->fieldByName(QStringLiteral("SITUACAO_SINTEGRA")).setAsString(QStringLiteral("F"));
                RegistraOcorrenciaCliente(reason->Memo1->toPlainText(),
                                          MainTable->fieldByName(QStringLiteral("CODIGO_CLIENTE")).asDecimal()
                                              .truncated(0).toString().toLongLong());
                btnHabilitaPedido->setEnabled(false);
            }
            reason.reset();
            Grava();
            MainTable->edit();
        }
    } catch (const Abort &) {
        throw;
    } catch (const DatabaseError &) {
        // A failure of the database (the occurrence, the header's save)
        // reaches the error window: the user must know the release did not
        // happen.
        throw;
    } catch (...) {
        // Whatever else failed while confirming ends the action without a word.
        abortAction();
    }
}

void TF_DigitacaoPedidoDetalhe::RegistraOcorrenciaCliente(const QString &historico, qint64 codigo_cliente)
{
    Query occurrence(QStringLiteral("Data_Base"));
    occurrence.sql().setLines(
        {QStringLiteral("INSERT INTO KOVRA_FIN.OCORRENCIA_CLIENTE (SEQUENCIAL_OCORRENCIA_CLIENTE, CODIGO_CLIENTE, DATA, "
                        "TIPO_CONSULTA, TIPO_OCORRENCIA, HISTORICO, DATA_CRIACAO, USUARIO)"),
         QStringLiteral("VALUES (KOVRA_FIN.SQ_OCORRENCIA_CLIENTE.NEXTVAL, :CODIGO_CLIENTE, SYSDATE, 'O', 0, :HISTORICO, "
                        "SYSDATE, USER)")});
    occurrence.paramByName(QStringLiteral("CODIGO_CLIENTE")).setValue(codigo_cliente);
    occurrence.paramByName(QStringLiteral("HISTORICO")).setAsString(historico);
    occurrence.execSql();
}

// Freight is charged to the client only with modality 0 or 3: any other
// modality unticks and locks "Cobrar Frete do Cliente"; with 0 or 3 the box
// is editable on an open order.
void TF_DigitacaoPedidoDetalhe::dblkModalidadeFreteCloseUp(QObject *)
{
    const Field &modalidade = MainTable->fieldByName(QStringLiteral("CODIGO_MODALIDADE_FRETE"));
    const Decimal codigo = modalidade.asDecimal();
    const bool cobravel = !modalidade.isNull() && (codigo == 0 || codigo == 3);
    if (!cobravel) {
        chkCobrarFrete->setChecked(false);
        if (MainTable->state() != DatasetState::Edit && MainTable->state() != DatasetState::Insert)
            MainTable->edit();
        MainTable->fieldByName(QStringLiteral("COBRAR_FRETE_VENDA")).setAsDecimal(Decimal(0));
        chkCobrarFrete->setEnabled(false);
    } else if (MainTable->fieldByName(QStringLiteral("FECHADO")).asDecimal().isZero()) {
        chkCobrarFrete->setEnabled(true);
    }
    // The box's own change handler (freight value read-only and zero when
    // the freight is not charged) belongs to the control state.
}
