// The full results of the summary's statements (summary by line, products of
// a line, orders of a product, product chart) on the seeded history, against
// the results checked in beside this file (summary_history.txt). The checked-
// in results were computed before the statements and the compatibility layer
// were reworked for speed: a change of plan must never move a figure.
//
// To write the file anew from the current code (only when a figure is meant
// to change), run the test with KOVRA_SUMMARY_HISTORY_WRITE=1.

#include "SummaryFixture.h"

#include "sales_summary/SummaryStatements.h"

#include "framework/FuncoesBanco.h"
#include "platform/db/Query.h"

#include <QDateTime>
#include <QFile>
#include <QMap>
#include <QTest>

namespace {

struct Case
{
    double agreement = 0;        // DESCONTAR_ACORDO_COMERCIAL
    double withoutReturns = 0;   // DESCONSIDERAR_DEVOLUCOES
    QString operation = QStringLiteral("V");
    int company = 0;             // list 2; 0 for every company
    QDate from{2025, 7, 1};
    QDate to{2025, 9, 30};
};

const QList<int> Lines{1, 2, 3, 4, 5};

QString historyFile()
{
    return qEnvironmentVariable("KOVRA_SOURCE_DIR") + QStringLiteral("/tests/sales_summary/summary_history.txt");
}

QString text(const QVariant &v)
{
    if (v.isNull())
        return QStringLiteral("null");
    switch (v.typeId()) {
    case QMetaType::Double: return QString::number(v.toDouble(), 'g', 17);
    case QMetaType::QDateTime: return v.toDateTime().toString(Qt::ISODate);
    case QMetaType::QDate: return v.toDate().toString(Qt::ISODate);
    default: return v.toString();
    }
}

// Every row of the statement as "COLUMN=value|..." lines, sorted: the
// statements that order their rows are checked for their order elsewhere.
QStringList rows(const QStringList &lines, const Case &c, int line, int product)
{
    Query q(QStringLiteral("Data_Base"));
    q.sql().setLines(lines);
    auto set = [&q](const char *name, double value) {
        if (Param *p = q.params().findParam(QString::fromLatin1(name)))
            p->setAsFloat(value);
    };
    q.paramByName(QStringLiteral("DATA_INICIAL")).setAsDate(c.from);
    q.paramByName(QStringLiteral("DATA_FINAL")).setAsDate(c.to);
    for (const char *name : {"GRUPO_VENDA", "SEQUENCIAL_REGIAO_VENDA", "CODIGO_EQUIPE_VENDA", "CODIGO_REPRESENTANTE",
                             "CODIGO_CLIENTE", "INCLUIR_REDE", "CATEGORIA"})
        set(name, 0);
    set("DESCONTAR_ACORDO_COMERCIAL", c.agreement);
    set("DESCONSIDERAR_DEVOLUCOES", c.withoutReturns);
    set("SEQUENCIAL_LINHA", line);
    set("CODIGO_PRODUTO", product);
    q.paramByName(QStringLiteral("CGC_CLIENTE")).setAsString(QString());
    q.paramByName(QStringLiteral("OPERACAO")).setAsString(c.operation);
    q.open();
    QStringList out;
    for (q.first(); !q.eof(); q.next()) {
        QStringList columns;
        for (int i = 0; i < q.fieldCount(); ++i)
            columns << q.field(i).name() + QLatin1Char('=') + text(q.field(i).value());
        out << columns.join(QLatin1Char('|'));
    }
    out.sort();
    return out;
}

// The products of the seeded history by line.
QMap<int, QList<int>> productsByLine()
{
    Query q(QStringLiteral("Data_Base"));
    q.sql().setLines({QStringLiteral("SELECT SEQUENCIAL_LINHA, SEQUENCIAL_PRODUTO FROM KOVRA_VEN.PRODUTO "
                                     "ORDER BY SEQUENCIAL_LINHA, SEQUENCIAL_PRODUTO")});
    q.open();
    QMap<int, QList<int>> products;
    for (q.first(); !q.eof(); q.next())
        products[q.field(0).asInteger()] << q.field(1).asInteger();
    return products;
}

// The sections of the history file: "== name" then its rows.
QMap<QString, QStringList> readHistory()
{
    QMap<QString, QStringList> sections;
    QFile f(historyFile());
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return sections;
    QString name;
    for (const QString &line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("== ")))
            name = line.mid(3);
        else if (!line.isEmpty())
            sections[name] << line;
    }
    return sections;
}

} // namespace

Q_DECLARE_METATYPE(Case)

class TestSummaryHistory : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void figuresDoNotMove_data();
    void figuresDoNotMove();

private:
    std::unique_ptr<SummaryFixture> m_fx;
    QMap<QString, QStringList> m_history;
    QMap<QString, QStringList> m_actual;
};

void TestSummaryHistory::initTestCase()
{
    m_fx = std::make_unique<SummaryFixture>();
    QVERIFY2(m_fx->error().isEmpty(), qPrintable(m_fx->error()));
    m_history = readHistory();
}

void TestSummaryHistory::cleanupTestCase()
{
    if (qEnvironmentVariableIntValue("KOVRA_SUMMARY_HISTORY_WRITE") == 1) {
        QFile f(historyFile());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Truncate));
        for (auto it = m_actual.cbegin(); it != m_actual.cend(); ++it)
            f.write((QStringLiteral("== ") + it.key() + QLatin1Char('\n') + it.value().join(QLatin1Char('\n'))
                     + QLatin1Char('\n'))
                        .toUtf8());
    }
    m_fx.reset();
}

void TestSummaryHistory::figuresDoNotMove_data()
{
    QTest::addColumn<Case>("filters");
    QTest::newRow("sales, returns, discounts, IPI and freight") << Case{};
    QTest::newRow("agreement discounted") << Case{.agreement = 1};
    QTest::newRow("returns left out") << Case{.withoutReturns = 1};
    QTest::newRow("every operation") << Case{.operation = QStringLiteral("0")};
    QTest::newRow("sales and transfers of company 1")
        << Case{.agreement = 1, .operation = QStringLiteral("VR"), .company = 1};
    QTest::newRow("a product twice in an order, on several invoices or none; an order without payment condition")
        << Case{.from = QDate(2025, 11, 1), .to = QDate(2025, 11, 30)};
}

// Each statement for every line (and the orders for every product), the
// whole result compared.
void TestSummaryHistory::figuresDoNotMove()
{
    QFETCH(Case, filters);
    LimpaClausulaIn(2);
    InsereClausulaIn(2, filters.company);
    const QMap<int, QList<int>> products = productsByLine();
    QStringList actual;
    actual << QStringLiteral("summary") << rows(SummaryStatements::summaryByLine(), filters, 0, 0);
    for (int line : Lines) {
        actual << QStringLiteral("products of line %1").arg(line)
               << rows(SummaryStatements::productsOfLine(), filters, line, 0);
        actual << QStringLiteral("chart of line %1").arg(line)
               << rows(SummaryStatements::productChart(), filters, line, 0);
        for (int product : products.value(line))
            actual << QStringLiteral("orders of product %1").arg(product)
                   << rows(SummaryStatements::ordersOfProduct(), filters, line, product);
    }
    const QString name = QString::fromLatin1(QTest::currentDataTag());
    m_actual[name] = actual;
    if (qEnvironmentVariableIntValue("KOVRA_SUMMARY_HISTORY_WRITE") == 1)
        return;
    QVERIFY2(m_history.contains(name), qPrintable(QStringLiteral("no checked-in results for \"%1\"").arg(name)));
    const QStringList expected = m_history.value(name);
    for (int i = 0; i < std::min(actual.size(), expected.size()); ++i)
        QCOMPARE(actual.at(i), expected.at(i));
    QCOMPARE(actual.size(), expected.size());
}

QTEST_MAIN(TestSummaryHistory)
#include "tst_summaryhistory.moc"
