// The item dialog's sub-dialogs as the user reaches them: the order detail's
// "Altera" opens the dialog on a stored item, and the criterion and
// reservation buttons of its "Critério Expedição" tab are clicked, their
// sub-dialogs typed into and confirmed with their own buttons or Enter.

#include "ItemLookupRegisters.h"

#include "tests/orders/detail/DetailFixture.h"
#include "tests/support/ModalSteps.h"
#include "tests/support/SeededOrder.h"

#include "framework/C_PesquisaGlobal5.h"
#include "order_dialogs/U_DigitacaoPedidoDetalheProduto.h"
#include "order_dialogs/U_DigitacaoPedidoDetalheProdutoCriterioExpedicao.h"
#include "order_dialogs/U_DigitacaoPedidoDetalheProdutoExportacao.h"
#include "order_dialogs/U_DigitacaoPedidoDetalheReservaCaixa.h"
#include "orders/OrderDialogs.h"
#include "orders/U_DigitacaoPedidoDetalhe.h"

#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBCheckBox.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ModalResult.h"
#include "platform/ui/SpeedButton.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QScopeGuard>
#include <QTest>

#include <functional>
#include <memory>

class TestItemClicks : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void criterionAddedChangedDeleted();
    void boxesReservedAndReleased();
    void keyboardOfTheDialog();
    void criterionByValidityAndOrderSwitch();
    // Before the export references, which make every category an indirect-export one.
    void lookupsAndExitsOfTheCriteriaTabs_data();
    void lookupsAndExitsOfTheCriteriaTabs();
    void exportReferencesByButtons();

private:
    // Opens the order's first item in the dialog through the detail's
    // "Altera" and runs act on the dialog while it shows; the dialog is left
    // by "Sair" afterwards.
    void onItemDialog(qint64 order, const std::function<void(TF_DigitacaoPedidoDetalheProduto &)> &act);
    QString item(qint64 order) const;

    std::unique_ptr<HostSessionFixture> m_fx;
    bool m_lookupRegisters = false;
};

void TestItemClicks::initTestCase()
{
    m_fx = std::make_unique<HostSessionFixture>(QStringLiteral("itemclicks_"),
                                                QStringLiteral("tests/support/seeded_order_registers.sql"));
    QVERIFY2(m_fx->error().isEmpty(), qPrintable(m_fx->error()));
    QCOMPARE(m_fx->admin(QStringLiteral("UPDATE kovra.config_kovra SET calculo_faturamento = 'METODO_M'; "
                                        "INSERT INTO kovra_ven.linha_representante (sequencial_linha, codigo_representante) "
                                        "VALUES (1, 501); "
                                        "UPDATE kovra_rh.funcionario SET visualiza_criterio_expedicao = 1")),
             QString());
    OrderDialogs::itemDialog().install(&TF_DigitacaoPedidoDetalheProduto::Executa);
}

void TestItemClicks::cleanupTestCase()
{
    OrderDialogs::itemDialog().uninstall();
    m_fx.reset();
}

QString TestItemClicks::item(qint64 order) const
{
    return m_fx->scalar(QStringLiteral("SELECT min(sequencial_item_pedido) FROM kovra_ven.item_pedido WHERE sequencial_pedido = %1")
                            .arg(order))
        .toString();
}

void TestItemClicks::onItemDialog(qint64 order, const std::function<void(TF_DigitacaoPedidoDetalheProduto &)> &act)
{
    OrderInDetail shown;
    shown.list.origemValue = QStringLiteral("CA");
    QVERIFY2(shown.open(order), qPrintable(shown.error()));
    TF_DigitacaoPedidoDetalhe &form = shown.form();
    form.Q_Item_Pedido->first();
    form.B_Altera->setEnabled(true);
    bool reached = false;
    QPointer<QTimer> step = whenVisible(QStringLiteral("F_DigitacaoPedidoDetalheProduto"), [&](QWidget *) {
        TF_DigitacaoPedidoDetalheProduto &d = *F_DigitacaoPedidoDetalheProduto;
        reached = true;
        d.PageControl1->setCurrentWidget(d.TabSheet2);
        act(d);
        MessageScript leave;
        leave.answer(ModalResult::No);
        d.B_Sair->click();
        if (d.isVisible())
            d.done(0);
    });
    form.B_Altera->click();
    QTRY_VERIFY(!step);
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

// "Inclui Itens Pedido" opens the box picker: a box number typed and Enter
// narrow it, "Selecionar Todos" and "&Reservar" reserve what it shows; the
// figures follow, and "Exclui Itens Pedido" releases the box again.
void TestItemClicks::boxesReservedAndReleased()
{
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
    QCOMPARE(m_fx->admin(stock), QString());
    SeededOrder order(m_fx->test());
    order.weightItem(QStringLiteral("5"), QStringLiteral("38.50"));
    const qint64 key = order.write();
    QVERIFY2(order.error().isEmpty(), qPrintable(order.error()));
    const QString reserved =
        QStringLiteral("SELECT coalesce(string_agg(id_lote_entrada::text, ' ' ORDER BY id_lote_entrada), '') "
                       "FROM kovra_ven.item_reserva_caixa WHERE sequencial_item_pedido = %1")
            .arg(item(key));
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
            p->b_SelecionarTodos->click();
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
    });
    QCOMPARE(seen, QStringList({"05", "1", "2", "04", "", "05"}));
}

// Opened by the detail's "Adiciona": Enter on the empty product code and Esc
// leave the dialog without an item; Ctrl+S saves a typed item and closes it.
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
    QCOMPARE(left.join(QStringLiteral("; ")), QStringLiteral("Enter on the empty code: closed 1; Esc: closed 1; Ctrl+S: closed 2"));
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

// An item of an indirect-export order: its reference row changed with the
// export tab's "Altera", deleted with its "Exclui" after the question, and a
// new one entered with "Inclui".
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
        d.PageControl1->setCurrentWidget(d.TabSheetExport);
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
    QCOMPARE(seen, QStringList({"RE1:1000", "", "RE9:1000", "Deseja excluir registro?"}));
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
void TestItemClicks::lookupsAndExitsOfTheCriteriaTabs()
{
    QFETCH(QString, control);
    QFETCH(QString, act);
    QFETCH(QString, value);
    QFETCH(QString, column);
    QFETCH(QString, written);
    QFETCH(QString, message);
    // The registers once for every row: the invoicing tab shown, the product a
    // slaughter-destination one ("CCO").
    if (!m_lookupRegisters) {
        QCOMPARE(m_fx->admin(QString::fromUtf8(itemLookupRegisters) + QStringLiteral(
                                 "; UPDATE kovra_ven.parametros SET habilita_criterio_faturamento = 1;"
                                 " UPDATE kovra_ven.produto SET tipo_classificacao = 'CCO' WHERE sequencial_produto = 1")),
                 QString());
        m_lookupRegisters = true;
    }
    const bool ownLookup = !F_PesquisaGlobal5;
    if (ownLookup)
        createForm<TF_PesquisaGlobal5>(nullptr, F_PesquisaGlobal5);
    auto freeLookup = qScopeGuard([ownLookup] {
        if (ownLookup && F_PesquisaGlobal5) {
            F_PesquisaGlobal5->free();
            F_PesquisaGlobal5 = nullptr;
        }
    });
    SeededOrder order(m_fx->test());
    order.weightItem(QStringLiteral("10"), QStringLiteral("38.50"));
    const qint64 key = order.write();
    QVERIFY2(order.error().isEmpty(), qPrintable(order.error()));

    QString seen;
    QString shown;
    // The dialog may close once the steps below have returned: what was
    // chosen is not kept.
    MessageScript leaving;
    leaving.answer(ModalResult::No);
    onItemDialog(key, [&](TF_DigitacaoPedidoDetalheProduto &d) {
        d.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        const QStringList controls = control.split(QLatin1Char(';'));
        const QStringList values = value.split(QLatin1Char(';'));
        QWidget *first = d.findChild<QWidget *>(controls.first());
        QVERIFY(first);
        for (int i = 0; i < d.PageControl1->count(); ++i)
            if (d.PageControl1->widget(i)->isAncestorOf(first))
                QTest::mouseClick(d.PageControl1->tabBar(), Qt::LeftButton, {},
                                  d.PageControl1->tabBar()->tabRect(i).center());
        QVERIFY(first->isVisible());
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
            if (act == QLatin1String("click")) {
                QTest::mouseClick(first, Qt::LeftButton);
            } else {
                QTest::mouseClick(first, Qt::LeftButton);
                QTest::keyClick(first, Qt::Key_F3);
            }
            QTRY_VERIFY(!pick);
        }
        seen = d.MainTable->fieldByName(column).asString();
        shown = script.last().text;
        // A refused value keeps the focus until it is corrected or emptied,
        // as the user does before leaving.
        if (!shown.isEmpty()) {
            QWidget *refused = QApplication::focusWidget();
            QTest::keyClick(refused, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(refused, Qt::Key_Backspace);
            QTest::keyClick(refused, Qt::Key_Tab);
        }
    });
    QCOMPARE(seen, written);
    QCOMPARE(shown, message);
}

QTEST_MAIN(TestItemClicks)
#include "tst_itemclicks.moc"
