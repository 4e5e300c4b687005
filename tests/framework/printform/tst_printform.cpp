// The print base: its guarded buttons, Enter as Tab, the preview it opens, and
// its exports (PDF, the two spreadsheet exports and the export dialog), read
// back with pdftotext, openpyxl and xlrd.

#include "tests/framework/gridexport/SpreadsheetReader.h"
#include "tests/platform/grid/GridFixture.h"
#include "tests/support/ModalSteps.h"

#include "framework/C_Print_Form5.h"
#include "framework/U_Preview.h"
#include "framework/U_RelatorioExportar.h"
#include "platform/core/Errors.h"
#include "platform/report/TabularReport.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/HandlerGuard.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/PrintDialog.h"
#include "platform/ui/SpeedButton.h"

#include <QComboBox>
#include <cmath>
#include <QDesktopServices>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// A report parameter dialog as the screens build one: two edits and a memo,
// and its own handlers behind the guarded buttons.
class PrintScreen : public TF_Print_Form5
{
public:
    // Qt takes the tab order from the order of creation, so first, memo, last is also the way
    // Enter moves through them. The form owns all three as their parent.
    explicit PrintScreen(QObject *owner = nullptr) : TF_Print_Form5(owner)
    {
        setObjectName(QStringLiteral("F_PrintScreen"));
        first = new QLineEdit(this);
        first->setObjectName(QStringLiteral("first"));
        memo = new QPlainTextEdit(this);
        memo->setObjectName(QStringLiteral("memo"));
        last = new QLineEdit(this);
        last->setObjectName(QStringLiteral("last"));
        formLayout()->addWidget(first);
        formLayout()->addWidget(memo);
        formLayout()->addWidget(last);
    }

    // The base handler runs before the test's own one. An unset callback is skipped, so a click
    // then does only what the base does.
    void B_VisualizaClick(QObject *Sender) override
    {
        TF_Print_Form5::B_VisualizaClick(Sender);
        if (onVisualiza)
            onVisualiza(Sender);
    }
    void B_ImprimeClick(QObject *Sender) override
    {
        TF_Print_Form5::B_ImprimeClick(Sender);
        if (onImprime)
            onImprime(Sender);
    }

    QLineEdit *first;
    QPlainTextEdit *memo;
    QLineEdit *last;
    // Set by a test to stand in for producing the report; both are empty in a new form.
    NotifyEvent onVisualiza;
    NotifyEvent onImprime;
};

// Records the files the desktop is asked to open.
class DesktopOpener : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // QDesktopServices calls this by its name as a string, so it has to stay a slot called open
    // that takes one QUrl.
    void open(const QUrl &url) { opened << url; }
};

// A tool that fails to start or runs out of time is not reported here: the result is then empty or
// partial, and the caller's search for a text fails.
QString pdfText(const QString &file)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    p.waitForFinished(20000);
    // Compatibility forms undo the ligatures ("ﬁ") that the PDF text may carry.
    return QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
}

// A file that cannot be opened gives the same empty result as an empty one, so compare only with
// content that is not empty.
QByteArray contentsOf(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A failed QVERIFY returns from this helper only: the test is marked as failed but goes on. The
// data reaches the file when f is destroyed on return, before the caller uses the path.
void writeFile(const QString &file, const QByteArray &data)
{
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}

const QString Exported = QStringLiteral("Relatório exportado com sucesso");
// Messages are compared whole, so the blank before the line break belongs to the expected text.
const QString OverwriteQuestion =
    QStringLiteral("O Arquivo informado já existe. \r\nDeseja sobrescrever o arquivo existente?");
const QString DoneQuestion = QStringLiteral("Exportação concluída! \r\nDeseja visualizar a planilha?");
const QString GenerationFailed =
    QStringLiteral("Erro ao Gerar Arquivo! Por favor verifique se esta instalado o programa: Office ou OpenOffice.");

} // namespace

// The database fixture and the open query are shared by all tests, so a test must leave the query
// usable for the next. The form, the message script and the folder are new for each test and data
// row. An answer is queued on the script before the call that asks, and the messages shown are
// read from it afterwards.
class TestPrintForm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void designOfTheBase();
    void guardDropsASecondClickWhileTheFirstRuns_data();
    void guardDropsASecondClickWhileTheFirstRuns();
    void guardIsFreeAgainAfterAFailure();
    void doubleClickOnVisualizaGivesOnePreview();
    void guardedClickEndsThePendingEdit();
    void enterMovesToTheNextControlButNotInAMemo();

    void pdfHoldsTheRows();
    void pdfOverAnExistingFileAsksFirst_data();
    void pdfOverAnExistingFileAsksFirst();

    void excel2WritesTypedCells_data();
    void excel2WritesTypedCells();
    void excel2OffersToOpenTheSpreadsheet_data();
    void excel2OffersToOpenTheSpreadsheet();
    void excel2FailureShowsItsMessage();
    void openingWithoutADesktopProgramWarns();

    void excelConvertsTextsAndWidensColumns();
    void excelLimitsTheColumnsAndAsksBeforeOverwriting();

    void exportDialog_data();
    void exportDialog();
    void exportDialogRefusesAnEmptyPath();
    void exportDialogBrowseButton();

private:
    Report ordersReport() const;
    // Runs exportar_relatorio; act drives the dialog and it closes afterwards.
    void runExportDialog(std::function<void(TF_RelatorioExportar &)> act);

    // Declared before the query that reads through it, so that the query is destroyed first even
    // if the reset in cleanupTestCase does not run.
    std::unique_ptr<GridFixture> m_fx;
    std::unique_ptr<Query> m_orders;
    std::unique_ptr<MessageScript> m_script;
    // Replaced by the next init, and the files of the previous test go with the old folder.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Errors caught by the handler. cleanup does not look at them, so a test that expects none has
    // to check for itself.
    QStringList m_errors;
    FormPtr<PrintScreen> m_form;
};

void TestPrintForm::initTestCase()
{
    // Checked first: when initTestCase fails, Qt Test runs no test function, so a missing tool
    // gives one clear message instead of many unreadable sheets.
    QVERIFY2(QFileInfo::exists(spreadsheetPython()), "python3-openpyxl and python3-xlrd are needed");
    m_fx = std::make_unique<GridFixture>();
    QVERIFY2(m_fx->error().isEmpty(), qPrintable(m_fx->error()));
    m_orders = GridFixture::query(GridFixture::ordersSql());
    m_orders->open();
    // The exports use these labels as column headings. A field without one, such as SITUACAO, is
    // expected under its field name.
    m_orders->fieldByName(QStringLiteral("NUMERO_PEDIDO")).setDisplayLabel(QStringLiteral("Nº Pedido"));
    m_orders->fieldByName(QStringLiteral("CLIENTE")).setDisplayLabel(QStringLiteral("Cliente"));
    m_orders->fieldByName(QStringLiteral("VALOR")).setDisplayLabel(QStringLiteral("Valor Total"));
    m_orders->fieldByName(QStringLiteral("DATA_ENTREGA")).setDisplayLabel(QStringLiteral("Entrega"));
    // The expected sheets have four rows, these three and the heading.
    QCOMPARE(m_orders->recordCount(), 3);
}

void TestPrintForm::cleanupTestCase()
{
    // The query has to go before the fixture whose connection it uses.
    m_orders.reset();
    m_fx.reset();
}

void TestPrintForm::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_script = std::make_unique<MessageScript>();
    m_errors.clear();
    setExceptionHandler([this](QObject *, const std::exception &e) { m_errors << QString::fromUtf8(e.what()); });
    // Created last, so the handler and the script are already in place while the form is built.
    m_form.reset(createForm<PrintScreen>());
}

// The form is destroyed while the handler and the script still stand. The checks come at the end,
// because a failing one returns and would skip the steps after it.
void TestPrintForm::cleanup()
{
    m_form.reset();
    // Repeated here because a test that fails half way would leave the handler pointing at an
    // opener that no longer exists.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    setExceptionHandler({});
    m_script.reset();
    // Each test has to leave both global form pointers null: the windows release themselves once
    // they are closed.
    QVERIFY(!F_Preview);
    QVERIFY(!F_RelatorioExportar);
}

// Takes three of the query's ten columns. The number is shown without grouping, as 1001, and the
// value with grouping and two decimals, so 15000 prints as 15.000,00.
Report TestPrintForm::ordersReport() const
{
    TabularReport b;
    b.setTitle(QStringLiteral("Pedidos"))
        .addColumn({QStringLiteral("Nº Pedido"), QStringLiteral("NUMERO_PEDIDO"), 25, QStringLiteral("0"), Qt::AlignRight})
        .addColumn({QStringLiteral("Cliente"), QStringLiteral("CLIENTE"), 60})
        .addColumn({QStringLiteral("Valor Total"), QStringLiteral("VALOR"), 30, QStringLiteral("#,0.00"), Qt::AlignRight});
    return b.build();
}

void TestPrintForm::designOfTheBase()
{
    PrintScreen &f = *m_form;
    QCOMPARE(f.windowTitle(), QStringLiteral("Relatorio"));
    QVERIFY(f.keyPreview());
    QCOMPARE(f.B_Visualiza->text(), QStringLiteral("&Visualiza"));
    QCOMPARE(f.B_Visualiza->toolTip(), QStringLiteral("Exibir o relatório em vídeo"));
    QCOMPARE(f.B_Imprime->toolTip(), QStringLiteral("Imprimir o relatório"));
    QCOMPARE(f.B_Sair->toolTip(), QStringLiteral("Fechar a janela"));
    // isHidden tells whether the button was hidden on purpose. isVisible would be false for every
    // button here, as the form is not shown.
    QVERIFY(f.B_Exportar->isHidden());
    QVERIFY(f.B_Envia->isHidden());
    QCOMPARE(f.B_Sair->size(), QSize(70, 26));
    QVERIFY(f.PrintDialog1->allowPageNumbers());
}

void TestPrintForm::guardDropsASecondClickWhileTheFirstRuns_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");

    QTest::newRow("Visualiza twice") << "B_Visualiza" << "B_Visualiza";
    QTest::newRow("Imprime twice") << "B_Imprime" << "B_Imprime";
    // The mixed rows show that both buttons share one guard: while one report is being produced,
    // neither button starts another.
    QTest::newRow("Imprime during Visualiza") << "B_Visualiza" << "B_Imprime";
    QTest::newRow("Visualiza during Imprime") << "B_Imprime" << "B_Visualiza";
}

void TestPrintForm::guardDropsASecondClickWhileTheFirstRuns()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    PrintScreen &f = *m_form;
    QStringList runs;
    auto button = [&f](const QString &name) { return f.findChild<SpeedButton *>(name); };
    // Builds a callback that notes its own name and the sender, as in Visualiza/B_Visualiza. Only
    // the first run clicks again; without that condition the later click, made when the guard is
    // free, would set off one more.
    auto handler = [&](const QString &name) {
        return [&, name](QObject *sender) {
            runs << name + QLatin1Char('/') + sender->objectName();
            if (runs.size() == 1)
                button(second)->click(); // arrives while the first report is being produced
        };
    };
    f.onVisualiza = handler(QStringLiteral("Visualiza"));
    f.onImprime = handler(QStringLiteral("Imprime"));
    button(first)->click();
    // The inner click came while the guard was held and has to be dropped, not kept for later.
    QCOMPARE(runs.size(), 1);
    QCOMPARE(runs.first().section(QLatin1Char('/'), 1), first); // the sender is the button
    // Once the first run is over the buttons work again.
    button(second)->click();
    QCOMPARE(runs.size(), 2);
}

void TestPrintForm::guardIsFreeAgainAfterAFailure()
{
    PrintScreen &f = *m_form;
    int runs = 0;
    // Throws on the first run only, so the second click can show whether the guard was released
    // when the exception left the handler.
    f.onVisualiza = [&runs](QObject *) {
        if (++runs == 1)
            throw Error(QStringLiteral("Falha ao gerar o relatório"));
    };
    f.B_Visualiza->click();
    // The error ends in the exception handler and does not come out of click().
    QCOMPARE(m_errors, QStringList{QStringLiteral("Falha ao gerar o relatório")});
    m_errors.clear();
    f.B_Visualiza->click();
    QCOMPARE(runs, 2);
}

void TestPrintForm::doubleClickOnVisualizaGivesOnePreview()
{
    PrintScreen &f = *m_form;
    const Report report = ordersReport();
    // Passed by address into Preview, so it has to live until the preview has closed.
    const QueryReportSource rows(*m_orders);
    int previews = 0;
    QString status;
    f.onVisualiza = [&](QObject *sender) {
        ++previews;
        f.Preview(sender, report, &rows);
    };
    // Scheduled before the first click, which does not return while the preview shows. The step
    // runs inside that click, so the guard is still held when it clicks again.
    whenVisible(QStringLiteral("F_Preview"), [&](QWidget *w) {
        f.B_Visualiza->click(); // the second click of a double click
        // Gives anything the second click might have queued a chance to run before the count is
        // taken.
        QCoreApplication::processEvents();
        status = static_cast<TF_Preview *>(w)->L_Status->text();
        w->close();
    });
    f.B_Visualiza->click();
    QCOMPARE(previews, 1);
    // The three orders fit on one page.
    QCOMPARE(status, QStringLiteral("Página 1 de 1"));
    QVERIFY(!F_Preview); // released
    QVERIFY(m_errors.isEmpty());
}

void TestPrintForm::guardedClickEndsThePendingEdit()
{
    PrintScreen &f = *m_form;
    QStringList steps;
    // Stands for the work a screen does when an edit is left, such as checking the typed value. It
    // has to run before the report is produced from that value.
    controlEvents(f.first).onExit = [&steps](QObject *) { steps << QStringLiteral("exit"); };
    f.onImprime = [&steps](QObject *) { steps << QStringLiteral("imprime"); };
    f.show();
    // The focus can only be relied on in an active window, and without focus there would be no
    // edit to leave.
    QVERIFY(QTest::qWaitForWindowActive(&f));
    f.first->setFocus();
    QTRY_COMPARE(f.focusWidget(), f.first);
    f.B_Imprime->click();
    // The order matters here, not just the presence: the exit comes before the print handler.
    QCOMPARE(steps, (QStringList{QStringLiteral("exit"), QStringLiteral("imprime")}));
    f.hide();
}

void TestPrintForm::enterMovesToTheNextControlButNotInAMemo()
{
    PrintScreen &f = *m_form;
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    f.first->setFocus();
    QTRY_COMPARE(f.focusWidget(), f.first);
    QTest::keyClick(f.first, Qt::Key_Return);
    // Enter acts as Tab here, so the focus goes to the control created next, the memo.
    QCOMPARE(f.focusWidget(), f.memo);
    QTest::keyClicks(f.memo, QStringLiteral("a"));
    QTest::keyClick(f.memo, Qt::Key_Return);
    QTest::keyClicks(f.memo, QStringLiteral("b"));
    // Inside the memo Enter stays a line break, and the focus stays with it.
    QCOMPARE(f.memo->toPlainText(), QStringLiteral("a\nb"));
    QCOMPARE(f.focusWidget(), f.memo);
    f.hide();
}

void TestPrintForm::pdfHoldsTheRows()
{
    const QString file = m_dir->filePath(QStringLiteral("pedidos.pdf"));
    const QueryReportSource rows(*m_orders);
    m_form->exportar_pdf(ordersReport(), &rows, file);
    QCOMPARE(m_script->count(), 1);
    QCOMPARE(m_script->last().text, Exported);
    QCOMPARE(m_script->last().icon, MessageIcon::Information);
    const QString text = pdfText(file);
    QVERIFY2(text.contains(QStringLiteral("Pedidos")), qPrintable(text));
    // Values are expected with the Brazilian separators: 4200.5 appears as 4.200,50 and 980 as
    // 980,00. The accents show that the names survive the export.
    for (const QString &row : {QStringLiteral("1001"), QStringLiteral("Frigorífico Sul"), QStringLiteral("15.000,00"),
                               QStringLiteral("1002"), QStringLiteral("Mercado Norte"), QStringLiteral("4.200,50"),
                               QStringLiteral("1003"), QStringLiteral("Açougue Central"), QStringLiteral("980,00")})
        QVERIFY2(text.contains(row), qPrintable(row + QStringLiteral(" missing from\n") + text));
}

void TestPrintForm::pdfOverAnExistingFileAsksFirst_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("written");
    QTest::newRow("No leaves the file") << int(ModalResult::No) << false;
    QTest::newRow("Yes replaces it") << int(ModalResult::Yes) << true;
}

void TestPrintForm::pdfOverAnExistingFileAsksFirst()
{
    QFETCH(int, answer);
    QFETCH(bool, written);
    const QString file = m_dir->filePath(QStringLiteral("pedidos.pdf"));
    // The old content is no PDF, so a file that was touched can be told from one left alone.
    writeFile(file, "antigo");
    m_script->answer(answer);
    const QueryReportSource rows(*m_orders);
    m_form->exportar_pdf(ordersReport(), &rows, file);
    QVERIFY(m_script->count() >= 1);
    // The question is always the first message; after Yes, the success message follows it, so
    // last() would not do here.
    const ShownMessage question = m_script->shown().first();
    QCOMPARE(question.text, OverwriteQuestion);
    QCOMPARE(question.icon, MessageIcon::Warning);
    QCOMPARE(question.buttons, MessageButtons::YesNo);
    if (written) {
        QVERIFY(pdfText(file).contains(QStringLiteral("Mercado Norte")));
        QCOMPARE(m_script->last().text, Exported);
    } else {
        // After No the old bytes are still there, and the question is the only message: no success
        // is reported for a file that was not written.
        QCOMPARE(contentsOf(file), QByteArray("antigo"));
        QCOMPARE(m_script->count(), 1);
    }
}

void TestPrintForm::excel2WritesTypedCells_data()
{
    QTest::addColumn<QString>("file");
    // The same rows are expected from both formats; the extension of the path is all that differs
    // between the two calls.
    QTest::newRow("xlsx") << "pedidos.xlsx";
    QTest::newRow("xls") << "pedidos.xls";
}

void TestPrintForm::excel2WritesTypedCells()
{
    QFETCH(QString, file);
    const QString path = m_dir->filePath(file);
    // Answers the offer to open the sheet, so that nothing is started on the desktop.
    m_script->answer(ModalResult::No);
    m_form->exportar_excel2(m_orders.get(), path);
    QCOMPARE(m_script->count(), 1);
    QCOMPARE(m_script->last().text, DoneQuestion);

    const SheetContents sheet = readSpreadsheet(path);
    QVERIFY2(sheet.error.isEmpty(), qPrintable(sheet.error));
    QCOMPARE(sheet.name, QStringLiteral("Relatório"));
    // The letter before the colon gives the cell type: s for text, n for a number, d for a date.
    // Labels set in initTestCase replace the field name, and the other headings keep it.
    const QStringList header{QStringLiteral("s:SEQUENCIAL_PEDIDO"), QStringLiteral("s:Nº Pedido"),
                             QStringLiteral("s:Cliente"), QStringLiteral("s:SITUACAO"), QStringLiteral("s:SELECIONA"),
                             QStringLiteral("s:ATIVO"), QStringLiteral("s:PESO"), QStringLiteral("s:Valor Total"),
                             QStringLiteral("s:Entrega"), QStringLiteral("s:OBSERVACAO")};
    const QList<QStringList> rows{
        {"n:1", "n:1001", "s:Frigorífico Sul", "s:A", "n:1", "s:S", "n:1250.5", "n:15000", "d:2024-03-10T00:00:00",
         "s:Entregar cedo"},
        {"n:2", "n:1002", "s:Mercado Norte", "s:C", "n:0", "s:N", "n:300.25", "n:4200.5", "d:2024-03-11T14:30:00", ""},
        // Nulls are empty cells, not zeros.
        {"n:3", "n:1003", "s:Açougue Central", "s:A", "", "", "", "n:980", "", ""},
    };
    QStringList got;
    for (int c = 0; c < header.size(); ++c)
        got << cellText(sheet, 0, c);
    QCOMPARE(got, header);
    for (int r = 0; r < rows.size(); ++r) {
        got.clear();
        // Sheet row 0 holds the headings, so order r is found in row r + 1.
        for (int c = 0; c < header.size(); ++c)
            got << cellText(sheet, r + 1, c);
        QCOMPARE(got, rows[r]);
    }
    // The heading and three orders, with no total or blank row after them.
    QCOMPARE(sheet.rows, 4);
}

void TestPrintForm::excel2OffersToOpenTheSpreadsheet_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("opened");
    QTest::newRow("Yes opens it") << int(ModalResult::Yes) << true;
    QTest::newRow("No does not") << int(ModalResult::No) << false;
}

void TestPrintForm::excel2OffersToOpenTheSpreadsheet()
{
    QFETCH(int, answer);
    QFETCH(bool, opened);
    DesktopOpener desktop;
    // Takes over file addresses from the desktop, so the test sees the request and no program
    // starts.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &desktop, "open");
    const QString path = m_dir->filePath(QStringLiteral("pedidos.xlsx"));
    m_script->answer(answer);
    m_form->exportar_excel2(m_orders.get(), path);
    const ShownMessage question = m_script->shown().first();
    QCOMPARE(question.text, DoneQuestion);
    QCOMPARE(question.caption, QStringLiteral(".:: Processo Concluído ::."));
    QCOMPARE(question.icon, MessageIcon::Confirmation);
    QCOMPARE(question.buttons, MessageButtons::YesNo);
    QCOMPARE(m_script->count(), 1);
    // Has to come before desktop goes out of scope, since the registration keeps only a pointer to
    // it.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    // Yes asks for exactly this one file, and No leaves the list empty.
    QCOMPARE(desktop.opened, opened ? QList<QUrl>{QUrl::fromLocalFile(path)} : QList<QUrl>{});
}

void TestPrintForm::excel2FailureShowsItsMessage()
{
    // The folders do not exist and the export is not expected to create them, so the file cannot
    // be written.
    const QString path = m_dir->filePath(QStringLiteral("nao/existe/pedidos.xlsx"));
    m_form->exportar_excel2(m_orders.get(), path);
    QCOMPARE(m_script->count(), 1);
    QCOMPARE(m_script->last().text, GenerationFailed);
    QCOMPARE(m_script->last().icon, MessageIcon::Information);
    // The failure is told by the message alone: no exception reaches the handler, and the single
    // message above means that no offer to open the sheet follows.
    QVERIFY(m_errors.isEmpty());
}

void TestPrintForm::openingWithoutADesktopProgramWarns()
{
    // The offscreen platform has no program for files.
    m_form->AbrePlanilha(m_dir->filePath(QStringLiteral("pedidos.xlsx")));
    QCOMPARE(m_script->count(), 1);
    QCOMPARE(m_script->last().text,
             QStringLiteral("Não foi possível iniciar o Microsoft Excel ou o OpenOffice.\r\nVerifique se algum destes "
                            "softwares estão instalado!"));
    QCOMPARE(m_script->last().caption, QStringLiteral(".:: Advertência ::."));
    QCOMPARE(m_script->last().icon, MessageIcon::Warning);
}

void TestPrintForm::excelConvertsTextsAndWidensColumns()
{
    const QString path = m_dir->filePath(QStringLiteral("antigo.xlsx"));
    // The 0 sets no limit on the columns: the checks below reach column 9, the last one.
    m_form->exportar_excel(m_orders.get(), path, 0);
    QCOMPARE(m_script->count(), 1);
    QCOMPARE(m_script->last().text, Exported);

    const SheetContents sheet = readSpreadsheet(path);
    QVERIFY2(sheet.error.isEmpty(), qPrintable(sheet.error));
    QCOMPARE(cellText(sheet, 0, 2), QStringLiteral("s:Cliente"));
    // Texts that read as numbers become numbers, as dates dates, else texts.
    QCOMPARE(cellText(sheet, 1, 1), QStringLiteral("n:1001"));
    QCOMPARE(cellText(sheet, 1, 2), QStringLiteral("s:Frigorífico Sul"));
    QCOMPARE(cellText(sheet, 1, 6), QStringLiteral("n:1250.5"));
    QCOMPARE(cellText(sheet, 1, 8), QStringLiteral("d:2024-03-10T00:00:00"));
    QCOMPARE(cellText(sheet, 2, 8), QStringLiteral("d:2024-03-11T14:30:00"));
    // The second order has no note, and its cell stays empty.
    QCOMPARE(cellText(sheet, 2, 9), QString());
    // Header length + 3, value length + 5, whichever is wider.
    // (the file stores a width with the padding of the default font: under one character more)
    auto width = [&sheet](int column) { return std::floor(sheet.widths.value(column)); };
    // Frigorífico Sul has 15 characters, so the width is 20; the heading Cliente would need only
    // 10.
    QCOMPARE(width(2), double(QStringLiteral("Frigorífico Sul").size() + 5));
    // Here the heading wins: 17 characters and 3 make 20, while the one-digit values would need 6.
    QCOMPARE(width(0), double(QStringLiteral("SEQUENCIAL_PEDIDO").size() + 3));
    // The value wins again: Entregar cedo gives 13 + 5 = 18 against 10 + 3 = 13 for the heading.
    QCOMPARE(width(9), double(QStringLiteral("Entregar cedo").size() + 5));
}

void TestPrintForm::excelLimitsTheColumnsAndAsksBeforeOverwriting()
{
    const QString path = m_dir->filePath(QStringLiteral("antigo.xls"));
    writeFile(path, "antigo");
    // No comes first, so the old file is still there and the second call has to ask again.
    m_script->answer(ModalResult::No);
    m_form->exportar_excel(m_orders.get(), path, 3);
    QCOMPARE(m_script->count(), 1);
    QCOMPARE(m_script->last().text, OverwriteQuestion);
    QCOMPARE(contentsOf(path), QByteArray("antigo"));

    m_script->answer(ModalResult::Yes);
    m_form->exportar_excel(m_orders.get(), path, 3);
    QCOMPARE(m_script->last().text, Exported);
    const SheetContents sheet = readSpreadsheet(path);
    QVERIFY2(sheet.error.isEmpty(), qPrintable(sheet.error));
    QCOMPARE(cellText(sheet, 0, 2), QStringLiteral("s:Cliente"));
    QCOMPARE(cellText(sheet, 3, 2), QStringLiteral("s:Açougue Central"));
    // A limit of 3 keeps columns 0 to 2, so column 3 is missing from the heading and from the data
    // rows alike.
    QVERIFY(!sheet.has(0, 3));
    QVERIFY(!sheet.has(1, 3));
}

// The step is scheduled before the call, which blocks while the dialog shows. A failed check
// inside act returns from act only, so the dialog is closed in any case. The report is a local
// passed by address and lives until the call is over.
void TestPrintForm::runExportDialog(std::function<void(TF_RelatorioExportar &)> act)
{
    Report report = ordersReport();
    whenVisible(QStringLiteral("F_RelatorioExportar"), [act](QWidget *w) {
        act(*static_cast<TF_RelatorioExportar *>(w));
        w->close();
    });
    m_form->exportar_relatorio(m_orders.get(), &report, 0);
}

void TestPrintForm::exportDialog_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");

    QTest::newRow("PDF gets its extension") << "PDF" << "relatorio" << "relatorio.pdf";
    QTest::newRow("PDF typed with its extension") << "PDF" << "relatorio.pdf" << "relatorio.pdf";
    // The extension is recognised in any case and the name is kept as typed; otherwise the file
    // would become RELATORIO.PDF.pdf.
    QTest::newRow("PDF typed in upper case") << "PDF" << "RELATORIO.PDF" << "RELATORIO.PDF";
    QTest::newRow("Excel as typed") << "Excel" << "relatorio.xlsx" << "relatorio.xlsx";
    // For Excel the typed extension is kept, and the sheet has to be readable in the older format
    // too.
    QTest::newRow("Excel in the legacy format") << "Excel" << "relatorio.xls" << "relatorio.xls";
}

void TestPrintForm::exportDialog()
{
    QFETCH(QString, format);
    QFETCH(QString, typed);
    QFETCH(QString, written);
    // The global form pointer changes while the dialog is up, so its value is kept to check that
    // it is put back afterwards.
    TF_Print_Form5 *before = F_Print_Form5;
    m_script->answer(ModalResult::No); // "Deseja visualizar a planilha?"
    runExportDialog([&](TF_RelatorioExportar &d) {
        QCOMPARE(d.windowTitle(), QStringLiteral("Exportar"));
        QCOMPARE(d.B_Localiza->text(), QStringLiteral("&Salvar"));
        QVERIFY(d.b_detalhe->isHidden());
        QVERIFY(d.b_imprime->isHidden());
        QCOMPARE(d.cxComboFormaExportar->currentText(), QStringLiteral("Excel"));
        // The dialog works with a print form of its own, not with the one that opened it.
        QVERIFY(F_Print_Form5 && F_Print_Form5 != m_form.get());
        d.cxComboFormaExportar->setCurrentText(format);
        d.caminho->setText(m_dir->filePath(typed));
        // Runs the whole export, its messages included, before the click returns; the dialog is
        // closed after that.
        d.B_Localiza->click();
    });
    QCOMPARE(F_Print_Form5, before);
    // Comparing the whole folder also catches a second file, for instance one with a doubled
    // extension.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{written});
    const QString path = m_dir->filePath(written);
    if (format == QLatin1String("PDF")) {
        QCOMPARE(m_script->last().text, Exported);
        QVERIFY(pdfText(path).contains(QStringLiteral("Açougue Central")));
    } else {
        QCOMPARE(m_script->last().text, DoneQuestion);
        const SheetContents sheet = readSpreadsheet(path);
        QVERIFY2(sheet.error.isEmpty(), qPrintable(sheet.error));
        QCOMPARE(cellText(sheet, 3, 2), QStringLiteral("s:Açougue Central"));
    }
    QVERIFY(m_errors.isEmpty());
}

void TestPrintForm::exportDialogRefusesAnEmptyPath()
{
    runExportDialog([&](TF_RelatorioExportar &d) {
        d.show();
        d.activateWindow();
        // Puts the focus elsewhere first, so that finding it on the path box later shows that the
        // refusal moved it there.
        d.cxComboFormaExportar->setFocus();
        // Blanks alone have to count as no path.
        d.caminho->setText(QStringLiteral("   "));
        d.B_Localiza->click();
        QCOMPARE(m_script->count(), 1);
        QCOMPARE(m_script->last().text,
                 QStringLiteral("Não foi informado o caminho para salvar o arquivo. Por favor, verifique!"));
        QCOMPARE(m_script->last().icon, MessageIcon::Information);
        QCOMPARE(d.focusWidget(), d.caminho);
    });
    // The refusal comes before any writing, so the folder stays empty.
    QVERIFY(QDir(m_dir->path()).entryList(QDir::Files).isEmpty());
}

void TestPrintForm::exportDialogBrowseButton()
{
    const QString typed = m_dir->filePath(QStringLiteral("escolhido"));
    QString path;
    runExportDialog([&](TF_RelatorioExportar &d) {
        // Scheduled before the browse click, which blocks in the file dialog until the step has
        // typed a name and accepted it.
        whenModal<QFileDialog>([&](QFileDialog *dialog) {
            QVERIFY(typeFileAndAccept(dialog, m_dir->path(), QStringLiteral("escolhido")));
            // Accepting closes the dialog; if it were still visible, the name would have been
            // refused.
            QVERIFY(!dialog->isVisible());
        });
        d.b_arquivo->click();
        // The click has returned by now, so the path box already holds the chosen name.
        path = d.caminho->text();
    });
    // The name was typed without an extension. The format is still Excel, the one the dialog
    // starts with, and .xlsx is added for it.
    QCOMPARE(path, typed + QStringLiteral(".xlsx"));
}

QTEST_MAIN(TestPrintForm)
#include "tst_printform.moc"
