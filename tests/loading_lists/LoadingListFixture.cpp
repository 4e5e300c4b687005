/*
 * Sets up and tears down what the loading-list form tests stand on: a database session with seeded
 * registers, a fake order list registered as the current one, and SQL helpers that add orders and
 * loading lists. LoadingListSuite builds a new LoadingListFixture before each case and drops it
 * afterwards. The order of construction matters, because the fake list opens its queries at once
 * and needs the seeded session. The seeding helpers only log a failed statement as a warning and
 * still return, so a puzzling test result may start with a warning in the output.
 */
#include "LoadingListFixture.h"

#include "framework/FuncoesBanco.h"
#include "loading_lists/U_AdicionaPedidoRomaneio.h"
#include "loading_lists/U_AdicionaPedidoRomaneioCarregamento.h"
#include "platform/ui/MessageService.h"

#include <QTest>

#include <QStringList>

FakeOrderList::FakeOrderList()
    : m_header(QStringLiteral("Data_Base")), m_company(QStringLiteral("Data_Base")),
      m_parameters(QStringLiteral("Data_Base")), m_rights(QStringLiteral("Data_Base"))
{
    // Never true, so the query offers the columns of an order but no row.
    m_header.sql().setLines({QStringLiteral("SELECT * FROM KOVRA_VEN.PEDIDO WHERE 1 = 0")});
    // The left join with NVL keeps the company row, with 0 for the flag, when it has no production
    // parameters.
    m_company.sql().setLines({QStringLiteral("SELECT E.CODIGO_EMPRESA, NVL(PP.UTILIZA_PRODUCAO_ENCOMENDA, 0) UTILIZA_PRODUCAO_ENCOMENDA"),
                              QStringLiteral("  FROM KOVRA_FIS.EMPRESA E"),
                              QStringLiteral("  LEFT JOIN KOVRA_PCP.PARAMETROS PP ON PP.CODIGO_EMPRESA = E.CODIGO_EMPRESA"),
                              QStringLiteral(" WHERE E.CODIGO_EMPRESA = 1")});
    m_parameters.sql().setLines({QStringLiteral("SELECT * FROM KOVRA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = 1")});
    m_rights.sql().setLines({QStringLiteral("SELECT ALTERAR_PEDIDOS, VISUALIZA_PEDIDOS_USUARIO FROM KOVRA_RH.FUNCIONARIO"),
                             QStringLiteral(" WHERE USERNAME LIKE :USUARIO")});
    reopen();
}

// An open query keeps the rows it has read, so each is closed and opened again to see changes. The
// user parameter is set first, since the rights query needs it when it opens.
void FakeOrderList::reopen()
{
    m_rights.paramByName(QStringLiteral("USUARIO")).setAsString(UsuarioBanco());
    for (Query *q : {&m_header, &m_company, &m_parameters, &m_rights}) {
        q->close();
        q->open();
    }
}

bool FakeOrderList::validaClienteInadimplenteRomaneio(qint64 codigoCliente, qint64)
{
    // Counted before the answer, so refused clients are included in the number.
    ++overdueCalls;
    return !refusedClients.contains(codigoCliente);
}

LoadingListFixture::LoadingListFixture()
{
    m_fx = std::make_unique<HostSessionFixture>(QStringLiteral("loadinglists_"),
                                                QStringLiteral("tests/support/seeded_order_registers.sql"));
    // On this path the list and the registration stay null, so error() must be checked before
    // orders() is used.
    if (!m_fx->error().isEmpty())
        return;
    SeededOrder::writeRegisters(m_fx->test());
    m_list = std::make_unique<FakeOrderList>();
    m_registration = std::make_unique<CurrentOrderList::Registration>(*m_list);
}

LoadingListFixture::~LoadingListFixture()
{
    // Reverse of construction: the registration refers to the list, and the queries of the list
    // run on the session.
    m_registration.reset();
    m_list.reset();
    m_fx.reset();
}

qint64 LoadingListFixture::order(const QList<QPair<QString, QString>> &columns, int client)
{
    SeededOrder seeded(m_fx->test());
    seeded.fechado(1).client(client).weightItem(QStringLiteral("10"), QStringLiteral("38.50"));
    const qint64 key = seeded.write();
    if (!seeded.error().isEmpty())
        qWarning("%s", qPrintable(seeded.error()));
    // Names and values go into the statement as they are, so a text value must bring its own SQL
    // quotes. Each column is a separate UPDATE, and a failing one does not stop the rest.
    for (const auto &[name, literal] : columns) {
        const QString error =
            m_fx->admin(QStringLiteral("UPDATE kovra_ven.pedido SET %1 = %2 WHERE sequencial_pedido = %3").arg(name, literal).arg(key));
        if (!error.isEmpty())
            qWarning("%s", qPrintable(error));
    }
    return key;
}

// jsonb_populate_record replaces only the keys it is given and takes the other columns from the
// template row. An item's key is ten times its order's key, so order 57 gets item 570; the
// template should therefore have a single item.
QList<qint64> LoadingListFixture::copies(qint64 templateOrder, int count)
{
    const QString error = m_fx->admin(
        QStringLiteral(
            "DROP TABLE IF EXISTS novas, copia, copia_item;"
            "CREATE TEMP TABLE novas AS SELECT nextval('kovra_ven.sq_pedido') AS chave FROM generate_series(1, %2);"
            "CREATE TEMP TABLE copia AS SELECT * FROM kovra_ven.pedido WHERE sequencial_pedido = %1;"
            "INSERT INTO kovra_ven.pedido SELECT (jsonb_populate_record(c, jsonb_build_object('sequencial_pedido', n.chave, "
            "'numero_pedido', n.chave))).* FROM copia c, novas n;"
            "CREATE TEMP TABLE copia_item AS SELECT * FROM kovra_ven.item_pedido WHERE sequencial_pedido = %1;"
            "INSERT INTO kovra_ven.item_pedido SELECT (jsonb_populate_record(i, jsonb_build_object("
            "'sequencial_item_pedido', n.chave * 10, 'sequencial_pedido', n.chave))).* FROM copia_item i, novas n;")
            .arg(templateOrder)
            .arg(count));
    if (!error.isEmpty())
        qWarning("%s", qPrintable(error));
    QList<qint64> keys;
    // Selects every order with a key above the template's, so make the copies before adding other
    // orders.
    const QString text =
        m_fx->scalar(QStringLiteral("SELECT string_agg(sequencial_pedido::text, ',' ORDER BY sequencial_pedido) FROM kovra_ven.pedido "
                                    "WHERE sequencial_pedido > %1")
                         .arg(templateOrder))
            .toString();
    for (const QString &k : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        keys << k.toLongLong();
    return keys;
}

QStringList LoadingListFixture::loadingOrders(qint64 romaneio) const
{
    // An order whose loading position is null is missing from the result, as the concatenation is
    // null and string_agg skips it. No orders at all give an empty list.
    const QString text = m_fx->scalar(QStringLiteral("SELECT string_agg(sequencial_pedido || ':' || ordem_carregamento, ' ' "
                                                     "ORDER BY sequencial_pedido) FROM kovra_ven.pedido "
                                                     "WHERE sequencial_romaneio = %1")
                                          .arg(romaneio))
                             .toString();
    return text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

qint64 LoadingListFixture::loadingList(const QString &user, int daysAgo, bool expedited)
{
    const qint64 key = m_fx->scalar(QStringLiteral("SELECT nextval('kovra_ven.sq_romaneio')")).toLongLong();
    const QString error = m_fx->admin(
        QStringLiteral("INSERT INTO kovra_ven.romaneio (sequencial_romaneio, codigo_empresa, data, sequencial_regiao_venda, "
                       "usuario_visto, expedido) VALUES (%1, 1, date_trunc('day', localtimestamp) - interval '%2 days' "
                       "+ interval '10 hours', %3, '%4', %5)")
            .arg(key)
            .arg(daysAgo)
            .arg(SeedKeys::Region)
            .arg(user)
            .arg(expedited ? 1 : 0));
    if (!error.isEmpty())
        qWarning("%s", qPrintable(error));
    return key;
}

FormPtr<TCF_AdicionaPedidoRomaneio> loadingListForm(Kind kind, bool onScreen)
{
    FormPtr<TCF_AdicionaPedidoRomaneio> form;
    if (kind == Kind::Plain)
        form.reset(createForm<TF_AdicionaPedidoRomaneio>(nullptr, F_AdicionaPedidoRomaneio));
    else
        form.reset(createForm<TF_AdicionaPedidoRomaneioCarregamento>(nullptr, F_AdicionaPedidoRomaneioCarregamento));
    // Set before either way of showing, so the show steps already find it.
    form->vFiltro_digitacao_pedido = QStringLiteral("R");
    if (!onScreen) {
        // Runs the show handler directly, without a window.
        form->FormShow(form.get());
        return form;
    }
    form->show();
    // A window that does not appear in time leaves the result null, which the caller has to check.
    if (!QTest::qWaitForWindowExposed(form.get()))
        form.reset();
    return form;
}

void LoadingListSuite::init()
{
    m_fx = std::make_unique<LoadingListFixture>();
    // Leaves init() on failure, before the message script is made.
    QVERIFY2(m_fx->error().isEmpty(), qPrintable(m_fx->error()));
    m_script = std::make_unique<MessageScript>();
}

void LoadingListSuite::cleanup()
{
    m_script.reset();
    m_fx.reset();
}
