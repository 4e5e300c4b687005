/*
 * Keeps one pair of callbacks for the whole process and sends both link calls through a single
 * guard, which turns an empty callback into an Error.
 */
#include "OrderRulesCheckout.h"

#include "platform/core/Errors.h"

namespace {

struct Installed
{
    OrderCheckout::LinkOperation criar;
    OrderCheckout::LinkOperation excluir;
};

Installed &installedOperations()
{
    // Built on first use, so install can run from another library's static initialisers whatever
    // the load order.
    static Installed operations;
    return operations;
}

QString run(const OrderCheckout::LinkOperation &operation, const QString &idPedido, QString &json)
{
    if (!operation)
        throw Error(QStringLiteral("Checkout de pagamento com cartão não está disponível."));
    return operation(idPedido, json);
}

} // namespace

namespace OrderCheckout {

void install(LinkOperation criarLink, LinkOperation excluirLink)
{
    installedOperations() = {std::move(criarLink), std::move(excluirLink)};
}

void uninstall()
{
    installedOperations() = {};
}

bool installed()
{
    // Looks at the create operation alone; the delete one is checked when called.
    return bool(installedOperations().criar);
}

QString CriarLinkPagamento(const QString &idPedido, QString &json)
{
    return run(installedOperations().criar, idPedido, json);
}

QString ExcluirLinkPagamento(const QString &idPedido, QString &json)
{
    return run(installedOperations().excluir, idPedido, json);
}

} // namespace OrderCheckout
