// Moving an order to another company of the user and undoing the move from
// the copy: the companies offered, the database's move, the undo that gives
// the first order its situation back, and the refusals that write nothing.

#include "OrderListFixture.h"

#include "tests/support/HostSessionFixture.h"
#include "tests/support/SeededOrder.h"

#include "order_dialogs/U_DigitacaoPedidoMover.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SpeedButton.h"

#include <QLabel>
#include <QTest>

// Drives the dialog in both directions against a real database. move() clicks through the dialog
// itself and then reads the orders back, while undo() lets the database function make the copy
// first, so that it tests only the way back. Each test function and each data row gets its own
// fixture and order from init(), so one row's changes to the registers or triggers never reach the
// next. Orders are compared through row(), and messages through a MessageScript set up before the
// click.
class TestMover : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void move();
    void undo_data();
    void undo();

private:
    void openDialog(qint64 order, bool undo);
    // Packs one order into a single comparable text: company, situation, company moved from,
    // situation before the move and a mark for cancelled. The coalesce calls matter because one
    // NULL would turn the whole SQL concatenation into NULL. The copy's "2|E|1|E|" reads as
    // company 2, situation E, come from company 1 where it was E, not cancelled.
    QString row(const QString &where) const
    {
        return m_fx->scalar(QStringLiteral("SELECT codigo_empresa || '|' || situacao || '|' || coalesce(codigo_empresa_movido::text, '') "
                                           "|| '|' || coalesce(situacao_movido, '') || '|' || "
                                           "CASE WHEN data_cancelamento IS NULL THEN '' ELSE 'cancelado' END "
                                           "FROM kovra_ven.pedido WHERE %1")
                                .arg(where))
            .toString();
    }

    std::unique_ptr<HostSessionFixture> m_fx;
    std::unique_ptr<SideOrderList> m_list;
    // Built on *m_list, so it has to go before the list does.
    std::unique_ptr<CurrentOrderList::Registration> m_registration;
    FormPtr<TF_DigitacaoPedidoMover> m_form;
    // The seeded order's sequencial_pedido; the tests also expect it as the order's number, in the
    // messages and in the copy's numero_pedido.
    qint64 m_order = 0;
};

void TestMover::init()
{
    m_fx = std::make_unique<HostSessionFixture>(QStringLiteral("mover_"), QStringLiteral("tests/support/seeded_order_registers.sql"));
    QVERIFY2(m_fx->error().isEmpty(), qPrintable(m_fx->error()));
    SeededOrder order(m_fx->test());
    // Situation E is what the copy must carry and what the undo must bring back; the single item
    // is the one undo() later counts on the copy.
    m_order = order.situacao('E').fechado(1).weightItem(QStringLiteral("100"), QStringLiteral("38.50")).write();
    QVERIFY2(order.error().isEmpty(), qPrintable(order.error()));
    // Company 2 is the user's, company 3 is not.
    QCOMPARE(m_fx->admin(QStringLiteral(
                 "INSERT INTO kovra_fis.empresa (codigo_empresa, razao_social, nome_fantasia, cnpj, uf) VALUES "
                 "(2, 'Frigorífico Filial Sul', 'Filial Sul', '11.222.333/0002-62', 'GO'), "
                 "(3, 'Frigorífico Alheio', 'Alheio', '99.222.333/0001-00', 'GO');"
                 "INSERT INTO kovra.usuario_empresa (username, codigo_empresa) VALUES ('VENDEDOR1', 2);"
                 "INSERT INTO kovra_ven.motivo_cancelamento VALUES (5, 'Teste');")),
             QString());
}

// Takes things down in the reverse of the order they were built: the dialog, the registration that
// refers to the list, the list, and the session last.
void TestMover::cleanup()
{
    m_form.reset();
    m_registration.reset();
    m_list.reset();
    m_fx.reset();
}

void TestMover::openDialog(qint64 order, bool undo)
{
    // Dropped before m_list is replaced, since it refers to the old list. Assigning a new
    // registration directly would also build it while the old one still stood.
    m_registration.reset();
    m_list = std::make_unique<SideOrderList>(order);
    m_registration = std::make_unique<CurrentOrderList::Registration>(*m_list);
    m_form.reset(createForm<TF_DigitacaoPedidoMover>(nullptr, F_DigitacaoPedidoMover));
    // Set between creation and show(), so the dialog knows its direction by the time it appears.
    m_form->vDesfazer = undo;
    m_form->show();
}

void TestMover::move()
{
    openDialog(m_order, false);
    QCOMPARE(m_form->Q_Empresa->recordCount(), 1); // neither the order's own company nor another user's
    // Nothing has been chosen by the test: the dialog puts the only company on offer in the combo
    // itself.
    QCOMPARE(m_form->ComboEmpresa->keyValue().toInt(), 2);
    QVERIFY(m_form->ComboEmpresa->isEnabled());
    QCOMPARE(m_form->lblCliente->text(), QStringLiteral("1001 - Boa Compra Centro"));
    QCOMPARE(m_form->lblTotalPedido->text(), QStringLiteral("1.234,56"));

    MessageScript script;
    // The answer has to be waiting before the click, because click() returns only after the
    // question has been answered.
    script.answer(ModalResult::No);
    m_form->B_Confirmar->click();
    QCOMPARE(script.last().text, QStringLiteral("O Pedido %1 será cancelado na Empresa 1 e será movido para a Empresa 2. "
                                                "Confirma a operação?")
                                     .arg(m_order));
    // After No the order is untouched (company 1, situation E, the other three parts empty) and
    // the dialog stays open for the second try.
    QCOMPARE(row(QStringLiteral("sequencial_pedido = %1").arg(m_order)), QStringLiteral("1|E|||"));
    QVERIFY(m_form->isVisible());

    script.answer(ModalResult::Yes);
    m_form->B_Confirmar->click();
    QCOMPARE(row(QStringLiteral("sequencial_pedido = %1").arg(m_order)), QStringLiteral("1|C|||cancelado"));
    // The copy keeps the order's number, so it is found by numero_pedido within company 2.
    QCOMPARE(row(QStringLiteral("codigo_empresa = 2 AND numero_pedido = %1").arg(m_order)), QStringLiteral("2|E|1|E|"));
    QVERIFY(!m_form->isVisible());
}

void TestMover::undo_data()
{
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<QString>("loadingList"); // the copy's SEQUENCIAL_ROMANEIO
    QTest::addColumn<bool>("failing");        // the server refuses the reactivation
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("undone");

    // An empty message means that the confirmation is the only message expected.
    QTest::newRow("undo") << true << "NULL" << false << "" << true;
    QTest::newRow("answered No") << false << "NULL" << false << "" << false;
    QTest::newRow("the copy is on a loading list")
        << true << "77" << false << "Atenção! O pedido %1 está adicionado ao Romaneio 77. Para que seja possível desfazer "
                                    "a transferência de empresa, remova o pedido da carga." << false;
    // The text raised by the trigger that undo() installs; it is searched for inside the shown
    // message.
    QTest::newRow("the database refuses part of it") << true << "NULL" << true << "reativação recusada" << false;
}

void TestMover::undo()
{
    QFETCH(bool, confirm);
    QFETCH(QString, loadingList);
    QFETCH(bool, failing);
    QFETCH(QString, message);
    QFETCH(bool, undone);

    // A cancellation reason is set on the first order so that the null check at the end proves the
    // undo cleared it, and not that it was empty all along.
    QCOMPARE(m_fx->admin(QStringLiteral("SELECT kovra_ven.pkg_pedido__mover_pedido_empresa(%1, 2);"
                                        "UPDATE kovra_ven.pedido SET sequencial_motivo_cancelamento = 5 WHERE sequencial_pedido = %1;")
                             .arg(m_order)),
             QString());
    const qint64 copy =
        m_fx->scalar(QStringLiteral("SELECT sequencial_pedido FROM kovra_ven.pedido WHERE codigo_empresa = 2")).toLongLong();
    // With the triggers off, PostgreSQL skips the foreign key checks too, so 77 needs no loading
    // list behind it. They are on again before the dialog runs.
    if (loadingList != QLatin1String("NULL"))
        QCOMPARE(m_fx->admin(QStringLiteral("ALTER TABLE kovra_ven.pedido DISABLE TRIGGER ALL;"
                                            "UPDATE kovra_ven.pedido SET sequencial_romaneio = %1 WHERE sequencial_pedido = %2;"
                                            "ALTER TABLE kovra_ven.pedido ENABLE TRIGGER ALL;")
                                 .arg(loadingList)
                                 .arg(copy)),
                 QString());
    // Installed after the move, whose own change from E to C it would have refused. Deletes do not
    // fire it, so the counts below also show that a deletion of the copy in the same undo did not
    // stick.
    if (failing)
        QCOMPARE(m_fx->admin(QStringLiteral(
                     "CREATE FUNCTION kovra_ven.recusa_reativacao() RETURNS trigger LANGUAGE plpgsql AS $$\n"
                     "BEGIN IF NEW.situacao <> OLD.situacao THEN RAISE EXCEPTION 'reativação recusada'; END IF;\n"
                     "RETURN NEW; END; $$;\n"
                     "CREATE TRIGGER recusa_reativacao BEFORE UPDATE ON kovra_ven.pedido\n"
                     "  FOR EACH ROW EXECUTE FUNCTION kovra_ven.recusa_reativacao();")),
                 QString());
    openDialog(copy, true);
    QCOMPARE(m_form->ComboEmpresa->keyValue().toInt(), 1);
    QVERIFY(!m_form->ComboEmpresa->isEnabled());

    MessageScript script;
    script.answer(confirm ? ModalResult::Yes : ModalResult::No);
    m_form->B_Confirmar->click();
    // The first message, not the last, since a refusal adds another after the confirmation.
    QCOMPARE(script.shown().first().text, QStringLiteral("O Pedido %1 será excluído na Empresa 2 e será reativado para a "
                                                         "Empresa 1. Confirma a operação?")
                                              .arg(m_order));
    if (message.isEmpty())
        QCOMPARE(script.count(), 1);
    else
        QVERIFY2(script.last().text.contains(message.arg(m_order)), qPrintable(script.last().text));

    const int copies = m_fx->scalar(QStringLiteral("SELECT count(*) FROM kovra_ven.pedido WHERE sequencial_pedido = %1").arg(copy)).toInt();
    const int copyItems =
        m_fx->scalar(QStringLiteral("SELECT count(*) FROM kovra_ven.item_pedido WHERE sequencial_pedido = %1").arg(copy)).toInt();
    if (undone) {
        // Neither count can be negative, so a sum of 0 means both the copy and its items are gone.
        QCOMPARE(copies + copyItems, 0);
        // The first order's situation as it was, its cancellation cleared.
        QCOMPARE(row(QStringLiteral("sequencial_pedido = %1").arg(m_order)), QStringLiteral("1|E|||"));
        QVERIFY(m_fx->scalar(QStringLiteral("SELECT sequencial_motivo_cancelamento FROM kovra_ven.pedido WHERE sequencial_pedido = %1")
                                 .arg(m_order))
                    .isNull());
        QVERIFY(!m_form->isVisible());
    } else {
        QCOMPARE(copies, 1);
        QCOMPARE(copyItems, 1);
        QCOMPARE(row(QStringLiteral("sequencial_pedido = %1").arg(m_order)), QStringLiteral("1|C|||cancelado"));
        QVERIFY(m_form->isVisible());
    }
    // Holds for every row: done, answered No or refused by the server, the dialog leaves no
    // transaction open.
    QVERIFY(!m_fx->db().inTransaction());
}

QTEST_MAIN(TestMover)
#include "tst_mover.moc"
