/*
 * Adapts the inherited consult form in its constructor: it adjusts the base class's buttons, then
 * fills a header panel from top to bottom and adds it to the form layout. No data is bound here.
 */
#include "C_ResumoVendasLinhaProdutoDetalhe.h"

#include "SummaryHeaderPanel.h"

#include "platform/ui/DBText.h"
#include "platform/ui/RadioGroup.h"
#include "platform/ui/SpeedButton.h"

#include <QLabel>
#include <QVBoxLayout>

TCF_ResumoVendasLinhaProdutoDetalhe::TCF_ResumoVendasLinhaProdutoDetalhe(QObject *owner) : TF_Consult_Form5(owner)
{
    setObjectName(QStringLiteral("CF_ResumoVendasLinhaProdutoDetalhe"));
    // Hidden rather than deleted, so the inherited pointer stays valid.
    B_Localiza->hide();
    b_detalhe->setText(QStringLiteral("&Pedidos"));
    b_detalhe->setToolTip(QStringLiteral("Exibir os pedidos do produto selecionado"));
    b_grafico->show();

    Panel_Cabecalho = new SummaryHeaderPanel(this);
    // Called before the two addWidget calls, so that the line and the operation kind are added
    // after the filters.
    Panel_Cabecalho->addSummaryFilters();
    DBText_Linha = new DBText(Panel_Cabecalho);
    DBText_Linha->setObjectName(QStringLiteral("DBText_Linha"));
    {
        QFont f = DBText_Linha->font();
        f.setBold(true);
        DBText_Linha->setFont(f);
        QPalette p = DBText_Linha->palette();
        p.setColor(QPalette::WindowText, QColor(0, 0, 128));
        DBText_Linha->setPalette(p);
    }
    Panel_Cabecalho->addWidget(QStringLiteral("Linha"), DBText_Linha);
    cxRadioGroup1 = new RadioGroup(Panel_Cabecalho);
    cxRadioGroup1->setObjectName(QStringLiteral("cxRadioGroup1"));
    cxRadioGroup1->setColumns(2);
    cxRadioGroup1->setItems({QStringLiteral("Somente Vendas"), QStringLiteral("Vendas e Transferência")});
    // Disabled, the group only displays a choice; no item is selected here, so the code that opens
    // the window has to set it.
    cxRadioGroup1->setEnabled(false);
    Panel_Cabecalho->addWidget(QString(), cxRadioGroup1);
    formLayout()->addWidget(Panel_Cabecalho);
}
