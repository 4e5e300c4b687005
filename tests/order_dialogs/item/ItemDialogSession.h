#pragma once

// The session of the suites that open the real item dialog from the real
// order detail: a fresh database with the seeded orders' registers, billing
// by METODO_M, agent 501 selling line 1, whatever the suite adds, and the
// item dialog installed for the detail to open.

#include "order_dialogs/U_DigitacaoPedidoDetalheProduto.h"
#include "orders/OrderDialogs.h"
#include "tests/support/HostSessionFixture.h"

#include <QString>

#include <memory>

// Opens fx; what failed, or an empty text.
inline QString openItemDialogSession(std::unique_ptr<HostSessionFixture> &fx, const QString &connectionPrefix,
                                     const QString &moreSql = QString())
{
    fx = std::make_unique<HostSessionFixture>(connectionPrefix, QStringLiteral("tests/support/seeded_order_registers.sql"));
    if (!fx->error().isEmpty())
        return fx->error();
    const QString error = fx->admin(QStringLiteral("UPDATE kovra.config_kovra SET calculo_faturamento = 'METODO_M'; "
                                                   "INSERT INTO kovra_ven.linha_representante (sequencial_linha, codigo_representante) "
                                                   "VALUES (1, 501); ")
                                    + moreSql);
    if (error.isEmpty())
        OrderDialogs::itemDialog().install(&TF_DigitacaoPedidoDetalheProduto::Executa);
    return error;
}

inline void closeItemDialogSession(std::unique_ptr<HostSessionFixture> &fx)
{
    OrderDialogs::itemDialog().uninstall();
    fx.reset();
}
