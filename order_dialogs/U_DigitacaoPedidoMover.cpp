/*
 * Moves the order selected in the order list to another company, or undoes such a move, after the
 * user confirms. The flag vDesfazer picks the direction: it decides how FormShow fills the
 * destination combo and which of Move or Desfaz the confirm button runs. Both directions read the
 * order from the header query of CurrentOrderList, so that query must be open on the right row
 * while the dialog is in use. A move is one server block that commits itself, while an undo is a
 * series of statements inside a client transaction.
 */
#include "U_DigitacaoPedidoMover.h"

#include "orders/OrderSeams.h"
#include "platform/core/Decimal.h"
#include "platform/core/Errors.h"
#include "platform/core/Format.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/HandlerGuard.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/ToolBar.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>

TF_DigitacaoPedidoMover *F_DigitacaoPedidoMover = nullptr;

namespace {

QString campo(Query &q, const char *nome)
{
    return q.fieldByName(QLatin1String(nome)).asString();
}

// Runs one statement on a fresh Query, binding just the parameters its text contains. The
// findParam tests let statements with different placeholders share this helper: a value whose
// placeholder is absent is ignored. The order number arrives as text and is bound as a number, and
// text that does not parse becomes 0.
void executa(Database &db, const QString &sql, qint64 sequencialPedido, const QVariant &empresa = {},
             const QString &numero = {}, const QString &situacao = {})
{
    Query q;
    q.setDatabase(&db);
    q.sql().setText(sql);
    if (q.params().findParam(QStringLiteral("SEQUENCIAL_PEDIDO")))
        q.paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setValue(sequencialPedido);
    if (q.params().findParam(QStringLiteral("CODIGO_EMPRESA")))
        q.paramByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(empresa.toDouble());
    if (q.params().findParam(QStringLiteral("NUMERO_PEDIDO")))
        q.paramByName(QStringLiteral("NUMERO_PEDIDO")).setAsFloat(numero.toDouble());
    if (q.params().findParam(QStringLiteral("SITUACAO")))
        q.paramByName(QStringLiteral("SITUACAO")).setAsString(situacao);
    q.execSql();
}

} // namespace

TF_DigitacaoPedidoMover::TF_DigitacaoPedidoMover(QObject *owner) : TF_Single_Form5(owner)
{
    setObjectName(QStringLiteral("F_DigitacaoPedidoMover"));
    setWindowTitle(QStringLiteral("Mover Pedido"));
    resize(520, 300);

    B_Confirmar = new SpeedButton(QStringLiteral("B_Confirmar"), QStringLiteral("&Confirmar"),
                                  QStringLiteral("Confirmar"), this);
    ToolBar1->addControl(B_Confirmar);

    Q_Empresa = new Query(QStringLiteral("Data_Base"), this);
    Q_Empresa->setObjectName(QStringLiteral("Q_Empresa"));
    // The order's own company is left out, as an order cannot move to where it already is. ORDER
    // BY 2 sorts by the built label, which starts with the zero-padded code, so company 5, shown
    // as "( 05) ...", comes before company 12.
    Q_Empresa->sql().setText(QStringLiteral(
        "SELECT CODIGO_EMPRESA, '(' || TO_CHAR(CODIGO_EMPRESA, '09') || ') ' || RAZAO_SOCIAL RAZAO_SOCIAL\n"
        "  FROM KOVRA_FIS.EMPRESA\n"
        " WHERE CODIGO_EMPRESA IN (SELECT CODIGO_EMPRESA FROM KOVRA.EMPRESAS_PERMITIDAS)\n"
        "   AND CODIGO_EMPRESA <> :CODIGO_EMPRESA_ORIGEM\n"
        " ORDER BY 2"));
    DS_Empresa = new DataSource(Q_Empresa, this);

    auto *grupo = new QGroupBox(QStringLiteral("Pedido Origem"), this);
    auto *linhas = new QFormLayout(grupo);
    auto rotulo = [this, linhas](const char *nome, const QString &texto) {
        auto *l = new QLabel(this);
        l->setObjectName(QLatin1String(nome));
        linhas->addRow(texto, l);
        return l;
    };
    lblEmpresa = rotulo("lblEmpresa", QStringLiteral("Empresa"));
    lblPedido = rotulo("lblPedido", QStringLiteral("Pedido"));
    lblAgente = rotulo("lblAgente", QStringLiteral("Agente"));
    lblCliente = rotulo("lblCliente", QStringLiteral("Cliente"));
    lblCategoria = rotulo("lblCategoria", QStringLiteral("Categoria"));
    lblTotalPedido = rotulo("lblTotalPedido", QStringLiteral("Total Pedido"));
    formLayout()->addWidget(grupo);

    ComboEmpresa = new DBLookupComboBox(this);
    ComboEmpresa->setObjectName(QStringLiteral("ComboEmpresa"));
    ComboEmpresa->setListSource(DS_Empresa);
    ComboEmpresa->setKeyField(QStringLiteral("CODIGO_EMPRESA"));
    ComboEmpresa->setListField(QStringLiteral("RAZAO_SOCIAL"));
    ComboEmpresa->setDropDownRows(5);
    auto *destino = new QFormLayout;
    destino->addRow(QStringLiteral("Empresa Destino"), ComboEmpresa);
    formLayout()->addLayout(destino);
    formLayout()->addStretch(1);

    connectGuarded(B_Confirmar, &QAbstractButton::clicked, this, [this] { B_ConfirmarClick(B_Confirmar); });
}

void TF_DigitacaoPedidoMover::FormCreate(QObject *Sender)
{
    TF_Single_Form5::FormCreate(Sender);
    // Move is the default mode. A caller that wants the undo has to set the flag after this has
    // run and before FormShow, which reads it.
    vDesfazer = false;
}

void TF_DigitacaoPedidoMover::FormShow(QObject *Sender)
{
    TF_Single_Form5::FormShow(Sender);
    // A separator, "&Confirmar", then the exit button.
    QWidget *separador = ToolBar1->createDivider(QStringLiteral("ToolButton1"));
    ToolBar1->insertControl(0, separador);
    ToolBar1->insertControl(1, B_Confirmar);
    ToolBar1->insertControl(2, B_Sair);
    MostraDadosPedido();
    Query &pedido = CurrentOrderList::current().header();
    // Closed first so that each showing runs the query again with the company of the order now
    // selected, not that of an earlier one.
    Q_Empresa->close();
    Q_Empresa->paramByName(QStringLiteral("CODIGO_EMPRESA_ORIGEM"))
        .setAsFloat(pedido.fieldByName(QStringLiteral("CODIGO_EMPRESA")).asFloat());
    Q_Empresa->open();
    const Field &movido = pedido.fieldByName(QStringLiteral("CODIGO_EMPRESA_MOVIDO"));
    // An undo has just one possible target, the company recorded in the order, so it is preset and
    // locked. Both conditions must hold; otherwise the first company in the list is proposed and
    // the user may change it.
    if (vDesfazer && !movido.isNull()) {
        ComboEmpresa->setKeyValue(movido.value());
        ComboEmpresa->setEnabled(false);
    } else {
        Q_Empresa->first();
        // With no company to offer, the combo gets a null key instead of a read from an empty
        // result.
        ComboEmpresa->setKeyValue(Q_Empresa->isEmpty() ? QVariant() : Q_Empresa->fieldByName(QStringLiteral("CODIGO_EMPRESA")).value());
        ComboEmpresa->setEnabled(true);
    }
}

// Fills the labels from the current header row. The company name is the exception: it comes from
// the list's separate company query.
void TF_DigitacaoPedidoMover::MostraDadosPedido()
{
    OrderListSeam &lista = CurrentOrderList::current();
    Query &p = lista.header();
    lblEmpresa->setText(campo(p, "CODIGO_EMPRESA") + QStringLiteral(" - ")
                        + lista.company().fieldByName(QStringLiteral("RAZAO_SOCIAL")).asString());
    lblPedido->setText(campo(p, "NUMERO_PEDIDO"));
    lblAgente->setText(campo(p, "CODIGO_ENTIDADE_REPRESENTANTE") + QStringLiteral(" - ")
                       + campo(p, "NOME_FANTASIA_REPRESENTANTE"));
    lblCliente->setText(campo(p, "CODIGO_ENTIDADE_CLIENTE") + QStringLiteral(" - ") + campo(p, "NOME_FANTASIA_CLIENTE"));
    lblCategoria->setText(campo(p, "SEQUENCIAL_CATEGORIA_PEDIDO") + QStringLiteral(" - ") + campo(p, "DESCRICAO_CATEGORIA"));
    // Money as the order list shows it.
    const Field &total = p.fieldByName(QStringLiteral("VALOR_TOTAL_GRID"));
    // Numeric totals get the two-decimal mask; a total of another type is shown as the text it
    // already holds.
    lblTotalPedido->setText(total.dataType() == FieldType::Float || total.dataType() == FieldType::Integer
                                ? formatDecimal(QStringLiteral(",0.00"), total.asDecimal())
                                : total.asString());
}

void TF_DigitacaoPedidoMover::B_ConfirmarClick(QObject *)
{
    if (vDesfazer)
        Desfaz();
    else
        Move();
}

// Any answer but Yes returns with nothing changed and the dialog still open.
void TF_DigitacaoPedidoMover::Move()
{
    Query &p = CurrentOrderList::current().header();
    const QString destino = ComboEmpresa->keyValue().toString();
    if (showMessage(QStringLiteral("O Pedido ") + campo(p, "NUMERO_PEDIDO") + QStringLiteral(" será cancelado na Empresa ")
                        + campo(p, "CODIGO_EMPRESA") + QStringLiteral(" e será movido para a Empresa ") + destino
                        + QStringLiteral(". Confirma a operação?"),
                    QString(), MessageIcon::Confirmation, MessageButtons::YesNo)
        != ModalResult::Yes)
        return;
    Query bloco;
    bloco.setDatabase(&Q_Empresa->database());
    // The COMMIT is part of the block, so nothing on the client can roll the move back once this
    // has run. An exception from execSql skips close() and leaves the dialog open.
    bloco.sql().setText(QStringLiteral(
        " BEGIN \n"
        "   KOVRA_VEN.PKG_PEDIDO.MOVER_PEDIDO_EMPRESA(:SEQUENCIAL_PEDIDO_ORIGEM, :CODIGO_EMPRESA_DESTINO); \n"
        "   COMMIT;  \n"
        " END;       "));
    bloco.paramByName(QStringLiteral("SEQUENCIAL_PEDIDO_ORIGEM"))
        .setAsFloat(p.fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).asFloat());
    bloco.paramByName(QStringLiteral("CODIGO_EMPRESA_DESTINO")).setAsFloat(ComboEmpresa->keyValue().toDouble());
    bloco.execSql();
    close();
}

// Here the header row is the copy made in the destination company. Say it has key 500 and number
// 77 in company 2, with CODIGO_EMPRESA_MOVIDO 1: the rows keyed 500 are deleted, then order 77 of
// company 1 gets its former status back.
void TF_DigitacaoPedidoMover::Desfaz()
{
    Query &p = CurrentOrderList::current().header();
    const QString numero = campo(p, "NUMERO_PEDIDO");
    if (showMessage(QStringLiteral("O Pedido ") + numero + QStringLiteral(" será excluído na Empresa ")
                        + campo(p, "CODIGO_EMPRESA") + QStringLiteral(" e será reativado para a Empresa ")
                        + ComboEmpresa->keyValue().toString() + QStringLiteral(". Confirma a operação?"),
                    QString(), MessageIcon::Confirmation, MessageButtons::YesNo)
        != ModalResult::Yes)
        return;
    // An order already on a load is refused before the transaction starts, so the Abort thrown
    // here has nothing to roll back.
    if (p.fieldByName(QStringLiteral("SEQUENCIAL_ROMANEIO")).asFloat() > 0) {
        showMessage(QStringLiteral("Atenção! O pedido ") + numero + QStringLiteral(" está adicionado ao Romaneio ")
                        + campo(p, "SEQUENCIAL_ROMANEIO")
                        + QStringLiteral(". Para que seja possível desfazer a transferência de empresa, remova o pedido da carga."),
                    QString(), MessageIcon::Warning);
        throw Abort();
    }
    Database &db = Q_Empresa->database();
    const qint64 copia = p.fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).value().toLongLong();
    try {
        // A transaction that is already open is joined, not nested, so the commit or rollback
        // below also settles whatever was done in it earlier.
        if (!db.inTransaction())
            db.startTransaction();
        // The rows that refer to the order go before the order itself; the reverse order would
        // orphan them or be refused by a foreign key.
        executa(db, QStringLiteral("DELETE FROM KOVRA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"), copia);
        executa(db, QStringLiteral("DELETE FROM KOVRA_VEN.PEDIDO_INTEGRACAO WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"), copia);
        executa(db,
                QStringLiteral("DELETE FROM KOVRA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO "
                               "AND CODIGO_EMPRESA = :CODIGO_EMPRESA"),
                copia, p.fieldByName(QStringLiteral("CODIGO_EMPRESA")).value());
        // The original is found by company and order number, since its own key is not at hand. The
        // copy's key is passed only because executa requires it; this text has no placeholder for
        // it. The status comes from SITUACAO_MOVIDO, and the cancellation date and reason are
        // cleared with it.
        executa(db,
                QStringLiteral("UPDATE KOVRA_VEN.PEDIDO SET SITUACAO = :SITUACAO, DATA_CANCELAMENTO = NULL, "
                               "SEQUENCIAL_MOTIVO_CANCELAMENTO = NULL\n"
                               " WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA AND NUMERO_PEDIDO = :NUMERO_PEDIDO"),
                copia, p.fieldByName(QStringLiteral("CODIGO_EMPRESA_MOVIDO")).value(), numero, campo(p, "SITUACAO_MOVIDO"));
        close();
        if (db.inTransaction())
            db.commit();
    } catch (const Abort &) {
        // An Abort is rolled back and passed on without a message, whereas other errors are
        // reported and end here. The inTransaction test covers a failure that came before the
        // transaction began or after it ended.
        if (db.inTransaction())
            db.rollback();
        throw;
    } catch (const std::exception &e) {
        // Rolling back before the message keeps the transaction from holding its locks while the
        // user reads it.
        if (db.inTransaction())
            db.rollback();
        showMessage(QString::fromUtf8(e.what()), QString(), MessageIcon::Error);
    }
}
