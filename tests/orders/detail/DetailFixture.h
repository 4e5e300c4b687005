#pragma once

// What the order detail's suites stand on: a fresh database with the seeded
// registers and the session of VENDEDOR1 ("Data_Base"), and an order list
// stand-in that holds a seeded order's header (MainTable), memos, company and
// parameters as the order list does, registered as the current order list;
// and a seeded order shown in the order detail itself (OrderInDetail).

#include "tests/support/HostSessionFixture.h"

#include "orders/OrderSeams.h"

#include "platform/db/Query.h"

#include <QString>

#include <memory>

class TF_DigitacaoPedidoDetalhe;

// The order list as the detail reads it, over one order.
class OrderListStandIn : public OrderListSeam
{
public:
    OrderListStandIn();
    ~OrderListStandIn() override;

    // Opens the header and the memos on the order (0: no order yet, the
    // header empty, ready for an insert); false with error() on a failure.
    bool open(qint64 sequencialPedido);
    const QString &error() const { return m_error; }

    // The header statement: every column of the order with the descriptions
    // and status texts the order list shows.
    static QStringList headerStatement();

    QString origemValue = QStringLiteral("CO");

    Query &header() override { return m_header; }
    Query &observations() override { return m_observations; }
    Query &company() override { return m_company; }
    Query &parameters() override { return m_parameters; }
    Query &userRights() override { return m_rights; }
    qint64 codigoEmpresa() const override { return 1; }
    QDate data() const override { return QDate(2025, 7, 1); }
    QDate dataFinal() const override { return QDate(2025, 7, 31); }
    QString EqpVenda() const override { return QStringLiteral("0"); }
    QString RegVenda() const override { return QStringLiteral("0"); }
    QString origem() const override { return origemValue; }
    bool vExibirQtdeNegociadaMixProduto() const override { return m_mix; }
    bool vQtdeNegociadaPorItem() const override { return m_perItem; }
    void setExibirQtdeNegociadaMixProduto(bool on) override { m_mix = on; }
    void setQtdeNegociadaPorItem(bool on) override { m_perItem = on; }
    bool ProcessoSimplificadoExpedicaoManual() const override { return false; }
    QList<qint64> shownOrders() const override { return {}; }
    bool ValidaTipoFretePedidoRomaneio(qint64) override { return true; }
    bool validaClienteInadimplenteRomaneio(qint64, qint64) override { return true; }
    QString usuarioInclusaoRomaneio() const override { return QString(); }
    QDateTime dataInclusaoRomaneio() const override { return QDateTime(); }
    void refreshOrders() override {}

private:
    Query m_header;
    Query m_observations;
    Query m_company;
    Query m_parameters;
    Query m_rights;
    bool m_mix = false;
    bool m_perItem = false;
    QString m_error;
    std::unique_ptr<CurrentOrderList::Registration> m_registration;
};

// A seeded order shown in the order detail: the list stand-in holds its
// header (MainTable) and the detail's items are open with the detail's own
// item events; the detail answers as the current order detail while it lives.
class OrderInDetail
{
public:
    OrderInDetail();
    ~OrderInDetail();

    // Opens the order; false with error() on a failure.
    bool open(qint64 sequencialPedido);
    const QString &error() const { return m_error; }

    OrderListStandIn list;
    TF_DigitacaoPedidoDetalhe &form() { return *m_form; }

private:
    std::unique_ptr<TF_DigitacaoPedidoDetalhe> m_form;
    QString m_error;
};

// A seeded order's header in edit, with the order detail bound to it as the
// order list binds it: what the header fields' exits and lookups act on.
class HeaderInDetail
{
public:
    HeaderInDetail();
    ~HeaderInDetail();

    // Opens the order and puts its header into edit; false with error().
    bool open(qint64 sequencialPedido);
    // A new order on the entry road (origin "CA"): the header empty, in
    // insert; false with error().
    bool openNew();
    const QString &error() const { return m_error; }

    OrderListStandIn list;
    TF_DigitacaoPedidoDetalhe &form() { return *m_form; }
    Query &header() { return list.header(); }

private:
    std::unique_ptr<TF_DigitacaoPedidoDetalhe> m_form;
    QString m_error;
};
