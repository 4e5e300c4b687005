/*
 * Shows and prints the day's stock allocation for one sales region or one sales team. The
 * constructor prepares two queries that differ only in their scope column and joins. FormShow
 * reads the company's FILTRO_DIGITACAO_PEDIDO setting into vFiltro_digitacao_pedido, fills the
 * matching query with the order list's company, day and region or team, and puts it behind the
 * grid. SpeedButton1Click prints through montaRelatorio, which picks the query from that same
 * setting and reads the rows already open, so the window has to be shown before a report can be
 * built.
 */
#include "U_DigitacaoPedidoConsultaSaldo.h"

#include "framework/C_Print_Form5.h"
#include "framework/FuncoesBanco.h"
#include "framework/U_Preview.h"
#include "orders/OrderSeams.h"
#include "platform/core/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/ReportDocument.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/TabularReport.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DataGridColumn.h"
#include "platform/ui/HandlerGuard.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/ToolBar.h"

#include <QVBoxLayout>

TF_DigitacaoPedidoConsultaSaldo *F_DigitacaoPedidoConsultaSaldo = nullptr;

namespace {

// The day's allocation of a company: per product, the share of the region or
// team (the part that differs), only shares allocated at all.
QString consulta(const QString &colunaEscopo, const QString &juncaoEscopo)
{
    // Both scopes share these column names, so the grid and the report serve either one; only the
    // scope column itself, REGIAO_VENDA or EQUIPE_VENDA, differs. juncaoEscopo must alias its
    // allocation table as S, because the quantities and the WHERE clause read S. With 100
    // allocated at first, -20 reallocated and 30 sold, ESTOQUE is 80 and DISPONIVEL is 50. A null
    // quantity counts as 0 in these sums.
    return QStringLiteral("SELECT USER USUARIO, DV.DATA,\n       ") + colunaEscopo
           + QStringLiteral(",\n"
                            "       SUBSTR(TO_CHAR(P.CODIGO_PRODUTO, 'FM000000') || '-' || P.DESCRICAO, 1, 210) DESCRICAO_PRODUTO,\n"
                            "       NVL(S.QUANTIDADE_INICIAL, 0) + NVL(S.QUANTIDADE_REALOCADA, 0) ESTOQUE,\n"
                            "       NVL(S.VENDIDO, 0) VENDIDOS,\n"
                            "       NVL(S.QUANTIDADE_INICIAL, 0) + NVL(S.QUANTIDADE_REALOCADA, 0) - NVL(S.VENDIDO, 0) DISPONIVEL\n"
                            "  FROM KOVRA_VEN.DISPONIBILIDADE_VENDA DV\n"
                            "  JOIN KOVRA_VEN.DISPONIBILIDADE_PRODUTO DP ON DP.ID_DISPONIBILIDADE_VENDA = DV.ID_DISPONIBILIDADE_VENDA\n"
                            "  JOIN KOVRA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = DP.SEQUENCIAL_PRODUTO\n")
           + juncaoEscopo
           + QStringLiteral(" WHERE DV.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
                            "   AND TRUNC(DV.DATA) = TRUNC(:DATA)\n"
                            "   AND S.QUANTIDADE_INICIAL > 0\n"
                            " ORDER BY P.DESCRICAO");
}

} // namespace

TF_DigitacaoPedidoConsultaSaldo::TF_DigitacaoPedidoConsultaSaldo(QObject *owner) : TF_Single_Form5(owner)
{
    setObjectName(QStringLiteral("F_DigitacaoPedidoConsultaSaldo"));
    setWindowTitle(QStringLiteral("Consulta Saldo Estoque"));
    resize(760, 480);

    SpeedButton1 = new SpeedButton(QStringLiteral("SpeedButton1"), QStringLiteral("&Imprime"), QString(), this);
    ToolBar1->insertControl(0, SpeedButton1);

    Q_ConsultaEstoqueR = new Query(QStringLiteral("Data_Base"), this);
    Q_ConsultaEstoqueR->setObjectName(QStringLiteral("Q_ConsultaEstoqueR"));
    // The region is filtered by a number, REGIAO_VENDA, while the team query below compares a text
    // code; FormShow sets each parameter with the matching type.
    Q_ConsultaEstoqueR->sql().setText(consulta(
        QStringLiteral("TO_CHAR(R.SEQUENCIAL_REGIAO_VENDA, 'FM000') || ' - ' || R.NOME REGIAO_VENDA"),
        QStringLiteral("  JOIN KOVRA_VEN.DISPONIBILIDADE_REGIAO S ON S.ID_DISPONIBILIDADE_PRODUTO = DP.ID_DISPONIBILIDADE_PRODUTO\n"
                       "  JOIN KOVRA_FIN.REGIAO_VENDA R ON R.SEQUENCIAL_REGIAO_VENDA = S.SEQUENCIAL_REGIAO_VENDA\n"
                       "   AND R.SEQUENCIAL_REGIAO_VENDA = :REGIAO_VENDA\n")));
    Q_ConsultaEstoqueE = new Query(QStringLiteral("Data_Base"), this);
    Q_ConsultaEstoqueE->setObjectName(QStringLiteral("Q_ConsultaEstoqueE"));
    Q_ConsultaEstoqueE->sql().setText(consulta(
        QStringLiteral("E.CODIGO_EQUIPE_VENDA || ' - ' || E.DESCRICAO EQUIPE_VENDA"),
        QStringLiteral("  JOIN KOVRA_VEN.DISPONIBILIDADE_EQUIPE_VENDA S ON S.ID_DISPONIBILIDADE_PRODUTO = DP.ID_DISPONIBILIDADE_PRODUTO\n"
                       "  JOIN KOVRA_VEN.EQUIPE_VENDA E ON E.ID_EQUIPE_VENDA = S.ID_EQUIPE_VENDA\n"
                       "   AND E.CODIGO_EQUIPE_VENDA = :CODIGO_EQUIPE_VENDA\n")));
    // Created without a dataset, since the scope is known only when the window is shown; FormShow
    // attaches one of the two queries.
    DS_ConsultaEstoque = new DataSource(nullptr, this);

    cxGrid1 = new DataGrid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setKind(DataGrid::Kind::TableView);
    cxGrid1->setReadOnly(true);
    cxGrid1->setDataSource(DS_ConsultaEstoque);
    cxGrid1->addColumn(QStringLiteral("DESCRICAO_PRODUTO"), QStringLiteral("Descrição Produto"), 380);
    cxGrid1->addColumn(QStringLiteral("ESTOQUE"), QStringLiteral("Alocado "), 100);
    cxGrid1->addColumn(QStringLiteral("VENDIDOS"), QStringLiteral("Vendidos"), 100);
    cxGrid1->addColumn(QStringLiteral("DISPONIVEL"), QStringLiteral("Saldo p/ Venda"), 110)->setColor(QColor(0xBE, 0xDE, 0xDE));
    formLayout()->addWidget(cxGrid1, 1);

    // The window keeps one ReportImage and hands the same one to each report it builds.
    m_logo = std::make_shared<ReportImage>([] { return LogotipoEmpresa(); });
    connectGuarded(SpeedButton1, &QAbstractButton::clicked, this, [this] { SpeedButton1Click(SpeedButton1); });
}

// Runs the query of the company's scope on each showing. Company, day and region or team are taken
// from the order list at that moment, so a later change of the list's search shows up only at the
// next showing.
void TF_DigitacaoPedidoConsultaSaldo::FormShow(QObject *Sender)
{
    TF_Single_Form5::FormShow(Sender);
    OrderListSeam &lista = CurrentOrderList::current();
    const QVariant empresa = lista.company().fieldByName(QStringLiteral("CODIGO_EMPRESA")).value();
    vFiltro_digitacao_pedido =
        BuscaValor(QStringLiteral("KOVRA_VEN.PARAMETROS"), QStringLiteral("FILTRO_DIGITACAO_PEDIDO"),
                   QStringLiteral("CODIGO_EMPRESA"), QString(), empresa)
            .toString();
    Query *consulta = nullptr;
    if (vFiltro_digitacao_pedido == QLatin1String("R")) {
        bool inteiro = false;
        const int regiao = lista.RegVenda().trimmed().toInt(&inteiro);
        // The region is typed as text in the order list's search. "12" passes, with or without
        // blanks around it, while an empty text or "12,5" fails the conversion and ends the
        // showing with this message before any query is touched.
        if (!inteiro)
            throw Error(QStringLiteral("Valor inválido em \"Região de Venda\": informe um número inteiro."));
        consulta = Q_ConsultaEstoqueR;
        // Closed before the parameters change, so that the open at the end runs the statement
        // again with the new values.
        consulta->close();
        consulta->paramByName(QStringLiteral("REGIAO_VENDA")).setAsInteger(regiao);
    } else if (vFiltro_digitacao_pedido == QLatin1String("E")) {
        consulta = Q_ConsultaEstoqueE;
        consulta->close();
        consulta->paramByName(QStringLiteral("CODIGO_EQUIPE_VENDA")).setAsString(lista.EqpVenda().trimmed());
    } else {
        // A company set to neither "R" nor "E", or with no setting at all, opens no query;
        // montaRelatorio then returns false and the print button does nothing.
        return;
    }
    consulta->paramByName(QStringLiteral("CODIGO_EMPRESA")).setValue(empresa);
    // The time of day has no effect, as the statement truncates both dates; the start of the day
    // just gives the parameter a full date and time.
    consulta->paramByName(QStringLiteral("DATA")).setAsDateTime(lista.data().startOfDay());
    DS_ConsultaEstoque->setDataSet(consulta);
    consulta->open();
}

// Builds the report from the rows the grid is showing, without running the query again. The caller
// may use documento only when the result is true.
bool TF_DigitacaoPedidoConsultaSaldo::montaRelatorio(ReportDocument &documento)
{
    const bool regiao = vFiltro_digitacao_pedido == QLatin1String("R");
    if (!regiao && vFiltro_digitacao_pedido != QLatin1String("E"))
        return false;
    Query &dados = regiao ? *Q_ConsultaEstoqueR : *Q_ConsultaEstoqueE;
    if (!dados.isActive())
        return false; // the show could not open it: nothing to print
    // The header lines below read the scope's name and the date from the current row, and the user
    // may have left the grid's cursor anywhere. One row is enough for them, because the query is
    // limited to a single region or team and a single day. With no rows at all both labels are
    // printed without a value, as there is no record to read.
    dados.first();
    TabularReport relatorio;
    relatorio.setTitle(QStringLiteral("Saldo Estoque"))
        .setLogo(m_logo)
        .addHeaderLine({TabularHeaderItem::label(
            (regiao ? QStringLiteral("Região de Venda: ") : QStringLiteral("Equipe de Venda: "))
            + (dados.isEmpty() ? QString()
                               : dados.fieldByName(regiao ? QStringLiteral("REGIAO_VENDA") : QStringLiteral("EQUIPE_VENDA"))
                                     .asString()))})
        .addHeaderLine({TabularHeaderItem::label(
            QStringLiteral("Data: ")
            + (dados.isEmpty() ? QString() : dados.fieldByName(QStringLiteral("DATA")).asDateTime().toString(QStringLiteral("dd/MM/yyyy"))))})
        .addColumn(TabularColumn(QStringLiteral("Produto"), QStringLiteral("DESCRICAO_PRODUTO"), 110))
        .addColumn(TabularColumn(QStringLiteral("Alocado"), QStringLiteral("ESTOQUE"), 25, QStringLiteral("#,##0.###"), Qt::AlignRight))
        .addColumn(TabularColumn(QStringLiteral("Vendido"), QStringLiteral("VENDIDOS"), 25, QStringLiteral("#,##0.###"), Qt::AlignRight))
        .addColumn(TabularColumn(QStringLiteral("Saldo para Venda"), QStringLiteral("DISPONIVEL"), 30,
                                 QStringLiteral("#,##0.###"), Qt::AlignRight))
        .setUserName(UsuarioBanco());
    // The row colours belong to the built Report, not to the TabularReport, so they can be set
    // only after build().
    Report r = relatorio.build();
    // The product lines alternate between grey and white, grey first.
    r.detail.backgroundFunction = [](const ReportRow &linha) {
        return linha.row() % 2 == 0 ? QColor(0xDB, 0xDB, 0xDB) : QColor(Qt::white);
    };
    // The source wraps the open query rather than a list made here, so the layout has to be
    // finished before the dataset is closed or changed.
    const QueryReportSource fonte(dados);
    documento = layoutReport(r, &fonte);
    return true;
}

// Previews only a report that was really built; a false result ends the click without a message.
void TF_DigitacaoPedidoConsultaSaldo::SpeedButton1Click(QObject *)
{
    ReportDocument documento;
    if (montaRelatorio(documento))
        TF_Preview::preview(this, documento);
}
