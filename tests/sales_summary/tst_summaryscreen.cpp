// The sales summary screen driven through its widgets: the state it opens in,
// the checks that run when the user leaves a code field, the category and
// line boxes, the company lookup, the header texts of the search, and the
// refusals that stop a search before its statement runs.

#include "SummaryDriver.h"
#include "SummaryFixture.h"

#include "tests/support/EnglishMessages.h"
#include "tests/support/ModalSteps.h"

#include "framework/C_PesquisaGlobal5.h"
#include "framework/FuncoesBanco.h"
#include "platform/ui/BusyWork.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/MessageService.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QProcess>
#include <QProgressDialog>
#include <QTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QRadioButton>
#include <QApplication>
#include <QTest>

#include <atomic>
#include <thread>

namespace {

// Shows the summary and makes it the active window, so that focus moves run
// the exit checks.
FormPtr<TF_ResumoVendasLinhaProduto> activeSummary()
{
    auto form = openSummary();
    form->activateWindow();
    // Qt gives keyboard focus only within the active window. When activation fails there is just a
    // warning here, and the focus checks of the tests then report the consequence.
    if (!QTest::qWaitForWindowActive(form.get()))
        qWarning("the summary did not become active");
    return form;
}

// Types value into a numeric edit and leaves it for the next field.
void typeAndLeave(TNumEdit *edit, double value, QWidget *next)
{
    // The order matters: the field has focus before its value changes, so that moving on to the
    // next field runs the exit check on the new value.
    edit->setFocus();
    edit->setValue(value);
    next->setFocus();
}

// No message when text is empty; else exactly that one message, with its icon.
void checkMessage(const MessageScript &script, const QString &text, MessageIcon icon)
{
    // The count comes first, because last() has something to read only when a message was shown. A
    // failed comparison leaves this helper, not the test that called it.
    QCOMPARE(script.count(), text.isEmpty() ? 0 : 1);
    if (!text.isEmpty()) {
        QCOMPARE(script.last().text, text);
        QCOMPARE(script.last().icon, icon);
    }
}

} // namespace

// The tests move focus and click as a user would, then compare labels, focus, messages and the key
// lists in the database. MessageScript stands in the tests that count messages, and is created
// before the form so that messages shown on opening count too.
class TestSummaryScreen : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startState();
    void regionExit_data();
    void regionExit();
    void teamExit_data();
    void teamExit();
    void agentExit_data();
    void agentExit();
    void longNameLeavesTheFiltersInPlace();
    void clientExit_data();
    void clientExit();
    void categoryAndLineBoxes_data();
    void categoryAndLineBoxes();
    void headerTexts_data();
    void headerTexts();
    void refusals_data();
    void refusals();
    void keyListsCostOneStatementEach();
    void codeMemosTakeAListOfCodes_data();
    void codeMemosTakeAListOfCodes();
    void searchStopsAtARefusedField();
    void companyLookupKeepsTheListWithTheMemo();
    void f3OpensTheLookup();
    void grid();
    void longSearchShowsItsWork();

private:
    std::unique_ptr<SummaryFixture> m_fx;
    QString m_user;
};

void TestSummaryScreen::init()
{
    // The name of the data row chooses the user: a row whose tag starts with "seller" runs as
    // VENDEDOR1, all others as GERENTE. Tests without data rows have a null tag, which becomes an
    // empty string and so also gives GERENTE. Renaming a row can therefore change what it tests.
    m_fx = std::make_unique<SummaryFixture>(QString::fromLatin1(QTest::currentDataTag()).startsWith("seller")
                                                ? QStringLiteral("VENDEDOR1")
                                                : QStringLiteral("GERENTE"));
    QVERIFY2(m_fx->error().isEmpty(), qPrintable(m_fx->error()));
}

void TestSummaryScreen::cleanup()
{
    m_fx.reset();
}

void TestSummaryScreen::startState()
{
    auto form = openSummary();
    QCOMPARE(form->dbeEmpresa->toPlainText(), QStringLiteral("1"));
    // The expected date comes from the server, as the screen's own dates must, so a different
    // clock on the test machine does not matter.
    const QDate today = DataHoraServidor().date();
    QCOMPARE(form->AdrockDateTimeEdit1->date(), today);
    QCOMPARE(form->AdrockDateTimeEdit2->date(), today);
    QCOMPARE(form->cxRadioGroup1->itemIndex(), 0);
    QCOMPARE(form->cxRadioGroup1->button(0)->text(), QStringLiteral("Somente Vendas"));
    QCOMPARE(form->Label5->text(), QStringLiteral("<Todas>"));
    QCOMPARE(form->Label6->text(), QStringLiteral("<Todos>"));
    QCOMPARE(form->Label12->text(), QStringLiteral("<Todos>"));
    QCOMPARE(form->Label19->text(), QString());
    // The category and line code fields, with their lookup buttons, stay disabled until one of
    // their boxes is ticked.
    QVERIFY(!form->Edit3->isEnabled() && !form->SpeedButton3->isEnabled());
    QVERIFY(!form->Edit2->isEnabled() && !form->SpeedButton4->isEnabled());
    // Opening the screen runs no search by itself.
    QVERIFY(!form->Q_Consulta->isActive());
    QCOMPARE(form->windowTitle(), QStringLiteral("Resumo de Vendas por Linha e Produto"));
}

// Region 20 appears twice: the manager gets its name, while the seller gets the same empty label
// and kept focus as for a region that does not exist.
void TestSummaryScreen::regionExit_data()
{
    QTest::addColumn<double>("region");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("keepsFocus");
    QTest::newRow("all regions") << 0.0 << "Todas" << false;
    QTest::newRow("a region") << 20.0 << "Região Norte" << false;
    QTest::newRow("no such region") << 99.0 << "" << true;
    QTest::newRow("seller: own region") << 10.0 << "Região Sul" << false;
    QTest::newRow("seller: region the seller does not see") << 20.0 << "" << true;
}

void TestSummaryScreen::regionExit()
{
    QFETCH(double, region);
    QFETCH(QString, label);
    QFETCH(bool, keepsFocus);
    MessageScript script;
    auto form = activeSummary();
    typeAndLeave(form->NumEdit1, region, form->NumEdit6);
    QCOMPARE(form->Label5->text(), label);
    QCOMPARE(form->NumEdit1->hasFocus(), keepsFocus);
    // A refused region shows itself only by the empty label and the focus that stays; no message
    // is expected, unlike for a refused agent or client.
    QCOMPARE(script.count(), 0);
    if (keepsFocus) {
        // The field may still be left: the search runs.
        form->B_Localiza->click();
        QVERIFY(form->Q_Consulta->isActive());
    }
}

// An unknown team only empties the label. It does not hold the focus, which is where it differs
// from an unknown region, and it gives no message.
void TestSummaryScreen::teamExit_data()
{
    QTest::addColumn<double>("team");
    QTest::addColumn<QString>("label");
    QTest::newRow("all teams") << 0.0 << "<Todas>";
    QTest::newRow("a team") << 200.0 << "Equipe Duzentos";
    QTest::newRow("no such team") << 999.0 << "";
}

void TestSummaryScreen::teamExit()
{
    QFETCH(double, team);
    QFETCH(QString, label);
    MessageScript script;
    auto form = activeSummary();
    typeAndLeave(form->NumEdit6, team, form->NumEdit2);
    QCOMPARE(form->Label18->text(), label);
    QVERIFY(!form->NumEdit6->hasFocus());
    QCOMPARE(script.count(), 0);
}

void TestSummaryScreen::agentExit_data()
{
    QTest::addColumn<double>("region");
    QTest::addColumn<double>("agent");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("agreementEnabled");
    QTest::addColumn<QString>("message");
    QTest::newRow("agent of any region") << 0.0 << 501.0 << "Representações Quinhentos e Um Ltda" << true << "";
    QTest::newRow("commission already holds the agreement")
        << 0.0 << 502.0 << "Representações Quinhentos e Dois Ltda" << false << "";
    QTest::newRow("agent of the region") << 30.0 << 502.0 << "Representações Quinhentos e Dois Ltda" << false << "";
    QTest::newRow("all agents") << 0.0 << 0.0 << "< Todos >" << true << "";
    QTest::newRow("agent of another region")
        << 10.0 << 502.0 << "<Todos>" << true << "Representante inexistente para esta Região de Venda!";
    QTest::newRow("no such agent") << 0.0 << 999.0 << "<Todos>" << true
                                   << "Representante inexistente para esta Região de Venda!";
    QTest::newRow("seller: agent outside the seller's regions")
        << 0.0 << 502.0 << "<Todos>" << true << "Representante inexistente para esta Região de Venda!";
}

void TestSummaryScreen::agentExit()
{
    QFETCH(double, region);
    QFETCH(double, agent);
    QFETCH(QString, label);
    QFETCH(bool, agreementEnabled);
    QFETCH(QString, message);
    MessageScript script;
    auto form = activeSummary();
    // The region is set without moving focus into it and out again; what the agent check needs is
    // the value in the field.
    form->NumEdit1->setValue(region);
    // The box is ticked beforehand so that the unticking can be seen. Starting from an empty box,
    // agent 502 would look the same whether or not the exit check had cleared it.
    form->cbxDescontarAcordo->setChecked(true);
    typeAndLeave(form->NumEdit2, agent, form->NumEdit3);
    QCOMPARE(form->Label6->text(), label);
    QCOMPARE(form->cbxDescontarAcordo->isEnabled(), agreementEnabled);
    QCOMPARE(form->cbxDescontarAcordo->isChecked(), agreementEnabled);
    // A refusal holds the focus in the field exactly in the rows that expect a message.
    QCOMPARE(form->NumEdit2->hasFocus(), !message.isEmpty());
    checkMessage(script, message, MessageIcon::Information);

    // Back to every agent: the agreement can be discounted again.
    if (!agreementEnabled) {
        typeAndLeave(form->NumEdit2, 0, form->NumEdit3);
        QVERIFY(form->cbxDescontarAcordo->isEnabled());
    }
}

// The name beside a code keeps its column: the right half of the filters
// does not move for a long agent's name, which ends in "…" and shows whole in
// its hint.
void TestSummaryScreen::longNameLeavesTheFiltersInPlace()
{
    const QString name = QStringLiteral("Representações Comerciais de Carnes e Derivados do Vale do Araguaia Ltda");
    QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_fin.representante SET razao_social = '%1' "
                                        "WHERE codigo_representante = 501")
                             .arg(name)),
             QString());
    MessageScript script;
    auto form = activeSummary();
    // Position and width are taken before the name arrives, with the short start text in the
    // label, and compared again afterwards.
    const int right = form->CheckBox5->mapTo(form.get(), QPoint()).x();
    const int nameWidth = form->Label6->width();
    typeAndLeave(form->NumEdit2, 501, form->NumEdit3);
    QCOMPARE(form->Label6->text(), name);
    // A new label text only posts a request for layout. The pending events have to run first, or
    // the comparisons below would see the old geometry whatever the name did.
    QApplication::processEvents();
    QCOMPARE(form->CheckBox5->mapTo(form.get(), QPoint()).x(), right);
    QCOMPARE(form->Label6->width(), nameWidth);
    QCOMPARE(script.count(), 0);
}

// The same client can pass or fail depending on the agent set beside it. The cgc column is filled
// only for a client that was accepted; all clients and a refusal both leave it empty.
void TestSummaryScreen::clientExit_data()
{
    QTest::addColumn<double>("agent");
    QTest::addColumn<double>("client");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("cgc");
    QTest::addColumn<QString>("message");
    QTest::newRow("client of any agent") << 0.0 << 1002.0 << "Rede X Supermercados Loja 2" << "11.111.111/0002-22" << "";
    QTest::newRow("client of the agent") << 503.0 << 1003.0 << "Açougue Independente Ltda" << "33.333.333/0001-33" << "";
    QTest::newRow("all clients") << 0.0 << 0.0 << "< Todos >" << "" << "";
    QTest::newRow("client of another agent")
        << 502.0 << 1001.0 << "<Todos>" << ""
        << "Cliente inexistente para esta Região de Venda e para este Representante!";
}

void TestSummaryScreen::clientExit()
{
    QFETCH(double, agent);
    QFETCH(double, client);
    QFETCH(QString, label);
    QFETCH(QString, cgc);
    QFETCH(QString, message);
    MessageScript script;
    auto form = activeSummary();
    // The agent is set directly, so its own exit check is not what this test exercises; only the
    // client check that reads it is.
    form->NumEdit2->setValue(agent);
    typeAndLeave(form->NumEdit3, client, form->CheckBox5);
    QCOMPARE(form->Label12->text(), label);
    QCOMPARE(form->cgc_cliente, cgc);
    QCOMPARE(form->NumEdit3->hasFocus(), !message.isEmpty());
    // A refused client is reported with the error icon, a refused agent with the information icon.
    checkMessage(script, message, MessageIcon::Error);
}

// Each row is a small script of one character per action, and "+" types 3,7 into the code field.
// "c+d", for instance, ticks the first box, types the codes and ticks the other box, after which
// only the second box is ticked and the field is enabled but empty.
void TestSummaryScreen::categoryAndLineBoxes_data()
{
    QTest::addColumn<bool>("lines");       // the line pair, else the category pair
    QTest::addColumn<QString>("steps");    // c: tick Considerar, d: tick Desconsiderar, C/D: untick, r: operation kind
    QTest::addColumn<bool>("considerar");
    QTest::addColumn<bool>("desconsiderar");
    QTest::addColumn<bool>("fieldEnabled");
    QTest::addColumn<QString>("text");

    // The category pair and the line pair follow the same rules, so the four common rows are
    // generated for both. The two rows after the loop hold the difference: a new operation kind
    // empties the categories but keeps the lines.
    for (bool lines : {false, true}) {
        const QString pair = lines ? QStringLiteral("lines: ") : QStringLiteral("categories: ");
        QTest::newRow(qPrintable(pair + "ticking enables and empties the field")) << lines << "c" << true << false << true << "";
        QTest::newRow(qPrintable(pair + "typed codes stay")) << lines << "c+" << true << false << true << "3,7";
        QTest::newRow(qPrintable(pair + "ticking the other box unticks the first and empties the field"))
            << lines << "c+d" << false << true << true << "";
        QTest::newRow(qPrintable(pair + "unticking the last box disables the field"))
            << lines << "c+C" << false << false << false << "";
    }
    QTest::newRow("changing the operation kind empties the categories")
        << false << "c+r" << true << false << true << "";
    QTest::newRow("changing the operation kind keeps the lines") << true << "c+r" << true << false << true << "3,7";
}

void TestSummaryScreen::categoryAndLineBoxes()
{
    QFETCH(bool, lines);
    QFETCH(QString, steps);
    QFETCH(bool, considerar);
    QFETCH(bool, desconsiderar);
    QFETCH(bool, fieldEnabled);
    QFETCH(QString, text);
    auto form = activeSummary();
    // The numbers of the widgets do not run in parallel: the categories use CheckBox1 and
    // CheckBox4 with Edit3 and SpeedButton3, the lines CheckBox2 and CheckBox3 with Edit2 and
    // SpeedButton4.
    QCheckBox *in = lines ? form->CheckBox2 : form->CheckBox1;
    QCheckBox *out = lines ? form->CheckBox3 : form->CheckBox4;
    QLineEdit *field = lines ? form->Edit2 : form->Edit3;
    SpeedButton *button = lines ? form->SpeedButton4 : form->SpeedButton3;
    for (QChar step : steps) {
        switch (step.toLatin1()) {
        case 'c':
            QTest::mouseClick(in, Qt::LeftButton);
            // Ticking also has to move the focus into the code field, ready for typing.
            QVERIFY(field->hasFocus());
            break;
        case 'd': QTest::mouseClick(out, Qt::LeftButton); break;
        // The same click as for "c"; it unticks because the box is already ticked, and no focus is
        // expected in a field that becomes disabled.
        case 'C': QTest::mouseClick(in, Qt::LeftButton); break;
        case '+': QTest::keyClicks(field, QStringLiteral("3,7")); break;
        case 'r': form->cxRadioGroup1->button(1)->click(); break;
        }
    }
    QCOMPARE(in->isChecked(), considerar);
    QCOMPARE(out->isChecked(), desconsiderar);
    QCOMPARE(field->isEnabled(), fieldEnabled);
    QCOMPARE(button->isEnabled(), fieldEnabled);
    QCOMPARE(field->text(), text);
}

// An empty memo is stored differently for the two lists: no company writes the single key 0, no
// sales group leaves its list empty. A single code gives a header of code and name, several codes
// give the codes alone, joined by " - ".
void TestSummaryScreen::headerTexts_data()
{
    QTest::addColumn<QString>("companies");
    QTest::addColumn<QString>("groups");
    QTest::addColumn<QString>("companyHeader");
    QTest::addColumn<QString>("groupHeader");
    QTest::addColumn<QList<double>>("companyList");
    QTest::addColumn<QList<double>>("groupList");
    QTest::newRow("every company, every group") << "" << "" << "<Todas>" << "<Todas>" << QList<double>{0} << QList<double>{};
    QTest::newRow("one company and one group")
        << "1" << "2" << "1 - Frigorífico Modelo S.A." << "2 - Grupo Norte" << QList<double>{1} << QList<double>{2};
    // Blank lines and blanks around a code are dropped before the codes are stored: "1\n 3 " gives
    // the keys 1 and 3.
    QTest::newRow("two companies, two groups, blank lines left out")
        << "1\n\n3\n" << "1\n 3 " << "1 - 3" << "1 - 3" << QList<double>{1, 3} << QList<double>{1, 3};
}

void TestSummaryScreen::headerTexts()
{
    QFETCH(QString, companies);
    QFETCH(QString, groups);
    QFETCH(QString, companyHeader);
    QFETCH(QString, groupHeader);
    QFETCH(QList<double>, companyList);
    QFETCH(QList<double>, groupList);
    MessageScript script;
    auto form = activeSummary();
    Filters f;
    f.companies = companies;
    f.salesGroups = groups;
    search(*form, f);
    QCOMPARE(script.count(), 0);
    QCOMPARE(form->GrupoEmpresaCabecalho, companyHeader);
    QCOMPARE(form->GrupoVendaCabecalho, groupHeader);
    // GrupoVenda is a flag, not a code: 1 when any sales group was typed, whatever its number, and
    // 0 when none was.
    QCOMPARE(form->GrupoVenda, groups.isEmpty() ? 0 : 1);
    // Key list 2 holds the companies and key list 1 the sales groups.
    QCOMPARE(m_fx->keyList(2), companyList);
    QCOMPARE(m_fx->keyList(1), groupList);
    QVERIFY(form->Q_Consulta->isActive());
}

// One Filters object is reused across the rows, so a row inherits all that was set since the last
// reset to Filters(). The rows with several errors rely on it: setting the company back to 1
// leaves group 8 and the reversed period in place, and so the group becomes the first refusal. A
// new row needs its own reset unless it wants that.
void TestSummaryScreen::refusals_data()
{
    QTest::addColumn<Filters>("filters");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("icon");
    QTest::addColumn<QString>("focus");

    const QDate first(2025, 7, 1);
    const QDate last(2025, 7, 31);
    Filters f;
    f.from = last;
    f.to = first;
    // The focus column is empty here, which means that the test does not check where the focus
    // goes for a bad period.
    QTest::newRow("final date before the initial one") << f << "Período inválido! " << int(MessageIcon::Error) << "";
    f = Filters();
    f.companies = QStringLiteral("1\n9");
    QTest::newRow("unknown company") << f << "Empresa (9) não cadastrada!" << int(MessageIcon::Information)
                                     << "dbeEmpresa";
    f.companies = QStringLiteral("1\n 2a ");
    QTest::newRow("company line that is no code") << f << "Empresa (2a) não cadastrada!"
                                                  << int(MessageIcon::Information) << "dbeEmpresa";
    f = Filters();
    f.salesGroups = QStringLiteral("9");
    QTest::newRow("unknown sales group") << f << "Grupo de Venda (9) não cadastrada!" << int(MessageIcon::Error)
                                         << "dbeGrupoVenda";
    // Several refusals at once: the user reads the first of companies, sales
    // groups and period, in that order.
    f = Filters();
    f.companies = QStringLiteral("9");
    f.salesGroups = QStringLiteral("8");
    f.from = last;
    f.to = first;
    QTest::newRow("unknown company, unknown group, bad period")
        << f << "Empresa (9) não cadastrada!" << int(MessageIcon::Information) << "dbeEmpresa";
    f.companies = QStringLiteral("1");
    QTest::newRow("unknown group, bad period") << f << "Grupo de Venda (8) não cadastrada!" << int(MessageIcon::Error)
                                               << "dbeGrupoVenda";
    f = Filters();
    // Only commas may separate the codes, so the semicolon makes the whole list invalid. The
    // message quotes the text as typed.
    f.categoryBox = 1;
    f.categories = QStringLiteral("1;3");
    QTest::newRow("malformed category codes")
        << f << "Lista de categorias inválida: \"1;3\".\rInforme os códigos separados por vírgula, por exemplo 3,7,12."
        << int(MessageIcon::Error) << "Edit3";
    f = Filters();
    f.lineBox = 2;
    // Text that is not a list of codes is refused as a whole, and Q_Consulta stays closed.
    f.lines = QStringLiteral("1) OR (1=1");
    QTest::newRow("malformed line codes")
        << f << "Lista de linhas inválida: \"1) OR (1=1\".\rInforme os códigos separados por vírgula, por exemplo 3,7,12."
        << int(MessageIcon::Error) << "Edit2";
}

void TestSummaryScreen::refusals()
{
    QFETCH(Filters, filters);
    QFETCH(QString, message);
    QFETCH(int, icon);
    QFETCH(QString, focus);
    MessageScript script;
    // A refusal quotes what was typed, English words of an attack included.
    EnglishMessagesCaught typedWords;
    auto form = activeSummary();
    // Lists left by an earlier search: a refused search writes none of them.
    for (int key : {1, 2}) {
        // Each list is emptied and then given the single key 77, a marker that none of the rows
        // uses as a code. Finding exactly 77 afterwards shows that the refused search neither
        // emptied the list nor added to it.
        LimpaClausulaIn(key);
        InsereClausulaIn(key, 77);
    }
    search(*form, filters);
    checkMessage(script, message, MessageIcon(icon));
    QVERIFY(!form->Q_Consulta->isActive());
    if (!focus.isEmpty())
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    // This holds for the rows with two errors as well: a valid company list must not be written
    // when the sales group after it is refused.
    QCOMPARE(m_fx->keyList(1), QList<double>{77});
    QCOMPARE(m_fx->keyList(2), QList<double>{77});
}

// The trigger is declared FOR EACH STATEMENT, so it adds one row to the counting table per INSERT,
// however many keys that INSERT carries. SECURITY DEFINER lets it write there with the rights of
// its creator, so the user of the screen needs none on that table.
void TestSummaryScreen::keyListsCostOneStatementEach()
{
    // Counts the INSERT statements that reach the key lists.
    QCOMPARE(m_fx->admin(QStringLiteral(
                 "CREATE TABLE kovra.tst_insercoes (n integer);"
                 "CREATE FUNCTION kovra.tst_conta_insercao() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER AS "
                 "$$ BEGIN INSERT INTO kovra.tst_insercoes VALUES (1); RETURN NULL; END $$;"
                 "CREATE TRIGGER tst_conta AFTER INSERT ON kovra.clausula_in_sessao "
                 "FOR EACH STATEMENT EXECUTE FUNCTION kovra.tst_conta_insercao()")),
             QString());
    MessageScript script;
    auto form = activeSummary();
    Filters f;
    f.companies = QStringLiteral("1\n2\n3\n4");
    f.salesGroups = QStringLiteral("1\n2\n3");
    f.categoryBox = 1;
    f.categories = QStringLiteral("1,2,3");
    f.lineBox = 2;
    f.lines = QStringLiteral("4,5");
    search(*form, f);
    QCOMPARE(script.count(), 0);
    QVERIFY(form->Q_Consulta->isActive());
    // The lists hold 4 + 3 + 3 + 2 = 12 codes. One INSERT per code would be counted as 12, where
    // the check below allows 4.
    QCOMPARE(m_fx->keyList(2), QList<double>({1, 2, 3, 4}));
    QCOMPARE(m_fx->keyList(1), QList<double>({1, 2, 3}));
    QCOMPARE(m_fx->keyList(3), QList<double>({1, 2, 3}));
    QCOMPARE(m_fx->keyList(4), QList<double>({4, 5}));
    // Companies, sales groups, categories and lines: one statement each.
    QCOMPARE(m_fx->test().scalarAdmin(QStringLiteral("SELECT COUNT(*) FROM kovra.tst_insercoes")).toInt(), 4);
    QCOMPARE(form->GrupoEmpresaCabecalho, QStringLiteral("1 - 2 - 3 - 4"));
    QCOMPARE(form->GrupoVendaCabecalho, QStringLiteral("1 - 2 - 3"));

    // Other code lists run the very same statement text.
    const QString text = form->Q_Consulta->sql().text();
    // Only the codes change; companies, groups and the choice of boxes stay, since those are not
    // what this comparison is about.
    f.categories = QStringLiteral("2");
    f.lines = QStringLiteral("1,2,3");
    search(*form, f);
    QCOMPARE(script.count(), 0);
    // The text can stay the same because the codes travel in the key lists and not in the
    // statement.
    QCOMPARE(form->Q_Consulta->sql().text(), text);
    // The new codes replace the old ones: list 3 held 1, 2 and 3 after the first search and now
    // holds 2 alone.
    QCOMPARE(m_fx->keyList(3), QList<double>({2}));
    QCOMPARE(m_fx->keyList(4), QList<double>({1, 2, 3}));
}

// The first two rows sit on either side of the limit. 800 codes of four digits, each with its line
// end, make 800 * 5 = 4000 characters and are taken; one character more makes 4001 and is refused.
void TestSummaryScreen::codeMemosTakeAListOfCodes_data()
{
    QTest::addColumn<bool>("companies"); // the company memo, else the sales-group memo
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<bool>("taken");
    QString codes;
    for (int i = 0; i < 800; ++i)
        codes += QStringLiteral("%1\n").arg(1000 + i);
    QTest::newRow("companies: 800 codes") << true << codes << true;
    QTest::newRow("companies: one more character") << true << codes + QLatin1Char('1') << false;
    // 1 << 20 is 1,048,576 characters without a line end, so the limit has to work on the length
    // of the text and not only on the number of lines.
    QTest::newRow("companies: a line of a megabyte") << true << QString(1 << 20, QLatin1Char('1')) << false;
    QTest::newRow("sales groups: a line of a megabyte") << false << QString(1 << 20, QLatin1Char('1')) << false;
}

void TestSummaryScreen::codeMemosTakeAListOfCodes()
{
    QFETCH(bool, companies);
    QFETCH(QString, pasted);
    QFETCH(bool, taken);
    MessageScript script;
    auto form = activeSummary();
    QPlainTextEdit *memo = companies ? form->dbeEmpresa : form->dbeGrupoVenda;
    // The company memo opens with code 1 in it. It is emptied so that the text compared below
    // comes from the paste alone.
    memo->clear();
    memo->setFocus();
    // The text goes through the clipboard and Ctrl+V, because setting it by code would not take
    // the path of a user's paste.
    QGuiApplication::clipboard()->setText(pasted);
    QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
    // A paste that is too long is refused whole, with one message; it is not cut to the part that
    // would fit.
    QCOMPARE(memo->toPlainText(), taken ? pasted : QString());
    QCOMPARE(script.count(), taken ? 0 : 1);
}

void TestSummaryScreen::searchStopsAtARefusedField()
{
    MessageScript script;
    auto form = activeSummary();
    form->NumEdit2->setFocus();
    form->NumEdit2->setValue(999);
    // click() does not move the focus as a real mouse click can, so the agent field is still
    // focused with its new value unchecked. The search itself has to run the exit check and stop
    // when it refuses.
    form->B_Localiza->click();
    checkMessage(script, QStringLiteral("Representante inexistente para esta Região de Venda!"),
                 MessageIcon::Information);
    QVERIFY(form->NumEdit2->hasFocus());
    QVERIFY(!form->Q_Consulta->isActive());
}

void TestSummaryScreen::companyLookupKeepsTheListWithTheMemo()
{
    auto form = activeSummary();
    QList<int> offered;
    // Plays one visit to the company lookup: it notes how many companies are offered, picks the
    // given one if it is there and cancels otherwise. The step is registered before the button is
    // clicked, and the code is copied into it.
    auto choose = [&](double code) {
        whenVisible(QStringLiteral("F_PesquisaGlobal5"), [&offered, code](QWidget *) {
            TF_PesquisaGlobal5 &dialog = *F_PesquisaGlobal5;
            offered << dialog.Query->recordCount();
            if (dialog.Query->locate(QStringLiteral("Código Empresa"), code))
                dialog.B_OK->click();
            else
                dialog.B_Cancela->click();
        });
        form->SpeedButton10->click();
    };
    // The memo opens with company 1, but the list behind it does not follow the memo yet, so the
    // first visit still offers three companies. Choosing 2 brings the list to 1 and 2, which
    // leaves only company 4 for the second visit.
    choose(2);
    choose(4);
    // GERENTE may work in 1, 2 and 4; once the list follows the memo, its
    // companies are not offered again.
    QCOMPARE(offered, QList<int>({3, 1}));
    QCOMPARE(form->dbeEmpresa->toPlainText(), QStringLiteral("1\n2\n4"));
    QCOMPARE(m_fx->keyList(2), QList<double>({1, 2, 4}));
    QCOMPARE(form->Label19->text(), QString());
    QCOMPARE(form->focusWidget(), form->dbeEmpresa);
    // All three companies are in the list by now, so the lookup comes up empty, locate() fails and
    // the step cancels. Cancelling has to leave the memo as it was.
    choose(1);
    QCOMPARE(offered.last(), 0);
    QCOMPARE(form->dbeEmpresa->toPlainText(), QStringLiteral("1\n2\n4"));
}

void TestSummaryScreen::f3OpensTheLookup()
{
    auto form = activeSummary();
    QString caption;
    QString firstColumn;
    // The field names are copied out while the lookup is open and compared only after it has
    // closed, so a difference cannot leave the step before the OK button is clicked.
    whenVisible(QStringLiteral("F_PesquisaGlobal5"), [&](QWidget *) {
        firstColumn = F_PesquisaGlobal5->Query->field(0).name();
        caption = F_PesquisaGlobal5->Query->field(1).name();
        F_PesquisaGlobal5->Query->locate(firstColumn, 20.0);
        F_PesquisaGlobal5->B_OK->click();
    });
    // The key is sent to the region field, so it is the region lookup that must answer.
    form->NumEdit1->setFocus();
    QTest::keyClick(form->NumEdit1, Qt::Key_F3);
    QCOMPARE(firstColumn, QStringLiteral("Código"));
    QCOMPARE(caption, QStringLiteral("Nome"));
    QCOMPARE(form->NumEdit1->Value(), 20.0);
    // Choosing in the lookup has to fill in the name too, although the focus has not left the
    // field.
    QCOMPARE(form->Label5->text(), QStringLiteral("Região Norte"));
}

// Checks the captions, the number formats and the footer of the result grid after a search with
// the default filters.
void TestSummaryScreen::grid()
{
    auto form = openSummary();
    search(*form, Filters());
    DataGrid &grid = *form->grdResumoLinha;
    QStringList captions;
    for (int c = 0; c < grid.columnCount(); ++c)
        captions << grid.columnCaption(c);
    QCOMPARE(captions, QStringList({"Linha", "Qtde", "Peso", "Peso Md. Diário", "(%) Peso", "R$ Venda", "R$ Tabela",
                                    "Preço Md.", "(%) Valor", "Prazo Md."}));
    QCOMPARE(grid.displayText(0, 2), QStringLiteral("155,0"));
    // The share comes from the unrounded weights: 155,01 of 235,01 is 65,9589 %, while the weights
    // as displayed, 155,0 and 235,0, would give 65,9574 %.
    QCOMPARE(grid.displayText(0, 4), QStringLiteral("65,9589"));
    QCOMPARE(grid.displayText(0, 5), QStringLiteral("3.580,18"));
    QCOMPARE(grid.footerText(2), QStringLiteral("235,0"));
    QCOMPARE(grid.footerText(5), QStringLiteral("5.095,18"));
    QCOMPARE(grid.footerText(6), QStringLiteral("5.400,32"));
    // The columns are looked up by field name, so these two checks do not depend on the order of
    // the columns.
    QCOMPARE(grid.columnByFieldName(QStringLiteral("VALOR"))->color(), bgrColor(15458729));
    QCOMPARE(grid.columnByFieldName(QStringLiteral("PESO_MEDIO"))->color(), bgrColor(15400959));
}

// A search the server takes seconds over (another session holds the sales
// table for six seconds). Meanwhile the busy cursor shows, the window paints when asked to,
// a progress window names the step after two seconds; a key typed meanwhile
// reaches no control, and a timer of the screen waits for the search's end
// instead of running its handler in the middle of it. Afterwards: the arrow,
// the rows, and the timer runs.
void TestSummaryScreen::longSearchShowsItsWork()
{
    auto form = openSummary();
    // The filters are only filled in here. The search starts further down, once the lock is held
    // and the observers are in place.
    setFilters(*form, Filters());
    QProcess holder;
    holder.start(QStringLiteral("psql"),
                 {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-h"), TestDatabase::host(), QStringLiteral("-p"),
                  QString::number(TestDatabase::port()), QStringLiteral("-U"), QStringLiteral("kovra_admin"),
                  QStringLiteral("-d"), m_fx->test().name(), QStringLiteral("-c"),
                  QStringLiteral("BEGIN; LOCK TABLE kovra_ven.item_pedido IN ACCESS EXCLUSIVE MODE; "
                                 "SELECT pg_sleep(6); COMMIT;")});
    QVERIFY(holder.waitForStarted());
    // Waits until the other session really holds its lock. If the search began earlier, it could
    // finish without waiting and the test would observe nothing.
    QTRY_COMPARE(m_fx->test().exclusiveLocks(QStringLiteral("kovra_ven.item_pedido")), 1);

    // All these counters are changed in the GUI thread only, including those in the calls queued
    // by the second thread, so they need no lock.
    struct Seen
    {
        int samples = 0;
        int busyCursor = 0;
        int paints = 0;
        int timerDuringSearch = 0;
        int timerAfter = 0;
        QString progressStep;
    } seen;
    bool searching = false;

    // A timer of the screen's own, as a blinking label or an auto-refresh would have.
    QTimer screenTimer(form.get());
    screenTimer.setInterval(50);
    // The flag decides which counter a tick goes to, so a handler that runs in the middle of the
    // search can be told from one that runs later.
    QObject::connect(&screenTimer, &QTimer::timeout, form.get(), [&] { ++(searching ? seen.timerDuringSearch : seen.timerAfter); });

    class PaintCounter : public QObject
    {
    public:
        explicit PaintCounter(int *count) : m_count(count) {}
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::Paint)
                ++*m_count;
            // Returning false lets the event go on to the grid, so counting does not stop the
            // painting.
            return false;
        }
        int *m_count;
    } counter(&seen.paints);
    // A scrolling view paints on its viewport, so that is where the paint events arrive, not at
    // the grid itself.
    form->grdResumoLinha->viewport()->installEventFilter(&counter);

    // The window system's part, from outside the waiting thread: every 100 ms
    // it asks the grid to paint again (another window dragged over it) and
    // looks at the cursor and the progress window; once, the user types a key.
    QWidget *viewport = form->grdResumoLinha->viewport();
    // The one flag that both threads read or write directly while the second one runs, hence
    // atomic.
    std::atomic<bool> stop = false;
    std::thread windowSystem([&] {
        for (int i = 0; !stop; ++i) {
            // A queued call runs only when the GUI thread handles events. If the search blocked
            // that thread, all the calls would run after it, find searching false and return, and
            // samples would stay at 0.
            QMetaObject::invokeMethod(viewport, [&, i] {
                if (!searching)
                    return;
                ++seen.samples;
                if (QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor)
                    ++seen.busyCursor;
                if (QProgressDialog *p = BusyWork::progressWindow(); p && p->isVisible())
                    seen.progressStep = p->labelText();
                // Asks for a repaint at every sample; the paint counter then shows whether the
                // window answered.
                viewport->update();
                // Once, about half a second after the thread starts, so well inside the six
                // seconds of the lock.
                if (i == 5)
                    QTest::keyClick(form->Edit3, Qt::Key_A);
            }, Qt::QueuedConnection);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });

    // An edit that takes the typed key when nothing drops it (enabled; the
    // key goes to it directly, without the focus and so without its exit check).
    form->Edit3->setEnabled(true);
    screenTimer.start();
    QElapsedTimer clock;
    clock.start();
    // The click returns only when the search has ended, so the flag is true for exactly the length
    // of the search.
    searching = true;
    form->B_Localiza->click();
    searching = false;
    const qint64 took = clock.elapsed();
    stop = true;
    // No check that can leave the test may stand between the start of the thread and this join:
    // destroying a std::thread that has not been joined ends the program. Calls still queued now
    // find searching false and record nothing.
    windowSystem.join();
    form->grdResumoLinha->viewport()->removeEventFilter(&counter);
    // The state is asked first, because waitForFinished() returns false for a process that has
    // already ended.
    QVERIFY(holder.state() == QProcess::NotRunning || holder.waitForFinished(20000));

    // More than the two seconds after which the progress window appears; a shorter wait could not
    // show the step name checked below.
    QVERIFY2(took > 2500, "the search did not wait for the other session");
    // At one sample every 100 ms, 20 samples mean at least about two seconds of handled events.
    // The margin leaves room for a slow machine.
    QVERIFY2(seen.samples >= 20, qPrintable(QStringLiteral("%1 samples in %2 ms").arg(seen.samples).arg(took)));
    QCOMPARE(seen.busyCursor, seen.samples);
    // Several update() calls may be merged into one paint event, so only half as many paints as
    // samples are required.
    QVERIFY2(seen.paints >= seen.samples / 2, qPrintable(QString::number(seen.paints)));
    QCOMPARE(seen.progressStep, QStringLiteral("Pesquisando as vendas do período..."));
    // At an interval of 50 ms an unhindered timer would have fired dozens of times during the
    // search.
    QCOMPARE(seen.timerDuringSearch, 0);
    QCOMPARE(form->Edit3->text(), QString());
    QVERIFY(!BusyWork::progressWindow());
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(form->Q_Consulta->isActive() && form->Q_Consulta->recordCount() > 0);
    // The timer can fire only while events are handled, so this waits for it instead of reading
    // the counter once.
    QTRY_VERIFY(seen.timerAfter > 0);
}

QTEST_MAIN(TestSummaryScreen)
#include "tst_summaryscreen.moc"
