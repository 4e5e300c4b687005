#pragma once

// What the order detail hands to the price-release detail when it opens a
// release from an order item: twenty fields, in the order the release takes
// them. Keys and codes are whole numbers, prices, the commission and the
// forecast quantity exact decimals, the switches 0 or 1.
//
// For a new release the order detail fills every field (client and agent by
// their entity codes, the order's table, product, payment condition and issue
// date, the item's unit price as the released price, the forecast quantity by
// the order's negotiation, the item's key; PRECO_ANTERIOR and the switches
// 0). For an existing release only PRECO_LIBERADO is read.

#include "platform/core/Decimal.h"

#include <QDate>
#include <QString>
#include <QtGlobal>

struct TLiberacaoTelaPedido
{
    qint64 CODIGO_CLIENTE = 0;       // the client's entity code
    qint64 CODIGO_EMPRESA = 0;
    qint64 CODIGO_REPRESENTANTE = 0; // the agent's entity code
    qint64 SEQUENCIAL_TABELA_PRECO = 0;
    QString NUMERO_TABELA;
    qint64 CODIGO_PRODUTO = 0;
    Decimal PRECO_ANTERIOR;
    Decimal PRECO_LIBERADO;
    QDate DATA;
    Decimal COMISSAO;
    int ALTERA_COMISSAO = 0;
    Decimal PRECO_CUSTO_ANTERIOR;
    Decimal PRECO_CUSTO_LIBERADO;
    int ALTERA_PRECO_CUSTO = 0;
    int VENDA_LIBERADA = 0;
    int LIBERADO_PRECO_FORA_ALCADA = 0;
    Decimal PESO_MINIMO_LIBERACAO;
    qint64 SEQUENCIAL_CONDICAO_PAGAMENTO = 0;
    QString CODIGO_CONDICAO_PAGAMENTO;
    qint64 SEQUENCIAL_ITEM_PEDIDO = 0;
};
