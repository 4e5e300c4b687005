#pragma once

#include <QFrame>

class QGridLayout;
class QLabel;
class TF_ResumoVendasLinhaProduto;

// The panel at the top of the drill-down windows: one caption and one navy
// bold value per line, in two columns.
class SummaryHeaderPanel : public QFrame
{
    Q_OBJECT
public:
    explicit SummaryHeaderPanel(QWidget *parent = nullptr);

    // Adds a caption and its value label (named name), left column first.
    QLabel *addValue(const QString &caption, const QString &name);
    // Adds a caption beside a value widget of the caller's.
    void addWidget(const QString &caption, QWidget *value);

    // The summary's filters, "Empresa" to "Cliente", as the first seven values.
    void addSummaryFilters();
    // Copies the summary's companies, period, sales groups and the texts of its
    // region, team, agent and client labels into the filter values.
    void showSummaryFilters(const TF_ResumoVendasLinhaProduto &summary);

    // The filter values; null until addSummaryFilters().
    QLabel *L_Empresa = nullptr;
    QLabel *L_Periodo = nullptr;
    QLabel *L_GrupoVenda = nullptr;
    QLabel *L_RegiaoVenda = nullptr;
    QLabel *L_EquipeVenda = nullptr;
    QLabel *L_Agente = nullptr;
    QLabel *L_Cliente = nullptr;

private:
    QGridLayout *m_grid;
    int m_count = 0;
};
