// The order header's fields on the detail: client, category, price table,
// payment condition and charge species, agent, the defaults the client
// brings, and the discounts tab with the ceilings the header save checks.

#include "U_DigitacaoPedidoDetalhe.h"

#include "OrderSeams.h"

#include "framework/C_PesquisaGlobal5.h"
#include "framework/FuncoesBanco.h"
#include "framework/HelperRoutines.h"
#include "platform/core/Errors.h"
#include "platform/core/Format.h"
#include "platform/core/Decimal.h"
#include "platform/db/Field.h"
#include "platform/db/Params.h"
#include "platform/db/KeptQuery.h"
#include "platform/db/Query.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/HandlerGuard.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SpeedButton.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>

#include <QLabel>

namespace {

// True in the two states where the dataset already takes field writes. The exit handlers test it
// before clearing dependent columns, so that leaving an emptied field on an order that is only
// being browsed changes nothing. Code that must write regardless calls edit() first when this
// returns false.
bool editingOrInserting(const Query &q)
{
    return q.state() == DatasetState::Edit || q.state() == DatasetState::Insert;
}

// A null column reads as a default Decimal, the same value Visualiza_Descontos uses as its zero. A
// ceiling or an imposed discount the database leaves null is therefore treated as 0 and never as
// "no limit".
Decimal decimalOf(const Query &q, const QString &column)
{
    const Field &field = q.fieldByName(column);
    return field.isNull() ? Decimal() : field.asDecimal();
}

int integerOf(const Query &q, const QString &column)
{
    return q.fieldByName(column).asInteger();
}

// The discounts' page is built when first shown: what is shown waits for it.
void showDiscount(bool visible, Deferred<QLabel> &caption, Deferred<DBEdit> &edit, Deferred<QLabel> &percent)
{
    caption.setVisibleWhenBuilt(visible);
    edit.setVisibleWhenBuilt(visible);
    percent.setVisibleWhenBuilt(visible);
}

// The discounts the header's agent, client, payment and category give.
const QStringList &discountLines()
{
    // The list is built on the first call and shared by reference from then on. The WHERE picks
    // the agent and the client separately, each by its own code, and ties only the state to the
    // client. No row comes back when either code is null or unknown, or when the client's uf has
    // no match in estado. The SUFRAMA rate is a max() over the category and the region of
    // destination, so a pair without any group gives null rather than dropping the row.
    static const QStringList lines = {
        QStringLiteral("select /*PRG#270*/ r.desconto_promocional, r.desconto_concedido, r.desconto_especial,"),
        QStringLiteral("       c.permitir_desconto_especial cliente_permite_especial,"),
        QStringLiteral("       kovra_ven.pkg_condicao_desconto.desconto_promocional(:codigo_empresa, :codigo_representante,"),
        QStringLiteral("           :codigo_cliente, :especie_cobranca, :condicao_pagamento) valor_desconto_promocional,"),
        QStringLiteral("       kovra_ven.pkg_condicao_desconto.desconto_promocional_ate(:codigo_empresa, :codigo_representante,"),
        QStringLiteral("           :codigo_cliente, :especie_cobranca, :condicao_pagamento) desconto_promocional_ate,"),
        QStringLiteral("       kovra_ven.pkg_condicao_desconto.desconto_especial(:codigo_empresa, :codigo_representante,"),
        QStringLiteral("           :codigo_cliente, :especie_cobranca, :condicao_pagamento) valor_desconto_especial,"),
        QStringLiteral("       kovra_ven.pkg_condicao_desconto.desconto_especial_ate(:codigo_empresa, :codigo_representante,"),
        QStringLiteral("           :codigo_cliente, :especie_cobranca, :condicao_pagamento) desconto_especial_ate,"),
        QStringLiteral("       kovra_ven.pkg_condicao_desconto.desconto_financeiro(:codigo_empresa, :codigo_representante,"),
        QStringLiteral("           :codigo_cliente, :especie_cobranca, :condicao_pagamento) desconto_financeiro,"),
        QStringLiteral("       kovra_ven.pkg_condicao_desconto.desconto_financeiro_ate(:codigo_empresa, :codigo_representante,"),
        QStringLiteral("           :codigo_cliente, :especie_cobranca, :condicao_pagamento) desconto_financeiro_ate,"),
        QStringLiteral("       c.suframa, c.data_validade_suframa,"),
        QStringLiteral("       (select max(g.desconto_suframa) from kovra_ven.item_grupo_icms g"),
        QStringLiteral("         where g.sequencial_categoria_pedido = :sequencial_categoria_Pedido"),
        QStringLiteral("           and g.destino = e.codigo_regiao_uf) aliquota_suframa"),
        QStringLiteral("  from kovra_fin.representante r, kovra_fin.cliente c, kovra_mat.estado e"),
        QStringLiteral(" where r.codigo_representante = :codigo_representante"),
        QStringLiteral("   and c.codigo_cliente = :codigo_cliente"),
        QStringLiteral("   and c.uf = e.uf"),
    };
    return lines;
}

} // namespace

// ---------------------------------------------------------------- discounts

// The discounts' statement, its values those of the header.
void TF_DigitacaoPedidoDetalhe::bindDescontos(Query &q)
{
    const Query &header = *MainTable;
    // The field's variant goes to the parameter unconverted, so an empty header column arrives as
    // null. Each name is bound once although the text repeats most of them, such as
    // :codigo_cliente, which stands in every package call and again in the WHERE. A placeholder
    // added to discountLines needs its own bind below.
    const auto bind = [&](const QString &param, const QString &column) {
        q.paramByName(param).setValue(header.fieldByName(column).value());
    };
    bind(QStringLiteral("codigo_representante"), QStringLiteral("CODIGO_REPRESENTANTE"));
    bind(QStringLiteral("codigo_cliente"), QStringLiteral("CODIGO_CLIENTE"));
    bind(QStringLiteral("codigo_empresa"), QStringLiteral("CODIGO_EMPRESA"));
    bind(QStringLiteral("especie_cobranca"), QStringLiteral("ID_ESPECIE_COBRANCA"));
    bind(QStringLiteral("condicao_pagamento"), QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO"));
    bind(QStringLiteral("sequencial_categoria_Pedido"), QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO"));
}

// Returns the statement bound but not opened, and the caller owns it. The values are those the
// header holds at this moment, so a later change of client or condition needs a new call. The
// double dereference goes through the unique_ptr and then through KeptQuery to the Query that
// bindDescontos expects.
std::unique_ptr<KeptQuery> TF_DigitacaoPedidoDetalhe::descontosQuery()
{
    auto q = std::make_unique<KeptQuery>(QStringLiteral("Data_Base"), discountLines());
    bindDescontos(**q);
    return q;
}

// Reads the terms for the header's current agent, client, species, condition and category, stores
// the three ceilings, and then decides for each discount whether it is shown, locked or written.
// The agent, client and payment exits all call it, sometimes twice in one pass. Repeating it is
// harmless because a column that already holds the value is not written again.
void TF_DigitacaoPedidoDetalhe::Visualiza_Descontos()
{
    Query &header = *MainTable;
    const std::unique_ptr<KeptQuery> descontos = descontosQuery();
    KeptQuery &q = *descontos;
    q->open();

    // 1. The ceilings; without agent or client row every one is 0.
    const bool row = !q->isEmpty();
    // Without a row these two helpers also make every right false and every imposed value zero,
    // and the SUFRAMA test fails too. Step 2 then hides the tab and returns before anything is
    // written to the header.
    const auto number = [&](const QString &column) { return row ? decimalOf(*q, column) : Decimal(); };
    const auto flag = [&](const QString &column) { return row ? integerOf(*q, column) : 0; };
    promocional_ate = number(QStringLiteral("DESCONTO_PROMOCIONAL_ATE"));
    especial_ate = number(QStringLiteral("DESCONTO_ESPECIAL_ATE"));
    financeiro_ate = number(QStringLiteral("DESCONTO_FINANCEIRO_ATE"));

    const Decimal zero;
    const Decimal valorPromocional = number(QStringLiteral("VALOR_DESCONTO_PROMOCIONAL"));
    const Decimal valorEspecial = number(QStringLiteral("VALOR_DESCONTO_ESPECIAL"));
    const Decimal valorFinanceiro = number(QStringLiteral("DESCONTO_FINANCEIRO"));
    const bool podePromocional = flag(QStringLiteral("DESCONTO_PROMOCIONAL")) == 1;
    const bool podeFinanceiro = flag(QStringLiteral("DESCONTO_CONCEDIDO")) == 1;
    const bool podeEspecial = flag(QStringLiteral("CLIENTE_PERMITE_ESPECIAL")) == 1 && flag(QStringLiteral("DESCONTO_ESPECIAL")) == 1;
    // The registration counts through its last day, whatever the hour of the order.
    const QDate validade = row ? q->fieldByName(QStringLiteral("DATA_VALIDADE_SUFRAMA")).asDateTime().date() : QDate();
    const QDate emissao = header.fieldByName(QStringLiteral("DATA_EMISSAO")).asDateTime().date();
    // Only the date parts are compared, so an order issued at 18:00 on the last day of validity
    // still qualifies and one issued the next morning does not. A missing registration number,
    // validity or issue date disqualifies the client, which is why both dates are tested before
    // the comparison.
    const bool suframaValido = row && !q->fieldByName(QStringLiteral("SUFRAMA")).isNull() && validade.isValid()
                               && emissao.isValid() && emissao <= validade;

    // 2. Nothing to grant: the tab goes and the header keeps its discounts.
    if (!podePromocional && valorPromocional <= zero && !podeFinanceiro && valorFinanceiro <= zero && !suframaValido
        && !podeEspecial) {
        setPageVisible(TabSheet1, false);
        return;
    }
    // 3.
    setPageVisible(TabSheet1, true);

    // A value is written only on an order not yet invoiced, and only when it
    // changes, so that showing an order never marks it as changed.
    const bool editavel = header.fieldByName(QStringLiteral("SITUACAO")).asString() != QLatin1String("F");
    const auto write = [&](const char *column, const Decimal &value) {
        if (!editavel)
            return;
        // A null column counts as different even from zero, so a discount the terms deny is stored
        // as an explicit 0. A column already at 0 is left alone and the dataset stays in its
        // present state.
        Field &field = header.fieldByName(QString::fromLatin1(column));
        if (!field.isNull() && field.asDecimal() == value)
            return;
        // The dataset enters edit mode only at the first value that really differs. Further writes
        // in the same pass find it already editing. Moving this call above the comparison would
        // put every displayed order into edit mode.
        if (!editingOrInserting(header))
            header.edit();
        field.setAsDecimal(value);
    };

    // 4. Promotional: SUFRAMA's rate, the agent's right, or nothing.
    if (suframaValido) {
        // A valid registration takes precedence over the agent's right, which is not consulted in
        // this branch. The field is shown so that the rate can be read, but locked so that it
        // cannot be typed over. A category and region without a rate give 0 here.
        showDiscount(true, Label14, DBEdit2, Label19);
        DBEdit2.setEnabledWhenBuilt(false);
        Label34.setVisibleWhenBuilt(true);
        write("DESCONTO_PROMOCIONAL", number(QStringLiteral("ALIQUOTA_SUFRAMA")));
    } else if (!podePromocional) {
        showDiscount(false, Label14, DBEdit2, Label19);
        write("DESCONTO_PROMOCIONAL", zero);
    } else {
        showDiscount(true, Label14, DBEdit2, Label19);
        // No value is written in this branch, so the discount already typed stays. The edit is
        // enabled explicitly because an earlier pass, with another client or condition, may have
        // left it locked.
        DBEdit2.setEnabledWhenBuilt(true);
    }
    // 5. A promotional discount the terms impose replaces any other.
    if (valorPromocional > zero) {
        // This must come after step 4. With a SUFRAMA rate of 7 and an imposed discount of 10, the
        // column first gets 7 and then 10, and ends at 10 with the field locked. In the other
        // order the rate would overwrite the imposed value.
        write("DESCONTO_PROMOCIONAL", valorPromocional);
        showDiscount(true, Label14, DBEdit2, Label19);
        DBEdit2.setEnabledWhenBuilt(false);
    }
    // 6, 7. Financial.
    if (!podeFinanceiro) {
        showDiscount(false, Label16, DBEdit8, Label22);
        write("DESCONTO_DUPLICATA", zero);
    } else {
        showDiscount(true, Label16, DBEdit8, Label22);
    }
    // The right to grant and the imposed value are independent. For an agent without the right and
    // an imposed value of 3, the lines above hide the field and write 0, and then this block
    // writes 3 and shows the field again, locked. The special discount below follows the same
    // pattern.
    if (valorFinanceiro > zero) {
        write("DESCONTO_DUPLICATA", valorFinanceiro);
        showDiscount(true, Label16, DBEdit8, Label22);
        DBEdit8.setEnabledWhenBuilt(false);
    }
    // 8, 9. Special: the agent may grant it and the client accepts it.
    if (!podeEspecial) {
        showDiscount(false, Label15, DBEdit7, Label21);
        write("DESCONTO_ESPECIAL", zero);
    } else {
        showDiscount(true, Label15, DBEdit7, Label21);
    }
    if (valorEspecial > zero) {
        write("DESCONTO_ESPECIAL", valorEspecial);
        showDiscount(true, Label15, DBEdit7, Label21);
        DBEdit7.setEnabledWhenBuilt(false);
    }
}

// ---------------------------------------------------------------- shared steps

namespace {

// The parameter of the order list's company parameters, 0 without a list.
int listParameter(const QString &column)
{
    OrderListSeam *list = CurrentOrderList::find();
    if (!list || !list->parameters().isActive())
        return 0;
    // The column is looked up with findField so that a parameter set lacking it reads as 0 instead
    // of failing. A missing list, a closed dataset and a missing column therefore all look the
    // same to the callers, as a switch that is off.
    const Field *field = list->parameters().findField(column);
    return field ? field->asInteger() : 0;
}

// The order list's company code (its Q_Empresa), as text for the statements
// that carry it; the header's company when no list is open.
QString listCompany(const Query &header)
{
    OrderListSeam *list = CurrentOrderList::find();
    // Both results pass through toLongLong, so the returned text holds only a whole number and may
    // be concatenated into SQL. A null company gives "0".
    if (list && list->company().isActive() && !list->company().isEmpty())
        return QString::number(list->company().fieldByName(QStringLiteral("CODIGO_EMPRESA")).value().toLongLong());
    return QString::number(header.fieldByName(QStringLiteral("CODIGO_EMPRESA")).value().toLongLong());
}

// A whole number written into a statement's text (0 when the value is none).
QString integerText(const QVariant &value)
{
    // Callers concatenate the result into SQL, so anything that is not a whole number must not get
    // through. " 42 " gives "42", while "12x", "42,5" and a null variant all give "0".
    bool ok = false;
    const qint64 number = value.toString().trimmed().toLongLong(&ok);
    return QString::number(ok ? number : 0);
}

// The categories linked to the order's agent (:REPRESENTANTE) or client
// (:CLIENTE): "Código", "Descrição", the link's "Padrão" and, unless shown to
// the user as they stand, CATEGORIA_DEFAULT; then the extra columns; tag goes
// after SELECT.
QString categoryLinks(bool ofAgent, const QString &extra, const QString &tag = QString(), bool shown = false)
{
    const QString table = ofAgent ? QStringLiteral("KOVRA_VEN.CATEGORIA_PEDIDO_REPRESENTANTE")
                                  : QStringLiteral("KOVRA_VEN.CATEGORIA_PEDIDO_CLIENTE");
    const QString key = ofAgent ? QStringLiteral("L.CODIGO_REPRESENTANTE = :REPRESENTANTE")
                                : QStringLiteral("L.CODIGO_CLIENTE = :CLIENTE");
    // All five markers are filled by one arg() call, so a percent sign inside an argument is not
    // taken for a marker. CATEGORIA_DEFAULT (%5) comes before the extra columns (%2). The text
    // ends inside the WHERE, which lets callers append further " AND ..." conditions directly.
    // With ofAgent true and extra ", 'R' TIPO", the columns are code, description, mark,
    // CATEGORIA_DEFAULT and TIPO, with :REPRESENTANTE left to be bound or replaced.
    return QStringLiteral("SELECT%1 CP.SEQUENCIAL_CATEGORIA_PEDIDO \"Código\", CP.DESCRICAO \"Descrição\", L.\"DEFAULT\" "
                          "\"Padrão\"%5%2 FROM KOVRA_VEN.CATEGORIA_PEDIDO CP, %3 L"
                          " WHERE CP.SEQUENCIAL_CATEGORIA_PEDIDO = L.SEQUENCIAL_CATEGORIA_PEDIDO AND %4")
        .arg(tag, extra, table, key, shown ? QString() : QStringLiteral(", CP.CATEGORIA_DEFAULT"));
}

// The letters a to z upper-cased; accented letters stay as they are.
QString upperCaseLetters(QString text)
{
    // "Descrição" becomes "DESCRIçãO", since ç and ã lie outside the tested range. The price table
    // lookup runs both a statement and the captions it refers to through this function, so the
    // quoted names still match as long as both sides use it.
    for (QChar &c : text)
        if (c >= u'a' && c <= u'z')
            c = c.toUpper();
    return text;
}

// The exception ends the calling handler on the spot, and the attribute tells the compiler that no
// return is needed after a call. Whatever the handler wrote to the header before the refusal stays
// there, so where a refusal sits among the writes matters.
[[noreturn]] void refuse(const QString &text, MessageIcon icon = MessageIcon::Warning)
{
    showMessage(text, QString(), icon);
    throw Abort();
}

} // namespace

namespace {

// The price table numbered by tabela (an SQL expression) accepts the payment
// condition condicao (another): a 'CA' table lists it, a 'CO' table prices
// it, a 'UN' table accepts every condition.
QString tabelaAceitaCondicao(const QString &condicao, const QString &tabela)
{
    // Returns a condition to place in a WHERE, not a whole statement. %1 and %2 occur several
    // times and each occurrence is replaced. The callers pass a bind name or a column name, never
    // a typed value, which keeps user input out of the text. A table number that matches no table
    // satisfies none of the three branches, so every condition is then rejected.
    return QStringLiteral("EXISTS (SELECT 1 FROM KOVRA_VEN.TABELA_PRECO_CONDICAO TC, KOVRA_VEN.TABELA_PRECO TP"
                          " WHERE TC.SEQUENCIAL_CONDICAO_PAGAMENTO = %1 AND TC.SEQUENCIAL_TABELA_PRECO = TP.SEQUENCIAL_TABELA_PRECO"
                          " AND TP.TIPO_PRECO = 'CA' AND TP.NUMERO_TABELA = %2"
                          " UNION SELECT 1 FROM KOVRA_VEN.ITEM_PRECO IP, KOVRA_VEN.TABELA_PRECO TP"
                          " WHERE IP.SEQUENCIAL_CONDICAO_PAGAMENTO = %1 AND IP.SEQUENCIAL_TABELA_PRECO = TP.SEQUENCIAL_TABELA_PRECO"
                          " AND TP.TIPO_PRECO = 'CO' AND TP.NUMERO_TABELA = %2"
                          " UNION SELECT 1 FROM KOVRA_VEN.TABELA_PRECO TP WHERE TP.TIPO_PRECO = 'UN' AND TP.NUMERO_TABELA = %2)")
        .arg(condicao, tabela);
}

// What the header shows beside a charge species: its minimum instalment, or
// "Não há" when the species checks none.
QString valorMinimoParcela(const QVariant &validaMinimo, const Decimal &valorMinimo)
{
    // The flag is compared as text, so a null or any value other than 1 counts as a species
    // without a minimum, whatever amount is stored beside it.
    if (validaMinimo.toString().trimmed() != QLatin1String("1"))
        return QStringLiteral("Não há");
    // Rounded exactly first; the double only lays out the digits.
    return formatDecimal(QStringLiteral(",0.00"), valorMinimo.rounded(2));
}

bool focusable(QWidget *control)
{
    // A null pointer counts as not focusable, so callers may pass a control without testing it
    // first.
    return control && control->isVisible() && control->isEnabled();
}

} // namespace

// The completion of a new order's header: with every field complete the
// first item is asked for; on the re-invoicing road the bulletin and
// composition entries are offered too.
void TF_DigitacaoPedidoDetalhe::cabecalhoCompleto()
{
    // Each exit handler calls this after setting its own flag, so whichever field is completed
    // last triggers the step and the order of typing does not matter. The state test keeps an
    // existing order that is being edited from asking for a first item again. A single false flag
    // is enough to stop it.
    if (MainTable->state() != DatasetState::Insert)
        return;
    if (!(Agente_OK && Cliente_OK && Categoria_OK && DataEntrega_OK && TabelaPreco_OK && CondicaoPagamento_OK
          && EspeciePagamento_OK && NotaDevolucao_Ok && QuantidadePrevista_OK))
        return;
    B_Adiciona->click();
    OrderListSeam *list = CurrentOrderList::find();
    if (list && list->origem() == QLatin1String("BO")) {
        gbAdicionaItensBO->show();
        IncluirProdutodoBoletimOcorrncia1->setVisible(true);
        IncluirProdutoComposio1->setVisible(true);
        // The re-invoicing entries are shown in both cases. For an order whose SITUACAO_PED is
        // "Faturado" the group's controls are passed on with false, so they are disabled rather
        // than hidden.
        const bool habilita = MainTable->fieldByName(QStringLiteral("SITUACAO_PED")).asString() != QLatin1String("Faturado");
        overControls(gbAdicionaItensBO, [habilita](QWidget *container) { HabilitaControles(container, habilita); });
    }
}

// The kind of the chosen price table: a quantity negotiated for the whole
// order (a mix) or per item, and the item columns of tables that vary by
// units sold.
void TF_DigitacaoPedidoDetalhe::tipoTabelaPreco(const QString &tipoQtdeNegociada, int variacaoUnidadeVendida)
{
    // At most one of the two modes is on, and both need a variation of exactly 1. ("P", 1) gives
    // the mix for the whole order, ("I", 1) the quantity per item, and ("P", 0) or ("I", 2)
    // neither. The two grid columns further down only need a variation above 0, so ("I", 2) still
    // shows them.
    vExibirQtdeNegociadaMixProduto = tipoQtdeNegociada == QLatin1String("P") && variacaoUnidadeVendida == 1;
    vQtdeNegociadaPorItem = tipoQtdeNegociada == QLatin1String("I") && variacaoUnidadeVendida == 1;
    // The order list keeps them for the item code and the dialogs.
    if (OrderListSeam *list = CurrentOrderList::find()) {
        list->setExibirQtdeNegociadaMixProduto(vExibirQtdeNegociadaMixProduto);
        list->setQtdeNegociadaPorItem(vQtdeNegociadaPorItem);
    }
    cxGridItens->columnByFieldName(QStringLiteral("QUANTIDADE_ITEM_FATOR"))->setVisible(variacaoUnidadeVendida > 0);
    cxGridItens->columnByFieldName(QStringLiteral("PRECO_MINIMO"))->setVisible(variacaoUnidadeVendida > 0);
}

// ---------------------------------------------------------------- price table

QString TF_DigitacaoPedidoDetalhe::alimentaSqlTabelaPreco(const QString &pTipo)
{
    // Builds the text of the price table list without running it. The verification query is
    // reopened for the header's current client and its result chooses between the client's own
    // tables and the agent's. B_TabelaPrecoClick looks at that same query after this call to learn
    // which of the two lists it received, so it must stay open.
    Query &header = *MainTable;
    Q_VerificaTabelaPrecoCliente->close();
    Q_VerificaTabelaPrecoCliente->paramByName(QStringLiteral("codigo_cliente"))
        .setValue(header.fieldByName(QStringLiteral("CODIGO_CLIENTE")).value());
    Q_VerificaTabelaPrecoCliente->open();
    // The upper-casing comes before the replacement because replace() is case sensitive and
    // searches for :CODIGO_CLIENTE in capitals. Quoted captions inside the text are changed along
    // with the keywords, so a caller that refers to them must change them in the same way.
    if (!Q_VerificaTabelaPrecoCliente->isEmpty()) {
        // The client's own tables, whatever their company or state; the
        // client's code is written into the text as a whole number.
        return upperCaseLetters(Q_VerificaTabelaPrecoCliente->sql().text()).replace(QStringLiteral(":CODIGO_CLIENTE"),
                            integerText(header.fieldByName(QStringLiteral("CODIGO_CLIENTE")).value()));
    }
    const QString columns = pTipo == QLatin1String("L")
                                ? QStringLiteral("SELECT /*PRG#270*/ T.DESCRICAO \"Descrição\", T.NUMERO_TABELA \"Número\"")
                                : QStringLiteral("SELECT T.DESCRICAO, T.NUMERO_TABELA, T.SEQUENCIAL_TABELA_PRECO, "
                                                 "T.VARIACAO_UNIDADE_VENDIDA, T.TIPO_QTDE_NEGOCIADA");
    // An order without an agent writes 0 here in place of the code. A table whose CANCELADO is
    // null is left out as well, because in SQL null <> 1 is not true.
    QString text = columns
                   + QStringLiteral(" FROM KOVRA_VEN.TABELA_PRECO T, KOVRA_VEN.TABELA_PRECO_REPRESENTANTE TR"
                                    " WHERE T.SEQUENCIAL_TABELA_PRECO = TR.SEQUENCIAL_TABELA_PRECO"
                                    " AND TR.CODIGO_REPRESENTANTE = ")
                   + integerText(header.fieldByName(QStringLiteral("CODIGO_REPRESENTANTE")).value())
                   + QStringLiteral(" AND T.CANCELADO <> 1");
    if (listParameter(QStringLiteral("TABELA_PRECO_DESCENTRALIZADA")) == 1)
        text += QStringLiteral(" AND T.CODIGO_EMPRESA = ") + listCompany(header);
    return text;
}

// Validates the typed table number and then brings everything that depends on it into the header.
// The block check and the ownership check both come before the first write, so a number refused by
// either leaves the description, the price type and the quantity mode as they were. TabelaPreco_OK
// is set at the very end, after both checks have passed.
void TF_DigitacaoPedidoDetalhe::DBEdit5Exit(QObject *)
{
    Query &header = *MainTable;
    Field &numero = header.fieldByName(QStringLiteral("NUMERO_TABELA"));
    // 1.
    if (DBEdit5->text().trimmed().isEmpty()) {
        if (editingOrInserting(header))
            header.fieldByName(QStringLiteral("DESCRICAO_TABELA_PRECO")).clear();
        return;
    }
    // 2.
    if (numero.isNull() || numero.asString().trimmed() == QLatin1String("0") || !RegistroAlterado(&header))
        return;
    const bool descentralizada = listParameter(QStringLiteral("TABELA_PRECO_DESCENTRALIZADA")) == 1;
    const QVariant empresa = header.fieldByName(QStringLiteral("CODIGO_EMPRESA")).value();

    // 3. A table whose latest occurrence is a block is refused.
    {
        Query bloqueio(QStringLiteral("Data_Base"));
        // Only the first row is read, so the newest occurrence alone decides, with the id breaking
        // ties on the same date. A table blocked once and given another situation later is
        // accepted, and so is a table without any occurrence.
        bloqueio.sql().setLines({
            QStringLiteral("SELECT /*PRG#270*/ O.SITUACAO"),
            QStringLiteral("  FROM KOVRA_VEN.OCORRENCIA_TABELA_PRECO O, KOVRA_VEN.TABELA_PRECO T"),
            QStringLiteral(" WHERE O.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO"),
            QStringLiteral("   AND T.NUMERO_TABELA = :NUMERO_TABELA"),
            QStringLiteral(" ORDER BY O.DATA DESC, O.ID_OCORRENCIA_TABELA_PRECO DESC"),
        });
        bloqueio.paramByName(QStringLiteral("NUMERO_TABELA")).setAsString(numero.asString());
        bloqueio.open();
        if (!bloqueio.isEmpty() && bloqueio.fieldByName(QStringLiteral("SITUACAO")).asString() == QLatin1String("B"))
            refuse(QStringLiteral("Não é possível realizar esta operação com uma Tabela Bloqueada!"));
    }

    // 4. The client's tables, or the agent's for a client without any.
    Query dono(QStringLiteral("Data_Base"));
    // The filter goes into both halves of the UNION, and its parameter is set further down under
    // the same flag, so the text and the bindings stay in step. Changing one without the other
    // would leave a parameter unbound or name one the text lacks.
    const QString empresaCondicao = descentralizada ? QStringLiteral("   AND T.CODIGO_EMPRESA = :CODIGO_EMPRESA") : QString();
    // NOT EXISTS keeps the two halves apart: a client with any table of its own can use only
    // those. If the client has tables 5 and 6 and its agent has 5 and 7, a typed 7 is refused,
    // because the first half is closed and the second does not list it. For a client without
    // tables the same 7 comes through the agent's half. Missing values become 'I' and 0, the
    // negotiated quantity per item and no variation.
    QStringList lines{
        QStringLiteral("SELECT /*PRG#270*/ T.NUMERO_TABELA, T.TIPO_PRECO, NVL(T.TIPO_QTDE_NEGOCIADA, 'I') TIPO_QTDE_NEGOCIADA,"),
        QStringLiteral("       NVL(T.VARIACAO_UNIDADE_VENDIDA, 0) VARIACAO_UNIDADE_VENDIDA"),
        QStringLiteral("  FROM KOVRA_VEN.TABELA_PRECO T, KOVRA_VEN.TABELA_PRECO_REPRESENTANTE TR"),
        QStringLiteral(" WHERE T.SEQUENCIAL_TABELA_PRECO = TR.SEQUENCIAL_TABELA_PRECO"),
        QStringLiteral("   AND T.NUMERO_TABELA = :NUMERO_TABELA"),
        QStringLiteral("   AND TR.CODIGO_REPRESENTANTE = :REPRESENTANTE"),
        QStringLiteral("   AND NOT EXISTS (SELECT 1 FROM KOVRA_FIN.CLIENTE_TABELA_PRECO C WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE)"),
    };
    if (descentralizada)
        lines << empresaCondicao;
    lines << QStringLiteral("UNION ALL")
          << QStringLiteral("SELECT T.NUMERO_TABELA, T.TIPO_PRECO, NVL(T.TIPO_QTDE_NEGOCIADA, 'I') TIPO_QTDE_NEGOCIADA,")
          << QStringLiteral("       NVL(T.VARIACAO_UNIDADE_VENDIDA, 0) VARIACAO_UNIDADE_VENDIDA")
          << QStringLiteral("  FROM KOVRA_VEN.TABELA_PRECO T, KOVRA_FIN.CLIENTE_TABELA_PRECO CLT")
          << QStringLiteral(" WHERE T.SEQUENCIAL_TABELA_PRECO = CLT.SEQUENCIAL_TABELA_PRECO")
          << QStringLiteral("   AND T.NUMERO_TABELA = :NUMERO_TABELA")
          << QStringLiteral("   AND CLT.CODIGO_CLIENTE = :CODIGO_CLIENTE");
    if (descentralizada)
        lines << empresaCondicao;
    dono.sql().setLines(lines);
    dono.paramByName(QStringLiteral("NUMERO_TABELA")).setAsString(numero.asString());
    dono.paramByName(QStringLiteral("REPRESENTANTE")).setValue(header.fieldByName(QStringLiteral("CODIGO_REPRESENTANTE")).value());
    dono.paramByName(QStringLiteral("CODIGO_CLIENTE")).setValue(header.fieldByName(QStringLiteral("CODIGO_CLIENTE")).value());
    if (descentralizada)
        dono.paramByName(QStringLiteral("CODIGO_EMPRESA")).setValue(empresa);
    dono.open();
    if (dono.isEmpty())
        refuse(QStringLiteral("Essa Tabela de Preço não pertence ao Cliente ou ao Representante!"));
    // Not const, because for country 5860 both values are read again from the table of the current
    // company and replace these. The header columns are therefore written only after that second
    // reading.
    QString tipoQtde = dono.fieldByName(QStringLiteral("TIPO_QTDE_NEGOCIADA")).asString();
    QVariant variacao = dono.fieldByName(QStringLiteral("VARIACAO_UNIDADE_VENDIDA")).value();
    tipoTabelaPreco(tipoQtde, variacao.toInt());
    header.fieldByName(QStringLiteral("TIPO_PRECO")).setValue(dono.fieldByName(QStringLiteral("TIPO_PRECO")).value());

    // 5. Description, and for country 5860 the currency index of the table.
    const bool pais5860 = ConfigKovra(QStringLiteral("CODIGO_PAIS_EMPRESA")).toInt() == 5860;
    const QString companyCondition = QStringLiteral("CODIGO_EMPRESA = ") + listCompany(header);
    // The lookup by number is limited to one company when tables are kept per company or for
    // country 5860. Otherwise the number alone identifies the table. The text written here is the
    // base to which the currency index may be appended below.
    header.fieldByName(QStringLiteral("DESCRICAO_TABELA_PRECO"))
        .setValue(BuscaValor(QStringLiteral("KOVRA_VEN.TABELA_PRECO"), QStringLiteral("DESCRICAO"),
                             QStringLiteral("NUMERO_TABELA"), (descentralizada || pais5860) ? companyCondition : QString(),
                             numero.asString())
                      .toString());
    if (pais5860) {
        Query indice(QStringLiteral("Data_Base"));
        indice.sql().setLines({
            QStringLiteral("SELECT I.DESCRICAO, I.CODIGO_INDICE, NVL(P.TIPO_QTDE_NEGOCIADA, 'I') TIPO_QTDE_NEGOCIADA,"),
            QStringLiteral("       NVL(P.VARIACAO_UNIDADE_VENDIDA, 0) VARIACAO_UNIDADE_VENDIDA"),
            QStringLiteral("  FROM KOVRA_VEN.TABELA_PRECO P, KOVRA_FIN.INDICE I"),
            QStringLiteral(" WHERE P.NUMERO_TABELA = :NUMERO_TABELA"),
            QStringLiteral("   AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA"),
            QStringLiteral("   AND P.CODIGO_INDICE = I.CODIGO_INDICE"),
        });
        indice.paramByName(QStringLiteral("NUMERO_TABELA")).setAsString(numero.asString());
        indice.paramByName(QStringLiteral("CODIGO_EMPRESA")).setAsString(listCompany(header));
        indice.open();
        const bool row = !indice.isEmpty();
        // An index code of 0 means that the table has no index in this company. It is assigned on
        // both outcomes, so the index of a previously chosen table cannot remain.
        CodigoIndiceTabelaPreco = row ? indice.fieldByName(QStringLiteral("CODIGO_INDICE")).value().toLongLong() : 0;
        if (row) {
            Field &descricao = header.fieldByName(QStringLiteral("DESCRICAO_TABELA_PRECO"));
            descricao.setAsString(descricao.asString() + QStringLiteral(" - ")
                                  + indice.fieldByName(QStringLiteral("DESCRICAO")).asString());
        }
        // Without a row the quantity type becomes empty and the variation null. tipoTabelaPreco
        // then receives 0, turns both quantity modes off and hides the two grid columns, undoing
        // what the first call a few lines above had set.
        tipoQtde = row ? indice.fieldByName(QStringLiteral("TIPO_QTDE_NEGOCIADA")).asString() : QString();
        variacao = row ? indice.fieldByName(QStringLiteral("VARIACAO_UNIDADE_VENDIDA")).value() : QVariant();
        tipoTabelaPreco(tipoQtde, variacao.toInt());
    }
    header.fieldByName(QStringLiteral("VARIACAO_UNIDADE_VENDIDA")).setValue(variacao);
    // An empty type is stored as null rather than as a blank text, matching the null variation
    // written just before it when no index row was found.
    header.fieldByName(QStringLiteral("TIPO_QTDE_NEGOCIADA")).setValue(tipoQtde.isEmpty() ? QVariant() : QVariant(tipoQtde));

    // 6.
    TabelaPreco_OK = true;
    // By now the header holds everything the table decides. This matters because
    // cabecalhoCompleto, called next, may click the button that adds the first item.
    AtualizaPainelMixFechamento();
    cabecalhoCompleto();
}

// ---------------------------------------------------------------- category

// The categories the order may take, by the company's filter: the agent's
// (0), the client's (1), or both (2 the agent's first, 3 the client's first),
// active ones only. With categoria set, only that category (the allowance
// check of the exit); otherwise the lookup's list. Empty for another filter.
QStringList TF_DigitacaoPedidoDetalhe::categoriasPermitidas(bool umaCategoria) const
{
    // The placeholders differ by filter: 0 leaves only :REPRESENTANTE in the text, 1 only
    // :CLIENTE, and 2 and 3 both. :PEDIDO is there only when a single category is asked for.
    // Callers have to look for each parameter instead of assuming that it exists.
    const QString one = umaCategoria ? QStringLiteral(" AND CP.SEQUENCIAL_CATEGORIA_PEDIDO = :PEDIDO") : QString();
    const QString extra = QStringLiteral(", CP.FATURAMENTO_PRODUTO_FALTA");
    const QString tag = QStringLiteral(" /*PRG#270*/");
    switch (vFiltroCategoriaVenda) {
    case 0: return {categoryLinks(true, extra, tag) + QStringLiteral(" AND CP.ATIVA = 1") + one};
    case 1: return {categoryLinks(false, extra, tag) + QStringLiteral(" AND CP.ATIVA = 1") + one};
    case 2:
    case 3:
        // The TIPO letter does the ordering: 'R' sorts after 'C', so DESC puts the agent's links
        // first for filter 2 and ASC the client's first for filter 3. Because TIPO is part of the
        // row, a category linked to both the agent and the client survives the DISTINCT as two
        // rows. The condition for a single category is repeated in each half.
        return {QStringLiteral("SELECT DISTINCT /*PRG#270*/ X.* FROM ("),
                categoryLinks(true, extra + QStringLiteral(", 'R' TIPO")) + QStringLiteral(" AND CP.ATIVA = 1") + one,
                QStringLiteral("UNION ALL"),
                categoryLinks(false, extra + QStringLiteral(", 'C' TIPO")) + QStringLiteral(" AND CP.ATIVA = 1") + one,
                QStringLiteral(") X ORDER BY X.TIPO %1, X.\"Padrão\" DESC").arg(vFiltroCategoriaVenda == 2 ? "DESC" : "ASC")};
    default: return {};
    }
}

// A refusal comes late here. When step 8 throws, the tabs, the description, the credit position
// and the return note panel already follow the rejected category. Categoria_OK is false by then,
// which keeps cabecalhoCompleto from moving on to the items.
void TF_DigitacaoPedidoDetalhe::DBEdit3Exit(QObject *)
{
    Query &header = *MainTable;
    Field &categoria = header.fieldByName(QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO"));
    // 1.
    if (DBEdit3->text().trimmed().isEmpty()) {
        if (editingOrInserting(header))
            header.fieldByName(QStringLiteral("DESCRICAO_CATEGORIA")).clear();
        return;
    }
    if (!categoria.isNull() && categoria.value().toLongLong() != 0 && RegistroAlterado(&header)) {
        // 3. The export and remittance tabs.
        ConfiguraAbasCategoria();
        // 4.
        header.fieldByName(QStringLiteral("DESCRICAO_CATEGORIA"))
            .setAsString(BuscaValor(QStringLiteral("KOVRA_VEN.CATEGORIA_PEDIDO"), QStringLiteral("DESCRICAO"),
                                    QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO"), QStringLiteral("ativa = 1"),
                                    categoria.value())
                             .toString());
        // 5. The category must be one the agent or the client may order in.
        const QStringList lines = categoriasPermitidas(true);
        // The list is empty only for a filter outside 0 to 3. That is a matter of configuration
        // and not of what the user typed, so it is raised as an Error naming the value, and not
        // through refuse.
        if (lines.isEmpty())
            throw Error(QStringLiteral("Filtro de categoria da empresa inválido: %1.").arg(vFiltroCategoriaVenda));
        Query permitida(QStringLiteral("Data_Base"));
        permitida.sql().setLines(lines);
        // findParam is used because, depending on the filter, the text may lack either name. With
        // filter 0 there is no :CLIENTE and with filter 1 no :REPRESENTANTE.
        if (Param *p = permitida.params().findParam(QStringLiteral("REPRESENTANTE")))
            p->setValue(header.fieldByName(QStringLiteral("CODIGO_REPRESENTANTE")).value());
        if (Param *p = permitida.params().findParam(QStringLiteral("CLIENTE")))
            p->setValue(header.fieldByName(QStringLiteral("CODIGO_CLIENTE")).value());
        permitida.paramByName(QStringLiteral("PEDIDO")).setValue(categoria.value());
        permitida.open();
        Categoria_OK = !permitida.isEmpty();
        // 6. The credit position: the tolerance follows the category.
        AtualizaSituacaoCliente();
        // 7. A category that invoices missing goods needs the return note.
        if (permitida.isEmpty() || permitida.fieldByName(QStringLiteral("FATURAMENTO_PRODUTO_FALTA")).asInteger() != 1) {
            // A note entered under the previous category is dropped, and the null test avoids
            // touching the record when there is none. The requirement is then marked as met. In
            // the opposite branch NotaDevolucao_Ok becomes false and holds back cabecalhoCompleto
            // until it is set again.
            if (!header.fieldByName(QStringLiteral("NOTA_DEVOLUCAO")).isNull())
                header.fieldByName(QStringLiteral("NOTA_DEVOLUCAO")).clear();
            pnlNotaDevolucao->hide();
            NotaDevolucao_Ok = true;
        } else {
            pnlNotaDevolucao->show();
            NotaDevolucao_Ok = false;
        }
        // 8.
        if (!Categoria_OK)
            refuse(QStringLiteral("Categoria não localizada! Verifique se a Categoria pertence a este Cliente ou "
                                  "Representante, ou se está ativa!"));
        // 9.
        Q_Categoria->close();
        Q_Categoria->paramByName(QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO")).setValue(categoria.value());
        Q_Categoria->open();
        // 10.
        gbConsultaSefaz->setVisible(ativaConsultaSEFAZ(categoria.value().toLongLong()));
        // 11.
        cabecalhoCompleto();
    }
    // 12.
    ConfiguraNumeroNotaReservado();
    // From step 12 on the code lies outside the block above, so it also runs when the category is
    // null or 0. An emptied field has returned before this point, and a refused category has left
    // by exception.
    AjustaAlturaCabecalho();
    // 13. The company chooses the species: its default for the new category.
    if (listParameter(QStringLiteral("BUSCA_ESPECIE_COBRANCA_VENDA")) == 1 && RegistroAlterado(&header)) {
        // Null columns travel as 0, so an order that has no payment condition yet asks with
        // condition 0. The edit becomes read-only and its button is disabled afterwards because in
        // this mode the species is the company's choice and not the user's.
        const qint64 especie = buscaEspecieCobrancaPadrao(
            header.fieldByName(QStringLiteral("CODIGO_EMPRESA")).value().toLongLong(),
            header.fieldByName(QStringLiteral("CODIGO_CLIENTE")).value().toLongLong(), categoria.value().toLongLong(),
            header.fieldByName(QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO")).value().toLongLong());
        header.fieldByName(QStringLiteral("ID_ESPECIE_COBRANCA")).setValue(especie);
        header.fieldByName(QStringLiteral("DESCRICAO_ESPECIE_COBRANCA"))
            .setAsString(BuscaValor(QStringLiteral("KOVRA_FIN.ESPECIE_COBRANCA"), QStringLiteral("DESCRICAO"),
                                    QStringLiteral("ID_ESPECIE_COBRANCA"), QString(), especie)
                             .toString());
        DBEdit11->setReadOnly(true);
        B_EspeciePagamento->setEnabled(false);
    }
}

void TF_DigitacaoPedidoDetalhe::Q_CategoriaAfterOpen(Query &DataSet)
{
    // Both settings are computed again at each opening, and an empty result puts them back to 0
    // and false, so nothing from the previous category survives. The auxiliary quantity is read
    // only under METODO_M and is 0 under any other calculation method.
    const bool row = !DataSet.isEmpty();
    const bool metodoM = ConfigKovra(QStringLiteral("CALCULO_FATURAMENTO")).toString() == QLatin1String("METODO_M");
    vExigeInfQtdeAuxiliar = row && metodoM ? DataSet.fieldByName(QStringLiteral("INFORMAR_QTDE_AUX_MOV_ESTOQUE")).asInteger() : 0;
    vValidarCotaEstoqueComercial = row && DataSet.fieldByName(QStringLiteral("UTILIZA_COTA_ESTOQUE")).asInteger() == 1;
    ExibePainelPedidoFilho();
}

// ---------------------------------------------------------------- agent

void TF_DigitacaoPedidoDetalhe::DBEdit1Exit(QObject *)
{
    Query &header = *MainTable;
    const QVariant entidade = header.fieldByName(QStringLiteral("CODIGO_ENTIDADE_REPRESENTANTE")).value();
    const bool informado = !entidade.isNull() && entidade.toLongLong() != 0;
    // The scope checks need an agent code, a changed record and sair not set. Loading the agent's
    // data in step 3 depends on the code alone, so it also runs when the checks were skipped.
    const bool verifica = informado && RegistroAlterado(&header) && !sair;
    const QVariant regiao = header.fieldByName(QStringLiteral("SEQUENCIAL_REGIAO_VENDA")).value();
    // Null and 0 both mean that no region was chosen. The check then accepts the agent through any
    // region that qualifies, instead of comparing with region 0.
    const bool comRegiao = !regiao.isNull() && regiao.toLongLong() != 0;
    const QString equipe = header.fieldByName(QStringLiteral("CODIGO_EQUIPE_VENDA")).asString().trimmed();
    const bool comEquipe = !equipe.isEmpty() && equipe != QLatin1String("0");

    // 1. Scope by sales region: the agent works in a region the user may see.
    if (verifica && vFiltro_digitacao_pedido == QLatin1String("R")) {
        OrderListSeam *list = CurrentOrderList::find();
        // The wider view needs an open rights dataset with a row and a nonzero VISUALIZAR_PEDIDOS.
        // With no order list open, or no rights row, the user is held to the regions assigned to
        // them.
        const bool todas = list && list->userRights().isActive() && !list->userRights().isEmpty()
                           && list->userRights().fieldByName(QStringLiteral("VISUALIZAR_PEDIDOS")).asInteger() != 0;
        QStringList lines{
            QStringLiteral("SELECT /*PRG#270*/ R.CODIGO_REPRESENTANTE"),
            QStringLiteral("  FROM KOVRA_FIN.REPRESENTANTE R, KOVRA_VEN.ENTIDADE E, KOVRA_FIN.REGIAO_REPRESENTANTE RR,"),
            QStringLiteral("       KOVRA_FIN.REGIAO_USUARIO RU"),
            QStringLiteral(" WHERE R.ID_ENTIDADE = E.ID_ENTIDADE"),
            QStringLiteral("   AND RR.CODIGO_REPRESENTANTE = R.CODIGO_REPRESENTANTE"),
            QStringLiteral("   AND RU.SEQUENCIAL_REGIAO_VENDA = RR.SEQUENCIAL_REGIAO_VENDA"),
            QStringLiteral("   AND E.CODIGO_ENTIDADE = :CODIGO_ENTIDADE_REPRESENTANTE"),
        };
        if (comRegiao)
            lines << QStringLiteral("   AND RU.SEQUENCIAL_REGIAO_VENDA = :SEQUENCIAL_REGIAO_VENDA");
        // USER is the name of the database session, so the result depends on the login and no
        // parameter carries it. The line is left out for a user who may see all orders, for whom a
        // region assigned to any user is enough.
        if (!todas)
            lines << QStringLiteral("   AND RU.USUARIO = USER");
        Query q(QStringLiteral("Data_Base"));
        q.sql().setLines(lines);
        q.paramByName(QStringLiteral("CODIGO_ENTIDADE_REPRESENTANTE")).setValue(entidade);
        if (comRegiao)
            q.paramByName(QStringLiteral("SEQUENCIAL_REGIAO_VENDA")).setValue(regiao);
        q.open();
        if (q.isEmpty()) {
            if (!comRegiao)
                refuse(QStringLiteral("Este representante não está relacionado com pelo menos uma região de venda ou "
                                      "\rnão há permissões nas regiões de venda para o usuário ! "));
            refuse(todas ? QStringLiteral("Este representante não está relacionado com a região de venda ou \rnão há "
                                          "permissões na região de venda para o usuário ! ")
                         : QStringLiteral("Este representante não está relacionado com pelo a região de venda ou \rnão "
                                          "há permissões nas região de venda para o usuário ! "));
        }
    }
    // 2. Scope by sales team: the agent is a member of one of the user's teams
    // (the typed team's, when there is one; its code is bound, never written
    // into the statement).
    if (verifica && vFiltro_digitacao_pedido == QLatin1String("E")) {
        // The agent and the user must meet in the same team: both membership tables are tied to
        // one EQP row. If the agent belongs to team A and the user to team B, nothing is found
        // even though each has a team. With a typed team code that shared team must also be the
        // typed one.
        QStringList lines{
            QStringLiteral("SELECT /*PRG#270*/ R.CODIGO_REPRESENTANTE, R.RAZAO_SOCIAL, R.NOME_FANTASIA"),
            QStringLiteral("  FROM KOVRA_VEN.ENTIDADE E, KOVRA_FIN.REPRESENTANTE R, KOVRA_VEN.EQUIPE_VENDA_MEMBRO EQP_MEMBRO,"),
            QStringLiteral("       KOVRA_VEN.EQUIPE_VENDA_USUARIO EQP_USUARIO, KOVRA_VEN.EQUIPE_VENDA EQP"),
            QStringLiteral(" WHERE R.ID_ENTIDADE = E.ID_ENTIDADE"),
            QStringLiteral("   AND EQP_MEMBRO.CODIGO_REPRESENTANTE = R.CODIGO_REPRESENTANTE"),
            QStringLiteral("   AND EQP_MEMBRO.ID_EQUIPE_VENDA = EQP.ID_EQUIPE_VENDA"),
            QStringLiteral("   AND EQP_USUARIO.ID_EQUIPE_VENDA = EQP.ID_EQUIPE_VENDA"),
            QStringLiteral("   AND E.CODIGO_ENTIDADE = :CODIGO_ENTIDADE_REPRESENTANTE"),
            QStringLiteral("   AND EQP_USUARIO.USERNAME = USER"),
        };
        if (comEquipe)
            lines << QStringLiteral("   AND EQP.CODIGO_EQUIPE_VENDA = :CODIGO_EQUIPE_VENDA");
        Query q(QStringLiteral("Data_Base"));
        q.sql().setLines(lines);
        q.paramByName(QStringLiteral("CODIGO_ENTIDADE_REPRESENTANTE")).setValue(entidade);
        if (comEquipe)
            q.paramByName(QStringLiteral("CODIGO_EQUIPE_VENDA")).setAsString(equipe);
        q.open();
        if (q.isEmpty())
            refuse(QStringLiteral("Este representante não existe ou não está relacionado\rcom a Equipe de Venda informada !"));
    }
    // 3. The agent's code, name and order form.
    if (informado) {
        // The keys are found in a chain: the typed entity code gives ID_ENTIDADE, that gives the
        // agent's code, and the agent's code gives the order form. Q_Entidade is shared with the
        // client's exit, which loads the client's entity into it, so its row belongs to whichever
        // of the two fields was handled last.
        Q_Entidade->close();
        Q_Entidade->paramByName(QStringLiteral("CODIGO_ENTIDADE")).setValue(entidade);
        Q_Entidade->open();
        // An unknown entity code gives a null id, which is passed to the lookups below in place of
        // a value left over from an earlier agent.
        const QVariant idEntidade = Q_Entidade->isEmpty() ? QVariant() : Q_Entidade->fieldByName(QStringLiteral("ID_ENTIDADE")).value();
        const QVariant codigo = BuscaValor(QStringLiteral("KOVRA_FIN.REPRESENTANTE"), QStringLiteral("CODIGO_REPRESENTANTE"),
                                           QStringLiteral("ID_ENTIDADE"), QString(), idEntidade);
        header.fieldByName(QStringLiteral("CODIGO_REPRESENTANTE")).setValue(codigo);
        header.fieldByName(QStringLiteral("NOME_FANTASIA_REPRESENTANTE"))
            .setAsString(BuscaValor(QStringLiteral("KOVRA_VEN.ENTIDADE"), QStringLiteral("FANTASIA"),
                                    QStringLiteral("ID_ENTIDADE"), QString(), idEntidade)
                             .toString());
        header.fieldByName(QStringLiteral("FORMA_PEDIDO"))
            .setAsString(BuscaValor(QStringLiteral("KOVRA_FIN.REPRESENTANTE"), QStringLiteral("VENDA_PADRAO"),
                                    QStringLiteral("CODIGO_REPRESENTANTE"), QString(), codigo)
                             .toString());
        equipeUnicaDoRepresentante();
    } else {
        for (const char *column : {"CODIGO_REPRESENTANTE", "NOME_FANTASIA_REPRESENTANTE", "FORMA_PEDIDO"})
            header.fieldByName(QString::fromLatin1(column)).clear();
    }
    // 4.
    Visualiza_Descontos();
    // 5. An agent whose entity is inactive is refused after its data were written.
    Agente_OK = Q_Entidade->isActive() && !Q_Entidade->isEmpty();
    if (Agente_OK && EntidadeAtiva(Q_Entidade->fieldByName(QStringLiteral("ID_ENTIDADE")).asFloat()) == 0)
        refuse(QStringLiteral("Atenção! Esse Agente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "),
               MessageIcon::Error);
}

// ---------------------------------------------------------------- client

void TF_DigitacaoPedidoDetalhe::DBEdit4Enter(QObject *)
{
    // Keeps the client's code as it was on entry, with 0 for none. DBEdit4Exit compares it with
    // the code on leaving to decide whether the order's sales region may be kept and whether the
    // freight modality must be loaded again.
    vcodClienteAntigo = MainTable->fieldByName(QStringLiteral("CODIGO_ENTIDADE_CLIENTE")).value().toLongLong();
}

// The client's link to the order's agent, by the company's scope: with scope
// "R", in the order's region (the same client as on entering the field) or in
// one of the agent's regions.
bool TF_DigitacaoPedidoDetalhe::clienteDoAgente(bool naRegiaoDoPedido)
{
    // Answers whether the typed client has a link to the order's agent that is not marked as
    // excluded; a link with either an exclusion date or an exclusion user does not count. The
    // argument matters only under scope "R". Under any other scope no region condition is added,
    // and true and false give the same result.
    Query &header = *MainTable;
    QStringList lines{
        QStringLiteral("SELECT /*PRG#270*/ C.CODIGO_CLIENTE"),
        QStringLiteral("  FROM KOVRA_FIN.CLIENTE_REPRESENTANTE CR, KOVRA_FIN.CLIENTE C, KOVRA_VEN.ENTIDADE E"),
        QStringLiteral(" WHERE CR.CODIGO_CLIENTE = C.CODIGO_CLIENTE"),
        QStringLiteral("   AND C.ID_ENTIDADE = E.ID_ENTIDADE"),
        QStringLiteral("   AND CR.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE"),
        QStringLiteral("   AND E.CODIGO_ENTIDADE = :CODIGO_ENTIDADE"),
        QStringLiteral("   AND CR.DATA_EXCLUSAO IS NULL AND CR.USUARIO_EXCLUSAO IS NULL"),
    };
    const bool porRegiao = vFiltro_digitacao_pedido == QLatin1String("R");
    if (porRegiao && naRegiaoDoPedido)
        lines << QStringLiteral("   AND C.SEQUENCIAL_REGIAO_VENDA = :SEQUENCIAL_REGIAO_VENDA");
    else if (porRegiao)
        lines << QStringLiteral("   AND C.SEQUENCIAL_REGIAO_VENDA IN (SELECT NUMERO FROM KOVRA.CLAUSULA_IN WHERE CHAVE = 2)");
    // The region list has to be in place before the main query runs, because its IN reads the rows
    // stored under key 2. Clearing comes first since B_ClienteClick fills the same key, and
    // regions left from another agent would let that agent's clients through.
    if (porRegiao && !naRegiaoDoPedido) {
        // The agent's regions, 0 alone for an agent without any.
        LimpaClausulaIn(2);
        Query regioes(QStringLiteral("Data_Base"));
        regioes.sql().setLines({QStringLiteral("SELECT DISTINCT SEQUENCIAL_REGIAO_VENDA FROM KOVRA_FIN.REGIAO_REPRESENTANTE"),
                                QStringLiteral(" WHERE CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE")});
        regioes.paramByName(QStringLiteral("CODIGO_REPRESENTANTE"))
            .setValue(header.fieldByName(QStringLiteral("CODIGO_REPRESENTANTE")).value());
        regioes.open();
        if (regioes.isEmpty())
            InsereClausulaIn(2, qint64(0));
        for (regioes.first(); !regioes.eof(); regioes.next())
            InsereClausulaIn(2, regioes.field(0).value());
    }
    Query q(QStringLiteral("Data_Base"));
    q.sql().setLines(lines);
    q.paramByName(QStringLiteral("CODIGO_REPRESENTANTE")).setValue(header.fieldByName(QStringLiteral("CODIGO_REPRESENTANTE")).value());
    q.paramByName(QStringLiteral("CODIGO_ENTIDADE")).setValue(header.fieldByName(QStringLiteral("CODIGO_ENTIDADE_CLIENTE")).value());
    if (porRegiao && naRegiaoDoPedido)
        q.paramByName(QStringLiteral("SEQUENCIAL_REGIAO_VENDA"))
            .setValue(header.fieldByName(QStringLiteral("SEQUENCIAL_REGIAO_VENDA")).value());
    q.open();
    return !q.isEmpty();
}

// Takes the client from code to complete header: existence, link to the agent, client data,
// region, proposed defaults, and then credit position and focus. Most of it runs only on a changed
// record that has an agent. Steps 15 to 18 run on every exit where the field is not empty. Each
// refusal leaves by exception, so later steps may rely on the earlier checks.
void TF_DigitacaoPedidoDetalhe::DBEdit4Exit(QObject *)
{
    Query &header = *MainTable;
    const auto column = [&header](const char *name) -> Field & { return header.fieldByName(QString::fromLatin1(name)); };
    // 1. An emptied client empties the client's columns and nothing else.
    if (DBEdit4->text().trimmed().isEmpty()) {
        if (editingOrInserting(header)) {
            column("CODIGO_CLIENTE").clear();
            column("NOME_CLIENTE").clear();
            // The column is looked up with findField because the header's query may lack it. When
            // it is present it gets 0 and not null, unlike the client's code and name.
            if (header.findField(QStringLiteral("ID_ENTIDADE_CLIENTE")))
                column("ID_ENTIDADE_CLIENTE").setValue(qint64(0));
            vUf_Cliente.clear();
        }
        return;
    }
    // Both flags are taken before step 2. If VerificaRegiaoAgenteCliente finds the single agent
    // there, it sets the agent and calls this handler again, and that inner run does the work for
    // agent and client. This outer run still has comAgente false and skips that block, so the
    // defaults are not proposed twice.
    const bool comAgente = !column("CODIGO_ENTIDADE_REPRESENTANTE").isNull();
    const bool comCliente = !column("CODIGO_ENTIDADE_CLIENTE").isNull();
    // A code no client has is said to be unknown, rather than refused as
    // another agent's client or as a client without a region.
    if (comCliente && RegistroAlterado(&header)) {
        Query cliente(QStringLiteral("Data_Base"));
        cliente.sql().setLines({QStringLiteral("SELECT /*PRG#270*/ 1 FROM KOVRA_FIN.CLIENTE C, KOVRA_VEN.ENTIDADE E"),
                                QStringLiteral(" WHERE C.ID_ENTIDADE = E.ID_ENTIDADE AND E.CODIGO_ENTIDADE = :CODIGO_ENTIDADE")});
        cliente.paramByName(QStringLiteral("CODIGO_ENTIDADE")).setValue(column("CODIGO_ENTIDADE_CLIENTE").value());
        cliente.open();
        if (cliente.isEmpty())
            refuse(QStringLiteral("Cliente não cadastrado!"));
    }
    // 2. Without an agent: the client, its name and its region.
    if (!comAgente && comCliente && RegistroAlterado(&header))
        VerificaRegiaoAgenteCliente();
    // 3.
    vcodClienteNovo = column("CODIGO_ENTIDADE_CLIENTE").value().toLongLong();
    // Decides whether the region on the order can be relied on. Entering with client 15 and
    // leaving with 15 while the order has region 3 checks the client in region 3 and keeps it.
    // Leaving with client 20 checks against all of the agent's regions, and step 9 then takes the
    // region of client 20.
    const bool mesmoCliente = vcodClienteAntigo == vcodClienteNovo;
    const QVariant regiao = column("SEQUENCIAL_REGIAO_VENDA").value();
    const bool comRegiao = !regiao.isNull() && regiao.toLongLong() != 0;

    if (comAgente && comCliente && RegistroAlterado(&header)) {
        // 5. The client must be the agent's (in the order's region).
        if (vFiltro_digitacao_pedido != QLatin1String("R")) {
            if (!clienteDoAgente(false))
                refuse(QStringLiteral("Este Cliente não é deste Representante!"));
        } else if (!clienteDoAgente(comRegiao && mesmoCliente)) {
            // Under scope "R" the typed code is removed before the refusal. In the branch above,
            // under the other scopes, the code stays in the field for the user to correct.
            column("CODIGO_ENTIDADE_CLIENTE").clear();
            refuse(QStringLiteral("Este Cliente não é deste Representante ou o Cliente não pertence a Região de Venda "
                                  "informada!"));
        }
        // 6, 7. The client's data.
        if (RegistroAlterado(&header) && !sair) {
            // The species of the previous client must not carry over. Cleared here, it also meets
            // the null test in especiePadrao, which then looks for a species of the new client.
            column("ID_ESPECIE_COBRANCA").clear();
            Q_Entidade->close();
            Q_Entidade->paramByName(QStringLiteral("CODIGO_ENTIDADE")).setValue(column("CODIGO_ENTIDADE_CLIENTE").value());
            Q_Entidade->open();
            Q_Cliente->close();
            Q_Cliente->paramByName(QStringLiteral("CODIGO_ENTIDADE")).setValue(column("CODIGO_ENTIDADE_CLIENTE").value());
            Q_Cliente->open();
            // This write has to come before the calls that follow. Visualiza_Descontos, the
            // delivery places, the region lookup and all the default methods take the client from
            // the header and not from Q_Cliente.
            column("CODIGO_CLIENTE").setValue(Q_Cliente->fieldByName(QStringLiteral("CODIGO_CLIENTE")).value());
            column("NOME_CLIENTE").setValue(Q_Cliente->fieldByName(QStringLiteral("NOME")).value());
            // The state outlives this handler: ConfiguraAbasCategoria reads it later, when a
            // category is chosen, to show the export tab for "EX". It must be set before
            // categoriaPadrao, which can lead there through DBEdit3Exit.
            vUf_Cliente = Q_Cliente->fieldByName(QStringLiteral("UF")).asString();
            if (header.findField(QStringLiteral("ID_ENTIDADE_CLIENTE")))
                column("ID_ENTIDADE_CLIENTE").setValue(Q_Cliente->fieldByName(QStringLiteral("ID_ENTIDADE")).value());
            Tab_Exp->setVisible(vUf_Cliente == QLatin1String("EX"));
            if (!Q_Cliente->isEmpty()) {
                ExibeLimitesRede();
                Label20->setText(Q_Cliente->fieldByName(QStringLiteral("TIPO_LIMITE_PEDIDO")).asString() == QLatin1String("D")
                                     ? QStringLiteral("Limite p/ Dia")
                                     : QStringLiteral("Limite p/ Pedido"));
            }
            // At this point the category and the condition are still the ones from before the
            // defaults. The discounts depend on both, which is why step 15 repeats the call once
            // the defaults are in the header.
            Visualiza_Descontos();
            Cliente_OK = true;
            // 8. Delivery places of the client.
            abreLocaisEntrega(column("CODIGO_CLIENTE").value(), QVariant(qint64(0)));
            // 9. The region: kept for the same client, else the client's.
            if (!(comRegiao && mesmoCliente)) {
                const QVariant regiaoCliente = BuscaValor(QStringLiteral("KOVRA_FIN.CLIENTE"),
                                                          QStringLiteral("SEQUENCIAL_REGIAO_VENDA"),
                                                          QStringLiteral("CODIGO_CLIENTE"), QString(),
                                                          column("CODIGO_CLIENTE").value());
                // The refusal stops the handler before any default is proposed, because the region
                // is required on the order. The client's code and name are already in the header
                // by then.
                if (regiaoCliente.isNull())
                    refuse(QStringLiteral(" Este cliente não tem uma região de venda cadastrada.\r Cadastre uma região "
                                          "para o cliente ou informe uma região \r na tela de seleção de pedidos."),
                           MessageIcon::Information);
                column("SEQUENCIAL_REGIAO_VENDA").setValue(regiaoCliente);
                column("REGIAO_VENDA").setValue(BuscaValor(QStringLiteral("KOVRA_FIN.REGIAO_VENDA"), QStringLiteral("NOME"),
                                                           QStringLiteral("SEQUENCIAL_REGIAO_VENDA"), QString(),
                                                           regiaoCliente));
            }
            // 10. The defaults the client brings.
            categoriaPadrao();
            // A client with sections takes its price table from the section, so no table is
            // proposed for it and Secao_OK is left for the section to settle. For other clients,
            // and when no client row was found, the section counts as done.
            if (Q_Cliente->isEmpty() || Q_Cliente->fieldByName(QStringLiteral("TEM_SECAO")).asInteger() == 0) {
                Secao_OK = true;
                tabelaPrecoPadrao();
            }
            // The order of the defaults follows what each one reads. The condition is filtered by
            // the price table just proposed, and the species by the condition and, where the
            // company chooses it, by the category. Moved earlier, either would be picked against
            // empty or outdated values.
            condicaoPagamentoPadrao();
            especiePadrao();
            // 11. The client's addresses.
            verificaEnderecosCliente();
            // 12.
            pnlSituacaoPagamento->setVisible(header.findField(QStringLiteral("TIPO_ESPECIE_COBRANCA"))
                                             && column("TIPO_ESPECIE_COBRANCA").asString() == QLatin1String("CT"));
            AjustaPainelSituacaoCliente();
            // 13. Focus on the first field still to fill, or the first item.
            if (header.state() == DatasetState::Insert && Agente_OK) {
                const std::pair<bool, QWidget *> order[] = {
                    {Cliente_OK, DBEdit1},         {Secao_OK, DBEdit4},           {Categoria_OK, DBEdit9},
                    {TabelaPreco_OK, DBEdit3},     {CondicaoPagamento_OK, DBEdit5}, {EspeciePagamento_OK, DBEdit6},
                    {NotaDevolucao_Ok, DBEdit11},  {DataEntrega_OK, DBNotaDevolucao},
                    {QuantidadePrevista_OK, edtQuantidadePrevista},
                };
                QWidget *pendente = nullptr;
                for (const auto &[ok, control] : order)
                    if (!ok) {
                        pendente = control;
                        break;
                    }
                if (pendente) {
                    if (pendente->isVisible() && pendente->isEnabled())
                        setActiveControl(pendente);
                } else {
                    cabecalhoCompleto();
                }
            }
        }
        // 14.
        AtualizaPainelMixFechamento();
    }
    // 15.
    Visualiza_Descontos();
    // 16. Another client: the credit history again and its freight modality.
    if (vcodClienteAntigo != vcodClienteNovo) {
        vExecutouAtualizacaoLimiteCredCliente = false;
        CarregaModalidadeFretePadrao();
    }
    // 17.
    if (!column("CODIGO_ENTIDADE_CLIENTE").asString().trimmed().isEmpty())
        AtualizaSituacaoCliente();
    // 18. An inactive client is refused.
    if (Cliente_OK) {
        // Runs on every exit while Cliente_OK is set, not only after a change, so a client
        // deactivated in the meantime is caught when the field is left again. The entity is found
        // from the client's code because Q_Entidade may hold the agent's row.
        const QVariant idEntidade = BuscaValor(QStringLiteral("KOVRA_FIN.CLIENTE"), QStringLiteral("ID_ENTIDADE"),
                                               QStringLiteral("CODIGO_CLIENTE"), QString(), column("CODIGO_CLIENTE").value());
        if (EntidadeAtiva(idEntidade.toDouble()) == 0)
            refuse(QStringLiteral("Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de "
                                  "Entidades! "),
                   MessageIcon::Error);
    }
}

void TF_DigitacaoPedidoDetalhe::Q_ClienteAfterOpen(Query &DataSet)
{
    // An empty result counts as a client without sections. The section panel is touched only while
    // the order is being edited or inserted, and the test on MainTable lets the handler run when
    // there is no header dataset.
    const bool row = !DataSet.isEmpty();
    const int secoes = row ? DataSet.fieldByName(QStringLiteral("TEM_SECAO")).asInteger() : 0;
    if (MainTable && editingOrInserting(*MainTable))
        Panel_Secao->setVisible(secoes > 0);
    // The lock applies to new orders only. The client's exit skips tabelaPrecoPadrao for a client
    // with sections, and as that method also enables these two controls, the lock placed here is
    // not undone on that path.
    if (MainTable && MainTable->state() == DatasetState::Insert) {
        // A client with commercial sections takes its table from the section.
        DBEdit5->setEnabled(secoes <= 0);
        B_TabelaPreco->setEnabled(secoes <= 0);
    }
    vExigeInfPedidoCompraXML = row ? DataSet.fieldByName(QStringLiteral("EXIGE_INF_PEDIDO_COMPRA_XML")).asInteger() : 0;
}

// ---------------------------------------------------------------- defaults from the client

void TF_DigitacaoPedidoDetalhe::categoriaPadrao()
{
    // Proposes a category for the new client and, when one is taken, runs the same exit as if the
    // user had typed it. It stops when a category is already there on an unchanged record, or
    // while sair is set.
    Query &header = *MainTable;
    Field &categoria = header.fieldByName(QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO"));
    if (!(categoria.isNull() || RegistroAlterado(&header)) || sair)
        return;
    // One agent's (or client's) links name each category once, so their rows
    // count the categories.
    QStringList lines;
    // Every variant delivers the code, the description, the link's mark and CATEGORIA_PEDIDO, a
    // count repeated on each row, so reading one row is enough. With filters 2 and 3 a category
    // linked to both the agent and the client appears twice, once per TIPO, but is counted once.
    // It therefore still qualifies as the only choice.
    switch (vFiltroCategoriaVenda) {
    case 0: lines = {QStringLiteral("SELECT /*PRG#270*/ X.*, COUNT(1) OVER () CATEGORIA_PEDIDO FROM ("),
                     categoryLinks(true, QString()), QStringLiteral(") X ORDER BY X.\"Padrão\" DESC, X.CATEGORIA_DEFAULT DESC")};
        break;
    case 1: lines = {QStringLiteral("SELECT /*PRG#270*/ X.*, COUNT(1) OVER () CATEGORIA_PEDIDO FROM ("),
                     categoryLinks(false, QString()), QStringLiteral(") X ORDER BY X.\"Padrão\" DESC, X.CATEGORIA_DEFAULT DESC")};
        break;
    case 2:
    case 3:
        // DISTINCT inside, the count over the categories outside (the
        // database counts no DISTINCT over a window).
        lines = {QStringLiteral("SELECT /*PRG#270*/ Y.*, (SELECT COUNT(DISTINCT Z.\"Código\") FROM ("),
                 categoryLinks(true, QStringLiteral(", 'R' TIPO")), QStringLiteral("UNION"), categoryLinks(false, QStringLiteral(", 'C' TIPO")),
                 QStringLiteral(") Z) CATEGORIA_PEDIDO FROM (SELECT DISTINCT X.* FROM ("),
                 categoryLinks(true, QStringLiteral(", 'R' TIPO")), QStringLiteral("UNION ALL"), categoryLinks(false, QStringLiteral(", 'C' TIPO")),
                 QStringLiteral(") X) Y ORDER BY Y.TIPO %1, Y.\"Padrão\" DESC, Y.CATEGORIA_DEFAULT DESC")
                     .arg(vFiltroCategoriaVenda == 2 ? QStringLiteral("DESC") : QStringLiteral("ASC"))};
        break;
    default: return;
    }
    Query q(QStringLiteral("Data_Base"));
    q.sql().setLines(lines);
    if (Param *p = q.params().findParam(QStringLiteral("REPRESENTANTE")))
        p->setValue(header.fieldByName(QStringLiteral("CODIGO_REPRESENTANTE")).value());
    if (Param *p = q.params().findParam(QStringLiteral("CLIENTE")))
        p->setValue(header.fieldByName(QStringLiteral("CODIGO_CLIENTE")).value());
    q.open();
    // Only the first row is examined. One linked category is taken whether marked or not; out of
    // three, the first is taken if its mark is 1, and otherwise nothing is proposed. The last
    // condition protects an existing order: while it is edited, a category already stored is not
    // replaced.
    if (!q.isEmpty()
        && (q.fieldByName(QStringLiteral("CATEGORIA_PEDIDO")).asInteger() == 1
            || q.fieldByName(QStringLiteral("Padrão")).asInteger() == 1)
        && (header.state() == DatasetState::Insert || categoria.isNull())) {
        categoria.setValue(q.fieldByName(QStringLiteral("Código")).value());
        header.fieldByName(QStringLiteral("DESCRICAO_CATEGORIA")).setValue(q.fieldByName(QStringLiteral("Descrição")).value());
        // Calling the exit gives a proposed category the same consequences as a typed one: tabs,
        // description, allowance check and return note. It can also refuse by exception, which
        // ends the client's exit that called this method.
        DBEdit3Exit(nullptr);
    }
    Categoria_OK = categoria.value().toLongLong() != 0;
}

void TF_DigitacaoPedidoDetalhe::tabelaPrecoPadrao()
{
    Query &header = *MainTable;
    Field &numero = header.fieldByName(QStringLiteral("NUMERO_TABELA"));
    if (!(numero.isNull() || RegistroAlterado(&header)) || sair)
        return;
    const QString empresa = listParameter(QStringLiteral("TABELA_PRECO_DESCENTRALIZADA")) == 1
                                ? QStringLiteral(" AND T.CODIGO_EMPRESA = ") + listCompany(header)
                                : QString();
    // Fills the header and marks the table as settled on its own. DBEdit5Exit is not called, so
    // the steps of that handler do not run for a proposed table. The quantity mode is passed to
    // tipoTabelaPreco so that the grid and the order list follow.
    const auto escreve = [&](Query &q) {
        numero.setValue(q.fieldByName(QStringLiteral("NUMERO_TABELA")).value());
        header.fieldByName(QStringLiteral("DESCRICAO_TABELA_PRECO")).setValue(q.fieldByName(QStringLiteral("DESCRICAO")).value());
        header.fieldByName(QStringLiteral("TIPO_QTDE_NEGOCIADA")).setValue(q.fieldByName(QStringLiteral("TIPO_QTDE_NEGOCIADA")).value());
        header.fieldByName(QStringLiteral("VARIACAO_UNIDADE_VENDIDA"))
            .setValue(q.fieldByName(QStringLiteral("VARIACAO_UNIDADE_VENDIDA")).value());
        TabelaPreco_OK = true;
        tipoTabelaPreco(q.fieldByName(QStringLiteral("TIPO_QTDE_NEGOCIADA")).asString(),
                        q.fieldByName(QStringLiteral("VARIACAO_UNIDADE_VENDIDA")).asInteger());
    };
    const auto habilita = [this](bool on) {
        DBEdit5->setEnabled(on);
        B_TabelaPreco->setEnabled(on);
    };
    // 1. The client's tables, its default first.
    Query cliente(QStringLiteral("Data_Base"));
    cliente.sql().setLines({
        QStringLiteral("SELECT /*PRG#270*/ T.NUMERO_TABELA, T.DESCRICAO, T.TIPO_QTDE_NEGOCIADA, T.VARIACAO_UNIDADE_VENDIDA"),
        QStringLiteral("  FROM KOVRA_FIN.CLIENTE_TABELA_PRECO C, KOVRA_VEN.TABELA_PRECO T"),
        QStringLiteral(" WHERE C.CODIGO_CLIENTE = :CLIENTE AND C.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO"),
        QStringLiteral("   AND T.CANCELADO <> 1") + empresa,
        QStringLiteral(" ORDER BY NVL(C.PADRAO, 0) DESC"),
    });
    cliente.paramByName(QStringLiteral("CLIENTE")).setValue(header.fieldByName(QStringLiteral("CODIGO_CLIENTE")).value());
    cliente.open();
    if (!cliente.isEmpty()) {
        escreve(cliente);
        // With one table the field is locked, as there is nothing to choose. With two or more, the
        // first in order is proposed and the field stays open. With none it is also open, and the
        // agent's tables are tried next.
        habilita(cliente.recordCount() >= 2);
    } else {
        habilita(true);
    }
    // 2. Otherwise the agent's one table.
    if (!numero.isNull())
        return;
    // Reached only while the header still has no table number, so neither the client's own table
    // nor a number already on the order is replaced by the agent's.
    Query agente(QStringLiteral("Data_Base"));
    agente.sql().setLines({
        QStringLiteral("SELECT /*PRG#270*/ T.NUMERO_TABELA, T.DESCRICAO, COUNT(1) OVER () QTDE_TABELA, T.TIPO_QTDE_NEGOCIADA,"),
        QStringLiteral("       T.VARIACAO_UNIDADE_VENDIDA"),
        QStringLiteral("  FROM KOVRA_VEN.TABELA_PRECO T, KOVRA_VEN.TABELA_PRECO_REPRESENTANTE TP"),
        QStringLiteral(" WHERE TP.CODIGO_REPRESENTANTE = :REPRESENTANTE AND T.SEQUENCIAL_TABELA_PRECO = TP.SEQUENCIAL_TABELA_PRECO"),
        QStringLiteral("   AND T.CANCELADO <> 1") + empresa,
    });
    agente.paramByName(QStringLiteral("REPRESENTANTE")).setValue(header.fieldByName(QStringLiteral("CODIGO_REPRESENTANTE")).value());
    agente.open();
    if (agente.isEmpty()) {
        habilita(true);
    } else if (agente.fieldByName(QStringLiteral("QTDE_TABELA")).asInteger() == 1) {
        // QTDE_TABELA repeats the total on each row, so the first row tells whether it is the only
        // one. A single table is taken and locked. With several, nothing is proposed and the field
        // stays open as step 1 left it.
        escreve(agente);
        habilita(false);
    }
}

// The charge species the client brings. A client (or, for a client without
// species of its own, an agent) with a single species gets it and the field
// locked; the company may choose it instead. Then the client's species that
// the payment condition allows: a single one is taken and locked, among
// several the one marked default is proposed, and among several without a
// default the agent's single species.
void TF_DigitacaoPedidoDetalhe::especiePadrao()
{
    Query &header = *MainTable;
    Field &especie = header.fieldByName(QStringLiteral("ID_ESPECIE_COBRANCA"));
    const auto text = [&header](const char *column) -> Field & { return header.fieldByName(QString::fromLatin1(column)); };
    const bool sistema = listParameter(QStringLiteral("BUSCA_ESPECIE_COBRANCA_VENDA")) != 0;
    const auto trava = [this] {
        DBEdit11->setReadOnly(true);
        B_EspeciePagamento->setEnabled(false);
    };
    // 1. The single species of the client or of the agent. It reaches the
    // header only when nothing below writes the species.
    QVariant unica;
    if (editingOrInserting(header)) {
        Query cliente(QStringLiteral("Data_Base"));
        cliente.sql().setLines({QStringLiteral("SELECT ID_ESPECIE_COBRANCA FROM KOVRA_FIN.ESPECIE_COBRANCA_CLIENTE"
                                               " WHERE CODIGO_CLIENTE = :CLIENTE")});
        cliente.paramByName(QStringLiteral("CLIENTE")).setValue(header.fieldByName(QStringLiteral("CODIGO_CLIENTE")).value());
        cliente.open();
        cliente.last();
        if (cliente.recordCount() == 1) {
            unica = cliente.fieldByName(QStringLiteral("ID_ESPECIE_COBRANCA")).value();
            trava();
        } else if (cliente.isEmpty() && sistema) {
            const qint64 padrao = buscaEspecieCobrancaPadrao(
                text("CODIGO_EMPRESA").value().toLongLong(), text("CODIGO_CLIENTE").value().toLongLong(),
                text("SEQUENCIAL_CATEGORIA_PEDIDO").value().toLongLong(), text("SEQUENCIAL_CONDICAO_PAGAMENTO").value().toLongLong());
            especie.setValue(padrao);
            const std::unique_ptr<Params> row = BuscaRegistro(
                QStringLiteral("KOVRA_FIN.ESPECIE_COBRANCA"),
                QStringLiteral("DESCRICAO, TIPO, VALIDA_MINIMO_PARCELAS, VALOR_MINIMO_PARCELA"), QStringLiteral("ID_ESPECIE_COBRANCA"),
                QString(), padrao);
            // The lookup hands back an owned pointer that may be empty. In that case only the
            // species code stands in the header, without description or minimum instalment.
            if (row) {
                header.fieldByName(QStringLiteral("DESCRICAO_ESPECIE_COBRANCA")).setValue(row->paramByName(QStringLiteral("DESCRICAO")).value());
                if (header.findField(QStringLiteral("DESCR_VALOR_MIN_PARCELA")))
                    header.fieldByName(QStringLiteral("DESCR_VALOR_MIN_PARCELA"))
                        .setAsString(valorMinimoParcela(row->paramByName(QStringLiteral("VALIDA_MINIMO_PARCELAS")).value(),
                                                        Decimal::fromVariant(row->paramByName(QStringLiteral("VALOR_MINIMO_PARCELA")).value())));
            }
            trava();
        } else if (cliente.isEmpty()) {
            Query agente(QStringLiteral("Data_Base"));
            agente.sql().setLines({QStringLiteral("SELECT ID_ESPECIE_COBRANCA FROM KOVRA_FIN.ESPECIE_COBRANCA_REPRES"
                                                  " WHERE CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE")});
            agente.paramByName(QStringLiteral("CODIGO_REPRESENTANTE")).setValue(text("CODIGO_REPRESENTANTE").value());
            agente.open();
            agente.last();
            if (agente.recordCount() == 1) {
                unica = agente.fieldByName(QStringLiteral("ID_ESPECIE_COBRANCA")).value();
                trava();
            }
        }
    }
    const auto pendente = [&] {
        if (!unica.isNull() && especie.isNull())
            especie.setValue(unica);
    };

    // 2. The client's species that the payment condition allows.
    if (!(especie.isNull() || RegistroAlterado(&header)) || sair) {
        pendente();
        return;
    }
    especie_pagamento_cliente_padrao = 0;
    Query q(QStringLiteral("Data_Base"));
    // The window functions put two totals on each row: the number of permitted species and the sum
    // of their default marks. The condition filters before they are computed, so a species the
    // condition forbids counts in neither of them, even when it is the client's default.
    q.sql().setLines({
        QStringLiteral("SELECT /*PRG#270*/ COUNT(E.ID_ESPECIE_COBRANCA) OVER () ESPECIE_COBRANCA, E.ID_ESPECIE_COBRANCA,"),
        QStringLiteral("       E.DESCRICAO, EC.PADRAO, E.TIPO, E.VALIDA_MINIMO_PARCELAS, E.VALOR_MINIMO_PARCELA,"),
        QStringLiteral("       SUM(NVL(EC.PADRAO, 0)) OVER () TOTAL_PADRAO"),
        QStringLiteral("  FROM KOVRA_FIN.ESPECIE_COBRANCA E, KOVRA_FIN.ESPECIE_COBRANCA_CLIENTE EC"),
        QStringLiteral(" WHERE EC.ID_ESPECIE_COBRANCA = E.ID_ESPECIE_COBRANCA"),
        QStringLiteral("   AND KOVRA_FIN.PKG_ESPECIE_COBRANCA.ESPECIE_COBRANCA_PERMITIDA(E.ID_ESPECIE_COBRANCA,"),
        QStringLiteral("       :SEQUENCIAL_CONDICAO_PAGAMENTO) = 1"),
        QStringLiteral("   AND EC.CODIGO_CLIENTE = :CLIENTE"),
        QStringLiteral(" ORDER BY NVL(EC.PADRAO, 0) DESC"),
    });
    q.paramByName(QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO"))
        .setValue(header.fieldByName(QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO")).value());
    q.paramByName(QStringLiteral("CLIENTE")).setValue(header.fieldByName(QStringLiteral("CODIGO_CLIENTE")).value());
    q.open();
    // The count is kept on the form because DBEdit11Exit and B_EspeciePagamentoClick read it
    // later: nonzero sends them to the client's species and 0 to the agent's. An early return
    // above leaves the count of the previous run in place.
    especie_pagamento_cliente = q.isEmpty() ? 0 : q.fieldByName(QStringLiteral("ESPECIE_COBRANCA")).asInteger();
    // A sum of exactly 1 means a single clear default. Three species marked 1, 0 and 0 give a
    // count of 3 and a sum of 1, and the marked one is proposed. Two marked species give 2, in
    // which case neither is proposed and the agent's species is not tried either.
    especie_pagamento_cliente_padrao = q.isEmpty() ? 0 : q.fieldByName(QStringLiteral("TOTAL_PADRAO")).asInteger();
    // Works on the client's row as well as on the agent's, because both queries deliver the same
    // column names. The type is written along with the code since the card panel depends on it
    // being "CT". The minimum instalment is written only when the header has a column for it.
    const auto escreve = [&](Query &row, const char *tipo) {
        especie.setValue(row.fieldByName(QStringLiteral("ID_ESPECIE_COBRANCA")).value());
        header.fieldByName(QStringLiteral("DESCRICAO_ESPECIE_COBRANCA")).setValue(row.fieldByName(QStringLiteral("DESCRICAO")).value());
        header.fieldByName(QStringLiteral("TIPO_ESPECIE_COBRANCA")).setValue(row.fieldByName(QString::fromLatin1(tipo)).value());
        if (header.findField(QStringLiteral("DESCR_VALOR_MIN_PARCELA")))
            header.fieldByName(QStringLiteral("DESCR_VALOR_MIN_PARCELA"))
                .setAsString(valorMinimoParcela(row.fieldByName(QStringLiteral("VALIDA_MINIMO_PARCELAS")).value(),
                                                row.fieldByName(QStringLiteral("VALOR_MINIMO_PARCELA")).isNull()
                                                    ? Decimal()
                                                    : row.fieldByName(QStringLiteral("VALOR_MINIMO_PARCELA")).asDecimal()));
    };
    // The species button follows its field.
    const auto especieLivre = [this](bool on) {
        DBEdit11->setEnabled(on);
        B_EspeciePagamento->setEnabled(on);
    };
    if (especie_pagamento_cliente == 1) {
        escreve(q, "TIPO");
        especieLivre(false);
        // This is the only branch that settles the species. A default proposed among several, or
        // the agent's species, leaves the flag untouched, and DBEdit11Exit sets it when the user
        // goes through the field.
        EspeciePagamento_OK = true;
        return;
    }
    if (especie_pagamento_cliente_padrao == 1)
        escreve(q, "TIPO");
    // When the company chooses the species, the field and its button stay closed even if the
    // client has several to choose from.
    especieLivre(!sistema);
    // 3. Several species, none the default: the agent's single species.
    if (especie_pagamento_cliente > 1 && especie_pagamento_cliente_padrao == 0) {
        Query agente(QStringLiteral("Data_Base"));
        agente.sql().setLines({
            QStringLiteral("SELECT /*PRG#270*/ E.ID_ESPECIE_COBRANCA, E.DESCRICAO, E.TIPO, E.VALIDA_MINIMO_PARCELAS,"),
            QStringLiteral("       E.VALOR_MINIMO_PARCELA"),
            QStringLiteral("  FROM KOVRA_FIN.ESPECIE_COBRANCA E, KOVRA_FIN.ESPECIE_COBRANCA_REPRES ECR"),
            QStringLiteral(" WHERE E.ID_ESPECIE_COBRANCA = ECR.ID_ESPECIE_COBRANCA"),
            QStringLiteral("   AND ECR.CODIGO_REPRESENTANTE = :REPRESENTANTE"),
        });
        agente.paramByName(QStringLiteral("REPRESENTANTE")).setValue(text("CODIGO_REPRESENTANTE").value());
        agente.open();
        agente.last();
        if (agente.recordCount() == 1)
            escreve(agente, "TIPO");
    }
    pendente();
}

// ---------------------------------------------------------------- payment condition


void TF_DigitacaoPedidoDetalhe::DBEdit6Exit(QObject *)
{
    // Resolves the typed code into the condition's key and then passes it through the checks on
    // client, instalments and price table. The description and the key are written before those
    // checks because the statements need the key. CondicaoPagamento_OK, which the completion of
    // the header relies on, is set only after all of them have passed.
    Query &header = *MainTable;
    const auto column = [&header](const char *name) -> Field & { return header.fieldByName(QString::fromLatin1(name)); };
    // 1.
    if (DBEdit6->text().trimmed().isEmpty()) {
        // The key is cleared along with the description. Otherwise the discounts and the permitted
        // species, which are looked up by key, would still follow a condition that no longer
        // appears on the screen.
        if (editingOrInserting(header)) {
            column("DESCRICAO_CONDICAO_PAGAMENTO").clear();
            column("SEQUENCIAL_CONDICAO_PAGAMENTO").clear();
        }
        return;
    }
    // 2. A "0" that names no condition is taken as it is.
    const QString codigo = column("CODIGO_CONDICAO_PAGAMENTO").asString().trimmed();
    // An unknown code gives a null key. "0" then returns quietly on the next test, while an
    // unknown "99" goes on with the null key, matches no row in step 4 and is refused there as not
    // authorised for the client.
    const QVariant chave = BuscaValor(QStringLiteral("KOVRA_VEN.CONDICAO_PAGAMENTO"), QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO"),
                                      QStringLiteral("CODIGO_CONDICAO_PAGAMENTO"), QString(), codigo);
    if (codigo.isEmpty() || (codigo == QLatin1String("0") && chave.isNull()) || !RegistroAlterado(&header))
        return;
    // 3.
    column("DESCRICAO_CONDICAO_PAGAMENTO")
        .setAsString(BuscaValor(QStringLiteral("KOVRA_VEN.CONDICAO_PAGAMENTO"), QStringLiteral("DESCRICAO"),
                                QStringLiteral("CODIGO_CONDICAO_PAGAMENTO"), QString(), codigo)
                         .toString());
    column("SEQUENCIAL_CONDICAO_PAGAMENTO").setValue(chave);
    // 4. The client's situation allows it, with instalments, in the company.
    Query permitida(QStringLiteral("Data_Base"));
    // A link without a company holds for every company, and one with company 2 only for orders of
    // company 2. The EXISTS leaves out conditions without instalments, so those are also answered
    // with the message that the client is not authorised.
    permitida.sql().setLines({
        QStringLiteral("SELECT /*PRG# 270*/ 1 FROM KOVRA_FIN.CONDICAO_SITUACAO S, KOVRA_FIN.CLIENTE C"),
        QStringLiteral(" WHERE S.SEQUENCIAL_CONDICAO_PAGAMENTO = :SEQUENCIAL_CONDICAO_PAGAMENTO"),
        QStringLiteral("   AND S.SEQUENCIAL_SITUACAO_CLIENTE = C.SEQUENCIAL_SITUACAO_CLIENTE"),
        QStringLiteral("   AND C.CODIGO_CLIENTE = :CLIENTE"),
        QStringLiteral("   AND EXISTS (SELECT 1 FROM KOVRA_VEN.PARCELA_CONDICAO PC"),
        QStringLiteral("                WHERE PC.SEQUENCIAL_CONDICAO_PAGAMENTO = S.SEQUENCIAL_CONDICAO_PAGAMENTO)"),
        QStringLiteral("   AND (S.CODIGO_EMPRESA IS NULL OR S.CODIGO_EMPRESA = :CODIGO_EMPRESA)"),
    });
    permitida.paramByName(QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO")).setValue(chave);
    permitida.paramByName(QStringLiteral("CLIENTE")).setValue(column("CODIGO_CLIENTE").value());
    permitida.paramByName(QStringLiteral("CODIGO_EMPRESA")).setValue(column("CODIGO_EMPRESA").value());
    permitida.open();
    if (permitida.isEmpty())
        refuse(QStringLiteral("Esta Condição de Pagamento não é autorizada para este Cliente!"), MessageIcon::Error);
    // 5.
    Query parcelas(QStringLiteral("Data_Base"));
    parcelas.sql().setLines({
        QStringLiteral("SELECT /*PRG#270*/ C.SEQUENCIAL_CONDICAO_PAGAMENTO"),
        QStringLiteral("  FROM KOVRA_VEN.PARCELA_CONDICAO P, KOVRA_VEN.CONDICAO_PAGAMENTO C"),
        QStringLiteral(" WHERE P.SEQUENCIAL_CONDICAO_PAGAMENTO = C.SEQUENCIAL_CONDICAO_PAGAMENTO"),
        QStringLiteral("   AND C.CODIGO_CONDICAO_PAGAMENTO = :CODIGO_CONDICAO_PAGAMENTO"),
    });
    parcelas.paramByName(QStringLiteral("CODIGO_CONDICAO_PAGAMENTO")).setValue(column("CODIGO_CONDICAO_PAGAMENTO").value());
    parcelas.open();
    if (parcelas.isEmpty())
        refuse(QStringLiteral("Esta Condição de Pagamento não possui parcelas cadastradas !"));
    // 6. The order's price table takes it.
    Query tabela(QStringLiteral("Data_Base"));
    // DUAL has a single row, so the statement returns one row when the table accepts the condition
    // and none otherwise. Both values are bound, and the table number goes in as text just as the
    // header holds it.
    tabela.sql().setLines({QStringLiteral("SELECT /*PRG#270*/ 1 FROM DUAL WHERE ")
                           + tabelaAceitaCondicao(QStringLiteral(":SEQUENCIAL_CONDICAO_PAGAMENTO"),
                                                  QStringLiteral(":NUMERO_TABELA"))});
    tabela.paramByName(QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO")).setValue(chave);
    tabela.paramByName(QStringLiteral("NUMERO_TABELA")).setAsString(column("NUMERO_TABELA").asString());
    tabela.open();
    if (tabela.isEmpty())
        refuse(QStringLiteral("Esta Condição de Pagamento não está cadastrada para a tabela de preço informada !"));
    // 7.
    CondicaoPagamento_OK = true;
    cabecalhoCompleto();
    // 8. The discounts and the maturities follow the condition.
    Visualiza_Descontos();
    AtualizaSituacaoCliente();
}

// D3: the conditions of the client's situation that the order's price table
// accepts; one is taken and locked, else the situation's principal one is
// proposed for the user to confirm.
void TF_DigitacaoPedidoDetalhe::condicaoPagamentoPadrao()
{
    Query &header = *MainTable;
    Field &codigo = header.fieldByName(QStringLiteral("CODIGO_CONDICAO_PAGAMENTO"));
    if (!(codigo.isNull() || RegistroAlterado(&header)) || sair)
        return;
    // One helper serves both attempts, which differ only in the PRINCIPAL condition. Each list is
    // limited to the conditions the order's price table accepts, so the table has to be in the
    // header before this method runs.
    const auto abre = [&](Query &q, bool principal) {
        QStringList lines{
            QStringLiteral("SELECT /*PRG#270*/ P.CODIGO_CONDICAO_PAGAMENTO, P.DESCRICAO"),
            QStringLiteral("  FROM KOVRA_FIN.CLIENTE C, KOVRA_FIN.CONDICAO_SITUACAO S, KOVRA_VEN.CONDICAO_PAGAMENTO P"),
            QStringLiteral(" WHERE C.CODIGO_CLIENTE = :CLIENTE"),
            QStringLiteral("   AND C.SEQUENCIAL_SITUACAO_CLIENTE = S.SEQUENCIAL_SITUACAO_CLIENTE"),
            QStringLiteral("   AND S.SEQUENCIAL_CONDICAO_PAGAMENTO = P.SEQUENCIAL_CONDICAO_PAGAMENTO"),
            QStringLiteral("   AND ") + tabelaAceitaCondicao(QStringLiteral("P.SEQUENCIAL_CONDICAO_PAGAMENTO"),
                                                           QStringLiteral(":NUMERO_TABELA")),
        };
        if (principal)
            lines << QStringLiteral("   AND S.PRINCIPAL = 1");
        q.sql().setLines(lines);
        q.paramByName(QStringLiteral("CLIENTE")).setValue(header.fieldByName(QStringLiteral("CODIGO_CLIENTE")).value());
        q.paramByName(QStringLiteral("NUMERO_TABELA")).setAsString(header.fieldByName(QStringLiteral("NUMERO_TABELA")).asString());
        q.open();
        q.last();
    };
    const auto escreve = [&](Query &q) {
        // The code goes into the header first because the key is looked up from codigo two
        // statements later. In the reverse order the key of the previous condition would be stored
        // beside the new code.
        codigo.setValue(q.fieldByName(QStringLiteral("CODIGO_CONDICAO_PAGAMENTO")).value());
        header.fieldByName(QStringLiteral("DESCRICAO_CONDICAO_PAGAMENTO")).setValue(q.fieldByName(QStringLiteral("DESCRICAO")).value());
        header.fieldByName(QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO"))
            .setValue(BuscaValor(QStringLiteral("KOVRA_VEN.CONDICAO_PAGAMENTO"), QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO"),
                                 QStringLiteral("CODIGO_CONDICAO_PAGAMENTO"), QString(), codigo.asString()));
    };
    const auto habilita = [this](bool on) {
        DBEdit6->setEnabled(on);
        B_CondicaoPagamento->setEnabled(on);
    };
    // 1. Exactly one: taken and locked.
    Query todas(QStringLiteral("Data_Base"));
    abre(todas, false);
    if (todas.recordCount() == 1) {
        todas.first();
        escreve(todas);
        habilita(false);
        CondicaoPagamento_OK = true;
        return;
    }
    // 2. Otherwise the principal one, left for the user to confirm.
    Query principal(QStringLiteral("Data_Base"));
    abre(principal, true);
    if (!principal.isEmpty()) {
        // abre leaves the cursor on the last row, so it has to be moved back before the values are
        // read.
        principal.first();
        escreve(principal);
    }
    // The field is opened whether or not a principal condition was found. CondicaoPagamento_OK is
    // not touched on this path; it is set by DBEdit6Exit, once the proposed or typed code has
    // passed its checks.
    habilita(true);
}

// ---------------------------------------------------------------- charge species

qint64 TF_DigitacaoPedidoDetalhe::buscaEspecieCobrancaPadrao(qint64 codigoEmpresa, qint64 codigoCliente, qint64 codigoCategoria,
                                                             qint64 sequencialCondicaoPagamento)
{
    // 1. The client's species the condition allows, its default first.
    Query cliente(QStringLiteral("Data_Base"));
    // The first row is enough: it is the client's default if the condition permits that one, and
    // otherwise another permitted species of the client. The condition is applied before the
    // ordering, so a default the condition forbids is never chosen here.
    cliente.sql().setLines({
        QStringLiteral("SELECT /*PRG#270*/ E.ID_ESPECIE_COBRANCA, E.DESCRICAO, EC.PADRAO"),
        QStringLiteral("  FROM KOVRA_FIN.ESPECIE_COBRANCA E, KOVRA_FIN.ESPECIE_COBRANCA_CLIENTE EC"),
        QStringLiteral(" WHERE EC.ID_ESPECIE_COBRANCA = E.ID_ESPECIE_COBRANCA"),
        QStringLiteral("   AND KOVRA_FIN.PKG_ESPECIE_COBRANCA.ESPECIE_COBRANCA_PERMITIDA(E.ID_ESPECIE_COBRANCA,"),
        QStringLiteral("       :SEQUENCIAL_CONDICAO_PAGAMENTO) = 1"),
        QStringLiteral("   AND EC.CODIGO_CLIENTE = :CODIGO_CLIENTE"),
        QStringLiteral(" ORDER BY NVL(EC.PADRAO, 0) DESC"),
    });
    cliente.paramByName(QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO")).setValue(sequencialCondicaoPagamento);
    cliente.paramByName(QStringLiteral("CODIGO_CLIENTE")).setValue(codigoCliente);
    cliente.open();
    // 0 stands for "not found yet" through all three attempts, and a later source is tried only
    // while the value is still 0. A last order stored without a species also counts as not found,
    // so the company's default takes over. The result is 0 when that default is missing too.
    qint64 especie = 0;
    if (!cliente.isEmpty()) {
        especie = cliente.fieldByName(QStringLiteral("ID_ESPECIE_COBRANCA")).value().toLongLong();
    } else {
        // 2. The species of the client's last invoiced order of the category.
        Query ultimo(QStringLiteral("Data_Base"));
        // The last order is the one with the newest DATA_CRIACAO among the invoiced ones, not the
        // one invoiced most recently. The subquery repeats the client, company, category and
        // situation; if it lacked one of them, the newest date could belong to an order the outer
        // conditions exclude, and nothing would be found.
        ultimo.sql().setLines({
            QStringLiteral("SELECT P.SEQUENCIAL_PEDIDO, P.SEQUENCIAL_CATEGORIA_PEDIDO, P.ID_ESPECIE_COBRANCA, P.DATA_EMISSAO,"),
            QStringLiteral("       P.DATA_FATURAMENTO"),
            QStringLiteral("  FROM KOVRA_VEN.PEDIDO P"),
            QStringLiteral(" WHERE P.CODIGO_CLIENTE = :CODIGO_CLIENTE"),
            QStringLiteral("   AND P.SEQUENCIAL_CATEGORIA_PEDIDO = :SEQUENCIAL_CATEGORIA_PEDIDO"),
            QStringLiteral("   AND P.SITUACAO = 'F'"),
            QStringLiteral("   AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA"),
            QStringLiteral("   AND P.DATA_CRIACAO = (SELECT MAX(X.DATA_CRIACAO) FROM KOVRA_VEN.PEDIDO X"),
            QStringLiteral("                          WHERE X.CODIGO_CLIENTE = :CODIGO_CLIENTE AND X.SITUACAO = 'F'"),
            QStringLiteral("                            AND X.CODIGO_EMPRESA = :CODIGO_EMPRESA"),
            QStringLiteral("                            AND X.SEQUENCIAL_CATEGORIA_PEDIDO = :SEQUENCIAL_CATEGORIA_PEDIDO)"),
        });
        ultimo.paramByName(QStringLiteral("CODIGO_CLIENTE")).setValue(codigoCliente);
        ultimo.paramByName(QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO")).setValue(codigoCategoria);
        ultimo.paramByName(QStringLiteral("CODIGO_EMPRESA")).setValue(codigoEmpresa);
        ultimo.open();
        if (!ultimo.isEmpty())
            especie = ultimo.fieldByName(QStringLiteral("ID_ESPECIE_COBRANCA")).value().toLongLong();
    }
    // 3. Else the company's default species.
    if (especie == 0)
        especie = listParameter(QStringLiteral("ID_ESPECIE_COBRANCA_PADRAO"));
    return especie;
}

void TF_DigitacaoPedidoDetalhe::DBEdit11Exit(QObject *)
{
    // Confirms the species against the payment condition and then against the client or the agent,
    // and refreshes the card panel. EspeciePagamento_OK is set only after both checks. The type is
    // read again from the header afterwards, because the first check may just have replaced it.
    Query &header = *MainTable;
    const auto column = [&header](const char *name) -> Field & { return header.fieldByName(QString::fromLatin1(name)); };
    // 1.
    if (DBEdit11->text().trimmed().isEmpty()) {
        if (editingOrInserting(header)) {
            column("DESCRICAO_ESPECIE_COBRANCA").clear();
            column("TIPO_ESPECIE_COBRANCA").clear();
            if (header.findField(QStringLiteral("DESCR_VALOR_MIN_PARCELA")))
                column("DESCR_VALOR_MIN_PARCELA").clear();
        }
        return;
    }
    // 2.
    const QVariant especie = column("ID_ESPECIE_COBRANCA").value();
    if (especie.isNull() || especie.toLongLong() == 0 || !RegistroAlterado(&header))
        return;
    // 3. With a condition, the species must be one the condition allows.
    const qint64 condicao = column("SEQUENCIAL_CONDICAO_PAGAMENTO").value().toLongLong();
    // Without a condition there is nothing to compare the species with, so the check is skipped
    // and the description and type stay as they are. The condition's key is an integer and is
    // written into the filter as digits.
    if (condicao > 0) {
        const std::unique_ptr<Params> row = BuscaRegistro(
            QStringLiteral("KOVRA_FIN.ESPECIE_COBRANCA"), QStringLiteral("DESCRICAO, TIPO, VALIDA_MINIMO_PARCELAS, VALOR_MINIMO_PARCELA"),
            QStringLiteral("ID_ESPECIE_COBRANCA"),
            QStringLiteral("KOVRA_FIN.PKG_ESPECIE_COBRANCA.ESPECIE_COBRANCA_PERMITIDA(ID_ESPECIE_COBRANCA, %1) = 1").arg(condicao),
            especie);
        if (!row) {
            // The description is cleared before the refusal so that the name of the previous
            // species does not stand beside the rejected code. The code stays in the field for
            // correction.
            column("DESCRICAO_ESPECIE_COBRANCA").clear();
            if (header.findField(QStringLiteral("DESCR_VALOR_MIN_PARCELA")))
                column("DESCR_VALOR_MIN_PARCELA").clear();
            refuse(QStringLiteral("Essa Espécie Cobrança não localizada ou não permitida para a Condição de Pagamento!"));
        }
        column("DESCRICAO_ESPECIE_COBRANCA").setValue(row->paramByName(QStringLiteral("DESCRICAO")).value());
        column("TIPO_ESPECIE_COBRANCA").setValue(row->paramByName(QStringLiteral("TIPO")).value());
        if (header.findField(QStringLiteral("DESCR_VALOR_MIN_PARCELA")))
            column("DESCR_VALOR_MIN_PARCELA")
                .setAsString(valorMinimoParcela(row->paramByName(QStringLiteral("VALIDA_MINIMO_PARCELAS")).value(),
                                                Decimal::fromVariant(row->paramByName(QStringLiteral("VALOR_MINIMO_PARCELA")).value())));
    }
    // 4. Chosen by the user: one of the client's species, or of the agent's.
    if (listParameter(QStringLiteral("BUSCA_ESPECIE_COBRANCA_VENDA")) == 0) {
        // Uses the count left by especiePadrao. A client with at least one permitted species may
        // use only its own, and any other client uses the agent's. Both statements call their key
        // :PARTE, so a single binding serves either of them.
        const bool doCliente = especie_pagamento_cliente != 0;
        Query q(QStringLiteral("Data_Base"));
        q.sql().setLines({doCliente ? QStringLiteral("SELECT /*PRG#270*/ 1 FROM KOVRA_FIN.ESPECIE_COBRANCA_CLIENTE"
                                                     " WHERE ID_ESPECIE_COBRANCA = :ID_ESPECIE_COBRANCA AND CODIGO_CLIENTE = :PARTE")
                                    : QStringLiteral("SELECT /*PRG#270*/ 1 FROM KOVRA_FIN.ESPECIE_COBRANCA_REPRES"
                                                     " WHERE ID_ESPECIE_COBRANCA = :ID_ESPECIE_COBRANCA AND CODIGO_REPRESENTANTE = :PARTE")});
        q.paramByName(QStringLiteral("ID_ESPECIE_COBRANCA")).setValue(especie);
        q.paramByName(QStringLiteral("PARTE")).setValue(column(doCliente ? "CODIGO_CLIENTE" : "CODIGO_REPRESENTANTE").value());
        q.open();
        if (q.isEmpty())
            refuse(doCliente ? QStringLiteral("Essa Espécie Cobrança não é autorizada para este Cliente!")
                             : QStringLiteral("Essa Espécie Cobrança não é deste Representante!"));
    }
    // 5. A card species shows the card panel, waiting for its link on a new card.
    EspeciePagamento_OK = true;
    const bool cartao = column("TIPO_ESPECIE_COBRANCA").asString() == QLatin1String("CT");
    pnlSituacaoPagamento->setVisible(cartao);
    // The waiting text is written only into an empty status, so a card that already has a
    // situation keeps it when the species is confirmed again. A record that is only being browsed
    // is not touched.
    if (cartao && editingOrInserting(header) && header.findField(QStringLiteral("DESCRICAO_CARTAO_SITUACAO"))
        && column("DESCRICAO_CARTAO_SITUACAO").isNull())
        column("DESCRICAO_CARTAO_SITUACAO").setAsString(QStringLiteral("Aguardando geração do link."));
    AjustaPainelSituacaoCliente();
    // 6.
    cabecalhoCompleto();
    // 7.
    if (focusable(CheckBox1))
        setActiveControl(CheckBox1);
}

// ---------------------------------------------------------------- client, region and agent

void TF_DigitacaoPedidoDetalhe::VerificaRegiaoAgenteCliente()
{
    // Used when the client is chosen before its agent is settled. It loads the client, replaces
    // the order's sales region with the client's and makes sure that some agent serves the client
    // there. With one such agent and a filled agent field it carries on through both exits by
    // itself.
    Query &header = *MainTable;
    const auto column = [&header](const char *name) -> Field & { return header.fieldByName(QString::fromLatin1(name)); };
    // 1. The client's data.
    if (!column("CODIGO_ENTIDADE_CLIENTE").isNull() && RegistroAlterado(&header) && !sair) {
        Q_Entidade->close();
        Q_Entidade->paramByName(QStringLiteral("CODIGO_ENTIDADE")).setValue(column("CODIGO_ENTIDADE_CLIENTE").value());
        Q_Entidade->open();
        Q_Cliente->close();
        Q_Cliente->paramByName(QStringLiteral("CODIGO_ENTIDADE")).setValue(column("CODIGO_ENTIDADE_CLIENTE").value());
        if (Param *empresa = Q_Cliente->params().findParam(QStringLiteral("CODIGO_EMPRESA")))
            empresa->setValue(column("CODIGO_EMPRESA").value());
        Q_Cliente->open();
        column("CODIGO_CLIENTE").setValue(Q_Cliente->fieldByName(QStringLiteral("CODIGO_CLIENTE")).value());
        column("NOME_CLIENTE").setValue(Q_Cliente->fieldByName(QStringLiteral("NOME")).value());
        vUf_Cliente = Q_Cliente->fieldByName(QStringLiteral("UF")).asString();
    }
    // 2. The client's sales region.
    const QVariant regiao = BuscaValor(QStringLiteral("KOVRA_FIN.CLIENTE"), QStringLiteral("SEQUENCIAL_REGIAO_VENDA"),
                                       QStringLiteral("CODIGO_CLIENTE"), QString(), column("CODIGO_CLIENTE").value());
    // The agents are searched within the client's region, so a client without one cannot be taken
    // any further. The client's code and name are already in the header at this point.
    if (regiao.isNull())
        refuse(QStringLiteral(" Este cliente não tem uma região de venda cadastrada.\r Cadastre uma região para o cliente ou "
                              "informe uma região \r na tela de seleção de pedidos."),
               MessageIcon::Information);
    // Overwrites any region the order already had, because on this path the client determines it.
    // The agents below are searched with this same value.
    column("SEQUENCIAL_REGIAO_VENDA").setValue(regiao);
    column("REGIAO_VENDA").setAsString(BuscaValor(QStringLiteral("KOVRA_FIN.REGIAO_VENDA"), QStringLiteral("NOME"),
                                                  QStringLiteral("SEQUENCIAL_REGIAO_VENDA"), QString(), regiao)
                                           .toString());
    // 3. The agents that serve the client in that region.
    Query agentes(QStringLiteral("Data_Base"));
    // The inner DISTINCT must come before the count. With two agents in a region assigned to three
    // users, the joins give six rows, DISTINCT leaves two, and QTDE_AGENTE is 2. Counted over the
    // raw rows, a single agent in that region would appear as three and never be taken
    // automatically. A region without any assigned user yields no agent at all.
    agentes.sql().setLines({
        QStringLiteral("SELECT /*PRG#270*/ V.*, COUNT(V.CODIGO_ENTIDADE) OVER (PARTITION BY V.CODIGO_ENTIDADE) QTDE_AGENTE"),
        QStringLiteral("  FROM (SELECT DISTINCT E.CODIGO_ENTIDADE, ER.CODIGO_ENTIDADE ENTIDADE_REPRESENTANTE"),
        QStringLiteral("          FROM KOVRA_VEN.ENTIDADE E, KOVRA_FIN.CLIENTE C, KOVRA_FIN.CLIENTE_REPRESENTANTE CR,"),
        QStringLiteral("               KOVRA_VEN.ENTIDADE ER, KOVRA_FIN.REPRESENTANTE R, KOVRA_FIN.REGIAO_REPRESENTANTE RR,"),
        QStringLiteral("               KOVRA_FIN.REGIAO_USUARIO RU, KOVRA_FIN.REGIAO_VENDA RV"),
        QStringLiteral("         WHERE E.ID_ENTIDADE = C.ID_ENTIDADE"),
        QStringLiteral("           AND C.CODIGO_CLIENTE = CR.CODIGO_CLIENTE"),
        QStringLiteral("           AND R.CODIGO_REPRESENTANTE = CR.CODIGO_REPRESENTANTE"),
        QStringLiteral("           AND R.ID_ENTIDADE = ER.ID_ENTIDADE"),
        QStringLiteral("           AND R.CODIGO_REPRESENTANTE = RR.CODIGO_REPRESENTANTE"),
        QStringLiteral("           AND RR.SEQUENCIAL_REGIAO_VENDA = RV.SEQUENCIAL_REGIAO_VENDA"),
        QStringLiteral("           AND RV.SEQUENCIAL_REGIAO_VENDA = RU.SEQUENCIAL_REGIAO_VENDA"),
        QStringLiteral("           AND RV.SEQUENCIAL_REGIAO_VENDA = :REGIAO_VENDA"),
        QStringLiteral("           AND E.CODIGO_ENTIDADE = :CODIGO_ENTIDADE"),
        QStringLiteral("           AND CR.DATA_EXCLUSAO IS NULL AND CR.USUARIO_EXCLUSAO IS NULL) V"),
    });
    agentes.paramByName(QStringLiteral("REGIAO_VENDA")).setValue(regiao);
    agentes.paramByName(QStringLiteral("CODIGO_ENTIDADE")).setValue(column("CODIGO_ENTIDADE_CLIENTE").value());
    agentes.open();
    // 4.
    if (agentes.isEmpty()) {
        showMessage(QStringLiteral("Não existe Representante relacionado com este cliente!"), QString(), MessageIcon::Warning);
        // refuse is not used here because the focus has to move between the message and the
        // exception. The cast gives both arms of the conditional expression a common pointer type.
        setActiveControl(focusable(DBEdit4) ? static_cast<QWidget *>(DBEdit4) : Panel_AgenteCliente);
        throw Abort();
    }
    // 5. One agent serves the client there: an order that has an agent takes it.
    if (!DBEdit1->text().trimmed().isEmpty() && agentes.fieldByName(QStringLiteral("QTDE_AGENTE")).asInteger() == 1) {
        column("CODIGO_ENTIDADE_REPRESENTANTE").setValue(agentes.fieldByName(QStringLiteral("ENTIDADE_REPRESENTANTE")).value());
        // The agent's exit has to run first: it writes CODIGO_REPRESENTANTE, against which the
        // client's exit checks the client. The two methods do not call each other endlessly,
        // because the client's exit comes here only without an agent, and the agent's entity has
        // just been filled.
        DBEdit1Exit(nullptr);
        DBEdit4Exit(nullptr);
    }
}

// ---------------------------------------------------------------- category tabs and reserved number

void TF_DigitacaoPedidoDetalhe::ConfiguraAbasCategoria()
{
    Query &header = *MainTable;
    const auto column = [&header](const char *name) -> Field & { return header.fieldByName(QString::fromLatin1(name)); };
    // A consultation only looks: what the category does not use stays as stored.
    OrderListSeam *list = CurrentOrderList::find();
    const bool consulta = list && list->origem() == QLatin1String("CO");
    // Clears a column only when it holds something, so a record with nothing to remove is not
    // touched. In a consultation, when the list's origin is "CO", the tabs are still shown or
    // hidden but nothing stored is changed.
    const auto limpa = [consulta](Field &field) {
        if (!consulta && !field.isNull())
            field.clear();
    };
    Q_Categoria->close();
    bindCategoria(*Q_Categoria);
    Q_Categoria->open();
    // 3. A category without a row hides the export tab only.
    if (Q_Categoria->isEmpty()) {
        setPageVisible(Tab_Exp, false);
        limpa(column("SEQUENCIAL_PORTO"));
        return;
    }
    // 1. Export: the category's sub-operation or a client abroad.
    if (Q_Categoria->fieldByName(QStringLiteral("SUB_OPERACAO")).asString() != QLatin1String("EXP")
        && vUf_Cliente != QLatin1String("EX")) {
        // The tab is hidden only when both tests fail. An "EXP" category with a domestic client
        // keeps it, and so does an ordinary category with a client whose state is "EX". The port
        // is cleared together with the tab, since it can no longer be seen or corrected.
        setPageVisible(Tab_Exp, false);
        limpa(column("SEQUENCIAL_PORTO"));
    } else {
        setPageVisible(Tab_Exp, true);
    }
    // 2. Remittance on behalf of a third party.
    if (Q_Categoria->fieldByName(QStringLiteral("GERAR_NOTA_REMESSA")).asInteger() != 1) {
        setPageVisible(tabRemessaContaOrdem, false);
        tabRemessaContaOrdemPanelSituacaoSEFAZ.setVisibleWhenBuilt(false);
        limpa(column("CODIGO_CLIENTE_REMESSA"));
        if (list && !consulta) {
            // The remittance note's text lives in a dataset of the order list and not in the
            // header. It therefore has its own state and needs its own edit() before it is
            // cleared. A blank text is tested first, so that the dataset is not put into edit mode
            // for nothing.
            Query &memos = list->observations();
            if (memos.isActive() && !memos.isEmpty()) {
                Field &observacao = memos.fieldByName(QStringLiteral("OBSERVACAO_NOTA_REMESSA"));
                if (!observacao.asString().trimmed().isEmpty()) {
                    if (!editingOrInserting(memos))
                        memos.edit();
                    observacao.clear();
                }
            }
        }
    } else {
        setPageVisible(tabRemessaContaOrdem, true);
        // The remittance client blocked by the SEFAZ check shows its panel.
        Query bloqueio(QStringLiteral("Data_Base"));
        // With no remittance client chosen the parameter is null, the query finds nothing and the
        // panel is hidden. The panel belongs to a page built on demand, so its visibility is kept
        // until the page exists.
        bloqueio.sql().setLines({QStringLiteral("SELECT /*PRG#270*/ 1 FROM KOVRA_FIN.HISTORICO_BLOQUEIO_CLIENTE"
                                                " WHERE CODIGO_CLIENTE = :CODIGO_CLIENTE AND TIPO_MOTIVO = 7")});
        bloqueio.paramByName(QStringLiteral("CODIGO_CLIENTE")).setValue(column("CODIGO_CLIENTE_REMESSA").value());
        bloqueio.open();
        tabRemessaContaOrdemPanelSituacaoSEFAZ.setVisibleWhenBuilt(!bloqueio.isEmpty());
    }
}

void TF_DigitacaoPedidoDetalhe::ConfiguraNumeroNotaReservado()
{
    // For any other country the method returns without touching the reserved number, neither
    // showing nor hiding it. The setting is compared as trimmed text.
    if (ConfigKovra(QStringLiteral("CODIGO_PAIS_EMPRESA")).toString().trimmed() != QLatin1String("5860"))
        return;
    // NVL turns an unset flag into 0 within the lookup. A missing category gives a null variant,
    // which toInt also reads as 0, so the reserved number is shown only for an explicit 1.
    const QVariant reservada =
        BuscaValor(QStringLiteral("KOVRA_VEN.CATEGORIA_PEDIDO"), QStringLiteral("NVL(UTILIZA_NUMERACAO_NF_RESERVADA,0)"),
                   QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO"), QString(),
                   MainTable->fieldByName(QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO")).value());
    mostraNumeroReservado(reservada.toInt() == 1);
}

// ---------------------------------------------------------------- addresses

void TF_DigitacaoPedidoDetalhe::verificaEnderecosCliente()
{
    // Checks two postcodes one after the other, the one of the client's entity and the one in the
    // client's own row, and each must lead to a city that has an IBGE code. The first break found
    // is refused. The method only reads, so the header does not change here.
    const QVariant cliente = MainTable->fieldByName(QStringLiteral("CODIGO_CLIENTE")).value();
    if (cliente.isNull())
        return;
    const QString cr = QStringLiteral("\r");
    const QString cidade = QStringLiteral("Verifique o cadastro de cidade!") + cr
                           + QStringLiteral("Código do município no IBGE não informado!") + cr + QStringLiteral("Cidade: ");
    // The client's entity, found by the client's code.
    Query entidade(QStringLiteral("Data_Base"));
    // The LEFT JOINs keep the row when the postcode or the city is missing, so the first null
    // column shows where the chain breaks. With inner joins a broken chain would return no row and
    // pass as if there were nothing to check.
    entidade.sql().setLines({
        QStringLiteral("SELECT E.CODIGO_ENTIDADE, E.CEP, CI.ID_CIDADE, CI.DESCRICAO, CI.CODIGO_MUNICIPIO_IBGE"),
        QStringLiteral("  FROM KOVRA_VEN.ENTIDADE E"),
        QStringLiteral("  JOIN KOVRA_FIN.CLIENTE CL ON CL.ID_ENTIDADE = E.ID_ENTIDADE"),
        QStringLiteral("  LEFT JOIN KOVRA_FIN.CEP CE ON CE.CEP = E.CEP"),
        QStringLiteral("  LEFT JOIN KOVRA_FIN.CIDADE CI ON CI.ID_CIDADE = CE.CODIGO_CIDADE"),
        QStringLiteral(" WHERE CL.CODIGO_CLIENTE = :CODIGO_CLIENTE"),
    });
    entidade.paramByName(QStringLiteral("CODIGO_CLIENTE")).setValue(cliente);
    entidade.open();
    entidade.last();
    if (!entidade.isEmpty()) {
        const auto f = [&entidade](const char *name) -> const Field & { return entidade.fieldByName(QString::fromLatin1(name)); };
        // The columns are tested in the order of the chain, because a missing postcode leaves the
        // city and its IBGE code null as well. Testing the last one first would blame the city for
        // every earlier gap.
        if (f("CEP").isNull())
            refuse(QStringLiteral("Verifique o cadastro de entidade!") + cr + QStringLiteral("CEP da entidade do cliente não informado!"));
        if (f("ID_CIDADE").isNull())
            refuse(QStringLiteral("Verifique o cadastro de CEP!") + cr
                   + QStringLiteral("Cidade não informada para o CEP da entidade do cliente!") + cr + QStringLiteral("CEP: ")
                   + f("CEP").asString());
        if (f("CODIGO_MUNICIPIO_IBGE").isNull())
            refuse(cidade + f("ID_CIDADE").asString() + QStringLiteral(" - ") + f("DESCRICAO").asString());
    }
    // The client row's own postcode.
    Query linha(QStringLiteral("Data_Base"));
    // Here the postcode is read from the joined CEP table and not from the client's row. A code
    // that is absent from that table therefore counts as not informed, whereas the entity's check
    // above reports it as a postcode without a city.
    linha.sql().setLines({
        QStringLiteral("SELECT CL.CODIGO_CLIENTE, CL.RAZAO_SOCIAL, CE.CEP, CI.ID_CIDADE, CI.DESCRICAO, CI.CODIGO_MUNICIPIO_IBGE"),
        QStringLiteral("  FROM KOVRA_FIN.CLIENTE CL"),
        QStringLiteral("  LEFT JOIN KOVRA_FIN.CEP CE ON CE.CEP = CL.CEP"),
        QStringLiteral("  LEFT JOIN KOVRA_FIN.CIDADE CI ON CI.ID_CIDADE = CE.CODIGO_CIDADE"),
        QStringLiteral(" WHERE CL.CODIGO_CLIENTE = :CODIGO_CLIENTE"),
    });
    linha.paramByName(QStringLiteral("CODIGO_CLIENTE")).setValue(cliente);
    linha.open();
    linha.last();
    if (linha.isEmpty())
        return;
    const auto f = [&linha](const char *name) -> const Field & { return linha.fieldByName(QString::fromLatin1(name)); };
    if (f("CEP").isNull())
        refuse(QStringLiteral("Verifique o detalhe do cliente no cadastro de entidade!") + cr
               + QStringLiteral("CEP do cliente não informado!"));
    if (f("ID_CIDADE").isNull())
        refuse(QStringLiteral("Verifique o cadastro de CEP!") + cr + QStringLiteral("Cidade não informada para o CEP do cliente!") + cr
               + QStringLiteral("CEP: ") + f("CEP").asString());
    if (f("CODIGO_MUNICIPIO_IBGE").isNull())
        refuse(cidade + f("ID_CIDADE").asString() + QStringLiteral(" - ") + f("DESCRICAO").asString());
}

// ---------------------------------------------------------------- client's purchase order

// A child order without an authorised invoice takes the client's purchase
// order at once; any other order keeps it until the header is saved. The
// number is the client's text (leading zeros, letters): written as text.
void TF_DigitacaoPedidoDetalhe::DBEdit12Exit(QObject *)
{
    Query &header = *MainTable;
    const Field &pedidoCliente = header.fieldByName(QStringLiteral("PEDIDO_CLIENTE"));
    if (header.fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO_ORIGEM")).isNull() || pedidoCliente.isNull())
        return;
    // An authorised invoice of the child order keeps the number it was issued with.
    Query nota(QStringLiteral("Data_Base"));
    nota.sql().setLines({QStringLiteral("SELECT 1 FROM KOVRA_NFE.NOTA_FISCAL NF, KOVRA_MAT.NOTA_SAIDA NS"),
                         QStringLiteral(" WHERE NF.SEQUENCIAL_NOTA = NS.SEQUENCIAL_NOTA_SAIDA AND NS.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"),
                         QStringLiteral("   AND NF.TIPO_DOCUMENTO = 1 AND NF.SITUACAO = 'A'")});
    nota.paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setValue(header.fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).value());
    nota.open();
    if (!nota.isEmpty())
        return;
    Query update(QStringLiteral("Data_Base"));
    // The number goes straight to the order's row by SQL and does not pass through the header
    // dataset. An emptied number never gets here, because a null returned at the top, so this
    // statement cannot erase a number already stored.
    update.sql().setLines({QStringLiteral("UPDATE KOVRA_VEN.PEDIDO SET PEDIDO_CLIENTE = :PEDIDO_CLIENTE"),
                           QStringLiteral(" WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO")});
    update.paramByName(QStringLiteral("PEDIDO_CLIENTE")).setAsString(pedidoCliente.asString());
    update.paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setValue(header.fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).value());
    update.execSql();
}

// ---------------------------------------------------------------- lookups and keys

namespace {

// The lookup dialog the library created at load.
TF_PesquisaGlobal5 &pesquisa()
{
    // The dialog is a global pointer, so it is tested before it is dereferenced. Without it the
    // user gets an error text and the handler ends.
    if (!F_PesquisaGlobal5)
        throw Error(QStringLiteral("A pesquisa não está disponível."));
    return *F_PesquisaGlobal5;
}

// Opens the lookup in word-search style; a null variant when cancelled.
QVariant pesquisa(const QString &sql, int resultado, int coluna, int operador,
                  const QList<QPair<QString, QString>> &binds = {})
{
    // resultado has to match the position of the code in the SELECT, counted from 1. The client
    // lookup passes 1 because the code comes first, and the price table lookup passes 2 because
    // the description does. Reordering the columns of a lookup means changing this number as well.
    return pesquisa().Open(sql, binds, resultado, coluna, operador, pgWordSearch, QString());
}

// Writes the lookup's choice into the header's column; false when the
// lookup was cancelled (nothing changes then).
bool escolha(Query &header, const char *column, const QVariant &escolhido)
{
    if (escolhido.isNull())
        return false;
    if (!editingOrInserting(header))
        header.edit();
    header.fieldByName(QString::fromLatin1(column)).setValue(escolhido);
    return true;
}

// Clicks the button when it is enabled (F3 in its field).
void clicaSeHabilitado(SpeedButton *button)
{
    if (button->isEnabled())
        button->click();
}

} // namespace

void TF_DigitacaoPedidoDetalhe::B_ClienteClick(QObject *Sender)
{
    Query &header = *MainTable;
    DBEdit4->setFocus();
    QString sql = QStringLiteral("SELECT DISTINCT /*PRG#270*/ E.CODIGO_ENTIDADE \"Código\", E.FANTASIA \"Fantasia\", E.NOME \"Razão Social\","
                                 " E.CPF_CNPJ \"CNPJ\" FROM KOVRA_VEN.V_ENTIDADE E, KOVRA_FIN.CLIENTE C, KOVRA_FIN.CLIENTE_REPRESENTANTE CR"
                                 " WHERE E.ID_ENTIDADE = C.ID_ENTIDADE AND C.CODIGO_CLIENTE = CR.CODIGO_CLIENTE");
    const QString ativo = QStringLiteral(" AND CR.DATA_EXCLUSAO IS NULL AND CR.USUARIO_EXCLUSAO IS NULL AND CR.CODIGO_REPRESENTANTE = ")
                          + integerText(header.fieldByName(QStringLiteral("CODIGO_REPRESENTANTE")).value());
    const bool porRegiao = vFiltro_digitacao_pedido == QLatin1String("R");
    const bool comAgente = !header.fieldByName(QStringLiteral("CODIGO_ENTIDADE_REPRESENTANTE")).isNull();
    const QVariant regiao = header.fieldByName(QStringLiteral("SEQUENCIAL_REGIAO_VENDA")).value();
    const bool comRegiao = !regiao.isNull() && regiao.toLongLong() != 0;
    // Outside scope "R" the list is limited to the agent's clients when the agent is known. Under
    // "R", an agent and a region limit it to that region, and an agent alone to all of the agent's
    // regions. Under "R" without an agent no condition is added, and every client linked to some
    // agent is listed.
    if (!porRegiao) {
        // 1.
        if (!header.fieldByName(QStringLiteral("CODIGO_REPRESENTANTE")).isNull())
            sql += ativo;
    } else if (comAgente && comRegiao) {
        // 3.
        sql += ativo + QStringLiteral(" AND C.SEQUENCIAL_REGIAO_VENDA = ") + integerText(regiao);
    } else if (comAgente) {
        // 4. The agent's regions, 0 alone for an agent without any.
        LimpaClausulaIn(2);
        Query regioes(QStringLiteral("Data_Base"));
        regioes.sql().setLines({QStringLiteral("SELECT SEQUENCIAL_REGIAO_VENDA FROM KOVRA_FIN.REGIAO_REPRESENTANTE"
                                               " WHERE CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE")});
        regioes.paramByName(QStringLiteral("CODIGO_REPRESENTANTE"))
            .setValue(header.fieldByName(QStringLiteral("CODIGO_REPRESENTANTE")).value());
        regioes.open();
        if (regioes.isEmpty())
            InsereClausulaIn(2, qint64(0));
        for (regioes.first(); !regioes.eof(); regioes.next())
            InsereClausulaIn(2, regioes.field(0).value());
        sql += ativo + QStringLiteral(" AND C.SEQUENCIAL_REGIAO_VENDA IN (SELECT NUMERO FROM KOVRA.CLAUSULA_IN WHERE CHAVE = 2)");
    }
    sql += QStringLiteral(" ORDER BY E.FANTASIA");
    if (!escolha(header, "CODIGO_ENTIDADE_CLIENTE", pesquisa(sql, 1, 2, 3)))
        return;
    // With an agent under scope "R" the choice goes through the same checks as a typed code.
    // Otherwise the region and the agents come first, and VerificaRegiaoAgenteCliente calls both
    // exits itself when the agent field is filled and one agent serves the client.
    if (porRegiao && comAgente)
        DBEdit4Exit(Sender);
    else
        VerificaRegiaoAgenteCliente();
}

void TF_DigitacaoPedidoDetalhe::B_CategoriaClick(QObject *Sender)
{
    Query &header = *MainTable;
    DBEdit3->setFocus();
    // These codes are written into the text because this lookup is opened without binds.
    // integerText reduces each to digits, and a missing agent or client becomes 0.
    const QString agente = integerText(header.fieldByName(QStringLiteral("CODIGO_REPRESENTANTE")).value());
    const QString cliente = integerText(header.fieldByName(QStringLiteral("CODIGO_CLIENTE")).value());
    // The company matters only for categories that restrict it: PERMISSAO_EMPRESA null or 0 opens
    // the category to all companies, and any other value requires a row in
    // CATEGORIA_PEDIDO_EMPRESA for this one.
    const QString empresa = integerText(header.fieldByName(QStringLiteral("CODIGO_EMPRESA")).value());
    // Active categories the order's company may use.
    const QString permitida = QStringLiteral(" AND CP.ATIVA = 1 AND (NVL(CP.PERMISSAO_EMPRESA, 0) = 0 OR EXISTS (SELECT 1"
                                             " FROM KOVRA_VEN.CATEGORIA_PEDIDO_EMPRESA CE WHERE CE.SEQUENCIAL_CATEGORIA_PEDIDO ="
                                             " CP.SEQUENCIAL_CATEGORIA_PEDIDO AND CE.CODIGO_EMPRESA = %1))")
                                  .arg(empresa);
    // The agent's or the client's links are shown as they stand: no column
    // without a caption.
    const auto links = [&](bool ofAgent, const QString &extra) {
        // For filters 0 and 1 the result is displayed directly, so CATEGORIA_DEFAULT is left out.
        // For 2 and 3 it must be present, because the enclosing SELECT names it as "Principal" and
        // sorts by it. The placeholder is replaced last, when the text is complete.
        QString text = categoryLinks(ofAgent, extra, QStringLiteral(" /*PRG#270*/"), vFiltroCategoriaVenda < 2) + permitida;
        return text.replace(ofAgent ? QStringLiteral(":REPRESENTANTE") : QStringLiteral(":CLIENTE"), ofAgent ? agente : cliente);
    };
    QString sql;
    switch (vFiltroCategoriaVenda) {
    // The sorting uses the tables' own columns and not the captions. SQL allows ordering by
    // CATEGORIA_DEFAULT here although it is not selected, because this SELECT has no DISTINCT.
    case 0: sql = links(true, QString()) + QStringLiteral(" ORDER BY L.\"DEFAULT\" DESC, CP.CATEGORIA_DEFAULT DESC"); break;
    case 1: sql = links(false, QString()) + QStringLiteral(" ORDER BY L.\"DEFAULT\" DESC, CP.CATEGORIA_DEFAULT DESC"); break;
    case 2:
    case 3:
        sql = QStringLiteral("SELECT DISTINCT X.\"Código\", X.\"Descrição\", X.\"Padrão\", X.CATEGORIA_DEFAULT \"Principal\", X.TIPO \"Tipo\""
                             " FROM (%1 UNION ALL %2) X ORDER BY X.TIPO %3, X.\"Padrão\" DESC, X.CATEGORIA_DEFAULT DESC")
                  .arg(links(true, QStringLiteral(", 'R' TIPO")), links(false, QStringLiteral(", 'C' TIPO")),
                       vFiltroCategoriaVenda == 2 ? QStringLiteral("DESC") : QStringLiteral("ASC"));
        break;
    default: return;
    }
    if (escolha(header, "SEQUENCIAL_CATEGORIA_PEDIDO", pesquisa(sql, 1, 2, 3)))
        DBEdit3Exit(Sender);
}

void TF_DigitacaoPedidoDetalhe::B_TabelaPrecoClick(QObject *Sender)
{
    DBEdit5->setFocus();
    // The clerk sees the two captioned columns under their captions (the
    // client's own tables come upper-cased, their captions with them).
    const QString tabelas = alimentaSqlTabelaPreco(QStringLiteral("L"));
    // Must be read after alimentaSqlTabelaPreco, which is what reopens the query for the current
    // client. Read before it, the flag would describe the client of the previous call.
    const bool proprias = Q_VerificaTabelaPrecoCliente->isActive() && !Q_VerificaTabelaPrecoCliente->isEmpty();
    // Quoted names are case sensitive in the database. The client's own tables arrive with the
    // caption "DESCRIçãO" and the agent's with "Descrição", so the outer SELECT has to name the
    // column in the same form as the inner text.
    const auto caption = [proprias](const QString &name) { return proprias ? upperCaseLetters(name) : name; };
    const QString sql = QStringLiteral("SELECT X.\"%1\" \"Descrição\", X.\"%2\" \"Número\" FROM (%3) X")
                            .arg(caption(QStringLiteral("Descrição")), caption(QStringLiteral("Número")), tabelas);
    if (escolha(*MainTable, "NUMERO_TABELA", pesquisa(sql, 2, 1, 3)))
        DBEdit5Exit(Sender);
}

void TF_DigitacaoPedidoDetalhe::B_CondicaoPagamentoClick(QObject *Sender)
{
    Query &header = *MainTable;
    DBEdit6->setFocus();
    // The client, company and typed table number are bound, never written
    // into the text: a quote or a NUL character typed in the table field
    // would change or cut the statement.
    const QString sql =
        QStringLiteral("SELECT DISTINCT /*PRG#270*/ P.DESCRICAO \"Descrição\", P.CODIGO_CONDICAO_PAGAMENTO \"Código\""
                       " FROM KOVRA_VEN.CONDICAO_PAGAMENTO P, KOVRA_FIN.CONDICAO_SITUACAO S, KOVRA_FIN.CLIENTE C"
                       " WHERE S.SEQUENCIAL_CONDICAO_PAGAMENTO = P.SEQUENCIAL_CONDICAO_PAGAMENTO"
                       " AND S.SEQUENCIAL_SITUACAO_CLIENTE = C.SEQUENCIAL_SITUACAO_CLIENTE"
                       " AND TO_CHAR(C.CODIGO_CLIENTE) = :CODIGO_CLIENTE"
                       " AND EXISTS (SELECT 1 FROM KOVRA_VEN.PARCELA_CONDICAO PC"
                       " WHERE PC.SEQUENCIAL_CONDICAO_PAGAMENTO = P.SEQUENCIAL_CONDICAO_PAGAMENTO)"
                       " AND (S.CODIGO_EMPRESA IS NULL OR TO_CHAR(S.CODIGO_EMPRESA) = :CODIGO_EMPRESA) AND ")
        + tabelaAceitaCondicao(QStringLiteral("P.SEQUENCIAL_CONDICAO_PAGAMENTO"), QStringLiteral(":NUMERO_TABELA"));
    // The lookup takes its binds as pairs of text, which is why the statement wraps the client's
    // and the company's codes in TO_CHAR. The order of the pairs does not follow the order in the
    // text; they are matched by name.
    const QList<QPair<QString, QString>> binds = {
        {QStringLiteral("CODIGO_CLIENTE"), header.fieldByName(QStringLiteral("CODIGO_CLIENTE")).asString()},
        {QStringLiteral("CODIGO_EMPRESA"), header.fieldByName(QStringLiteral("CODIGO_EMPRESA")).asString()},
        {QStringLiteral("NUMERO_TABELA"), header.fieldByName(QStringLiteral("NUMERO_TABELA")).asString()}};
    // Only the code is written here. The exit that follows looks up the key and the description
    // and applies its checks again, so a condition picked from the list passes through the same
    // steps as a typed one.
    if (escolha(header, "CODIGO_CONDICAO_PAGAMENTO", pesquisa(sql, 2, 1, 3, binds)))
        DBEdit6Exit(Sender);
}

void TF_DigitacaoPedidoDetalhe::B_EspeciePagamentoClick(QObject *Sender)
{
    Query &header = *MainTable;
    DBEdit11->setFocus();
    // When the company chooses the species there is nothing to pick, and the button does no more
    // than move the focus. DBEdit11Exit uses the same parameter to decide whether to check who
    // owns the species.
    if (listParameter(QStringLiteral("BUSCA_ESPECIE_COBRANCA_VENDA")) != 0)
        return;
    // The same split between client and agent as in DBEdit11Exit, based on the same count. The two
    // must agree, or the list would offer species that the exit then refuses.
    const bool doCliente = especie_pagamento_cliente != 0;
    const QString condicao = integerText(header.fieldByName(QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO")).value());
    // 1. The client's species when it has any the condition allows, else the agent's.
    const QString sql =
        QStringLiteral("SELECT DISTINCT /*PRG#270*/ C.DESCRICAO \"Descrição\", C.ID_ESPECIE_COBRANCA \"Código\","
                       " DECODE(C.TIPO, 'CO', 'Cobrança', 'CA', 'Carteira', 'CH', 'Cheque-Pré', 'AV', 'À Vista',"
                       " 'CT', 'Cartão de Crédito', C.TIPO) \"Tipo\" FROM KOVRA_FIN.ESPECIE_COBRANCA C, %1"
                       " WHERE X.ID_ESPECIE_COBRANCA = C.ID_ESPECIE_COBRANCA AND %2 = %3"
                       " AND KOVRA_FIN.PKG_ESPECIE_COBRANCA.ESPECIE_COBRANCA_PERMITIDA(C.ID_ESPECIE_COBRANCA, %4) = 1")
            .arg(doCliente ? QStringLiteral("KOVRA_FIN.ESPECIE_COBRANCA_CLIENTE X") : QStringLiteral("KOVRA_FIN.ESPECIE_COBRANCA_REPRES X"),
                 doCliente ? QStringLiteral("X.CODIGO_CLIENTE") : QStringLiteral("X.CODIGO_REPRESENTANTE"),
                 integerText(header.fieldByName(doCliente ? QStringLiteral("CODIGO_CLIENTE") : QStringLiteral("CODIGO_REPRESENTANTE")).value()),
                 condicao);
    // 2. None: the user is told why the list is empty.
    Query lista(QStringLiteral("Data_Base"));
    // The statement is run once beforehand only to learn whether it finds anything. It needs no
    // parameters because every value in it was written as a whole number, so the lookup can open
    // the same text unchanged.
    lista.sql().setLines({sql});
    lista.open();
    if (lista.isEmpty())
        refuse(doCliente ? QStringLiteral("As Espécies de Cobrança permitidas neste Cliente não estão cadastradas na Condição, verifique!")
                         : QStringLiteral("As Espécies de Cobrança permitidas neste Representante não estão cadastradas na "
                                          "Condição, verifique!"));
    // 3.
    if (escolha(header, "ID_ESPECIE_COBRANCA", pesquisa(sql, 2, 1, 3)))
        DBEdit11Exit(Sender);
}

void TF_DigitacaoPedidoDetalhe::b_representanteClick(QObject *Sender)
{
    Query &header = *MainTable;
    DBEdit1->setFocus();
    QString sql;
    QList<QPair<QString, QString>> binds;
    // Tells whether the client's exit must follow the choice of agent. It does after a choice by
    // team, and by region only when the order already has a client, whose link to the new agent
    // then has to be checked.
    bool clienteTambem = false;
    if (vFiltro_digitacao_pedido != QLatin1String("R")) {
        // 1. The agents of the user's sales teams (the typed team's only).
        sql = QStringLiteral("SELECT DISTINCT /*PRG#270*/ E.CODIGO_ENTIDADE \"Código\", R.NOME_FANTASIA \"Nome Fantasia\","
                             " R.RAZAO_SOCIAL \"Razão Social\" FROM KOVRA_VEN.V_ENTIDADE E, KOVRA_FIN.REPRESENTANTE R,"
                             " KOVRA_VEN.EQUIPE_VENDA_MEMBRO EQP_MEMBRO, KOVRA_VEN.EQUIPE_VENDA_USUARIO EQP_USUARIO,"
                             " KOVRA_VEN.EQUIPE_VENDA EQP WHERE R.ID_ENTIDADE = E.ID_ENTIDADE"
                             " AND EQP_MEMBRO.CODIGO_REPRESENTANTE = R.CODIGO_REPRESENTANTE"
                             " AND EQP_MEMBRO.ID_EQUIPE_VENDA = EQP.ID_EQUIPE_VENDA"
                             " AND EQP_USUARIO.ID_EQUIPE_VENDA = EQP.ID_EQUIPE_VENDA AND EQP_USUARIO.USERNAME = USER");
        const QString equipe = header.fieldByName(QStringLiteral("CODIGO_EQUIPE_VENDA")).asString().trimmed();
        if (!equipe.isEmpty() && equipe != QLatin1String("0")) {
            sql += QStringLiteral(" AND TO_CHAR(EQP.CODIGO_EQUIPE_VENDA) = :CODIGO_EQUIPE_VENDA");
            binds << qMakePair(QStringLiteral("CODIGO_EQUIPE_VENDA"), equipe);
        }
        clienteTambem = true;
    } else {
        // 2. The agents with a sales region the user may see.
        OrderListSeam *list = CurrentOrderList::find();
        const bool todas = list && list->userRights().isActive() && !list->userRights().isEmpty()
                           && list->userRights().fieldByName(QStringLiteral("VISUALIZAR_PEDIDOS")).asInteger() != 0;
        sql = QStringLiteral("SELECT DISTINCT /*PRG#270*/ E.CODIGO_ENTIDADE \"Código\", E.FANTASIA \"Nome Fantasia\""
                             " FROM KOVRA_FIN.REPRESENTANTE R, KOVRA_VEN.V_ENTIDADE E, KOVRA_FIN.REGIAO_REPRESENTANTE RR,"
                             " KOVRA_FIN.REGIAO_USUARIO RU, KOVRA_FIN.REGIAO_VENDA RV WHERE R.ID_ENTIDADE = E.ID_ENTIDADE"
                             " AND RR.CODIGO_REPRESENTANTE = R.CODIGO_REPRESENTANTE"
                             " AND RR.SEQUENCIAL_REGIAO_VENDA = RV.SEQUENCIAL_REGIAO_VENDA"
                             " AND RU.SEQUENCIAL_REGIAO_VENDA = RV.SEQUENCIAL_REGIAO_VENDA");
        if (!todas)
            sql += QStringLiteral(" AND RU.USUARIO = USER");
        const QVariant regiao = header.fieldByName(QStringLiteral("SEQUENCIAL_REGIAO_VENDA")).value();
        if (!regiao.isNull() && regiao.toLongLong() != 0)
            sql += QStringLiteral(" AND RV.SEQUENCIAL_REGIAO_VENDA = ") + integerText(regiao);
        const QVariant cliente = header.fieldByName(QStringLiteral("CODIGO_ENTIDADE_CLIENTE")).value();
        if (!cliente.isNull()) {
            // With a client already on the order, only agents holding a link to it that is not
            // excluded are offered. The subquery calls the client's entity EC, because E in the
            // outer statement is the agent's.
            sql += QStringLiteral(" AND EXISTS (SELECT 1 FROM KOVRA_FIN.CLIENTE_REPRESENTANTE CR, KOVRA_FIN.CLIENTE C,"
                                  " KOVRA_VEN.ENTIDADE EC WHERE CR.CODIGO_REPRESENTANTE = R.CODIGO_REPRESENTANTE"
                                  " AND CR.CODIGO_CLIENTE = C.CODIGO_CLIENTE AND C.ID_ENTIDADE = EC.ID_ENTIDADE"
                                  " AND CR.USUARIO_EXCLUSAO IS NULL AND CR.DATA_EXCLUSAO IS NULL AND EC.CODIGO_ENTIDADE = ")
                   + integerText(cliente) + QStringLiteral(")");
            clienteTambem = true;
        }
    }
    if (!escolha(header, "CODIGO_ENTIDADE_REPRESENTANTE", pesquisa(sql, 1, 2, 3, binds)))
        return;
    // The agent's exit comes first because it writes the agent's code, which the client's exit
    // uses for its own check. If it refuses the agent, the exception skips the client's step.
    DBEdit1Exit(nullptr);
    if (clienteTambem)
        DBEdit4Exit(Sender);
}

void TF_DigitacaoPedidoDetalhe::DBEdit4KeyDown(QObject *, int &Key, Qt::KeyboardModifiers)
{
    // F3 opens the lookup only while its button is enabled, so a locked field cannot be changed
    // through the keyboard. Neither branch sets Key to 0, so the key is not reported as consumed.
    if (Key == Qt::Key_F3) {
        clicaSeHabilitado(B_Cliente);
    } else if (Key == Qt::Key_Escape) {
        // Back to the agent, or to the panel when the agent cannot take the focus.
        if (focusable(DBEdit1))
            DBEdit1->setFocus();
        else
            Panel_AgenteCliente->setFocus();
    }
}

void TF_DigitacaoPedidoDetalhe::DBEdit1KeyDown(QObject *, int &Key, Qt::KeyboardModifiers)
{
    if (Key == Qt::Key_F3 && b_representante->isEnabled())
        b_representanteClick(b_representante);
}

void TF_DigitacaoPedidoDetalhe::DBEdit3KeyDown(QObject *, int &Key, Qt::KeyboardModifiers)
{
    if (Key == Qt::Key_F3)
        clicaSeHabilitado(B_Categoria);
}

void TF_DigitacaoPedidoDetalhe::DBEdit5KeyDown(QObject *, int &Key, Qt::KeyboardModifiers)
{
    if (Key == Qt::Key_F3)
        clicaSeHabilitado(B_TabelaPreco);
}

void TF_DigitacaoPedidoDetalhe::DBEdit6KeyDown(QObject *, int &Key, Qt::KeyboardModifiers)
{
    if (Key == Qt::Key_F3)
        clicaSeHabilitado(B_CondicaoPagamento);
}

void TF_DigitacaoPedidoDetalhe::DBEdit11KeyDown(QObject *, int &Key, Qt::KeyboardModifiers)
{
    if (Key == Qt::Key_F3)
        clicaSeHabilitado(B_EspeciePagamento);
}

void TF_DigitacaoPedidoDetalhe::bindHeaderKeys()
{
    // Attaches the keys, the clicks and two of the exits to the header's controls. The edits and
    // buttons must exist when it is called, because it works on them directly. The form is passed
    // in as a parameter because this lambda captures nothing.
    const auto keys = [](DBEdit *edit, void (TF_DigitacaoPedidoDetalhe::*handler)(QObject *, int &, Qt::KeyboardModifiers),
                         TF_DigitacaoPedidoDetalhe *form) {
        controlEvents(edit).onKeyDown = [form, handler](QObject *sender, int key, Qt::KeyboardModifiers modifiers, bool &handled) {
            // The event delivers the key by value while the handlers take a reference, so a local
            // copy bridges the two. A handler that sets it to 0 marks the key as used, which the
            // next assignment turns into handled. A key that was already handled stays handled.
            int k = key;
            (form->*handler)(sender, k, modifiers);
            handled = handled || k == 0;
        };
    };
    keys(DBEdit4, &TF_DigitacaoPedidoDetalhe::DBEdit4KeyDown, this);
    keys(DBEdit1, &TF_DigitacaoPedidoDetalhe::DBEdit1KeyDown, this);
    keys(DBEdit3, &TF_DigitacaoPedidoDetalhe::DBEdit3KeyDown, this);
    keys(DBEdit5, &TF_DigitacaoPedidoDetalhe::DBEdit5KeyDown, this);
    keys(DBEdit6, &TF_DigitacaoPedidoDetalhe::DBEdit6KeyDown, this);
    keys(DBEdit11, &TF_DigitacaoPedidoDetalhe::DBEdit11KeyDown, this);
    const auto click = [this](SpeedButton *button, void (TF_DigitacaoPedidoDetalhe::*handler)(QObject *)) {
        // The button is captured and passed on as the Sender, since the clicked signal carries no
        // such argument. The lookups hand it over to the field's exit, which ignores it.
        connectGuarded(button, &QAbstractButton::clicked, this, [this, button, handler] { (this->*handler)(button); });
    };
    click(B_Cliente, &TF_DigitacaoPedidoDetalhe::B_ClienteClick);
    click(b_representante, &TF_DigitacaoPedidoDetalhe::b_representanteClick);
    click(B_Categoria, &TF_DigitacaoPedidoDetalhe::B_CategoriaClick);
    click(B_TabelaPreco, &TF_DigitacaoPedidoDetalhe::B_TabelaPrecoClick);
    click(B_CondicaoPagamento, &TF_DigitacaoPedidoDetalhe::B_CondicaoPagamentoClick);
    click(B_EspeciePagamento, &TF_DigitacaoPedidoDetalhe::B_EspeciePagamentoClick);
    // Of the header's exits only those of the payment condition and the charge species are
    // attached in this method. An exit handler assigned to either edit later would replace the one
    // set here.
    controlEvents(DBEdit6).onExit = [this](QObject *sender) { DBEdit6Exit(sender); };
    controlEvents(DBEdit11).onExit = [this](QObject *sender) { DBEdit11Exit(sender); };
}
