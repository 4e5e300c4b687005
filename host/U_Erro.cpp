#include "U_Erro.h"

#include "U_ProcessarContabilizacaoInconsistencia.h"

#include "platform/core/Errors.h"
#include "platform/db/DriverError.h"
#include "platform/db/Query.h"
#include "platform/ui/HandlerGuard.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SpeedButton.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStyle>

TF_Erro *F_Erro = nullptr;

namespace {

TF_Erro *installedWindow = nullptr;

QString messageOf(const std::exception &e)
{
    if (const auto *error = dynamic_cast<const Error *>(&e))
        return error->message();
    return QString::fromUtf8(e.what());
}

// The message with its details, for "Copiar informações técnicas".
QString technicalOf(const std::exception &e)
{
    const auto *error = dynamic_cast<const Error *>(&e);
    if (!error || error->details().isEmpty())
        return messageOf(e);
    return error->message() + QLatin1Char('\n') + error->details();
}

// Runs one statement in a query object of its own on the shared connection.
void runBlock(const QString &text)
{
    Query q(QStringLiteral("Data_Base"));
    q.sql().setLines({text});
    q.execSql();
}

// What the user reads when the session with the database is gone.
const QString ConexaoPerdida = QStringLiteral("Conexão com o banco de dados perdida.");
// What the user reads when the database refused to commit a save.
const QString GravacaoRecusada =
    QStringLiteral("O banco de dados recusou a gravação e nada foi gravado. Grave novamente.");

const QString GravaInconsistencia =
    QStringLiteral("BEGIN") + QStringLiteral("  KOVRA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;")
    + QStringLiteral("END;");
const QString ZeraInconsistencia =
    QStringLiteral("BEGIN") + QStringLiteral("  KOVRA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;")
    + QStringLiteral("  DELETE KOVRA_FIS.INCONSISTENCIA_CONTABILIZACAO;") + QStringLiteral("END;");

} // namespace

TF_Erro::TF_Erro(QObject *owner) : Form(owner)
{
    setObjectName(QStringLiteral("F_Erro"));
    setWindowTitle(QStringLiteral("Mensagem"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    resize(460, 180);

    // Image1 is the window's frame and background: everything else lies
    // inside it, clear of its border, so the border shows whole.
    auto *outer = new QGridLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFrameShape(QFrame::Box);
    Image1->setStyleSheet(QStringLiteral("QLabel#Image1 { border: 2px solid rgb(0, 0, 128); background: white; }"));
    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(48, 48));
    Image2->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    QPalette mp = Memo1->palette();
    mp.setColor(QPalette::Text, QColor(0, 0, 128));
    mp.setColor(QPalette::Base, Qt::white);
    Memo1->setPalette(mp);
    SpeedButton1 = new SpeedButton(QStringLiteral("SpeedButton1"), QStringLiteral("&OK"), QString(), this);
    outer->addWidget(Image1, 0, 0);
    auto *layout = new QGridLayout(Image1);
    layout->addWidget(Image2, 0, 0, Qt::AlignTop | Qt::AlignLeft);
    layout->addWidget(Memo1, 0, 1);
    layout->addWidget(SpeedButton1, 1, 1, Qt::AlignRight);
    layout->setContentsMargins(12, 12, 12, 12);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Copiarinformaestcnicas1 = new QAction(QStringLiteral("Copiar informações técnicas"), PopupMenu1);
    Copiarinformaestcnicas1->setObjectName(QStringLiteral("Copiarinformaestcnicas1"));
    Fechar1 = new QAction(QStringLiteral("Fechar"), PopupMenu1);
    Fechar1->setObjectName(QStringLiteral("Fechar1"));
    Fechar1->setShortcut(QKeySequence(Qt::Key_Return));
    Fechar1->setShortcutContext(Qt::WidgetShortcut);
    PopupMenu1->addAction(Copiarinformaestcnicas1);
    PopupMenu1->addAction(Fechar1);
    setPopupMenu(Memo1, PopupMenu1);

    connectGuarded(SpeedButton1, &QAbstractButton::clicked, this, [this] { SpeedButton1Click(SpeedButton1); });
    connectGuarded(Fechar1, &QAction::triggered, this, [this] { SpeedButton1Click(Fechar1); });
    connectGuarded(Copiarinformaestcnicas1, &QAction::triggered, this,
                   [this] { Copiarinformaestcnicas1Click(Copiarinformaestcnicas1); });
    onShow = [this](QObject *) { Memo1->setFocus(Qt::OtherFocusReason); };
}

TF_Erro::~TF_Erro()
{
    if (installedWindow == this) {
        installedWindow = nullptr;
        setExceptionHandler({});
    }
}

void TF_Erro::installAsExceptionHandler()
{
    installedWindow = this;
    setExceptionHandler([this](QObject *sender, const std::exception &error) { Translate(sender, error); });
}

void TF_Erro::Translate(QObject *, const std::exception &E)
{
    const QString text = messageOf(E);
    if (isConnectionLost(E)) {
        // The database cannot word it, nor hold any inconsistency: the
        // session is gone. The server's own text stays for the details.
        mostra(ConexaoPerdida, technicalOf(E));
        return;
    }
    if (!text.contains(QLatin1String("CTB_ONLINE"))) {
        QString shown;
        try {
            Query q(QStringLiteral("Data_Base"));
            q.sql().setLines({QStringLiteral("select kovra.pkg_erro.mensagem_erro(:1) mensagem from dual")});
            q.paramByName(QStringLiteral("1")).setAsString(text);
            q.open();
            shown = q.fieldByName(QStringLiteral("MENSAGEM")).asString();
        } catch (const std::exception &) {
            // Without the database's wording (no connection yet, or a lost
            // one) the user still reads what went wrong.
            shown = text;
        }
        // A refusal the database has no wording for (its answer is only the
        // raw text cleaned up) is not shown raw: the user learns that nothing
        // was saved and can save again. The system's own messages stay.
        if (isCommitRefused(E) && !text.contains(QLatin1String("ORA-20")) && text.contains(shown.trimmed()))
            shown = GravacaoRecusada;
        mostra(shown, technicalOf(E));
        return;
    }
    processaInconsistencias();
}

void TF_Erro::mostra(const QString &shown, const QString &technical)
{
    noteShownMessage(shown, windowTitle());
    if (isShowingModal()) {
        // One error window at a time: a failure met while it shows (a
        // handler of the window behind it, run by an activation) joins it.
        if (!Memo1->toPlainText().split(QLatin1Char('\n')).contains(shown))
            Memo1->appendPlainText(shown);
        if (!sMensagemTecnica.split(QLatin1Char('\n')).contains(technical))
            sMensagemTecnica += QLatin1Char('\n') + technical;
        return;
    }
    sMensagemTecnica = technical;
    Memo1->setPlainText(shown);
    showModal();
}

void TF_Erro::processaInconsistencias()
{
    runBlock(GravaInconsistencia);
    try {
        FormPtr<TF_ProcessarContabilizacaoInconsistencia> window(
            createForm<TF_ProcessarContabilizacaoInconsistencia>(owner(), F_ProcessarContabilizacaoInconsistencia));
        struct ForgetGlobal
        {
            ~ForgetGlobal() { F_ProcessarContabilizacaoInconsistencia = nullptr; }
        } forget;
        window->Q_Inconsistencia->close();
        window->Q_Inconsistencia->open();
        if (!window->Q_Inconsistencia->isEmpty())
            window->showModal();
    } catch (...) {
        runBlock(ZeraInconsistencia);
        throw;
    }
    runBlock(ZeraInconsistencia);
}

void TF_Erro::SpeedButton1Click(QObject *)
{
    setModalResult(ModalResult::Ok);
}

QString TF_Erro::informacoesTecnicas() const
{
    return QStringLiteral("****** Mensagem Exibida ******\n") + Memo1->toPlainText() + QStringLiteral("\n\n")
        + QStringLiteral("****** Mensagem Técnica ******\n") + sMensagemTecnica + QStringLiteral("\n");
}

void TF_Erro::Copiarinformaestcnicas1Click(QObject *)
{
    QApplication::clipboard()->setText(informacoesTecnicas());
}
