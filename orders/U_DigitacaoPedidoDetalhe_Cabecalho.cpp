// The order header's fields on the detail: client, category, price table,
// payment condition and charge species, agent, the defaults the client
// brings, and the discounts tab with the ceilings the header save checks.

#include "U_DigitacaoPedidoDetalhe.h"

#include "framework/FuncoesBanco.h"
#include "platform/core/Decimal.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBEdit.h"

#include <QLabel>

namespace {

bool editingOrInserting(const Query &q)
{
    return q.state() == DatasetState::Edit || q.state() == DatasetState::Insert;
}

Decimal decimalOf(const Query &q, const char *column)
{
    const Field &field = q.fieldByName(QString::fromLatin1(column));
    return field.isNull() ? Decimal() : field.asDecimal();
}

int integerOf(const Query &q, const char *column)
{
    return q.fieldByName(QString::fromLatin1(column)).asInteger();
}

void showDiscount(bool visible, QLabel *caption, DBEdit *edit, QLabel *percent)
{
    caption->setVisible(visible);
    edit->setVisible(visible);
    percent->setVisible(visible);
}

} // namespace

// ---------------------------------------------------------------- discounts

void TF_DigitacaoPedidoDetalhe::Visualiza_Descontos()
{
    Query &header = *MainTable;
    Query q(QStringLiteral("Data_Base"));
    q.sql().setLines({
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
    });
    const auto bind = [&](const char *param, const char *column) {
        q.paramByName(QString::fromLatin1(param)).setValue(header.fieldByName(QString::fromLatin1(column)).value());
    };
    bind("codigo_representante", "CODIGO_REPRESENTANTE");
    bind("codigo_cliente", "CODIGO_CLIENTE");
    bind("codigo_empresa", "CODIGO_EMPRESA");
    bind("especie_cobranca", "ID_ESPECIE_COBRANCA");
    bind("condicao_pagamento", "SEQUENCIAL_CONDICAO_PAGAMENTO");
    bind("sequencial_categoria_Pedido", "SEQUENCIAL_CATEGORIA_PEDIDO");
    q.open();

    // 1. The ceilings; without agent or client row every one is 0.
    const bool row = !q.isEmpty();
    const auto number = [&](const char *column) { return row ? decimalOf(q, column) : Decimal(); };
    const auto flag = [&](const char *column) { return row ? integerOf(q, column) : 0; };
    promocional_ate = number("DESCONTO_PROMOCIONAL_ATE");
    especial_ate = number("DESCONTO_ESPECIAL_ATE");
    financeiro_ate = number("DESCONTO_FINANCEIRO_ATE");

    const Decimal zero;
    const Decimal valorPromocional = number("VALOR_DESCONTO_PROMOCIONAL");
    const Decimal valorEspecial = number("VALOR_DESCONTO_ESPECIAL");
    const Decimal valorFinanceiro = number("DESCONTO_FINANCEIRO");
    const bool podePromocional = flag("DESCONTO_PROMOCIONAL") == 1;
    const bool podeFinanceiro = flag("DESCONTO_CONCEDIDO") == 1;
    const bool podeEspecial = flag("CLIENTE_PERMITE_ESPECIAL") == 1 && flag("DESCONTO_ESPECIAL") == 1;
    // The registration counts through its last day, whatever the hour of the order.
    const QDate validade = row ? q.fieldByName(QStringLiteral("DATA_VALIDADE_SUFRAMA")).asDateTime().date() : QDate();
    const QDate emissao = header.fieldByName(QStringLiteral("DATA_EMISSAO")).asDateTime().date();
    const bool suframaValido = row && !q.fieldByName(QStringLiteral("SUFRAMA")).isNull() && validade.isValid()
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
        Field &field = header.fieldByName(QString::fromLatin1(column));
        if (!field.isNull() && field.asDecimal() == value)
            return;
        if (!editingOrInserting(header))
            header.edit();
        field.setAsDecimal(value);
    };

    // 4. Promotional: SUFRAMA's rate, the agent's right, or nothing.
    if (suframaValido) {
        showDiscount(true, Label14, DBEdit2, Label19);
        DBEdit2->setEnabled(false);
        Label34->show();
        write("DESCONTO_PROMOCIONAL", number("ALIQUOTA_SUFRAMA"));
    } else if (!podePromocional) {
        showDiscount(false, Label14, DBEdit2, Label19);
        write("DESCONTO_PROMOCIONAL", zero);
    } else {
        showDiscount(true, Label14, DBEdit2, Label19);
        DBEdit2->setEnabled(true);
    }
    // 5. A promotional discount the terms impose replaces any other.
    if (valorPromocional > zero) {
        write("DESCONTO_PROMOCIONAL", valorPromocional);
        showDiscount(true, Label14, DBEdit2, Label19);
        DBEdit2->setEnabled(false);
    }
    // 6, 7. Financial.
    if (!podeFinanceiro) {
        showDiscount(false, Label16, DBEdit8, Label22);
        write("DESCONTO_DUPLICATA", zero);
    } else {
        showDiscount(true, Label16, DBEdit8, Label22);
    }
    if (valorFinanceiro > zero) {
        write("DESCONTO_DUPLICATA", valorFinanceiro);
        showDiscount(true, Label16, DBEdit8, Label22);
        DBEdit8->setEnabled(false);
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
        DBEdit7->setEnabled(false);
    }
}
