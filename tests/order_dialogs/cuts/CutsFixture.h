#pragma once

// The order detail as the cut dialogs see it, over a seeded order: the
// header, the items with their product and unit text, the client query of
// the credit checks, and credit checks whose answers a test chooses and whose
// calls it reads back.

#include "tests/support/OrderDetailStandIn.h"

#include "orders/OrderSeams.h"
#include "platform/core/Decimal.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

#include <QStringList>

class CutsOrderDetail : public OrderDetailStandIn
{
public:
    explicit CutsOrderDetail(qint64 order)
        : m_header(QStringLiteral("Data_Base")), m_items(QStringLiteral("Data_Base")),
          m_client(QStringLiteral("Data_Base")), m_itemSource(&m_items)
    {
        // As the order list's header row has it: the client's entity code beside the order.
        m_header.sql().setText(QStringLiteral("SELECT P.*, C.ID_ENTIDADE CODIGO_ENTIDADE_CLIENTE FROM KOVRA_VEN.PEDIDO P\n"
                                              "  JOIN KOVRA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = P.CODIGO_CLIENTE\n"
                                              " WHERE P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"));
        m_header.paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setValue(order);
        m_header.open();
        m_items.sql().setText(QStringLiteral(
            "SELECT IP.*, P.CODIGO_PRODUTO, P.DESCRICAO NOME, DECODE(IP.TIPO_UNIDADE_MEDIDA, 'P', 'KG', 'UN') DESC_UNIDADE\n"
            "  FROM KOVRA_VEN.ITEM_PEDIDO IP JOIN KOVRA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = IP.SEQUENCIAL_PRODUTO\n"
            " WHERE IP.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO ORDER BY IP.SEQUENCIAL_ITEM_PEDIDO"));
        m_items.paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setValue(order);
        m_items.open();
        m_client.sql().setText(QStringLiteral("SELECT * FROM KOVRA_FIN.CLIENTE WHERE ID_ENTIDADE = :CODIGO_ENTIDADE"));
    }

    Query &header() override { return m_header; }
    Query &items() override { return m_items; }
    DataSource &itemSource() override { return m_itemSource; }
    Query &client() override { return m_client; }
    bool UltrapassouLimiteCredito(const Decimal &valor, bool atualizaItem) override
    {
        calls << QStringLiteral("credito %1 %2").arg(valor.toString(), atualizaItem ? "true" : "false");
        return overCredit;
    }
    bool UltrapassouLimitePedido(const Decimal &valor) override
    {
        calls << QStringLiteral("pedido %1").arg(valor.toString());
        return overOrder;
    }
    bool UltrapassouLimiteDia(const Decimal &valor) override
    {
        calls << QStringLiteral("dia %1").arg(valor.toString());
        return overDay;
    }

    bool overCredit = false;
    bool overOrder = false;
    bool overDay = false;
    QStringList calls;

private:
    Query m_header;
    Query m_items;
    Query m_client;
    DataSource m_itemSource;
};
