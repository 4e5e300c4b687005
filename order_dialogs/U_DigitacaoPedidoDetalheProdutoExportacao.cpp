/*
 * Edits one entry note referenced by an export item and checks the row before it is posted. bindTo
 * has to run first: it ties the edits to the item dialog's reference query and hangs the new-row
 * defaults and the posting checks on that query itself. A note reaches the row by typing or
 * through the search in btnNEClick, and both ways lead to DBEditnotaExit, which looks the note up
 * and copies its descriptive columns. The export registration and the quantity are judged last, in
 * beforePost.
 */
#include "U_DigitacaoPedidoDetalheProdutoExportacao.h"

#include "ItemDialogSql.h"
#include "U_DigitacaoPedidoDetalheProduto.h"

#include "framework/C_PesquisaGlobal5.h"
#include "framework/FuncoesBanco.h"
#include "platform/core/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBText.h"
#include "platform/ui/HandlerGuard.h"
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
    // Wide enough for the window manager's title bar to show the caption whole.
    setMinimumWidth(340);
    // Controls appear in the order of these calls, not in the order they were created, so a new
    // field is placed by where its add call stands.
    auto add = [this](const QString &caption, QWidget *control) {
        formLayout()->addWidget(new QLabel(caption, this));
        formLayout()->addWidget(control);
    };
    DBEditRE = new DBEdit(this);
    DBEditRE->setObjectName(QStringLiteral("DBEditRE"));
    DBEditnota = new DBEdit(this);
    DBEditnota->setObjectName(QStringLiteral("DBEditnota"));
    btnNE = new SpeedButton(QStringLiteral("btnNE"), QStringLiteral("..."), QStringLiteral("Nota de Entrada"), this);
    auto texto = [this](const char *name) {
        auto *t = new DBText(this);
        t->setObjectName(QString::fromLatin1(name));
        return t;
    };
    DBTextNota = texto("DBTextNota");
    DBTextSerie = texto("DBTextSerie");
    DBTextDataEntrada = texto("DBTextDataEntrada");
    DBTextFornecedor = texto("DBTextFornecedor");
    DBEditqtd = new DBEdit(this);
    DBEditqtd->setObjectName(QStringLiteral("DBEditqtd"));
    add(QString::fromUtf8("Número R.E."), DBEditRE);
    add(QStringLiteral("Chave Nota de Entrada"), DBEditnota);
    formLayout()->addWidget(btnNE);
    add(QStringLiteral("Nota de Entrada"), DBTextNota);
    add(QString::fromUtf8("Série"), DBTextSerie);
    add(QStringLiteral("Data de Entrada"), DBTextDataEntrada);
    add(QStringLiteral("Fornecedor"), DBTextFornecedor);
    add(QStringLiteral("Quantidade Exportada"), DBEditqtd);

    connectGuarded(btnNE, &SpeedButton::clicked, this, [this] { btnNEClick(btnNE); });
    // F3 clicks the button instead of calling btnNEClick, so the search runs through the same
    // guarded connection as a mouse click. The key is marked as handled so that it is not
    // processed further.
    controlEvents(DBEditnota).onKeyDown = [this](QObject *, int key, Qt::KeyboardModifiers, bool &handled) {
        if (key == Qt::Key_F3) {
            btnNE->click();
            handled = true;
        }
    };
    // Leaving the edit checks a typed note; btnNEClick calls the same handler itself for a chosen
    // one.
    controlEvents(DBEditnota).onExit = [this](QObject *s) { DBEditnotaExit(s); };
}

TF_DigitacaoPedidoDetalheProdutoExportacao::~TF_DigitacaoPedidoDetalheProdutoExportacao()
{
    // The global is cleared only if it still refers to this instance, so destroying an older
    // dialog cannot wipe the pointer to a newer one.
    if (F_DigitacaoPedidoDetalheProdutoExportacao == this)
        F_DigitacaoPedidoDetalheProdutoExportacao = nullptr;
}

void TF_DigitacaoPedidoDetalheProdutoExportacao::bindTo(TF_DigitacaoPedidoDetalheProduto &itemDialog)
{
    m_item = &itemDialog;
    // These three columns are the ones the user fills in. The four shown as text below are written
    // by DBEditnotaExit from the note that was found.
    const std::pair<DBEdit *, const char *> edits[] = {
        {DBEditRE, "NUMERO_RE"}, {DBEditnota, "SEQUENCIAL_NOTA_ENTRADA"}, {DBEditqtd, "QUANTIDADE_EXPORTADA"}};
    for (const auto &[edit, field] : edits) {
        edit->setDataSource(itemDialog.DS_ItemPedidoExportacao);
        edit->setDataField(QString::fromLatin1(field));
    }
    const std::pair<DBText *, const char *> textos[] = {
        {DBTextNota, "NOTA_ENTRADA"}, {DBTextSerie, "SERIE"}, {DBTextDataEntrada, "DATA_ENTRADA"}, {DBTextFornecedor, "FORNECEDOR"}};
    for (const auto &[texto, field] : textos) {
        texto->setDataSource(itemDialog.DS_ItemPedidoExportacao);
        texto->setDataField(QString::fromLatin1(field));
    }
    Query &referencias = *itemDialog.Q_ItemPedidoExportacao;
    // Both handlers capture this dialog and sit on a query owned elsewhere, so the dialog has to
    // live for as long as that query can insert or post rows. Binding again replaces them.
    referencias.onNewRecord = [this](Query &q) {
        // The item is asked for at the moment of insertion, so the new row gets the key and
        // product the item has then, not those it had when bindTo ran.
        Query &item = m_item->item();
        q.fieldByName(QStringLiteral("ID_ITEM_PEDIDO_EXPORTACAO"))
            .setValue(qint64(ProximoSequencial(QStringLiteral("kovra_Ven.sq_item_pedido_exportacao"))));
        q.fieldByName(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO")).setValue(item.fieldByName(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO")).value());
        // The row stores the material of the item's product because the search in btnNEClick
        // matches references by note and material. Without it the quantity exported here would not
        // be taken off the note's balance.
        q.fieldByName(QStringLiteral("CODIGO_MATERIAL"))
            .setValue(BuscaValor(QStringLiteral("KOVRA_VEN.PRODUTO"), QStringLiteral("CODIGO_MATERIAL"), QStringLiteral("CODIGO_PRODUTO"),
                                 QString(), item.fieldByName(QStringLiteral("CODIGO_PRODUTO")).value()));
    };
    referencias.beforePost = [this](Query &q) {
        // Focus goes to the field in question only when it is on screen, and the abort then stops
        // the post.
        auto recusa = [this](const QString &texto, DBEdit *foco) {
            showMessage(texto, QString(), MessageIcon::Error);
            if (foco->isVisible())
                setActiveControl(foco);
            abortAction();
        };
        const Field &re = q.fieldByName(QStringLiteral("NUMERO_RE"));
        const Field &quantidade = q.fieldByName(QStringLiteral("QUANTIDADE_EXPORTADA"));
        // The registration number is judged before the quantity, so a row lacking both reports
        // only the number. A number made of blanks counts as missing.
        if (!re.asString().trimmed().isEmpty()) {
            // Null is tested first so that an empty quantity is refused like zero or a negative
            // one; 0.5 is enough to pass.
            if (quantidade.isNull() || quantidade.asDecimal() <= Decimal())
                recusa(QString::fromUtf8("Atenção! A quantidade exportada deve ser maior que zero! Por favor verifique!"), DBEditqtd);
        } else {
            recusa(QString::fromUtf8("Atenção! É obrigatório informar o Número Registro de Exportação (R.E.)! Por favor verifique!"),
                   DBEditRE);
        }
    };
}

namespace {

// A purchase line for export: the integer part of its operation nature is
// 1501 or 2501.
const QString kCompraParaExportacao = QStringLiteral("TRUNC(IE.CODIGO_NATUREZA_OPERACAO) IN (1501, 2501)");

} // namespace

void TF_DigitacaoPedidoDetalheProdutoExportacao::btnNEClick(QObject *)
{
    if (!m_item)
        return;
    // The product code comes from the item dialog's edit, not from the item row, so the search
    // follows what is typed there.
    const QString produto = m_item->Codigo_Produto->text().trimmed();
    // The focus moves to the note edit before the search opens.
    if (DBEditnota->isVisible())
        setActiveControl(DBEditnota);
    // Per note, the purchased quantity of the product's material less what
    // issued export notes took from it and what items of orders not cancelled
    // reference of it.
    ItemLookup pesquisa;
    // With 100 purchased, 30 on issued export notes and 20 referenced by live orders, SALDO is 50
    // and the note is listed; at 0 it drops out. NVL turns a missing sum into 0, as a null would
    // make the whole balance null and hide the note. Several purchase lines of one material on the
    // same note are added up first, and MAX merely picks one unit for the group. NOT EXISTS drops
    // notes that this item already references in the database.
    pesquisa.lines = {
        QStringLiteral("SELECT N.SEQUENCIAL_NOTA_ENTRADA \"Código\", N.DATA_ENTRADA \"Data Entrada\", N.ESPECIE \"Espécie\","),
        QStringLiteral("       N.SERIE \"Série\", N.NOTA_ENTRADA \"Documento\", N.FORNECEDOR \"Fornecedor\","),
        QStringLiteral("       N.QUANTIDADE \"Quantidade Compra\", N.UNIDADE \"Unidade Medida\", N.SALDO \"Saldo\""),
        QStringLiteral("  FROM (SELECT NE.SEQUENCIAL_NOTA_ENTRADA, NE.DATA_ENTRADA, NE.ESPECIE, NE.SERIE, NE.NOTA_ENTRADA,"),
        QStringLiteral("               F.CODIGO_FORNECEDOR || '-' || F.RAZAO_SOCIAL FORNECEDOR, C.QUANTIDADE, C.UNIDADE,"),
        QStringLiteral("               C.QUANTIDADE"),
        QStringLiteral("               - NVL((SELECT SUM(X.QUANTIDADE) FROM KOVRA_MAT.ITEM_NOTA_EXPORTACAO X"),
        QStringLiteral("                        JOIN KOVRA_MAT.ITEM_NOTA_SERVICO S ON S.SEQUENCIAL_ITEM_NOTA_SERVICO = X.SEQUENCIAL_ITEM_NOTA_SERVICO"),
        QStringLiteral("                        JOIN KOVRA_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = S.SEQUENCIAL_NOTA_SAIDA"),
        QStringLiteral("                       WHERE NS.SITUACAO = 'I' AND X.SEQUENCIAL_NOTA_ENTRADA = C.SEQUENCIAL_NOTA_ENTRADA"),
        QStringLiteral("                         AND X.CODIGO_MATERIAL = C.CODIGO_MATERIAL), 0)"),
        QStringLiteral("               - NVL((SELECT SUM(R.QUANTIDADE_EXPORTADA) FROM KOVRA_VEN.ITEM_PEDIDO_EXPORTACAO R"),
        QStringLiteral("                        JOIN KOVRA_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_ITEM_PEDIDO = R.SEQUENCIAL_ITEM_PEDIDO"),
        QStringLiteral("                        JOIN KOVRA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO"),
        QStringLiteral("                       WHERE P.SITUACAO <> 'C' AND R.SEQUENCIAL_NOTA_ENTRADA = C.SEQUENCIAL_NOTA_ENTRADA"),
        QStringLiteral("                         AND R.CODIGO_MATERIAL = C.CODIGO_MATERIAL), 0) SALDO"),
        QStringLiteral("          FROM (SELECT IE.SEQUENCIAL_NOTA_ENTRADA, IE.CODIGO_MATERIAL, SUM(IE.QUANTIDADE_ITEM) QUANTIDADE,"),
        QStringLiteral("                       MAX(IE.CODIGO_UNIDADE_MEDIDA) UNIDADE"),
        QStringLiteral("                  FROM KOVRA_MAT.ITEM_ENTRADA IE"),
        QStringLiteral("                 WHERE ") + kCompraParaExportacao,
        QStringLiteral("                   AND IE.CODIGO_MATERIAL = (SELECT PR.CODIGO_MATERIAL FROM KOVRA_VEN.PRODUTO PR"),
        QStringLiteral("                                              WHERE PR.CODIGO_PRODUTO = :CODIGO_PRODUTO)"),
        QStringLiteral("                 GROUP BY IE.SEQUENCIAL_NOTA_ENTRADA, IE.CODIGO_MATERIAL) C"),
        QStringLiteral("          JOIN KOVRA_MAT.NOTA_ENTRADA NE ON NE.SEQUENCIAL_NOTA_ENTRADA = C.SEQUENCIAL_NOTA_ENTRADA"),
        QStringLiteral("          JOIN KOVRA_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = NE.ID_NOTA_FISCAL"),
        QStringLiteral("          JOIN KOVRA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = NE.CODIGO_FORNECEDOR"),
        QStringLiteral("         WHERE NOT EXISTS (SELECT 1 FROM KOVRA_VEN.ITEM_PEDIDO_EXPORTACAO R"),
        QStringLiteral("                            WHERE R.SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO"),
        QStringLiteral("                              AND R.SEQUENCIAL_NOTA_ENTRADA = C.SEQUENCIAL_NOTA_ENTRADA"),
        QStringLiteral("                              AND R.CODIGO_MATERIAL = C.CODIGO_MATERIAL)) N"),
        QStringLiteral(" WHERE N.SALDO > 0")};
    // The names have to match the :CODIGO_PRODUTO and :SEQUENCIAL_ITEM_PEDIDO parameters in the
    // text above.
    pesquisa.values = {{QStringLiteral("CODIGO_PRODUTO"), produto},
                       {QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"),
                        m_item->item().fieldByName(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO")).value()}};
    // Result columns count from 1, so this returns the note's SEQUENCIAL_NOTA_ENTRADA, the key
    // that is written to the row below. Reordering the outer SELECT means changing this number
    // too.
    pesquisa.resultField = 1;
    pesquisa.defaultField = 2;
    pesquisa.defaultOperator = 1;
    pesquisa.wordSearch = false;
    const QVariant nota = pesquisa.run();
    // Null means that no note was chosen, and the row stays as it was.
    if (nota.isNull())
        return;
    Query &referencia = *m_item->Q_ItemPedidoExportacao;
    // A row being inserted must stay in insert state, so edit is called only when the row is in
    // neither writing state.
    if (referencia.state() != DatasetState::Edit && referencia.state() != DatasetState::Insert)
        referencia.edit();
    referencia.fieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).setValue(nota);
    // The edit is not being left here, so its exit is run by hand to fill the number, series, date
    // and supplier of the chosen note.
    DBEditnotaExit(btnNE);
}

void TF_DigitacaoPedidoDetalheProdutoExportacao::DBEditnotaExit(QObject *)
{
    if (!m_item)
        return;
    Query &referencia = *m_item->Q_ItemPedidoExportacao;
    const Field &notaField = referencia.fieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"));
    // With the query closed or no note given there is nothing to look up, and the row is left
    // unchanged.
    if (!referencia.isActive() || notaField.isNull() || notaField.asString().trimmed().isEmpty())
        return;
    // The purchase condition is the one the search uses, so a note picked there is accepted here
    // as well. A nature of 1501.1, for example, truncates to 1501 and qualifies. EXISTS keeps the
    // result at one row for a note with several such lines, where a join would repeat it.
    ItemDialogSql notaSql({QStringLiteral("SELECT NE.NOTA_ENTRADA, NE.DATA_ENTRADA, NE.SERIE,"),
                           QStringLiteral("       F.CODIGO_FORNECEDOR || '-' || F.RAZAO_SOCIAL FORNECEDOR"),
                           QStringLiteral("  FROM KOVRA_MAT.NOTA_ENTRADA NE"),
                           QStringLiteral("  JOIN KOVRA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = NE.CODIGO_FORNECEDOR"),
                           QStringLiteral(" WHERE NE.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"),
                           QStringLiteral("   AND EXISTS (SELECT 1 FROM KOVRA_MAT.ITEM_ENTRADA IE"),
                           QStringLiteral("                WHERE IE.SEQUENCIAL_NOTA_ENTRADA = NE.SEQUENCIAL_NOTA_ENTRADA"),
                           QStringLiteral("                  AND ") + kCompraParaExportacao + QStringLiteral(")")});
    Query &nota = notaSql.bind(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), notaField.value()).open();
    // The copy below reads the found record, so it relies on abortAction leaving the method here.
    if (nota.isEmpty()) {
        showMessage(QString::fromUtf8("Atenção, nota não encontrada no sistema ou já foi exportado todo o saldo deste item! "
                                      "Por favor verifique!"),
                    QString(), MessageIcon::Warning);
        abortAction();
    }
    // Edit state is entered only after the note was found, so a refused note does not start an
    // edit by itself.
    if (referencia.state() != DatasetState::Edit && referencia.state() != DatasetState::Insert)
        referencia.edit();
    // The lookup's columns, including the FORNECEDOR alias, carry the same names as the reference
    // row's fields, which lets one loop copy them all. Renaming one side breaks the pairing.
    for (const char *coluna : {"NOTA_ENTRADA", "DATA_ENTRADA", "SERIE", "FORNECEDOR"})
        referencia.fieldByName(QString::fromLatin1(coluna)).setValue(nota.fieldByName(QString::fromLatin1(coluna)).value());
}
