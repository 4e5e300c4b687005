// The release of an order whose client SEFAZ could not check: only from the
// stamp 'N', only for a user who holds the right, confirmed with the password
// of a user who holds it too, with a reason that becomes a client occurrence.

#include "tests/orders/detail/DetailFixture.h"
#include "tests/orders/OrderSession.h"
#include "tests/support/ModalSteps.h"
#include "tests/support/SeededOrder.h"

#include "orders/U_DigitacaoPedidoDetalhe.h"

#include "framework/U_Login_Confirmacao.h"
#include "framework/U_MotivoSintegra.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SpeedButton.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <memory>

namespace {

// Two users of the cluster who may confirm: one holds the right, one does not.
const QString ComDireito = QStringLiteral("LIBERA_SIM");
// Each name serves twice: as the database role that logs in and as the username of the employee
// row that carries the right.
const QString SemDireito = QStringLiteral("LIBERA_NAO");
// Shared by both roles, so the refusal of the second user comes from the missing right and not
// from the login.
const QString Senha = QStringLiteral("Libera-Senha7x");

} // namespace

// Each row seeds a fresh order with a given stamp, presses the release through its handler and
// answers the dialogs that should appear. The result is then read in four places: the messages,
// the stamp in the header, the occurrences in the database and the state of the button. The
// session is shared by the rows, so release() first resets what an earlier row may have left.
class TestOrderSintegraRelease : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void release_data();
    void release();

private:
    std::unique_ptr<HostSessionFixture> m_fx;
};

void TestOrderSintegraRelease::initTestCase()
{
    m_fx = seededSession(QStringLiteral("ordersintegra_"));
    QVERIFY2(m_fx->error().isEmpty(), qPrintable(m_fx->error()));
    // The connection profile the password confirmation connects with.
    m_fx->db().setParams({QStringLiteral("SERVER NAME=%1:%2/%3")
                              .arg(TestDatabase::host())
                              .arg(TestDatabase::port())
                              .arg(m_fx->test().name()),
                          QStringLiteral("USER NAME=VENDEDOR1"), QStringLiteral("PASSWORD=vendedor1"),
                          QStringLiteral("LANGUAGE=1")});
    // Roles belong to the whole cluster: create them once, or give them their password again.
    for (const QString &role : {ComDireito, SemDireito})
        QCOMPARE(m_fx->admin(QStringLiteral("DO $$ BEGIN "
                                            "  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = '%1') THEN "
                                            "    CREATE ROLE \"%1\" LOGIN PASSWORD '%2' IN ROLE \"KOVRA_USER\"; "
                                            "  ELSE "
                                            "    ALTER ROLE \"%1\" PASSWORD '%2'; "
                                            "  END IF; "
                                            "EXCEPTION WHEN duplicate_object OR unique_violation THEN NULL; "
                                            "END $$")
                                 .arg(role, Senha)),
                 QString());
    // The two employees differ in the last value alone, the right to release: 1 for the first, 0
    // for the second.
    QCOMPARE(m_fx->admin(QStringLiteral("INSERT INTO kovra_rh.funcionario (id_funcionario, username, codigo_empresa, "
                                        "libera_pedido_sem_sintegra) VALUES (901, '%1', 1, 1), (902, '%2', 1, 0)")
                             .arg(ComDireito, SemDireito)),
             QString());
}

void TestOrderSintegraRelease::cleanupTestCase()
{
    // The roles are not dropped here and outlive the session, which is why the set-up has to cope
    // with finding them already there.
    m_fx.reset();
}

void TestOrderSintegraRelease::release_data()
{
    QTest::addColumn<QString>("stamp");
    QTest::addColumn<int>("askerRight");   // the session user's right
    QTest::addColumn<QString>("confirmer"); // empty: no confirmation expected
    QTest::addColumn<bool>("reasonGiven");
    QTest::addColumn<QString>("message");   // the warning shown, empty: none
    QTest::addColumn<QString>("stampAfter");
    QTest::addColumn<int>("occurrences");

    const QString noRight = QStringLiteral("Usuário sem permissão para Habilitar o Pedido");
    // The asker holds the right, so the stamp is the only reason to refuse. The message ends with
    // the text of the situation label, which release() sets by hand.
    QTest::newRow("already enabled") << "H" << 1 << QString() << false
                                     << "Não é possivel Habilitar o pedido por que o pedido esta com a situação: HABILITADO"
                                     << "H" << 0;
    // No confirmer: the refusal must come before any password is asked for.
    QTest::newRow("the user who asks lacks the right") << "N" << 0 << QString() << false << noRight << "N" << 0;
    // The login succeeds and the refusal follows it, with the same text as for the asker.
    // reasonGiven has no effect here, because the reason step is set up only for the user who
    // holds the right.
    QTest::newRow("the user who confirms lacks the right") << "N" << 1 << SemDireito << true << noRight << "N" << 0;
    QTest::newRow("both hold it, reason given") << "N" << 1 << ComDireito << true << QString() << "F" << 1;
    // Cancelling the reason undoes nothing and writes nothing: the stamp stays 'N', with no
    // occurrence and no message.
    QTest::newRow("both hold it, reason cancelled") << "N" << 1 << ComDireito << false << QString() << "N" << 0;
}

void TestOrderSintegraRelease::release()
{
    QFETCH(QString, stamp);
    QFETCH(int, askerRight);
    QFETCH(QString, confirmer);
    QFETCH(bool, reasonGiven);
    QFETCH(QString, message);
    QFETCH(QString, stampAfter);
    QFETCH(int, occurrences);

    // Occurrences of earlier rows are deleted so that the count at the end belongs to this row
    // alone. The right is set on VENDEDOR1, the user of the session.
    QCOMPARE(m_fx->admin(QStringLiteral("DELETE FROM kovra_fin.ocorrencia_cliente; "
                                        "UPDATE kovra_rh.funcionario SET libera_pedido_sem_sintegra = %1 "
                                        "WHERE username = 'VENDEDOR1'")
                             .arg(askerRight)),
             QString());
    SeededOrder order(m_fx->test());
    order.sefaz(stamp.at(0).toLatin1());
    const qint64 key = order.write();
    QVERIFY2(key > 0, qPrintable(order.error()));
    OrderListStandIn list;
    list.origemValue = QStringLiteral("CA");
    QVERIFY2(list.open(key), qPrintable(list.error()));
    auto *form = new TF_DigitacaoPedidoDetalhe;
    // Declared after list, so it is destroyed first: the form holds a pointer to the list's
    // header.
    std::unique_ptr<TF_DigitacaoPedidoDetalhe> owner(form);
    form->MainTable = &list.header();
    form->txtSituacaoConsultaSefaz->setText(stamp == QLatin1String("H") ? QStringLiteral("HABILITADO")
                                                                         : QStringLiteral("CONSULTAR SINTEGRA"));
    // Enabled by hand so that the check at the end means something: the button must be disabled
    // after a release and stay enabled otherwise.
    form->btnHabilitaPedido->setEnabled(true);

    // The steps below write to these through references while the handler runs, so they have to
    // live outside the lambdas.
    bool confirmed = false;
    QPointer<QTimer> login, reason;
    if (!confirmer.isEmpty()) {
        login = whenVisible(QStringLiteral("F_Login_Confirmacao"), [&](QWidget *) {
            TF_Login_Confirmacao *dialog = F_Login_Confirmacao;
            // Typed keys need an active window. A failure here returns from the lambda only,
            // leaving confirmed false, which the check after the handler then reports.
            QVERIFY(QTest::qWaitForWindowActive(dialog));
            dialog->Usuario->setFocus();
            // Selects what the field already holds, so that the typed name replaces it instead of
            // being added to it.
            dialog->Usuario->selectAll();
            QTest::keyClicks(dialog->Usuario, confirmer);
            dialog->Senha->setFocus();
            QTest::keyClicks(dialog->Senha, Senha);
            QTest::keyClick(dialog->Senha, Qt::Key_Return);
            // Read right after Return, while the dialog can still be reached. It is true for the
            // user without the right as well, since it tells of the login and not of the
            // permission.
            confirmed = dialog->conectou;
            // A refused password keeps the dialog open: give up.
            if (!dialog->conectou && dialog->isVisible())
                QTest::keyClick(dialog->Senha, Qt::Key_Escape);
        });
    }
    // A user without the right must never get as far as the reason, so no step waits for that
    // window.
    if (confirmer == ComDireito) {
        reason = whenVisible(QStringLiteral("F_MotivoSintegra"), [&](QWidget *) {
            TF_MotivoSintegra *dialog = F_MotivoSintegra;
            dialog->Memo1->setPlainText(QStringLiteral("Cliente conferido por telefone"));
            // Despite its name, B_Sair is the button that accepts the reason; SpeedButton1 gives
            // up.
            if (reasonGiven)
                dialog->B_Sair->click();
            else
                dialog->SpeedButton1->click();
        });
    }
    MessageScript script;
    // The handler may end by throwing Abort. That is not a failure in itself, so it is swallowed
    // and the checks below decide for both ways out.
    try {
        form->btnHabilitaPedidoClick(form->btnHabilitaPedido);
    } catch (const Abort &) {
    }
    QCOMPARE(confirmed, !confirmer.isEmpty());
    QTRY_VERIFY(!login);
    QTRY_VERIFY(!reason);
    // Counts every message, so a second warning or an unexpected one fails the row even if the
    // last text is right.
    QCOMPARE(script.count(), message.isEmpty() ? 0 : 1);
    if (!message.isEmpty())
        QCOMPARE(script.last().text, message);
    QCOMPARE(list.header().fieldByName(QStringLiteral("SITUACAO_SINTEGRA")).asString(), stampAfter);
    // Looks for the typed reason itself, which shows that the text reached the client's occurrence
    // and not just that a row was written.
    QCOMPARE(m_fx->scalar(QStringLiteral("SELECT COUNT(*) FROM kovra_fin.ocorrencia_cliente "
                                         "WHERE historico = 'Cliente conferido por telefone' AND tipo_consulta = 'O'"))
                 .toInt(),
             occurrences);
    QCOMPARE(form->btnHabilitaPedido->isEnabled(), stampAfter != QLatin1String("F"));
    if (stampAfter == QLatin1String("F"))
        QCOMPARE(form->txtSituacaoConsultaSefaz->text(), QStringLiteral("HABILITADO PELO USUÁRIO"));
}

QTEST_MAIN(TestOrderSintegraRelease)
#include "tst_ordersintegrarelease.moc"
