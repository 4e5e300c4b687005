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
#include "platform/ui/MessageService.h"

#include <QRadioButton>

namespace {

Decimal valorDecimal(const Field &field)
{
    return field.isNull() ? Decimal() : field.asDecimal();
}

} // namespace

// A number as the plain default number format writes it: decimal comma, no
// thousands separators, no trailing zeros.
QString textoNumero(const Decimal &value)
{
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

void TF_DigitacaoPedidoDetalheProduto::AbreCriterios()
{
    Q_CriterioExpedicao->close();
    Q_CriterioExpedicao->paramByName(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"))
        .setValue(item().fieldByName(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO")).value());
    Q_CriterioExpedicao->open();
    if (!Q_CriterioExpedicao->onNewRecord) {
        Q_CriterioExpedicao->onNewRecord = [this](Query &q) {
            q.fieldByName(QStringLiteral("ID_CRITERIO_EXPEDICAO"))
                .setValue(qint64(ProximoSequencial(QStringLiteral("Kovra_Ven.SQ_Criterio_Expedicao"))));
            q.fieldByName(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"))
                .setValue(item().fieldByName(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO")).value());
        };
        Q_CriterioExpedicao->beforePost = [this](Query &q) {
            q.fieldByName(QStringLiteral("USUARIO_CRIACAO")).setValue(UsuarioBanco());
            const bool producao = RBDataProducao->isChecked();
            const bool validade = RbDataValidade->isChecked();
            if (producao || validade) {
                q.fieldByName(QStringLiteral("NUMERO_LOTE")).clear();
            } else {
                q.fieldByName(QStringLiteral("DATA_INICIAL")).clear();
                q.fieldByName(QStringLiteral("DATA_FINAL")).clear();
            }
            q.fieldByName(QStringLiteral("CRITERIO"))
                .setValue(producao ? QStringLiteral("P") : validade ? QStringLiteral("V") : QStringLiteral("L"));
            if (item().fieldByName(QStringLiteral("TIPO_UNIDADE_MEDIDA")).asString() != QLatin1String("U"))
                return;
            const Decimal gravados =
                ItemDialogSql({QStringLiteral("SELECT NVL(SUM(QUANTIDADE),0) FROM KOVRA_VEN.CRITERIO_EXPEDICAO"),
                               QStringLiteral(" WHERE SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO")})
                    .bind(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"), item().fieldByName(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO")).value())
                    .decimal();
            const Decimal nova = valorDecimal(q.fieldByName(QStringLiteral("QUANTIDADE")));
            const Decimal total = situacao_alteracao == 1 ? gravados - peso_anterior + nova : gravados + nova;
            if (total > quantidade_pedido) {
                showMessage(QString::fromUtf8("Quantidade do critério(") + textoNumero(total)
                                + QString::fromUtf8(") deve ser menor ou igual a quantidade do Pedido(")
                                + textoNumero(quantidade_pedido) + QStringLiteral(")!!") + QStringLiteral("\r\r")
                                + QString::fromUtf8("Obs: Aqui é considerado a quantidade da composição do produto."),
                            QString(), MessageIcon::Warning);
                abortAction();
            }
        };
        Q_CriterioExpedicao->afterPost = [this](Query &) { ConfiguraRadiosCriterio(); };
        Q_CriterioExpedicao->afterDelete = [this](Query &) { ConfiguraRadiosCriterio(); };
    }
}

void TF_DigitacaoPedidoDetalheProduto::ConfiguraRadiosCriterio()
{
    if (Q_CriterioExpedicao->isActive() && !Q_CriterioExpedicao->isEmpty()) {
        RBDataProducao->setEnabled(false);
        RbDataValidade->setEnabled(false);
        const QString criterio = Q_CriterioExpedicao->fieldByName(QStringLiteral("CRITERIO")).asString();
        RBDataProducao->setChecked(criterio == QLatin1String("P"));
        RbDataValidade->setChecked(criterio == QLatin1String("V"));
    } else {
        RBDataProducao->setEnabled(true);
        RbDataValidade->setEnabled(true);
    }
    const bool porData = RBDataProducao->isChecked() || RbDataValidade->isChecked();
    for (const char *coluna : {"DATA_INICIAL", "DATA_FINAL"})
        if (DataGridColumn *c = DBGrid1->columnByFieldName(QString::fromLatin1(coluna)))
            c->setVisible(porData);
}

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
    if (rows.field(0).asDecimal().isZero())
        return quantidade;
    return quantidade * rows.field(1).asDecimal();
}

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
    if (valorDecimal(item().fieldByName(QStringLiteral("ID_CAMPANHA_FIFO"))) != Decimal()) {
        showMessage(QString::fromUtf8("Para a campanha FIFO o critério de Expedição será incluido automaticamente!"), QString(),
                    MessageIcon::Warning);
        return;
    }
    FormPtr<TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao> dialogo(
        createForm(this, F_DigitacaoPedidoDetalheProdutoCriterioExpedicao));
    dialogo->bindTo(*this);
    gravaItemAntes();
    AbreCriterios();
    situacao_alteracao = 0;
    quantidade_pedido = QuantidadePedidoCriterio();
    dialogo->NovoRegistro(*Q_CriterioExpedicao);
    AbreCriterios();
    ConfiguraRadiosCriterio();
}

void TF_DigitacaoPedidoDetalheProduto::b_alteraClick(QObject *)
{
    if (!Q_CriterioExpedicao->isActive() || Q_CriterioExpedicao->isEmpty())
        return;
    if (valorDecimal(Q_CriterioExpedicao->fieldByName(QStringLiteral("AUTOMATICO"))) == Decimal(1)) {
        showMessage(QString::fromUtf8("Critério de Expedição incluido automaticamente, não será possível Alterar !"), QString(),
                    MessageIcon::Warning);
        return;
    }
    FormPtr<TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao> dialogo(
        createForm(this, F_DigitacaoPedidoDetalheProdutoCriterioExpedicao));
    dialogo->bindTo(*this);
    const Bookmark atual = Q_CriterioExpedicao->bookmark();
    gravaItemAntes();
    if (Q_CriterioExpedicao->bookmarkValid(atual))
        Q_CriterioExpedicao->gotoBookmark(atual);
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
