#pragma once

#include "SummaryChartPages.h"

#include "framework/C_Single_Form5.h"

#include <QStringList>

class PrintDialog;
class Query;
class SpeedButton;

// A chart window of the sales summary, "Resumo de Vendas por Linha e
// Produto", opened maximised: five tabs (weight, daily average, share, value,
// average term), one pie each over a result of another window; "&Imprime"
// prints the chart of the active tab.
class SummaryChartWindow : public TF_Single_Form5
{
    Q_OBJECT
public:
    SpeedButton *b_imprime;
    PrintDialog *PrintDialog1;
    SummaryChartPages *PageControl1;

    // Fills the charts and makes "Peso" the active tab.
    void FormShow(QObject *Sender) override;
    virtual void b_imprimeClick(QObject *Sender);

protected:
    // pages: the five tabs in order; labelField names each slice.
    SummaryChartWindow(QObject *owner, const QString &name, const QList<SummaryChartPages::Page> &pages,
                       const QString &labelField);

    // The result the slices are read from; null when its window is gone.
    virtual const Query *chartData() const = 0;
    // What a printed chart is of, above it: the summary's period, and what
    // a window adds (the product chart's line).
    virtual QStringList printHeading() const;

private:
    QString m_labelField;
};
