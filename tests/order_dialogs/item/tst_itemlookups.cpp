// The item dialog's lookups on a seeded order: what each one offers (the
// item's and the header's values bound, never typed into the text), what a
// choice writes into the item, and the exits that refuse a typed value.

#include "ItemLookupRegisters.h"
#include "ItemOrder.h"

#include "tests/support/ModalSteps.h"

#include "framework/C_PesquisaGlobal5.h"
#include "platform/core/Errors.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SpeedButton.h"

#include <QTest>

#include <algorithm>

// Data-driven checks of the item dialog on a freshly seeded order. A test runs its administrator
// SQL, saves the order, opens the dialog, then presses a lookup button or calls an exit handler
// directly, and reads the outcome from the item dataset. The lookups all share one global search
// form, which init creates and cleanup destroys around each data row, so no query or caption
// carries over.
class TestItemLookups : public QObject, protected ItemDialogFixture
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void lookups_data();
    void lookups();
    void refusedExits_data();
    void refusedExits();
    void invoicingTotal();
    void enterWalksTheGridCells();

private:
    // The lookup's first-column values offered, sorted, joined by spaces.
    static QString offeredValues();
};

void TestItemLookups::init()
{
    // The fixture comes first because the registers are inserted through its administrator
    // connection. The search form is made here since the tests reach it through the global
    // pointer.
    fixtureInit();
    admin(QString::fromUtf8(itemLookupRegisters));
    createForm<TF_PesquisaGlobal5>(nullptr, F_PesquisaGlobal5);
}

void TestItemLookups::cleanup()
{
    // The global is reset to null after the free, so the next init starts from a clear pointer and
    // a form that was never created is skipped.
    if (F_PesquisaGlobal5) {
        F_PesquisaGlobal5->free();
        F_PesquisaGlobal5 = nullptr;
    }
    fixtureCleanup();
}

// Walks the whole result and so leaves the cursor at the end; a caller that wants a row must
// locate it again. Sorting is by text, which makes the result independent of the query's own order
// but would put 10 before 3. An empty result gives an empty string.
QString TestItemLookups::offeredValues()
{
    Query &q = *F_PesquisaGlobal5->Query;
    QStringList values;
    for (q.first(); !q.eof(); q.next())
        values << q.field(0).asString();
    std::sort(values.begin(), values.end());
    return values.join(QLatin1Char(' '));
}

void TestItemLookups::lookups_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("setup");    // administrator SQL before the dialog opens
    QTest::addColumn<QString>("offered");  // first column of the rows offered
    // Left empty when nothing is to be chosen: the form is then cancelled, and the written column
    // must still hold the item's former value.
    QTest::addColumn<QString>("choose");   // the first-column value chosen
    QTest::addColumn<QString>("column");   // item column written by the lookup or its exit
    QTest::addColumn<QString>("written");

    // Removing product 2 from price table 1 leaves a single product to offer, although both exist
    // in the product register.
    QTest::newRow("product: the item's table, the agent's lines")
        << "B_Produto" << "DELETE FROM kovra_ven.item_preco WHERE sequencial_tabela_preco = 1 AND sequencial_produto = 2"
        << "Alcatra Bovina" << "Alcatra Bovina" << "NOME" << "Alcatra Bovina";
    QTest::newRow("product: a line not released to the agent is not offered")
        << "B_Produto" << "DELETE FROM kovra_ven.linha_representante" << "" << "" << "CODIGO_PRODUTO" << "1005";
    QTest::newRow("sales order: only those of the item's product")
        << "b_OrdemVenda" << QString() << "10" << "10" << "DESC_ORDEM_VENDA" << "OV Dez";
    // Destination 2 is the inactive one, also used by the refused exits, so the list jumps from 1
    // to 3.
    QTest::newRow("slaughter destination: the active ones")
        << "btnDestinoAbate" << QString() << "1 3" << "3" << "DESCRICAO_DESTINO_ABATE" << "Chile";
    // Two rows are expected here, not one: the names contain spaces themselves and are joined by a
    // space, Alcatra Bovina first.
    QTest::newRow("invoicing product: every product")
        << "b_DescFaturamento" << QString() << S("Alcatra Bovina Linguiça Toscana Bandeja 700 g") << S("Linguiça Toscana Bandeja 700 g")
        << "NOME_PRODUTO_FATURAMENTO" << S("Linguiça Toscana Bandeja 700 g");
    QTest::newRow("invoicing unit: the conversion units of the product's material")
        << "btnUnidade" << QString() << "Caixa" << "Caixa" << "DESC_UNIDADE_MEDIDA_FAT" << "Caixa";
    QTest::newRow("FIFO campaign: valid on the emission date")
        << "B_Campanha" << QString() << "1" << "1" << "DESCRICAO_CAMPANHA" << "Camp Julho";
}

void TestItemLookups::lookups()
{
    QFETCH(QString, button);
    QFETCH(QString, setup);
    QFETCH(QString, offered);
    QFETCH(QString, choose);
    QFETCH(QString, column);
    QFETCH(QString, written);
    if (!setup.isEmpty())
        admin(setup);
    SeededOrder order(m_fx->test());
    order.weightItem("10", "38.50");
    open(order);
    SpeedButton *b = m_dialog->findChild<SpeedButton *>(button);
    QVERIFY(b);
    // Forced on so that the row tests the lookup itself, whatever state the dialog gave the button
    // for this item.
    b->setEnabled(true);

    QString shown;
    QString caption;
    // Armed before the click, because the form must be answered while the click is still being
    // handled. The step only collects values: a failing QCOMPARE inside the lambda would return
    // from the lambda alone and leave the form open.
    QPointer<QTimer> step = whenVisible(QStringLiteral("F_PesquisaGlobal5"), [&](QWidget *) {
        shown = offeredValues();
        caption = F_PesquisaGlobal5->windowTitle();
        Query &q = *F_PesquisaGlobal5->Query;
        // offeredValues has run to the end of the query, so locate moves back to the wanted row.
        // When the value is not found the form is cancelled, which closes it and lets the
        // comparisons below report the failure.
        if (!choose.isEmpty() && q.locate(q.field(0).name(), choose))
            F_PesquisaGlobal5->B_OK->click();
        else
            F_PesquisaGlobal5->B_Cancela->click();
    });
    MessageScript script;
    b->click();
    // Waits for the step's timer to be gone, so the captured list and caption are filled before
    // they are compared.
    QTRY_VERIFY(!step);
    QCOMPARE(shown, offered);
    QCOMPARE(script.count(), 0);
    QCOMPARE(items().fieldByName(column).asString(), written);
    // The caption is changed only while the campaign lookup is showing and must be restored
    // afterwards, as the other lookups use the same form.
    if (button == QLatin1String("B_Campanha")) {
        QCOMPARE(caption, QStringLiteral("Pesquisa Campanha FIFO"));
        QCOMPARE(F_PesquisaGlobal5->windowTitle(), QStringLiteral("Pesquisa"));
        // The campaign's price row is asked for again (the fake's minimum, 36).
        QCOMPARE(items().fieldByName(QStringLiteral("VALOR_UNITARIO")).asDecimal(), dec("36"));
    }
}

void TestItemLookups::refusedExits_data()
{
    QTest::addColumn<QString>("column");   // item column typed
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    // May differ from the typed column: a refused unit or campaign is checked by its description,
    // a refused destination by the typed id itself.
    QTest::addColumn<QString>("cleared");  // item column the refusal empties

    QTest::newRow("an inactive slaughter destination") << "ID_DESTINO_ABATE" << "2"
                                                       << S("Destino Abate não cadastrado ou inativo!") << "ID_DESTINO_ABATE";
    QTest::newRow("an unknown slaughter destination") << "ID_DESTINO_ABATE" << "99"
                                                      << S("Destino Abate não cadastrado ou inativo!") << "ID_DESTINO_ABATE";
    QTest::newRow("a unit that is no conversion unit of the material")
        << "UNIDADE_MEDIDA_FATURAMENTO" << "PC"
        << S("Unidade de Medida não permitida! É preciso cadastrar esta unidade de medida nas conversões de unidade do "
             "cadastro de produto.")
        << "DESC_UNIDADE_MEDIDA_FAT";
    QTest::newRow("a campaign outside the emission date") << "ID_CAMPANHA_FIFO" << "2"
                                                          << S("Data de vigência da campanha 2 está fora da data de emissão deste pedido!")
                                                          << "DESCRICAO_CAMPANHA";
}

// Puts the value straight into the dataset and calls the exit handler by hand, so no focus change
// is needed. A refusal has three parts: the message, an Abort, and an emptied column.
void TestItemLookups::refusedExits()
{
    QFETCH(QString, column);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QString, cleared);
    SeededOrder order(m_fx->test());
    order.weightItem("10", "38.50");
    open(order);
    items().fieldByName(column).setValue(typed);
    // A description is filled in first; otherwise the final check for an empty column would pass
    // even if the handler cleared nothing.
    if (column == QLatin1String("UNIDADE_MEDIDA_FATURAMENTO"))
        items().fieldByName(QStringLiteral("DESC_UNIDADE_MEDIDA_FAT")).setValue(QStringLiteral("Peça"));
    MessageScript script;
    bool aborted = false;
    try {
        if (column == QLatin1String("ID_DESTINO_ABATE"))
            m_dialog->dbedtDestinoAbateExit(nullptr);
        else if (column == QLatin1String("UNIDADE_MEDIDA_FATURAMENTO"))
            m_dialog->DBEdit6Exit(nullptr);
        else
            m_dialog->edtI_CamanhaFIFOExit(nullptr);
    } catch (const Abort &) {
        // Only Abort counts as a refusal. A handler that returns normally leaves the flag false
        // and fails the check below.
        aborted = true;
    }
    QVERIFY(aborted);
    QCOMPARE(script.last().text, message);
    QVERIFY(items().fieldByName(cleared).asString().isEmpty());
}

void TestItemLookups::invoicingTotal()
{
    SeededOrder order(m_fx->test());
    order.weightItem("10", "38.50");
    open(order);
    // Three and four decimal places multiply to seven, so any rounding on the way, such as to
    // 4.44, would show in the comparison.
    items().fieldByName(QStringLiteral("QUANTIDADE_FATURAMENTO")).setAsDecimal(dec("3.333"));
    items().fieldByName(QStringLiteral("VALOR_UNITARIO_FATURAMENTO")).setAsDecimal(dec("1.3333"));
    m_dialog->CalculaValorFaturamento();
    // Unrounded: 3.333 × 1.3333.
    QCOMPARE(items().fieldByName(QStringLiteral("VALOR_TOTAL_FATURAMENTO")).asDecimal(), dec("4.4438889"));
}

// Enter moves one cell to the right, and from the last column to column 0 of the following record.
// Starting at column 1, the first press reaches column 2 and the second reaches criterion 2.
void TestItemLookups::enterWalksTheGridCells()
{
    SeededOrder order(m_fx->test());
    order.weightItem("10", "38.50");
    open(order);
    admin(QStringLiteral("INSERT INTO kovra_ven.criterio_expedicao (id_criterio_expedicao, sequencial_item_pedido, "
                         "data_inicial, data_final, quantidade, criterio) VALUES "
                         "(1, %1, DATE '2025-07-01', DATE '2025-07-10', 4, 'P'), "
                         "(2, %1, DATE '2025-07-11', DATE '2025-07-20', 5, 'P')")
              .arg(firstItem()));
    // The criteria were inserted after the dialog opened, so they are loaded explicitly here.
    m_dialog->AbreCriterios();
    m_dialog->ConfiguraRadiosCriterio();
    DataGrid &grid = *m_dialog->DBGrid1;
    m_dialog->setActiveControl(&grid);
    QCOMPARE(m_dialog->Q_CriterioExpedicao->fieldByName(QStringLiteral("ID_CRITERIO_EXPEDICAO")).asInteger(), 1);
    grid.setCurrentColumn(1);
    QChar enter(QLatin1Char('\r'));
    m_dialog->FormKeyPress(m_dialog.get(), enter);
    QCOMPARE(grid.currentColumn(), 2);
    // From the last column to the first column of the next record.
    enter = QLatin1Char('\r');
    // The key was set again above because the handler takes it by reference and clears it once
    // used, as the last check confirms.
    m_dialog->FormKeyPress(m_dialog.get(), enter);
    QCOMPARE(grid.currentColumn(), 0);
    QCOMPARE(m_dialog->Q_CriterioExpedicao->fieldByName(QStringLiteral("ID_CRITERIO_EXPEDICAO")).asInteger(), 2);
    QVERIFY(enter.isNull());
}

// Supplies the program's main, so this source builds as a test executable of its own. The moc
// include must follow because the Q_OBJECT class is declared in a source file, not a header.
QTEST_MAIN(TestItemLookups)
#include "tst_itemlookups.moc"
