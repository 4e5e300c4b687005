#pragma once

#include "tests/support/HostSessionFixture.h"
#include "tests/support/SeededOrder.h"

#include "loading_lists/C_AdicionaPedidoRomaneio.h"
#include "orders/OrderSeams.h"
#include "platform/core/Errors.h"
#include "platform/ui/MessageService.h"
#include "platform/db/Query.h"

#include <QDate>
#include <QObject>
#include <QSet>

#include <functional>
#include <memory>

// The order list as the loading-list forms read it, over the seeded
// registers: company 1, the July 2025 period, every region and team; the
// overdue-client check refuses the clients in refusedClients and counts its
// calls; the freight check answers freightOk.
class FakeOrderList : public OrderListSeam
{
public:
    FakeOrderList();

    // Reopens the company, parameter and rights rows after the test changed them.
    void reopen();

    Query &header() override { return m_header; }
    Query &observations() override { return m_header; }
    Query &company() override { return m_company; }
    Query &parameters() override { return m_parameters; }
    Query &userRights() override { return m_rights; }
    qint64 codigoEmpresa() const override { return 1; }
    QDate data() const override { return from; }
    QDate dataFinal() const override { return to; }
    QString EqpVenda() const override { return team; }
    QString RegVenda() const override { return region; }
    QString origem() const override { return QStringLiteral("CA"); }
    bool vExibirQtdeNegociadaMixProduto() const override { return false; }
    bool vQtdeNegociadaPorItem() const override { return false; }
    bool ProcessoSimplificadoExpedicaoManual() const override { return false; }
    QList<qint64> shownOrders() const override { return {}; }
    bool ValidaTipoFretePedidoRomaneio(qint64) override { return freightOk; }
    bool validaClienteInadimplenteRomaneio(qint64 codigoCliente, qint64) override;
    QString usuarioInclusaoRomaneio() const override { return QStringLiteral("VENDEDOR1"); }
    QDateTime dataInclusaoRomaneio() const override { return QDateTime(QDate(2025, 7, 2), QTime(8, 0)); }
    void refreshOrders() override {}

    QDate from{2025, 7, 1};
    QDate to{2025, 7, 31};
    QString team = QStringLiteral("0");
    QString region = QStringLiteral("0");
    QSet<qint64> refusedClients;
    int overdueCalls = 0;
    bool freightOk = true;

private:
    Query m_header;
    Query m_company;
    Query m_parameters;
    Query m_rights;
};

// A fresh database with the seeded registers and the order list's fake
// registered as the current order list.
class LoadingListFixture
{
public:
    LoadingListFixture();
    ~LoadingListFixture();

    const QString &error() const { return m_fx->error(); }
    HostSessionFixture &fx() { return *m_fx; }
    FakeOrderList &orders() { return *m_list; }

    // A closed order of client (items: 10 kg at 38.50), then these columns set
    // to SQL literals; returns its key.
    qint64 order(const QList<QPair<QString, QString>> &columns = {}, int client = SeedKeys::Client);
    // count copies of the order template in one statement (keys returned in order).
    QList<qint64> copies(qint64 templateOrder, int count);

    // Admin helpers.
    QVariant scalar(const QString &sql) const { return m_fx->scalar(sql); }
    QString admin(const QString &sql) const { return m_fx->admin(sql); }
    // "key:loading order" of the list's orders by key.
    QStringList loadingOrders(qint64 romaneio) const;
    // A loading list created by user, days ago, in the seeded region.
    qint64 loadingList(const QString &user = QStringLiteral("VENDEDOR1"), int daysAgo = 0, bool expedited = false);

private:
    std::unique_ptr<HostSessionFixture> m_fx;
    std::unique_ptr<FakeOrderList> m_list;
    std::unique_ptr<CurrentOrderList::Registration> m_registration;
};

// Runs an action the way a handler does: a refusal ends it. Returns the text
// of an error, empty for a silent abort, "-" when it ran through.
inline QString runAction(const std::function<void()> &action)
{
    try {
        action();
    } catch (const Abort &) {
        return QString();
    } catch (const Error &e) {
        return e.message();
    }
    return QStringLiteral("-");
}

using Kind = RomaneioStatements::Form;
Q_DECLARE_METATYPE(RomaneioStatements::Form)

// The loading-list form of that kind over the fake order list, its show steps
// run; shown on screen as the order list shows it when onScreen (null when
// it did not appear).
FormPtr<TCF_AdicionaPedidoRomaneio> loadingListForm(Kind kind, bool onScreen);

// What every loading-list suite does around a case: a fresh fixture, and a
// message script that answers and records the boxes the case shows.
class LoadingListSuite : public QObject
{
    Q_OBJECT
protected:
    std::unique_ptr<LoadingListFixture> m_fx;
    std::unique_ptr<MessageScript> m_script;

private slots:
    void init();
    void cleanup();
};
