#pragma once

#include "framework/C_Single_Form5.h"

#include "platform/report/Report.h"

#include <memory>

class DataSource;
class DatasetModel;
class QLabel;
class QPrinter;
class QTableView;
class Query;

// "Inconsistências Contábeis": the accounting inconsistencies recorded for
// the session, with their count and a printed list.
class TF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5
{
    Q_OBJECT
public:
    explicit TF_ProcessarContabilizacaoInconsistencia(QObject *owner = nullptr);
    ~TF_ProcessarContabilizacaoInconsistencia() override;

    SpeedButton *B_Imprime;
    Query *Q_Inconsistencia;
    DataSource *DS_Inconsistencia;
    DatasetModel *GridModel;
    QTableView *DBGrid1;
    QLabel *LabelTotal; // the grid's footer: the count of rows, "Total:,0"

    // The company's name and the period ("dd/mm/yyyy a dd/mm/yyyy") printed in the report header.
    QString sEmpresaContabil;
    QString sPeriodoContabil;

    void FormCreate(QObject *Sender) override;
    void FormShow(QObject *Sender) override;
    // Captions of the grid's columns and the count under it.
    void Q_InconsistenciaAfterOpen(Query &DataSet);
    // Prints the report straight to the printer, without a preview.
    void B_ImprimeClick(QObject *Sender);

    // The report "Relação Inconsistências Contabilização" over the rows of
    // Q_Inconsistencia; RelatorioBeforePrint fills its company and period.
    Report Relatorio() const;
    void RelatorioBeforePrint(Report &report) const;

    // The printer B_ImprimeClick prints on (created on first use).
    QPrinter *printer();

private:
    void atualizaTotal();

    std::unique_ptr<QPrinter> m_printer;
};

extern TF_ProcessarContabilizacaoInconsistencia *F_ProcessarContabilizacaoInconsistencia;
