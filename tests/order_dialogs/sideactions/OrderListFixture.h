/*
 * Runs two queries once, in the constructor, and then answers the order list's interface from
 * their results, so a side dialog can work on one order without the real list. The order's row
 * serves as header and observations, and the company's row serves as company, parameters and user
 * rights. The search settings are public fields a test may change after construction, while the
 * remaining answers are fixed and accept what they are asked to validate. Nothing here opens the
 * queries again, since refreshOrders is empty.
 */
#pragma once

// The order list as its side dialogs see it, over seeded orders: the chosen
// order's header row (with the agent, client and category texts the list's
// query joins), the list's company, and the list's search settings.

#include "orders/OrderSeams.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

class SideOrderList : public OrderListSeam
{
public:
    // The company is not taken from the order: a caller testing an order of another company must
    // pass that company too.
    explicit SideOrderList(qint64 order, qint64 company = 1)
        : m_header(QStringLiteral("Data_Base")), m_company(QStringLiteral("Data_Base"))
    {
        // The left joins keep the header row when the order has no agent, client or category.
        // VALOR_TOTAL_GRID is a constant 1234.56, whatever the order's items add up to.
        m_header.sql().setText(QStringLiteral(
            "SELECT P.*, R.ID_ENTIDADE CODIGO_ENTIDADE_REPRESENTANTE, R.NOME_FANTASIA NOME_FANTASIA_REPRESENTANTE,\n"
            "       C.ID_ENTIDADE CODIGO_ENTIDADE_CLIENTE, C.NOME_FANTAZIA NOME_FANTASIA_CLIENTE,\n"
            "       CP.DESCRICAO DESCRICAO_CATEGORIA, 1234.56 VALOR_TOTAL_GRID,\n"
            "       (SELECT PAR.MODELO_IMPRESSAO_PEDIDO FROM KOVRA_VEN.PARAMETROS PAR\n"
            "         WHERE PAR.CODIGO_EMPRESA = P.CODIGO_EMPRESA) MODELO_IMPRESSAO_PEDIDO\n"
            "  FROM KOVRA_VEN.PEDIDO P\n"
            "  LEFT JOIN KOVRA_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = P.CODIGO_REPRESENTANTE\n"
            "  LEFT JOIN KOVRA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = P.CODIGO_CLIENTE\n"
            "  LEFT JOIN KOVRA_VEN.CATEGORIA_PEDIDO CP ON CP.SEQUENCIAL_CATEGORIA_PEDIDO = P.SEQUENCIAL_CATEGORIA_PEDIDO\n"
            " WHERE P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"));
        m_header.paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setValue(order);
        m_header.open();
        m_company.sql().setText(QStringLiteral("SELECT * FROM KOVRA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"));
        m_company.paramByName(QStringLiteral("CODIGO_EMPRESA")).setValue(company);
        m_company.open();
        m_codigoEmpresa = company;
    }

    Query &header() override { return m_header; }
    // The same object as header(), so moving or closing one moves or closes the other.
    Query &observations() override { return m_header; }
    Query &company() override { return m_company; }
    Query &parameters() override { return m_company; }
    Query &userRights() override { return m_company; }
    qint64 codigoEmpresa() const override { return m_codigoEmpresa; }
    QDate data() const override { return day; }
    // Both ends of the period are the one day field, so changing it moves the whole period.
    QDate dataFinal() const override { return day; }
    QString EqpVenda() const override { return team; }
    QString RegVenda() const override { return region; }
    QString origem() const override { return QStringLiteral("CA"); }
    bool vExibirQtdeNegociadaMixProduto() const override { return false; }
    bool vQtdeNegociadaPorItem() const override { return false; }
    bool ProcessoSimplificadoExpedicaoManual() const override { return false; }
    QList<qint64> shownOrders() const override { return {}; }
    bool ValidaTipoFretePedidoRomaneio(qint64) override { return true; }
    bool validaClienteInadimplenteRomaneio(qint64, qint64) override { return true; }
    QString usuarioInclusaoRomaneio() const override { return {}; }
    QDateTime dataInclusaoRomaneio() const override { return {}; }
    void refreshOrders() override {}

    QDate day = QDate(2025, 7, 1);
    QString team = QStringLiteral("0");
    QString region = QStringLiteral("0");

private:
    Query m_header;
    Query m_company;
    qint64 m_codigoEmpresa;
};
