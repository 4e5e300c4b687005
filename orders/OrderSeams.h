#pragma once

// What the order forms offer to the dialogs they open.
//
// The item dialog, the cut and distribution dialogs, the loading-list forms
// and the approval forms read many things back from the order list
// (TF_DigitacaoPedido) and the order detail (TF_DigitacaoPedidoDetalhe). They
// live in modules above this one and never include the order forms: they read
// through these two interfaces. Each order form registers an implementation
// while it lives (CurrentOrderList / CurrentOrderDetail::Registration, owned by
// the form) and the dialog asks for the current one when it needs it. A dialog
// is therefore built and tested against a seeded order with a small fake.

#include "platform/core/Errors.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <QtGlobal>

class DataSource;
class Decimal;
class Query;

// What the order list offers: its header dataset and company data, the search
// period and scope, the two checks the loading-list forms call and the
// refresh after a dialog acted on orders.
class OrderListSeam
{
public:
    virtual ~OrderListSeam() = default;

    // The header dataset (MainTable); its current row is the chosen order.
    virtual Query &header() = 0;
    // The observation memos of the chosen order (Q_Observacoes).
    virtual Query &observations() = 0;
    // The company of the list (Q_Empresa: CODIGO_EMPRESA, RAZAO_SOCIAL ...).
    virtual Query &company() = 0;
    // The company's sales parameters (Q_Parametros).
    virtual Query &parameters() = 0;
    // The session user's screen rights (Q_VerificaPermissao).
    virtual Query &userRights() = 0;

    // The key value of the company combo (ComboEmpresa).
    virtual qint64 codigoEmpresa() const = 0;
    // The search period (Data, DataFinal).
    virtual QDate data() const = 0;
    virtual QDate dataFinal() const = 0;
    // The typed sales team and sales region of the search, "0" when none.
    virtual QString EqpVenda() const = 0;
    virtual QString RegVenda() const = 0;
    // How the list was opened: "CA" entry, "CO" consultation, "BO" bulletin ...
    virtual QString origem() const = 0;
    virtual bool vExibirQtdeNegociadaMixProduto() const = 0;
    virtual bool vQtdeNegociadaPorItem() const = 0;
    virtual bool ProcessoSimplificadoExpedicaoManual() const = 0;

    // The kind of the order's price table as the order detail last set it
    // (a quantity negotiated per order, or per item); read back above.
    virtual void setExibirQtdeNegociadaMixProduto(bool on) { Q_UNUSED(on); }
    virtual void setQtdeNegociadaPorItem(bool on) { Q_UNUSED(on); }

    // The keys of the orders the list shows, in grid order: what the
    // loading-list and print forms put in their key list.
    virtual QList<qint64> shownOrders() const = 0;

    // The freight check run before a loading list goes to expedition.
    virtual bool ValidaTipoFretePedidoRomaneio(qint64 sequencialRomaneio) = 0;
    // The overdue-client check run for each order added to a loading list;
    // on true the form stores usuarioInclusaoRomaneio/dataInclusaoRomaneio.
    virtual bool validaClienteInadimplenteRomaneio(qint64 codigoCliente, qint64 codigoEmpresa) = 0;
    virtual QString usuarioInclusaoRomaneio() const = 0;
    virtual QDateTime dataInclusaoRomaneio() const = 0;

    // Searches again after a dialog changed orders (cancel, move, loading
    // lists), keeping the chosen order when it is still found.
    virtual void refreshOrders() = 0;

    // What the header's before-post checks call on the list. Defaults for
    // stand-ins that check nothing: no SEFAZ answer ('N'), no remittance
    // check, no reservation, and every post is a real one.
    //
    // The SEFAZ check of one client of the order: 'H' enabled, 'B' not
    // enabled, 'N' not consulted; it writes its rows in the caller's
    // transaction.
    virtual QChar ConsultaSefazCliente(double codigoCliente, double codigoEmpresa)
    {
        Q_UNUSED(codigoCliente);
        Q_UNUSED(codigoEmpresa);
        return QLatin1Char('N');
    }
    // The remittance client's check of the current header row.
    virtual void ConsultaClienteNotaRemessaSituacaoSEFAZ() {}
    // Replaces the order's reserved NF-e number; raises Abort after telling
    // the user when another order holds it.
    virtual void geraRegistroNumeroReservado() {}
    // False while the post only stores the grid's selection tick or while
    // the list has switched its header rules off (validarGravacaoPedido).
    virtual bool headerRulesApply() const { return true; }
};

// What the order detail offers: the edited order's header and items, the
// client and price rows the item dialog reads, the distribution datasets, the
// credit checks, and the few fields the item dialog reads or writes.
class OrderDetailSeam
{
public:
    virtual ~OrderDetailSeam() = default;

    // The edited order's header row (the list's MainTable).
    virtual Query &header() = 0;
    // The order's items (Q_Item_Pedido) and the source the item and cut
    // dialogs bind their controls to (DSQ_Item_Pedido).
    virtual Query &items() = 0;
    virtual DataSource &itemSource() = 0;
    // The order's client (Q_Cliente), its price table (Q_TabelaPreco), the
    // price row of the product being typed (Q_PPL_TABELA_PRECO) and the
    // discount condition that applies (Q_CondicaoDesconto).
    virtual Query &client() = 0;
    virtual Query &priceTable() = 0;
    virtual Query &priceRow() = 0;
    virtual Query &discountCondition() = 0;
    // Store-network and child-order distribution (Q_ItemDistribuicaoRede,
    // Q_Entregas, Q_LocalizaColuna).
    virtual Query &distribution() = 0;
    virtual Query &deliveries() = 0;
    virtual Query &storeColumns() = 0;

    // The credit checks: true when the pending value would pass the limit
    // (the check has shown its message already).
    virtual bool UltrapassouLimiteCredito(const Decimal &valorPendente, bool atualizaItem) = 0;
    virtual bool UltrapassouLimitePedido(const Decimal &valorPendente) = 0;
    virtual bool UltrapassouLimiteDia(const Decimal &valorPendente) = 0;

    // The selectable price tables' statement ("P": of the item).
    virtual QString alimentaSqlTabelaPreco(const QString &pTipo) = 0;
    // The currency index of the order's price table (0 when none).
    virtual qint64 CodigoIndiceTabelaPreco() const = 0;

    virtual int vExigeInfPedidoCompraXML() const = 0;
    virtual int vExigeInfQtdeAuxiliar() const = 0;
    virtual bool vValidarCotaEstoqueComercial() const = 0;
    virtual bool vProducaoSobEncomenda() const = 0;

    // Written by the item dialog: the product of the item before a change,
    // the product line typed, and that an item was inserted.
    virtual void setOldSequencialProduto(qint64 sequencialProduto) = 0;
    virtual void setSequencialLinha(int linha) = 0;
    virtual void setInseriu(bool inseriu) = 0;

    // True only while the order may still be changed (alterarPedido): the
    // item dialog locks its tabs and tool bar otherwise.
    virtual bool alterarPedido() = 0;
    // The order is a return-note order (pnlNotaDevolucao shown): the item's
    // shipping mode is then fixed.
    virtual bool pnlNotaDevolucaoVisivel() const = 0;

    // The client's SEFAZ situation is checked for orders of this category
    // (0: the company's switch alone decides). Database errors reach the
    // caller. A seam that does not answer it raises Error rather than guess.
    virtual bool ativaConsultaSEFAZ(qint64 categoriaPedido);
};

// The one current instance of a seam, or none. An order form owns a
// Registration while it lives; dialogs call current(), which raises a clear
// error when no form is open (a dialog opened without its order).
template <typename Seam>
class CurrentSeam
{
public:
    class Registration
    {
    public:
        explicit Registration(Seam &seam) : m_previous(slot()) { slot() = &seam; m_seam = &seam; }
        ~Registration()
        {
            // Registrations nest (a form opened over another of its kind):
            // the earlier one comes back when the later one ends.
            if (slot() == m_seam)
                slot() = m_previous;
        }
        Registration(const Registration &) = delete;
        Registration &operator=(const Registration &) = delete;

    private:
        Seam *m_previous;
        Seam *m_seam;
    };

    // The registered instance; raises Error(missingText) when there is none.
    static Seam &current()
    {
        if (!slot())
            throw Error(missingText());
        return *slot();
    }
    static Seam *find() { return slot(); }

private:
    // Both are specialised out of line, in the module that owns the seam: a
    // function-local static of an inline template would be a GNU "unique"
    // symbol in every module that uses it, which the plug-in's export list
    // cannot hide.
    static QString missingText();
    static Seam *&slot();
};

using CurrentOrderList = CurrentSeam<OrderListSeam>;
using CurrentOrderDetail = CurrentSeam<OrderDetailSeam>;

template <>
QString CurrentSeam<OrderListSeam>::missingText();
template <>
QString CurrentSeam<OrderDetailSeam>::missingText();
template <>
OrderListSeam *&CurrentSeam<OrderListSeam>::slot();
template <>
OrderDetailSeam *&CurrentSeam<OrderDetailSeam>::slot();
