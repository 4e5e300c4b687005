/*
 * Runs the search screen of the sales summary by product line, with its grid, drill-down and chart
 * windows and printed report. A search goes in three steps: B_LocalizaClick settles the fields,
 * readSearch checks them into a Search value, and runSearch writes the key lists, binds the
 * parameters and opens Q_Consulta, which feeds both the grid and the report. The lists in
 * KOVRA.CLAUSULA_IN and the header texts are shared by the search, the lookups and the print, so
 * the order in which they are filled matters. setSummaryParams and applyCategoryRule take the
 * query to fill as an argument, so other statements can be given the same filters.
 */
#include "U_ResumoVendasLinhaProduto.h"

#include "SummaryKeyLists.h"
#include "SummaryReports.h"
#include "SummaryStatements.h"
#include "U_ResumoVendasLinhaProdutoConsultaLinha.h"
#include "U_ResumoVendasLinhaProdutoDetalhe.h"
#include "U_ResumoVendasLinhaProdutoGraficoLinha.h"

#include "framework/C_PesquisaGlobal5.h"
#include "framework/FuncoesBanco.h"
#include "framework/NumEdit.h"
#include "framework/U_Preview.h"
#include "framework/C_Print_Form5.h"

#include "platform/core/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/BusyWork.h"
#include "platform/report/Report.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/TabularReport.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/HandlerGuard.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/RadioGroup.h"
#include "platform/ui/SpeedButton.h"

#include <QCheckBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <cmath>

// The constructor does not assign this pointer; the destructor resets it. currentSummary is the
// checked way to read it.
TF_ResumoVendasLinhaProduto *F_ResumoVendasLinhaProduto = nullptr;

// Raises an Error when no form is open, so a caller needs no null test of its own. The reference
// is good only while the form lives and must not be kept beyond that.
TF_ResumoVendasLinhaProduto &currentSummary()
{
    if (!F_ResumoVendasLinhaProduto)
        throw Error(QStringLiteral("O resumo de vendas não está aberto."));
    return *F_ResumoVendasLinhaProduto;
}

namespace {

const QString DataBase = QStringLiteral("Data_Base");

// The masks serve both the footer sums of the grid and the field formats set in
// Q_ConsultaAfterOpen, so a total shows as many decimals as the values above it.
const QString QuantityMask = QStringLiteral("##,###,##0.0");
const QString ShareMask = QStringLiteral("0.0000");
const QString MoneyMask = QStringLiteral("##,###,##0.00");

// The non-blank lines of a memo, trimmed.
QStringList memoLines(const QPlainTextEdit *memo)
{
    // Blank lines drop out, so a trailing line break adds no entry: the lines "3", "" and " 7 "
    // give the two entries "3" and "7". Counts taken from the result, as in
    // verifica_empresa_alterada, are therefore counts of codes and not of raw memo lines.
    QStringList lines;
    for (const QString &line : memo->toPlainText().split(QLatin1Char('\n'))) {
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
    }
    return lines;
}

// A line of the company memo as the integer it must be.
int companyCode(const QString &line)
{
    // toInt returns 0 on failure, and 0 is the very entry runSearch writes into the company list
    // when no company is given. Hence the test of ok: "12a", or a number beyond the int range,
    // raises an Error instead of turning into 0.
    bool ok = false;
    const int code = line.trimmed().toInt(&ok);
    if (!ok)
        throw Error(QStringLiteral("'%1' não é um número inteiro válido.").arg(line.trimmed()));
    return code;
}

// A code field's value as the integer a lookup statement writes. The boxes
// take no more digits than a 64-bit integer holds; a value from elsewhere
// outside that range is refused rather than converted.
QString integerText(double value)
{
    // The test is written as a negation so that NaN, for which every such comparison is false, is
    // refused as well. Below 1e15 a double still holds each whole number exactly, so the cast
    // loses nothing but a fraction: 12.7 becomes "12".
    if (!(std::fabs(value) < 1e15))
        throw Error(QStringLiteral("Código fora do intervalo: %1").arg(value));
    return QString::number(qint64(value));
}

// The lookup dialog the library created at load.
TF_PesquisaGlobal5 &lookupDialog()
{
    // The pointer is the library's and is tested at each call, so a missing dialog ends in an
    // Error with a message instead of a null dereference.
    if (!F_PesquisaGlobal5)
        throw Error(QStringLiteral("A pesquisa não está disponível."));
    return *F_PesquisaGlobal5;
}

} // namespace

TF_ResumoVendasLinhaProduto::TF_ResumoVendasLinhaProduto(QObject *owner) : TCF_ResumoVendasLinhaProduto(owner)
{
    setObjectName(QStringLiteral("F_ResumoVendasLinhaProduto"));
    setWindowTitle(QStringLiteral("Resumo de Vendas por Linha e Produto"));
    resize(1180, 700);
    b_grafico->show();

    // Q_ConsultaLinha keeps the summary statement with its markers intact and serves here as a
    // template: FormShow and runSearch copy its lines into Q_Consulta, and the markers are
    // replaced in that copy. Replacing them in the template would leave nothing for the next
    // search to replace.
    Q_ConsultaLinha = new Query(DataBase, this);
    Q_ConsultaLinha->setObjectName(QStringLiteral("Q_ConsultaLinha"));
    Q_ConsultaLinha->sql().setLines(SummaryStatements::summaryByLine());
    Q_Consulta = new Query(DataBase, this);
    Q_Consulta->setObjectName(QStringLiteral("Q_Consulta"));
    // The display formats belong to the fields of the opened result, so they are hooked to the
    // opening instead of being set once here.
    Q_Consulta->afterOpen = [this](Query &q) { Q_ConsultaAfterOpen(q); };
    DS_Consulta = new DataSource(Q_Consulta, this);
    DS_Consulta->setObjectName(QStringLiteral("DS_Consulta"));
    Q_ValidaEmpresa = new Query(DataBase, this);
    Q_ValidaEmpresa->setObjectName(QStringLiteral("Q_ValidaEmpresa"));
    // Each checks a whole memo with one statement: the codes are bound as one text.
    Q_ValidaEmpresa->sql().setLines({QStringLiteral("SELECT /*PRG# 335*/ o.*"), QStringLiteral("  FROM KOVRA_FIS.EMPRESA o"),
                                     QStringLiteral(" WHERE ")
                                         + SummaryKeyLists::codeMatch(QStringLiteral("o.codigo_empresa"),
                                                                      QStringLiteral("CODIGOS"))});
    Q_ValidaGrupoVenda = new Query(DataBase, this);
    Q_ValidaGrupoVenda->setObjectName(QStringLiteral("Q_ValidaGrupoVenda"));
    Q_ValidaGrupoVenda->sql().setLines({QStringLiteral("SELECT /*PRG# 335*/ o.*"),
                                        QStringLiteral("  FROM kovra_fin.grupo_regiao_venda o"),
                                        QStringLiteral(" WHERE ")
                                            + SummaryKeyLists::codeMatch(QStringLiteral("o.id_grupo_regiao_venda"),
                                                                         QStringLiteral("CODIGOS"))});

    grdResumoLinha = new DataGrid(this);
    grdResumoLinha->setObjectName(QStringLiteral("grdResumoLinha"));
    grdResumoLinha->setKind(DataGrid::Kind::BandedView);
    grdResumoLinha->setBandHeadersVisible(false);
    grdResumoLinha->setReadOnly(true);
    grdResumoLinha->setFooterVisible(true);
    const QColor valueColor = bgrColor(15458729);
    const QColor averageColor = bgrColor(15400959);
    DataGridBand *band = grdResumoLinha->addBand(QString());
    // Returns the new column so that the footer sums below can be tied to it. A
    // default-constructed QColor is invalid in Qt, which is how a column given no colour keeps the
    // grid's own.
    auto column = [&](const char *field, const QString &caption, int width, const QColor &color = QColor()) {
        DataGridColumn *c = grdResumoLinha->addColumn(QString::fromLatin1(field), caption, width, band);
        if (color.isValid())
            c->setColor(color);
        return c;
    };
    column("LINHA", QStringLiteral("Linha"), 230);
    DataGridColumn *quantity = column("QUANTIDADE", QStringLiteral("Qtde"), 80);
    DataGridColumn *weight = column("PESO", QStringLiteral("Peso"), 100);
    column("PESO_MEDIO", QStringLiteral("Peso Md. Diário"), 100, averageColor);
    column("PERCENTUAL_PESO", QStringLiteral("(%) Peso"), 80, valueColor);
    DataGridColumn *value = column("VALOR", QStringLiteral("R$ Venda"), 110, valueColor);
    DataGridColumn *tableValue = column("VALORVENDA", QStringLiteral("R$ Tabela"), 110, valueColor);
    column("PRECO_MEDIO", QStringLiteral("Preço Md."), 80, averageColor);
    column("PERCENTUAL_VALOR", QStringLiteral("(%) Valor"), 80, valueColor);
    column("PRAZO_MEDIO", QStringLiteral("Prazo Md."), 75);
    // Quantities, weights and values can be added up over the lines. The averages get no footer
    // sum: mean prices of 10 and 20 in two lines do not make a price of 30.
    grdResumoLinha->addSummary(QStringLiteral("QUANTIDADE"), Aggregate::Sum, QuantityMask, quantity);
    grdResumoLinha->addSummary(QStringLiteral("PESO"), Aggregate::Sum, QuantityMask, weight);
    grdResumoLinha->addSummary(QStringLiteral("VALOR"), Aggregate::Sum, MoneyMask, value);
    grdResumoLinha->addSummary(QStringLiteral("VALORVENDA"), Aggregate::Sum, MoneyMask, tableValue);
    // Q_Consulta is still closed at this point; the grid gets its rows through DS_Consulta once
    // runSearch opens the query.
    grdResumoLinha->setDataSource(DS_Consulta);
    formLayout()->addWidget(grdResumoLinha, 1);

    // Fetched once for the life of the form; RelatorioResumo hands the same logo to each print.
    m_logo = SummaryReports::companyLogo();

    connectGuarded(b_detalhe, &QAbstractButton::clicked, this, [this] { b_detalheClick(b_detalhe); });
    connectGuarded(grdResumoLinha, &DataGrid::cellDoubleClicked, this, [this] { b_detalheClick(grdResumoLinha); });
    connectGuarded(b_grafico, &QAbstractButton::clicked, this, [this] { b_graficoClick(b_grafico); });
    connectGuarded(b_imprime, &QAbstractButton::clicked, this, [this] { b_imprimeClick(b_imprime); });
    connectGuarded(SpeedButton10, &QAbstractButton::clicked, this, [this] { SpeedButton10Click(SpeedButton10); });
    connectGuarded(SpeedButton8, &QAbstractButton::clicked, this, [this] { SpeedButton8Click(SpeedButton8); });
    connectGuarded(SpeedButton1, &QAbstractButton::clicked, this, [this] { SpeedButton1Click(SpeedButton1); });
    connectGuarded(SpeedButton9, &QAbstractButton::clicked, this, [this] { SpeedButton9Click(SpeedButton9); });
    connectGuarded(SpeedButton2, &QAbstractButton::clicked, this, [this] { SpeedButton2Click(SpeedButton2); });
    connectGuarded(SpeedButton5, &QAbstractButton::clicked, this, [this] { SpeedButton5Click(SpeedButton5); });
    connectGuarded(SpeedButton3, &QAbstractButton::clicked, this, [this] { SpeedButton3Click(SpeedButton3); });
    connectGuarded(SpeedButton4, &QAbstractButton::clicked, this, [this] { SpeedButton4Click(SpeedButton4); });
    // A box's click handler runs whenever its tick changes, also when code
    // changes it (unticking the other box of a pair, the search's clean-up).
    connectGuarded(CheckBox1, &QCheckBox::toggled, this, [this] { CheckBox1Click(CheckBox1); });
    connectGuarded(CheckBox4, &QCheckBox::toggled, this, [this] { CheckBox4Click(CheckBox4); });
    connectGuarded(CheckBox2, &QCheckBox::toggled, this, [this] { CheckBox2Click(CheckBox2); });
    connectGuarded(CheckBox3, &QCheckBox::toggled, this, [this] { CheckBox3Click(CheckBox3); });
    connectGuarded(cxRadioGroup1, &RadioGroup::itemIndexChanged, this, [this] { cxRadioGroup1Click(cxRadioGroup1); });

    // The exit handlers fill the labels, and those of the region, agent and client also check the
    // code. They matter to the search too: B_LocalizaClick first leaves the active control, so a
    // field still being edited passes its check before its value is read.
    controlEvents(dbeEmpresa).onExit = [this](QObject *s) { dbeEmpresaExit(s); };
    controlEvents(dbeGrupoVenda).onExit = [this](QObject *s) { dbeGrupoVendaExit(s); };
    controlEvents(NumEdit1).onExit = [this](QObject *s) { NumEdit1Exit(s); };
    controlEvents(NumEdit6).onExit = [this](QObject *s) { NumEdit6Exit(s); };
    controlEvents(NumEdit2).onExit = [this](QObject *s) { NumEdit2Exit(s); };
    controlEvents(NumEdit3).onExit = [this](QObject *s) { NumEdit3Exit(s); };
    controlEvents(dbeEmpresa).onKeyDown = [this](QObject *s, int k, Qt::KeyboardModifiers m, bool &h) {
        dbeEmpresaKeyDown(s, k, m, h);
    };
    controlEvents(dbeGrupoVenda).onKeyDown = [this](QObject *s, int k, Qt::KeyboardModifiers m, bool &h) {
        dbeGrupoVendaKeyDown(s, k, m, h);
    };
    controlEvents(NumEdit1).onKeyDown = [this](QObject *s, int k, Qt::KeyboardModifiers m, bool &h) {
        NumEdit1KeyDown(s, k, m, h);
    };
    controlEvents(NumEdit6).onKeyDown = [this](QObject *s, int k, Qt::KeyboardModifiers m, bool &h) {
        NumEdit6KeyDown(s, k, m, h);
    };
    controlEvents(NumEdit2).onKeyDown = [this](QObject *s, int k, Qt::KeyboardModifiers m, bool &h) {
        NumEdit2KeyDown(s, k, m, h);
    };
    controlEvents(NumEdit3).onKeyDown = [this](QObject *s, int k, Qt::KeyboardModifiers m, bool &h) {
        NumEdit3KeyDown(s, k, m, h);
    };
    controlEvents(Edit3).onKeyDown = [this](QObject *s, int k, Qt::KeyboardModifiers m, bool &h) {
        Edit3KeyDown(s, k, m, h);
    };
    controlEvents(Edit2).onKeyDown = [this](QObject *s, int k, Qt::KeyboardModifiers m, bool &h) {
        Edit2KeyDown(s, k, m, h);
    };
}

TF_ResumoVendasLinhaProduto::~TF_ResumoVendasLinhaProduto()
{
    // Cleared only if it names this very form, so destroying a second instance leaves the other
    // one reachable. Afterwards currentSummary raises its Error instead of returning a dangling
    // reference.
    if (F_ResumoVendasLinhaProduto == this)
        F_ResumoVendasLinhaProduto = nullptr;
}

// --- show ---------------------------------------------------------------

void TF_ResumoVendasLinhaProduto::FormShow(QObject *Sender)
{
    TCF_ResumoVendasLinhaProduto::FormShow(Sender);
    // An earlier search may have replaced the markers in Q_Consulta's text, so each showing starts
    // again from the template, with no result open.
    Q_Consulta->close();
    Q_Consulta->sql().setLines(Q_ConsultaLinha->sql().lines());
    // Read once for both ends, so the period starts as a single day and a change of date between
    // two reads cannot split it.
    const QDate today = DataHoraServidor().date();
    AdrockDateTimeEdit1->setDate(today);
    AdrockDateTimeEdit2->setDate(today);
    Label5->setText(QStringLiteral("<Todas>"));
    Label18->setText(QStringLiteral("<Todas>"));
    Label6->setText(QStringLiteral("<Todos>"));
    Label12->setText(QStringLiteral("<Todos>"));
    const QString company = EmpresaAtual().toString();
    const QString memo = dbeEmpresa->toPlainText();
    dbeEmpresa->setPlainText(memo.isEmpty() ? company : company + QLatin1Char('\n') + memo);
    Label19->clear();
}

// --- companies and sales groups --------------------------------------------

void TF_ResumoVendasLinhaProduto::dbeEmpresaExit(QObject *)
{
    if (dbeEmpresa->toPlainText().trimmed().isEmpty())
        Label19->setText(QStringLiteral("<Todos>"));
    else
        Label19->clear();
}

void TF_ResumoVendasLinhaProduto::dbeEmpresaKeyDown(QObject *, int Key, Qt::KeyboardModifiers, bool &)
{
    clickOnF3(Key, SpeedButton10);
}

// Adds one company to the memo and then rebuilds list 2 from the whole memo. The rebuild runs even
// when nothing was chosen, which brings lines typed or deleted by hand into the list. The exit
// handler is called directly at the end because the focus stays in the memo and the label would
// otherwise lag behind.
void TF_ResumoVendasLinhaProduto::SpeedButton10Click(QObject *)
{
    TF_PesquisaGlobal5 &lookup = lookupDialog();
    dbeEmpresa->setFocus();
    const QVariant chosen = lookup.Open(
        QStringLiteral("SELECT CODIGO_EMPRESA \"Código Empresa\", RAZAO_SOCIAL \"Descrição\"\n"
                       "  FROM KOVRA_FIS.EMPRESA\n"
                       " WHERE KOVRA.PERMISSAO_EMPRESA(CODIGO_EMPRESA) = 1\n"
                       "   AND CODIGO_EMPRESA NOT IN (SELECT NUMERO FROM KOVRA.CLAUSULA_IN WHERE CHAVE = 2)\n"
                       " ORDER BY CODIGO_EMPRESA"),
        1, 2, 1, pgWordSearch, QString());
    if (!chosen.isNull())
        dbeEmpresa->appendPlainText(integerText(chosen.toDouble()));
    // List 2 follows the memo, so the next lookup offers only the companies
    // not chosen yet.
    LimpaClausulaIn(2);
    for (const QString &line : memoLines(dbeEmpresa))
        InsereClausulaIn(2, companyCode(line));
    dbeEmpresa->setFocus();
    dbeEmpresaExit(dbeEmpresa);
}

// Compares the company memo with list 2 in the database and returns true if they differ, which
// makes the chart and the print run the search first. An empty memo returns true at once, as it
// has no code to look up.
bool TF_ResumoVendasLinhaProduto::verifica_empresa_alterada()
{
    const QStringList lines = memoLines(dbeEmpresa);
    if (lines.isEmpty())
        return true;
    Query q(DataBase);
    // Each row carries the size of the whole list beside the number found, so one read per memo
    // line answers two questions: whether the code is in the list, and whether the list has as
    // many entries as the memo has lines.
    q.sql().setLines({QStringLiteral("SELECT numero ,   "),
                      QStringLiteral("  (select count(*) from kovra.clausula_in where chave = 2)  qtde  "),
                      QStringLiteral("    from kovra.clausula_in where chave = 2 and numero = :codigo_empresa ")});
    for (const QString &line : lines) {
        q.close();
        q.paramByName(QStringLiteral("codigo_empresa")).setAsInteger(companyCode(line));
        q.open();
        // With the memo 1, 2, 3 and the list 1, 2 the first code is found, but the count 2 differs
        // from the 3 lines. With the memo 1, 4 and the same list the counts agree and the missing
        // 4 shows the change. The order of the lines plays no part. isEmpty is tested first
        // because QTDE can be read only from a row.
        if (q.isEmpty() || q.fieldByName(QStringLiteral("QTDE")).asInteger() != lines.size())
            return true;
    }
    return false;
}

void TF_ResumoVendasLinhaProduto::dbeGrupoVendaExit(QObject *)
{
    // The label takes GrupoVendaCabecalho as it stands; the codes themselves are checked in
    // checkedSalesGroups, not here. Emptying the memo also empties list 1, and as the pick dialog
    // offers the groups not yet in that list, it can then offer them again.
    if (!dbeGrupoVenda->toPlainText().isEmpty()) {
        Label16->setText(GrupoVendaCabecalho);
    } else {
        Label16->setText(QStringLiteral("<Todos>"));
        LimpaClausulaIn(1);
    }
}

void TF_ResumoVendasLinhaProduto::dbeGrupoVendaKeyDown(QObject *, int Key, Qt::KeyboardModifiers, bool &)
{
    clickOnF3(Key, SpeedButton8);
}

void TF_ResumoVendasLinhaProduto::SpeedButton8Click(QObject *)
{
    showPickDialog(QStringLiteral("G"));
}

// --- region, team, agent, client ---------------------------------------------

QString TF_ResumoVendasLinhaProduto::regionRule(const QString &column)
{
    // Builds a condition that holds for a region the database user may see. VISUALIZAR_REGIOES = 1
    // admits each region, 0 admits those listed for the user in REGIAO_USUARIO. A user with no row
    // in FUNCIONARIO, or with another value there, sees none, because EXISTS finds nothing. The
    // column becomes part of the statement and is not a bound value, so it must be a column of the
    // surrounding query.
    return QStringLiteral("EXISTS (SELECT 1 FROM KOVRA_RH.FUNCIONARIO F\n"
                          "         WHERE F.USERNAME = USER\n"
                          "           AND (F.VISUALIZAR_REGIOES = 1\n"
                          "                OR (F.VISUALIZAR_REGIOES = 0\n"
                          "                    AND %1 IN (SELECT RU.SEQUENCIAL_REGIAO_VENDA FROM KOVRA_FIN.REGIAO_USUARIO RU\n"
                          "                                WHERE RU.USUARIO = USER))))")
        .arg(column);
}

// Zero means no region filter and is accepted without a query. Another code must also pass
// regionRule, so a region the user may not see is treated just like one that does not exist.
void TF_ResumoVendasLinhaProduto::NumEdit1Exit(QObject *)
{
    const double region = NumEdit1->Value();
    if (region == 0) {
        Label5->setText(QStringLiteral("Todas"));
        return;
    }
    Query q(DataBase);
    q.sql().setLines({QStringLiteral("SELECT DISTINCT RV.SEQUENCIAL_REGIAO_VENDA \"Código\", NOME \"Nome\" "),
                      QStringLiteral("  FROM KOVRA_FIN.REGIAO_VENDA RV"),
                      QStringLiteral(" WHERE RV.SEQUENCIAL_REGIAO_VENDA = :SEQUENCIAL_REGIAO_VENDA"),
                      QStringLiteral("   AND ") + regionRule(QStringLiteral("RV.SEQUENCIAL_REGIAO_VENDA"))});
    q.paramByName(QStringLiteral("SEQUENCIAL_REGIAO_VENDA")).setAsFloat(region);
    q.open();
    if (!q.isEmpty()) {
        // The check has read the region's row already.
        Label5->setText(q.fieldByName(QStringLiteral("Nome")).asString());
    } else {
        // No message: the field takes the focus back, but may be left again.
        Label5->clear();
        NumEdit1->setFocus();
    }
}

void TF_ResumoVendasLinhaProduto::NumEdit1KeyDown(QObject *, int Key, Qt::KeyboardModifiers, bool &)
{
    clickOnF3(Key, SpeedButton1);
}

void TF_ResumoVendasLinhaProduto::SpeedButton1Click(QObject *)
{
    // The list is limited by the same rule as the exit check, so a region picked here passes
    // NumEdit1Exit.
    const QVariant chosen = lookupDialog().Open(
        QStringLiteral("SELECT DISTINCT RV.SEQUENCIAL_REGIAO_VENDA \"Código\", RV.NOME \"Nome\"\n"
                       "  FROM KOVRA_FIN.REGIAO_VENDA RV\n"
                       " WHERE ")
            + regionRule(QStringLiteral("RV.SEQUENCIAL_REGIAO_VENDA")),
        1, 2, 1, pgWordSearch, QString());
    if (chosen.isNull())
        return;
    NumEdit1->setValue(chosen.toDouble());
    // Called directly so that the label follows the new value at once, without waiting for the
    // field to be left. The team, agent and client lookups end in the same way.
    NumEdit1Exit(NumEdit1);
}

void TF_ResumoVendasLinhaProduto::NumEdit6Exit(QObject *)
{
    const double team = NumEdit6->Value();
    if (team == 0) {
        Label18->setText(QStringLiteral("<Todas>"));
        return;
    }
    // The key is handed over as text, hence integerText. Unlike the region, agent and client
    // checks, this one refuses nothing and leaves the focus where it is.
    Label18->setText(BuscaValor(QStringLiteral("KOVRA_VEN.EQUIPE_VENDA"), QStringLiteral("DESCRICAO"),
                                QStringLiteral("CODIGO_EQUIPE_VENDA"), QString(), integerText(team))
                         .toString());
}

void TF_ResumoVendasLinhaProduto::NumEdit6KeyDown(QObject *, int Key, Qt::KeyboardModifiers, bool &)
{
    clickOnF3(Key, SpeedButton9);
}

void TF_ResumoVendasLinhaProduto::SpeedButton9Click(QObject *)
{
    // The join with EQUIPE_VENDA_USUARIO limits the list to the teams that the logged-in database
    // user is linked to.
    const QVariant chosen = lookupDialog().Open(
        QStringLiteral("SELECT EV.CODIGO_EQUIPE_VENDA \"Equipe Venda\", EV.DESCRICAO \"Descrição\"\n"
                       "  FROM KOVRA_VEN.EQUIPE_VENDA EV, KOVRA_VEN.EQUIPE_VENDA_USUARIO EU\n"
                       " WHERE EU.ID_EQUIPE_VENDA = EV.ID_EQUIPE_VENDA\n"
                       "   AND EU.USERNAME = TRIM(USER)"),
        1, 1, 2, pgWordSearch, QString());
    if (chosen.isNull())
        return;
    NumEdit6->setValue(chosen.toDouble());
    NumEdit6Exit(NumEdit6);
}

void TF_ResumoVendasLinhaProduto::NumEdit2Exit(QObject *)
{
    const double agent = NumEdit2->Value();
    // Lifting the agent filter must also free cbxDescontarAcordo, which the check of an earlier
    // agent may have disabled.
    if (agent == 0) {
        Label6->setText(QStringLiteral("< Todos >"));
        cbxDescontarAcordo->setEnabled(true);
        return;
    }
    Query q(DataBase);
    // The agent must belong to a region that the user may see and that matches NumEdit1, where 0
    // accepts each region. An agent of several regions gives several rows, but the name and
    // COMPOSICAO depend on the agent alone, so the first row is enough. The LEFT JOIN keeps agents
    // without a commission type, who would otherwise be reported as nonexistent.
    q.sql().setLines(
        {QStringLiteral("SELECT R.RAZAO_SOCIAL, TC.COMPOSICAO"),
         QStringLiteral("  FROM KOVRA_FIN.REPRESENTANTE R"),
         QStringLiteral("  JOIN KOVRA_FIN.REGIAO_REPRESENTANTE P ON P.CODIGO_REPRESENTANTE = R.CODIGO_REPRESENTANTE"),
         QStringLiteral("  LEFT JOIN KOVRA_FIN.TIPO_COMISSAO TC ON TC.ID_TIPO_COMISSAO = R.ID_TIPO_COMISSAO"),
         QStringLiteral("  JOIN KOVRA_RH.FUNCIONARIO FU ON FU.USERNAME = USER"),
         QStringLiteral(" WHERE R.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE"),
         QStringLiteral("   AND (:SEQUENCIAL_REGIAO_VENDA = 0 OR P.SEQUENCIAL_REGIAO_VENDA = :SEQUENCIAL_REGIAO_VENDA)"),
         QStringLiteral("   AND (FU.VISUALIZAR_REGIOES = 1"),
         QStringLiteral("        OR P.SEQUENCIAL_REGIAO_VENDA IN (SELECT RU.SEQUENCIAL_REGIAO_VENDA"),
         QStringLiteral("                                           FROM KOVRA_FIN.REGIAO_USUARIO RU"),
         QStringLiteral("                                          WHERE RU.USUARIO = USER))"),
         QStringLiteral(" ORDER BY P.SEQUENCIAL_REGIAO_VENDA")});
    q.paramByName(QStringLiteral("CODIGO_REPRESENTANTE")).setAsFloat(agent);
    q.paramByName(QStringLiteral("SEQUENCIAL_REGIAO_VENDA")).setAsFloat(NumEdit1->Value());
    q.open();
    // The lines after this block read a row of the result, so they count on abortAction to end the
    // handler here. The focus goes back first, leaving the user in the field to correct.
    if (q.isEmpty()) {
        showMessage(QStringLiteral("Representante inexistente para esta Região de Venda!"), QString(),
                    MessageIcon::Information);
        NumEdit2->setFocus();
        abortAction();
    }
    Label6->setText(q.fieldByName(QStringLiteral("RAZAO_SOCIAL")).asString());
    // An agent whose commission already holds the agreement is never reduced by it.
    if (q.fieldByName(QStringLiteral("COMPOSICAO")).asString() == QLatin1String("O")) {
        // The box is unticked as well as disabled: setSummaryParams reads the tick whatever the
        // enabled state, so a box disabled while ticked would still send 1 as
        // DESCONTAR_ACORDO_COMERCIAL.
        cbxDescontarAcordo->setChecked(false);
        cbxDescontarAcordo->setEnabled(false);
    } else {
        cbxDescontarAcordo->setEnabled(true);
    }
}

void TF_ResumoVendasLinhaProduto::NumEdit2KeyDown(QObject *, int Key, Qt::KeyboardModifiers, bool &)
{
    clickOnF3(Key, SpeedButton2);
}

void TF_ResumoVendasLinhaProduto::SpeedButton2Click(QObject *)
{
    // The region is written into the lookup's text as digits. For region 0 the second half of the
    // test reads 0 = 0 and lets each region through. arg works on the literal before regionRule's
    // text is joined to it, and that text has its own placeholder filled already.
    const QString region = integerText(NumEdit1->Value());
    const QVariant chosen = lookupDialog().Open(
        QStringLiteral("SELECT DISTINCT R.CODIGO_REPRESENTANTE \"Código\", R.NOME_FANTASIA \"Nome Fantasia\",\n"
                       "       TC.DESCRICAO \"Tipo Comissão\"\n"
                       "  FROM KOVRA_FIN.REPRESENTANTE R\n"
                       "  JOIN KOVRA_FIN.REGIAO_REPRESENTANTE P ON P.CODIGO_REPRESENTANTE = R.CODIGO_REPRESENTANTE\n"
                       "  LEFT JOIN KOVRA_FIN.TIPO_COMISSAO TC ON TC.ID_TIPO_COMISSAO = R.ID_TIPO_COMISSAO\n"
                       " WHERE (P.SEQUENCIAL_REGIAO_VENDA = %1 OR %1 = 0)\n"
                       "   AND ")
                .arg(region)
            + regionRule(QStringLiteral("P.SEQUENCIAL_REGIAO_VENDA")) + QStringLiteral("\n ORDER BY 1"),
        1, 1, 1, pgWordSearch, QString());
    if (chosen.isNull())
        return;
    NumEdit2->setValue(chosen.toDouble());
    NumEdit2Exit(NumEdit2);
}

void TF_ResumoVendasLinhaProduto::NumEdit3Exit(QObject *)
{
    const double client = NumEdit3->Value();
    if (client == 0) {
        Label12->setText(QStringLiteral("< Todos >"));
        return;
    }
    Query q(DataBase);
    // A client is reached through its agents and their regions, so both earlier fields narrow the
    // check, and a 0 in either switches its condition off. With region 0 and agent 12, a client of
    // agent 12 passes if the agent has a region that the user may see.
    q.sql().setLines(
        {QStringLiteral("SELECT C.RAZAO_SOCIAL, C.CGC"),
         QStringLiteral("  FROM KOVRA_FIN.CLIENTE C"),
         QStringLiteral("  JOIN KOVRA_FIN.CLIENTE_REPRESENTANTE CR ON CR.CODIGO_CLIENTE = C.CODIGO_CLIENTE"),
         QStringLiteral("  JOIN KOVRA_FIN.REGIAO_REPRESENTANTE P ON P.CODIGO_REPRESENTANTE = CR.CODIGO_REPRESENTANTE"),
         QStringLiteral(" WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE"),
         QStringLiteral("   AND (:CODIGO_REPRESENTANTE = 0 OR CR.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE)"),
         QStringLiteral("   AND (:SEQUENCIAL_REGIAO_VENDA = 0 OR P.SEQUENCIAL_REGIAO_VENDA = :SEQUENCIAL_REGIAO_VENDA)"),
         QStringLiteral("   AND ") + regionRule(QStringLiteral("P.SEQUENCIAL_REGIAO_VENDA"))});
    q.paramByName(QStringLiteral("CODIGO_CLIENTE")).setAsFloat(client);
    q.paramByName(QStringLiteral("CODIGO_REPRESENTANTE")).setAsFloat(NumEdit2->Value());
    q.paramByName(QStringLiteral("SEQUENCIAL_REGIAO_VENDA")).setAsFloat(NumEdit1->Value());
    q.open();
    if (q.isEmpty()) {
        showMessage(QStringLiteral("Cliente inexistente para esta Região de Venda e para este Representante!"),
                    QString(), MessageIcon::Error);
        NumEdit3->setFocus();
        abortAction();
    }
    Label12->setText(q.fieldByName(QStringLiteral("RAZAO_SOCIAL")).asString());
    // Kept for setSummaryParams, which binds it as CGC_CLIENTE, so the search need not read the
    // client again.
    cgc_cliente = q.fieldByName(QStringLiteral("CGC")).asString();
}

void TF_ResumoVendasLinhaProduto::NumEdit3KeyDown(QObject *, int Key, Qt::KeyboardModifiers, bool &)
{
    clickOnF3(Key, SpeedButton5);
}

void TF_ResumoVendasLinhaProduto::SpeedButton5Click(QObject *)
{
    const QString region = integerText(NumEdit1->Value());
    const QString agent = integerText(NumEdit2->Value());
    // Uses the same joins and limits as NumEdit3Exit, so a client picked here passes that check.
    // The call of arg with two values fills %1 and %2 in a single pass.
    const QVariant chosen = lookupDialog().Open(
        QStringLiteral("SELECT DISTINCT C.CODIGO_CLIENTE \"Código\", C.RAZAO_SOCIAL \"Razão Social\"\n"
                       "  FROM KOVRA_FIN.CLIENTE C\n"
                       "  JOIN KOVRA_FIN.CLIENTE_REPRESENTANTE CR ON CR.CODIGO_CLIENTE = C.CODIGO_CLIENTE\n"
                       "  JOIN KOVRA_FIN.REGIAO_REPRESENTANTE P ON P.CODIGO_REPRESENTANTE = CR.CODIGO_REPRESENTANTE\n"
                       " WHERE (P.SEQUENCIAL_REGIAO_VENDA = %1 OR %1 = 0)\n"
                       "   AND (CR.CODIGO_REPRESENTANTE = %2 OR %2 = 0)\n"
                       "   AND ")
                .arg(region, agent)
            + regionRule(QStringLiteral("P.SEQUENCIAL_REGIAO_VENDA")) + QStringLiteral("\n ORDER BY 1"),
        1, 2, 1, pgWordSearch, QString());
    if (chosen.isNull())
        return;
    NumEdit3->setValue(chosen.toDouble());
    NumEdit3Exit(NumEdit3);
}

// --- categories, lines, operation kind -----------------------------------------

void TF_ResumoVendasLinhaProduto::pairClicked(QCheckBox *box, QCheckBox *other, QLineEdit *field, SpeedButton *button)
{
    // Makes two boxes exclude each other over one shared field; both may be clear. Ticking
    // CheckBox4 while CheckBox1 is ticked enables the field and unticks CheckBox1, whose handler
    // then runs this method again with the roles swapped. That inner call finds its box clear but
    // the other ticked, so it skips both branches and just clears the field. Without the test of
    // the other box it would disable the field that was enabled a moment before.
    if (box->isChecked()) {
        field->setEnabled(true);
        button->setEnabled(true);
        field->setFocus();
        field->clear();
        other->setChecked(false);
    } else if (!other->isChecked()) {
        field->setEnabled(false);
        button->setEnabled(false);
        field->clear();
    }
    field->clear();
}

void TF_ResumoVendasLinhaProduto::CheckBox1Click(QObject *)
{
    pairClicked(CheckBox1, CheckBox4, Edit3, SpeedButton3);
}

void TF_ResumoVendasLinhaProduto::CheckBox4Click(QObject *)
{
    pairClicked(CheckBox4, CheckBox1, Edit3, SpeedButton3);
}

void TF_ResumoVendasLinhaProduto::CheckBox2Click(QObject *)
{
    pairClicked(CheckBox2, CheckBox3, Edit2, SpeedButton4);
}

void TF_ResumoVendasLinhaProduto::CheckBox3Click(QObject *)
{
    pairClicked(CheckBox3, CheckBox2, Edit2, SpeedButton4);
}

void TF_ResumoVendasLinhaProduto::Edit3KeyDown(QObject *, int Key, Qt::KeyboardModifiers, bool &)
{
    clickOnF3(Key, SpeedButton3);
}

void TF_ResumoVendasLinhaProduto::SpeedButton3Click(QObject *)
{
    if (SpeedButton3->isEnabled())
        showPickDialog(QStringLiteral("C"));
}

void TF_ResumoVendasLinhaProduto::Edit2KeyDown(QObject *, int Key, Qt::KeyboardModifiers, bool &)
{
    clickOnF3(Key, SpeedButton4);
}

void TF_ResumoVendasLinhaProduto::SpeedButton4Click(QObject *)
{
    showPickDialog(QStringLiteral("L"));
}

void TF_ResumoVendasLinhaProduto::cxRadioGroup1Click(QObject *)
{
    // The categories offered depend on the operation kind.
    Edit3->clear();
}

void TF_ResumoVendasLinhaProduto::clickOnF3(int key, SpeedButton *button)
{
    // Goes through the button and not straight to its handler. In Qt click does nothing on a
    // disabled button, so F3 respects the state that pairClicked gives to SpeedButton3 and
    // SpeedButton4.
    if (key == Qt::Key_F3)
        button->click();
}

void TF_ResumoVendasLinhaProduto::showPickDialog(const QString &kind)
{
    // One dialog serves three lists, told apart by this letter: "G" for sales groups, "C" for
    // categories, "L" for lines. It is set before the form is created, so it is in place from the
    // dialog's construction on.
    tipo_consulta = kind;
    FormPtr<TF_ResumoVendasLinhaProdutoConsultaLinha> dialog(
        createForm(this, F_ResumoVendasLinhaProdutoConsultaLinha));
    dialog->showModal();
}

// --- search ----------------------------------------------------------------------

QList<int> TF_ResumoVendasLinhaProduto::codesOf(QLineEdit *field, const QString &what)
{
    QList<int> codes;
    // parseCodeList rejects an empty piece, so a blank field must be dealt with before this call:
    // B_LocalizaClick unticks the boxes over a blank field, and applyCategoryRule returns early.
    // On a bad list abortAction ends the action, so a caller never goes on with a partial list.
    if (!SummaryStatements::parseCodeList(field->text(), &codes)) {
        showMessage(QStringLiteral("Lista de %1 inválida: \"%2\".\rInforme os códigos separados por vírgula, "
                                   "por exemplo 3,7,12.")
                        .arg(what, field->text()),
                    QString(), MessageIcon::Error);
        field->setFocus();
        abortAction();
    }
    return codes;
}

QString TF_ResumoVendasLinhaProduto::CheckedCodes::joined() const
{
    // The codes 3, 7 and 12 give "3 - 7 - 12"; a single code gives just its number.
    QStringList texts;
    for (int code : codes)
        texts << QString::number(code);
    return texts.join(QStringLiteral(" - "));
}

QString TF_ResumoVendasLinhaProduto::CheckedCodes::header() const
{
    // The name is added for a single code alone, as in "3 - " followed by the name; with two or
    // more codes the header stays a row of numbers.
    return codes.size() == 1 ? joined() + QStringLiteral(" - ") + singleName : joined();
}

// Checks the codes of a memo, one to a line, against the table behind the check query and returns
// them in memo order. The first line with no matching row is reported as it was typed, the memo
// gets the focus and the action is aborted. The check query must have a CODIGOS parameter and
// return the two named fields.
TF_ResumoVendasLinhaProduto::CheckedCodes
TF_ResumoVendasLinhaProduto::checkedCodes(QPlainTextEdit *memo, Query &check, const QString &codeField,
                                          const QString &nameField, const QString &message, MessageIcon icon)
{
    const QStringList lines = memoLines(memo);
    QList<int> codes;
    for (const QString &line : lines) {
        int code = 0;
        // A line that is no code becomes -1, which parseCode cannot yield since it accepts digits
        // alone. Keeping a place for it holds codes and lines in step by index, so the loop below
        // can name the right line. Nine digits at most, up to 999999999, fit an int.
        codes << (SummaryStatements::parseCode(line, &code) ? code : -1);
    }
    // One statement for the whole list: the rows of the codes that exist.
    QHash<int, QString> names;
    check.close();
    check.paramByName(QStringLiteral("CODIGOS")).setAsString(SummaryKeyLists::boundCodes(codes));
    check.open();
    // Taken once after the opening; each pass of the loop then reads the current row through the
    // same two references.
    const Field &codeColumn = check.fieldByName(codeField);
    const Field &nameColumn = check.fieldByName(nameField);
    for (check.first(); !check.eof(); check.next())
        names.insert(codeColumn.asInteger(), nameColumn.asString());
    check.close();

    CheckedCodes checked;
    for (int i = 0; i < lines.size(); ++i) {
        // For the lines "3", "x" and "9", with 3 and 9 in the table, names holds 3 and 9 while
        // codes holds 3, -1 and 9. The second line fails the lookup and the message quotes "x",
        // not -1.
        if (!names.contains(codes.at(i))) {
            showMessage(message.arg(lines.at(i)), QString(), icon);
            memo->setFocus();
            abortAction();
        }
        checked.codes << codes.at(i);
    }
    if (checked.codes.size() == 1)
        checked.singleName = names.value(checked.codes.first());
    return checked;
}

// Shared by the search and the print, so both refuse an unknown group with the same message.
TF_ResumoVendasLinhaProduto::CheckedCodes TF_ResumoVendasLinhaProduto::checkedSalesGroups()
{
    return checkedCodes(dbeGrupoVenda, *Q_ValidaGrupoVenda, QStringLiteral("ID_GRUPO_REGIAO_VENDA"),
                        QStringLiteral("DESCRICAO"), QStringLiteral("Grupo de Venda (%1) não cadastrada!"),
                        MessageIcon::Error);
}

// Turns the screen into a Search value and aborts at the first bad entry. A part left unset means
// that its filter is not wanted. No key list is written here and Q_Consulta is not touched, so
// after a refusal the lists and the rows on screen are as they were.
TF_ResumoVendasLinhaProduto::Search TF_ResumoVendasLinhaProduto::readSearch()
{
    Search search;
    // The code fields are checked before anything runs.
    if (CheckBox1->isChecked() || CheckBox4->isChecked())
        search.categories = codesOf(Edit3, QStringLiteral("categorias"));
    if (CheckBox2->isChecked() || CheckBox3->isChecked())
        search.lines = codesOf(Edit2, QStringLiteral("linhas"));
    if (!dbeEmpresa->toPlainText().trimmed().isEmpty())
        search.companies = checkedCodes(dbeEmpresa, *Q_ValidaEmpresa, QStringLiteral("CODIGO_EMPRESA"),
                                        QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("Empresa (%1) não cadastrada!"),
                                        MessageIcon::Information);
    if (!dbeGrupoVenda->toPlainText().trimmed().isEmpty())
        search.salesGroups = checkedSalesGroups();
    const QDate from = AdrockDateTimeEdit1->date();
    const QDate to = AdrockDateTimeEdit2->date();
    // Equal dates are accepted and make a period of one day.
    if (!from.isValid() || !to.isValid() || to < from) {
        showMessage(QStringLiteral("Período inválido! "), QString(), MessageIcon::Error);
        abortAction();
    }
    return search;
}

// Expects a Search that readSearch has passed. The lists and the statement are made ready first
// and Q_Consulta is opened last, because the conditions in the statement read the lists while it
// runs.
void TF_ResumoVendasLinhaProduto::runSearch(const Search &search)
{
    using namespace SummaryKeyLists;
    // Both lists may still hold entries of an earlier search or of a lookup, so they are emptied
    // before either is filled.
    LimpaClausulaIn(SalesGroups);
    LimpaClausulaIn(Companies);
    if (search.companies) {
        insertCodes(Companies, QStringLiteral("KOVRA_FIS.EMPRESA"), QStringLiteral("CODIGO_EMPRESA"),
                    search.companies->codes);
        GrupoEmpresaCabecalho = search.companies->header();
    } else {
        // Without companies, list 2 gets the single entry 0 instead of staying empty.
        InsereClausulaIn(Companies, 0);
        GrupoEmpresaCabecalho = QStringLiteral("<Todas>");
    }
    if (search.salesGroups) {
        insertCodes(SalesGroups, QStringLiteral("KOVRA_FIN.GRUPO_REGIAO_VENDA"), QStringLiteral("ID_GRUPO_REGIAO_VENDA"),
                    search.salesGroups->codes);
        // GrupoVenda is a flag and not a group's code: 1 says that list 1 holds the chosen groups,
        // 0 that there is no group filter. setSummaryParams sends it as GRUPO_VENDA.
        GrupoVenda = 1;
        GrupoVendaCabecalho = search.salesGroups->header();
    } else {
        GrupoVenda = 0;
        GrupoVendaCabecalho = QStringLiteral("<Todas>");
    }

    Q_Consulta->close();
    // The text is copied afresh for each search. Without this a marker replaced by the last search
    // would be gone, and its old condition would stay in the statement.
    Q_Consulta->sql().setLines(Q_ConsultaLinha->sql().lines());
    setSummaryParams(*Q_Consulta);
    Q_Consulta->paramByName(QStringLiteral("CATEGORIA")).setAsFloat(search.categories ? 1 : 0);
    if (search.categories)
        applyCategories(*Q_Consulta, *search.categories);
    // With no line filter the marker stays in the text, where it is an ordinary SQL comment, so no
    // condition refers to the line list and its old content does no harm. CheckBox3, which the
    // report prints as Desconsiderar, decides the form of the condition.
    if (search.lines) {
        LimpaClausulaIn(Lines);
        insertCodes(Lines, QStringLiteral("KOVRA_VEN.LINHA"), QStringLiteral("CODIGO_LINHA"), *search.lines);
        SubstituiMarcadorSQL(*Q_Consulta, QStringLiteral("/*FILTRO*/"),
                             listCondition(QStringLiteral("CODIGO_LINHA"), Lines, CheckBox3->isChecked()));
    }
    Q_Consulta->open();
}

// Rewrites the category list and puts the condition in place of the marker in target. The marker
// must still be in the text, so target needs a fresh copy of its statement each time. Setting
// CATEGORIA to 1 is left to the caller; runSearch and applyCategoryRule both do it.
void TF_ResumoVendasLinhaProduto::applyCategories(Query &target, const QList<int> &codes)
{
    using namespace SummaryKeyLists;
    LimpaClausulaIn(Categories);
    insertCodes(Categories, QStringLiteral("KOVRA_VEN.CATEGORIA_PEDIDO"), QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO"),
                codes);
    SubstituiMarcadorSQL(target, QStringLiteral("/*FILTRO_CAT*/"),
                         listCondition(QStringLiteral("P.SEQUENCIAL_CATEGORIA_PEDIDO"), Categories,
                                       CheckBox4->isChecked()));
}

void TF_ResumoVendasLinhaProduto::B_LocalizaClick(QObject *)
{
    // The base's first step, leaving the active control, with its answer: a
    // field whose exit check refused keeps the focus, and the search stops there.
    if (!setActiveControl(nullptr))
        abortAction();

    // A box ticked over a blank field states no filter, so it is unticked instead of refused. This
    // has to come before readSearch, where the blank text would count as a bad list. Unticking
    // runs the box's click handler, which also disables the field and its button; a box already
    // clear emits no signal.
    if ((CheckBox1->isChecked() || CheckBox4->isChecked()) && Edit3->text().trimmed().isEmpty()) {
        CheckBox1->setChecked(false);
        CheckBox4->setChecked(false);
    }
    if ((CheckBox2->isChecked() || CheckBox3->isChecked()) && Edit2->text().trimmed().isEmpty()) {
        CheckBox2->setChecked(false);
        CheckBox3->setChecked(false);
    }
    // The checks can show messages and abort, so they are finished before the busy display is
    // created.
    const Search search = readSearch();
    BusyWork busy(this, QStringLiteral("Pesquisando as vendas do período..."));
    runSearch(search);
}

void TF_ResumoVendasLinhaProduto::Q_ConsultaAfterOpen(Query &DataSet)
{
    using SummaryStatements::setDisplayFormats;
    // The names may include fields that the opened result does not have; setDisplayFormats passes
    // over those.
    setDisplayFormats(DataSet, {"QUANTIDADE", "PESO", "PESO_MEDIO", "PESO_TOTAL"}, QuantityMask);
    setDisplayFormats(DataSet, {"PERCENTUAL_PESO", "PERCENTUAL_VALOR"}, ShareMask);
    setDisplayFormats(DataSet, {"VALOR", "VALORVENDA", "VALOR_TOTAL", "PRECO_MEDIO", "PRAZO_MEDIO"}, MoneyMask);
}

// Binds the filters of the screen to target. Each parameter is looked up with findParam and
// skipped when absent, so one method can serve statements that use different subsets of them.
// CATEGORIA is left out on purpose of the callers' own handling: runSearch and applyCategoryRule
// set it.
void TF_ResumoVendasLinhaProduto::setSummaryParams(Query &target) const
{
    auto number = [&target](const char *name, double value) {
        if (Param *p = target.params().findParam(QString::fromLatin1(name)))
            p->setAsFloat(value);
    };
    if (Param *p = target.params().findParam(QStringLiteral("DATA_INICIAL")))
        p->setAsDate(AdrockDateTimeEdit1->date());
    if (Param *p = target.params().findParam(QStringLiteral("DATA_FINAL")))
        p->setAsDate(AdrockDateTimeEdit2->date());
    number("GRUPO_VENDA", GrupoVenda);
    number("SEQUENCIAL_REGIAO_VENDA", NumEdit1->Value());
    number("CODIGO_EQUIPE_VENDA", NumEdit6->Value());
    number("CODIGO_REPRESENTANTE", NumEdit2->Value());
    number("CODIGO_CLIENTE", NumEdit3->Value());
    if (Param *p = target.params().findParam(QStringLiteral("CGC_CLIENTE")))
        p->setAsString(cgc_cliente);
    number("DESCONTAR_ACORDO_COMERCIAL", cbxDescontarAcordo->isChecked() ? 1 : 0);
    number("INCLUIR_REDE", CheckBox5->isChecked() ? 1 : 0);
    number("DESCONSIDERAR_DEVOLUCOES", cbxDesconsiderarDevolucoes->isChecked() ? 1 : 0);
    if (Param *p = target.params().findParam(QStringLiteral("OPERACAO")))
        p->setAsString(operationCode());
    if (Param *p = target.params().findParam(QStringLiteral("SEQUENCIAL_LINHA"))) {
        // The line comes from the current row of the summary, so a statement with SEQUENCIAL_LINHA
        // needs an open result with rows. runSearch calls this method while Q_Consulta is closed,
        // which means the summary statement itself must not have this parameter.
        if (!Q_Consulta->isActive() || Q_Consulta->isEmpty())
            throw Error(QStringLiteral("Nenhuma linha do resumo escolhida: faça a pesquisa primeiro."));
        p->setAsFloat(Q_Consulta->fieldByName(QStringLiteral("SEQUENCIAL_LINHA")).asFloat());
    }
}

QString TF_ResumoVendasLinhaProduto::operationCode() const
{
    // Index 1 gives "VR", index 2 gives "0", and each other index, 0 among them, gives "V".
    const int kind = cxRadioGroup1->itemIndex();
    return kind == 1 ? QStringLiteral("VR") : kind == 2 ? QStringLiteral("0") : QStringLiteral("V");
}

// Gives target the category filter. With a blank Edit3 it takes over the CATEGORIA value of
// categorySource, or 0 if that query has no such parameter. With codes in the field it parses them
// again, sets CATEGORIA to 1 and has applyCategories rewrite the list and fill the marker. target
// must have the parameter, as its presence is not tested.
void TF_ResumoVendasLinhaProduto::applyCategoryRule(Query &target, const Query &categorySource)
{
    Param &categoria = target.paramByName(QStringLiteral("CATEGORIA"));
    if (Edit3->text().trimmed().isEmpty()) {
        const Param *last = categorySource.params().findParam(QStringLiteral("CATEGORIA"));
        categoria.setAsFloat(last ? last->asFloat() : 0);
        return;
    }
    const QList<int> codes = codesOf(Edit3, QStringLiteral("categorias"));
    categoria.setAsFloat(1);
    applyCategories(target, codes);
}

// --- drill-down, charts, report ----------------------------------------------------

void TF_ResumoVendasLinhaProduto::b_detalheClick(QObject *)
{
    // The window is modal, so the user cannot move to another row of the summary while it is open;
    // that row supplies SEQUENCIAL_LINHA.
    FormPtr<TF_ResumoVendasLinhaProdutoDetalhe> window(createForm(this, F_ResumoVendasLinhaProdutoDetalhe));
    window->showModal();
}

void TF_ResumoVendasLinhaProduto::b_graficoClick(QObject *)
{
    // The statements read the companies from list 2, so a memo that differs from the list is
    // searched first. If that search is aborted, the chart window does not open.
    if (verifica_empresa_alterada())
        B_LocalizaClick(B_Localiza);
    FormPtr<TF_ResumoVendasLinhaProdutoGraficoLinha> window(createForm(this, F_ResumoVendasLinhaProdutoGraficoLinha));
    window->showModal();
}

void TF_ResumoVendasLinhaProduto::b_imprimeClick(QObject *)
{
    // The group header is built again from the memo, whose codes may have changed since the last
    // search.
    GrupoVendaCabecalho.clear();
    if (!dbeGrupoVenda->toPlainText().trimmed().isEmpty()) {
        GrupoVenda = 1;
        // Added to list 1 as it stands: a repeated id does not change the list's meaning.
        const CheckedCodes groups = checkedSalesGroups();
        SummaryKeyLists::insertCodes(SummaryKeyLists::SalesGroups, QStringLiteral("KOVRA_FIN.GRUPO_REGIAO_VENDA"),
                                     QStringLiteral("ID_GRUPO_REGIAO_VENDA"), groups.codes);
        GrupoVendaCabecalho = groups.joined();
    }
    if (!GrupoVendaCabecalho.isEmpty())
        Label16->setText(GrupoVendaCabecalho);
    // A search started here empties list 1 and fills it again from the memo, so the groups added
    // above do not pile up. It also replaces GrupoVendaCabecalho, but the report prints the text
    // already placed in Label16.
    if (verifica_empresa_alterada())
        B_LocalizaClick(B_Localiza);
    const Report report = RelatorioResumo();
    // Wraps the same query that feeds the grid, so the print shows the rows of the current result.
    // The layout is built as an argument of the call, before the preview is entered, and data
    // outlives both.
    const QueryReportSource data(*Q_Consulta);
    TF_Preview::preview(this, layoutReport(report, &data));
}

Report TF_ResumoVendasLinhaProduto::RelatorioResumo() const
{
    SummaryReports::Header header;
    header.title = QStringLiteral("Resumo de Vendas por Linha de Produto");
    // Each inner list is one line of the header. The texts come from the labels and fields as they
    // stand on the screen, except the company text, which is the one runSearch last built.
    header.lines = {
        {TabularHeaderItem::label(QStringLiteral("Empresa: ") + GrupoEmpresaCabecalho),
         TabularHeaderItem::label(QStringLiteral("Grupo de Venda: ") + Label16->text())},
        {TabularHeaderItem::label(QStringLiteral("Região de Venda: ") + Label5->text()),
         TabularHeaderItem::label(QStringLiteral("Equipe Venda: ") + Label18->text())},
        {TabularHeaderItem::label(QStringLiteral("Cliente: ") + Label12->text()),
         TabularHeaderItem::label(QStringLiteral("Agente: ") + Label6->text())},
        {TabularHeaderItem::label(QStringLiteral("Categoria: ") + Edit3->text()),
         TabularHeaderItem::checkMark(QStringLiteral("Considerar"), CheckBox1->isChecked())},
        {TabularHeaderItem::label(QStringLiteral("Linha: ") + Edit2->text()),
         TabularHeaderItem::checkMark(QStringLiteral("Considerar"), CheckBox2->isChecked()),
         TabularHeaderItem::checkMark(QStringLiteral("Desconsiderar"), CheckBox3->isChecked())},
        {TabularHeaderItem::checkMark(QStringLiteral("Considerar Rede"), CheckBox5->isChecked()),
         TabularHeaderItem::checkMark(QStringLiteral("Descontar Acordo Comercial"), cbxDescontarAcordo->isChecked()),
         TabularHeaderItem::checkMark(QStringLiteral("Desconsiderar Devoluções"), cbxDesconsiderarDevolucoes->isChecked())},
    };
    header.lines.push_back(SummaryReports::operationMarks(*this));
    // The period is printed from the two date fields, not from the dates bound at the last search.
    header.lines.push_back({SummaryReports::period(*Q_Consulta, AdrockDateTimeEdit1->date(), AdrockDateTimeEdit2->date())});
    return SummaryReports::summaryReport(header, m_logo, *Q_Consulta);
}
