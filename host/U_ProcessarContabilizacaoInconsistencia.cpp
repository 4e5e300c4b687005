/*
 * Shows the rows of kovra_fis.inconsistencia_contabilizacao in a read-only grid with their count
 * below, and prints the same rows as a tabular report. The constructor wires query, data source,
 * model and grid but leaves the query closed; TF_Erro::processaInconsistencias opens it and shows
 * the window when rows came back. The query's open and close hooks keep captions and count in step
 * with it. FormCreate fixes the company and period texts, which printing puts into a newly built
 * report before the layout.
 */
#include "U_ProcessarContabilizacaoInconsistencia.h"

#include "framework/FuncoesBanco.h"

#include "platform/core/Format.h"
#include "platform/db/DataSource.h"
#include "platform/db/DatasetModel.h"
#include "platform/db/Query.h"
#include "platform/report/ReportDataSource.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/ReportRenderer.h"
#include "platform/report/TabularReport.h"
#include "platform/ui/HandlerGuard.h"
#include "platform/ui/KeyHandling.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/ToolBar.h"

#include <QHeaderView>
#include <QLabel>
#include <QPrinter>
#include <QTableView>
#include <QVBoxLayout>

// processaInconsistencias clears this pointer just before its form is freed, on failure too.
TF_ProcessarContabilizacaoInconsistencia *F_ProcessarContabilizacaoInconsistencia = nullptr;

namespace {

// These texts are also search keys: Relatorio places them bare in the header and
// RelatorioBeforePrint finds them again by equality, so both must use the same constants.
const QString CompanyCaption = QStringLiteral("Empresa:");
const QString PeriodCaption = QStringLiteral("Período:");

// The rows of a dataset for the report, read in place.
class QueryReportSource final : public ReportDataSource
{
public:
    // Holds a reference, so the query must outlive this source.
    explicit QueryReportSource(const Query &query) : m_query(query) {}
    int rowCount() const override { return m_query.recordCount(); }
    int fieldCount() const override { return m_query.fieldCount(); }
    QString fieldName(int field) const override { return m_query.field(field).name(); }
    QVariant value(int row, int field) const override { return m_query.valueAt(row, field); }

private:
    const Query &m_query;
};

} // namespace

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QObject *owner)
    : TF_Single_Form5(owner)
{
    setObjectName(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
    setWindowTitle(QStringLiteral("Inconsistências Contábeis"));
    resize(900, 480);

    B_Imprime = new SpeedButton(QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"), QString(), this);
    ToolBar1->insertControl(ToolBar1->indexOf(B_Sair) + 1, B_Imprime);

    Q_Inconsistencia = new Query(QStringLiteral("Data_Base"), this);
    Q_Inconsistencia->setObjectName(QStringLiteral("Q_Inconsistencia"));
    // DESCRICAO is the first 250 characters of DESCRICAO_ERRO, for the grid; the report prints the
    // full column, which i.* brings along.
    Q_Inconsistencia->sql().setLines({
        QStringLiteral("select i.*,"),
        QStringLiteral("       substr(i.descricao_erro, 1, 250) descricao"),
        QStringLiteral("  from kovra_fis.inconsistencia_contabilizacao i"),
        QStringLiteral("order by i.data,"),
        QStringLiteral("         i.especie"),
    });
    // Both hooks end in atualizaTotal, which writes to LabelTotal, so the query must not be opened
    // before the constructor has created that label.
    Q_Inconsistencia->afterOpen = [this](Query &q) { Q_InconsistenciaAfterOpen(q); };
    Q_Inconsistencia->afterClose = [this](Query &) { atualizaTotal(); };

    DS_Inconsistencia = new DataSource(Q_Inconsistencia, this);
    DS_Inconsistencia->setAutoEdit(false);
    GridModel = new DatasetModel(DS_Inconsistencia, this);
    GridModel->setColumns({QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("DATA"), QStringLiteral("CHAVE"),
                           QStringLiteral("ESPECIE"), QStringLiteral("DOCUMENTO"), QStringLiteral("DESCRICAO")});
    // The error arrives as an exception_ptr; rethrowing it makes it the current exception inside
    // the catch, where handleCurrentException is called.
    GridModel->setExceptionHandler([this](std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (...) {
            handleCurrentException(this);
        }
    });
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(GridModel);
    // Must follow setModel, which gives the view a new selection model; binding earlier would miss
    // it.
    GridModel->bindSelectionModel(DBGrid1->selectionModel());
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    setEnterRole(DBGrid1, EnterRole::PlainDataGrid);
    formLayout()->addWidget(DBGrid1, 1);
    LabelTotal = new QLabel(this);
    LabelTotal->setObjectName(QStringLiteral("LabelTotal"));
    formLayout()->addWidget(LabelTotal);

    connectGuarded(B_Imprime, &QAbstractButton::clicked, this, [this] { B_ImprimeClick(B_Imprime); });
}

// Defined here, where QPrinter is a complete type: the header only forward-declares it, and
// m_printer's unique_ptr needs the full type to delete it.
TF_ProcessarContabilizacaoInconsistencia::~TF_ProcessarContabilizacaoInconsistencia() = default;

void TF_ProcessarContabilizacaoInconsistencia::FormCreate(QObject *Sender)
{
    TF_Single_Form5::FormCreate(Sender);
    sEmpresaContabil = NomeEmpresa(EmpresaAtual().toDouble());
    // The period is the server's day at creation, used for both ends, as in "05/03/2024 a
    // 05/03/2024". It is header text only: the query filters on no date.
    const QString hoje = formatDateTime(QStringLiteral("dd/mm/yyyy"), DataHoraServidor());
    sPeriodoContabil = hoje + QStringLiteral(" a ") + hoje;
}

void TF_ProcessarContabilizacaoInconsistencia::Q_InconsistenciaAfterOpen(Query &DataSet)
{
    const std::pair<const char *, const char *> captions[] = {
        {"CODIGO_EMPRESA", "Empresa"}, {"DATA", "Data"},           {"CHAVE", "Chave"},
        {"ESPECIE", "Espécie"},        {"DOCUMENTO", "Documento"}, {"DESCRICAO", "Descrição"},
    };
    // A column missing from the result is skipped. The captions go through fromUtf8 because some
    // carry accents.
    for (const auto &[field, caption] : captions)
        if (Field *f = DataSet.findField(QString::fromLatin1(field)))
            f->setDisplayLabel(QString::fromUtf8(caption));
    atualizaTotal();
}

void TF_ProcessarContabilizacaoInconsistencia::FormShow(QObject *Sender)
{
    TF_Single_Form5::FormShow(Sender);
}

void TF_ProcessarContabilizacaoInconsistencia::atualizaTotal()
{
    LabelTotal->setText(formatFloat(QStringLiteral("Total:,0"), Q_Inconsistencia->recordCount()));
}

// Builds a new report on each call, with layout and column bindings but no rows; those come from
// the source given to layoutReport.
Report TF_ProcessarContabilizacaoInconsistencia::Relatorio() const
{
    TabularReport builder;
    builder.setTitle(QStringLiteral("Relação Inconsistências Contabilização"));
    builder.setLogo(std::make_shared<ReportImage>([] { return LogotipoEmpresa(); }));
    builder.addHeaderLine({TabularHeaderItem::label(CompanyCaption)});
    builder.addHeaderLine({TabularHeaderItem::label(PeriodCaption)});
    builder.addColumn(TabularColumn(QStringLiteral("Empresa"), QStringLiteral("CODIGO_EMPRESA"), 14, QStringLiteral("0"),
                                    Qt::AlignRight));
    builder.addColumn(TabularColumn(QStringLiteral("Data"), QStringLiteral("DATA"), 18, QStringLiteral("dd/mm/yyyy")));
    builder.addColumn(TabularColumn(QStringLiteral("Chave"), QStringLiteral("CHAVE"), 30));
    builder.addColumn(TabularColumn(QStringLiteral("Espécie"), QStringLiteral("ESPECIE"), 14));
    builder.addColumn(TabularColumn(QStringLiteral("Documento"), QStringLiteral("DOCUMENTO"), 22));
    builder.addColumn(TabularColumn(QStringLiteral("Descrição"), QStringLiteral("DESCRICAO_ERRO"), 88, QString(),
                                    Qt::AlignLeft, true));
    builder.setFooter(TabularFooter());
    Report report = builder.build();
    report.documentName = QStringLiteral("Relação Inconsistências Contabilização");
    return report;
}

// Turns "Empresa:" into "Empresa: " plus the name. A second run on the same report changes
// nothing, since the filled text no longer equals the bare caption.
void TF_ProcessarContabilizacaoInconsistencia::RelatorioBeforePrint(Report &report) const
{
    for (ReportElement &e : report.pageHeader.elements) {
        if (e.text == CompanyCaption)
            e.text = CompanyCaption + QLatin1Char(' ') + sEmpresaContabil;
        else if (e.text == PeriodCaption)
            e.text = PeriodCaption + QLatin1Char(' ') + sPeriodoContabil;
    }
}

// The form keeps ownership, and each call returns the same object, so settings made on it carry
// over to later prints.
QPrinter *TF_ProcessarContabilizacaoInconsistencia::printer()
{
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return m_printer.get();
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick(QObject *)
{
    // The header is filled before layoutReport reads the report. The source covers all rows of the
    // query, whatever is selected in the grid.
    Report report = Relatorio();
    RelatorioBeforePrint(report);
    const QueryReportSource rows(*Q_Inconsistencia);
    ReportRenderer::print(layoutReport(report, &rows), *printer());
}
