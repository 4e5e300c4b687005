// The loading-list forms driven as the user drives them, shown on screen:
// orders chosen in the grids with the mouse and moved with ">", a double
// click, ">>", "<" and "<<"; a pending list picked with "Romaneio" and its loading order
// changed with the up and down buttons; the delivery-date filter ticked and
// applied; the client's name switched by the radio group; a column title
// clicked to sort; the own-orders box ticked.

#include "LoadingListFixture.h"

#include "tests/support/ModalSteps.h"

#include "loading_lists/U_AdicionaPedidoRomaneio.h"
#include "loading_lists/U_AdicionaPedidoRomaneioCarregamento.h"
#include "loading_lists/U_DigitacaoPedidoSelecionaRomaneio.h"
#include "framework/NumEdit.h"

#include "framework/C_PesquisaGlobal5.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ModalResult.h"
#include "platform/ui/RadioGroup.h"
#include "platform/ui/SpeedButton.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHeaderView>
#include <QRadioButton>
#include <QLabel>
#include <QTest>

namespace {

// The form of that kind, shown on screen as the order list shows it.
FormPtr<TCF_AdicionaPedidoRomaneio> shownForm(Kind kind)
{
    return loadingListForm(kind, true);
}

// Clicks (with the modifiers) the grid row of the order, as the user picks it.
bool clickOrder(DataGrid *grid, Query &rows, qint64 key, Qt::KeyboardModifiers modifiers = {}, bool twice = false)
{
    if (!rows.locate(QStringLiteral("SEQUENCIAL_PEDIDO"), double(key)))
        return false;
    const QRect cell = grid->visualRect(grid->model()->index(rows.recNo() - 1, 0));
    if (!cell.isValid())
        return false;
    if (twice)
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, modifiers, cell.center());
    else
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifiers, cell.center());
    return true;
}

// Clicks the title of the grid's column, scrolled into view first as the user
// scrolls to it.
void clickTitle(DataGrid *grid, int column)
{
    grid->scrollTo(grid->model()->index(0, column));
    QHeaderView *titles = grid->horizontalHeader();
    QTest::mouseClick(titles->viewport(), Qt::LeftButton, {},
                      QPoint(titles->sectionViewportPosition(column) + titles->sectionSize(column) / 2, titles->height() / 2));
}

void clickBox(QAbstractButton *box)
{
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
}

QString listOf(LoadingListFixture &fx, qint64 order)
{
    return fx.scalar(QStringLiteral("SELECT coalesce(sequencial_romaneio::text, '') FROM kovra_ven.pedido WHERE sequencial_pedido = %1")
                         .arg(order))
        .toString();
}

// The lookup dialog the "Romaneio" button opens, for one test.
struct PickLookup
{
    PickLookup()
    {
        if (!F_PesquisaGlobal5) {
            createForm<TF_PesquisaGlobal5>(nullptr, F_PesquisaGlobal5);
            owned = true;
        }
    }
    ~PickLookup()
    {
        if (owned) {
            TF_PesquisaGlobal5 *dialog = F_PesquisaGlobal5;
            F_PesquisaGlobal5 = nullptr;
            dialog->free();
        }
    }
    bool owned = false;
};

} // namespace

class TestLoadingListClicks : public LoadingListSuite
{
    Q_OBJECT
private slots:
    void addAndRemoveWithTheButtons_data();
    void addAndRemoveWithTheButtons();
    void pickAndReorderWithTheButtons();
    void deliveryDateFilter();
    void clientNameByTheRadioGroup();
    void sortByAColumnTitle_data();
    void sortByAColumnTitle();
    void ownOrdersOnly();
    void existingListPickedWithTheLookup();
    void closingWithOrdersOnTheList();
    void datesShowWhole_data();
    void datesShowWhole();
};

void TestLoadingListClicks::addAndRemoveWithTheButtons_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::newRow("plain form") << Kind::Plain;
    QTest::newRow("ordered form") << Kind::LoadingOrder;
}

void TestLoadingListClicks::addAndRemoveWithTheButtons()
{
    QFETCH(Kind, kind);
    QList<qint64> orders;
    for (int i = 0; i < 4; ++i)
        orders << m_fx->order();
    auto form = shownForm(kind);
    QVERIFY(form);

    // ">" with one row chosen puts that order on a new list.
    QVERIFY(clickOrder(form->DBGrid1, *form->Q_Pedidos, orders[0]));
    form->b_Adiciona->click();
    const QString romaneio = listOf(*m_fx, orders[0]);
    QVERIFY2(!romaneio.isEmpty(), qPrintable(m_script->last().text));
    QCOMPARE(form->Q_Pedido_Romaneio->recordCount(), 1);
    QVERIFY(!form->B_Sair->isEnabled());

    // A double click on a row adds that order to the same list.
    QVERIFY(clickOrder(form->DBGrid1, *form->Q_Pedidos, orders[1]));
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    QVERIFY(clickOrder(form->DBGrid1, *form->Q_Pedidos, orders[1], {}, true));
    QCOMPARE(listOf(*m_fx, orders[1]), romaneio);
    QVERIFY(listOf(*m_fx, orders[2]).isEmpty());

    // ">>" adds the rest.
    form->b_Adiciona_Todos->click();
    QCOMPARE(listOf(*m_fx, orders[2]), romaneio);
    QCOMPARE(listOf(*m_fx, orders[3]), romaneio);
    QCOMPARE(form->Q_Pedido_Romaneio->recordCount(), 4);
    QCOMPARE(form->Label4->text(), QStringLiteral("4"));

    // "<" takes the chosen order off the list.
    QVERIFY(form->b_Remove->isEnabled());
    QVERIFY(clickOrder(form->DBGrid2, *form->Q_Pedido_Romaneio, orders[2]));
    form->b_Remove->click();
    QVERIFY(listOf(*m_fx, orders[2]).isEmpty());
    QCOMPARE(listOf(*m_fx, orders[3]), romaneio);
    QCOMPARE(form->Q_Pedido_Romaneio->recordCount(), 3);

    // "<<" empties it; the user's own list without items goes with it.
    form->b_Remove_Todos->click();
    for (qint64 o : orders)
        QVERIFY(listOf(*m_fx, o).isEmpty());
    QCOMPARE(m_fx->scalar(QStringLiteral("SELECT count(*) FROM kovra_ven.romaneio WHERE sequencial_romaneio = %1").arg(romaneio))
                 .toInt(),
             0);
    QVERIFY(form->B_Sair->isEnabled());
}

void TestLoadingListClicks::pickAndReorderWithTheButtons()
{
    PickLookup lookup;
    const qint64 romaneio = m_fx->loadingList();
    QList<qint64> orders;
    for (int i = 0; i < 3; ++i)
        orders << m_fx->order();
    for (int i = 0; i < orders.size(); ++i)
        QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_ven.pedido SET sequencial_romaneio = %1, ordem_carregamento = %2 "
                                            "WHERE sequencial_pedido = %3")
                                 .arg(romaneio)
                                 .arg(i + 1)
                                 .arg(orders.at(i))),
                 QString());
    auto form = shownForm(Kind::LoadingOrder);
    QVERIFY(form);

    // The user's pending list is offered by "Romaneio" and picked there.
    QVERIFY(form->b_Romaneio->isEnabled());
    QPointer<QTimer> step = whenVisible(QStringLiteral("F_PesquisaGlobal5"), [romaneio](QWidget *) {
        Query &q = *F_PesquisaGlobal5->Query;
        if (q.locate(q.field(0).name(), double(romaneio)))
            F_PesquisaGlobal5->B_OK->click();
        else
            F_PesquisaGlobal5->B_Cancela->click();
    });
    form->b_Romaneio->click();
    QTRY_VERIFY(!step);
    QCOMPARE(form->Q_Pedido_Romaneio->recordCount(), 3);
    QCOMPARE(form->GroupBox2->title(), QStringLiteral(" Romaneio Número - %1").arg(romaneio));

    // The first order cannot go up; the third goes up one place.
    QVERIFY(clickOrder(form->DBGrid2, *form->Q_Pedido_Romaneio, orders[0]));
    QVERIFY(!form->b_Sobe->isEnabled());
    QVERIFY(clickOrder(form->DBGrid2, *form->Q_Pedido_Romaneio, orders[2]));
    QVERIFY(form->b_Sobe->isEnabled());
    form->b_Sobe->click();
    QCOMPARE(m_fx->loadingOrders(romaneio),
             (QStringList{QStringLiteral("%1:1").arg(orders[0]), QStringLiteral("%1:3").arg(orders[1]),
                          QStringLiteral("%1:2").arg(orders[2])}));
    // The first goes down one place.
    QVERIFY(clickOrder(form->DBGrid2, *form->Q_Pedido_Romaneio, orders[0]));
    form->b_Desce->click();
    QCOMPARE(m_fx->loadingOrders(romaneio).first(), QStringLiteral("%1:2").arg(orders[0]));
}

void TestLoadingListClicks::deliveryDateFilter()
{
    const qint64 early = m_fx->order({{QStringLiteral("data_entrega"), QStringLiteral("DATE '2025-07-10'")}});
    const qint64 late = m_fx->order({{QStringLiteral("data_entrega"), QStringLiteral("DATE '2025-07-20'")}});
    auto form = shownForm(Kind::Plain);
    QVERIFY(form);
    QVERIFY(form->pedidosDisponiveis().contains(early));
    QVERIFY(!form->B_Filtrar->isEnabled());

    // Ticking the box opens the dates to the user; the filter keeps the later order.
    QTest::mouseClick(form->CHK_FiltroData, Qt::LeftButton, {}, QPoint(4, form->CHK_FiltroData->height() / 2));
    QVERIFY(form->CHK_FiltroData->isChecked());
    QVERIFY(form->B_Filtrar->isEnabled());
    QVERIFY(form->EDT_DataInicial->isEnabled());
    QCOMPARE(form->EDT_DataInicial->date(), QDate::currentDate());
    form->EDT_DataInicial->setDate(QDate(2025, 7, 15));
    form->EDT_DataFinal->setDate(QDate(2025, 7, 25));
    form->B_Filtrar->click();
    QCOMPARE(form->pedidosDisponiveis(), QList<qint64>{late});

    // Unticked, the dates and the button are closed again.
    QTest::mouseClick(form->CHK_FiltroData, Qt::LeftButton, {}, QPoint(4, form->CHK_FiltroData->height() / 2));
    QVERIFY(!form->CHK_FiltroData->isChecked());
    QVERIFY(!form->B_Filtrar->isEnabled());
    QVERIFY(!form->EDT_DataInicial->isEnabled());
}

void TestLoadingListClicks::clientNameByTheRadioGroup()
{
    const qint64 listed = m_fx->order();
    const qint64 left = m_fx->order();
    auto form = shownForm(Kind::Plain);
    QVERIFY(form);
    QVERIFY(clickOrder(form->DBGrid1, *form->Q_Pedidos, listed));
    form->b_Adiciona->click();
    QCOMPARE(form->pedidosRomaneio(), QList<qint64>{listed});
    QCOMPARE(form->pedidosDisponiveis(), QList<qint64>{left});
    const auto shown = [&form] {
        QStringList r;
        for (DataGrid *grid : {form->DBGrid1, form->DBGrid2})
            r << grid->column(5)->caption() + QLatin1Char('=') + grid->model()->index(0, 5).data().toString();
        return r;
    };
    QCOMPARE(shown(), (QStringList{QStringLiteral("Nome Fantasia=Boa Compra Centro"), QStringLiteral("Nome Fantasia=Boa Compra Centro")}));
    clickBox(form->rdgNomeSocialRazaoSocial->button(1));
    QCOMPARE(form->rdgNomeSocialRazaoSocial->itemIndex(), 1);
    QCOMPARE(shown(), (QStringList{QString::fromUtf8("Razão Social=Rede Boa Compra Loja Centro Ltda"),
                                   QString::fromUtf8("Razão Social=Rede Boa Compra Loja Centro Ltda")}));
    clickBox(form->rdgNomeSocialRazaoSocial->button(0));
    QCOMPARE(shown(), (QStringList{QStringLiteral("Nome Fantasia=Boa Compra Centro"), QStringLiteral("Nome Fantasia=Boa Compra Centro")}));
}

void TestLoadingListClicks::sortByAColumnTitle_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<int>("entrega"); // the delivery-date column of the left grid
    QTest::newRow("plain form") << Kind::Plain << 2;
    QTest::newRow("ordered form") << Kind::LoadingOrder << 1;
}

// Orders a and b, a the earlier key and the later delivery: a title click
// sorts by its column, a second one by its own column only.
void TestLoadingListClicks::sortByAColumnTitle()
{
    QFETCH(Kind, kind);
    QFETCH(int, entrega);
    const qint64 a = m_fx->order({{QStringLiteral("data_entrega"), QStringLiteral("DATE '2025-07-20'")}});
    const qint64 b = m_fx->order({{QStringLiteral("data_entrega"), QStringLiteral("DATE '2025-07-10'")}});
    auto form = shownForm(kind);
    QVERIFY(form);
    QCOMPARE(form->pedidosDisponiveis(), (QList<qint64>{a, b}));
    clickTitle(form->DBGrid1, entrega);
    QCOMPARE(form->pedidosDisponiveis(), (QList<qint64>{b, a}));
    clickTitle(form->DBGrid1, 0);
    QCOMPARE(form->pedidosDisponiveis(), (QList<qint64>{a, b}));
    QCOMPARE(form->Q_Pedidos->sql().lines().filter(QStringLiteral("ORDER BY \"")).size(), 1);
    if (kind != Kind::LoadingOrder)
        return;
    // The ordered form sorts its list's grid as well ("Previsão Embarque").
    form->b_Adiciona_Todos->click();
    QCOMPARE(form->pedidosRomaneio(), (QList<qint64>{a, b}));
    clickTitle(form->DBGrid2, 11);
    QCOMPARE(form->pedidosRomaneio(), (QList<qint64>{b, a}));
}

void TestLoadingListClicks::ownOrdersOnly()
{
    const qint64 own = m_fx->order();
    const qint64 other = m_fx->order({{QStringLiteral("usuario_digitacao"), QStringLiteral("'VENDEDOR2'")}});
    {
        auto form = shownForm(Kind::Plain);
        QVERIFY(form);
        QVERIFY(form->chkMeusPedidos->isEnabled());
        QCOMPARE(form->pedidosDisponiveis(), (QList<qint64>{own, other}));
        // Ticked, the box drops a sort and keeps the user's own orders.
        clickTitle(form->DBGrid1, 0);
        clickBox(form->chkMeusPedidos);
        QVERIFY(form->chkMeusPedidos->isChecked());
        QCOMPARE(form->pedidosDisponiveis(), QList<qint64>{own});
        QVERIFY(form->Q_Pedidos->sql().lines().filter(QStringLiteral("ORDER BY \"")).isEmpty());
        clickBox(form->chkMeusPedidos);
        QCOMPARE(form->pedidosDisponiveis(), (QList<qint64>{own, other}));
    }
    // With the right to see only one's own orders the box is ticked and stays so.
    QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_rh.funcionario SET visualiza_pedidos_usuario = 1")), QString());
    m_fx->orders().reopen();
    auto form = shownForm(Kind::Plain);
    QVERIFY(form);
    QVERIFY(form->chkMeusPedidos->isChecked());
    QVERIFY(!form->chkMeusPedidos->isEnabled());
    QCOMPARE(form->pedidosDisponiveis(), QList<qint64>{own});
    clickBox(form->chkMeusPedidos);
    QVERIFY(form->chkMeusPedidos->isChecked());
    QCOMPARE(form->pedidosDisponiveis(), QList<qint64>{own});
    form.reset();

    // An order list that has not read the user's rights yet: the form reads them itself.
    m_fx->orders().userRights().close();
    auto unread = shownForm(Kind::Plain);
    QVERIFY(unread);
    QVERIFY(m_fx->orders().userRights().isActive());
    QVERIFY(unread->chkMeusPedidos->isChecked());
    QVERIFY(!unread->chkMeusPedidos->isEnabled());
    QCOMPARE(unread->pedidosDisponiveis(), QList<qint64>{own});
}

// Declining a new list on ">" opens the pick dialog: the list is found with
// its lookup button and taken with "&Ok".
void TestLoadingListClicks::existingListPickedWithTheLookup()
{
    PickLookup lookup;
    const qint64 romaneio = m_fx->loadingList();
    const qint64 order = m_fx->order();
    auto form = shownForm(Kind::Plain);
    QVERIFY(form);
    m_script->answer(ModalResult::No);
    QString typed;
    QPointer<QTimer> search;
    QPointer<QTimer> step = whenVisible(QStringLiteral("F_DigitacaoPedidoSelecionaRomaneio"), [&](QWidget *w) {
        auto *pick = static_cast<TF_DigitacaoPedidoSelecionaRomaneio *>(w);
        search = whenVisible(QStringLiteral("F_PesquisaGlobal5"), [romaneio](QWidget *) {
            Query &q = *F_PesquisaGlobal5->Query;
            QTest::mouseClick(q.locate(q.field(0).name(), double(romaneio)) ? F_PesquisaGlobal5->B_OK : F_PesquisaGlobal5->B_Cancela,
                              Qt::LeftButton);
        });
        QTest::mouseClick(pick->SpeedButton1, Qt::LeftButton);
        QTRY_VERIFY(!search);
        typed = pick->NumEdit1->text();
        QTest::mouseClick(pick->B_Sair, Qt::LeftButton);
    });
    QVERIFY(clickOrder(form->DBGrid1, *form->Q_Pedidos, order));
    form->b_Adiciona->click();
    QTRY_VERIFY(!step);
    QCOMPARE(m_script->last().text, QStringLiteral("Deseja gerar um novo romaneio? "));
    QCOMPARE(typed, QString::number(romaneio));
    QCOMPARE(listOf(*m_fx, order), QString::number(romaneio));
    QVERIFY(form->existe_romaneio);
}

// The window's close box with orders on the list: the plain form asks and
// "No" empties the list; the ordered form stays open, until its connection
// is lost and nothing can be done on it any more.
void TestLoadingListClicks::closingWithOrdersOnTheList()
{
    const qint64 order = m_fx->order();
    {
        auto form = shownForm(Kind::Plain);
        QVERIFY(form);
        form->b_Adiciona_Todos->click();
        QVERIFY(!listOf(*m_fx, order).isEmpty());
        m_script->answer(ModalResult::No);
        form->close();
        QCOMPARE(m_script->last().text, QString::fromUtf8("Deseja enviar o romaneio gerado para expedição ?"));
        QVERIFY(listOf(*m_fx, order).isEmpty());
        QVERIFY(!form->isVisible());
    }
    auto form = shownForm(Kind::LoadingOrder);
    QVERIFY(form);
    form->b_Adiciona_Todos->click();
    QVERIFY(!listOf(*m_fx, order).isEmpty());
    const int boxes = m_script->count();
    form->close();
    QVERIFY(form->isVisible());
    QCOMPARE(m_script->count(), boxes);

    Query session(QStringLiteral("Data_Base"));
    session.sql().setText(QStringLiteral("SELECT pg_backend_pid()"));
    session.open();
    const int pid = session.field(0).asInteger();
    session.close();
    QCOMPARE(m_fx->scalar(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid)).toBool(), true);
    QTRY_COMPARE(m_fx->scalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid = %1").arg(pid)).toInt(), 0);
    form->b_Remove_Todos->click();
    QVERIFY(m_script->count() > boxes);
    form->close();
    QVERIFY(!form->isVisible());
}

void TestLoadingListClicks::datesShowWhole_data()
{
    addAndRemoveWithTheButtons_data();
}

// Every date of both grids shows whole in its column (the cell's margins
// included), as the user reads it.
void TestLoadingListClicks::datesShowWhole()
{
    QFETCH(Kind, kind);
    m_fx->order();
    m_fx->order();
    auto form = shownForm(kind);
    QVERIFY(form);
    QVERIFY(clickOrder(form->DBGrid1, *form->Q_Pedidos, form->pedidosDisponiveis().first()));
    form->b_Adiciona->click();
    QStringList cut;
    int dates = 0;
    for (DataGrid *grid : {form->DBGrid1, form->DBGrid2}) {
        QCOMPARE(grid->model()->rowCount(), 1);
        for (int i = 0; i < grid->model()->columnCount(); ++i) {
            if (!grid->columnFieldName(i).startsWith(QLatin1String("DATA_")))
                continue;
            ++dates;
            const QString text = grid->model()->index(0, i).data().toString();
            const int needed = grid->fontMetrics().horizontalAdvance(text) + 8;
            if (grid->columnWidth(i) < needed)
                cut << QStringLiteral("%1 %2 (%3 < %4)").arg(grid->objectName(), grid->columnFieldName(i)).arg(grid->columnWidth(i)).arg(needed);
        }
    }
    QCOMPARE(dates, 5);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(", "))));
}

QTEST_MAIN(TestLoadingListClicks)
#include "tst_loadinglistclicks.moc"
