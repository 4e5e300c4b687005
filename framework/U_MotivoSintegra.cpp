/*
 * Takes a written reason and reports through ok whether it was confirmed. Both buttons end in
 * close(), and FormClose then decides whether the window may go, so ok must be set before closing.
 */
#include "U_MotivoSintegra.h"

#include "platform/ui/HandlerGuard.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/ToolBar.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

TF_MotivoSintegra *F_MotivoSintegra = nullptr;

TF_MotivoSintegra::TF_MotivoSintegra(QObject *owner) : TF_Single_Form5(owner)
{
    setObjectName(QStringLiteral("F_MotivoSintegra"));
    setWindowTitle(QStringLiteral("Motivo para Liberação do Pedido"));
    resize(607, 227);
    B_Sair->setText(QStringLiteral("&Ok"));
    B_Sair->setToolTip(QStringLiteral("Ok e Fechar a tela"));
    SpeedButton1 = new SpeedButton(QStringLiteral("SpeedButton1"), QStringLiteral("&Cancelar"),
                                   QStringLiteral("Cancelar"), this);
    ToolBar1->insertControl(ToolBar1->indexOf(B_Sair) + 1, SpeedButton1);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    formLayout()->addWidget(Memo1, 1);

    connectGuarded(SpeedButton1, &QAbstractButton::clicked, this, [this] { SpeedButton1Click(SpeedButton1); });
    onClose = [this](Form &, CloseAction &action) { FormClose(this, action); };
}

TF_MotivoSintegra::~TF_MotivoSintegra() = default;

// A dialog shown again must not start with the acceptance of the previous showing.
void TF_MotivoSintegra::FormShow(QObject *Sender)
{
    TF_Single_Form5::FormShow(Sender);
    ok = false;
}

void TF_MotivoSintegra::B_SairClick(QObject *Sender)
{
    TF_Single_Form5::B_SairClick(Sender);
    ok = true;
    close();
}

void TF_MotivoSintegra::SpeedButton1Click(QObject *)
{
    close();
}

void TF_MotivoSintegra::FormClose(QObject *, CloseAction &Action)
{
    // Cancelling leaves ok false, so an empty text passes then.
    if (ok && Memo1->toPlainText().isEmpty()) {
        showMessage(QStringLiteral("Informe um Motivo!"), QString(), MessageIcon::Warning);
        // Withdrawn so that a later Cancel, which does not touch ok, closes the window instead of
        // meeting this message again.
        ok = false;
        Action = CloseAction::None;
    }
}
