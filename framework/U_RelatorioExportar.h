#pragma once

#include "C_Consult_Form5.h"

#include <QPointer>

class QComboBox;
class QFileDialog;
class QLabel;
class QLineEdit;
class QToolButton;
class Query;
struct Report;
class TF_Print_Form5;

// The export dialog of a report: a format (Excel or PDF) and a path; "&Salvar"
// runs the matching export of a hidden print form. The report prints the
// records of Q_Registro.
class TF_RelatorioExportar : public TF_Consult_Form5
{
    Q_OBJECT
public:
    explicit TF_RelatorioExportar(QObject *owner = nullptr);
    ~TF_RelatorioExportar() override;

    QLabel *Label1;
    QLineEdit *caminho;
    QToolButton *b_arquivo;
    QLabel *Label2;
    QComboBox *cxComboFormaExportar;
    QFileDialog *SaveDialog1;

    Query *Q_Registro = nullptr;
    Report *ppRelatorio = nullptr;
    int NumeroTotalColunas = 0;

    // Creates the print form that runs the exports.
    void FormCreate(QObject *Sender) override;
    // Selects "Excel".
    void FormShow(QObject *Sender) override;
    // Frees the print form.
    void FormDestroy(QObject *Sender) override;
    // Exports to the typed path: "PDF" writes the report to the path with
    // ".pdf" (added when the path does not end in it), "Excel" writes the
    // records of Q_Registro to the path as typed. An empty path is refused
    // with a message.
    void B_LocalizaClick(QObject *Sender) override;
    // Asks for the path in a save dialog.
    virtual void b_arquivoClick(QObject *Sender);

private:
    // The print form the global held before this dialog put its own there.
    QPointer<TF_Print_Form5> m_previousPrintForm;
};

extern TF_RelatorioExportar *F_RelatorioExportar;
