// The order detail's delivery side: the delivery date, place, section, sales
// team, port, remittance client and return invoice with their lookups and
// exits; the default freight modality and its rule on charging the freight;
// the price table's currency index; and the release of an order whose client
// SEFAZ could not check, with the client occurrence it records.

#include "U_DigitacaoPedidoDetalhe.h"

#include "OrderSeams.h"

#include "framework/C_PesquisaGlobal5.h"
#include "framework/FuncoesBanco.h"
#include "framework/U_Login_Confirmacao.h"
#include "framework/U_MotivoSintegra.h"
#include "platform/core/Decimal.h"
#include "platform/core/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/KeptQuery.h"
#include "platform/db/Query.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/DBCheckBox.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/HandlerGuard.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SpeedButton.h"

#include <QCheckBox>
#include <QColor>
#include <QGridLayout>
#include <QLabel>
#include <QPalette>
#include <QPlainTextEdit>

namespace {

// The user's right to release an order without SINTEGRA (1 grants; no row, 0).
bool mayReleaseWithoutSintegra(const QString &sql, const QString &username)
{
    // Reads the right afresh at each call, so a change to the employee's row counts from the next
    // attempt.
    Query right(QStringLiteral("Data_Base"));
    right.sql().setLines({sql});
    // A null name goes with the statement that has no :USERNAME and asks for the session's own
    // user. The test is for null, not for empty, so an empty name is still bound.
    if (!username.isNull())
        right.paramByName(QStringLiteral("USERNAME")).setAsString(username);
    right.open();
    // The row is tested before the field is read, and a value other than 1 refuses.
    return !right.isEmpty() && right.fieldByName(QStringLiteral("LIBERA_PEDIDO_SEM_SINTEGRA")).asDecimal() == 1;
}

// The callers go straight on after this call, with no return of their own. It is abortAction that
// has to end the action; if it came back, the release would proceed.
void refuseWithoutRight()
{
    showMessage(QStringLiteral("Usuário sem permissão para Habilitar o Pedido"), QString(), MessageIcon::Warning);
    abortAction();
}

} // namespace

// Releases an order in stages, each of which can end it: the stamp, the asking user's right, a
// confirmed login, that second user's right, and a reason. Nothing is written before the reason is
// accepted.
void TF_DigitacaoPedidoDetalhe::btnHabilitaPedidoClick(QObject *)
{
    const QString stamp = MainTable->fieldByName(QStringLiteral("SITUACAO_SINTEGRA")).asString();
    // F is the stamp this method writes itself, so an order already released here is refused the
    // next time.
    if (stamp == QLatin1String("B") || stamp == QLatin1String("H") || stamp == QLatin1String("F")) {
        showMessage(QStringLiteral("Não é possivel Habilitar o pedido por que o pedido esta com a situação: ")
                        + txtSituacaoConsultaSefaz->text(),
                    QString(), MessageIcon::Warning);
        return;
    }
    // The user who asks holds the right...
    if (!mayReleaseWithoutSintegra(QStringLiteral("SELECT f.libera_pedido_sem_sintegra, f.username "
                                                  "FROM KOVRA_RH.funcionario f WHERE username = trim(user)"),
                                   QString()))
        refuseWithoutRight();

    FormPtr<TF_Login_Confirmacao> confirmation(createForm<TF_Login_Confirmacao>(this, F_Login_Confirmacao));
    try {
        confirmation->showModal();
        // A login that was closed without connecting falls through to the end: no message, no
        // stamp and no save.
        if (confirmation->conectou) {
            // ...and so does the user who confirms with a password: a
            // password of someone without the right releases nothing.
            if (!mayReleaseWithoutSintegra(QStringLiteral("SELECT f.libera_pedido_sem_sintegra, f.username "
                                                          "FROM KOVRA_RH.funcionario f WHERE username = UPPER(:USERNAME)"),
                                           confirmation->current_user.trimmed()))
                refuseWithoutRight();
            FormPtr<TF_MotivoSintegra> reason(createForm<TF_MotivoSintegra>(nullptr, F_MotivoSintegra));
            reason->showModal();
            // A dismissed reason dialog skips the stamp and the occurrence, but the save and the
            // return to edit below still run.
            if (reason->ok) {
                txtSituacaoConsultaSefaz->setText(QStringLiteral("HABILITADO PELO USUÁRIO"));
                // The field can be written only with the header in edit or insert; an order being
                // consulted is put into edit here.
                if (MainTable->state() != DatasetState::Edit && MainTable->state() != DatasetState::Insert)
                    MainTable->edit();
                MainTable->fieldByName(QStringLiteral("SITUACAO_SINTEGRA")).setAsString(QStringLiteral("F"));
                // The occurrence is inserted before the header is saved, so if the insert fails
                // the save is not reached. The client's code passes through its whole-number text:
                // 1234.00 becomes "1234", then 1234.
                RegistraOcorrenciaCliente(reason->Memo1->toPlainText(),
                                          MainTable->fieldByName(QStringLiteral("CODIGO_CLIENTE")).asDecimal()
                                              .truncated(0).toString().toLongLong());
                btnHabilitaPedido->setEnabled(false);
            }
            // The dialog is released before the save; its text has already been handed to the
            // occurrence.
            reason.reset();
            Grava();
            MainTable->edit();
        }
    } catch (const Abort &) {
        // Catches are tried in order, so this one must stay ahead of the catch-all. The refusals
        // that abort quietly pass through unchanged.
        throw;
    } catch (const DatabaseError &) {
        // A failure of the database (the occurrence, the header's save)
        // reaches the error window: the user must know the release did not
        // happen.
        throw;
    } catch (...) {
        // Whatever else failed while confirming ends the action without a word.
        abortAction();
    }
}

// Records why the client's order was released. The key comes from the database sequence, and the
// dates and user from the server, so the workstation's clock plays no part.
void TF_DigitacaoPedidoDetalhe::RegistraOcorrenciaCliente(const QString &historico, qint64 codigo_cliente)
{
    Query occurrence(QStringLiteral("Data_Base"));
    occurrence.sql().setLines(
        {QStringLiteral("INSERT INTO KOVRA_FIN.OCORRENCIA_CLIENTE (SEQUENCIAL_OCORRENCIA_CLIENTE, CODIGO_CLIENTE, DATA, "
                        "TIPO_CONSULTA, TIPO_OCORRENCIA, HISTORICO, DATA_CRIACAO, USUARIO)"),
         QStringLiteral("VALUES (KOVRA_FIN.SQ_OCORRENCIA_CLIENTE.NEXTVAL, :CODIGO_CLIENTE, SYSDATE, 'O', 0, :HISTORICO, "
                        "SYSDATE, USER)")});
    occurrence.paramByName(QStringLiteral("CODIGO_CLIENTE")).setValue(codigo_cliente);
    // The reason is free text and goes as a parameter, so quotes in it do not disturb the
    // statement.
    occurrence.paramByName(QStringLiteral("HISTORICO")).setAsString(historico);
    occurrence.execSql();
}

namespace {

// Ticks "Cobrar Frete do Cliente" as the callers' next lines set the header's
// COBRAR_FRETE_VENDA. The box shows that field: not built yet, it shows the
// field's value when it is, and the tick is not kept for it (a value kept
// would hide a later change of the field).
void tickFreightBox(Deferred<DBCheckBox> &box, bool checked)
{
    // Changing the tick of a built box fires toggled, which runs cxDBCheckBox1PropertiesChange;
    // setting the tick it already has fires nothing.
    if (DBCheckBox *built = box.ifBuilt())
        built->setChecked(checked);
}

} // namespace

// Freight is charged to the client only with modality 0 or 3: any other
// modality unticks and locks "Cobrar Frete do Cliente"; with 0 or 3 the box
// is editable on an open order.
void TF_DigitacaoPedidoDetalhe::dblkModalidadeFreteCloseUp(QObject *)
{
    // Traced cases: modality 1 with COBRAR_FRETE_VENDA 1 unticks the box, puts the header into
    // edit, writes 0 and locks the box. Modality 3 on an order with FECHADO 0 unlocks it. Modality
    // 3 on a closed order leaves the lock as it was.
    const Field &modalidade = MainTable->fieldByName(QStringLiteral("CODIGO_MODALIDADE_FRETE"));
    const Decimal codigo = modalidade.asDecimal();
    // Null is tested separately because 0 is itself a chargeable code, and an order without a
    // modality must not pass for one with modality 0.
    const bool cobravel = !modalidade.isNull() && (codigo == 0 || codigo == 3);
    if (!cobravel) {
        tickFreightBox(chkCobrarFrete, false);
        // An order that charges nothing already is left as it is (a
        // consultation is never put into edit by its show).
        if (!MainTable->fieldByName(QStringLiteral("COBRAR_FRETE_VENDA")).asDecimal().isZero()) {
            if (MainTable->state() != DatasetState::Edit && MainTable->state() != DatasetState::Insert)
                MainTable->edit();
            MainTable->fieldByName(QStringLiteral("COBRAR_FRETE_VENDA")).setAsDecimal(Decimal(0));
        }
        // Goes through the deferred box, so the lock also reaches a box whose page has not been
        // built yet.
        chkCobrarFrete.setEnabledWhenBuilt(false);
    } else if (MainTable->fieldByName(QStringLiteral("FECHADO")).asDecimal().isZero()) {
        chkCobrarFrete.setEnabledWhenBuilt(true);
    }
    // Called directly because the toggled signal comes only when the tick really changes. The
    // pointer is null while the box is not built, so the handler must cope with that.
    cxDBCheckBox1PropertiesChange(chkCobrarFrete.ifBuilt());
}

// ---- Currency index and freight modality -----------------------------------------------

namespace {

// Compared as text, so the setting matches whether it is stored as a number or as a string.
bool paisComIndice()
{
    return ConfigKovra(QStringLiteral("CODIGO_PAIS_EMPRESA")).toString() == QLatin1String("5860");
}

// The lookups ask this before writing a chosen value and call edit() when it is false, so an order
// being consulted enters edit only once something was chosen.
bool editingOrInserting(const Query &q)
{
    return q.state() == DatasetState::Edit || q.state() == DatasetState::Insert;
}

// A whole key as the lookups' texts carry it.
QString wholeText(const Field &field)
{
    // A key of 1234.00 gives "1234". The value passes through a number on its way into a
    // statement's text, so what is appended is digits and not free text.
    return field.asDecimal().truncated(0).toString();
}

// One lookup form serves all the searches: the first call creates it with that call's owner, and
// later calls reuse it and ignore theirs.
TF_PesquisaGlobal5 &lookupDialog(QObject *owner)
{
    if (!F_PesquisaGlobal5)
        createForm<TF_PesquisaGlobal5>(owner, F_PesquisaGlobal5);
    return *F_PesquisaGlobal5;
}

// A null or disabled control is skipped. The lookups call this first, so the focus is already on
// the field they fill when the dialog closes.
void focusIfPossible(QWidget *control)
{
    if (control && control->isEnabled())
        control->setFocus();
}

} // namespace

// Companies of country 5860 price some tables in a foreign currency: the
// index of the order's table becomes the items' V_INDICE_DOLAR.
void TF_DigitacaoPedidoDetalhe::ValidaIndiceDolar()
{
    // For other countries the index held in CodigoIndiceTabelaPreco is left as it was, not reset
    // to 0.
    if (!paisComIndice())
        return;
    KeptQuery indice(QStringLiteral("Data_Base"), {
        QStringLiteral("SELECT I.DESCRICAO, I.CODIGO_INDICE"),
        QStringLiteral("  FROM KOVRA_VEN.TABELA_PRECO P, KOVRA_FIN.INDICE I"),
        QStringLiteral(" WHERE P.NUMERO_TABELA = :NUMERO_TABELA"),
        QStringLiteral("   AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA"),
        QStringLiteral("   AND P.CODIGO_INDICE = I.CODIGO_INDICE"),
    });
    indice->paramByName(QStringLiteral("NUMERO_TABELA"))
        .setAsString(MainTable->fieldByName(QStringLiteral("NUMERO_TABELA")).asString());
    OrderListSeam *list = CurrentOrderList::find();
    // The order list's company wins when its query is open and has a row; otherwise the header's
    // company is used. The order of the tests matters, because the field is read only after both
    // have passed.
    const Decimal empresa = list && list->company().isActive() && !list->company().isEmpty()
                                ? list->company().fieldByName(QStringLiteral("CODIGO_EMPRESA")).asDecimal()
                                : MainTable->fieldByName(QStringLiteral("CODIGO_EMPRESA")).asDecimal();
    indice->paramByName(QStringLiteral("CODIGO_EMPRESA")).setAsDecimal(empresa);
    indice->open();
    // A price table with no matching index gives 0; a found one has its code cut to a whole
    // number.
    CodigoIndiceTabelaPreco =
        indice->isEmpty() ? 0 : indice->fieldByName(QStringLiteral("CODIGO_INDICE")).asDecimal().truncated(0).toString().toLongLong();
}

// The default modalities' statement, its values those of the header.
void TF_DigitacaoPedidoDetalhe::bindModalidadePadrao()
{
    // Sets the parameters without opening the query, so the caller decides when it runs;
    // CarregaModalidadeFretePadrao closes it before and opens it after.
    Query &modalidades = *Q_ModalidadePadrao;
    modalidades.paramByName(QStringLiteral("CODIGO_CLIENTE"))
        .setAsDecimal(MainTable->fieldByName(QStringLiteral("CODIGO_CLIENTE")).asDecimal());
    modalidades.paramByName(QStringLiteral("CODIGO_EMPRESA"))
        .setAsDecimal(MainTable->fieldByName(QStringLiteral("CODIGO_EMPRESA")).asDecimal());
}

// The client's own modality and the company's default both come first; the
// lower code of the two is proposed on a new order, with the client's choice
// on charging the freight.
void TF_DigitacaoPedidoDetalhe::CarregaModalidadeFretePadrao()
{
    Query &modalidades = *Q_ModalidadePadrao;
    modalidades.close();
    bindModalidadePadrao();
    modalidades.open();
    // The query is left open for an existing order too, but its first row is proposed only while
    // the header is being inserted, so a stored modality is not overwritten.
    if (modalidades.isEmpty() || MainTable->state() != DatasetState::Insert)
        return;
    modalidades.first();
    MainTable->fieldByName(QStringLiteral("CODIGO_MODALIDADE_FRETE"))
        .setValue(modalidades.fieldByName(QStringLiteral("CODIGO_MODALIDADE_FRETE")).value());
    // Runs before the client's choice is written, because a modality that cannot charge freight
    // makes it write 0. With modality 1 and a client who pays freight, the field goes to 0 and the
    // box is locked here, then the lines below propose 1.
    dblkModalidadeFreteCloseUp(dblkModalidadeFrete.ifBuilt());
    // The box here is locked by disabling it, never made read-only, so the
    // client's choice on charging the freight is always proposed; a modality
    // that cannot charge it is refused by the save.
    const bool cobrar = modalidades.fieldByName(QStringLiteral("COBRAR_FRETE_VENDA")).asDecimal() == 1;
    // The box and the field are set together: a box that is not built ignores the tick and will
    // show the field.
    tickFreightBox(chkCobrarFrete, cobrar);
    MainTable->fieldByName(QStringLiteral("COBRAR_FRETE_VENDA")).setAsDecimal(Decimal(cobrar ? 1 : 0));
}

// ---- Delivery date -------------------------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::AdrockDBDateTimeEdit1Enter(QObject *)
{
    // An unticked CheckBox1 means the order has no delivery date: entering the edit then disables
    // it and removes the date left in the header.
    if (CheckBox1->isChecked())
        return;
    AdrockDBDateTimeEdit1->setEnabled(false);
    // The header goes into edit only when there is a date to remove, so merely entering the field
    // does not open an order for change.
    if (!MainTable->fieldByName(QStringLiteral("DATA_ENTREGA")).isNull()) {
        if (!editingOrInserting(*MainTable))
            MainTable->edit();
        MainTable->fieldByName(QStringLiteral("DATA_ENTREGA")).clear();
    }
}

// The box's routine, then the client's credit position, whose query takes
// the delivery date.
void TF_DigitacaoPedidoDetalhe::CheckBox1Click(QObject *)
{
    // A user's click fires toggled before clicked, and toggled already runs this routine. It
    // therefore runs twice for one click and has to give the same result when repeated.
    HabilitaDataEntrega();
    AtualizaSituacaoCliente();
}

void TF_DigitacaoPedidoDetalhe::AdrockDBDateTimeEdit1Exit(QObject *)
{
    AtualizaSituacaoCliente();
    // The flag is refreshed before cabecalhoCompleto runs, so that check sees the date as it
    // stands on leaving the field.
    DataEntrega_OK = !MainTable->fieldByName(QStringLiteral("DATA_ENTREGA")).isNull();
    cabecalhoCompleto();
}

// ---- Delivery place -------------------------------------------------------------------------

namespace {

// Both boxes reopen the client's places; "Outro" ticked means a place of the
// order's own (LOCAL_ENTREGA 1), otherwise the client's address and no place
// (the order's place is cleared).
void escolheLocalEntrega(TF_DigitacaoPedidoDetalhe &f, bool outro)
{
    // Order of steps: close the query, bind it, adjust the controls and the header, reopen it,
    // then fill the place lines. The lines come last because they read both the header's place and
    // the open query.
    Query &locais = *f.Q_LocalEntrega;
    locais.close();
    locais.paramByName(QStringLiteral("CODIGO_CLIENTE"))
        .setAsDecimal(f.MainTable->fieldByName(QStringLiteral("CODIGO_CLIENTE")).asDecimal());
    // The place goes in as 0 here, for either box; B_Local_EntregaClick binds the place that was
    // picked.
    locais.paramByName(QStringLiteral("SEQUENCIAL_LOCAL_ENTREGA")).setValue(qint64(0));
    locais.paramByName(QStringLiteral("LOCAL_ENTREGA")).setValue(qint64(outro ? 1 : 0));
    f.DBLookupComboBox2->setEnabled(outro);
    // The place lookup chooses a place of the order's own: it is offered with "Outro" only.
    f.B_Local_Entrega->setEnabled(outro);
    if (!outro) {
        for (QLabel *label : {f.lb_bairro_local_entrega.get(), f.lb_cidade_local_entrega.get(),
                              f.lb_cep_local_entrega.get(), f.lb_uf_local_entrega.get()})
            label->clear();
        Field &local = f.MainTable->fieldByName(QStringLiteral("SEQUENCIAL_LOCAL_ENTREGA"));
        // An order that has no place is not put into edit just to clear an empty field.
        if (!local.isNull()) {
            if (!editingOrInserting(*f.MainTable))
                f.MainTable->edit();
            local.clear();
        }
    }
    locais.open();
    // With the client's address chosen the header's place is null by now, so this call leaves the
    // four lines empty.
    f.DBLookupComboBox2Exit(f.DBLookupComboBox2);
}

} // namespace

// The boxes are opposites, and the ticked one disables the other. Ticking this one unticks and
// disables "Outro"; unticking it ticks and enables "Outro" and switches to a place of the order's
// own.
void TF_DigitacaoPedidoDetalhe::check_enderecoprincipalClick(QObject *)
{
    const bool principal = check_enderecoprincipal->isChecked();
    check_outro->setEnabled(!principal);
    // Both place boxes are bound to clicked, which a change by code does not fire. The other box's
    // handler therefore does not run, and the places are reopened once.
    check_outro->setChecked(!principal);
    escolheLocalEntrega(*this, !principal);
}

// Mirror of check_enderecoprincipalClick. The two pass opposite tests to escolheLocalEntrega,
// whose flag means that "Outro" is chosen.
void TF_DigitacaoPedidoDetalhe::check_outroClick(QObject *)
{
    const bool outro = check_outro->isChecked();
    check_enderecoprincipal->setEnabled(!outro);
    check_enderecoprincipal->setChecked(!outro);
    escolheLocalEntrega(*this, outro);
}

void TF_DigitacaoPedidoDetalhe::B_Local_EntregaClick(QObject *)
{
    const Field &cliente = MainTable->fieldByName(QStringLiteral("CODIGO_CLIENTE"));
    // The search is built on the client's code, so it cannot start without one. The focus goes to
    // the client field or, when that is disabled, to its panel.
    if (cliente.isNull()) {
        showMessage(QStringLiteral("É necessário informar o Cliente!"), QString(), MessageIcon::Warning);
        if (DBEdit4->isEnabled())
            DBEdit4->setFocus();
        else
            Panel_AgenteCliente->setFocus();
        abortAction();
    }
    focusIfPossible(DBLookupComboBox2);
    const QVariant local = lookupDialog(this).Open(
        QStringLiteral("select l.sequencial_local_entrega \"Local\", l.endereco \"Endereço\", l.numero \"Número\", "
                       "l.bairro \"Bairro\", l.cidade \"Cidade\" from KOVRA_FIN.cliente cl, KOVRA_FIN.local_entrega l "
                       "where cl.codigo_cliente = l.codigo_cliente and cl.codigo_cliente = ")
            + wholeText(cliente),
        1, 1, 3, pgWordSearch, QString());
    // A null answer means nothing was picked; the header has not been touched yet, so the order
    // stays as it was.
    if (local.isNull())
        return;
    if (!editingOrInserting(*MainTable))
        MainTable->edit();
    MainTable->fieldByName(QStringLiteral("SEQUENCIAL_LOCAL_ENTREGA")).setValue(local);
    // The query is reopened for the picked place, with LOCAL_ENTREGA 1 as under "Outro". It has to
    // be open before the exit handler below, which shows the place lines from it.
    Q_LocalEntrega->close();
    Q_LocalEntrega->paramByName(QStringLiteral("CODIGO_CLIENTE")).setAsDecimal(cliente.asDecimal());
    Q_LocalEntrega->paramByName(QStringLiteral("SEQUENCIAL_LOCAL_ENTREGA")).setValue(local);
    Q_LocalEntrega->paramByName(QStringLiteral("LOCAL_ENTREGA")).setValue(qint64(1));
    Q_LocalEntrega->open();
    DBLookupComboBox2Exit(DBLookupComboBox2);
}

void TF_DigitacaoPedidoDetalhe::DBLookupComboBox2CloseUp(QObject *Sender)
{
    // Bound to the combo's keyValueChanged, so the lines follow a choice at once, without waiting
    // for the user to leave the field.
    DBLookupComboBox2Exit(Sender);
}

// The caller supplies a function from column name to text, which keeps the four columns and their
// labels paired in one place whatever the source of the values.
void TF_DigitacaoPedidoDetalhe::placeLines(const std::function<QString(const char *)> &line)
{
    const auto put = [](Deferred<QLabel> &label, const QString &text) {
        // The text is fetched now and captured by value. A label built later gets the text of this
        // moment, even if the query has been closed or reopened since.
        label.whenBuilt([text](QLabel &l) { l.setText(text); });
    };
    put(lb_bairro_local_entrega, line("BAIRRO_LOCAL_ENTREGA"));
    put(lb_cidade_local_entrega, line("CIDADE_LOCAL_ENTREGA"));
    put(lb_cep_local_entrega, line("CEP_LOCAL_ENTREGA"));
    put(lb_uf_local_entrega, line("UF_LOCAL_ENTREGA"));
}

// The place lines of the place the combo shows.
void TF_DigitacaoPedidoDetalhe::DBLookupComboBox2Exit(QObject *)
{
    // All three conditions are needed to show a place: one in the header, an open query and a row
    // in it. If one fails, the lines are given empty texts, which removes those of an earlier
    // place.
    const bool shown = !MainTable->fieldByName(QStringLiteral("SEQUENCIAL_LOCAL_ENTREGA")).isNull()
                       && Q_LocalEntrega->isActive() && !Q_LocalEntrega->isEmpty();
    const auto line = [this, shown](const char *column) {
        return shown ? Q_LocalEntrega->fieldByName(QLatin1String(column)).asString() : QString();
    };
    placeLines(line);
}

// ---- Commercial section and sales team ----------------------------------------------------

void TF_DigitacaoPedidoDetalhe::b_secaoClick(QObject *)
{
    focusIfPossible(DBEdit9);
    // The search offers only the sections linked to this client; the closing parenthesis after the
    // code ends the EXISTS.
    const QVariant secao = lookupDialog(this).Open(
        QStringLiteral("SELECT S.descricao \"Descrição\", S.id_secao_comercial \"Código\" "
                       "FROM KOVRA_VEN.secao_comercial S WHERE EXISTS (SELECT 1 FROM KOVRA_VEN.secao_comercial_cliente SC "
                       "WHERE SC.id_secao_comercial = S.id_secao_comercial AND SC.codigo_cliente = ")
            + wholeText(MainTable->fieldByName(QStringLiteral("CODIGO_CLIENTE"))) + QStringLiteral(")"),
        2, 1, 3, pgWordSearch, QString());
    if (secao.isNull())
        return;
    if (!editingOrInserting(*MainTable))
        MainTable->edit();
    MainTable->fieldByName(QStringLiteral("ID_SECAO_COMERCIAL")).setValue(secao);
    // The exit handler is called directly, so a section picked in the lookup brings its
    // description and price table exactly as a typed one does.
    DBEdit9Exit(DBEdit9);
}

// A section of the client brings its price table; a code that is not one of
// the client's changes nothing.
void TF_DigitacaoPedidoDetalhe::DBEdit9Exit(QObject *)
{
    const Field &secao = MainTable->fieldByName(QStringLiteral("ID_SECAO_COMERCIAL"));
    // Nothing is looked up for an empty section or an unchanged header, so tabbing through the
    // field does not replace the price table. The writes below do not call edit() themselves and
    // rely on this test.
    if (secao.isNull() || !RegistroAlterado(MainTable))
        return;
    Query q(QStringLiteral("Data_Base"));
    q.sql().setLines({
        QStringLiteral("SELECT /*PRG#270*/ SC.descricao descricao_secao, T.numero_tabela, T.descricao descricao_tabela"),
        QStringLiteral("  FROM KOVRA_VEN.secao_comercial SC, KOVRA_VEN.secao_comercial_cliente SCC, KOVRA_VEN.tabela_preco T"),
        QStringLiteral(" WHERE SCC.id_secao_comercial = SC.id_secao_comercial"),
        QStringLiteral("   AND SCC.codigo_cliente = :codigo_cliente"),
        QStringLiteral("   AND T.sequencial_tabela_preco = SCC.sequencial_tabela_preco"),
        QStringLiteral("   AND SC.id_secao_comercial = :id_secao_comercial"),
    });
    // Both keys are needed: the price table belongs to the pair of section and client, so the same
    // section can bring different tables for different clients.
    q.paramByName(QStringLiteral("codigo_cliente"))
        .setAsDecimal(MainTable->fieldByName(QStringLiteral("CODIGO_CLIENTE")).asDecimal());
    q.paramByName(QStringLiteral("id_secao_comercial")).setAsDecimal(secao.asDecimal());
    q.open();
    if (q.isEmpty())
        return;
    MainTable->fieldByName(QStringLiteral("DESCRICAO_SECAO_COMERCIAL")).setValue(q.fieldByName(QStringLiteral("DESCRICAO_SECAO")).value());
    MainTable->fieldByName(QStringLiteral("NUMERO_TABELA")).setValue(q.fieldByName(QStringLiteral("NUMERO_TABELA")).value());
    MainTable->fieldByName(QStringLiteral("DESCRICAO_TABELA_PRECO")).setValue(q.fieldByName(QStringLiteral("DESCRICAO_TABELA")).value());
    // Both flags are set because the row supplied both the section and the price table.
    Secao_OK = true;
    TabelaPreco_OK = true;
}

void TF_DigitacaoPedidoDetalhe::b_EquipeVendaClick(QObject *)
{
    focusIfPossible(dbEquipeVenda);
    // Teams are limited to those of the database session's user, the same limit dbEquipeVendaExit
    // applies to a typed code.
    const QVariant equipe = lookupDialog(this).Open(
        QStringLiteral("SELECT DISTINCT /*PRG#270*/ EQP.CODIGO_EQUIPE_VENDA \"Código\", EQP.DESCRICAO \"Descrição\" "
                       "FROM KOVRA_VEN.EQUIPE_VENDA EQP JOIN KOVRA_VEN.EQUIPE_VENDA_USUARIO EQP_U "
                       "ON EQP_U.ID_EQUIPE_VENDA = EQP.ID_EQUIPE_VENDA WHERE EQP_U.USERNAME = USER "
                       "ORDER BY EQP.DESCRICAO"),
        1, 2, 1, pgWordSearch, QString());
    if (equipe.isNull())
        return;
    if (!editingOrInserting(*MainTable))
        MainTable->edit();
    MainTable->fieldByName(QStringLiteral("CODIGO_EQUIPE_VENDA")).setValue(equipe);
    // The handler ignores its sender, so null will do. It fills the team's description and
    // internal key, which the lookup does not return.
    dbEquipeVendaExit(nullptr);
}

// A team of the session user's teams; any other code leaves the order without a team.
void TF_DigitacaoPedidoDetalhe::dbEquipeVendaExit(QObject *)
{
    const Field &codigo = MainTable->fieldByName(QStringLiteral("CODIGO_EQUIPE_VENDA"));
    if (codigo.isNull() || !RegistroAlterado(MainTable))
        return;
    Query q(QStringLiteral("Data_Base"));
    q.sql().setLines({
        QStringLiteral("SELECT DISTINCT /*PRG#270*/ EQP.ID_EQUIPE_VENDA, EQP.DESCRICAO"),
        QStringLiteral("  FROM KOVRA_VEN.EQUIPE_VENDA EQP"),
        QStringLiteral("  JOIN KOVRA_VEN.EQUIPE_VENDA_USUARIO EQP_U ON EQP_U.ID_EQUIPE_VENDA = EQP.ID_EQUIPE_VENDA"),
        QStringLiteral(" WHERE TO_CHAR(EQP.CODIGO_EQUIPE_VENDA) = :CODIGO_EQUIPE_VENDA"),
        QStringLiteral("   AND EQP_U.USERNAME = USER"),
    });
    // The code is compared as text against TO_CHAR of the column, so a typed "AB" simply finds no
    // team and raises no conversion error. It is trimmed first: " 12 " looks for "12".
    q.paramByName(QStringLiteral("CODIGO_EQUIPE_VENDA")).setAsString(codigo.asString().trimmed());
    q.open();
    if (q.isEmpty()) {
        // Description and key are cleared together, so they cannot remain from an earlier team;
        // the typed code itself stays in its field.
        MainTable->fieldByName(QStringLiteral("DESCRICAO_EQUIPE_VENDA")).clear();
        MainTable->fieldByName(QStringLiteral("ID_EQUIPE_VENDA")).clear();
        return;
    }
    MainTable->fieldByName(QStringLiteral("DESCRICAO_EQUIPE_VENDA")).setValue(q.fieldByName(QStringLiteral("DESCRICAO")).value());
    MainTable->fieldByName(QStringLiteral("ID_EQUIPE_VENDA")).setValue(q.fieldByName(QStringLiteral("ID_EQUIPE_VENDA")).value());
}

// Gives the team's code when exactly one team links the representative with the session's user,
// and a null text when there are none or several. The caller can then fill in a team without
// having to choose.
QString TF_DigitacaoPedidoDetalhe::RetornaEquipeVendaRepresentante(qint64 codigo_representante)
{
    Query q(QStringLiteral("Data_Base"));
    q.sql().setLines({
        // One row per team (a team's code is unique), so counting the rows
        // counts the distinct teams.
        QStringLiteral("SELECT t.id_equipe_venda, t.codigo_equipe_venda, t.descricao, COUNT(*) OVER () qtde"),
        QStringLiteral("  FROM (SELECT DISTINCT eqp.id_equipe_venda, eqp.codigo_equipe_venda, eqp.descricao"),
        QStringLiteral("          FROM KOVRA_VEN.equipe_venda_membro eqp_membro, KOVRA_VEN.equipe_venda_usuario eqp_usuario,"),
        QStringLiteral("               KOVRA_VEN.equipe_venda eqp"),
        QStringLiteral("         WHERE eqp_membro.id_equipe_venda = eqp.id_equipe_venda"),
        QStringLiteral("           AND eqp_usuario.id_equipe_venda = eqp.id_equipe_venda"),
        QStringLiteral("           AND eqp_membro.codigo_representante = DECODE(:codigo_representante, 0,"),
        QStringLiteral("               eqp_membro.codigo_representante, :codigo_representante)"),
        QStringLiteral("           AND eqp_usuario.username = USER) t"),
    });
    // The parameter appears twice in the statement and is set once by name. With 0 the DECODE
    // compares the column with itself, so members of any representative match; with 57 only the
    // teams of representative 57 do.
    q.paramByName(QStringLiteral("codigo_representante")).setValue(codigo_representante);
    q.open();
    // COUNT(*) OVER () puts the total on each row, so the first row is enough: two teams give QTDE
    // 2 and no code is returned.
    if (q.isEmpty() || q.fieldByName(QStringLiteral("QTDE")).asDecimal() != 1)
        return QString();
    return q.fieldByName(QStringLiteral("CODIGO_EQUIPE_VENDA")).asString();
}

// Proposes the representative's only team, under filter E and while the order has none. It writes
// the field without calling edit(), so the header must already be in edit or insert.
void TF_DigitacaoPedidoDetalhe::equipeUnicaDoRepresentante()
{
    Field &equipe = MainTable->fieldByName(QStringLiteral("CODIGO_EQUIPE_VENDA"));
    if (vFiltro_digitacao_pedido != QLatin1String("E") || !equipe.asString().trimmed().isEmpty())
        return;
    const QString codigo = RetornaEquipeVendaRepresentante(
        MainTable->fieldByName(QStringLiteral("CODIGO_REPRESENTANTE")).asDecimal().truncated(0).toString().toLongLong());
    // A field holding just blanks passes the test above as empty; with no single team to propose
    // it is made null here.
    if (codigo.isEmpty())
        equipe.clear();
    else
        equipe.setAsString(codigo);
    // Completes a proposed code with its description and key; after a clear the field is null and
    // the handler returns at once.
    dbEquipeVendaExit(dbEquipeVenda);
}

// ---- Export port -----------------------------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::b_portoClick(QObject *)
{
    // Same course as the other lookups: focus, search, leave on a null answer, put the header into
    // edit, write the key, then run the field's exit for the description.
    focusIfPossible(DBEdit14);
    const QVariant porto = lookupDialog(this).Open(
        QStringLiteral("SELECT p.sequencial_porto \"Código\", p.descricao \"Descrição\", p.uf \"UF\" "
                       "FROM KOVRA_VEN.porto p ORDER BY p.descricao"),
        1, 2, 1, pgWordSearch, QString());
    if (porto.isNull())
        return;
    if (!editingOrInserting(*MainTable))
        MainTable->edit();
    MainTable->fieldByName(QStringLiteral("SEQUENCIAL_PORTO")).setValue(porto);
    DBEdit14Exit(DBEdit14);
}

void TF_DigitacaoPedidoDetalhe::DBEdit14Exit(QObject *)
{
    if (DBEdit14->text().trimmed().isEmpty())
        return;
    const Field &porto = MainTable->fieldByName(QStringLiteral("SEQUENCIAL_PORTO"));
    // With text in the box but no port in the header, the database is not asked, and the null
    // value turns into an empty description.
    const QVariant descricao = porto.isNull()
                                   ? QVariant()
                                   : BuscaValor(QStringLiteral("KOVRA_VEN.PORTO"), QStringLiteral("DESCRICAO"),
                                                QStringLiteral("SEQUENCIAL_PORTO"), QString(), wholeText(porto));
    MainTable->fieldByName(QStringLiteral("DESCRICAO_PORTO")).setAsString(descricao.toString());
}

// ---- Remittance client ----------------------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::SpeedButton4Click(QObject *)
{
    // The search is built in parts because its filter depends on the order: with an agent it lists
    // that agent's current clients, without one the clients of all agents.
    focusIfPossible(DBEdit15);
    QString sql = QStringLiteral("SELECT DISTINCT /*PRG#270*/ E.CODIGO_ENTIDADE \"Código\", E.FANTASIA \"Fantasia\", "
                                 "E.NOME \"Razão Social\", E.CPF_CNPJ \"CNPJ\" FROM KOVRA_FIN.CLIENTE C "
                                 "JOIN KOVRA_FIN.CLIENTE_REPRESENTANTE CR ON CR.CODIGO_CLIENTE = C.CODIGO_CLIENTE "
                                 "JOIN KOVRA_VEN.ENTIDADE E ON E.ID_ENTIDADE = C.ID_ENTIDADE");
    const Field &agente = MainTable->fieldByName(QStringLiteral("CODIGO_REPRESENTANTE"));
    // The exclusion tests belong to the agent filter, so they are absent when there is no agent.
    // DISTINCT keeps a client linked to several agents from being listed once for each.
    if (!agente.isNull())
        sql += QStringLiteral(" WHERE CR.DATA_EXCLUSAO IS NULL AND CR.USUARIO_EXCLUSAO IS NULL AND CR.CODIGO_REPRESENTANTE = ")
               + wholeText(agente);
    // Added last, because the optional WHERE has to come before it.
    sql += QStringLiteral(" ORDER BY E.FANTASIA");
    const QVariant cliente = lookupDialog(this).Open(sql, 1, 2, 3, pgWordSearch, QString());
    if (cliente.isNull())
        return;
    if (!editingOrInserting(*MainTable))
        MainTable->edit();
    MainTable->fieldByName(QStringLiteral("CODIGO_CLIENTE_REMESSA")).setValue(cliente);
    // The exit handler does not use its sender, so it is harmless that this may be null. It
    // repeats the agent check on the picked client and brings the name.
    DBEdit15Exit(DBEdit15.ifBuilt());
}

// The remittance client must be one of the order's agent's clients; it is
// then checked at SEFAZ by the order list.
void TF_DigitacaoPedidoDetalhe::DBEdit15Exit(QObject *)
{
    Field &remessa = MainTable->fieldByName(QStringLiteral("CODIGO_CLIENTE_REMESSA"));
    if (remessa.isNull()) {
        // Without a remittance client there is no SEFAZ situation to show; the setting also
        // reaches a panel that is built later.
        tabRemessaContaOrdemPanelSituacaoSEFAZ.setVisibleWhenBuilt(false);
        return;
    }
    Query q(QStringLiteral("Data_Base"));
    q.sql().setLines({
        QStringLiteral("SELECT /*PRG#270*/ C.CODIGO_CLIENTE, E.NOME"),
        QStringLiteral("  FROM KOVRA_FIN.CLIENTE C, KOVRA_FIN.CLIENTE_REPRESENTANTE CR, KOVRA_VEN.ENTIDADE E"),
        QStringLiteral(" WHERE CR.CODIGO_CLIENTE = C.CODIGO_CLIENTE"),
        QStringLiteral("   AND C.ID_ENTIDADE = E.ID_ENTIDADE"),
        QStringLiteral("   AND CR.DATA_EXCLUSAO IS NULL"),
        QStringLiteral("   AND CR.USUARIO_EXCLUSAO IS NULL"),
        QStringLiteral("   AND CR.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE"),
        QStringLiteral("   AND C.CODIGO_CLIENTE = :CODIGO_CLIENTE"),
        QStringLiteral(" ORDER BY E.FANTASIA"),
    });
    q.paramByName(QStringLiteral("CODIGO_REPRESENTANTE"))
        .setAsDecimal(MainTable->fieldByName(QStringLiteral("CODIGO_REPRESENTANTE")).asDecimal());
    q.paramByName(QStringLiteral("CODIGO_CLIENTE")).setAsDecimal(remessa.asDecimal());
    q.open();
    // Both outcomes below write to the header, one clearing and the other filling it, so it is put
    // into edit before they part.
    if (!editingOrInserting(*MainTable))
        MainTable->edit();
    if (q.isEmpty()) {
        showMessage(QStringLiteral("Cliente não Encontrado"), QString(), MessageIcon::Error);
        // The refused code is cleared with its name and the SEFAZ panel is hidden, so the order is
        // not left with a client that failed the check. The action is not aborted.
        MainTable->fieldByName(QStringLiteral("RAZAO_CLIENTE_REMESSA")).clear();
        remessa.clear();
        tabRemessaContaOrdemPanelSituacaoSEFAZ.setVisibleWhenBuilt(false);
        return;
    }
    MainTable->fieldByName(QStringLiteral("RAZAO_CLIENTE_REMESSA")).setValue(q.fieldByName(QStringLiteral("NOME")).value());
    // The check at SEFAZ is made by the order list. When the detail is open without one, the
    // client is accepted and no check is started.
    if (OrderListSeam *list = CurrentOrderList::find())
        list->ConsultaClienteNotaRemessaSituacaoSEFAZ();
}

// ---- Return invoice ----------------------------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::b_nota_devClick(QObject *)
{
    focusIfPossible(DBNotaDevolucao);
    // Built on the order's company, newest entry first. Situation, category and bulletin
    // conditions are those DBNotaDevolucaoExit tests again, so an invoice picked here meets them
    // there too unless it changed in between.
    const QVariant nota = lookupDialog(this).Open(
        QStringLiteral("select t.sequencial_nota_entrada \"Chave\", t.especie \"Espécie\", t.serie \"Série\", "
                       "t.nota_entrada \"Documento\", t.data_emissao \"Data Emissão\", t.data_entrada \"Data Entrada\", "
                       "cl.codigo_cliente \"Código Cliente\", cl.razao_social \"Razão Social\", cl.cgc \"CNPJ\" "
                       "from KOVRA_MAT.nota_entrada t, KOVRA_MAT.categoria_nota_entrada c, KOVRA_FIN.cliente cl "
                       "where t.situacao not in ('F', 'C') "
                       "and t.sequencial_categoria_entrada = c.sequencial_categoria_entrada "
                       "and t.codigo_cliente = cl.codigo_cliente and c.solicitar_boletim_ocorrencia = 1 "
                       "and t.codigo_empresa = ")
            + wholeText(MainTable->fieldByName(QStringLiteral("CODIGO_EMPRESA")))
            + QStringLiteral(" order by t.data_entrada desc"),
        1, 4, 3, pgWordSearch, QString());
    if (nota.isNull())
        return;
    if (!editingOrInserting(*MainTable))
        MainTable->edit();
    // What is stored is the entry invoice's key, not the number printed on it; the exit handler
    // below brings that number into NRO_NOTA_DEV.
    MainTable->fieldByName(QStringLiteral("NOTA_DEVOLUCAO")).setValue(nota);
    DBNotaDevolucaoExit(DBNotaDevolucao);
}

// The invoice a re-invoicing order replaces: an open entry invoice of a
// category that asks for a return bulletin.
void TF_DigitacaoPedidoDetalhe::DBNotaDevolucaoExit(QObject *)
{
    const Field &nota = MainTable->fieldByName(QStringLiteral("NOTA_DEVOLUCAO"));
    // Checked only on an order open for change. Zero counts as no invoice, and leaving the field
    // while consulting neither queries nor warns.
    if (nota.asDecimal().isZero() || !editingOrInserting(*MainTable))
        return;
    Query q(QStringLiteral("Data_Base"));
    q.sql().setLines({
        QStringLiteral("SELECT t.nota_entrada, 'Nota: ' || TO_CHAR(t.nota_entrada) || ' Série: ' || t.serie desc_entrada_dev"),
        QStringLiteral("  FROM KOVRA_MAT.nota_entrada t, KOVRA_MAT.categoria_nota_entrada c"),
        QStringLiteral(" WHERE t.situacao NOT IN ('F', 'C')"),
        QStringLiteral("   AND t.sequencial_categoria_entrada = c.sequencial_categoria_entrada"),
        QStringLiteral("   AND C.SOLICITAR_BOLETIM_OCORRENCIA = 1"),
        QStringLiteral("   AND T.sequencial_nota_entrada = :sequencial_nota_entrada"),
    });
    q.paramByName(QStringLiteral("sequencial_nota_entrada")).setAsDecimal(nota.asDecimal());
    q.open();
    if (q.isEmpty()) {
        // The flag is dropped before the message and the abort, so the refusal is already on
        // record when the action ends. The description and number are not reached.
        NotaDevolucao_Ok = false;
        showMessage(QStringLiteral("Atenção! Nota de Devolução não está aberta ou não pertence ao cliente informado neste "
                                   "pedido! Por favor Verifique!"),
                    QString(), MessageIcon::Error);
        abortAction();
    }
    MainTable->fieldByName(QStringLiteral("DESC_ENTRADA_DEV")).setValue(q.fieldByName(QStringLiteral("DESC_ENTRADA_DEV")).value());
    MainTable->fieldByName(QStringLiteral("NRO_NOTA_DEV")).setAsString(q.fieldByName(QStringLiteral("NOTA_ENTRADA")).asString());
    // Set before cabecalhoCompleto runs, so that the check counts the invoice just accepted.
    NotaDevolucao_Ok = true;
    cabecalhoCompleto();
}

// ---- F3 on the code fields ---------------------------------------------------------------------

namespace {

constexpr int F3 = Qt::Key_F3;

// The key is tested first, so other keys do not touch the button. The click goes through the
// button's own signal, which makes F3 and the mouse share one guarded path.
void clickWhenEnabled(int key, SpeedButton *button, bool checkEnabled = true)
{
    if (key == F3 && (!checkEnabled || button->isEnabled()))
        button->click();
}

} // namespace

void TF_DigitacaoPedidoDetalhe::DBEdit9KeyDown(QObject *, int &Key, Qt::KeyboardModifiers)
{
    clickWhenEnabled(Key, b_secao);
}

void TF_DigitacaoPedidoDetalhe::dbEquipeVendaKeyDown(QObject *, int &Key, Qt::KeyboardModifiers)
{
    clickWhenEnabled(Key, b_EquipeVenda);
}

void TF_DigitacaoPedidoDetalhe::DBEdit14KeyDown(QObject *, int &Key, Qt::KeyboardModifiers)
{
    clickWhenEnabled(Key, b_porto);
}

void TF_DigitacaoPedidoDetalhe::DBEdit15KeyDown(QObject *, int &Key, Qt::KeyboardModifiers)
{
    // Passing false leaves out the enabled test that the other code fields make before F3 opens
    // their lookup.
    clickWhenEnabled(Key, SpeedButton4, false);
}

void TF_DigitacaoPedidoDetalhe::DBNotaDevolucaoKeyDown(QObject *, int &Key, Qt::KeyboardModifiers)
{
    clickWhenEnabled(Key, b_nota_dev);
}

// ---- Binding --------------------------------------------------------------------------------------

namespace {

// The place lookup's button, beside "Outro" on the place sheet.
SpeedButton *placeLookupButton(QWidget *sheet, QCheckBox *beside)
{
    // The sheet is the parent, so Qt destroys the button with it and the caller's pointer does not
    // own it.
    auto *button = new SpeedButton(QStringLiteral("B_Local_Entrega"), QStringLiteral("..."), QString(), sheet);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setAutoRaise(false);
    button->setFixedSize(24, 22);
    // Placed one column to the right of the check box: a box in row 2, column 1 puts the button in
    // row 2, column 2. If the sheet has another kind of layout or the box is not in the grid, the
    // button is returned without being placed.
    if (auto *grid = qobject_cast<QGridLayout *>(sheet->layout())) {
        const int at = grid->indexOf(beside);
        int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
        if (at >= 0) {
            grid->getItemPosition(at, &row, &column, &rowSpan, &columnSpan);
            grid->addWidget(button, row, column + 1, Qt::AlignLeft);
        }
    }
    return button;
}

// Assigns the control's exit handler, so binding a control a second time replaces the first
// handler.
void bindExit(QWidget *control, NotifyEvent handler)
{
    controlEvents(control).onExit = std::move(handler);
}

// The keys of a code field (F3 above all), to its key handler.
template <class Handler>
void bindKeys(QWidget *control, Handler handler)
{
    // The key is passed on by value and the event's last argument is not used. Changing Key inside
    // one of the KeyDown handlers therefore has no effect on the key press itself.
    controlEvents(control).onKeyDown = [handler](QObject *sender, int key, Qt::KeyboardModifiers shift, bool &) {
        handler(sender, key, shift);
    };
}

} // namespace

// Binds what belongs to the always needed part of the header. The pages have binders of their own
// below, which take the controls as plain pointers.
void TF_DigitacaoPedidoDetalhe::bindDeliveryHandlers()
{
    // The section's, the sales team's and the return note's fields are
    // bound when their panels are built, before any other change waiting there.
    DBEdit9.whenBuilt([this](DBEdit &field) {
        bindExit(&field, [this](QObject *s) { DBEdit9Exit(s); });
        bindKeys(&field, [this](QObject *s, int k, Qt::KeyboardModifiers m) { DBEdit9KeyDown(s, k, m); });
    });
    dbEquipeVenda.whenBuilt([this](DBEdit &field) {
        bindExit(&field, [this](QObject *s) { dbEquipeVendaExit(s); });
        bindKeys(&field, [this](QObject *s, int k, Qt::KeyboardModifiers m) { dbEquipeVendaKeyDown(s, k, m); });
    });
    DBNotaDevolucao.whenBuilt([this](DBEdit &field) {
        bindExit(&field, [this](QObject *s) { DBNotaDevolucaoExit(s); });
        bindKeys(&field, [this](QObject *s, int k, Qt::KeyboardModifiers m) { DBNotaDevolucaoKeyDown(s, k, m); });
    });
    // Enter and exit work as a pair: entering removes the date when CheckBox1 is unticked, and
    // leaving records whether the order has one.
    controlEvents(AdrockDBDateTimeEdit1).onEnter = [this](QObject *s) { AdrockDBDateTimeEdit1Enter(s); };
    bindExit(AdrockDBDateTimeEdit1, [this](QObject *s) { AdrockDBDateTimeEdit1Exit(s); });
    // A lookup button that is not built yet is connected when its panel is built, so binding it
    // here does not force the panel into being.
    b_secao.whenBuilt([this](SpeedButton &button) {
        connectGuarded(&button, &QAbstractButton::clicked, this, [this] { b_secaoClick(b_secao); });
    });
    b_EquipeVenda.whenBuilt([this](SpeedButton &button) {
        connectGuarded(&button, &QAbstractButton::clicked, this, [this] { b_EquipeVendaClick(b_EquipeVenda); });
    });
    b_nota_dev.whenBuilt([this](SpeedButton &button) {
        connectGuarded(&button, &QAbstractButton::clicked, this, [this] { b_nota_devClick(b_nota_dev); });
    });
    // The date edit follows the box however it is ticked (the save's
    // delivery-date check ticks it by code and sends the focus to the edit);
    // a click of the user also refreshes the credit position.
    connectGuarded(CheckBox1, &QAbstractButton::toggled, this, [this] { HabilitaDataEntrega(); });
    // Connected to clicked, so the credit position is queried again on a user's click and not when
    // the save ticks the box by code.
    connectGuarded(CheckBox1, &QAbstractButton::clicked, this, [this] { CheckBox1Click(CheckBox1); });
}

void TF_DigitacaoPedidoDetalhe::bindDeliveryPageHandlers()
{
    // The button must exist before it is connected below and before a place box is clicked, as
    // escolheLocalEntrega enables or disables it.
    B_Local_Entrega = placeLookupButton(TbS_Local, check_outro);
    bindExit(DBLookupComboBox2, [this](QObject *s) { DBLookupComboBox2Exit(s); });
    bindExit(DBEdit12, [this](QObject *s) { DBEdit12Exit(s); });
    QCheckBox *principal = check_enderecoprincipal;
    QCheckBox *outro = check_outro;
    SpeedButton *local = B_Local_Entrega;
    DBLookupComboBox *locais = DBLookupComboBox2;
    QCheckBox *filhos = ckbDistribuirPedidoFilho;
    // The two place boxes use clicked, not toggled, because each handler changes the other box by
    // code; with toggled they would set each other off.
    connectGuarded(principal, &QAbstractButton::clicked, this, [this, principal] { check_enderecoprincipalClick(principal); });
    connectGuarded(outro, &QAbstractButton::clicked, this, [this, outro] { check_outroClick(outro); });
    connectGuarded(local, &QAbstractButton::clicked, this, [this, local] { B_Local_EntregaClick(local); });
    connectGuarded(locais, &DBLookupComboBox::keyValueChanged, this, [this, locais] { DBLookupComboBox2CloseUp(locais); });
    // Uses toggled, as the store-network box does, so that a tick set by code also shows or hides
    // the shared distribution tab.
    connectGuarded(filhos, &QCheckBox::toggled, this, [this, filhos] { ckbDistribuirPedidoFilhoClick(filhos); });
}

void TF_DigitacaoPedidoDetalhe::bindFreightHandlers()
{
    DBCheckBox *cobrar = chkCobrarFrete;
    // Also fires when tickFreightBox changes the tick, so the reaction is the same for the user's
    // click and for a modality that forbids charging.
    connectGuarded(cobrar, &QCheckBox::toggled, this, [this, cobrar] { cxDBCheckBox1PropertiesChange(cobrar); });
    DBLookupComboBox *modalidade = dblkModalidadeFrete;
    // Reacts to the choice itself, so the freight box is locked or unlocked as soon as another
    // modality is picked.
    connectGuarded(modalidade, &DBLookupComboBox::keyValueChanged, this,
                   [this, modalidade] { dblkModalidadeFreteCloseUp(modalidade); });
}

// Leaving the port field fetches its description, F3 there presses the button, and the button
// opens the search; the latter two end in the same DBEdit14Exit when a port is picked.
void TF_DigitacaoPedidoDetalhe::bindExportHandlers()
{
    bindExit(DBEdit14, [this](QObject *s) { DBEdit14Exit(s); });
    bindKeys(DBEdit14, [this](QObject *s, int k, Qt::KeyboardModifiers m) { DBEdit14KeyDown(s, k, m); });
    SpeedButton *porto = b_porto;
    connectGuarded(porto, &QAbstractButton::clicked, this, [this, porto] { b_portoClick(porto); });
}

// Binds the remittance page in the same pattern. The exit handler carries the check on the order's
// agent, so a typed client and a picked one are both tested by it.
void TF_DigitacaoPedidoDetalhe::bindRemittanceHandlers()
{
    bindExit(DBEdit15, [this](QObject *s) { DBEdit15Exit(s); });
    bindKeys(DBEdit15, [this](QObject *s, int k, Qt::KeyboardModifiers m) { DBEdit15KeyDown(s, k, m); });
    SpeedButton *lookup = SpeedButton4;
    connectGuarded(lookup, &QAbstractButton::clicked, this, [this, lookup] { SpeedButton4Click(lookup); });
}
