// The delivery dates of a child-order distribution: numbered by date as each
// is written, the dates refused (missing, before the issue date, the same
// day twice within the showing), the 51st refused, the columns laid out anew
// on "&Confirma", and every other way out leaving nothing behind.

#include "DistributionFixture.h"

#include "order_dialogs/U_DigitacaoPedidoDetalheDistribuicaoFilho.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SpeedButton.h"

#include <QTest>

// The cases drive the delivery dates dialog as a user would, by clicking its buttons and posting
// rows to Q_Entregas, then compare the stored rows with what is expected. init() builds an order
// whose first item has a quantity of 4 in column 1, so a case can tell whether the old layout was
// kept or replaced. openDialog() shows the form over that order, addDate() and listed() write and
// read its dates, and dates() and m_order.row() look at the database after the form has closed.
// cleanup() drops form and database, so no case depends on another.
class TestEntregas : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void datesNumberedAndLaidOut();
    void refusedDates_data();
    void refusedDates();
    void deletingADateMovesTheNextOne();
    void fiftyDatesAtMost();
    void waysOutThatKeepNothing_data();
    void waysOutThatKeepNothing();

private:
    // The flag tells the dialog whether the order already has distributed quantities; with true,
    // "&Confirma" asks before clearing them.
    void openDialog(bool possuiDistribuicao = false);
    // Adds a date as the user does; returns the message shown, if any.
    QString addDate(const QDate &day);
    QStringList listed();
    // Counts the whole table without filtering by order, which works because init() opens the
    // order anew for each case.
    int dates() const
    {
        return m_order.fx->scalar(QStringLiteral("SELECT count(*) FROM kovra_ven.pedido_distrib_rede_entrega")).toInt();
    }

    DistributedOrder m_order;
    // Declared after m_order, so that C++ destroys the form before the database it works on.
    FormPtr<TF_DigitacaoPedidoDetalheDistribuicaoFilho> m_form;
};

void TestEntregas::init()
{
    const QString error = m_order.open(QStringLiteral("entregas_"));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // Columns 1 and 2 both go to client 1001, and the 4 lands in column 1 of the first item: its
    // row reads "1:1001:4 2:1001:".
    QCOMPARE(m_order.distribute({{1, 1001}, {2, 1001}}, {{1, QStringLiteral("4")}}), QString());
}

void TestEntregas::cleanup()
{
    // The form goes first because its queries still use the fixture's database.
    m_form.reset();
    m_order.fx.reset();
}

void TestEntregas::openDialog(bool possuiDistribuicao)
{
    m_form.reset(createForm<TF_DigitacaoPedidoDetalheDistribuicaoFilho>(nullptr, F_DigitacaoPedidoDetalheDistribuicaoFilho));
    m_form->SequencialPedidoOrigem = double(m_order.order);
    // This is the lower bound for the dates: 01/07/2025 itself is accepted, 30/06/2025 is refused.
    m_form->DataEmissaoPedidoOrigem = QDate(2025, 7, 1);
    m_form->CodigoClienteOrigem = 1001;
    m_form->NomeClienteOrigem = QStringLiteral("Rede Boa Compra Loja Centro Ltda");
    m_form->PossuiDistribuicao = possuiDistribuicao;
    m_form->show();
}

QString TestEntregas::addDate(const QDate &day)
{
    MessageScript script;
    m_form->B_Adiciona->click();
    // A message at this point means the click itself was refused, so there is no new row to fill
    // in or post.
    if (script.count())
        return script.last().text;
    Query &q = *m_form->Q_Entregas;
    // A null QDate gives an invalid date and time here, which is how the "no date" case leaves the
    // field without a value.
    q.fieldByName(QStringLiteral("DATA_ENTREGA")).setAsDateTime(day.startOfDay());
    try {
        q.post();
    } catch (const Abort &) {
        // A refused post leaves the row pending; cancelling it keeps it out of what listed() and
        // recordCount() see next.
        q.cancel();
    }
    // Lets events queued during the post run before the caller reads the rows.
    QCoreApplication::processEvents();
    return script.last().text;
}

QStringList TestEntregas::listed()
{
    QStringList rows;
    Query &q = *m_form->Q_Entregas;
    // Moves the dataset's cursor and leaves it past the last row, so a case that needs a
    // particular row must locate it afterwards.
    for (q.first(); !q.eof(); q.next())
        rows << q.fieldByName(QStringLiteral("ORDEM_ENTREGA")).asString() + QLatin1Char(' ')
                    + q.fieldByName(QStringLiteral("DATA_ENTREGA")).asDateTime().toString(QStringLiteral("dd/MM"));
    return rows;
}

void TestEntregas::datesNumberedAndLaidOut()
{
    openDialog();
    QCOMPARE(addDate(QDate(2025, 7, 10)), QString());
    QCOMPARE(addDate(QDate(2025, 7, 5)), QString());
    QCOMPARE(addDate(QDate(2025, 7, 20)), QString());
    // Posted as 10, 5 and 20 July: the 5th takes number 1 although it came second, and the 10th
    // moves to 2.
    QCOMPARE(listed(), QStringList({"1 05/07", "2 10/07", "3 20/07"}));
    QCOMPARE(m_form->Q_Entregas->fieldByName(QStringLiteral("NOME_CLIENTE")).asString(),
             QStringLiteral("Rede Boa Compra Loja Centro Ltda"));

    MessageScript script;
    m_form->B_Confirma->click();
    QCOMPARE(script.count(), 0); // nothing distributed yet: no question
    QVERIFY(!m_form->isVisible());
    QVERIFY(!m_order.fx->db().inTransaction());
    QCOMPARE(dates(), 3);
    // The two seeded columns become three, one per date, all for client 1001, and the 4 is gone.
    QCOMPARE(m_order.row(m_order.items.first()), QStringLiteral("1:1001: 2:1001: 3:1001:"));
    QCOMPARE(m_order.row(m_order.items.last()), QStringLiteral("1:1001: 2:1001: 3:1001:"));
}

void TestEntregas::refusedDates_data()
{
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QString>("message");
    // An empty message marks a date that must be accepted.
    QTest::newRow("the issue date") << QDate(2025, 7, 1) << "";
    QTest::newRow("the day before")
        << QDate(2025, 6, 30) << "Atenção! A Data de Entrega 30/06/2025 não pode ser menor que a data de Emissão 01/07/2025.";
    QTest::newRow("a day already added in this showing")
        << QDate(2025, 7, 8) << "Atenção! A Data de Entrega 08/07/2025 já foi cadastrada. Por favor verifique.";
    QTest::newRow("no date") << QDate() << "Atenção é obrigatório informar a Data de Entrega";
}

void TestEntregas::refusedDates()
{
    QFETCH(QDate, day);
    QFETCH(QString, message);
    openDialog();
    // The first date is what the duplicate case collides with; it also makes the expected count 2
    // after an accepted date and 1 after a refused one.
    QCOMPARE(addDate(QDate(2025, 7, 8)), QString());
    QCOMPARE(addDate(day), message);
    QCOMPARE(listed().size(), message.isEmpty() ? 2 : 1);
}

void TestEntregas::deletingADateMovesTheNextOne()
{
    QCOMPARE(m_order.fx->admin(QStringLiteral("INSERT INTO kovra_ven.pedido_distrib_rede_entrega VALUES "
                                              "(1, %1, DATE '2025-07-05'), (2, %1, DATE '2025-07-10'), (3, %1, DATE '2025-07-20')")
                                   .arg(m_order.order)),
             QString());
    openDialog(true);
    QVERIFY(m_form->Q_Entregas->locate(QStringLiteral("ORDEM_ENTREGA"), 2));
    MessageScript script;
    // Answers are queued before the clicks that use them; the last message is then the question
    // raised by "&Confirma".
    script.answer(ModalResult::Yes).answer(ModalResult::Yes);
    m_form->B_Exclui->click();
    // With the 10th deleted, the 20th drops from number 3 to 2, leaving no gap.
    QCOMPARE(listed(), QStringList({"1 05/07", "2 20/07"}));
    m_form->B_Confirma->click();
    QCOMPARE(script.last().text, QStringLiteral("O Pedido já possui quantidades distribução para algumas datas de entregas. "
                                                "Deseja prosseguir? \r\nEste processo irá limpar as quantidades anteriores."));
    QCOMPARE(m_order.row(m_order.items.first()), QStringLiteral("1:1001: 2:1001:"));
}

void TestEntregas::fiftyDatesAtMost()
{
    // The fifty dates run from 02/08 to 20/09/2025, so 2 July below is neither a duplicate nor
    // before the issue date, and the limit alone can refuse it.
    QCOMPARE(m_order.fx->admin(QStringLiteral("INSERT INTO kovra_ven.pedido_distrib_rede_entrega "
                                              "SELECT n, %1, DATE '2025-08-01' + n FROM generate_series(1, 50) n")
                                   .arg(m_order.order)),
             QString());
    openDialog();
    QCOMPARE(addDate(QDate(2025, 7, 2)), QStringLiteral("Atenção! É permitido gerar no máximo 50 entregas por pedido"));
    QCOMPARE(m_form->Q_Entregas->recordCount(), 50);
}

void TestEntregas::waysOutThatKeepNothing_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("Sair") << "sair";
    QTest::newRow("the window's close box") << "close";
    QTest::newRow("No to the question on distributed quantities") << "no";
}

void TestEntregas::waysOutThatKeepNothing()
{
    QFETCH(QString, way);
    // Only the "no" case needs the flag, since its way out is the question that "&Confirma" asks.
    openDialog(way == QLatin1String("no"));
    QCOMPARE(addDate(QDate(2025, 7, 9)), QString());
    // Shows that the date did reach the dataset, so the zero count further down means it was
    // discarded and not that it was never added.
    QCOMPARE(m_form->Q_Entregas->recordCount(), 1);
    MessageScript script;
    script.answer(ModalResult::No);
    if (way == QLatin1String("sair"))
        m_form->B_Sair->click();
    else if (way == QLatin1String("close"))
        m_form->close();
    else
        m_form->B_Confirma->click();
    QVERIFY(!m_form->isVisible());
    QVERIFY(!m_order.fx->db().inTransaction());
    QCOMPARE(dates(), 0);
    // The seeded columns and the 4 must survive, as the layout is replaced only by a completed
    // confirmation.
    QCOMPARE(m_order.row(m_order.items.first()), QStringLiteral("1:1001:4 2:1001:"));
}

QTEST_MAIN(TestEntregas)
#include "tst_entregas.moc"
