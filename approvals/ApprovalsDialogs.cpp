/*
 * Gives the order dialogs the two functions that open a price release and a credit-limit request.
 * A price release goes through the list form kept for the calling order form: company, search,
 * then an edit or a new record by way of the list's own button handler. A credit request builds
 * its list for one call and drops it on return.
 */
#include "ApprovalsDialogs.h"

#include "U_LiberacaoPreco.h"
#include "U_LiberacaoPrecoDetalhe.h"
#include "U_Solicita_Alteracao_Limite_Credito.h"
#include "U_Solicita_Alteracao_Limite_Credito_Detalhe.h"

#include "host/LibraryApplication.h"
#include "orders/OrderDialogs.h"
#include "platform/db/Query.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/SpeedButton.h"

#include <QCoreApplication>

namespace {

// The release list the order detail keeps: created on first use with the
// order detail as owner, so that it goes when the order detail goes.
TF_LiberacaoPreco *listaDoDono(Form &owner)
{
    // A list opened under another owner is left alone; the order form then gets its own.
    if (F_LiberacaoPreco && F_LiberacaoPreco->owner() == &owner)
        return F_LiberacaoPreco;
    return createForm(&owner, F_LiberacaoPreco);
}

void abreLiberacao(Form &owner, qint64 codigoEmpresa, qint64 idLiberacao, const TLiberacaoTelaPedido *dados)
{
    TF_LiberacaoPreco *lista = listaDoDono(owner);
    TF_LiberacaoPrecoDetalhe *detalhe = lista->Detalhe;
    lista->DBLookupComboBox1->setKeyValue(codigoEmpresa);
    // The record is there only while the release is open from the item.
    struct Esvazia
    {
        TF_LiberacaoPrecoDetalhe *detalhe;
        // Runs on an exception too, so that the item's data does not stay behind for the next
        // release.
        ~Esvazia() { detalhe->vLiberacaoTelaPedido.clear(); }
    } esvazia{detalhe};
    detalhe->vLiberacaoTelaPedido.clear();
    if (dados)
        detalhe->vLiberacaoTelaPedido.push_back(*dados);
    lista->B_LocalizaClick(lista->B_Localiza);
    // An id that the chosen company's list does not hold leads to a new release, as an id of 0
    // does.
    if (idLiberacao > 0 && lista->MainTable->locate(QStringLiteral("ID_LIBERACAO_PRECO"), idLiberacao))
        lista->B_NovoClick(lista->B_Altera);
    else
        lista->B_NovoClick(lista->B_Novo);
}

void solicitaCredito(qint64 codigoCliente, const QString &origem, const QVariant &categoria)
{
    QObject *aplicacao = LibraryApplication::instance() ? static_cast<QObject *>(LibraryApplication::instance())
                                                        : QCoreApplication::instance();
    FormPtr<TF_Solicita_Alteracao_Limite_Credito> lista(
        createForm(aplicacao, F_Solicita_Alteracao_Limite_Credito));
    F_Solicita_Alteracao_Limite_Credito_Detalhe->DadosCliente(double(codigoCliente), origem, categoria);
}

} // namespace

void installApprovalsDialogs()
{
    OrderDialogs::priceRelease().install(abreLiberacao);
    OrderDialogs::creditRequest().install(solicitaCredito);
}

void uninstallApprovalsDialogs()
{
    OrderDialogs::priceRelease().uninstall();
    OrderDialogs::creditRequest().uninstall();
}
