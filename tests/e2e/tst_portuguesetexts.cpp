// What a Portuguese-speaking user reads: every form and dialog of the library,
// as the library creates it after the host handed over its connection, is
// walked for its texts (titles, labels, buttons, hints, group and tab titles,
// column and band captions, menu items with their shortcuts); every message
// the sources give a box, an error or a refusal is read; and the standard
// buttons and key names come from the installed translation. Any common
// English word of a user interface is a fault.

#include "tests/host/HostFixture.h"
#include "tests/support/EnglishMessages.h"
#include "tests/support/EnglishTexts.h"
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
#include "platform/db/Query.h"
#include "platform/ui/HandlerGuard.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DataGridColumn.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/PrintDialog.h"
#include "platform/ui/SpeedButton.h"
#include "framework/U_ExportaGrid.h"

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QContextMenuEvent>
#include <QDateEdit>
#include <QDirIterator>
#include <QFile>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QRegularExpression>
#include <QTest>

#include <functional>
#include <memory>
#include <vector>

namespace {

using FormFactory = std::function<Form *()>;

// The returned lambda captures nothing and creates nothing until it is called, so the table can
// hold forms of unrelated classes under one signature. The form is made with no owner, so whoever
// calls the factory must keep and release the pointer.
template <class T>
FormFactory make()
{
    return [] { return static_cast<Form *>(createForm<T>(nullptr)); };
}

// Every form and dialog class of the library, the base forms included.
const std::vector<std::pair<const char *, FormFactory>> &forms()
{
    // Built on the first call and then kept, so an index taken while the data rows are made still
    // names the same entry when the row runs. The first half of a pair becomes the row's name in
    // the test report. A new form class needs its own entry here to be read.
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
             // The detail is handed its list when it is created, so the list has to exist first
             // and must outlive it.
             auto *detail = createForm<TF_LiberacaoPrecoDetalhe>(list);
             // The factory returns just the detail, so nobody else could release the list: it goes
             // when the detail is destroyed. The lambda touches the list alone, because by the
             // time this signal is sent the detail's own class has already been torn down.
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

// Qt Test calls initTestCase once, then each test slot once for every row that the slot of the
// same name ending in _data adds, then cleanupTestCase. The rows share one fixture, one started
// library and one registered order detail, so a test must leave these as it found them.
class TestPortugueseTexts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void everyFormReadsPortuguese_data();
    void everyFormReadsPortuguese();
    void everyMessageReadsPortuguese();
    void messagesBuiltWhileRunningAreRead_data();
    void messagesBuiltWhileRunningAreRead();
    void qtsOwnWindowsReadPortuguese_data();
    void qtsOwnWindowsReadPortuguese();
    void standardButtonsReadPortuguese_data();
    void standardButtonsReadPortuguese();
    void shortcutsNameTheKeysInPortuguese_data();
    void shortcutsNameTheKeysInPortuguese();

private:
    // Held by pointer so that it lives from initTestCase to cleanupTestCase rather than as long as
    // the test object, which lets the library be unloaded before it goes.
    std::unique_ptr<HostFixture> m_fx;
    // The item dialog and its kin read the order detail they belong to.
    OrderDetailStandIn m_detail;
    // Declared after m_detail because it is built on it: members are destroyed in reverse order,
    // so the registration ends before the object it was given.
    std::unique_ptr<CurrentOrderDetail::Registration> m_detailRegistration;
};

// The steps follow a host's order: the fixture, the library's start, the connection with its
// language, and then the synchronisation over that connection. If a check fails here, Qt Test runs
// none of the test slots.
void TestPortugueseTexts::initTestCase()
{
    m_fx = std::make_unique<HostFixture>();
    // Checked before anything else, since the handover and the synchronisation below both go
    // through the fixture.
    QVERIFY2(m_fx->error().isEmpty(), qPrintable(m_fx->error()));
    libraryStartup();
    // The host's profile asks for Portuguese.
    QCOMPARE(m_fx->handOver(QStringLiteral("LANGUAGE"), 1, QStringLiteral("1")), QString());
    libraryDbSync(m_fx->connection());
    m_detailRegistration = std::make_unique<CurrentOrderDetail::Registration>(m_detail);
}

// Undoes initTestCase backwards. The library is unloaded while the fixture whose connection it was
// handed still exists; resetting the fixture first would take that away from under it.
void TestPortugueseTexts::cleanupTestCase()
{
    m_detailRegistration.reset();
    libraryUnload();
    m_fx.reset();
}

void TestPortugueseTexts::everyFormReadsPortuguese_data()
{
    // The column carries the position in forms() rather than the factory itself; the test turns it
    // back into a size_t to look the entry up.
    QTest::addColumn<int>("form");
    for (size_t i = 0; i < forms().size(); ++i)
        QTest::newRow(forms()[i].first) << int(i);
}

void TestPortugueseTexts::everyFormReadsPortuguese()
{
    QFETCH(int, form);
    // In place before the form is created, so a message shown during creation is recorded and read
    // at the end of the test. As it is declared before the window, it also outlives it.
    MessageScript script;
    FormPtr<Form> window;
    // An error thrown while a form is being created becomes the failure of this row with its
    // message, and the rows after it still run.
    try {
        window.reset(forms()[size_t(form)].second());
    } catch (const Error &e) {
        QFAIL(qPrintable(QStringLiteral("not created: ") + e.message()));
    }
    // The walk gathers its faults instead of stopping at the first, so one run lists all the
    // wording to correct in a form.
    TextWalk walk;
    walk.walk(window.get());
    QVERIFY2(walk.faults().isEmpty(), qPrintable(walk.faults().join(QLatin1Char('\n'))));
    // Messages that creation itself produced are read too. The blank between caption and text
    // keeps the last word of one from joining the first word of the other.
    for (const ShownMessage &m : script.shown())
        QVERIFY2(englishIn(m.caption + QLatin1Char(' ') + m.text).isEmpty(), qPrintable(m.caption + ": " + m.text));
}

namespace {

// The first argument of a call whose parenthesis opens just before at: the
// text up to the comma or parenthesis that ends it (string and character
// literals skipped whole).
QString firstArgument(const QString &source, qsizetype at)
{
    // Counts the brackets opened inside the argument. For "f(a, b), c)" the comma after a is met
    // at depth 1 and passed over, the one after the inner parenthesis at depth 0 ends the scan,
    // and "f(a, b)" is returned.
    int depth = 0;
    qsizetype i = at;
    for (; i < source.size(); ++i) {
        const QChar c = source.at(i);
        // Commas and brackets inside a literal must not count. The quote that opened it is kept in
        // c, so an apostrophe within a string does not close it, and a backslash skips the
        // character after it, so an escaped quote does not either.
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            for (++i; i < source.size() && source.at(i) != c; ++i)
                if (source.at(i) == QLatin1Char('\\'))
                    ++i;
        } else if (c == QLatin1Char('(') || c == QLatin1Char('[') || c == QLatin1Char('{')) {
            ++depth;
        } else if (c == QLatin1Char(')') || c == QLatin1Char(']') || c == QLatin1Char('}')) {
            // The depth is tested before it is lowered: a closing bracket met at depth 0 belongs
            // to the call itself and ends the argument. A call without arguments therefore gives
            // an empty text at once.
            if (depth-- == 0)
                break;
        } else if ((c == QLatin1Char(',') && depth == 0) || c == QLatin1Char(';')) {
            // A comma ends the argument only at depth 0, but a semicolon does so at any depth,
            // which keeps the scan from running on into the statements that follow.
            break;
        }
    }
    // The character that ended the scan is left out. If the source ended first, the rest of it is
    // returned.
    return source.mid(at, i - at);
}

} // namespace

// Every message of the library as its sources word it: the texts in the
// first argument given to a message box, an error (the error window shows
// its message) or a refusal, the alternatives of a choice and the pieces of
// an .arg() included. What an error keeps for the developer goes as its
// second text, the details, and is not read here.
void TestPortugueseTexts::everyMessageReadsPortuguese()
{
    const QDir root(qEnvironmentVariable("KOVRA_SOURCE_DIR"));
    // An unset variable makes the root the current folder. Looking for a known subfolder stops the
    // test there, with the path in its message, instead of searching a wrong tree.
    QVERIFY2(root.exists(QStringLiteral("platform")), qPrintable(root.path()));
    // Matches a name together with its opening parenthesis, so the end of the match is exactly
    // where firstArgument starts. Any name made of letters that ends in Error counts, such as
    // DatabaseError, and so does one like exibeMensagem, with small letters before the word.
    // Declarations match as well and are passed over below when they hold no literal.
    static const QRegularExpression call(
        QStringLiteral(R"re(\b(showMessage|refuse[A-Za-z]*|[A-Za-z]*Error|erro|[a-z]*[Mm]ensagem[A-Za-z]*)\s*\()re"));
    // Captures what stands between the quotes; an escaped quote is taken as part of the text and
    // does not end it.
    static const QRegularExpression literal(QStringLiteral(R"re("((?:[^"\\]|\\.)*)")re"));
    // An escape is a backslash and the character after it, replaced as a pair by a blank.
    // Otherwise the n of a line break would stick to the next word and hide it: "linha\nerro"
    // would be read as "linha" and "nerro".
    static const QRegularExpression escape(QStringLiteral(R"re(\\.)re"));
    // Just these folders are read, subfolders included. A new source folder has to be added here
    // for its messages to be checked.
    const QStringList folders{"platform", "framework", "host",     "sales_summary", "orders", "order_dialogs",
                              "approvals", "services", "loading_lists", "tms",       "plugin"};
    QStringList faults;
    // Counts the calls that hold at least one literal, as evidence that the search really found
    // messages; an empty list of faults alone would not show that.
    int messages = 0;
    for (const QString &folder : folders) {
        QDirIterator files(root.filePath(folder), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
            const QString source = QString::fromUtf8(file.readAll());
            for (auto calls = call.globalMatch(source); calls.hasNext();) {
                const QRegularExpressionMatch found = calls.next();
                QStringList texts;
                // One argument can hold several literals, such as the two sides of a choice or
                // joined pieces; all of them belong to the same message.
                for (auto parts = literal.globalMatch(firstArgument(source, found.capturedEnd())); parts.hasNext();)
                    texts << parts.next().captured(1);
                // A call that passes just a variable, or a declaration, has no wording to read
                // here and is not counted.
                if (texts.isEmpty())
                    continue;
                ++messages;
                const QString text = texts.join(QLatin1Char(' ')).replace(escape, QStringLiteral(" "));
                const QStringList words = englishIn(text);
                if (!words.isEmpty())
                    faults << QStringLiteral("%1:%2: %3 (%4)")
                                  .arg(root.relativeFilePath(file.fileName()))
                                  .arg(source.left(found.capturedStart()).count(QLatin1Char('\n')) + 1)
                                  .arg(text, words.join(QLatin1Char(',')));
            }
        }
    }
    // The walk reads the library's messages (several hundred), not a few.
    QVERIFY2(messages > 300, qPrintable(QString::number(messages)));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void TestPortugueseTexts::messagesBuiltWhileRunningAreRead_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("caught"); // a word of the message caught; empty: nothing caught

    // PostgreSQL answers for an unknown table that the relation does not exist, hence the word
    // expected. This row proves that the check catches English at all, which gives the two rows
    // expecting nothing their meaning.
    QTest::newRow("the database's own words of a failed statement, in the error window") << "database" << "exist";
    // Qt words its own errors through its installed translation.
    QTest::newRow("Qt's words for a file that cannot be written, in a box") << "file" << "";
    QTest::newRow("a message worded in Portuguese") << "portuguese" << "";
}

// The walk of the sources reads only literals; what a message becomes while
// the program runs (the database's or Qt's own text passed through) is read
// by the check every gui suite links (tests/support/EnglishMessages.h),
// here with its catch in place of the test's failure.
void TestPortugueseTexts::messagesBuiltWhileRunningAreRead()
{
    QFETCH(QString, source);
    QFETCH(QString, caught);
    // Without this, the rows that expect nothing caught would pass even if no check were
    // listening.
    QVERIFY(englishMessageCheckInstalled());
    EnglishMessagesCaught messages;
    if (source == QLatin1String("database")) {
        // Set up before the statement fails: the error window is modal and holds the call until
        // something closes it, here a click on its button.
        whenModal<TF_Erro>([](TF_Erro *window) { window->SpeedButton1->click(); });
        // The query names a table that does not exist, so open() throws, and guarded() turns the
        // error into the error window instead of letting it leave the test.
        guarded(nullptr, [] {
            Query q(QStringLiteral("Data_Base"));
            q.sql().setLines({QStringLiteral("SELECT * FROM KOVRA.TABELA_QUE_NAO_HA")});
            q.open();
        });
    } else if (source == QLatin1String("file")) {
        MessageScript script;
        QFile file(QStringLiteral("/pasta-que-nao-ha/planilha.xls"));
        // The folder does not exist, so opening must fail; only then does errorString() hold the
        // system's reason in Qt's words.
        QVERIFY(!file.open(QIODevice::WriteOnly));
        // The walk of the sources can see just the Portuguese beginning of this text; the rest is
        // added while the program runs.
        showMessage(QStringLiteral("Não foi possível gravar a planilha: ") + file.errorString(), QString(),
                    MessageIcon::Error);
        // Makes sure the message was really shown, so that an empty catch means it was read and
        // found in order.
        QCOMPARE(script.count(), 1);
    } else {
        MessageScript script;
        showMessage(QStringLiteral("Exportação do grid concluída."), QString(), MessageIcon::Information);
        QCOMPARE(script.count(), 1);
    }
    if (caught.isEmpty()) {
        QVERIFY2(messages.messages().isEmpty(), qPrintable(messages.messages().join(QLatin1Char('\n'))));
    } else {
        // Exactly one message is expected, so the same failure reported twice, or a second English
        // text beside it, fails the row.
        QCOMPARE(messages.messages().size(), 1);
        QVERIFY2(messages.messages().first().contains(caught, Qt::CaseInsensitive), qPrintable(messages.messages().first()));
    }
}

namespace {

// The texts of the pop-up a right click on control shows (Qt's own menu of
// an edit: undo, cut, copy, paste, select all...), walked as the user sees it.
QStringList popupFaults(QWidget *control)
{
    QStringList faults;
    bool shown = false;
    // Arranged before the event is sent, since a menu may run its own loop until it is closed. The
    // step writes to this function's locals, which is why the function waits for it below before
    // returning.
    QPointer<QTimer> step = whenFound([] { return QApplication::activePopupWidget(); },
                                      [&](QWidget *popup) {
                                          shown = true;
                                          TextWalk walk;
                                          walk.walk(popup);
                                          faults << walk.faults();
                                          // A menu's items are actions, not child widgets, so
                                          // their texts are asked of the menu itself.
                                          if (auto *menu = qobject_cast<QMenu *>(popup))
                                              for (QAction *a : menu->actions())
                                                  if (const QStringList w = englishIn(a->text()); !w.isEmpty())
                                                      faults << QStringLiteral("menu item: \"%1\"").arg(a->text());
                                          // Closing the menu ends any loop it runs and lets
                                          // sendEvent return.
                                          popup->close();
                                      });
    // A point just inside the control. The event needs it twice, in the control's own coordinates
    // and in the screen's, where the menu is placed.
    const QPoint at(5, 5);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, control->mapToGlobal(at));
    QApplication::sendEvent(control, &event);
    // Waits until the step's timer is gone, for ten seconds at most.
    QTest::qWaitFor([&step] { return !step; }, 10000);
    // A menu that never came is a fault in itself; otherwise a control without one would pass with
    // nothing read.
    if (!shown)
        faults << QStringLiteral("no pop-up shown");
    return faults;
}

// What a window of Qt's own shows, walked while it is open; then it is left.
template <class T>
QStringList modalFaults(const std::function<void()> &open)
{
    QStringList faults;
    bool shown = false;
    // The step comes before open(), which does not return while the modal window is up. Rejecting
    // the window leaves it as Cancel would, so no file is chosen and nothing is printed.
    whenModal<T>([&](T *window) {
        shown = true;
        TextWalk walk;
        walk.walk(window);
        faults << walk.faults();
        window->reject();
    });
    open();
    if (!shown)
        faults << QStringLiteral("not shown");
    return faults;
}

} // namespace

void TestPortugueseTexts::qtsOwnWindowsReadPortuguese_data()
{
    // The text is a key that selects a branch of the test. A key that no comparison there knows
    // falls through to the print dialog, so a new row needs its own branch.
    QTest::addColumn<QString>("window");
    QTest::newRow("a text field's pop-up") << "edit";
    QTest::newRow("a memo's pop-up") << "memo";
    QTest::newRow("a date field's pop-up") << "date";
    QTest::newRow("the file dialog of a grid export") << "file";
    QTest::newRow("the print dialog") << "print";
    QTest::newRow("the calendar of a loading list's date") << "calendar";
}

// The windows and menus Qt draws for the library's controls, on a form of
// the library: their words come from Qt's translation.
void TestPortugueseTexts::qtsOwnWindowsReadPortuguese()
{
    QFETCH(QString, window);
    FormPtr<Form> form(createForm<TF_Global_Form5>(nullptr));
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QStringList faults;
    if (window == QLatin1String("edit")) {
        // The form is the parent and deletes the control. A child added to a form that is already
        // on show stays hidden until show() is called on it.
        auto *edit = new QLineEdit(QStringLiteral("Bovinos"), form.get());
        edit->show();
        faults = popupFaults(edit);
    } else if (window == QLatin1String("memo")) {
        auto *memo = new QPlainTextEdit(QStringLiteral("Observação"), form.get());
        memo->show();
        // A text area receives its context menu events through its viewport, so the right click is
        // sent there and not to the memo.
        faults = popupFaults(memo->viewport());
    } else if (window == QLatin1String("date")) {
        auto *date = new DateEdit(form.get());
        date->show();
        faults = popupFaults(date);
    } else if (window == QLatin1String("calendar")) {
        FormPtr<TF_AdicionaPedidoRomaneio> list(createForm<TF_AdicionaPedidoRomaneio>(nullptr));
        QCalendarWidget *calendar = list->EDT_DataInicial->calendarWidget();
        // A fixed month keeps the name expected below independent of the day the test runs.
        calendar->setCurrentPage(2026, 3);
        TextWalk walk;
        walk.walk(calendar);
        faults = walk.faults();
        // The month as the calendar names it.
        QVERIFY2(!calendar->findChildren<QToolButton *>().isEmpty(), "no month button");
        // The calendar's arrows and its year are tool buttons too, so the texts of all are
        // gathered and one of them must be exactly the month's name.
        QStringList names;
        for (QToolButton *b : calendar->findChildren<QToolButton *>())
            names << b->text();
        QVERIFY2(names.contains(QStringLiteral("março")), qPrintable(names.join(QLatin1Char('|'))));
    } else if (window == QLatin1String("file")) {
        // Both dialogs are opened through the library's own call rather than built here, so the
        // walk also reads titles and filters that the call sets.
        faults = modalFaults<QFileDialog>([&] { EscolheArquivoExportacao(form.get()); });
    } else {
        PrintDialog print;
        faults = modalFaults<QPrintDialog>([&] { print.execute(form.get()); });
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void TestPortugueseTexts::standardButtonsReadPortuguese_data()
{
    // The button set travels as an int and is cast back to MessageButtons when the box is shown.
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
    // No MessageScript stands in here, so the real box opens and has to be answered from this
    // step. Were it never shown, the list would stay empty and the comparison at the end would
    // fail.
    whenModal<QMessageBox>([&shown](QMessageBox *box) {
        // The ampersand marks a button's shortcut letter and is not part of the word the user
        // reads, so it is taken out before comparing.
        for (QAbstractButton *b : box->buttons())
            shown.append(QString(b->text()).remove(QLatin1Char('&')));
        box->buttons().first()->click();
    });
    showMessage(QStringLiteral("Confirma a operação?"), QString(), MessageIcon::Confirmation, MessageButtons(buttons));
    // Both lists are sorted because the order in which the box returns its buttons is not what is
    // tested: "Sim", "Não", "Cancelar" becomes "Cancelar", "Não", "Sim" on either side.
    shown.sort();
    captions.sort();
    QCOMPARE(shown, captions);
}

void TestPortugueseTexts::shortcutsNameTheKeysInPortuguese_data()
{
    // The expected names are those the menus show. The Return key is the telling case:
    // untranslated it reads "Return", here it has to read "Enter".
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
    // NativeText goes through the installed translation, whereas the portable form is the same in
    // every language and would prove nothing.
    QCOMPARE(keys.toString(QKeySequence::NativeText), text);
}

// Creates the QApplication before the test object and then runs its slots. The moc output is
// included below because the class with Q_OBJECT is declared in a source file, not in a header.
QTEST_MAIN(TestPortugueseTexts)
#include "tst_portuguesetexts.moc"
