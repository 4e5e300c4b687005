// What a Portuguese-speaking user reads: every form and dialog of the library,
// as the library creates it after the host handed over its connection, is
// walked for its texts (titles, labels, buttons, hints, group and tab titles,
// column and band captions, menu items with their shortcuts), and the
// standard buttons and key names come from the installed translation. Any
// common English word of a user interface is a fault.

#include "tests/host/HostFixture.h"
#include "tests/support/ModalSteps.h"
#include "tests/support/OrderDetailStandIn.h"

#include "host/LibraryEntry.h"
#include "host/U_Erro.h"
#include "host/U_ProcessarContabilizacaoInconsistencia.h"

#include "approvals/U_LiberacaoPreco.h"
#include "approvals/U_LiberacaoPrecoDetalhe.h"
#include "approvals/U_LiberacaoPrecoProduto.h"
#include "approvals/U_LiberacaoPrecoProdutoPadrao.h"
#include "approvals/U_Solicita_Alteracao_Limite_Credito.h"
#include "approvals/U_Solicita_Alteracao_Limite_Credito_Detalhe.h"
#include "framework/C_Consult_Form5.h"
#include "framework/C_DetailGrid5.h"
#include "framework/C_EntryGrid5.h"
#include "framework/C_Filter.h"
#include "framework/C_FiltroGlobal2.h"
#include "framework/C_Global_Form5.h"
#include "framework/C_PesquisaGlobal.h"
#include "framework/C_PesquisaGlobal2.h"
#include "framework/C_PesquisaGlobal5.h"
#include "framework/C_PesquisaGlobal5Report.h"
#include "framework/C_Print_Form5.h"
#include "framework/C_Single_Form5.h"
#include "framework/U_Login_Confirmacao.h"
#include "framework/U_MotivoSintegra.h"
#include "framework/U_Preview.h"
#include "framework/U_RelatorioExportar.h"
#include "loading_lists/U_AdicionaPedidoRomaneio.h"
#include "loading_lists/U_AdicionaPedidoRomaneioCarregamento.h"
#include "loading_lists/U_DigitacaoPedidoSelecionaRomaneio.h"
#include "loading_lists/U_ExpedicaoLogin.h"
#include "loading_lists/U_ExpedicaoNovoConsultaClienteSefaz.h"
#include "order_dialogs/U_DigitacaoPedidoCancelamento.h"
#include "order_dialogs/U_DigitacaoPedidoConsultaSaldo.h"
#include "order_dialogs/U_DigitacaoPedidoCorteProduto.h"
#include "order_dialogs/U_DigitacaoPedidoDetalheDistribuicaoFilho.h"
#include "order_dialogs/U_DigitacaoPedidoDetalheProduto.h"
#include "order_dialogs/U_DigitacaoPedidoDetalheProdutoCriterioExpedicao.h"
#include "order_dialogs/U_DigitacaoPedidoDetalheProdutoExportacao.h"
#include "order_dialogs/U_DigitacaoPedidoDetalheReservaCaixa.h"
#include "order_dialogs/U_DigitacaoPedidoDetalheReservaPallet.h"
#include "order_dialogs/U_DigitacaoPedidoDetalhesRedeLojas.h"
#include "order_dialogs/U_DigitacaoPedidoListaCortesProdutos.h"
#include "order_dialogs/U_DigitacaoPedidoMover.h"
#include "order_dialogs/U_DigitacaoPedidoParametroRelatorio.h"
#include "order_dialogs/U_HistoricoTransacaoPagamento.h"
#include "orders/U_DigitacaoPedido.h"
#include "orders/U_DigitacaoPedidoDetalhe.h"
#include "sales_summary/U_ResumoVendasLinhaProduto.h"
#include "sales_summary/U_ResumoVendasLinhaProdutoConsultaLinha.h"
#include "sales_summary/U_ResumoVendasLinhaProdutoDetalhe.h"
#include "sales_summary/U_ResumoVendasLinhaProdutoDetalhePedido.h"
#include "sales_summary/U_ResumoVendasLinhaProdutoGraficoLinha.h"
#include "sales_summary/U_ResumoVendasLinhaProdutoGraficoProduto.h"
#include "services/U_CEP.h"
#include "services/U_SEFAZ.h"

#include "platform/core/Errors.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DataGridColumn.h"
#include "platform/ui/MessageService.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTabWidget>
#include <QToolButton>
#include <QTest>

#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace {

// Words of user interfaces that are English and no Portuguese word ("No",
// "Data", "Total" or "Item" are both, and "Login" is Portuguese too: they are
// left out; so are "Status", Portuguese too, and "To", a state's code).
const QSet<QString> &englishWords()
{
    static const QSet<QString> words = [] {
        const QString list = QStringLiteral(
            "yes cancel close open save print preview file edit view help search find filter export delete remove "
            "add new insert apply reset select all none clear next previous back finish browse name date value "
            "values error warning information question loading please wait return display page fit width height "
            "first last refresh expand collapse invert copy paste cut undo redo show hide details settings options "
            "setup printer true false sum count average group sort ascending descending customize column columns "
            "row rows backspace home not valid invalid field floating point is the of for and with from order "
            "orders customer product products quantity weight price amount discount abort retry ignore discard "
            "report chart summary list lookup password user company region team agent type code "
            "description start end period month year day today week exit quit on off or are you sure");
        const QStringList split = list.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        return QSet<QString>(split.begin(), split.end());
    }();
    return words;
}

// The English words of text ('&' of a mnemonic removed), each once.
QStringList englishIn(const QString &text)
{
    static const QRegularExpression nonLetters(QStringLiteral("[^\\p{L}]+"));
    QStringList found;
    for (const QString &word : QString(text).remove(QLatin1Char('&')).split(nonLetters, Qt::SkipEmptyParts)) {
        const QString lower = word.toLower();
        if (englishWords().contains(lower) && !found.contains(word))
            found.append(word);
    }
    return found;
}

// Collects every text a user reads on a window, each with where it stands.
class TextWalk
{
public:
    void walk(QWidget *window)
    {
        add(window, QStringLiteral("title"), window->windowTitle());
        visit(window);
        for (QWidget *w : window->findChildren<QWidget *>())
            visit(w);
    }
    // Where each English word stands: "object/what: text".
    const QStringList &faults() const { return m_faults; }

private:
    void add(const QObject *where, const QString &what, const QString &text)
    {
        const QStringList words = englishIn(text);
        if (!words.isEmpty())
            m_faults.append(QStringLiteral("%1/%2: \"%3\" (%4)")
                                .arg(where->objectName(), what, text, words.join(QLatin1Char(','))));
    }

    void visitActions(const QObject *where, const QList<QAction *> &actions)
    {
        for (QAction *a : actions) {
            if (!m_actions.insert(a).second)
                continue;
            add(a, QStringLiteral("menu item"), a->text());
            add(a, QStringLiteral("hint"), a->toolTip() == QString(a->text()).remove(QLatin1Char('&')) ? QString() : a->toolTip());
            add(a, QStringLiteral("shortcut"), a->shortcut().toString(QKeySequence::NativeText));
            if (QMenu *sub = a->menu()) {
                add(sub, QStringLiteral("menu"), sub->title());
                visitActions(sub, sub->actions());
            }
        }
        (void)where;
    }

    void visit(QWidget *w)
    {
        // A menu shows only through what it is attached to: a control's or
        // the form's pop-up, a button, a menu item.
        if (qobject_cast<QMenu *>(w))
            return;
        add(w, QStringLiteral("hint"), w->toolTip());
        add(w, QStringLiteral("status tip"), w->statusTip());
        visitActions(w, w->actions());
        if (const ControlEvents *events = findControlEvents(w); events && events->popupMenu)
            visitActions(events->popupMenu, events->popupMenu->actions());
        if (auto *tool = qobject_cast<QToolButton *>(w); tool && tool->menu())
            visitActions(tool->menu(), tool->menu()->actions());
        if (auto *label = qobject_cast<QLabel *>(w))
            add(w, QStringLiteral("label"), label->text());
        if (auto *button = qobject_cast<QAbstractButton *>(w))
            add(w, QStringLiteral("caption"), button->text());
        if (auto *group = qobject_cast<QGroupBox *>(w))
            add(w, QStringLiteral("group"), group->title());
        if (auto *edit = qobject_cast<QLineEdit *>(w))
            add(w, QStringLiteral("placeholder"), edit->placeholderText());
        if (auto *combo = qobject_cast<QComboBox *>(w))
            for (int i = 0; i < combo->count(); ++i)
                add(w, QStringLiteral("choice"), combo->itemText(i));
        if (auto *tabs = qobject_cast<QTabWidget *>(w))
            for (int i = 0; i < tabs->count(); ++i) {
                add(w, QStringLiteral("tab"), tabs->tabText(i));
                add(w, QStringLiteral("tab hint"), tabs->tabToolTip(i));
            }
        if (auto *grid = qobject_cast<DataGrid *>(w)) {
            for (int i = 0; i < grid->columnCount(); ++i)
                add(w, QStringLiteral("column"), grid->column(i)->caption());
            for (int i = 0; i < grid->bandCount(); ++i)
                add(w, QStringLiteral("band"), grid->band(i)->caption());
        } else if (auto *view = qobject_cast<QAbstractItemView *>(w); view && view->model()) {
            for (int i = 0; i < view->model()->columnCount(); ++i)
                add(w, QStringLiteral("column"), view->model()->headerData(i, Qt::Horizontal).toString());
        }
    }

    QStringList m_faults;
    std::set<const QAction *> m_actions;
};

using FormFactory = std::function<Form *()>;

template <class T>
FormFactory make()
{
    return [] { return static_cast<Form *>(createForm<T>(nullptr)); };
}

// Every form and dialog class of the library, the base forms included.
const std::vector<std::pair<const char *, FormFactory>> &forms()
{
    static const std::vector<std::pair<const char *, FormFactory>> all = {
        {"TF_Global_Form5", make<TF_Global_Form5>()},
        {"TF_Single_Form5", make<TF_Single_Form5>()},
        {"TF_Consult_Form5", make<TF_Consult_Form5>()},
        {"TF_EntryGrid5", make<TF_EntryGrid5>()},
        {"TF_DetailGrid5", make<TF_DetailGrid5>()},
        {"TF_FiltroGlobal2", make<TF_FiltroGlobal2>()},
        {"TF_Print_Form5", make<TF_Print_Form5>()},
        {"TF_Preview", make<TF_Preview>()},
        {"TF_RelatorioExportar", make<TF_RelatorioExportar>()},
        {"TF_PesquisaGlobal", make<TF_PesquisaGlobal>()},
        {"TF_PesquisaGlobal2", make<TF_PesquisaGlobal2>()},
        {"TF_PesquisaGlobal5", make<TF_PesquisaGlobal5>()},
        {"TF_PesquisaGlobal5Report", make<TF_PesquisaGlobal5Report>()},
        {"TF_Login_Confirmacao", make<TF_Login_Confirmacao>()},
        {"TF_MotivoSintegra", make<TF_MotivoSintegra>()},
        {"TF_Erro", make<TF_Erro>()},
        {"TF_ProcessarContabilizacaoInconsistencia", make<TF_ProcessarContabilizacaoInconsistencia>()},
        {"TF_ResumoVendasLinhaProduto", make<TF_ResumoVendasLinhaProduto>()},
        {"TF_ResumoVendasLinhaProdutoDetalhe", make<TF_ResumoVendasLinhaProdutoDetalhe>()},
        {"TF_ResumoVendasLinhaProdutoDetalhePedido", make<TF_ResumoVendasLinhaProdutoDetalhePedido>()},
        {"TF_ResumoVendasLinhaProdutoConsultaLinha", make<TF_ResumoVendasLinhaProdutoConsultaLinha>()},
        {"TF_ResumoVendasLinhaProdutoGraficoLinha", make<TF_ResumoVendasLinhaProdutoGraficoLinha>()},
        {"TF_ResumoVendasLinhaProdutoGraficoProduto", make<TF_ResumoVendasLinhaProdutoGraficoProduto>()},
        {"TF_DigitacaoPedido", make<TF_DigitacaoPedido>()},
        {"TF_DigitacaoPedidoDetalhe", make<TF_DigitacaoPedidoDetalhe>()},
        {"TF_DigitacaoPedidoDetalheProduto", make<TF_DigitacaoPedidoDetalheProduto>()},
        {"TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao", make<TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao>()},
        {"TF_DigitacaoPedidoDetalheProdutoExportacao", make<TF_DigitacaoPedidoDetalheProdutoExportacao>()},
        {"TF_DigitacaoPedidoDetalheReservaCaixa", make<TF_DigitacaoPedidoDetalheReservaCaixa>()},
        {"TF_DigitacaoPedidoDetalheReservaPallet", make<TF_DigitacaoPedidoDetalheReservaPallet>()},
        {"TF_DigitacaoPedidoDetalhesRedeLojas", make<TF_DigitacaoPedidoDetalhesRedeLojas>()},
        {"TF_DigitacaoPedidoDetalheDistribuicaoFilho", make<TF_DigitacaoPedidoDetalheDistribuicaoFilho>()},
        {"TF_DigitacaoPedidoCorteProduto", make<TF_DigitacaoPedidoCorteProduto>()},
        {"TF_DigitacaoPedidoListaCortesProdutos", make<TF_DigitacaoPedidoListaCortesProdutos>()},
        {"TF_DigitacaoPedidoCancelamento", make<TF_DigitacaoPedidoCancelamento>()},
        {"TF_DigitacaoPedidoMover", make<TF_DigitacaoPedidoMover>()},
        {"TF_DigitacaoPedidoConsultaSaldo", make<TF_DigitacaoPedidoConsultaSaldo>()},
        {"TF_DigitacaoPedidoParametroRelatorio", make<TF_DigitacaoPedidoParametroRelatorio>()},
        {"TF_HistoricoTransacaoPagamento", make<TF_HistoricoTransacaoPagamento>()},
        {"TF_AdicionaPedidoRomaneio", make<TF_AdicionaPedidoRomaneio>()},
        {"TF_AdicionaPedidoRomaneioCarregamento", make<TF_AdicionaPedidoRomaneioCarregamento>()},
        {"TF_DigitacaoPedidoSelecionaRomaneio", make<TF_DigitacaoPedidoSelecionaRomaneio>()},
        {"TF_ExpedicaoLogin", make<TF_ExpedicaoLogin>()},
        {"TF_ExpedicaoNovoConsultaClienteSefaz", make<TF_ExpedicaoNovoConsultaClienteSefaz>()},
        {"TF_LiberacaoPreco", make<TF_LiberacaoPreco>()},
        {"TF_LiberacaoPrecoDetalhe",
         [] {
             // The release detail is always its list's.
             auto *list = createForm<TF_LiberacaoPreco>(nullptr);
             auto *detail = createForm<TF_LiberacaoPrecoDetalhe>(list);
             QObject::connect(detail, &QObject::destroyed, list, [list] { list->free(); });
             return static_cast<Form *>(detail);
         }},
        {"TF_LiberacaoPrecoProduto", make<TF_LiberacaoPrecoProduto>()},
        {"TF_LiberacaoPrecoProdutoPadrao", make<TF_LiberacaoPrecoProdutoPadrao>()},
        {"TF_Solicita_Alteracao_Limite_Credito", make<TF_Solicita_Alteracao_Limite_Credito>()},
        {"TF_Solicita_Alteracao_Limite_Credito_Detalhe", make<TF_Solicita_Alteracao_Limite_Credito_Detalhe>()},
        {"TF_SEFAZ", make<TF_SEFAZ>()},
        {"TF_CEP", make<TF_CEP>()},
    };
    return all;
}

} // namespace

class TestPortugueseTexts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void everyFormReadsPortuguese_data();
    void everyFormReadsPortuguese();
    void standardButtonsReadPortuguese_data();
    void standardButtonsReadPortuguese();
    void shortcutsNameTheKeysInPortuguese_data();
    void shortcutsNameTheKeysInPortuguese();

private:
    std::unique_ptr<HostFixture> m_fx;
    // The item dialog and its kin read the order detail they belong to.
    OrderDetailStandIn m_detail;
    std::unique_ptr<CurrentOrderDetail::Registration> m_detailRegistration;
};

void TestPortugueseTexts::initTestCase()
{
    m_fx = std::make_unique<HostFixture>();
    QVERIFY2(m_fx->error().isEmpty(), qPrintable(m_fx->error()));
    libraryStartup();
    // The host's profile asks for Portuguese.
    QCOMPARE(m_fx->handOver(QStringLiteral("LANGUAGE"), 1, QStringLiteral("1")), QString());
    libraryDbSync(m_fx->connection());
    m_detailRegistration = std::make_unique<CurrentOrderDetail::Registration>(m_detail);
}

void TestPortugueseTexts::cleanupTestCase()
{
    m_detailRegistration.reset();
    libraryUnload();
    m_fx.reset();
}

void TestPortugueseTexts::everyFormReadsPortuguese_data()
{
    QTest::addColumn<int>("form");
    for (size_t i = 0; i < forms().size(); ++i)
        QTest::newRow(forms()[i].first) << int(i);
}

void TestPortugueseTexts::everyFormReadsPortuguese()
{
    QFETCH(int, form);
    MessageScript script;
    FormPtr<Form> window;
    try {
        window.reset(forms()[size_t(form)].second());
    } catch (const Error &e) {
        QFAIL(qPrintable(QStringLiteral("not created: ") + e.message()));
    }
    TextWalk walk;
    walk.walk(window.get());
    QVERIFY2(walk.faults().isEmpty(), qPrintable(walk.faults().join(QLatin1Char('\n'))));
    for (const ShownMessage &m : script.shown())
        QVERIFY2(englishIn(m.caption + QLatin1Char(' ') + m.text).isEmpty(), qPrintable(m.caption + ": " + m.text));
}

void TestPortugueseTexts::standardButtonsReadPortuguese_data()
{
    QTest::addColumn<int>("buttons");
    QTest::addColumn<QStringList>("captions");
    QTest::newRow("a question") << int(MessageButtons::YesNo) << QStringList{"Sim", "Não"};
    QTest::newRow("a question that can be cancelled")
        << int(MessageButtons::YesNoCancel) << QStringList{"Sim", "Não", "Cancelar"};
    QTest::newRow("a confirmation") << int(MessageButtons::OkCancel) << QStringList{"OK", "Cancelar"};
}

// The real box of the message service, answered with its first button.
void TestPortugueseTexts::standardButtonsReadPortuguese()
{
    QFETCH(int, buttons);
    QFETCH(QStringList, captions);
    QStringList shown;
    whenModal<QMessageBox>([&shown](QMessageBox *box) {
        for (QAbstractButton *b : box->buttons())
            shown.append(QString(b->text()).remove(QLatin1Char('&')));
        box->buttons().first()->click();
    });
    showMessage(QStringLiteral("Confirma a operação?"), QString(), MessageIcon::Confirmation, MessageButtons(buttons));
    shown.sort();
    captions.sort();
    QCOMPARE(shown, captions);
}

void TestPortugueseTexts::shortcutsNameTheKeysInPortuguese_data()
{
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<QString>("text");
    QTest::newRow("change in a list") << QKeySequence(Qt::ALT | Qt::Key_Return) << "Alt+Enter";
    QTest::newRow("delete") << QKeySequence(Qt::CTRL | Qt::Key_Delete) << "Ctrl+Del";
    QTest::newRow("new") << QKeySequence(Qt::Key_Insert) << "Ins";
    QTest::newRow("leave") << QKeySequence(Qt::Key_Escape) << "Esc";
    QTest::newRow("confirm") << QKeySequence(Qt::Key_Return) << "Enter";
}

void TestPortugueseTexts::shortcutsNameTheKeysInPortuguese()
{
    QFETCH(QKeySequence, keys);
    QFETCH(QString, text);
    QCOMPARE(keys.toString(QKeySequence::NativeText), text);
}

QTEST_MAIN(TestPortugueseTexts)
#include "tst_portuguesetexts.moc"
