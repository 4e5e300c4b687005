// The pick dialog of the sales summary: the product lines, the order
// categories of the operation kind and the sales groups not chosen yet; the
// choice written into the summary in the grid's order; the title sort.

#include "SummaryDriver.h"
#include "SummaryFixture.h"

#include "tests/support/ModalSteps.h"

#include "sales_summary/U_ResumoVendasLinhaProdutoConsultaLinha.h"

#include "framework/FuncoesBanco.h"
#include "platform/db/DataSource.h"
#include "platform/db/DatasetModel.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>
#include <QTest>

namespace {

// Chooses which button of the summary opens the dialog. The test table of titleSort carries it as
// an int, and the test casts it back.
enum Kind { LineKind, CategoryKind, GroupKind };

// Filled while the dialog is open, so its members stay empty if the dialog never shows.
struct PickResult
{
    QStringList captions; // of the visible columns
    QList<int> codes;     // first column, in the grid's order
    QString caption;      // the dialog's
};

// Reads the rows by number in the query's present order, so a list taken after a title sort shows
// the new order.
QList<int> firstColumn(const Query &q)
{
    QList<int> codes;
    for (int row = 0; row < q.recordCount(); ++row)
        codes << q.valueAt(row, 0).toInt();
    return codes;
}

// Opens the pick dialog of kind from the summary, chooses the rows whose
// first column is in chosen (all of them with "Selecionar Tudo" when
// chosen is {-1}) and confirms.
PickResult pick(TF_ResumoVendasLinhaProduto &summary, Kind kind, const QList<int> &chosen)
{
    PickResult result;
    // The step has to be in place before the button is clicked below: it works on the open dialog,
    // and the caller needs its result as soon as the click is over.
    whenVisible(QStringLiteral("F_ResumoVendasLinhaProdutoConsultaLinha"), [&](QWidget *w) {
        auto *dialog = static_cast<TF_ResumoVendasLinhaProdutoConsultaLinha *>(w);
        result.caption = w->windowTitle();
        for (int c = 0; c < dialog->GridModel->columnCount(); ++c)
            result.captions << dialog->GridModel->headerData(c, Qt::Horizontal).toString();
        // Captions and codes are read before the choice is confirmed, because the dialog does not
        // outlast the confirmation.
        result.codes = firstColumn(*dialog->Q_Linha);
        // Only the exact list {-1} means all rows. An empty list goes to the other branch, selects
        // nothing and is still confirmed.
        if (chosen == QList<int>{-1}) {
            dialog->SpeedButton1->click();
        } else {
            // Walks the grid, not chosen, so the order of chosen has no effect: {2, 3, 1} against
            // the codes 1, 4, 5, 3, 2 selects rows 0, 3 and 4, and the field becomes "1,3,2".
            // Select adds to the selection without clearing it, which lets several rows build up.
            for (int row = 0; row < result.codes.size(); ++row)
                if (chosen.contains(result.codes.at(row)))
                    dialog->DBGrid1->selectionModel()->select(dialog->GridModel->index(row, 0),
                                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        dialog->SpeedButton2->click();
    });
    switch (kind) {
    case LineKind:
        summary.CheckBox2->setChecked(true);
        summary.SpeedButton4->click();
        break;
    case CategoryKind:
        summary.CheckBox1->setChecked(true);
        summary.SpeedButton3->click();
        break;
    case GroupKind: summary.SpeedButton8->click(); break;
    }
    return result;
}

} // namespace

class TestSummaryPick : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void lines_data();
    void lines();
    void categoriesOfTheOperationKind_data();
    void categoriesOfTheOperationKind();
    void salesGroupsNotChosenYet();
    void titleSort_data();
    void titleSort();

private:
    std::unique_ptr<SummaryFixture> m_fx;
};

void TestSummaryPick::init()
{
    // Qt Test runs init before every data row, so each row starts on its own fixture.
    m_fx = std::make_unique<SummaryFixture>();
    QVERIFY2(m_fx->error().isEmpty(), qPrintable(m_fx->error()));
}

void TestSummaryPick::cleanup()
{
    // Without this reset, the assignment in init would build the next fixture while the old one
    // still existed.
    m_fx.reset();
}

void TestSummaryPick::lines_data()
{
    QTest::addColumn<QList<int>>("chosen");
    QTest::addColumn<QString>("field");
    // By description: Bovinos 1, Brindes 4, Doze Cortes 5, Miúdos 3, Suínos 2.
    QTest::newRow("three lines, in the grid's order, no blanks") << QList<int>{2, 3, 1} << "1,3,2";
    QTest::newRow("select all") << QList<int>{-1} << "1,4,5,3,2";
    QTest::newRow("nothing chosen") << QList<int>{} << "";
}

void TestSummaryPick::lines()
{
    QFETCH(QList<int>, chosen);
    QFETCH(QString, field);
    auto summary = openSummary();
    const PickResult r = pick(*summary, LineKind, chosen);
    QCOMPARE(r.caption, QStringLiteral("Resumo Vendas Linha Produto Consulta Linha"));
    QCOMPARE(r.captions, QStringList({"Código Linha", "Descrição", "Sigla"}));
    QCOMPARE(r.codes, QList<int>({1, 4, 5, 3, 2}));
    QCOMPARE(summary->Edit2->text(), field);
    // The global form pointer must be null again after the dialog, or later code could reach a
    // form that is gone.
    QCOMPARE(F_ResumoVendasLinhaProdutoConsultaLinha, nullptr);
}

void TestSummaryPick::categoriesOfTheOperationKind_data()
{
    QTest::addColumn<int>("operation");
    QTest::addColumn<QList<int>>("offered");
    QTest::addColumn<QString>("field");
    // By description: Bonificação 3 (B), Transferência 2 (R), Venda 1 (V).
    QTest::newRow("sales only") << 0 << QList<int>{1} << "1";
    QTest::newRow("sales and transfers") << 1 << QList<int>{2, 1} << "2,1";
    QTest::newRow("every category") << 2 << QList<int>{3, 2, 1} << "3,2,1";
}

void TestSummaryPick::categoriesOfTheOperationKind()
{
    QFETCH(int, operation);
    QFETCH(QList<int>, offered);
    QFETCH(QString, field);
    auto summary = openSummary();
    // Set before the dialog opens, since the categories it offers depend on the operation kind.
    summary->cxRadioGroup1->setItemIndex(operation);
    // A marker: the same dialog fills Edit2 for lines and Edit3 for categories, so a choice
    // written to the wrong field would overwrite it.
    summary->Edit2->setText(QStringLiteral("untouched"));
    const PickResult r = pick(*summary, CategoryKind, {-1});
    QCOMPARE(r.captions, QStringList({"Código Categoria", "Descrição"}));
    QCOMPARE(r.codes, offered);
    QCOMPARE(summary->Edit3->text(), field);
    QCOMPARE(summary->Edit2->text(), QStringLiteral("untouched"));
}

void TestSummaryPick::salesGroupsNotChosenYet()
{
    auto summary = openSummary();
    // The last search's groups are list 1.
    LimpaClausulaIn(1);
    // The list number comes first, then the value. With group 1 in the list, only 2 and 3 are
    // offered.
    InsereClausulaIn(1, 1);
    summary->dbeGrupoVenda->setPlainText(QStringLiteral("1"));
    summary->Edit3->setText(QStringLiteral("7"));
    const PickResult r = pick(*summary, GroupKind, {-1});
    QCOMPARE(r.captions, QStringList({"Código Grupo", "Descrição"}));
    QCOMPARE(r.codes, QList<int>({2, 3}));
    // The choice replaces the earlier "1", and groups stand one to a line where lines and
    // categories are joined by commas.
    QCOMPARE(summary->dbeGrupoVenda->toPlainText(), QStringLiteral("2\n3"));
    QCOMPARE(summary->Edit3->text(), QStringLiteral("7"));
}

void TestSummaryPick::titleSort_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QList<int>>("byCode");
    QTest::newRow("lines") << int(LineKind) << QList<int>{1, 2, 3, 4, 5};
    QTest::newRow("categories") << int(CategoryKind) << QList<int>{1, 2, 3};
    // Group 1 is expected here, so this row relies on list 1 no longer holding it from
    // salesGroupsNotChosenYet.
    QTest::newRow("sales groups") << int(GroupKind) << QList<int>{1, 2, 3};
}

void TestSummaryPick::titleSort()
{
    QFETCH(int, kind);
    QFETCH(QList<int>, byCode);
    auto summary = openSummary();
    // Every operation kind, so that there are three categories to sort.
    summary->cxRadioGroup1->setItemIndex(2);
    QList<int> sorted, resorted;
    // Stays -1 if the dialog step never runs, which the comparison with 1 then reports.
    int orderByLines = -1;
    whenVisible(QStringLiteral("F_ResumoVendasLinhaProdutoConsultaLinha"), [&](QWidget *w) {
        auto *dialog = static_cast<TF_ResumoVendasLinhaProdutoConsultaLinha *>(w);
        QHeaderView *titles = dialog->DBGrid1->horizontalHeader();
        // Sorts by description and then by code, so the second sort has an earlier one to replace.
        emit titles->sectionClicked(1);
        emit titles->sectionClicked(0);
        sorted = firstColumn(*dialog->Q_Linha);
        orderByLines = 0;
        for (const QString &line : dialog->Q_Linha->sql().lines())
            orderByLines += line.startsWith(QLatin1String("ORDER BY ")) ? 1 : 0;
        emit titles->sectionClicked(1);
        resorted = firstColumn(*dialog->Q_Linha);
        // Closes without confirming, as only the order of the rows matters here.
        w->close();
    });
    switch (Kind(kind)) {
    case LineKind:
        summary->CheckBox2->setChecked(true);
        summary->SpeedButton4->click();
        break;
    case CategoryKind:
        summary->CheckBox1->setChecked(true);
        summary->SpeedButton3->click();
        break;
    case GroupKind: summary->SpeedButton8->click(); break;
    }
    QCOMPARE(sorted, byCode);
    // Each title sort must replace the ORDER BY line; one added per click would give a count above
    // 1.
    QCOMPARE(orderByLines, 1);
    // Sorting by description must change the order again; a list of fewer than two codes has only
    // one order and is exempt.
    QVERIFY(resorted != byCode || byCode.size() < 2);
}

QTEST_MAIN(TestSummaryPick)
#include "tst_summarypick.moc"
