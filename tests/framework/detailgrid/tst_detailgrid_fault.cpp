// The record-edit base when the database connection dies in the middle of a
// save: the error reaches the error window, nothing of the save is in the
// database, and the screen stays usable.

#include "EditScreen.h"

#include "tests/host/HostFixture.h"
#include "tests/support/ModalSteps.h"

#include "host/LibraryEntry.h"
#include "host/U_Erro.h"

#include "platform/db/Database.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SpeedButton.h"

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTest>

namespace {

// The value passes through the data table as an int, because the column is declared with
// addColumn<int>. That spares registering the enum with Qt's type system.
enum Momento { AntesDeGravar, NoCommitAposEscrever, AntesDoCommit };

} // namespace

class TestDetailGridFault : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void connectionKilledDuringSave_data();
    void connectionKilledDuringSave();

private:
    // Ends the session of the library's connection and waits until it is gone.
    void killLibrarySession();

    // Built again for every data row, since Qt Test runs init and cleanup around each one. A
    // killed session therefore does not carry over to the next row.
    std::unique_ptr<HostFixture> m_fx;
    // Server process of the session to be killed, read again in init because each new connection
    // gets its own.
    int m_pid = 0;
};

void TestDetailGridFault::init()
{
    m_fx = std::make_unique<HostFixture>();
    QVERIFY2(m_fx->error().isEmpty(), qPrintable(m_fx->error()));
    QCOMPARE(m_fx->test().execFileAdmin(qEnvironmentVariable("KOVRA_SOURCE_DIR")
                                        + QStringLiteral("/tests/platform/db/fixture.sql")),
             QString());
    libraryStartup();
    libraryDbSync(m_fx->connection());
    m_pid = m_fx->scalar(QStringLiteral("SELECT pg_backend_pid()")).toInt();
    QVERIFY(m_pid > 0);
}

void TestDetailGridFault::cleanup()
{
    // The library goes first: init handed it the fixture's connection, which m_fx.reset()
    // destroys.
    libraryUnload();
    m_fx.reset();
}

// The kill goes through the admin connection, which survives it. A failed check here returns from
// this helper alone, not from the calling test.
void TestDetailGridFault::killLibrarySession()
{
    QCOMPARE(m_fx->adminScalar(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(m_pid)).toBool(), true);
    QElapsedTimer waited;
    waited.start();
    // pg_terminate_backend returns true once the signal is sent, not once the session has ended.
    // Polling until the pid is gone makes the next statement meet a dead connection; the wait ends
    // after 10 seconds at the latest.
    while (m_fx->adminScalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid = %1").arg(m_pid)).toInt()
               > 0
           && waited.elapsed() < 10000)
        QTest::qWait(20);
}

void TestDetailGridFault::connectionKilledDuringSave_data()
{
    QTest::addColumn<int>("momento");
    QTest::newRow("while the record is posted, before the updates are applied") << int(AntesDeGravar);
    QTest::newRow("in the commit hook, after its own write") << int(NoCommitAposEscrever);
    QTest::newRow("after the hook, before the commit") << int(AntesDoCommit);
}

void TestDetailGridFault::connectionKilledDuringSave()
{
    QFETCH(int, momento);

    Linhas linhas;
    FormPtr<TF_Linha> form(createForm<TF_Linha>());
    form->bind(&linhas.source);
    linhas.query.beforePost = [&](Query &) {
        if (momento == AntesDeGravar)
            killLibrarySession();
    };
    // The hook writes a log row of its own, so the final count of tst_log shows whether that write
    // was undone together with the record.
    form->OnCommit = [&](quint8) {
        Query log(QStringLiteral("Data_Base"));
        log.sql().add(QStringLiteral("INSERT INTO KOVRA.TST_LOG (ID, TEXTO) VALUES (8, 'observação')"));
        log.execSql();
        if (momento == NoCommitAposEscrever) {
            killLibrarySession();
            // Running the insert again makes the hook itself fail on the dead connection. In the
            // AntesDoCommit case the hook returns normally, and the loss is met only after it.
            log.execSql();
        } else if (momento == AntesDoCommit) {
            killLibrarySession();
        }
    };

    QString shownError;
    // Registered before the form opens, because the steps run while NovoRegistro is still on the
    // stack. The text has to be copied before the click that dismisses the window.
    whenVisible(QStringLiteral("F_Erro"), [&](QWidget *) {
        shownError = F_Erro->Memo1->toPlainText();
        F_Erro->SpeedButton1->click();
    });
    // These start at values the checks below refuse (not usable, Inactive, nothing pending, in a
    // transaction), so a step that did not run cannot pass for a good result.
    bool usable = false;
    QString typedAfter;
    DatasetState stateAfter = DatasetState::Inactive;
    bool pendingAfter = false;
    bool transactionAfter = true;
    MessageScript script;
    // The state is copied out here and checked after NovoRegistro returns, since a failing QVERIFY
    // inside the lambda would leave just the lambda.
    whenVisible(form->objectName(), [&](QWidget *) {
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        typeInto(form->EditCodigo, QStringLiteral("8"));
        typeInto(form->EditDescricao, QStringLiteral("Caprinos"));
        form->B_Grava->click();
        QTest::qWait(50);
        usable = form->isVisible() && form->B_Grava->isEnabled();
        stateAfter = linhas.query.state();
        pendingAfter = linhas.query.updatesPending();
        transactionAfter = linhas.query.database().inTransaction();
        // The user goes on typing, then gives up.
        typeInto(form->EditDescricao, QStringLiteral("Caprinos e ovinos"));
        typedAfter = form->EditDescricao->text();
        QTest::keyClick(form->EditDescricao, Qt::Key_Escape);
    });
    form->NovoRegistro(linhas.query);

    QVERIFY2(!shownError.isEmpty(), "the error window did not show");
    QVERIFY(!F_Erro->sMensagemTecnica.isEmpty());
    QVERIFY(usable);
    QVERIFY(stateAfter == DatasetState::Edit || stateAfter == DatasetState::Insert);
    QVERIFY(pendingAfter);
    QVERIFY(!transactionAfter);
    QCOMPARE(typedAfter, QStringLiteral("Caprinos e ovinos"));
    // Nothing can be saved any more: the close asked nothing and discarded
    // the record.
    QCOMPARE(script.count(), 0);
    QVERIFY(!form->isVisible());
    // The new record would have been a fourth row.
    QCOMPARE(linhas.query.recordCount(), 3);
    QVERIFY(!linhas.query.updatesPending());
    // Nothing of the save is in the database.
    QCOMPARE(m_fx->adminScalar(QStringLiteral("SELECT count(*) FROM kovra.tst_linha WHERE codigo_linha = 8")).toInt(), 0);
    QCOMPARE(m_fx->adminScalar(QStringLiteral("SELECT count(*) FROM kovra.tst_log")).toInt(), 0);
}

QTEST_MAIN(TestDetailGridFault)
#include "tst_detailgrid_fault.moc"
