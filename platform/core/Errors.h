#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

// The library's exceptions. A failure is an exception carrying the text the
// user will read; Abort is the silent one that ends an action without a message.

class Error : public std::exception
{
public:
    explicit Error(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}
    // details: what a developer needs and the user does not read (an
    // internal name, say); it goes with the technical information only.
    Error(QString message, QString details)
        : m_message(std::move(message)), m_details(std::move(details)), m_utf8(m_message.toUtf8())
    {
    }
    const QString &message() const noexcept { return m_message; }
    const QString &details() const noexcept { return m_details; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QString m_details;
    QByteArray m_utf8;
};

// Ends the current action silently: the handler guard shows nothing for it.
class Abort : public Error
{
public:
    Abort() : Error(QStringLiteral("Operação interrompida")) {}
};

// A failure reported by the database or its driver. The message is the
// database's own text, which the error window later translates for the user.
class DatabaseError : public Error
{
public:
    explicit DatabaseError(QString message, QString nativeCode = QString())
        : Error(std::move(message)), m_nativeCode(std::move(nativeCode))
    {
    }
    // details: what the database added for a developer (where in a routine
    // the failure arose), kept from the message a user reads.
    DatabaseError(QString message, QString nativeCode, QString details)
        : Error(std::move(message), std::move(details)), m_nativeCode(std::move(nativeCode))
    {
    }
    const QString &nativeCode() const noexcept { return m_nativeCode; }

private:
    QString m_nativeCode;
};

// The session with the database is gone: the server ended it, the server or
// the network failed, or the driver closed the connection. It is recognised
// where the failure is met, so nobody needs to ask the database (which can no
// longer answer) what it means. Nothing the session had not committed was
// written, and nothing more can be: a window meeting it on its way out is
// left anyway.
class ConnectionLostError : public DatabaseError
{
public:
    using DatabaseError::DatabaseError;
};

// Throws the silent abort.
[[noreturn]] inline void abortAction()
{
    throw Abort();
}
