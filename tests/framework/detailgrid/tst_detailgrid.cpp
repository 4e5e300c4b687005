// The record-edit base against the stand-in database: the save and its
// transaction, the commit hook, the delete with and without the question,
// the question on close and the read-only mode of a user without the change
// right.

#include "EditScreen.h"

#include "tests/platform/db/DbFixture.h"
#include "tests/support/ModalSteps.h"

#include "platform/core/Errors.h"
#include "platform/ui/HandlerGuard.h"
#include "platform/ui/MessageService.h"

#include <QTest>

namespace {

// Every write to the two tables leaves the id of its transaction behind.
const char *const TransactionLog = R"SQL(
CREATE TABLE kovra.tst_tx (tabela text, txid bigint);
CREATE FUNCTION kovra.tst_registra_tx() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  INSERT INTO kovra.tst_tx VALUES (TG_TABLE_NAME, txid_current());
  RETURN NULL;
END $$;
CREATE TRIGGER tst_linha_tx AFTER INSERT OR UPDATE OR DELETE ON kovra.tst_linha
  FOR EACH ROW EXECUTE FUNCTION kovra.tst_registra_tx();
CREATE TRIGGER tst_log_tx AFTER INSERT OR UPDATE OR DELETE ON kovra.tst_log
  FOR EACH ROW EXECUTE FUNCTION kovra.tst_registra_tx();
GRANT ALL ON kovra.tst_tx TO "KOVRA_USER";
)SQL";

// Where a save is made to fail. Rows carry it as int, and save() turns the value into a raising
// hook, a refusing before-post handler or a row that already holds the key.
enum Falha { Nenhuma, AntesDeGravar, ChaveDuplicada, NoCommit };

// Runs act once the screen shows and is active, inside its modal loop.
void whenActive(Form *form, std::function<void()> act)
{
    // The callback holds its own copy of act, so the function outlives this call. The callers'
    // lambdas capture their locals by reference, which works because the modal call that runs them
    // returns before those locals go.
    whenVisible(form->objectName(), [form, act](QWidget *) {
        // A failing check here returns from the callback alone: act is skipped and the test
        // function carries on after its modal call.
        QVERIFY(QTest::qWaitForWindowActive(form));
        act();
    });
}

} // namespace

// Runs each case on a real screen and a real database. Saves and deletes are checked through the
// transaction ids the triggers leave behind, and the modal cases arm their steps with whenActive
// before they make the call that blocks. QtTest calls init() and cleanup() around each data row,
// so rows share neither tables nor scripted answers.
class TestDetailGrid : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void design();
    void save_data();
    void save();
    void saveCommitsTheCallersTransaction();
    void failedSaveRollsTheCallersTransactionBack();
    void saveAndNewShowsTheScreenAgain();
    void refusingExitHandlerKeepsTheScreenOpen();
    void deleteMatrix_data();
    void deleteMatrix();
    void failedDeleteBringsTheRecordBack();
    void closing_data();
    void closing();
    void readOnlyMode();
    void readOnlyRestoredExactly_data();
    void readOnlyRestoredExactly();
    void consultaRegistroDisablesSaving();

private:
    // Callers take an empty result as success and compare with QString(), so that an error text
    // shows up in the failure report.
    QString admin(const QString &sql) { return m_fx->admin(sql); }
    int count(const QString &sql) { return m_fx->scalar(sql).toInt(); }
    void setRights(const QString &noInsert, const QString &noUpdate, const QString &noDelete);

    std::unique_ptr<DbFixture> m_fx;
    std::unique_ptr<MessageScript> m_script;
    // Texts of the exceptions that reached the handler set in init(). They would otherwise not
    // surface in the test function, so a test that cares has to look here.
    QStringList m_errors;
};

void TestDetailGrid::init()
{
    m_fx = std::make_unique<DbFixture>();
    QVERIFY2(m_fx->error().isEmpty(), qPrintable(m_fx->error()));
    // The statements create the table, function and triggers without IF NOT EXISTS, so they count
    // on a fixture that does not have them yet.
    QCOMPARE(admin(QString::fromUtf8(TransactionLog)), QString());
    // The test object lives through all the tests, so errors of an earlier one must be dropped
    // here.
    m_errors.clear();
    setExceptionHandler([this](QObject *, const std::exception &e) { m_errors << QString::fromUtf8(e.what()); });
    m_script = std::make_unique<MessageScript>();
}

// Undoes init() in reverse: the script goes first and the database last, and the handler that
// captured this is replaced in between.
void TestDetailGrid::cleanup()
{
    m_script.reset();
    setExceptionHandler({});
    m_fx.reset();
}

// Each argument is spliced into the SQL as a bare literal, "0" or "1", where "1" takes the right
// away: ("0", "1", "0") withholds just the change right. The old row is deleted first, so a test
// can call this twice and the second call replaces the first.
void TestDetailGrid::setRights(const QString &noInsert, const QString &noUpdate, const QString &noDelete)
{
    QCOMPARE(admin(QStringLiteral("DELETE FROM kovra.usuario_direito WHERE username = 'VENDEDOR1';"
                                  "INSERT INTO kovra.usuario_direito VALUES ('VENDEDOR1', %1, %2, %3)")
                       .arg(noInsert, noUpdate, noDelete)),
             QString());
}

void TestDetailGrid::design()
{
    FormPtr<TF_Linha> form(createForm<TF_Linha>());
    QVERIFY(form->keyPreview());
    // Compares the first five controls only, because TF_Linha appends B_Extra and B_Outro to the
    // same tool bar.
    QCOMPARE(form->ToolBar1->controls().mid(0, 5),
             (QList<QWidget *>{form->Template_Separator1, form->B_Novo, form->B_Grava, form->Template_Separator2,
                               form->B_Sair}));
    QCOMPARE(form->B_Novo->toolTip(), QStringLiteral("Gravar e inserir um registro"));
    QCOMPARE(form->B_Grava->toolTip(), QStringLiteral("Gravar e fechar a tela"));
    QCOMPARE(form->B_Sair->toolTip(), QStringLiteral("Fechar a janela"));
    QCOMPARE(form->Novo1->shortcut(), QKeySequence(Qt::Key_Insert));
    QCOMPARE(form->Grava1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    QCOMPARE(form->Sair1->shortcut(), QKeySequence(Qt::Key_Escape));
    QCOMPARE(form->Modifica1->shortcut(), QKeySequence(Qt::Key_Return));
    // The creation step leaves a hook that does nothing.
    QVERIFY(form->OnCommit);
    form->OnCommit(0);
}

// How a save ends, by where it fails, for a new and for a changed record; a
// failed save is retried once the cause is gone.
void TestDetailGrid::save_data()
{
    QTest::addColumn<bool>("novo");
    QTest::addColumn<int>("falha");
    // Whether the cached update is still waiting after the failure. It is when the record was
    // posted to the cache before the save broke, and it is not when the post itself was refused.
    QTest::addColumn<bool>("pendenteAposFalha");
    // A DatasetState as int. The rows without a failure put 0 here, which is not read because
    // save() skips the whole failure block for them.
    QTest::addColumn<int>("estadoAposFalha");

    const int edit = int(DatasetState::Edit);
    const int insert = int(DatasetState::Insert);
    QTest::newRow("new record") << true << int(Nenhuma) << false << 0;
    QTest::newRow("changed record") << false << int(Nenhuma) << false << 0;
    // The post never happens, so the record stays in the state it was being edited in, Insert here
    // and Edit in the next row, and nothing enters the cache.
    QTest::newRow("new record, before-post refuses") << true << int(AntesDeGravar) << false << insert;
    QTest::newRow("changed record, before-post refuses") << false << int(AntesDeGravar) << false << edit;
    // The new record had already been posted to the cache when the database refused it, so it
    // comes back in Edit and not in Insert, with its insert still pending.
    QTest::newRow("new record, the database refuses the key") << true << int(ChaveDuplicada) << true << edit;
    QTest::newRow("new record, the commit hook raises") << true << int(NoCommit) << true << edit;
    QTest::newRow("changed record, the commit hook raises") << false << int(NoCommit) << true << edit;
}

// Calls Grava() once for the rows without a failure and twice for the others. The second call gets
// no new input, so it proves that the failed one kept the record and its pending change.
void TestDetailGrid::save()
{
    QFETCH(bool, novo);
    QFETCH(int, falha);
    QFETCH(bool, pendenteAposFalha);
    QFETCH(int, estadoAposFalha);

    // Declared before the form, so it is destroyed after it: the form's MainTable points into this
    // object.
    Linhas linhas;
    FormPtr<TF_Linha> form(createForm<TF_Linha>());
    // Set by hand because the screen is never opened here; Grava() is called directly.
    form->MainTable = &linhas.query;
    // Both handlers below capture this by reference, so clearing it later lets the retry through
    // without replacing them.
    bool failing = falha != Nenhuma;
    QList<int> commits;
    form->OnCommit = [&](quint8 flag) {
        commits << flag;
        Query log(QStringLiteral("Data_Base"));
        log.sql().add(QStringLiteral("INSERT INTO KOVRA.TST_LOG (ID, TEXTO) VALUES (:ID, 'gravado')"));
        log.paramByName(QStringLiteral("ID")).setAsInteger(linhas.query.fieldByName("CODIGO_LINHA").asInteger());
        log.execSql();
        // Raised after the log row is written, so the rollback has both the record and the hook's
        // own write to undo.
        if (falha == NoCommit && failing)
            throw Error(QStringLiteral("Observação não gravada"));
    };
    linhas.query.beforePost = [&](Query &) {
        if (falha == AntesDeGravar && failing)
            abortAction();
    };
    // The query is already open, so the dataset does not know about this row and the clash on key
    // 9 appears only when the insert reaches the database. The log is emptied because the trigger
    // has recorded this insert too.
    if (falha == ChaveDuplicada)
        QCOMPARE(admin("INSERT INTO kovra.tst_linha (codigo_linha, descricao) VALUES (9, 'Ocupada');"
                       "DELETE FROM kovra.tst_tx"),
                 QString());

    const int codigo = novo ? 9 : 2;
    if (novo) {
        linhas.query.append();
        linhas.query.fieldByName("CODIGO_LINHA").setAsInteger(codigo);
    } else {
        linhas.go(codigo);
        linhas.query.edit();
    }
    linhas.query.fieldByName("DESCRICAO").setAsString(QStringLiteral("Caprinos"));
    const QString before = m_fx->scalar("SELECT count(*) || '/' || coalesce(max(descricao), '') "
                                        "FROM kovra.tst_linha WHERE codigo_linha = 9 OR codigo_linha = 2")
                               .toString();

    if (failing) {
        bool raised = false;
        try {
            form->Grava();
        } catch (const Error &) {
            raised = true;
        }
        QVERIFY(raised);
        // Nothing of the save reached the database, the record is editable
        // again, and what was to be written still is.
        QCOMPARE(count("SELECT count(*) FROM kovra.tst_tx"), 0);
        QCOMPARE(m_fx->scalar("SELECT count(*) || '/' || coalesce(max(descricao), '') "
                              "FROM kovra.tst_linha WHERE codigo_linha = 9 OR codigo_linha = 2")
                     .toString(),
                 before);
        // The state tells how far the save got: Insert survives only if the post was refused.
        QCOMPARE(int(linhas.query.state()), estadoAposFalha);
        QCOMPARE(linhas.query.updatesPending(), pendenteAposFalha);
        // The typed value must survive in the dataset, because the retry below does not set it
        // again.
        QCOMPARE(linhas.query.fieldByName("DESCRICAO").asString(), QStringLiteral("Caprinos"));
        QVERIFY(!linhas.query.database().inTransaction());
        // Removes the cause, and for the duplicate key also the row that held it. Deleting that
        // row fires the trigger as well, hence the second clearing of the log.
        failing = false;
        if (falha == ChaveDuplicada)
            QCOMPARE(admin("DELETE FROM kovra.tst_linha WHERE codigo_linha = 9; DELETE FROM kovra.tst_tx"),
                     QString());
    }

    // The retry after a failure, or the first and only save in the rows without one.
    form->Grava();

    QCOMPARE(linhas.query.state(), DatasetState::Browse);
    QVERIFY(!linhas.query.updatesPending());
    QVERIFY(!linhas.query.database().inTransaction());
    QCOMPARE(m_fx->scalar(QStringLiteral("SELECT descricao FROM kovra.tst_linha WHERE codigo_linha = %1").arg(codigo))
                 .toString(),
             QStringLiteral("Caprinos"));
    // One write of the record and one of the hook, in one transaction.
    QCOMPARE(count("SELECT count(*) FROM kovra.tst_tx WHERE tabela = 'tst_linha'"), 1);
    QCOMPARE(count("SELECT count(*) FROM kovra.tst_tx WHERE tabela = 'tst_log'"), 1);
    // txid_current() gives the same id throughout a transaction, so one distinct id over the two
    // rows means the record and the hook's write were committed together.
    QCOMPARE(count("SELECT count(DISTINCT txid) FROM kovra.tst_tx"), 1);
    // With a raising hook the list already holds the entry of the failed attempt, so the last one
    // is checked. A save passes 0, where a delete passes 1.
    QCOMPARE(commits.last(), 0);
}

// Grava() joins a transaction the caller has already begun and commits it, taking along what the
// caller wrote before.
void TestDetailGrid::saveCommitsTheCallersTransaction()
{
    Linhas linhas;
    FormPtr<TF_Linha> form(createForm<TF_Linha>());
    form->MainTable = &linhas.query;
    Database &db = linhas.query.database();
    db.startTransaction();
    Query log(QStringLiteral("Data_Base"));
    log.sql().add(QStringLiteral("INSERT INTO KOVRA.TST_LOG (ID, TEXTO) VALUES (1, 'antes')"));
    log.execSql();
    linhas.go(1);
    linhas.query.edit();
    linhas.query.fieldByName("DESCRICAO").setAsString(QStringLiteral("Bovinos de corte"));

    form->Grava();

    QVERIFY(!db.inTransaction());
    QCOMPARE(count("SELECT count(*) FROM kovra.tst_log WHERE texto = 'antes'"), 1);
    // Two writes are logged, the caller's row and the changed line. A save that opened a
    // transaction of its own would show two ids.
    QCOMPARE(count("SELECT count(DISTINCT txid) FROM kovra.tst_tx"), 1);
}

// The counterpart of the test above: when the hook raises, the caller's earlier write is lost with
// the save, and the caller finds no transaction left open.
void TestDetailGrid::failedSaveRollsTheCallersTransactionBack()
{
    Linhas linhas;
    FormPtr<TF_Linha> form(createForm<TF_Linha>());
    form->MainTable = &linhas.query;
    form->OnCommit = [](quint8) { throw Error(QStringLiteral("falhou")); };
    Database &db = linhas.query.database();
    db.startTransaction();
    Query log(QStringLiteral("Data_Base"));
    log.sql().add(QStringLiteral("INSERT INTO KOVRA.TST_LOG (ID, TEXTO) VALUES (1, 'antes')"));
    log.execSql();
    linhas.go(1);
    linhas.query.edit();
    linhas.query.fieldByName("DESCRICAO").setAsString(QStringLiteral("Bovinos de corte"));

    QVERIFY_THROWS_EXCEPTION(Error, form->Grava());

    QVERIFY(!db.inTransaction());
    // The trigger's rows belong to the transaction that caused them, so a rollback removes them
    // too. An empty log therefore means that neither the line nor the 'antes' row was committed.
    QCOMPARE(count("SELECT count(*) FROM kovra.tst_tx"), 0);
    QCOMPARE(linhas.query.state(), DatasetState::Edit);
}

// B_Novo saves the record and goes on to a fresh one without leaving the modal loop, so
// NovoRegistro() returns only after the Esc at the end of the steps.
void TestDetailGrid::saveAndNewShowsTheScreenAgain()
{
    Linhas linhas;
    FormPtr<TF_Linha> form(createForm<TF_Linha>());
    form->bind(&linhas.source);
    // Stays -1 if the steps stop before the click, so the check after the modal call also catches
    // steps that never ran.
    int showsAfterNew = -1;
    whenActive(form.get(), [&] {
        typeInto(form->EditCodigo, QStringLiteral("7"));
        typeInto(form->EditDescricao, QStringLiteral("Ovinos"));
        form->B_Novo->click();
        showsAfterNew = form->shows;
        QCOMPARE(linhas.query.state(), DatasetState::Insert);
        // The focus returns to FirstTabField, which FormCreate set to EditCodigo, although the
        // last typing was in the description.
        QCOMPARE(form->activeControl(), form->EditCodigo);
        QTest::keyClick(form->activeControl(), Qt::Key_Escape);
    });
    form->NovoRegistro(linhas.query);

    // One showing by NovoRegistro() and one by the save-and-new.
    QCOMPARE(showsAfterNew, 2);
    QCOMPARE(m_fx->scalar("SELECT descricao FROM kovra.tst_linha WHERE codigo_linha = 7").toString(),
             QStringLiteral("Ovinos"));
    QCOMPARE(m_script->count(), 0);
    // The three original lines plus code 7. The second, untouched insert went away on Esc without
    // a question.
    QCOMPARE(linhas.query.recordCount(), 4);
    QCOMPARE(linhas.query.state(), DatasetState::Browse);
}

// The save runs the exit handler of the active edit first, and an abort there stops it before
// anything is written. The handler reads the dataset field, so the typed text must have reached
// the field by then.
void TestDetailGrid::refusingExitHandlerKeepsTheScreenOpen()
{
    Linhas linhas;
    FormPtr<TF_Linha> form(createForm<TF_Linha>());
    form->bind(&linhas.source);
    int exits = 0;
    controlEvents(form->EditDescricao).onExit = [&](QObject *sender) {
        ++exits;
        QCOMPARE(sender, form->EditDescricao);
        // Refused at the save; the close that follows lets it pass.
        if (exits == 1 && linhas.query.fieldByName("DESCRICAO").asString() == QLatin1String("X")) {
            showMessage(QStringLiteral("Descrição inválida!"), QString(), MessageIcon::Warning);
            abortAction();
        }
    };
    bool stillOpen = false;
    QWidget *focused = nullptr;
    whenActive(form.get(), [&] {
        typeInto(form->EditDescricao, QStringLiteral("X"));
        form->B_Grava->click();
        // Lets the event loop run, so that a close queued by the click would have taken effect
        // before visibility is read.
        QTest::qWait(50);
        stillOpen = form->isVisible();
        focused = form->activeControl();
        // The record is still changed, so leaving raises the save question. Its answer has to be
        // queued before the click, because the click blocks on it.
        m_script->answer(ModalResult::No);
        form->B_Sair->click();
    });
    linhas.go(3);
    form->AlteraRegistro(linhas.query);

    QVERIFY(stillOpen);
    QCOMPARE(focused, form->EditDescricao);
    QCOMPARE(exits, 1 + 1); // the refused save, then the exit step of the close
    // The handler's warning comes first and the question of the close after it, so the first
    // message is the one to compare.
    QCOMPARE(m_script->shown().first().text, QStringLiteral("Descrição inválida!"));
    QCOMPARE(m_fx->scalar("SELECT descricao FROM kovra.tst_linha WHERE codigo_linha = 3").toString(),
             QStringLiteral("Aves"));
    QCOMPARE(count("SELECT count(*) FROM kovra.tst_tx"), 0);
}

void TestDetailGrid::deleteMatrix_data()
{
    QTest::addColumn<bool>("pergunta");
    QTest::addColumn<int>("resposta"); // the scripted answer, or Retorno without the question
    // Whether the record is expected to go. Without the question this depends on Retorno alone:
    // the value of Yes deletes, while 0 and the value of No do not.
    QTest::addColumn<bool>("exclui");

    QTest::newRow("asked, Yes") << true << int(ModalResult::Yes) << true;
    QTest::newRow("asked, No") << true << int(ModalResult::No) << false;
    QTest::newRow("not asked, Retorno 6") << false << int(ModalResult::Yes) << true;
    QTest::newRow("not asked, Retorno 0") << false << 0 << false;
    QTest::newRow("not asked, Retorno 7") << false << int(ModalResult::No) << false;
}

void TestDetailGrid::deleteMatrix()
{
    QFETCH(bool, pergunta);
    QFETCH(int, resposta);
    QFETCH(bool, exclui);

    QCOMPARE(admin("DELETE FROM kovra.tst_item WHERE codigo_linha = 2; DELETE FROM kovra.tst_tx"), QString());
    Linhas linhas;
    // A second query that serves as the form's MainTable, to show that a delete switches the form
    // to the caller's query and a declined one leaves it alone.
    Query outra(QStringLiteral("Data_Base"));
    FormPtr<TF_Linha> form(createForm<TF_Linha>());
    form->MainTable = &outra;
    QList<int> commits;
    form->OnCommit = [&](quint8 flag) { commits << flag; };
    if (pergunta)
        m_script->answer(resposta);
    linhas.go(2);

    // When the question is asked, Retorno is passed as 0, which by itself would not delete, so a
    // deletion can come only from the scripted Yes.
    form->ExcluiRegistro(linhas.query, pergunta, pergunta ? 0 : resposta);

    QCOMPARE(m_script->count(), pergunta ? 1 : 0);
    if (pergunta) {
        QCOMPARE(m_script->last().text, QStringLiteral("Deseja excluir registro?"));
        QCOMPARE(m_script->last().buttons, MessageButtons::YesNo);
        QCOMPARE(m_script->last().icon, MessageIcon::Confirmation);
    }
    QCOMPARE(count("SELECT count(*) FROM kovra.tst_linha WHERE codigo_linha = 2"), exclui ? 0 : 1);
    QCOMPARE(linhas.query.recordCount(), exclui ? 2 : 3);
    QCOMPARE(form->MainTable, exclui ? &linhas.query : &outra);
    // The hook runs once with 1 for a delete and not at all when the delete is declined.
    QCOMPARE(commits, exclui ? QList<int>{1} : QList<int>{});
    QVERIFY(!linhas.query.updatesPending());
    QVERIFY(!linhas.query.database().inTransaction());
}

// Fails a delete in two places, first in the database and then in the hook, on the same form and
// query, so the first failure must leave both usable for the second.
void TestDetailGrid::failedDeleteBringsTheRecordBack()
{
    Linhas linhas;
    FormPtr<TF_Linha> form(createForm<TF_Linha>());
    // The line still has items: the database refuses, and so does the hook on a second try.
    linhas.go(1);
    QVERIFY_THROWS_EXCEPTION(DatabaseError, form->ExcluiRegistro(linhas.query, false, ModalResult::Yes));
    QCOMPARE(linhas.query.recordCount(), 3);
    QCOMPARE(linhas.query.fieldByName("DESCRICAO").asString(), QStringLiteral("Bovinos"));
    // Unlike a failed save, which keeps its change pending for a retry, a failed delete is dropped
    // from the cache.
    QVERIFY(!linhas.query.updatesPending());

    linhas.go(3);
    QCOMPARE(admin("DELETE FROM kovra.tst_item WHERE codigo_linha = 3"), QString());
    form->OnCommit = [](quint8) { throw Error(QStringLiteral("Linha em uso")); };
    QVERIFY_THROWS_EXCEPTION(Error, form->ExcluiRegistro(linhas.query, false, ModalResult::Yes));
    QCOMPARE(count("SELECT count(*) FROM kovra.tst_linha WHERE codigo_linha = 3"), 1);
    QCOMPARE(linhas.query.recordCount(), 3);
    QVERIFY(linhas.query.locate("CODIGO_LINHA", 3));
    QVERIFY(!linhas.query.database().inTransaction());
}

// Leaving the screen by Esc, the exit button or the window's close button.
void TestDetailGrid::closing_data()
{
    QTest::addColumn<bool>("novo");
    QTest::addColumn<QString>("digitado"); // typed into the description, left pending in the edit
    // Answers in the order the questions come up, one for each, so the list is as long as the
    // expected count in the next column.
    QTest::addColumn<QList<int>>("respostas");
    QTest::addColumn<int>("perguntas");
    QTest::addColumn<QString>("gravado"); // the description in the database afterwards
    QTest::addColumn<int>("linhas");      // records of the caller's dataset afterwards

    // The empty description stands for no row at all: the final query turns the NULL of max() over
    // nothing into ''.
    QTest::newRow("new record never changed: no question, the insert goes")
        << true << QString() << QList<int>{} << 0 << QString() << 3;
    QTest::newRow("new record typed, No: discarded")
        << true << QStringLiteral("Ovinos") << QList<int>{ModalResult::No} << 1 << QString() << 3;
    QTest::newRow("new record typed, Yes: saved")
        << true << QStringLiteral("Ovinos") << QList<int>{ModalResult::Yes} << 1 << QStringLiteral("Ovinos") << 4;
    // The first Esc is cancelled and the second discards, so two questions are shown and the old
    // description stays in the database.
    QTest::newRow("changed record, Cancel keeps the screen, then No")
        << false << QStringLiteral("Suinos light") << QList<int>{ModalResult::Cancel, ModalResult::No} << 2
        << QStringLiteral("Suínos") << 3;
    QTest::newRow("changed record, Yes: saved")
        << false << QStringLiteral("Suinos light") << QList<int>{ModalResult::Yes} << 1
        << QStringLiteral("Suinos light") << 3;
    QTest::newRow("unchanged record: no question")
        << false << QString() << QList<int>{} << 0 << QStringLiteral("Suínos") << 3;
}

void TestDetailGrid::closing()
{
    QFETCH(bool, novo);
    QFETCH(QString, digitado);
    QFETCH(QList<int>, respostas);
    QFETCH(int, perguntas);
    QFETCH(QString, gravado);
    QFETCH(int, linhas);

    Linhas dados;
    FormPtr<TF_Linha> form(createForm<TF_Linha>());
    form->bind(&dados.source);
    // Queued before the screen opens, because the questions come up inside the modal call.
    for (int r : respostas)
        m_script->answer(r);
    bool keptOpen = false;
    QString keptText;
    whenActive(form.get(), [&] {
        if (novo && !digitado.isEmpty())
            typeInto(form->EditCodigo, QStringLiteral("8"));
        if (!digitado.isEmpty()) {
            form->EditDescricao->setFocus();
            form->EditDescricao->selectAll();
            QTest::keyClicks(form->EditDescricao, digitado);
        }
        // The key goes to the focused control as a user's would, or to the form itself when no
        // control has the focus.
        QTest::keyClick(form->activeControl() ? form->activeControl() : form.get(), Qt::Key_Escape);
        // Cancel leaves the modal loop running, so this case needs a second Esc; without it the
        // call below would not return.
        if (!respostas.isEmpty() && respostas.first() == ModalResult::Cancel) {
            QTest::qWait(50);
            keptOpen = form->isVisible();
            // The text was typed but never left the edit by a change of focus, so finding it in
            // the field shows that the close had already written it there.
            keptText = dados.query.fieldByName("DESCRICAO").asString();
            QTest::keyClick(form->activeControl() ? form->activeControl() : form.get(), Qt::Key_Escape);
        }
    });
    if (novo) {
        form->NovoRegistro(dados.query);
    } else {
        dados.go(2);
        form->AlteraRegistro(dados.query);
    }

    QCOMPARE(m_script->count(), perguntas);
    for (const ShownMessage &m : m_script->shown()) {
        QCOMPARE(m.text, QStringLiteral("Dados alterados. Deseja gravar o registro?"));
        QCOMPARE(m.buttons, MessageButtons::YesNoCancel);
    }
    if (!respostas.isEmpty() && respostas.first() == ModalResult::Cancel) {
        QVERIFY(keptOpen);
        QCOMPARE(keptText, digitado);
    }
    QVERIFY(!form->isVisible());
    QCOMPARE(m_fx->scalar(QStringLiteral("SELECT coalesce(max(descricao), '') FROM kovra.tst_linha "
                                         "WHERE codigo_linha = %1")
                              .arg(novo ? 8 : 2))
                 .toString(),
             gravado);
    QCOMPARE(dados.query.recordCount(), linhas);
    QCOMPARE(dados.query.state(), DatasetState::Browse);
    QVERIFY(!dados.query.updatesPending());
    if (!novo)
        QCOMPARE(dados.query.fieldByName("DESCRICAO").asString(), gravado);
    // An exception inside an event handler ends up in this list and would not fail the test by
    // itself.
    QVERIFY(m_errors.isEmpty());
}

namespace {

// In the order of TF_Linha::states(): four buttons, six menu items by their text, three grids. The
// positions matter, since consultaRegistroDisablesSaving() picks entries 0 to 1 and 4 to 5.
const QStringList DesignStates{"B_Novo on",     "B_Grava on",     "B_Extra off",   "B_Outro on",
                               "&Novo on",      "&Grava on",      "E&xtra off",    "&Adiciona on",
                               "&Modifica on",  "&Exclui on",     "GridFixo ro",   "GridEditavel rw",
                               "GridVisao rw"};
// B_Extra, E&xtra and GridFixo read the same as in the design. Of the grids just GridEditavel
// changes, as the table view keeps its flag.
const QStringList ReadOnlyStates{"B_Novo off",    "B_Grava off",    "B_Extra off",   "B_Outro off",
                                 "&Novo off",     "&Grava off",     "E&xtra off",    "&Adiciona off",
                                 "&Modifica off", "&Exclui off",    "GridFixo ro",   "GridEditavel ro",
                                 "GridVisao rw"};

} // namespace

// With the change right withheld, AlteraRegistro() shows the screen disabled, and neither typing
// nor the save key changes the record.
void TestDetailGrid::readOnlyMode()
{
    setRights("0", "1", "0");
    Linhas linhas;
    FormPtr<TF_Linha> form(createForm<TF_Linha>());
    form->bind(&linhas.source);
    QStringList during;
    bool exitActive = false;
    whenActive(form.get(), [&] {
        during = form->states();
        // The exit controls are left out of states(), so they are checked apart: the user must
        // still be able to leave.
        exitActive = form->B_Sair->isEnabled() && form->Sair1->isEnabled();
        typeInto(form->EditDescricao, QStringLiteral("Mudou"));
        // Saving by key does nothing: its menu item is disabled.
        QTest::keyClick(form->EditDescricao, Qt::Key_S, Qt::ControlModifier);
        QTest::keyClick(form->EditDescricao, Qt::Key_Escape);
    });
    linhas.go(2);
    form->AlteraRegistro(linhas.query);

    QVERIFY(form->NO_Update);
    QCOMPARE(during, ReadOnlyStates);
    QVERIFY(exitActive);
    QCOMPARE(m_script->count(), 0);
    QVERIFY(!form->isVisible());
    QCOMPARE(linhas.query.state(), DatasetState::Browse);
    QCOMPARE(linhas.query.fieldByName("DESCRICAO").asString(), QStringLiteral("Suínos"));
    QVERIFY(!linhas.query.updatesPending());
    QCOMPARE(count("SELECT count(*) FROM kovra.tst_tx"), 0);
    // The screen stays read-only until a new record undoes it.
    QCOMPARE(form->states(), ReadOnlyStates);
}

void TestDetailGrid::readOnlyRestoredExactly_data()
{
    QTest::addColumn<int>("somenteLeitura"); // read-only showings before the new record

    QTest::newRow("after one read-only showing") << 1;
    // The second showing finds the controls already disabled. If it took those states as the ones
    // to restore, the new record would leave the screen read-only.
    QTest::newRow("after two read-only showings") << 2;
}

void TestDetailGrid::readOnlyRestoredExactly()
{
    QFETCH(int, somenteLeitura);

    Linhas linhas;
    FormPtr<TF_Linha> form(createForm<TF_Linha>());
    form->bind(&linhas.source);
    setRights("0", "1", "0");
    for (int i = 0; i < somenteLeitura; ++i) {
        // Armed again for each showing, as each one needs its own Esc to end its modal call.
        whenActive(form.get(), [&] { QTest::keyClick(form.get(), Qt::Key_Escape); });
        linhas.go(2);
        form->AlteraRegistro(linhas.query);
        QCOMPARE(form->states(), ReadOnlyStates);
    }
    setRights("0", "0", "0");
    QStringList during;
    whenActive(form.get(), [&] {
        during = form->states();
        QTest::keyClick(form.get(), Qt::Key_Escape);
    });
    form->NovoRegistro(linhas.query);

    // Restored means as designed and not all enabled: B_Extra and E&xtra are off again and
    // GridFixo is still read-only.
    QCOMPARE(during, DesignStates);
    QCOMPARE(form->states(), DesignStates);
    // Every showing ran the screen's show handler.
    QCOMPARE(form->shows, somenteLeitura + 1);
}

void TestDetailGrid::consultaRegistroDisablesSaving()
{
    Linhas linhas;
    FormPtr<TF_Linha> form(createForm<TF_Linha>());
    form->bind(&linhas.source);
    // Disabled in advance, to tell putting back the earlier state from simply enabling everything
    // after the consultation.
    form->Novo1->setEnabled(false);
    QStringList during;
    whenActive(form.get(), [&] {
        during = form->states();
        QTest::keyClick(form.get(), Qt::Key_Escape);
    });
    linhas.go(1);
    form->ConsultaRegistro(linhas.query);

    QCOMPARE(during.mid(0, 2), (QStringList{"B_Novo off", "B_Grava off"}));
    QCOMPARE(during.mid(4, 2), (QStringList{"&Novo off", "&Grava off"}));
    // Read after the screen has closed: the three controls that were on come back, while Novo1,
    // switched off by the test, stays off.
    QCOMPARE(form->states().mid(0, 2), (QStringList{"B_Novo on", "B_Grava on"}));
    QCOMPARE(form->states().mid(4, 2), (QStringList{"&Novo off", "&Grava on"}));
    QCOMPARE(linhas.query.state(), DatasetState::Browse);
    QCOMPARE(m_script->count(), 0);
}

// Supplies main() with the application object the widgets need. The moc file is included below it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestDetailGrid)
#include "tst_detailgrid.moc"
