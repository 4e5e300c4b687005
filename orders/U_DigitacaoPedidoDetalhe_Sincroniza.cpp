// The order detail's store-network sync: every item gets its distribution
// row and the stores the order's other rows name.

#include "U_DigitacaoPedidoDetalhe.h"

#include "OrderItemDistribution.h"

#include "platform/db/Field.h"
#include "platform/db/Query.h"

void TF_DigitacaoPedidoDetalhe::SincronizaDistribuicaoRede()
{
    syncNetworkDistribution(MainTable->database(),
                            MainTable->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).asDecimal().truncated(0)
                                .toString().toLongLong(),
                            MainTable->fieldByName(QStringLiteral("SITUACAO")).asString() == QLatin1String("C"));
}
