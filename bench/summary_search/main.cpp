// The sales summary's search as the user runs it, against the same statement
// run by psql on the same database: the time from a click on "&Localizar"
// until the grid shows the rows (the checks of the company list, the key
// lists, the statement, the fetch and the painting of the grid), divided by
// the time psql takes to prepare and execute the very text the library sends,
// with the same values and the same key lists in its session.
//
//   scripts/pg-cluster.sh start <build>/pg
//   scripts/demo-db.sh <build>/pg large
//   <build>/bench/summary_search/summary_search [--pg-dir DIR] [--database NAME]
//       [--user NAME] [--password TEXT] [--runs N] [--print-sql]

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
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QTemporaryFile>
#include <QTextStream>

#include <algorithm>
#include <cstdio>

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
};

struct Scenario
{
    QString name;
    QDate from;
    QDate to;
    QString companies; // the company memo
};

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
QString psqlScript(Database &db, const Query &search)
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
    script += QStringLiteral("\\o /dev/null\n\\timing on\nPREPARE resumo AS ") + sql + QStringLiteral(";\n");
    script += QStringLiteral("EXECUTE resumo (%1);\n").arg(values.join(QStringLiteral(", ")));
    return script;
}

// Milliseconds psql reports for the PREPARE and the EXECUTE of the script.
double psqlRun(const Options &o, const QString &script)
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
    static const QRegularExpression time(QStringLiteral("Time: ([0-9.]+) ms"));
    double ms = 0;
    auto it = time.globalMatch(QString::fromLocal8Bit(psql.readAllStandardOutput()));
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

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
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
    parser.addOptions({pgDirOpt, dbOpt, userOpt, passwordOpt, runsOpt, printOpt});
    parser.addHelpOption();
    parser.process(app);
    Options o;
    o.pgDir = parser.value(pgDirOpt);
    o.database = parser.value(dbOpt);
    o.user = parser.value(userOpt);
    o.password = parser.isSet(passwordOpt) ? parser.value(passwordOpt) : o.user.toLower();
    o.runs = std::max(1, parser.value(runsOpt).toInt());
    o.printSql = parser.isSet(printOpt);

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
             QStringLiteral("1")},
            {QStringLiteral("one year, all companies"), first, last, QString()},
        };
        out << "summary_search: " << items << " order items in " << o.database << ", user " << o.user << ", "
            << o.runs << " timed runs of each side (median)\n";

        TF_ResumoVendasLinhaProduto *form = createForm(nullptr, F_ResumoVendasLinhaProduto);
        form->show();
        QCoreApplication::processEvents();
        for (const Scenario &s : scenarios) {
            form->dbeEmpresa->setPlainText(s.companies);
            form->AdrockDateTimeEdit1->setDate(s.from);
            form->AdrockDateTimeEdit2->setDate(s.to);
            int rows = 0;
            searchRun(*form, &rows); // warms the caches of both sides alike
            const QString script = psqlScript(db, *form->Q_Consulta);
            if (o.printSql)
                out << script << Qt::endl;
            if (psqlRun(o, script) < 0) {
                status = 1;
                break;
            }
            QList<double> app, psql;
            for (int run = 0; run < o.runs && status == 0; ++run) {
                psql << psqlRun(o, script);
                app << searchRun(*form, &rows);
                if (psql.last() < 0 || !form->Q_Consulta->isActive())
                    status = 1;
            }
            if (status != 0) {
                out << s.name << ": a run failed" << Qt::endl;
                break;
            }
            const double a = median(app);
            const double p = median(psql);
            out << s.name << " (" << dateText(s.from) << " to " << dateText(s.to) << "): " << rows << " lines\n";
            out << "  statement in psql (prepare and execute): " << QString::number(p, 'f', 0) << " ms\n";
            out << "  search as the user runs it (click to rows on screen): " << QString::number(a, 'f', 0) << " ms\n";
            out << "  ratio (search / psql): " << QString::number(a / p, 'f', 2) << " (goal <= 1.15)\n";
            out.flush();
        }
        form->free();
    }
    host.close();
    host = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("bench_host"));
    return status;
}
