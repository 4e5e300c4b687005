// The stock balance: the day's allocation of the searched region or team per
// product, what is sold and what is left, the scopes, a region search that is
// no number, and the report it previews.

#include "OrderListFixture.h"

#include "tests/support/HostSessionFixture.h"
#include "tests/support/ModalSteps.h"
#include "tests/support/SeededOrder.h"

#include "framework/U_Preview.h"
#include "order_dialogs/U_DigitacaoPedidoConsultaSaldo.h"
#include "platform/report/ReportDocument.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SpeedButton.h"

#include <QTest>

// A test sets the scope in parametros, registers a SideOrderList that carries the searched region
// and team, and only then creates and shows the form. The outcome is read in three places: the
// grid, the document filled by montaRelatorio() and the preview behind SpeedButton1. init() builds
// the fixture and the stock rows anew before each data row, so a test may change them freely.
class TestConsultaSaldo : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void balance_data();
    void balance();
    void reportLinesAlternate();

private:
    std::unique_ptr<HostSessionFixture> m_fx;
};

// The checks on admin() take an empty string as success. When one of them fails, Qt Test skips the
// test function for that row, so no test runs on half-seeded stock.
void TestConsultaSaldo::init()
{
    m_fx = std::make_unique<HostSessionFixture>(QStringLiteral("saldo_"), QStringLiteral("tests/support/seeded_order_registers.sql"));
    QVERIFY2(m_fx->error().isEmpty(), qPrintable(m_fx->error()));
    QVERIFY2(SeededOrder::writeRegisters(m_fx->test()).isEmpty(), "registers");
    // 2025-07-01 of company 1: Alcatra 100 allocated, 20 moved in, 30 sold;
    // Linguiça allocated nothing. The same for the team.
    QCOMPARE(m_fx->admin(QStringLiteral(
                 "INSERT INTO kovra_ven.disponibilidade_venda VALUES (1, 1, TIMESTAMP '2025-07-01 00:00:00');"
                 "INSERT INTO kovra_ven.disponibilidade_produto VALUES (1, 1, 1), (2, 1, 2);"
                 "INSERT INTO kovra_ven.disponibilidade_regiao VALUES (1, 10, 100, 20, 30), (2, 10, 0, 5, 0);"
                 "INSERT INTO kovra_ven.disponibilidade_equipe_venda VALUES (1, 1, 40, NULL, 12.5), (2, 1, -1, 0, 0);")),
             QString());
}

// Qt Test calls this after a failed test too. Without the reset, the assignment in init() would
// construct the new fixture while the old one still exists.
void TestConsultaSaldo::cleanup()
{
    m_fx.reset();
}

void TestConsultaSaldo::balance_data()
{
    QTest::addColumn<QString>("scope");
    QTest::addColumn<QString>("region");
    QTest::addColumn<QString>("team");
    QTest::addColumn<QString>("shown"); // "product|allocated|sold|left", empty: no row
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("reportHeader"); // empty: no report

    // Allocated is the first quantity plus the movement, 100 + 20 = 120, and 120 - 30 sold leaves
    // 90. Linguiça has a first quantity of 0 and gets no row, although 5 were moved in.
    QTest::newRow("by region") << "R" << "10" << "0" << "001005-Alcatra Bovina|120|30|90" << ""
                               << "Região de Venda: 010 - Região Centro";
    // Region 0 lists no product but still yields a report, whose header has the caption and no
    // region after it.
    QTest::newRow("no region searched") << "R" << "0" << "0" << "" << "" << "Região de Venda: ";
    // The NULL movement counts as zero, so 40 - 12.5 leaves 27.5, and the product with -1 gets no
    // row. The blanks around 100 must not hinder the search.
    QTest::newRow("by team") << "E" << "0" << " 100 " << "001005-Alcatra Bovina|40|12.5|27.5" << ""
                             << "Equipe de Venda: 100 - Equipe Cem";
    // Region and team are both filled here, so the empty result comes from the scope alone.
    QTest::newRow("another scope opens nothing") << "X" << "10" << "100" << "" << "" << "";
    // The second character is the letter O, not a zero.
    QTest::newRow("a region search that is no number")
        << "R" << "1O" << "0" << "" << "Valor inválido em \"Região de Venda\": informe um número inteiro." << "";
}

void TestConsultaSaldo::balance()
{
    QFETCH(QString, scope);
    QFETCH(QString, region);
    QFETCH(QString, team);
    QFETCH(QString, shown);
    QFETCH(QString, message);
    QFETCH(QString, reportHeader);
    QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_ven.parametros SET filtro_digitacao_pedido = '%1'").arg(scope)), QString());
    // Declared before the form so that it outlives it: locals are destroyed in reverse order, the
    // form first, then the registration, then the list.
    SideOrderList list(0);
    list.region = region;
    list.team = team;
    CurrentOrderList::Registration registration(list);

    // Stands ready before show(), because the message about a bad region is expected from opening
    // the form.
    MessageScript script;
    FormPtr<TF_DigitacaoPedidoConsultaSaldo> form(createForm<TF_DigitacaoPedidoConsultaSaldo>(nullptr, F_DigitacaoPedidoConsultaSaldo));
    form->show();
    // Rows without a message expect an empty text here. The form has to stay open either way.
    QCOMPARE(script.last().text, message);
    QVERIFY(form->isVisible());

    DataGrid &grid = *form->cxGrid1;
    QCOMPARE(grid.rowCount(), shown.isEmpty() ? 0 : 1);
    if (!shown.isEmpty()) {
        const QStringList parts = shown.split(QLatin1Char('|'));
        QCOMPARE(grid.value(0, QStringLiteral("DESCRICAO_PRODUTO")).toString(), parts.at(0));
        // Quantities are compared as Decimal values, so the check doesn't depend on how the grid
        // formats them.
        QCOMPARE(Decimal::fromVariant(grid.value(0, QStringLiteral("ESTOQUE"))), *Decimal::fromString(parts.at(1)));
        QCOMPARE(Decimal::fromVariant(grid.value(0, QStringLiteral("VENDIDOS"))), *Decimal::fromString(parts.at(2)));
        QCOMPARE(Decimal::fromVariant(grid.value(0, QStringLiteral("DISPONIVEL"))), *Decimal::fromString(parts.at(3)));
    }

    ReportDocument report;
    // The return value tells whether there is a report. Pages are read only when one is expected,
    // since front() needs at least one page.
    QCOMPARE(form->montaRelatorio(report), !reportHeader.isEmpty() && message.isEmpty());
    if (!reportHeader.isEmpty() && message.isEmpty()) {
        const QStringList texts = report.pages.front().texts();
        QVERIFY(texts.contains(QStringLiteral("Saldo Estoque")));
        // Joined first, because contains() on the list would demand a text equal to the whole
        // header, while here a part of a text is enough.
        QVERIFY2(texts.join(QLatin1Char('\n')).contains(reportHeader), qPrintable(texts.join(QLatin1Char('\n'))));
        for (const QString &column : {QStringLiteral("Produto"), QStringLiteral("Alocado"), QStringLiteral("Vendido"),
                                      QStringLiteral("Saldo para Venda")})
            QVERIFY(texts.contains(column));
        if (!shown.isEmpty())
            QVERIFY(texts.contains(shown.section(QLatin1Char('|'), 0, 0)));
    }

    // "&Imprime" previews that report, and does nothing without one.
    bool previewed = false;
    // Set up before the click, so that it can close the preview while the click is still being
    // handled. The lambda writes to a local by reference.
    QPointer<QTimer> preview = whenVisible(QStringLiteral("F_Preview"), [&](QWidget *w) {
        previewed = true;
        QTest::mouseClick(static_cast<TF_Preview *>(w)->B_Sair, Qt::LeftButton);
    }, 2000);
    QTest::mouseClick(form->SpeedButton1, Qt::LeftButton);
    // The pointer turns null once the timer is gone. Waiting for that comes before reading
    // previewed, also in the rows where no preview may appear.
    QTRY_VERIFY(!preview);
    QCOMPARE(previewed, !reportHeader.isEmpty() && message.isEmpty());
    QVERIFY(form->isVisible());
}

// The report's product lines alternate grey and white, grey first.
void TestConsultaSaldo::reportLinesAlternate()
{
    // Giving the second product a first quantity of 5 brings it into the list, as two lines are
    // the least that can show the alternation.
    QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_ven.parametros SET filtro_digitacao_pedido = 'R';"
                                        "UPDATE kovra_ven.disponibilidade_regiao SET quantidade_inicial = 5 "
                                        "WHERE id_disponibilidade_produto = 2")),
             QString());
    SideOrderList list(0);
    list.region = QStringLiteral("10");
    CurrentOrderList::Registration registration(list);
    FormPtr<TF_DigitacaoPedidoConsultaSaldo> form(createForm<TF_DigitacaoPedidoConsultaSaldo>(nullptr, F_DigitacaoPedidoConsultaSaldo));
    form->show();
    QCOMPARE(form->cxGrid1->rowCount(), 2);
    ReportDocument report;
    QVERIFY(form->montaRelatorio(report));
    // The fills of the detail lines, top to bottom.
    const QColor grey(0xDB, 0xDB, 0xDB);
    QList<QPair<double, QColor>> fills;
    // Other fills are ignored, so the count of two below holds only while the page has no further
    // grey or white rectangle.
    for (const DrawOp &op : report.pages.front().ops)
        if (op.kind == DrawOp::Kind::Rectangle && (op.fill == grey || op.fill == QColor(Qt::white)))
            fills << qMakePair(op.rect.top(), op.fill);
    // The order of the drawing operations need not be the order on paper, so the fills are sorted
    // by their top edge.
    std::sort(fills.begin(), fills.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QCOMPARE(fills.size(), 2);
    QCOMPARE(fills.at(0).second, grey);
    QCOMPARE(fills.at(1).second, QColor(Qt::white));
}

QTEST_MAIN(TestConsultaSaldo)
#include "tst_consultasaldo.moc"
