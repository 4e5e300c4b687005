/*
 * Lets the user search for stock that can be reserved for an order item and mark the rows wanted.
 * The SQL and its ordering must be supplied before the form is opened with an item dialog, because
 * opening runs the first search at once. Each search rebuilds the statement from the supplied
 * text, adds the optional filter, and binds the item's product and a date limit. Marking all or
 * none then works on the rows the grid shows.
 */
#include "C_DigitacaoPedidoDetalheReserva.h"

#include "U_DigitacaoPedidoDetalheProduto.h"

#include "framework/FuncoesBanco.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/HandlerGuard.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/ToolBar.h"

#include <QHBoxLayout>
#include <QLineEdit>

TCF_DigitacaoPedidoDetalheReserva::TCF_DigitacaoPedidoDetalheReserva(QObject *owner, const QString &keyColumn,
                                                                     const QString &searchExpression)
    : TF_DetailGrid5(owner), m_keyColumn(keyColumn), m_searchExpression(searchExpression)
{
    // Rows come from the search and are marked, not typed in, so the base form's new button is
    // hidden and its save button reads as reserve.
    B_Novo->hide();
    B_Grava->setText(QStringLiteral("&Reservar"));
    Q_Selecao = new Query(QStringLiteral("Data_Base"), this);
    Q_Selecao->setObjectName(QStringLiteral("Q_Selecao"));
    // With cached updates, the marks posted to the rows are held in the dataset instead of being
    // written to the database one by one.
    Q_Selecao->setCachedUpdates(true);
    DS_Selecao = new DataSource(Q_Selecao, this);

    auto *busca = new QHBoxLayout;
    Word_Search = new QLineEdit(this);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    B_Pesquisa = new SpeedButton(QStringLiteral("B_Pesquisa"), QString(), QString(), this);
    b_SelecionarTodos = new SpeedButton(QStringLiteral("b_SelecionarTodos"), QStringLiteral("Selecionar Todos"), QString(), this);
    b_DesmarcarTodos = new SpeedButton(QStringLiteral("b_DesmarcarTodos"), QStringLiteral("Desmarcar Todos"), QString(), this);
    busca->addWidget(Word_Search);
    busca->addWidget(B_Pesquisa);
    busca->addWidget(b_SelecionarTodos);
    busca->addWidget(b_DesmarcarTodos);
    formLayout()->addLayout(busca);
    grd_Selecao = new DataGrid(this);
    grd_Selecao->setObjectName(QStringLiteral("grd_Selecao"));
    grd_Selecao->setDataSource(DS_Selecao);
    formLayout()->addWidget(grd_Selecao);

    connectGuarded(B_Pesquisa, &SpeedButton::clicked, this, [this] { B_PesquisaClick(B_Pesquisa); });
    connectGuarded(b_SelecionarTodos, &SpeedButton::clicked, this, [this] { b_SelecionarTodosClick(b_SelecionarTodos); });
    connectGuarded(b_DesmarcarTodos, &SpeedButton::clicked, this, [this] { b_DesmarcarTodosClick(b_DesmarcarTodos); });
    controlEvents(Word_Search).onKeyPress = [this](QObject *, QChar &key) {
        if (key == QLatin1Char('\r')) {
            // The key is cleared so that Enter counts as handled once it has started the search.
            key = QChar();
            B_PesquisaClick(Word_Search);
        }
    };
}

TCF_DigitacaoPedidoDetalheReserva::~TCF_DigitacaoPedidoDetalheReserva() = default;

// Returns a parenthesised subquery, with one row per box, for use as a table inside a larger
// statement. That statement inherits :SEQUENCIAL_PRODUTO and :DATA_LIMITE, which B_PesquisaClick
// binds.
QString TCF_DigitacaoPedidoDetalheReserva::caixasCandidatas()
{
    // The inner joins drop a box that has no pallet or no address; the pallet's address takes
    // precedence over the box's own. A box counts as 1 unless the product moves by 'L', when its
    // own quantity is used. The -1 default matters: comparing with a null separation chamber would
    // exclude every row. Boxes already reserved, singly or through their pallet, are left out.
    return QStringLiteral(
        "(SELECT L.ID_LOTE_ENTRADA, L.NUMERO_CAIXA, L.ID_PALLET,"
        "        NVL(L.DATA_IMPRESSA, NVL(L.DATA_ETIQUETA, L.DATA_PRODUCAO)) DATA_PRODUCAO, L.DATA_VALIDADE,"
        "        C.DESCRICAO CAMARA, EA.DESCRICAO ENDERECO,"
        "        CASE WHEN PR.FORMA_MOVIMENTACAO = 'L' THEN NVL(L.QUANTIDADE,0) ELSE 1 END QUANTIDADE"
        "   FROM KOVRA_PCP.LOTE_ENTRADA L"
        "   JOIN KOVRA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO"
        "   JOIN KOVRA_PCP.PALLET PA ON PA.ID_PALLET = L.ID_PALLET"
        "   JOIN KOVRA_MAT.ENDERECO_ALMOXARIFADO EA"
        "     ON EA.ID_ENDERECO_ALMOXARIFADO = NVL(PA.ID_ENDERECO_ALMOXARIFADO, L.ID_ENDERECO_ALMOXARIFADO)"
        "   JOIN KOVRA_MAT.CAMARA C ON C.ID_CAMARA = EA.ID_CAMARA"
        "   JOIN KOVRA_MAT.ALMOXARIFADO A ON A.CODIGO_ALMOXARIFADO = C.CODIGO_ALMOXARIFADO"
        "   JOIN KOVRA_VEN.PARAMETROS PV ON PV.CODIGO_EMPRESA = A.CODIGO_EMPRESA"
        "  WHERE L.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO"
        "    AND NVL(PR.PRINCIPAL,0) = 1"
        "    AND NVL(L.DATA_IMPRESSA, NVL(L.DATA_ETIQUETA, L.DATA_PRODUCAO)) <= :DATA_LIMITE"
        "    AND NVL(L.EXPEDIDO,0) = 0 AND NVL(L.CANCELADO,0) = 0"
        "    AND PA.SITUACAO IN ('C', 'I')"
        "    AND NVL(C.NAO_DISPONIVEL_VENDA,0) = 0"
        "    AND C.ID_CAMARA <> NVL(PV.ID_CAMARA_SEPARACAO, -1)"
        "    AND NOT EXISTS (SELECT 1 FROM KOVRA_VEN.LOTE_SEPARACAO_OCORRENCIA O"
        "                     WHERE O.ID_PALLET = L.ID_PALLET AND O.DATA_ESTORNO IS NULL)"
        "    AND NOT EXISTS (SELECT 1 FROM KOVRA_VEN.ITEM_RESERVA_PALLET RP WHERE RP.ID_PALLET = L.ID_PALLET)"
        "    AND NOT EXISTS (SELECT 1 FROM KOVRA_VEN.ITEM_RESERVA_CAIXA RC WHERE RC.ID_LOTE_ENTRADA = L.ID_LOTE_ENTRADA))");
}

// The designed text must end inside its WHERE clause, because a search appends an AND line. The
// ordering is kept apart so that it can follow that line.
void TCF_DigitacaoPedidoDetalheReserva::defineSql(const QStringList &designed, const QString &ordering)
{
    SQL_Original = designed;
    m_ordering = ordering;
}

void TCF_DigitacaoPedidoDetalheReserva::abre(TF_DigitacaoPedidoDetalheProduto &itemDialog)
{
    // Must be set before the search, which reads the product through this pointer. The item dialog
    // has to outlive later searches too.
    m_item = &itemDialog;
    B_PesquisaClick(this);
}

void TCF_DigitacaoPedidoDetalheReserva::B_PesquisaClick(QObject *)
{
    Q_Selecao->close();
    // Starting from the original text each time keeps filters of earlier searches from piling up.
    QStringList lines = SQL_Original;
    const QString busca = Word_Search->text().trimmed();
    if (!busca.isEmpty())
        lines << QStringLiteral("   AND %1 LIKE :PESQUISA").arg(m_searchExpression);
    lines << m_ordering;
    Q_Selecao->sql().setLines(lines);
    // Matches the text anywhere: "12" becomes "%12%". A blank search adds no filter, so there is
    // no parameter to bind.
    if (!busca.isEmpty())
        Q_Selecao->paramByName(QStringLiteral("PESQUISA")).setValue(QLatin1Char('%') + busca + QLatin1Char('%'));
    const QVariant produto = m_item->item().fieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).value();
    Q_Selecao->paramByName(QStringLiteral("SEQUENCIAL_PRODUTO")).setValue(produto);
    const QVariant incubacao =
        BuscaValor(QStringLiteral("KOVRA_VEN.PRODUTO"), QStringLiteral("NVL(TEMPO_INCUBACAO,0)"), QStringLiteral("SEQUENCIAL_PRODUTO"),
                   QString(), produto);
    // Incubation is in hours, so 2.5 gives 9000 seconds: at 14:00 server time, only boxes dated up
    // to 11:30 qualify. With 0 the limit is the current server time.
    Q_Selecao->paramByName(QStringLiteral("DATA_LIMITE"))
        .setValue(DataHoraServidor().addSecs(-qint64(incubacao.toDouble() * 3600)));
    Q_Selecao->open();
}

// Keys are collected before any row is changed, because locating and posting move the dataset the
// grid is displaying. Rows outside the grid keep their mark.
void TCF_DigitacaoPedidoDetalheReserva::MarcaTodos(bool marca)
{
    const QString &keyColumn = m_keyColumn;
    // The rows the grid shows, in its order.
    QVariantList chaves;
    for (int row = 0; row < grd_Selecao->rowCount(); ++row)
        chaves << grd_Selecao->value(row, keyColumn);
    for (const QVariant &chave : chaves) {
        // A key that can no longer be found is skipped, so that the edit does not fall on
        // whichever row is current.
        if (!Q_Selecao->locate(keyColumn, chave))
            continue;
        Q_Selecao->edit();
        Q_Selecao->fieldByName(QStringLiteral("SELECIONADO")).setValue(marca ? QStringLiteral("1") : QStringLiteral("0"));
        Q_Selecao->post();
    }
}

void TCF_DigitacaoPedidoDetalheReserva::b_SelecionarTodosClick(QObject *)
{
    MarcaTodos(true);
}

void TCF_DigitacaoPedidoDetalheReserva::b_DesmarcarTodosClick(QObject *)
{
    MarcaTodos(false);
}

// Leaves the key untouched; Enter in the search box is dealt with by the handler set in the
// constructor.
void TCF_DigitacaoPedidoDetalheReserva::FormKeyPress(QObject *, QChar &)
{
}
