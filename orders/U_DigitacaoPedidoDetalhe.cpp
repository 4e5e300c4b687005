#include "U_DigitacaoPedidoDetalhe.h"

TF_DigitacaoPedidoDetalhe *F_DigitacaoPedidoDetalhe = nullptr;
qint64 CodigoIndiceTabelaPreco = 0;

TF_DigitacaoPedidoDetalhe::TF_DigitacaoPedidoDetalhe(QObject *owner)
    : TF_DetailGrid5(owner)
{
    setObjectName(QStringLiteral("F_DigitacaoPedidoDetalhe"));
    setWindowTitle(QStringLiteral("Detalhe Pedido"));
    resize(1016, 742);
}

TF_DigitacaoPedidoDetalhe::~TF_DigitacaoPedidoDetalhe() = default;

// The base's handlers, declared again by the class. Until the life-cycle and
// leaving steps of the form are built each runs the base's step alone.
void TF_DigitacaoPedidoDetalhe::FormCreate(QObject *Sender)
{
    TF_DetailGrid5::FormCreate(Sender);
}

void TF_DigitacaoPedidoDetalhe::FormShow(QObject *Sender)
{
    TF_DetailGrid5::FormShow(Sender);
}

void TF_DigitacaoPedidoDetalhe::FormActivate(QObject *Sender)
{
    TF_DetailGrid5::FormActivate(Sender);
}

void TF_DigitacaoPedidoDetalhe::FormClose(QObject *Sender, CloseAction &Action)
{
    TF_DetailGrid5::FormClose(Sender, Action);
}

void TF_DigitacaoPedidoDetalhe::B_NovoClick(QObject *Sender)
{
    TF_DetailGrid5::B_NovoClick(Sender);
}

void TF_DigitacaoPedidoDetalhe::B_GravaClick(QObject *Sender)
{
    TF_DetailGrid5::B_GravaClick(Sender);
}

void TF_DigitacaoPedidoDetalhe::B_SairClick(QObject *Sender)
{
    TF_DetailGrid5::B_SairClick(Sender);
}
