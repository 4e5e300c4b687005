#pragma once

#include "framework/C_Single_Form5.h"

#include <QHash>
#include <QString>

class DBText;
class LimitedMemo;
class Query;
class QAction;
class SpeedButton;
class TNumEdit;

// "Cortar Produto do Pedido": takes a quantity out of the order detail's
// current item and records it as a cut with a justification, open for a
// later rescue or discard in the product cuts list. The read-only lines show
// the detail's item row (OrderDetailSeam::itemSource); the dialog has no
// dataset of its own and writes at most once, then closes.
class TF_DigitacaoPedidoCorteProduto : public TF_Single_Form5
{
    Q_OBJECT
public:
    explicit TF_DigitacaoPedidoCorteProduto(QObject *owner = nullptr);

    SpeedButton *btnCortarProduto;
    QAction *CortarProduto1;
    DBText *txtCodigoProduto;
    DBText *txtNome;
    DBText *txtQuantidade;
    DBText *txtValorUnitario;
    DBText *txtQuantidadeOriginal;
    DBText *txtQuantidadeCorte;
    QList<DBText *> txtDescUnidade;
    TNumEdit *nedtQtdeCortar;
    LimitedMemo *mmJustificativa;

    void FormShow(QObject *Sender) override;
    void FormDestroy(QObject *Sender) override;
    virtual void btnCortarProdutoClick(QObject *Sender);
    // Enter or Tab with a quantity above 0 and a justification cuts at once.
    virtual void FormKeyUp(QObject *Sender, int Key);

protected:
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    // The item fields' display formats before the dialog set its own; given
    // back when it goes, so the detail's grid keeps its formats.
    QHash<QString, QString> m_formatosOriginais;
};

extern TF_DigitacaoPedidoCorteProduto *F_DigitacaoPedidoCorteProduto;
