/*
 * Lists the orders behind one product of the product window and opens or prints them. FormShow
 * combines two open windows: the summary supplies the filters and the category rule, and the
 * current row of the product window's Q_Produto supplies the product. Opening a single order is
 * left to a callback registered with setOrderDetailOpener, together with an optional preparation
 * step that runs once orders have been found. Both callbacks are shared by all instances of this
 * window.
 */
#include "U_ResumoVendasLinhaProdutoDetalhePedido.h"

#include "SummaryHeaderPanel.h"
#include "SummaryReports.h"
#include "SummaryStatements.h"
#include "U_ResumoVendasLinhaProduto.h"
#include "U_ResumoVendasLinhaProdutoDetalhe.h"

#include "framework/C_Print_Form5.h"
#include "framework/U_Preview.h"

#include "platform/core/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/BusyWork.h"
#include "platform/report/ReportLayout.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/HandlerGuard.h"
#include "platform/ui/SpeedButton.h"

#include <QLabel>
#include <QVBoxLayout>

TF_ResumoVendasLinhaProdutoDetalhePedido *F_ResumoVendasLinhaProdutoDetalhePedido = nullptr;

namespace {

// A static inside the function is built on the first call, so the opener can be registered during
// start-up, whatever order the program's global objects are built in. The reference lets
// setOrderDetailOpener replace it.
OrderDetailOpener &orderOpener()
{
    static OrderDetailOpener opener;
    return opener;
}

std::function<void()> &orderPreparer()
{
    static std::function<void()> prepare;
    return prepare;
}

TF_ResumoVendasLinhaProdutoDetalhe &products()
{
    if (!F_ResumoVendasLinhaProdutoDetalhe)
        throw Error(QStringLiteral("Os produtos da linha não estão abertos."));
    return *F_ResumoVendasLinhaProdutoDetalhe;
}

} // namespace

// Replaces both callbacks at once. Each is tested before it is called, so passing empty ones
// simply turns the steps off.
void setOrderDetailOpener(OrderDetailOpener opener, std::function<void()> prepare)
{
    orderOpener() = std::move(opener);
    orderPreparer() = std::move(prepare);
}

TF_ResumoVendasLinhaProdutoDetalhePedido::TF_ResumoVendasLinhaProdutoDetalhePedido(QObject *owner)
    : TF_Consult_Form5(owner)
{
    setObjectName(QStringLiteral("F_ResumoVendasLinhaProdutoDetalhePedido"));
    setWindowTitle(QStringLiteral("Detalhe do Resumo de Vendas Linha Produto  - Pedidos"));
    resize(1180, 600);
    // Inherited buttons without a role here: FormShow runs the search itself, and this class
    // connects nothing to the chart button.
    B_Localiza->hide();
    b_grafico->hide();

    Panel_Cabecalho = new SummaryHeaderPanel(this);
    Panel_Cabecalho->addSummaryFilters();
    L_Produto = Panel_Cabecalho->addValue(QStringLiteral("Produto"), QStringLiteral("L_Produto"));
    formLayout()->addWidget(Panel_Cabecalho);

    Q_Pedidos = new Query(QStringLiteral("Data_Base"), this);
    Q_Pedidos->setObjectName(QStringLiteral("Q_Pedidos"));
    Q_Pedidos->sql().setLines(SummaryStatements::ordersOfProduct());
    Q_Pedidos->afterOpen = [this](Query &q) { Q_PedidosAfterOpen(q); };
    DS_Pedidos = new DataSource(Q_Pedidos, this);
    DS_Pedidos->setObjectName(QStringLiteral("DS_Pedidos"));

    DBGrid1 = new DataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setKind(DataGrid::Kind::Plain);
    DBGrid1->setReadOnly(true);
    DBGrid1->addColumn(QStringLiteral("DATA_EMISSAO"), QStringLiteral("Data"), 80);
    DBGrid1->addColumn(QStringLiteral("NUMERO_PEDIDO"), QStringLiteral("Número"), 70);
    DBGrid1->addColumn(QStringLiteral("CODIGO_REPRESENTANTE"), QStringLiteral("Agente"), 60);
    DBGrid1->addColumn(QStringLiteral("REPRESENTANTE"), QStringLiteral("Razão Social"), 220);
    DBGrid1->addColumn(QStringLiteral("CODIGO_CLIENTE"), QStringLiteral("Cliente"), 60);
    DBGrid1->addColumn(QStringLiteral("CLIENTE"), QStringLiteral("Razão Social"), 220);
    DBGrid1->addColumn(QStringLiteral("PESO"), QStringLiteral("Peso"), 80);
    DBGrid1->addColumn(QStringLiteral("VALOR"), QStringLiteral("Valor Unitário"), 85);
    DBGrid1->addColumn(QStringLiteral("VALOR_MEDIO"), QStringLiteral("Valor Méd."), 75);
    DBGrid1->addColumn(QStringLiteral("VALOR_TOTAL"), QStringLiteral("Valor Total"), 95);
    DBGrid1->addColumn(QStringLiteral("PRAZO_MEDIO"), QStringLiteral("Prazo Md."), 65);
    DBGrid1->setDataSource(DS_Pedidos);
    // The stretch of 1 gives the grid the height left over below the header panel, which was added
    // first.
    formLayout()->addWidget(DBGrid1, 1);

    m_logo = SummaryReports::companyLogo();

    connectGuarded(b_detalhe, &QAbstractButton::clicked, this, [this] { b_detalheClick(b_detalhe); });
    connectGuarded(b_imprime, &QAbstractButton::clicked, this, [this] { b_imprimeClick(b_imprime); });
    connectGuarded(DBGrid1, &DataGrid::cellDoubleClicked, this, [this] { DBGrid1DblClick(DBGrid1); });
    connectGuarded(DBGrid1, &DataGrid::titleClicked, this, [this](int column) {
        const QString field = DBGrid1->columnFieldName(column);
        // A column without a field name cannot be sorted by, so a click on its title does nothing.
        if (!field.isEmpty())
            CliqueTitulo(*Q_Pedidos, field.toUpper());
    });
}

TF_ResumoVendasLinhaProdutoDetalhePedido::~TF_ResumoVendasLinhaProdutoDetalhePedido()
{
    if (F_ResumoVendasLinhaProdutoDetalhePedido == this)
        F_ResumoVendasLinhaProdutoDetalhePedido = nullptr;
}

void TF_ResumoVendasLinhaProdutoDetalhePedido::FormShow(QObject *Sender)
{
    TF_Consult_Form5::FormShow(Sender);
    try {
        TF_ResumoVendasLinhaProduto &s = currentSummary();
        TF_ResumoVendasLinhaProdutoDetalhe &p = products();
        Panel_Cabecalho->showSummaryFilters(s);
        // Checked before any field is read: without a current product there would be neither a
        // heading nor a key for the statement.
        if (!p.Q_Produto->isActive() || p.Q_Produto->isEmpty())
            throw Error(QStringLiteral("Nenhum produto escolhido."));
        // The cast to qint64 prints the numeric code in full, without decimals or an exponent:
        // code 1234 with the name "ABC" reads "1234 - ABC".
        L_Produto->setText(QString::number(qint64(p.Q_Produto->fieldByName(QStringLiteral("CODIGO_PRODUTO")).asFloat()))
                           + QStringLiteral(" - ") + p.Q_Produto->fieldByName(QStringLiteral("NOME")).asString());

        BusyWork busy(this, QStringLiteral("Pesquisando os pedidos do produto..."));
        Q_Pedidos->close();
        s.setSummaryParams(*Q_Pedidos);
        s.applyCategoryRule(*Q_Pedidos, *s.Q_Consulta);
        // Despite its name, this parameter receives SEQUENCIAL_PRODUTO, the product's key, and not
        // the CODIGO_PRODUTO shown in the heading. Passing the displayed code would select by the
        // wrong number wherever the two differ.
        Q_Pedidos->paramByName(QStringLiteral("CODIGO_PRODUTO"))
            .setAsFloat(p.Q_Produto->fieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).asFloat());
        Q_Pedidos->open();
    } catch (...) {
        close();
        throw;
    }
    // Runs outside the try block, so a failure in the preparation is still passed on but does not
    // close a window whose orders have loaded. By now the busy state has ended with its block.
    // With no orders there is nothing to open, and the step is skipped.
    if (const std::function<void()> &prepare = orderPreparer(); prepare && !Q_Pedidos->isEmpty())
        prepare();
}

void TF_ResumoVendasLinhaProdutoDetalhePedido::Q_PedidosAfterOpen(Query &DataSet)
{
    using SummaryStatements::setDisplayFormats;
    setDisplayFormats(DataSet, {"VALOR", "VALOR_MEDIO", "VALOR_TOTAL"}, QStringLiteral("##,###,##0.00"));
    setDisplayFormats(DataSet, {"PESO", "PRAZO_MEDIO"}, QStringLiteral("##,###,##0.0"));
}

void TF_ResumoVendasLinhaProdutoDetalhePedido::b_detalheClick(QObject *)
{
    // An empty list has no current order for the opener to work on, so the click is ignored.
    if (!Q_Pedidos->isActive() || Q_Pedidos->isEmpty())
        return;
    // The opener gets the window itself and can read the chosen order from the current row of the
    // public Q_Pedidos.
    if (const OrderDetailOpener &open = orderOpener())
        open(*this);
}

void TF_ResumoVendasLinhaProdutoDetalhePedido::DBGrid1DblClick(QObject *)
{
    // Goes through the button's handler so that a double click meets the same checks for an empty
    // list and a missing opener.
    b_detalheClick(b_detalhe);
}

void TF_ResumoVendasLinhaProdutoDetalhePedido::b_imprimeClick(QObject *)
{
    const Report report = RelatorioPedidos();
    const QueryReportSource data(*Q_Pedidos);
    TF_Preview::preview(this, layoutReport(report, &data));
}

Report TF_ResumoVendasLinhaProdutoDetalhePedido::RelatorioPedidos() const
{
    // Reuses the product text FormShow put into L_Produto, so the report names the same product as
    // the screen. The order rows are not passed to ordersReport; b_imprimeClick supplies them at
    // layout through its QueryReportSource.
    const SummaryReports::Header header = SummaryReports::drillDownHeader(
        QStringLiteral("Resumo de Vendas por Linha de Produto - Pedidos"), currentSummary(), *Panel_Cabecalho,
        TabularHeaderItem::label(QStringLiteral("Produto: ") + L_Produto->text()), *Q_Pedidos);
    return SummaryReports::ordersReport(header, m_logo);
}
