/*
 * Sets up the plain loading-list form by handing Form::Plain to the shared base class, then adds
 * its name, title and maximized window.
 */
#include "U_AdicionaPedidoRomaneio.h"

TF_AdicionaPedidoRomaneio *F_AdicionaPedidoRomaneio = nullptr;

TF_AdicionaPedidoRomaneio::TF_AdicionaPedidoRomaneio(QObject *owner)
    : TCF_AdicionaPedidoRomaneio(RomaneioStatements::Form::Plain, owner)
{
    setObjectName(QStringLiteral("F_AdicionaPedidoRomaneio"));
    setWindowTitle(QStringLiteral("Adiciona Pedido ao Romaneio"));
}

TF_AdicionaPedidoRomaneio::~TF_AdicionaPedidoRomaneio()
{
    // Another instance may own the global, which then has to stay.
    if (F_AdicionaPedidoRomaneio == this)
        F_AdicionaPedidoRomaneio = nullptr;
}

void TF_AdicionaPedidoRomaneio::FormCreate(QObject *Sender)
{
    TCF_AdicionaPedidoRomaneio::FormCreate(Sender);
    setWindowState(windowState() | Qt::WindowMaximized);
}
