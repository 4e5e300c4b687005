/*
 * Moves orders between a grid of eligible orders and a grid holding one loading list, the
 * romaneio, and finally marks that list as sent to expedition. Membership and sequence live in
 * KOVRA_VEN.PEDIDO, in SEQUENCIAL_ROMANEIO and ORDEM_CARREGAMENTO, so each change is written there
 * and the queries are reopened to show it. One class serves two forms, told apart by isOrdered(),
 * which differ in columns, checks and numbering. A list is current while Q_Pedido_Romaneio is
 * open, and sequencial_romaneio holds its number as text. Sets of keys reach the SQL through
 * OrderKeyList, so replace() must run before a statement built with its condition(). Refusals show
 * a message and leave by abortAction(), whose exception decides what umaInclusao() and FormClose()
 * do next.
 */
#include "C_AdicionaPedidoRomaneio.h"

#include "OneTransaction.h"
#include "OrderKeyList.h"
#include "U_DigitacaoPedidoSelecionaRomaneio.h"
#include "U_ExpedicaoNovoConsultaClienteSefaz.h"

#include "framework/C_PesquisaGlobal5.h"
#include "framework/C_PesquisaGlobalComum.h"
#include "framework/FuncoesBanco.h"
#include "orders/OrderSeams.h"
#include "platform/core/Decimal.h"
#include "platform/core/Errors.h"
#include "platform/core/Format.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/HandlerGuard.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/RadioGroup.h"
#include "platform/ui/SpeedButton.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <map>
#include <set>
#include <utility>

namespace {

// The list's weight as the bottom bar shows it ("11.000,000 KG").
QString pesoTexto(const Decimal &peso)
{
    return formatDecimal(QStringLiteral("###,###,##0.000"), peso) + QStringLiteral(" KG");
}

const QString kBanco = QStringLiteral("Data_Base");
const QString kSelecione =
    QStringLiteral("Selecione o(s) pedido(s) mantendo a tecla CTRL pressionada e clicando na linha desejada !");
const QString kMarchantErro =
    QStringLiteral(" É necessário criar um Romaneio para cada Pedido de Representante do tipo Marchant ! ");
const QString kRomaneioNumero = QStringLiteral(" Romaneio Número - ");

QString keyText(qint64 key)
{
    return QString::number(key);
}

// The keys 12 and 15 become "12,15"; an empty list becomes an empty text.
QString joinKeys(const QList<qint64> &keys)
{
    QStringList texts;
    for (qint64 k : keys)
        texts << keyText(k);
    return texts.join(QLatin1Char(','));
}

qint64 fieldKey(const Field &field)
{
    // A null field becomes 0. Other values go through the rounded decimal's text and not through a
    // double, so a long key keeps all its digits.
    return field.isNull() ? 0 : qint64(field.asDecimal().rounded(0).toString().toLongLong());
}

} // namespace

// m_form is set before the body runs, because buildScreen() hands it to the statement builders.
TCF_AdicionaPedidoRomaneio::TCF_AdicionaPedidoRomaneio(Form form, QObject *owner) : TF_Single_Form5(owner), m_form(form)
{
    buildScreen();
}

TCF_AdicionaPedidoRomaneio::~TCF_AdicionaPedidoRomaneio() = default;

// Builds queries, data sources, widgets and columns in that order, and connects the handlers last.
// Setting a first value, such as the item index of the client-name choice, therefore runs no
// handler on a half-built form.
void TCF_AdicionaPedidoRomaneio::buildScreen()
{
    const bool plain = !isOrdered();
    resize(1200, 700);

    auto makeQuery = [this](const QString &name) {
        auto *q = new Query(kBanco, this);
        q->setObjectName(name);
        return q;
    };
    using RomaneioStatements::Scope;
    // Q_Pedidos gets no text here. The four queries below it serve in this code as holders of SQL:
    // prepareEligibleQueries() and B_FiltrarClick() copy one of their texts into Q_Pedidos, which
    // alone feeds the grid.
    Q_Pedidos = makeQuery(QStringLiteral("Q_Pedidos"));
    Q_PedidosEquipe = makeQuery(QStringLiteral("Q_PedidosEquipe"));
    Q_PedidosEquipe->sql().setLines(RomaneioStatements::eligibleOrders(m_form, Scope::Team, false));
    Q_PedidosRegiao = makeQuery(QStringLiteral("Q_PedidosRegiao"));
    Q_PedidosRegiao->sql().setLines(RomaneioStatements::eligibleOrders(m_form, Scope::Region, false));
    Q_PedidoEquipeFiltroData = makeQuery(QStringLiteral("Q_PedidoEquipeFiltroData"));
    Q_PedidoEquipeFiltroData->sql().setLines(RomaneioStatements::eligibleOrders(m_form, Scope::Team, true));
    Q_PedidoRegiaoFiltroData = makeQuery(QStringLiteral("Q_PedidoRegiaoFiltroData"));
    Q_PedidoRegiaoFiltroData->sql().setLines(RomaneioStatements::eligibleOrders(m_form, Scope::Region, true));
    Q_Pedido_Romaneio = makeQuery(QStringLiteral("Q_Pedido_Romaneio"));
    Q_Pedido_Romaneio->sql().setLines(RomaneioStatements::listOrders(m_form));
    Q_OrdemCarregamento = makeQuery(QStringLiteral("Q_OrdemCarregamento"));
    // NVL turns the missing maximum of an empty list into 0, so the next loading order after it is
    // 1.
    Q_OrdemCarregamento->sql().setLines(
        {QStringLiteral("SELECT NVL(MAX(ORDEM_CARREGAMENTO), 0) ORDEM_CARREGAMENTO FROM KOVRA_VEN.PEDIDO"),
         QStringLiteral(" WHERE SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO")});
    Q_Marchant = makeQuery(QStringLiteral("Q_Marchant"));
    // Counts the list's orders whose representative has the commission composition 'R' and is the
    // same entity as the client. CriaRomaneio() refuses to add to a picked list when this is above
    // 0.
    Q_Marchant->sql().setLines({QStringLiteral("SELECT COUNT(*) QUANTIDADE"),
                                QStringLiteral("  FROM KOVRA_VEN.PEDIDO PD"),
                                QStringLiteral("  JOIN KOVRA_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = PD.CODIGO_CLIENTE"),
                                QStringLiteral("  JOIN KOVRA_FIN.REPRESENTANTE RP ON RP.CODIGO_REPRESENTANTE = PD.CODIGO_REPRESENTANTE"),
                                QStringLiteral("  JOIN KOVRA_FIN.TIPO_COMISSAO TC ON TC.ID_TIPO_COMISSAO = RP.ID_TIPO_COMISSAO"),
                                QStringLiteral(" WHERE PD.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO"),
                                QStringLiteral("   AND TC.COMPOSICAO = 'R' AND RP.ID_ENTIDADE = CL.ID_ENTIDADE")});
    Q_VerificaRoteirizacao = makeQuery(QStringLiteral("Q_VerificaRoteirizacao"));
    // An order counts as 1 when its integration status is 'E' or 'R' and as 0 otherwise; an order
    // without an integration row is read as 'P'. The outer MAX lets a single integrated order mark
    // the whole list, and NVL makes the answer 0 for a list without orders.
    Q_VerificaRoteirizacao->sql().setLines(
        {QStringLiteral("SELECT NVL(MAX(DECODE(NVL(PI.SITUACAO_INTEGRACAO, 'P'), 'E', 1, 'R', 1, 0)), 0) POSSUI_ROTEIRIZACAO,"),
         QStringLiteral("       MAX(DECODE(PA.LAYOUT_EXPORTACAO_DADOS, 1, 'Roteirizador', 2, 'Roteirizador Visilog',"),
         QStringLiteral("                  3, 'Pathfind', '')) ROTEIRIZADOR"),
         QStringLiteral("  FROM KOVRA_VEN.PEDIDO PD"),
         QStringLiteral("  LEFT JOIN KOVRA_VEN.PEDIDO_INTEGRACAO PI ON PI.SEQUENCIAL_PEDIDO = PD.SEQUENCIAL_PEDIDO"),
         QStringLiteral("  LEFT JOIN KOVRA_VEN.PARAMETROS PA ON PA.CODIGO_EMPRESA = PD.CODIGO_EMPRESA"),
         QStringLiteral(" WHERE PD.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO")});
    // Turns the loading order round: orders loaded 1, 2, 3 get 3, 2, 1. Orders with the same
    // loading order are told apart by their key, so the result has no duplicates.
    Q_Inverte_Ordem = makeQuery(QStringLiteral("Q_Inverte_Ordem"));
    // The order loaded last is delivered first.
    Q_Inverte_Ordem->sql().setLines(
        {QStringLiteral("MERGE /*PRG# 0231*/ INTO KOVRA_VEN.PEDIDO P"),
         QStringLiteral("USING (SELECT PD.SEQUENCIAL_PEDIDO, ROW_NUMBER() OVER"),
         QStringLiteral("               (ORDER BY PD.ORDEM_CARREGAMENTO DESC, PD.SEQUENCIAL_PEDIDO) POSICAO"),
         QStringLiteral("         FROM KOVRA_VEN.PEDIDO PD WHERE PD.SEQUENCIAL_ROMANEIO = :P_SEQUENCIAL_ROMANEIO) X"),
         QStringLiteral("   ON (X.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO)"),
         QStringLiteral(" WHEN MATCHED THEN UPDATE SET ORDEM_CARREGAMENTO = X.POSICAO")});

    // With these hooks the parameters, number formats, button states and m_eligible follow each
    // opening, whichever handler caused it. A caller that sets one of these buttons itself has to
    // do so after the opening.
    Q_Pedidos->beforeOpen = [this](Query &q) { Q_PedidosBeforeOpen(q); };
    Q_Pedidos->afterOpen = [this](Query &q) { Q_PedidosAfterOpen(q); };
    Q_Pedido_Romaneio->afterOpen = [this](Query &q) { Q_Pedido_RomaneioAfterOpen(q); };
    Q_Pedido_Romaneio->afterScroll = [this](Query &q) { Q_Pedido_RomaneioAfterScroll(q); };

    DS_Pedidos = new DataSource(Q_Pedidos, this);
    DS_Pedidos->setObjectName(QStringLiteral("DS_Pedidos"));
    DS_Pedido_Romaneio = new DataSource(Q_Pedido_Romaneio, this);
    DS_Pedido_Romaneio->setObjectName(QStringLiteral("DS_Pedido_Romaneio"));

    // The object name differs between the two forms in the case of one letter, and Qt compares
    // object names with case, so a search by name must use the one of the form at hand.
    b_Enviar = new SpeedButton(plain ? QStringLiteral("b_enviar") : QStringLiteral("b_Enviar"),
                               QStringLiteral("&Enviar Expedição"), QStringLiteral("Enviar Expedição"), this);
    b_Enviar->setEnabled(false);
    b_Romaneio = new SpeedButton(QStringLiteral("b_Romaneio"), QStringLiteral("Romaneio"), QStringLiteral("Romaneio"), this);
    b_Romaneio->setEnabled(false);

    auto *top = new QHBoxLayout;
    top->addWidget(b_Enviar);
    top->addWidget(b_Romaneio);
    CHK_FiltroData = new QCheckBox(QStringLiteral("Data Entrega"), this);
    CHK_FiltroData->setObjectName(QStringLiteral("CHK_FiltroData"));
    EDT_DataInicial = new QDateEdit(this);
    EDT_DataInicial->setObjectName(QStringLiteral("EDT_DataInicial"));
    EDT_DataFinal = new QDateEdit(this);
    EDT_DataFinal->setObjectName(QStringLiteral("EDT_DataFinal"));
    // The dates stay disabled until the check box is ticked; FormShow() and CHK_FiltroDataClick()
    // keep the three controls in step with it.
    for (QDateEdit *e : {EDT_DataInicial, EDT_DataFinal}) {
        e->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        e->setCalendarPopup(true);
        e->setEnabled(false);
    }
    B_Filtrar = new SpeedButton(QStringLiteral("B_Filtrar"), QStringLiteral("Filtrar"), QStringLiteral("Filtrar"), this);
    B_Filtrar->setEnabled(false);
    rdgNomeSocialRazaoSocial = new RadioGroup(QString(), this);
    rdgNomeSocialRazaoSocial->setObjectName(QStringLiteral("rdgNomeSocialRazaoSocial"));
    // The order of the items carries meaning: the change handler takes index 1 as the legal name
    // and any other index as the trade name.
    rdgNomeSocialRazaoSocial->setItems({QStringLiteral("Nome Fantasia"), QStringLiteral("Razão Social")});
    rdgNomeSocialRazaoSocial->setColumns(2);
    rdgNomeSocialRazaoSocial->setItemIndex(0);
    auto *lblIdentificar = new QLabel(QStringLiteral("Identificar clientes por"), this);
    lblIdentificar->setObjectName(QStringLiteral("lblIdentificar"));
    top->addWidget(CHK_FiltroData);
    top->addWidget(EDT_DataInicial);
    top->addWidget(EDT_DataFinal);
    top->addWidget(B_Filtrar);
    // The caption above its choice: beside it the row would be wider than a
    // 1024x768 screen.
    auto *identificar = new QVBoxLayout;
    identificar->setSpacing(0);
    identificar->addWidget(lblIdentificar);
    identificar->addWidget(rdgNomeSocialRazaoSocial);
    top->addLayout(identificar);
    // Null on the ordered form, which has no such box; code that uses the pointer tests it first.
    chkMeusPedidos = nullptr;
    if (plain) {
        chkMeusPedidos = new QCheckBox(QStringLiteral("Visualizar Somente  meus Pedidos"), this);
        chkMeusPedidos->setObjectName(QStringLiteral("chkMeusPedidos"));
        top->addWidget(chkMeusPedidos);
    }
    top->addStretch(1);
    formLayout()->addLayout(top);

    GroupBox1 = new QGroupBox(QStringLiteral("Pedidos"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    DBGrid1 = new DataGrid(GroupBox1);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(DS_Pedidos);
    DBGrid1->setReadOnly(true);
    DBGrid1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // selectedKeys() asks for selected rows, and Qt counts a row only when all its cells are
    // selected, so both grids must select by whole rows.
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setToolTip(kSelecione);
    (new QVBoxLayout(GroupBox1))->addWidget(DBGrid1);

    GroupBox2 = new QGroupBox(QStringLiteral("Romaneio"), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    DBGrid2 = new DataGrid(GroupBox2);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setDataSource(DS_Pedido_Romaneio);
    DBGrid2->setReadOnly(true);
    DBGrid2->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DBGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
    auto *box2 = new QVBoxLayout(GroupBox2);
    box2->addWidget(DBGrid2);
    auto *obs = new QHBoxLayout;
    Label1 = new QLabel(QStringLiteral("Observações"), GroupBox2);
    Label1->setObjectName(QStringLiteral("Label1"));
    Edit1 = new QLineEdit(GroupBox2);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    obs->addWidget(Label1);
    obs->addWidget(Edit1, 1);
    box2->addLayout(obs);

    auto makeButton = [this](const QString &name, const QString &caption) {
        return new SpeedButton(name, caption, caption, this);
    };
    b_Adiciona_Todos = makeButton(QStringLiteral("b_Adiciona_Todos"), QStringLiteral(">>"));
    b_Adiciona = makeButton(QStringLiteral("b_Adiciona"), QStringLiteral(">"));
    b_Remove_Todos = makeButton(QStringLiteral("b_Remove_Todos"), QStringLiteral("<<"));
    b_Remove = makeButton(QStringLiteral("b_Remove"), QStringLiteral("<"));
    b_Sobe = makeButton(QStringLiteral("b_Sobe"), QStringLiteral("Sobe"));
    b_Desce = makeButton(QStringLiteral("b_Desce"), QStringLiteral("Desce"));
    // No list is current yet on the plain form, so there is nothing to remove. Opening a list
    // switches these two on through Q_Pedido_RomaneioAfterOpen().
    if (plain) {
        b_Remove_Todos->setEnabled(false);
        b_Remove->setEnabled(false);
    }
    auto *middle = new QVBoxLayout;
    middle->addStretch(1);
    for (SpeedButton *b : {b_Adiciona_Todos, b_Adiciona, b_Remove, b_Remove_Todos})
        middle->addWidget(b);
    middle->addStretch(1);
    auto *right = new QVBoxLayout;
    right->addStretch(1);
    right->addWidget(b_Sobe);
    right->addWidget(b_Desce);
    right->addStretch(1);
    auto *grids = new QHBoxLayout;
    grids->addWidget(GroupBox1, 1);
    grids->addLayout(middle);
    grids->addWidget(GroupBox2, 1);
    grids->addLayout(right);
    formLayout()->addLayout(grids, 1);

    auto *bottom = new QHBoxLayout;
    Label2 = new QLabel(QStringLiteral("Quantidade Pedidos"), this);
    Label4 = new QLabel(QStringLiteral("0"), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label3 = new QLabel(QStringLiteral("Peso"), this);
    Label5 = new QLabel(pesoTexto(Decimal()), this);
    Label5->setObjectName(QStringLiteral("Label5"));
    // Each caption beside its figure, the two pairs well apart.
    bottom->setSpacing(6);
    bottom->addWidget(Label2);
    bottom->addWidget(Label4);
    bottom->addSpacing(24);
    bottom->addWidget(Label3);
    bottom->addWidget(Label5);
    bottom->addStretch(1);
    formLayout()->addLayout(bottom);

    // Grid columns; a date column holds a whole date.
    const QString frete = plain ? QStringLiteral("CODIGO_MODALIDADE_FRETE") : QStringLiteral("FRETE");
    // Wide enough for a ten-character date in the form's font plus a margin of 16 pixels.
    const int data = fontMetrics().horizontalAdvance(QStringLiteral("00/00/0000")) + 16;
    // The ordered form shows the delivery before the issue date.
    DBGrid1->addColumn(QStringLiteral("NUMERO_PEDIDO"), QStringLiteral("Pedido"));
    if (!plain)
        DBGrid1->addColumn(QStringLiteral("DATA_ENTREGA"), QStringLiteral("Entrega"), data);
    DBGrid1->addColumn(QStringLiteral("DATA_EMISSAO"), QStringLiteral("Emissão"), data);
    if (plain)
        DBGrid1->addColumn(QStringLiteral("DATA_ENTREGA"), QStringLiteral("Entrega"), data);
    DBGrid1->addColumn(QStringLiteral("VALOR_TOTAL"), QStringLiteral("Valor"));
    DBGrid1->addColumn(QStringLiteral("CODIGO_CLIENTE"), QStringLiteral("Código"));
    // Must stay the sixth column, index 5, in both grids and on both forms:
    // rdgNomeSocialRazaoSocialPropertiesChange() finds it by position. The two date columns may
    // change places before it, but a column added further left would make that handler rename the
    // wrong one.
    DBGrid1->addColumn(QStringLiteral("FANTASIA"), QStringLiteral("Nome Fantasia Cliente"));
    DBGrid1->addColumn(QStringLiteral("LOCAL_ENTREGA"), QStringLiteral("Local de Entrega"));
    DBGrid1->addColumn(frete, QStringLiteral("Frete"));
    DBGrid1->addColumn(QStringLiteral("CEP"), QStringLiteral("CEP"));
    DBGrid1->addColumn(QStringLiteral("CIDADE"), QStringLiteral("Cidade"));
    DBGrid1->addColumn(QStringLiteral("UF"), QStringLiteral("UF"));
    DBGrid1->addColumn(QStringLiteral("BAIRRO"), QStringLiteral("Bairro"));
    if (plain)
        DBGrid1->addColumn(QStringLiteral("DESCRICAO_COMPOSICAO"), QStringLiteral("Tipo Comissão"));
    DBGrid1->addColumn(QStringLiteral("DATA_ENTREGA"), QStringLiteral("Previsão Embarque"), data);
    DBGrid1->addColumn(QStringLiteral("PESO_TOTAL_PEDIDO"), QStringLiteral("Peso Pedido"));

    DBGrid2->addColumn(QStringLiteral("ORDEM_CARREGAMENTO"), QStringLiteral("Ord."));
    DBGrid2->addColumn(QStringLiteral("NUMERO_PEDIDO"), QStringLiteral("Pedido"));
    DBGrid2->addColumn(QStringLiteral("DATA_EMISSAO"), QStringLiteral("Emissão"), data);
    DBGrid2->addColumn(QStringLiteral("VALOR_TOTAL"), QStringLiteral("Valor"));
    DBGrid2->addColumn(QStringLiteral("CODIGO_CLIENTE"), QStringLiteral("Código"));
    // Index 5 here as well, counted after ORDEM_CARREGAMENTO, for the same handler.
    DBGrid2->addColumn(QStringLiteral("FANTASIA"), QStringLiteral("Nome Fantasia Cliente"));
    DBGrid2->addColumn(QStringLiteral("LOCAL_ENTREGA"), QStringLiteral("Local de Entrega"));
    DBGrid2->addColumn(frete, QStringLiteral("Frete"));
    // The plain form shows the shipping forecast before the address.
    if (plain)
        DBGrid2->addColumn(QStringLiteral("DATA_ENTREGA"), QStringLiteral("Previsão Embarque"), data);
    DBGrid2->addColumn(QStringLiteral("CIDADE"), QStringLiteral("Cidade"));
    DBGrid2->addColumn(QStringLiteral("UF"), QStringLiteral("UF"));
    DBGrid2->addColumn(QStringLiteral("BAIRRO"), QStringLiteral("Bairro"));
    if (!plain)
        DBGrid2->addColumn(QStringLiteral("DATA_ENTREGA"), QStringLiteral("Previsão Embarque"), data);
    DBGrid2->addColumn(QStringLiteral("PESO_TOTAL_PEDIDO"), QStringLiteral("Peso Pedido"));

    connectGuarded(b_Enviar, &QAbstractButton::clicked, this, [this] { b_EnviarClick(b_Enviar); });
    connectGuarded(b_Romaneio, &QAbstractButton::clicked, this, [this] { b_RomaneioClick(b_Romaneio); });
    connectGuarded(b_Adiciona, &QAbstractButton::clicked, this, [this] { b_AdicionaClick(b_Adiciona); });
    // A double click takes the same way as the ">" button, so it adds the whole selection and not
    // just the row under the mouse.
    connectGuarded(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { b_AdicionaClick(DBGrid1); });
    connectGuarded(b_Adiciona_Todos, &QAbstractButton::clicked, this, [this] { b_Adiciona_TodosClick(b_Adiciona_Todos); });
    connectGuarded(b_Remove, &QAbstractButton::clicked, this, [this] { b_RemoveClick(b_Remove); });
    connectGuarded(b_Remove_Todos, &QAbstractButton::clicked, this, [this] { b_Remove_TodosClick(b_Remove_Todos); });
    connectGuarded(b_Sobe, &QAbstractButton::clicked, this, [this] { b_SobeClick(b_Sobe); });
    connectGuarded(b_Desce, &QAbstractButton::clicked, this, [this] { b_DesceClick(b_Desce); });
    connectGuarded(CHK_FiltroData, &QAbstractButton::clicked, this, [this] { CHK_FiltroDataClick(CHK_FiltroData); });
    connectGuarded(B_Filtrar, &QAbstractButton::clicked, this, [this] { B_FiltrarClick(B_Filtrar); });
    connectGuarded(rdgNomeSocialRazaoSocial, &RadioGroup::itemIndexChanged, this,
                   [this] { rdgNomeSocialRazaoSocialPropertiesChange(rdgNomeSocialRazaoSocial); });
    if (chkMeusPedidos)
        connectGuarded(chkMeusPedidos, &QAbstractButton::clicked, this, [this] { chkMeusPedidosClick(chkMeusPedidos); });
    connectGuarded(DBGrid1, &DataGrid::titleClicked, this,
                   [this](int column) { CliqueTitulo(DBGrid1, DBGrid1->columnFieldName(column)); });
    // Sorting the current list by a title exists on the ordered form only; the grid of eligible
    // orders sorts on both.
    if (!plain)
        connectGuarded(DBGrid2, &DataGrid::titleClicked, this,
                       [this](int column) { CliqueTitulo(DBGrid2, DBGrid2->columnFieldName(column)); });
    // The close request goes through FormClose(), which can refuse it by setting action to None.
    onClose = [this](::Form &, CloseAction &action) { FormClose(this, action); };
}

OrderListSeam &TCF_AdicionaPedidoRomaneio::orderList() const
{
    // Asked for at each use and not kept, so the form works with whichever order list is current
    // at that moment.
    return CurrentOrderList::current();
}

// ---------------------------------------------------------------------------
// Opening, the eligible list and the current list
// ---------------------------------------------------------------------------

void TCF_AdicionaPedidoRomaneio::prepareEligibleQueries()
{
    // "R" selects the orders of a sales region; any other filter value selects those of a sales
    // team. The later choice of SQL and parameters rests on FIsRegiao.
    FIsRegiao = vFiltro_digitacao_pedido == QLatin1String("R");
    FIsEquipe = !FIsRegiao;
    m_scope = FIsRegiao ? RomaneioStatements::Scope::Region : RomaneioStatements::Scope::Team;
    Q_Pedidos->close();
    Q_Pedidos->sql().setLines((FIsRegiao ? Q_PedidosRegiao : Q_PedidosEquipe)->sql().lines());
    // FSQLRomaneio keeps the text without date filter and title sorting, so that
    // chkMeusPedidosClick() and B_FiltrarClick() can return to it.
    FSQLRomaneio = Q_Pedidos->sql().text();
    ParametrosPedidos();
}

// Fills the parameters common to the filtered and unfiltered texts. It has to run after the SQL is
// set and before the query opens; the ones that hang on the screen's own choices follow in
// Q_PedidosBeforeOpen().
void TCF_AdicionaPedidoRomaneio::ParametrosPedidos()
{
    OrderListSeam &list = orderList();
    Q_Pedidos->paramByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(double(list.codigoEmpresa()));
    Q_Pedidos->paramByName(QStringLiteral("DATA")).setAsDate(list.data());
    Q_Pedidos->paramByName(QStringLiteral("DATA_FINAL")).setAsDate(list.dataFinal());
    if (FIsRegiao) {
        bool ok = false;
        // The region arrives as text and is bound as an integer, so "12 " works and "12a" or an
        // empty text ends in the error below, before anything is opened. A team code is bound as
        // text and needs no such check.
        const int regiao = list.RegVenda().trimmed().toInt(&ok);
        if (!ok)
            throw Error(QStringLiteral("'%1' não é um número inteiro válido.").arg(list.RegVenda()));
        Q_Pedidos->paramByName(QStringLiteral("SEQUENCIAL_REGIAO_VENDA")).setAsInteger(regiao);
    } else {
        Q_Pedidos->paramByName(QStringLiteral("CODIGO_EQUIPE_VENDA")).setAsString(list.EqpVenda().trimmed());
    }
}

// Prepares the form for each showing. The order counts: the scope and parameters are set first,
// then Q_Pedidos opens, which on the plain form also loads the user's rights, and only then are
// those rights read for the own-orders box.
void TCF_AdicionaPedidoRomaneio::FormShow(QObject *Sender)
{
    existe_romaneio = false;
    FIsRegiao = false;
    FIsEquipe = false;
    if (!isOrdered()) {
        Query any(kBanco);
        any.sql().add(QStringLiteral("SELECT COUNT(*) FROM KOVRA.CLAUSULA_IN WHERE CHAVE = 2"));
        any.open();
        // Rows under key 2 give 0 and none gives 1. The value must be known before Q_Pedidos
        // opens, because the before-open hook passes it on as FILTRAR_DATA.
        m_filtrarData = any.field(0).asInteger() > 0 ? 0 : 1;
    }
    prepareEligibleQueries();
    Q_Pedidos->open();
    VerificaRomaneiosPendentes();
    if (chkMeusPedidos) {
        Query &rights = orderList().userRights();
        const Field *own = rights.isActive() ? rights.findField(QStringLiteral("VISUALIZA_PEDIDOS_USUARIO")) : nullptr;
        // A right of 1 limits the user to the user's own orders: the box is ticked and locked.
        // Without the right, or with it at another value, the box starts clear and free.
        const bool forced = own && own->asInteger() == 1;
        chkMeusPedidos->setChecked(forced);
        chkMeusPedidos->setEnabled(!forced);
        // setChecked() emits no clicked signal, so the handler is called by hand. Without this the
        // grid would still show the rows read before the box was ticked.
        if (forced)
            chkMeusPedidosClick(chkMeusPedidos);
    }
    EDT_DataInicial->setEnabled(CHK_FiltroData->isChecked());
    EDT_DataFinal->setEnabled(CHK_FiltroData->isChecked());
    B_Filtrar->setEnabled(CHK_FiltroData->isChecked());
    // Sets the captions and fields of the client column for the choice that is active when the
    // plain form opens.
    if (!isOrdered())
        rdgNomeSocialRazaoSocialPropertiesChange(rdgNomeSocialRazaoSocial);
    TF_Single_Form5::FormShow(Sender);
}

// Runs before each opening of Q_Pedidos and does work on the plain form only. Because the box is
// read here, its handler has no more to do than reopen the query.
void TCF_AdicionaPedidoRomaneio::Q_PedidosBeforeOpen(Query &DataSet)
{
    if (isOrdered())
        return;
    // The own-orders right is read here when the order list has not read it.
    Query &rights = orderList().userRights();
    if (!rights.isActive()) {
        rights.paramByName(QStringLiteral("USUARIO")).setAsString(UsuarioBanco());
        rights.open();
    }
    // The plain form's own-orders filter; a text without it has no such parameter.
    if (DataSet.params().findParam(QStringLiteral("VISUALIZA_PEDIDOS_USUARIO")))
        DataSet.paramByName(QStringLiteral("VISUALIZA_PEDIDOS_USUARIO"))
            .setAsInteger(chkMeusPedidos && chkMeusPedidos->isChecked() ? 1 : 0);
    if (DataSet.params().findParam(QStringLiteral("FILTRAR_DATA")))
        DataSet.paramByName(QStringLiteral("FILTRAR_DATA"))
            .setAsInteger(m_filtrarData);
}

void TCF_AdicionaPedidoRomaneio::Q_PedidosAfterOpen(Query &DataSet)
{
    DataSet.fieldByName(QStringLiteral("VALOR_TOTAL")).setDisplayFormat(QStringLiteral(",0.00"));
    DataSet.fieldByName(QStringLiteral("PESO_TOTAL_PEDIDO")).setDisplayFormat(QStringLiteral("###,###0.000"));
    // Rebuilt at each opening, so it describes exactly the rows of the grid. isMarchant() and
    // IncluiPedidoRomaneio() look orders up here by key and need not move the grid's cursor.
    m_eligible.clear();
    // The column positions are looked up once, ahead of the loop, and not by name for every row.
    const int key = DataSet.fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).index();
    const int cliente = DataSet.fieldByName(QStringLiteral("CODIGO_CLIENTE")).index();
    const int empresa = DataSet.fieldByName(QStringLiteral("CODIGO_EMPRESA")).index();
    const int producao = DataSet.fieldByName(QStringLiteral("SITUACAO_PRODUCAO")).index();
    const int composicao = DataSet.fieldByName(QStringLiteral("COMPOSICAO")).index();
    const int qtde = DataSet.fieldByName(QStringLiteral("QTDE_MARCHANT")).index();
    for (int row = 0; row < DataSet.recordCount(); ++row) {
        EligibleRow r;
        r.cliente = DataSet.valueAt(row, cliente).toLongLong();
        r.empresa = DataSet.valueAt(row, empresa).toLongLong();
        r.situacaoProducao = DataSet.valueAt(row, producao).toString().trimmed();
        r.composicao = DataSet.valueAt(row, composicao).toString().trimmed();
        r.qtdeMarchant = DataSet.valueAt(row, qtde).toInt();
        // Both conditions are needed: composition "R" with a count of 0 is not treated as a
        // Marchant order, nor is another composition with a count of 2.
        r.marchant = r.composicao == QLatin1String("R") && r.qtdeMarchant > 0;
        m_eligible.insert(DataSet.valueAt(row, key).toLongLong(), r);
    }
    const bool rows = DataSet.recordCount() > 0;
    // With no eligible order there is nothing to add, so both add buttons go off until an opening
    // brings rows.
    b_Adiciona_Todos->setEnabled(rows);
    b_Adiciona->setEnabled(rows);
}

// Sets the state for the list as a whole and then calls the scroll handler, which narrows it for
// the row under the cursor. That order matters, because the handler overwrites the two remove
// buttons.
void TCF_AdicionaPedidoRomaneio::Q_Pedido_RomaneioAfterOpen(Query &DataSet)
{
    DataSet.fieldByName(QStringLiteral("VALOR_TOTAL")).setDisplayFormat(QStringLiteral(",0.00"));
    DataSet.fieldByName(QStringLiteral("PESO_TOTAL_PEDIDO")).setDisplayFormat(QStringLiteral("###,###0.000"));
    const bool rows = DataSet.recordCount() > 0;
    b_Remove->setEnabled(rows);
    b_Remove_Todos->setEnabled(rows);
    // The ordered form may not be left while its list holds orders; FormClose() refuses the close
    // on the same ground.
    if (isOrdered())
        B_Sair->setEnabled(!rows);
    // The number of orders comes with each row as a column, so an empty list has none to read and
    // gets "0" instead.
    Label4->setText(rows ? DataSet.fieldByName(QStringLiteral("QUANTIDADE_REGISTROS")).asString() : QStringLiteral("0"));
    Q_Pedido_RomaneioAfterScroll(DataSet);
}

// Follows the row under the cursor. On an empty list it leaves the buttons as they are, since
// there is no row to read.
void TCF_AdicionaPedidoRomaneio::Q_Pedido_RomaneioAfterScroll(Query &DataSet)
{
    if (DataSet.isEmpty())
        return;
    // An order with something already expedited cannot be taken off. Both remove buttons follow
    // the current row alone, whatever else is selected.
    const bool semLote = DataSet.fieldByName(QStringLiteral("QDTE_EXPEDIDO")).asInteger() <= 0;
    b_Remove->setEnabled(semLote);
    b_Remove_Todos->setEnabled(semLote);
    const int atual = DataSet.fieldByName(QStringLiteral("ORDEM_CARREGAMENTO")).asInteger();
    b_Sobe->setEnabled(atual != 1);
    // The first order cannot move up and the last cannot move down: with the loading orders 1, 2
    // and 3, b_Sobe is off on 1 and b_Desce on 3. The highest value is read from the database at
    // each scroll.
    b_Desce->setEnabled(atual != highestLoadingOrder(romaneioAtual()));
}

// Reads the eligible orders again under the SQL text now in place, so a title sorting survives.
// The parameters are bound anew, as the order list may have changed its period, region or team.
void TCF_AdicionaPedidoRomaneio::reopenEligible()
{
    Q_Pedidos->close();
    ParametrosPedidos();
    Q_Pedidos->open();
}

// Opening the query is what makes the list current, even when it returns no rows.
// sequencial_romaneio must hold the wanted number first.
void TCF_AdicionaPedidoRomaneio::reopenList()
{
    Q_Pedido_Romaneio->close();
    Q_Pedido_Romaneio->paramByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(double(orderList().codigoEmpresa()));
    Q_Pedido_Romaneio->paramByName(QStringLiteral("ROMANEIO")).setAsFloat(double(romaneioAtual()));
    Q_Pedido_Romaneio->open();
}

void TCF_AdicionaPedidoRomaneio::setListCaption()
{
    GroupBox2->setTitle(kRomaneioNumero + sequencial_romaneio);
}

// Tells whether a list is open, not whether it has orders; code that needs a row also asks
// isEmpty().
bool TCF_AdicionaPedidoRomaneio::temRomaneioAtual() const
{
    return Q_Pedido_Romaneio->isActive();
}

qint64 TCF_AdicionaPedidoRomaneio::romaneioAtual() const
{
    // An empty text gives 0, which stands for having no list number.
    return sequencial_romaneio.trimmed().toLongLong();
}

// The keys come in the order of the grid, which decides the order of a batch. A closed query gives
// an empty result and no error.
QList<qint64> TCF_AdicionaPedidoRomaneio::pedidosDisponiveis() const
{
    QList<qint64> keys;
    if (!Q_Pedidos->isActive())
        return keys;
    const int key = Q_Pedidos->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).index();
    for (int row = 0; row < Q_Pedidos->recordCount(); ++row)
        keys << Q_Pedidos->valueAt(row, key).toLongLong();
    return keys;
}

// Same reading for the current list; it is empty when no list is open.
QList<qint64> TCF_AdicionaPedidoRomaneio::pedidosRomaneio() const
{
    QList<qint64> keys;
    if (!Q_Pedido_Romaneio->isActive())
        return keys;
    const int key = Q_Pedido_Romaneio->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).index();
    for (int row = 0; row < Q_Pedido_Romaneio->recordCount(); ++row)
        keys << Q_Pedido_Romaneio->valueAt(row, key).toLongLong();
    return keys;
}

// Closed and opened at each call, so the answer includes what this connection has just written. It
// is 0 for a list without orders or without loading orders.
int TCF_AdicionaPedidoRomaneio::highestLoadingOrder(qint64 romaneio)
{
    Q_OrdemCarregamento->close();
    Q_OrdemCarregamento->paramByName(QStringLiteral("SEQUENCIAL_ROMANEIO")).setAsFloat(double(romaneio));
    Q_OrdemCarregamento->open();
    return Q_OrdemCarregamento->field(0).asInteger();
}

// Counts in the database and not on the screen, because a list just picked is not open in the grid
// yet.
int TCF_AdicionaPedidoRomaneio::marchantCount(qint64 romaneio)
{
    Q_Marchant->close();
    Q_Marchant->paramByName(QStringLiteral("SEQUENCIAL_ROMANEIO")).setAsFloat(double(romaneio));
    Q_Marchant->open();
    return Q_Marchant->fieldByName(QStringLiteral("QUANTIDADE")).asInteger();
}

// The button for picking up a list shows only while the logged-in database user has lists not yet
// sent, those with EXPEDIDO = 0. Sending a list sets it to 1, so b_EnviarClick() calls this again.
void TCF_AdicionaPedidoRomaneio::VerificaRomaneiosPendentes()
{
    Query q(kBanco);
    q.sql().setLines({QStringLiteral("SELECT COUNT(*) FROM KOVRA_VEN.ROMANEIO"),
                      QStringLiteral(" WHERE USUARIO_VISTO = USER AND EXPEDIDO = 0")});
    q.open();
    const bool pending = q.field(0).asInteger() > 0;
    b_Romaneio->setVisible(pending);
    b_Romaneio->setEnabled(pending);
}

// Lets a list pass when none of its orders has gone to a routing program, or when the user holds
// the right to change such lists. Otherwise it warns and aborts, so callers run it before they
// take the list over.
void TCF_AdicionaPedidoRomaneio::ValidaRomaneioIntegrado(double romaneio)
{
    Q_VerificaRoteirizacao->close();
    Q_VerificaRoteirizacao->paramByName(QStringLiteral("SEQUENCIAL_ROMANEIO")).setAsFloat(romaneio);
    Q_VerificaRoteirizacao->open();
    if (Q_VerificaRoteirizacao->fieldByName(QStringLiteral("POSSUI_ROTEIRIZACAO")).asInteger() != 1)
        return;
    const QVariant right = BuscaValor(QStringLiteral("KOVRA_RH.FUNCIONARIO"), QStringLiteral("PERMITE_ALTERAR_ROM_INTEGRADO"),
                                      QStringLiteral("USERNAME"), QString(), UsuarioBanco());
    // A user without a matching employee row gives no value, toInt() makes it 0, and the change is
    // refused.
    if (right.toInt() == 1)
        return;
    showMessage(QStringLiteral("Atenção! Usuário sem permissão para alterar a carga de um romaneio que já foi integrado no ")
                    + Q_VerificaRoteirizacao->fieldByName(QStringLiteral("ROTEIRIZADOR")).asString()
                    + QStringLiteral("! Verifique!"),
                QString(), MessageIcon::Warning);
    abortAction();
}

// Applies the same rule as ValidaRomaneioIntegrado() to the buttons, without a message. It belongs
// after reopenList(), because the opening sets several of these buttons itself and would undo a
// lock made earlier.
void TCF_AdicionaPedidoRomaneio::BloqueiaRomaneioIntegrado(double romaneio)
{
    const QList<SpeedButton *> buttons{b_Adiciona_Todos, b_Adiciona, b_Remove_Todos, b_Remove, b_Sobe, b_Desce};
    // Everything is switched on first, so a lock left by the list shown before does not carry over
    // to this one.
    for (SpeedButton *b : buttons)
        b->setEnabled(true);
    Q_VerificaRoteirizacao->close();
    Q_VerificaRoteirizacao->paramByName(QStringLiteral("SEQUENCIAL_ROMANEIO")).setAsFloat(romaneio);
    Q_VerificaRoteirizacao->open();
    if (Q_VerificaRoteirizacao->fieldByName(QStringLiteral("POSSUI_ROTEIRIZACAO")).asInteger() != 1)
        return;
    const QVariant right = BuscaValor(QStringLiteral("KOVRA_RH.FUNCIONARIO"), QStringLiteral("PERMITE_ALTERAR_ROM_INTEGRADO"),
                                      QStringLiteral("USERNAME"), QString(), UsuarioBanco());
    if (right.toInt() == 1)
        return;
    for (SpeedButton *b : buttons)
        b->setEnabled(false);
}

void TCF_AdicionaPedidoRomaneio::AjustaLayout()
{
    // The two grids share the width through the form's layout.
}

void TCF_AdicionaPedidoRomaneio::b_RomaneioClick(QObject *)
{
    const QString sql = QStringLiteral("SELECT SEQUENCIAL_ROMANEIO \"Romaneio\", DATA \"Data\"\n"
                                       "  FROM KOVRA_VEN.ROMANEIO\n"
                                       " WHERE USUARIO_VISTO = USER AND EXPEDIDO = 0");
    const QVariant chosen = F_PesquisaGlobal5->Open(sql, 1, 1, 1, pgWordSearch, QString());
    // Nothing chosen: the list on the screen, if there is one, stays as it is.
    if (chosen.isNull())
        return;
    abreRomaneio(chosen.toLongLong());
}

// Makes an existing list the current one. The check comes first, so a refusal leaves the number,
// the caption and the grid of the previous list untouched.
void TCF_AdicionaPedidoRomaneio::abreRomaneio(qint64 romaneio)
{
    ValidaRomaneioIntegrado(double(romaneio));
    sequencial_romaneio = keyText(romaneio);
    // On the ordered form this flag marks the list as one that existed before. Orders added to it
    // then keep their loading orders and the list is not numbered afresh.
    if (isOrdered())
        existe_romaneio = true;
    reopenList();
    setListCaption();
    BloqueiaRomaneioIntegrado(double(romaneio));
    // With a list open the way out is to send it or to empty it: leaving is blocked and sending
    // allowed. This stands after the opening, which sets B_Sair itself on the ordered form.
    B_Sair->setEnabled(false);
    b_Enviar->setEnabled(true);
}

// Reopening puts the cursor on the first row, so the order just moved is looked up again. The user
// can then press the same button several times to move one order further.
void TCF_AdicionaPedidoRomaneio::ReposicionaRegistro(qint64 sequencialPedido)
{
    reopenList();
    Q_Pedido_Romaneio->locate(QStringLiteral("SEQUENCIAL_PEDIDO"), double(sequencialPedido));
    Label4->setText(Q_Pedido_Romaneio->isEmpty()
                        ? QStringLiteral("0")
                        : Q_Pedido_Romaneio->fieldByName(QStringLiteral("QUANTIDADE_REGISTROS")).asString());
}

// ---------------------------------------------------------------------------
// Filters, client name, sorting
// ---------------------------------------------------------------------------

void TCF_AdicionaPedidoRomaneio::chkMeusPedidosClick(QObject *)
{
    // Goes back to the stored text, which drops a date filter and a title sorting. The state of
    // the box is passed on by the before-open hook and not here.
    Q_Pedidos->close();
    Q_Pedidos->sql().setText(FSQLRomaneio);
    ParametrosPedidos();
    Q_Pedidos->open();
    VerificaRomaneiosPendentes();
}

void TCF_AdicionaPedidoRomaneio::CHK_FiltroDataClick(QObject *)
{
    const bool on = CHK_FiltroData->isChecked();
    if (on) {
        // Both ends start at the server's date, so the period first covers one day and does not
        // depend on the workstation's clock.
        EDT_DataInicial->setDate(DataHoraServidor().date());
        EDT_DataFinal->setDate(DataHoraServidor().date());
    } else {
        EDT_DataInicial->setDate(EDT_DataInicial->minimumDate());
        EDT_DataFinal->setDate(EDT_DataFinal->minimumDate());
    }
    EDT_DataInicial->setEnabled(on);
    EDT_DataFinal->setEnabled(on);
    B_Filtrar->setEnabled(on);
}

void TCF_AdicionaPedidoRomaneio::B_FiltrarClick(QObject *)
{
    // The grid is held still while the query is closed, given new text and reopened.
    Q_Pedidos->disableControls();
    struct Enable
    {
        // The destructor switches the controls back on whichever way the function is left. Without
        // it, an error from ParametrosPedidos() or open() would leave the grid frozen.
        Query *q;
        ~Enable() { q->enableControls(); }
    } enable{Q_Pedidos};
    Q_Pedidos->close();
    if (CHK_FiltroData->isChecked()) {
        // The filtered text has two parameters more than the plain one. It replaces the SQL before
        // ParametrosPedidos() runs, so that every value is bound to the new text.
        Q_Pedidos->sql().setLines((FIsRegiao ? Q_PedidoRegiaoFiltroData : Q_PedidoEquipeFiltroData)->sql().lines());
        ParametrosPedidos();
        Q_Pedidos->paramByName(QStringLiteral("DATA_INICIAL_FILTRO")).setAsDate(EDT_DataInicial->date());
        Q_Pedidos->paramByName(QStringLiteral("DATA_FINAL_FILTRO")).setAsDate(EDT_DataFinal->date());
    } else {
        Q_Pedidos->sql().setText(FSQLRomaneio);
        ParametrosPedidos();
    }
    Q_Pedidos->open();
}

void TCF_AdicionaPedidoRomaneio::rdgNomeSocialRazaoSocialPropertiesChange(QObject *)
{
    // Changes the field behind the client column in both grids; the rows already loaded hold both
    // names, so no query runs.
    const bool razao = rdgNomeSocialRazaoSocial->itemIndex() == 1;
    for (DataGrid *grid : {DBGrid1, DBGrid2}) {
        // Index 5 is the client column as buildScreen() lays it out; a grid without such a column
        // is passed over.
        DataGridColumn *column = grid->column(5);
        if (!column)
            continue;
        column->setFieldName(razao ? QStringLiteral("RAZAO_SOCIAL_CLIENTE") : QStringLiteral("FANTASIA"));
        column->setCaption(razao ? QStringLiteral("Razão Social") : QStringLiteral("Nome Fantasia"));
    }
}

// Sorts by rewriting the end of the SQL and running it again, so the database does the sorting.
// Clicking a column that has no field changes nothing.
void TCF_AdicionaPedidoRomaneio::CliqueTitulo(DataGrid *grid, const QString &fieldName)
{
    if (fieldName.isEmpty())
        return;
    WaitCursor wait;
    Query *q = grid == DBGrid2 ? Q_Pedido_Romaneio : Q_Pedidos;
    QStringList lines = q->sql().lines();
    const int at = lastLineWith(lines, OrderByMarker);
    if (at > 0)
        lines = lines.mid(0, at);
    else if (at < 0)
        lines << WhereMarker;
    lines << OrderByMarker << QStringLiteral("ORDER BY ") + quotedColumn(fieldName);
    // A list not shown stays closed: opening it would make an empty list current.
    const bool wasOpen = q->isActive();
    q->close();
    q->sql().setLines(lines);
    if (wasOpen)
        q->open();
}

// ---------------------------------------------------------------------------
// Adding orders
// ---------------------------------------------------------------------------

bool TCF_AdicionaPedidoRomaneio::isMarchant(qint64 pedido) const
{
    return m_eligible.value(pedido).marchant;
}

// Returns the keys of the selected rows from top to bottom. A grid without an open query or
// without a selection gives an empty list, which the callers answer with the hint on how to
// select.
QList<qint64> TCF_AdicionaPedidoRomaneio::selectedKeys(DataGrid *grid) const
{
    QList<qint64> keys;
    Query *q = grid->dataSet();
    if (!q || !q->isActive() || !grid->selectionModel())
        return keys;
    const int key = q->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).index();
    QList<int> rows;
    for (const QModelIndex &index : grid->selectionModel()->selectedRows())
        rows << index.row();
    // Qt returns the rows in no promised order, so they are sorted to match what the user sees.
    std::sort(rows.begin(), rows.end());
    for (int row : rows)
        keys << q->valueAt(row, key).toLongLong();
    return keys;
}

void TCF_AdicionaPedidoRomaneio::b_AdicionaClick(QObject *)
{
    // The click and a caller with its own keys share adicionaPedidos(), so both get the same
    // checks and the same transaction.
    adicionaPedidos(selectedKeys(DBGrid1));
}

void TCF_AdicionaPedidoRomaneio::b_Adiciona_TodosClick(QObject *)
{
    adicionaTodos();
}

// Decides which list the orders go to, a new one or an existing one picked by the user, and leaves
// its number in sequencial_romaneio and its highest loading order in ordem_carregamento. Q_Pedidos
// must be open with its cursor on one of the orders to be added.
void TCF_AdicionaPedidoRomaneio::CriaRomaneio()
{
    OrderListSeam &list = orderList();
    // Read before a dialog opens; the new list copies its header data from this order.
    const qint64 r = fieldKey(Q_Pedidos->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")));
    Query &rights = list.userRights();
    const Field *alterar = rights.isActive() ? rights.findField(QStringLiteral("ALTERAR_PEDIDOS")) : nullptr;
    // Only users whose ALTERAR_PEDIDOS right is 1 are asked. Without the right, or with the rights
    // not loaded, a new list is made without a question.
    bool criar = !alterar || alterar->asInteger() != 1;
    if (!criar)
        criar = showMessage(QStringLiteral("Deseja gerar um novo romaneio? "), QString(), MessageIcon::Confirmation,
                            MessageButtons::YesNo)
            == ModalResult::Yes;
    // Answering no means adding to an existing list. The dialog gets this form as its target, and
    // afterwards the number is taken from sequencial_romaneio; cancelling ends the whole
    // assignment.
    if (!criar) {
        FormPtr<TF_DigitacaoPedidoSelecionaRomaneio> pick(
            createForm<TF_DigitacaoPedidoSelecionaRomaneio>(this, F_DigitacaoPedidoSelecionaRomaneio));
        pick->vFiltroDigitacaoPedido = vFiltro_digitacao_pedido;
        pick->target = this;
        pick->showModal();
        if (pick->cancela)
            abortAction();
        ValidaRomaneioIntegrado(double(romaneioAtual()));
        // A list that already holds a Marchant order takes no others, and picking it is refused
        // before an order is touched.
        if (marchantCount(romaneioAtual()) > 0) {
            showMessage(kMarchantErro, QString(), MessageIcon::Error);
            abortAction();
        }
    } else {
        // The number comes from a database sequence, so two clerks creating lists at the same time
        // get different ones.
        const qint64 numero = qint64(ProximoSequencial(QStringLiteral("Kovra_Ven.SQ_Romaneio")));
        Query insert(kBanco);
        // The list takes its company, departure date, region, cost object and
        // freight modality from the order under the cursor.
        insert.sql().setLines(
            {QStringLiteral("INSERT /*PRG# 0231*/ INTO KOVRA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, DATA, DATA_SAIDA,"),
             QStringLiteral("       SEQUENCIAL_REGIAO_VENDA, USUARIO_VISTO, CODIGO_OBJETO_CUSTO, CODIGO_MODALIDADE_FRETE)"),
             QStringLiteral("SELECT :SEQUENCIAL_ROMANEIO, PD.CODIGO_EMPRESA, SYSDATE, PD.DATA_EMISSAO, PD.SEQUENCIAL_REGIAO_VENDA,"),
             QStringLiteral("       USER, CP.CODIGO_OBJETO_CUSTO,"),
             QStringLiteral("       NVL(PD.CODIGO_MODALIDADE_FRETE, NVL((SELECT PA.FRETE_PADRAO FROM KOVRA_VEN.PARAMETROS PA"),
             QStringLiteral("                                             WHERE PA.CODIGO_EMPRESA = PD.CODIGO_EMPRESA), 0))"),
             QStringLiteral("  FROM KOVRA_VEN.PEDIDO PD"),
             QStringLiteral("  LEFT JOIN KOVRA_VEN.CATEGORIA_PEDIDO CP ON CP.SEQUENCIAL_CATEGORIA_PEDIDO = PD.SEQUENCIAL_CATEGORIA_PEDIDO"),
             QStringLiteral(" WHERE PD.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO")});
        insert.paramByName(QStringLiteral("SEQUENCIAL_ROMANEIO")).setAsFloat(double(numero));
        insert.paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setAsFloat(double(r));
        insert.execSql();
        // Set only after the insert went through, so that a failed insert leaves no number of a
        // list that does not exist.
        sequencial_romaneio = keyText(numero);
    }
    setListCaption();
    // This is 0 for a new list and the last position in use for a picked one; the callers count on
    // from here.
    ordem_carregamento = highestLoadingOrder(romaneioAtual());
}

// Compares the cost object of each order's category with that of the list, over the keys in the
// Batch set, so the set must be filled first. NVL lets two missing cost objects count as equal.
void TCF_AdicionaPedidoRomaneio::ValidaObjetoCustoRomaneio(qint64 romaneio)
{
    Query q(kBanco);
    q.sql().setLines({QStringLiteral("SELECT /*PRG# 0231*/ MIN(PD.SEQUENCIAL_PEDIDO) PEDIDO"),
                      QStringLiteral("  FROM KOVRA_VEN.PEDIDO PD"),
                      QStringLiteral("  JOIN KOVRA_VEN.CATEGORIA_PEDIDO CP ON CP.SEQUENCIAL_CATEGORIA_PEDIDO = PD.SEQUENCIAL_CATEGORIA_PEDIDO"),
                      QStringLiteral("  JOIN KOVRA_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO"),
                      QStringLiteral(" WHERE NVL(CP.CODIGO_OBJETO_CUSTO, 0) <> NVL(R.CODIGO_OBJETO_CUSTO, 0)")
                          + OrderKeyList::condition(QStringLiteral("PD.SEQUENCIAL_PEDIDO"), OrderKeyList::Batch)});
    q.paramByName(QStringLiteral("SEQUENCIAL_ROMANEIO")).setAsFloat(double(romaneio));
    q.open();
    // MIN over no rows is null, which means that every order fits. With the orders 118 and 120 at
    // odds, the message names 118.
    if (q.field(0).isNull())
        return;
    throw Error(QStringLiteral("A categoria do pedido (") + keyText(fieldKey(q.field(0)))
                + QStringLiteral(") não possui o mesmo objeto de custo do romaneio!"));
}

// Writes a batch into the current list and returns the orders that were accepted. It first sorts
// out refused orders, then updates them in groups, and last gives them their loading order. The
// caller supplies the transaction, as a refusal halfway relies on it to undo the earlier groups.
QList<qint64> TCF_AdicionaPedidoRomaneio::IncluiPedidoRomaneio(const QList<qint64> &batch, const Inclusion &inclusion)
{
    const qint64 romaneio = romaneioAtual();
    // The object-cost check and the updates below read their keys from this set, so it is filled
    // ahead of both.
    OrderKeyList::replace(OrderKeyList::Batch, batch);
    if (isOrdered())
        ValidaObjetoCustoRomaneio(romaneio);

    OrderListSeam &list = orderList();
    Query &company = list.company();
    const Field *encomenda = company.isActive() ? company.findField(QStringLiteral("UTILIZA_PRODUCAO_ENCOMENDA")) : nullptr;
    const bool producaoEncomenda = encomenda && encomenda->asInteger() == 1;

    // Who put each accepted order in and when; the overdue-client answer is
    // asked once per client of the batch.
    struct Answer
    {
        bool accepted = false;
        QString usuario;
        QDateTime data;
    };
    std::map<std::pair<qint64, qint64>, Answer> answers;
    std::map<std::pair<QString, QDateTime>, QList<qint64>> groups;
    QList<qint64> included;
    for (qint64 pedido : batch) {
        const EligibleRow row = m_eligible.value(pedido);
        // Counts only for companies that produce to order. An order with a production status other
        // than "ES" or "FI" is still in production and is skipped with a message; an empty status
        // passes, and the rest of the batch goes on.
        if (producaoEncomenda && !row.situacaoProducao.isEmpty() && row.situacaoProducao != QLatin1String("ES")
            && row.situacaoProducao != QLatin1String("FI")) {
            showMessage(QStringLiteral("Atenção! Pedido ") + keyText(pedido)
                            + QStringLiteral(" está em produção! É necessário fazer a Liberação para Expedição antes de "
                                             "incluir no Romaneio."),
                        QString(), MessageIcon::Information);
            continue;
        }
        // Client and company together form the key, so three orders of one client in one company
        // cause a single question, while the same client in another company is asked about again.
        const auto client = std::make_pair(row.cliente, row.empresa);
        auto found = answers.find(client);
        if (found == answers.end()) {
            Answer a;
            a.accepted = list.validaClienteInadimplenteRomaneio(row.cliente, row.empresa);
            if (a.accepted) {
                // User and time are read straight after the check that set them, before the check
                // of the next client can replace them.
                a.usuario = list.usuarioInclusaoRomaneio();
                a.data = list.dataInclusaoRomaneio();
            }
            found = answers.emplace(client, a).first;
        }
        // A refused client takes all its orders out of the batch, without a further message from
        // here.
        if (!found->second.accepted)
            continue;
        // Orders with the same user and time can share one UPDATE; usually that is the whole
        // batch.
        groups[{found->second.usuario, found->second.data}] << pedido;
        included << pedido;
    }

    for (const auto &[who, pedidos] : groups) {
        // When all orders fall into one group, the set already holds the right keys and need not
        // be written again. With fewer, it is narrowed so that the update stays within this group.
        if (pedidos.size() != batch.size())
            OrderKeyList::replace(OrderKeyList::Batch, pedidos);
        Query update(kBanco);
        // The condition on a null list number keeps an order that another clerk has taken since
        // the grid was read from being moved out of that clerk's list.
        update.sql().setLines({QStringLiteral("UPDATE /*PRG# 0231*/ KOVRA_VEN.PEDIDO"),
                               QStringLiteral("   SET SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO,"),
                               QStringLiteral("       USUARIO_INCLUSAO_ROMANEIO = :USUARIO,"),
                               QStringLiteral("       DATA_INCLUSAO_ROMANEIO = :DATA"),
                               QStringLiteral(" WHERE SEQUENCIAL_ROMANEIO IS NULL")
                                   + OrderKeyList::condition(QStringLiteral("SEQUENCIAL_PEDIDO"), OrderKeyList::Batch)});
        update.paramByName(QStringLiteral("SEQUENCIAL_ROMANEIO")).setAsFloat(double(romaneio));
        update.paramByName(QStringLiteral("USUARIO")).setAsString(who.first);
        update.paramByName(QStringLiteral("DATA")).setAsDateTime(who.second);
        // Fewer changed rows than orders means that one was taken meanwhile: three orders with two
        // rows changed, for example. The whole assignment is then refused, including the two.
        if (update.execSql() < pedidos.size())
            recusaPedidoDeOutroRomaneio(romaneio);
    }
    // Nobody was accepted, so there is nothing to number; a list created for this batch stays as
    // it is.
    if (included.isEmpty())
        return included;
    // After several groups the set holds just the last of them, while the numbering needs every
    // included order. With a single group the set is right already.
    if (groups.size() > 1)
        OrderKeyList::replace(OrderKeyList::Batch, included);

    // The loading order of the included orders: the k-th of the batch by key
    // gets the value plus k (the keys numbered in one pass), or all the value.
    // The list is compared through NVL so that the orders are reached by their
    // keys: a list just filled has no statistics, and reached by the list the
    // numbered keys would be computed again for every order.
    Query numbering(kBanco);
    // With the value 4 and the keys 101, 105 and 109, the orders get 5, 6 and 7.
    if (inclusion.numbering == Numbering::FromHighest) {
        numbering.sql().setLines(
            {QStringLiteral("MERGE /*PRG# 0231*/ INTO KOVRA_VEN.PEDIDO P"),
             QStringLiteral("USING (SELECT CI.NUMERO, ROW_NUMBER() OVER (ORDER BY CI.NUMERO) POSICAO"),
             QStringLiteral("         FROM KOVRA.CLAUSULA_IN CI WHERE CI.CHAVE = %1) X").arg(int(OrderKeyList::Batch)),
             QStringLiteral("   ON (X.NUMERO = P.SEQUENCIAL_PEDIDO AND NVL(P.SEQUENCIAL_ROMANEIO, 0) = :SEQUENCIAL_ROMANEIO)"),
             QStringLiteral(" WHEN MATCHED THEN UPDATE SET ORDEM_CARREGAMENTO = :ORDEM + X.POSICAO")});
    } else {
        // Here each order of the batch gets the same value, which a later renumbering or the
        // display order then sorts out.
        numbering.sql().setLines({QStringLiteral("UPDATE /*PRG# 0231*/ KOVRA_VEN.PEDIDO P"),
                                  QStringLiteral("   SET ORDEM_CARREGAMENTO = :ORDEM"),
                                  QStringLiteral(" WHERE P.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO")
                                      + OrderKeyList::condition(QStringLiteral("P.SEQUENCIAL_PEDIDO"), OrderKeyList::Batch)});
    }
    numbering.paramByName(QStringLiteral("ORDEM")).setAsInteger(inclusion.value);
    numbering.paramByName(QStringLiteral("SEQUENCIAL_ROMANEIO")).setAsFloat(double(romaneio));
    // For RenumberList the statement prepared above is not run, as renumberList() gives the whole
    // list new numbers anyway.
    if (inclusion.numbering != Numbering::RenumberList)
        numbering.execSql();
    // Renumbering comes last because it covers all orders of the list, the new ones included.
    if (inclusion.renumberAfter || inclusion.numbering == Numbering::RenumberList)
        renumberList(romaneio);
    return included;
}

// Names each order of the batch that sits in another list, then aborts. It looks up the Batch set
// as the failed update left it, so nothing may refill the set in between.
void TCF_AdicionaPedidoRomaneio::recusaPedidoDeOutroRomaneio(qint64 romaneio)
{
    Query q(kBanco);
    q.sql().setLines({QStringLiteral("SELECT /*PRG# 0231*/ SEQUENCIAL_PEDIDO, SEQUENCIAL_ROMANEIO"),
                      QStringLiteral("  FROM KOVRA_VEN.PEDIDO"),
                      QStringLiteral(" WHERE SEQUENCIAL_ROMANEIO IS NOT NULL AND SEQUENCIAL_ROMANEIO <> :SEQUENCIAL_ROMANEIO")
                          + OrderKeyList::condition(QStringLiteral("SEQUENCIAL_PEDIDO"), OrderKeyList::Batch),
                      QStringLiteral(" ORDER BY SEQUENCIAL_PEDIDO")});
    q.paramByName(QStringLiteral("SEQUENCIAL_ROMANEIO")).setAsFloat(double(romaneio));
    q.open();
    QString texto = QStringLiteral("Nenhum pedido foi incluído: o(s) pedido(s) abaixo já está(ão) em outro romaneio.");
    for (q.first(); !q.eof(); q.next())
        texto += QStringLiteral("\rPedido ") + keyText(fieldKey(q.field(0))) + QStringLiteral(" no romaneio ")
                 + keyText(fieldKey(q.field(1)));
    // Has to be set before the abort: umaInclusao() tells by this flag that the transaction is to
    // be rolled back and not committed.
    m_pedidoDeOutroRomaneio = true;
    showMessage(texto, QString(), MessageIcon::Warning);
    abortAction();
}

// Gives the orders of a list the numbers 1, 2, 3 and so on without gaps or duplicates, in the
// display order of the form. Both adding and removing end here when the positions have to be made
// whole again.
void TCF_AdicionaPedidoRomaneio::renumberList(qint64 romaneio)
{
    // One pass: the list's orders numbered in display order and joined back by key.
    Query q(kBanco);
    q.sql().setLines(
        {QStringLiteral("MERGE /*PRG# 0231*/ INTO KOVRA_VEN.PEDIDO P"),
         QStringLiteral("USING (SELECT PD.SEQUENCIAL_PEDIDO, ROW_NUMBER() OVER (ORDER BY ")
             + RomaneioStatements::displayOrder(m_form) + QStringLiteral(") POSICAO"),
         QStringLiteral("         FROM KOVRA_VEN.PEDIDO PD WHERE PD.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO) X"),
         QStringLiteral("   ON (X.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO)"),
         QStringLiteral(" WHEN MATCHED THEN UPDATE SET ORDEM_CARREGAMENTO = X.POSICAO")});
    q.paramByName(QStringLiteral("SEQUENCIAL_ROMANEIO")).setAsFloat(double(romaneio));
    q.execSql();
}

// Informs only and does not abort; whether the remaining orders go on is up to the caller.
void TCF_AdicionaPedidoRomaneio::avisoMarchant(const QList<qint64> &marchant)
{
    QString keys;
    for (qint64 key : marchant)
        keys += keyText(key) + QStringLiteral(", ");
    showMessage(QStringLiteral(" É necessário criar um Romaneio para cada Pedido de Representante do tipo Marchant! Os pedidos: ")
                    + keys + QStringLiteral("não serão incluidos no romaneio!"),
                QString(), MessageIcon::Information);
}

// Rules for starting a list on the plain form. Two Marchant orders alone are refused; two with
// three others bring a notice, and the three go on; a single one alone passes and gets a list of
// its own.
void TCF_AdicionaPedidoRomaneio::validaMarchantNovoRomaneio(const QList<qint64> &marchant, const QList<qint64> &others)
{
    if (marchant.size() > 1 && others.isEmpty()) {
        showMessage(kMarchantErro, QString(), MessageIcon::Error);
        abortAction();
    }
    if (!marchant.isEmpty() && !others.isEmpty())
        avisoMarchant(marchant);
}

// Checks the current list before more orders join it: one Marchant order in it closes it to all
// others. The column is read from the row under the cursor, and the message is followed by an
// abort.
void TCF_AdicionaPedidoRomaneio::recusaRomaneioComMarchant()
{
    if (Q_Pedido_Romaneio->fieldByName(QStringLiteral("MARCHANT")).asInteger() <= 0)
        return;
    showMessage(QStringLiteral("O Romaneio já possui um representante Marchant. Crie um novo Romaneio!! "), QString(),
                MessageIcon::Information);
    abortAction();
}

void TCF_AdicionaPedidoRomaneio::adicionaPedidos(const QList<qint64> &pedidos)
{
    // The keys may come in any order and include some that are not eligible; incluiSelecionados()
    // sorts and filters them.
    umaInclusao([&] { incluiSelecionados(pedidos); });
}

void TCF_AdicionaPedidoRomaneio::adicionaTodos()
{
    umaInclusao([&] { incluiTodos(); });
}

// Runs one assignment as a single transaction and decides what remains when it fails. An order
// taken by someone else undoes everything, while any other exception keeps what was written up to
// then. Either way the exception goes on to the caller.
void TCF_AdicionaPedidoRomaneio::umaInclusao(const std::function<void()> &inclusao)
{
    Database &db = Database::byName(kBanco);
    // A transaction already open belongs to the caller, who then also commits or rolls back; the
    // special handling below is left out.
    if (db.inTransaction()) {
        inclusao();
        return;
    }
    // Kept for the rollback, which takes a newly created list out of the database but cannot reset
    // the members of this form.
    const QString romaneio = sequencial_romaneio;
    const int ordem = ordem_carregamento;
    m_pedidoDeOutroRomaneio = false;
    db.startTransaction();
    try {
        inclusao();
    } catch (...) {
        // Reads the flag and clears it in one step, so that a later failure of another kind is not
        // taken for this one.
        if (std::exchange(m_pedidoDeOutroRomaneio, false)) {
            // An order taken meanwhile by someone else: nothing of this
            // assignment is written, not even the list it created.
            try {
                // A failing rollback is swallowed here so that the caller gets the first exception
                // and not this second one.
                db.rollback();
            } catch (const std::exception &) {
            }
            // Puts the form back to the list it had before the click, since the number of the
            // undone list leads nowhere now. The reopening then drops the orders that others have
            // taken.
            sequencial_romaneio = romaneio;
            ordem_carregamento = ordem;
            setListCaption();
            reopenEligible();
            throw;
        }
        // Any other refusal keeps what the click wrote before it (a list it
        // created stays, empty), as each statement would have on its own.
        try {
            // The transaction may have been ended already, so it is looked at before the commit.
            // When the commit fails, a rollback is tried, so that no transaction stays open behind
            // the form.
            if (db.inTransaction())
                db.commit();
        } catch (const std::exception &) {
            if (db.inTransaction()) {
                try {
                    db.rollback();
                } catch (const std::exception &) {
                }
            }
        }
        throw;
    }
    db.commit();
}

// Adds the selected orders. Both forms go through the same stages: clean the selection, check the
// Marchant rules, create or pick a list when none is open, number the orders, and reopen both
// grids. It runs inside umaInclusao(), so the reopened queries read its own uncommitted changes.
void TCF_AdicionaPedidoRomaneio::incluiSelecionados(const QList<qint64> &pedidos)
{
    clausula_in.clear();
    count = 0;
    // The selection in the eligible list's order; keys it does not show are ignored.
    QList<qint64> selection;
    for (qint64 key : pedidosDisponiveis())
        if (pedidos.contains(key))
            selection << key;
    if (selection.isEmpty()) {
        showMessage(kSelecione, QString(), MessageIcon::Error);
        abortAction();
    }
    const qint64 cursor = fieldKey(Q_Pedidos->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")));
    // CriaRomaneio() copies the list's header from the order under the cursor. If that order is
    // not part of the selection, the cursor moves to the first one that is.
    if (!selection.contains(cursor))
        Q_Pedidos->locate(QStringLiteral("SEQUENCIAL_PEDIDO"), double(selection.first()));

    QList<qint64> marchant;
    QList<qint64> others;
    for (qint64 key : selection)
        (isMarchant(key) ? marchant : others) << key;
    // Whether a list is open decides between creating one and adding to it, and it is fixed here
    // before CriaRomaneio() changes the number.
    const bool listShown = temRomaneioAtual();
    const int n = int(selection.size());

    if (isOrdered()) {
        // On the ordered form a Marchant order travels alone: one by itself passes, while one with
        // any other order, or two together, is refused before something is written.
        if (marchant.size() > 1 || (marchant.size() == 1 && n > 1)) {
            showMessage(kMarchantErro, QString(), MessageIcon::Error);
            abortAction();
        }
        Inclusion inclusion;
        if (!listShown) {
            // The number of an earlier list can still be here after that list was closed; it is
            // cleared before a new one is chosen.
            sequencial_romaneio.clear();
            CriaRomaneio();
            const int h = ordem_carregamento;
            count = n;
            // For a new list with three orders this gives 0 + 3 = 3, and for a picked list that
            // ends at 5 it gives 8.
            ordem_carregamento = h + n;
            inclusion.value = h + n;
            inclusion.renumberAfter = !existe_romaneio; // a new list follows its order numbers
            IncluiPedidoRomaneio(selection, inclusion);
        } else {
            const qint64 atual = fieldKey(Q_Pedidos->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")));
            // Stricter than isMarchant(): once the list holds a Marchant order, the composition
            // "R" of the order under the cursor is enough to refuse, whatever its count.
            if (Q_Pedido_Romaneio->fieldByName(QStringLiteral("MARCHANT")).asInteger() > 0
                && m_eligible.value(atual).composicao == QLatin1String("R")) {
                showMessage(QStringLiteral("O Romaneio já possui um represente Marchant. Crie um novo Romaneio!! "),
                            QString(), MessageIcon::Information);
                abortAction();
            }
            const int h = highestLoadingOrder(romaneioAtual());
            count = n;
            ordem_carregamento = h + n;
            inclusion.value = h + n;
            // This branch is for a list begun in this form, the other for one that existed before,
            // whose new orders keep the value passed in.
            if (!existe_romaneio) {
                // Every order of the batch takes the list's size after the inclusion.
                const QList<qint64> included = IncluiPedidoRomaneio(selection, inclusion);
                if (!included.isEmpty()) {
                    Inclusion size;
                    size.value = int(pedidosRomaneio().size() + included.size());
                    // The UPDATE below goes by this set, so it is filled with the accepted orders
                    // alone; the earlier ones of the list keep their positions.
                    OrderKeyList::replace(OrderKeyList::Batch, included);
                    Query q(kBanco);
                    // The count is taken in the database after the inclusion: a list of 4 that
                    // takes in 2 gives both new orders the value 6.
                    q.sql().setLines({QStringLiteral("UPDATE /*PRG# 0231*/ KOVRA_VEN.PEDIDO P SET ORDEM_CARREGAMENTO ="),
                                      QStringLiteral("       (SELECT COUNT(*) FROM KOVRA_VEN.PEDIDO X WHERE X.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO)"),
                                      QStringLiteral(" WHERE P.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO")
                                          + OrderKeyList::condition(QStringLiteral("P.SEQUENCIAL_PEDIDO"), OrderKeyList::Batch)});
                    q.paramByName(QStringLiteral("SEQUENCIAL_ROMANEIO")).setAsFloat(double(romaneioAtual()));
                    q.execSql();
                }
            } else {
                IncluiPedidoRomaneio(selection, inclusion);
            }
        }
    } else {
        // The plain form adds the ordinary orders and leaves Marchant orders out, except for a
        // single one that starts its own list.
        QList<qint64> batch = others;
        if (!listShown) {
            sequencial_romaneio.clear();
            validaMarchantNovoRomaneio(marchant, others);
            // After the check above, an empty rest means that exactly one Marchant order was
            // selected.
            if (others.isEmpty())
                batch = marchant;
            CriaRomaneio();
        } else {
            // Checked before the batch is looked at, because a list with a Marchant order takes no
            // further order of either kind.
            recusaRomaneioComMarchant();
            // Only a Marchant order under the cursor is told about; other
            // selected Marchant orders are left out of the batch all the same.
            if (isMarchant(fieldKey(Q_Pedidos->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO"))))) {
                avisoMarchant(marchant);
                // If all selected orders are of this type, the cursor stands on one of them, so
                // the abort here keeps an empty batch from being written.
                if (others.isEmpty())
                    abortAction();
            }
            ordem_carregamento = highestLoadingOrder(romaneioAtual());
        }
        count = int(batch.size());
        Inclusion inclusion;
        // A list that existed before goes on from its highest value, so with 4 in use the next
        // orders get 5, 6 and on. A list begun here is numbered as a whole instead, in display
        // order.
        if (existe_romaneio) {
            inclusion.numbering = Numbering::FromHighest;
            inclusion.value = ordem_carregamento;
        } else {
            inclusion.numbering = Numbering::RenumberList;
        }
        IncluiPedidoRomaneio(batch, inclusion);
    }
    // Both queries are read again before afterAdding(), which takes the keys and the weight from
    // the reopened list.
    reopenEligible();
    reopenList();
    afterAdding();
}

// Adds every eligible order. Unlike the selection it starts by reading the grid again, and on the
// ordered form it checks the Marchant count of the current row before that.
void TCF_AdicionaPedidoRomaneio::incluiTodos()
{
    clausula_in.clear();
    count = 0;
    if (isOrdered() && Q_Pedidos->isActive() && !Q_Pedidos->isEmpty()
        && Q_Pedidos->fieldByName(QStringLiteral("QTDE_MARCHANT")).asInteger() > 1) {
        showMessage(kMarchantErro, QString(), MessageIcon::Error);
        abortAction();
    }
    // Orders that appeared or went since the last reading are taken into account here, so the
    // batch matches the database and not an old screen.
    reopenEligible();
    // Puts the cursor on the first order. A new list then takes its header from it, and the check
    // of all.first() further down speaks of the order under the cursor.
    Q_Pedidos->first();
    const QList<qint64> all = pedidosDisponiveis();
    // No order is eligible: the click ends without a message, and nothing is written.
    if (all.isEmpty())
        return;
    QList<qint64> marchant;
    QList<qint64> others;
    for (qint64 key : all)
        (isMarchant(key) ? marchant : others) << key;
    const bool listShown = temRomaneioAtual();
    const int n = int(all.size());
    Inclusion inclusion;

    if (isOrdered()) {
        if (!listShown) {
            sequencial_romaneio.clear();
            CriaRomaneio();
            const int h = ordem_carregamento;
            count = n;
            // With four orders and a new list the value is 0 + 4. The renumbering that follows for
            // a new list replaces it by 1 to 4.
            inclusion.value = h + n;
            inclusion.renumberAfter = !existe_romaneio;
            IncluiPedidoRomaneio(all, inclusion);
        } else {
            // Each order after the list's highest loading order, in turn.
            inclusion.numbering = Numbering::FromHighest;
            inclusion.value = highestLoadingOrder(romaneioAtual());
            count = n;
            IncluiPedidoRomaneio(all, inclusion);
        }
    } else {
        QList<qint64> batch = others;
        if (!listShown) {
            sequencial_romaneio.clear();
            validaMarchantNovoRomaneio(marchant, others);
            // Two or more Marchant orders without others were refused above, so this takes the one
            // that remains.
            if (others.isEmpty())
                batch = marchant.mid(0, 1);
            CriaRomaneio();
            // A picked list goes on from its highest loading order; a new one
            // is numbered 1, 2, ... in the batch's order.
            inclusion.numbering = Numbering::FromHighest;
            // A picked list ending at 7 gives its first new order 8. For a new list the count
            // starts from 0, and the renumbering afterwards puts it into display order.
            inclusion.value = existe_romaneio ? ordem_carregamento : 0;
            inclusion.renumberAfter = !existe_romaneio;
        } else {
            recusaRomaneioComMarchant();
            // When the first order is an ordinary one, the others cannot be empty, so the batch
            // below has at least one order on either way.
            if (isMarchant(all.first())) {
                avisoMarchant(marchant);
                if (others.isEmpty())
                    abortAction();
            }
            inclusion.numbering = Numbering::FromHighest;
            inclusion.value = highestLoadingOrder(romaneioAtual());
        }
        count = int(batch.size());
        IncluiPedidoRomaneio(batch, inclusion);
    }
    reopenEligible();
    reopenList();
    afterAdding();
}

// Brings the screen in line after an inclusion. It needs the list reopened already, because the
// keys and the test for an empty list come from the query.
void TCF_AdicionaPedidoRomaneio::afterAdding()
{
    clausula_in = joinKeys(pedidosRomaneio());
    showWeight();
    // The list is not sent yet, so the exit is locked and sending becomes possible, as in
    // abreRomaneio().
    B_Sair->setEnabled(false);
    b_Enviar->setEnabled(true);
    setListCaption();
}

// Works the total weight out in the database from the list's number, so it also covers changes
// that the grid has not read. Without a list or without orders it shows zero and runs no query.
void TCF_AdicionaPedidoRomaneio::showWeight()
{
    if (!temRomaneioAtual() || Q_Pedido_Romaneio->isEmpty()) {
        Label5->setText(pesoTexto(Decimal()));
        return;
    }
    Query q(kBanco);
    // For the unit type 'P' the quantity is the weight itself; for any other it is the product's
    // gross weight times the quantity. A 'P' item of 12.5 and ten pieces of 0.5 each make 17.5.
    // The plain form leaves the sum per order to a database function.
    if (isOrdered())
        q.sql().setLines({QStringLiteral("SELECT ROUND(NVL(SUM(DECODE(IP.TIPO_UNIDADE_MEDIDA, 'P', NVL(IP.QUANTIDADE, 0),"),
                          QStringLiteral("                                   NVL(PR.PESO_BRUTO, 0) * NVL(IP.QUANTIDADE, 0))), 0), 3) PESO"),
                          QStringLiteral("  FROM KOVRA_VEN.PEDIDO PD"),
                          QStringLiteral("  JOIN KOVRA_VEN.ITEM_PEDIDO IP ON IP.SEQUENCIAL_PEDIDO = PD.SEQUENCIAL_PEDIDO"),
                          QStringLiteral("  JOIN KOVRA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = IP.SEQUENCIAL_PRODUTO"),
                          QStringLiteral(" WHERE PD.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO")});
    else
        q.sql().setLines({QStringLiteral("SELECT ROUND(NVL(SUM(KOVRA_VEN.CALCULA_PESO_ITENS_PEDIDO(PD.SEQUENCIAL_PEDIDO)), 0), 3) PESO"),
                          QStringLiteral("  FROM KOVRA_VEN.PEDIDO PD"),
                          QStringLiteral(" WHERE PD.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO")});
    q.paramByName(QStringLiteral("SEQUENCIAL_ROMANEIO")).setAsFloat(double(romaneioAtual()));
    q.open();
    Label5->setText(pesoTexto(q.field(0).asDecimal()));
}

// ---------------------------------------------------------------------------
// Removing orders
// ---------------------------------------------------------------------------

void TCF_AdicionaPedidoRomaneio::b_RemoveClick(QObject *)
{
    // The keys are those selected in the right-hand grid; an empty selection is refused in
    // removePedidos().
    removePedidos(selectedKeys(DBGrid2));
}

void TCF_AdicionaPedidoRomaneio::b_Remove_TodosClick(QObject *)
{
    removeTodos();
}

// Takes orders off the current list, then closes the gaps or, when none is left, clears the list
// away. closeListAfter closes the list on the screen even if orders remain on it, as removeTodos()
// wants. The query of the list must be open.
void TCF_AdicionaPedidoRomaneio::removeKeys(const QList<qint64> &pedidos, bool closeListAfter)
{
    // Refused as a whole, before anything is written, when an invoiced order is among them.
    const int key = Q_Pedido_Romaneio->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).index();
    const int situacao = Q_Pedido_Romaneio->fieldByName(QStringLiteral("SITUACAO")).index();
    QList<qint64> set;
    for (int row = 0; row < Q_Pedido_Romaneio->recordCount(); ++row) {
        const qint64 pedido = Q_Pedido_Romaneio->valueAt(row, key).toLongLong();
        // Keys that the list does not show are ignored, so only orders seen on the screen are
        // released.
        if (!pedidos.contains(pedido))
            continue;
        // The first invoiced order, status "F", stops everything. The update comes after the loop,
        // so no order has been released by then.
        if (Q_Pedido_Romaneio->valueAt(row, situacao).toString().trimmed() == QLatin1String("F")) {
            showMessage(QStringLiteral("Operação não Permitida! O Pedido (") + keyText(pedido) + QStringLiteral("), está Faturado!"),
                        QString(), MessageIcon::Error);
            abortAction();
        }
        set << pedido;
    }
    const qint64 romaneio = romaneioAtual();
    OrderKeyList::replace(OrderKeyList::Removal, set);
    Query update(kBanco);
    // The list number is part of the condition, so an order that has moved to another list since
    // the reading is not pulled out of it. The loading order goes back to 0 together with the list
    // number.
    update.sql().setLines({QStringLiteral("UPDATE /*PRG# 0231*/ KOVRA_VEN.PEDIDO"),
                           QStringLiteral("   SET SEQUENCIAL_ROMANEIO = NULL, ORDEM_CARREGAMENTO = 0"),
                           QStringLiteral(" WHERE SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO")
                               + OrderKeyList::condition(QStringLiteral("SEQUENCIAL_PEDIDO"), OrderKeyList::Removal)});
    update.paramByName(QStringLiteral("SEQUENCIAL_ROMANEIO")).setAsFloat(double(romaneio));
    update.execSql();
    // The keys were needed for this one update; they are cleared so that they do not wait for the
    // next removal.
    LimpaClausulaIn(OrderKeyList::Removal);

    reopenEligible();
    reopenList();
    if (!Q_Pedido_Romaneio->isEmpty()) {
        // Removing the second of three orders leaves 1 and 3, which become 1 and 2. The list is
        // read once more afterwards, as the reading above still shows the old positions.
        renumberList(romaneio);
        reopenList();
        showWeight();
        // A partial removal ends here with the list still open. After removeTodos() the remaining
        // orders stay on their list in the database, and just the screen is reset.
        if (!closeListAfter)
            return;
    } else {
        // An emptied list goes when its creator empties it and nothing of the
        // expedition refers to it.
        Query del(kBanco);
        // The conditions are tested inside the statement itself, so an order that another clerk
        // has added meanwhile keeps the list alive; no row is deleted then, and that is no error.
        del.sql().setLines({QStringLiteral("DELETE /*PRG# 0231*/ FROM KOVRA_VEN.ROMANEIO R"),
                            QStringLiteral(" WHERE R.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO"),
                            QStringLiteral("   AND R.USUARIO_VISTO = USER"),
                            QStringLiteral("   AND NOT EXISTS (SELECT 1 FROM KOVRA_VEN.PEDIDO PD WHERE PD.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO)"),
                            QStringLiteral("   AND NOT EXISTS (SELECT 1 FROM KOVRA_VEN.ITEM_ROMANEIO IR"),
                            QStringLiteral("                    WHERE IR.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO)")});
        del.paramByName(QStringLiteral("SEQUENCIAL_ROMANEIO")).setAsFloat(double(romaneio));
        del.execSql();
    }
    resetScreen();
    b_Romaneio->setEnabled(false);
    b_Romaneio->setVisible(false);
}

void TCF_AdicionaPedidoRomaneio::removePedidos(const QList<qint64> &pedidos)
{
    clausula_in.clear();
    // Without a selection or an open list the user gets the hint on how to select, and nothing is
    // changed.
    if (pedidos.isEmpty() || !temRomaneioAtual()) {
        showMessage(kSelecione, QString(), MessageIcon::Error);
        abortAction();
    }
    removeKeys(pedidos, false);
}

// Releases every order that may still go and closes the list on the screen. Without an open list
// it does nothing, which also suits the call from FormClose().
void TCF_AdicionaPedidoRomaneio::removeTodos()
{
    clausula_in.clear();
    if (!temRomaneioAtual())
        return;
    QList<qint64> set;
    const int key = Q_Pedido_Romaneio->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).index();
    // On the plain form this position serves as a filler: the loop tests isOrdered() first and
    // does not read the column there. The ordered form uses it to leave out orders with something
    // already expedited.
    const int lotes = Q_Pedido_Romaneio->fieldByName(isOrdered() ? QStringLiteral("QDTE_EXPEDIDO")
                                                                 : QStringLiteral("SEQUENCIAL_PEDIDO"))
                          .index();
    for (int row = 0; row < Q_Pedido_Romaneio->recordCount(); ++row)
        if (!isOrdered() || Q_Pedido_Romaneio->valueAt(row, lotes).toInt() == 0)
            set << Q_Pedido_Romaneio->valueAt(row, key).toLongLong();
    // All orders are expedited in part or the list is empty, so the database stays as it is and
    // only the screen lets go of the list.
    if (set.isEmpty()) {
        resetScreen();
        return;
    }
    removeKeys(set, true);
}

// Closing the query is what ends the current list here. sequencial_romaneio keeps its old number,
// and the adding code clears it before it starts the next list.
void TCF_AdicionaPedidoRomaneio::resetScreen()
{
    Q_Pedido_Romaneio->close();
    Label4->setText(QStringLiteral("0"));
    Label5->setText(pesoTexto(Decimal()));
    GroupBox2->setTitle(QStringLiteral("Romaneio"));
    B_Sair->setEnabled(true);
    b_Enviar->setEnabled(false);
}

// ---------------------------------------------------------------------------
// Loading order
// ---------------------------------------------------------------------------

void TCF_AdicionaPedidoRomaneio::b_SobeClick(QObject *)
{
    // Without a row under the cursor there is no order to move; the same guard stands in
    // b_DesceClick().
    if (!temRomaneioAtual() || Q_Pedido_Romaneio->isEmpty())
        return;
    moveOrdem(fieldKey(Q_Pedido_Romaneio->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO"))), true);
}

void TCF_AdicionaPedidoRomaneio::b_DesceClick(QObject *)
{
    if (!temRomaneioAtual() || Q_Pedido_Romaneio->isEmpty())
        return;
    moveOrdem(fieldKey(Q_Pedido_Romaneio->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO"))), false);
}

// Leaves the exchange of positions to a database package, which moves the order one way or the
// other depending on sobe. The grid is then read again with the cursor back on the same order.
void TCF_AdicionaPedidoRomaneio::moveOrdem(qint64 sequencialPedido, bool sobe)
{
    Query q(kBanco);
    // The block ends with its own COMMIT, so the move is final at once. Called inside an open
    // transaction it would commit the earlier changes of that transaction too.
    q.sql().setLines({QStringLiteral("BEGIN"),
                      sobe ? QStringLiteral("  KOVRA_VEN.PKG_PEDIDO.ADIANTA_ORDEM_CARREGAMENTO(:SEQUENCIAL_ROMANEIO, :SEQUENCIAL_PEDIDO);")
                           : QStringLiteral("  KOVRA_VEN.PKG_PEDIDO.RETARDA_ORDEM_CARREGAMENTO(:SEQUENCIAL_ROMANEIO, :SEQUENCIAL_PEDIDO);"),
                      QStringLiteral("  COMMIT;"),
                      QStringLiteral("END;")});
    q.paramByName(QStringLiteral("SEQUENCIAL_ROMANEIO")).setAsFloat(double(romaneioAtual()));
    q.paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setAsFloat(double(sequencialPedido));
    q.execSql();
    ReposicionaRegistro(sequencialPedido);
}

// ---------------------------------------------------------------------------
// Sending to expedition
// ---------------------------------------------------------------------------

void TCF_AdicionaPedidoRomaneio::b_EnviarClick(QObject *)
{
    // Sending runs through its checks in a fixed order, and each can abort before something is
    // written: orders present, freight type, clients at the tax authority. Only then is the list
    // marked and the screen reset.
    const qint64 romaneio = romaneioAtual();
    {
        // What the database holds, not what the screen last read: another
        // clerk may have taken the orders meanwhile.
        Query pedidos(kBanco);
        pedidos.sql().setLines({QStringLiteral("SELECT /*PRG# 0231*/ COUNT(*) QTDE FROM KOVRA_VEN.PEDIDO"),
                                QStringLiteral(" WHERE SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO")});
        pedidos.paramByName(QStringLiteral("SEQUENCIAL_ROMANEIO")).setAsFloat(double(romaneio));
        pedidos.open();
        // Sending a list whose orders have all been taken away would mark an empty one as
        // expedited, so it stops here.
        if (pedidos.field(0).asInteger() == 0) {
            showMessage(QStringLiteral("O romaneio ") + keyText(romaneio)
                            + QStringLiteral(" não possui pedidos e não pode ser enviado para a expedição."),
                        QString(), MessageIcon::Warning);
            abortAction();
        }
    }
    OrderListSeam &list = orderList();
    // A false answer ends the sending without a message from this form.
    if (!list.ValidaTipoFretePedidoRomaneio(romaneio))
        abortAction();

    // The ordered form has its clients checked each time. The plain form asks first whether the
    // company requires it.
    bool consultar = isOrdered();
    if (!consultar) {
        // The company of the list's own orders decides, and the one set in the order list stands
        // in when no row is open.
        const double empresa = temRomaneioAtual() && !Q_Pedido_Romaneio->isEmpty()
            ? Q_Pedido_Romaneio->fieldByName(QStringLiteral("CODIGO_EMPRESA")).asFloat()
            : double(list.codigoEmpresa());
        consultar = ConsultaSefazObrigatoria(QStringLiteral("ROMANEIO"), empresa, 0);
    }
    if (consultar) {
        FormPtr<TF_ExpedicaoNovoConsultaClienteSefaz> check(
            createForm<TF_ExpedicaoNovoConsultaClienteSefaz>(this, F_ExpedicaoNovoConsultaClienteSefaz));
        // The check runs on the form object without showing it from here; its result is read from
        // the members bloqueado, sMsg and qtdeNaoConsultado.
        check->gerenciaConsultaClienteSefaz(double(romaneio));
        // A blocked client ends the sending outright, whereas orders that could not be checked
        // leave the decision to the user.
        if (check->bloqueado) {
            showMessage(QStringLiteral("OPERAÇÃO NÃO PERMITIDA! O Romaneio (") + keyText(romaneio)
                            + QStringLiteral(") possui Cliente(s) Bloqueado(s). ") + QStringLiteral("\r") + check->sMsg,
                        QString(), MessageIcon::Error);
            abortAction();
        }
        // Going on takes two things: the user's yes, and a true answer from
        // validarPedidosSemConsulta(). Missing either of them leaves the list unsent.
        if (check->qtdeNaoConsultado > 0) {
            if (showMessage(QStringLiteral("Existem pedidos que não puderam ser consultados na Sefaz. Deseja Liberar o "
                                           "Romaneio para Expedição?"),
                            QString(), MessageIcon::Confirmation, MessageButtons::YesNo)
                != ModalResult::Yes)
                abortAction();
            if (!check->validarPedidosSemConsulta())
                abortAction();
        }
    }

    // The turned loading order and the mark belong together. Written apart, a failure between them
    // would leave an unsent list turned round, and the next attempt would turn it back.
    inOneTransaction([&] {
        if (!isOrdered()) {
            Query parametros(kBanco);
            parametros.sql().setLines({QStringLiteral("SELECT NVL(UTILIZA_ORDEM_ENTREGA, 0) UTILIZA_ORDEM_ENTREGA"),
                                       QStringLiteral("  FROM KOVRA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA")});
            parametros.paramByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(double(list.codigoEmpresa()));
            parametros.open();
            // NVL covers a parameter left empty, but not a company without a parameter row. In
            // that case the kind of order is unknown and the sending stops with a hint.
            if (parametros.isEmpty()) {
                showMessage(QStringLiteral("É necessário configurar o tipo da ordem do romaneio ") + QStringLiteral("\r")
                                + QStringLiteral("no programa de parâmetros de vendas. "),
                            QString(), MessageIcon::Warning);
                abortAction();
            }
            // The value 1 asks for the delivery order, so the positions are reversed before the
            // list is marked; with any other value the loading order stays.
            if (parametros.field(0).asInteger() == 1) {
                Q_Inverte_Ordem->paramByName(QStringLiteral("P_SEQUENCIAL_ROMANEIO")).setAsFloat(double(romaneio));
                Q_Inverte_Ordem->execSql();
            }
        }
        Query marca(kBanco);
        // EXPEDIDO = 1 takes the list out of the pending ones, so b_RomaneioClick() no longer
        // offers it. The remarks typed on the form are stored in the same statement.
        marca.sql().setLines({QStringLiteral("UPDATE /*PRG# 0231*/ KOVRA_VEN.ROMANEIO"),
                              QStringLiteral("   SET EXPEDIDO = 1, OBSERVACOES = :OBSERVACOES"),
                              QStringLiteral(" WHERE SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO")});
        marca.paramByName(QStringLiteral("OBSERVACOES")).setAsString(Edit1->text());
        marca.paramByName(QStringLiteral("SEQUENCIAL_ROMANEIO")).setAsFloat(double(romaneio));
        marca.execSql();
    });

    GroupBox2->setTitle(QStringLiteral("Romaneio"));
    B_Sair->setEnabled(true);
    b_Enviar->setEnabled(false);
    // Runs after the mark is written, so the button for pending lists disappears when this was the
    // last one.
    VerificaRomaneiosPendentes();
    // From here no list is current, and the next orders added start or pick another one.
    Q_Pedido_Romaneio->close();
    Edit1->clear();
    Label4->setText(QStringLiteral("0"));
    Label5->setText(pesoTexto(Decimal()));
}

// Lets the window go when no list is open or the list is empty. With orders on it the ordered form
// stays open, while the plain form offers to send the list and, on a no, takes the orders off it.
void TCF_AdicionaPedidoRomaneio::FormClose(QObject *, CloseAction &Action)
{
    if (!temRomaneioAtual() || Q_Pedido_Romaneio->isEmpty())
        return;
    // Nothing can be sent or emptied any more: the window is left as it is.
    if (Q_Pedido_Romaneio->database().isConnectionLost())
        return;
    if (isOrdered()) {
        Action = CloseAction::None;
        return;
    }
    // There is no third answer that keeps the list for later: yes sends it, anything else releases
    // its orders.
    const bool send = showMessage(QStringLiteral("Deseja enviar o romaneio gerado para expedição ?"), QString(),
                                  MessageIcon::Confirmation, MessageButtons::YesNo)
        == ModalResult::Yes;
    try {
        if (send)
            b_EnviarClick(b_Enviar);
        else
            b_Remove_TodosClick(b_Remove_Todos);
    } catch (...) {
        // When sending or removing aborts, the window must stay, so the action is set before the
        // exception goes on. Otherwise the form would close over a list that is neither sent nor
        // emptied.
        Action = CloseAction::None;
        throw;
    }
}
