// The order list's search as the user runs it (company 1 over its whole
// year of orders, every status): the time from a click on "&Localiza" until
// the grid has painted its rows, divided by the time psql takes to execute the
// very text the list sends, with the same values, prepared once in one psql
// session that stays open. Both sides are warmed alike (one search, one
// execution) and then run in alternation, each keeping its best round;
// nothing is logged while they are timed. Prints the ratio (goal: within 1.1)
// and the statements the library's session sent for one search.
//
//   scripts/pg-cluster.sh start <build>/pg
//   scripts/demo-db.sh <build>/pg large
//   <build>/bench/orderlist/orderlist_search [--pg-dir DIR] [--database NAME]
//       [--user NAME] [--password TEXT] [--runs N] [--print-sql] [--month]

#include "bench/common/PsqlSession.h"
#include "bench/common/StatementLog.h"
#include "orders/U_DigitacaoPedido.h"

#include "platform/db/Database.h"
#include "platform/db/Param.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/SqlPlan.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/HandlerGuard.h"
#include "platform/ui/SpeedButton.h"

#include <QApplication>
#include <QComboBox>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>
#include <QTextStream>

#include <algorithm>

namespace {

QTextStream out(stdout);

QString socketDir(const QString &pgDir)
{
    QFile f(pgDir + QStringLiteral("/socket-dir"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()).trimmed() : QString();
}

// The statement the search ran, as the library sent it, for psql: the
// planned text with numbered placeholders, PREPAREd and EXECUTEd with the
// same values.
QString statementScript(Database &db, const Query &search)
{
    const SqlDialect &dialect = db.dialect();
    const auto plan = dialect.plan(search.sql().text());
    QString sql = plan->statement.pieces.first();
    QStringList values;
    for (int i = 0; i < plan->statement.placeholders.size(); ++i) {
        const Param &p = search.params().paramByName(plan->parameterNames.at(plan->statement.placeholders.at(i).parameter));
        sql += dialect.placeholder(p.dataType()).replace(QLatin1Char('?'), QStringLiteral("$%1").arg(i + 1));
        sql += plan->statement.pieces.at(i + 1);
        const QVariant v = dialect.driverValue(p.dataType(), p.value());
        values << (v.isNull() ? QStringLiteral("NULL") : QLatin1Char('\'') + v.toString().replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\''));
    }
    return QStringLiteral("SELECT kovra.set_nls_parameters();\n\\o /dev/null\nPREPARE lista AS %1;\n\\timing on\n"
                          "EXECUTE lista (%2);\n")
        .arg(sql, values.join(QStringLiteral(", ")));
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption pgDirOpt(QStringLiteral("pg-dir"), QStringLiteral("The cluster's folder."), QStringLiteral("dir"),
                                      qEnvironmentVariable("KOVRA_PG_DIR", KOVRA_DEFAULT_PG_DIR));
    const QCommandLineOption dbOpt(QStringLiteral("database"), QStringLiteral("Database."), QStringLiteral("name"),
                                   QStringLiteral("kovra_demo"));
    const QCommandLineOption userOpt(QStringLiteral("user"), QStringLiteral("Login."), QStringLiteral("name"), QStringLiteral("GERENTE"));
    const QCommandLineOption passwordOpt(QStringLiteral("password"), QStringLiteral("Password (default: the login in lower case)."),
                                         QStringLiteral("text"));
    const QCommandLineOption runsOpt(QStringLiteral("runs"), QStringLiteral("Timed runs of each side."), QStringLiteral("n"),
                                     QStringLiteral("5"));
    const QCommandLineOption printOpt(QStringLiteral("print-sql"), QStringLiteral("Print the psql script too."));
    const QCommandLineOption monthOpt(QStringLiteral("month"), QStringLiteral("The last whole month instead of the year."));
    parser.addOptions({pgDirOpt, dbOpt, userOpt, passwordOpt, runsOpt, printOpt, monthOpt});
    parser.addHelpOption();
    parser.process(app);
    const QString pgDir = parser.value(pgDirOpt), database = parser.value(dbOpt), user = parser.value(userOpt);
    const QString password = parser.isSet(passwordOpt) ? parser.value(passwordOpt) : user.toLower();
    const int runs = std::max(1, parser.value(runsOpt).toInt());

    setExceptionHandler([](QObject *, const std::exception &e) { out << "search failed: " << e.what() << Qt::endl; });
    qputenv("KOVRA_PG_DIR", pgDir.toLocal8Bit()); // where the statement recorder finds the server's log
    {
        // The library's session may log its own statements (one recorded search).
        QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("bench_admin"));
        admin.setHostName(socketDir(pgDir));
        admin.setDatabaseName(database);
        admin.setUserName(QStringLiteral("kovra_admin"));
        if (!admin.open() || !QSqlQuery(admin).exec(StatementRecorder::allowStatementLog(user, true)))
            out << "the statements cannot be counted: " << admin.lastError().text() << Qt::endl;
    }
    QSqlDatabase host = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("bench_host"));
    host.setHostName(socketDir(pgDir));
    host.setDatabaseName(database);
    host.setUserName(user);
    host.setPassword(password);
    if (!host.open()) {
        out << "cannot connect to " << database << " in " << pgDir << ": " << host.lastError().text() << Qt::endl;
        return 1;
    }
    int status = 0;
    {
        Database db(QStringLiteral("Data_Base"));
        db.attach(QStringLiteral("bench_host"));
        db.execSql(QStringLiteral("BEGIN KOVRA.SET_NLS_PARAMETERS; END;"));
        Query facts(QStringLiteral("Data_Base"));
        facts.sql().setLines({QStringLiteral("SELECT MAX(TRUNC(DATA_EMISSAO)) ULTIMO FROM KOVRA_VEN.PEDIDO WHERE CODIGO_EMPRESA = 1")});
        facts.open();
        const QDate last = facts.field(0).asDateTime().date();
        if (!last.isValid()) {
            out << "no orders of company 1 in " << database << ": fill it with scripts/demo-db.sh <dir> large" << Qt::endl;
            return 1;
        }
        QDate from = QDate(last.year(), last.month(), 1).addMonths(-1), to = from.addMonths(1).addDays(-1);
        if (!parser.isSet(monthOpt)) {
            facts.close();
            facts.sql().setLines({QStringLiteral("SELECT MIN(TRUNC(DATA_EMISSAO)) FROM KOVRA_VEN.PEDIDO WHERE CODIGO_EMPRESA = 1")});
            facts.open();
            from = facts.field(0).asDateTime().date();
            to = last;
        }

        TF_DigitacaoPedido *list = createForm(nullptr, F_DigitacaoPedido);
        list->show();
        QCoreApplication::processEvents();
        list->ComboEmpresa->setKeyValue(1);
        list->ComboCampo->setCurrentIndex(0);
        list->Word_Search->clear();
        list->ComboPeriodo->setCurrentIndex(6);
        list->Data->setDate(from);
        list->DataFinal->setDate(to);
        const auto search = [&] {
            QElapsedTimer t;
            t.start();
            list->B_Localiza->click();
            list->grd_Pedido->viewport()->repaint();
            QCoreApplication::processEvents();
            return double(t.nsecsElapsed()) / 1e6;
        };
        // One search recorded: the statements of the library's session.
        StatementRecorder recorder(host);
        recorder.start();
        search();
        const qsizetype statements = recorder.error().isEmpty() ? recorder.stop().size() : -1;
        const QString script = statementScript(db, *list->MainTable);
        if (parser.isSet(printOpt))
            out << script << Qt::endl;
        PsqlSession psql(pgDir, database, user, password, script);
        // Warmed alike: one search (above) and one execution in psql.
        if (psql.execute() < 0) {
            out << "psql failed: " << psql.error() << Qt::endl;
            status = 1;
        }
        double appMs = -1, psqlMs = -1;
        for (int run = 0; run < runs && status == 0; ++run) {
            const double p = psql.execute();
            const double a = search();
            if (p < 0 || !list->MainTable->isActive())
                status = 1;
            psqlMs = psqlMs < 0 ? p : std::min(psqlMs, p);
            appMs = appMs < 0 ? a : std::min(appMs, a);
        }
        if (status == 0) {
            out << "orderlist_search: company 1, " << from.toString(QStringLiteral("dd/MM/yyyy")) << " to "
                << to.toString(QStringLiteral("dd/MM/yyyy")) << ", every status, user " << user << ": "
                << list->MainTable->recordCount() << " rows, best of " << runs << " alternating runs\n";
            out << "  statements the library's session sent for one search: " << statements << "\n";
            out << "  statement in psql (one session, prepared once, executed): " << QString::number(psqlMs, 'f', 0) << " ms\n";
            out << "  search as the user runs it (click to rows on screen): " << QString::number(appMs, 'f', 0) << " ms\n";
            out << "  ratio (search / psql): " << QString::number(appMs / psqlMs, 'f', 2) << " (goal <= 1.1)" << Qt::endl;
        } else {
            out << "a run failed" << Qt::endl;
        }
        list->free();
    }
    host.close();
    host = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("bench_host"));
    {
        QSqlDatabase admin = QSqlDatabase::database(QStringLiteral("bench_admin"));
        if (admin.isOpen())
            QSqlQuery(admin).exec(StatementRecorder::allowStatementLog(user, false));
        admin.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_admin"));
    return status;
}
