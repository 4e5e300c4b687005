// The listing of a list screen's grid: the columns of each kind of grid, the
// turn to landscape and the columns left out, the company logo, and the PDF
// of the engine's preview read back with pdftotext.

#include "tests/framework/entrygrid/ListScreen.h"

#include "tests/platform/db/DbFixture.h"

#include "framework/U_Listagem5.h"

#include "platform/report/PreviewDialog.h"
#include "platform/report/ReportRenderer.h"
#include "platform/ui/DataGridColumn.h"
#include "platform/ui/HandlerGuard.h"

#include <QApplication>
#include <QBuffer>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// The "-" argument sends the extracted text to standard output and "-layout" keeps the words
// placed as on the page. If the tool cannot start, the result is an empty string, so the caller's
// search for expected text fails rather than passes.
QString pdfText(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The fields and captions printed, "FIELD:Caption" each, in order.
QStringList printed(const Report &r)
{
    // Pairs a detail element with the header element at the same index, so it relies on the report
    // adding one caption for each field, in the same order. A field printed under another column's
    // caption shows up as a wrong pair.
    QStringList list;
    for (size_t i = 0; i < r.detail.elements.size(); ++i)
        list << r.detail.elements[i].field + QLatin1Char(':') + r.columnHeader.elements[i].text;
    return list;
}

// A solid 40 by 20 picture encoded in memory. PNG is lossless, so a single pixel read back later
// is enough to tell which logo the report holds.
QByteArray png(const QColor &color)
{
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A draw operation counts only when it carries a real picture; an image operation with a null
// image is the empty logo area and does not count.
bool hasLogo(const ReportPage &page)
{
    for (const DrawOp &op : page.ops)
        if (op.kind == DrawOp::Kind::Image && !op.image.isNull())
            return true;
    return false;
}

} // namespace

class TestListagem : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void columnsOfEachGrid_data();
    void columnsOfEachGrid();
    void landscapeAndColumnsLeftOut_data();
    void landscapeAndColumnsLeftOut();
    void logoOncePerReportOnEveryPage();
    void printFromTheListGivesAPdfWithTheRows();

private:
    void setLogo(const QByteArray &bytes);

    // Rebuilt for each test, so rows and logos written by one test do not reach the next.
    std::unique_ptr<DbFixture> m_fx;
    // Exceptions handed to the handler guard land here instead of ending the test. A test that
    // cares must check that the list is empty.
    QStringList m_errors;
};

void TestListagem::init()
{
    m_fx = std::make_unique<DbFixture>();
    QVERIFY2(m_fx->error().isEmpty(), qPrintable(m_fx->error()));
    // setLogo changes the logo with an UPDATE, which would succeed without touching anything if
    // company 1 did not exist. admin answers with the error text, so an empty string means
    // success.
    QCOMPARE(m_fx->admin(QStringLiteral("INSERT INTO kovra_fis.empresa (codigo_empresa, razao_social) "
                                        "VALUES (1, 'Frigorífico Modelo Ltda')")),
             QString());
    m_errors.clear();
    setExceptionHandler([this](QObject *, const std::exception &e) { m_errors << QString::fromUtf8(e.what()); });
}

void TestListagem::cleanup()
{
    // The installed handler holds this object's pointer and writes to m_errors, so it is taken out
    // before the fixture is torn down.
    setExceptionHandler({});
    m_fx.reset();
}

// Selects company 1 on the connection the application code uses, then stores the picture through
// the admin connection. A failing check in here only leaves this helper; the calling test goes on,
// already marked as failed.
void TestListagem::setLogo(const QByteArray &bytes)
{
    QSqlQuery q(QSqlDatabase::database(m_fx->hostConnection()));
    QVERIFY(q.exec(QStringLiteral("SELECT kovra.pkg_kovra__set_empresa(1)")));
    // The picture travels as hex digits, which need no quoting inside the SQL text, and decode
    // turns them back into bytes on the server.
    QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_fis.empresa SET logotipo = decode('%1', 'hex') "
                                        "WHERE codigo_empresa = 1")
                             .arg(QString::fromLatin1(bytes.toHex()))),
             QString());
}

void TestListagem::columnsOfEachGrid_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("colunas");
    QTest::addColumn<QList<int>>("alinhadasADireita"); // indexes of the printed columns

    // Indexes 0 and 2 are CODIGO_LINHA and VALOR, the two numbers. The description and the date
    // must stay without right alignment here.
    QTest::newRow("plain grid: hidden columns print too, numbers to the right")
        << int(DataGrid::Kind::Plain)
        << QStringList{"CODIGO_LINHA:Código", "DESCRICAO:Descrição", "VALOR:Valor", "DATA_CADASTRO:Cadastro"}
        << QList<int>{0, 2};
    QTest::newRow("table view: every column, texts and dates to the right as well")
        << int(DataGrid::Kind::TableView)
        << QStringList{"CODIGO_LINHA:Código", "DESCRICAO:Descrição", "VALOR:Valor", "DATA_CADASTRO:Cadastro"}
        << QList<int>{0, 1, 2, 3};
    // The hidden DATA_CADASTRO drops out, so only three columns remain, and all three stand to the
    // right.
    QTest::newRow("banded view: only the visible columns")
        << int(DataGrid::Kind::BandedView) << QStringList{"CODIGO_LINHA:Código", "DESCRICAO:Descrição", "VALOR:Valor"}
        << QList<int>{0, 1, 2};
}

void TestListagem::columnsOfEachGrid()
{
    QFETCH(int, kind);
    QFETCH(QStringList, colunas);
    QFETCH(QList<int>, alinhadasADireita);

    TF_Lista lista;
    lista.MainTable->open();
    DataGrid grid;
    grid.setKind(DataGrid::Kind(kind));
    grid.setDataSource(lista.DS_MainTable);
    grid.addColumn("CODIGO_LINHA", "Código", 60);
    grid.addColumn("DESCRICAO", "Descrição", 200);
    grid.addColumn("VALOR", "Valor", 90);
    // The one hidden column is what separates the kinds: the plain grid and the table view still
    // print it, the banded view does not.
    grid.addColumn("DATA_CADASTRO", "Cadastro", 120)->setVisible(false);

    TF_Listagem5 report;
    report.CriaRelatorio(&grid);

    QCOMPARE(printed(report.Relatorio), colunas);
    // Compares both ways for each column, so a missing right alignment fails just as an unexpected
    // one does.
    for (int i = 0; i < colunas.size(); ++i) {
        const bool right = report.Relatorio.detail.elements[size_t(i)].alignment & Qt::AlignRight;
        QCOMPARE(right, alinhadasADireita.contains(i));
    }
    // Side by side from the left, 10 pixels apart, as wide as in the grid.
    const auto &e = report.Relatorio.detail.elements;
    // The rectangles are in millimetres and are turned back into pixels, rounded to absorb the
    // conversion. The first column starts at 1 and is 60 wide, so with the gap of 10 the second
    // starts at 1 + 60 + 10 = 71.
    QCOMPARE(qRound(millimetresToPixels(e[0].rect.left())), 1);
    QCOMPARE(qRound(millimetresToPixels(e[0].rect.width())), 60);
    QCOMPARE(qRound(millimetresToPixels(e[1].rect.left())), 71);
    // Even with all four columns the last one ends at pixel 501 (1 + 60 + 10 + 200 + 10 + 90 + 10
    // + 120), well inside the upright page, so no kind of grid may turn it.
    QCOMPARE(report.Relatorio.page.orientation, QPageLayout::Portrait);
    // The report reads the very table the list has open, not a second query of its own.
    QCOMPARE(report.DataSet.data(), lista.MainTable);
}

void TestListagem::landscapeAndColumnsLeftOut_data()
{
    QTest::addColumn<QList<int>>("larguras"); // pixels, of CODIGO_LINHA, DESCRICAO, VALOR, DATA_CADASTRO
    QTest::addColumn<bool>("paisagem");
    QTest::addColumn<QStringList>("campos");

    // A4 between 10 mm margins: 718 pixels upright, 1047 lying.
    QTest::newRow("fits upright") << QList<int>{100, 300, 100, 150} << false
                                  << QStringList{"CODIGO_LINHA", "DESCRICAO", "VALOR", "DATA_CADASTRO"};
    // With VALOR at 200 the last column would run from 631 to 781, past 718 but within 1047, so
    // the page turns and nothing is lost.
    QTest::newRow("the first column that does not fit turns the page")
        << QList<int>{100, 300, 200, 150} << true << QStringList{"CODIGO_LINHA", "DESCRICAO", "VALOR", "DATA_CADASTRO"};
    // DESCRICAO ends at 711. VALOR would run from 721 to 1221, past even the lying page, and is
    // dropped without using up its place: DATA_CADASTRO then starts at 721 and ends at 871.
    QTest::newRow("a column too wide even lying is left out, a narrower later one still prints")
        << QList<int>{100, 600, 500, 150} << true << QStringList{"CODIGO_LINHA", "DESCRICAO", "DATA_CADASTRO"};
    // The three remaining columns would fit upright, yet the page stays lying once the first
    // column has turned it.
    QTest::newRow("a first column wider than the lying page is left out")
        << QList<int>{1100, 100, 100, 100} << true << QStringList{"DESCRICAO", "VALOR", "DATA_CADASTRO"};
}

void TestListagem::landscapeAndColumnsLeftOut()
{
    QFETCH(QList<int>, larguras);
    QFETCH(bool, paisagem);
    QFETCH(QStringList, campos);

    TF_Lista lista;
    lista.MainTable->open();
    DataGrid grid;
    // No column is hidden in this grid, so the widths alone decide what is printed.
    grid.setDataSource(lista.DS_MainTable);
    const QStringList fields{"CODIGO_LINHA", "DESCRICAO", "VALOR", "DATA_CADASTRO"};
    for (int i = 0; i < fields.size(); ++i)
        grid.addColumn(fields[i], fields[i], larguras[i]);

    TF_Listagem5 report;
    // Read before CriaRelatorio, which is the call that moves the footer; afterwards the starting
    // position would be gone.
    const double footerPageLabel = report.Relatorio.pageFooter.elements[3].rect.left();
    report.CriaRelatorio(&grid);

    QStringList got;
    for (const ReportElement &e : report.Relatorio.detail.elements)
        got << e.field;
    QCOMPARE(got, campos);
    QCOMPARE(report.Relatorio.page.orientation == QPageLayout::Landscape, paisagem);
    // Nothing may reach past the content area. The tiny allowance covers floating-point error from
    // the pixel to millimetre conversion.
    for (const ReportElement &e : report.Relatorio.detail.elements)
        QVERIFY(e.rect.right() <= report.Relatorio.page.contentWidth() + 1e-6);
    // The footer's right part moves with the page.
    const double moved = report.Relatorio.pageFooter.elements[3].rect.left() - footerPageLabel;
    QCOMPARE(qRound(millimetresToPixels(moved)), paisagem ? 328 : 0);

    // The orientation must carry over from the report's design to the prepared document, and the
    // row text on the first page shows that data was really laid out.
    const ReportDocument doc = report.Prepare();
    QCOMPARE(doc.page.orientation == QPageLayout::Landscape, paisagem);
    QVERIFY(doc.pages.front().texts().contains(QStringLiteral("Bovinos")) == campos.contains("DESCRICAO"));
}

void TestListagem::logoOncePerReportOnEveryPage()
{
    setLogo(png(Qt::red));
    // Codes 100 to 219, enough rows to fill at least three pages; with a single page the test
    // could not show that the logo repeats. They are inserted before the table is opened so that
    // it reads them.
    for (int i = 0; i < 120; ++i)
        QCOMPARE(m_fx->admin(QStringLiteral("INSERT INTO kovra.tst_linha (codigo_linha, descricao) "
                                            "VALUES (%1, 'Linha %1')")
                                 .arg(100 + i)),
                 QString());
    TF_Lista lista;
    lista.MainTable->open();
    DataGrid grid;
    grid.setDataSource(lista.DS_MainTable);
    TF_Listagem5 report;
    report.CriaRelatorio(&grid);

    const ReportDocument first = report.Prepare();
    QVERIFY(first.pageCount() >= 3);
    for (const ReportPage &page : first.pages)
        QVERIFY(hasLogo(page));
    // Prepare has run over several pages by now, and the tag of 1 marks the logo as already
    // fetched.
    QCOMPARE(report.QRImage1.Tag, 1);

    // Fetched once: a logo changed since is not fetched again for this report.
    setLogo(png(Qt::blue));
    const ReportDocument again = report.Prepare();
    // The database holds the blue picture by now, so a red pixel after the second Prepare proves
    // that the first one was kept.
    QCOMPARE(report.QRImage1.Picture.pixelColor(0, 0), QColor(Qt::red));

    // A company without a logo prints an empty image area and no error.
    QCOMPARE(m_fx->admin("UPDATE kovra_fis.empresa SET logotipo = NULL"), QString());
    // A new report is needed here, because the earlier one holds on to its picture and would print
    // it whatever the table says.
    TF_Listagem5 withoutLogo;
    withoutLogo.CriaRelatorio(&grid);
    const ReportDocument plain = withoutLogo.Prepare();
    QVERIFY(!hasLogo(plain.pages.front()));
    QVERIFY(m_errors.isEmpty());
}

void TestListagem::printFromTheListGivesAPdfWithTheRows()
{
    // The folder is deleted when this function ends, so the PDF has to be read back before that.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("listagem.pdf"));
    TF_Lista lista;
    lista.imprime = true;
    lista.show();
    QVERIFY(QTest::qWaitForWindowActive(&lista));
    // The print is to take the banded view, whose hidden columns are left out. The caption "Valor
    // oculto" below must therefore be absent from the PDF.
    lista.cxGridBandTV = lista.cxGrid1DBBandedTableView1;
    lista.cxGrid1DBBandedTableView1->addColumn("CODIGO_LINHA", "Código", 60);
    lista.cxGrid1DBBandedTableView1->addColumn("DESCRICAO", "Descrição", 200);
    lista.cxGrid1DBBandedTableView1->addColumn("VALOR", "Valor oculto", 90)->setVisible(false);

    QString title;
    bool maximised = false;
    bool reportAlive = false;
    // Queued before the key press because the preview is modal: keyClick does not return until it
    // closes, and this step runs inside the preview's own event loop. What it sees goes into
    // locals that are compared afterwards.
    QTimer::singleShot(0, [&] {
        QTRY_VERIFY(qobject_cast<PreviewDialog *>(QApplication::activeModalWidget()));
        auto *preview = qobject_cast<PreviewDialog *>(QApplication::activeModalWidget());
        title = preview->viewer()->document().documentName;
        maximised = preview->windowState() & Qt::WindowMaximized;
        // The global must point to the report while the preview is open and be null again once
        // printing has returned, which is checked after the key press.
        reportAlive = F_Listagem5 != nullptr;
        // Saved before close, while the viewer and its document still exist; closing is what lets
        // the key press below return.
        preview->viewer()->savePdf(pdf);
        preview->close();
    });
    QTest::keyClick(lista.DBGrid1, Qt::Key_P, Qt::ControlModifier);

    QVERIFY(m_errors.isEmpty());
    QCOMPARE(title, QStringLiteral("Visualização"));
    QVERIFY(maximised);
    QVERIFY(reportAlive);
    QCOMPARE(F_Listagem5, nullptr);
    const QString text = pdfText(pdf);
    QVERIFY2(text.contains(QLatin1String("Listagem Linhas de Produto")), qPrintable(text));
    // Covers data rows, column captions and the fixed texts of the page. The accented literals are
    // UTF-8 bytes, hence fromUtf8 before the search.
    for (const char *row : {"Bovinos", "Suínos", "Aves", "Código", "Descrição", "KOVRA - Sistemas Corporativos",
                            "Emissão:", "Página:"})
        QVERIFY2(text.contains(QString::fromUtf8(row)), row);
    QVERIFY(!text.contains(QLatin1String("Valor oculto")));
}

// The generated entry point runs the slots in order. The moc file is included below because a
// Q_OBJECT class defined in a .cpp has no header to generate it from.
QTEST_MAIN(TestListagem)
#include "tst_listagem.moc"
