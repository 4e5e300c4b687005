// Printing the orders of key list 2: the option rules, the reports written to
// PDF and read back with pdftotext, the orders not printed yet, the text print
// two orders a page, and the tax-detailed model that a "B" order imposes.

#include "OrderListFixture.h"

#include "tests/support/HostSessionFixture.h"
#include "tests/support/SeededOrder.h"

#include "framework/FuncoesBanco.h"
#include "order_dialogs/U_DigitacaoPedidoParametroRelatorio.h"
#include "platform/report/ReportDocument.h"
#include "platform/report/ReportRenderer.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/RadioGroup.h"

#include <QCheckBox>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

class TestImpressao : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void optionRules();
    void reports_data();
    void reports();
    void textPrintTwoOrdersAPage();

private:
    void openForm();
    QString pdfText(const ReportDocument &document);

    std::unique_ptr<HostSessionFixture> m_fx;
    std::unique_ptr<SideOrderList> m_list;
    std::unique_ptr<CurrentOrderList::Registration> m_registration;
    FormPtr<TF_DigitacaoPedidoParametroRelatorio> m_form;
    QList<qint64> m_orders;
    QTemporaryDir m_dir;
};

void TestImpressao::init()
{
    m_fx = std::make_unique<HostSessionFixture>(QStringLiteral("impressao_"), QStringLiteral("tests/support/seeded_order_registers.sql"));
    QVERIFY2(m_fx->error().isEmpty(), qPrintable(m_fx->error()));
    m_orders.clear();
    for (int i = 0; i < 3; ++i) {
        SeededOrder order(m_fx->test());
        m_orders << order.weightItem(QStringLiteral("100"), QStringLiteral("38.50"))
                        .unitItem(QString::number(10 + i), QStringLiteral("13.90"))
                        .write();
        QVERIFY2(order.error().isEmpty(), qPrintable(order.error()));
    }
    // The first and the last are chosen; the last was printed already.
    QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_ven.pedido SET impresso = 1 WHERE sequencial_pedido = %1").arg(m_orders.last())),
             QString());
    LimpaClausulaIn(2);
    InsereClausulaIn(2, double(m_orders.first()));
    InsereClausulaIn(2, double(m_orders.last()));
}

void TestImpressao::cleanup()
{
    m_form.reset();
    m_registration.reset();
    m_list.reset();
    m_fx.reset();
}

void TestImpressao::openForm()
{
    m_list = std::make_unique<SideOrderList>(m_orders.first());
    m_registration = std::make_unique<CurrentOrderList::Registration>(*m_list);
    m_form.reset(createForm<TF_DigitacaoPedidoParametroRelatorio>(nullptr, F_DigitacaoPedidoParametroRelatorio));
    SubstituiMarcadorSQL(*m_form->Q_Pedidos, QStringLiteral("/*FILTRO*/"),
                         QStringLiteral(" AND EXISTS (SELECT 1 FROM KOVRA.CLAUSULA_IN WHERE CHAVE = 2 AND NUMERO = "
                                        "PEDIDO.SEQUENCIAL_PEDIDO) "));
    m_form->show();
}

QString TestImpressao::pdfText(const ReportDocument &document)
{
    const QString pdf = m_dir.filePath(QStringLiteral("pedidos.pdf"));
    ReportRenderer::writePdf(document, pdf);
    QProcess tool;
    tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!tool.waitForFinished(30000))
        return QString();
    return QString::fromUtf8(tool.readAllStandardOutput());
}

void TestImpressao::optionRules()
{
    openForm();
    QCOMPARE(m_form->lblEmpresa->text(), QStringLiteral("Frigorífico Semente S.A."));
    QVERIFY(!m_form->CheckBox2->isEnabled());
    m_form->RadioGroup1->setItemIndex(2);
    QVERIFY(m_form->CheckBox2->isEnabled());
    MessageScript script;
    m_form->RadioGroup1->setItemIndex(1);
    QVERIFY(!m_form->CheckBox2->isEnabled());
    QCOMPARE(m_form->RadioGroup2->itemIndex(), 2);
    m_form->RadioGroup2->setItemIndex(0);
    QCOMPARE(script.last().text, QStringLiteral("Opção não permitida para \"Venda (Matricial)\""));
    QCOMPARE(m_form->RadioGroup2->itemIndex(), 2);
    QCOMPARE(script.count(), 1);
}

void TestImpressao::reports_data()
{
    QTest::addColumn<int>("layout");
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("notPrinted");
    QTest::addColumn<bool>("modelB");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");

    QTest::newRow("sales report") << 0 << 0 << false << false
                                  << QStringList{"Pedidos de Venda", "Val.Unitário", "Alcatra Bovina", "Linguiça", "TOTAL"}
                                  << QStringList{"Qtde. Solicitada", "Total Produto"};
    QTest::newRow("distribution list") << 2 << 0 << false << false << QStringList{"Qtde. Solicitada", "Alcatra Bovina"}
                                       << QStringList{"Val.Unitário"};
    QTest::newRow("distribution list, orders not printed yet") << 2 << 0 << true << false
                                                               << QStringList{"Qtde. Solicitada"} << QStringList{};
    QTest::newRow("model B imposes the tax-detailed report") << 2 << 0 << false << true
                                                             << QStringList{"Total Produto", "Peso Bruto", "Usuário: VENDEDOR1"}
                                                             << QStringList{"Qtde. Solicitada"};
}

void TestImpressao::reports()
{
    QFETCH(int, layout);
    QFETCH(int, format);
    QFETCH(bool, notPrinted);
    QFETCH(bool, modelB);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    if (modelB)
        QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_ven.parametros SET modelo_impressao_pedido = 'B'")), QString());
    openForm();
    if (modelB) {
        QVERIFY(!m_form->RadioGroup1->isEnabled());
        QCOMPARE(m_form->RadioGroup2->itemIndex(), 1);
    } else {
        m_form->RadioGroup1->setItemIndex(layout);
        m_form->RadioGroup2->setItemIndex(format);
        m_form->CheckBox2->setChecked(notPrinted);
    }
    const QString text = pdfText(m_form->documento());
    QVERIFY2(!text.isEmpty(), "pdftotext read nothing");
    for (const QString &p : present)
        QVERIFY2(text.contains(p), qPrintable(p + QStringLiteral(" missing in:\n") + text));
    for (const QString &a : absent)
        QVERIFY2(!text.contains(a), qPrintable(a));
    // The chosen orders, and of them only the one not printed yet when asked.
    const auto printed = [&text](qint64 order) {
        return text.contains(QRegularExpression(QStringLiteral("Número Pedido:\\s*%1\\b").arg(order)));
    };
    QVERIFY2(printed(m_orders.first()), qPrintable(text));
    QCOMPARE(printed(m_orders.last()), !notPrinted);
    QVERIFY(!printed(m_orders.at(1)));
    // Printing marks nothing.
    QCOMPARE(m_fx->scalar(QStringLiteral("SELECT count(*) FROM kovra_ven.pedido WHERE impresso = 1")).toInt(), 1);
}

void TestImpressao::textPrintTwoOrdersAPage()
{
    openForm();
    m_form->RadioGroup1->setItemIndex(1);
    const ReportDocument document = m_form->documento();
    QCOMPARE(document.pageCount(), 1);
    const QStringList lines = document.pages.front().texts();
    QVERIFY(lines.at(0).startsWith(QStringLiteral(" PEDIDO %1").arg(m_orders.first())));
    QVERIFY(lines.filter(QStringLiteral(" PEDIDO %1").arg(m_orders.last())).size() == 1);
    QVERIFY(lines.filter(QStringLiteral("Alcatra Bovina")).size() == 2);
}

QTEST_MAIN(TestImpressao)
#include "tst_impressao.moc"
