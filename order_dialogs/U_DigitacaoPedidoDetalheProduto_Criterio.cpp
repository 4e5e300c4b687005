// The shipping criteria of an item: date windows or lots with a quantity,
// entered in the criterion sub-dialog and kept in KOVRA_VEN.CRITERIO_EXPEDICAO.
// For a unit item the criteria may not add up to more units than the item
// orders (a composed product counts the units it is made of).

#include "U_DigitacaoPedidoDetalheProduto.h"

#include "ItemDialogSql.h"
#include "U_DigitacaoPedidoDetalheProdutoCriterioExpedicao.h"

#include "framework/FuncoesBanco.h"
#include "orders/OrderSeams.h"
#include "platform/core/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DataGridColumn.h"
#include "platform/ui/DBCheckBox.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBText.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SpeedButton.h"

#include <QRadioButton>

namespace {

// A null field counts as zero, which lets the sums and comparisons below do without null checks of
// their own.
Decimal valorDecimal(const Field &field)
{
    return field.isNull() ? Decimal() : field.asDecimal();
}

} // namespace

// A number as the plain default number format writes it: decimal comma, no
// thousands separators, no trailing zeros.
QString textoNumero(const Decimal &value)
{
    // Zeros are stripped only after a decimal point, so 12.500 becomes 12,5 and 100.00 becomes
    // 100, while a plain 100 keeps its zeros.
    QString text = value.toString();
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text;
}

// Reloads the criteria for the item's present key. It is called again after the item is saved and
// after rows are added or deleted, so that the grid shows what the database holds.
void TF_DigitacaoPedidoDetalheProduto::AbreCriterios()
{
    Q_CriterioExpedicao->close();
    Q_CriterioExpedicao->paramByName(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"))
        .setValue(item().fieldByName(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO")).value());
    Q_CriterioExpedicao->open();
    // The four handlers are installed together on the first call, and onNewRecord being set stands
    // for all of them. A handler added to this block needs no test of its own.
    if (!Q_CriterioExpedicao->onNewRecord) {
        // The item is read when the row is inserted, so the handler stays right after the dialog
        // has moved to another item.
        Q_CriterioExpedicao->onNewRecord = [this](Query &q) {
            q.fieldByName(QStringLiteral("ID_CRITERIO_EXPEDICAO"))
                .setValue(qint64(ProximoSequencial(QStringLiteral("Kovra_Ven.SQ_Criterio_Expedicao"))));
            q.fieldByName(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"))
                .setValue(item().fieldByName(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO")).value());
        };
        // Completes the row from the radio buttons and then checks its quantity. It runs on each
        // post of this query, whoever starts it, so the limit does not depend on the sub-dialog's
        // own checks.
        Q_CriterioExpedicao->beforePost = [this](Query &q) {
            q.fieldByName(QStringLiteral("USUARIO_CRIACAO")).setValue(UsuarioBanco());
            const bool producao = RBDataProducao->isChecked();
            const bool validade = RbDataValidade->isChecked();
            // The values of the kind not in use are cleared, so a stored row holds either a date
            // window or a lot number. This also removes leftovers typed before the kind was
            // settled.
            if (producao || validade) {
                q.fieldByName(QStringLiteral("NUMERO_LOTE")).clear();
            } else {
                q.fieldByName(QStringLiteral("DATA_INICIAL")).clear();
                q.fieldByName(QStringLiteral("DATA_FINAL")).clear();
            }
            // P stands for the production date button, V for the validity date button and L for
            // neither. ConfiguraRadiosCriterio reads the same letters back.
            q.fieldByName(QStringLiteral("CRITERIO"))
                .setValue(producao ? QStringLiteral("P") : validade ? QStringLiteral("V") : QStringLiteral("L"));
            // Items not measured in units have no limit, and quantidade_pedido is zero for them,
            // so the comparison below must not be reached.
            if (item().fieldByName(QStringLiteral("TIPO_UNIDADE_MEDIDA")).asString() != QLatin1String("U"))
                return;
            // The sum comes from the table and not from the open query, so on a change it still
            // contains the old quantity of the row being posted.
            const Decimal gravados =
                ItemDialogSql({QStringLiteral("SELECT NVL(SUM(QUANTIDADE),0) FROM KOVRA_VEN.CRITERIO_EXPEDICAO"),
                               QStringLiteral(" WHERE SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO")})
                    .bind(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"), item().fieldByName(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO")).value())
                    .decimal();
            const Decimal nova = valorDecimal(q.fieldByName(QStringLiteral("QUANTIDADE")));
            // On a change the old quantity is taken out before the new one goes in. With 100
            // ordered and 60 and 30 saved, raising 30 to 40 gives 90 - 30 + 40 = 100 and passes,
            // while 41 gives 101 and is refused. An added row is simply put on top: 90 + 10
            // passes.
            const Decimal total = situacao_alteracao == 1 ? gravados - peso_anterior + nova : gravados + nova;
            if (total > quantidade_pedido) {
                // The criterion is saved from its sub-dialog: the refusal is its own.
                QWidget *owner = F_DigitacaoPedidoDetalheProdutoCriterioExpedicao
                                         && F_DigitacaoPedidoDetalheProdutoCriterioExpedicao->isVisible()
                                     ? static_cast<QWidget *>(F_DigitacaoPedidoDetalheProdutoCriterioExpedicao)
                                     : this;
                showMessage(QString::fromUtf8("Quantidade do critério(") + textoNumero(total)
                                + QString::fromUtf8(") deve ser menor ou igual a quantidade do Pedido(")
                                + textoNumero(quantidade_pedido) + QStringLiteral(")!!") + QStringLiteral("\r\r")
                                + QString::fromUtf8("Obs: Aqui é considerado a quantidade da composição do produto."),
                            QString(), MessageIcon::Warning, MessageButtons::Ok, owner);
                abortAction();
            }
        };
        // The first row saved locks the choice between the kinds and deleting the last one frees
        // it, so the buttons are set again after both events.
        Q_CriterioExpedicao->afterPost = [this](Query &) { ConfiguraRadiosCriterio(); };
        Q_CriterioExpedicao->afterDelete = [this](Query &) { ConfiguraRadiosCriterio(); };
    }
}

// Brings the radio buttons and the grid's date columns in line with the loaded criteria. The
// buttons decide which kind beforePost writes and which panel the sub-dialog shows, so locking
// them while rows exist keeps the user from mixing kinds within one item.
void TF_DigitacaoPedidoDetalheProduto::ConfiguraRadiosCriterio()
{
    if (Q_CriterioExpedicao->isActive() && !Q_CriterioExpedicao->isEmpty()) {
        RBDataProducao->setEnabled(false);
        RbDataValidade->setEnabled(false);
        // The current row speaks for the whole set.
        const QString criterio = Q_CriterioExpedicao->fieldByName(QStringLiteral("CRITERIO")).asString();
        RBDataProducao->setChecked(criterio == QLatin1String("P"));
        RbDataValidade->setChecked(criterio == QLatin1String("V"));
    } else {
        // Without rows the buttons are released but keep their last choice, which then applies to
        // the next criterion.
        RBDataProducao->setEnabled(true);
        RbDataValidade->setEnabled(true);
    }
    const bool porData = RBDataProducao->isChecked() || RbDataValidade->isChecked();
    // A column absent from the grid is skipped.
    for (const char *coluna : {"DATA_INICIAL", "DATA_FINAL"})
        if (DataGridColumn *c = DBGrid1->columnByFieldName(QString::fromLatin1(coluna)))
            c->setVisible(porData);
}

// Gives the limit that beforePost compares with, in single units. Callers store it in
// quantidade_pedido before opening the sub-dialog, because the handler does not work it out
// itself.
Decimal TF_DigitacaoPedidoDetalheProduto::QuantidadePedidoCriterio()
{
    Query &linha = item();
    if (linha.fieldByName(QStringLiteral("TIPO_UNIDADE_MEDIDA")).asString() != QLatin1String("U"))
        return Decimal();
    const Decimal quantidade = valorDecimal(linha.fieldByName(QStringLiteral("QUANTIDADE")));
    ItemDialogSql composicao({QStringLiteral("SELECT COUNT(*), NVL(SUM(QUANTIDADE),0) FROM KOVRA_VEN.COMPOSICAO"),
                              QStringLiteral(" WHERE SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO")});
    Query &rows = composicao.bind(QStringLiteral("SEQUENCIAL_PRODUTO"), linha.fieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).value())
                      .open();
    // The row count tells a product without composition from one whose quantities add up to zero.
    // With no components the ordered quantity is the limit; otherwise it is multiplied, so 10
    // ordered of a product made of 3 + 2 units allow 50.
    if (rows.field(0).asDecimal().isZero())
        return quantidade;
    return quantidade * rows.field(1).asDecimal();
}

// Runs Grava on an item under edit and puts the item back into edit, so the user can go on
// changing it after the sub-dialog closes. An item that is only being viewed is left alone.
void TF_DigitacaoPedidoDetalheProduto::gravaItemAntes()
{
    Query &linha = item();
    if (linha.state() == DatasetState::Edit || linha.state() == DatasetState::Insert) {
        Grava();
        linha.edit();
    }
}

void TF_DigitacaoPedidoDetalheProduto::b_adicionaClick(QObject *)
{
    // A null or zero campaign lets the user go on; other values mean that the criteria are not
    // entered by hand.
    if (valorDecimal(item().fieldByName(QStringLiteral("ID_CAMPANHA_FIFO"))) != Decimal()) {
        showMessage(QString::fromUtf8("Para a campanha FIFO o critério de Expedição será incluido automaticamente!"), QString(),
                    MessageIcon::Warning);
        return;
    }
    // createForm is handed the global pointer, which beforePost later reads to choose the parent
    // of its message.
    FormPtr<TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao> dialogo(
        createForm(this, F_DigitacaoPedidoDetalheProdutoCriterioExpedicao));
    dialogo->bindTo(*this);
    // The order matters: the item is saved first, the criteria are then loaded by its key, and the
    // mode and limit are set before NovoRegistro, since beforePost uses both during the post.
    gravaItemAntes();
    AbreCriterios();
    // Zero makes beforePost add the new quantity to the saved sum without subtracting an old one.
    situacao_alteracao = 0;
    quantidade_pedido = QuantidadePedidoCriterio();
    dialogo->NovoRegistro(*Q_CriterioExpedicao);
    // Reloads the set after the sub-dialog, whether or not a row was saved, before the buttons are
    // derived from it.
    AbreCriterios();
    ConfiguraRadiosCriterio();
}

void TF_DigitacaoPedidoDetalheProduto::b_alteraClick(QObject *)
{
    if (!Q_CriterioExpedicao->isActive() || Q_CriterioExpedicao->isEmpty())
        return;
    // Rows marked AUTOMATICO = 1 are closed to change and deletion; null counts as zero and leaves
    // the row editable.
    if (valorDecimal(Q_CriterioExpedicao->fieldByName(QStringLiteral("AUTOMATICO"))) == Decimal(1)) {
        showMessage(QString::fromUtf8("Critério de Expedição incluido automaticamente, não será possível Alterar !"), QString(),
                    MessageIcon::Warning);
        return;
    }
    FormPtr<TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao> dialogo(
        createForm(this, F_DigitacaoPedidoDetalheProdutoCriterioExpedicao));
    dialogo->bindTo(*this);
    // Saving the item may move or reload the criteria, so the chosen row is remembered and looked
    // for again. This has to happen before its quantity is read and before AlteraRegistro opens
    // the current row.
    const Bookmark atual = Q_CriterioExpedicao->bookmark();
    gravaItemAntes();
    if (Q_CriterioExpedicao->bookmarkValid(atual))
        Q_CriterioExpedicao->gotoBookmark(atual);
    // Read before the user edits the row, since this is the amount beforePost subtracts from the
    // saved sum. It is rounded to whole units with halves going to the even number: 2.5 becomes 2
    // and 3.5 becomes 4.
    peso_anterior = valorDecimal(Q_CriterioExpedicao->fieldByName(QStringLiteral("QUANTIDADE"))).rounded(0, Decimal::Rounding::HalfEven);
    situacao_alteracao = 1;
    quantidade_pedido = QuantidadePedidoCriterio();
    dialogo->AlteraRegistro(*Q_CriterioExpedicao);
}

void TF_DigitacaoPedidoDetalheProduto::B_ExcluiCriterioClick(QObject *)
{
    if (!Q_CriterioExpedicao->isActive() || Q_CriterioExpedicao->isEmpty())
        return;
    if (valorDecimal(Q_CriterioExpedicao->fieldByName(QStringLiteral("AUTOMATICO"))) == Decimal(1)) {
        showMessage(QString::fromUtf8("Critério de Expedição incluido automaticamente, não será possível Excluir !"), QString(),
                    MessageIcon::Warning);
        return;
    }
    FormPtr<TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao> dialogo(
        createForm(this, F_DigitacaoPedidoDetalheProdutoCriterioExpedicao));
    dialogo->bindTo(*this);
    // If the deletion throws, the criteria and buttons are refreshed all the same, so the screen
    // matches the table, and the exception then goes on to the caller.
    try {
        dialogo->ExcluiRegistro(*Q_CriterioExpedicao, true);
    } catch (...) {
        AbreCriterios();
        ConfiguraRadiosCriterio();
        throw;
    }
    AbreCriterios();
    ConfiguraRadiosCriterio();
}

// ---- Lookups of the criterion tabs ------------------------------------------

namespace {

// Calling this before a write keeps an inserted row in insert state and opens a viewed one for
// editing. emEdicao only asks, for handlers that must not start an edit by themselves.
void editaSePreciso(Query &q)
{
    if (q.state() != DatasetState::Edit && q.state() != DatasetState::Insert)
        q.edit();
}

bool emEdicao(const Query &q)
{
    return q.state() == DatasetState::Edit || q.state() == DatasetState::Insert;
}

// The conversion units of the material of the product :CODIGO_PRODUTO.
const QStringList unidadesConversao{
    QStringLiteral("  FROM KOVRA_MAT.UNIDADE_MEDIDA U"),
    QStringLiteral(" WHERE U.CODIGO_UNIDADE_MEDIDA IN (SELECT C.UNIDADE_MEDIDA_CONVERSAO FROM KOVRA_MAT.CONVERSAO_UNIDADE C"),
    QStringLiteral("          JOIN KOVRA_VEN.PRODUTO P ON P.CODIGO_MATERIAL = C.CODIGO_MATERIAL"),
    QStringLiteral("         WHERE P.CODIGO_PRODUTO = :CODIGO_PRODUTO)")};

} // namespace

// Runs a lookup and writes the chosen value to a column of the item. It returns true only when
// something was written, so callers run the edit's exit handler just then to fill the description.
bool TF_DigitacaoPedidoDetalheProduto::escolhe(const ItemLookup &pesquisa, const char *coluna, QWidget *edit)
{
    // Focus is moved only to a control that can take it; the lookup runs in either case.
    if (edit && edit->isEnabled() && edit->isVisible())
        setActiveControl(edit);
    const QVariant escolhido = pesquisa.run();
    if (escolhido.isNull())
        return false;
    editaSePreciso(item());
    item().fieldByName(QString::fromLatin1(coluna)).setValue(escolhido);
    return true;
}

void TF_DigitacaoPedidoDetalheProduto::b_OrdemVendaClick(QObject *)
{
    ItemLookup pesquisa;
    // Only sales orders that contain the item's product are offered.
    pesquisa.lines = {QStringLiteral("SELECT O.ID_ORDEM_VENDA \"Código\", O.DESCRICAO \"Descrição\""),
                      QStringLiteral("  FROM KOVRA_VEN.ORDEM_VENDA O"),
                      QStringLiteral(" WHERE EXISTS (SELECT 1 FROM KOVRA_VEN.ORDEM_VENDA_ITEM OI"),
                      QStringLiteral("                WHERE OI.ID_ORDEM_VENDA = O.ID_ORDEM_VENDA"),
                      QStringLiteral("                  AND OI.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO)")};
    pesquisa.values = {{QStringLiteral("SEQUENCIAL_PRODUTO"), sequencial_produto}};
    if (escolhe(pesquisa, "ID_ORDEM_VENDA", DBEdit9))
        DBEdit9Exit(b_OrdemVenda);
}

void TF_DigitacaoPedidoDetalheProduto::DBEdit9Exit(QObject *)
{
    Query &linha = item();
    // Leaving the edit while the item is merely viewed changes nothing. The lookup button gets
    // past this test because escolhe has already put the item into edit.
    if (!emEdicao(linha))
        return;
    linha.fieldByName(QStringLiteral("DESC_ORDEM_VENDA"))
        .setValue(BuscaValor(QStringLiteral("KOVRA_VEN.ORDEM_VENDA"), QStringLiteral("DESCRICAO"),
                             QStringLiteral("ID_ORDEM_VENDA"), QString(),
                             linha.fieldByName(QStringLiteral("ID_ORDEM_VENDA")).value()));
}

void TF_DigitacaoPedidoDetalheProduto::DBCheckBox2Click(QObject *)
{
    // An item with a nonzero EXPEDIDO keeps its sales order and the state of the controls.
    if (valorDecimal(item().fieldByName(QStringLiteral("EXPEDIDO"))) != Decimal())
        return;
    const bool desativada = DBCheckBox2->isChecked();
    DBEdit9->setEnabled(!desativada);
    DBText9->setEnabled(!desativada);
    b_OrdemVenda->setEnabled(!desativada);
    Query &linha = item();
    // Checking the box drops the sales order from an item under edit. Unchecking enables the
    // controls again but does not bring the cleared number back.
    if (desativada && emEdicao(linha)) {
        linha.fieldByName(QStringLiteral("ID_ORDEM_VENDA")).clear();
        linha.fieldByName(QStringLiteral("DESC_ORDEM_VENDA")).clear();
    }
}

void TF_DigitacaoPedidoDetalheProduto::btnDestinoAbateClick(QObject *)
{
    ItemLookup pesquisa;
    // A destination whose ATIVO is null counts as active. The exit handler applies the same
    // filter, so what is listed here is accepted there.
    pesquisa.lines = {QStringLiteral("SELECT D.ID_DESTINO_ABATE \"Código\", D.DESCRICAO \"Descrição\", D.SIGLA \"Sigla\""),
                      QStringLiteral("  FROM KOVRA_PEC.DESTINO_ABATE D WHERE NVL(D.ATIVO,1) = 1")};
    if (escolhe(pesquisa, "ID_DESTINO_ABATE", dbedtDestinoAbate))
        dbedtDestinoAbateExit(btnDestinoAbate);
}

void TF_DigitacaoPedidoDetalheProduto::dbedtDestinoAbateExit(QObject *)
{
    Query &linha = item();
    Field &destino = linha.fieldByName(QStringLiteral("ID_DESTINO_ABATE"));
    Field &descricao = linha.fieldByName(QStringLiteral("DESCRICAO_DESTINO_ABATE"));
    if (destino.isNull()) {
        // The description is cleared only when there is one, so passing through an empty field
        // does not put the item into edit.
        if (!descricao.isNull()) {
            editaSePreciso(linha);
            descricao.clear();
        }
        return;
    }
    const QVariant achado = BuscaValor(QStringLiteral("kovra_pec.destino_abate"), QStringLiteral("descricao"),
                                       QStringLiteral("id_destino_abate"), QStringLiteral("NVL(ATIVO,1) = 1 "), destino.value());
    editaSePreciso(linha);
    if (achado.isNull()) {
        showMessage(QString::fromUtf8("Destino Abate não cadastrado ou inativo!"), QString(), MessageIcon::Warning);
        // The rejected code is removed before the abort, so it does not stay in the row; the write
        // of the description below is not reached.
        destino.clear();
        abortAction();
    }
    descricao.setValue(achado);
}

void TF_DigitacaoPedidoDetalheProduto::b_DescFaturamentoClick(QObject *)
{
    ItemLookup pesquisa;
    pesquisa.lines = {QStringLiteral("SELECT P.DESCRICAO \"Descrição\", P.CODIGO_PRODUTO \"Cod. Produto\""),
                      QStringLiteral("  FROM KOVRA_VEN.PRODUTO P")};
    // The description comes first in this list, so the code to be stored is the second column,
    // counted from 1.
    pesquisa.resultField = 2;
    pesquisa.orderField = QStringLiteral("Descrição");
    if (escolhe(pesquisa, "CODIGO_PRODUTO_FATURAMENTO", DBEdit4))
        DBEdit4Exit(b_DescFaturamento);
}

void TF_DigitacaoPedidoDetalheProduto::DBEdit4Exit(QObject *)
{
    Query &linha = item();
    const QVariant nome = BuscaValor(QStringLiteral("kovra_ven.produto"), QStringLiteral("descricao"),
                                     QStringLiteral("codigo_produto"), QString(),
                                     linha.fieldByName(QStringLiteral("CODIGO_PRODUTO_FATURAMENTO")).value());
    Field &campo = linha.fieldByName(QStringLiteral("NOME_PRODUTO_FATURAMENTO"));
    // An unchanged name ends here, which keeps a mere visit to the field from opening the item for
    // editing.
    if (campo.value() == nome)
        return;
    editaSePreciso(linha);
    campo.setValue(nome);
}

// The product whose unit conversions apply to billing: the billing product when one is given,
// otherwise the item's own. A code made of blanks counts as not given.
QString TF_DigitacaoPedidoDetalheProduto::produtoFaturamento()
{
    const QString faturamento = item().fieldByName(QStringLiteral("CODIGO_PRODUTO_FATURAMENTO")).asString().trimmed();
    return faturamento.isEmpty() ? item().fieldByName(QStringLiteral("CODIGO_PRODUTO")).asString().trimmed() : faturamento;
}

void TF_DigitacaoPedidoDetalheProduto::btnUnidadeClick(QObject *)
{
    ItemLookup pesquisa;
    // The shared tail supplies the FROM and WHERE parts, so the list offers the same units that
    // DBEdit6Exit accepts.
    pesquisa.lines = QStringList{QStringLiteral("SELECT U.DESCRICAO \"Descrição\", U.CODIGO_UNIDADE_MEDIDA \"Código\"")}
                     + unidadesConversao;
    pesquisa.values = {{QStringLiteral("CODIGO_PRODUTO"), produtoFaturamento()}};
    pesquisa.resultField = 2;
    pesquisa.defaultOperator = 1;
    pesquisa.wordSearch = false;
    if (escolhe(pesquisa, "UNIDADE_MEDIDA_FATURAMENTO", DBEdit6))
        DBEdit6Exit(btnUnidade);
}

void TF_DigitacaoPedidoDetalheProduto::DBEdit6Exit(QObject *)
{
    Query &linha = item();
    Field &descricao = linha.fieldByName(QStringLiteral("DESC_UNIDADE_MEDIDA_FAT"));
    const QString unidade = linha.fieldByName(QStringLiteral("UNIDADE_MEDIDA_FATURAMENTO")).asString().trimmed();
    if (unidade.isEmpty()) {
        if (!descricao.isNull()) {
            editaSePreciso(linha);
            descricao.clear();
        }
        return;
    }
    // The extra condition can be appended because the shared tail ends inside its WHERE clause. A
    // change to that tail affects both this check and the lookup.
    ItemDialogSql conversao(QStringList{QStringLiteral("SELECT U.DESCRICAO")} + unidadesConversao
                            + QStringList{QStringLiteral("   AND U.CODIGO_UNIDADE_MEDIDA = :UNIDADE")});
    Query &achada =
        conversao.bind(QStringLiteral("CODIGO_PRODUTO"), produtoFaturamento()).bind(QStringLiteral("UNIDADE"), unidade).open();
    // Both outcomes write the description, so the item is put into edit before they part.
    editaSePreciso(linha);
    if (achada.isEmpty()) {
        showMessage(QString::fromUtf8("Unidade de Medida não permitida! É preciso cadastrar esta unidade de medida nas "
                                      "conversões de unidade do cadastro de produto."),
                    QString(), MessageIcon::Warning);
        // Only the description is cleared; the refused unit stays in its own field for the user to
        // correct.
        descricao.clear();
        abortAction();
    }
    descricao.setValue(achada.field(0).value());
}

// Multiplies the billing price by the billing quantity without rounding here: 2.50 times 3 stores
// 7.50. A missing price or quantity counts as zero and gives a total of zero. The item is put into
// edit when needed, so calling this on a viewed item starts an edit.
void TF_DigitacaoPedidoDetalheProduto::CalculaValorFaturamento()
{
    Query &linha = item();
    const Decimal total = valorDecimal(linha.fieldByName(QStringLiteral("VALOR_UNITARIO_FATURAMENTO")))
                          * valorDecimal(linha.fieldByName(QStringLiteral("QUANTIDADE_FATURAMENTO")));
    editaSePreciso(linha);
    linha.fieldByName(QStringLiteral("VALOR_TOTAL_FATURAMENTO")).setAsDecimal(total);
}
