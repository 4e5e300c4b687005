#pragma once

// "Detalhes Critério Expedição": one shipping criterion of an order item, a
// production or validity date window or a lot number, with its quantity. It
// edits the current row of the item dialog's criteria (DS_CriterioExpedicao);
// the item dialog checks the quantities before the row is posted.

#include "framework/C_DetailGrid5.h"

class DBDateEdit;
class DBEdit;
class QFrame;
class TF_DigitacaoPedidoDetalheProduto;

class TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao : public TF_DetailGrid5
{
    Q_OBJECT
public:
    explicit TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao(QObject *owner = nullptr);
    ~TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao() override;

    // Binds the edits to the item dialog's criteria; the date panel follows
    // its "Data de Produção" / "Data de Validade" buttons.
    void bindTo(TF_DigitacaoPedidoDetalheProduto &itemDialog);

    QFrame *pnlData = nullptr;
    DBDateEdit *AdrockDBDateTimeEdit1 = nullptr;  // DATA_INICIAL
    DBDateEdit *AdrockDBDateTimeEdit2 = nullptr;  // DATA_FINAL
    QFrame *pnlNumeroLote = nullptr;
    DBEdit *DBEdit1 = nullptr;  // NUMERO_LOTE
    DBEdit *DBEdit4 = nullptr;  // QUANTIDADE

    void FormShow(QObject *Sender) override;
    void B_GravaClick(QObject *Sender) override;

private:
    TF_DigitacaoPedidoDetalheProduto *m_item = nullptr;
};

extern TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao *F_DigitacaoPedidoDetalheProdutoCriterioExpedicao;
