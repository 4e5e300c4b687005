#pragma once

#include "platform/report/ReportDataSource.h"
#include "platform/ui/Form.h"

class PrintDialog;
class QFrame;
class QVBoxLayout;
class Query;
struct Report;
class SpeedButton;
class ToolBar;

// The records of a dataset as report rows, read in place in the dataset's
// order (the current record does not move). The query must outlive it.
class QueryReportSource final : public ReportDataSource
{
public:
    explicit QueryReportSource(const Query &query) : m_query(query) {}
    int rowCount() const override;
    int fieldCount() const override;
    QString fieldName(int field) const override;
    QVariant value(int row, int field) const override;

private:
    const Query &m_query;
};

// The base of report parameter dialogs: preview and print buttons guarded
// against a second click while the first is still running, the preview
// window, and exports of a report's dataset to a spreadsheet and of the report
// to PDF.
//
// A screen puts its own controls into formLayout() and overrides
// B_VisualizaClick and B_ImprimeClick (calling the base's first); the buttons
// run them through the guard that FormCreate installs.
class TF_Print_Form5 : public Form
{
    Q_OBJECT
public:
    explicit TF_Print_Form5(QObject *owner = nullptr);
    ~TF_Print_Form5() override;

    QFrame *Panel_ToolBar;
    QFrame *Panel_TopToolBar;
    ToolBar *ToolBar1;
    SpeedButton *B_Visualiza;
    SpeedButton *B_Imprime;
    SpeedButton *B_Exportar;
    SpeedButton *B_Envia;
    SpeedButton *B_Sair;
    QFrame *ToolButton6;
    QFrame *Bevel_Panel;
    PrintDialog *PrintDialog1;

    // For the screens' use.
    Query *MainTable = nullptr;
    Report *ppRelatorio = nullptr;
    int QuantidadeColunas = 0;
    int forma_exportar = 0;
    QString caminho;

    // The form's vertical layout: the tool-bar panel first, the screen's
    // controls after it.
    QVBoxLayout *formLayout() const { return m_formLayout; }

    // Installs the guard of the two buttons.
    virtual void FormCreate(QObject *Sender);
    // Does nothing: the hook screens call first from their own.
    virtual void FormShow(QObject *Sender);
    // Enter as Tab; plain data grids and memos keep Enter.
    virtual void FormKeyPress(QObject *Sender, QChar &Key);
    virtual void B_SairClick(QObject *Sender);
    virtual void ToolButton6Click(QObject *Sender);
    // The printer dialog (page numbers allowed).
    virtual void B_ConfiguraClick(QObject *Sender);
    // Do nothing: the hooks a screen's handler calls first.
    virtual void B_VisualizaClick(QObject *Sender);
    virtual void B_ImprimeClick(QObject *Sender);

    // Shows the report over data (none: no records) in a new preview window,
    // released afterwards also when showing fails. Throws Error when the
    // report names a field that data does not have.
    void Preview(QObject *Sender, const Report &report, const ReportDataSource *Data);

    // Writes the first NumeroTotalColunas fields (0: all) of every record of
    // Q_Registro to the spreadsheet caminho (legacy XLS for a ".xls" name,
    // else XLSX): the display names in row 1, one row per record below; a value
    // whose text reads as a number is a number, else as a date a date, else a
    // text; columns widen to their texts. Asks first when the file exists
    // (No writes nothing) and ends with "Relatório exportado com sucesso".
    // Throws Error when writing fails.
    void exportar_excel(Query *Q_Registro, const QString &caminho, int NumeroTotalColunas);
    // Writes every field of every record of Q_Registro to the sheet "Relatório"
    // of caminho (legacy XLS for a ".xls" name, else XLSX): the display names
    // in the first row, then floats and integers as numbers, dates as dates,
    // everything else as its display text, nulls as empty cells; then offers
    // to open the spreadsheet. A failure shows a message and writes nothing.
    void exportar_excel2(Query *Q_Registro, const QString &caminho);
    // Writes the report over data as a PDF file. Asks first when the file
    // exists (No writes nothing) and ends with "Relatório exportado com
    // sucesso". Throws Error when the layout or the writing fails.
    void exportar_pdf(const Report &ppRelatorio, const ReportDataSource *data, const QString &caminho);
    // The export dialog for Q_Registro and the report over its records.
    void exportar_relatorio(Query *Q_Registro, Report *ppRelatorio, int NumeroTotalColunas);

    // Opens a spreadsheet file in the desktop's program for it; a warning when
    // there is none.
    void AbrePlanilha(const QString &file);

private:
    void VisualizaFilhoClick(QObject *Sender);
    void ImprimeFilhoClick(QObject *Sender);
    void runGuarded(const NotifyEvent &handler, QObject *Sender);

    QVBoxLayout *m_formLayout;
    bool BotaoClicado = false;
    NotifyEvent EventoVisualizaFilho;
    NotifyEvent EventoImprimeFilho;
    // What the two buttons run: the screen's handlers until FormCreate puts
    // the guard in between.
    NotifyEvent m_visualizaClick;
    NotifyEvent m_imprimeClick;
};

extern TF_Print_Form5 *F_Print_Form5;
