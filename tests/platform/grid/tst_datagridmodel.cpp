// The data grid's model on its own, without any widget (not even an
// application that could show one): what each cell shows, by the column's
// mask or the field's format, its value and alignment, the captions, and
// which cells it lets a view edit.

#include "GridFixture.h"
#include "platform/ui/DataGridModel.h"

#include <QAbstractItemModelTester>
#include <QTest>

// QTest::addColumn and QVariant::value take only types known to the meta-type system, and the
// table below has two columns of this flags type.
Q_DECLARE_METATYPE(Qt::Alignment)

namespace {

// The defaults declare nothing: an empty mask and an alignment of zero leave both to the model, so
// a row that passes them tests what the model picks by itself. The caption is not set here;
// captions() fills it in on the one column that needs it.
DataGridModel::Column column(const QString &fieldName, const QString &mask = QString(),
                             Qt::Alignment alignment = {}, bool checkBox = false)
{
    DataGridModel::Column c;
    c.fieldName = fieldName;
    c.displayMask = mask;
    c.alignment = alignment;
    c.checkBox = checkBox;
    return c;
}

// Both flags are spelled out because the comparison is exact: a model that answered AlignRight
// without the vertical part would fail.
const Qt::Alignment Left = Qt::AlignLeft | Qt::AlignVCenter;
const Qt::Alignment Right = Qt::AlignRight | Qt::AlignVCenter;

} // namespace

// The tests share one chain, fixture, query, source and model, built anew by init() for each test
// function and each data row. The query is handed over closed, so a test can declare columns
// before the fields exist and opens it when it is ready.
class TestDataGridModel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void presentsValuesWithMasksAndAlignment_data();
    void presentsValuesWithMasksAndAlignment();
    void captions();
    void readOnlyRefusesEditsWithOrWithoutDeclaredColumns();

private:
    // Declared in the order they depend on one another: the source is given a plain pointer to the
    // query and the model one to the source, so none may be destroyed before those that follow it.
    std::unique_ptr<GridFixture> m_fx;
    std::unique_ptr<Query> m_orders;
    std::unique_ptr<DataSource> m_source;
    std::unique_ptr<DataGridModel> m_model;
};

void TestDataGridModel::init()
{
    m_fx = std::make_unique<GridFixture>();
    QVERIFY2(m_fx->error().isEmpty(), qPrintable(m_fx->error()));
    m_orders = GridFixture::query(GridFixture::ordersSql());
    m_source = std::make_unique<DataSource>(m_orders.get());
    m_model = std::make_unique<DataGridModel>(m_source.get());
    // The tester checks the model's signals and indexes during whatever the test does and reports
    // a breach as a test failure. As a child of the model it is deleted with it.
    new QAbstractItemModelTester(m_model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest, m_model.get());
}

void TestDataGridModel::cleanup()
{
    // Taken down in reverse of init(), so the model still has its source, and the source its
    // query, while each is being destroyed.
    m_model.reset();
    m_source.reset();
    m_orders.reset();
    m_fx.reset();
}

void TestDataGridModel::presentsValuesWithMasksAndAlignment_data()
{
    QTest::addColumn<QString>("fieldName");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<Qt::Alignment>("alignment"); // the column's own
    QTest::addColumn<bool>("checkBox");
    QTest::addColumn<QString>("fieldFormat");     // the field's display format
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<Qt::Alignment>("shownAlignment");

    // Stands for "no value" in the rows below; the test asks the edit value for isNull() there
    // instead of comparing it.
    const QVariant null;
    QTest::newRow("money by the column's mask, to the right")
        << "VALOR" << ",0.00" << Qt::Alignment() << false << "" << 0 << "15.000,00" << QVariant(15000.0) << Right;
    // The field's own format would give "4200,5"; the thousands separator and the second decimal
    // in the expected text can only come from the column's mask.
    QTest::newRow("the column's mask wins over the field's format")
        << "VALOR" << ",0.00" << Qt::Alignment() << false << "0.0" << 1 << "4.200,50" << QVariant(4200.5) << Right;
    // The zeros pad the text alone, 1001 to "001001"; the edit role still gives the number 1001.
    QTest::newRow("without a mask, the field's format")
        << "NUMERO_PEDIDO" << "" << Qt::Alignment() << false << "000000" << 0 << "001001" << QVariant(1001.0)
        << Right;
    QTest::newRow("thousands and three decimals")
        << "PESO" << ",0.000" << Qt::Alignment() << false << "" << 0 << "1.250,500" << QVariant(1250.5) << Right;
    QTest::newRow("null: no text, still to the right")
        << "PESO" << ",0.000" << Qt::Alignment() << false << "" << 2 << "" << null << Right;
    QTest::newRow("date by the column's mask, to the left")
        << "DATA_ENTREGA" << "dd/mm/yyyy" << Qt::Alignment() << false << "" << 1 << "11/03/2024"
        << QVariant(QDateTime(QDate(2024, 3, 11), QTime(14, 30))) << Left;
    // With neither a mask nor a format the text goes down to the seconds, though the expected
    // value was built without any.
    QTest::newRow("date and time without a mask")
        << "DATA_ENTREGA" << "" << Qt::Alignment() << false << "" << 1 << "11/03/2024 14:30:00"
        << QVariant(QDateTime(QDate(2024, 3, 11), QTime(14, 30))) << Left;
    QTest::newRow("text to the left") << "CLIENTE" << "" << Qt::Alignment() << false << "" << 2
                                      << "Açougue Central" << QVariant(QStringLiteral("Açougue Central")) << Left;
    // The column gives only a horizontal flag, so the model has to add AlignVCenter for the result
    // to equal Right.
    QTest::newRow("the column's alignment, centred vertically")
        << "CLIENTE" << "" << Qt::Alignment(Qt::AlignRight) << false << "" << 0 << "Frigorífico Sul"
        << QVariant(QStringLiteral("Frigorífico Sul")) << Right;
    // AlignTop is already a vertical choice, so nothing may be added to it; adding AlignVCenter
    // would make the flags differ.
    QTest::newRow("the column's vertical alignment kept")
        << "VALOR" << ",0.00" << (Qt::AlignLeft | Qt::AlignTop) << false << "" << 2 << "980,00" << QVariant(980.0)
        << (Qt::AlignLeft | Qt::AlignTop);
    QTest::newRow("check box centred") << "SELECIONA" << "" << Qt::Alignment() << true << "" << 0 << "1"
                                       << QVariant(1.0) << Qt::Alignment(Qt::AlignCenter);
    // The numeric mask does not turn the cell to the right: with no field behind the column there
    // is no number to align, and the mask has nothing to format.
    QTest::newRow("a field the dataset lacks: empty, to the left")
        << "NAO_EXISTE" << ",0.00" << Qt::Alignment() << false << "" << 0 << "" << null << Left;
}

void TestDataGridModel::presentsValuesWithMasksAndAlignment()
{
    QFETCH(QString, fieldName);
    QFETCH(QString, mask);
    QFETCH(Qt::Alignment, alignment);
    QFETCH(bool, checkBox);
    QFETCH(QString, fieldFormat);
    QFETCH(int, row);
    QFETCH(QString, text);
    QFETCH(QVariant, value);
    QFETCH(Qt::Alignment, shownAlignment);

    // The column under test comes second, after one the other way round.
    m_model->setDeclaredColumns({column("CLIENTE", QString(), Qt::AlignRight), column(fieldName, mask, alignment, checkBox)});
    m_orders->open();
    // The format belongs to the field, so it is set after the opening. The row for the missing
    // field has no format and so never asks the dataset for that name.
    if (!fieldFormat.isEmpty())
        m_orders->fieldByName(fieldName).setDisplayFormat(fieldFormat);

    QCOMPARE(m_model->rowCount(), 3);
    QCOMPARE(m_model->columnCount(), 2);
    const QModelIndex cell = m_model->index(row, 1);
    QCOMPARE(m_model->data(cell).toString(), text);
    const QVariant edit = m_model->data(cell, Qt::EditRole);
    // A null variant may or may not carry a type, so only its being null is checked.
    if (value.isNull())
        QVERIFY(edit.isNull());
    else
        QCOMPARE(edit, value);
    QCOMPARE(m_model->data(cell, Qt::TextAlignmentRole).value<Qt::Alignment>(), shownAlignment);
    // The direct accessors must agree with the roles above, as callers can use either way to the
    // same cell.
    QCOMPARE(m_model->displayText(row, 1), text);
    QCOMPARE(m_model->alignment(1), shownAlignment);
}

void TestDataGridModel::captions()
{
    // The three columns take their captions from three places: the column itself, the field's
    // label, and, where the dataset has no such field, the field name.
    DataGridModel::Column valor = column("VALOR");
    valor.caption = QStringLiteral("Valor Total");
    m_model->setDeclaredColumns({valor, column("CLIENTE"), column("NAO_EXISTE")});
    auto header = [&](int section) { return m_model->headerData(section, Qt::Horizontal).toString(); };
    // While the dataset is closed the columns are there, named by their fields.
    QCOMPARE(m_model->columnCount(), 3);
    QCOMPARE(header(1), QStringLiteral("CLIENTE"));

    // The label is set while the dataset opens, after the columns were declared, so the header has
    // to read it from the field and not keep the name shown before.
    m_orders->afterOpen = [](Query &q) { q.fieldByName("CLIENTE").setDisplayLabel("Razão Social"); };
    m_orders->open();
    QCOMPARE((QStringList{header(0), header(1), header(2)}),
             (QStringList{"Valor Total", "Razão Social", "NAO_EXISTE"}));

    // Without declared columns: the visible fields under their labels.
    m_orders->fieldByName("SEQUENCIAL_PEDIDO").setVisible(false);
    // An empty list is the switch back to the dataset's own fields. With SEQUENCIAL_PEDIDO hidden,
    // NUMERO_PEDIDO moves to column 0 and CLIENTE to column 1, one column fewer than there are
    // fields.
    m_model->setDeclaredColumns({});
    QCOMPARE(m_model->columnCount(), m_orders->fieldCount() - 1);
    QCOMPARE(header(1), QStringLiteral("Razão Social"));
    QCOMPARE(m_model->fieldName(0), QStringLiteral("NUMERO_PEDIDO"));
}

void TestDataGridModel::readOnlyRefusesEditsWithOrWithoutDeclaredColumns()
{
    m_orders->open();
    for (const bool declared : {true, false}) {
        m_model->setDeclaredColumns(declared ? std::vector{column("NUMERO_PEDIDO"), column("CLIENTE")}
                                             : std::vector<DataGridModel::Column>{});
        // Without declared columns CLIENTE is the third field, after SEQUENCIAL_PEDIDO and
        // NUMERO_PEDIDO, hence 2. The next check guards this number against a change in the
        // fixture's statement.
        const QModelIndex cliente = m_model->index(0, declared ? 1 : 2);
        QCOMPARE(m_model->fieldAt(cliente.column())->name(), QStringLiteral("CLIENTE"));
        m_model->setReadOnly(true);
        QVERIFY(!(m_model->flags(cliente) & Qt::ItemIsEditable));
        QVERIFY(!m_model->setData(cliente, QStringLiteral("Outro")));
        // The refusal must come before the dataset is put into edit, or a read-only grid would
        // leave a record half open.
        QCOMPARE(m_orders->state(), DatasetState::Browse);
        QCOMPARE(m_orders->fieldByName("CLIENTE").asString(), QStringLiteral("Frigorífico Sul"));

        m_model->setReadOnly(false);
        QVERIFY(m_model->setData(cliente, QStringLiteral("Outro")));
        QCOMPARE(m_orders->fieldByName("CLIENTE").asString(), QStringLiteral("Outro"));
        // setData() wrote the field without posting; cancelling restores the client and the browse
        // state the second pass starts from.
        m_orders->cancel();
    }
}

QTEST_GUILESS_MAIN(TestDataGridModel)
#include "tst_datagridmodel.moc"
