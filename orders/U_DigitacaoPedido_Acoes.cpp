// The order list's toolbar: loading lists with their two checks,
// cancelling, deleting and moving orders, printing and the stock balance.
// The dialogs are built in modules above this one and opened through the
// registries of OrderDialogs.h.

#include "U_DigitacaoPedido.h"

#include "OrderDialogs.h"
#include "OrderRecord.h"

#include "framework/FuncoesBanco.h"
#include "framework/U_Login_Confirmacao.h"

#include "platform/core/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SpeedButton.h"

#include <QScopeGuard>

namespace {

// Statements and transactions here all go through this one connection name, which is what lets a
// delete issued by run take part in a transaction its caller has opened.
const QString DataBase = QStringLiteral("Data_Base");
const QString ShownOrdersCondition =
    QStringLiteral(" AND EXISTS (SELECT 1 FROM KOVRA.CLAUSULA_IN WHERE CHAVE = 2 AND NUMERO = PEDIDO.SEQUENCIAL_PEDIDO) ");

// Executes one statement that returns no rows. The text is set before bind is called because the
// parameters come from it, so bind can only fill names that appear in lines. Nothing is committed
// here: the deletion routines call it inside atomically, which settles the outcome.
void run(const QStringList &lines, const std::function<void(Query &)> &bind)
{
    Query q(DataBase);
    q.sql().setLines(lines);
    bind(q);
    q.execSql();
}

} // namespace

// Opens the loading list dialog once the session user's right to it is confirmed. The orders shown
// in the grid are handed over as CLAUSULA_IN rows of key 2 rather than as an argument, and added
// tells the dialog whether any were written.
void TF_DigitacaoPedido::B_CarregamentoClick(QObject *)
{
    if (!B_Carregamento->isEnabled())
        return;
    {
        // USER is the Oracle session user, so the permission follows the database login. A login
        // without an employee row is refused in the same way as one whose flag is not 1.
        Query q(DataBase);
        q.sql().setLines({QStringLiteral("SELECT /*PRG# 0263*/ PERMITE_GERAR_ROM_TELA_PEDIDO FROM KOVRA_RH.FUNCIONARIO"),
                          QStringLiteral(" WHERE USERNAME = USER")});
        q.open();
        if (q.isEmpty() || q.fieldByName(QStringLiteral("PERMITE_GERAR_ROM_TELA_PEDIDO")).asInteger() != 1) {
            showMessage(QStringLiteral("Atenção! Usuário sem permissão para gerar romaneio! Verifique!"), QString(),
                        MessageIcon::Warning);
            return;
        }
    }
    // B_PrintClick fills the same key 2. Rows left by a print or an earlier click would otherwise
    // join this selection, so they are cleared even when the grid turns out to be empty.
    LimpaClausulaIn(2);
    bool added = false;
    if (MainTable->isActive() && !MainTable->isEmpty()) {
        MainTable->disableControls();
        // The guard restores the grid on every exit from the block, an exception from the inserts
        // included. The cursor goes back to the first row while the controls are still disabled,
        // so the order that was current before the click is not kept.
        auto restore = qScopeGuard([&] {
            MainTable->first();
            MainTable->enableControls();
        });
        for (qint64 key : shownOrders()) {
            // Order keys travel as double between the dataset and the SQL parameters. Whole
            // numbers up to 2 to the power of 53 survive that conversion unchanged.
            InsereClausulaIn(2, double(key));
            added = true;
        }
    }
    // Any value other than 0 in the parameter selects the LoadingOrder form; 0 selects Plain.
    const OrderDialogs::LoadingListForm form = Q_Parametros->fieldByName(QStringLiteral("UTILIZA_ORDEM_CARREGAMENTO")).asInteger() != 0
                                                   ? OrderDialogs::LoadingListForm::LoadingOrder
                                                   : OrderDialogs::LoadingListForm::Plain;
    OrderDialogs::loadingLists()(*this, form, vFiltro_digitacao_pedido, added);
    // The dialog can have changed the orders on display, so the search is repeated only after it
    // has returned.
    searchAgainKeeping(0);
}

// Tells whether the orders stored on one loading list share a single freight mode. Orders with
// modes 0, 0 and 1 form two groups and are refused; a list without orders gives 0 groups and
// passes. GROUP BY gathers null modes in one group, so a null beside a filled mode also counts as
// two. Only orders that already carry the list's number in the database are seen.
bool TF_DigitacaoPedido::ValidaTipoFretePedidoRomaneio(qint64 pSequencialRomaneio)
{
    if (!Q_Parametros->isActive())
        Q_Parametros->open();
    if (Q_Parametros->fieldByName(QStringLiteral("VALIDAR_TIPO_FRETE_ROMANEIO")).asInteger() == 0)
        return true;
    Query q(DataBase);
    q.sql().setLines({QStringLiteral("SELECT /*PRG# 0263*/ COUNT(*) GRUPOS FROM (SELECT CODIGO_MODALIDADE_FRETE"),
                      QStringLiteral("  FROM KOVRA_VEN.PEDIDO WHERE SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO"),
                      QStringLiteral(" GROUP BY CODIGO_MODALIDADE_FRETE) G")});
    q.paramByName(QStringLiteral("SEQUENCIAL_ROMANEIO")).setAsFloat(double(pSequencialRomaneio));
    q.open();
    if (q.fieldByName(QStringLiteral("GRUPOS")).asInteger() <= 1)
        return true;
    showMessage(QStringLiteral("Atenção!\rNão podem ser misturados em um mesmo Romaneio pedidos com Modalidades de Frete "
                               "diferentes. Verifique!"),
                QStringLiteral("Atenção"), MessageIcon::Warning);
    return false;
}

// Decides whether an order of this client may join a loading list and records who answers for it.
// Without overdue debt the session user and the server time are stored. With debt the operator
// must confirm, then a user holding the permission must log in, and that user is stored instead. A
// false result leaves both members with their former values, so they are meaningful only after
// true.
bool TF_DigitacaoPedido::validaClienteInadimplenteRomaneio(qint64 codigoCliente, qint64 codigoEmpresa)
{
    Query q(DataBase);
    // The company's VALIDA_CLIENTE_DEV_ROMANEIO switch is a condition in both halves, so a company
    // that has it off gets no rows and its clients pass. A title counts from the day after its due
    // date: one due today is not overdue yet. Cheques are not compared with today; they count
    // while open if they have a type 2 movement with a return reason.
    q.sql().setLines(
        {QStringLiteral("SELECT /*PRG# 0263*/ * FROM ("),
         QStringLiteral("SELECT T.CODIGO_CLIENTE, C.RAZAO_SOCIAL, T.NUMERO_DOCUMENTO DOCUMENTO, T.DATA_VENCIMENTO VENCIMENTO, T.VALOR"),
         QStringLiteral("  FROM KOVRA_FIN.TITULO_RECEBER T"),
         QStringLiteral("  JOIN KOVRA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = T.CODIGO_CLIENTE"),
         QStringLiteral("  JOIN KOVRA_FIN.ESPECIE_COBRANCA E ON E.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA"),
         QStringLiteral("  JOIN KOVRA_VEN.PARAMETROS P ON P.CODIGO_EMPRESA = :CODIGO_EMPRESA"),
         QStringLiteral(" WHERE T.CODIGO_CLIENTE = :CODIGO_CLIENTE AND E.TIPO IN ('CO', 'CA') AND T.DATA_BAIXA IS NULL"),
         QStringLiteral("   AND T.DATA_VENCIMENTO < TRUNC(SYSDATE) AND T.CODIGO_EMPRESA_LOCAL = :CODIGO_EMPRESA"),
         QStringLiteral("   AND P.VALIDA_CLIENTE_DEV_ROMANEIO = 1"),
         QStringLiteral("UNION"),
         QStringLiteral("SELECT CH.CODIGO_CLIENTE, C.RAZAO_SOCIAL, TO_CHAR(CH.NUMERO_CHEQUE), CH.VENCIMENTO, CH.VALOR"),
         QStringLiteral("  FROM KOVRA_FIN.CHEQUE_PRE CH"),
         QStringLiteral("  JOIN KOVRA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = CH.CODIGO_CLIENTE"),
         QStringLiteral("  JOIN KOVRA_VEN.PARAMETROS P ON P.CODIGO_EMPRESA = :CODIGO_EMPRESA"),
         QStringLiteral(" WHERE CH.CODIGO_CLIENTE = :CODIGO_CLIENTE AND CH.DATA_BAIXA IS NULL"),
         QStringLiteral("   AND CH.CODIGO_EMPRESA_LOCAL = :CODIGO_EMPRESA AND P.VALIDA_CLIENTE_DEV_ROMANEIO = 1"),
         QStringLiteral("   AND EXISTS (SELECT 1 FROM KOVRA_FIN.MOVIMENTO_CHEQUE_PRE M"),
         QStringLiteral("                 JOIN KOVRA_FIN.MOTIVO_DEVOLUCAO MD ON MD.ID_MOTIVO_DEVOLUCAO = M.ID_MOTIVO_DEVOLUCAO"),
         QStringLiteral("                WHERE M.ID_CHEQUE_PRE = CH.ID_CHEQUE_PRE AND M.TIPO = 2)"),
         QStringLiteral(") D ORDER BY VENCIMENTO")});
    q.paramByName(QStringLiteral("CODIGO_CLIENTE")).setAsFloat(double(codigoCliente));
    q.paramByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(double(codigoEmpresa));
    q.open();
    if (q.isEmpty()) {
        m_usuarioInclusaoRomaneio = UsuarioBanco();
        m_dataInclusaoRomaneio = DataHoraServidor();
        return true;
    }
    // The rows are sorted by due date, so the first one, read here, is the oldest debt. With debts
    // due on 3 May and 20 May the question names 3 May.
    const QString pergunta = QStringLiteral("O cliente \"") + q.fieldByName(QStringLiteral("CODIGO_CLIENTE")).asString()
                             + QStringLiteral(" - ") + q.fieldByName(QStringLiteral("RAZAO_SOCIAL")).asString()
                             + QStringLiteral("\" possui título vencido desde ")
                             + q.fieldByName(QStringLiteral("VENCIMENTO")).asDateTime().date().toString(QStringLiteral("dd/MM/yyyy"))
                             + QStringLiteral(". Confirma a inclusão deste pedido no Romaneio?");
    if (showMessage(pergunta, QStringLiteral(".:Aviso:."), MessageIcon::Confirmation, MessageButtons::YesNo) != ModalResult::Yes)
        return false;
    // A std::exception raised anywhere in the login step leaves as Abort, so the caller's work
    // stops instead of taking the failure for a plain refusal.
    try {
        FormPtr<TF_Login_Confirmacao> login(createForm<TF_Login_Confirmacao>(this, F_Login_Confirmacao));
        // Declared after login, so it runs first on the way out: the global pointer is already
        // null when the form it pointed to is destroyed. This holds for the early returns and for
        // exceptions alike.
        auto forget = qScopeGuard([] { F_Login_Confirmacao = nullptr; });
        login->showModal();
        // A login closed without connecting counts as a refusal, and no message is shown for it.
        if (!login->conectou)
            return false;
        if (!login->permiteClienteDevRomaneio()) {
            showMessage(QStringLiteral("O usuário informado não possue permissão para incluir Cliente Inadimplente na Montagem "
                                       "de Romaneio!"),
                        QStringLiteral(".:Aviso:."), MessageIcon::Error);
            return false;
        }
        m_usuarioInclusaoRomaneio = login->current_user;
        m_dataInclusaoRomaneio = DataHoraServidor();
        return true;
    } catch (const std::exception &) {
        throw Abort();
    }
}

// Cancels the order under the cursor once a series of checks has passed: the operator's
// confirmation, no incident report, no outstanding invoice, and the routing question asked in
// Cancela_Pedido. The incident report and a refused routing question leave by Abort; the other
// refusals simply return. The list is reopened only after a cancellation went through.
void TF_DigitacaoPedido::B_CancelaClick(QObject *)
{
    if (!B_Cancela->isEnabled() || !MainTable->isActive() || MainTable->isEmpty())
        return;
    if (showMessage(QStringLiteral("Deseja cancelar o pedido selecionado ?"), QString(), MessageIcon::Confirmation,
                    MessageButtons::YesNo)
        != ModalResult::Yes)
        return;
    const double pedido = MainTable->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).asFloat();
    // Close, set the parameter, open: the query has to run again for this order, because a dataset
    // left open would still hold the previous order's answer. Q_Nota_Saida below follows the same
    // steps.
    Q_VerificaBoletimOcorrencia->close();
    Q_VerificaBoletimOcorrencia->paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setAsFloat(pedido);
    Q_VerificaBoletimOcorrencia->open();
    if (!Q_VerificaBoletimOcorrencia->isEmpty()) {
        showMessage(QStringLiteral("Não é possivel Cancelar o Pedido ") + MainTable->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).asString()
                        + QStringLiteral(", ele esta vinculado ao Boletim de Ocorrencia ")
                        + Q_VerificaBoletimOcorrencia->fieldByName(QStringLiteral("ID_BOLETIM_OCORRENCIA_DEV")).asString(),
                    QString(), MessageIcon::Warning);
        throw Abort();
    }
    // An invoiced order can still be cancelled, but only when the invoice count is 0, and then the
    // operator is asked a second time.
    if (MainTable->fieldByName(QStringLiteral("CONDICAO_PEDIDO")).asString() == OrderCondition::Invoiced) {
        Q_Nota_Saida->close();
        Q_Nota_Saida->paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setAsFloat(pedido);
        Q_Nota_Saida->open();
        if (Q_Nota_Saida->fieldByName(QStringLiteral("QUANTIDADE")).asInteger() > 0) {
            showMessage(QStringLiteral("É necessário cancelar a(s) nota(s) referente(s) a este pedido! "), QString(),
                        MessageIcon::Warning);
            return;
        }
        if (showMessage(QStringLiteral("Confirma o cancelamento do pedido?"), QString(), MessageIcon::Confirmation,
                        MessageButtons::YesNo)
            != ModalResult::Yes)
            return;
    }
    Cancela_Pedido(pedido);
    // Refresh in place: same query and parameters, back to the same order.
    const int recNo = MainTable->recNo();
    MainTable->close();
    MainTable->open();
    // The reopened list can be shorter. From row 7 of 7, a list that now has 6 rows fails this
    // test and the cursor stays where open left it. The position is restored by row number, not by
    // key.
    if (recNo <= MainTable->recordCount())
        MainTable->setRecNo(recNo);
}

// Asks once more when the order is linked to a routing return, then hands it to the cancellation
// dialog. The lookup takes company and number from the current row of MainTable, so pedido must be
// that row's order. Answering no throws Abort, which also skips the refresh in B_CancelaClick.
void TF_DigitacaoPedido::Cancela_Pedido(double pedido)
{
    const TRetornoPedido r = verificaPedidoTemRoteirizador(MainTable->fieldByName(QStringLiteral("CODIGO_EMPRESA")).asInteger(),
                                                           MainTable->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).asInteger());
    if (r.idRoteirizador > 0
        && showMessage(QStringLiteral("O pedido que está tentando cancelar está vinculado ao roteirizador ")
                           + QString::number(r.idRoteirizador) + QStringLiteral(", deseja realmente cancelar o pedido?"),
                       QString(), MessageIcon::Confirmation, MessageButtons::YesNo)
               != ModalResult::Yes)
        throw Abort();
    OrderDialogs::cancellation()(qint64(pedido));
}

// Returns the ids from the row that links an order to a routing return. Without such a row the
// default-constructed result is returned, and callers read an id that is not above 0 as no link.
// Cancela_Pedido uses idRoteirizador for its question, while excluiPedidos uses
// idRoteirizadorPedido to delete the link.
TRetornoPedido TF_DigitacaoPedido::verificaPedidoTemRoteirizador(int codigoEmpresa, int pedido)
{
    Query q(DataBase);
    q.sql().setLines({QStringLiteral("SELECT /*PRG# 0263*/ ID_RETORNO_ROTEIRIZADOR, ID_RETORNO_ROTEIRIZADOR_PEDIDO"),
                      QStringLiteral("  FROM KOVRA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO"),
                      QStringLiteral(" WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO AND CODIGO_EMPRESA = :CODIGO_EMPRESA")});
    q.paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setAsInteger(pedido);
    q.paramByName(QStringLiteral("CODIGO_EMPRESA")).setAsInteger(codigoEmpresa);
    q.open();
    TRetornoPedido r;
    if (!q.isEmpty()) {
        r.idRoteirizador = q.fieldByName(QStringLiteral("ID_RETORNO_ROTEIRIZADOR")).asInteger();
        r.idRoteirizadorPedido = q.fieldByName(QStringLiteral("ID_RETORNO_ROTEIRIZADOR_PEDIDO")).asInteger();
    }
    return r;
}

// The deletion routines run in the caller's transaction when there is one,
// else each in its own: none commits anything it did not start.
void TF_DigitacaoPedido::excluiPedidoRoteirizador(int codigoEmpresa, int idRoteirizadorPedido)
{
    Database::byName(DataBase).atomically([&] {
        run({QStringLiteral("DELETE /*PRG# 0263*/ FROM KOVRA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO"),
             QStringLiteral(" WHERE ID_RETORNO_ROTEIRIZADOR_PEDIDO = :ID AND CODIGO_EMPRESA = :CODIGO_EMPRESA")},
            [&](Query &q) {
                // This is the key of the link row, as found by verificaPedidoTemRoteirizador, and
                // not an order number.
                q.paramByName(QStringLiteral("ID")).setAsInteger(idRoteirizadorPedido);
                q.paramByName(QStringLiteral("CODIGO_EMPRESA")).setAsInteger(codigoEmpresa);
            });
    });
}

// The company argument is not used: the order number alone selects the rows.
void TF_DigitacaoPedido::excluiIntegracao(int, int sequencialPedido)
{
    Database::byName(DataBase).atomically([&] {
        run({QStringLiteral("DELETE /*PRG# 0263*/ FROM KOVRA_VEN.PEDIDO_INTEGRACAO WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO")},
            [&](Query &q) { q.paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setAsInteger(sequencialPedido); });
    });
}

// Deletes the items and the integration rows before the header, so that no dependent row is left
// pointing at an order that is gone. A failure at any of the three steps undoes the earlier ones.
// The routing link is not handled here: excluiPedidos removes it before calling this.
void TF_DigitacaoPedido::excluiPedido(int codigoEmpresa, int sequencialPedido)
{
    Database::byName(DataBase).atomically([&] {
        run({QStringLiteral("DELETE /*PRG# 0263*/ FROM KOVRA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO")},
            [&](Query &q) { q.paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setAsInteger(sequencialPedido); });
        excluiIntegracao(codigoEmpresa, sequencialPedido);
        run({QStringLiteral("DELETE /*PRG# 0263*/ FROM KOVRA_VEN.PEDIDO"),
             QStringLiteral(" WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO AND CODIGO_EMPRESA = :CODIGO_EMPRESA")},
            [&](Query &q) {
                q.paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setAsInteger(sequencialPedido);
                q.paramByName(QStringLiteral("CODIGO_EMPRESA")).setAsInteger(codigoEmpresa);
            });
    });
}

// Deletes a set of orders, each with its routing link if it has one. The company is read once and
// applied to the whole set, so the orders must belong to it. An empty list deletes nothing.
void TF_DigitacaoPedido::excluiPedidos(const QList<qint64> &sequenciais)
{
    const int empresa = int(codigoEmpresa());
    // One piece of work: the single-order routines nest inside it, so a
    // failure at any order leaves every order in place.
    Database::byName(DataBase).atomically([&] {
        for (qint64 pedido : sequenciais) {
            const TRetornoPedido r = verificaPedidoTemRoteirizador(empresa, int(pedido));
            if (r.idRoteirizadorPedido > 0)
                excluiPedidoRoteirizador(empresa, r.idRoteirizadorPedido);
            excluiPedido(empresa, int(pedido));
        }
    });
}

// Moves the current order to another company or undoes an earlier move. The order must be on no
// loading list, not cancelled and already closed, and its number must not have been moved in from
// elsewhere. The first three refusals return quietly after their message; the last one throws
// Abort.
void TF_DigitacaoPedido::B_MoverPedidoClick(QObject *)
{
    if (!MainTable->isActive() || MainTable->isEmpty())
        return;
    Query &m = *MainTable;
    if (m.fieldByName(QStringLiteral("SEQUENCIAL_ROMANEIO")).asFloat() > 0) {
        showMessage(QStringLiteral("Atenção! Não é possível mover este pedido pois o mesmo já foi adicionado no Romaneio ")
                        + m.fieldByName(QStringLiteral("SEQUENCIAL_ROMANEIO")).asString() + QStringLiteral("! Por favor verifique."),
                    QString(), MessageIcon::Warning);
        return;
    }
    if (m.fieldByName(QStringLiteral("CONDICAO_PEDIDO")).asString() == OrderCondition::Cancelled) {
        showMessage(QStringLiteral("Atenção! Não é possível mover este pedido pois o mesmo encontra-se cancelado! Por favor "
                                   "verifique."),
                    QString(), MessageIcon::Warning);
        return;
    }
    if (m.fieldByName(QStringLiteral("FECHADO")).asInteger() == 0) {
        showMessage(QStringLiteral("Atenção! Não é possível mover este pedido pois o mesmo encontra-se aberto! Por favor "
                                   "verifique."),
                    QString(), MessageIcon::Warning);
        return;
    }
    {
        // Looks for the same order number in a different company with CODIGO_EMPRESA_MOVIDO filled
        // in. If the current row is order 500 of company 1, and company 2 has an order 500 whose
        // CODIGO_EMPRESA_MOVIDO is 1, the message says it was moved from 1 to 2 and the move
        // stops.
        Query q(DataBase);
        q.sql().setLines({QStringLiteral("SELECT /*PRG# 0263*/ CODIGO_EMPRESA, CODIGO_EMPRESA_MOVIDO FROM KOVRA_VEN.PEDIDO"),
                          QStringLiteral(" WHERE NUMERO_PEDIDO = :NUMERO_PEDIDO AND CODIGO_EMPRESA <> :CODIGO_EMPRESA"),
                          QStringLiteral("   AND CODIGO_EMPRESA_MOVIDO IS NOT NULL")});
        q.paramByName(QStringLiteral("NUMERO_PEDIDO")).setAsString(m.fieldByName(QStringLiteral("NUMERO_PEDIDO")).asString());
        q.paramByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(m.fieldByName(QStringLiteral("CODIGO_EMPRESA")).asFloat());
        q.open();
        if (!q.isEmpty()) {
            showMessage(QStringLiteral("Atenção, este pedido foi movido da Empresa ")
                            + q.fieldByName(QStringLiteral("CODIGO_EMPRESA_MOVIDO")).asString() + QStringLiteral(" para a empresa ")
                            + q.fieldByName(QStringLiteral("CODIGO_EMPRESA")).asString()
                            + QStringLiteral(". Desfaça a movimentação inicial para que seja possível movê-lo para outra empresa."),
                        QString(), MessageIcon::Warning);
            throw Abort();
        }
    }
    // The caption serves as state: MainTableAfterScroll sets it for the current row, and any text
    // other than "&Mover" passes true, the undo. Changing the caption there without changing this
    // comparison would turn ordinary moves into undos.
    OrderDialogs::move()(*this, B_MoverPedido->text() != QStringLiteral("&Mover"));
    B_LocalizaClick(B_Localiza);
}

// Writes the orders to print into CLAUSULA_IN under key 2 and opens the print dialog, which
// receives no list of its own. Ticked orders win; without a tick the current order is printed. The
// inherited handler runs first, even when the list is empty.
void TF_DigitacaoPedido::B_PrintClick(QObject *Sender)
{
    TF_EntryGrid5::B_PrintClick(Sender);
    if (!MainTable->isActive() || MainTable->isEmpty())
        return;
    MainTable->disableControls();
    // The guard belongs to the whole method, so the controls stay disabled until the print dialog
    // has returned, and are enabled again if it throws.
    auto restore = qScopeGuard([&] { MainTable->enableControls(); });
    LimpaClausulaIn(2);
    grd_Pedido->collapseAll();
    if (QuantidadePedidosSelecionados() > 0) {
        // The grid is read row by row and the same order may turn up more than once, so seen lets
        // each key in a single time: ticked rows 10, 12, 10 store 10 and 12. A tick is recognised
        // by its displayed text "1", so a different display format for SELECIONA would hide the
        // ticks from this loop.
        QSet<qint64> seen;
        const int column = grd_Pedido->columnByFieldName(QStringLiteral("SELECIONA"))->index();
        for (int row = 0; row < grd_Pedido->rowCount(); ++row) {
            if (grd_Pedido->displayText(row, column) != QStringLiteral("1"))
                continue;
            const qint64 key = qint64(grd_Pedido->value(row, QStringLiteral("SEQUENCIAL_PEDIDO")).toDouble());
            if (!seen.contains(key)) {
                seen.insert(key);
                InsereClausulaIn(2, double(key));
            }
        }
    } else {
        InsereClausulaIn(2, MainTable->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).asFloat());
    }
    OrderDialogs::print()(*this);
}

void TF_DigitacaoPedido::B_Pesquisa_PrincipalClick(QObject *)
{
    OrderDialogs::stockBalance()(*this);
}
