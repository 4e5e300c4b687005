/*
 * Edits the delivery dates of an order and, on confirmation, lays them out over the numbered
 * columns of the order's distribution rows. FormShow reads the list and opens a transaction; each
 * post or delete is written inside it at once, and the list is then read again so that its
 * numbering follows the dates. B_ConfirmaClick commits and resets the distribution columns, while
 * the other ways out roll back through desfazTransacao. SequencialPedidoOrigem and the other
 * origin values must be set before showing, as the reading, the new rows and the date checks use
 * them.
 */
#include "U_DigitacaoPedidoDetalheDistribuicaoFilho.h"

#include "framework/FuncoesBanco.h"
#include "orders/OrderDistribution.h"
#include "platform/core/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DataGridColumn.h"
#include "platform/ui/HandlerGuard.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/ToolBar.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

TF_DigitacaoPedidoDetalheDistribuicaoFilho *F_DigitacaoPedidoDetalheDistribuicaoFilho = nullptr;

namespace {

QString dia(const QDate &d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

// Shows the message and then throws, so a caller needs no return after it; called from
// Q_EntregasBeforePost, it keeps the row from being posted.
void recusa(QWidget *dialogo, const QString &texto)
{
    showMessage(texto, QString(), MessageIcon::Error, MessageButtons::Ok, dialogo);
    throw Abort();
}

} // namespace

TF_DigitacaoPedidoDetalheDistribuicaoFilho::TF_DigitacaoPedidoDetalheDistribuicaoFilho(QObject *owner)
    : TF_Single_Form5(owner)
{
    setObjectName(QStringLiteral("F_DigitacaoPedidoDetalheDistribuicaoFilho"));
    setWindowTitle(QStringLiteral("Distribuição Pedidos Filhos - Entregas"));
    resize(640, 420);

    B_Confirma = new SpeedButton(QStringLiteral("B_Confirma"), QStringLiteral("&Confirma"), QStringLiteral("Fechar a tela"), this);
    ToolBar1->insertControl(0, B_Confirma);

    Q_Entregas = new Query(QStringLiteral("Data_Base"), this);
    Q_Entregas->setObjectName(QStringLiteral("Q_Entregas"));
    Q_Entregas->sql().setText(OrderDistribution::sqlEntregas());
    UPD_Entregas = new UpdateSql(this);
    UPD_Entregas->setObjectName(QStringLiteral("UPD_Entregas"));
    // Only the key, the order and the date are stored. The client's code and name and the delivery
    // number exist in the list alone, which is why their columns are read-only.
    UPD_Entregas->insertSql().setText(QStringLiteral(
        "INSERT INTO KOVRA_VEN.PEDIDO_DISTRIB_REDE_ENTREGA (ID_PEDIDO_DISTR_REDE_ENTREGA, SEQUENCIAL_PEDIDO, DATA_ENTREGA)\n"
        "VALUES (:ID_PEDIDO_DISTR_REDE_ENTREGA, :SEQUENCIAL_PEDIDO, :DATA_ENTREGA)"));
    // The OLD_ parameter finds the row by the key it had when it was read.
    UPD_Entregas->modifySql().setText(QStringLiteral(
        "UPDATE KOVRA_VEN.PEDIDO_DISTRIB_REDE_ENTREGA SET DATA_ENTREGA = :DATA_ENTREGA\n"
        " WHERE ID_PEDIDO_DISTR_REDE_ENTREGA = :OLD_ID_PEDIDO_DISTR_REDE_ENTREGA"));
    UPD_Entregas->deleteSql().setText(QStringLiteral(
        "DELETE FROM KOVRA_VEN.PEDIDO_DISTRIB_REDE_ENTREGA WHERE ID_PEDIDO_DISTR_REDE_ENTREGA = :OLD_ID_PEDIDO_DISTR_REDE_ENTREGA"));
    // With cached updates a post stays in memory until applyUpdates sends it through the
    // statements above; Q_EntregasAfterPost and B_ExcluiClick do that straight away.
    Q_Entregas->setCachedUpdates(true);
    Q_Entregas->setUpdateObject(UPD_Entregas);
    Q_Entregas->afterInsert = [this](Query &q) { Q_EntregasAfterInsert(q); };
    Q_Entregas->beforePost = [this](Query &q) { Q_EntregasBeforePost(q); };
    Q_Entregas->afterPost = [this](Query &q) { Q_EntregasAfterPost(q); };
    // A cancel may end the edit that was holding back a new reading of the list. The call is
    // queued so that it runs after the cancel has finished and the query is back in browse state.
    Q_Entregas->afterCancel = [this](Query &) {
        QMetaObject::invokeMethod(this, [this] { guarded(this, [this] { releQuandoLivre(); }); }, Qt::QueuedConnection);
    };
    DS_Entregas = new DataSource(Q_Entregas, this);

    cxGridEntregas = new DataGrid(this);
    cxGridEntregas->setObjectName(QStringLiteral("cxGridEntregas"));
    cxGridEntregas->setKind(DataGrid::Kind::TableView);
    cxGridEntregas->setDataSource(DS_Entregas);
    cxGridEntregas->addColumn(QStringLiteral("ORDEM_ENTREGA"), QStringLiteral("Entrega"), 60)->setReadOnly(true);
    cxGridEntregas->addColumn(QStringLiteral("CODIGO_CLIENTE"), QStringLiteral("Cliente"), 70)->setReadOnly(true);
    cxGridEntregas->addColumn(QStringLiteral("NOME_CLIENTE"), QStringLiteral("Razão Social"), 280)->setReadOnly(true);
    cxGridEntregas->addColumn(QStringLiteral("DATA_ENTREGA"), QStringLiteral("Data Entrega"), 100);
    // The columns fill the grid's width.
    cxGridEntregas->horizontalHeader()->setStretchLastSection(true);

    B_Adiciona = new SpeedButton(QStringLiteral("B_Adiciona"), QString(), QStringLiteral("Inclui Itens Pedido"), this);
    B_Altera = new SpeedButton(QStringLiteral("B_Altera"), QString(), QStringLiteral("Altera Itens Pedido"), this);
    B_Exclui = new SpeedButton(QStringLiteral("B_Exclui"), QString(), QStringLiteral("Exclui Itens Pedido"), this);
    B_Adiciona->setText(QStringLiteral("+"));
    B_Altera->setText(QStringLiteral("~"));
    B_Exclui->setText(QStringLiteral("-"));
    auto *corpo = new QHBoxLayout;
    corpo->addWidget(cxGridEntregas, 1);
    auto *lado = new QVBoxLayout;
    for (SpeedButton *b : {B_Adiciona, B_Altera, B_Exclui}) {
        b->setFixedWidth(30);
        lado->addWidget(b);
    }
    lado->addStretch(1);
    corpo->addLayout(lado);
    formLayout()->addLayout(corpo, 1);

    connectGuarded(B_Confirma, &QAbstractButton::clicked, this, [this] { B_ConfirmaClick(B_Confirma); });
    connectGuarded(B_Adiciona, &QAbstractButton::clicked, this, [this] { B_AdicionaClick(B_Adiciona); });
    connectGuarded(B_Altera, &QAbstractButton::clicked, this, [this] { B_AlteraClick(B_Altera); });
    connectGuarded(B_Exclui, &QAbstractButton::clicked, this, [this] { B_ExcluiClick(B_Exclui); });
    // The window's own close box leaves as "&Sair" does: nothing of this showing stays.
    onClose = [this](Form &, CloseAction &) { desfazTransacao(); };
}

// The transaction of a showing ends in FormDestroy, the close box or the
// exit: nothing reaches the database from here.
TF_DigitacaoPedidoDetalheDistribuicaoFilho::~TF_DigitacaoPedidoDetalheDistribuicaoFilho() = default;

// Rolls back only a transaction this window started; one that was already running at FormShow
// belongs to the caller and is left alone. The flag is cleared first, so when several ways out run
// one after another only the first does anything.
void TF_DigitacaoPedidoDetalheDistribuicaoFilho::desfazTransacao()
{
    if (!m_transacao)
        return;
    m_transacao = false;
    Database &db = Q_Entregas->database();
    if (db.inTransaction())
        db.rollback();
}

// Reads the list again from the database and meets any new reading still pending, so a queued
// releQuandoLivre then finds nothing to do.
void TF_DigitacaoPedidoDetalheDistribuicaoFilho::reabre()
{
    m_releitura = false;
    // The list is numbered anew, the user's row still the current one (a
    // click on another row writes the row left and reads the list again).
    const QString chave = QStringLiteral("ID_PEDIDO_DISTR_REDE_ENTREGA");
    // The row is remembered by its key because its position can change: a third delivery given the
    // earliest date comes back as the first, and the cursor has to follow it. The value stays null
    // when the list is closed or empty, and the cursor is then left where the open puts it.
    QVariant atual;
    if (Q_Entregas->isActive() && !Q_Entregas->isEmpty())
        atual = Q_Entregas->fieldByName(chave).value();
    Q_Entregas->close();
    Q_Entregas->paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setAsFloat(SequencialPedidoOrigem);
    Q_Entregas->open();
    if (!atual.isNull() && !Q_Entregas->locate(chave, atual))
        Q_Entregas->first();
}

void TF_DigitacaoPedidoDetalheDistribuicaoFilho::FormShow(QObject *Sender)
{
    TF_Single_Form5::FormShow(Sender);
    reabre();
    Database &db = Q_Entregas->database();
    // The window takes part in a transaction that is already running instead of starting its own.
    // m_transacao records which case applies and decides later whether this window may commit or
    // roll back.
    if (!db.inTransaction()) {
        db.startTransaction();
        m_transacao = true;
    }
}

void TF_DigitacaoPedidoDetalheDistribuicaoFilho::FormDestroy(QObject *Sender)
{
    // Rolled back before the base class takes the form down, while the query and its database can
    // still be used.
    desfazTransacao();
    TF_Single_Form5::FormDestroy(Sender);
}

void TF_DigitacaoPedidoDetalheDistribuicaoFilho::B_AdicionaClick(QObject *)
{
    // Each delivery takes one numbered column of the distribution rows, so the list may not grow
    // past the number of columns. The check comes before append, as a refused row should not
    // appear in the grid.
    if (Q_Entregas->recordCount() >= OrderDistribution::Colunas)
        recusa(this, QStringLiteral("Atenção! É permitido gerar no máximo 50 entregas por pedido"));
    Q_Entregas->append();
}

// Fills in everything but the date, which the user has to enter. The new row gets the highest
// number in the list plus one: after 1, 2 and 3 it is 4, and in an empty list it is 1. A null
// number counts as 0. This number is provisional, since the reading after the post numbers the
// rows by date.
void TF_DigitacaoPedidoDetalheDistribuicaoFilho::Q_EntregasAfterInsert(Query &DataSet)
{
    int maior = 0;
    for (int linha = 0; linha < DataSet.recordCount(); ++linha) {
        const QVariant ordem = DataSet.valueAt(linha, DataSet.fieldByName(QStringLiteral("ORDEM_ENTREGA")).index());
        maior = qMax(maior, ordem.toInt());
    }
    // The key is drawn from the sequence as soon as the row is inserted, because the check for a
    // repeated date already needs it. A cancelled row leaves a gap in the sequence.
    DataSet.fieldByName(QStringLiteral("ID_PEDIDO_DISTR_REDE_ENTREGA"))
        .setAsFloat(ProximoSequencial(QStringLiteral("KOVRA_VEN.SQ_PEDIDO_DISTR_REDE_ENTREGA")));
    DataSet.fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setAsFloat(SequencialPedidoOrigem);
    DataSet.fieldByName(QStringLiteral("CODIGO_CLIENTE")).setAsFloat(CodigoClienteOrigem);
    DataSet.fieldByName(QStringLiteral("NOME_CLIENTE")).setAsString(NomeClienteOrigem);
    DataSet.fieldByName(QStringLiteral("ORDEM_ENTREGA")).setAsInteger(maior + 1);
}

void TF_DigitacaoPedidoDetalheDistribuicaoFilho::B_AlteraClick(QObject *)
{
    Q_Entregas->edit();
}

// Refuses a post without a date, with a date before the order's issue, or with a date the order
// already has. The issue date itself is accepted: for an order issued on the 10th, the 10th passes
// and the 9th does not.
void TF_DigitacaoPedidoDetalheDistribuicaoFilho::Q_EntregasBeforePost(Query &DataSet)
{
    const Field &data = DataSet.fieldByName(QStringLiteral("DATA_ENTREGA"));
    if (data.isNull())
        recusa(this, QStringLiteral("Atenção é obrigatório informar a Data de Entrega"));
    const QDate entrega = data.asDateTime().date();
    if (entrega < DataEmissaoPedidoOrigem)
        recusa(this, QStringLiteral("Atenção! A Data de Entrega ") + dia(entrega) + QStringLiteral(" não pode ser menor que a data de Emissão ")
               + dia(DataEmissaoPedidoOrigem) + QStringLiteral("."));
    // The database is asked rather than the list. The query uses the same connection, so it also
    // counts rows written in the open transaction and not yet committed. The row's own key is left
    // out, otherwise saving a row without changing its date would be refused as a repetition.
    Query repetida;
    repetida.setDatabase(&DataSet.database());
    repetida.sql().setText(QStringLiteral(
        "SELECT COUNT(*) QTDE FROM KOVRA_VEN.PEDIDO_DISTRIB_REDE_ENTREGA\n"
        " WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO AND TRUNC(DATA_ENTREGA) = :DATA_ENTREGA\n"
        "   AND ID_PEDIDO_DISTR_REDE_ENTREGA <> :ID_PEDIDO_DISTR_REDE_ENTREGA"));
    repetida.paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setAsFloat(SequencialPedidoOrigem);
    repetida.paramByName(QStringLiteral("DATA_ENTREGA")).setAsDate(entrega);
    repetida.paramByName(QStringLiteral("ID_PEDIDO_DISTR_REDE_ENTREGA"))
        .setAsFloat(DataSet.fieldByName(QStringLiteral("ID_PEDIDO_DISTR_REDE_ENTREGA")).asFloat());
    repetida.open();
    if (repetida.fieldByName(QStringLiteral("QTDE")).asInteger() > 0)
        recusa(this, QStringLiteral("Atenção! A Data de Entrega ") + dia(entrega)
               + QStringLiteral(" já foi cadastrada. Por favor verifique."));
}

// Sends the posted row to the database, still inside the transaction, so leaving without
// confirming takes it back.
void TF_DigitacaoPedidoDetalheDistribuicaoFilho::Q_EntregasAfterPost(Query &DataSet)
{
    DataSet.applyUpdates();
    DataSet.commitUpdates();
    // Numbered by date again, once the post (and the grid's edit that made
    // it) has returned.
    m_releitura = true;
    // Closing and opening the query here would pull the dataset away from the post still running,
    // so the reading waits in the event queue.
    QMetaObject::invokeMethod(this, [this] { guarded(this, [this] { releQuandoLivre(); }); }, Qt::QueuedConnection);
}

// Reads the list again only if a post asked for it and no row is being edited. When it gives up
// because of an edit, m_releitura stays true and the request is kept for the next post or cancel.
void TF_DigitacaoPedidoDetalheDistribuicaoFilho::releQuandoLivre()
{
    // A row added or changed meanwhile stays; its own post or cancel reads
    // the list again.
    if (!m_releitura || !Q_Entregas->isActive() || Q_Entregas->state() != DatasetState::Browse)
        return;
    m_releitura = false;
    reabre();
}

void TF_DigitacaoPedidoDetalheDistribuicaoFilho::B_ExcluiClick(QObject *)
{
    if (Q_Entregas->isEmpty())
        return;
    if (showMessage(QStringLiteral("Deseja excluir registro?"), QString(), MessageIcon::Confirmation, MessageButtons::YesNo, this)
        != ModalResult::Yes)
        return;
    // The deletion is written at once but stays within the transaction. Unlike a post, it comes
    // from this window's own button, so the list can be read again directly, which closes the gap
    // in the numbering.
    Q_Entregas->deleteRecord();
    Q_Entregas->applyUpdates();
    Q_Entregas->commitUpdates();
    reabre();
}

// Makes the dates permanent and resets the distribution to match them. The order of the steps
// matters: pending edit, question, commit, new reading, then the columns.
void TF_DigitacaoPedidoDetalheDistribuicaoFilho::B_ConfirmaClick(QObject *)
{
    // Posts a row still being edited, so it goes through the same checks as any other; a refused
    // date ends the confirmation before anything is committed.
    Q_Entregas->checkBrowseMode();
    if (PossuiDistribuicao
        && showMessage(QStringLiteral("O Pedido já possui quantidades distribução para algumas datas de entregas. Deseja "
                                      "prosseguir? \r\nEste processo irá limpar as quantidades anteriores."),
                       QString(), MessageIcon::Confirmation, MessageButtons::YesNo, this)
               != ModalResult::Yes) {
        // Answering no gives up the whole showing: the dates entered are rolled back as well, not
        // just the clearing of the quantities.
        desfazTransacao();
        close();
        return;
    }
    Database &db = Q_Entregas->database();
    // Committed before the columns are touched, because each block below ends with its own COMMIT.
    // With the flag cleared, a later desfazTransacao has nothing to roll back.
    if (m_transacao) {
        m_transacao = false;
        if (db.inTransaction())
            db.commit();
    }
    // The loop below gives out the columns in the order of the list, so the numbering has to be up
    // to date, including a row posted a moment ago whose queued reading has not run yet.
    reabre();
    Query coluna;
    coluna.setDatabase(&db);
    // The common end of each block: it reaches the distribution rows of all items of the order and
    // commits. Every column is therefore permanent by itself, and an error halfway leaves the
    // earlier columns changed.
    const QString linhas = QStringLiteral(
        " WHERE SEQUENCIAL_ITEM_PEDIDO IN (SELECT SEQUENCIAL_ITEM_PEDIDO FROM KOVRA_VEN.ITEM_PEDIDO "
        "WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO);\n  COMMIT;\nEND;");
    int k = 1;
    // The first delivery takes column 1, the second column 2 and so on. With three deliveries,
    // CODIGO_CLIENTE_1 to CODIGO_CLIENTE_3 receive the origin client and their quantities are
    // emptied. The number is put into the column name as text, since a parameter cannot stand for
    // a column.
    for (Q_Entregas->first(); !Q_Entregas->eof() && k <= OrderDistribution::Colunas; Q_Entregas->next(), ++k) {
        coluna.sql().setText(
            QStringLiteral("BEGIN\n  UPDATE KOVRA_VEN.PEDIDO_DISTRIBUICAO_REDE SET CODIGO_CLIENTE_%1 = :CODIGO_CLIENTE, QUANTIDADE_%1 = NULL\n")
                .arg(k)
            + linhas);
        coluna.paramByName(QStringLiteral("CODIGO_CLIENTE")).setAsFloat(CodigoClienteOrigem);
        coluna.paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setAsFloat(SequencialPedidoOrigem);
        coluna.execSql();
    }
    // Goes on from where the first loop stopped, column 4 in that example, and empties client and
    // quantity, so columns left from a longer list do not survive.
    for (; k <= OrderDistribution::Colunas; ++k) {
        coluna.sql().setText(
            QStringLiteral("BEGIN\n  UPDATE KOVRA_VEN.PEDIDO_DISTRIBUICAO_REDE SET CODIGO_CLIENTE_%1 = NULL, QUANTIDADE_%1 = NULL\n")
                .arg(k)
            + linhas);
        coluna.paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setAsFloat(SequencialPedidoOrigem);
        coluna.execSql();
    }
    close();
}

// The rollback comes before the base class closes the window, so leaving by this button drops
// every date entered since the showing.
void TF_DigitacaoPedidoDetalheDistribuicaoFilho::B_SairClick(QObject *Sender)
{
    desfazTransacao();
    TF_Single_Form5::B_SairClick(Sender);
}
