#pragma once

// The order detail's seam with nothing behind it, for suites whose dialogs
// read the detail: every dataset is one closed, empty query, the credit
// checks pass, the company's switches are off and the setters keep nothing.
// A suite's stand-in overrides what its dialogs read.

#include "orders/OrderSeams.h"

#include "platform/core/Decimal.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"

#include <QString>

class OrderDetailStandIn : public OrderDetailSeam
{
public:
    Query &header() override { return m_none; }
    Query &items() override { return m_none; }
    DataSource &itemSource() override { return m_noneSource; }
    Query &client() override { return m_none; }
    Query &priceTable() override { return m_none; }
    Query &priceRow() override { return m_none; }
    Query &discountCondition() override { return m_none; }
    Query &distribution() override { return m_none; }
    Query &deliveries() override { return m_none; }
    Query &storeColumns() override { return m_none; }
    bool UltrapassouLimiteCredito(const Decimal &, bool) override { return false; }
    bool UltrapassouLimitePedido(const Decimal &) override { return false; }
    bool UltrapassouLimiteDia(const Decimal &) override { return false; }
    QString alimentaSqlTabelaPreco(const QString &) override { return QString(); }
    qint64 CodigoIndiceTabelaPreco() const override { return 0; }
    int vExigeInfPedidoCompraXML() const override { return 0; }
    int vExigeInfQtdeAuxiliar() const override { return 0; }
    bool vValidarCotaEstoqueComercial() const override { return false; }
    bool vProducaoSobEncomenda() const override { return false; }
    void setOldSequencialProduto(qint64) override {}
    void setSequencialLinha(int) override {}
    void setInseriu(bool) override {}
    bool alterarPedido() override { return true; }
    bool pnlNotaDevolucaoVisivel() const override { return false; }

protected:
    Query m_none{QStringLiteral("Data_Base")};
    DataSource m_noneSource{&m_none};
};
