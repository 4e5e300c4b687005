#pragma once

// The order the item dialog is tested on: a seeded order in a fresh test
// database, its header held by the order detail suites' order list stand-in
// (the header the order detail reads as MainTable), and a small fake of the
// order detail over it: the items with the derived columns of the order
// detail's item query (product code and name, weighing unit, unit text, order
// totals) written back through an update object, and a price row that answers
// from a table the test fills (KOVRA_VEN.TST_PRECO_ITEM) and records the
// weight it was asked with.

#include "tests/orders/detail/DetailFixture.h"
#include "tests/support/HostSessionFixture.h"
#include "tests/support/SeededOrder.h"

#include "order_dialogs/U_DigitacaoPedidoDetalheProduto.h"
#include "tests/support/OrderDetailStandIn.h"

#include "orders/OrderSeams.h"
#include "platform/core/Decimal.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"

#include <QTest>

#include <functional>
#include <memory>

// How a case builds its order.
using OrderSetup = std::function<void(SeededOrder &)>;
Q_DECLARE_METATYPE(OrderSetup)

inline QString S(const char *text)
{
    return QString::fromUtf8(text);
}

inline Decimal dec(const char *text)
{
    return *Decimal::fromString(QString::fromLatin1(text));
}

inline QStringList itemsStatement()
{
    return {QStringLiteral("SELECT I.*, PR.CODIGO_PRODUTO, PR.DESCRICAO NOME,"),
            QStringLiteral("       NVL(PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA) CODIGO_UNIDADE_MEDIDA,"),
            QStringLiteral("       CASE WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN 'UNIDADE' ELSE 'QUILOS' END DESC_UNIDADE,"),
            QStringLiteral("       CAST(NULL AS VARCHAR(60)) DESC_UNIDADE_PRODUTO, I.QUANTIDADE QUANTIDADE_ITEM,"),
            QStringLiteral("       NVL(I.EXPEDIDO,0) EXPEDIDO_ITEM, PR.TIPO_CLASSIFICACAO,"),
            QStringLiteral("       (SELECT SUM(X.QUANTIDADE) FROM KOVRA_VEN.ITEM_PEDIDO X"),
            QStringLiteral("         WHERE X.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO) TOTAL_QUANTIDADE_ITEM,"),
            QStringLiteral("       (SELECT SUM(X.VALOR_TOTAL) FROM KOVRA_VEN.ITEM_PEDIDO X"),
            QStringLiteral("         WHERE X.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO) VALOR_TOTAL_GERAL_PEDIDO,"),
            QStringLiteral("       CAST(NULL AS VARCHAR(60)) DESCRICAO_CAMPANHA, CAST(NULL AS VARCHAR(60)) DESC_ORDEM_VENDA,"),
            QStringLiteral("       CAST(NULL AS VARCHAR(60)) DESCRICAO_DESTINO_ABATE,"),
            QStringLiteral("       CAST(NULL AS VARCHAR(20)) CODIGO_PRODUTO_FATURAMENTO,"),
            QStringLiteral("       CAST(NULL AS VARCHAR(60)) NOME_PRODUTO_FATURAMENTO,"),
            QStringLiteral("       CAST(NULL AS VARCHAR(60)) DESC_UNIDADE_MEDIDA_FAT, CAST(NULL AS NUMERIC) VALOR_TOTAL_FATURAMENTO"),
            QStringLiteral("  FROM KOVRA_VEN.ITEM_PEDIDO I"),
            QStringLiteral("  JOIN KOVRA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO"),
            QStringLiteral(" WHERE I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"),
            QStringLiteral(" ORDER BY I.SEQUENCIAL_ITEM_PEDIDO")};
}

// The price row's parameters are all named; the fake answers from the test's table.
inline QStringList priceRowStatement()
{
    return {QStringLiteral("SELECT T.PRECO_MINIMO, T.PRECO_TABELA, T.PRECO_LIBERADO, T.PRECO_PROMOCAO, T.PRECO_ACORDO,"),
            QStringLiteral("       :PESO PESO_PEDIDO, :QUANTIDADE_PREVISTA QUANTIDADE_PEDIDA"),
            QStringLiteral("  FROM KOVRA_VEN.TST_PRECO_ITEM T"),
            QStringLiteral(" WHERE T.SEQ_PRODUTO = :SEQ_PRODUTO AND T.SEQ_TABELA_PRECO = :SEQ_TABELA_PRECO"),
            QStringLiteral("   AND COALESCE(:CODIGO_EMPRESA, :CODIGO_CLIENTE, :SEQ_CONDICAO_PAGAMENTO, :SEQUENCIAL_LINHA,"),
            QStringLiteral("       :SEQUENCIAL_REGIAO_VENDA, :CODIGO_REPRESENTANTE, :SEQ_ESPECIE_COBRANCA, :ID_SECAO_COMERCIAL,"),
            QStringLiteral("       :SEQUENCIAL_ITEM_PEDIDO, :ID_CAMPANHA_FIFO, 0) IS NOT NULL AND :DATA IS NOT NULL")};
}

class FakeOrderDetail : public OrderDetailStandIn
{
public:
    // header: the order list's header of the order (MainTable).
    FakeOrderDetail(qint64 order, Query &header)
        : m_header(header), m_items(QStringLiteral("Data_Base")), m_price(QStringLiteral("Data_Base")),
          m_itemSource(&m_items)
    {
        m_items.sql().setLines(itemsStatement());
        m_items.paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setValue(order);
        const QString columns = QStringLiteral(
            "SEQUENCIAL_PRODUTO, TIPO_UNIDADE_MEDIDA, QUANTIDADE, VALOR_UNITARIO, DESCONTO, COMISSAO, VALOR_TOTAL, "
            "MODO_EMBARQUE, SEQUENCIAL_TABELA_PRECO, ID_CAMPANHA_FIFO, PRODUTO_ENCOMENDA");
        QString values = QStringLiteral(":") + columns;
        values.replace(QStringLiteral(", "), QStringLiteral(", :"));
        QStringList sets;
        for (const QString &c : columns.split(QStringLiteral(", ")))
            sets << c + QStringLiteral(" = :") + c;
        m_update.insertSql().setLines({QStringLiteral("INSERT INTO KOVRA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, ")
                                           + columns + QStringLiteral(")"),
                                       QStringLiteral("VALUES (:SEQUENCIAL_ITEM_PEDIDO, :SEQUENCIAL_PEDIDO, ") + values
                                           + QStringLiteral(")")});
        m_update.modifySql().setLines({QStringLiteral("UPDATE KOVRA_VEN.ITEM_PEDIDO SET ") + sets.join(QStringLiteral(", ")),
                                       QStringLiteral(" WHERE SEQUENCIAL_ITEM_PEDIDO = :OLD_SEQUENCIAL_ITEM_PEDIDO")});
        m_update.deleteSql().setLines(
            {QStringLiteral("DELETE FROM KOVRA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = :OLD_SEQUENCIAL_ITEM_PEDIDO")});
        m_items.setCachedUpdates(true);
        m_items.setUpdateObject(&m_update);
        // What the order detail does for a new row and before its post.
        m_items.onNewRecord = [this, order](Query &q) {
            Query key(QStringLiteral("Data_Base"));
            key.sql().setLines({QStringLiteral("SELECT KOVRA_VEN.SQ_ITEM_PEDIDO.NEXTVAL FROM DUAL")});
            key.open();
            q.fieldByName(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO")).setValue(key.field(0).value());
            q.fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setValue(order);
            q.fieldByName(QStringLiteral("SEQUENCIAL_TABELA_PRECO")).setValue(m_header.fieldByName(QStringLiteral("SEQUENCIAL_TABELA_PRECO")).value());
        };
        m_items.beforePost = [](Query &q) {
            Query produto(QStringLiteral("Data_Base"));
            produto.sql().setLines({QStringLiteral("SELECT SEQUENCIAL_PRODUTO FROM KOVRA_VEN.PRODUTO WHERE CODIGO_PRODUTO = :C")});
            produto.paramByName(QStringLiteral("C")).setValue(q.fieldByName(QStringLiteral("CODIGO_PRODUTO")).value());
            produto.open();
            if (produto.isEmpty())
                throw Error(QStringLiteral("Produto não cadastrado."));
            q.fieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).setValue(produto.field(0).value());
        };
        m_items.open();
        m_price.sql().setLines(priceRowStatement());
    }

    Query &header() override { return m_header; }
    Query &items() override { return m_items; }
    DataSource &itemSource() override { return m_itemSource; }
    Query &priceRow() override { return m_price; }
    QString alimentaSqlTabelaPreco(const QString &) override
    {
        return QStringLiteral("SELECT DESCRICAO, NUMERO_TABELA, SEQUENCIAL_TABELA_PRECO, VARIACAO_UNIDADE_VENDIDA, "
                              "TIPO_QTDE_NEGOCIADA FROM KOVRA_VEN.TABELA_PRECO");
    }
    qint64 CodigoIndiceTabelaPreco() const override { return indice; }
    void setOldSequencialProduto(qint64 s) override { oldSequencialProduto = s; }
    void setSequencialLinha(int l) override { sequencialLinha = l; }
    void setInseriu(bool i) override { inseriu = i; }
    bool alterarPedido() override { return podeAlterar; }

    qint64 indice = 0;
    qint64 oldSequencialProduto = -1;
    int sequencialLinha = 0;
    bool inseriu = false;
    bool podeAlterar = true;

private:
    Query &m_header;
    Query m_items;
    Query m_price;
    UpdateSql m_update;
    DataSource m_itemSource;
};

// One seeded order: the order list stand-in over it and the fake detail,
// both registered while it lives. list.error() tells a failed opening.
struct ItemOrder
{
    explicit ItemOrder(qint64 order) : detail((list.open(order), order), list.header()), detailReg(detail) {}

    OrderListStandIn list;
    FakeOrderDetail detail;
    CurrentOrderDetail::Registration detailReg;
};

// What every item-dialog suite does around a case: a fresh database with the
// registers, the agent's product line and the price row's table; the order
// written and the dialog shown over its first item (in edit) or a new one.
class ItemDialogFixture
{
protected:
    void fixtureInit()
    {
        m_fx = std::make_unique<HostSessionFixture>(QStringLiteral("itemdialog_"),
                                                    QStringLiteral("tests/support/seeded_order_registers.sql"));
        QVERIFY2(m_fx->error().isEmpty(), qPrintable(m_fx->error()));
        admin(QStringLiteral("INSERT INTO kovra_ven.linha_representante (sequencial_linha, codigo_representante) VALUES (1, 501); "
                             "CREATE TABLE kovra_ven.tst_preco_item (seq_tabela_preco numeric, seq_produto numeric, "
                             "preco_minimo numeric, preco_tabela numeric, preco_liberado numeric, preco_promocao numeric, "
                             "preco_acordo numeric); "
                             "INSERT INTO kovra_ven.tst_preco_item VALUES (1, 1, 36.00, 38.50, 0, 0, 0), (1, 2, 12.50, 13.90, 0, 0, 0)"));
    }
    void fixtureCleanup()
    {
        m_dialog.reset();
        m_order.reset();
        m_fx.reset();
    }
    // Writes the order (m_key) and opens the dialog over it.
    void open(SeededOrder &order, bool newItem = false)
    {
        m_key = order.write();
        QVERIFY2(order.error().isEmpty(), qPrintable(order.error()));
        openOn(newItem);
    }
    // Opens the dialog over the order m_key, already written.
    void openOn(bool newItem = false, const QString &origem = QStringLiteral("CO"), bool podeAlterar = true)
    {
        m_order = std::make_unique<ItemOrder>(m_key);
        QVERIFY2(m_order->list.error().isEmpty(), qPrintable(m_order->list.error()));
        m_order->list.origemValue = origem;
        m_order->detail.podeAlterar = podeAlterar;
        m_dialog.reset(createForm<TF_DigitacaoPedidoDetalheProduto>());
        m_dialog->MainTable = &items();
        if (newItem)
            items().append();
        else
            items().edit();
        m_dialog->FormShow(nullptr);
    }
    // The key of the order's first item, as text.
    QString firstItem()
    {
        return scalar(QStringLiteral("SELECT min(sequencial_item_pedido) FROM kovra_ven.item_pedido WHERE sequencial_pedido = %1")
                          .arg(m_key));
    }
    QString scalar(const QString &sql) { return m_fx->scalar(sql).toString(); }
    void admin(const QString &sql) { QCOMPARE(m_fx->admin(sql), QString()); }
    Query &items() { return m_order->detail.items(); }

    std::unique_ptr<HostSessionFixture> m_fx;
    std::unique_ptr<ItemOrder> m_order;
    FormPtr<TF_DigitacaoPedidoDetalheProduto> m_dialog;
    qint64 m_key = 0;
};
