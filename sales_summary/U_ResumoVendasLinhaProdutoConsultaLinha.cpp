/*
 * Lets the user pick several product lines, order categories or sales groups and hands the chosen
 * codes back to the sales summary. The summary's tipo_consulta, read when the window shows,
 * decides which statement Q_Linha runs, which columns the grid shows and which summary field
 * receives the codes. Q_Linha feeds the grid through DS_Linha and GridModel in every mode. The
 * summary must be open both when the window shows and when the choice is confirmed; either step
 * throws Error otherwise.
 */
#include "U_ResumoVendasLinhaProdutoConsultaLinha.h"

#include "SummaryStatements.h"
#include "U_ResumoVendasLinhaProduto.h"

#include "framework/C_PesquisaGlobalComum.h"
#include "platform/core/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/DatasetModel.h"
#include "platform/db/Query.h"
#include "platform/ui/HandlerGuard.h"
#include "platform/ui/RadioGroup.h"
#include "platform/ui/SpeedButton.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>

TF_ResumoVendasLinhaProdutoConsultaLinha *F_ResumoVendasLinhaProdutoConsultaLinha = nullptr;

TF_ResumoVendasLinhaProdutoConsultaLinha::TF_ResumoVendasLinhaProdutoConsultaLinha(QObject *owner)
    : TCF_RExpedicaoLinhas(owner)
{
    setObjectName(QStringLiteral("F_ResumoVendasLinhaProdutoConsultaLinha"));
    setWindowTitle(QStringLiteral("Resumo Vendas Linha Produto Consulta Linha"));

    Q_Linha = new Query(QStringLiteral("Data_Base"), this);
    Q_Linha->setObjectName(QStringLiteral("Q_Linha"));
    Q_Linha->sql().setLines(SummaryStatements::pickLines());
    // Holds statement text only, like Q_GrupoVenda below: FormShow copies its lines into Q_Linha,
    // the one query this class opens, so the grid stays bound to a single dataset.
    Q_Categoria = new Query(QStringLiteral("Data_Base"), this);
    Q_Categoria->setObjectName(QStringLiteral("Q_Categoria"));
    Q_Categoria->sql().setLines(SummaryStatements::pickCategories());
    Q_GrupoVenda = new Query(QStringLiteral("Data_Base"), this);
    Q_GrupoVenda->setObjectName(QStringLiteral("Q_GrupoVenda"));
    Q_GrupoVenda->sql().setLines(SummaryStatements::pickSalesGroups());
    DS_Linha = new DataSource(Q_Linha, this);
    GridModel = new DatasetModel(DS_Linha, this);
    // rethrow_exception makes the stored exception the current one again, which
    // handleCurrentException works on. It is dealt with here because Qt's model and event code
    // does not support exceptions passing through it.
    GridModel->setExceptionHandler([this](std::exception_ptr e) {
        try {
            std::rethrow_exception(e);
        } catch (...) {
            handleCurrentException(this);
        }
    });
    DBGrid1->setModel(GridModel);
    showColumns({{QStringLiteral("CODIGO_LINHA"), QStringLiteral("Código Linha")},
                 {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição")},
                 {QStringLiteral("SIGLA"), QStringLiteral("Sigla")}});

    connectGuarded(SpeedButton1, &QAbstractButton::clicked, this, [this] { SpeedButton1Click(SpeedButton1); });
    connectGuarded(SpeedButton2, &QAbstractButton::clicked, this, [this] { SpeedButton2Click(SpeedButton2); });
    connectGuarded(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
                   [this](int section) { CliqueTitulo(section); });
}

TF_ResumoVendasLinhaProdutoConsultaLinha::~TF_ResumoVendasLinhaProdutoConsultaLinha()
{
    if (F_ResumoVendasLinhaProdutoConsultaLinha == this)
        F_ResumoVendasLinhaProdutoConsultaLinha = nullptr;
}

// Captions are set on the query's fields, and a field that is not found is passed over without an
// error. The constructor calls this before Q_Linha is opened, so the pairs are also kept in
// m_captions, and FormShow applies them again after the open.
void TF_ResumoVendasLinhaProdutoConsultaLinha::showColumns(const QList<QPair<QString, QString>> &columns)
{
    QStringList fields;
    for (const auto &[field, caption] : columns) {
        fields << field;
        if (Field *f = Q_Linha->findField(field))
            f->setDisplayLabel(caption);
    }
    GridModel->setColumns(fields);
    m_captions = columns;
}

void TF_ResumoVendasLinhaProdutoConsultaLinha::FormShow(QObject *Sender)
{
    TCF_RExpedicaoLinhas::FormShow(Sender);
    TF_ResumoVendasLinhaProduto *summary = F_ResumoVendasLinhaProduto;
    if (!summary) {
        close();
        throw Error(QStringLiteral("O resumo de vendas não está aberto."));
    }
    // Only "C" and "G" replace the statement and captions; any other value keeps the product lines
    // set up in the constructor, and SpeedButton2Click falls back to the line field in the same
    // way.
    m_mode = summary->tipo_consulta;
    if (m_mode == QLatin1String("C")) {
        Q_Linha->sql().setLines(Q_Categoria->sql().lines());
        Q_Linha->paramByName(QStringLiteral("OPERACAO")).setAsString(summary->operationCode());
        m_captions = {{QStringLiteral("CODIGO_CATEGORIA"), QStringLiteral("Código Categoria")},
                      {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição")}};
    } else if (m_mode == QLatin1String("G")) {
        Q_Linha->sql().setLines(Q_GrupoVenda->sql().lines());
        m_captions = {{QStringLiteral("ID_GRUPO_REGIAO_VENDA"), QStringLiteral("Código Grupo")},
                      {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição")}};
    }
    try {
        Q_Linha->open();
    } catch (...) {
        close();
        throw;
    }
    showColumns(m_captions);
}

void TF_ResumoVendasLinhaProdutoConsultaLinha::SpeedButton1Click(QObject *)
{
    if (!Q_Linha->isActive())
        return;
    Q_Linha->first();
    DBGrid1->selectAll();
}

void TF_ResumoVendasLinhaProdutoConsultaLinha::SpeedButton2Click(QObject *)
{
    TF_ResumoVendasLinhaProduto *summary = &currentSummary();
    const QString keyField = m_mode == QLatin1String("C")   ? QStringLiteral("CODIGO_CATEGORIA")
                             : m_mode == QLatin1String("G") ? QStringLiteral("ID_GRUPO_REGIAO_VENDA")
                                                            : QStringLiteral("CODIGO_LINHA");
    QStringList codes;
    if (Q_Linha->isActive()) {
        const int key = Q_Linha->fieldByName(keyField).index();
        QItemSelectionModel *selection = DBGrid1->selectionModel();
        for (int row = 0; row < Q_Linha->recordCount(); ++row) {
            // Rows are matched by number, so grid rows and query records must stay in the same
            // order. The cast to qint64 keeps every digit: 1234567 gives "1234567", where
            // QString::number on the double would give "1.23457e+06".
            if (selection->isRowSelected(row, QModelIndex()))
                codes << QString::number(qint64(Q_Linha->valueAt(row, key).toDouble()));
        }
    }
    // The memo takes one code per line, since the summary checks it line by line; the other two
    // fields take a comma list, so 3 and 7 become "3,7". Each branch replaces the previous
    // content, and an empty selection leaves it blank.
    if (m_mode == QLatin1String("G")) {
        summary->dbeGrupoVenda->clear();
        for (const QString &code : codes)
            summary->dbeGrupoVenda->appendPlainText(code);
    } else if (m_mode == QLatin1String("C")) {
        summary->Edit3->setText(codes.join(QLatin1Char(',')));
    } else {
        summary->Edit2->setText(codes.join(QLatin1Char(',')));
    }
    close();
}

void TF_ResumoVendasLinhaProdutoConsultaLinha::CliqueTitulo(int Column)
{
    const Field *field = GridModel->fieldAt(Column);
    if (!field)
        return;
    sortByTitle(*Q_Linha, field->name().toUpper());
    // The captions live on the query's fields, so columns and captions are applied again after the
    // sort, from the set FormShow chose for this mode.
    showColumns(m_captions);
}
