/*
 * Lets the user name a loading list by typing its number or picking it from a search, and hands it
 * to the form in target. Search and confirmation build on the same candidate statement, so a typed
 * number has to meet the same conditions as an offered one. The caller sets the mode and target
 * after FormCreate and before showing the form, and reads cancela once it has closed.
 */
#include "U_DigitacaoPedidoSelecionaRomaneio.h"

#include "C_AdicionaPedidoRomaneio.h"
#include "RomaneioStatements.h"

#include "framework/C_PesquisaGlobal5.h"
#include "framework/NumEdit.h"
#include "platform/core/Errors.h"
#include "platform/db/Query.h"
#include "platform/ui/HandlerGuard.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/ToolBar.h"

#include <QHBoxLayout>
#include <QLabel>

TF_DigitacaoPedidoSelecionaRomaneio *F_DigitacaoPedidoSelecionaRomaneio = nullptr;

TF_DigitacaoPedidoSelecionaRomaneio::TF_DigitacaoPedidoSelecionaRomaneio(QObject *owner) : TF_Single_Form5(owner)
{
    setObjectName(QStringLiteral("F_DigitacaoPedidoSelecionaRomaneio"));
    setWindowTitle(QStringLiteral("Selecione o Romaneio"));
    // Wide enough for the window manager's title bar to show the caption whole.
    setMinimumWidth(300);
    // The inherited exit button becomes the confirmation, so B_SairClick is the accepting path and
    // cancelling needs a button of its own.
    B_Sair->setText(QStringLiteral("&Ok"));
    Sair1->setText(QStringLiteral("C&onfirma"));
    Sair1->setShortcut(QKeySequence(Qt::Key_Return));
    SpeedButton3 = new SpeedButton(QStringLiteral("SpeedButton3"), QStringLiteral("&Cancela"), QStringLiteral("Sair do programa"), this);
    ToolBar1->insertControl(1, SpeedButton3);

    auto *row = new QHBoxLayout;
    Label1 = new QLabel(QStringLiteral("Romaneio"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    NumEdit1 = new TNumEdit(this);
    NumEdit1->setObjectName(QStringLiteral("NumEdit1"));
    NumEdit1->setDecimals(0);
    NumEdit1->setAlignment(Qt::AlignRight);
    SpeedButton1 = new SpeedButton(QStringLiteral("SpeedButton1"), QStringLiteral("..."), QStringLiteral("Pesquisar"), this);
    row->addWidget(Label1);
    row->addWidget(NumEdit1, 1);
    row->addWidget(SpeedButton1);
    formLayout()->addLayout(row);

    connectGuarded(SpeedButton1, &QAbstractButton::clicked, this, [this] { SpeedButton1Click(SpeedButton1); });
    connectGuarded(SpeedButton3, &QAbstractButton::clicked, this, [this] { SpeedButton3Click(SpeedButton3); });
}

TF_DigitacaoPedidoSelecionaRomaneio::~TF_DigitacaoPedidoSelecionaRomaneio()
{
    if (F_DigitacaoPedidoSelecionaRomaneio == this)
        F_DigitacaoPedidoSelecionaRomaneio = nullptr;
}

void TF_DigitacaoPedidoSelecionaRomaneio::FormCreate(QObject *Sender)
{
    TF_Single_Form5::FormCreate(Sender);
    // Region mode is the starting value; team mode has to be set after this point or it is
    // overwritten.
    vFiltroDigitacaoPedido = QStringLiteral("R");
}

QString TF_DigitacaoPedidoSelecionaRomaneio::candidatos() const
{
    // Built anew on each call, so a changed mode counts from the next search or confirmation.
    return RomaneioStatements::pickCandidates(vFiltroDigitacaoPedido == QLatin1String("R")).join(QLatin1Char('\n'));
}

void TF_DigitacaoPedidoSelecionaRomaneio::SpeedButton1Click(QObject *)
{
    NumEdit1->setFocus();
    const QVariant chosen = F_PesquisaGlobal5->Open(candidatos(), 1, 2, 3, pgWordSearch, QString());
    // A search closed without a choice keeps the number already typed.
    if (!chosen.isNull())
        NumEdit1->setValue(chosen.toDouble());
}

void TF_DigitacaoPedidoSelecionaRomaneio::B_SairClick(QObject *Sender)
{
    Query q(QStringLiteral("Data_Base"));
    // The parameter exists only once the marker is replaced, so the replacement has to come before
    // the binding.
    q.sql().setText(candidatos().replace(QStringLiteral("/*FILTRO_ROMANEIO*/"),
                                         QStringLiteral("   AND R.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO")));
    q.paramByName(QStringLiteral("SEQUENCIAL_ROMANEIO")).setAsFloat(NumEdit1->Value());
    q.open();
    if (q.isEmpty()) {
        showMessage(QStringLiteral("Atenção! Romaneio não encontrado."), QString(), MessageIcon::Information);
        // Ends the confirmation here: the form stays open, and target and cancela are unchanged.
        abortAction();
    }
    if (target) {
        // Going through qint64 keeps all digits: 1234567 as a double would become "1.23457e+06".
        target->sequencial_romaneio = QString::number(qint64(NumEdit1->Value()));
        target->existe_romaneio = true;
    }
    cancela = false;
    TF_Single_Form5::B_SairClick(Sender);
}

void TF_DigitacaoPedidoSelecionaRomaneio::SpeedButton3Click(QObject *)
{
    // Set again because an earlier OK on the same instance may have left it false.
    cancela = true;
    close();
}

void TF_DigitacaoPedidoSelecionaRomaneio::FormKeyPress(QObject *, QChar &Key)
{
    if (Key == QLatin1Char('\r')) {
        // Clears the key before the click, so Enter is not also handled as typed input.
        Key = QChar();
        B_Sair->click();
    }
}
