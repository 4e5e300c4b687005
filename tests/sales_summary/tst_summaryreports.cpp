// The three reports of the sales summary (by line, products of a line, orders
// of a product) as they reach the preview window, written to PDF and read
// back with pdftotext: the header texts of the summary's filters, the check
// marks, the rows, the totals and the footer.

#include "SummaryDriver.h"
#include "SummaryFixture.h"

#include "tests/support/ModalSteps.h"
#include "tests/support/PrintedBoxes.h"

#include "sales_summary/SummaryReports.h"
#include "sales_summary/U_ResumoVendasLinhaProdutoDetalhe.h"
#include "sales_summary/U_ResumoVendasLinhaProdutoDetalhePedido.h"

#include "framework/U_Preview.h"
#include "platform/report/ReportRenderer.h"
#include "platform/ui/MessageService.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// What one printed report yields, filled by takePreview(). A Printed whose preview has not
// appeared keeps 0 pages, an empty text and empty lists, so a test that checks for something
// absent also needs a check for something present.
struct Printed
{
    QString text;                // pdftotext -layout of the PDF
    QList<QPair<QString, bool>> marks; // check mark caption and tick, in print order

    // The tick of the n-th mark of that caption; absent marks are unticked.
    bool mark(const QString &caption, int n = 0) const
    {
        // n counts down on caption matches only, because the && skips the decrement for other
        // captions. With n = 1 the first match compares 1 with 0 and leaves n at 0, and the second
        // match returns its tick.
        for (const auto &[c, ticked] : marks)
            if (c == caption && n-- == 0)
                return ticked;
        return false;
    }
    // Tells an absent mark from an unticked one, which mark() reports alike as false.
    bool hasMark(const QString &caption) const
    {
        for (const auto &m : marks)
            if (m.first == caption)
                return true;
        return false;
    }
    int pages = 0;
    QList<QImage> images;
    QStringList outsideTheirBoxes; // texts drawn past their box or not read back whole
};

// Takes the document the preview shows, then closes the preview.
void takePreview(Printed *printed)
{
    // Only registers the step, so a test calls this before the click that opens the preview. The
    // pointer is kept until then, so the Printed has to outlive that click.
    whenVisible(QStringLiteral("F_Preview"), [printed](QWidget *w) {
        const ReportDocument document = static_cast<TF_Preview *>(w)->ppViewer1->document();
        printed->pages = document.pageCount();
        for (const ReportPage &page : document.pages) {
            // Images of every page go into one list, so the size of that list counts the logos of
            // the whole document.
            for (const DrawOp &op : page.ops)
                if (op.kind == DrawOp::Kind::Image && !op.image.isNull())
                    printed->images << op.image;
            // A check box operation is not read for a caption of its own: the first text drawn
            // after it on the same page is taken as its caption. This relies on the report drawing
            // the box before its caption; a box with no text after it yields no mark.
            for (size_t i = 0; i < page.ops.size(); ++i) {
                if (page.ops[i].kind != DrawOp::Kind::CheckBox)
                    continue;
                for (size_t j = i + 1; j < page.ops.size(); ++j) {
                    if (page.ops[j].kind == DrawOp::Kind::Text) {
                        printed->marks << qMakePair(page.ops[j].text, page.ops[i].checked);
                        // Without this stop, every later text of the page would be recorded as one
                        // more caption of the same box.
                        break;
                    }
                }
            }
        }
        // The directory and the PDF in it are deleted when this step returns, so both readers of
        // the file have to finish inside it.
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("relatorio.pdf"));
        ReportRenderer::writePdf(document, pdf);
        printed->outsideTheirBoxes = textsOutsideTheirBoxes(document, pdf);
        QProcess p;
        // The -layout option keeps the cells of a table row on one line, which the row
        // expectations of the tests depend on; the final "-" sends the text to standard output
        // instead of a file.
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        p.waitForFinished(20000);
        // pdftotext writes ligatures ("ﬁ") as single characters.
        printed->text = QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
        // The tests read the result right after the click that opened the preview, so everything
        // has to be stored before the window closes.
        w->close();
    });
}

// A company logo of one colour, as the database keeps it.
QString logoHex(const QColor &colour)
{
    QImage image(40, 16, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // PNG loses nothing, so a pixel read back from the printed logo can be compared with the exact
    // colour. The hex digits suit the decode(..., 'hex') of the UPDATE statements.
    image.save(&buffer, "PNG");
    return QString::fromLatin1(png.toHex());
}

// Looks for each text after runs of blanks and line ends have shrunk to single spaces, so an
// expected text names the cells of a row with one space between them. A failure shows the text
// with its layout intact. It leaves only this helper: the calling test is marked failed but goes
// on with its next statement.
void expectTexts(const QString &text, const QStringList &expected)
{
    const QString flat = text.simplified();
    for (const QString &e : expected)
        QVERIFY2(flat.contains(e), qPrintable(QStringLiteral("\"%1\" missing in:\n%2").arg(e, text)));
}

} // namespace

// Each test opens the summary, searches, registers the steps for the windows to come and then
// clicks print. Slots ending in _data supply the rows for the test of the same name.
class TestSummaryReports : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void summaryReport();
    void operationMarks_data();
    void operationMarks();
    void printingSearchesWhenTheCompaniesChanged();
    void logoIsReadOncePerWindow();
    void productsReport();
    void ordersReport();
    void columnTitlesFitTheirColumns_data();
    void columnTitlesFitTheirColumns();
    void largeFiguresPrintWhole();

private:
    // Qt Test calls init() and cleanup() around every test function and every data row, so each of
    // them works with a fixture of its own.
    std::unique_ptr<SummaryFixture> m_fx;
};

void TestSummaryReports::init()
{
    m_fx = std::make_unique<SummaryFixture>();
    // A failure here makes Qt Test skip the test function, so no test runs on a fixture that
    // reported an error.
    QVERIFY2(m_fx->error().isEmpty(), qPrintable(m_fx->error()));
}

void TestSummaryReports::cleanup()
{
    m_fx.reset();
}

void TestSummaryReports::summaryReport()
{
    // Groups 1 and 2 leave out order 8; no returns.
    MessageScript script;
    auto form = openSummary();
    Filters f;
    // One code per line, as the memo takes them; the header prints the two codes joined as "1 -
    // 2".
    f.salesGroups = QStringLiteral("1\n2");
    f.withoutReturns = true;
    search(*form, f);
    Printed printed;
    takePreview(&printed);
    form->b_imprime->click();
    QCOMPARE(script.count(), 0);
    QCOMPARE(printed.pages, 1);
    // The figures of the Bovinos row hang together: 165,01 kg over 30 days gives 5,50 a day (31
    // days would give 5,32), 165,01 of 235,01 is 70,2140 %, and 3.780,18 over 165,01 kg gives the
    // average price 22,91.
    expectTexts(printed.text,
                {"Resumo de Vendas por Linha de Produto", "Empresa: <Todas>", "Grupo de Venda: 1 - 2",
                 "Região de Venda: Todas", "Equipe Venda: <Todas>", "Cliente: < Todos >", "Agente: < Todos >",
                 "Categoria:", "Linha:", "Periodo de 01/07/2025 Até 31/07/2025",
                 // captions and the first line: weight, daily weight, share, values, averages
                 "Linha", "Peso Md. Diário", "(%) Peso", "R$ Venda", "R$ Tabela", "Preço Md.", "(%) Valor", "Prazo Md.",
                 "001 - Bovinos 165,01 5,50 70,2140 % 3.780,18 4.080,32 22,91",
                 "KG TOTAL 235,01", "R$ TOTAL 5.175,18 5.480,32", "Emissão:", "Página: 1", "Usuário: GERENTE"});
    QCOMPARE(printed.mark(QStringLiteral("Desconsiderar Devoluções")), true);
    QCOMPARE(printed.mark(QStringLiteral("Considerar Rede")), false);
    QCOMPARE(printed.mark(QStringLiteral("Somente Vendas")), true);
    QCOMPARE(printed.mark(QStringLiteral("Vendas e Transferências")), false);
}

// With every category the two operation marks are printed but unticked; with categories considered
// they are not printed at all. mark() gives false in both cases, so the "shown" column carries the
// difference.
void TestSummaryReports::operationMarks_data()
{
    QTest::addColumn<bool>("categoriesConsidered");
    QTest::addColumn<int>("operation");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("salesOnly");
    QTest::addColumn<bool>("salesAndTransfers");
    QTest::newRow("sales only") << false << 0 << true << true << false;
    QTest::newRow("sales and transfers") << false << 1 << true << false << true;
    QTest::newRow("every category") << false << 2 << true << false << false;
    QTest::newRow("categories considered: no operation marks") << true << 1 << false << false << false;
}

void TestSummaryReports::operationMarks()
{
    QFETCH(bool, categoriesConsidered);
    QFETCH(int, operation);
    QFETCH(bool, shown);
    QFETCH(bool, salesOnly);
    QFETCH(bool, salesAndTransfers);
    auto form = openSummary();
    Filters f;
    f.operation = operation;
    if (categoriesConsidered) {
        f.categoryBox = 1;
        f.categories = QStringLiteral("1,2");
    }
    search(*form, f);
    Printed printed;
    takePreview(&printed);
    form->b_imprime->click();
    QCOMPARE(printed.hasMark(QStringLiteral("Somente Vendas")), shown);
    QCOMPARE(printed.hasMark(QStringLiteral("Vendas e Transferências")), shown);
    QCOMPARE(printed.mark(QStringLiteral("Somente Vendas")), salesOnly);
    QCOMPARE(printed.mark(QStringLiteral("Vendas e Transferências")), salesAndTransfers);
    // Captions are compared whole, so "Considerar Rede" does not count as this mark. The first
    // "Considerar" in print order is the one read.
    QCOMPARE(printed.mark(QStringLiteral("Considerar")), categoriesConsidered);
    if (categoriesConsidered)
        expectTexts(printed.text, {"Categoria: 1,2"});
}

void TestSummaryReports::printingSearchesWhenTheCompaniesChanged()
{
    auto form = openSummary();
    search(*form, Filters());
    // The memo changes after the search and the search button is not clicked again, so the print
    // click itself has to bring the rows up to date.
    form->dbeEmpresa->setPlainText(QStringLiteral("1"));
    Printed printed;
    takePreview(&printed);
    form->b_imprime->click();
    // Company 1 alone: Miúdos is item 4 only.
    expectTexts(printed.text, {"Empresa: 1 - Frigorífico Modelo S.A.", "003 - Miúdos 20,00"});
}

void TestSummaryReports::logoIsReadOncePerWindow()
{
    // The tests take an empty answer from admin() as success; anything else would appear in the
    // failure as the differing text.
    QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_fis.empresa SET logotipo = decode('%1', 'hex') WHERE codigo_empresa = 1")
                             .arg(logoHex(Qt::red))),
             QString());
    auto form = openSummary();
    search(*form, Filters());
    Printed first, second;
    takePreview(&first);
    form->b_imprime->click();
    // The stored logo turns blue between two prints of the same window. The second print must
    // still show red, which proves that the window kept the logo it had read.
    QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_fis.empresa SET logotipo = decode('%1', 'hex') WHERE codigo_empresa = 1")
                             .arg(logoHex(Qt::blue))),
             QString());
    takePreview(&second);
    form->b_imprime->click();
    // The sizes are checked first because QCOMPARE leaves the test when it fails, so first() is
    // not called on an empty list.
    QCOMPARE(first.images.size(), 1);
    QCOMPARE(second.images.size(), 1);
    QCOMPARE(QColor(first.images.first().pixel(5, 5)), QColor(Qt::red));
    QCOMPARE(QColor(second.images.first().pixel(5, 5)), QColor(Qt::red));

    // A new window reads it again; a company without a logo prints none.
    form.reset();
    auto again = openSummary();
    search(*again, Filters());
    Printed third;
    takePreview(&third);
    again->b_imprime->click();
    QCOMPARE(QColor(third.images.first().pixel(5, 5)), QColor(Qt::blue));
    // Without a WHERE clause every company loses its logo, so the report cannot pick one up from
    // another company.
    QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_fis.empresa SET logotipo = NULL")), QString());
    Printed none;
    auto plain = openSummary();
    search(*plain, Filters());
    takePreview(&none);
    plain->b_imprime->click();
    QVERIFY(none.images.isEmpty());
    // An empty image list would also result if no report had been printed; the text shows that one
    // was.
    QVERIFY(!none.text.isEmpty());
}

// Prints from the products window, reached through the detail button. The totals are the sums of
// the two rows: 90,00 + 15,00 = 105,00 kg, and Costela adds 300,00 to both values of Alcatra,
// giving 2.080,00 and 2.280,00.
void TestSummaryReports::productsReport()
{
    auto form = openSummary();
    Filters f;
    f.agent = 501;
    search(*form, f);
    form->Q_Consulta->locate(QStringLiteral("SEQUENCIAL_LINHA"), 1);
    Printed printed;
    // The step runs while the click on the detail button is still in progress, which is why it may
    // capture the locals by reference. It registers the preview step before printing, and closes
    // the window last.
    whenVisible(QStringLiteral("F_ResumoVendasLinhaProdutoDetalhe"), [&](QWidget *w) {
        takePreview(&printed);
        static_cast<TF_ResumoVendasLinhaProdutoDetalhe *>(w)->b_imprime->click();
        w->close();
    });
    form->b_detalhe->click();
    // Agent 501 on Bovinos: item 1 and its return as Alcatra, item 12 as Costela.
    expectTexts(printed.text,
                {"Resumo de Vendas por Linha de Produto", "Empresa: <Todas>",
                 "Agente de Vendas: Representações Quinhentos e Um Ltda", "Equipe de Venda: <Todas>",
                 "Região de Venda: Todas", "Linha: 001 - Bovinos", "Periodo de 01/07/2025 Até 31/07/2025",
                 "101 - Alcatra 4,00 90,00", "1.780,00 1.980,00", "102 - Costela 1,00 15,00",
                 "KG TOTAL 105,00", "R$ TOTAL 2.080,00 2.280,00", "Página: 1", "Usuário: GERENTE"});
    QCOMPARE(printed.mark(QStringLiteral("Somente Vendas")), true);
}

void TestSummaryReports::ordersReport()
{
    auto form = openSummary();
    Filters f;
    f.region = 20;
    f.client = 1002;
    search(*form, f);
    form->Q_Consulta->locate(QStringLiteral("SEQUENCIAL_LINHA"), 1);
    Printed printed;
    whenVisible(QStringLiteral("F_ResumoVendasLinhaProdutoDetalhe"), [&](QWidget *w) {
        auto *products = static_cast<TF_ResumoVendasLinhaProdutoDetalhe *>(w);
        // The orders window shows the product that is current here, so the row is chosen before
        // the detail button is clicked.
        products->Q_Produto->locate(QStringLiteral("SEQUENCIAL_PRODUTO"), 101);
        // Each window registers the step for the next one before it clicks, and the windows close
        // from the innermost outwards: preview, orders, products.
        whenVisible(QStringLiteral("F_ResumoVendasLinhaProdutoDetalhePedido"), [&](QWidget *o) {
            takePreview(&printed);
            static_cast<TF_ResumoVendasLinhaProdutoDetalhePedido *>(o)->b_imprime->click();
            o->close();
        });
        products->b_detalhe->click();
        w->close();
    });
    form->b_detalhe->click();
    // The agent's name is too long for its column and wraps. The row therefore holds
    // "Representações Quinhentos e", and "Dois Ltda" is looked for separately, since the other
    // cells of the row come between the two parts.
    expectTexts(printed.text,
                {"Resumo de Vendas por Linha de Produto - Pedidos", "Região de Venda: Região Norte",
                 "Equipe de Venda: <Todas>", "Cliente: Rede X Supermercados Loja 2", "Produto: 101 - Alcatra",
                 "Data", "Razão Social", "Valor Total", "09/07/2025 502 Representações Quinhentos e",
                 "1002 Rede X Supermercados Loja 2 50,01 30,00 1.500,18 60,00", "Dois Ltda", "TOTAL 50,01 1.500,18", "Emissão:", "Pag.: 1"});
    // Unlike the other two reports, this one prints no user in its footer.
    QVERIFY(!printed.text.contains(QStringLiteral("Usuário:")));
}

void TestSummaryReports::columnTitlesFitTheirColumns_data()
{
    QTest::addColumn<int>("report"); // 0 summary, 1 products, 2 orders
    QTest::newRow("summary by line") << 0;
    QTest::newRow("products of a line") << 1;
    QTest::newRow("orders of a product") << 2;
}

void TestSummaryReports::columnTitlesFitTheirColumns()
{
    QFETCH(int, report);
    // Only the column header of the report is examined, so the builders get a null pointer and a
    // query that this test does not open.
    const Query none(QStringLiteral("Data_Base"));
    const SummaryReports::Header header{QStringLiteral("Resumo de Vendas por Linha de Produto"), {}};
    const Report r = report == 0   ? SummaryReports::summaryReport(header, nullptr, none)
                     : report == 1 ? SummaryReports::productsReport(header, nullptr, none)
                                   : SummaryReports::ordersReport(header, nullptr);
    // Widths on paper, in millimetres, as the renderer draws the text: a font
    // of p points spans p/72 inch at any resolution, without hinting.
    QImage paper(1, 1, QImage::Format_RGB32);
    // 1200 dots per inch divided by 0.0254 metres per inch gives 47244 dots per metre. The fine
    // resolution keeps rounding out of the measured widths.
    paper.setDotsPerMeterX(47244); // 1,200 dots per inch
    paper.setDotsPerMeterY(47244);
    int titles = 0;
    QStringList cut;
    for (const ReportElement &e : r.columnHeader.elements) {
        if (e.type != ReportElement::Type::Text)
            continue;
        ++titles;
        QFont font = e.font;
        font.setHintingPreference(QFont::PreferNoHinting);
        // The advance comes in dots of that paper; 600 dots, for instance, are 600 * 25.4 / 1200 =
        // 12.7 mm, the unit of the element's box.
        const double width = QFontMetricsF(font, &paper).horizontalAdvance(e.text) * 25.4 / 1200;
        // Titles that do not fit are collected rather than failing at once, so one run names all
        // of them with both widths.
        if (width > e.rect.width())
            cut << QStringLiteral("\"%1\": %2 mm in %3 mm").arg(e.text).arg(width, 0, 'f', 2).arg(e.rect.width(), 0, 'f', 2);
    }
    QCOMPARE(cut, QStringList());
    // The count keeps the test from passing on a header in which no title was found.
    QCOMPARE(titles, report == 1 ? 10 : 9);
}

// Weights and values of twelve and more digits, as a year of every company
// gives them: each of the three reports draws every figure whole inside its box.
void TestSummaryReports::largeFiguresPrintWhole()
{
    QCOMPARE(m_fx->admin(QStringLiteral(
                 "UPDATE kovra_ven.item_pedido SET quantidade = quantidade * 100000000, "
                 "quantidade_expedido = quantidade_expedido * 100000000, quantidade_peso = quantidade_peso * 100000000; "
                 "UPDATE kovra_ven.item_saida_produto SET quantidade = quantidade * 100000000, peso = peso * 100000000, "
                 "valor_total = valor_total * 100000000, valor_ipi = valor_ipi * 100000000, "
                 "valor_frete = valor_frete * 100000000")),
             QString());
    auto form = openSummary();
    search(*form, Filters());
    form->Q_Consulta->locate(QStringLiteral("SEQUENCIAL_LINHA"), 1);
    Printed summary, products, orders;
    takePreview(&summary);
    form->b_imprime->click();
    whenVisible(QStringLiteral("F_ResumoVendasLinhaProdutoDetalhe"), [&](QWidget *w) {
        auto *detail = static_cast<TF_ResumoVendasLinhaProdutoDetalhe *>(w);
        takePreview(&products);
        detail->b_imprime->click();
        detail->Q_Produto->locate(QStringLiteral("SEQUENCIAL_PRODUTO"), 101);
        whenVisible(QStringLiteral("F_ResumoVendasLinhaProdutoDetalhePedido"), [&](QWidget *o) {
            takePreview(&orders);
            static_cast<TF_ResumoVendasLinhaProdutoDetalhePedido *>(o)->b_imprime->click();
            o->close();
        });
        detail->b_detalhe->click();
        w->close();
    });
    form->b_detalhe->click();
    // Twelve digits and more: 1.234.567.890,12
    const QRegularExpression large(QStringLiteral("\\b\\d{1,3}(\\.\\d{3}){3,},\\d\\d\\b"));
    for (const Printed *printed : {&summary, &products, &orders}) {
        // The pattern needs three groups of three digits after the leading ones, so at least ten
        // digits before the comma. This check proves that the enlarged figures reached the paper;
        // without it the box check could pass on small ones.
        QVERIFY2(printed->text.contains(large), qPrintable(printed->text));
        QVERIFY2(printed->outsideTheirBoxes.isEmpty(), qPrintable(printed->outsideTheirBoxes.join(QLatin1Char('\n'))));
    }
}

// The class is declared in a .cpp file, so the moc output for its Q_OBJECT has to be included
// after it.
QTEST_MAIN(TestSummaryReports)
#include "tst_summaryreports.moc"
