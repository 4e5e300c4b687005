#pragma once

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTextStream>

// One psql session that stays open, the baseline of the benchmarks that
// compare a screen with psql: the script's lines up to its last EXECUTE run
// once (settings, PREPARE), then that EXECUTE runs on demand, each time in the
// same warm session, as the library's session is warm. psql reads its result
// whole and prints it nowhere (the script's \o /dev/null).
class PsqlSession
{
public:
    // pgDir: the cluster's folder (its socket-dir names the socket's folder).
    PsqlSession(const QString &pgDir, const QString &database, const QString &user, const QString &password,
                const QString &script)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PGPASSWORD"), password);
        m_psql.setProcessEnvironment(env);
        QFile socket(pgDir + QStringLiteral("/socket-dir"));
        const QString host = socket.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(socket.readAll()).trimmed() : QString();
        m_psql.start(QStringLiteral("/usr/lib/postgresql/15/bin/psql"),
                     {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                      QStringLiteral("-h"), host, QStringLiteral("-U"), user, QStringLiteral("-d"), database});
        m_psql.waitForStarted(-1);
        QStringList lines = script.split(QLatin1Char('\n'));
        qsizetype last = lines.size() - 1;
        while (last >= 0 && !lines.at(last).startsWith(QLatin1String("EXECUTE")))
            --last;
        if (last >= 0)
            m_execute = lines.takeAt(last).toUtf8() + '\n';
        m_psql.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
        m_ready = exchange(QByteArray()) >= 0 && !m_execute.isEmpty();
    }
    ~PsqlSession()
    {
        m_psql.closeWriteChannel();
        if (!m_psql.waitForFinished(5000))
            m_psql.kill();
        m_psql.waitForFinished(1000);
    }
    Q_DISABLE_COPY(PsqlSession)

    // The milliseconds psql reports for one run of the EXECUTE; -1 when psql failed.
    double execute() { return m_ready ? exchange(m_execute) : -1; }
    // What psql wrote to its error output, once it failed.
    QString error() { return QString::fromLocal8Bit(m_psql.readAllStandardError()); }

private:
    double exchange(const QByteArray &statement)
    {
        m_psql.write(statement + "\\echo @@done\n");
        QByteArray printed;
        while (!printed.contains("@@done")) {
            if (m_psql.state() != QProcess::Running)
                return -1;
            m_psql.waitForReadyRead(1000);
            printed += m_psql.readAllStandardOutput();
        }
        static const QRegularExpression time(QStringLiteral("Time: ([0-9.]+) ms"));
        double ms = 0;
        for (auto it = time.globalMatch(QString::fromLocal8Bit(printed)); it.hasNext();)
            ms += it.next().captured(1).toDouble();
        return ms;
    }

    QProcess m_psql;
    QByteArray m_execute;
    bool m_ready = false;
};
