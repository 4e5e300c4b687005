#pragma once

#include <QString>
#include <QStringList>

// What the host knows of its own database session: where the server is, who
// logs in, and the connection profile it hands to the plug-in.
struct HostSettings
{
    QString host;         // server host name or Unix-socket folder
    int port = 5432;
    QString database;
    QString user;
    QString password;
    int language = 1;     // 1 Portuguese, 2 Spanish, 3 English
    int defaultCompany = 1;

    // Reads "key=value" settings (host, port, database, user, password,
    // language, company) from an INI-style file; returns false when unreadable.
    bool loadFile(const QString &path, QString *error);
};

// The host's own connection and its profile hand-over.
class HostSession
{
public:
    explicit HostSession(HostSettings settings);
    ~HostSession();

    // Opens the host's Qt connection; returns false with the error text.
    bool open(QString *error);
    // The Qt connection name, which is the handle the plug-in adopts.
    QString connectionName() const { return m_connectionName; }
    // The profile lines "NAME=value" of this connection, in order.
    QStringList profile() const;
    // Writes the profile into kovra.kovra_session as "*BDE*"-prefixed rows,
    // numbered in order; returns false with the error text.
    bool writeProfileRows(QString *error);

private:
    HostSettings m_settings;
    QString m_connectionName;
};
