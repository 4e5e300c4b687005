// Printing the orders of key list 2: the option rules, the reports written to
// PDF and read back with pdftotext, the orders not printed yet, the text print
// two orders a page, and the tax-detailed model that a "B" order imposes.

#include "OrderListFixture.h"

#include "tests/support/PrintedBoxes.h"

#include "tests/support/HostSessionFixture.h"
#include "tests/support/ModalSteps.h"
#include "tests/support/SeededOrder.h"

#include "framework/FuncoesBanco.h"
#include "framework/U_Preview.h"
#include "order_dialogs/U_DigitacaoPedidoParametroRelatorio.h"
#include "platform/core/Decimal.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/ReportDocument.h"
#include "platform/report/ReportRenderer.h"
#include "platform/report/ReportViewer.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/PrintDialog.h"
#include "platform/ui/RadioGroup.h"
#include "platform/ui/SpeedButton.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QRadioButton>
#include <QTest>

// init() writes three orders and puts the first and the last into key list 2, while the middle one
// stays out as a control. openForm() then ties the form's query to that list, and the tests choose
// layout and format on the form and call documento() or click its buttons. Content is mostly
// judged on the PDF text that pdfText() reads back, geometry and page counts on the ReportDocument
// itself. Changes to the registers or to the key list are made before openForm().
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
    void itemTaxes_data();
    void itemTaxes();
    void fourDecimalPrices();
    void longHeaderTextsKeepApart();
    void pageFormats_data();
    void pageFormats();
    void observations_data();
    void observations();
    void printsThroughThePrinterDialog();
    void previewedByItsButton();

private:
    void openForm();
    QString pdfText(const ReportDocument &document);

    // Declared in the order of dependence: the registration refers to the list, and the form is
    // created while it is registered. The implicit destruction, running backwards, is then right
    // as well.
    std::unique_ptr<HostSessionFixture> m_fx;
    std::unique_ptr<SideOrderList> m_list;
    std::unique_ptr<CurrentOrderList::Registration> m_registration;
    FormPtr<TF_DigitacaoPedidoParametroRelatorio> m_form;
    QList<qint64> m_orders;
    // Shared by all tests of the run, unlike the fixture, so the tests that write files use
    // different names or overwrite their own.
    QTemporaryDir m_dir;
};

// Leaves m_orders with three keys in the order of writing. Tests rely on the positions: first is
// chosen and not printed, at(1) is not chosen, last is chosen and already printed.
void TestImpressao::init()
{
    m_fx = std::make_unique<HostSessionFixture>(QStringLiteral("impressao_"), QStringLiteral("tests/support/seeded_order_registers.sql"));
    QVERIFY2(m_fx->error().isEmpty(), qPrintable(m_fx->error()));
    // Qt Test uses one object for all test functions, so the keys of the previous run would still
    // be here.
    m_orders.clear();
    for (int i = 0; i < 3; ++i) {
        SeededOrder order(m_fx->test());
        // Each order has 100 at 38.50 and 10, 11 or 12 at 13.90, so the first one is worth 3850.00
        // + 139.00.
        m_orders << order.weightItem(QStringLiteral("100"), QStringLiteral("38.50"))
                        .unitItem(QString::number(10 + i), QStringLiteral("13.90"))
                        .write();
        QVERIFY2(order.error().isEmpty(), qPrintable(order.error()));
    }
    // The first and the last are chosen; the last was printed already.
    QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_ven.pedido SET impresso = 1 WHERE sequencial_pedido = %1").arg(m_orders.last())),
             QString());
    // One of the three observations is a single blank, which lets reports() check that its caption
    // EXPEDIÇÃO is left out.
    QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_ven.pedido SET observacao_pedido = 'entregar cedo', observacao = ' ', "
                                        "observacao_nota = 'nota em duas vias'")),
             QString());
    // Emptied first, so that the list holds just the two keys inserted here.
    LimpaClausulaIn(2);
    InsereClausulaIn(2, double(m_orders.first()));
    InsereClausulaIn(2, double(m_orders.last()));
}

// Goes from the dependent to what it depends on: the form, the registration, the list and last the
// session they all work in.
void TestImpressao::cleanup()
{
    m_form.reset();
    m_registration.reset();
    m_list.reset();
    m_fx.reset();
}

// Call it after the test has prepared its data, and once per test. It needs m_orders filled, since
// the first key becomes that of the SideOrderList.
void TestImpressao::openForm()
{
    m_list = std::make_unique<SideOrderList>(m_orders.first());
    m_registration = std::make_unique<CurrentOrderList::Registration>(*m_list);
    m_form.reset(createForm<TF_DigitacaoPedidoParametroRelatorio>(nullptr, F_DigitacaoPedidoParametroRelatorio));
    // Done before show(), while the query's text still has the marker. The condition keeps only
    // orders whose key is in key list 2, which is how the middle order drops out.
    SubstituiMarcadorSQL(*m_form->Q_Pedidos, QStringLiteral("/*FILTRO*/"),
                         QStringLiteral(" AND EXISTS (SELECT 1 FROM KOVRA.CLAUSULA_IN WHERE CHAVE = 2 AND NUMERO = "
                                        "PEDIDO.SEQUENCIAL_PEDIDO) "));
    m_form->show();
}

// Writes the document to a file and runs pdftotext on it. The result is empty for a document
// without pages and when the tool can't be started or takes more than 30 seconds, so callers check
// for text before they look for absent words.
QString TestImpressao::pdfText(const ReportDocument &document)
{
    if (document.pages.empty())
        return QString();
    const QString pdf = m_dir.filePath(QStringLiteral("pedidos.pdf"));
    ReportRenderer::writePdf(document, pdf);
    QProcess tool;
    // With -layout a caption and its value stay on one line, as on paper, and the final dash sends
    // the text to standard output.
    tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!tool.waitForFinished(30000))
        return QString();
    return QString::fromUtf8(tool.readAllStandardOutput());
}

// CheckBox2 is enabled for layout 2 only. Layout 1 moves the format to 2 and refuses another one
// with a message.
void TestImpressao::optionRules()
{
    openForm();
    QCOMPARE(m_form->lblEmpresa->text(), QStringLiteral("Frigorífico Semente S.A."));
    QVERIFY(!m_form->CheckBox2->isEnabled());
    // The options are chosen with the mouse, as a user picks them.
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    // On its circle: a radio button takes clicks on its circle and caption only.
    auto pick = [](RadioGroup *group, int index) {
        QRadioButton *b = group->button(index);
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
    };
    // Enabled first, so that the next pick shows the box being disabled again and not merely still
    // disabled.
    pick(m_form->RadioGroup1, 2);
    QVERIFY(m_form->CheckBox2->isEnabled());
    MessageScript script;
    pick(m_form->RadioGroup1, 1);
    QVERIFY(!m_form->CheckBox2->isEnabled());
    QCOMPARE(m_form->RadioGroup2->itemIndex(), 2);
    // The refused choice must fall back to 2 by itself. The count of one message below also proves
    // that neither the switch to layout 1 nor the fall back raises a message of its own.
    pick(m_form->RadioGroup2, 0);
    QCOMPARE(script.last().text, QStringLiteral("Opção não permitida para \"Venda (Matricial)\""));
    QCOMPARE(m_form->RadioGroup2->itemIndex(), 2);
    QCOMPARE(script.count(), 1);
}

// Layout and format are item indexes of RadioGroup1 and RadioGroup2. The absent texts are captions
// of the other layouts, which tell that the right report was built.
void TestImpressao::reports_data()
{
    QTest::addColumn<int>("layout");
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("notPrinted");
    QTest::addColumn<bool>("modelB");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");

    // The order block under each order's number, and its observations.
    const QStringList block{"Romaneio:", "Ordem de Entrega:", "Situação:", "Empresa: 1 - Frigor", "CNPJ: 11.222.333/0001-81",
                            "Agente:", "Data Emissão:", "Data Entrega:", "Cliente:", "Endereço:", "Cidade:", "UF:",
                            "CEP:", "Categoria:", "Tabela Preço:", "Condição Pgto:", "Espécie Pgto:", "Observações",
                            "PEDIDO: entregar cedo", "FATURAMENTO: nota em duas vias"};
    QTest::newRow("sales report") << 0 << 0 << false << false
                                  << QStringList{"Pedidos de Venda", "Val.Unitário", "Alcatra Bovina", "Linguiça", "TOTAL"} + block
                                  << QStringList{"Qtde. Solicitada", "Total Produto", "EXPEDIÇÃO:", "Data Embarque:"};
    QTest::newRow("distribution list") << 2 << 0 << false << false
                                       << QStringList{"Qtde. Solicitada", "Alcatra Bovina", "Data Embarque:", "Observações:",
                                                      "PEDIDO: entregar cedo"}
                                       << QStringList{"Val.Unitário", "Romaneio:", "Agente:"};
    // Of the two chosen orders the last has impresso = 1, so only the first may remain.
    QTest::newRow("distribution list, orders not printed yet") << 2 << 0 << true << false
                                                               << QStringList{"Qtde. Solicitada"} << QStringList{};
    // The 2 and 0 of this row are never set on the form; the test expects the groups to be locked
    // on the model's own choice instead.
    QTest::newRow("model B imposes the tax-detailed report") << 2 << 0 << false << true
                                                             << QStringList{"Total Produto", "Peso Bruto", "Usuário: VENDEDOR1",
                                                                            "ICMS (%)", "IPI (%)", "Valor IPI", "Total Item",
                                                                            "Emissão:", "Ordem Entrega:", "Tabela de Preço:",
                                                                            "Espécie Pgto:", "Observações"}
                                                             << QStringList{"Qtde. Solicitada", "Ordem de Entrega:"};
}

// Takes one report from the options to the text of its PDF. Beyond the captions it checks which of
// the three orders came out, and that building the report left the printed marks alone.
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
    // With the model imposed, the layout group is disabled and the format stands at 1, so the test
    // only looks and doesn't choose.
    if (modelB) {
        QVERIFY(!m_form->RadioGroup1->isEnabled());
        QCOMPARE(m_form->RadioGroup2->itemIndex(), 1);
    } else {
        m_form->RadioGroup1->setItemIndex(layout);
        m_form->RadioGroup2->setItemIndex(format);
        m_form->CheckBox2->setChecked(notPrinted);
    }
    ReportDocument document;
    // An exception from documento() becomes a failure of this row with its own text, and the
    // remaining rows still run.
    try {
        document = m_form->documento();
    } catch (const std::exception &e) {
        QFAIL(e.what());
    }
    const QString text = pdfText(document);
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
    // The last order carries the printed mark, so it appears exactly when the option is off.
    QCOMPARE(printed(m_orders.last()), !notPrinted);
    QVERIFY(!printed(m_orders.at(1)));
    // Printing marks nothing.
    QCOMPARE(m_fx->scalar(QStringLiteral("SELECT count(*) FROM kovra_ven.pedido WHERE impresso = 1")).toInt(), 1);
}

// Only the layout is set; the format of two orders a page follows from it, so both chosen orders
// share one page.
void TestImpressao::textPrintTwoOrdersAPage()
{
    openForm();
    m_form->RadioGroup1->setItemIndex(1);
    const ReportDocument document = m_form->documento();
    QCOMPARE(document.pageCount(), 1);
    const QStringList lines = document.pages.front().texts();
    // The first text on the page is the header of the first order. The product must be found
    // twice, once per order.
    QVERIFY(lines.at(0).startsWith(QStringLiteral(" PEDIDO %1").arg(m_orders.first())));
    QVERIFY(lines.filter(QStringLiteral(" PEDIDO %1").arg(m_orders.last())).size() == 1);
    QVERIFY(lines.filter(QStringLiteral("Alcatra Bovina")).size() == 2);
}

// The first order's items as the reports see them: the ICMS rate of the
// product's ICMS group row for the category and the client's state region (a
// missing row marks the item), the IPI rate when the installation recovers it
// and the company is subject to it, the freight spread over the items by value
// (freight type "C") and the IPI on it. 100 kg at 38.50 (3850.00) and 10 trays
// at 13.90 (139.00); freight 100.00.
void TestImpressao::itemTaxes_data()
{
    QTest::addColumn<bool>("icmsRows");
    QTest::addColumn<bool>("recoversIpi");
    QTest::addColumn<QString>("freightType");
    QTest::addColumn<QStringList>("first"); // ICMS, IPI, freight share, IPI value, item total, problem
    QTest::addColumn<QStringList>("second");

    // The freight of 100.00 is shared by value over 3850.00 + 139.00 = 3989.00: 3850 / 3989 gives
    // 96.52 and 139 / 3989 gives 3.48. Although IPI is recovered here, a marked item gets no IPI
    // rate either.
    QTest::newRow("no ICMS group row: marked, no rates")
        << false << true << "C" << QStringList{"0", "0", "96.52", "0", "3946.52", "*"}
        << QStringList{"0", "0", "3.48", "0", "142.48", "*"};
    QTest::newRow("ICMS only, IPI not recovered") << true << false << "C"
                                                 << QStringList{"12", "0", "96.52", "0", "3946.52", " "}
                                                 << QStringList{"7", "0", "3.48", "0", "142.48", " "};
    // The first item's base is 3850.00 + 96.52 = 3946.52; 5% of it is 197.33, and together they
    // make 4143.85. The second product has no fiscal classification, so its IPI stays 0.
    QTest::newRow("IPI on the value and on the freight share")
        << true << true << "C" << QStringList{"12", "5", "96.52", "197.33", "4143.85", " "}
        << QStringList{"7", "0", "3.48", "0", "142.48", " "};
    // Without a share the base is the bare value: 5% of 3850.00 is 192.50, total 4042.50.
    QTest::newRow("freight type F: no share") << true << true << "F"
                                             << QStringList{"12", "5", "0", "192.5", "4042.5", " "}
                                             << QStringList{"7", "0", "0", "0", "139", " "};
}

// Builds the tax registers in one SQL text and then reads Q_ItemPedido directly, without a report,
// so that each computed field can be compared by itself.
void TestImpressao::itemTaxes()
{
    QFETCH(bool, icmsRows);
    QFETCH(bool, recoversIpi);
    QFETCH(QString, freightType);
    QFETCH(QStringList, first);
    QFETCH(QStringList, second);
    // The group key is 70 plus the product's key, so product 1 falls into 71 and product 2 into
    // 72. Only product 1 gets the classification with 5% IPI.
    QString sql = QStringLiteral(
        "INSERT INTO kovra_ven.grupo_icms (sequencial_grupo_icms, codigo_grupo_icms) VALUES (71, 'G71'), (72, 'G72');"
        "UPDATE kovra_ven.produto SET sequencial_grupo_icms = 70 + sequencial_produto;"
        "INSERT INTO kovra_fis.classificacao_fiscal (id_classificacao_fiscal, codigo_ncm, descricao, aliquota_ipi) "
        "VALUES (81, '0201', 'Carnes', 5);"
        "UPDATE kovra_ven.produto SET id_classificacao_fiscal = 81 WHERE sequencial_produto = 1;"
        "UPDATE kovra_fis.empresa SET incide_ipi = 1;"
        "UPDATE kovra_ven.pedido SET valor_frete = 100, tipo_frete = '%1';"
        "UPDATE kovra.config_kovra SET recupera_ipi = %2;")
                      .arg(freightType)
                      .arg(recoversIpi ? 1 : 0);
    // Adds one rate row for each of the two groups, 12 for group 71 and 7 for 72. Category and
    // region come from the first order and its client's state, because the rate is looked up by
    // these; keys become 771 and 772.
    if (icmsRows)
        sql += QStringLiteral(
            "INSERT INTO kovra_ven.item_grupo_icms (id_item_grupo_icms, sequencial_grupo_icms, sequencial_categoria_pedido, "
            "destino, aliquota) SELECT 700 + g.sequencial_grupo_icms, g.sequencial_grupo_icms, p.sequencial_categoria_pedido, "
            "e.codigo_regiao_uf, CASE g.sequencial_grupo_icms WHEN 71 THEN 12 ELSE 7 END "
            "FROM kovra_ven.grupo_icms g, kovra_ven.pedido p JOIN kovra_fin.cliente c ON c.codigo_cliente = p.codigo_cliente "
            "JOIN kovra_mat.estado e ON e.uf = c.uf WHERE p.sequencial_pedido = %1;")
                   .arg(m_orders.first());
    QCOMPARE(m_fx->admin(sql), QString());
    openForm();
    Query &items = *m_form->Q_ItemPedido;
    // The parameter has to be set before open(), as the query reads the items of one order.
    items.paramByName(QStringLiteral("sequencial_pedido")).setValue(m_orders.first());
    items.open();
    QCOMPARE(items.recordCount(), 2);
    const QStringList fields{"ALIQ_ICMS", "ALIQ_IPI", "VALOR_FRETE_ITEM", "VALOR_IPI", "TOTAL_ITEM"};
    // Expects the rows in the order in which init() wrote the items, the one by weight first.
    for (const QStringList &expected : {first, second}) {
        for (int i = 0; i < fields.size(); ++i)
            QVERIFY2(items.fieldByName(fields.at(i)).asDecimal() == *Decimal::fromString(expected.at(i)),
                     qPrintable(fields.at(i) + QStringLiteral(": ") + items.fieldByName(fields.at(i)).asString()));
        // The mark is an asterisk for an item without its ICMS row and a single blank otherwise,
        // not an empty text.
        QCOMPARE(items.fieldByName(QStringLiteral("PROBLEMA_CADASTRAL")).asString(), expected.at(5));
        items.next();
    }
}

// A unit price with three decimals switches its whole order to four, in the
// sales report; the other order keeps two.
void TestImpressao::fourDecimalPrices()
{
    QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_ven.item_pedido SET valor_unitario = 13.905 WHERE sequencial_pedido = %1 "
                                        "AND tipo_unidade_medida = 'U'")
                             .arg(m_orders.first())),
             QString());
    openForm();
    const QString text = pdfText(m_form->documento());
    QVERIFY2(text.contains(QStringLiteral("13,9050")) && text.contains(QStringLiteral("38,5000")), qPrintable(text));
    // "13,90" is also the beginning of "13,9050", so the blank or line end after it is what proves
    // a price with two decimals.
    QVERIFY2(text.contains(QStringLiteral("13,90 ")) || text.contains(QStringLiteral("13,90\n")), qPrintable(text));
}

// Long descriptions of the price table and the payment condition: each
// text keeps to its own box, clear of the next caption ("Vale do
// AraguCondição Pgto" ran together).
void TestImpressao::longHeaderTextsKeepApart()
{
    QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_ven.tabela_preco SET descricao = 'Tabela Atacado Vale do Araguaia "
                                        "Regional Centro-Oeste';"
                                        "UPDATE kovra_ven.condicao_pagamento SET descricao = '30/60/90/120 dias direto "
                                        "com boleto bancário registrado'")),
             QString());
    openForm();
    const ReportDocument document = m_form->documento();
    QVERIFY(!document.pages.empty());
    // The pointers lead into the document's own operations, so the document must stay alive and
    // unchanged while they are used.
    std::vector<const DrawOp *> line;
    for (const DrawOp &op : document.pages.front().ops)
        if (op.kind == DrawOp::Kind::Text
            && (op.text.startsWith(QStringLiteral("Tabela Preço:")) || op.text.startsWith(QStringLiteral("Condição Pgto:"))
                || op.text.startsWith(QStringLiteral("Espécie Pgto:"))))
            line.push_back(&op);
    // One such line for each order on the page.
    QVERIFY(!line.empty() && line.size() % 3 == 0);
    // Takes the texts in drawing order, three to an order, and compares each with its left
    // neighbour. They need at least 1.5 units between them.
    for (size_t i = 0; i < line.size(); i += 3)
        for (size_t j = i + 1; j < i + 3; ++j)
            QVERIFY2(line[j - 1]->rect.right() + 1.5 <= line[j]->rect.left(), qPrintable(line[j]->text));
    const QString pdf = m_dir.filePath(QStringLiteral("cabecalho.pdf"));
    ReportRenderer::writePdf(document, pdf);
    // The helper returns one entry per fault, so an empty list means that every text it checks
    // kept to its box.
    const QStringList faults = textsOutsideTheirBoxes(document, pdf);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

// Three orders: one a page, two a page, or one after the other.
void TestImpressao::pageFormats_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("pages");
    // Two a page needs two pages for three orders, the second one half filled.
    QTest::newRow("one a page") << 1 << 3;
    QTest::newRow("two a page") << 2 << 2;
    QTest::newRow("continuous") << 0 << 1;
}

// The layout stays as the form opens it, so only the format decides the page count.
void TestImpressao::pageFormats()
{
    QFETCH(int, format);
    QFETCH(int, pages);
    // Adds the middle order to the two from init(); it must be in the list before the form runs
    // its query.
    InsereClausulaIn(2, double(m_orders.at(1)));
    openForm();
    m_form->RadioGroup2->setItemIndex(format);
    QCOMPARE(m_form->documento().pageCount(), pages);
}

void TestImpressao::observations_data()
{
    QTest::addColumn<QStringList>("texts"); // order, expedition, invoicing
    QTest::addColumn<QString>("printed");
    // Parts are joined by an empty line, and a blank text takes its caption and its separator with
    // it, so the second row begins with EXPEDIÇÃO directly.
    QTest::newRow("all three") << QStringList{"a", "b", "c"} << "PEDIDO: a\n\nEXPEDIÇÃO: b\n\nFATURAMENTO: c";
    QTest::newRow("blank ones left out") << QStringList{" ", "b", ""} << "EXPEDIÇÃO: b";
    QTest::newRow("none") << QStringList{"", " ", "  "} << "";
}

// Calls the joining function directly, with no form opened.
void TestImpressao::observations()
{
    QFETCH(QStringList, texts);
    QFETCH(QString, printed);
    QCOMPARE(observacoesConcatenadas(texts.at(0), texts.at(1), texts.at(2)), printed);
}

// "&Imprime" shows the printer dialog, where a PDF file is one of the
// printers; giving the dialog up prints nothing.
void TestImpressao::printsThroughThePrinterDialog()
{
    openForm();
    const QString pdf = m_dir.filePath(QStringLiteral("impressos.pdf"));
    QPrinter &printer = *m_form->PrintDialog1->printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    // Yields null until the active modal window is a print dialog, which tells the watchers below
    // to keep waiting.
    const auto printDialog = [] { return qobject_cast<QPrintDialog *>(QApplication::activeModalWidget()); };

    // Must be in place before click(), which doesn't return while the modal dialog is open.
    QPointer<QTimer> cancel = whenFound(printDialog, [](QWidget *w) { static_cast<QPrintDialog *>(w)->reject(); });
    m_form->B_Imprime->click();
    QTRY_VERIFY(!cancel);
    QVERIFY(!QFileInfo::exists(pdf));

    QPointer<QTimer> accept = whenFound(printDialog, [](QWidget *w) { static_cast<QPrintDialog *>(w)->accept(); });
    m_form->B_Imprime->click();
    // Once the timer is gone the dialog was dealt with, and the file can be looked for.
    QTRY_VERIFY(!accept);
    QVERIFY2(QFileInfo::exists(pdf), "nothing was printed");
    QProcess tool;
    tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY(tool.waitForFinished(30000));
    const QString text = QString::fromUtf8(tool.readAllStandardOutput());
    QVERIFY2(text.contains(QStringLiteral("Pedidos de Venda")), qPrintable(text.left(300)));
}

// "&Visualiza" clicked shows the orders' report in the preview, which "&Sair"
// leaves back in the print dialog.
void TestImpressao::previewedByItsButton()
{
    openForm();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    // Starts at -1, so the check for pages also fails when the preview never appeared.
    int pages = -1;
    QPointer<QTimer> preview = whenVisible(QStringLiteral("F_Preview"), [&](QWidget *w) {
        auto *p = static_cast<TF_Preview *>(w);
        pages = p->ppViewer1->pageCount();
        QTest::mouseClick(p->B_Sair, Qt::LeftButton);
    });
    MessageScript script;
    QTest::mouseClick(m_form->B_Visualiza, Qt::LeftButton);
    QTRY_VERIFY(!preview);
    QVERIFY(pages > 0);
    QCOMPARE(script.count(), 0);
    QVERIFY(m_form->isVisible());
}

QTEST_MAIN(TestImpressao)
#include "tst_impressao.moc"
