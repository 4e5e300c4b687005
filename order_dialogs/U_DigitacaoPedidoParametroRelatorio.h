#pragma once

#include "framework/C_Print_Form5.h"

#include <memory>

class QCheckBox;
class QLabel;
class Query;
class RadioGroup;
class ReportImage;
struct ReportDocument;

// "Impressão de Pedidos": prints or previews the orders of key list 2 as the
// sales order report ("Venda"), the text print for dot-matrix printers
// ("Venda (Matricial)"), the distribution list ("Distribuição"), or, when the
// order list's chosen order has print model "B", the tax-detailed report.
//
// Printing writes nothing to the database: no order is marked as printed and
// no transaction of the caller is committed.
class TF_DigitacaoPedidoParametroRelatorio : public TF_Print_Form5
{
    Q_OBJECT
public:
    explicit TF_DigitacaoPedidoParametroRelatorio(QObject *owner = nullptr);
    ~TF_DigitacaoPedidoParametroRelatorio() override;

    QLabel *lblEmpresa;
    RadioGroup *RadioGroup1; // Layout: 0 "Venda", 1 "Venda (Matricial)", 2 "Distribuição"
    RadioGroup *RadioGroup2; // Formato Página: 0 "Contínuo", 1 "Um por Página", 2 "Dois por Página"
    QCheckBox *CheckBox2;    // "Somente Pedidos não Impressos"
    // The orders to print; the caller replaces "/*FILTRO*/" by its condition.
    Query *Q_Pedidos;
    // The items of one order (parameter sequencial_pedido).
    Query *Q_ItemPedido;

    void FormShow(QObject *Sender) override;
    void B_VisualizaClick(QObject *Sender) override;
    void B_ImprimeClick(QObject *Sender) override;
    virtual void RadioGroup1Click(QObject *Sender);
    virtual void RadioGroup2Click(QObject *Sender);

    // What the chosen options print, laid out: the report or the text print.
    ReportDocument documento();
    // The registration-problem notice shows (the first order's items decide).
    bool avisoProblemaCadastral() const { return m_problemaCadastral; }

private:
    void imprime(bool visualiza);
    bool modeloB() const;

    std::shared_ptr<ReportImage> m_logo;
    bool m_problemaCadastral = false;
    bool m_ajustandoFormato = false;
};

// The order's observations as the reports print them: "PEDIDO: ", "EXPEDIÇÃO: "
// and "FATURAMENTO: " before each text that is not blank, a blank line between.
QString observacoesConcatenadas(const QString &pedido, const QString &expedicao, const QString &faturamento);

extern TF_DigitacaoPedidoParametroRelatorio *F_DigitacaoPedidoParametroRelatorio;
