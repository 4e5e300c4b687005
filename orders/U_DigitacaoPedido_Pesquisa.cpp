// The order list's search and its filter panel.

#include "U_DigitacaoPedido.h"

#include "OrderListStatement.h"
#include "OrderRecord.h"

#include "framework/C_PesquisaGlobal5.h"
#include "framework/FuncoesBanco.h"
#include "framework/PreferenciaUsuario.h"

#include "platform/core/Decimal.h"
#include "platform/core/Errors.h"
#include "platform/db/Query.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SpeedButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

namespace {

// Runs the order list's search and keeps its filter panel consistent. B_LocalizaClick starts from
// MainTableOriginal, replaces the markers in it with the conditions the panel asks for, binds the
// parameters and opens MainTable. OrderListStatement supplies the conditions and decides which
// searches ignore the period, and Word_SearchChange asks it the same question to grey out the
// controls that then do not count. Codes typed or picked in Word_Search are turned into names by
// Word_SearchExit, with sales teams and regions held to what the database user may see.
const QString DataBase = QStringLiteral("Data_Base");

// A chosen code as the search text: a whole number without a fraction.
QString codeText(const QVariant &value)
{
    // A whole number loses its fraction: "15.00" equals its truncated value and becomes "15".
    // "15.5" differs from 15 and text such as "AB" is no number, so both come back unchanged.
    const std::optional<Decimal> number = Decimal::fromString(value.toString());
    if (number && number->truncated(0) == *number)
        return number->truncated(0).toString();
    return value.toString();
}

} // namespace

// "0" stands for no team whenever another field is searched. With the team field chosen the
// trimmed text is returned as typed, even when empty.
QString TF_DigitacaoPedido::EqpVenda() const
{
    if (ComboCampo->currentText() == QStringLiteral("Equipe de Venda"))
        return Word_Search->text().trimmed();
    return QStringLiteral("0");
}

// Gives "0" for another field and also for an empty box, so the result is never empty. The text is
// not checked here; Word_SearchExit converts it and reports a bad number.
QString TF_DigitacaoPedido::RegVenda() const
{
    const QString text = Word_Search->text().trimmed();
    if (ComboCampo->currentText() == QStringLiteral("Região de Venda") && !text.isEmpty())
        return text;
    return QStringLiteral("0");
}

// All three situation fields have to say cancelled; if one differs the order counts as not
// cancelled. Reads the current row, so callers first test that the list is open and has rows.
bool TF_DigitacaoPedido::currentOrderCancelled() const
{
    return MainTable->fieldByName(QStringLiteral("SITUACAO")).asString() == QString(OrderSituation::Cancelled)
           && MainTable->fieldByName(QStringLiteral("SITUACAO_PEDIDO")).asString() == ShortSituation::Cancelled
           && MainTable->fieldByName(QStringLiteral("CONDICAO_PEDIDO")).asString() == OrderCondition::Cancelled;
}

// The parameter has no effect on the result. The tests run from left to right, so
// currentOrderCancelled is not reached without a row to read. The permission rule matches the one
// in view_PedidoFocusedRecordChanged.
void TF_DigitacaoPedido::updateCancelButton(bool onFirstRow)
{
    Q_UNUSED(onFirstRow);
    if (!MainTable->isActive() || MainTable->isEmpty() || currentOrderCancelled())
        B_Cancela->setEnabled(false);
    else
        B_Cancela->setEnabled(Q_VerificaPermissao->fieldByName(QStringLiteral("CANCELAR_PEDIDO")).asInteger() == 1);
}

// Rebuilds and runs the list's statement. The order matters: base text first, then each marker
// replaced before the parameters its condition brings are set, and open last.
void TF_DigitacaoPedido::B_LocalizaClick(QObject *)
{
    // The base's step: the control being edited runs its exit first. An exit
    // that failed has told the clerk why; the search does not run on top of it.
    if (!setActiveControl(nullptr))
        return;

    MainTable->close();
    // Replacing a marker uses it up, so each search starts again from the original text. Otherwise
    // the last search's conditions would stay and there would be no marker left for the new ones.
    MainTable->sql().setText(MainTableOriginal);
    // No marker has been replaced yet at this point, so these five parameters have to stand in
    // MainTableOriginal itself.
    for (const char *name : {"CODIGO_EMPRESA", "SOMENTE_AGUARDANDO_LIBERACAO", "CONSULTA", "REGIAO_VENDA", "CODIGO_EQUIPE_VENDA"})
        MainTable->paramByName(QString::fromLatin1(name)).setDataType(FieldType::Float);

    const QString field = ComboCampo->currentText();
    const QString text = Word_Search->text().trimmed();
    if (!text.isEmpty()) {
        const OrderListStatement::SearchCondition c =
            OrderListStatement::searchCondition(field, ComboOperador->currentText(), text);
        // An empty marker means there is no text condition for this search, so neither the
        // statement nor VALOR_PESQUISA is touched.
        if (!c.marker.isEmpty()) {
            SubstituiMarcadorSQL(*MainTable, c.marker, c.condition);
            // The typed value travels as a parameter and not as part of the statement, so a quote
            // in it cannot break the SQL.
            MainTable->paramByName(QStringLiteral("VALOR_PESQUISA")).setAsString(c.value);
        }
    }

    MainTable->paramByName(QStringLiteral("DATA")).setDataType(FieldType::Date);
    MainTable->paramByName(QStringLiteral("DATA_FINAL")).setDataType(FieldType::Date);
    // When the search skips the period it skips the status boxes too, as both are applied in the
    // block below.
    const bool skipsPeriod = OrderListStatement::searchSkipsPeriod(field, text);
    if (!skipsPeriod) {
        // TIPO_DATA 0 filters on the issue date and other values on the invoicing date. TRUNC
        // drops the time of day, so both ends count in full: an order issued at 16:30 on the last
        // day is still found.
        SubstituiMarcadorSQL(*MainTable, QStringLiteral("/*FILTRO_DATA*/"),
                             QStringLiteral(" AND ((:TIPO_DATA = 0 AND TRUNC(PEDIDO.DATA_EMISSAO) BETWEEN TRUNC(:DATA) AND "
                                            "TRUNC(:DATA_FINAL)) OR (:TIPO_DATA <> 0 AND TRUNC(PEDIDO.DATA_FATURAMENTO) "
                                            "BETWEEN TRUNC(:DATA) AND TRUNC(:DATA_FINAL))) "));
        MainTable->paramByName(QStringLiteral("TIPO_DATA")).setAsInteger(ComboTipoData->currentIndex());
        // The current date comes from the server, so a wrong clock on the workstation does not
        // shift the period. The two date boxes are passed along for the custom period.
        const OrderListStatement::Period p = OrderListStatement::period(
            ComboPeriodo->currentIndex(), DataHoraServidor().date(), Data->date(), DataFinal->date());
        MainTable->paramByName(QStringLiteral("DATA")).setAsDate(p.data);
        MainTable->paramByName(QStringLiteral("DATA_FINAL")).setAsDate(p.dataFinal);

        // Just the ticks are passed on, without names, so the order of cbSituacao must match the
        // order statusCondition expects. The same holds for cbProducao below.
        QList<bool> checked;
        for (QCheckBox *box : cbSituacao)
            checked << box->isChecked();
        const QString situacao = OrderListStatement::statusCondition(checked);
        if (!situacao.isEmpty())
            SubstituiMarcadorSQL(*MainTable, QStringLiteral("/*FILTRO_SITUACAO*/"), situacao);
    }

    // Qt reports a widget as visible when its parents are shown too, so a hidden panel switches
    // this filter off even if its box is still ticked. The filter stands outside the period block
    // and also applies when the period is skipped.
    if (cbProducaoEncomenda->isChecked() && pnlProducaoEncomenda->isVisible()) {
        QList<bool> checked;
        for (QCheckBox *box : cbProducao)
            checked << box->isChecked();
        const QString producao = OrderListStatement::productionCondition(checked);
        if (!producao.isEmpty())
            SubstituiMarcadorSQL(*MainTable, QStringLiteral("/*FILTRO_PRODUCAO_ENCOMENDA*/"), producao);
    }

    MainTable->paramByName(QStringLiteral("SOMENTE_AGUARDANDO_LIBERACAO"))
        .setAsInteger(cb_somente_aguardando_liberacao->isEnabled() && cb_somente_aguardando_liberacao->isChecked() ? 1 : 0);
    // Refreshed before the list opens, so updateCancelButton at the end reads current permissions.
    BuscaPermissaoUsuario();
    // CONSULTA is 1 when the form was opened with origin "CO" and 0 for any other origin.
    MainTable->paramByName(QStringLiteral("CONSULTA")).setAsInteger(m_origem == QStringLiteral("CO") ? 1 : 0);
    MainTable->paramByName(QStringLiteral("REGIAO_VENDA")).setAsInteger(0);
    MainTable->paramByName(QStringLiteral("CODIGO_EQUIPE_VENDA")).setAsInteger(0);
    MainTable->paramByName(QStringLiteral("CODIGO_EMPRESA")).setValue(ComboEmpresa->keyValue());
    MainTable->open();
    MainTable->first();
    // Comes after open and first, because it reads the situation of the current row.
    updateCancelButton(true);
}

void TF_DigitacaoPedido::ComboEmpresaCloseUp(QObject *)
{
    B_LocalizaClick(B_Localiza);
    // The query is closed before the new company is bound, so opening it reads that company's row
    // and not the one already loaded.
    Q_Parametros->close();
    Q_Parametros->paramByName(QStringLiteral("codigo_empresa")).setValue(ComboEmpresa->keyValue());
    Q_Parametros->open();
    // The scope follows the chosen company, so a search never applies the
    // previous company's region or team rule.
    vFiltro_digitacao_pedido = Q_Parametros->fieldByName(QStringLiteral("FILTRO_DIGITACAO_PEDIDO")).asString();
}

// Starts a fresh search on the newly chosen field: clears the text and the names found for the old
// field, shows the panel that belongs to the new one and puts the operator back to "=".
void TF_DigitacaoPedido::ComboCampoCloseUp(QObject *)
{
    {
        // Keeps listeners from reacting to the clearing while the labels and panels still belong
        // to the old field. The inner block ends the silence before the rest runs.
        const QSignalBlocker blocker(Word_Search);
        Word_Search->clear();
    }
    lbCliente->clear();
    lblEqpVenda->clear();
    lbRegiaoVenda->clear();
    const QString field = ComboCampo->currentText();
    pnlCliente->setVisible(field == QStringLiteral("Cliente"));
    pnlEquipeVenda->setVisible(field == QStringLiteral("Equipe de Venda"));
    pnlRegiaoVenda->setVisible(field == QStringLiteral("Região de Venda"));
    // Called by hand because clearing the box sends no textEdited. It runs after the clear, so the
    // period controls are judged on the new field with an empty text.
    Word_SearchChange(Word_Search);
    ComboOperador->setCurrentText(QStringLiteral("="));
    Word_Search->setFocus();
}

// Index 6 is the custom period, the one that needs the two date boxes. The panel is shown before
// Data takes the focus, since a hidden control cannot receive it.
void TF_DigitacaoPedido::ComboPeriodoCloseUp(QObject *)
{
    const bool custom = ComboPeriodo->currentIndex() == 6;
    pnlPeriodoPersonalizado->setVisible(custom);
    if (custom)
        Data->setFocus();
    else
        ComboPeriodo->setFocus();
}

// Uses the test B_LocalizaClick uses, with the same trimmed text, so the controls greyed out are
// the ones that search leaves out of account. Changing one call without the other would show
// filters as active that have no effect.
void TF_DigitacaoPedido::Word_SearchChange(QObject *)
{
    const bool enabled = !OrderListStatement::searchSkipsPeriod(ComboCampo->currentText(), Word_Search->text().trimmed());
    for (QWidget *w : std::initializer_list<QWidget *>{lblPeriodo, ComboTipoData, ComboPeriodo, Data, DataFinal, pnlPeriodoPersonalizado,
                                                       cb_somente_aguardando_liberacao, gbSituacao})
        w->setEnabled(enabled);
}

// Shows the name that belongs to the typed code, for the client, team and region fields; other
// fields do nothing. It also runs by hand after a pick in searchCodeLookup.
void TF_DigitacaoPedido::Word_SearchExit(QObject *)
{
    const QString field = ComboCampo->currentText();
    const QString text = Word_Search->text().trimmed();
    if (field == QStringLiteral("Cliente")) {
        if (text.isEmpty()) {
            lbCliente->clear();
            return;
        }
        // A lookup that fails leaves no name of the client searched before.
        lbCliente->clear();
        // The company's setting chooses the name: "R" shows RAZAO_SOCIAL, anything else
        // NOME_FANTAZIA. B_PesquisaClienteClick follows the same rule, so list and label agree.
        const bool razao = Q_Empresa->fieldByName(QStringLiteral("TIPO_NOME_CLIENTE")).asString() == QStringLiteral("R");
        lbCliente->setText(BuscaValor(QStringLiteral("KOVRA_FIN.CLIENTE"),
                                      razao ? QStringLiteral("RAZAO_SOCIAL") : QStringLiteral("NOME_FANTAZIA"),
                                      QStringLiteral("CODIGO_CLIENTE"), QString(), text)
                               .toString());
    } else if (field == QStringLiteral("Equipe de Venda")) {
        // USER is the Oracle session's user, so the join finds only teams that user belongs to. An
        // unknown code and a team of other users look alike: the label is left empty.
        Query q(DataBase);
        q.sql().setLines({QStringLiteral("SELECT /*PRG# 0263*/ EV.DESCRICAO FROM KOVRA_VEN.EQUIPE_VENDA EV"),
                          QStringLiteral("  JOIN KOVRA_VEN.EQUIPE_VENDA_USUARIO EVU ON EVU.ID_EQUIPE_VENDA = EV.ID_EQUIPE_VENDA"),
                          QStringLiteral(" WHERE EVU.USERNAME = USER AND EV.CODIGO_EQUIPE_VENDA = :CODIGO")});
        q.paramByName(QStringLiteral("CODIGO")).setAsString(text);
        q.open();
        lblEqpVenda->setText(q.isEmpty() ? QString() : q.fieldByName(QStringLiteral("DESCRICAO")).asString());
    } else if (field == QStringLiteral("Região de Venda")) {
        BuscaPermissaoUsuario();
        // A value other than 0 lets the user see all regions, so the name is read straight from
        // the region table; otherwise the region has to be linked to the user.
        if (Q_VerificaPermissao->fieldByName(QStringLiteral("VISUALIZAR_PEDIDOS")).asInteger() != 0) {
            lbRegiaoVenda->setText(BuscaValor(QStringLiteral("KOVRA_FIN.REGIAO_VENDA"), QStringLiteral("NOME"),
                                              QStringLiteral("SEQUENCIAL_REGIAO_VENDA"), QString(), text)
                                       .toString());
        } else if (!text.isEmpty()) {
            bool ok = false;
            // The region field is chosen and the text is not empty here, so RegVenda returns what
            // was typed and not its "0". "12" passes; "AB" or "3.5" raises the error and ends the
            // exit before any query runs.
            const int regiao = RegVenda().toInt(&ok);
            if (!ok)
                throw Error(QStringLiteral("'%1' não é um valor inteiro válido.").arg(RegVenda()));
            Query q(DataBase);
            q.sql().setLines({QStringLiteral("SELECT /*PRG# 0263*/ RV.NOME FROM KOVRA_FIN.REGIAO_VENDA RV"),
                              QStringLiteral("  JOIN KOVRA_FIN.REGIAO_USUARIO RU ON RU.SEQUENCIAL_REGIAO_VENDA = RV.SEQUENCIAL_REGIAO_VENDA"),
                              QStringLiteral(" WHERE RU.USUARIO = USER AND RV.SEQUENCIAL_REGIAO_VENDA = :REGIAO")});
            q.paramByName(QStringLiteral("REGIAO")).setAsInteger(regiao);
            q.open();
            lbRegiaoVenda->setText(q.isEmpty() ? QString() : q.fieldByName(QStringLiteral("NOME")).asString());
        } else {
            lbRegiaoVenda->clear();
        }
    }
}

// Enter (13) and Tab (9) start the search; other keys, or an empty box, pass through untouched.
void TF_DigitacaoPedido::Word_SearchKeyPress(QObject *, QChar &Key)
{
    if ((Key != QChar(13) && Key != QChar(9)) || Word_Search->text().trimmed().isEmpty())
        return;
    B_LocalizaClick(B_Localiza);
    // Searching one order number with "=" opens the order straight away, but only if the search
    // just run shows exactly one order. The count is of orders, so it has to be read after
    // B_LocalizaClick.
    if (!ChamadaTelaDetalhe && ComboCampo->currentText() == QStringLiteral("Número Pedido")
        && ComboOperador->currentText() == QStringLiteral("=") && shownOrders().size() == 1)
        B_AlteraClick(B_Altera);
}

// Copies the state of the "all" box to each status box. It does not search; the new ticks count
// from the next search on.
void TF_DigitacaoPedido::cbTodasSituacoesClick(QObject *)
{
    for (QCheckBox *box : cbSituacao) {
        const QSignalBlocker blocker(box);
        box->setChecked(cbTodasSituacoes->isChecked());
    }
}

// The reverse of cbTodasSituacoesClick: the "all" box is ticked when each status box is, and one
// cleared box clears it. The blocker keeps this from being taken for a change made by the clerk.
void TF_DigitacaoPedido::cbSituacaoClick(QObject *)
{
    bool all = true;
    for (QCheckBox *box : cbSituacao)
        all = all && box->isChecked();
    const QSignalBlocker blocker(cbTodasSituacoes);
    cbTodasSituacoes->setChecked(all);
}

// Ticking the main box ticks every production box, and clearing it clears them all. That is the
// one way here to leave none ticked; the filter is then off, because B_LocalizaClick tests the
// main box first.
void TF_DigitacaoPedido::cbProducaoEncomendaClick(QObject *)
{
    for (QCheckBox *box : cbProducao) {
        const QSignalBlocker blocker(box);
        box->setChecked(cbProducaoEncomenda->isChecked());
    }
}

// Returns at once while any box is still ticked, so it acts when the clerk clears the last one.
void TF_DigitacaoPedido::cbProducaoClick(QObject *Sender)
{
    for (QCheckBox *box : cbProducao)
        if (box->isChecked())
            return;
    // At least one stays checked: the box after the one clicked.
    for (int i = 0; i < 4; ++i) {
        if (cbProducao[i] == Sender) {
            // The remainder wraps round the four boxes: clearing box 1 ticks box 2, and clearing
            // box 3 gives (3 + 1) % 4 = 0, the first box.
            const QSignalBlocker blocker(cbProducao[(i + 1) % 4]);
            cbProducao[(i + 1) % 4]->setChecked(true);
            return;
        }
    }
}

// Lets the user pick a code from the rows of the given statement and puts it in the search box. A
// null answer means nothing was chosen and leaves the text and the name as they were.
void TF_DigitacaoPedido::searchCodeLookup(const QString &sql)
{
    if (!F_PesquisaGlobal5)
        throw Error(QStringLiteral("A pesquisa não está disponível."));
    const QVariant chosen = F_PesquisaGlobal5->Open(sql, 1, 2, 1, pgWordSearch, QString());
    if (chosen.isNull())
        return;
    Word_Search->setText(codeText(chosen));
    // Setting the text does not run the exit handler, so it is called here to show the name of the
    // code just picked.
    Word_SearchExit(Word_Search);
}

// Both statements return the code first and the name second, the layout the other lookups share,
// since searchCodeLookup passes the same column settings for each of them.
void TF_DigitacaoPedido::B_PesquisaClienteClick(QObject *)
{
    const bool razao = Q_Empresa->fieldByName(QStringLiteral("TIPO_NOME_CLIENTE")).asString() == QStringLiteral("R");
    searchCodeLookup(razao ? QStringLiteral("SELECT DISTINCT CODIGO_CLIENTE \"Código\", RAZAO_SOCIAL \"Razão Social\"\n"
                                            "  FROM KOVRA_FIN.CLIENTE")
                           : QStringLiteral("SELECT DISTINCT CODIGO_CLIENTE \"Código\", NOME_FANTAZIA \"Nome Fantasia\"\n"
                                            "  FROM KOVRA_FIN.CLIENTE"));
}

// Lists the teams linked to the session's user, the same limit Word_SearchExit applies, so a team
// picked here also gets its name. ORDER BY 2 sorts by description.
void TF_DigitacaoPedido::B_PesquisaEquipeVendaClick(QObject *)
{
    searchCodeLookup(QStringLiteral("SELECT /*PRG #0263*/ DISTINCT EV.CODIGO_EQUIPE_VENDA \"Código\", EV.DESCRICAO \"Descrição\"\n"
                                    "  FROM KOVRA_VEN.EQUIPE_VENDA EV\n"
                                    "  JOIN KOVRA_VEN.EQUIPE_VENDA_USUARIO EVU ON EVU.ID_EQUIPE_VENDA = EV.ID_EQUIPE_VENDA\n"
                                    " WHERE EVU.USERNAME = USER\n"
                                    " ORDER BY 2"));
}

// The regions are sorted inside their own subselect, because an ORDER BY at the end of the union
// would sort the "< Todas >" row along with them. Permissions are refreshed first, as they decide
// whether the limit to the user's regions is added.
void TF_DigitacaoPedido::B_PesquisaRegiaoVendaClick(QObject *)
{
    BuscaPermissaoUsuario();
    // The same test as in Word_SearchExit, so the regions offered are those whose name can be
    // looked up afterwards.
    const bool allRegions = Q_VerificaPermissao->fieldByName(QStringLiteral("VISUALIZAR_PEDIDOS")).asInteger() != 0;
    // "< Todas >" (0) first, then the regions the user may search.
    searchCodeLookup(QStringLiteral("SELECT 0 \"Código\", '< Todas >' \"Nome\" FROM DUAL\n"
                                    "UNION ALL\n"
                                    "SELECT * FROM (SELECT DISTINCT RV.SEQUENCIAL_REGIAO_VENDA, RV.NOME\n"
                                    "                 FROM KOVRA_FIN.REGIAO_VENDA RV\n")
                     + (allRegions ? QString()
                                   : QStringLiteral("                WHERE RV.SEQUENCIAL_REGIAO_VENDA IN (SELECT RU.SEQUENCIAL_REGIAO_VENDA\n"
                                                    "                         FROM KOVRA_FIN.REGIAO_USUARIO RU WHERE RU.USUARIO = USER)\n"))
                     + QStringLiteral("                ORDER BY 1) R"));
}

// Stores the gbSituacao group under the form's object name once the user confirms; any answer but
// Yes leaves the stored preference as it was.
void TF_DigitacaoPedido::B_SalvarPreferenciaClick(QObject *)
{
    if (showMessage(QStringLiteral("Deseja salvar as personalização de filtros da tela?"), QString(), MessageIcon::Confirmation,
                    MessageButtons::YesNo)
        == ModalResult::Yes)
        GravaPreferenciaUsuario(objectName(), gbSituacao);
}
