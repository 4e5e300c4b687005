#pragma once

// "Detalhe Itens Exportação": one entry note referenced by an item of an
// indirect export order, with its export registration (R.E.) and the
// quantity exported from it. It edits the current row of the item dialog's
// references (DS_ItemPedidoExportacao); the item dialog creates it with
// itself and frees it when it goes.

#include "framework/C_DetailGrid5.h"

class DBEdit;
class DBText;
class SpeedButton;
class TF_DigitacaoPedidoDetalheProduto;

class TF_DigitacaoPedidoDetalheProdutoExportacao : public TF_DetailGrid5
{
    Q_OBJECT
public:
    explicit TF_DigitacaoPedidoDetalheProdutoExportacao(QObject *owner = nullptr);
    ~TF_DigitacaoPedidoDetalheProdutoExportacao() override;

    // Binds the edits to the item dialog's references and installs the
    // reference rows' defaults and checks.
    void bindTo(TF_DigitacaoPedidoDetalheProduto &itemDialog);

    // The entry-note lookup (also F3 in DBEditnota): the purchase notes of
    // the item's product (by its material) with a balance left to export that
    // the item does not reference yet; a chosen note is written to the row
    // and its exit runs.
    void btnNEClick(QObject *Sender);
    // The typed or chosen note must exist with a supplier and a purchase line
    // for export; its number, series, entry date and supplier are copied into
    // the row. An unknown note is refused with a warning (Abort).
    void DBEditnotaExit(QObject *Sender);

    DBEdit *DBEditRE = nullptr;     // NUMERO_RE
    DBEdit *DBEditnota = nullptr;   // SEQUENCIAL_NOTA_ENTRADA
    SpeedButton *btnNE = nullptr;
    DBText *DBTextNota = nullptr;       // NOTA_ENTRADA
    DBText *DBTextSerie = nullptr;      // SERIE
    DBText *DBTextDataEntrada = nullptr; // DATA_ENTRADA
    DBText *DBTextFornecedor = nullptr; // FORNECEDOR
    DBEdit *DBEditqtd = nullptr;    // QUANTIDADE_EXPORTADA

private:
    TF_DigitacaoPedidoDetalheProduto *m_item = nullptr;
};

extern TF_DigitacaoPedidoDetalheProdutoExportacao *F_DigitacaoPedidoDetalheProdutoExportacao;
