// The grid export: the file the user names (extension, overwrite question),
// and what the file holds, read back with openpyxl (.xlsx) and xlrd (.xls).

#include "SpreadsheetReader.h"
#include "tests/platform/grid/GridFixture.h"
#include "tests/support/ModalSteps.h"

#include "framework/U_ExportaGrid.h"
#include "platform/core/Errors.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/HandlerGuard.h"
#include "platform/ui/MessageService.h"

#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {

// Done and Replace are expected as messages shown to the user; Unsupported is expected as the text
// of an exception caught by the handler guard.
const QString Done = QStringLiteral("Exportação do grid concluída.");
const QString Replace = QStringLiteral("Arquivo já existe. Deseja substituí-lo?");
const QString Unsupported = QStringLiteral("Extensão de arquivo não suportada!");

// The order grid: two bands, masks, a check-box column and footer sums.
void addOrderColumns(DataGrid &grid)
{
    grid.setKind(DataGrid::Kind::BandedView);
    DataGridBand *pedido = grid.addBand(QStringLiteral("Pedido"));
    DataGridBand *valores = grid.addBand(QStringLiteral("Valores"));
    // The order of these calls fixes the sheet columns the tests index: Nº Pedido is 0, Cliente 1,
    // Situação 2 and, as the hidden Ativo takes no place, Imprime 3, Peso Total 4, Valor Total 5
    // and Data Entrega 6.
    DataGridColumn *numero = grid.addColumn(QStringLiteral("NUMERO_PEDIDO"), QStringLiteral("Nº Pedido"), 70, pedido);
    grid.addColumn(QStringLiteral("CLIENTE"), QStringLiteral("Cliente"), 150, pedido);
    grid.addColumn(QStringLiteral("SITUACAO"), QStringLiteral("Situação"), 60, pedido);
    grid.addColumn(QStringLiteral("ATIVO"), QStringLiteral("Ativo"), 40, pedido)->setVisible(false);
    grid.addColumn(QStringLiteral("SELECIONA"), QStringLiteral("Imprime"), 50, valores)
        ->setCheckBox(QStringLiteral("1"), QStringLiteral("0"), true);
    DataGridColumn *peso = grid.addColumn(QStringLiteral("PESO"), QStringLiteral("Peso Total"), 90, valores);
    peso->setDisplayMask(QStringLiteral(",0.000;(,0.000)"));
    DataGridColumn *valor = grid.addColumn(QStringLiteral("VALOR"), QStringLiteral("Valor Total"), 90, valores);
    valor->setDisplayMask(QStringLiteral(",0.00"));
    // This column belongs to no band, so its place in the band row is expected to be empty.
    grid.addColumn(QStringLiteral("DATA_ENTREGA"), QStringLiteral("Data Entrega"), 91)
        ->setDisplayMask(QStringLiteral("dd/mm/yyyy"));
    grid.setFooterVisible(true);
    grid.addSummary(QStringLiteral("PESO"), Aggregate::Sum, QStringLiteral(",0.000"), peso);
    grid.addSummary(QStringLiteral("VALOR"), Aggregate::Sum, QStringLiteral(",0.00"), valor);
    // Counts a field that has no column in this grid and shows the result under Nº Pedido.
    DataGridSummary *count = grid.addSummary(QStringLiteral("SEQUENCIAL_PEDIDO"), Aggregate::Count,
                                             QStringLiteral(",0"), numero);
    // The handler receives the text already formatted and rewrites it: "3" becomes "3 Pedidos",
    // and "0" becomes an empty text.
    count->onGetText = [](const QVariant &, QString &text) {
        text = text == QLatin1String("0") ? QString() : text + QStringLiteral(" Pedidos");
    };
}

// Cells that are absent give "", so one comparison checks both what is written and what is left
// empty.
QStringList rowOf(const SheetContents &sheet, int row, int columns)
{
    QStringList cells;
    for (int c = 0; c < columns; ++c)
        cells << cellText(sheet, row, c);
    return cells;
}

// A filled cell without a mask reads "General", while "" means there is no cell at all.
QStringList formatsOf(const SheetContents &sheet, int row, int columns)
{
    QStringList formats;
    for (int c = 0; c < columns; ++c)
        formats << (sheet.has(row, c) ? sheet.cell(row, c).format : QString());
    return formats;
}

} // namespace

// The database fixture, the query and its data source are opened once and shared by all tests,
// while each test and each data row gets a new grid, message script and temporary folder. A test
// that changes the shared query's fields therefore has to put them back.
class TestGridExport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void writesWhatTheGridShows_data();
    void writesWhatTheGridShows();
    void gridWithoutColumnsWritesTheVisibleFields();
    void tooManyRowsForXlsWritesNothing();

    void chosenFileName_data();
    void chosenFileName();
    void exportByTheTypedExtension_data();
    void exportByTheTypedExtension();
    void answeringNoWritesNothingAndShowsNothing();

private:
    // Runs EscolheArquivoExportacao (or export) with the dialog driven as the user would.
    void driveDialog(const QString &filter, const QString &typed, bool cancel = false);
    // Names a file in the current test's folder; init() replaces that folder, so a path must not
    // be kept from one test to the next.
    QString path(const QString &name) const { return m_dir->filePath(name); }

    std::unique_ptr<GridFixture> m_fx;
    std::unique_ptr<Query> m_orders;
    std::unique_ptr<DataSource> m_source;
    std::unique_ptr<DataGrid> m_grid;
    // Supplies the answers to message boxes and records those shown, so count() and last() tell
    // what the user would have seen.
    std::unique_ptr<MessageScript> m_script;
    std::unique_ptr<QTemporaryDir> m_dir;
    // Texts of the exceptions that reached the handler set in init(), in order of arrival.
    QStringList m_errors;
};

// A failure here makes Qt Test skip the test functions. Only the interpreter's presence is
// checked; a missing Python module shows up later as SheetContents::error.
void TestGridExport::initTestCase()
{
    QVERIFY2(QFileInfo::exists(spreadsheetPython()), "python3-openpyxl and python3-xlrd are needed");
    m_fx = std::make_unique<GridFixture>();
    QVERIFY2(m_fx->error().isEmpty(), qPrintable(m_fx->error()));
    m_orders = GridFixture::query(GridFixture::ordersSql());
    // The source is given a raw pointer to the query, so m_orders has to outlive it.
    m_source = std::make_unique<DataSource>(m_orders.get());
    m_orders->open();
    // The expected row numbers, the footer sums and "3 Pedidos" all rest on these three records.
    QCOMPARE(m_orders->recordCount(), 3);
}

// Releases in the reverse order of creation, so that the source goes before the query it points
// to, and the query before the fixture.
void TestGridExport::cleanupTestCase()
{
    m_source.reset();
    m_orders.reset();
    m_fx.reset();
}

void TestGridExport::init()
{
    // Assigning a new folder deletes the previous test's folder with its files, so no leftover
    // file can bring up an overwrite question.
    m_dir = std::make_unique<QTemporaryDir>();
    m_script = std::make_unique<MessageScript>();
    m_errors.clear();
    // Without this handler a refused export could not be checked: the guarded tests compare the
    // exception texts collected here.
    setExceptionHandler([this](QObject *, const std::exception &e) { m_errors << QString::fromUtf8(e.what()); });
    m_grid = std::make_unique<DataGrid>();
    addOrderColumns(*m_grid);
    m_grid->setDataSource(m_source.get());
}

// The grid goes first, while the data source it was given still exists. The handler captures this,
// so it is replaced by an empty one before the object ends.
void TestGridExport::cleanup()
{
    m_grid.reset();
    setExceptionHandler({});
    m_script.reset();
}

// Must be called before the code that opens the dialog, because that call blocks until the dialog
// closes and the steps have to be waiting by then.
void TestGridExport::driveDialog(const QString &filter, const QString &typed, bool cancel)
{
    const QString folder = m_dir->path();
    // The steps run after this function has returned, so everything is captured by copy. A failed
    // check inside leaves only the lambda, not the calling test.
    whenModal<QFileDialog>([=](QFileDialog *dialog) {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Exportar dados do grid"));
        QCOMPARE(dialog->nameFilters(),
                 (QStringList{QStringLiteral("Excel XLSX (*.xlsx)"), QStringLiteral("Excel XLS (*.xls)")}));
        QCOMPARE(dialog->selectedNameFilter(), QStringLiteral("Excel XLSX (*.xlsx)"));
        // The title and filter checks above also run for a cancelled dialog; filter and typed are
        // not used in that case.
        if (cancel) {
            dialog->reject();
            return;
        }
        dialog->selectNameFilter(filter);
        QVERIFY(typeFileAndAccept(dialog, folder, typed));
        // A dialog still open here would mean that the typed name was not accepted.
        QVERIFY(!dialog->isVisible());
    });
}

// Both formats are held to the same expected cells, formats and widths.
void TestGridExport::writesWhatTheGridShows_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("xlsx") << "pedidos.xlsx";
    QTest::newRow("xls") << "pedidos.xls";
}

void TestGridExport::writesWhatTheGridShows()
{
    QFETCH(QString, file);
    m_orders->last(); // the current record does not limit what is written
    // Writes straight to the path, without dialog or messages, so only the content is under test.
    writeGridSpreadsheet(*m_grid, path(file));
    const SheetContents sheet = readSpreadsheet(path(file));
    QVERIFY2(sheet.error.isEmpty(), qPrintable(sheet.error));
    // Band row, caption row, three records and the footer: 1 + 1 + 3 + 1 = 6.
    QCOMPARE(sheet.rows, 6);

    const int columns = 7; // the hidden "Ativo" is left out
    // A band's caption stands in its first visible column only: Pedido covers columns 0 to 2, so
    // Valores starts at 3.
    QCOMPARE(rowOf(sheet, 0, columns),
             (QStringList{"s:Pedido", "", "", "s:Valores", "", "", ""}));
    QCOMPARE(rowOf(sheet, 1, columns), (QStringList{"s:Nº Pedido", "s:Cliente", "s:Situação", "s:Imprime",
                                                    "s:Peso Total", "s:Valor Total", "s:Data Entrega"}));
    // The check-box column is written as its stored number, 1 here and 0 in the next record, not
    // as a boolean.
    QCOMPARE(rowOf(sheet, 2, columns), (QStringList{"n:1001", "s:Frigorífico Sul", "s:A", "n:1", "n:1250.5",
                                                    "n:15000", "d:2024-03-10T00:00:00"}));
    // The time 14:30 stays in the value although the column's mask shows only the date.
    QCOMPARE(rowOf(sheet, 3, columns), (QStringList{"n:1002", "s:Mercado Norte", "s:C", "n:0", "n:300.25",
                                                    "n:4200.5", "d:2024-03-11T14:30:00"}));
    // This record has nothing to show in Imprime, Peso Total and Data Entrega, and no cell with a
    // value is expected there, neither a zero nor an empty text.
    QCOMPARE(rowOf(sheet, 4, columns),
             (QStringList{"n:1003", "s:Açougue Central", "s:A", "", "", "n:980", ""}));
    // The sums are written as numbers: 1250.5 + 300.25 = 1550.75, with the third record's missing
    // weight adding nothing, and 15000 + 4200.5 + 980 = 20180.5. The count is text because its
    // handler added a word.
    QCOMPARE(rowOf(sheet, 5, columns), (QStringList{"s:3 Pedidos", "", "", "", "n:1550.75", "n:20180.5", ""}));

    // The display masks become the cells' own formats.
    QCOMPARE(formatsOf(sheet, 2, columns), (QStringList{"General", "General", "General", "General",
                                                        "#,##0.000;(#,##0.000)", "#,##0.00", "dd/mm/yyyy"}));
    // The footer takes the summary's mask and not the column's, hence no section in parentheses
    // for negative weights.
    QCOMPARE(sheet.cell(5, 4).format, QStringLiteral("#,##0.000"));
    QCOMPARE(sheet.cell(5, 5).format, QStringLiteral("#,##0.00"));

    // Widths follow the columns on screen (about seven pixels a character).
    QVERIFY2(std::abs(sheet.widths.value(1) - 150 / 7.0) < 1, qPrintable(QString::number(sheet.widths.value(1))));
    // 91 pixels / 7 = 13 characters, and 150 / 7 is about 21.4 for Cliente; one character of
    // tolerance is allowed. A width missing from the file would read as 0 and fail.
    QVERIFY2(std::abs(sheet.widths.value(6) - 91 / 7.0) < 1, qPrintable(QString::number(sheet.widths.value(6))));
}

// With no columns defined, the export falls back on the query's fields: their visibility, label
// and display format take the place of the column settings.
void TestGridExport::gridWithoutColumnsWritesTheVisibleFields()
{
    DataGrid grid;
    grid.setDataSource(m_source.get());
    m_orders->fieldByName(QStringLiteral("OBSERVACAO")).setVisible(false);
    m_orders->fieldByName(QStringLiteral("VALOR")).setDisplayFormat(QStringLiteral("#,##0.00"));
    m_orders->fieldByName(QStringLiteral("CLIENTE")).setDisplayLabel(QStringLiteral("Cliente"));
    const QString file = path(QStringLiteral("campos.xlsx"));
    writeGridSpreadsheet(grid, file);
    // The fields belong to the query all tests share, so they are restored before the first check;
    // a failing check returns at once and would otherwise leave the changes to later tests.
    m_orders->fieldByName(QStringLiteral("OBSERVACAO")).setVisible(true);
    m_orders->fieldByName(QStringLiteral("VALOR")).setDisplayFormat(QString());
    m_orders->fieldByName(QStringLiteral("CLIENTE")).setDisplayLabel(QString());

    const SheetContents sheet = readSpreadsheet(file);
    QVERIFY2(sheet.error.isEmpty(), qPrintable(sheet.error));
    // Asks for ten columns although nine fields are visible: the empty tenth shows that OBSERVACAO
    // was left out. Fields without a label are headed by their name. ATIVO appears, because it was
    // hidden only as a column of the other grid.
    QCOMPARE(rowOf(sheet, 0, 10),
             (QStringList{"s:SEQUENCIAL_PEDIDO", "s:NUMERO_PEDIDO", "s:Cliente", "s:SITUACAO", "s:SELECIONA",
                          "s:ATIVO", "s:PESO", "s:VALOR", "s:DATA_ENTREGA", ""}));
    // There is no band row here, so the captions are row 0 and the first record is row 1.
    QCOMPARE(cellText(sheet, 1, 7), QStringLiteral("n:15000"));
    QCOMPARE(sheet.cell(1, 7).format, QStringLiteral("#,##0.00"));
    // Without a mask a date-time shows its time where it has one.
    QCOMPARE(sheet.cell(1, 8).format, QStringLiteral("dd/mm/yyyy"));
    // The second record's date has the time 14:30, while the first one's is midnight and gets the
    // date-only format.
    QCOMPARE(sheet.cell(2, 8).format, QStringLiteral("dd/mm/yyyy hh:mm:ss"));
    // The caption row and three records; this grid has no footer.
    QCOMPARE(sheet.rows, 4);
}

void TestGridExport::tooManyRowsForXlsWritesNothing()
{
    // 65,536 records and the caption row: one row more than the format holds.
    const QString error = m_fx->db().admin(
        "CREATE TABLE kovra.tst_muitas AS SELECT n::numeric(10) AS codigo FROM generate_series(1, 65536) n;"
        "GRANT ALL ON kovra.tst_muitas TO \"KOVRA_USER\";");
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // PostgreSQL folds unquoted names to lower case, so this reads the table created above. The
    // ordering puts record n on sheet row n, below the caption.
    auto many = GridFixture::query(QStringLiteral("SELECT CODIGO FROM KOVRA.TST_MUITAS ORDER BY CODIGO"));
    DataSource source(many.get());
    many->open();
    DataGrid grid;
    grid.setDataSource(&source);

    const QString file = path(QStringLiteral("muitas.xls"));
    try {
        writeGridSpreadsheet(grid, file);
        // Reached only when the export did not throw.
        QFAIL("the rows do not fit the XLS format");
    } catch (const Error &e) {
        // The message has to name the limit, with the thousands separator as a point, and mention
        // the format that can take the rows.
        QVERIFY2(e.message().contains(QStringLiteral("65.536")) && e.message().contains(QStringLiteral("XLSX")),
                 qPrintable(e.message()));
    }
    // The refusal must not leave a partial file behind.
    QVERIFY(!QFileInfo::exists(file));

    const QString xlsx = path(QStringLiteral("muitas.xlsx"));
    // The same grid fits in XLSX, so it was the format's limit and not the data that stopped the
    // export above.
    writeGridSpreadsheet(grid, xlsx);
    const SheetContents sheet = readSpreadsheet(xlsx);
    QCOMPARE(sheet.rows, 65537);
    // With the caption on row 0, the last of the 65,536 records is on row 65536.
    QCOMPARE(cellText(sheet, 65536, 0), QStringLiteral("n:65536"));
}

void TestGridExport::chosenFileName_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("existing"); // a file there before
    QTest::addColumn<int>("answer");       // to the question, when it comes
    QTest::addColumn<QString>("chosen");   // "" for none
    QTest::addColumn<bool>("asked");

    const QString xlsx = QStringLiteral("Excel XLSX (*.xlsx)");
    const QString xls = QStringLiteral("Excel XLS (*.xls)");
    // Zero stands for "no question expected": chosenFileName() then queues no answer.
    const int none = 0;
    QTest::newRow("no extension, XLSX entry") << xlsx << "pedidos" << "" << none << "pedidos.xlsx" << false;
    QTest::newRow("no extension, XLS entry") << xls << "pedidos" << "" << none << "pedidos.xls" << false;
    // A typed extension wins over the selected filter entry, and its upper case is kept.
    QTest::newRow("own extension kept") << xls << "pedidos.XLSX" << "" << none << "pedidos.XLSX" << false;
    // Choosing a name does not judge the extension; the refusal comes in the export itself, see
    // exportByTheTypedExtension().
    QTest::newRow("other extension kept") << xlsx << "pedidos.csv" << "" << none << "pedidos.csv" << false;
    QTest::newRow("existing, No") << xlsx << "pedidos.xlsx" << "pedidos.xlsx" << int(ModalResult::No) << "" << true;
    QTest::newRow("existing, Yes") << xlsx << "pedidos.xlsx" << "pedidos.xlsx" << int(ModalResult::Yes)
                                   << "pedidos.xlsx" << true;
    // The file check has to use the completed name: "pedidos" alone does not exist, but
    // "pedidos.xlsx" does.
    QTest::newRow("existing once the extension is added")
        << xlsx << "pedidos" << "pedidos.xlsx" << int(ModalResult::No) << "" << true;
    // Here the completed name is "pedidos.xls", so the existing .xlsx file must not raise the
    // question.
    QTest::newRow("another type of the same name is no conflict")
        << xls << "pedidos" << "pedidos.xlsx" << none << "pedidos.xls" << false;
}

void TestGridExport::chosenFileName()
{
    QFETCH(QString, filter);
    QFETCH(QString, typed);
    QFETCH(QString, existing);
    QFETCH(int, answer);
    QFETCH(QString, chosen);
    QFETCH(bool, asked);
    if (!existing.isEmpty()) {
        // Opening for writing is enough to create the file; it stays empty and is closed at the
        // end of this block.
        QFile f(path(existing));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // The answer is queued before the dialog runs, since the question comes up inside the call
    // below.
    if (answer)
        m_script->answer(answer);
    driveDialog(filter, typed);
    const QString name = EscolheArquivoExportacao();
    // The result is a full path in the chosen folder, or an empty string when the user answered
    // No.
    QCOMPARE(name, chosen.isEmpty() ? QString() : path(chosen));
    // Also catches a question that was asked when none was due.
    QCOMPARE(m_script->count(), asked ? 1 : 0);
    if (asked) {
        QCOMPARE(m_script->last().text, Replace);
        QCOMPARE(m_script->last().icon, MessageIcon::Confirmation);
        QCOMPARE(m_script->last().buttons, MessageButtons::YesNo);
    }
}

void TestGridExport::exportByTheTypedExtension_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("error"); // "" when written

    const QString xlsx = QStringLiteral("Excel XLSX (*.xlsx)");
    const QString xls = QStringLiteral("Excel XLS (*.xls)");
    QTest::newRow("lower-case .xlsx") << xls << "pedidos.xlsx" << "";
    QTest::newRow("upper-case .XLS") << xlsx << "PEDIDOS.XLS" << "";
    QTest::newRow("typed without extension") << xls << "pedidos" << "";
    // The text expected from the exception handler; the dialog itself accepts this name.
    QTest::newRow(".csv is refused") << xlsx << "pedidos.csv" << Unsupported;
    QTest::newRow(".xlsm is refused") << xlsx << "pedidos.xlsm" << Unsupported;
}

void TestGridExport::exportByTheTypedExtension()
{
    QFETCH(QString, filter);
    QFETCH(QString, typed);
    QFETCH(QString, error);
    driveDialog(filter, typed);
    // As the export button runs it: through the handler guard.
    guarded(m_grid.get(), [this] { ExportaGridExcel(m_grid.get()); });
    // Listing the folder shows what was written, whatever its name, so a stray second file would
    // be noticed too.
    const QStringList files = QDir(m_dir->path()).entryList(QDir::Files);
    // A refused extension must leave exactly one error, no file and no message, so Done cannot
    // follow a failure.
    if (!error.isEmpty()) {
        QCOMPARE(m_errors, QStringList{error});
        QVERIFY(files.isEmpty());
        QCOMPARE(m_script->count(), 0);
        return;
    }
    QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(QLatin1Char('\n'))));
    QCOMPARE(files.size(), 1);
    // The folder was empty before the export, so no overwrite question may precede the final
    // message.
    QCOMPARE(m_script->count(), 1);
    QCOMPARE(m_script->last().text, Done);
    QCOMPARE(m_script->last().icon, MessageIcon::Information);
    QCOMPARE(m_script->last().buttons, MessageButtons::Ok);
    // The content is of the format the extension names, whatever the entry chosen.
    const QString written = path(files.first());
    QFile f(written);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The first four bytes tell the two formats apart, so a file with the right name but the other
    // format's content fails.
    const QByteArray magic = f.read(4);
    const bool xlsxFile = files.first().endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive);
    QCOMPARE(magic, xlsxFile ? QByteArray("PK\x03\x04") : QByteArray("\xD0\xCF\x11\xE0"));
    const SheetContents sheet = readSpreadsheet(written);
    QVERIFY2(sheet.error.isEmpty(), qPrintable(sheet.error));
    // One cell is enough here, as writesWhatTheGridShows() compares the full content: row 4 is the
    // third record, after the band and caption rows.
    QCOMPARE(cellText(sheet, 4, 1), QStringLiteral("s:Açougue Central"));
}

void TestGridExport::answeringNoWritesNothingAndShowsNothing()
{
    const QString file = path(QStringLiteral("pedidos.xlsx"));
    {
        // The inner block closes the file, so its text is on disk before the export looks at it.
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("antigo");
    }
    m_script->answer(ModalResult::No);
    driveDialog(QStringLiteral("Excel XLSX (*.xlsx)"), QStringLiteral("pedidos.xlsx"));
    guarded(m_grid.get(), [this] { ExportaGridExcel(m_grid.get()); });
    // The question is the only message: Done must not appear when nothing was written.
    QCOMPARE(m_script->count(), 1);
    QCOMPARE(m_script->last().text, Replace);
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The old content shows that the file was not opened for writing or emptied before the answer
    // was known.
    QCOMPARE(f.readAll(), QByteArray("antigo"));
    QVERIFY(m_errors.isEmpty());

    // Cancelling the dialog does nothing at all.
    driveDialog(QString(), QString(), true);
    guarded(m_grid.get(), [this] { ExportaGridExcel(m_grid.get()); });
    // The script counts across both exports, so a total still at 1 means that cancelling added no
    // message.
    QCOMPARE(m_script->count(), 1);
    QVERIFY(m_errors.isEmpty());
}

// Supplies main() with the application object that the grid and the dialog need. The .moc include
// after it is required because a Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestGridExport)
#include "tst_gridexport.moc"
