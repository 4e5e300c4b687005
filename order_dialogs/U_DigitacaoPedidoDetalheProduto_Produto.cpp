// Product entry: the checks that refuse a product, the defaults it brings into
// the item, the item's commission, the stock figures beside the quantity, the
// client's own product code and the FIFO campaign panel.

#include "U_DigitacaoPedidoDetalheProduto.h"

#include "ItemDialogSql.h"

#include "framework/FuncoesBanco.h"
#include "orders/OrderSeams.h"
#include "platform/core/Errors.h"
#include "platform/core/Format.h"
#include "platform/db/Field.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBRadioGroup.h"
#include "platform/ui/DBText.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SpeedButton.h"

#include <QApplication>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>

namespace {

// Message texts hold accented Portuguese characters, so they pass through fromUtf8 before they
// reach a QString.
QString S(const char *text)
{
    return QString::fromUtf8(text);
}

// A null field reads as zero, so callers test one value for both cases: a null NOTA_DEVOLUCAO and
// a stored 0 both mean there is no return note.
Decimal valorDecimal(const Field &field)
{
    return field.isNull() ? Decimal() : field.asDecimal();
}

// Setting a field needs the dataset in Edit or Insert. An item already in either state is left as
// it is, so a pending insert does not turn into an edit.
void editaSePreciso(Query &q)
{
    if (q.state() != DatasetState::Edit && q.state() != DatasetState::Insert)
        q.edit();
}

} // namespace

// Takes the code as it stands when the edit gains focus. Codigo_ProdutoExit compares it with the
// code found on leaving to tell a new product from one that was only passed over.
void TF_DigitacaoPedidoDetalheProduto::Codigo_ProdutoEnter(QObject *)
{
    Old_produto = item().fieldByName(QStringLiteral("CODIGO_PRODUTO")).asString();
    DBEdit3->setEnabled(true);
}

// Runs when the user leaves the code edit, and is also called by B_ProdutoClick after a lookup.
// The order of the steps matters: the refusals come before the price and the stock figures, and
// step 6 stores sequencial_produto, which the commission, client code and campaign queries then
// use. A refusal leaves through abortAction or a return, so the steps after it do not run for a
// refused product.
void TF_DigitacaoPedidoDetalheProduto::Codigo_ProdutoExit(QObject *)
{
    Query &linha = item();
    Query &header = cabecalho();
    // Closed before any check, so that a refused or empty code does not leave the previous
    // product's availability open.
    Q_Disponibilidade->close();
    Field &codigoField = linha.fieldByName(QStringLiteral("CODIGO_PRODUTO"));
    // A code made only of blanks becomes empty here and skips straight to the commission step.
    const QString codigo = codigoField.asString().trimmed();
    const QVariant representante = header.fieldByName(QStringLiteral("CODIGO_REPRESENTANTE")).value();
    // Focus moves only to an edit that can take it, since the code edit may be disabled or hidden
    // while this handler runs.
    auto focaProduto = [this] {
        if (Codigo_Produto->isEnabled() && Codigo_Produto->isVisible())
            setActiveControl(Codigo_Produto);
    };

    if (!codigo.isEmpty()) {
        New_produto = codigo;

        // 1. The product must be in the item's price table (for the payment
        // condition of a table priced by condition, and among the materials of
        // the return note of a return order).
        const bool porCondicao = header.fieldByName(QStringLiteral("TIPO_PRECO")).asString() == QLatin1String("CO");
        // Only a number above zero counts as a return note. With 0 or null the material condition
        // is left out of the query, and step 2 may bring in its defaults.
        const Decimal notaDevolucao = valorDecimal(header.fieldByName(QStringLiteral("NOTA_DEVOLUCAO")));
        QStringList lines{QStringLiteral("SELECT 1 FROM KOVRA_VEN.ITEM_PRECO I"),
                          QStringLiteral("  JOIN KOVRA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO"),
                          QStringLiteral(" WHERE I.SEQUENCIAL_TABELA_PRECO = :SEQUENCIAL_TABELA_PRECO"),
                          QStringLiteral("   AND P.CODIGO_PRODUTO = :CODIGO_PRODUTO")};
        // Each optional condition has its bind further down under the same test. The two must
        // change together, or the statement names a parameter without a value or gets a value it
        // does not name.
        if (porCondicao)
            lines << QStringLiteral("   AND I.SEQUENCIAL_CONDICAO_PAGAMENTO = :SEQUENCIAL_CONDICAO_PAGAMENTO");
        if (notaDevolucao > Decimal())
            lines << QStringLiteral("   AND P.CODIGO_MATERIAL IN (SELECT IE.CODIGO_MATERIAL FROM KOVRA_MAT.ITEM_ENTRADA IE")
                  << QStringLiteral("        WHERE IE.SEQUENCIAL_NOTA_ENTRADA = :NOTA_DEVOLUCAO)");
        ItemDialogSql naTabela(lines);
        naTabela.bind(QStringLiteral("SEQUENCIAL_TABELA_PRECO"), vSequencialTabelaPreco)
            .bind(QStringLiteral("CODIGO_PRODUTO"), codigo);
        if (porCondicao)
            naTabela.bind(QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO"),
                          header.fieldByName(QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO")).value());
        if (notaDevolucao > Decimal())
            naTabela.bind(QStringLiteral("NOTA_DEVOLUCAO"), notaDevolucao);
        if (!naTabela.exists()) {
            // The code and the name are emptied before the message, so the item no longer holds
            // the refused product when abortAction is called.
            editaSePreciso(linha);
            codigoField.clear();
            linha.fieldByName(QStringLiteral("NOME")).clear();
            focaProduto();
            showMessage(S("Este produto não pertence à tabela de preço selecionada ! "), QString(), MessageIcon::Warning);
            abortAction();
        }

        // One read of the product serves all the steps below. The joins to unit and material are
        // outer, so a product lacking either is still found. UNIDADE_PESO falls back to the unit
        // of measure: with no weight unit and a measure of 'CX' it gives 'CX'.
        ItemDialogSql produtoSql(
            {QStringLiteral("SELECT P.SEQUENCIAL_PRODUTO, P.SEQUENCIAL_LINHA, P.CODIGO_MATERIAL, P.TIPO_UNIDADE_EXPEDICAO,"),
             QStringLiteral("       U.DESCRICAO DESC_UNIDADE_PRODUTO, P.FORMA_EXPEDICAO_PADRAO,"),
             QStringLiteral("       NVL(P.CODIGO_UNIDADE_PESO, P.CODIGO_UNIDADE_MEDIDA) UNIDADE_PESO, M.TIPO_MATERIAL,"),
             QStringLiteral("       NVL(P.PERMITE_PRODUCAO_ENCOMENDA,0) PERMITE_PRODUCAO_ENCOMENDA,"),
             QStringLiteral("       P.PERMITE_CARREGAR_PRODUCAO_DIA, P.TIPO_CLASSIFICACAO"),
             QStringLiteral("  FROM KOVRA_VEN.PRODUTO P"),
             QStringLiteral("  LEFT JOIN KOVRA_MAT.UNIDADE_MEDIDA U ON U.CODIGO_UNIDADE_MEDIDA = P.CODIGO_UNIDADE_MEDIDA"),
             QStringLiteral("  LEFT JOIN KOVRA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = P.CODIGO_MATERIAL"),
             QStringLiteral(" WHERE P.CODIGO_PRODUTO = :CODIGO_PRODUTO")});
        Query &produto = produtoSql.bind(QStringLiteral("CODIGO_PRODUTO"), codigo).open();
        const bool achou = !produto.isEmpty();
        // The lambda reads the current row of produto by reference, so produtoSql must stay alive
        // and open until its last use near the end of this block.
        auto col = [&produto](const char *name) { return produto.fieldByName(QString::fromLatin1(name)).value(); };

        // 2. Defaults of a new product.
        if (achou && inserindo() && New_produto != Old_produto && notaDevolucao.isZero()) {
            // Reached only while inserting, for a code that differs from the one held on entry and
            // without a return note. Leaving the edit with the same code therefore keeps a mode or
            // unit the user has changed since.
            QString modo;
            // The first matching case wins: a material of type 'S' gets 'B' even when its own
            // default is 'L'. This case also locks the radio group, so the user cannot choose
            // another mode.
            if (col("TIPO_MATERIAL").toString() == QLatin1String("S") || lista().ProcessoSimplificadoExpedicaoManual()) {
                modo = QStringLiteral("B");
                AdrockDBRadioGroup2->setEnabled(false);
            } else if (PageControl1->isTabVisible(PageControl1->indexOf(TabSheetExport)) && !GroupBoxExp->isHidden()) {
                modo = QStringLiteral("B");
            } else {
                // Only an explicit 'L' gives 'L'. A null or any other default ends as 'B', so the
                // field always receives one of the two values.
                modo = col("FORMA_EXPEDICAO_PADRAO").toString() == QLatin1String("L") ? QStringLiteral("L") : QStringLiteral("B");
            }
            // The field is set first because the click handler called next decides from the radio
            // group's selected index, not from modo.
            linha.fieldByName(QStringLiteral("MODO_EMBARQUE")).setValue(modo);
            // The product's mode counts as the user's choice: a "Manual" item
            // of an order that requires the auxiliary quantity must show its edit.
            AdrockDBRadioGroup2Click(AdrockDBRadioGroup2);
            // The product's own permission counts only when vProducaoSobEncomenda allows it.
            // Otherwise the item gets 0, whatever the product says.
            linha.fieldByName(QStringLiteral("PRODUTO_ENCOMENDA"))
                .setValue(detalhe().vProducaoSobEncomenda() ? col("PERMITE_PRODUCAO_ENCOMENDA") : QVariant(0));
            linha.fieldByName(QStringLiteral("DESC_UNIDADE_PRODUTO")).setValue(col("DESC_UNIDADE_PRODUTO"));
            // A product without a shipping unit leaves the item's unit as it
            // is: an item always has one.
            if (!col("TIPO_UNIDADE_EXPEDICAO").isNull())
                linha.fieldByName(QStringLiteral("TIPO_UNIDADE_MEDIDA")).setValue(col("TIPO_UNIDADE_EXPEDICAO"));
            linha.fieldByName(QStringLiteral("CODIGO_UNIDADE_MEDIDA")).setValue(col("UNIDADE_PESO"));
        }

        // 3. The product's line must be released for the agent.
        const QVariant linhaProduto = achou ? col("SEQUENCIAL_LINHA") : QVariant();
        // A row in LINHA_REPRESENTANTE is what releases the line. A row with a null DESCONTO still
        // releases it, with a discount of 0. A null product line equals no row in SQL, so a
        // product without a line is refused as well.
        ItemDialogSql linhaAgente({QStringLiteral("SELECT NVL(DESCONTO,0) FROM KOVRA_VEN.LINHA_REPRESENTANTE"),
                                   QStringLiteral(" WHERE SEQUENCIAL_LINHA = :SEQUENCIAL_LINHA"),
                                   QStringLiteral("   AND CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE")});
        Query &liberada = linhaAgente.bind(QStringLiteral("SEQUENCIAL_LINHA"), linhaProduto)
                              .bind(QStringLiteral("CODIGO_REPRESENTANTE"), representante)
                              .open();
        // This refusal leaves with return, so the commission, stock and campaign steps are skipped
        // too.
        if (liberada.isEmpty()) {
            showMessage(S("Este produto pertence a uma linha que não está liberada para o agente.") + QLatin1Char('\r')
                            + S("Verifique as preferências do cadastro do agente."),
                        QString(), MessageIcon::Warning);
            editaSePreciso(linha);
            codigoField.clear();
            focaProduto();
            return;
        }
        // Kept for step 6, where a discount other than zero opens the discount edit.
        const Decimal descontoLinha = valorDecimal(liberada.field(0));

        // 4. Loading the day's production and the slaughter destination.
        if (Old_produto != codigo) {
            linha.fieldByName(QStringLiteral("PERMITE_CARREGAR_PRODUCAO_DIA")).setValue(col("PERMITE_CARREGAR_PRODUCAO_DIA"));
            // The slaughter destination applies only to products classified 'CCO'. For the others
            // its widgets are hidden and both fields are emptied, so that no destination from an
            // earlier product stays in the item unseen.
            const bool cco = col("TIPO_CLASSIFICACAO").toString() == QLatin1String("CCO");
            for (QWidget *w : {static_cast<QWidget *>(Label28), static_cast<QWidget *>(dbedtDestinoAbate),
                               static_cast<QWidget *>(btnDestinoAbate), static_cast<QWidget *>(DBText15)})
                w->setVisible(cco);
            if (!cco) {
                linha.fieldByName(QStringLiteral("ID_DESTINO_ABATE")).clear();
                linha.fieldByName(QStringLiteral("DESCRICAO_DESTINO_ABATE")).clear();
            }
        }

        // The name is read by the code just accepted, on each pass and not only after a change, so
        // the two stay in step.
        linha.fieldByName(QStringLiteral("NOME"))
            .setValue(BuscaValor(QStringLiteral("KOVRA_VEN.Produto"), QStringLiteral("Descricao"), QStringLiteral("Codigo_Produto"),
                                 QString(), codigo));

        // 5. A material whose newest blocking row says 'B' is refused.
        const QVariant bloqueio =
            ItemDialogSql({QStringLiteral("SELECT TIPO FROM KOVRA_MAT.HISTORICO_BLOQUEIO_MATERIAL"),
                           QStringLiteral(" WHERE CODIGO_MATERIAL = :CODIGO_MATERIAL"),
                           QStringLiteral(" ORDER BY DATA DESC, ID_HISTORICO_BLOQUEIO DESC")})
                .bind(QStringLiteral("CODIGO_MATERIAL"), achou ? col("CODIGO_MATERIAL") : QVariant())
                .value();
        // The query sorts by date and then by id, both descending, so the id settles rows of the
        // same date: with id 7 as 'B' and id 8 as another type, id 8 counts and the product
        // passes. A material without any history gives null, which also passes.
        if (bloqueio.toString() == QLatin1String("B")) {
            showMessage(S("Não é possível realizar esta operação com um material bloqueado"), QStringLiteral("Material bloqueado"),
                        MessageIcon::Warning);
            focaProduto();
            abortAction();
        }

        // 6. The discount edit is open when the agent's line gives a discount.
        DBEdit5->setEnabled(!descontoLinha.isZero());
        // The silver background marks the disabled state and the empty style sheet removes it, so
        // a product with a discount after one without gets the normal look back.
        DBEdit5->setStyleSheet(descontoLinha.isZero() ? QStringLiteral("background-color: silver;") : QString());

        if (achou) {
            // The line is kept in this dialog and handed on to the detail form as well, cast to
            // int on the way.
            m_sequencialLinha = linhaProduto.toLongLong();
            detalhe().setSequencialLinha(int(m_sequencialLinha));
        }
        if (!codigoField.isNull() && achou) {
            // sequencial_produto is the key for the rest of this handler, and the campaign methods
            // fall back on it while the item has no SEQUENCIAL_PRODUTO of its own. It must be set
            // before the commission, client code and campaign queries below.
            sequencial_produto = col("SEQUENCIAL_PRODUTO").toLongLong();
            m_unidadePesoProduto = col("UNIDADE_PESO").toString();
            abreDisponibilidade(sequencial_produto);
        }

        // 7. The unit price.
        Field &valor = linha.fieldByName(QStringLiteral("VALOR_UNITARIO"));
        // Only the value 1 turns this on. Null or any other number counts as off.
        const bool acrescer = valorDecimal(header.fieldByName(QStringLiteral("CONDICAO_DESCONTO_ACRESCER"))) == Decimal(1);
        // Says whether the price is calculated anew or the one in the item stays. The three
        // branches below cover a quantity negotiated per item, an insert, and a change to an
        // existing item.
        bool resolve = false;
        if (lista().vQtdeNegociadaPorItem()) {
            resolve = true;
        } else if (inserindo()) {
            // Step 2 may have been skipped, as for a return order, so the weight unit is set here
            // again when the auxiliary quantity is required.
            if (detalhe().vExigeInfQtdeAuxiliar() == 1)
                linha.fieldByName(QStringLiteral("CODIGO_UNIDADE_MEDIDA")).setValue(m_unidadePesoProduto);
            // With AlteraPreco on and acrescer off, an insert keeps the price already in the
            // field. Each of the other three combinations calculates it.
            resolve = !(AlteraPreco && !acrescer);
        } else {
            // The old value is the code held before the pending change. Codes are compared as
            // numbers, so '0120' and '120' are the same product. The null test comes first, so
            // that a null is never converted.
            const QVariant antes = codigoField.oldValue();
            const bool trocouProduto = antes.isNull() != codigoField.isNull()
                                       || (!antes.isNull() && Decimal::fromVariant(antes) != codigoField.asDecimal());
            // Changing the code from 120 to 135 recalculates the price in every case. With the
            // code still 120, a price already filled in stays, and an empty one is calculated
            // unless AlteraPreco is on and acrescer is off.
            resolve = (valor.isNull() && (!AlteraPreco || acrescer)) || trocouProduto;
        }
        if (resolve) {
            editaSePreciso(linha);
            valor.setAsDecimal(RetornaPrecoUnitario());
        }
    }

    // 8. Commission (also for an empty product).
    Q_Comissao->close();
    // The query is closed, given the order number and opened again on each exit, so the commission
    // settings are those of the header's current order. The employee parameters below are opened
    // once and then reused.
    Q_Comissao->paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setValue(header.fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).value());
    Q_Comissao->open();
    if (!Q_Parametro_Funcionario->isActive())
        Q_Parametro_Funcionario->open();
    // Needs a parameter row that holds exactly 1. With no row or a null the user does not see the
    // percentage, and the whole commission step is skipped.
    const bool vePercentual = !Q_Parametro_Funcionario->isEmpty()
                              && valorDecimal(Q_Parametro_Funcionario->fieldByName(QStringLiteral("PERMITE_VISUALIZAR_COMISSAO")))
                                     == Decimal(1);
    if (!Q_Comissao->isEmpty() && valorDecimal(Q_Comissao->fieldByName(QStringLiteral("ALTERA_COMISSAO_ITEM_PEDIDO"))) == Decimal(1)
        && vePercentual) {
        // The database function computes the commission. Its result stays a QVariant because null,
        // meaning no commission was found, is handled differently from a commission of 0.
        const QVariant C =
            ItemDialogSql({QStringLiteral("SELECT KOVRA_VEN.PKG_PEDIDO.COMISSAO(:SEQUENCIAL_PEDIDO, :SEQUENCIAL_PRODUTO,"),
                           QStringLiteral("       :SEQUENCIAL_TABELA_PRECO) FROM DUAL")})
                .bind(QStringLiteral("SEQUENCIAL_PEDIDO"), header.fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).value())
                .bind(QStringLiteral("SEQUENCIAL_PRODUTO"), sequencial_produto)
                .bind(QStringLiteral("SEQUENCIAL_TABELA_PRECO"), linha.fieldByName(QStringLiteral("SEQUENCIAL_TABELA_PRECO")).value())
                .value();
        // A null commission is an error only when the agent works by commission type:
        // UTILIZA_COMISSAO_PEDIDO is 0 or null, a type is filled in and COMPOSICAO is not 'R'. In
        // all other cases null is accepted and is treated below as no commission.
        if (valorDecimal(Q_Comissao->fieldByName(QStringLiteral("UTILIZA_COMISSAO_PEDIDO"))).isZero()
            && !Q_Comissao->fieldByName(QStringLiteral("ID_TIPO_COMISSAO")).isNull()
            && Q_Comissao->fieldByName(QStringLiteral("COMPOSICAO")).asString() != QLatin1String("R") && C.isNull()) {
            showMessage(S("Verifique a configuração do Tipo de Comissão do Agente: !"), QString(), MessageIcon::Warning);
            abortAction();
        }
        editaSePreciso(linha);
        const Decimal comissao = C.isNull() ? Decimal() : Decimal::fromVariant(C);
        Field &campo = linha.fieldByName(QStringLiteral("COMISSAO"));
        // An item being edited that already has a commission keeps it, and only OldComissao takes
        // the calculated figure. With 3 stored and 2.5 calculated, COMISSAO stays 3 and
        // OldComissao becomes 2.5.
        if (inserindo() || campo.isNull()) {
            // A null result empties the field instead of writing 0, though OldComissao records it
            // as 0.
            if (C.isNull())
                campo.clear();
            else
                campo.setAsDecimal(comissao);
            OldComissao = comissao;
        } else if (editando()) {
            OldComissao = comissao;
        }
        mostraComissao();
    }

    // 9. Commercial stock and the client's own product code.
    if (!codigo.isEmpty()) {
        Estoque_Vendas(codigo);
        // Looks for an earlier code only while the edit is empty, so a code the user typed is not
        // replaced.
        if (detalhe().vExigeInfPedidoCompraXML() == 1 && edtCodigoProdutoCliente->text().trimmed().isEmpty()) {
            // Takes the code from the client's latest other order in the same company that has one
            // for this product. If order 900 has 'A1' and order 950 has 'A7', the item gets 'A7'.
            // Rows without a code are filtered out, so a later order that lacks one does not hide
            // an earlier one.
            const QVariant anterior =
                ItemDialogSql({QStringLiteral("SELECT I.CODIGO_PRODUTO_CLIENTE FROM KOVRA_VEN.ITEM_PEDIDO I"),
                               QStringLiteral("  JOIN KOVRA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO"),
                               QStringLiteral(" WHERE P.CODIGO_CLIENTE = :CODIGO_CLIENTE AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA"),
                               QStringLiteral("   AND P.SEQUENCIAL_PEDIDO <> :SEQUENCIAL_PEDIDO"),
                               QStringLiteral("   AND I.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO"),
                               QStringLiteral("   AND I.CODIGO_PRODUTO_CLIENTE IS NOT NULL"),
                               QStringLiteral(" ORDER BY P.SEQUENCIAL_PEDIDO DESC, I.SEQUENCIAL_ITEM_PEDIDO DESC")})
                    .bind(QStringLiteral("CODIGO_CLIENTE"), header.fieldByName(QStringLiteral("CODIGO_CLIENTE")).value())
                    .bind(QStringLiteral("CODIGO_EMPRESA"), header.fieldByName(QStringLiteral("CODIGO_EMPRESA")).value())
                    .bind(QStringLiteral("SEQUENCIAL_PEDIDO"), header.fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).value())
                    .bind(QStringLiteral("SEQUENCIAL_PRODUTO"), sequencial_produto)
                    .value();
            if (!anterior.isNull()) {
                editaSePreciso(linha);
                linha.fieldByName(QStringLiteral("CODIGO_PRODUTO_CLIENTE")).setValue(anterior);
            }
        }
    }

    // 10. The FIFO campaign panel.
    if (codigoField.isNull()) {
        PnlItemPedidoCampanhaFIFO->hide();
    } else {
        // A campaign counts only if it meets every condition: company, emission date with both end
        // dates included, the agent's entity, the price table number and the product. The EXISTS
        // tests keep a campaign with several agents or tables from repeating. The shared
        // campanhasValidas filter further down checks only company, date and product, so a rule
        // changed here does not reach the campaign lookup.
        const bool haCampanha =
            ItemDialogSql(
                {QStringLiteral("SELECT 1 FROM KOVRA_VEN.CAMPANHA_FIFO C"),
                 QStringLiteral(" WHERE C.CODIGO_EMPRESA = :CODIGO_EMPRESA"),
                 QStringLiteral("   AND :DATA_EMISSAO BETWEEN C.DATA_VIGENCIA_INICIAL AND C.DATA_VIGENCIA_FINAL"),
                 QStringLiteral("   AND EXISTS (SELECT 1 FROM KOVRA_VEN.CAMPANHA_FIFO_REPRESENTANTE CR"),
                 QStringLiteral("         JOIN KOVRA_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = CR.CODIGO_REPRESENTANTE"),
                 QStringLiteral("         JOIN KOVRA_VEN.ENTIDADE E ON E.ID_ENTIDADE = R.ID_ENTIDADE"),
                 QStringLiteral("        WHERE CR.ID_CAMPANHA_FIFO = C.ID_CAMPANHA_FIFO AND E.CODIGO_ENTIDADE = :ENTIDADE)"),
                 QStringLiteral("   AND EXISTS (SELECT 1 FROM KOVRA_VEN.CAMPANHA_FIFO_TABELA_PRECO CT"),
                 QStringLiteral("         JOIN KOVRA_VEN.TABELA_PRECO T ON T.SEQUENCIAL_TABELA_PRECO = CT.SEQUENCIAL_TABELA_PRECO"),
                 QStringLiteral("        WHERE CT.ID_CAMPANHA_FIFO = C.ID_CAMPANHA_FIFO AND T.NUMERO_TABELA = :NUMERO_TABELA)"),
                 QStringLiteral("   AND EXISTS (SELECT 1 FROM KOVRA_VEN.CAMPANHA_FIFO_ITEM CI"),
                 QStringLiteral("        WHERE CI.ID_CAMPANHA_FIFO = C.ID_CAMPANHA_FIFO AND CI.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO)")})
                .bind(QStringLiteral("CODIGO_EMPRESA"), header.fieldByName(QStringLiteral("CODIGO_EMPRESA")).value())
                .bind(QStringLiteral("DATA_EMISSAO"), header.fieldByName(QStringLiteral("DATA_EMISSAO")).value())
                .bind(QStringLiteral("ENTIDADE"), header.fieldByName(QStringLiteral("CODIGO_ENTIDADE_REPRESENTANTE")).value())
                .bind(QStringLiteral("NUMERO_TABELA"), header.fieldByName(QStringLiteral("NUMERO_TABELA")).value())
                .bind(QStringLiteral("SEQUENCIAL_PRODUTO"), sequencial_produto)
                .exists();
        PnlItemPedidoCampanhaFIFO->setVisible(haCampanha);
        if (haCampanha) {
            // The exit may run before the dialog is on screen, so focus moves only once the dialog
            // is visible.
            if (edtI_CamanhaFIFO->isEnabled() && isVisible())
                setActiveControl(edtI_CamanhaFIFO);
        } else if (!linha.fieldByName(QStringLiteral("ID_CAMPANHA_FIFO")).isNull()) {
            // No campaign fits the product now and the panel is hidden, so a campaign number left
            // from an earlier product is removed from the item.
            editaSePreciso(linha);
            linha.fieldByName(QStringLiteral("ID_CAMPANHA_FIFO")).clear();
        }
    }

    // Runs after step 2 and the click handler, either of which may disable the shipping mode
    // group, so that they cannot override what it sets.
    aplicaPermissaoFormaExpedicao();
    // Pending events are handled inside this call, so other handlers may run before it returns.
    // Code that relies on unchanged dialog state should not be added after it.
    QApplication::processEvents();
}

// Fills the stock figures beside the quantity for one product code. The statement is chosen by a
// configuration value, then given its parameters and opened. Q_Estoque_venda is left untouched
// when the group is hidden or the code is blank.
void TF_DigitacaoPedidoDetalheProduto::Estoque_Vendas(const QString &codigoProduto)
{
    // isHidden is true only for a group that was itself hidden. isVisible would also be false
    // while the dialog is not yet shown, and the query would then be skipped.
    if (gbEstoqueVirtual->isHidden() || codigoProduto.trimmed().isEmpty())
        return;
    Query &header = cabecalho();
    Q_Estoque_venda->close();
    // The value 2 picks the first statement and anything else the second. Both return
    // DISPONIVEL_CAIXA, DISPONIVEL_PESO and UNIDADE_MEDIDA, and those names must stay equal for
    // readers of the query to work with either version.
    const bool versao2 = ConfigKovra(QStringLiteral("VERSAO_ESTOQUE_COMERCIAL")).toLongLong() == 2;
    if (versao2)
        Q_Estoque_venda->sql().setLines(
            {QStringLiteral("SELECT S.QUANTIDADE_DISPONIVEL DISPONIVEL_CAIXA, S.PESO_DISPONIVEL DISPONIVEL_PESO,"),
             QStringLiteral("       NVL(P.CODIGO_UNIDADE_PESO, P.CODIGO_UNIDADE_MEDIDA) UNIDADE_MEDIDA"),
             QStringLiteral("  FROM KOVRA_VEN.PRODUTO P, TABLE(KOVRA_MAT.PKG_SALDO_ESTOQUE.PPL_SALDO_COMERCIAL_DISPONIVEL("),
             QStringLiteral("         :CODIGO_ALMOXARIFADO, P.CODIGO_MATERIAL, TRUNC(SYSDATE), :DATA_EMBARQUE)) S"),
             QStringLiteral(" WHERE P.CODIGO_PRODUTO = :CODIGO_PRODUTO AND S.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO")});
    else
        Q_Estoque_venda->sql().setLines(
            {QStringLiteral("SELECT S.QTDE_DISPONIVEL_PRODUCAO DISPONIVEL_CAIXA, S.PESO_DISPONIVEL_PRODUCAO DISPONIVEL_PESO,"),
             QStringLiteral("       NVL(P.CODIGO_UNIDADE_PESO, P.CODIGO_UNIDADE_MEDIDA) UNIDADE_MEDIDA"),
             QStringLiteral("  FROM KOVRA_VEN.PRODUTO P, TABLE(KOVRA_MAT.PKG_SALDO_ESTOQUE.PPL_SALDO_DISPONIVEL("),
             QStringLiteral("         :CODIGO_EMPRESA, :CODIGO_ALMOXARIFADO, P.CODIGO_MATERIAL, TRUNC(SYSDATE))) S"),
             QStringLiteral(" WHERE P.CODIGO_PRODUTO = :CODIGO_PRODUTO AND S.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO")});
    // The shipping date falls back to the delivery date and then to today on the server. An order
    // with no shipping date and delivery on the 12th is checked for the 12th.
    QVariant embarque = header.fieldByName(QStringLiteral("DATA_EMBARQUE")).value();
    if (embarque.isNull())
        embarque = header.fieldByName(QStringLiteral("DATA_ENTREGA")).value();
    // The server's date is used instead of the workstation's clock. Given a valid date and an
    // empty QTime, QDateTime sets the time to midnight.
    if (embarque.isNull())
        embarque = QDateTime(DataHoraServidor().date(), QTime());
    // Each version names only the parameters its routine takes.
    if (Param *empresa = Q_Estoque_venda->params().findParam(QStringLiteral("CODIGO_EMPRESA")))
        empresa->setValue(header.fieldByName(QStringLiteral("CODIGO_EMPRESA")).value());
    if (Param *data = Q_Estoque_venda->params().findParam(QStringLiteral("DATA_EMBARQUE")))
        data->setValue(embarque);
    // Both statements name these two parameters, so they are set without first checking that they
    // exist.
    Q_Estoque_venda->paramByName(QStringLiteral("CODIGO_ALMOXARIFADO")).setValue(Codigo_Almoxarifado);
    Q_Estoque_venda->paramByName(QStringLiteral("CODIGO_PRODUTO")).setValue(codigoProduto.trimmed());
    Q_Estoque_venda->open();
}

// ---- Lookups ----------------------------------------------------------------

void TF_DigitacaoPedidoDetalheProduto::B_ProdutoClick(QObject *)
{
    // The handler can also be called from code, where a disabled button does not stop it by
    // itself.
    if (!B_Produto->isEnabled())
        return;
    // Focus goes to the code edit before the lookup changes the field, because its enter handler
    // is where Old_produto is taken.
    if (Codigo_Produto->isEnabled() && Codigo_Produto->isVisible())
        setActiveControl(Codigo_Produto);
    Query &header = cabecalho();
    const bool porCondicao = header.fieldByName(QStringLiteral("TIPO_PRECO")).asString() == QLatin1String("CO");
    const Decimal notaDevolucao = valorDecimal(header.fieldByName(QStringLiteral("NOTA_DEVOLUCAO")));
    ItemLookup pesquisa;
    // The list applies the same limits as the exit: price table, agent's lines, payment condition
    // and return note. A product picked here is therefore not refused for those reasons. Blocked
    // materials are not filtered out and are refused only in step 5 of the exit.
    pesquisa.lines = {QStringLiteral("SELECT SUBSTR(P.DESCRICAO,1,70) \"Descrição\", P.CODIGO_PRODUTO \"Código\""),
                      QStringLiteral("  FROM KOVRA_VEN.PRODUTO P"),
                      QStringLiteral("  JOIN KOVRA_VEN.ITEM_PRECO I ON I.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO"),
                      QStringLiteral(" WHERE I.SEQUENCIAL_TABELA_PRECO = :SEQUENCIAL_TABELA_PRECO"),
                      QStringLiteral("   AND EXISTS (SELECT 1 FROM KOVRA_VEN.LINHA_REPRESENTANTE L"),
                      QStringLiteral("                WHERE L.SEQUENCIAL_LINHA = P.SEQUENCIAL_LINHA"),
                      QStringLiteral("                  AND L.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE)")};
    pesquisa.values = {{QStringLiteral("SEQUENCIAL_TABELA_PRECO"), vSequencialTabelaPreco.toVariant()},
                       {QStringLiteral("CODIGO_REPRESENTANTE"), header.fieldByName(QStringLiteral("CODIGO_REPRESENTANTE")).value()}};
    // Each optional condition adds its text and its value under one test, which keeps the
    // statement and its parameters matched. Both must be added before the GROUP BY line, which
    // closes the statement.
    if (porCondicao) {
        pesquisa.lines << QStringLiteral("   AND I.SEQUENCIAL_CONDICAO_PAGAMENTO = :SEQUENCIAL_CONDICAO_PAGAMENTO");
        pesquisa.values.append({QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO"),
                                header.fieldByName(QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO")).value()});
    }
    if (notaDevolucao > Decimal()) {
        pesquisa.lines << QStringLiteral("   AND P.CODIGO_MATERIAL IN (SELECT IE.CODIGO_MATERIAL FROM KOVRA_MAT.ITEM_ENTRADA IE")
                       << QStringLiteral("        WHERE IE.SEQUENCIAL_NOTA_ENTRADA = :NOTA_DEVOLUCAO)");
        pesquisa.values.append({QStringLiteral("NOTA_DEVOLUCAO"), notaDevolucao.toVariant()});
    }
    // A product can have several price rows in the table, and grouping shows it once.
    pesquisa.lines << QStringLiteral(" GROUP BY SUBSTR(P.DESCRICAO,1,70), P.CODIGO_PRODUTO");
    // Columns count from 1, so 2 is "Código", the value that goes into CODIGO_PRODUTO, and 1 is
    // the description.
    pesquisa.resultField = 2;
    pesquisa.defaultField = 1;
    // Must match the alias of the first column exactly, accents included.
    pesquisa.orderField = QStringLiteral("Descrição");
    const QVariant codigo = pesquisa.run();
    if (codigo.isNull())
        return;
    editaSePreciso(item());
    item().fieldByName(QStringLiteral("CODIGO_PRODUTO")).setValue(codigo);
    // The chosen code is set from code and not typed, so the exit is called directly to give it
    // the same checks, defaults and price as a typed one.
    Codigo_ProdutoExit(B_Produto);
}

namespace {

// The campaigns of the header's company valid on its emission date that
// hold the product, as the lookup and the campaign exit take them.
const QStringList campanhasValidas{
    QStringLiteral("  FROM KOVRA_VEN.CAMPANHA_FIFO C"),
    QStringLiteral(" WHERE C.CODIGO_EMPRESA = :CODIGO_EMPRESA"),
    QStringLiteral("   AND :DATA_EMISSAO BETWEEN C.DATA_VIGENCIA_INICIAL AND C.DATA_VIGENCIA_FINAL"),
    QStringLiteral("   AND EXISTS (SELECT 1 FROM KOVRA_VEN.CAMPANHA_FIFO_ITEM CI"),
    QStringLiteral("        WHERE CI.ID_CAMPANHA_FIFO = C.ID_CAMPANHA_FIFO AND CI.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO)")};

} // namespace

// Lists the campaigns that campanhasValidas accepts, newest start date first, and passes the
// chosen one through the campaign exit, which fills in the description and the price.
void TF_DigitacaoPedidoDetalheProduto::B_CampanhaClick(QObject *)
{
    if (edtI_CamanhaFIFO->isEnabled() && edtI_CamanhaFIFO->isVisible())
        setActiveControl(edtI_CamanhaFIFO);
    Query &header = cabecalho();
    ItemLookup pesquisa;
    pesquisa.lines = QStringList{QStringLiteral("SELECT C.ID_CAMPANHA_FIFO \"Código\", C.DESCRICAO \"Descrição\","),
                                 QStringLiteral("       C.DATA_VIGENCIA_INICIAL \"Vigência Inicial\", C.DATA_VIGENCIA_FINAL \"Vigência Final\"")}
                     + campanhasValidas + QStringList{QStringLiteral(" ORDER BY C.DATA_VIGENCIA_INICIAL DESC")};
    // The item's own SEQUENCIAL_PRODUTO comes first. While it is still null, the number stored by
    // the last accepted product exit takes its place.
    pesquisa.values = {{QStringLiteral("CODIGO_EMPRESA"), header.fieldByName(QStringLiteral("CODIGO_EMPRESA")).value()},
                       {QStringLiteral("DATA_EMISSAO"), header.fieldByName(QStringLiteral("DATA_EMISSAO")).value()},
                       {QStringLiteral("SEQUENCIAL_PRODUTO"), item().fieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).isNull()
                                                                  ? QVariant(sequencial_produto)
                                                                  : item().fieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).value()}};
    pesquisa.caption = QStringLiteral("Pesquisa Campanha FIFO");
    const QVariant campanha = pesquisa.run();
    if (campanha.isNull())
        return;
    editaSePreciso(item());
    item().fieldByName(QStringLiteral("ID_CAMPANHA_FIFO")).setValue(campanha);
    edtI_CamanhaFIFOExit(B_Campanha);
}

// Checks the campaign number in the item and updates its description, price and sales quota. An
// unknown or invalid campaign warns and aborts, and an empty one removes the old description.
// B_CampanhaClick calls this too, so a picked campaign gets the same checks.
void TF_DigitacaoPedidoDetalheProduto::edtI_CamanhaFIFOExit(QObject *)
{
    Query &linha = item();
    Query &header = cabecalho();
    const Field &campanhaField = linha.fieldByName(QStringLiteral("ID_CAMPANHA_FIFO"));
    // Null and 0 both mean that no campaign was given.
    const Decimal campanha = valorDecimal(campanhaField);
    auto focaCampanha = [this] {
        if (edtI_CamanhaFIFO->isEnabled() && edtI_CamanhaFIFO->isVisible())
            setActiveControl(edtI_CamanhaFIFO);
    };
    const QVariant produto = linha.fieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).isNull()
                                 ? QVariant(sequencial_produto)
                                 : linha.fieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).value();
    // The description is read first and shows whether the campaign exists at all. Only then is its
    // validity tested, so an unknown number and an unsuitable campaign get different messages.
    if (!campanha.isZero()) {
        const QVariant descricao = BuscaValor(QStringLiteral("KOVRA_VEN.CAMPANHA_FIFO"), QStringLiteral("DESCRICAO"),
                                              QStringLiteral("ID_CAMPANHA_FIFO"), QString(), campanha.toVariant());
        if (!descricao.isNull()) {
            // The shared filter ends inside its WHERE clause, so the test for this one campaign
            // can simply be added as a further AND.
            ItemDialogSql valida(QStringList{QStringLiteral("SELECT 1")} + campanhasValidas
                                 + QStringList{QStringLiteral("   AND C.ID_CAMPANHA_FIFO = :ID_CAMPANHA_FIFO")});
            valida.bind(QStringLiteral("CODIGO_EMPRESA"), header.fieldByName(QStringLiteral("CODIGO_EMPRESA")).value())
                .bind(QStringLiteral("DATA_EMISSAO"), header.fieldByName(QStringLiteral("DATA_EMISSAO")).value())
                .bind(QStringLiteral("SEQUENCIAL_PRODUTO"), produto)
                .bind(QStringLiteral("ID_CAMPANHA_FIFO"), campanha);
            // An existing campaign ends here if it belongs to another company, does not cover the
            // emission date or does not hold the product.
            if (!valida.exists()) {
                showMessage(S("Data de vigência da campanha ") + textoNumero(campanha)
                                + S(" está fora da data de emissão deste pedido!"),
                            QString(), MessageIcon::Warning);
                focaCampanha();
                abortAction();
            }
            editaSePreciso(linha);
            linha.fieldByName(QStringLiteral("DESCRICAO_CAMPANHA")).setValue(descricao);
            // The price is calculated again for the accepted campaign, without the AlteraPreco
            // test that the product exit applies, so it replaces a price already in the item.
            linha.fieldByName(QStringLiteral("VALOR_UNITARIO")).setAsDecimal(RetornaPrecoUnitario());
        } else if (edtI_CamanhaFIFO->isEnabled() && edtI_CamanhaFIFO->isVisible()) {
            // An unknown number is reported only while the edit can be used. If it is hidden or
            // disabled, the user could not correct it, and the method goes on to the sales quota.
            showMessage(S("Não foi localizado Campanha. Por favor verifique."), QString(), MessageIcon::Warning);
            editaSePreciso(linha);
            linha.fieldByName(QStringLiteral("DESCRICAO_CAMPANHA")).clear();
            focaCampanha();
            abortAction();
        }
    } else if (!linha.fieldByName(QStringLiteral("DESCRICAO_CAMPANHA")).asString().isEmpty()) {
        // The campaign was emptied, so its old description goes as well. The description is tested
        // first, so that passing through an empty edit does not put the item into edit.
        editaSePreciso(linha);
        linha.fieldByName(QStringLiteral("DESCRICAO_CAMPANHA")).setValue(QString());
    }
    // The sales quota follows the product and its campaign.
    if (!linha.fieldByName(QStringLiteral("CODIGO_PRODUTO")).isNull() && !produto.isNull()) {
        // Reached with or without a campaign, so the quota is also opened again after a campaign
        // is removed. It needs both a code in the item and a product number.
        abreDisponibilidade(produto);
    }
}

// ---- Shipping mode ------------------------------------------------------------

void TF_DigitacaoPedidoDetalheProduto::AdrockDBRadioGroup2Click(QObject *)
{
    // Keeps the auxiliary quantity panel in step with the shipping mode. Codigo_ProdutoExit also
    // calls it after setting a product's default mode. Index 0 hides the panel, index 1 may show
    // it, and any other index leaves it as it was.
    if (AdrockDBRadioGroup2->itemIndex() == 0) {
        pnlItemPedidoQtdeAuxiliar->hide();
        return;
    }
    if (AdrockDBRadioGroup2->itemIndex() != 1)
        return;
    // The simplified manual process comes first: it locks the mode and does not show the panel,
    // even when the auxiliary quantity is required.
    if (lista().ProcessoSimplificadoExpedicaoManual())
        AdrockDBRadioGroup2->setEnabled(false);
    else if (detalhe().vExigeInfQtdeAuxiliar() == 1)
        pnlItemPedidoQtdeAuxiliar->show();
}
