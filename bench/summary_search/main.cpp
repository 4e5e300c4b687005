// The sales summary's search as the user runs it, against the same statement
// run by psql on the same database: the time from a click on "&Localizar"
// until the grid shows the rows (the checks of the company list, the key
// lists, the statement, the fetch and the painting of the grid), divided by
// the time psql takes to execute the very text the library sends, with the
// same values and the same key lists in its session (prepared once in a psql
// session that stays open).
//
// In the same run, a floor: the same rows joined and grouped by line, written
// directly in PostgreSQL without the compatibility layer (the least work the
// answer needs), timed in a psql session of its own and checked to give the
// same figures. The sides are warmed alike (one search, one execution each),
// then run in alternation, each keeping its best run; nothing is logged while
// they are timed. Each scenario prints its ratios to psql and to the floor
// (the goal: what the user waits, the search, within twice the floor) and the
// number of statements the library's session sent; the year's plan with its node times (EXPLAIN
// ANALYZE) goes to a file (--plan-file). Then the drill-downs of the heaviest
// line with the search's values: the products of the line, its product chart
// and the orders of its product sold most often, each statement opened by the
// library's dataset against the same text in a psql session that stays open
// (both warmed by one run, then best of alternating runs).
//
//   scripts/pg-cluster.sh start <build>/pg
//   scripts/demo-db.sh <build>/pg large
//   <build>/bench/summary_search/summary_search [--pg-dir DIR] [--database NAME]
//       [--user NAME] [--password TEXT] [--runs N] [--print-sql] [--plan-file FILE]

#include "bench/common/PsqlSession.h"
#include "bench/common/StatementLog.h"
#include "sales_summary/SummaryStatements.h"
#include "sales_summary/U_ResumoVendasLinhaProduto.h"

#include "framework/NumEdit.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/SqlDialect.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/HandlerGuard.h"
#include "platform/ui/SpeedButton.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSqlQuery>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QTemporaryFile>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

QTextStream out(stdout);

struct Options
{
    QString pgDir;
    QString database;
    QString user;
    QString password;
    int runs = 3;
    bool printSql = false;
    QString planFile;
};

struct Scenario
{
    QString name;
    QDate from;
    QDate to;
    QString companies; // the company memo
    int company = 0;   // the floor's company, 0 for every one
};

// The floor: the figures of the summary's lines for a user who sees every
// region and team, with the default filters (sales, returns counted, no
// agreement discount), in plain PostgreSQL: $1 and $2 the period, $3 the
// company (0 for every one).
const char *const FloorSql = R"(SELECT d.sequencial_linha, sum(d.quantidade) AS quantidade, sum(d.valor) AS valor, sum(d.valorvenda) AS valorvenda,
       sum(d.peso) AS peso, CASE WHEN sum(d.peso) = 0 THEN 0 ELSE round(avg(d.prazo), 2) END AS prazo_medio
  FROM (SELECT pr.sequencial_linha, coalesce(cpg.prazo_medio, 0) AS prazo,
               trunc(coalesce(i.quantidade_expedido, 0), 2) AS quantidade,
               coalesce(round(i.quantidade_peso, 2), 0) AS peso,
               coalesce(CASE WHEN pr.codigo_unidade_medida = 'KG' THEN
                          CASE WHEN coalesce(cf.aliquota_ipi, 0) = 0
                               THEN round(round(i.quantidade_peso, 2) * i.valor_unitario_tabela, 2)
                               ELSE round(i.quantidade_peso * i.valor_unitario_tabela, 2)
                                    + round(round(i.quantidade_peso, 2) * i.valor_unitario_tabela, 2) * cf.aliquota_ipi / 100 END
                        ELSE i.quantidade_expedido * i.valor_unitario_tabela * (1 + coalesce(cf.aliquota_ipi, 0) / 100) END, 0)
               - r.parte AS valorvenda,
               coalesce(CASE WHEN pr.codigo_unidade_medida = 'KG' THEN round(i.quantidade_peso * i.valor_unitario, 2)
                             ELSE round(round(i.quantidade_expedido, 2) * i.valor_unitario, 2) END
                        * (1 + coalesce(cf.aliquota_ipi, 0) / 100), 0)
               - r.parte + coalesce(f.valor, 0) AS valor
          FROM kovra_ven.pedido p
          JOIN kovra_ven.categoria_pedido c ON c.sequencial_categoria_pedido = p.sequencial_categoria_pedido
          JOIN kovra_fin.representante re ON re.codigo_representante = p.codigo_representante
          JOIN kovra_ven.item_pedido i ON i.sequencial_pedido = p.sequencial_pedido
          JOIN kovra_ven.produto pr ON pr.sequencial_produto = i.sequencial_produto
          LEFT JOIN kovra_fis.classificacao_fiscal cf ON cf.id_classificacao_fiscal = pr.id_classificacao_fiscal
          LEFT JOIN kovra_ven.condicao_pagamento cpg ON cpg.sequencial_condicao_pagamento = p.sequencial_condicao_pagamento
          LEFT JOIN (SELECT ds.sequencial_pedido, ds.valor,
                            sum(coalesce(i2.valor_unitario * CASE WHEN i2.tipo_unidade_medida = 'P' THEN i2.quantidade_peso
                                                                  ELSE i2.quantidade_expedido END, 0)) AS base
                       FROM (SELECT n.sequencial_pedido, sum(d.valor) AS valor
                               FROM kovra_mat.nota_saida n
                               JOIN kovra_mat.nota_saida_desconto d ON d.sequencial_nota_saida = n.sequencial_nota_saida
                              GROUP BY n.sequencial_pedido) ds
                       JOIN kovra_ven.item_pedido i2 ON i2.sequencial_pedido = ds.sequencial_pedido
                      GROUP BY ds.sequencial_pedido, ds.valor) dn ON dn.sequencial_pedido = p.sequencial_pedido
          LEFT JOIN LATERAL (SELECT coalesce(sum(s.valor_ipi), 0) + coalesce(sum(s.valor_frete), 0) AS valor
                               FROM kovra_mat.nota_saida n
                               JOIN kovra_ven.item_saida_produto s ON s.sequencial_nota_saida = n.sequencial_nota_saida
                              WHERE n.sequencial_pedido = p.sequencial_pedido
                                AND s.sequencial_produto = i.sequencial_produto) f ON true
          CROSS JOIN LATERAL (SELECT CASE WHEN coalesce(dn.valor, 0) = 0 THEN 0
                                          ELSE coalesce(dn.valor * coalesce(i.valor_unitario
                                                 * CASE WHEN i.tipo_unidade_medida = 'P' THEN i.quantidade_peso
                                                        ELSE i.quantidade_expedido END, 0) / nullif(dn.base, 0), 0)
                                     END AS parte) r
         WHERE oracle.trunc(p.data_faturamento) BETWEEN $1 AND $2
           AND c.operacao = 'V'
           AND ($3 = 0 OR p.codigo_empresa = $3)
           AND p.codigo_empresa IN (SELECT codigo_empresa FROM kovra.empresas_permitidas)
           AND (coalesce(re.faturar, 0) = 0
                OR (re.faturar = 1 AND p.sequencial_pedido IN (SELECT ns.sequencial_pedido FROM kovra_mat.nota_saida ns
                                                                 WHERE ns.situacao = 'I')))
        UNION ALL
        SELECT v.sequencial_linha, coalesce(cpg.prazo_medio, 0), -coalesce(v.quantidade, 0),
               -coalesce(v.devolucao_peso, 0), -coalesce(v.devolucao_venda, 0), -coalesce(v.devolucao_venda, 0)
          FROM kovra_ven.v_devolucao_venda v
          JOIN kovra_mat.item_entrada e ON e.sequencial_nota_entrada = v.sequencial_nota_entrada
                                       AND e.codigo_material = v.codigo_material
          JOIN kovra_ven.pedido p ON p.sequencial_pedido = v.sequencial_pedido
          LEFT JOIN kovra_ven.condicao_pagamento cpg ON cpg.sequencial_condicao_pagamento = p.sequencial_condicao_pagamento
         WHERE v.data_livro BETWEEN $1 AND $2
           AND v.operacao = 'V'
           AND ($3 = 0 OR v.codigo_empresa = $3)
           AND v.codigo_empresa IN (SELECT codigo_empresa FROM kovra.empresas_permitidas)) d
 WHERE d.valor <> 0 OR d.valorvenda <> 0
 GROUP BY d.sequencial_linha
 ORDER BY d.sequencial_linha)";

QString socketDir(const QString &pgDir)
{
    QFile f(pgDir + QStringLiteral("/socket-dir"));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLocal8Bit(f.readAll()).trimmed();
}

QString literal(const QVariant &value)
{
    if (value.isNull())
        return QStringLiteral("NULL");
    QString text = value.toString();
    text.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

// The psql script that runs the statement the search ran, as the library sent
// it: the same text and placeholders, the same values, the same key lists.
QString psqlScript(Database &db, const Query &search, bool explain = false)
{
    const SqlDialect &dialect = db.dialect();
    const auto plan = dialect.plan(search.sql().text());
    QString sql = plan->statement.pieces.first();
    QStringList values;
    for (int i = 0; i < plan->statement.placeholders.size(); ++i) {
        const QString &name = plan->parameterNames.at(plan->statement.placeholders.at(i).parameter);
        const Param &p = search.params().paramByName(name);
        QVariant value = p.value();
        if ((p.dataType() == FieldType::String || p.dataType() == FieldType::Memo) && value.toString().isEmpty())
            value = QVariant();
        sql += dialect.placeholder(p.dataType()).replace(QLatin1Char('?'), QStringLiteral("$%1").arg(i + 1));
        sql += plan->statement.pieces.at(i + 1);
        values << literal(dialect.driverValue(p.dataType(), value));
    }
    QString script = QStringLiteral("\\set ON_ERROR_STOP 1\nSELECT kovra.set_nls_parameters();\n");
    Query lists(QStringLiteral("Data_Base"));
    lists.sql().setLines({QStringLiteral("SELECT CHAVE, NUMERO FROM KOVRA.CLAUSULA_IN ORDER BY CHAVE, NUMERO")});
    lists.open();
    for (lists.first(); !lists.eof(); lists.next())
        script += QStringLiteral("INSERT INTO kovra.clausula_in (chave, numero) VALUES (%1, %2);\n")
                      .arg(lists.field(0).asInteger())
                      .arg(lists.field(1).asFloat());
    script += explain ? QStringLiteral("PREPARE resumo AS ") : QStringLiteral("\\o /dev/null\n\\timing on\nPREPARE resumo AS ");
    script += sql + QStringLiteral(";\n");
    script += (explain ? QStringLiteral("EXPLAIN (ANALYZE, VERBOSE, BUFFERS) EXECUTE resumo (%1);\n")
                       : QStringLiteral("EXECUTE resumo (%1);\n"))
                  .arg(values.join(QStringLiteral(", ")));
    return script;
}

// A drill-down's dataset (its statement's lines) for the given line and
// product, with the values the search bound to its parameters of the same name.
std::unique_ptr<Query> drillDownQuery(const Query &search, const QStringList &lines, int line, int product)
{
    auto q = std::make_unique<Query>(QStringLiteral("Data_Base"));
    q->sql().setLines(lines);
    for (int i = 0; i < q->params().count(); ++i) {
        Param &p = q->params().at(i);
        if (const Param *bound = search.params().findParam(p.name())) {
            p.setDataType(bound->dataType());
            p.setValue(bound->value());
        }
    }
    q->params().paramByName(QStringLiteral("SEQUENCIAL_LINHA")).setAsInteger(line);
    if (Param *p = q->params().findParam(QStringLiteral("CODIGO_PRODUTO")))
        p->setAsInteger(product);
    return q;
}

// Milliseconds the library takes to open the dataset and read its rows, as
// the drill-down's window opens it; -1 when it failed.
double libraryOpen(Query &q)
{
    QElapsedTimer t;
    t.start();
    try {
        q.close();
        q.open();
    } catch (const std::exception &e) {
        out << "drill-down failed: " << e.what() << Qt::endl;
        return -1;
    }
    return double(t.nsecsElapsed()) / 1e6;
}

// The psql script of the floor for a scenario.
QString floorScript(const Scenario &s)
{
    return QStringLiteral("\\set ON_ERROR_STOP 1\n\\o /dev/null\n\\timing on\nPREPARE piso(date, date, numeric) AS %1;\n"
                          "EXECUTE piso('%2', '%3', %4);\n")
        .arg(QString::fromUtf8(FloorSql), s.from.toString(Qt::ISODate), s.to.toString(Qt::ISODate))
        .arg(s.company);
}

// Milliseconds psql reports for the PREPARE and the EXECUTE of the script;
// with output, psql's output goes there instead.
double psqlRun(const Options &o, const QString &script, QString *output = nullptr)
{
    QTemporaryFile file;
    if (!file.open())
        return -1;
    file.write(script.toUtf8());
    file.flush();
    QProcess psql;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PGPASSWORD"), o.password);
    psql.setProcessEnvironment(env);
    psql.start(QStringLiteral("/usr/lib/postgresql/15/bin/psql"),
               {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-h"), socketDir(o.pgDir),
                QStringLiteral("-p"), QStringLiteral("5432"), QStringLiteral("-U"), o.user, QStringLiteral("-d"),
                o.database, QStringLiteral("-f"), file.fileName()});
    if (!psql.waitForFinished(-1) || psql.exitCode() != 0) {
        out << "psql failed: " << QString::fromLocal8Bit(psql.readAllStandardError()) << Qt::endl;
        return -1;
    }
    const QString printed = QString::fromLocal8Bit(psql.readAllStandardOutput());
    if (output)
        *output = printed;
    static const QRegularExpression time(QStringLiteral("Time: ([0-9.]+) ms"));
    double ms = 0;
    auto it = time.globalMatch(printed);
    while (it.hasNext())
        ms += it.next().captured(1).toDouble();
    return ms;
}

// Milliseconds from the click on "&Localizar" until the grid has painted its rows.
double searchRun(TF_ResumoVendasLinhaProduto &form, int *rows)
{
    QElapsedTimer t;
    t.start();
    form.B_Localiza->click();
    form.grdResumoLinha->viewport()->repaint();
    QCoreApplication::processEvents();
    const double ms = double(t.nsecsElapsed()) / 1e6;
    *rows = form.grdResumoLinha->rowCount();
    return ms;
}

// The figures of each line (QUANTIDADE, VALOR, VALORVENDA, PESO, PRAZO_MEDIO)
// by line key, from the search's rows.
QMap<int, QList<double>> searchFigures(Query &rows)
{
    QMap<int, QList<double>> figures;
    for (rows.first(); !rows.eof(); rows.next()) {
        QList<double> &f = figures[rows.fieldByName(QStringLiteral("SEQUENCIAL_LINHA")).asInteger()];
        for (const char *name : {"QUANTIDADE", "VALOR", "VALORVENDA", "PESO", "PRAZO_MEDIO"})
            f << rows.fieldByName(QString::fromLatin1(name)).asFloat();
    }
    return figures;
}

// The same figures from the floor, run on the host connection.
QMap<int, QList<double>> floorFigures(const Scenario &s)
{
    QMap<int, QList<double>> figures;
    // The bench's own dates and company, written into the text.
    QString sql = QString::fromUtf8(FloorSql);
    sql.replace(QLatin1String("$1"), QStringLiteral("DATE '%1'").arg(s.from.toString(Qt::ISODate)))
        .replace(QLatin1String("$2"), QStringLiteral("DATE '%1'").arg(s.to.toString(Qt::ISODate)))
        .replace(QLatin1String("$3"), QString::number(s.company));
    QSqlQuery q(QSqlDatabase::database(QStringLiteral("bench_host")));
    if (!q.exec(sql)) {
        out << "floor failed: " << q.lastError().text() << Qt::endl;
        return figures;
    }
    while (q.next()) {
        QList<double> &f = figures[q.value(0).toInt()];
        for (int i = 1; i <= 5; ++i)
            f << q.value(i).toDouble();
    }
    return figures;
}

bool sameFigures(const QMap<int, QList<double>> &a, const QMap<int, QList<double>> &b)
{
    if (a.keys() != b.keys())
        return false;
    for (auto it = a.cbegin(); it != a.cend(); ++it) {
        const QList<double> &other = b.value(it.key());
        for (int i = 0; i < it.value().size(); ++i) {
            if (!qFuzzyCompare(1.0 + it.value().at(i), 1.0 + other.value(i)))
                return false;
        }
    }
    return true;
}

double best(const QList<double> &values)
{
    return values.isEmpty() ? 0 : *std::min_element(values.cbegin(), values.cend());
}

QString dateText(const QDate &d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption pgDirOpt(QStringLiteral("pg-dir"), QStringLiteral("The cluster's folder."),
                                      QStringLiteral("dir"), qEnvironmentVariable("KOVRA_PG_DIR", KOVRA_DEFAULT_PG_DIR));
    const QCommandLineOption dbOpt(QStringLiteral("database"), QStringLiteral("Database."), QStringLiteral("name"),
                                   QStringLiteral("kovra_demo"));
    const QCommandLineOption userOpt(QStringLiteral("user"), QStringLiteral("Login."), QStringLiteral("name"),
                                     QStringLiteral("GERENTE"));
    const QCommandLineOption passwordOpt(QStringLiteral("password"), QStringLiteral("Password (default: the login in lower case)."),
                                         QStringLiteral("text"));
    const QCommandLineOption runsOpt(QStringLiteral("runs"), QStringLiteral("Timed runs of each side."),
                                     QStringLiteral("n"), QStringLiteral("3"));
    const QCommandLineOption printOpt(QStringLiteral("print-sql"), QStringLiteral("Print the psql scripts too."));
    const QCommandLineOption planOpt(QStringLiteral("plan-file"),
                                     QStringLiteral("Where the year's plan with its node times goes."),
                                     QStringLiteral("file"), QStringLiteral("summary_search_year_plan.txt"));
    parser.addOptions({pgDirOpt, dbOpt, userOpt, passwordOpt, runsOpt, printOpt, planOpt});
    parser.addHelpOption();
    parser.process(app);
    Options o;
    o.pgDir = parser.value(pgDirOpt);
    o.database = parser.value(dbOpt);
    o.user = parser.value(userOpt);
    o.password = parser.isSet(passwordOpt) ? parser.value(passwordOpt) : o.user.toLower();
    o.runs = std::max(1, parser.value(runsOpt).toInt());
    o.printSql = parser.isSet(printOpt);
    o.planFile = parser.value(planOpt);

    qputenv("KOVRA_PG_DIR", o.pgDir.toLocal8Bit()); // where the statement recorder finds the server's log
    {
        // The library's session may log its own statements (one recorded search per scenario).
        QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("bench_admin"));
        admin.setHostName(socketDir(o.pgDir));
        admin.setDatabaseName(o.database);
        admin.setUserName(QStringLiteral("kovra_admin"));
        if (!admin.open() || !QSqlQuery(admin).exec(StatementRecorder::allowStatementLog(o.user, true)))
            out << "the statements cannot be counted: " << admin.lastError().text() << Qt::endl;
    }
    // A failing search is reported here, never in a message box.
    setExceptionHandler([](QObject *, const std::exception &e) { out << "search failed: " << e.what() << Qt::endl; });

    QSqlDatabase host = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("bench_host"));
    host.setHostName(socketDir(o.pgDir));
    host.setPort(5432);
    host.setDatabaseName(o.database);
    host.setUserName(o.user);
    host.setPassword(o.password);
    if (!host.open()) {
        out << "cannot connect to " << o.database << " in " << o.pgDir << ": " << host.lastError().text() << Qt::endl;
        return 1;
    }
    int status = 0;
    {
        Database db(QStringLiteral("Data_Base"));
        db.attach(QStringLiteral("bench_host"));
        db.execSql(QStringLiteral("BEGIN KOVRA.SET_NLS_PARAMETERS; END;"));

        Query facts(QStringLiteral("Data_Base"));
        facts.sql().setLines({QStringLiteral("SELECT (SELECT COUNT(*) FROM KOVRA_VEN.ITEM_PEDIDO) ITENS,"),
                              QStringLiteral("       MIN(TRUNC(DATA_FATURAMENTO)) PRIMEIRO, MAX(TRUNC(DATA_FATURAMENTO)) ULTIMO"),
                              QStringLiteral("  FROM KOVRA_VEN.PEDIDO")});
        facts.open();
        const qint64 items = qint64(facts.field(0).asFloat());
        const QDate first = facts.field(1).asDateTime().date();
        const QDate last = facts.field(2).asDateTime().date();
        if (!last.isValid()) {
            out << "no invoiced orders in " << o.database << ": fill it with scripts/demo-db.sh <dir> large" << Qt::endl;
            return 1;
        }
        const QDate monthStart = QDate(last.year(), last.month(), 1).addMonths(-1);
        const QList<Scenario> scenarios{
            {QStringLiteral("one month, company 1"), monthStart, monthStart.addMonths(1).addDays(-1),
             QStringLiteral("1"), 1},
            {QStringLiteral("one year, all companies"), first, last, QString(), 0},
        };
        out << "summary_search: " << items << " order items in " << o.database << ", user " << o.user << ", "
            << o.runs << " alternating runs of each side (best)\n";

        TF_ResumoVendasLinhaProduto *form = createForm(nullptr, F_ResumoVendasLinhaProduto);
        form->show();
        QCoreApplication::processEvents();
        for (const Scenario &s : scenarios) {
            form->dbeEmpresa->setPlainText(s.companies);
            form->AdrockDateTimeEdit1->setDate(s.from);
            form->AdrockDateTimeEdit2->setDate(s.to);
            int rows = 0;
            // One search recorded (it warms the library): the statements of the library's session.
            StatementRecorder recorder(host);
            recorder.start();
            searchRun(*form, &rows);
            const qsizetype statements = recorder.error().isEmpty() ? recorder.stop().size() : -1;
            const QString script = psqlScript(db, *form->Q_Consulta);
            const QString floor = floorScript(s);
            if (o.printSql)
                out << script << Qt::endl << floor << Qt::endl;
            const bool same = sameFigures(searchFigures(*form->Q_Consulta), floorFigures(s));
            // Each psql side in one session that stays open, warmed by one execution.
            PsqlSession statementSession(o.pgDir, o.database, o.user, o.password, script);
            PsqlSession floorSession(o.pgDir, o.database, o.user, o.password, floor);
            if (statementSession.execute() < 0 || floorSession.execute() < 0) {
                out << "psql failed: " << statementSession.error() << floorSession.error() << Qt::endl;
                status = 1;
                break;
            }
            QList<double> app, psql, floorMs;
            for (int run = 0; run < o.runs && status == 0; ++run) {
                floorMs << floorSession.execute();
                psql << statementSession.execute();
                app << searchRun(*form, &rows);
                if (psql.last() < 0 || floorMs.last() < 0 || !form->Q_Consulta->isActive())
                    status = 1;
            }
            if (status != 0) {
                out << s.name << ": a run failed" << Qt::endl;
                break;
            }
            const double a = best(app);
            const double p = best(psql);
            const double f = best(floorMs);
            out << s.name << " (" << dateText(s.from) << " to " << dateText(s.to) << "): " << rows << " lines, "
                << statements << " statements from the library's session\n";
            out << "  floor in psql (plain PostgreSQL, same figures: " << (same ? "yes" : "NO")
                << "): " << QString::number(f, 'f', 0) << " ms\n";
            out << "  statement in psql (one session, prepared once, executed): " << QString::number(p, 'f', 0) << " ms\n";
            out << "  search as the user runs it (click to rows on screen): " << QString::number(a, 'f', 0) << " ms\n";
            out << "  ratio (search / psql): " << QString::number(a / p, 'f', 2) << " (goal <= 1.15)\n";
            out << "  ratio (statement / floor): " << QString::number(p / f, 'f', 2) << "\n";
            out << "  ratio (search / floor): " << QString::number(a / f, 'f', 2) << " (goal <= 2)\n";
            if (s.companies.isEmpty()) {
                QString plan;
                psqlRun(o, psqlScript(db, *form->Q_Consulta, true), &plan);
                QFile file(o.planFile);
                if (file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
                    file.write(plan.toUtf8());
                    out << "  plan with node times: " << QFileInfo(file).absoluteFilePath() << "\n";
                }
            }
            // The drill-downs of the heaviest line (the search's first row).
            Query &result = *form->Q_Consulta;
            result.first();
            const int line = result.fieldByName(QStringLiteral("SEQUENCIAL_LINHA")).asInteger();
            Query top(QStringLiteral("Data_Base"));
            top.sql().setLines({QStringLiteral("SELECT I.SEQUENCIAL_PRODUTO, COUNT(*) FROM KOVRA_VEN.ITEM_PEDIDO I"),
                                QStringLiteral("  JOIN KOVRA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO"),
                                QStringLiteral(" WHERE PR.SEQUENCIAL_LINHA = :LINHA"),
                                QStringLiteral(" GROUP BY I.SEQUENCIAL_PRODUTO ORDER BY 2 DESC, 1")});
            top.paramByName(QStringLiteral("LINHA")).setAsInteger(line);
            top.open();
            const int product = top.isEmpty() ? 0 : top.field(0).asInteger();
            const QList<std::pair<QString, QStringList>> drillDowns{
                {QStringLiteral("products of the line"), SummaryStatements::productsOfLine()},
                {QStringLiteral("product chart"), SummaryStatements::productChart()},
                {QStringLiteral("orders of product %1").arg(product), SummaryStatements::ordersOfProduct()},
            };
            // Each drill-down's statement as the library opens it, against the
            // same text in a psql session of its own that stays open; both
            // warmed by one run, then run in alternation, each keeping its best.
            out << "  drill-downs of line " << line << " (library's dataset / psql, one warm session each):";
            for (const auto &[name, lines] : drillDowns) {
                const std::unique_ptr<Query> drill = drillDownQuery(result, lines, line, product);
                const QString script = psqlScript(db, *drill);
                if (o.printSql)
                    out << script << Qt::endl;
                PsqlSession session(o.pgDir, o.database, o.user, o.password, script);
                if (session.execute() < 0 || libraryOpen(*drill) < 0) {
                    out << " " << name << " failed: " << session.error() << Qt::endl;
                    status = 1;
                    break;
                }
                QList<double> library, psql;
                for (int run = 0; run < o.runs; ++run) {
                    psql << session.execute();
                    library << libraryOpen(*drill);
                }
                if (best(psql) < 0 || best(library) < 0) {
                    out << " " << name << ": a run failed" << Qt::endl;
                    status = 1;
                    break;
                }
                out << "\n    " << name << ": " << drill->recordCount() << " rows, library "
                    << QString::number(best(library), 'f', 0) << " ms, psql " << QString::number(best(psql), 'f', 0)
                    << " ms, ratio " << QString::number(best(library) / best(psql), 'f', 2);
            }
            out << "\n";
            out.flush();
        }
        form->free();
    }
    host.close();
    host = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("bench_host"));
    {
        QSqlDatabase admin = QSqlDatabase::database(QStringLiteral("bench_admin"));
        if (admin.isOpen())
            QSqlQuery(admin).exec(StatementRecorder::allowStatementLog(o.user, false));
        admin.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_admin"));
    return status;
}
