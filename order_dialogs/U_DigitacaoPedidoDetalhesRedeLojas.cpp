/*
 * Keeps the stores that share an order's distribution, each in a numbered column of
 * PEDIDO_DISTRIBUICAO_REDE. Showing the form loads the stores with OLD_SELECAO and SELECIONADO
 * equal; ticks then change SELECIONADO in memory, while the validation handler refuses some of
 * them and keeps m_qtdeAdicionada in step. Confirming compares the two values per store, empties
 * the columns of the unticked ones first and then hands free columns to the new ones. Each of
 * these writes is a block that commits by itself.
 */
#include "U_DigitacaoPedidoDetalhesRedeLojas.h"

#include "orders/OrderDistribution.h"
#include "orders/OrderSeams.h"
#include "platform/core/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DataGridColumn.h"
#include "platform/ui/HandlerGuard.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/ToolBar.h"

#include <QHeaderView>
#include <QSet>
#include <QVBoxLayout>

TF_DigitacaoPedidoDetalhesRedeLojas *F_DigitacaoPedidoDetalhesRedeLojas = nullptr;

namespace {

// The order's distribution rows, the order bound as :SEQUENCIAL_PEDIDO.
const QString kLinhas = QStringLiteral(
    " WHERE SEQUENCIAL_ITEM_PEDIDO IN (SELECT SEQUENCIAL_ITEM_PEDIDO FROM KOVRA_VEN.ITEM_PEDIDO "
    "WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO);\n");

// One committed block on the order's rows.
void bloco(Query &base, const QString &comando, const QVariant &pedido, const QVariant &cliente = {})
{
    // The COMMIT sits inside the block, so each call is permanent once it returns and a later
    // failure does not undo it. comando must end its own statement with a semicolon, as kLinhas
    // does.
    Query q;
    q.setDatabase(&base.database());
    q.sql().setText(QStringLiteral("BEGIN\n  ") + comando + QStringLiteral("  COMMIT;\nEND;"));
    q.paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setValue(pedido);
    // A command without :CODIGO_CLIENTE has no such parameter, so deleting and emptying can leave
    // the client out.
    if (Param *p = q.params().findParam(QStringLiteral("CODIGO_CLIENTE")))
        p->setValue(cliente);
    q.execSql();
}

} // namespace

TF_DigitacaoPedidoDetalhesRedeLojas::TF_DigitacaoPedidoDetalhesRedeLojas(QObject *owner) : TF_Single_Form5(owner)
{
    setObjectName(QStringLiteral("F_DigitacaoPedidoDetalhesRedeLojas"));
    setWindowTitle(QStringLiteral("Redes Lojas"));
    resize(840, 460);

    B_Adicionar = new SpeedButton(QStringLiteral("B_Adicionar"), QStringLiteral("&Confirmar"),
                                  QStringLiteral("Adicionar Lojas Selecionadas"), this);
    ToolBar1->addControl(B_Adicionar);

    Q_RedesLojas = new Query(QStringLiteral("Data_Base"), this);
    Q_RedesLojas->setObjectName(QStringLiteral("Q_RedesLojas"));
    // The stores are those whose CGC_MATRIZ equals that of the order's client, or the client's own
    // CGC when it has none. A store's state is the TIPO of its newest history row, by DATA and
    // then by key, or 'D' without history. The SUM OVER () repeats the number of ticked stores on
    // every row. Stores with a column come first, since a missing one sorts as 9999.
    // sqlLocalizaColuna() must end in exactly the ORDER BY text whose length is cut off for the
    // join.
    Q_RedesLojas->sql().setText(
        QStringLiteral("SELECT X.*, SUM(X.SELECIONADO) OVER () QTDE_ADICIONADA,\n"
                       "       DECODE(X.SITUACAO_CLIENTE, 'B', 'Bloqueado', 'Desbloqueado') DESCRICAO_SIT_CLIENTE\n"
                       "  FROM (SELECT DECODE(L.COLUNA, NULL, 0, 1) SELECIONADO, DECODE(L.COLUNA, NULL, 0, 1) OLD_SELECAO,\n"
                       "               L.COLUNA, C.CODIGO_CLIENTE, C.CGC, C.NOME_FANTAZIA, C.RAZAO_SOCIAL,\n"
                       "               NVL((SELECT H.TIPO FROM KOVRA_FIN.HISTORICO_BLOQUEIO_CLIENTE H\n"
                       "                     WHERE H.ID_HISTORICO_BLOQUEIO =\n"
                       "                           (SELECT MAX(H2.ID_HISTORICO_BLOQUEIO) FROM KOVRA_FIN.HISTORICO_BLOQUEIO_CLIENTE H2\n"
                       "                             WHERE H2.CODIGO_CLIENTE = C.CODIGO_CLIENTE\n"
                       "                               AND H2.DATA = (SELECT MAX(H3.DATA) FROM KOVRA_FIN.HISTORICO_BLOQUEIO_CLIENTE H3\n"
                       "                                               WHERE H3.CODIGO_CLIENTE = C.CODIGO_CLIENTE))), 'D')"
                       " SITUACAO_CLIENTE\n"
                       "          FROM KOVRA_FIN.CLIENTE C\n"
                       "          LEFT OUTER JOIN (")
        + OrderDistribution::sqlLocalizaColuna().chopped(QStringLiteral("\nORDER BY 2").size())
        + QStringLiteral(") L ON L.CODIGO_CLIENTE = C.CODIGO_CLIENTE\n"
                         "         WHERE C.CGC_MATRIZ = (SELECT NVL(O.CGC_MATRIZ, O.CGC) FROM KOVRA_FIN.CLIENTE O\n"
                         "                                 JOIN KOVRA_VEN.PEDIDO P ON P.CODIGO_CLIENTE = O.CODIGO_CLIENTE\n"
                         "                                WHERE P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO)) X\n"
                         " ORDER BY NVL(X.COLUNA, 9999), X.RAZAO_SOCIAL, X.CODIGO_CLIENTE"));
    UPD_RedesLojas = new UpdateSql(this);
    UPD_RedesLojas->setObjectName(QStringLiteral("UPD_RedesLojas"));
    // Ticks stay in the query's cache; UPD_RedesLojas is given no SQL here, and saving goes
    // through bloco().
    Q_RedesLojas->setCachedUpdates(true);
    Q_RedesLojas->setUpdateObject(UPD_RedesLojas);
    Q_RedesLojas->afterOpen = [this](Query &q) {
        q.fieldByName(QStringLiteral("SELECIONADO")).onValidate = [this](Field &f) {
            cxGridRedesLojasDBTVSELECIONADOPropertiesChange(f);
        };
    };
    DS_RedesLojas = new DataSource(Q_RedesLojas, this);

    Q_LocalizaColuna = new Query(QStringLiteral("Data_Base"), this);
    Q_LocalizaColuna->setObjectName(QStringLiteral("Q_LocalizaColuna"));
    Q_LocalizaColuna->sql().setText(OrderDistribution::sqlLocalizaColunaCliente());

    cxGridRedesLojas = new DataGrid(this);
    cxGridRedesLojas->setObjectName(QStringLiteral("cxGridRedesLojas"));
    cxGridRedesLojas->setKind(DataGrid::Kind::TableView);
    cxGridRedesLojas->setDataSource(DS_RedesLojas);
    DataGridColumn *selecao = cxGridRedesLojas->addColumn(QStringLiteral("SELECIONADO"), QString(), 28);
    selecao->setCheckBox(QStringLiteral("1"), QStringLiteral("0"), true);
    selecao->setCaptionHidden(true);
    cxGridRedesLojas->addColumn(QStringLiteral("OLD_SELECAO"))->setVisible(false);
    cxGridRedesLojas->addColumn(QStringLiteral("COLUNA"))->setVisible(false);
    cxGridRedesLojas->addColumn(QStringLiteral("CODIGO_CLIENTE"), QStringLiteral("Código"), 54);
    cxGridRedesLojas->addColumn(QStringLiteral("CGC"), QStringLiteral("CNPJ"), 139);
    cxGridRedesLojas->addColumn(QStringLiteral("NOME_FANTAZIA"), QStringLiteral("Fantasia"), 235);
    cxGridRedesLojas->addColumn(QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("Razão Social"), 225);
    // Hidden; the cell painter reads this value to pick the colour.
    cxGridRedesLojas->addColumn(QStringLiteral("SITUACAO_CLIENTE"))->setVisible(false);
    cxGridRedesLojas->addColumn(QStringLiteral("DESCRICAO_SIT_CLIENTE"), QStringLiteral("Situação"), 124);
    // Starts at 1 because column 0 is the tick box, which stays editable.
    for (int i = 1; i < cxGridRedesLojas->gridColumnCount(); ++i)
        cxGridRedesLojas->column(i)->setReadOnly(true);
    // The columns fill the grid's width.
    cxGridRedesLojas->horizontalHeader()->setStretchLastSection(true);
    cxGridRedesLojas->onCellStyle = [this](DataGrid &grid, DataGridCell &cell) { cxGridRedesLojasDBTVCustomDrawCell(grid, cell); };
    formLayout()->addWidget(cxGridRedesLojas, 1);

    connectGuarded(B_Adicionar, &QAbstractButton::clicked, this, [this] { B_AdicionarClick(B_Adicionar); });
}

// Blocked stores in red, the others in black; the current row white on dark
// blue whatever the store's state.
void TF_DigitacaoPedidoDetalhesRedeLojas::cxGridRedesLojasDBTVCustomDrawCell(DataGrid &Sender, DataGridCell &cell)
{
    if (cell.selected) {
        cell.foreground = QColor(Qt::white);
        cell.background = QColor(0x0A, 0x24, 0x6A);
    } else if (Sender.value(cell.row, QStringLiteral("SITUACAO_CLIENTE")).toString() == QLatin1String("B")) {
        cell.foreground = QColor(0xFF, 0, 0);
    } else {
        cell.foreground = QColor(Qt::black);
    }
}

void TF_DigitacaoPedidoDetalhesRedeLojas::FormShow(QObject *Sender)
{
    TF_Single_Form5::FormShow(Sender);
    ToolBar1->insertControl(0, ToolBar1->createDivider(QStringLiteral("ToolButton1")));
    // B_Adicionar has been on the bar since the constructor; this places it after the divider and
    // before B_Sair.
    ToolBar1->insertControl(1, B_Adicionar);
    ToolBar1->insertControl(2, B_Sair);
    Q_RedesLojas->close();
    Q_RedesLojas->paramByName(QStringLiteral("SEQUENCIAL_PEDIDO"))
        .setValue(CurrentOrderDetail::current().header().fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).value());
    Q_RedesLojas->open();
    // QTDE_ADICIONADA is the same on every row, so the first one is enough. From here on the
    // validation handler keeps the count, as the query's figure does not follow the ticks.
    m_qtdeAdicionada = Q_RedesLojas->isEmpty() ? 0 : Q_RedesLojas->fieldByName(QStringLiteral("QTDE_ADICIONADA")).asInteger();
}

// The count changes after both tests have passed, so a refused tick leaves it as it was. With the
// limit of 50, the 50th store passes (49 + 1) and the 51st is refused. Unticking is not tested, so
// a store blocked after it was added can still be removed.
void TF_DigitacaoPedidoDetalhesRedeLojas::cxGridRedesLojasDBTVSELECIONADOPropertiesChange(Field &SELECIONADO)
{
    if (SELECIONADO.asInteger() == 1) {
        if (Q_RedesLojas->fieldByName(QStringLiteral("SITUACAO_CLIENTE")).asString() == QLatin1String("B")) {
            showMessage(QStringLiteral("ATENÇÃO! O Cliente está Bloqueado. Por favor verifique."), QString(),
                        MessageIcon::Error, MessageButtons::Ok, this);
            throw Abort();
        }
        if (m_qtdeAdicionada + 1 > OrderDistribution::Colunas) {
            showMessage(QStringLiteral("ATENÇÃO! É permitido selecionar apenas 50 Lojas para a distribuição. Por favor "
                                       "verifique."),
                        QString(), MessageIcon::Error, MessageButtons::Ok, this);
            throw Abort();
        }
        ++m_qtdeAdicionada;
    } else {
        --m_qtdeAdicionada;
    }
}

void TF_DigitacaoPedidoDetalhesRedeLojas::B_AdicionarClick(QObject *)
{
    // If saving throws, the form stays open.
    GravaDistribuicaoLojas();
    B_SairClick(B_Sair);
}

// Works in a fixed order: give each item a row, note every store's old and new tick, empty the
// columns given up, then assign free ones. The rows must exist first because assigning is an
// UPDATE over them, and emptying comes before assigning so that a freed column can be used again
// in the same save.
void TF_DigitacaoPedidoDetalhesRedeLojas::GravaDistribuicaoLojas()
{
    // Settles a row still being edited, so that the last tick is included in what follows.
    Q_RedesLojas->checkBrowseMode();
    const QVariant pedido = Q_RedesLojas->paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).value();
    // Returns before the insert below, which would create the rows again.
    if (m_qtdeAdicionada <= 0) {
        bloco(*Q_RedesLojas, QStringLiteral("DELETE FROM KOVRA_VEN.PEDIDO_DISTRIBUICAO_REDE") + kLinhas, pedido);
        return;
    }
    // A row for every item of the order.
    bloco(*Q_RedesLojas,
          QStringLiteral("INSERT INTO KOVRA_VEN.PEDIDO_DISTRIBUICAO_REDE (ID_PEDIDO_DISTRIBUICAO_REDE, SEQUENCIAL_ITEM_PEDIDO)\n"
                         "  SELECT KOVRA_VEN.SQ_PEDIDO_DISTRIBUICAO_REDE.NEXTVAL, I.SEQUENCIAL_ITEM_PEDIDO\n"
                         "    FROM KOVRA_VEN.ITEM_PEDIDO I\n"
                         "   WHERE I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO\n"
                         "     AND NOT EXISTS (SELECT 1 FROM KOVRA_VEN.PEDIDO_DISTRIBUICAO_REDE D\n"
                         "                      WHERE D.SEQUENCIAL_ITEM_PEDIDO = I.SEQUENCIAL_ITEM_PEDIDO);\n"),
          pedido);

    // antes comes from OLD_SELECAO and agora from SELECIONADO. A store where both are equal keeps
    // its column and quantities untouched.
    struct Loja
    {
        QVariant codigo;
        bool antes;
        bool agora;
    };
    QList<Loja> lojas;
    // Record numbers start at 1, hence linha + 1.
    for (int linha = 0; linha < Q_RedesLojas->recordCount(); ++linha) {
        Q_RedesLojas->setRecNo(linha + 1);
        lojas.append({Q_RedesLojas->fieldByName(QStringLiteral("CODIGO_CLIENTE")).value(),
                      Q_RedesLojas->fieldByName(QStringLiteral("OLD_SELECAO")).asInteger() == 1,
                      Q_RedesLojas->fieldByName(QStringLiteral("SELECIONADO")).asInteger() == 1});
    }

    // Unticked stores give their column back, quantities included.
    for (const Loja &loja : lojas) {
        if (!loja.antes || loja.agora)
            continue;
        Q_LocalizaColuna->close();
        Q_LocalizaColuna->paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setValue(pedido);
        Q_LocalizaColuna->paramByName(QStringLiteral("CODIGO_CLIENTE")).setValue(loja.codigo);
        Q_LocalizaColuna->open();
        // Empties every column found for the store, should there be more than one.
        for (; !Q_LocalizaColuna->eof(); Q_LocalizaColuna->next()) {
            const int n = Q_LocalizaColuna->fieldByName(QStringLiteral("COLUNA")).asInteger();
            // A column name cannot be a bound parameter, so the number goes into the text: 7 gives
            // CODIGO_CLIENTE_7 and QUANTIDADE_7. The update reaches every item row of the order,
            // as a column belongs to the same store in all of them.
            bloco(*Q_RedesLojas,
                  QStringLiteral("UPDATE KOVRA_VEN.PEDIDO_DISTRIBUICAO_REDE SET CODIGO_CLIENTE_%1 = NULL, QUANTIDADE_%1 = NULL\n")
                          .arg(n)
                      + kLinhas,
                  pedido);
        }
        Q_LocalizaColuna->close();
    }

    // Newly ticked stores take the lowest free column.
    QSet<int> usadas;
    // Read after the emptying blocks have committed. With columns 1 to 3 in use and the store of 2
    // unticked, the set is {1, 3}: the first new store gets 2 and the next one 4.
    Query ocupadas;
    ocupadas.setDatabase(&Q_RedesLojas->database());
    ocupadas.sql().setText(OrderDistribution::sqlLocalizaColuna());
    ocupadas.paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setValue(pedido);
    ocupadas.open();
    for (; !ocupadas.eof(); ocupadas.next())
        usadas.insert(ocupadas.fieldByName(QStringLiteral("COLUNA")).asInteger());
    for (const Loja &loja : lojas) {
        if (loja.antes || !loja.agora)
            continue;
        int n = 1;
        while (usadas.contains(n))
            ++n;
        // The handler's count follows the ticks of this form, while usadas holds the columns the
        // database has in use now, so the limit is tested here as well.
        if (n > OrderDistribution::Colunas)
            throw Error(QStringLiteral("ATENÇÃO! É permitido selecionar apenas 50 Lojas para a distribuição. Por favor "
                                       "verifique."));
        bloco(*Q_RedesLojas,
              QStringLiteral("UPDATE KOVRA_VEN.PEDIDO_DISTRIBUICAO_REDE SET CODIGO_CLIENTE_%1 = :CODIGO_CLIENTE, "
                             "QUANTIDADE_%1 = NULL\n")
                      .arg(n)
                  + kLinhas,
              pedido, loja.codigo);
        // The set is not read again, so without this the next store would take the same column.
        usadas.insert(n);
    }
}
