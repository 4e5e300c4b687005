// The orders' text print for dot-matrix printers as a page model: where each
// line of an order goes, one or two orders a page, an order running over a
// page with its continuation mark, and the price formats.

#include "order_dialogs/ImpressaoMatricial.h"
#include "platform/report/ReportDocument.h"

#include <QTest>

using namespace ImpressaoMatricial;

namespace {

// Builds an order with recognisable items: the codes run from 4001, the quantities from 1001, and
// the price is the same for all. The text in preco must be a number, since the parsed result is
// dereferenced unchecked. The client's name is long on purpose, to be cut in the header.
Pedido pedido(const QString &numero, int itens, const QString &preco = QStringLiteral("13.9"))
{
    Pedido p;
    p.numeroPedido = numero;
    p.dataEmissao = QDate(2025, 7, 1);
    p.codigoCliente = QStringLiteral("1001");
    p.nomeCliente = QStringLiteral("Rede Boa Compra Loja Centro Comércio de Alimentos Ltda");
    p.nomeFantasiaRepresentante = QStringLiteral("Agente 501");
    p.enderecoNumero = QStringLiteral("Rua 3, 45");
    p.bairro = QStringLiteral("Setor Central");
    p.cidade = QStringLiteral("Goiânia");
    p.uf = QStringLiteral("GO");
    p.fone = QStringLiteral("62 3333-4444");
    p.condicaoPagamento = QStringLiteral("30 DDL");
    p.especieCobranca = QStringLiteral("Boleto Bancário");
    for (int i = 1; i <= itens; ++i)
        p.itens << Item{QString::number(4000 + i), QStringLiteral("Linguiça Toscana Bandeja 700 g"), QStringLiteral("CX"),
                        Decimal(1000 + i), *Decimal::fromString(preco)};
    return p;
}

// The line of the page that holds text, or -1.
int lineOf(const Pagina &page, const QString &text)
{
    for (int n = 1; n <= page.linhas(); ++n)
        if (page.linha(n).contains(text))
            return n;
    return -1;
}

} // namespace

class TestImpressaoMatricial : public QObject
{
    Q_OBJECT
private slots:
    void orderLayout();
    void ordersPerPage_data();
    void ordersPerPage();
    void itemsRunningOver_data();
    void itemsRunningOver();
    void priceFormats_data();
    void priceFormats();
    void drawnInCourier();
};

void TestImpressaoMatricial::orderLayout()
{
    const Documento doc = imprime({pedido(QStringLiteral("12345"), 1)}, Formato::UmPorPagina);
    QCOMPARE(doc.paginas().size(), 1);
    const Pagina &p = doc.paginas().first();
    QCOMPARE(p.linhas(), 33);
    QCOMPARE(p.linha(1), QString());
    const QString header = p.linha(2);
    // A blank, PEDIDO, a blank and five digits make 13 characters. The date ends the line at
    // column 80.
    QCOMPARE(header.left(13), QStringLiteral(" PEDIDO 12345"));
    QCOMPARE(header.size(), 80);
    QVERIFY(header.endsWith(QStringLiteral("DATA 01/07/2025")));
    QCOMPARE(p.linha(3), QString(80, QLatin1Char('-')));
    // The client is cut at 49 characters (columns 2 to 50); the agent, from
    // column 50, is written over its last one.
    QCOMPARE(p.linha(4).mid(1, 48), QStringLiteral("CLIENTE    1001 - Rede Boa Compra Loja Centro Co"));
    QCOMPARE(p.linha(4).mid(49), QStringLiteral("VENDEDOR Agente 501"));
    QCOMPARE(p.linha(5), QStringLiteral(" ENDERECO   Rua 3, 45").leftJustified(49) + QStringLiteral("BAIRRO   Setor Central"));
    QCOMPARE(p.linha(6), QStringLiteral(" CIDADE     Goiânia-GO").leftJustified(49) + QStringLiteral("FONE     62 3333-4444"));
    QCOMPARE(p.linha(7), QStringLiteral(" COND PAGTO 30 DDL - Boleto Bancário"));
    QCOMPARE(p.linha(9).mid(51, 5), QStringLiteral("UNID."));
    QVERIFY(p.linha(9).endsWith(QStringLiteral("UNITÁRIO")));
    // The line adds up to 80 columns: 51 up to the unit, 2 for CX, 14 for the quantity, 8 blanks
    // and 5 for the price. The quantity 1001 shows as 1.001,00.
    QCOMPARE(p.linha(11), QStringLiteral(" 4001    Linguiça Toscana Bandeja 700 g").leftJustified(51) + QStringLiteral("CX")
                              + QStringLiteral("      1.001,00") + QString(8, QLatin1Char(' ')) + QStringLiteral("13,90"));
    QCOMPARE(p.linha(29), QStringLiteral("  FAVOR CONFERIR A MERCADORIA NO ATO DA ENTREGA"));
    QCOMPARE(p.linha(30), QStringLiteral("  NAO ACEITAREMOS RECLAMACOES POSTERIORES"));
}

void TestImpressaoMatricial::ordersPerPage_data()
{
    QTest::addColumn<Formato>("format");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QStringList>("placed"); // "page:line" of each order's first line
    QTest::newRow("two a page") << Formato::DoisPorPagina << 66 << QStringList{"1:2", "1:36", "2:2"};
    QTest::newRow("one a page") << Formato::UmPorPagina << 33 << QStringList{"1:2", "2:2", "3:2"};
}

void TestImpressaoMatricial::ordersPerPage()
{
    QFETCH(Formato, format);
    QFETCH(int, lines);
    QFETCH(QStringList, placed);
    const Documento doc = imprime({pedido(QStringLiteral("1"), 2), pedido(QStringLiteral("2"), 2), pedido(QStringLiteral("3"), 2)},
                                  format);
    // The && binds before the ?:, so the expected count is 2 for two orders a page and 3
    // otherwise.
    QCOMPARE(doc.paginas().size(), placed.size() == 3 && format == Formato::DoisPorPagina ? 2 : 3);
    QStringList found;
    for (int page = 0; page < doc.paginas().size(); ++page) {
        const Pagina &p = doc.paginas().at(page);
        QCOMPARE(p.linhas(), lines);
        // Gathers the headers of all pages from top to bottom, so a repeated or missing header
        // shows up too.
        for (int n = 1; n <= p.linhas(); ++n)
            if (p.linha(n).startsWith(QStringLiteral(" PEDIDO ")))
                found << QStringLiteral("%1:%2").arg(page + 1).arg(n);
    }
    QCOMPARE(found, placed);
}

void TestImpressaoMatricial::itemsRunningOver_data()
{
    QTest::addColumn<int>("start");  // 1 or 35: the order's place on a two-order page
    QTest::addColumn<int>("items");
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("lastItemLine");
    QTest::newRow("19 items fit: the first closing line is the 19th item's") << 1 << 19 << 1 << 29;
    QTest::newRow("20 items: the 20th continues on a new page") << 1 << 20 << 2 << 12;
    // The same overflow 34 lines further down: 12 becomes 46.
    QTest::newRow("second order of a page running over") << 35 << 20 << 2 << 46;
}

// The document is made with 66 lines a page and the order is placed by hand, so the start line can
// be chosen freely.
void TestImpressaoMatricial::itemsRunningOver()
{
    QFETCH(int, start);
    QFETCH(int, items);
    QFETCH(int, pages);
    QFETCH(int, lastItemLine);
    Documento doc(66);
    ImprimePedidoMatricial(doc, pedido(QStringLiteral("7"), items), start);
    QCOMPARE(doc.paginas().size(), pages);
    const Pagina &last = doc.paginas().last();
    const QString lastItem = QString::number(4000 + items);
    // The blanks on both sides make the whole code match and nothing longer. With 19 items the
    // code can't be found, as the closing text took its line.
    QCOMPARE(lineOf(last, QStringLiteral(" ") + lastItem + QStringLiteral(" ")), pages == 1 ? -1 : lastItemLine);
    QCOMPARE(lineOf(last, QStringLiteral("FAVOR CONFERIR")), start + 28);
    QCOMPARE(lineOf(last, QStringLiteral("NAO ACEITAREMOS")), start + 29);
    if (pages == 2) {
        const Pagina &first = doc.paginas().first();
        QVERIFY(first.linha(27).endsWith(QStringLiteral("**Continua**")));
        // A width of 80 puts the mark at the right edge of the line.
        QCOMPARE(first.linha(27).size(), 80);
        QCOMPARE(lineOf(first, QStringLiteral("FAVOR CONFERIR")), -1);
        QCOMPARE(lineOf(last, QStringLiteral("PEDIDO 7")), -1); // the header is not repeated
    } else {
        // The closing line was written over the 19th item's line.
        QCOMPARE(last.linha(lastItemLine).mid(2, 14), QStringLiteral("FAVOR CONFERIR"));
    }
}

void TestImpressaoMatricial::priceFormats_data()
{
    QTest::addColumn<QStringList>("prices");
    QTest::addColumn<QString>("firstShown");
    QTest::newRow("two decimals") << QStringList{"13.9", "38.50"} << "13,90";
    // The third decimal is in the second price, but the first line shows the change: 13.9 becomes
    // 13,9000.
    QTest::newRow("three decimals in one price switch the order to four")
        << QStringList{"13.9", "38.505"} << "13,9000";
    QTest::newRow("a trailing zero is no decimal") << QStringList{"13.900", "2"} << "13,90";
}

void TestImpressaoMatricial::priceFormats()
{
    QFETCH(QStringList, prices);
    QFETCH(QString, firstShown);
    Pedido p = pedido(QStringLiteral("9"), 0);
    for (const QString &price : prices)
        p.itens << Item{QStringLiteral("1005"), QStringLiteral("Alcatra"), QStringLiteral("KG"), Decimal(1),
                        *Decimal::fromString(price)};
    const Documento doc = imprime({p}, Formato::UmPorPagina);
    // Comparing the end of the line tells 13,90 from 13,9000, and the leading blank rules out
    // further digits before it.
    QVERIFY(doc.paginas().first().linha(11).endsWith(QStringLiteral(" ") + firstShown));
}

void TestImpressaoMatricial::drawnInCourier()
{
    const Documento doc = imprime({pedido(QStringLiteral("1"), 1), pedido(QStringLiteral("2"), 1)}, Formato::DoisPorPagina);
    const ReportDocument drawn = toDocument(doc, QStringLiteral("Impressão de Pedidos"));
    QCOMPARE(drawn.pageCount(), 1);
    QCOMPARE(drawn.documentName, QStringLiteral("Impressão de Pedidos"));
    QVERIFY(drawn.pages.front().texts().contains(doc.paginas().first().linha(36)));
    // 66 lines at 6 a inch: 11 inches of paper between the margins.
    QCOMPARE(qRound(drawn.page.contentHeight()), 279);
}

QTEST_MAIN(TestImpressaoMatricial)
#include "tst_impressaomatricial.moc"
