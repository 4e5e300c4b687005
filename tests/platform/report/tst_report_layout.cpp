/*
 * Lays reports out over small in-memory tables and checks the resulting pages. A Report comes from
 * the TabularReport builder or is assembled band by band; layoutReport reads the rows through
 * ItemModelDataSource and gives a ReportDocument, whose pages hold drawing operations with
 * positions in millimetres from the corner of the paper. Most checks read those operations
 * directly. Others pass the document to ReportRenderer and read the PDF back with the poppler
 * command-line tools, which initTestCase looks for first. Each test builds its own model and
 * report, so their order does not matter.
 */
#include "platform/core/Errors.h"
#include "platform/report/ReportDataSource.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/ReportRenderer.h"
#include "platform/report/TabularReport.h"
#include "tests/support/PrintedBoxes.h"

#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Rows for the reports under test, read through the item-model adapter as the
// screens' dataset models will be.
std::unique_ptr<QStandardItemModel> table(const QStringList &fields, const QList<QVariantList> &rows)
{
    // The caller keeps the returned model: the data source is given a bare pointer to it, so the
    // model has to live until the layout is done. The header labels serve as the field names that
    // reports refer to.
    auto model = std::make_unique<QStandardItemModel>(int(rows.size()), int(fields.size()));
    model->setHorizontalHeaderLabels(fields);
    // A row shorter than the field list yields invalid variants for its missing cells. EditRole
    // stores the typed value, so numbers and dates reach the masks as such and not as text.
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < fields.size(); ++c)
            model->setData(model->index(r, c), rows.at(r).value(c), Qt::EditRole);
    }
    return model;
}

// Three orders of twenty items; each order's items weigh 1.000,5 kg and are
// worth 50,25, -10,50 and 1.234,56.
std::unique_ptr<QStandardItemModel> orderItems()
{
    QList<QVariantList> rows;
    // One value per order keeps the sums easy to follow: 20 x 50.25 = 1005.00, 20 x -10.50 =
    // -210.00 and 20 x 1234.56 = 24691.20, together 25486.20. The weights give 20 x 1000.5 = 20010
    // per order and 60030 overall.
    const double values[] = {50.25, -10.5, 1234.56};
    for (int order = 0; order < 3; ++order) {
        for (int item = 0; item < 20; ++item) {
            rows << QVariantList{1001 + order, QStringLiteral("Cliente %1 - Açougue São João").arg(order + 1),
                                 QDate(2024, 3, 1 + item), 1000.5, values[order]};
        }
    }
    return table({QStringLiteral("PEDIDO"), QStringLiteral("CLIENTE"), QStringLiteral("DATA_EMISSAO"),
                  QStringLiteral("PESO"), QStringLiteral("VALOR")},
                 rows);
}

// Returns the builder, not a finished Report, so that a test can still add a logo, a column or a
// total before calling build().
TabularReport ordersReport()
{
    TabularReport b;
    // The second section of the value mask formats negatives, so -10.5 prints as (10,50). The
    // print time is fixed because the footer shows it, and a running clock would make the expected
    // text change from run to run.
    b.setTitle(QStringLiteral("Resumo de Vendas por Linha de Produto - Pedidos"))
        .addHeaderLine({TabularHeaderItem::label(QStringLiteral("Empresa: 1 - KOVRA ALIMENTOS"))})
        .addHeaderLine({TabularHeaderItem::checkMark(QStringLiteral("Somente Vendas"), false),
                        TabularHeaderItem::checkMark(QStringLiteral("Vendas e Transferências"), true)})
        .addColumn({QStringLiteral("Data"), QStringLiteral("DATA_EMISSAO"), 22, QStringLiteral("dd/mm/yyyy")})
        .addColumn({QStringLiteral("Cliente"), QStringLiteral("CLIENTE"), 80})
        .addColumn({QStringLiteral("Peso"), QStringLiteral("PESO"), 30, QStringLiteral(",0.000"), Qt::AlignRight})
        .addColumn({QStringLiteral("Valor Total"), QStringLiteral("VALOR"), 30, QStringLiteral("#,0.00;(#,0.00)"),
                    Qt::AlignRight})
        .addGroup({QStringLiteral("PEDIDO"), QStringLiteral("Pedido: "),
                   {{QStringLiteral("PESO")}, {QStringLiteral("VALOR")}}, QStringLiteral("Total do pedido")})
        .addTotal({QStringLiteral("PESO")})
        .addTotal({QStringLiteral("VALOR")})
        .setUserName(QStringLiteral("VENDEDOR1"))
        .setPrintDateTime(QDateTime(QDate(2025, 12, 17), QTime(10, 30, 45)));
    return b;
}

// Gives the first page, counted from 1, that holds a text equal to the one sought, not merely
// containing it; 0 means no page does.
int pageOf(const ReportDocument &doc, const QString &text)
{
    for (int p = 0; p < doc.pageCount(); ++p) {
        if (doc.pages[p].texts().contains(text))
            return p + 1;
    }
    return 0;
}

// The pointer leads into the page's own list, so it is good only while the document exists and its
// operations are unchanged. It is null when nothing matches, and the first match wins when there
// are several.
const DrawOp *findText(const ReportPage &page, const QString &text)
{
    for (const DrawOp &op : page.ops) {
        if (op.kind == DrawOp::Kind::Text && op.text == text)
            return &op;
    }
    return nullptr;
}

// A program that cannot start, runs over 60 seconds or exits with an error gives an empty string,
// which then fails the caller's search for expected text.
QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

class TestReportLayout : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void tabularReportToPdf();
    void printerHonoursPageRange();
    void frameOfEveryPage();
    void totals_data();
    void totals();
    void memoStretchPushesNextBand();
    void memoTallerThanPageSplitsBetweenLines();
    void wrappedRowKeepsItsFiguresOnTheFirstLine();
    void landscapeAndDroppedColumns_data();
    void landscapeAndDroppedColumns();
    void landscapePdf();
    void logoLoadedOncePerReport();
    void failingLogoLeavesImageEmpty();
    void runningCountPerGroup();
    void pageBreakBeforeGroups();
    void keepGroupTogether();
    void checkMarks();
    void emptyReport();
    void unknownField();
    void displayText_data();
    void displayText();
    void largeFiguresAreNeverCut();

private:
    // Receives the PDFs the tests write and is removed together with the test object.
    QTemporaryDir m_dir;
};

void TestReportLayout::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // One tool stands for the whole package: pdfinfo and pdfimages, used further down, come with
    // pdftotext.
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(), "poppler-utils is needed");
}

// The rows, header texts, group and grand totals with their masks and the
// "page N of M" numbers reach the PDF as text.
void TestReportLayout::tabularReportToPdf()
{
    auto model = orderItems();
    ItemModelDataSource data(model.get());
    const ReportDocument doc = layoutReport(ordersReport().build(), &data);
    QCOMPARE(doc.pageCount(), 2);

    const QString pdf = m_dir.filePath(QStringLiteral("pedidos.pdf"));
    ReportRenderer::writePdf(doc, pdf);
    // The -layout option keeps the cells of a printed row on one line of text, and the final dash
    // sends the result to standard output.
    QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY(!text.isEmpty());
    // Column gaps come out as runs of spaces that vary with the widths; collapsing them lets a
    // whole row be compared as one string.
    text.replace(QRegularExpression(QStringLiteral("[ ]+")), QStringLiteral(" "));
    // The sample rows cover a positive value, a negative one in parentheses, and dates and numbers
    // in Brazilian form. The group lines are the sums of twenty items, and the TOTAL line adds the
    // three orders: 1.005,00 - 210,00 + 24.691,20 = 25.486,20.
    const QStringList expected{
        QStringLiteral("Resumo de Vendas por Linha de Produto - Pedidos"),
        QStringLiteral("Empresa: 1 - KOVRA ALIMENTOS"),
        QStringLiteral("Vendas e Transferências"),
        QStringLiteral("Data Cliente Peso Valor Total"),
        QStringLiteral("Pedido: 1001"),
        QStringLiteral("01/03/2024 Cliente 1 - Açougue São João 1.000,500 50,25"),
        QStringLiteral("20/03/2024 Cliente 2 - Açougue São João 1.000,500 (10,50)"),
        QStringLiteral("Total do pedido 20.010,000 1.005,00"),
        QStringLiteral("Total do pedido 20.010,000 (210,00)"),
        QStringLiteral("Total do pedido 20.010,000 24.691,20"),
        QStringLiteral("TOTAL 60.030,000 25.486,20"),
        QStringLiteral("Emissão: 17/12/2025 10:30"),
        QStringLiteral("Usuário: VENDEDOR1"),
        QStringLiteral("Página 1 de 2"),
        QStringLiteral("Página 2 de 2"),
    };
    for (const QString &line : expected)
        QVERIFY2(text.contains(line), qPrintable(line + QStringLiteral(" not in:\n") + text));
    QVERIFY(run(QStringLiteral("pdfinfo"), {pdf}).contains(QRegularExpression(QStringLiteral("Pages:\\s+2\n"))));
}

// Printing goes through the printer's own page range.
void TestReportLayout::printerHonoursPageRange()
{
    auto model = orderItems();
    ItemModelDataSource data(model.get());
    const ReportDocument doc = layoutReport(ordersReport().build(), &data);
    const QString file = m_dir.filePath(QStringLiteral("impresso.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setPrintRange(QPrinter::PageRange);
    // Page 2 alone is requested. The file then has a single page, yet its text still says "2 de
    // 2", because the numbering belongs to the document laid out beforehand and not to the range
    // printed.
    printer.setFromTo(2, 2);
    ReportRenderer::print(doc, printer);
    QVERIFY(run(QStringLiteral("pdfinfo"), {file}).contains(QRegularExpression(QStringLiteral("Pages:\\s+1\n"))));
    const QString text = run(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
    QVERIFY(text.contains(QStringLiteral("Página 2 de 2")));
    QVERIFY(!text.contains(QStringLiteral("Página 1 de 2")));
}

// Title once; page header, column captions and footer on every page; the
// group that goes on to the next page shows its header again there.
void TestReportLayout::frameOfEveryPage()
{
    auto model = orderItems();
    ItemModelDataSource data(model.get());
    Report report = ordersReport().build();
    // The builder's result is an ordinary Report, so a title band can be filled in afterwards. It
    // needs a height as well as a text.
    report.title.height = 8;
    report.title.addText(QRectF(0, 0, 100, 8), QStringLiteral("Somente na primeira"));
    const ReportDocument doc = layoutReport(report, &data);
    QCOMPARE(doc.pageCount(), 2);
    for (const ReportPage &page : doc.pages) {
        const QStringList texts = page.texts();
        QCOMPARE(texts.count(QStringLiteral("Resumo de Vendas por Linha de Produto - Pedidos")), 1);
        QCOMPARE(texts.count(QStringLiteral("Valor Total")), 1);
        QCOMPARE(texts.count(QStringLiteral("Usuário: VENDEDOR1")), 1);
    }
    QCOMPARE(pageOf(doc, QStringLiteral("Somente na primeira")), 1);
    QVERIFY(!doc.pages[1].texts().contains(QStringLiteral("Somente na primeira")));

    // The first body text of page 2 is the header of the order that continues there.
    const QStringList second = doc.pages[1].texts();
    // Texts are listed in drawing order and "Valor Total" is the last caption, so the entry after
    // it is the first text of the body.
    const int captions = second.indexOf(QStringLiteral("Valor Total"));
    QVERIFY(second.at(captions + 1).startsWith(QLatin1String("Pedido: ")));
    const QString continued = second.at(captions + 1);
    // The same order number already stands on page 1, which makes this a repeated header and not
    // the start of a new order.
    QVERIFY(doc.pages[0].texts().contains(continued));

    // Footer at the bottom margin, whatever the amount of rows on the page.
    const DrawOp *footer = findText(doc.pages[1], QStringLiteral("Página 2 de 2"));
    QVERIFY(footer);
    // An A4 page is 297 mm high and the bottom margin takes 10, so the footer must end at 287 mm.
    QVERIFY(qAbs(footer->rect.bottom() - (297 - 10)) < 0.01);
}

void TestReportLayout::totals_data()
{
    QTest::addColumn<Aggregate>("aggregate");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QStringList>("groupTexts");
    QTest::addColumn<QString>("reportText");
    // Group A: 10, null, 20; group B: 5. Nulls count for rows, not for values.
    QTest::newRow("sum") << Aggregate::Sum << "QTDE" << QStringList{"30,00", "5,00"} << "35,00";
    // The null adds nothing to the divisor: group A gives (10 + 20) / 2 = 15. The report total is
    // worked out from the values, (10 + 20 + 5) / 3 = 11,67, and not from the group averages,
    // which would give 10.
    QTest::newRow("average skips nulls") << Aggregate::Average << "QTDE" << QStringList{"15,00", "5,00"} << "11,67";
    QTest::newRow("count of values") << Aggregate::Count << "QTDE" << QStringList{"2,00", "1,00"} << "3,00";
    // Without a field name the count takes in the row with the null too, so group A has 3 where
    // the count of values has 2.
    QTest::newRow("count of rows") << Aggregate::Count << "" << QStringList{"3,00", "1,00"} << "4,00";
    QTest::newRow("lowest value") << Aggregate::Min << "QTDE" << QStringList{"10,00", "5,00"} << "5,00";
    // The 20 is stored as an integer while 10.0 and 5.0 are doubles, so the comparison has to go
    // by numeric value across both types.
    QTest::newRow("highest value, whole and fractional alike") << Aggregate::Max << "QTDE"
                                                              << QStringList{"20,00", "5,00"} << "20,00";
}

// One total sits in the group footer and one with the same settings in the summary, so a row of
// the table checks both the restart at a new group and the figure for the whole report.
void TestReportLayout::totals()
{
    QFETCH(Aggregate, aggregate);
    QFETCH(QString, field);
    QFETCH(QStringList, groupTexts);
    QFETCH(QString, reportText);
    auto model = table({QStringLiteral("GRUPO"), QStringLiteral("QTDE")},
                       {{"A", 10.0}, {"A", QVariant()}, {"A", 20}, {"B", 5.0}});
    ItemModelDataSource data(model.get());
    Report report;
    report.detail.height = 5;
    report.detail.addField(QRectF(0, 0, 30, 5), QStringLiteral("QTDE"));
    // The reference points into the report's list of groups; adding another group could move the
    // elements and leave it dangling.
    ReportGroup &group = report.groups.emplace_back();
    group.field = QStringLiteral("grupo"); // field names match without regard to case
    group.footer.height = 5;
    group.footer.addTotal(QRectF(0, 0, 30, 5), field, aggregate, QStringLiteral("#,0.00"));
    report.summary.height = 5;
    report.summary.addTotal(QRectF(0, 0, 30, 5), field, aggregate, QStringLiteral("#,0.00"));
    const QStringList texts = layoutReport(report, &data).pages.at(0).texts();
    // The null row leaves no text behind, so the sequence goes from 10 straight to 20, then group
    // A's total, the 5, group B's total and the report's.
    QCOMPARE(texts, (QStringList{"10", "20", groupTexts.at(0), "5", groupTexts.at(1), reportText}));
}

// A memo that fills the page to its end pushes the next record to the next page
// and is itself not split.
void TestReportLayout::memoStretchPushesNextBand()
{
    // Find the line height from a two-line memo first.
    auto probe = table({QStringLiteral("OBS")}, {{QStringLiteral("a\nb")}});
    Report report;
    report.page.margins = QMarginsF(10, 10, 10, 10);
    report.detail.height = 5;
    report.detail.addMemo(QRectF(0, 0, 100, 5), QStringLiteral("OBS"));
    ItemModelDataSource probeData(probe.get());
    const ReportDocument measured = layoutReport(report, &probeData);
    // The two lines of the memo are drawn as separate texts, and the distance between their tops
    // is the height of one line.
    const double line = findText(measured.pages[0], "b")->rect.top() - findText(measured.pages[0], "a")->rect.top();
    // The upper bound matters below: what is left under the long memo is less than one line, hence
    // less than the 5 mm that the third record needs.
    QVERIFY(line > 2 && line < 5);

    // Record 1 takes 5 mm; record 2 as many lines as fit under it; record 3 has no room left.
    const int lines = int((277.0 - 5.0) / line);
    QStringList memo;
    for (int i = 0; i < lines; ++i)
        memo << QStringLiteral("linha %1").arg(i + 1);
    auto model = table({QStringLiteral("OBS")},
                       {{QStringLiteral("primeiro")}, {memo.join(QLatin1Char('\n'))}, {QStringLiteral("terceiro")}});
    ItemModelDataSource data(model.get());
    const ReportDocument doc = layoutReport(report, &data);
    QCOMPARE(doc.pageCount(), 2);
    QCOMPARE(pageOf(doc, QStringLiteral("primeiro")), 1);
    QCOMPARE(pageOf(doc, QStringLiteral("linha 1")), 1);
    QCOMPARE(pageOf(doc, QStringLiteral("linha %1").arg(lines)), 1);
    QCOMPARE(pageOf(doc, QStringLiteral("terceiro")), 2);
    // The pushed record starts right at the top margin, since this report has no page header.
    QCOMPARE(findText(doc.pages[1], QStringLiteral("terceiro"))->rect.top(), 10.0);
    const DrawOp *last = findText(doc.pages[0], QStringLiteral("linha %1").arg(lines));
    // The last memo line may touch the 287 mm limit; the small allowance absorbs floating-point
    // rounding.
    QVERIFY(last->rect.bottom() <= 287.0 + 1e-6);

    // A short memo leaves room: all three records share the first page.
    auto shortModel = table({QStringLiteral("OBS")}, {{"primeiro"}, {"curto"}, {"terceiro"}});
    ItemModelDataSource shortData(shortModel.get());
    QCOMPARE(layoutReport(report, &shortData).pageCount(), 1);
}

void TestReportLayout::memoTallerThanPageSplitsBetweenLines()
{
    // Even at 2 mm a line, 150 lines would need 300 mm, more than a page offers, so a split cannot
    // be avoided.
    QStringList memo;
    for (int i = 0; i < 150; ++i)
        memo << QStringLiteral("observação %1").arg(i + 1);
    auto model = table({QStringLiteral("OBS"), QStringLiteral("COD")}, {{memo.join(QLatin1Char('\n')), "X-1"}});
    ItemModelDataSource data(model.get());
    Report report;
    report.pageFooter.height = 6;
    // The first placeholder takes the page number and the second the page count, which is known
    // only once the long memo has been spread over its pages.
    report.pageFooter.addSystem(QRectF(0, 0, 50, 6), SystemValue::PageNumberOfCount, QStringLiteral("Pág. %1/%2"));
    report.detail.height = 5;
    report.detail.addText(QRectF(0, 0, 20, 5), QStringLiteral("Obs.:"));
    report.detail.addMemo(QRectF(20, 0, 100, 5), QStringLiteral("OBS"));
    report.detail.addField(QRectF(0, 5, 20, 5), QStringLiteral("COD")); // under the memo: moves with its end
    const ReportDocument doc = layoutReport(report, &data);
    QVERIFY(doc.pageCount() >= 2);
    // Gathers the memo lines across the pages in drawing order. Comparing them with the original
    // list shows that no line is lost, repeated or out of place where the memo is split.
    QStringList all;
    for (int p = 0; p < doc.pageCount(); ++p) {
        for (const DrawOp &op : doc.pages[p].ops) {
            if (op.kind == DrawOp::Kind::Text && op.text.startsWith(QStringLiteral("observação")))
                all << op.text;
            // Nothing is drawn over the footer.
            if (op.kind == DrawOp::Kind::Text && !op.text.startsWith(QStringLiteral("Pág.")))
                QVERIFY2(op.rect.bottom() <= 297 - 10 - 6 + 1e-6, qPrintable(QStringLiteral("%1 on page %2 ends at %3").arg(op.text).arg(p + 1).arg(op.rect.bottom())));
        }
    }
    QCOMPARE(all, memo);
    // The label beside the memo stays with its beginning, while the code below it comes after its
    // last line and therefore lands on the last page.
    QCOMPARE(pageOf(doc, QStringLiteral("Obs.:")), 1);
    QCOMPARE(pageOf(doc, QStringLiteral("X-1")), doc.pageCount());
    QCOMPARE(findText(doc.pages[1], QStringLiteral("Pág. 2/%1").arg(doc.pageCount()))->kind, DrawOp::Kind::Text);
}

// A row whose text wraps to two lines: the figures beside it stand on its
// first line (they sat lower, in the middle of the row's first line box).
void TestReportLayout::wrappedRowKeepsItsFiguresOnTheFirstLine()
{
    auto model = table({QStringLiteral("NOME"), QStringLiteral("PESO")},
                       {{QStringLiteral("Picanha bovina maturada resfriada embalada a vácuo peça inteira"), 1250.5}});
    TabularReport b;
    b.setTitle(QStringLiteral("Produtos"))
        .addColumn(TabularColumn(QStringLiteral("Produto"), QStringLiteral("NOME"), 30, QString(), Qt::AlignLeft, true))
        .addColumn({QStringLiteral("Peso"), QStringLiteral("PESO"), 30, QStringLiteral(",0.000"), Qt::AlignRight});
    ItemModelDataSource data(model.get());
    const ReportDocument doc = layoutReport(b.build(), &data);
    QVERIFY(doc.pageCount() >= 1);
    const DrawOp *figure = findText(doc.pages[0], QStringLiteral("1.250,500"));
    QVERIFY(figure);
    // An operation counts as a line of the name when its trimmed text is a piece of the full name.
    // Blank text is ruled out because an empty string is contained in every string. The first
    // match is kept for the comparison and the count shows that the name did wrap.
    const DrawOp *first = nullptr;
    int lines = 0;
    for (const DrawOp &op : doc.pages[0].ops)
        if (op.kind == DrawOp::Kind::Text && QStringLiteral("Picanha bovina maturada resfriada embalada a vácuo peça inteira")
                                                 .contains(op.text.trimmed()) && !op.text.trimmed().isEmpty()) {
            first = first ? first : &op;
            ++lines;
        }
    QVERIFY(first);
    QVERIFY2(lines >= 2, "the name should wrap");
    // The middle of each text's first line: a line box of the memo's line
    // height at the top of a top-aligned box, else the box's middle.
    const double line = first->rect.height();
    // Take a line height of 4 mm and boxes starting at 40 mm. A top-aligned box gives 42; a
    // centred box 5 mm high gives 42.5, and that half millimetre is well over the 0.05 allowed
    // below.
    const auto middle = [line](const DrawOp &op) {
        return op.alignment & Qt::AlignTop ? op.rect.top() + line / 2 : op.rect.center().y();
    };
    QVERIFY2(qAbs(middle(*figure) - middle(*first)) < 0.05,
             qPrintable(QStringLiteral("figure at %1 mm, text at %2 mm").arg(middle(*figure)).arg(middle(*first))));
}

void TestReportLayout::landscapeAndDroppedColumns_data()
{
    QTest::addColumn<QList<double>>("widths");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<QStringList>("dropped");
    // 3 x 60 = 180 mm stays within the 210 mm width of a portrait A4 page.
    QTest::newRow("fits a portrait page") << QList<double>{60, 60, 60} << false << QStringList{};
    // The fourth column brings the sum to 240 mm: too much for 210, but within the 297 mm of the
    // turned page, so nothing is dropped.
    QTest::newRow("first overflow turns the page") << QList<double>{60, 60, 60, 60} << true << QStringList{};
    // Three columns of 100 exceed 297 mm, so C3 goes; without it C4 brings the sum to only 250 and
    // is kept.
    QTest::newRow("too wide even in landscape, later narrow one kept")
        << QList<double>{100, 100, 100, 50} << true << QStringList{"C3"};
    // C1 is wider than the long side of the paper and is left out, while C2 still prints. The page
    // has been turned by then and stays landscape, though 20 mm would fit upright.
    QTest::newRow("nothing fits") << QList<double>{300, 20} << true << QStringList{"C1"};
}

// The listing rule: columns go from the left; the first that does not fit a
// portrait page turns it to landscape; one that does not fit even then is left
// out and a later narrower one may still print.
void TestReportLayout::landscapeAndDroppedColumns()
{
    QFETCH(QList<double>, widths);
    QFETCH(bool, landscape);
    QFETCH(QStringList, dropped);
    TabularReport b;
    b.setTitle(QStringLiteral("Listagem Clientes")).setFitColumnsToPage(true);
    // The spacing is given in pixels and converted, because the layout works in millimetres.
    b.setColumnSpacing(pixelsToMillimetres(1), pixelsToMillimetres(10));
    QStringList fields;
    for (int i = 0; i < widths.size(); ++i) {
        fields << QStringLiteral("C%1").arg(i + 1);
        b.addColumn({QStringLiteral("Coluna %1").arg(i + 1), fields.last(), widths.at(i)});
    }
    QStringList left;
    // build() reports the columns it left out through this list, by field name (C3) and not by
    // heading (Coluna 3).
    const Report report = b.build(&left);
    QCOMPARE(left, dropped);
    QCOMPARE(report.page.orientation, landscape ? QPageLayout::Landscape : QPageLayout::Portrait);

    QVariantList row;
    for (const QString &f : fields)
        row << QStringLiteral("valor de ") + f;
    // The table has the dropped fields too, so their absence from the page comes from the report
    // and not from missing data.
    auto model = table(fields, {row});
    ItemModelDataSource data(model.get());
    const ReportDocument doc = layoutReport(report, &data);
    const QStringList texts = doc.pages[0].texts();
    for (const QString &f : fields)
        QCOMPARE(texts.contains(QStringLiteral("valor de ") + f), !dropped.contains(f));
    // Everything, the page number included, stays inside the margins of the turned page.
    const double right = doc.page.paperSize().width() - doc.page.margins.right();
    for (const DrawOp &op : doc.pages[0].ops)
        QVERIFY(op.rect.right() <= right + 1e-6);
    // The page number ends exactly at the right margin, which shows that the footer follows the
    // width of the turned page.
    QVERIFY(qAbs(findText(doc.pages[0], QStringLiteral("Página 1 de 1"))->rect.right() - right) < 1e-6);
}

void TestReportLayout::landscapePdf()
{
    TabularReport b;
    b.setTitle(QStringLiteral("Listagem")).setFitColumnsToPage(true);
    // The widths add up to 250 mm, which turns the page to landscape.
    b.addColumn({QStringLiteral("A"), QStringLiteral("A"), 150}).addColumn({QStringLiteral("B"), QStringLiteral("B"), 100});
    auto model = table({QStringLiteral("A"), QStringLiteral("B")}, {{"a", "b"}});
    ItemModelDataSource data(model.get());
    const QString pdf = m_dir.filePath(QStringLiteral("paisagem.pdf"));
    ReportRenderer::writePdf(layoutReport(b.build(), &data), pdf);
    const QString info = run(QStringLiteral("pdfinfo"), {pdf});
    // A landscape A4 page measures 297 x 210 mm, or about 841.9 x 595.3 points at 72 to the inch;
    // the pattern accepts the width whether it is printed as 841 or 842.
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+84[12]\\S* x 595\\S* pts"))), qPrintable(info));
}

// The company logo is fetched once for the report, shows in the header of
// every page, and is embedded once in the PDF.
void TestReportLayout::logoLoadedOncePerReport()
{
    int loads = 0;
    // The loader is a callback, so the image is fetched when it is first needed. It counts its
    // calls in a local variable held by reference, which must outlive each layout that uses the
    // logo.
    auto logo = std::make_shared<ReportImage>(std::function<QImage()>([&loads] {
        ++loads;
        QImage image(145, 47, QImage::Format_RGB32);
        image.fill(Qt::darkRed);
        return image;
    }));
    auto model = orderItems();
    ItemModelDataSource data(model.get());
    TabularReport b = ordersReport();
    b.setLogo(logo);
    const Report report = b.build();
    // Building the report must not fetch anything yet; the load belongs to the layout.
    QCOMPARE(loads, 0);
    const ReportDocument doc = layoutReport(report, &data);
    layoutReport(report, &data); // shown again, printed again: no new fetch
    QCOMPARE(loads, 1);
    for (const ReportPage &page : doc.pages) {
        const auto images = std::count_if(page.ops.begin(), page.ops.end(),
                                          [](const DrawOp &op) { return op.kind == DrawOp::Kind::Image; });
        QCOMPARE(images, 1);
    }

    const QString pdf = m_dir.filePath(QStringLiteral("logo.pdf"));
    ReportRenderer::writePdf(doc, pdf);
    // The listing opens with two heading lines, skipped below. Column 10, counted from 0, is the
    // object number of the image, and the size check passes over the empty last line.
    const QStringList list = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).split(QLatin1Char('\n'));
    QSet<QString> objects;
    int placements = 0;
    for (const QString &line : list.mid(2)) {
        const QStringList cols = line.simplified().split(QLatin1Char(' '));
        if (cols.size() > 11) {
            ++placements;
            objects << cols.at(10);
        }
    }
    // Two placements, one per page, that share one object number mean the picture is stored once
    // and referred to twice.
    QCOMPARE(placements, 2);
    QCOMPARE(objects.size(), 1);
}

void TestReportLayout::failingLogoLeavesImageEmpty()
{
    int loads = 0;
    // The return type is spelled out because the body only throws; without it the lambda would
    // return void and not fit the callback's type.
    auto logo = std::make_shared<ReportImage>(std::function<QImage()>([&loads]() -> QImage {
        ++loads;
        throw Error(QStringLiteral("sem logotipo"));
    }));
    auto model = orderItems();
    ItemModelDataSource data(model.get());
    TabularReport b = ordersReport();
    b.setLogo(logo);
    const ReportDocument doc = layoutReport(b.build(), &data);
    QCOMPARE(doc.pageCount(), 2);
    // The header with the logo is on both pages, yet there is a single attempt: the failure is
    // remembered, not retried for the second page, and it does not stop the layout.
    QCOMPARE(loads, 1);
    for (const ReportPage &page : doc.pages) {
        for (const DrawOp &op : page.ops)
            QVERIFY(op.kind != DrawOp::Kind::Image);
    }
}

// Items numbered within their order ("Item" as "00").
void TestReportLayout::runningCountPerGroup()
{
    auto model = table({QStringLiteral("PEDIDO"), QStringLiteral("PRODUTO")},
                       {{1, "Picanha"}, {1, "Fraldinha"}, {2, "Costela"}, {2, "Cupim"}, {2, "Acém"}});
    ItemModelDataSource data(model.get());
    Report report;
    // The group has neither header nor footer and prints nothing; it exists so that a count can
    // restart when the order changes.
    report.groups.emplace_back().field = QStringLiteral("PEDIDO");
    report.detail.height = 5;
    // The 0 is the group's position in report.groups. The count includes the row being printed, so
    // each order starts at 01.
    report.detail.addTotal(QRectF(0, 0, 10, 5), QString(), Aggregate::Count, QStringLiteral("00")).resetGroup = 0;
    report.detail.addField(QRectF(10, 0, 40, 5), QStringLiteral("PRODUTO"));
    // With no group set, this count runs through the whole report from #1 to #5. The quotes in the
    // mask make the # a literal character.
    report.detail.addTotal(QRectF(50, 0, 10, 5), QString(), Aggregate::Count, QStringLiteral("'#'0"));
    const ReportDocument doc = layoutReport(report, &data);
    QCOMPARE(doc.pages[0].texts(), (QStringList{"01", "Picanha", "#1", "02", "Fraldinha", "#2", "01", "Costela", "#3",
                                                "02", "Cupim", "#4", "03", QStringLiteral("Acém"), "#5"}));
}

// Two orders per page: the hook breaks before every other order.
void TestReportLayout::pageBreakBeforeGroups()
{
    QList<QVariantList> rows;
    for (int order = 1; order <= 5; ++order)
        rows << QVariantList{order, QStringLiteral("item %1").arg(order)};
    auto model = table({QStringLiteral("NUMERO_PEDIDO"), QStringLiteral("NOME")}, rows);
    ItemModelDataSource data(model.get());
    Report report;
    report.detail.height = 5;
    report.detail.addField(QRectF(0, 0, 50, 5), QStringLiteral("NOME"));
    ReportGroup &g = report.groups.emplace_back();
    g.field = QStringLiteral("NUMERO_PEDIDO");
    g.header.height = 5;
    g.header.addField(QRectF(0, 0, 50, 5), QStringLiteral("NUMERO_PEDIDO")).mask = QStringLiteral("'Pedido '0");
    QList<int> asked;
    // Receives the group's position counted from 0. The answer is true for 2 and 4, so new pages
    // begin at orders 3 and 5, and the pages hold orders 1-2, 3-4 and 5.
    g.newPageBefore = [&asked](int ordinal) {
        asked << ordinal;
        return ordinal % 2 == 0;
    };
    const ReportDocument doc = layoutReport(report, &data);
    // The hook is not asked about group 0, which opens the report anyway and needs no break before
    // it.
    QCOMPARE(asked, (QList<int>{1, 2, 3, 4}));
    QCOMPARE(doc.pageCount(), 3);
    QCOMPARE(doc.pages[0].texts(), (QStringList{"Pedido 1", "item 1", "Pedido 2", "item 2"}));
    QCOMPARE(doc.pages[2].texts(), (QStringList{"Pedido 5", "item 5"}));
}

void TestReportLayout::keepGroupTogether()
{
    // 50 rows of group 1 leave about 27 mm; group 2 needs 10 rows of 5 mm.
    QList<QVariantList> rows;
    for (int i = 0; i < 50; ++i)
        rows << QVariantList{1, QStringLiteral("a%1").arg(i)};
    for (int i = 0; i < 10; ++i)
        rows << QVariantList{2, QStringLiteral("b%1").arg(i)};
    auto model = table({QStringLiteral("G"), QStringLiteral("N")}, rows);
    ItemModelDataSource data(model.get());
    Report report;
    report.detail.height = 5;
    report.detail.addField(QRectF(0, 0, 50, 5), QStringLiteral("N"));
    ReportGroup &g = report.groups.emplace_back();
    g.field = QStringLiteral("G");
    // By default a group simply goes on where the previous one ended, so its first row still fits
    // on page 1.
    QCOMPARE(pageOf(layoutReport(report, &data), QStringLiteral("b0")), 1);
    report.groups[0].keepTogether = true;
    const ReportDocument kept = layoutReport(report, &data);
    // With keepTogether the 50 mm of group 2 do not fit in the 27 left, so the group moves as a
    // whole; its first and last rows are both checked on page 2.
    QCOMPARE(pageOf(kept, QStringLiteral("b0")), 2);
    QCOMPARE(pageOf(kept, QStringLiteral("b9")), 2);
}

void TestReportLayout::checkMarks()
{
    // The values that must tick the box are 1, "S" and true; 0 and null must leave it empty.
    auto model = table({QStringLiteral("CONSIDERAR")}, {{1}, {0}, {QStringLiteral("S")}, {QVariant()}, {true}});
    ItemModelDataSource data(model.get());
    Report report;
    report.pageHeader.height = 5;
    report.pageHeader.addCheckBox(QRectF(0, 0, 3, 3), true);
    report.pageHeader.addCheckBox(QRectF(10, 0, 3, 3), false);
    report.detail.height = 5;
    report.detail.addCheckBox(QRectF(0, 0, 3, 3), QStringLiteral("CONSIDERAR"));
    QList<bool> states;
    const ReportDocument doc = layoutReport(report, &data);
    for (const DrawOp &op : doc.pages[0].ops) {
        if (op.kind == DrawOp::Kind::CheckBox)
            states << op.checked;
    }
    // The first two states are the fixed boxes of the page header, drawn ahead of the rows; the
    // other five follow the order of the table.
    QCOMPARE(states, (QList<bool>{true, false, true, false, true, false, true}));
}

void TestReportLayout::emptyReport()
{
    auto model = orderItems();
    // Removing the rows keeps the columns, so the report's fields are still found and the lack of
    // data is the sole difference.
    model->removeRows(0, model->rowCount());
    ItemModelDataSource data(model.get());
    Report report = ordersReport().build();
    const ReportDocument doc = layoutReport(report, &data);
    QCOMPARE(doc.pageCount(), 1);
    QVERIFY(doc.pages[0].texts().contains(QStringLiteral("Página 1 de 1")));
    QVERIFY(doc.pages[0].texts().contains(QStringLiteral("TOTAL")));
    // By default a report without rows still gives one page with its total line; with the flag off
    // the document has no pages at all.
    report.printWhenEmpty = false;
    QCOMPARE(layoutReport(report, &data).pageCount(), 0);
}

void TestReportLayout::unknownField()
{
    auto model = orderItems();
    ItemModelDataSource data(model.get());
    TabularReport b = ordersReport();
    // build() accepts the column because it does not see the data; the missing field comes to
    // light during layout, and the error has to name it.
    b.addColumn({QStringLiteral("Prazo"), QStringLiteral("PRAZO_MEDIO"), 20});
    try {
        layoutReport(b.build(), &data);
        QFAIL("a report over a missing field was laid out");
    } catch (const Error &e) {
        QVERIFY(e.message().contains(QLatin1String("PRAZO_MEDIO")));
    }
    // A total needs a column to stand under, which the builder can check by itself, so this error
    // already comes from build().
    b.addTotal({QStringLiteral("NAO_E_COLUNA")});
    QVERIFY_THROWS_EXCEPTION(Error, b.build());
}

void TestReportLayout::displayText_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("text");
    QTest::newRow("null") << QVariant() << "#,0.00" << "";
    // The amount is rounded to two decimals, and the negative section of the mask replaces the
    // minus sign with parentheses.
    QTest::newRow("money") << QVariant(-1234.565) << "#,0.00;(#,0.00)" << "(1.234,57)";
    // The percent sign is plain text here: 12.5 is printed as 12,5000 % and is not multiplied by
    // 100.
    QTest::newRow("percentage") << QVariant(12.5) << "0.0000 %" << "12,5000 %";
    QTest::newRow("integer without mask") << QVariant(qlonglong(1001)) << "" << "1001";
    QTest::newRow("integer with mask") << QVariant(1234567) << ",0" << "1.234.567";
    QTest::newRow("date") << QVariant(QDate(2024, 3, 5)) << "" << "05/03/2024";
    // In this mask mm stands for the month after dd and for the minutes after hh.
    QTest::newRow("date and time") << QVariant(QDateTime(QDate(2024, 3, 5), QTime(8, 7))) << "dd/mm/yyyy hh:mm"
                                   << "05/03/2024 08:07";
    // Each 9 takes one digit, and the dots, slash and dash are put in between. The 0 in the second
    // part goes with a value stored without those separators.
    QTest::newRow("CNPJ edit mask") << QVariant(QStringLiteral("12345678000199")) << "99.999.999/9999-99;0;_"
                                    << "12.345.678/0001-99";
    // Five places and four digits: the last place shows the blank character named in the third
    // part of the mask.
    QTest::newRow("short text fills blanks") << QVariant(QStringLiteral("1234")) << "99.999;0;_" << "12.34_";
    // With 1 in the second part the value already contains its dash, which must not be inserted a
    // second time.
    QTest::newRow("text holding literals") << QVariant(QStringLiteral("12-34")) << "99-99;1;_" << "12-34";
    QTest::newRow("yes") << QVariant(true) << "" << "Sim";
    QTest::newRow("no") << QVariant(false) << "" << "Não";
}

void TestReportLayout::displayText()
{
    QFETCH(QVariant, value);
    QFETCH(QString, mask);
    QFETCH(QString, text);
    QCOMPARE(reportDisplayText(value, mask), text);
}

// Figures of twelve and more digits in columns sized for common ones: each is
// drawn whole inside its box (made smaller when it must), on paper as in the
// preview, and the totals too, with every one of their 16 digits.
void TestReportLayout::largeFiguresAreNeverCut()
{
    auto model = table({QStringLiteral("PRODUTO"), QStringLiteral("PESO"), QStringLiteral("VALOR")},
                       {{QStringLiteral("101 - Alcatra"), 13566574.835, 426065801.80},
                        {QStringLiteral("102 - Costela"), 999999999999.999, 4459294919123.45},
                        {QStringLiteral("103 - Picanha"), 1.5, -88888888888.88}});
    // The weights add up to 1.000.013.566.576,334 and the values, the negative one included, to
    // 4.370.832.096.036,37. Both are still within the precision of a double at the decimals shown.
    ItemModelDataSource data(model.get());
    TabularReport b;
    b.setTitle(QStringLiteral("Resumo de Vendas por Linha de Produto"))
        .addColumn({QStringLiteral("Produto"), QStringLiteral("PRODUTO"), 40})
        .addColumn({QStringLiteral("Peso"), QStringLiteral("PESO"), 18, QStringLiteral(",0.000"), Qt::AlignRight})
        .addColumn({QStringLiteral("R$ Venda"), QStringLiteral("VALOR"), 20, QStringLiteral("#,0.00;(#,0.00)"),
                    Qt::AlignRight})
        .addTotal({QStringLiteral("PESO")})
        .addTotal({QStringLiteral("VALOR")});
    const ReportDocument doc = layoutReport(b.build(), &data);
    const QStringList texts = doc.pages.at(0).texts();
    // Each figure is sought as a complete text, so one that was shortened or broken over two lines
    // would not be found.
    for (const char *figure : {"13.566.574,835", "999.999.999.999,999", "4.459.294.919.123,45", "(88.888.888.888,88)",
                               "1.000.013.566.576,334", "4.370.832.096.036,37"})
        QVERIFY2(texts.contains(QLatin1String(figure)),
                 qPrintable(QLatin1String(figure) + QStringLiteral(" not laid out: ") + texts.join(" | ")));

    const QString pdf = m_dir.filePath(QStringLiteral("grandes.pdf"));
    ReportRenderer::writePdf(doc, pdf);
    // Compares the written PDF with the boxes of the layout; the result lists the texts that stick
    // out, so an empty list is the pass.
    QCOMPARE(textsOutsideTheirBoxes(doc, pdf), QStringList());
}

// Starts a GUI application, unlike a guiless test, because measuring text with fonts and painting
// to a printer depend on one.
QTEST_MAIN(TestReportLayout)
#include "tst_report_layout.moc"
