/*
 * Sets up the loading-list form for loading orders by handing Form::LoadingOrder to the shared
 * base class, then adds its title, region filter and maximized window.
 */
#include "U_AdicionaPedidoRomaneioCarregamento.h"

TF_AdicionaPedidoRomaneioCarregamento *F_AdicionaPedidoRomaneioCarregamento = nullptr;

TF_AdicionaPedidoRomaneioCarregamento::TF_AdicionaPedidoRomaneioCarregamento(QObject *owner)
    : TCF_AdicionaPedidoRomaneio(RomaneioStatements::Form::LoadingOrder, owner)
{
    setObjectName(QStringLiteral("F_AdicionaPedidoRomaneioCarregamento"));
    setWindowTitle(QStringLiteral("-"));
}

TF_AdicionaPedidoRomaneioCarregamento::~TF_AdicionaPedidoRomaneioCarregamento()
{
    if (F_AdicionaPedidoRomaneioCarregamento == this)
        F_AdicionaPedidoRomaneioCarregamento = nullptr;
}

void TF_AdicionaPedidoRomaneioCarregamento::FormCreate(QObject *Sender)
{
    TCF_AdicionaPedidoRomaneio::FormCreate(Sender);
    // Follows the base's FormCreate, so that a value set there does not replace it.
    vFiltro_digitacao_pedido = QStringLiteral("R");
    setWindowState(windowState() | Qt::WindowMaximized);
}
