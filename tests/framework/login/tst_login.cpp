// The password confirmation proves a typed user and password by a second,
// short-lived connection on the shared connection's server; and the reason
// dialog of a release without the SINTEGRA check.

#include "tests/platform/db/DbFixture.h"
#include "tests/support/ModalSteps.h"

#include "framework/U_Login_Confirmacao.h"
#include "framework/U_MotivoSintegra.h"

#include "platform/db/Database.h"
#include "platform/ui/HandlerGuard.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SpeedButton.h"

#include <QLineEdit>
#include <QMutex>
#include <QPlainTextEdit>
#include <QTest>

namespace {

// A login role of this test whose password mixes cases.
const QString Conferente = QStringLiteral("TST_CONFERENTE");
// Must differ from both its lower-case and upper-case forms, since the refused attempts type
// exactly those.
const QString SenhaConferente = QStringLiteral("Conf-Senha9x");

// Qt may call a message handler from any thread, so appending to the list is serialised.
QMutex logMutex;
// Points into the living LogCapture, or is null when there is none, in which case the handler
// drops the message.
QStringList *logLines = nullptr;

// Messages are kept and not passed on to the previous handler, so they do not appear in the test's
// output while a capture lives.
void captureMessages(QtMsgType, const QMessageLogContext &, const QString &message)
{
    QMutexLocker lock(&logMutex);
    if (logLines)
        *logLines << message;
}

// Every Qt message while it lives.
struct LogCapture
{
    // The list is set before the handler is installed, so the first message already has a place to
    // go; the destructor undoes both in reverse. One capture at a time: a nested one would leave
    // logLines null when it ends. The global holds the address of a member, so the object must not
    // be copied or moved.
    LogCapture()
    {
        logLines = &lines;
        previous = qInstallMessageHandler(captureMessages);
    }
    ~LogCapture()
    {
        qInstallMessageHandler(previous);
        logLines = nullptr;
    }
    QStringList lines;
    QtMessageHandler previous;
};

} // namespace

class TestLogin : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void attempts_data();
    void attempts();
    void windowCloseLeavesItUnconfirmed();
    void permiteClienteDevRomaneio_data();
    void permiteClienteDevRomaneio();
    void motivo_data();
    void motivo();

private:
    // Counts the server's sessions of a user in this test's database only. Roles are shared by the
    // whole cluster, so without the database name sessions of another test run would be counted
    // too.
    int sessionsOf(const QString &user) const;

    std::unique_ptr<DbFixture> m_fx;
    std::unique_ptr<MessageScript> m_script;
    QStringList m_errors;
};

// Runs once, before the first init, and needs its database only as a way to reach the cluster. An
// existing role gets its password set again, so one left by an earlier run still matches the
// constant. The exception branch covers two test programs creating the role at the same moment:
// the loser finds it there and goes on. The role name is quoted because it is in upper case.
void TestLogin::initTestCase()
{
    TestDatabase db;
    QVERIFY2(db.isValid(), qPrintable(db.error()));
    // Roles belong to the whole cluster: create it once, or give it its password again.
    QCOMPARE(db.execAdmin(QStringLiteral("DO $$ BEGIN "
                                         "  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = '%1') THEN "
                                         "    CREATE ROLE \"%1\" LOGIN PASSWORD '%2' IN ROLE \"KOVRA_USER\"; "
                                         "  ELSE "
                                         "    ALTER ROLE \"%1\" PASSWORD '%2'; "
                                         "  END IF; "
                                         "EXCEPTION WHEN duplicate_object OR unique_violation THEN NULL; "
                                         "END $$")
                             .arg(Conferente, SenhaConferente)),
             QString());
}

void TestLogin::init()
{
    m_fx = std::make_unique<DbFixture>();
    QVERIFY2(m_fx->error().isEmpty(), qPrintable(m_fx->error()));
    // Describes the shared connection as host:port/database. The dialog is to reach the same
    // server for its second connection, and VENDEDOR1 is the name it must offer when it opens.
    m_fx->db().setParams({QStringLiteral("SERVER NAME=%1:%2/%3")
                              .arg(TestDatabase::host())
                              .arg(TestDatabase::port())
                              .arg(m_fx->test().name()),
                          QStringLiteral("USER NAME=VENDEDOR1"), QStringLiteral("PASSWORD=vendedor1"),
                          QStringLiteral("LANGUAGE=1")});
    m_errors.clear();
    setExceptionHandler([this](QObject *, const std::exception &e) { m_errors << QString::fromUtf8(e.what()); });
    m_script = std::make_unique<MessageScript>();
}

void TestLogin::cleanup()
{
    // Undone in the reverse order of init, with the fixture last, so that the message script and
    // the exception handler are gone before the database is.
    m_script.reset();
    setExceptionHandler({});
    m_fx.reset();
}

int TestLogin::sessionsOf(const QString &user) const
{
    return m_fx->scalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE usename = '%1' AND datname = '%2'")
                            .arg(user, m_fx->test().name()))
        .toInt();
}

void TestLogin::attempts_data()
{
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QString>("senha");
    QTest::addColumn<bool>("aceito");

    QTest::newRow("the password as set, mixed case") << Conferente << SenhaConferente << true;
    // Only the user name is folded to upper case. The password goes to the server as typed, which
    // the next two rows prove from both sides.
    QTest::newRow("the user typed in lower case becomes upper case") << Conferente.toLower() << SenhaConferente
                                                                     << true;
    QTest::newRow("the password in lower case is another password") << Conferente << SenhaConferente.toLower()
                                                                    << false;
    QTest::newRow("the password in upper case is another password") << Conferente << SenhaConferente.toUpper()
                                                                    << false;
    QTest::newRow("a wrong password") << Conferente << QStringLiteral("errada-123") << false;
    // Expects the same text as a wrong password, so the message does not tell which of the two was
    // wrong.
    QTest::newRow("a user the database does not know") << QStringLiteral("NINGUEM") << SenhaConferente << false;
}

void TestLogin::attempts()
{
    QFETCH(QString, usuario);
    QFETCH(QString, senha);
    QFETCH(bool, aceito);

    // Alive from before the dialog is created until after it has closed, so the search for the
    // password covers the whole attempt.
    LogCapture log;
    FormPtr<TF_Login_Confirmacao> dialog(createForm<TF_Login_Confirmacao>(nullptr, F_Login_Confirmacao));
    QString userOnShow;
    bool stayed = false;
    QWidget *focusAfterRefusal = nullptr;
    QString userAfterRefusal;
    bool echoHidden = false;
    // Registered before showModal, which does not return until the dialog closes. The step stores
    // what it sees in locals, and most checks wait until after the dialog, because a failing check
    // in the lambda would leave only the lambda.
    whenVisible(QStringLiteral("F_Login_Confirmacao"), [&](QWidget *) {
        QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
        userOnShow = dialog->Usuario->text();
        dialog->Usuario->setFocus();
        // The box already holds VENDEDOR1; selecting it makes the typed name replace it instead of
        // joining it.
        dialog->Usuario->selectAll();
        QTest::keyClicks(dialog->Usuario, usuario);
        dialog->Senha->setFocus();
        QTest::keyClicks(dialog->Senha, senha);
        echoHidden = dialog->Senha->echoMode() == QLineEdit::Password && !dialog->Senha->displayText().contains(senha);
        // Return in the password box starts the attempt. An accepted one closes the dialog by
        // itself, so only the refused case goes on below.
        QTest::keyClick(dialog->Senha, Qt::Key_Return);
        if (!aceito) {
            // Gives a close that should not happen time to take effect before visibility is read.
            QTest::qWait(50);
            stayed = dialog->isVisible();
            focusAfterRefusal = dialog->focusWidget();
            userAfterRefusal = dialog->Usuario->text();
            // A refused dialog stays open, so it has to be cancelled here or showModal would never
            // return.
            QTest::keyClick(dialog->Senha, Qt::Key_Escape);
        }
    });
    dialog->showModal();

    QCOMPARE(userOnShow, QStringLiteral("VENDEDOR1"));
    QVERIFY(echoHidden);
    QCOMPARE(dialog->conectou, aceito);
    if (aceito) {
        // Compared with the upper-case constant even in the row that types the name in lower case.
        QCOMPARE(dialog->current_user, Conferente);
        QCOMPARE(m_script->count(), 0);
    } else {
        QVERIFY(dialog->current_user.isEmpty());
        QCOMPARE(m_script->count(), 1);
        QCOMPARE(m_script->last().text, QStringLiteral("Senha e usuário não combinam !"));
        QCOMPARE(m_script->last().icon, MessageIcon::Error);
        QVERIFY(stayed);
        QCOMPARE(focusAfterRefusal, dialog->Senha);
        // The refusal puts the shared connection's user back in the box, discarding the typed one.
        QCOMPARE(userAfterRefusal, QStringLiteral("VENDEDOR1"));
    }
    // The second connection is gone with the dialog's close.
    QVERIFY(!dialog->Database_Login());
    QVERIFY(!Database::find(QStringLiteral("Database_Senha")));
    // The server ends a session a little after the client disconnects, so the count is polled
    // until it reaches zero instead of being read once.
    QTRY_COMPARE(sessionsOf(Conferente), 0);
    // The shared connection is the library's as before.
    QCOMPARE(m_fx->db().param(QStringLiteral("USER NAME")), QStringLiteral("VENDEDOR1"));
    // The typed password reached no log and no message.
    for (const QString &line : log.lines)
        QVERIFY2(!line.contains(senha), qPrintable(line));
    for (const ShownMessage &m : m_script->shown())
        QVERIFY(!m.text.contains(senha));
    QVERIFY(m_errors.isEmpty());
    // The form goes away with this function, so the global is cleared to leave no pointer to it.
    F_Login_Confirmacao = nullptr;
}

// A typed password alone confirms nothing: closing the window or pressing Esc makes no attempt,
// which is why no refusal message is counted. The same dialog is shown twice, and conectou must be
// false after each.
void TestLogin::windowCloseLeavesItUnconfirmed()
{
    FormPtr<TF_Login_Confirmacao> dialog(createForm<TF_Login_Confirmacao>());
    whenVisible(QStringLiteral("F_Login_Confirmacao"), [&](QWidget *w) {
        QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
        QTest::keyClicks(dialog->Senha, SenhaConferente);
        w->close();
    });
    dialog->showModal();
    QVERIFY(!dialog->conectou);
    // Esc in the user box cancels as well.
    whenVisible(QStringLiteral("F_Login_Confirmacao"), [&](QWidget *) {
        QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
        dialog->Usuario->setFocus();
        QTest::keyClick(dialog->Usuario, Qt::Key_Escape);
    });
    QCOMPARE(dialog->showModal(), int(ModalResult::Cancel));
    QVERIFY(!dialog->conectou);
    QCOMPARE(m_script->count(), 0);
}

// The user without an employee row is treated like the one whose flag is 0; the right must be
// given explicitly.
void TestLogin::permiteClienteDevRomaneio_data()
{
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<bool>("permite");
    QTest::newRow("right granted") << Conferente << true;
    QTest::newRow("right withheld") << QStringLiteral("VENDEDOR2") << false;
    QTest::newRow("no row at all") << QStringLiteral("GERENTE") << false;
}

void TestLogin::permiteClienteDevRomaneio()
{
    QFETCH(QString, usuario);
    QFETCH(bool, permite);
    // Employee 1 is the test's own role with the flag at 1, employee 2 has it at 0, and GERENTE
    // gets no row.
    QCOMPARE(m_fx->admin(QStringLiteral("INSERT INTO kovra_rh.funcionario (id_funcionario, username, "
                                        "permite_cliente_dev_romaneio) VALUES (1, '%1', 1), (2, 'VENDEDOR2', 0)")
                             .arg(Conferente)),
             QString());
    FormPtr<TF_Login_Confirmacao> dialog(createForm<TF_Login_Confirmacao>(nullptr, F_Login_Confirmacao));
    // The right is looked up by the name in the user box. No window is shown and no password is
    // needed for it.
    dialog->Usuario->setText(usuario);
    QCOMPARE(dialog->permiteClienteDevRomaneio(), permite);
    F_Login_Confirmacao = nullptr;
}

void TestLogin::motivo_data()
{
    QTest::addColumn<QString>("motivo");
    // Key codes in Qt are not zero, so 0 is free to mean a click on the button.
    QTest::addColumn<int>("tecla");   // 0: the button
    QTest::addColumn<bool>("cancelar");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("avisos");

    QTest::newRow("Ok with a reason") << "Cliente liberado pela diretoria" << 0 << false << true << 0;
    QTest::newRow("Esc is Ok") << "Liberado" << int(Qt::Key_Escape) << false << true << 0;
    // The text is not trimmed before the check: only a truly empty box counts as having no reason.
    QTest::newRow("blanks and line breaks are a reason") << " \n " << 0 << false << true << 0;
    QTest::newRow("Ok with no reason warns and stays") << "" << 0 << false << false << 1;
    QTest::newRow("Esc with no reason warns and stays") << "" << int(Qt::Key_Escape) << false << false << 1;
    QTest::newRow("Cancelar") << "Qualquer" << 0 << true << false << 0;
}

void TestLogin::motivo()
{
    QFETCH(QString, motivo);
    QFETCH(int, tecla);
    QFETCH(bool, cancelar);
    QFETCH(bool, ok);
    QFETCH(int, avisos);

    FormPtr<TF_MotivoSintegra> dialog(createForm<TF_MotivoSintegra>(nullptr, F_MotivoSintegra));
    // Despite its name, B_Sair is the Ok button; SpeedButton1 is the one that cancels.
    QCOMPARE(dialog->B_Sair->text(), QStringLiteral("&Ok"));
    bool stayed = false;
    whenVisible(QStringLiteral("F_MotivoSintegra"), [&](QWidget *) {
        QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
        dialog->Memo1->setFocus();
        dialog->Memo1->setPlainText(motivo);
        // Cancelling is looked at first, so the key matters only in the rows that do not cancel.
        if (cancelar)
            dialog->SpeedButton1->click();
        else if (tecla)
            QTest::keyClick(dialog->Memo1, Qt::Key(tecla));
        else
            dialog->B_Sair->click();
        if (avisos) {
            QTest::qWait(50);
            stayed = dialog->isVisible();
            // After the warning the dialog is still open and its box still empty, so Ok would only
            // warn again. Cancelling ends it and leaves ok false, as the row expects.
            dialog->SpeedButton1->click();
        }
    });
    dialog->showModal();

    // Cancelling leaves ok false even though a reason was typed, as the "Cancelar" row shows.
    QCOMPARE(dialog->ok, ok);
    QCOMPARE(m_script->count(), avisos);
    if (avisos) {
        QVERIFY(stayed);
        QCOMPARE(m_script->last().text, QStringLiteral("Informe um Motivo!"));
    }
    QVERIFY(!dialog->isVisible());
    F_MotivoSintegra = nullptr;
}

QTEST_MAIN(TestLogin)
#include "tst_login.moc"
