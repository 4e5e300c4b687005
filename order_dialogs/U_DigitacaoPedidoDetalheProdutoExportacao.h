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

    DBEdit *DBEditRE = nullptr;     // NUMERO_RE
    DBEdit *DBEditnota = nullptr;   // SEQUENCIAL_NOTA_ENTRADA
    SpeedButton *btnNE = nullptr;
    DBEdit *DBEditqtd = nullptr;    // QUANTIDADE_EXPORTADA

private:
    TF_DigitacaoPedidoDetalheProduto *m_item = nullptr;
};

extern TF_DigitacaoPedidoDetalheProdutoExportacao *F_DigitacaoPedidoDetalheProdutoExportacao;
