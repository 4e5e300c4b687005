#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>

// Small JSON helpers for REST bodies and answers.
namespace json {

// The object in text; nullopt when the text is not a JSON object.
std::optional<QJsonObject> parseObject(const QByteArray &text);
std::optional<QJsonObject> parseObject(const QString &text);

// The object as compact JSON text (the form sent on the wire).
QString compact(const QJsonObject &object);

// A value as text, as a peer wrote it: a string as it stands, a number
// without exponent or trailing zeros ("15000", "12.5"), true/false, an
// object or array as compact JSON, null or undefined as "".
QString text(const QJsonValue &value);

// A JSON object written pair by pair in the order given (QJsonObject sorts
// its keys; some peers read the text as written).
class ObjectWriter
{
public:
    ObjectWriter &add(const QString &key, const QString &value);
    ObjectWriter &add(const QString &key, const ObjectWriter &object);
    QString text() const { return QLatin1Char('{') + m_pairs.join(QLatin1Char(',')) + QLatin1Char('}'); }

private:
    QStringList m_pairs;
};

// The text as a JSON string literal, quotes included.
QString quoted(const QString &text);

// The value at a path of keys into nested objects ("payment", "status");
// undefined as soon as a key is missing or a step is not an object.
QJsonValue at(const QJsonObject &object, const QStringList &path);

} // namespace json

// Every occurrence of each non-empty secret in text replaced by "***", so
// that a peer's echo of a token or password never reaches a log or a message.
QString maskSecrets(QString text, const QStringList &secrets);
