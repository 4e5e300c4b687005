// What hangs on an item in the item dialog: indirect export quantities, box
// and pallet reservations; and "Novo" / "Sair" through the registry's entry.
// The shipping-criterion sums are typed and saved in the real sub-dialog
// (tst_itemclicks).

#include "ItemOrder.h"

#include "tests/support/ModalSteps.h"
#include "tests/support/SessionKiller.h"

#include "framework/C_PesquisaGlobal5.h"
#include "order_dialogs/U_DigitacaoPedidoDetalheProdutoExportacao.h"
#include "order_dialogs/U_DigitacaoPedidoDetalheReservaCaixa.h"
#include "order_dialogs/U_DigitacaoPedidoDetalheReservaPallet.h"
#include "orders/OrderDialogs.h"
#include "platform/core/Errors.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBRadioGroup.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DataGridColumn.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ModalResult.h"
#include "platform/ui/SpeedButton.h"

#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QTest>

// Seeds orders, stock and entry notes straight into the database, opens the item dialog on them,
// and judges the outcome from labels, datasets, shown messages and SQL read back. The fixture
// holds the shared state: the key of the seeded order, the order object and the dialog; a test
// writes its order first, because the dialog opens on that key. Handlers are called directly where
// the result is enough, while modal windows are driven by a step armed before the call that opens
// them. Answers to message boxes are likewise queued before the action that asks. Data functions
// feed rows to the test of the same name, with an empty expected text standing for acceptance or
// refusal as the column says.
class TestItemReferences : public QObject, protected ItemDialogFixture
{
    Q_OBJECT
private slots:
    // Qt Test runs init and cleanup around each data row too, so a row does not inherit the dialog
    // or order of the previous one.
    void init() { fixtureInit(); }
    void cleanup() { fixtureCleanup(); }
    void exportQuantities_data();
    void exportQuantities();
    void exportLabels_data();
    void exportLabels();
    void exportGridShowsTheTotal();
    void pickersByProductionDate();
    void entryNoteLookup();
    void entryNoteExit_data();
    void entryNoteExit();
    void palletReservation();
    void palletReservationLosingTheConnection();
    void boxReservation();
    void reservingSavesTheItemFirst();
    void novoWritesOnceSairLeavesNothing();
    void enterInTheDiscount_data();
    void enterInTheDiscount();
};

// ---- Indirect export ------------------------------------------------------------

void TestItemReferences::exportQuantities_data()
{
    // SQL run before the order is written; it sets the order category and, in one row, the
    // installation's configuration.
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("kilograms");
    // Separated by spaces; each number becomes one reference row of the item.
    QTest::addColumn<QString>("references"); // exported quantities
    QTest::addColumn<bool>("closed");
    QTest::addColumn<QString>("message");    // empty: accepted

    // Both columns matter for the check: the rows below that alter the indirect flag or the
    // installation setting expect no message even with a shortfall.
    const QString exportCategory = QStringLiteral(
        "UPDATE kovra_ven.categoria_pedido SET sub_operacao = 'EXP', venda_exportacao_indireta = 1");
    QTest::newRow("1000 kg from 600 and 400") << exportCategory << "1000" << "600 400" << false << QString();
    // 600 + 300 = 900 is below 1000, so the text says "menor" and carries both figures.
    QTest::newRow("1000 kg from 600 and 300")
        << exportCategory << "1000" << "600 300" << false
        << S("Atenção! Na aba exportação, a quantidade informada que será exportada está menor que a quantidade do item do "
             "Pedido! Quantidade exportada:900, Quantidade do pedido:1000.  Por Favor verifique!");
    // Half a kilo too much is refused as well: the sum must equal the item's quantity, not merely
    // reach it. The message prints 1000,5 with a decimal comma although the SQL value uses a
    // point.
    QTest::newRow("1000 kg from 600 and 400.5")
        << exportCategory << "1000" << "600 400.5" << false
        << S("Atenção! Na aba exportação, a quantidade informada que será exportada está maior que a quantidade do item do "
             "Pedido! Quantidade exportada:1000,5, Quantidade do pedido:1000.  Por Favor verifique!");
    // In binary floating point 0.1 + 0.2 gives 0.30000000000000004, which differs from 0.3 and
    // would be refused as too much. The row passes only if the sum and the comparison are done in
    // decimals.
    QTest::newRow("0.3 kg from 0.1 and 0.2, exactly") << exportCategory << "0.3" << "0.1 0.2" << false << QString();
    // 600 against 1000 would be refused on an open order, so acceptance here comes from the closed
    // flag alone.
    QTest::newRow("a closed order is not checked") << exportCategory << "1000" << "600" << true << QString();
    // The value 1 in utiliza_exportacao is the one that hides the tab, contrary to what the column
    // name suggests. The shortfall of 400 is then accepted without a message.
    QTest::newRow("an installation without export never shows the tab")
        << exportCategory + QStringLiteral("; UPDATE kovra.config_kovra SET utiliza_exportacao = 1") << "1000" << "600" << false
        << QString();
    // Again 600 of 1000, accepted because the category's indirect flag is 0.
    QTest::newRow("a category of direct export shows no references")
        << QStringLiteral("UPDATE kovra_ven.categoria_pedido SET sub_operacao = 'EXP', venda_exportacao_indireta = 0") << "1000"
        << "600" << false << QString();
}

// Seeds one weight item with its references, opens the dialog and calls the validation directly. A
// refusal shows itself twice: as an Abort leaving the call and as the text of the last message.
void TestItemReferences::exportQuantities()
{
    QFETCH(QString, setup);
    QFETCH(QString, kilograms);
    QFETCH(QString, references);
    QFETCH(bool, closed);
    QFETCH(QString, message);
    admin(setup);
    // The setup has to run before the dialog opens, since the dialog is opened on an order whose
    // category is already in its final state.
    SeededOrder order(m_fx->test());
    order.fechado(closed ? 1 : 0).weightItem(kilograms, QStringLiteral("38.50"));
    m_key = order.write();
    QVERIFY2(order.error().isEmpty(), qPrintable(order.error()));
    const QString item = firstItem();
    int id = 0;
    // "600 400" gives two rows with ids 1 and 2, both on the same item. The number goes into the
    // SQL as written, so 400.5 reaches the database without passing through a double.
    for (const QString &q : references.split(QLatin1Char(' ')))
        admin(QStringLiteral("INSERT INTO kovra_ven.item_pedido_exportacao (id_item_pedido_exportacao, sequencial_item_pedido, "
                             "quantidade_exportada, numero_re) VALUES (%1, %2, %3, 'RE')")
                  .arg(++id)
                  .arg(item, q));
    openOn();
    MessageScript script;
    bool accepted = true;
    try {
        m_dialog->validaQuantidadeExpIndireta();
    } catch (const Abort &) {
        accepted = false;
    }
    // An empty message means accepted, so a row fails both when a bad sum passes and when a good
    // one aborts.
    QCOMPARE(accepted, message.isEmpty());
    // For accepted rows this demands an empty text, which catches a message shown without an
    // Abort.
    QCOMPARE(script.last().text, message);
    // The tab is still in the page control and is looked up by index; only its visibility is
    // switched off.
    if (QString(QTest::currentDataTag()).startsWith(QLatin1String("an installation without")))
        QVERIFY(!m_dialog->PageControl1->isTabVisible(m_dialog->PageControl1->indexOf(m_dialog->TabSheetExport)));
    // The prefix also matches the row with 400.5, so the shipping mode B is expected for the
    // refused sum as well as for the exact one.
    if (QString(QTest::currentDataTag()).startsWith(QLatin1String("1000 kg from 600 and 400")))
        QCOMPARE(items().fieldByName(QStringLiteral("MODO_EMBARQUE")).asString(), QStringLiteral("B"));
}

namespace {

// Entry notes of the supplier 7 with electronic invoices; each buys 100 of
// the Alcatra's material (900001) under a nature of purchase for export
// unless said otherwise:
//   1  untouched: balance 100
//   2  nature 2501.001; 30 taken by an issued export note, 20 by a cancelled one: 70
//   3  all 100 taken by an issued export note: nothing left
//   4  nature 5102 (no purchase for export)
//   5  buys the Linguiça's material only
//   6  already referenced by the dialog's item
//   7  40 referenced by the order's other item, 60 by an item of a cancelled order: 60
//   8  no supplier
// The dialog's order is of a category of indirect export.
QString entryNotes(const QString &item, const QString &otherItem, const QString &cancelledItem)
{
    // The pieces are concatenated into one script, so each piece but the last must end with a
    // semicolon.
    QString sql = QStringLiteral(
        "UPDATE kovra_ven.categoria_pedido SET sub_operacao = 'EXP', venda_exportacao_indireta = 1; "
        "INSERT INTO kovra_mat.fornecedor (codigo_fornecedor, razao_social) VALUES (7, 'Frigo Sul'); ");
    // Only the fields in which the notes differ are listed; company, series, unit and the quantity
    // of 100 are the same for all eight.
    const struct
    {
        int note;
        const char *nature;
        int material;
        bool supplier;
    } notes[] = {{1, "1501", 900001, true}, {2, "2501.001", 900001, true}, {3, "1501", 900001, true},
                 {4, "5102", 900001, true}, {5, "1501", 900002, true}, {6, "1501", 900001, true},
                 {7, "1501", 900001, true}, {8, "1501", 900001, false}};
    // The note's number serves as the key in all three tables and as the day of its dates, so note
    // 2 becomes document 5002 of 2025-06-02. The literal zero in front of the day holds only for
    // one-digit numbers: a tenth note needs another date pattern.
    for (const auto &n : notes) {
        sql += QStringLiteral("INSERT INTO kovra_nfe.nota_fiscal (id_nota_fiscal, sequencial_nota, situacao) "
                              "VALUES (%1, %1, 'A'); "
                              "INSERT INTO kovra_mat.nota_entrada (sequencial_nota_entrada, codigo_empresa, tipo_entrada, "
                              "numero_nota, nota_entrada, especie, serie, data_emissao, data_livro, data_entrada, "
                              "codigo_fornecedor, id_nota_fiscal) VALUES (%1, 1, 'C', %1, 500%1, 'NFE', '1', "
                              "DATE '2025-06-0%1', DATE '2025-06-0%1', DATE '2025-06-0%1', %2, %1); "
                              "INSERT INTO kovra_mat.item_entrada (sequencial_item_entrada, sequencial_nota_entrada, "
                              "codigo_material, quantidade_item, codigo_natureza_operacao, codigo_unidade_medida) "
                              "VALUES (%1, %1, %3, 100, %4, 'KG'); ")
                   .arg(n.note)
                   .arg(n.supplier ? QStringLiteral("7") : QStringLiteral("NULL"))
                   .arg(n.material)
                   .arg(QString::fromLatin1(n.nature));
    }
    // Item 91 belongs to the issued note 901 and item 92 to the cancelled note 902. Note 2
    // therefore loses 30 but not 20, leaving 100 - 30 = 70, and note 3 loses its whole 100.
    sql += QStringLiteral(
        "INSERT INTO kovra_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nr_nf, serie, data_emissao, situacao) "
        "VALUES (901, 1, 901, '9', DATE '2025-06-20', 'I'), (902, 1, 902, '9', DATE '2025-06-21', 'C'); "
        "INSERT INTO kovra_mat.item_nota_servico (sequencial_item_nota_servico, sequencial_nota_saida) "
        "VALUES (91, 901), (92, 902); "
        "INSERT INTO kovra_mat.item_nota_exportacao (id_item_nota_exportacao, sequencial_item_nota_servico, "
        "sequencial_nota_entrada, codigo_material, quantidade) VALUES "
        "(1, 91, 2, 900001, 30), (2, 92, 2, 900001, 20), (3, 91, 3, 900001, 100); ");
    // The caller decides whose items these are, and the balances depend on it. With three
    // different items, note 7 loses 40 to the other item and nothing to the cancelled order's 60,
    // so 60 remain.
    sql += QStringLiteral(
               "INSERT INTO kovra_ven.item_pedido_exportacao (id_item_pedido_exportacao, sequencial_item_pedido, "
               "sequencial_nota_entrada, codigo_material, quantidade_exportada, numero_re) VALUES "
               "(1, %1, 6, 900001, 10, 'RE1'), (2, %2, 7, 900001, 40, 'RE2'), (3, %3, 7, 900001, 60, 'RE3')")
               .arg(item, otherItem, cancelledItem);
    return sql;
}

} // namespace

// The lookup offers the notes with a balance left for the item's material
// that the item does not reference yet, with their balance; the chosen one is
// written to the reference row with what the note exit copies.
namespace {
// Declared ahead because the picker test uses it before its definition further down; both unnamed
// namespace blocks are the same namespace within this translation unit.
QString stockOfPallets(const QList<int> &units);
}

// The references' grid shows its quantities with three places and their
// total under "Qtd. Exportada"; the drawback number has its label.
void TestItemReferences::exportGridShowsTheTotal()
{
    admin(QStringLiteral("UPDATE kovra_ven.categoria_pedido SET sub_operacao = 'EXP', venda_exportacao_indireta = 1"));
    SeededOrder order(m_fx->test());
    order.weightItem(QStringLiteral("1500"), QStringLiteral("38.50"));
    m_key = order.write();
    const QString item = firstItem();
    // 1000.5 + 499.5 = 1500, a total whose decimals vanish, so the footer must add the three
    // places by its own format and not by copying the digits of the values.
    admin(QStringLiteral("INSERT INTO kovra_ven.item_pedido_exportacao (id_item_pedido_exportacao, sequencial_item_pedido, "
                         "quantidade_exportada, numero_re) VALUES (1, %1, 1000.5, 'RE1'), (2, %1, 499.5, 'RE2')")
              .arg(item));
    openOn();
    DataGrid &grid = *m_dialog->cxGridExportacao;
    // Cell and footer are addressed by column index, taken from the field name so that reordering
    // the columns does not break the test.
    const int exportada = grid.columnByFieldName(QStringLiteral("QUANTIDADE_EXPORTADA"))->index();
    QCOMPARE(grid.displayText(0, exportada), QStringLiteral("1.000,500"));
    // The footer text starts with a blank, which is part of the expected value.
    QCOMPARE(grid.footerText(exportada), QStringLiteral(" 1.500,000"));
    auto *drawnback = m_dialog->TabSheetExport->findChild<QLabel *>(QStringLiteral("lblDrawnback"));
    // findChild returns null when no label has that name; stopping here avoids dereferencing it on
    // the next line.
    QVERIFY(drawnback);
    QCOMPARE(drawnback->text(), QStringLiteral("Drawnback"));
}

// Both pickers list their stock by production date, then address.
void TestItemReferences::pickersByProductionDate()
{
    // One box per pallet, with equal ids, so pallets and boxes must come out in the same order.
    admin(stockOfPallets({10, 10, 10}));
    // Subtracting the id in days reverses the dates: box 1 is from May 31, box 2 from May 30 and
    // box 3 from May 29. Sorting by date thus gives 3 2 1, which a sort by key could not produce.
    admin(QStringLiteral("UPDATE kovra_pcp.lote_entrada SET data_producao = DATE '2025-06-01' - id_lote_entrada"));
    SeededOrder order(m_fx->test());
    order.weightItem(QStringLiteral("100"), QStringLiteral("38.50"));
    open(order);
    FormPtr<TF_DigitacaoPedidoDetalheReservaPallet> pallets(createForm(m_dialog.get(), F_DigitacaoPedidoDetalheReservaPallet));
    pallets->abre(*m_dialog);
    FormPtr<TF_DigitacaoPedidoDetalheReservaCaixa> boxes(createForm(m_dialog.get(), F_DigitacaoPedidoDetalheReservaCaixa));
    boxes->abre(*m_dialog);
    // Reads the keys from the grid's rows, not from the query, so the order checked is the one the
    // user sees. Taking the common base class lets it serve both pickers.
    const auto order_ = [](TCF_DigitacaoPedidoDetalheReserva &picker, const char *key) {
        QStringList keys;
        for (int row = 0; row < picker.grd_Selecao->rowCount(); ++row)
            keys << picker.grd_Selecao->value(row, QString::fromLatin1(key)).toString();
        return keys.join(QLatin1Char(' '));
    };
    QCOMPARE(order_(*pallets, "ID_PALLET"), QStringLiteral("3 2 1"));
    QCOMPARE(order_(*boxes, "ID_LOTE_ENTRADA"), QStringLiteral("3 2 1"));
}

// Runs the lookup on a new reference row and checks both the list it offers and the fields it
// copies. It needs two orders, because the balance of a note also depends on other items and on
// whether their order is cancelled.
void TestItemReferences::entryNoteLookup()
{
    // Status C makes this a cancelled order; its item takes 60 of note 7 on paper, which must not
    // reduce the balance.
    SeededOrder cancelled(m_fx->test());
    cancelled.situacao('C').weightItem("60", "38.50");
    const qint64 cancelledKey = cancelled.write();
    QVERIFY2(cancelled.error().isEmpty(), qPrintable(cancelled.error()));
    SeededOrder order(m_fx->test());
    order.weightItem("100", "38.50").unitItem("10", "13.90");
    m_key = order.write();
    QVERIFY2(order.error().isEmpty(), qPrintable(order.error()));
    const QString itemsOf = QStringLiteral(
        "SELECT string_agg(sequencial_item_pedido::text, ' ' ORDER BY sequencial_item_pedido) FROM kovra_ven.item_pedido "
        "WHERE sequencial_pedido = %1");
    // Split in key order: the first item gets the reference to note 6, the second the 40 taken
    // from note 7.
    const QStringList mine = scalar(itemsOf.arg(m_key)).split(QLatin1Char(' '));
    QCOMPARE(mine.size(), 2);
    admin(entryNotes(mine[0], mine[1], scalar(itemsOf.arg(cancelledKey))));
    openOn();
    QVERIFY(!m_dialog->GroupBoxExp->isHidden());
    // The lookup window is created up front through its global pointer, which the button's handler
    // then uses; the test frees it and resets the pointer afterwards.
    createForm<TF_PesquisaGlobal5>(nullptr, F_PesquisaGlobal5);
    TF_DigitacaoPedidoDetalheProdutoExportacao &sub = *m_dialog->exportacao();
    Query &referencias = *m_dialog->Q_ItemPedidoExportacao;
    // The chosen note is written into the current reference row, so a row must be in insertion
    // before the button is pressed.
    referencias.append();

    QStringList offered;
    // Armed before the click, because the step has to work inside the window while the click
    // handler is still running.
    QPointer<QTimer> step = whenVisible(QStringLiteral("F_PesquisaGlobal5"), [&](QWidget *) {
        Query &q = *F_PesquisaGlobal5->Query;
        for (q.first(); !q.eof(); q.next())
            offered << q.field(0).asString() + QLatin1Char(':') + q.fieldByName(QStringLiteral("Saldo")).asDecimal().toString();
        // Either branch closes the window. If note 2 is missing, the test goes on and fails at the
        // comparison of the offered list instead of hanging in the lookup.
        if (q.locate(q.field(0).name(), 2))
            F_PesquisaGlobal5->B_OK->click();
        else
            F_PesquisaGlobal5->B_Cancela->click();
    });
    MessageScript script;
    sub.btnNEClick(nullptr);
    // The QPointer becomes null once the step's timer is destroyed, so this waits for the step to
    // be over before its results are read.
    QTRY_VERIFY(!step);
    F_PesquisaGlobal5->free();
    F_PesquisaGlobal5 = nullptr;
    // Sorted because the order of the list is not what this test is about.
    offered.sort();
    // Missing are 3 (nothing left), 4 (nature), 5 (other material), 6 (already referenced by this
    // item) and 8 (no supplier). Note 7 shows 100 - 40 = 60.
    QCOMPARE(offered.join(QLatin1Char(' ')), QStringLiteral("1:100.000 2:70.000 7:60.000"));
    QCOMPARE(script.count(), 0);
    // These values come from note 2 as seeded: document 5002, series 1, the second of June,
    // supplier 7.
    QCOMPARE(referencias.fieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).asInteger(), 2);
    QCOMPARE(referencias.fieldByName(QStringLiteral("NOTA_ENTRADA")).asString(), QStringLiteral("5002"));
    QCOMPARE(referencias.fieldByName(QStringLiteral("SERIE")).asString(), QStringLiteral("1"));
    QCOMPARE(referencias.fieldByName(QStringLiteral("DATA_ENTRADA")).asDateTime().date(), QDate(2025, 6, 2));
    QCOMPARE(referencias.fieldByName(QStringLiteral("FORNECEDOR")).asString(), QStringLiteral("7-Frigo Sul"));
    // The material of the item's product was given to the new row.
    QCOMPARE(referencias.fieldByName(QStringLiteral("CODIGO_MATERIAL")).asInteger(), 900001);
}

void TestItemReferences::entryNoteExit_data()
{
    QTest::addColumn<QString>("note");
    // The expected supplier doubles as the verdict: the notes that are found have one, and an
    // empty text means the exit refuses.
    QTest::addColumn<QString>("supplier"); // copied into the row; empty: refused

    QTest::newRow("a note bought for export") << "1" << "7-Frigo Sul";
    // Here the exit differs from the lookup: note 3 has no balance left and is not offered in the
    // list, yet typing its number is accepted.
    QTest::newRow("a note whose balance is used up is still found") << "3" << "7-Frigo Sul";
    QTest::newRow("an unknown note") << "99" << QString();
    QTest::newRow("a note without a purchase for export") << "4" << QString();
    QTest::newRow("a note without a supplier") << "8" << QString();
}

// Types the note's key into a new reference row and calls the edit's exit handler directly, which
// replaces the focus change. A found note fills the row; an unknown or unsuitable one aborts with
// a message.
void TestItemReferences::entryNoteExit()
{
    QFETCH(QString, note);
    QFETCH(QString, supplier);
    SeededOrder order(m_fx->test());
    order.weightItem("100", "38.50").unitItem("10", "13.90");
    m_key = order.write();
    QVERIFY2(order.error().isEmpty(), qPrintable(order.error()));
    const QString item = firstItem();
    // One item stands for all three roles, because the notes typed here (1, 3, 4, 8 and 99) have
    // no reference in the order tables and their outcome does not depend on who holds 6 and 7.
    admin(entryNotes(item, item, item));
    openOn();
    Query &referencias = *m_dialog->Q_ItemPedidoExportacao;
    referencias.append();
    referencias.fieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).setValue(note);
    MessageScript script;
    bool refused = false;
    try {
        m_dialog->exportacao()->DBEditnotaExit(nullptr);
    } catch (const Abort &) {
        refused = true;
    }
    QCOMPARE(refused, supplier.isEmpty());
    // On refusal this compares with an empty text, so nothing of the rejected note may be left in
    // the supplier field.
    QCOMPARE(referencias.fieldByName(QStringLiteral("FORNECEDOR")).asString(), supplier);
    if (refused) {
        QCOMPARE(script.count(), 1);
        QCOMPARE(script.last().text, S("Atenção, nota não encontrada no sistema ou já foi exportado todo o saldo deste item! "
                                      "Por favor verifique!"));
    } else {
        QCOMPARE(script.count(), 0);
        QCOMPARE(referencias.fieldByName(QStringLiteral("NOTA_ENTRADA")).asString(), QStringLiteral("500") + note);
    }
}

// ---- Reservations -----------------------------------------------------------------

namespace {

// A chamber for sale with one address, and pallets of Alcatra boxes: each
// pallet's boxes hold the given units ('L': a box's content is its quantity).
QString stockOfPallets(const QList<int> &units)
{
    QString sql = QStringLiteral(
        "UPDATE kovra_ven.produto SET forma_movimentacao = 'L' WHERE sequencial_produto = 1; "
        "INSERT INTO kovra_mat.camara VALUES (1, 1, 'Câmara 1', 0); "
        "INSERT INTO kovra_mat.endereco_almoxarifado VALUES (1, 1, 'Rua A'); ");
    int box = 0;
    // Pallet and box are numbered together from 1: units {50, 40} give pallet 1 with box CX1 of 50
    // and pallet 2 with box CX2 of 40. The tests rely on these numbers when they search or compare
    // keys.
    for (int p = 0; p < units.size(); ++p) {
        sql += QStringLiteral("INSERT INTO kovra_pcp.pallet VALUES (%1, 1, 'C'); ").arg(p + 1);
        sql += QStringLiteral("INSERT INTO kovra_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, id_pallet, "
                              "quantidade, data_producao, data_validade) VALUES (%1, 'CX%1', 1, %2, %3, DATE '2025-06-01', "
                              "DATE '2025-12-01'); ")
                   .arg(++box)
                   .arg(p + 1)
                   .arg(units[p]);
    }
    return sql;
}

} // namespace

// Item of 100 units with 30 reserved: pallets of 50, 40 and 20 in the query's
// order reserve 50 and 20, the third stays; nothing is missing any more.
void TestItemReferences::exportLabels_data()
{
    // Each row carries a function that builds its item, since the cases differ in the kind of item
    // and not just in a value.
    QTest::addColumn<OrderSetup>("setup");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("quantity");

    QTest::newRow("a kilo item shows its quantity")
        << OrderSetup([](SeededOrder &o) { o.weightItem("10", "38.50"); }) << "Quilos" << "10";
    // 4 units of 2.5 give 10, the same figure as the kilo item but reached by multiplication.
    QTest::newRow("a unit item: units times its average weight")
        << OrderSetup([](SeededOrder &o) { o.unitItem("4", "13.90").itemColumn("peso_medio", "2.5"); }) << "Unidade" << "10";
    // 2,8 for 4 units means a net weight of 0.7 from the seeded product, used because the item has
    // no average weight.
    QTest::newRow("a unit item without one: the product's net weight")
        << OrderSetup([](SeededOrder &o) { o.unitItem("4", "13.90"); }) << "Unidade" << "2,8";
}

void TestItemReferences::exportLabels()
{
    QFETCH(OrderSetup, setup);
    QFETCH(QString, unit);
    QFETCH(QString, quantity);
    SeededOrder order(m_fx->test());
    setup(order);
    open(order);
    // Called directly, so the labels are refreshed as on a change of tab without switching pages.
    m_dialog->PageControl1Change();
    QCOMPARE(m_dialog->lblpesoexpr->text(), unit);
    QCOMPARE(m_dialog->lblQuantExpt->text(), quantity);
}

// Follows one item through reserving, a second attempt when nothing is missing, and the deletion
// of a reservation, keeping the count of missing units and the list of free pallets in step.
void TestItemReferences::palletReservation()
{
    admin(stockOfPallets({50, 40, 20, 0}));
    SeededOrder order(m_fx->test());
    order.weightItem(QStringLiteral("100"), QStringLiteral("38.50"));
    m_key = order.write();
    const QString item = firstItem();
    // Pallet 99 has no box; its 30 exist only as a reservation, leaving 100 - 30 = 70 missing when
    // the dialog opens.
    admin(QStringLiteral("INSERT INTO kovra_pcp.pallet VALUES (99, 1, 'C'); "
                         "INSERT INTO kovra_ven.item_reserva_pallet (sequencial_item_pedido, id_pallet, quantidade_reservada) "
                         "VALUES (%1, 99, 30)")
              .arg(item));
    openOn();
    QCOMPARE(m_dialog->lblFaltamValor->text(), QStringLiteral("70"));
    QCOMPARE(m_dialog->lblTotalDoITemValor->text(), QStringLiteral("100"));

    FormPtr<TF_DigitacaoPedidoDetalheReservaPallet> picker(
        createForm(m_dialog.get(), F_DigitacaoPedidoDetalheReservaPallet));
    picker->abre(*m_dialog);
    // The four include pallet 4, whose box holds 0 units: an empty quantity does not keep a pallet
    // off the list.
    QCOMPARE(picker->Q_Selecao->recordCount(), 4); // pallet 99 is reserved already
    picker->b_SelecionarTodosClick(nullptr);
    MessageScript script;
    script.answer(ModalResult::Yes);
    picker->B_GravaClick(nullptr);
    // Pallet 1 gives its 50, after which 20 are missing; pallet 2 holds 40 but is reserved for
    // just those 20. Pallet 3 is selected too and gets no row, since nothing is missing by then.
    QCOMPARE(scalar(QStringLiteral("SELECT string_agg(id_pallet || ':' || quantidade_reservada, ' ' ORDER BY id_pallet) "
                                   "FROM kovra_ven.item_reserva_pallet")),
             QStringLiteral("1:50 2:20 99:30"));
    QCOMPARE(m_dialog->lblFaltamValor->text(), QStringLiteral("0"));

    // A fully reserved item reserves nothing more; a reserved pallet is not offered.
    FormPtr<TF_DigitacaoPedidoDetalheReservaPallet> again(createForm(m_dialog.get(), F_DigitacaoPedidoDetalheReservaPallet));
    again->abre(*m_dialog);
    // Pallets 3 and 4 are left: 1 and 2 are now reserved, although 2 only in part.
    QCOMPARE(again->Q_Selecao->recordCount(), 2);
    again->b_SelecionarTodosClick(nullptr);
    script.answer(ModalResult::Yes);
    again->B_GravaClick(nullptr);
    // Still 1, 2 and 99: selecting everything writes no row once the missing quantity is 0.
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM kovra_ven.item_reserva_pallet")), QStringLiteral("3"));

    // Deleting a reservation offers its pallet again.
    QVERIFY(m_dialog->Q_ReservaPallet->locate(QStringLiteral("ID_PALLET"), 1));
    script.answer(ModalResult::Yes);
    m_dialog->btnExcluiReservaPalletClick(nullptr);
    // Pallet 1 held 50, and exactly that amount is missing again.
    QCOMPARE(m_dialog->lblFaltamValor->text(), QStringLiteral("50"));
    // The open picker learns of the freed pallet by searching again; it then lists 1, 3 and 4.
    again->B_PesquisaClick(nullptr);
    QCOMPARE(again->Q_Selecao->recordCount(), 3);
}

// The connection lost while "&Reservar" writes: the failure reaches the
// error window and the picker closes, the host process goes on.
void TestItemReferences::palletReservationLosingTheConnection()
{
    admin(stockOfPallets({50, 40}));
    // The trigger holds the insert for up to 60 seconds, so the session is certain to be inside
    // the write when it is ended. Without it the insert could finish first and the failure would
    // not occur.
    admin(QStringLiteral("CREATE FUNCTION kovra_ven.tst_reserva_dorme() RETURNS trigger LANGUAGE plpgsql AS "
                         "$$ BEGIN PERFORM pg_sleep(60); RETURN NEW; END $$; "
                         "CREATE TRIGGER tst_reserva_dorme BEFORE INSERT ON kovra_ven.item_reserva_pallet "
                         "FOR EACH ROW EXECUTE FUNCTION kovra_ven.tst_reserva_dorme()"));
    SeededOrder order(m_fx->test());
    order.weightItem(QStringLiteral("100"), QStringLiteral("38.50"));
    open(order);
    // Results are carried out in flags and checked at the end, because a failing QVERIFY inside
    // the lambda would return from the lambda alone and leave the picker open.
    bool killed = false;
    bool closed = false;
    QStringList shown;
    QPointer<QTimer> step = whenVisible(QStringLiteral("F_DigitacaoPedidoDetalheReservaPallet"), [&](QWidget *w) {
        auto *picker = static_cast<TF_DigitacaoPedidoDetalheReservaPallet *>(w);
        picker->b_SelecionarTodos->click();
        MessageScript script;
        script.answer(ModalResult::Yes);
        {
            SessionKiller killer(m_fx->test());
            picker->B_Grava->click();
            killed = killer.killed();
        }
        // The script lives only inside the step, so its texts are copied out before it goes.
        for (const ShownMessage &m : script.shown())
            shown << m.text;
        // The picker leaves its modal loop by itself.
        closed = QTest::qWaitFor([picker] { return !picker->isVisible(); }, 5000);
    });
    m_dialog->btnReservaPallet->click();
    QTRY_VERIFY(!step);
    QVERIFY(killed);
    QVERIFY(closed);
    // The question, then the failure in the error window.
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown.first(), QString::fromUtf8("Deseja incluir os Pallet's selecionados na reserva?"));
}

// Boxes are reserved whatever their number, each counting 1; a search by box
// number narrows the candidates.
void TestItemReferences::boxReservation()
{
    // Each box holds 10, more than the 5 the item needs, so a picker that counted contents would
    // stop after the first box.
    admin(stockOfPallets({10, 10, 10}));
    SeededOrder order(m_fx->test());
    order.weightItem(QStringLiteral("5"), QStringLiteral("38.50"));
    open(order);
    // The label pads to two digits here, as the 02 at the end shows as well.
    QCOMPARE(m_dialog->lblFaltamValor->text(), QStringLiteral("05"));

    FormPtr<TF_DigitacaoPedidoDetalheReservaCaixa> picker(createForm(m_dialog.get(), F_DigitacaoPedidoDetalheReservaCaixa));
    picker->abre(*m_dialog);
    QCOMPARE(picker->Q_Selecao->recordCount(), 3);
    // A part of the number is enough: X2 occurs in CX2 and in neither CX1 nor CX3.
    picker->Word_Search->setText(QStringLiteral("X2"));
    picker->B_PesquisaClick(nullptr);
    QCOMPARE(picker->Q_Selecao->recordCount(), 1);
    // The search is emptied and run again so that "select all" covers the three boxes, not just
    // the one found.
    picker->Word_Search->clear();
    picker->B_PesquisaClick(nullptr);
    picker->b_SelecionarTodosClick(nullptr);
    MessageScript script;
    script.answer(ModalResult::Yes);
    picker->B_GravaClick(nullptr);
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM kovra_ven.item_reserva_caixa")), QStringLiteral("3"));
    // Three boxes at 1 each leave 5 - 3 = 2 missing.
    QCOMPARE(m_dialog->lblFaltamValor->text(), QStringLiteral("02"));
}

// A reservation always names a stored item: a new item is saved before the
// picker opens.
void TestItemReferences::reservingSavesTheItemFirst()
{
    admin(stockOfPallets({10}));
    SeededOrder order(m_fx->test());
    // The second argument opens the dialog on a new item, so at this point the order has no stored
    // row a reservation could point to.
    open(order, true);
    items().fieldByName(QStringLiteral("CODIGO_PRODUTO")).setValue(1005);
    items().fieldByName(QStringLiteral("TIPO_UNIDADE_MEDIDA")).setValue(QStringLiteral("P"));
    items().fieldByName(QStringLiteral("QUANTIDADE")).setValue(20);
    items().fieldByName(QStringLiteral("VALOR_UNITARIO")).setValue(38.5);
    // Armed first, because the button's handler opens the picker modally and returns after it has
    // closed.
    QPointer<QTimer> step = whenModal<TF_DigitacaoPedidoDetalheReservaPallet>([](TF_DigitacaoPedidoDetalheReservaPallet *picker) {
        QCOMPARE(picker->Q_Selecao->recordCount(), 1);
        picker->b_SelecionarTodosClick(nullptr);
        MessageScript script;
        script.answer(ModalResult::Yes);
        picker->B_GravaClick(nullptr);
    });
    m_dialog->btnReservaPalletClick(nullptr);
    QTRY_VERIFY(!step);
    // The join counts a reservation only if its item key exists in the order, which proves that
    // the item was written and that its real key was used.
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM kovra_ven.item_pedido i JOIN kovra_ven.item_reserva_pallet r "
                                   "ON r.sequencial_item_pedido = i.sequencial_item_pedido WHERE i.sequencial_pedido = %1")
                        .arg(m_key)),
             QStringLiteral("1"));
}

// ---- Through the registry: "Novo" writes once, "Sair" leaves nothing --------------

void TestItemReferences::novoWritesOnceSairLeavesNothing()
{
    SeededOrder order(m_fx->test());
    m_key = order.write();
    QVERIFY2(order.error().isEmpty(), qPrintable(order.error()));
    m_order = std::make_unique<ItemOrder>(m_key);
    // The registry entry is what the order screen calls; installing the dialog's own function here
    // exercises that path rather than building the dialog by hand.
    OrderDialogs::itemDialog().install(&TF_DigitacaoPedidoDetalheProduto::Executa);
    Form owner;
    owner.setObjectName(QStringLiteral("F_DigitacaoPedidoDetalhe"));

    // "Novo" saves the typed item and starts the next; "Sair" drops the empty one.
    MessageScript script;
    script.answer(ModalResult::Ok); // "Grava" on the empty next item
    script.answer(ModalResult::No); // unsaved changes of the empty next item: not saved
    QPointer<QTimer> step = whenModal<TF_DigitacaoPedidoDetalheProduto>([this](TF_DigitacaoPedidoDetalheProduto *dialog) {
        // The global pointer refers to the open dialog for as long as it runs and is checked to be
        // null after it has closed.
        QCOMPARE(F_DigitacaoPedidoDetalheProduto, dialog);
        Query &itens = items();
        QCOMPARE(itens.state(), DatasetState::Insert);
        itens.fieldByName(QStringLiteral("CODIGO_PRODUTO")).setValue(1005);
        itens.fieldByName(QStringLiteral("TIPO_UNIDADE_MEDIDA")).setValue(QStringLiteral("P"));
        itens.fieldByName(QStringLiteral("QUANTIDADE")).setValue(20);
        itens.fieldByName(QStringLiteral("VALOR_UNITARIO")).setValue(38.5);
        dialog->B_Novo->click();
        // Insert again with an empty product means a fresh row, not the saved one left in the same
        // state.
        QCOMPARE(itens.state(), DatasetState::Insert);
        QCOMPARE(itens.fieldByName(QStringLiteral("CODIGO_PRODUTO")).asString(), QString());
        dialog->B_Grava->click(); // the next item is empty: refused, nothing written
        dialog->B_Sair->click();
    });
    OrderDialogs::itemDialog()(owner, OrderDialogs::ItemAction::New);
    QTRY_VERIFY(!step);
    QCOMPARE(F_DigitacaoPedidoDetalheProduto, nullptr);
    QCOMPARE(script.shown().value(0).text, QStringLiteral("Informe os dados antes de gravar !"));
    // One row worth 20 x 38.5 = 770. A second row, or one written for the empty item, would change
    // the count.
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) || ' ' || trim_scale(sum(valor_total)) FROM kovra_ven.item_pedido "
                                   "WHERE sequencial_pedido = %1")
                        .arg(m_key)),
             QStringLiteral("1 770"));
    QVERIFY(!items().updatesPending());
    QVERIFY(m_order->detail.inseriu);

    // A typed item left with "Sair" is not written.
    items().close();
    items().open();
    MessageScript second;
    second.answer(ModalResult::No);
    step = whenModal<TF_DigitacaoPedidoDetalheProduto>([this](TF_DigitacaoPedidoDetalheProduto *dialog) {
        items().fieldByName(QStringLiteral("CODIGO_PRODUTO")).setValue(1005);
        items().fieldByName(QStringLiteral("QUANTIDADE")).setValue(5);
        dialog->B_Sair->click();
    });
    OrderDialogs::itemDialog()(owner, OrderDialogs::ItemAction::New);
    QTRY_VERIFY(!step);
    // Still the single item from the first round: the product and quantity typed before "Sair"
    // were dropped on the answer No.
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM kovra_ven.item_pedido WHERE sequencial_pedido = %1").arg(m_key)),
             QStringLiteral("1"));
    QVERIFY(!items().updatesPending());
    OrderDialogs::itemDialog().uninstall();
}

// Enter in the discount edit of a new item saves it with the typed discount
// and starts the next one, the dialog staying open; on a changed item it only
// moves on, nothing is saved.
void TestItemReferences::enterInTheDiscount_data()
{
    QTest::addColumn<bool>("newItem");
    // For the new item 20 x 38.5 = 770, less 10 percent, gives 693. The seeded item stays at
    // quantity 10 without discount, and its total is null, shown as a dash.
    QTest::addColumn<QString>("stored"); // the order's items: quantity, discount, total ('-': none stored)

    QTest::newRow("a new item is saved and the next one started") << true << "10 0 -, 20 10 693";
    QTest::newRow("a changed item is not saved by the key") << false << "10 0 -";
}

// Opens the dialog through the registry as a new or changed item, types 10 and Enter in the
// discount edit, and records what the key did before leaving.
void TestItemReferences::enterInTheDiscount()
{
    QFETCH(bool, newItem);
    QFETCH(QString, stored);
    SeededOrder order(m_fx->test());
    order.weightItem("10", "38.50");
    m_key = order.write();
    QVERIFY2(order.error().isEmpty(), qPrintable(order.error()));
    m_order = std::make_unique<ItemOrder>(m_key);
    OrderDialogs::itemDialog().install(&TF_DigitacaoPedidoDetalheProduto::Executa);
    Form owner;
    owner.setObjectName(QStringLiteral("F_DigitacaoPedidoDetalhe"));

    MessageScript script;
    script.answer(ModalResult::No); // leaving with unsaved changes: not saved
    bool stillOpen = false;
    DatasetState after = DatasetState::Inactive;
    QString productAfter;
    QPointer<QTimer> step = whenModal<TF_DigitacaoPedidoDetalheProduto>([&](TF_DigitacaoPedidoDetalheProduto *dialog) {
        Query &itens = items();
        if (newItem) {
            itens.fieldByName(QStringLiteral("CODIGO_PRODUTO")).setValue(1005);
            itens.fieldByName(QStringLiteral("TIPO_UNIDADE_MEDIDA")).setValue(QStringLiteral("P"));
            itens.fieldByName(QStringLiteral("QUANTIDADE")).setValue(20);
            itens.fieldByName(QStringLiteral("VALOR_UNITARIO")).setValue(38.5);
        }
        // With the commission edit shown, leaving the discount edit does not
        // advance: the key itself must.
        dialog->DBEdit1->show();
        // The edit is made visible and enabled first, because a hidden or disabled widget cannot
        // take the focus that the simulated keys need.
        DBEdit &desconto = *dialog->DBEdit5;
        desconto.show();
        desconto.setEnabled(true);
        dialog->Codigo_Produto->setEnabled(true);
        dialog->setActiveControl(&desconto);
        QTest::keyClicks(&desconto, QStringLiteral("10"));
        QTest::keyClick(&desconto, Qt::Key_Return);
        // State and product are recorded before "Sair", which ends the edit and would hide what
        // the key alone caused.
        stillOpen = dialog->isVisible();
        after = itens.state();
        productAfter = itens.fieldByName(QStringLiteral("CODIGO_PRODUTO")).asString();
        // If Enter had closed the dialog, clicking here would act on a closed window; stillOpen
        // reports that case below.
        if (dialog->isVisible())
            dialog->B_Sair->click();
    });
    OrderDialogs::itemDialog()(owner, newItem ? OrderDialogs::ItemAction::New : OrderDialogs::ItemAction::Change);
    QTRY_VERIFY(!step);
    // Uninstalled before the checks, because a failing check returns from the function at once and
    // would leave the entry installed for the next row.
    OrderDialogs::itemDialog().uninstall();
    QVERIFY(stillOpen);
    if (newItem) {
        QCOMPARE(after, DatasetState::Insert);
        QCOMPARE(productAfter, QString());
    } else {
        QCOMPARE(after, DatasetState::Edit);
        // The changed item is still the current one, in edit state with its product; Enter started
        // no new row.
        QCOMPARE(productAfter, QStringLiteral("1005"));
    }
    // Read from the database, so for the changed item the typed 10 must not appear: its discount
    // is still 0.
    QCOMPARE(scalar(QStringLiteral("SELECT string_agg(trim_scale(quantidade) || ' ' || trim_scale(coalesce(desconto, 0)) || ' ' "
                                   "|| coalesce(trim_scale(valor_total)::text, '-'), ', ' ORDER BY sequencial_item_pedido) "
                                   "FROM kovra_ven.item_pedido WHERE sequencial_pedido = %1")
                        .arg(m_key)),
             stored);
}

// Supplies main() and the application object. The moc output is included below because the
// Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestItemReferences)
#include "tst_itemreferences.moc"
