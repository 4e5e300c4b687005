// The order list's search as the user runs it (one company, one month, every
// status): the time from a click on "&Localiza" until the grid has painted
// its rows, divided by the time psql takes to prepare and execute the very
// text the list sends, with the same values. Prints the ratio (goal: within
// 1.15).
//
//   scripts/pg-cluster.sh start <build>/pg
//   scripts/demo-db.sh <build>/pg large
//   <build>/bench/orderlist/orderlist_search [--pg-dir DIR] [--database NAME]
//       [--user NAME] [--password TEXT] [--runs N] [--print-sql]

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
    return QStringLiteral("\\set ON_ERROR_STOP 1\nSELECT kovra.set_nls_parameters();\n\\o /dev/null\n\\timing on\n"
                          "PREPARE lista AS %1;\nEXECUTE lista (%2);\n")
        .arg(sql, values.join(QStringLiteral(", ")));
}

// The milliseconds psql reports for the script's statements after its first.
double psqlMs(const QString &pgDir, const QString &database, const QString &user, const QString &password, const QString &script)
{
    QTemporaryFile file;
    if (!file.open())
        return -1;
    file.write(script.toUtf8());
    file.flush();
    QProcess psql;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PGPASSWORD"), password);
    psql.setProcessEnvironment(env);
    psql.start(QStringLiteral("/usr/lib/postgresql/15/bin/psql"),
               {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-h"), socketDir(pgDir), QStringLiteral("-U"), user,
                QStringLiteral("-d"), database, QStringLiteral("-f"), file.fileName()});
    if (!psql.waitForFinished(-1) || psql.exitCode() != 0) {
        out << "psql failed: " << QString::fromLocal8Bit(psql.readAllStandardError()) << Qt::endl;
        return -1;
    }
    static const QRegularExpression time(QStringLiteral("Time: ([0-9.]+) ms"));
    double ms = 0;
    for (auto it = time.globalMatch(QString::fromLocal8Bit(psql.readAllStandardOutput())); it.hasNext();)
        ms += it.next().captured(1).toDouble();
    return ms;
}

double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v.at(v.size() / 2);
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
                                     QStringLiteral("3"));
    const QCommandLineOption printOpt(QStringLiteral("print-sql"), QStringLiteral("Print the psql script too."));
    parser.addOptions({pgDirOpt, dbOpt, userOpt, passwordOpt, runsOpt, printOpt});
    parser.addHelpOption();
    parser.process(app);
    const QString pgDir = parser.value(pgDirOpt), database = parser.value(dbOpt), user = parser.value(userOpt);
    const QString password = parser.isSet(passwordOpt) ? parser.value(passwordOpt) : user.toLower();
    const int runs = std::max(1, parser.value(runsOpt).toInt());

    setExceptionHandler([](QObject *, const std::exception &e) { out << "search failed: " << e.what() << Qt::endl; });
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
        const QDate from = QDate(last.year(), last.month(), 1).addMonths(-1), to = from.addMonths(1).addDays(-1);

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
        search(); // warms the caches of both sides alike
        const QString script = statementScript(db, *list->MainTable);
        if (parser.isSet(printOpt))
            out << script << Qt::endl;
        QList<double> appMs, psql;
        for (int run = 0; run < runs && status == 0; ++run) {
            psql << psqlMs(pgDir, database, user, password, script);
            appMs << search();
            if (psql.last() < 0 || !list->MainTable->isActive())
                status = 1;
        }
        if (status == 0) {
            const double a = median(appMs), p = median(psql);
            out << "orderlist_search: company 1, " << from.toString(QStringLiteral("dd/MM/yyyy")) << " to "
                << to.toString(QStringLiteral("dd/MM/yyyy")) << ", every status, user " << user << ": "
                << list->MainTable->recordCount() << " rows, " << runs << " runs (median)\n";
            out << "  statement in psql (prepare and execute): " << QString::number(p, 'f', 0) << " ms\n";
            out << "  search as the user runs it (click to rows on screen): " << QString::number(a, 'f', 0) << " ms\n";
            out << "  ratio (search / psql): " << QString::number(a / p, 'f', 2) << " (goal <= 1.15)" << Qt::endl;
        } else {
            out << "a run failed" << Qt::endl;
        }
        list->free();
    }
    host.close();
    host = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("bench_host"));
    return status;
}
