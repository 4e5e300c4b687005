#include "U_DigitacaoPedidoDetalheProdutoExportacao.h"

#include "ItemDialogSql.h"
#include "U_DigitacaoPedidoDetalheProduto.h"

#include "framework/FuncoesBanco.h"
#include "platform/core/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SpeedButton.h"

#include <QLabel>
#include <QVBoxLayout>

TF_DigitacaoPedidoDetalheProdutoExportacao *F_DigitacaoPedidoDetalheProdutoExportacao = nullptr;

TF_DigitacaoPedidoDetalheProdutoExportacao::TF_DigitacaoPedidoDetalheProdutoExportacao(QObject *owner)
    : TF_DetailGrid5(owner)
{
    setObjectName(QStringLiteral("F_DigitacaoPedidoDetalheProdutoExportacao"));
    setWindowTitle(QString::fromUtf8("Detalhe Itens Exportação"));
    auto add = [this](const QString &caption, QWidget *control) {
        formLayout()->addWidget(new QLabel(caption, this));
        formLayout()->addWidget(control);
    };
    DBEditRE = new DBEdit(this);
    DBEditRE->setObjectName(QStringLiteral("DBEditRE"));
    DBEditnota = new DBEdit(this);
    DBEditnota->setObjectName(QStringLiteral("DBEditnota"));
    btnNE = new SpeedButton(QStringLiteral("btnNE"), QString(), QStringLiteral("Nota de Entrada"), this);
    DBEditqtd = new DBEdit(this);
    DBEditqtd->setObjectName(QStringLiteral("DBEditqtd"));
    add(QString::fromUtf8("Número R.E."), DBEditRE);
    add(QStringLiteral("Chave Nota de Entrada"), DBEditnota);
    formLayout()->addWidget(btnNE);
    add(QStringLiteral("Quantidade Exportada"), DBEditqtd);
}

TF_DigitacaoPedidoDetalheProdutoExportacao::~TF_DigitacaoPedidoDetalheProdutoExportacao()
{
    if (F_DigitacaoPedidoDetalheProdutoExportacao == this)
        F_DigitacaoPedidoDetalheProdutoExportacao = nullptr;
}

void TF_DigitacaoPedidoDetalheProdutoExportacao::bindTo(TF_DigitacaoPedidoDetalheProduto &itemDialog)
{
    m_item = &itemDialog;
    const std::pair<DBEdit *, const char *> edits[] = {
        {DBEditRE, "NUMERO_RE"}, {DBEditnota, "SEQUENCIAL_NOTA_ENTRADA"}, {DBEditqtd, "QUANTIDADE_EXPORTADA"}};
    for (const auto &[edit, field] : edits) {
        edit->setDataSource(itemDialog.DS_ItemPedidoExportacao);
        edit->setDataField(QString::fromLatin1(field));
    }
    Query &referencias = *itemDialog.Q_ItemPedidoExportacao;
    referencias.onNewRecord = [this](Query &q) {
        Query &item = m_item->item();
        q.fieldByName(QStringLiteral("ID_ITEM_PEDIDO_EXPORTACAO"))
            .setValue(qint64(ProximoSequencial(QStringLiteral("kovra_Ven.sq_item_pedido_exportacao"))));
        q.fieldByName(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO")).setValue(item.fieldByName(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO")).value());
        q.fieldByName(QStringLiteral("CODIGO_MATERIAL"))
            .setValue(BuscaValor(QStringLiteral("KOVRA_VEN.PRODUTO"), QStringLiteral("CODIGO_MATERIAL"), QStringLiteral("CODIGO_PRODUTO"),
                                 QString(), item.fieldByName(QStringLiteral("CODIGO_PRODUTO")).value()));
    };
    referencias.beforePost = [this](Query &q) {
        auto recusa = [this](const QString &texto, DBEdit *foco) {
            showMessage(texto, QString(), MessageIcon::Error);
            if (foco->isVisible())
                setActiveControl(foco);
            abortAction();
        };
        const Field &re = q.fieldByName(QStringLiteral("NUMERO_RE"));
        const Field &quantidade = q.fieldByName(QStringLiteral("QUANTIDADE_EXPORTADA"));
        if (!re.asString().trimmed().isEmpty()) {
            if (quantidade.isNull() || quantidade.asDecimal() <= Decimal())
                recusa(QString::fromUtf8("Atenção! A quantidade exportada deve ser maior que zero! Por favor verifique!"), DBEditqtd);
        } else {
            recusa(QString::fromUtf8("Atenção! É obrigatório informar o Número Registro de Exportação (R.E.)! Por favor verifique!"),
                   DBEditRE);
        }
    };
}
