// The item dialog's sub-dialogs as the user reaches them: the order detail's
// "Altera" opens the dialog on a stored item, and the criterion and
// reservation buttons of its "Critério Expedição" tab are clicked, their
// sub-dialogs typed into and confirmed with their own buttons or Enter.

#include "ItemLookupRegisters.h"

#include "ItemDialogSession.h"
#include "tests/orders/detail/DetailFixture.h"
#include "tests/orders/detail/ShownDetail.h"
#include "tests/support/ModalSteps.h"
#include "tests/support/SeededOrder.h"

#include "framework/C_PesquisaGlobal5.h"
#include "order_dialogs/U_DigitacaoPedidoDetalheProduto.h"
#include "order_dialogs/U_DigitacaoPedidoDetalheProdutoCriterioExpedicao.h"
#include "order_dialogs/U_DigitacaoPedidoDetalheProdutoExportacao.h"
#include "order_dialogs/U_DigitacaoPedidoDetalheReservaCaixa.h"
#include "order_dialogs/U_DigitacaoPedidoDetalheReservaPallet.h"
#include "orders/OrderDialogs.h"
#include "orders/U_DigitacaoPedidoDetalhe.h"

#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBCheckBox.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ModalResult.h"
#include "platform/ui/SpeedButton.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QScopeGuard>
#include <QRegularExpression>
#include <QTest>

#include <functional>
#include <memory>

// The lookup dialog the data module creates for the screens, while it lives.
class ScreensLookup
{
public:
    ScreensLookup() : m_own(!F_PesquisaGlobal5)
    {
        if (m_own)
            createForm<TF_PesquisaGlobal5>(nullptr, F_PesquisaGlobal5);
    }
    ~ScreensLookup()
    {
        if (m_own && F_PesquisaGlobal5) {
            F_PesquisaGlobal5->free();
            F_PesquisaGlobal5 = nullptr;
        }
    }
    Q_DISABLE_COPY(ScreensLookup)

private:
    bool m_own;
};

class TestItemClicks : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    // First: the saves it makes stay within the client's credit only while
    // the client has no other orders.
    void priceAndCommissionLeftByTab_data();
    void priceAndCommissionLeftByTab();
    void criterionAddedChangedDeleted();
    void criterionSavedByItsButton_data();
    void criterionSavedByItsButton();
    void boxesReservedAndReleased();
    void pickersSearchedByTheirButton_data();
    void pickersSearchedByTheirButton();
    void keyboardOfTheDialog();
    void criterionByValidityAndOrderSwitch();
    // Before the export references, which make every category an indirect-export one.
    void lookupsAndExitsOfTheCriteriaTabs_data();
    void lookupsAndExitsOfTheCriteriaTabs();
    void lookupsAndExitsOfANewItem_data();
    void lookupsAndExitsOfANewItem();
    void productCodeTakesOnlyACode_data();
    void productCodeTakesOnlyACode();
    void priceTableChosenInItsSelector_data();
    void priceTableChosenInItsSelector();
    void stockFiguresRefreshedByTheirButtons_data();
    void stockFiguresRefreshedByTheirButtons();
    // Its export rows make the categories indirect-export ones and restore them.
    void refusedItemSaveKeepsTheDialog_data();
    void refusedItemSaveKeepsTheDialog();
    void exportReferencesByButtons();
    void referenceRefusedByItsButton_data();
    void referenceRefusedByItsButton();
    // After it: the order's category is an indirect-export one.
    void entryNoteOfAReference_data();
    void entryNoteOfAReference();

private:
    // Opens the order's first item in the dialog through the detail's
    // "Altera" (on its "Critério Expedição" tab), or a new item through its
    // "Adiciona", and runs act on the dialog while it shows; the dialog is
    // left by "Sair" afterwards when act left it open.
    enum class Opened { Change, Add };
    void onItemDialog(qint64 order, const std::function<void(TF_DigitacaoPedidoDetalheProduto &)> &act,
                      Opened how = Opened::Change);
    QString item(qint64 order) const;
    // An order of one kilo item whose whole quantity is referenced already
    // ("RE1"), so that its item dialog may be left; 0 when it failed.
    qint64 referencedOrder(const QString &kilograms) const;
    // The lookup registers and the criteria tabs' settings, once for the suite.
    void lookupRegisters();
    // In the dialog: control's lookup opened by "click" on it or "F3" in it
    // (the row whose first column is value chosen), or the values typed into
    // the controls (";" between them) and each left with "Tab". Gives the
    // item's column afterwards and the text of the last box shown.
    // In a sub-dialog: each "control=text" (";" between them) clicked, its
    // text replaced by what is typed; then its "&Grava" clicked. Gives the
    // boxes the save showed ("text [window] focused control"), the dialog
    // left open after a refusal (leaving it answered No).
    static QStringList typedAndSaved(TF_DetailGrid5 &dialog, const QString &typed);
    static QPair<QString, QString> lookupOrExit(TF_DigitacaoPedidoDetalheProduto &d, const QString &control,
                                                const QString &act, const QString &value, const QString &column);

    std::unique_ptr<HostSessionFixture> m_fx;
    bool m_lookupRegisters = false;
    // Boxes CX1 to CX3 of 10 each, box n on pallet n, all of product 1;
    // written once for the cases that reserve them. Answers the failure.
    QString threeBoxesOnThreePallets();
    bool m_boxes = false;
    bool m_entryNotes = false;
    bool m_priceTables = false;
};

void TestItemClicks::initTestCase()
{
    QCOMPARE(openItemDialogSession(m_fx, QStringLiteral("itemclicks_"),
                                   QStringLiteral("UPDATE kovra_rh.funcionario SET visualiza_criterio_expedicao = 1")), QString());
}

void TestItemClicks::cleanupTestCase()
{
    closeItemDialogSession(m_fx);
}

QString TestItemClicks::item(qint64 order) const
{
    return m_fx->scalar(QStringLiteral("SELECT min(sequencial_item_pedido) FROM kovra_ven.item_pedido WHERE sequencial_pedido = %1")
                            .arg(order))
        .toString();
}

qint64 TestItemClicks::referencedOrder(const QString &kilograms) const
{
    SeededOrder order(m_fx->test());
    order.weightItem(kilograms, QStringLiteral("38.50"));
    const qint64 key = order.write();
    if (!order.error().isEmpty())
        return 0;
    const QString written = m_fx->admin(QStringLiteral("INSERT INTO kovra_ven.item_pedido_exportacao (id_item_pedido_exportacao, "
                                                       "sequencial_item_pedido, quantidade_exportada, numero_re) "
                                                       "VALUES (%1, %1, %2, 'RE1')")
                                            .arg(item(key), kilograms));
    return written.isEmpty() ? key : 0;
}

void TestItemClicks::onItemDialog(qint64 order, const std::function<void(TF_DigitacaoPedidoDetalheProduto &)> &act,
                                  Opened how)
{
    bool reached = false;
    // The detail's own questions on leaving keep nothing.
    MessageScript detail;
    detail.answerWith([](const ShownMessage &m) {
        return m.buttons == MessageButtons::Ok ? int(ModalResult::Ok) : int(ModalResult::No);
    });
    showOrderInDetail(order, [&](TF_DigitacaoPedidoDetalhe &form) {
        form.Q_Item_Pedido->first();
        SpeedButton *opener = how == Opened::Change ? form.B_Altera : form.B_Adiciona;
        opener->setEnabled(true);
        QPointer<QTimer> step = whenVisible(QStringLiteral("F_DigitacaoPedidoDetalheProduto"), [&](QWidget *w) {
            QPointer<TF_DigitacaoPedidoDetalheProduto> d = static_cast<TF_DigitacaoPedidoDetalheProduto *>(w);
            reached = true;
            if (how == Opened::Change)
                d->PageControl1->setCurrentWidget(d->TabSheet2);
            act(*d);
            // A close that act started ends once its handlers have returned.
            QTest::qWait(50);
            if (!d || !d->isVisible())
                return;
            MessageScript leave;
            leave.answer(ModalResult::No);
            d->B_Sair->click();
            if (d && d->isVisible())
                d->done(0);
        });
        opener->click();
        QTRY_VERIFY(!step);
    });
    QVERIFY(reached);
    QVERIFY(!F_DigitacaoPedidoDetalheProduto);
}

// "Adiciona" opens the criterion entry, whose quantity is typed and saved
// with "Grava"; "Altera" and a double click on the grid change it the same
// way; "Exclui" deletes it after the question.
void TestItemClicks::criterionAddedChangedDeleted()
{
    SeededOrder order(m_fx->test());
    order.unitItem(QStringLiteral("10"), QStringLiteral("13.90"));
    const qint64 key = order.write();
    QVERIFY2(order.error().isEmpty(), qPrintable(order.error()));
    const QString criteria =
        QStringLiteral("SELECT coalesce(string_agg(trim_scale(quantidade)::text || criterio, ' '), '') FROM kovra_ven.criterio_expedicao "
                       "WHERE sequencial_item_pedido = %1")
            .arg(item(key));
    QStringList seen;
    onItemDialog(key, [&](TF_DigitacaoPedidoDetalheProduto &d) {
        auto typeQuantity = [](const QString &quantity) {
            return whenVisible(QStringLiteral("F_DigitacaoPedidoDetalheProdutoCriterioExpedicao"), [quantity](QWidget *w) {
                auto *c = static_cast<TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao *>(w);
                c->DBEdit4->selectAll();
                QTest::keyClicks(c->DBEdit4, quantity);
                c->B_Grava->click();
                if (c->isVisible())
                    c->done(0);
            });
        };
        MessageScript script;
        QPointer<QTimer> entry = typeQuantity(QStringLiteral("4"));
        d.B_Adiciona->click();
        QTRY_VERIFY(!entry);
        seen << m_fx->scalar(criteria).toString();

        entry = typeQuantity(QStringLiteral("6"));
        d.B_Altera->click();
        QTRY_VERIFY(!entry);
        seen << m_fx->scalar(criteria).toString();

        // A double click on the criterion's row opens it as "Altera" does.
        entry = typeQuantity(QStringLiteral("8"));
        const QRect row = d.DBGrid1->visualRect(d.DBGrid1->model()->index(0, 0));
        QVERIFY(d.DBGrid1->viewport()->rect().contains(row.center()));
        // A user's double click: the first press and release, then the second press.
        QTest::mouseClick(d.DBGrid1->viewport(), Qt::LeftButton, {}, row.center());
        QTest::mouseDClick(d.DBGrid1->viewport(), Qt::LeftButton, {}, row.center());
        QTRY_VERIFY(!entry);
        seen << m_fx->scalar(criteria).toString();

        script.answer(ModalResult::Yes);
        d.B_Exclui->click();
        seen << m_fx->scalar(criteria).toString();
        for (const ShownMessage &m : script.shown())
            if (m.text != QStringLiteral("Deseja excluir registro?"))
                seen << m.text;
    });
    // A production-date criterion, as "Data de Produção" is checked in the form.
    QCOMPARE(seen, QStringList({"4P", "6P", "8P", ""}));
}

QStringList TestItemClicks::typedAndSaved(TF_DetailGrid5 &dialog, const QString &typed)
{
    dialog.activateWindow();
    if (!QTest::qWaitForWindowActive(&dialog))
        return {QStringLiteral("the sub-dialog never became active")};
    for (const QString &pair : typed.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        auto *control = dialog.findChild<QWidget *>(pair.section(QLatin1Char('='), 0, 0));
        if (!control)
            return {QStringLiteral("no control ") + pair};
        QTest::mouseClick(control, Qt::LeftButton);
        QTest::keyClick(control, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(control, pair.section(QLatin1Char('='), 1));
    }
    QStringList seen;
    MessageScript script;
    QTest::mouseClick(dialog.B_Grava, Qt::LeftButton);
    QTest::qWait(50);
    for (const ShownMessage &m : script.shown()) {
        QWidget *focus = QApplication::focusWidget();
        seen << m.text + QStringLiteral(" [") + (m.window ? m.window->objectName() : QStringLiteral("no window"))
                    + QStringLiteral("] ") + (focus ? focus->objectName() : QStringLiteral("(none)"));
    }
    if (dialog.isVisible()) {
        seen << QStringLiteral("still open");
        MessageScript leave;
        leave.answer(ModalResult::No);
        QTest::mouseClick(dialog.B_Sair, Qt::LeftButton);
        if (dialog.isVisible())
            dialog.done(0);
    }
    return seen;
}

void TestItemClicks::criterionSavedByItsButton_data()
{
    QTest::addColumn<QString>("setup");     // administrator SQL with %1 the item's key, and its undoing
    QTest::addColumn<QString>("undo");
    QTest::addColumn<bool>("unitItem");     // 10 units, else 10 kg
    QTest::addColumn<int>("row");           // the stored criterion "&Altera" changes, -1: "Adiciona"
    QTest::addColumn<QString>("typed");     // into the criterion's sub-dialog
    QTest::addColumn<QStringList>("boxes"); // what the save showed, and "still open" after a refusal
    QTest::addColumn<QString>("stored");    // the item's criteria afterwards

    const QString fourAndFive = QStringLiteral(
        "INSERT INTO kovra_ven.criterio_expedicao (id_criterio_expedicao, sequencial_item_pedido, quantidade, criterio, "
        "data_inicial, data_final) VALUES (900000 + %1 * 10 + 1, %1, 4, 'P', DATE '2025-07-01', DATE '2025-07-02'), "
        "(900000 + %1 * 10 + 2, %1, 5, 'P', DATE '2025-07-01', DATE '2025-07-02')");
    const QString composed = QStringLiteral("INSERT INTO kovra_ven.composicao VALUES (1, 2, 2), (2, 2, 2)");
    const QString undoComposed = QStringLiteral("DELETE FROM kovra_ven.composicao WHERE sequencial_produto = 2");
    auto over = [](int total, int ordered) {
        return QString::fromUtf8("Quantidade do critério(%1) deve ser menor ou igual a quantidade do Pedido(%2)!!\r\r"
                                 "Obs: Aqui é considerado a quantidade da composição do produto. "
                                 "[F_DigitacaoPedidoDetalheProdutoCriterioExpedicao] DBEdit4")
            .arg(total)
            .arg(ordered);
    };
    const QString dates = QStringLiteral("AdrockDBDateTimeEdit1=01072025;AdrockDBDateTimeEdit2=02072025;");
    QTest::newRow("10 units, 4 and 5 stored: 1 more fits")
        << fourAndFive << QString() << true << -1 << dates + "DBEdit4=1" << QStringList() << "1P 4P 5P";
    QTest::newRow("10 units, 4 and 5 stored: 2 more do not")
        << fourAndFive << QString() << true << -1 << dates + "DBEdit4=2" << QStringList({over(11, 10), "still open"}) << "4P 5P";
    QTest::newRow("10 units, 4 and 5 stored: the 5 becomes 6")
        << fourAndFive << QString() << true << 1 << "DBEdit4=6" << QStringList() << "4P 6P";
    QTest::newRow("10 units, 4 and 5 stored: the 5 becomes 7")
        << fourAndFive << QString() << true << 1 << "DBEdit4=7" << QStringList({over(11, 10), "still open"}) << "4P 5P";
    QTest::newRow("a composition of two rows of 2: 40 fit")
        << composed << undoComposed << true << -1 << dates + "DBEdit4=40" << QStringList() << "40P";
    QTest::newRow("a composition of two rows of 2: 41 do not")
        << composed << undoComposed << true << -1 << dates + "DBEdit4=41" << QStringList({over(41, 40), "still open"}) << "";
    QTest::newRow("a kilo item takes any quantity")
        << QString() << QString() << false << -1 << dates + "DBEdit4=5000" << QStringList() << "5000P";
    QTest::newRow("a final date before the initial one")
        << QString() << QString() << false << -1
        << "AdrockDBDateTimeEdit1=10072025;AdrockDBDateTimeEdit2=01072025;DBEdit4=1"
        << QStringList({"Data Inicial Deve Ser Menor Que a Data Final [F_DigitacaoPedidoDetalheProdutoCriterioExpedicao] "
                        "AdrockDBDateTimeEdit1",
                        "still open"})
        << "";
}

// A shipping criterion typed into the sub-dialog that "Adiciona" or
// "Altera" opens and saved with its "&Grava": a quantity beyond the item's
// ordered units (those of its composition) and a date window that ends
// before it starts are refused in the sub-dialog, with the focus on what to
// correct, and nothing is written.
void TestItemClicks::criterionSavedByItsButton()
{
    QFETCH(QString, setup);
    QFETCH(QString, undo);
    QFETCH(bool, unitItem);
    QFETCH(int, row);
    QFETCH(QString, typed);
    QFETCH(QStringList, boxes);
    QFETCH(QString, stored);
    SeededOrder order(m_fx->test());
    if (unitItem)
        order.unitItem(QStringLiteral("10"), QStringLiteral("13.90"));
    else
        order.weightItem(QStringLiteral("10"), QStringLiteral("38.50"));
    const qint64 key = order.write();
    QVERIFY2(order.error().isEmpty(), qPrintable(order.error()));
    if (!setup.isEmpty())
        QCOMPARE(m_fx->admin(setup.arg(item(key))), QString());
    auto restore = qScopeGuard([&] {
        if (!undo.isEmpty())
            m_fx->admin(undo);
    });
    QStringList seen;
    onItemDialog(key, [&](TF_DigitacaoPedidoDetalheProduto &d) {
        QPointer<QTimer> entry = whenVisible(QStringLiteral("F_DigitacaoPedidoDetalheProdutoCriterioExpedicao"), [&](QWidget *w) {
            seen = typedAndSaved(*static_cast<TF_DetailGrid5 *>(w), typed);
        });
        if (row < 0) {
            QTest::mouseClick(d.B_Adiciona, Qt::LeftButton);
        } else {
            const QRect cell = d.DBGrid1->visualRect(d.DBGrid1->model()->index(row, 0));
            QTest::mouseClick(d.DBGrid1->viewport(), Qt::LeftButton, {}, cell.center());
            QTest::mouseClick(d.B_Altera, Qt::LeftButton);
        }
        QTRY_VERIFY(!entry);
    });
    QCOMPARE(seen, boxes);
    QCOMPARE(m_fx->scalar(QStringLiteral("SELECT coalesce(string_agg(trim_scale(quantidade)::text || criterio, ' ' "
                                         "ORDER BY quantidade), '') FROM kovra_ven.criterio_expedicao "
                                         "WHERE sequencial_item_pedido = %1")
                              .arg(item(key)))
                 .toString(),
             stored);
}

QString TestItemClicks::threeBoxesOnThreePallets()
{
    if (m_boxes)
        return QString();
    m_boxes = true;
    QString stock = QStringLiteral(
        "UPDATE kovra_ven.produto SET forma_movimentacao = 'L' WHERE sequencial_produto = 1; "
        "INSERT INTO kovra_mat.camara VALUES (1, 1, 'Câmara 1', 0); "
        "INSERT INTO kovra_mat.endereco_almoxarifado VALUES (1, 1, 'Rua A'); ");
    for (int p = 1; p <= 3; ++p)
        stock += QStringLiteral("INSERT INTO kovra_pcp.pallet VALUES (%1, 1, 'C'); "
                                "INSERT INTO kovra_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, id_pallet, "
                                "quantidade, data_producao, data_validade) VALUES (%1, 'CX%1', 1, %1, 10, DATE '2025-06-01', "
                                "DATE '2025-12-01'); ")
                     .arg(p);
    return m_fx->admin(stock);
}

// The pickers' search button: the typed text narrows the rows shown to those
// whose box number (boxes) or pallet number (pallets) holds it; cleared, the
// button shows every candidate again.
void TestItemClicks::pickersSearchedByTheirButton_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("picker");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("boxes by box number") << "btnReservaCaixa" << "F_DigitacaoPedidoDetalheReservaCaixa" << "NUMERO_CAIXA"
                                         << "X2" << "CX2";
    QTest::newRow("boxes, nothing matches") << "btnReservaCaixa" << "F_DigitacaoPedidoDetalheReservaCaixa"
                                            << "NUMERO_CAIXA" << "CX9" << "";
    QTest::newRow("pallets by pallet number") << "btnReservaPallet" << "F_DigitacaoPedidoDetalheReservaPallet"
                                              << "ID_PALLET" << "3" << "3";
}

void TestItemClicks::pickersSearchedByTheirButton()
{
    QFETCH(QString, button);
    QFETCH(QString, picker);
    QFETCH(QString, column);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QCOMPARE(threeBoxesOnThreePallets(), QString());
    SeededOrder order(m_fx->test());
    order.weightItem(QStringLiteral("5"), QStringLiteral("38.50"));
    const qint64 key = order.write();
    QVERIFY2(order.error().isEmpty(), qPrintable(order.error()));
    QStringList seen;
    onItemDialog(key, [&](TF_DigitacaoPedidoDetalheProduto &d) {
        QPointer<QTimer> step = whenVisible(picker, [&](QWidget *w) {
            auto *p = static_cast<TCF_DigitacaoPedidoDetalheReserva *>(w);
            auto rows = [p, &column] {
                QStringList values;
                for (int row = 0; row < p->grd_Selecao->rowCount(); ++row)
                    values << p->grd_Selecao->value(row, column).toString();
                return values.join(QLatin1Char(' '));
            };
            seen << rows();
            QTest::keyClicks(p->Word_Search, typed);
            QTest::mouseClick(p->B_Pesquisa, Qt::LeftButton);
            seen << rows();
            p->Word_Search->clear();
            QTest::mouseClick(p->B_Pesquisa, Qt::LeftButton);
            seen << rows();
            p->done(0);
        });
        QTest::mouseClick(d.findChild<QWidget *>(button), Qt::LeftButton);
        QTRY_VERIFY(!step);
    });
    const QString all = column == QLatin1String("NUMERO_CAIXA") ? QStringLiteral("CX1 CX2 CX3") : QStringLiteral("1 2 3");
    QCOMPARE(seen, QStringList({all, shown, all}));
}

// "Inclui Itens Pedido" opens the box picker: a box number typed and Enter
// narrow it, "Selecionar Todos" and "Desmarcar Todos" mark and clear what it
// shows, and "&Reservar" reserves the marked boxes; the figures follow, and
// "Exclui Itens Pedido" releases the box again. The pallet picker reserves
// the item's quantity from the first pallet marked.
void TestItemClicks::boxesReservedAndReleased()
{
    QCOMPARE(threeBoxesOnThreePallets(), QString());
    SeededOrder order(m_fx->test());
    order.weightItem(QStringLiteral("5"), QStringLiteral("38.50"));
    const qint64 key = order.write();
    QVERIFY2(order.error().isEmpty(), qPrintable(order.error()));
    const QString reserved =
        QStringLiteral("SELECT coalesce(string_agg(id_lote_entrada::text, ' ' ORDER BY id_lote_entrada), '') "
                       "FROM kovra_ven.item_reserva_caixa WHERE sequencial_item_pedido = %1")
            .arg(item(key));
    const QString pallets =
        QStringLiteral("SELECT coalesce(string_agg(id_pallet || ':' || trim_scale(quantidade_reservada), ' ' ORDER BY id_pallet), '') "
                       "FROM kovra_ven.item_reserva_pallet WHERE sequencial_item_pedido = %1")
            .arg(item(key));
    auto marked = [](TCF_DigitacaoPedidoDetalheReserva &picker) {
        int n = 0;
        Query &q = *picker.Q_Selecao;
        for (q.first(); !q.eof(); q.next())
            n += q.fieldByName(QStringLiteral("SELECIONADO")).asString() == QLatin1String("1");
        return QString::number(n);
    };
    QStringList seen;
    onItemDialog(key, [&](TF_DigitacaoPedidoDetalheProduto &d) {
        seen << d.lblFaltamValor->text();
        MessageScript script;
        int offered = -1;
        QPointer<QTimer> picker = whenVisible(QStringLiteral("F_DigitacaoPedidoDetalheReservaCaixa"), [&](QWidget *w) {
            auto *p = static_cast<TF_DigitacaoPedidoDetalheReservaCaixa *>(w);
            QTest::keyClicks(p->Word_Search, QStringLiteral("X2"));
            QTest::keyClick(p->Word_Search, Qt::Key_Return);
            offered = p->Q_Selecao->recordCount();
            QTest::mouseClick(p->b_SelecionarTodos, Qt::LeftButton);
            seen << marked(*p);
            QTest::mouseClick(p->b_DesmarcarTodos, Qt::LeftButton);
            seen << marked(*p);
            QTest::mouseClick(p->b_SelecionarTodos, Qt::LeftButton);
            script.answer(ModalResult::Yes);
            p->B_Grava->click();
            if (p->isVisible())
                p->done(0);
        });
        d.btnReservaCaixa->click();
        QTRY_VERIFY(!picker);
        seen << QString::number(offered) << m_fx->scalar(reserved).toString() << d.lblFaltamValor->text();

        script.answer(ModalResult::Yes);
        d.btnExcluiReservaCaixa->click();
        seen << m_fx->scalar(reserved).toString() << d.lblFaltamValor->text();

        picker = whenVisible(QStringLiteral("F_DigitacaoPedidoDetalheReservaPallet"), [&](QWidget *w) {
            auto *p = static_cast<TF_DigitacaoPedidoDetalheReservaPallet *>(w);
            QTest::mouseClick(p->b_SelecionarTodos, Qt::LeftButton);
            seen << marked(*p);
            script.answer(ModalResult::Yes);
            QTest::mouseClick(p->B_Grava, Qt::LeftButton);
            if (p->isVisible())
                p->done(0);
        });
        QTest::mouseClick(d.btnReservaPallet, Qt::LeftButton);
        QTRY_VERIFY(!picker);
        seen << m_fx->scalar(pallets).toString() << d.lblFaltamValor->text();

        script.answer(ModalResult::Yes);
        QTest::mouseClick(d.btnExcluiReservaPallet, Qt::LeftButton);
        seen << m_fx->scalar(pallets).toString() << d.lblFaltamValor->text();
    });
    QCOMPARE(seen, QStringList({"05", "1", "0", "1", "2", "04", "", "05", "3", "1:5", "0", "", "05"}));
}

// Opened by the detail's "Adiciona": Enter on the empty product code and Esc
// leave the dialog without an item; Ctrl+S saves a typed item and closes it,
// Ins saves it and starts the next.
void TestItemClicks::keyboardOfTheDialog()
{
    SeededOrder order(m_fx->test());
    order.column(QStringLiteral("condicao_desconto_acrescer"), QStringLiteral("1"));
    order.weightItem(QStringLiteral("10"), QStringLiteral("38.50"));
    const qint64 key = order.write();
    QVERIFY2(order.error().isEmpty(), qPrintable(order.error()));
    const QString items =
        QStringLiteral("SELECT count(*) FROM kovra_ven.item_pedido WHERE sequencial_pedido = %1").arg(key);

    OrderInDetail shown;
    shown.list.origemValue = QStringLiteral("CA");
    QVERIFY2(shown.open(key), qPrintable(shown.error()));
    TF_DigitacaoPedidoDetalhe &form = shown.form();
    form.B_Adiciona->setEnabled(true);
    MessageScript script;
    using Press = std::function<void(TF_DigitacaoPedidoDetalheProduto &)>;
    const QList<QPair<QString, Press>> presses{
        {QStringLiteral("Enter on the empty code"),
         [](TF_DigitacaoPedidoDetalheProduto &d) {
             d.setActiveControl(d.Codigo_Produto);
             QTest::keyClick(d.Codigo_Produto, Qt::Key_Return);
         }},
        {QStringLiteral("Esc"),
         [](TF_DigitacaoPedidoDetalheProduto &d) {
             d.setActiveControl(d.Codigo_Produto);
             QTest::keyClick(d.Codigo_Produto, Qt::Key_Escape);
         }},
        {QStringLiteral("Ctrl+S"),
         [](TF_DigitacaoPedidoDetalheProduto &d) {
             d.setActiveControl(d.Codigo_Produto);
             QTest::keyClicks(d.Codigo_Produto, QStringLiteral("1005"));
             d.setActiveControl(d.DBEdit2);
             QTest::keyClicks(d.DBEdit2, QStringLiteral("2"));
             QTest::keyClick(d.DBEdit2, Qt::Key_S, Qt::ControlModifier);
         }},
        {QStringLiteral("Ins"),
         [](TF_DigitacaoPedidoDetalheProduto &d) {
             d.setActiveControl(d.Codigo_Produto);
             QTest::keyClicks(d.Codigo_Produto, QStringLiteral("1005"));
             d.setActiveControl(d.DBEdit2);
             QTest::keyClicks(d.DBEdit2, QStringLiteral("3"));
             QTest::keyClick(d.DBEdit2, Qt::Key_Insert);
         }},
    };
    QStringList left;
    for (const auto &[name, press] : presses) {
        bool closed = false;
        QPointer<QTimer> step = whenVisible(QStringLiteral("F_DigitacaoPedidoDetalheProduto"), [&](QWidget *) {
            TF_DigitacaoPedidoDetalheProduto &d = *F_DigitacaoPedidoDetalheProduto;
            QPointer<QWidget> dialog = &d;
            press(d);
            for (int i = 0; dialog && dialog->isVisible() && i < 200; ++i)
                QTest::qWait(10);
            closed = !dialog || !dialog->isVisible();
            if (!closed)
                d.done(0);
        });
        form.B_Adiciona->click();
        QTRY_VERIFY(!step);
        left << name + QStringLiteral(": ") + (closed ? QStringLiteral("closed ") : QStringLiteral("open "))
                    + m_fx->scalar(items).toString();
    }
    // Ins saves the item and starts the next one in the dialog.
    QCOMPARE(left.join(QStringLiteral("; ")),
             QStringLiteral("Enter on the empty code: closed 1; Esc: closed 1; Ctrl+S: closed 2; Ins: open 3"));
}

// "Data de Validade" clicked makes the next criterion a validity-date one,
// and a criterion on the item locks both radio buttons; "Desativar Validação
// da Ordem de Venda" ticked closes the sales-order entry and unticked opens it.
void TestItemClicks::criterionByValidityAndOrderSwitch()
{
    SeededOrder order(m_fx->test());
    order.unitItem(QStringLiteral("10"), QStringLiteral("13.90"));
    const qint64 key = order.write();
    QVERIFY2(order.error().isEmpty(), qPrintable(order.error()));
    QStringList seen;
    onItemDialog(key, [&](TF_DigitacaoPedidoDetalheProduto &d) {
        auto state = [&] {
            seen << QStringLiteral("%1%2 %3%4")
                        .arg(d.RBDataProducao->isChecked() ? "P" : "-", d.RbDataValidade->isChecked() ? "V" : "-")
                        .arg(d.RBDataProducao->isEnabled())
                        .arg(d.RbDataValidade->isEnabled());
        };
        QTest::mouseClick(d.RbDataValidade, Qt::LeftButton);
        state();
        QPointer<QTimer> entry =
            whenVisible(QStringLiteral("F_DigitacaoPedidoDetalheProdutoCriterioExpedicao"), [](QWidget *w) {
                auto *c = static_cast<TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao *>(w);
                c->DBEdit4->selectAll();
                QTest::keyClicks(c->DBEdit4, QStringLiteral("4"));
                c->B_Grava->click();
                if (c->isVisible())
                    c->done(0);
            });
        MessageScript script;
        d.B_Adiciona->click();
        QTRY_VERIFY(!entry);
        seen << m_fx->scalar(QStringLiteral("SELECT string_agg(trim_scale(quantidade)::text || criterio, ' ') FROM "
                                            "kovra_ven.criterio_expedicao WHERE sequencial_item_pedido = %1")
                                 .arg(item(key)))
                    .toString();
        state();

        d.PageControl1->setCurrentIndex(0);
        const bool before = d.DBEdit9->isEnabled() && d.b_OrdemVenda->isEnabled();
        QTest::mouseClick(d.DBCheckBox2, Qt::LeftButton);
        seen << QStringLiteral("%1 %2%3").arg(before).arg(d.DBEdit9->isEnabled()).arg(d.b_OrdemVenda->isEnabled());
        QTest::mouseClick(d.DBCheckBox2, Qt::LeftButton);
        seen << QStringLiteral("%1%2").arg(d.DBEdit9->isEnabled()).arg(d.b_OrdemVenda->isEnabled());
    });
    QCOMPARE(seen, QStringList({"-V 11", "4V", "-V 00", "1 00", "11"}));
}

// An item of an indirect-export order: its export tab clicked shows the
// item's quantity, its reference row is changed with the tab's "Altera",
// deleted with its "Exclui" after the question, and a new one entered with
// "Inclui".
void TestItemClicks::exportReferencesByButtons()
{
    QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra_ven.categoria_pedido SET sub_operacao = 'EXP', venda_exportacao_indireta = 1")),
             QString());
    SeededOrder order(m_fx->test());
    order.weightItem(QStringLiteral("1000"), QStringLiteral("38.50"));
    const qint64 key = order.write();
    QVERIFY2(order.error().isEmpty(), qPrintable(order.error()));
    QCOMPARE(m_fx->admin(QStringLiteral("INSERT INTO kovra_ven.item_pedido_exportacao (id_item_pedido_exportacao, "
                                        "sequencial_item_pedido, quantidade_exportada, numero_re) VALUES (1, %1, 600, 'RE1')")
                             .arg(item(key))),
             QString());
    const QString references = QStringLiteral("SELECT coalesce(string_agg(numero_re || ':' || trim_scale(quantidade_exportada)::text, ' '"
                                              " ORDER BY numero_re), '') FROM kovra_ven.item_pedido_exportacao WHERE sequencial_item_pedido = %1")
                                   .arg(item(key));
    QStringList seen;
    onItemDialog(key, [&](TF_DigitacaoPedidoDetalheProduto &d) {
        // The tab turned with a click shows the item's quantity and unit.
        QTabBar *tabs = d.PageControl1->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(d.PageControl1->indexOf(d.TabSheetExport)).center());
        seen << d.lblQuantExpt->text() + QLatin1Char(' ') + d.lblpesoexpr->text();
        auto entry = [](const QString &re, const QString &quantity) {
            return whenVisible(QStringLiteral("F_DigitacaoPedidoDetalheProdutoExportacao"), [re, quantity](QWidget *w) {
                auto *e = static_cast<TF_DigitacaoPedidoDetalheProdutoExportacao *>(w);
                if (!re.isEmpty()) {
                    e->DBEditRE->selectAll();
                    QTest::keyClicks(e->DBEditRE, re);
                }
                e->DBEditqtd->selectAll();
                QTest::keyClicks(e->DBEditqtd, quantity);
                QTest::mouseClick(e->B_Grava, Qt::LeftButton);
                if (e->isVisible())
                    e->done(0);
            });
        };
        MessageScript script;
        QPointer<QTimer> step = entry(QString(), QStringLiteral("1000"));
        QTest::mouseClick(d.btnAlteraItemExp, Qt::LeftButton);
        QTRY_VERIFY(!step);
        seen << m_fx->scalar(references).toString();

        script.answer(ModalResult::Yes);
        QTest::mouseClick(d.btnexcluiItemExp, Qt::LeftButton);
        seen << m_fx->scalar(references).toString();

        step = entry(QStringLiteral("RE9"), QStringLiteral("1000"));
        QTest::mouseClick(d.btnincluiNEEXP, Qt::LeftButton);
        QTRY_VERIFY(!step);
        seen << m_fx->scalar(references).toString();
        for (const ShownMessage &m : script.shown())
            seen << m.text;
    });
    QCOMPARE(seen, QStringList({"1000 Quilos", "RE1:1000", "", "RE9:1000", "Deseja excluir registro?"}));
}

void TestItemClicks::referenceRefusedByItsButton_data()
{
    QTest::addColumn<QString>("typed");     // into the reference's sub-dialog
    QTest::addColumn<QStringList>("boxes");

    QTest::newRow("an R.E. without a quantity")
        << "DBEditRE=RE9;DBEditqtd=0"
        << QStringList({QString::fromUtf8("Atenção! A quantidade exportada deve ser maior que zero! Por favor verifique! "
                          "[F_DigitacaoPedidoDetalheProdutoExportacao] DBEditqtd"),
                        "still open"});
    QTest::newRow("a quantity without an R.E.")
        << "DBEditqtd=500"
        << QStringList({QString::fromUtf8("Atenção! É obrigatório informar o Número Registro de Exportação (R.E.)! Por favor verifique! "
                          "[F_DigitacaoPedidoDetalheProdutoExportacao] DBEditRE"),
                        "still open"});
}

// A new export reference typed into the sub-dialog that "Inclui Nota
// Referenciada" opens and saved with its "&Grava": the refusals show in the
// sub-dialog with the focus on what to correct, and nothing is written.
void TestItemClicks::referenceRefusedByItsButton()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, boxes);
    const qint64 key = referencedOrder(QStringLiteral("1000"));
    QVERIFY(key);
    QStringList seen;
    onItemDialog(key, [&](TF_DigitacaoPedidoDetalheProduto &d) {
        d.PageControl1->setCurrentWidget(d.TabSheetExport);
        QPointer<QTimer> entry = whenVisible(QStringLiteral("F_DigitacaoPedidoDetalheProdutoExportacao"), [&](QWidget *w) {
            seen = typedAndSaved(*static_cast<TF_DetailGrid5 *>(w), typed);
        });
        QTest::mouseClick(d.btnincluiNEEXP, Qt::LeftButton);
        QTRY_VERIFY(!entry);
    });
    QCOMPARE(seen, boxes);
    QCOMPARE(m_fx->scalar(QStringLiteral("SELECT string_agg(numero_re || ':' || trim_scale(quantidade_exportada)::text, ' ') "
                                         "FROM kovra_ven.item_pedido_exportacao WHERE sequencial_item_pedido = %1")
                              .arg(item(key)))
                 .toString(),
             QStringLiteral("RE1:1000"));
}

void TestItemClicks::lookupsAndExitsOfTheCriteriaTabs_data()
{
    QTest::addColumn<QString>("control"); // the button clicked, or the edit F3 is pressed in or typed into (";" between edits)
    QTest::addColumn<QString>("act");     // "click", "F3" (and the lookup's row chosen) or "Tab" (typed, then left)
    QTest::addColumn<QString>("value");   // the lookup's first-column value chosen, or what is typed (";" between edits)
    QTest::addColumn<QString>("column");  // the item's column read afterwards
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("message"); // the last box shown, "" for none

    const QString none;
    const QString sausage = QString::fromUtf8("Linguiça Toscana Bandeja 700 g");
    QTest::newRow("sales order by its button") << "b_OrdemVenda" << "click" << "10" << "DESC_ORDEM_VENDA" << "OV Dez" << none;
    QTest::newRow("sales order by F3") << "DBEdit9" << "F3" << "10" << "DESC_ORDEM_VENDA" << "OV Dez" << none;
    QTest::newRow("sales order typed") << "DBEdit9" << "Tab" << "11" << "DESC_ORDEM_VENDA" << "OV Onze" << none;
    QTest::newRow("destination by its button")
        << "btnDestinoAbate" << "click" << "3" << "DESCRICAO_DESTINO_ABATE" << "Chile" << none;
    QTest::newRow("destination by F3") << "dbedtDestinoAbate" << "F3" << "1" << "DESCRICAO_DESTINO_ABATE" << "Europa" << none;
    QTest::newRow("destination typed") << "dbedtDestinoAbate" << "Tab" << "1" << "DESCRICAO_DESTINO_ABATE" << "Europa" << none;
    QTest::newRow("an inactive destination typed")
        << "dbedtDestinoAbate" << "Tab" << "2" << "ID_DESTINO_ABATE" << ""
        << QString::fromUtf8("Destino Abate não cadastrado ou inativo!");
    QTest::newRow("invoicing product by its button")
        << "b_DescFaturamento" << "click" << sausage << "NOME_PRODUTO_FATURAMENTO" << sausage << none;
    QTest::newRow("invoicing product by F3") << "DBEdit4" << "F3" << sausage << "NOME_PRODUTO_FATURAMENTO" << sausage << none;
    QTest::newRow("invoicing product typed") << "DBEdit4" << "Tab" << "4010" << "NOME_PRODUTO_FATURAMENTO" << sausage << none;
    QTest::newRow("invoicing unit by its button") << "btnUnidade" << "click" << "Caixa" << "DESC_UNIDADE_MEDIDA_FAT" << "Caixa" << none;
    QTest::newRow("invoicing unit by F3") << "DBEdit6" << "F3" << "Caixa" << "DESC_UNIDADE_MEDIDA_FAT" << "Caixa" << none;
    QTest::newRow("invoicing unit typed") << "DBEdit6" << "Tab" << "CX" << "DESC_UNIDADE_MEDIDA_FAT" << "Caixa" << none;
    QTest::newRow("a unit that is no conversion of the material typed")
        << "DBEdit6" << "Tab" << "PC" << "DESC_UNIDADE_MEDIDA_FAT" << ""
        << QString::fromUtf8("Unidade de Medida não permitida! É preciso cadastrar esta unidade de medida nas conversões de "
                             "unidade do cadastro de produto.");
    QTest::newRow("invoicing quantity typed") << "DBEdit7" << "Tab" << "3" << "VALOR_TOTAL_FATURAMENTO" << "0" << none;
    QTest::newRow("invoicing price typed after it") << "DBEdit7;DBEdit8" << "Tab" << "3;2,5" << "VALOR_TOTAL_FATURAMENTO"
                                                     << "7,5" << none;
}

// The lookups and exits of the criteria and invoicing tabs, in the dialog the
// order detail's "Altera" opened: the tab turned with a click on it, the
// lookup opened with its button or F3 and a row chosen, or a value typed and
// left with Tab.
void TestItemClicks::lookupRegisters()
{
    // The invoicing tab shown, the product a slaughter-destination one
    // ("CCO"), its campaigns offered to the agent and the order's table.
    if (m_lookupRegisters)
        return;
    QCOMPARE(m_fx->admin(QString::fromUtf8(itemLookupRegisters) + QStringLiteral(
                             "; UPDATE kovra_ven.parametros SET habilita_criterio_faturamento = 1;"
                             " UPDATE kovra_ven.produto SET tipo_classificacao = 'CCO' WHERE sequencial_produto = 1;"
                             " INSERT INTO kovra_ven.campanha_fifo_representante (id_campanha_fifo, codigo_representante)"
                             "   VALUES (1, 501), (2, 501);"
                             " INSERT INTO kovra_ven.campanha_fifo_tabela_preco (id_campanha_fifo, sequencial_tabela_preco)"
                             "   VALUES (1, 1), (2, 1)")),
             QString());
    m_lookupRegisters = true;
}

QPair<QString, QString> TestItemClicks::lookupOrExit(TF_DigitacaoPedidoDetalheProduto &d, const QString &control,
                                                     const QString &act, const QString &value, const QString &column)
{
    d.activateWindow();
    if (!QTest::qWaitForWindowActive(&d))
        qWarning("the item dialog is not active");
    const QStringList controls = control.split(QLatin1Char(';'));
    const QStringList values = value.split(QLatin1Char(';'));
    QWidget *first = d.findChild<QWidget *>(controls.first());
    if (!first)
        return {QStringLiteral("no control %1").arg(controls.first()), QString()};
    for (int i = 0; i < d.PageControl1->count(); ++i)
        if (d.PageControl1->widget(i)->isAncestorOf(first) && d.PageControl1->currentIndex() != i)
            QTest::mouseClick(d.PageControl1->tabBar(), Qt::LeftButton, {}, d.PageControl1->tabBar()->tabRect(i).center());
    if (!first->isVisible())
        return {QStringLiteral("%1 not shown").arg(controls.first()), QString()};
    MessageScript script;
    if (act == QLatin1String("Tab")) {
        for (int i = 0; i < controls.size(); ++i) {
            QWidget *edit = d.findChild<QWidget *>(controls.at(i));
            QTest::mouseClick(edit, Qt::LeftButton);
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(edit, values.at(i));
            QTest::keyClick(edit, Qt::Key_Tab);
        }
    } else {
        QPointer<QTimer> pick = whenVisible(QStringLiteral("F_PesquisaGlobal5"), [&](QWidget *) {
            Query &q = *F_PesquisaGlobal5->Query;
            if (q.locate(q.field(0).name(), value))
                QTest::mouseClick(F_PesquisaGlobal5->B_OK, Qt::LeftButton);
            else
                QTest::mouseClick(F_PesquisaGlobal5->B_Cancela, Qt::LeftButton);
        });
        QTest::mouseClick(first, Qt::LeftButton);
        if (act == QLatin1String("F3"))
            QTest::keyClick(first, Qt::Key_F3);
        if (!QTest::qWaitFor([&] { return !pick; }, 10000))
            return {QStringLiteral("the lookup did not open"), QString()};
    }
    const QPair<QString, QString> seen{d.MainTable->fieldByName(column).asString(), script.last().text};
    // A refused value keeps the focus until it is corrected or emptied, as
    // the user does before leaving.
    if (!seen.second.isEmpty()) {
        QWidget *refused = QApplication::focusWidget();
        QTest::keyClick(refused, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(refused, Qt::Key_Backspace);
        QTest::keyClick(refused, Qt::Key_Tab);
    }
    return seen;
}

// The lookups and exits of the criteria and invoicing tabs, in the dialog the
// order detail's "Altera" opened: the tab turned with a click on it, the
// lookup opened with its button or F3 and a row chosen, or a value typed and
// left with Tab.
void TestItemClicks::lookupsAndExitsOfTheCriteriaTabs()
{
    QFETCH(QString, control);
    QFETCH(QString, act);
    QFETCH(QString, value);
    QFETCH(QString, column);
    QFETCH(QString, written);
    QFETCH(QString, message);
    lookupRegisters();
    const ScreensLookup lookup;
    SeededOrder order(m_fx->test());
    order.weightItem(QStringLiteral("10"), QStringLiteral("38.50"));
    const qint64 key = order.write();
    QVERIFY2(order.error().isEmpty(), qPrintable(order.error()));

    QPair<QString, QString> seen;
    // The dialog may close once the steps below have returned: what was
    // chosen is not kept.
    MessageScript leaving;
    leaving.answer(ModalResult::No);
    onItemDialog(key, [&](TF_DigitacaoPedidoDetalheProduto &d) { seen = lookupOrExit(d, control, act, value, column); });
    QCOMPARE(seen.first, written);
    QCOMPARE(seen.second, message);
}

void TestItemClicks::lookupsAndExitsOfANewItem_data()
{
    QTest::addColumn<QString>("product"); // typed into the product code and left with Tab first ("" for none)
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("act");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("message");

    const QString none;
    QTest::newRow("product by its button") << none << "B_Produto" << "click" << "Alcatra Bovina" << "CODIGO_PRODUTO" << "1005"
                                           << none;
    QTest::newRow("product by F3") << none << "Codigo_Produto" << "F3" << "Alcatra Bovina" << "CODIGO_PRODUTO" << "1005" << none;
    QTest::newRow("campaign by its button") << "1005" << "B_Campanha" << "click" << "1" << "DESCRICAO_CAMPANHA" << "Camp Julho"
                                            << none;
    QTest::newRow("campaign by F3") << "1005" << "edtI_CamanhaFIFO" << "F3" << "1" << "DESCRICAO_CAMPANHA" << "Camp Julho" << none;
    QTest::newRow("campaign typed") << "1005" << "edtI_CamanhaFIFO" << "Tab" << "1" << "DESCRICAO_CAMPANHA" << "Camp Julho" << none;
    QTest::newRow("a campaign outside the emission date typed")
        << "1005" << "edtI_CamanhaFIFO" << "Tab" << "2" << "DESCRICAO_CAMPANHA" << ""
        << QString::fromUtf8("Data de vigência da campanha 2 está fora da data de emissão deste pedido!");
    QTest::newRow("an unknown campaign typed") << "1005" << "edtI_CamanhaFIFO" << "Tab" << "9" << "DESCRICAO_CAMPANHA" << ""
                                               << QStringLiteral("Não foi localizado Campanha. Por favor verifique.");
}

// The product and FIFO campaign of a new item, in the dialog the order
// detail's "Adiciona" opened: the campaign's panel shows once a product with
// a campaign for the agent and the order's table is typed and left.
void TestItemClicks::lookupsAndExitsOfANewItem()
{
    QFETCH(QString, product);
    QFETCH(QString, control);
    QFETCH(QString, act);
    QFETCH(QString, value);
    QFETCH(QString, column);
    QFETCH(QString, written);
    QFETCH(QString, message);
    lookupRegisters();
    const ScreensLookup lookup;
    SeededOrder order(m_fx->test());
    order.weightItem(QStringLiteral("10"), QStringLiteral("38.50"));
    const qint64 key = order.write();
    QVERIFY2(order.error().isEmpty(), qPrintable(order.error()));

    QPair<QString, QString> seen;
    QString typed;
    MessageScript leaving;
    leaving.answer(ModalResult::No);
    onItemDialog(
        key,
        [&](TF_DigitacaoPedidoDetalheProduto &d) {
            if (!product.isEmpty()) {
                MessageScript script;
                QTest::mouseClick(d.Codigo_Produto, Qt::LeftButton);
                QTest::keyClicks(d.Codigo_Produto, product);
                QTest::keyClick(d.Codigo_Produto, Qt::Key_Tab);
                typed = script.last().text;
                QVERIFY(d.PnlItemPedidoCampanhaFIFO->isVisible());
            }
            seen = lookupOrExit(d, control, act, value, column);
        },
        Opened::Add);
    QCOMPARE(typed, QString());
    QCOMPARE(seen.first, written);
    QCOMPARE(seen.second, message);
}

void TestItemClicks::productCodeTakesOnlyACode_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");   // what the product code holds
    QTest::addColumn<QString>("message"); // the box when it is left with Tab; empty: none

    const QString notFound = QStringLiteral("Este produto não pertence à tabela de preço selecionada ! ");
    QTest::newRow("a price typed into it loses its decimal comma") << "19,5" << "" << notFound;
    QTest::newRow("a letter typed among the digits is no part of the code") << "10a05" << "1005" << "";
    QTest::newRow("no more than ten digits") << "123456789012" << "" << notFound;
}

// The product code of a new item, typed key by key and left with Tab: it
// takes digits only, so a price typed into it ("19,5") is a code that no
// price table holds, refused as such (and cleared), never taken for a code.
void TestItemClicks::productCodeTakesOnlyACode()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, message);
    SeededOrder order(m_fx->test());
    order.weightItem(QStringLiteral("10"), QStringLiteral("38.50"));
    const qint64 key = order.write();
    QVERIFY2(order.error().isEmpty(), qPrintable(order.error()));
    QString typedText;
    QString left;
    QStringList messages;
    MessageScript leaving;
    leaving.answer(ModalResult::No);
    onItemDialog(
        key,
        [&](TF_DigitacaoPedidoDetalheProduto &d) {
            MessageScript script;
            QTest::mouseClick(d.Codigo_Produto, Qt::LeftButton);
            QTest::keyClicks(d.Codigo_Produto, typed);
            typedText = d.Codigo_Produto->text();
            QTest::keyClick(d.Codigo_Produto, Qt::Key_Tab);
            left = d.Codigo_Produto->text();
            for (const ShownMessage &m : script.shown())
                messages << m.text;
        },
        Opened::Add);
    QCOMPARE(typedText, QString(typed).remove(QRegularExpression(QStringLiteral("[^0-9]"))).left(10));
    QCOMPARE(left, shown);
    QCOMPARE(messages, message.isEmpty() ? QStringList() : QStringList{message});
}

void TestItemClicks::priceAndCommissionLeftByTab_data()
{
    QTest::addColumn<bool>("adding");
    QTest::addColumn<QString>("setup");   // administrator SQL for this row, undone by undo
    QTest::addColumn<QString>("undo");
    QTest::addColumn<QString>("typed");   // edit=value pairs, each typed and left with Tab
    QTest::addColumn<QString>("stored");  // the order's items: quantity, price, commission
    QTest::addColumn<QString>("dialog");  // "closed", or the new item's product code when it stays open

    QTest::newRow("a changed item's price saves it and closes the dialog")
        << false << QString() << QString() << "DBEdit3=40" << "10 40 -" << "closed";
    QTest::newRow("a new item's commission saves it and starts the next")
        << true
        << "UPDATE kovra_ven.parametros SET altera_comissao_item_pedido = 1; "
           "UPDATE kovra_rh.funcionario SET permite_visualizar_comissao = 1"
        << "UPDATE kovra_ven.parametros SET altera_comissao_item_pedido = 0; "
           "UPDATE kovra_rh.funcionario SET permite_visualizar_comissao = 0"
        << "Codigo_Produto=1005;DBEdit2=2;DBEdit1=2,5" << "10 38.5 -, 2 38.5 2.5" << "";
}

// The price and the commission left with Tab, in the dialog the order
// detail opened: with neither discount nor commission shown, leaving the
// price of a changed item saves it and closes the dialog; leaving the
// commission of a new item saves it and starts the next one.
void TestItemClicks::priceAndCommissionLeftByTab()
{
    QFETCH(bool, adding);
    QFETCH(QString, setup);
    QFETCH(QString, undo);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(QString, dialog);
    if (!setup.isEmpty())
        QCOMPARE(m_fx->admin(setup), QString());
    auto restore = qScopeGuard([&] {
        if (!undo.isEmpty())
            m_fx->admin(undo);
    });
    SeededOrder order(m_fx->test());
    order.column(QStringLiteral("condicao_desconto_acrescer"), QStringLiteral("1"));
    order.weightItem(QStringLiteral("10"), QStringLiteral("38.50"));
    const qint64 key = order.write();
    QVERIFY2(order.error().isEmpty(), qPrintable(order.error()));
    QString after;
    QStringList messages;
    onItemDialog(
        key,
        [&](TF_DigitacaoPedidoDetalheProduto &d) {
            QPointer<TF_DigitacaoPedidoDetalheProduto> shown = &d;
            d.PageControl1->setCurrentWidget(d.TabSheet1);
            MessageScript script;
            for (const QString &pair : typed.split(QLatin1Char(';'))) {
                auto *edit = d.findChild<QWidget *>(pair.section(QLatin1Char('='), 0, 0));
                QVERIFY2(edit && edit->isVisible() && edit->isEnabled(), qPrintable(pair));
                QTest::mouseClick(edit, Qt::LeftButton);
                QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(edit, pair.section(QLatin1Char('='), 1));
                QTest::keyClick(edit, Qt::Key_Tab);
            }
            const bool closed = QTest::qWaitFor([&] { return !shown || !shown->isVisible(); }, 1000);
            after = closed ? QStringLiteral("closed") : d.MainTable->fieldByName(QStringLiteral("CODIGO_PRODUTO")).asString();
            for (const ShownMessage &m : script.shown())
                messages << m.text;
        },
        adding ? Opened::Add : Opened::Change);
    QCOMPARE(messages, QStringList());
    QCOMPARE(after, dialog);
    QCOMPARE(m_fx->scalar(QStringLiteral("SELECT string_agg(trim_scale(quantidade) || ' ' || trim_scale(valor_unitario) || ' ' || "
                                         "coalesce(trim_scale(comissao)::text, '-'), ', ' "
                                         "ORDER BY sequencial_item_pedido) FROM kovra_ven.item_pedido WHERE sequencial_pedido = %1")
                              .arg(key))
                 .toString(),
             stored);
}

void TestItemClicks::priceTableChosenInItsSelector_data()
{
    QTest::addColumn<QString>("how");        // "keys": arrow keys on the closed selector; "list": a click in its drop-down list
    QTest::addColumn<int>("row");            // the table's row in the list (the order's own is the first)
    QTest::addColumn<QString>("chosen");     // table shown and product typed, right after the choice
    QTest::addColumn<QString>("left");       // table shown, product, the item's table and the focused control, after Tab
    QTest::addColumn<QStringList>("boxes");  // when each box came ("choice" or "Tab"), its text

    const QString bloqueada = QString::fromUtf8("Não é possível realizar esta operação com uma Tabela Bloqueada!");
    QTest::newRow("a table of the client by the arrow key")
        << "keys" << 1 << "Tabela Atacado 1005" << "Tabela Atacado || 4 | Codigo_Produto" << QStringList();
    QTest::newRow("a blocked table by the arrow keys: refused when left, the selector keeps the focus")
        << "keys" << 2 << "Tabela Bloqueada 1005" << "Tabela Bloqueada || 5 | cmbTabelaPreco"
        << QStringList({"Tab: " + bloqueada});
    QTest::newRow("a blocked table clicked in the list: refused as it closes up, Tab leaves")
        << "list" << 2 << "Tabela Bloqueada " << "Tabela Bloqueada || 5 | Codigo_Produto"
        << QStringList({"choice: " + bloqueada});
}

// With a price table per item, a new item's table is chosen in its selector:
// the product typed for the other table is cleared and the new table is
// checked against the order, when its list closes up or, for a table chosen
// with the arrow keys, when the selector is left. A refusal when it is left
// keeps the focus in the selector; the table chosen stays the item's.
void TestItemClicks::priceTableChosenInItsSelector()
{
    QFETCH(QString, how);
    QFETCH(int, row);
    QFETCH(QString, chosen);
    QFETCH(QString, left);
    QFETCH(QStringList, boxes);
    if (!m_priceTables) {
        // Two more tables of the client and the agent, of the order's kind;
        // the second is blocked.
        QCOMPARE(m_fx->admin(QStringLiteral(
                     "INSERT INTO kovra_ven.tabela_preco (sequencial_tabela_preco, numero_tabela, descricao, codigo_empresa, "
                     "  tipo_preco, tipo_qtde_negociada, variacao_unidade_vendida, codigo_indice) VALUES "
                     "  (4, '400', 'Tabela Atacado', 1, 'UN', 'I', 0, 1), (5, '500', 'Tabela Bloqueada', 1, 'UN', 'I', 0, 1); "
                     "INSERT INTO kovra_ven.item_preco (sequencial_item_preco, sequencial_tabela_preco, sequencial_produto, preco, "
                     "  preco_minimo, preco_maximo) VALUES (40, 4, 1, 37.90, 35.00, 44.00), (50, 5, 1, 37.90, 35.00, 44.00); "
                     "INSERT INTO kovra_ven.tabela_preco_representante (sequencial_tabela_preco, codigo_representante) "
                     "  VALUES (4, 501), (5, 501); "
                     "INSERT INTO kovra_fin.cliente_tabela_preco (codigo_cliente, sequencial_tabela_preco, padrao) "
                     "  VALUES (1001, 4, 0), (1001, 5, 0); "
                     "INSERT INTO kovra_ven.ocorrencia_tabela_preco (id_ocorrencia_tabela_preco, sequencial_tabela_preco, data, "
                     "  situacao) VALUES (1, 5, TIMESTAMP '2025-01-01 00:00:00', 'L'), (2, 5, TIMESTAMP '2025-06-01 00:00:00', 'B')")),
                 QString());
        m_priceTables = true;
    }
    QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra.config_kovra SET multi_tabela_app_pedido = 1")), QString());
    auto restore = qScopeGuard([&] { m_fx->admin(QStringLiteral("UPDATE kovra.config_kovra SET multi_tabela_app_pedido = 0")); });
    SeededOrder order(m_fx->test());
    order.weightItem(QStringLiteral("10"), QStringLiteral("38.50"));
    const qint64 key = order.write();
    QVERIFY2(order.error().isEmpty(), qPrintable(order.error()));
    QString afterChoice;
    QString afterTab;
    QStringList seen;
    MessageScript leaving;
    leaving.answer(ModalResult::No);
    onItemDialog(
        key,
        [&](TF_DigitacaoPedidoDetalheProduto &d) {
            d.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&d));
            DBLookupComboBox &selector = *d.cmbTabelaPreco;
            QVERIFY(selector.isVisible() && selector.isEnabled());
            QCOMPARE(selector.text(), QStringLiteral("Tabela Varejo"));
            QTest::mouseClick(d.Codigo_Produto, Qt::LeftButton);
            QTest::keyClicks(d.Codigo_Produto, QStringLiteral("1005"));
            QTest::keyClick(d.Codigo_Produto, Qt::Key_Tab);
            auto product = [&] { return d.MainTable->fieldByName(QStringLiteral("CODIGO_PRODUTO")).asString(); };
            QCOMPARE(product(), QStringLiteral("1005"));
            MessageScript script;
            auto boxesSince = [&](const QString &when, int from) {
                for (int i = from; i < script.shown().size(); ++i) {
                    const ShownMessage &m = script.shown().at(i);
                    seen << when + QStringLiteral(": ") + m.text
                                + (m.window == &d ? QString() : QStringLiteral(" (not in the item dialog)"));
                }
            };
            selector.setFocus();
            QTRY_VERIFY(selector.hasFocus());
            if (how == QLatin1String("keys")) {
                for (int i = 0; i < row; ++i)
                    QTest::keyClick(&selector, Qt::Key_Down);
            } else {
                QTest::mouseClick(&selector, Qt::LeftButton);
                QAbstractItemView *list = selector.view();
                QTRY_VERIFY(list->isVisible());
                // A release right after the press that dropped the list down is not a choice.
                QTest::qWait(QApplication::doubleClickInterval() + 50);
                const QRect item = list->visualRect(list->model()->index(row, 0));
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
                QTRY_VERIFY(!list->isVisible());
            }
            QTest::qWait(20);
            afterChoice = selector.text() + QLatin1Char(' ') + product();
            boxesSince(QStringLiteral("choice"), 0);
            const int before = script.count();
            QTest::keyClick(&selector, Qt::Key_Tab);
            QTest::qWait(20);
            QWidget *focus = QApplication::focusWidget();
            afterTab = selector.text() + QStringLiteral(" |") + product() + QStringLiteral("| ")
                       + d.MainTable->fieldByName(QStringLiteral("SEQUENCIAL_TABELA_PRECO")).asString() + QStringLiteral(" | ")
                       + (focus ? focus->objectName() : QStringLiteral("(none)"));
            boxesSince(QStringLiteral("Tab"), before);
        },
        Opened::Add);
    QCOMPARE(afterChoice, chosen);
    QCOMPARE(seen, boxes);
    QCOMPARE(afterTab, left);
}

void TestItemClicks::stockFiguresRefreshedByTheirButtons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("setup");   // administrator SQL before the dialog opens, undone by undo
    QTest::addColumn<QString>("undo");
    QTest::addColumn<QString>("change");  // what changes in the stock while the dialog shows
    QTest::addColumn<QStringList>("figures"); // the box's two figures after the product, then after the click

    QTest::newRow("commercial stock")
        << "btnAtualizaEstoque" << QString() << QString()
        << "UPDATE kovra_mat.saldo_estoque SET quantidade = 45, peso = 900 WHERE codigo_material = 900001"
        << QStringList({"50,000", "1.010,000 KG", "45,000", "900,000 KG"});
    QTest::newRow("sales quota")
        << "SpeedButton1"
        << "UPDATE kovra_ven.categoria_pedido SET utiliza_cota_estoque = 1; "
           "INSERT INTO kovra_ven.disponibilidade_venda VALUES (70, 1, DATE '2025-07-01'); "
           "INSERT INTO kovra_ven.disponibilidade_produto VALUES (70, 70, 1); "
           "INSERT INTO kovra_ven.disponibilidade_regiao VALUES (70, 10, 100, 20, 30)"
        << "UPDATE kovra_ven.categoria_pedido SET utiliza_cota_estoque = 0; "
           "DELETE FROM kovra_ven.disponibilidade_regiao WHERE id_disponibilidade_produto = 70; "
           "DELETE FROM kovra_ven.disponibilidade_produto WHERE id_disponibilidade_produto = 70; "
           "DELETE FROM kovra_ven.disponibilidade_venda WHERE id_disponibilidade_venda = 70"
        << "UPDATE kovra_ven.disponibilidade_regiao SET vendido = 40 WHERE id_disponibilidade_produto = 70"
        << QStringList({"90,000", "1.800,000 KG", "80,000", "1.600,000 KG"});
}

// The stock box beside the quantity of a new item shows the product's
// figures once its code is typed and left, and its button reads them again.
void TestItemClicks::stockFiguresRefreshedByTheirButtons()
{
    QFETCH(QString, button);
    QFETCH(QString, setup);
    QFETCH(QString, undo);
    QFETCH(QString, change);
    QFETCH(QStringList, figures);
    if (!setup.isEmpty())
        QCOMPARE(m_fx->admin(setup), QString());
    auto restore = qScopeGuard([&] {
        m_fx->admin(QStringLiteral("UPDATE kovra_mat.saldo_estoque SET quantidade = 50, peso = 1010 WHERE codigo_material = 900001"));
        if (!undo.isEmpty())
            m_fx->admin(undo);
    });
    SeededOrder order(m_fx->test());
    order.weightItem(QStringLiteral("10"), QStringLiteral("38.50"));
    const qint64 key = order.write();
    QVERIFY2(order.error().isEmpty(), qPrintable(order.error()));
    QStringList seen;
    MessageScript leaving;
    leaving.answer(ModalResult::No);
    onItemDialog(
        key,
        [&](TF_DigitacaoPedidoDetalheProduto &d) {
            auto *b = d.findChild<SpeedButton *>(button);
            QVERIFY(b);
            QWidget *box = b->parentWidget();
            auto figure = [box](int i) { return box->findChildren<QLabel *>().value(i) ? box->findChildren<QLabel *>().at(i)->text() : QString(); };
            MessageScript script;
            QTest::mouseClick(d.Codigo_Produto, Qt::LeftButton);
            QTest::keyClicks(d.Codigo_Produto, QStringLiteral("1005"));
            QTest::keyClick(d.Codigo_Produto, Qt::Key_Tab);
            QVERIFY(b->isVisible());
            seen << figure(0) << figure(1);
            QCOMPARE(m_fx->admin(change), QString());
            QTest::mouseClick(b, Qt::LeftButton);
            seen << figure(0) << figure(1);
            QCOMPARE(script.count(), 0);
        },
        Opened::Add);
    QCOMPARE(seen, figures);
}

void TestItemClicks::refusedItemSaveKeepsTheDialog_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("window"); // the sub-dialog the button opens once the item is saved
    QTest::addColumn<bool>("exportTab"); // the order's category an indirect-export one

    QTest::newRow("criterion added") << "B_Adiciona" << "F_DigitacaoPedidoDetalheProdutoCriterioExpedicao" << false;
    QTest::newRow("criterion changed") << "B_Altera" << "F_DigitacaoPedidoDetalheProdutoCriterioExpedicao" << false;
    QTest::newRow("pallets reserved") << "btnReservaPallet" << "F_DigitacaoPedidoDetalheReservaPallet" << false;
    QTest::newRow("boxes reserved") << "btnReservaCaixa" << "F_DigitacaoPedidoDetalheReservaCaixa" << false;
    QTest::newRow("export reference added") << "btnincluiNEEXP" << "F_DigitacaoPedidoDetalheProdutoExportacao" << true;
    QTest::newRow("export reference changed") << "btnAlteraItemExp" << "F_DigitacaoPedidoDetalheProdutoExportacao" << true;
    QTest::newRow("export reference deleted") << "btnexcluiItemExp" << "F_DigitacaoPedidoDetalheProdutoExportacao" << true;
}

// The buttons that save the item before their sub-dialog opens, clicked on an
// item whose product line is no longer released for the agent: the item's
// validation refuses the save with its message, in the item dialog, no
// sub-dialog opens, and the dialog goes on: Esc still leaves it.
void TestItemClicks::refusedItemSaveKeepsTheDialog()
{
    QFETCH(QString, button);
    QFETCH(QString, window);
    QFETCH(bool, exportTab);
    SeededOrder order(m_fx->test());
    order.weightItem(QStringLiteral("10"), QStringLiteral("38.50"));
    const qint64 key = order.write();
    QVERIFY2(order.error().isEmpty(), qPrintable(order.error()));
    QCOMPARE(m_fx->admin(QStringLiteral("INSERT INTO kovra_ven.criterio_expedicao (id_criterio_expedicao, sequencial_item_pedido, "
                                        "data_inicial, data_final, quantidade, criterio) VALUES "
                                        "(%1, %1, DATE '2025-07-01', DATE '2025-07-10', 4, 'P'); "
                                        "INSERT INTO kovra_ven.item_pedido_exportacao (id_item_pedido_exportacao, "
                                        "sequencial_item_pedido, quantidade_exportada, numero_re) VALUES (%1, %1, 10, 'RE1'); "
                                        "DELETE FROM kovra_ven.linha_representante")
                             .arg(item(key))),
             QString());
    if (exportTab)
        QCOMPARE(m_fx->admin(QStringLiteral("CREATE TABLE categoria_antes AS SELECT * FROM kovra_ven.categoria_pedido; "
                                            "UPDATE kovra_ven.categoria_pedido SET sub_operacao = 'EXP', venda_exportacao_indireta = 1")),
                 QString());
    auto restore = qScopeGuard([&] {
        m_fx->admin(QStringLiteral("INSERT INTO kovra_ven.linha_representante (sequencial_linha, codigo_representante) "
                                   "VALUES (1, 501)"));
        if (exportTab)
            m_fx->admin(QStringLiteral("UPDATE kovra_ven.categoria_pedido c SET sub_operacao = a.sub_operacao, "
                                       "venda_exportacao_indireta = a.venda_exportacao_indireta FROM categoria_antes a "
                                       "WHERE a.sequencial_categoria_pedido = c.sequencial_categoria_pedido; "
                                       "DROP TABLE categoria_antes"));
    });

    // A box left over after the dialog's own steps is answered, not waited for.
    MessageScript stray;
    OrderInDetail shown;
    shown.list.origemValue = QStringLiteral("CA");
    QVERIFY2(shown.open(key), qPrintable(shown.error()));
    TF_DigitacaoPedidoDetalhe &form = shown.form();
    form.Q_Item_Pedido->first();
    form.B_Altera->setEnabled(true);
    QStringList seen;
    bool opened = false;
    bool closedByEsc = false;
    QPointer<QTimer> step = whenVisible(QStringLiteral("F_DigitacaoPedidoDetalheProduto"), [&](QWidget *w) {
        QPointer<TF_DigitacaoPedidoDetalheProduto> d = static_cast<TF_DigitacaoPedidoDetalheProduto *>(w);
        d->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(d));
        d->PageControl1->setCurrentWidget(exportTab ? d->TabSheetExport : d->TabSheet2);
        auto *b = d->findChild<SpeedButton *>(button);
        QVERIFY(b && b->isVisible() && b->isEnabled());
        QPointer<QTimer> sub = whenVisible(window, [&](QWidget *s) {
            opened = true;
            static_cast<QDialog *>(s)->reject();
        }, 2000);
        MessageScript script;
        QTest::mouseClick(b, Qt::LeftButton);
        QTRY_VERIFY(!sub);
        for (const ShownMessage &m : script.shown())
            seen << m.text + (m.window == d ? QString() : QStringLiteral(" (not in the item dialog)"));
        QVERIFY(d && d->isVisible());
        // The save refused, the item stays as it was typed: leaving asks
        // whether to keep it, and No leaves.
        MessageScript leave;
        leave.answer(ModalResult::No);
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : d.data(), Qt::Key_Escape);
        closedByEsc = QTest::qWaitFor([&] { return !d || !d->isVisible(); }, 3000);
        for (const ShownMessage &m : leave.shown())
            seen << m.text;
        if (d && d->isVisible())
            d->done(0);
    });
    form.B_Altera->click();
    QTRY_VERIFY(!step);
    QCOMPARE(stray.count(), 0);
    QVERIFY(!opened);
    QCOMPARE(seen.value(0), QString::fromUtf8("Este produto pertence a uma linha que não está liberada para o agente.\r"
                                              "Verifique as preferências do cadastro do agente."));
    QVERIFY2(closedByEsc, qPrintable(seen.join(QStringLiteral(" | "))));
}

void TestItemClicks::entryNoteOfAReference_data()
{
    QTest::addColumn<QString>("act");      // "click" on the lookup button, "F3" in the note's edit, or "Tab" after typing
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("copied"); // the note's document number and supplier copied into the reference row, "" for none
    QTest::addColumn<QString>("message");

    QTest::newRow("note by its button") << "click" << "1" << "5001 7-Frigo Sul" << "";
    QTest::newRow("note by F3") << "F3" << "1" << "5001 7-Frigo Sul" << "";
    QTest::newRow("note typed") << "Tab" << "1" << "5001 7-Frigo Sul" << "";
    QTest::newRow("a note without a purchase for export typed")
        << "Tab" << "4" << ""
        << QString::fromUtf8("Atenção, nota não encontrada no sistema ou já foi exportado todo o saldo deste item! "
                             "Por favor verifique!");
}

// The entry note of a new export reference, in the sub-dialog the item
// dialog's "Inclui Nota Referenciada" opened: chosen in the lookup its button
// or F3 opens, or typed and left with Tab.
void TestItemClicks::entryNoteOfAReference()
{
    QFETCH(QString, act);
    QFETCH(QString, note);
    QFETCH(QString, copied);
    QFETCH(QString, message);
    if (!m_entryNotes) {
        QString notes = QStringLiteral("INSERT INTO kovra_mat.fornecedor (codigo_fornecedor, razao_social) VALUES (7, 'Frigo Sul'); ");
        for (const auto &[n, nature] : {std::pair{1, "1501"}, std::pair{4, "5102"}})
            notes += QStringLiteral("INSERT INTO kovra_nfe.nota_fiscal (id_nota_fiscal, sequencial_nota, situacao) VALUES (%1, %1, 'A'); "
                                    "INSERT INTO kovra_mat.nota_entrada (sequencial_nota_entrada, codigo_empresa, tipo_entrada, "
                                    "numero_nota, nota_entrada, especie, serie, data_emissao, data_livro, data_entrada, "
                                    "codigo_fornecedor, id_nota_fiscal) VALUES (%1, 1, 'C', %1, 500%1, 'NFE', '1', "
                                    "DATE '2025-06-0%1', DATE '2025-06-0%1', DATE '2025-06-0%1', 7, %1); "
                                    "INSERT INTO kovra_mat.item_entrada (sequencial_item_entrada, sequencial_nota_entrada, "
                                    "codigo_material, quantidade_item, codigo_natureza_operacao, codigo_unidade_medida) "
                                    "VALUES (%1, %1, 900001, 100, %2, 'KG'); ")
                         .arg(n)
                         .arg(QLatin1String(nature));
        QCOMPARE(m_fx->admin(notes), QString());
        m_entryNotes = true;
    }
    const ScreensLookup lookup;
    const qint64 key = referencedOrder(QStringLiteral("10"));
    QVERIFY(key);
    QString row;
    QStringList shown;
    onItemDialog(key, [&](TF_DigitacaoPedidoDetalheProduto &d) {
        d.PageControl1->setCurrentWidget(d.TabSheetExport);
        QPointer<QTimer> entry = whenVisible(QStringLiteral("F_DigitacaoPedidoDetalheProdutoExportacao"), [&](QWidget *w) {
            auto *e = static_cast<TF_DigitacaoPedidoDetalheProdutoExportacao *>(w);
            e->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(e));
            MessageScript script;
            if (act == QLatin1String("Tab")) {
                QTest::mouseClick(e->DBEditnota, Qt::LeftButton);
                QTest::keyClicks(e->DBEditnota, note);
                QTest::keyClick(e->DBEditnota, Qt::Key_Tab);
            } else {
                QPointer<QTimer> pick = whenVisible(QStringLiteral("F_PesquisaGlobal5"), [&](QWidget *) {
                    Query &q = *F_PesquisaGlobal5->Query;
                    if (q.locate(q.field(0).name(), note))
                        QTest::mouseClick(F_PesquisaGlobal5->B_OK, Qt::LeftButton);
                    else
                        QTest::mouseClick(F_PesquisaGlobal5->B_Cancela, Qt::LeftButton);
                });
                if (act == QLatin1String("click")) {
                    QTest::mouseClick(e->btnNE, Qt::LeftButton);
                } else {
                    QTest::mouseClick(e->DBEditnota, Qt::LeftButton);
                    QTest::keyClick(e->DBEditnota, Qt::Key_F3);
                }
                QTRY_VERIFY(!pick);
            }
            const QString document = e->MainTable->fieldByName(QStringLiteral("NOTA_ENTRADA")).asString();
            if (!document.isEmpty())
                row = document + QLatin1Char(' ') + e->MainTable->fieldByName(QStringLiteral("FORNECEDOR")).asString();
            for (const ShownMessage &m : script.shown())
                shown << m.text;
            // The new reference is not kept.
            MessageScript leave;
            leave.answer(ModalResult::No);
            e->Cancela();
            e->done(0);
        });
        QTest::mouseClick(d.btnincluiNEEXP, Qt::LeftButton);
        QTRY_VERIFY(!entry);
    });
    QCOMPARE(row, copied);
    QCOMPARE(shown.join(QStringLiteral(" | ")), message);
}

QTEST_MAIN(TestItemClicks)
#include "tst_itemclicks.moc"

