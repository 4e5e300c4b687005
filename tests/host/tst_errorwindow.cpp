// The error window: an exception escaping a handler, after DBSync, is worded
// by kovra.pkg_erro.mensagem_erro and shown in "Mensagem"; an on-line
// accounting error ("CTB_ONLINE") records, lists and clears the accounting
// inconsistencies instead.

#include "HostFixture.h"
#include "tests/support/ModalSteps.h"
#include "tests/support/SessionKiller.h"

#include "host/LibraryEntry.h"
#include "host/U_Erro.h"
#include "host/U_ProcessarContabilizacaoInconsistencia.h"

#include "platform/core/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/DriverError.h"
#include "platform/db/DatasetModel.h"
#include "platform/db/Query.h"
#include "platform/ui/HandlerGuard.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SpeedButton.h"

#include <QAction>
#include <QClipboard>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Runs sql through the shared connection, as a handler of a screen would.
void runOnLibraryConnection(const QString &sql)
{
    // The name resolves to the database that init() set up through libraryStartup() and
    // libraryDbSync(). A refused statement leaves this function as an exception, which the
    // surrounding guarded() turns into the window.
    Query q(QStringLiteral("Data_Base"));
    q.sql().setLines({sql});
    q.execSql();
}

// Needs the pdftotext program on the path; -layout keeps table cells side by side and the last
// argument sends the text to standard output. If the program is missing the result is empty, and
// the caller's search for the expected words fails.
QString pdfText(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// When the error window shows, memo receives its text and OK closes it.
void readErrorWindow(QString &memo)
{
    // Has to be set up before the error is thrown, since guarded() returns after the window has
    // closed. memo is captured by reference and filled during that call, so it must outlive it.
    whenVisible(QStringLiteral("F_Erro"), [&memo](QWidget *) {
        memo = F_Erro->Memo1->toPlainText();
        F_Erro->SpeedButton1->click();
    });
}

// The sentence has 47 characters, so six copies take 282 and the end marker stands at 283 to 296,
// past a cut at 250. Finding the marker in the printed report shows that the description was not
// shortened.
const QString LongDescription = QStringLiteral("Conta contábil não encontrada para o CFOP 5101 ").repeated(6)
    + QStringLiteral("FIMDADESCRICAO");

} // namespace

// The usual pattern here: set up the step that will act on the window, throw inside guarded(),
// then check what the step copied out. guarded() blocks while the modal window shows, so a step
// set up after it would come too late. An error has two texts to check: the wording for the user
// in Memo1 and the original in sMensagemTecnica.
class TestErrorWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void handlerErrorIsWordedAndShown_data();
    void handlerErrorIsWordedAndShown();
    void databaseErrorOfAHandler();
    void technicalInformationGoesToTheClipboard();
    void nulCharacterIsWordedForTheUser();
    void frameShowsWhole();
    void lostConnectionReachesTheWindow_data();
    void lostConnectionReachesTheWindow();
    void lostConnectionIsWordedWithoutTheDatabase_data();
    void lostConnectionIsWordedWithoutTheDatabase();
    void anotherErrorWhileTheWindowShowsJoinsIt();
    void refusedCommitIsWordedForTheUser_data();
    void refusedCommitIsWordedForTheUser();

    void accountingErrorListsAndClearsTheInconsistencies();
    void accountingErrorWithoutInconsistenciesShowsNoWindow();
    void accountingErrorClearsEvenWhenTheWindowFails();
    void inconsistencyReportPrints();

private:
    void recordPending(int rows);
    int zeraCalls() const;
    QString remaining() const;

    std::unique_ptr<HostFixture> m_fx;
};

// The replaced zera_inconsistencia() still empties the pending table, but also adds a log row per
// call, from which zeraCalls() tells how often the library cleared. The script runs before the
// library starts, so that no call is missed.
void TestErrorWindow::init()
{
    m_fx = std::make_unique<HostFixture>();
    QVERIFY2(m_fx->error().isEmpty(), qPrintable(m_fx->error()));
    QCOMPARE(m_fx->admin(QStringLiteral(
                 "INSERT INTO kovra_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Frigorífico Modelo Ltda');"
                 // Counts the clearings of the accounting inconsistencies.
                 "CREATE TABLE kovra.tst_zera_log (chamada serial);"
                 "CREATE OR REPLACE FUNCTION kovra_fis.pkg_inconsistencia_contabil__zera_inconsistencia()"
                 " RETURNS void LANGUAGE sql AS $$"
                 "   DELETE FROM kovra_fis.inconsistencia_contabil_pendente;"
                 "   INSERT INTO kovra.tst_zera_log DEFAULT VALUES; $$;")),
             QString());
    libraryStartup();
    libraryDbSync(m_fx->connection());
}

void TestErrorWindow::cleanup()
{
    // Reverse order of init(): the library is unloaded while the fixture that supplied its
    // connection still exists.
    libraryUnload();
    m_fx.reset();
}

// Row i is dated 10 + i March 2024, with key CHi and document DOCi. recordPending(2) thus gives
// 11/03 with the long description and 12/03 with Sem lote. The dates stay valid up to rows = 21.
void TestErrorWindow::recordPending(int rows)
{
    for (int i = 1; i <= rows; ++i) {
        QCOMPARE(m_fx->exec(QStringLiteral("INSERT INTO kovra_fis.inconsistencia_contabil_pendente "
                                           "(codigo_empresa, data, chave, especie, documento, descricao_erro) "
                                           "VALUES (1, ?, ?, 'NFE', ?, ?)"),
                            {QDateTime(QDate(2024, 3, 10 + i), QTime(0, 0)), QStringLiteral("CH%1").arg(i),
                             QStringLiteral("DOC%1").arg(i), i == 1 ? LongDescription : QStringLiteral("Sem lote")}),
                 QString());
    }
}

// The function replaced in init() inserts one row per call, so the row count is the number of
// clearings.
int TestErrorWindow::zeraCalls() const
{
    return m_fx->adminScalar(QStringLiteral("SELECT count(*) FROM kovra.tst_zera_log")).toInt();
}

// Inconsistencies left anywhere, recorded or collected: "recorded/collected".
QString TestErrorWindow::remaining() const
{
    // 0/0 means that both stages are empty; 2/0 would mean two recorded rows left behind. Counted
    // as admin, so rights revoked from KOVRA_USER do not matter.
    return QStringLiteral("%1/%2")
        .arg(m_fx->adminScalar(QStringLiteral("SELECT count(*) FROM kovra_fis.inconsistencia_contabilizacao_sessao")).toInt())
        .arg(m_fx->adminScalar(QStringLiteral("SELECT count(*) FROM kovra_fis.inconsistencia_pendente_sessao")).toInt());
}

void TestErrorWindow::handlerErrorIsWordedAndShown_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("unique key")
        << "ERROR:  duplicate key value violates unique constraint \"uk_qualquer\"\nDETAIL:  Key (x)=(1) already exists."
        << "Registro já cadastrado.";
    // A message with an application error number keeps its sentence; the ORA-20001 prefix and the
    // ORA-06512 stack line are cut off.
    QTest::newRow("system message keeps its words")
        << "ORA-20001: Pedido fechado não pode ser alterado\nORA-06512: at line 3"
        << "Pedido fechado não pode ser alterado";
    // The CTB_ONLINE marker is matched by exact case, so this text goes to F_Erro and not to the
    // accounting window.
    QTest::newRow("marker word in lower case takes the normal road")
        << "falha na integração ctb_online" << "falha na integração ctb_online";
}

void TestErrorWindow::handlerErrorIsWordedAndShown()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QString memo;
    QString title;
    bool frameless = false;
    // Values are copied out and compared after the window has closed: a failing QCOMPARE in the
    // lambda would return before the key press that closes the window.
    whenVisible(QStringLiteral("F_Erro"), [&](QWidget *w) {
        memo = F_Erro->Memo1->toPlainText();
        title = w->windowTitle();
        frameless = w->windowFlags().testFlag(Qt::FramelessWindowHint);
        // "Fechar" (Enter) closes the window.
        QTest::keyClick(F_Erro->Memo1, Qt::Key_Return);
    });

    // guarded() catches the exception, returns once the window is closed, and reports the failure
    // as false.
    const bool ok = guarded(nullptr, [&] { throw DatabaseError(text); });

    QVERIFY(!ok);
    QCOMPARE(memo, shown);
    QCOMPARE(title, QStringLiteral("Mensagem"));
    QVERIFY(frameless);
    // F_Erro outlives its closing, so the technical text and the modal result can still be read.
    // The technical text is the complete original, with prefix, DETAIL and stack lines.
    QCOMPARE(F_Erro->sMensagemTecnica, text);
    QVERIFY(!F_Erro->isVisible());
    QCOMPARE(F_Erro->modalResult(), int(ModalResult::Ok));
}

void TestErrorWindow::databaseErrorOfAHandler()
{
    // Without this right the server would refuse the INSERT for missing permission, and the
    // duplicate of company 1 from init() would not be reached.
    QCOMPARE(m_fx->admin(QStringLiteral("GRANT INSERT ON kovra_fis.empresa TO \"KOVRA_USER\"")), QString());
    QString memo;
    whenVisible(QStringLiteral("F_Erro"), [&](QWidget *) {
        memo = F_Erro->Memo1->toPlainText();
        F_Erro->SpeedButton1->click();
    });
    guarded(nullptr, [] {
        runOnLibraryConnection(
            QStringLiteral("INSERT INTO KOVRA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Outra')"));
    });
    QCOMPARE(memo, QStringLiteral("Registro já cadastrado."));
    // The constraint's name is kept from the user but stays in the technical text.
    QVERIFY2(F_Erro->sMensagemTecnica.contains(QLatin1String("pk_empresa")), qPrintable(F_Erro->sMensagemTecnica));
}

void TestErrorWindow::technicalInformationGoesToTheClipboard()
{
    const QString text = QStringLiteral("ORA-20002: Limite de crédito excedido");
    whenVisible(QStringLiteral("F_Erro"), [&](QWidget *) {
        // The copy is made while the window is open; the clipboard text holds the shown sentence
        // first, then the original, under separate headings.
        F_Erro->Copiarinformaestcnicas1->trigger();
        F_Erro->SpeedButton1->click();
    });
    guarded(nullptr, [&] { throw Error(text); });
    QCOMPARE(QApplication::clipboard()->text(),
             QStringLiteral("****** Mensagem Exibida ******\n"
                            "Limite de crédito excedido\n"
                            "\n"
                            "****** Mensagem Técnica ******\n"
                            "ORA-20002: Limite de crédito excedido\n"));
}

// A text with a NUL character typed into a search: the user reads what to do,
// the parameter's name waits in the technical information.
void TestErrorWindow::nulCharacterIsWordedForTheUser()
{
    QString memo;
    readErrorWindow(memo);
    guarded(nullptr, [] {
        Query q(QStringLiteral("Data_Base"));
        q.sql().setLines({QStringLiteral("SELECT COUNT(*) FROM KOVRA_FIS.EMPRESA WHERE RAZAO_SOCIAL LIKE :VALOR_PESQUISA")});
        // The NUL sits between Frigo and the percent sign. Binding and opening are both inside
        // guarded(), so the refusal is caught at whichever step raises it.
        q.paramByName(QStringLiteral("VALOR_PESQUISA")).setAsString(QStringLiteral("Frigo") + QChar(0) + QStringLiteral("%"));
        q.open();
    });
    QVERIFY2(memo.contains(QStringLiteral("caractere nulo (código 0)")), qPrintable(memo));
    QVERIFY2(!memo.contains(QLatin1String("VALOR_PESQUISA")), qPrintable(memo));
    QVERIFY2(F_Erro->sMensagemTecnica.contains(QLatin1String("VALOR_PESQUISA")), qPrintable(F_Erro->sMensagemTecnica));
}

// The navy border runs round the whole window: nothing inside covers it.
void TestErrorWindow::frameShowsWhole()
{
    QStringList covering;
    QRect frame, window;
    whenVisible(QStringLiteral("F_Erro"), [&](QWidget *w) {
        QVERIFY(QTest::qWaitForWindowExposed(w));
        window = w->rect();
        // mapTo() gives the picture's place in window coordinates, so that it can be compared with
        // w->rect() even if it is nested in another widget.
        frame = QRect(F_Erro->Image1->mapTo(w, QPoint()), F_Erro->Image1->size());
        // Leaves two pixels on each side: a frame of 400 by 200 gives an inner area of 396 by 196
        // starting at (2, 2). A child that reaches outside it is reported by its object name.
        const QRect inside = frame.adjusted(2, 2, -2, -2);
        for (QWidget *child : {static_cast<QWidget *>(F_Erro->Image2), static_cast<QWidget *>(F_Erro->Memo1),
                               static_cast<QWidget *>(F_Erro->SpeedButton1)})
            if (!inside.contains(QRect(child->mapTo(w, QPoint()), child->size())))
                covering << child->objectName();
        F_Erro->SpeedButton1->click();
    });
    guarded(nullptr, [] { throw Error(QStringLiteral("ORA-20002: Limite de crédito excedido")); });
    QCOMPARE(frame, window);
    QVERIFY2(covering.isEmpty(), qPrintable(covering.join(QLatin1Char(','))));
}

void TestErrorWindow::lostConnectionReachesTheWindow_data()
{
    QTest::addColumn<QString>("held"); // the text whose row a trigger holds in flight
    QTest::newRow("INSERT in flight") << "espera";
    QTest::newRow("COMMIT in flight") << "espera no commit";
}

void TestErrorWindow::lostConnectionReachesTheWindow()
{
    QFETCH(QString, held);
    // A record save: a transaction, its writes, the commit; a trigger holds
    // the INSERT or the COMMIT while the session is ended.
    QCOMPARE(m_fx->test().execFileAdmin(qEnvironmentVariable("KOVRA_SOURCE_DIR")
                                        + QStringLiteral("/tests/support/held_statement.sql")),
             QString());
    QString memo;
    readErrorWindow(memo);
    // Created before the guarded block, because the test itself is stuck in the held statement
    // until the session ends.
    SessionKiller killer(m_fx->test());
    const bool ok = guarded(nullptr, [&] {
        Database &db = Database::byName(QStringLiteral("Data_Base"));
        db.startTransaction();
        // This write succeeds before the connection breaks; the final count of 0 shows that it was
        // rolled back with the rest.
        runOnLibraryConnection(QStringLiteral("INSERT INTO KOVRA.TST_ESPERA (TEXTO) VALUES ('antes')"));
        runOnLibraryConnection(QStringLiteral("INSERT INTO KOVRA.TST_ESPERA (TEXTO) VALUES ('%1')").arg(held));
        db.commit();
    });

    QVERIFY(!ok);
    // Makes sure that the error came from the ended session and not from a mistake in the setup.
    QVERIFY(killer.killed());
    QCOMPARE(memo, QStringLiteral("Conexão com o banco de dados perdida."));
    QVERIFY2(F_Erro->sMensagemTecnica.startsWith(QLatin1String("terminating connection due to administrator command")),
             qPrintable(F_Erro->sMensagemTecnica));
    QCOMPARE(m_fx->adminScalar(QStringLiteral("SELECT count(*) FROM kovra.tst_espera")).toInt(), 0);

    // The next action meets the closed connection, and the user reads the same.
    memo.clear();
    readErrorWindow(memo);
    guarded(nullptr, [] { runOnLibraryConnection(QStringLiteral("SELECT 1 FROM DUAL")); });
    QCOMPARE(memo, QStringLiteral("Conexão com o banco de dados perdida."));
    // The technical text now says that the connection is not open, unlike the first time, while
    // the user's sentence stays the same.
    QVERIFY2(F_Erro->sMensagemTecnica.contains(QStringLiteral("não está aberta")), qPrintable(F_Erro->sMensagemTecnica));
}

// The two lost rows have unrelated texts and the same wording, so it is the exception's type that
// decides and not its words.
void TestErrorWindow::lostConnectionIsWordedWithoutTheDatabase_data()
{
    QTest::addColumn<bool>("lost"); // thrown as a lost connection, or as any database error
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    const QString ended = QStringLiteral("terminating connection due to administrator command");
    QTest::newRow("server ended the session") << true << ended << "Conexão com o banco de dados perdida.";
    QTest::newRow("connection closed") << true << "The connection 'ERP_HOST' is not open"
                                       << "Conexão com o banco de dados perdida.";
    QTest::newRow("any other error is the database's to word")
        << false << "ERROR:  duplicate key value violates unique constraint \"uk_qualquer\""
        << "Registro já cadastrado.";
}

// The original function is renamed and a wrapper takes its name: it logs a row and passes the text
// on, so the wording is unchanged. The grants let the library's user write the log; the serial
// column draws from a sequence, which needs a grant of its own.
void TestErrorWindow::lostConnectionIsWordedWithoutTheDatabase()
{
    QFETCH(bool, lost);
    QFETCH(QString, text);
    QFETCH(QString, shown);
    // Counts the database's wordings.
    QCOMPARE(m_fx->admin(QStringLiteral(
                 "CREATE TABLE kovra.tst_wording_log (chamada serial);"
                 "GRANT ALL ON kovra.tst_wording_log, kovra.tst_wording_log_chamada_seq TO PUBLIC;"
                 "ALTER FUNCTION kovra.pkg_erro__mensagem_erro(text) RENAME TO pkg_erro__mensagem_erro_original;"
                 "CREATE FUNCTION kovra.pkg_erro__mensagem_erro(p text) RETURNS text LANGUAGE sql AS $$"
                 "  INSERT INTO kovra.tst_wording_log DEFAULT VALUES;"
                 "  SELECT kovra.pkg_erro__mensagem_erro_original(p) $$;"
                 "GRANT EXECUTE ON FUNCTION kovra.pkg_erro__mensagem_erro(text) TO PUBLIC;")),
             QString());
    QString memo;
    readErrorWindow(memo);
    guarded(nullptr, [&] {
        if (lost)
            throw ConnectionLostError(text, QStringLiteral("57P01"));
        throw DatabaseError(text);
    });
    QCOMPARE(memo, shown);
    QCOMPARE(F_Erro->sMensagemTecnica, text);
    // A lost connection leaves no database to ask, so the window has to word the error itself: 0
    // calls. The other error asks the database once.
    QCOMPARE(m_fx->adminScalar(QStringLiteral("SELECT count(*) FROM kovra.tst_wording_log")).toInt(), lost ? 0 : 1);
}

// One error window at a time: what fails while it shows (the screen behind
// it activated and asking the lost connection again) is added to its text,
// once, and never reaches a raw box.
void TestErrorWindow::anotherErrorWhileTheWindowShowsJoinsIt()
{
    // Counts the plain message boxes raised during the test, so it has to exist before the first
    // error.
    MessageScript raw;
    QString memo;
    QString technical;
    whenVisible(QStringLiteral("F_Erro"), [&](QWidget *) {
        // Runs inside the event loop of the window that the outer guarded() below opens. It
        // repeats that outer error word for word, so nothing may be added.
        guarded(nullptr, [] { throw ConnectionLostError(QStringLiteral("terminating connection due to administrator command")); });
        // A different error: its wording goes on a new line of Memo1 and its original on a new
        // line of the technical text.
        guarded(nullptr, [] { throw Error(QStringLiteral("ORA-20002: Limite de crédito excedido")); });
        memo = F_Erro->Memo1->toPlainText();
        technical = F_Erro->sMensagemTecnica;
        F_Erro->SpeedButton1->click();
    });
    guarded(nullptr, [] { throw ConnectionLostError(QStringLiteral("terminating connection due to administrator command")); });
    QCOMPARE(memo, QStringLiteral("Conexão com o banco de dados perdida.\nLimite de crédito excedido"));
    QCOMPARE(technical, QStringLiteral("terminating connection due to administrator command\n"
                                       "ORA-20002: Limite de crédito excedido"));
    QCOMPARE(raw.count(), 0);
    QVERIFY(!F_Erro->isVisible());

    // The next error has the window to itself again.
    readErrorWindow(memo);
    // Closing the window ends the collection: the new text replaces the joined one in both places.
    guarded(nullptr, [] { throw Error(QStringLiteral("ORA-20003: Pedido bloqueado")); });
    QCOMPARE(memo, QStringLiteral("Pedido bloqueado"));
    QCOMPARE(F_Erro->sMensagemTecnica, QStringLiteral("ORA-20003: Pedido bloqueado"));
}

void TestErrorWindow::refusedCommitIsWordedForTheUser_data()
{
    QTest::addColumn<QString>("check"); // what the deferred check raises at COMMIT
    QTest::addColumn<QString>("shown");
    // PL/pgSQL fills the % with NEW.texto, which is um in this test, hence linha um recusada in
    // the details. arg() leaves this % alone, as no digit follows it.
    QTest::newRow("a refusal the database has no words for")
        << "RAISE EXCEPTION 'tst_verificacao_adiada: linha % recusada', NEW.texto"
        << "O banco de dados recusou a gravação e nada foi gravado. Grave novamente.";
    QTest::newRow("a refusal the database words") << "RAISE EXCEPTION 'ORA-20005: Saldo insuficiente para o pedido'"
                                                   << "Saldo insuficiente para o pedido";
}

// The constraint trigger is INITIALLY DEFERRED, so the INSERT succeeds and the refusal comes out
// of db.commit(). The error thus reaches guarded() from the commit and not from a statement.
void TestErrorWindow::refusedCommitIsWordedForTheUser()
{
    QFETCH(QString, check);
    QFETCH(QString, shown);
    QCOMPARE(m_fx->admin(QStringLiteral(
                 "CREATE TABLE kovra.tst_adiada (texto varchar(40)); GRANT ALL ON kovra.tst_adiada TO PUBLIC;"
                 "CREATE FUNCTION kovra.tst_adiada_recusa() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN %1; END $$;"
                 "CREATE CONSTRAINT TRIGGER tst_adiada AFTER INSERT ON kovra.tst_adiada DEFERRABLE INITIALLY DEFERRED "
                 "FOR EACH ROW EXECUTE FUNCTION kovra.tst_adiada_recusa();")
                             .arg(check)),
             QString());
    QString memo;
    readErrorWindow(memo);
    const bool ok = guarded(nullptr, [&] {
        Database &db = Database::byName(QStringLiteral("Data_Base"));
        db.startTransaction();
        runOnLibraryConnection(QStringLiteral("INSERT INTO KOVRA.TST_ADIADA (TEXTO) VALUES ('um')"));
        db.commit();
    });
    QVERIFY(!ok);
    QCOMPARE(memo, shown);
    // The database's own text stays for the details.
    QVERIFY2(F_Erro->sMensagemTecnica.contains(check.contains(QLatin1String("ORA-")) ? QStringLiteral("Saldo insuficiente")
                                                                                     : QStringLiteral("linha um recusada")),
             qPrintable(F_Erro->sMensagemTecnica));
    // The refused commit must also end the transaction, so that saving again can start a new one.
    QVERIFY(!Database::byName(QStringLiteral("Data_Base")).inTransaction());
    QCOMPARE(m_fx->adminScalar(QStringLiteral("SELECT count(*) FROM kovra.tst_adiada")).toInt(), 0);
}

void TestErrorWindow::accountingErrorListsAndClearsTheInconsistencies()
{
    // Has to come before the throw: without pending rows no window opens, as the next test shows.
    recordPending(2);
    QStringList seen;
    int rows = -1;
    QString total;
    QString company;
    QString period;
    QStringList descriptions;
    whenVisible(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"), [&](QWidget *w) {
        auto *window = static_cast<TF_ProcessarContabilizacaoInconsistencia *>(w);
        seen << w->windowTitle();
        rows = window->GridModel->rowCount();
        total = window->LabelTotal->text();
        company = window->sEmpresaContabil;
        period = window->sPeriodoContabil;
        for (int c = 0; c < window->GridModel->columnCount(); ++c)
            descriptions << window->GridModel->headerData(c, Qt::Horizontal).toString();
        QTest::keyClick(w, Qt::Key_Escape);
    });

    const bool ok = guarded(nullptr, [] {
        // The CTB_ONLINE marker is enough, with or without an ORA number before it or words after
        // it; the tests below throw the shorter forms.
        throw DatabaseError(QStringLiteral("ORA-20100: CTB_ONLINE: documento sem contabilização"));
    });

    QVERIFY(!ok);
    QCOMPARE(seen, QStringList{QStringLiteral("Inconsistências Contábeis")});
    QCOMPARE(rows, 2);
    QCOMPARE(total, QStringLiteral("Total:2"));
    QCOMPARE(descriptions, QStringList({"Empresa", "Data", "Chave", "Espécie", "Documento", "Descrição"}));
    QCOMPARE(company, QStringLiteral("FRIGORÍFICO MODELO LTDA"));
    const QString today = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    // The period runs from today to today although the pending rows are dated March 2024, so it is
    // not taken from the rows.
    QCOMPARE(period, today + QStringLiteral(" a ") + today);
    QCOMPARE(remaining(), QStringLiteral("0/0"));
    QCOMPARE(zeraCalls(), 1);
    // Accounting errors bypass F_Erro, so its memo stays empty. The accounting window, in
    // contrast, is gone after use and its global pointer is back to nullptr.
    QVERIFY(F_Erro->Memo1->toPlainText().isEmpty());
    QCOMPARE(F_ProcessarContabilizacaoInconsistencia, nullptr);
}

void TestErrorWindow::accountingErrorWithoutInconsistenciesShowsNoWindow()
{
    bool windowShown = false;
    // No window is expected, so the step gives up after 300 ms. step turns null when its timer is
    // deleted, and QTRY_VERIFY below waits for that: the lambda refers to the local windowShown
    // and must not run after the test has returned.
    const QPointer<QTimer> step = whenVisible(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"), [&](QWidget *w) {
        windowShown = true;
        w->close();
    }, 300);
    guarded(nullptr, [] { throw Error(QStringLiteral("CTB_ONLINE")); });
    QTRY_VERIFY(!step);
    QVERIFY(!windowShown);
    QVERIFY(!F_Erro->isVisible());
    QCOMPARE(zeraCalls(), 1);
}

void TestErrorWindow::accountingErrorClearsEvenWhenTheWindowFails()
{
    recordPending(2);
    // Takes away the right to read what the window lists, so that the window fails; recording and
    // clearing must work without that right.
    QCOMPARE(m_fx->admin(QStringLiteral("REVOKE SELECT ON kovra_fis.inconsistencia_contabilizacao FROM \"KOVRA_USER\"")),
             QString());
    MessageScript script;
    guarded(nullptr, [] { throw Error(QStringLiteral("ORA-20100: CTB_ONLINE")); });

    QCOMPARE(remaining(), QStringLiteral("0/0"));
    QCOMPARE(zeraCalls(), 1);
    // The window's own failure reaches the user.
    QCOMPARE(script.count(), 1);
    QVERIFY2(script.last().text.contains(QLatin1String("permission denied")), qPrintable(script.last().text));
    QCOMPARE(script.last().icon, MessageIcon::Error);
}

void TestErrorWindow::inconsistencyReportPrints()
{
    recordPending(2);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString pdf = dir.filePath(QStringLiteral("inconsistencias.pdf"));
    whenVisible(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"), [&](QWidget *w) {
        auto *window = static_cast<TF_ProcessarContabilizacaoInconsistencia *>(w);
        // The printer has to be set up before B_Imprime is clicked, so that the report goes to the
        // file instead of a real printer.
        window->printer()->setOutputFormat(QPrinter::PdfFormat);
        window->printer()->setOutputFileName(pdf);
        window->B_Imprime->click();
        // Closes the window so that guarded() returns; the PDF is read after that.
        window->B_Sair->click();
    });
    guarded(nullptr, [] { throw Error(QStringLiteral("CTB_ONLINE")); });

    const QString text = pdfText(pdf);
    const QString today = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    // Title, company, period and a column caption come first, then data of both rows: DOC1,
    // 11/03/2024 and the end of the long description belong to row 1, DOC2 and CH2 to row 2.
    for (const QString &expected :
         {QStringLiteral("Relação Inconsistências Contabilização"), QStringLiteral("Empresa: FRIGORÍFICO MODELO LTDA"),
          QStringLiteral("Período: ") + today + QStringLiteral(" a ") + today, QStringLiteral("Descrição"),
          QStringLiteral("DOC1"), QStringLiteral("DOC2"), QStringLiteral("11/03/2024"), QStringLiteral("CH2"),
          QStringLiteral("FIMDADESCRICAO")})
        QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" not in:\n") + text));
    QCOMPARE(remaining(), QStringLiteral("0/0"));
}

QTEST_MAIN(TestErrorWindow)
#include "tst_errorwindow.moc"
