/*
 * Builds the chart window and carries a query result through to paper. The constructor makes the
 * tabs from the pages a subclass passes, so they exist before the first load. FormShow then asks
 * chartData() for the result and fills them, and b_imprimeClick prints the current tab under the
 * lines printHeading() returns.
 */
#include "SummaryChartWindow.h"

#include "U_ResumoVendasLinhaProduto.h"

#include "platform/ui/HandlerGuard.h"
#include "platform/ui/PrintDialog.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/ToolBar.h"

#include <QVBoxLayout>

SummaryChartWindow::SummaryChartWindow(QObject *owner, const QString &name,
                                       const QList<SummaryChartPages::Page> &pages, const QString &labelField)
    : TF_Single_Form5(owner), m_labelField(labelField)
{
    setObjectName(name);
    setWindowTitle(QStringLiteral("Resumo de Vendas por Linha e Produto"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    setWindowState(windowState() | Qt::WindowMaximized);
    resize(1100, 700);

    b_imprime = new SpeedButton(QStringLiteral("b_imprime"), QStringLiteral("&Imprime"),
                                QStringLiteral("Imprimir o gráfico"), this);
    ToolBar1->insertControl(ToolBar1->indexOf(B_Sair) + 1, b_imprime);
    PrintDialog1 = new PrintDialog(this);
    PrintDialog1->setObjectName(QStringLiteral("PrintDialog1"));

    PageControl1 = new SummaryChartPages(this);
    PageControl1->setPages(pages);
    formLayout()->addWidget(PageControl1, 1);

    connectGuarded(b_imprime, &QAbstractButton::clicked, this, [this] { b_imprimeClick(b_imprime); });
}

void SummaryChartWindow::FormShow(QObject *Sender)
{
    TF_Single_Form5::FormShow(Sender);
    // A null result skips the load, so the charts keep what they held, while the active tab is
    // still reset below.
    if (const Query *data = chartData())
        PageControl1->load(*data, m_labelField);
    PageControl1->setCurrentIndex(0);
}

void SummaryChartWindow::b_imprimeClick(QObject *)
{
    if (PrintDialog1->execute(this))
        PageControl1->printCurrent(*PrintDialog1->printer(), printHeading());
}

QStringList SummaryChartWindow::printHeading() const
{
    QStringList heading{windowTitle()};
    // The period is read from the summary's date fields at print time, not from the loaded result.
    // Without that window the title is the whole heading.
    if (const TF_ResumoVendasLinhaProduto *summary = F_ResumoVendasLinhaProduto)
        heading << QStringLiteral("Período: ") + summary->AdrockDateTimeEdit1->displayedText() + QStringLiteral(" à ")
                       + summary->AdrockDateTimeEdit2->displayedText();
    return heading;
}
