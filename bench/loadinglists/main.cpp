// Assigning 2,000 orders to a new loading list and numbering them, as the
// plain form's ">>" does (the eligible list read, the list created, the
// checks, the orders written and numbered, both grids read again), against
// the statements the library sent, recorded from its session and replayed
// as sent through raw QSqlQuery on a session of its own. Both sides start
// from the same rows and are warmed alike; nothing is logged while they are
// timed. Prints the best of each side, their ratio (goal <= 1.3), the time
// the user waits (goal under 2 s) and the number of statements the library's
// session sent, which must not grow with the number of orders.
//   loadinglists [rounds]

#include "bench/common/BenchDatabase.h"
#include "bench/common/BestOf.h"
#include "bench/common/StatementLog.h"
#include "tests/loading_lists/LoadingListFixture.h"

#include "loading_lists/U_AdicionaPedidoRomaneio.h"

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

void exec(const QString &sql)
{
    QSqlQuery q(connection());
    if (!q.exec(sql))
        qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
}

// Every order out of any list, and no list: where both sides start.
void reset()
{
    exec(QStringLiteral("UPDATE kovra_ven.pedido SET sequencial_romaneio = NULL, ordem_carregamento = 0"));
    exec(QStringLiteral("DELETE FROM kovra_ven.romaneio"));
}

struct Run
{
    qint64 ms = 0;
    qint64 statements = 0;
};

// One assignment through the form; recorded when a recorder is given.
Run library(TF_AdicionaPedidoRomaneio &form, StatementRecorder *recorder = nullptr, QStringList *statements = nullptr)
{
    reset();
    form.FormShow(&form);
    if (recorder)
        recorder->start();
    QElapsedTimer t;
    t.start();
    form.adicionaTodos();
    Run r{t.elapsed(), 0};
    if (recorder) {
        *statements = recorder->stop();
        r.statements = statements->size();
    }
    form.removeTodos(); // leaves the screen without a list for the next round
    return r;
}

// The recorded statements on the raw session, from the same rows.
Run raw(TF_AdicionaPedidoRomaneio &form, StatementRecorder &recorder, const QSqlDatabase &session,
        const QStringList &statements)
{
    reset();
    form.FormShow(&form); // as the library's round, untimed
    const qint64 ns = recorder.replay(session, statements, 1, StatementRecorder::Rounds::AsSent);
    if (ns < 0)
        qFatal("replay failed: %s", qPrintable(recorder.error()));
    return Run{ns / 1000000, statements.size()};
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

    // The library's session logs its own statements for the recorded round only.
    if (const QString error = db.test().execAdmin(StatementRecorder::allowStatementLog(QStringLiteral("VENDEDOR1"), true));
        !error.isEmpty()) {
        out << error << Qt::endl;
        return 1;
    }
    const QSqlDatabase rawSession = db.test().connect(QStringLiteral("bench_raw"));
    int status = 0;
    {
        StatementRecorder recorder(connection());
        if (!recorder.error().isEmpty()) {
            out << recorder.error() << Qt::endl;
            status = 1;
        } else {
            library(*form); // warm: plans prepared, caches filled
            QStringList statements;
            const Run recorded = library(*form, &recorder, &statements);
            raw(*form, recorder, rawSession, statements); // the replay's warm-up
            const auto [lib, rawRun] = bestOfAlternating(
                rounds, [&] { return library(*form); }, [&] { return raw(*form, recorder, rawSession, statements); },
                [](const Run &r) { return r.ms; });
            out << "Assigning " << kOrders << " orders to a new loading list and numbering them, best of " << rounds << "\n";
            out << "  library: " << lib.ms << " ms (goal under 2000 ms), " << recorded.statements
                << " statements from its session\n";
            out << "  raw QSqlQuery, the statements the library sent: " << rawRun.ms << " ms\n";
            out << "  ratio (library / raw): "
                << QString::number(double(lib.ms) / double(std::max<qint64>(rawRun.ms, 1)), 'f', 2) << " (goal <= 1.3)\n";
        }
    }
    db.test().execAdmin(StatementRecorder::allowStatementLog(QStringLiteral("VENDEDOR1"), false));
    return status;
}
