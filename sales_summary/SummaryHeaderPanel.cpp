/*
 * Lays out caption and value pairs in a four-column grid and fills the summary's filters into it.
 * Both addValue() and the filter set go through addWidget(), whose running count alone decides
 * where a pair lands, so the order of calls is the order on screen. addSummaryFilters() creates
 * the labels that showSummaryFilters() later writes to.
 */
#include "SummaryHeaderPanel.h"

#include "U_ResumoVendasLinhaProduto.h"


#include <QGridLayout>
#include <QLabel>

SummaryHeaderPanel::SummaryHeaderPanel(QWidget *parent) : QFrame(parent), m_grid(new QGridLayout(this))
{
    setObjectName(QStringLiteral("Panel_Cabecalho"));
    setFrameShape(QFrame::StyledPanel);
    m_grid->setContentsMargins(8, 4, 8, 4);
    m_grid->setHorizontalSpacing(6);
    m_grid->setVerticalSpacing(2);
    m_grid->setColumnStretch(1, 1);
    m_grid->setColumnStretch(3, 1);
}

QLabel *SummaryHeaderPanel::addValue(const QString &caption, const QString &name)
{
    auto *value = new QLabel(this);
    value->setObjectName(name);
    QFont f = value->font();
    f.setBold(true);
    value->setFont(f);
    QPalette p = value->palette();
    p.setColor(QPalette::WindowText, QColor(0, 0, 128));
    value->setPalette(p);
    addWidget(caption, value);
    return value;
}

void SummaryHeaderPanel::addWidget(const QString &caption, QWidget *value)
{
    // Two pairs share a row: with m_count at 5, row is 2 and column is 2, so the caption goes to
    // column 2 and its value to column 3. Values thus fall in columns 1 and 3, the two the
    // constructor stretches.
    const int row = m_count / 2;
    const int column = (m_count % 2) * 2;
    auto *label = new QLabel(caption, this);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_grid->addWidget(label, row, column);
    m_grid->addWidget(value, row, column + 1);
    ++m_count;
}

void SummaryHeaderPanel::addSummaryFilters()
{
    L_Empresa = addValue(QStringLiteral("Empresa"), QStringLiteral("L_Empresa"));
    L_Periodo = addValue(QStringLiteral("Período"), QStringLiteral("L_Periodo"));
    L_GrupoVenda = addValue(QStringLiteral("Grupo de Venda"), QStringLiteral("L_GrupoVenda"));
    L_RegiaoVenda = addValue(QStringLiteral("Região de Venda"), QStringLiteral("L_RegiaoVenda"));
    L_EquipeVenda = addValue(QStringLiteral("Equipe Venda"), QStringLiteral("L_EquipeVenda"));
    L_Agente = addValue(QStringLiteral("Agente"), QStringLiteral("L_Agente"));
    L_Cliente = addValue(QStringLiteral("Cliente"), QStringLiteral("L_Cliente"));
}

// Needs addSummaryFilters() to have run, since the label pointers are used without a check. The
// texts are copied, so a later change in the summary shows here only after another call.
void SummaryHeaderPanel::showSummaryFilters(const TF_ResumoVendasLinhaProduto &summary)
{
    L_Empresa->setText(summary.GrupoEmpresaCabecalho);
    L_Periodo->setText(summary.AdrockDateTimeEdit1->displayedText() + QStringLiteral(" à ")
                       + summary.AdrockDateTimeEdit2->displayedText());
    L_GrupoVenda->setText(summary.GrupoVendaCabecalho);
    L_RegiaoVenda->setText(summary.Label5->text());
    L_EquipeVenda->setText(summary.Label18->text());
    L_Agente->setText(summary.Label6->text());
    L_Cliente->setText(summary.Label12->text());
}
