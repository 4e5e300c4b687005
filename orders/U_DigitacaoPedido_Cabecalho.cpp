// The header dataset's events: a new order's key, number and defaults with
// the alerts on older orders; the after-post delivery term; memos; the
// reserved NF-e number; the SEFAZ check of the order's clients; the audit log.

#include "U_DigitacaoPedido.h"

#include "OrderHeaderBeforePost.h"
#include "OrderListSefaz.h"
#include "OrderRecord.h"
#include "U_DigitacaoPedidoDetalhe.h"

#include "framework/FuncoesBanco.h"

#include "platform/core/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SpeedButton.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QTabWidget>

namespace {

const QString DataBase = QStringLiteral("Data_Base");

// Writes one field of the record being inserted or edited. The field names are plain ASCII
// literals, so the Latin-1 conversion is exact.
void set(Query &q, const char *field, const QVariant &value)
{
    q.fieldByName(QString::fromLatin1(field)).setValue(value);
}

} // namespace

// The detail form need not be open when a record starts, hence the test on both pointers before
// its DBEdit1 is enabled for the new order.
void TF_DigitacaoPedido::MainTableNewRecord(Query &)
{
    if (F_DigitacaoPedidoDetalhe && F_DigitacaoPedidoDetalhe->DBEdit1)
        F_DigitacaoPedidoDetalhe->DBEdit1->setEnabled(true);
}

// Prepares a new order that is still unsaved: leftovers of the previous order are cleared, a key
// is drawn and the defaults are filled in. The key has to come first because NUMERO_PEDIDO and the
// occurrence row both copy it. A failing step throws, so the steps after it, the two alerts
// included, do not run.
void TF_DigitacaoPedido::MainTableAfterInsert(Query &DataSet)
{
    // These members outlive a single order. Without the reset, the log text gathered for the
    // previous order would be carried into the new one.
    CodigoIndiceTabelaPreco = 0;
    Log.clear();

    QString sequence = QStringLiteral("Kovra_Ven.SQ_Pedido");
    {
        // A company can name its own sequence in the parameters. A missing row or a null value
        // keeps the default set above.
        Query q(DataBase);
        q.sql().setLines({QStringLiteral(" select /*PRG# 0263*/ sq_pedido from kovra_ven.parametros "),
                          QStringLiteral("  where codigo_empresa = :codigo_empresa ")});
        q.paramByName(QStringLiteral("codigo_empresa")).setAsFloat(ComboEmpresa->keyValue().toDouble());
        q.open();
        if (!q.isEmpty() && !q.fieldByName(QStringLiteral("SQ_PEDIDO")).isNull())
            sequence = q.fieldByName(QStringLiteral("SQ_PEDIDO")).asString();
    }
    m_vExibirQtdeNegociadaMixProduto = false;
    m_vQtdeNegociadaPorItem = false;
    // ProximoSequencial accepts only a plain (qualified) name: a parameter
    // holding anything else stops the insert before any statement runs.
    const double key = ProximoSequencial(sequence);
    set(DataSet, "SEQUENCIAL_PEDIDO", key);

    // One reading of the server clock serves all the dates below, so they cannot fall on different
    // days around midnight, and the workstation's clock plays no part.
    const QDateTime agora = DataHoraServidor();
    const QDate hoje = agora.date();
    set(DataSet, "CODIGO_EMPRESA", ComboEmpresa->keyValue());
    set(DataSet, "USUARIO_DIGITACAO", UsuarioBanco());
    // The region arrives as text. "12" becomes 12, whereas an empty text or "12a" throws and ends
    // the preparation with a message quoting the text.
    bool ok = false;
    const int regiao = RegVenda().toInt(&ok);
    if (!ok)
        throw Error(QStringLiteral("'%1' não é um valor inteiro válido.").arg(RegVenda()));
    set(DataSet, "SEQUENCIAL_REGIAO_VENDA", regiao);
    // The team is copied only under the list filter "E", and a blank code or "0" counts as no
    // team. The id is looked up from the code, while the description is taken from the label on
    // screen.
    const QString equipe = EqpVenda().trimmed();
    if (vFiltro_digitacao_pedido == QStringLiteral("E") && !equipe.isEmpty() && equipe != QStringLiteral("0")) {
        set(DataSet, "CODIGO_EQUIPE_VENDA", equipe);
        set(DataSet, "ID_EQUIPE_VENDA",
            BuscaValor(QStringLiteral("KOVRA_VEN.EQUIPE_VENDA"), QStringLiteral("ID_EQUIPE_VENDA"),
                       QStringLiteral("CODIGO_EQUIPE_VENDA"), QString(), equipe));
        set(DataSet, "DESCRICAO_EQUIPE_VENDA", lblEqpVenda->text());
    }
    set(DataSet, "MERCADO", QString(OrderDefaults::Market));
    set(DataSet, "SITUACAO", QString(OrderSituation::Approved));
    set(DataSet, "DATA_CHEGADA", QDateTime(hoje, QTime()));
    set(DataSet, "CRIACAO", agora.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
    // A period starting in the future dates the order at that day.
    const QDate emissao = hoje >= Data->date() || !Data->date().isValid() ? hoje : Data->date();
    set(DataSet, "DATA_EMISSAO", QDateTime(emissao, QTime()));
    set(DataSet, "NUMERO_PEDIDO", DataSet.fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).asString());
    set(DataSet, "ORDEM_CARREGAMENTO", 0);
    set(DataSet, "REGIAO_VENDA", lbRegiaoVenda->text());
    set(DataSet, "TIPO_FRETE", QString(OrderDefaults::NewOrderFreight));
    // A null would drop out of SQL comparisons, so these flags and amounts begin at an explicit 0.
    // FECHADO at 0 marks the order as open, a state in which B_MoverPedidoClick refuses to move
    // it.
    for (const char *f : {"DESCONTO_PROMOCIONAL", "DESCONTO_ESPECIAL", "DESCONTO_DUPLICATA", "PEDIDO_PLATAFORMA", "VALOR_FRETE",
                          "DISTRIBUICAO_REDE", "FECHADO", "COBRAR_FRETE_VENDA", "REENTREGA"})
        set(DataSet, f, 0);
    set(DataSet, "SITUACAO_PED", orderStatusText(OrderStatus::Incompleto));
    set(DataSet, "CODIGO_MODALIDADE_FRETE", Q_Empresa->fieldByName(QStringLiteral("CODIGO_MODALIDADE_FRETE")).value());
    set(DataSet, "DESCRICAO_CARTAO_SITUACAO", CardLinkPendingText.toString());
    // A client is preset only when one was handed over, that is when its code is above 0. The
    // origin mark below does not depend on that, and MainTableBeforePost sets it again at each
    // save.
    if (m_origem == QStringLiteral("BO") && CODIGO_CLIENTE_REFATURAMENTO > 0)
        set(DataSet, "CODIGO_ENTIDADE_CLIENTE", CODIGO_CLIENTE_REFATURAMENTO);
    if (m_origem == QStringLiteral("BO"))
        set(DataSet, "ORIGEM", QString(OrderDefaults::ReinvoicingOrigin));

    // This row goes straight to the database while the header is still being typed, so it takes
    // the order number from key rather than from a stored order.
    if (v_controla_numeracao_pedido == 1) {
        Query q(DataBase);
        q.sql().setLines({QStringLiteral("INSERT /*PRG# 0263*/ INTO kovra_ven.ocorrencia_pedido  "),
                          QStringLiteral("  (id_ocorrencia_pedido, sequencial_pedido, codigo_empresa, data_ult_alteracao, status_pedido,"),
                          QStringLiteral("   usuario_ult_alt_pedido, status_faturamento, data_pedido)"),
                          QStringLiteral("VALUES (:id_ocorrencia_pedido, :sequencial_pedido, :codigo_empresa, SysDate, 0,"),
                          QStringLiteral("   :usuario_ult_alt_pedido, 0, SysDate)")});
        q.paramByName(QStringLiteral("id_ocorrencia_pedido")).setAsFloat(ProximoSequencial(QStringLiteral("KOVRA_VEN.SQ_OCORRENCIA_PEDIDO")));
        q.paramByName(QStringLiteral("sequencial_pedido")).setAsFloat(key);
        q.paramByName(QStringLiteral("codigo_empresa")).setAsFloat(ComboEmpresa->keyValue().toDouble());
        q.paramByName(QStringLiteral("usuario_ult_alt_pedido")).setAsString(UsuarioBanco());
        q.execSql();
    }
    // The alerts only inform: they return nothing and do not cancel the insert. They read stored
    // orders, so the one being created is not among them.
    verificaPedidoPedentes();
    verificaPedidoEntregaFutura();
}

namespace {

// The session user's own orders waiting in the company (agent of his entity,
// 'E' or 'A', on no loading list), as the two alerts read them.
const QString OwnOrders = QStringLiteral(
    "   FROM KOVRA_VEN.PEDIDO P"
    "   JOIN KOVRA_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = P.CODIGO_REPRESENTANTE"
    "   JOIN KOVRA_VEN.ENTIDADE E ON E.ID_ENTIDADE = R.ID_ENTIDADE"
    "   JOIN KOVRA_RH.FUNCIONARIO F ON F.ID_ENTIDADE = E.ID_ENTIDADE AND F.USERNAME = USER"
    "   LEFT JOIN KOVRA_VEN.PARAMETROS PAR ON PAR.CODIGO_EMPRESA = P.CODIGO_EMPRESA"
    "   LEFT JOIN KOVRA_VEN.PARAMETROS_EXCECAO_AGENTE_CAN EX ON EX.CODIGO_REPRESENTANTE = P.CODIGO_REPRESENTANTE"
    "        AND EX.CODIGO_EMPRESA = P.CODIGO_EMPRESA"
    "  WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA"
    "    AND P.SITUACAO IN ('E', 'A')"
    "    AND P.SEQUENCIAL_ROMANEIO IS NULL");

} // namespace

// Warns the user about his own orders issued before today that are still waiting. The parameter
// EMITIR_ALERTA_PEDIDO_PENDENTE must be exactly 1, otherwise no query runs. A second parameter,
// CANCELAR_AUT_PEDIDOS, decides whether the text also gives the days left before cancellation.
void TF_DigitacaoPedido::verificaPedidoPedentes()
{
    if (!Q_Parametros->isActive())
        Q_Parametros->open();
    if (Q_Parametros->fieldByName(QStringLiteral("EMITIR_ALERTA_PEDIDO_PENDENTE")).asInteger() != 1)
        return;
    Query q(DataBase);
    // Days left are the delivery date, or the issue date when there is none, plus the days of
    // grace, minus today, and never below 0. Days set for the agent win over the company's, and
    // with neither the grace is 0. A delivery on the 10th with 5 days of grace gives 3 on the 12th
    // and 0 on the 20th.
    q.sql().setLines({QStringLiteral("SELECT /*PRG# 0263*/ GREATEST(TRUNC(NVL(P.DATA_ENTREGA, P.DATA_EMISSAO)) "
                                     "+ NVL(EX.DIAS_CANCELAMENTO, NVL(PAR.DIAS_CANCELAMENTO_PEDIDO, 0)) - TRUNC(SYSDATE), 0) "
                                     "DIAS_CANCELAMENTO_AUTOMATICO"),
                      OwnOrders, QStringLiteral("    AND P.DATA_EMISSAO < TRUNC(SYSDATE)")});
    q.paramByName(QStringLiteral("CODIGO_EMPRESA")).setValue(Q_Empresa->fieldByName(QStringLiteral("CODIGO_EMPRESA")).value());
    q.open();
    if (q.isEmpty())
        return;
    QString text = QStringLiteral("Atenção! Existem pedidos pendentes digitados em dias anteriores, verifique para atualizar as "
                                  "infromações.");
    if (Q_Parametros->fieldByName(QStringLiteral("CANCELAR_AUT_PEDIDOS")).asInteger() == 1)
        text += QStringLiteral(" Não havendo atualizações o pedido será cancelado em ")
                + q.fieldByName(QStringLiteral("DIAS_CANCELAMENTO_AUTOMATICO")).asString() + QStringLiteral(" dias!");
    showMessage(text, QString(), MessageIcon::Warning);
}

// Companion of the pending-order alert, over the same set of own orders and with its own switch.
// It looks for orders created before today whose delivery lies after today. TRUNC drops the time
// of day, so an order created this morning does not count as an earlier one.
void TF_DigitacaoPedido::verificaPedidoEntregaFutura()
{
    if (!Q_Parametros->isActive())
        Q_Parametros->open();
    if (Q_Parametros->fieldByName(QStringLiteral("EMITIR_ALERT_PEDIDO_DT_FUTURA")).asInteger() != 1)
        return;
    Query q(DataBase);
    q.sql().setLines({QStringLiteral("SELECT /*PRG# 0263*/ P.SEQUENCIAL_PEDIDO"), OwnOrders,
                      QStringLiteral("    AND TRUNC(P.DATA_CRIACAO) < TRUNC(SYSDATE)"),
                      QStringLiteral("    AND P.DATA_ENTREGA > TRUNC(SYSDATE)")});
    q.paramByName(QStringLiteral("CODIGO_EMPRESA")).setValue(Q_Empresa->fieldByName(QStringLiteral("CODIGO_EMPRESA")).value());
    q.open();
    if (!q.isEmpty())
        showMessage(QStringLiteral("Atenção! Existem pedidos digitados em dias anteriores com data entrega futura, verifique os "
                                   "pedidos para evitar futuros problemas!"),
                    QString(), MessageIcon::Warning);
}

// The header checks are left out in two cases: when validarGravacaoPedido has been turned off, and
// when the change is only a tick in the list, marked by m_vSelecao.
bool TF_DigitacaoPedido::headerRulesApply() const
{
    return validarGravacaoPedido && !m_vSelecao;
}

// The origin is written ahead of the test, so an order with origin "BO" gets its mark even on a
// save that skips the header rules.
void TF_DigitacaoPedido::MainTableBeforePost(Query &DataSet)
{
    if (m_origem == QStringLiteral("BO"))
        set(DataSet, "ORIGEM", QString(OrderDefaults::ReinvoicingOrigin));
    if (headerRulesApply())
        orderHeaderBeforePost(*this, *this);
}

// A save ends in one of three ways. A tick is accepted in the dataset alone. With
// validarGravacaoPedido off the method returns at once and leaves the flags as they are. Otherwise
// the inherited handler runs, and then either the delivery term is checked or the focus goes back
// to the detail form. The flags are cleared at the end of the first and third ways, provided
// nothing throws.
void TF_DigitacaoPedido::MainTableAfterPost(Query &DataSet)
{
    auto finish = [this] {
        m_vSelecao = false;
        m_vValidouDuplicidadePedido = false;
    };
    if (m_vSelecao) {
        // The tick is the list's own: it stays in the dataset and never
        // reaches the database with a later save.
        DataSet.commitUpdates();
        finish();
        return;
    }
    if (!validarGravacaoPedido)
        return;
    TF_EntryGrid5::MainTableAfterPost(DataSet);

    TF_DigitacaoPedidoDetalhe *detail = F_DigitacaoPedidoDetalhe;
    if (detail) {
        if (detail->DBEdit5) {
            // Once the order is saved this field is locked, and painting it in the button colour
            // makes that visible. palette() gives a copy, so the new colour takes effect only
            // through setPalette.
            detail->DBEdit5->setEnabled(false);
            QPalette p = detail->DBEdit5->palette();
            p.setColor(QPalette::Base, p.color(QPalette::Button));
            detail->DBEdit5->setPalette(p);
        }
        if (detail->B_TabelaPreco)
            detail->B_TabelaPreco->setEnabled(false);
    }
    // The term is enforced only while CheckBox1 of the detail form is ticked; without the tick the
    // other branch just places the focus. The parameter value "U" means the days are counted as
    // working days.
    if (detail && detail->CheckBox1 && detail->CheckBox1->isChecked()) {
        const int dias = Q_Parametros->fieldByName(QStringLiteral("DIAS_MAXIMO_ENTREGA")).asInteger();
        const bool uteis = Q_Parametros->fieldByName(QStringLiteral("TIPO_DIAS_MAXIMO_ENTREGA")).asString() == QStringLiteral("U");
        const QDate emissao = DataSet.fieldByName(QStringLiteral("DATA_EMISSAO")).asDateTime().date();
        QDate limite = emissao;
        // In calendar days, an order issued on 10 March with a term of 5 may be delivered up to 15
        // March. Delivery on the 10th or the 15th passes; the 9th and the 16th both fail, because
        // a delivery before the issue date is refused with the same message.
        if (!uteis) {
            limite = emissao.addDays(dias);
        } else {
            // Working days are counted one at a time: the day after the current limit goes to the
            // database function, and its answer starts the next round. If the function moves a
            // Saturday to Monday, an order issued on a Friday with a term of 2 reaches Monday and
            // then Tuesday. A term of 0 skips the loop and leaves the issue date as the limit.
            for (int i = 0; i < dias; ++i) {
                Query q(DataBase);
                q.sql().setLines({QStringLiteral("select kovra_fin.pkg_financeiro.vencimento_prorrogado(:codigo_empresa, :data) data from dual")});
                q.paramByName(QStringLiteral("codigo_empresa")).setAsFloat(DataSet.fieldByName(QStringLiteral("CODIGO_EMPRESA")).asFloat());
                q.paramByName(QStringLiteral("data")).setAsDate(limite.addDays(1));
                q.open();
                limite = q.fieldByName(QStringLiteral("DATA")).asDateTime().date();
            }
        }
        // An empty delivery date counts as day zero and fails.
        const QDate entrega = DataSet.fieldByName(QStringLiteral("DATA_ENTREGA")).asDateTime().date();
        const bool fails = !entrega.isValid() || entrega > limite || emissao > entrega;
        if (fails) {
            showMessage(QStringLiteral("Data de Entrega ultrapassou o limite permitido de ") + QString::number(dias)
                            + QStringLiteral(" dias") + (uteis ? QStringLiteral(" úteis") : QString())
                            + QStringLiteral("! Verificar o Parametro \"Dias Máximo Entrega\" nos cadastro de Parametro "
                                             "Comercial!"),
                        QString(), MessageIcon::Error);
            // The dataset has already posted the record at this point. Abort carries the refusal
            // to whoever asked for the save, and finish is not reached.
            throw Abort();
        }
    } else if (detail) {
        // The order of this list is the order of preference. The first widget that exists, is
        // enabled and is visible takes the focus; Qt gives none to a disabled widget, so those are
        // passed over.
        for (QWidget *w : std::initializer_list<QWidget *>{detail->DBEdit1, detail->dbEquipeVenda, detail->Panel_AgenteCliente,
                                                           detail->PageControl1}) {
            if (w && w->isEnabled() && w->isVisible()) {
                w->setFocus();
                break;
            }
        }
    }
    finish();
}

// Each edit starts as an ordinary one, and only a later change of SELECIONA raises the flag.
// Without this reset, a tick that was cancelled before its post would leave the flag up, and the
// next real edit would skip the header rules.
void TF_DigitacaoPedido::MainTableBeforeEdit(Query &)
{
    m_vSelecao = false;
}

// The memos are edited alongside the header, so cancelling the header drops what was typed in them
// as well. The test is needed because the memo dataset may be closed.
void TF_DigitacaoPedido::MainTableAfterCancel(Query &)
{
    if (Q_Observacoes->isActive())
        Q_Observacoes->cancel();
}

// Every open attaches the tick handler and the display formats again, the reopening at the end of
// B_CancelaClick included, and then reloads the items so that they match the list.
void TF_DigitacaoPedido::MainTableAfterOpen(Query &DataSet)
{
    TF_EntryGrid5::MainTableAfterOpen(DataSet);
    // Ticking "Imprime" is an edit of the selection alone: its post skips
    // the header checks (the before-edit step cleared the flag).
    DataSet.fieldByName(QStringLiteral("SELECIONA")).onChange = [this](Field &) { m_vSelecao = true; };
    // The promotional discount is shown with six decimals and the fields below with two. Only the
    // display is affected; the stored values keep their precision.
    DataSet.fieldByName(QStringLiteral("DESCONTO_PROMOCIONAL")).setDisplayFormat(QStringLiteral(",0.000000"));
    for (const char *f : {"DESCONTO_ESPECIAL", "DESCONTO_DUPLICATA", "VALOR_FRETE"})
        DataSet.fieldByName(QString::fromLatin1(f)).setDisplayFormat(QStringLiteral(",0.00"));
    RecarregaItensPedido();
}

// Sets the caption that B_MoverPedidoClick later reads to choose between a move and its undo. The
// undo is offered only for an order that has CODIGO_EMPRESA_MOVIDO filled in and is not cancelled.
// A cancelled order shows "&Mover" and is refused on the click. An empty list keeps the last
// caption.
void TF_DigitacaoPedido::MainTableAfterScroll(Query &DataSet)
{
    if (DataSet.isEmpty())
        return;
    if (DataSet.fieldByName(QStringLiteral("CONDICAO_PEDIDO")).asString() == OrderCondition::Cancelled
        || DataSet.fieldByName(QStringLiteral("CODIGO_EMPRESA_MOVIDO")).isNull())
        B_MoverPedido->setText(QStringLiteral("&Mover"));
    else
        B_MoverPedido->setText(QStringLiteral("Desfazer &Mover"));
}

// Removes the order's number reservation before the order goes, so the number is not held by an
// order that no longer exists. An order without a reservation deletes zero rows, which is not an
// error.
void TF_DigitacaoPedido::MainTableBeforeDelete(Query &DataSet)
{
    Query q(DataBase);
    q.sql().setLines({QStringLiteral(" delete from kovra_mat.inutilizacao_nfe "),
                      QStringLiteral("       where sequencial_pedido = :sequencial_pedido ")});
    q.paramByName(QStringLiteral("sequencial_pedido")).setAsFloat(DataSet.fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).asFloat());
    q.execSql();
}

void TF_DigitacaoPedido::Q_ObservacoesBeforePost(Query &DataSet)
{
    // A memo not written yet holds one blank; what the clerk typed around it
    // is stored without it.
    for (const char *name : {"OBSERVACAO", "OBSERVACAO_NOTA", "OBSERVACAO_CORPO_NOTA", "OBSERVACAO_CERTIFICADO",
                             "OBSERVACAO_FRETE", "OBSERVACAO_PEDIDO", "OBSERVACAO_NOTA_REMESSA"}) {
        Field &memo = DataSet.fieldByName(QString::fromLatin1(name));
        const QString typed = memo.asString();
        // Only a memo whose former content was exactly one blank is trimmed; text that was already
        // there is stored as typed. Anything shorter than two characters is left alone, so the
        // lone blank itself survives.
        if (memo.oldValue().toString() != QLatin1String(" ") || typed.size() < 2)
            continue;
        // One blank at one end is removed, the leading one by preference. " abc" and "abc " both
        // become "abc", while " abc " keeps its last blank. If the clerk typed on both sides of
        // the blank, it stays in the middle.
        if (typed.startsWith(QLatin1Char(' ')))
            memo.setAsString(typed.mid(1));
        else if (typed.endsWith(QLatin1Char(' ')))
            memo.setAsString(typed.chopped(1));
    }
}

void TF_DigitacaoPedido::Q_ObservacoesAfterPost(Query &DataSet)
{
    // With cached updates a post alone stays in memory; this sends the memos to the database at
    // once.
    DataSet.applyUpdates();
    // Inside a save the memos count as written only once its COMMIT
    // succeeds: a refused COMMIT leaves them due, and the next save writes
    // them again.
    DataSet.commitUpdatesWithTransaction();
}

// Writes the memos of the order being saved, reached through the current order list; without a
// list there is nothing to write. A memo still in edit is posted, and the Q_Observacoes post
// events then trim and apply it. Memos that are already posted but still pending are applied
// directly, since a new post would find no edit to close.
void GravaObservacoesPedido(quint8 flag)
{
    // A deletion (1) writes no memo. The header row exists by now: the
    // record-edit base applied it before this hook.
    if (flag != 0)
        return;
    OrderListSeam *list = CurrentOrderList::find();
    if (!list)
        return;
    Query &memos = list->observations();
    if (memos.state() == DatasetState::Edit)
        memos.post();
    else if (memos.isActive() && memos.cachedUpdates() && memos.updatesPending())
        memos.applyUpdates(); // posted by a save whose COMMIT was refused
}

// Rewrites the order's reservation of an invoice number. The old row goes first in every case, so
// emptying the number or setting it to 0 releases it. A number that is given is checked against
// the other ranges of its series and then stored as a new row.
void TF_DigitacaoPedido::geraRegistroNumeroReservado()
{
    Query &m = *MainTable;
    const double pedido = m.fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).asFloat();
    {
        Query q(DataBase);
        q.sql().setLines({QStringLiteral(" delete from kovra_mat.inutilizacao_nfe "),
                          QStringLiteral("       where sequencial_pedido = :sequencial_pedido ")});
        q.paramByName(QStringLiteral("sequencial_pedido")).setAsFloat(pedido);
        q.execSql();
    }
    const Field &numero = m.fieldByName(QStringLiteral("NUMERO_RESERVADO_NOTA"));
    if (numero.isNull() || numero.asFloat() == 0)
        return;
    const QString serie = m.fieldByName(QStringLiteral("SERIE_RESERVADO_NOTA")).asString();
    {
        // Any range of the series holding the number refuses it, its ends
        // and its inside alike; ranges of other origin carry no order.
        Query q(DataBase);
        // With a range of 100 to 200 in the series, both 150 and 200 are refused. The nvl matters
        // for ranges that belong to no order: comparing null with the order number would not be
        // true, and they would slip past the check. The order's own row is left out by the same
        // condition.
        q.sql().setLines({QStringLiteral("select /*PRG# 0263*/ t.motivo existe from kovra_mat.inutilizacao_nfe t"),
                          QStringLiteral(" where t.serie = :serie_reservada"),
                          QStringLiteral("   and :numero_reservado between t.numero_inicial and t.numero_final"),
                          QStringLiteral("   and nvl(t.sequencial_pedido, 0) <> :sequencial_pedido")});
        q.paramByName(QStringLiteral("serie_reservada")).setAsString(serie);
        q.paramByName(QStringLiteral("numero_reservado")).setAsFloat(numero.asFloat());
        q.paramByName(QStringLiteral("sequencial_pedido")).setAsFloat(pedido);
        q.open();
        // "0" stands for no hit; otherwise the reason of the range found is held and shown in the
        // message. A range with an empty reason still differs from "0", so it refuses the number
        // too.
        const QString existe = q.isEmpty() ? QStringLiteral("0") : q.fieldByName(QStringLiteral("EXISTE")).asString();
        if (existe != QStringLiteral("0")) {
            showMessage(QStringLiteral("Numeração de Nota Fiscal Reservada não permitida! ") + existe + QStringLiteral("! Verifique!"),
                        QString(), MessageIcon::Warning);
            throw Abort();
        }
    }
    Query q(DataBase);
    // The reservation is a range of a single number: the parameter numero_documento fills both its
    // start and its end, and is therefore set only once below.
    q.sql().setLines({QStringLiteral("insert /*PRG# 0263*/ into kovra_mat.inutilizacao_nfe (id_inutilizacao_nfe, serie, numero_inicial,"),
                      QStringLiteral("   numero_final, motivo, usuario_criacao, data_criacao, codigo_empresa, sequencial_pedido)"),
                      QStringLiteral("values (:V_ID, :serie, :numero_documento, :numero_documento, :motivo, USER, SYSDATE,"),
                      QStringLiteral("   :codigo_empresa, :sequencial_pedido)")});
    q.paramByName(QStringLiteral("V_ID")).setAsFloat(ProximoSequencial(QStringLiteral("kovra_mat.sq_inutilizacao_nfe")));
    q.paramByName(QStringLiteral("serie")).setAsString(serie);
    q.paramByName(QStringLiteral("numero_documento")).setAsFloat(numero.asFloat());
    q.paramByName(QStringLiteral("motivo")).setAsString(QStringLiteral("Numeração Reservada para o Pedido ")
                                                         + m.fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).asString());
    q.paramByName(QStringLiteral("codigo_empresa")).setAsFloat(m.fieldByName(QStringLiteral("CODIGO_EMPRESA")).asFloat());
    q.paramByName(QStringLiteral("sequencial_pedido")).setAsFloat(pedido);
    q.execSql();
}

// The work is done by orderListSefazCheck. This object keeps ownership of m_sefaz and passes only
// a plain pointer for the length of the call.
QChar TF_DigitacaoPedido::ConsultaSefazCliente(double codigoCliente, double codigoEmpresa)
{
    return orderListSefazCheck(m_sefaz.get(), codigoCliente, codigoEmpresa);
}

// Same check for whole-number arguments, returning the one-character answer as a string. A mixed
// call with an int and a double resolves to the QChar version above, not to this one.
QString TF_DigitacaoPedido::ConsultaSefazCliente(qint64 codigoCliente, qint64 codigoEmpresa)
{
    return QString(ConsultaSefazCliente(double(codigoCliente), double(codigoEmpresa)));
}

// Refreshes the SEFAZ status of the remittance client in the current order and decides whether its
// panel shows. The detail form must be open: its absence throws before anything else is examined,
// even when there is no client to check. The order must be in a state that accepts field changes.
void TF_DigitacaoPedido::ConsultaClienteNotaRemessaSituacaoSEFAZ()
{
    Query &m = *MainTable;
    const int remessa = m.fieldByName(QStringLiteral("CODIGO_CLIENTE_REMESSA")).asInteger();
    const int categoria = m.fieldByName(QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO")).asInteger();
    // The category's SEFAZ switch is the order detail's rule, read where the
    // order is being edited.
    TF_DigitacaoPedidoDetalhe *detail = F_DigitacaoPedidoDetalhe;
    if (!detail)
        throw Error(QStringLiteral("O detalhe do pedido não está aberto: o cliente de remessa não pode ser consultado."));
    // The panel shows on the detail's remittance tab, built when first shown.
    Deferred<QFrame> &painel = detail->tabRemessaContaOrdemPanelSituacaoSEFAZ;
    // Without a client or a category there is nothing to ask. The status is cleared and the panel
    // hidden, so neither keeps what belonged to an earlier choice.
    if (remessa <= 0 || categoria <= 0) {
        m.fieldByName(QStringLiteral("SITUACAO_SEFAZ_REMESSA")).clear();
        painel.setVisibleWhenBuilt(false);
        return;
    }
    const int gerarNotaRemessa = BuscaValor(QStringLiteral("KOVRA_VEN.CATEGORIA_PEDIDO"), QStringLiteral("NVL(GERAR_NOTA_REMESSA, 0)"),
                                            QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO"), QString(), categoria)
                                     .toInt();
    // Both conditions must hold before the client is checked: the category produces a remittance
    // note, and its SEFAZ switch is on. In any other case the status is cleared, so an older
    // answer does not remain on the order.
    if (gerarNotaRemessa == 1 && CurrentOrderDetail::current().ativaConsultaSEFAZ(categoria))
        m.fieldByName(QStringLiteral("SITUACAO_SEFAZ_REMESSA"))
            .setAsString(QString(ConsultaSefazCliente(remessa, ComboEmpresa->keyValue().toDouble())));
    else
        m.fieldByName(QStringLiteral("SITUACAO_SEFAZ_REMESSA")).clear();
    // The panel does not follow the status just set: it shows when the client has at least one
    // blocking record with TIPO_MOTIVO 7. COUNT returns one row even when nothing matches, so the
    // result needs no test for emptiness.
    Query q(DataBase);
    q.sql().setLines({QStringLiteral("SELECT /*PRG# 0263*/ COUNT(*) QTDE FROM KOVRA_FIN.HISTORICO_BLOQUEIO_CLIENTE"),
                      QStringLiteral(" WHERE CODIGO_CLIENTE = :CODIGO_CLIENTE AND TIPO_MOTIVO = 7")});
    q.paramByName(QStringLiteral("CODIGO_CLIENTE")).setAsFloat(remessa);
    q.open();
    painel.setVisibleWhenBuilt(q.fieldByName(QStringLiteral("QTDE")).asInteger() > 0);
}

// Stores the gathered text as one audit row and empties it. The row is written only when the
// setting ativa_log_auditoria reads 0; a null or any other value returns early and leaves the
// caller's text in place. The text is passed by reference, so the clearing is visible to the
// caller.
void TF_DigitacaoPedido::Registra_Log_Kovra(QString &log, const QString &action, const QString &form)
{
    const QVariant ativa = ConfigKovra(QStringLiteral("ativa_log_auditoria"));
    if (ativa.isNull() || ativa.toDouble() != 0)
        return;
    // One statement of its own: inside the caller's transaction it runs in
    // a savepoint and never commits that transaction; a failure is silent.
    try {
        Query q(DataBase);
        q.sql().setLines({QStringLiteral("INSERT /*PRG #0263*/ INTO KOVRA.LOG_KOVRA (USUARIO, DATA, FORM, ACTION, OBSERVACAO)"),
                          QStringLiteral("VALUES (USER, SYSDATE, :FORM, :ACTION, :OBSERVACAO)")});
        q.paramByName(QStringLiteral("FORM")).setAsString(form);
        q.paramByName(QStringLiteral("ACTION")).setAsString(action);
        q.paramByName(QStringLiteral("OBSERVACAO")).setAsString(log);
        q.execSql();
    } catch (const std::exception &) {
        // The audit log never stops the work it records.
    }
    // Reached after a failed insert as well, so the text of an entry that could not be written
    // does not reappear in the next one.
    log.clear();
}
