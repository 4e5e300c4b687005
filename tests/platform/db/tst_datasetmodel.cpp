// The grid model over a data source: it shows the dataset without copying
// it, follows its changes and keeps the view's current row and the cursor in step.

#include "DbFixture.h"
#include "platform/core/Errors.h"
#include "platform/db/DataEvent.h"
#include "platform/db/DataSource.h"
#include "platform/db/DatasetModel.h"
#include "platform/db/Query.h"

#include <QAbstractItemModelTester>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QTest>

// Checks that a DatasetModel presents the records of a Query as a Qt table and stays in step with
// it both ways. Qt Test runs init before each test, and before each data row, and cleanup after
// it, so the tests share only the fixture members, rebuilt every time. The query is left closed by
// init, because some tests must install an event handler or a spy before they open it. Changes
// made on the query reach the model through the DataSource and show up as model signals; changes
// made through the model or a selection are read back from the query.
class TestDatasetModel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void showsVisibleFields();
    void chosenColumns();
    void layoutChangesOfAnOpenDataset_data();
    void layoutChangesOfAnOpenDataset();
    void layoutChangesOfTheAfterOpenEvent_data();
    void layoutChangesOfTheAfterOpenEvent();
    void followsEditsInsertsDeletesAndReopen();
    void editsThroughTheModel();
    void cursorAndViewInStep();
    void refusalsNeverReachQt();
    void anotherDataSource();

private:
    std::unique_ptr<DbFixture> m_fx;
    std::unique_ptr<Query> m_q;
    std::unique_ptr<DataSource> m_ds;
    std::unique_ptr<DatasetModel> m_model;
};

void TestDatasetModel::init()
{
    m_fx = std::make_unique<DbFixture>();
    // A failed check returns from init at this point, and Qt Test then skips the test function,
    // which would otherwise use null pointers.
    QVERIFY2(m_fx->error().isEmpty(), qPrintable(m_fx->error()));
    m_q = std::make_unique<Query>(QStringLiteral("Data_Base"));
    // The fixed order gives every test the same record numbers, and the select list gives the
    // column indexes: DESCRICAO is 1 and VALOR is 2 while CODIGO_LINHA is visible, one less when
    // it is hidden.
    m_q->sql().setText(QStringLiteral("SELECT CODIGO_LINHA, DESCRICAO, VALOR, DATA_CADASTRO FROM KOVRA.TST_LINHA "
                                      "ORDER BY CODIGO_LINHA"));
    // Posted edits and deletes stay pending in the query, which is what lets a test take them back
    // with cancelUpdates.
    m_q->setCachedUpdates(true);
    m_ds = std::make_unique<DataSource>(m_q.get());
    m_model = std::make_unique<DatasetModel>(m_ds.get());
    // The tester watches the model's signals and answers during every test and reports an
    // inconsistency as a test failure. Being a child of the model, it is deleted with it.
    new QAbstractItemModelTester(m_model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest, m_model.get());
}

void TestDatasetModel::cleanup()
{
    // Reverse order of init: the model holds on to the source and the source to the query by plain
    // pointer, so each user goes before what it uses.
    m_model.reset();
    m_ds.reset();
    m_q.reset();
    m_fx.reset();
}

void TestDatasetModel::showsVisibleFields()
{
    QCOMPARE(m_model->rowCount(), 0);
    // The handler runs inside open, once the fields exist. Hiding the first field moves the others
    // down: DESCRICAO becomes column 0, VALOR 1 and DATA_CADASTRO 2.
    m_q->afterOpen = [](Query &q) {
        q.fieldByName(QStringLiteral("VALOR")).setDisplayFormat(QStringLiteral("#,##0.00"));
        q.fieldByName(QStringLiteral("DESCRICAO")).setDisplayLabel(QStringLiteral("Linha"));
        q.fieldByName(QStringLiteral("CODIGO_LINHA")).setVisible(false);
    };
    m_q->open();
    QCOMPARE(m_model->rowCount(), 3);
    QCOMPARE(m_model->columnCount(), 3);
    QCOMPARE(m_model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Linha"));
    QCOMPARE(m_model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("VALOR"));
    QCOMPARE(m_model->data(m_model->index(1, 0)).toString(), QStringLiteral("Suínos"));
    QCOMPARE(m_model->data(m_model->index(1, 1)).toString(), QStringLiteral("20,25"));
    // The edit role gives the number itself, while the display role gives text shaped by the
    // field's format.
    QCOMPARE(m_model->data(m_model->index(1, 1), Qt::EditRole).toDouble(), 20.25);
    QCOMPARE(m_model->data(m_model->index(0, 2)).toString(), QStringLiteral("10/01/2024 08:30:00"));
    QCOMPARE(m_model->data(m_model->index(2, 1)).toString(), QString());
    // The model reads what the dataset holds now: nothing is copied.
    m_q->setRecNo(2);
    // Record numbers start at 1 and model rows at 0, so record 2 is row 1. The new value is never
    // posted, yet the model already shows it.
    m_q->edit();
    m_q->fieldByName(QStringLiteral("VALOR")).setAsFloat(1500);
    QCOMPARE(m_model->data(m_model->index(1, 1)).toString(), QStringLiteral("1.500,00"));
}

void TestDatasetModel::chosenColumns()
{
    m_q->open();
    // The list sets the column order, names match in any letter case, and a name without a field
    // is dropped: three names give two columns, with CODIGO_LINHA second.
    m_model->setColumns({QStringLiteral("valor"), QStringLiteral("CODIGO_LINHA"), QStringLiteral("NADA")});
    QCOMPARE(m_model->columnCount(), 2);
    QCOMPARE(m_model->fieldAt(0)->name(), QStringLiteral("VALOR"));
    QCOMPARE(m_model->data(m_model->index(0, 1)).toString(), QStringLiteral("1"));
}

void TestDatasetModel::layoutChangesOfAnOpenDataset_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QString>("header");    // of the VALOR column
    QTest::addColumn<QString>("text");      // VALOR of the second record
    QTest::addColumn<bool>("reset");        // the views lay themselves out again

    QTest::newRow("a format shows at once, same cells") << "format" << 4 << "VALOR" << "20,250" << false;
    QTest::newRow("a caption shows at once, same cells") << "label" << 4 << "Valor R$" << "20,25" << false;
    // Hiding a field changes the number of columns, so this row expects a reset, where the other
    // two expect only redraw signals.
    QTest::newRow("a hidden field leaves the columns") << "hide" << 3 << "VALOR" << "20,25" << true;
}

void TestDatasetModel::layoutChangesOfAnOpenDataset()
{
    QFETCH(QString, change);
    QFETCH(int, columns);
    QFETCH(QString, header);
    QFETCH(QString, text);
    QFETCH(bool, reset);

    m_q->open();
    // The spies start after the open, so its own reset is not counted.
    QSignalSpy resets(m_model.get(), &QAbstractItemModel::modelReset);
    QSignalSpy headers(m_model.get(), &QAbstractItemModel::headerDataChanged);
    QSignalSpy cells(m_model.get(), &QAbstractItemModel::dataChanged);
    if (change == QLatin1String("format"))
        m_q->fieldByName(QStringLiteral("VALOR")).setDisplayFormat(QStringLiteral("#,##0.000"));
    else if (change == QLatin1String("label"))
        m_q->fieldByName(QStringLiteral("VALOR")).setDisplayLabel(QStringLiteral("Valor R$"));
    else
        m_q->fieldByName(QStringLiteral("CODIGO_LINHA")).setVisible(false);

    QCOMPARE(m_model->columnCount(), columns);
    // VALOR is always the last column but one: index 2 of four columns, or index 1 of three once
    // CODIGO_LINHA is hidden.
    const int valor = columns - 2;
    QCOMPARE(m_model->headerData(valor, Qt::Horizontal).toString(), header);
    QCOMPARE(m_model->data(m_model->index(1, valor)).toString(), text);
    QCOMPARE(resets.count(), reset ? 1 : 0);
    if (!reset) {
        // The views are told what to draw again: every header and every cell.
        QCOMPARE(headers.count(), 1);
        // Argument 2 of headerDataChanged is the last section, and argument 1 of dataChanged below
        // is the bottom right cell, so both ranges must reach the last column.
        QCOMPARE(headers.at(0).at(2).toInt(), columns - 1);
        QCOMPARE(cells.count(), 1);
        QCOMPARE(cells.at(0).at(1).value<QModelIndex>(), m_model->index(2, columns - 1));
    }
}

void TestDatasetModel::layoutChangesOfTheAfterOpenEvent_data()
{
    QTest::addColumn<QStringList>("changes"); // made by the after-open event, in order
    QTest::addColumn<int>("columns");
    QTest::addColumn<QString>("text");        // VALOR of the second record
    QTest::addColumn<int>("resets");          // the open's own, and one for a hidden field
    QTest::addColumn<QString>("told");        // the field the one layout event names ("" for all)

    QTest::newRow("one format names its field") << QStringList{"format"} << 4 << "20,250" << 1 << "VALOR";
    QTest::newRow("the same field twice") << QStringList{"format", "format"} << 4 << "20,250" << 1 << "VALOR";
    // Changes to different fields are merged into one event that names no field, while repeated
    // changes to a single field still name it.
    QTest::newRow("formats and captions of several fields")
        << QStringList{"format", "label", "date"} << 4 << "20,250" << 1 << "";
    QTest::newRow("a hidden field among them") << QStringList{"format", "hide"} << 3 << "20,250" << 2 << "";
    // The handler throws after setting the format, and the layout event must still be sent.
    QTest::newRow("the event fails after a format") << QStringList{"format", "fail"} << 4 << "20,250" << 1 << "VALOR";
    QTest::newRow("the event reopens on other columns")
        << QStringList{"format", "reopen"} << 2 << "" << 3 << "";
}

void TestDatasetModel::layoutChangesOfTheAfterOpenEvent()
{
    QFETCH(QStringList, changes);
    QFETCH(int, columns);
    QFETCH(QString, text);
    QFETCH(int, resets);
    QFETCH(QString, told);

    // Screens set their formats and captions in the after-open event: the
    // views take them all at once, when the event ends.
    m_q->afterOpen = [changes](Query &q) {
        for (const QString &change : changes) {
            if (change == QLatin1String("format"))
                q.fieldByName(QStringLiteral("VALOR")).setDisplayFormat(QStringLiteral("#,##0.000"));
            else if (change == QLatin1String("label"))
                q.fieldByName(QStringLiteral("DESCRICAO")).setDisplayLabel(QStringLiteral("Linha"));
            else if (change == QLatin1String("date"))
                q.fieldByName(QStringLiteral("DATA_CADASTRO")).setDisplayFormat(QStringLiteral("dd/mm/yyyy"));
            else if (change == QLatin1String("hide"))
                q.fieldByName(QStringLiteral("CODIGO_LINHA")).setVisible(false);
            else if (change == QLatin1String("fail"))
                throw Error(QStringLiteral("recusado"));
            else if (change == QLatin1String("reopen")) {
                q.afterOpen = nullptr;
                // This statement yields two columns and no VALOR, hence the column count of 2 and
                // the empty text in its data row.
                q.sql().setText(QStringLiteral("SELECT CODIGO_ITEM, DESCRICAO FROM KOVRA.TST_ITEM ORDER BY CODIGO_ITEM"));
                q.open();
            }
        }
    };
    QSignalSpy resetSpy(m_model.get(), &QAbstractItemModel::modelReset);
    QSignalSpy headers(m_model.get(), &QAbstractItemModel::headerDataChanged);
    QSignalSpy cells(m_model.get(), &QAbstractItemModel::dataChanged);
    QList<const Field *> layoutEvents;
    m_ds->addListener([&layoutEvents](const DataEvent &e) {
        if (e.kind == DataEvent::Kind::LayoutChanged)
            layoutEvents << e.field;
    });
    bool failed = false;
    // The handler's Error comes out of open. It is caught here because the checks below also apply
    // to that case: the dataset stays open and shows the new format.
    try {
        m_q->open();
    } catch (const Error &) {
        failed = true;
    }
    QCOMPARE(failed, changes.contains(QStringLiteral("fail")));

    QCOMPARE(layoutEvents.size(), 1);
    QCOMPARE(layoutEvents.at(0), told.isEmpty() ? nullptr : m_q->findField(told));
    QCOMPARE(m_model->columnCount(), columns);
    QCOMPARE(resetSpy.count(), resets);
    if (!text.isEmpty())
        QCOMPARE(m_model->data(m_model->index(1, columns - 2)).toString(), text);
    // The rows that hide a field or reopen go through further resets, so their redraw signals are
    // not counted.
    if (resets == 1) {
        // One redraw of every header and cell, after the open's reset.
        QCOMPARE(headers.count(), 1);
        QCOMPARE(cells.count(), 1);
    }
    if (changes.contains(QStringLiteral("label")))
        QCOMPARE(m_model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Linha"));

    // Once the event is over, a change is told at once, as always.
    m_q->fieldByName(QStringLiteral("DESCRICAO")).setDisplayLabel(QStringLiteral("Outra"));
    // This also covers the handler that threw: the holding back of events must end there too, or
    // the second one would not arrive.
    QCOMPARE(layoutEvents.size(), 2);
    QCOMPARE(layoutEvents.at(1), m_q->findField(QStringLiteral("DESCRICAO")));
}

void TestDatasetModel::followsEditsInsertsDeletesAndReopen()
{
    m_q->open();
    QSignalSpy changed(m_model.get(), &QAbstractItemModel::dataChanged);
    QSignalSpy inserted(m_model.get(), &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(m_model.get(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(m_model.get(), &QAbstractItemModel::modelReset);

    m_q->edit();
    m_q->fieldByName(QStringLiteral("DESCRICAO")).setAsString(QStringLiteral("Bois"));
    // One signal comes from setting the value, before any post; entering edit mode adds none.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).value<QModelIndex>().row(), 0);
    m_q->post();

    m_q->setRecNo(2);
    // The new record goes in before the current one: with record 2 current it takes row 1, and
    // Suínos moves to row 2 until the cancel.
    m_q->insert();
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(inserted.at(0).at(1).toInt(), 1);
    QCOMPARE(m_model->rowCount(), 4);
    m_q->fieldByName(QStringLiteral("DESCRICAO")).setAsString(QStringLiteral("Nova"));
    QCOMPARE(m_model->data(m_model->index(1, 1)).toString(), QStringLiteral("Nova"));
    m_q->cancel();
    QCOMPARE(removed.count(), 1);
    QCOMPARE(m_model->rowCount(), 3);
    QCOMPARE(m_model->data(m_model->index(1, 1)).toString(), QStringLiteral("Suínos"));

    // After the cancel Suínos is current again, so it is the record deleted and Aves moves up to
    // row 1.
    m_q->deleteRecord();
    QCOMPARE(removed.count(), 2);
    QCOMPARE(m_model->rowCount(), 2);
    QCOMPARE(m_model->data(m_model->index(1, 1)).toString(), QStringLiteral("Aves"));

    m_q->cancelUpdates();
    QCOMPARE(m_model->rowCount(), 3);
    // Counting from here leaves out any reset made earlier; the close and the open then add two in
    // total.
    const int resets = int(reset.count());
    m_q->close();
    QCOMPARE(m_model->rowCount(), 0);
    m_q->open();
    QCOMPARE(m_model->rowCount(), 3);
    QCOMPARE(reset.count(), resets + 2);
    // The posted "Bois" was only a pending update, so cancelUpdates dropped it and the reopened
    // query shows the stored text.
    QCOMPARE(m_model->data(m_model->index(0, 1)).toString(), QStringLiteral("Bovinos"));
}

void TestDatasetModel::editsThroughTheModel()
{
    m_q->open();
    QVERIFY(m_model->flags(m_model->index(0, 2)) & Qt::ItemIsEditable);
    // Writing to a row that is not current moves the cursor there and starts the edit; the text is
    // read with a decimal comma, giving 3.75. Posting is left to the caller.
    QVERIFY(m_model->setData(m_model->index(1, 2), QStringLiteral("3,75")));
    QCOMPARE(m_q->state(), DatasetState::Edit);
    QCOMPARE(m_q->recNo(), 2);
    QCOMPARE(m_q->fieldByName(QStringLiteral("VALOR")).asFloat(), 3.75);
    // Text that is no number makes setData return false instead of throwing.
    QVERIFY(!m_model->setData(m_model->index(1, 2), QStringLiteral("três")));
    m_q->post();

    m_q->fieldByName(QStringLiteral("DESCRICAO")).setReadOnly(true);
    QVERIFY(!(m_model->flags(m_model->index(0, 1)) & Qt::ItemIsEditable));
    // Without auto edit the model may not start an edit by itself, so the write is refused and the
    // dataset stays in Browse.
    m_ds->setAutoEdit(false);
    QVERIFY(!m_model->setData(m_model->index(0, 2), 1.0));
    QCOMPARE(m_q->state(), DatasetState::Browse);
}

void TestDatasetModel::cursorAndViewInStep()
{
    m_q->open();
    QItemSelectionModel selection(m_model.get());
    m_model->bindSelectionModel(&selection);
    // Binding alone already puts the view on the dataset's current record, before any move.
    QCOMPARE(selection.currentIndex().row(), 0);
    QSignalSpy current(m_model.get(), &DatasetModel::currentRowChanged);

    m_q->last();
    QCOMPARE(selection.currentIndex().row(), 2);
    QCOMPARE(current.last().at(0).toInt(), 2);

    // Now the other direction: choosing row 1 in the view moves the dataset to record 2.
    selection.setCurrentIndex(m_model->index(1, 0), QItemSelectionModel::ClearAndSelect);
    QCOMPARE(m_q->recNo(), 2);
    QCOMPARE(m_q->fieldByName(QStringLiteral("DESCRICAO")).asString(), QStringLiteral("Suínos"));
}

void TestDatasetModel::refusalsNeverReachQt()
{
    m_q->open();
    QItemSelectionModel selection(m_model.get());
    m_model->bindSelectionModel(&selection);
    QStringList caught;
    // The handler receives what the dataset threw during a view's action, since an exception must
    // not travel through Qt's signal delivery. Rethrowing it is the way to get its type and
    // message back.
    m_model->setExceptionHandler([&](std::exception_ptr e) {
        try {
            std::rethrow_exception(e);
        } catch (const Error &error) {
            caught << error.message();
        }
    });
    m_q->beforeScroll = [](Query &) { throw Error(QStringLiteral("Salve o registro antes")); };
    selection.setCurrentIndex(m_model->index(2, 0), QItemSelectionModel::ClearAndSelect);
    QCOMPARE(caught, QStringList{QStringLiteral("Salve o registro antes")});
    QCOMPARE(m_q->recNo(), 1);
    // The refused move is undone in the view as well: it returns to row 0, matching record 1.
    QCOMPARE(selection.currentIndex().row(), 0);
}

void TestDatasetModel::anotherDataSource()
{
    m_q->open();
    QItemSelectionModel selection(m_model.get());
    m_model->bindSelectionModel(&selection);
    m_model->setColumns({QStringLiteral("DESCRICAO")});
    auto other = std::make_unique<Query>(QStringLiteral("Data_Base"));
    other->sql().setText(QStringLiteral("SELECT DESCRICAO FROM KOVRA.TST_ITEM ORDER BY CODIGO_ITEM"));
    auto otherSource = std::make_unique<DataSource>(other.get());
    other->open();
    // The cursor is moved before the model knows this source, so the switch itself must bring the
    // view to row 2. The chosen DESCRICAO column carries over to the new dataset.
    other->setRecNo(3);

    m_model->setDataSource(otherSource.get());
    QCOMPARE(m_model->rowCount(), 4);
    QCOMPARE(m_model->data(m_model->index(0, 0)).toString(), QStringLiteral("Picanha"));
    QCOMPARE(selection.currentIndex().row(), 2);

    // The first dataset no longer reaches the model, even when it goes away.
    QSignalSpy reset(m_model.get(), &QAbstractItemModel::modelReset);
    // Closing a dataset resets a model that still follows it, so a count of zero shows that the
    // model has let go.
    m_q->close();
    m_ds.reset();
    m_q.reset();
    QCOMPARE(reset.count(), 0);
    other->next();
    QCOMPARE(m_model->currentRow(), 3);
    QCOMPARE(selection.currentIndex().row(), 3);

    // A null source is accepted: the model becomes empty and reports -1 as its current row.
    m_model->setDataSource(nullptr);
    QCOMPARE(m_model->rowCount(), 0);
    QCOMPARE(m_model->currentRow(), -1);
}

// No GUI application is needed, as the selection model belongs to Qt Core. The moc output is
// included below because the Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(TestDatasetModel)
#include "tst_datasetmodel.moc"
