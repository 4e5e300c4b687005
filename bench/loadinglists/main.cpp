// Assigning 2,000 orders to a new loading list and numbering them, as the
// plain form's ">>" does (the eligible list read, the list created, the
// checks, the orders written and numbered, both grids read again), against
// the same statements replayed through raw QSqlQuery on the same connection:
// the reads with the very text and values the library sent, the writes as
// their PostgreSQL form. Prints the best of each side, their ratio (goal
// <= 1.3) and the number of statements the library ran, which must not grow
// with the number of orders.

#include "bench/common/BenchDatabase.h"
#include "bench/common/BestOf.h"
#include "tests/loading_lists/LoadingListFixture.h"

#include "loading_lists/U_AdicionaPedidoRomaneio.h"

#include "platform/db/Params.h"
#include "platform/db/Query.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/SqlPlan.h"
#include "platform/ui/MessageService.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

namespace {

QTextStream out(stdout);
constexpr int kOrders = 2000;

QString fill()
{
    QFile registers(QStringLiteral(KOVRA_DEFAULT_SOURCE_DIR "/tests/support/seeded_order_registers.sql"));
    registers.open(QIODevice::ReadOnly);
    return QString::fromUtf8(registers.readAll())
        + QStringLiteral(
              "INSERT INTO kovra_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, situacao, fechado, data_emissao,"
              " codigo_cliente, codigo_representante, sequencial_regiao_venda, sequencial_categoria_pedido, id_especie_cobranca)"
              " SELECT g, g, 1, 'A', 1, DATE '2025-07-01', 1001, 501, 10, 1, 1 FROM generate_series(1, %1) g;"
              "INSERT INTO kovra_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto,"
              " tipo_unidade_medida, quantidade, valor_unitario)"
              " SELECT g, g, 1, 'P', 10, 38.50 FROM generate_series(1, %1) g;"
              "SELECT setval('kovra_ven.sq_pedido', %1);ANALYZE;")
              .arg(kOrders);
}

QSqlDatabase connection()
{
    return QSqlDatabase::database(BenchDatabase::connection());
}

void exec(const QString &sql, const QVariantList &values = {})
{
    QSqlQuery q(connection());
    q.prepare(sql);
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec())
        qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    while (q.next()) {
    }
}

// A read of the library replayed as it went to the driver: its plan's text
// with the same placeholders and values.
void replay(const Query &query)
{
    Database &db = Database::byName(QStringLiteral("Data_Base"));
    const SqlDialect &dialect = db.dialect();
    const auto plan = dialect.plan(query.sql().text());
    QString sql = plan->statement.pieces.first();
    QVariantList values;
    for (int i = 0; i < plan->statement.placeholders.size(); ++i) {
        const QString &name = plan->parameterNames.at(plan->statement.placeholders.at(i).parameter);
        const Param &p = query.params().paramByName(name);
        sql += dialect.placeholder(p.dataType());
        sql += plan->statement.pieces.at(i + 1);
        values << dialect.driverValue(p.dataType(), p.value());
    }
    exec(sql, values);
}

void reset()
{
    exec(QStringLiteral("UPDATE kovra_ven.pedido SET sequencial_romaneio = NULL, ordem_carregamento = 0"));
    exec(QStringLiteral("DELETE FROM kovra_ven.romaneio"));
}

qint64 transactions()
{
    QSqlQuery q(connection());
    q.exec(QStringLiteral("SELECT pg_stat_force_next_flush()"));
    q.exec(QStringLiteral("SELECT pg_stat_clear_snapshot()"));
    q.exec(QStringLiteral("SELECT xact_commit + xact_rollback FROM pg_stat_database WHERE datname = current_database()"));
    return q.next() ? q.value(0).toLongLong() : -1;
}

struct Run
{
    qint64 ms = 0;
    qint64 statements = 0;
};

Run library(TF_AdicionaPedidoRomaneio &form)
{
    reset();
    form.FormShow(&form);
    const qint64 before = transactions();
    const qint64 counting = transactions() - before;
    const qint64 start = transactions();
    QElapsedTimer t;
    t.start();
    form.adicionaTodos();
    Run r{t.elapsed(), 0};
    r.statements = transactions() - start - counting;
    form.removeTodos(); // leaves the screen without a list for the next round
    return r;
}

Run raw(TF_AdicionaPedidoRomaneio &form)
{
    reset();
    form.FormShow(&form);
    QStringList keys;
    for (qint64 k : form.pedidosDisponiveis())
        keys << QString::number(k);
    const QString bound = QLatin1Char(',') + keys.join(QLatin1Char(',')) + QLatin1Char(',');
    QElapsedTimer t;
    t.start();
    replay(*form.Q_Pedidos);
    exec(QStringLiteral("SELECT count(*) FROM kovra.clausula_in WHERE chave = 2"));
    QSqlQuery seq(connection());
    seq.exec(QStringLiteral("SELECT nextval('kovra_ven.sq_romaneio')"));
    seq.next();
    const qint64 romaneio = seq.value(0).toLongLong();
    exec(QStringLiteral("INSERT INTO kovra_ven.romaneio (sequencial_romaneio, codigo_empresa, data, data_saida, sequencial_regiao_venda,"
                        " usuario_visto, codigo_objeto_custo, codigo_modalidade_frete)"
                        " SELECT ?, pd.codigo_empresa, localtimestamp(0), pd.data_emissao, pd.sequencial_regiao_venda, session_user,"
                        " cp.codigo_objeto_custo, coalesce(pd.codigo_modalidade_frete, coalesce((SELECT pa.frete_padrao"
                        " FROM kovra_ven.parametros pa WHERE pa.codigo_empresa = pd.codigo_empresa), 0))"
                        " FROM kovra_ven.pedido pd LEFT JOIN kovra_ven.categoria_pedido cp"
                        " ON cp.sequencial_categoria_pedido = pd.sequencial_categoria_pedido WHERE pd.sequencial_pedido = ?"),
         {romaneio, keys.first().toLongLong()});
    exec(QStringLiteral("SELECT coalesce(max(ordem_carregamento), 0) FROM kovra_ven.pedido WHERE sequencial_romaneio = ?"), {romaneio});
    exec(QStringLiteral("DELETE FROM kovra.clausula_in WHERE chave = 23"));
    exec(QStringLiteral("INSERT INTO kovra.clausula_in (chave, numero) SELECT 23, pd.sequencial_pedido FROM kovra_ven.pedido pd"
                        " WHERE strpos(?, ',' || pd.sequencial_pedido || ',') > 0"),
         {bound});
    exec(QStringLiteral("UPDATE kovra_ven.pedido SET sequencial_romaneio = ?, usuario_inclusao_romaneio = ?,"
                        " data_inclusao_romaneio = ? WHERE sequencial_romaneio IS NULL"
                        " AND sequencial_pedido IN (SELECT ci.numero FROM kovra.clausula_in ci WHERE ci.chave = 23)"),
         {romaneio, QStringLiteral("VENDEDOR1"), QDateTime(QDate(2025, 7, 2), QTime(8, 0))});
    exec(QStringLiteral("UPDATE kovra_ven.pedido p SET ordem_carregamento = 0 + (SELECT count(*) FROM kovra.clausula_in ci"
                        " WHERE ci.chave = 23 AND ci.numero <= p.sequencial_pedido)"
                        " WHERE p.sequencial_romaneio = ? AND p.sequencial_pedido IN (SELECT ci.numero FROM kovra.clausula_in ci"
                        " WHERE ci.chave = 23)"),
         {romaneio});
    exec(QStringLiteral("UPDATE kovra_ven.pedido p SET ordem_carregamento = (SELECT x.posicao FROM (SELECT pd.sequencial_pedido,"
                        " row_number() OVER (ORDER BY CASE coalesce(pd.ordem_carregamento, 0) WHEN 0 THEN 9999"
                        " ELSE pd.ordem_carregamento END, pd.numero_pedido, pd.sequencial_pedido) posicao FROM kovra_ven.pedido pd"
                        " WHERE pd.sequencial_romaneio = ?) x WHERE x.sequencial_pedido = p.sequencial_pedido)"
                        " WHERE p.sequencial_romaneio = ?"),
         {romaneio, romaneio});
    replay(*form.Q_Pedidos);
    form.sequencial_romaneio = QString::number(romaneio);
    form.Q_Pedido_Romaneio->paramByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(1);
    form.Q_Pedido_Romaneio->paramByName(QStringLiteral("ROMANEIO")).setAsFloat(double(romaneio));
    replay(*form.Q_Pedido_Romaneio);
    exec(QStringLiteral("SELECT round(coalesce(sum(kovra_ven.calcula_peso_itens_pedido(pd.sequencial_pedido)), 0), 3)"
                        " FROM kovra_ven.pedido pd WHERE pd.sequencial_romaneio = ?"),
         {romaneio});
    replay(*form.Q_Pedido_Romaneio);
    const Run r{t.elapsed(), 0};
    form.sequencial_romaneio.clear();
    return r;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 3;
    BenchDatabase db(QStringLiteral("Data_Base"), fill());
    if (!db.error().isEmpty()) {
        out << db.error() << Qt::endl;
        return 1;
    }
    MessageScript answers; // "Deseja gerar um novo romaneio?": Yes
    FakeOrderList list;
    CurrentOrderList::Registration registration(list);
    FormPtr<TF_AdicionaPedidoRomaneio> form(createForm<TF_AdicionaPedidoRomaneio>(nullptr, F_AdicionaPedidoRomaneio));
    form->vFiltro_digitacao_pedido = QStringLiteral("R");

    const auto [lib, rawRun] = bestOfAlternating(
        rounds, [&] { return library(*form); }, [&] { return raw(*form); }, [](const Run &r) { return r.ms; });
    out << "Assigning " << kOrders << " orders to a new loading list and numbering them\n";
    out << "  library: " << lib.ms << " ms, " << lib.statements << " statements\n";
    out << "  raw QSqlQuery, the same statements: " << rawRun.ms << " ms\n";
    out << "  ratio (library / raw): " << QString::number(double(lib.ms) / double(std::max<qint64>(rawRun.ms, 1)), 'f', 2)
        << " (goal <= 1.3)\n";
    return 0;
}
