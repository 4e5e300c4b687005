/*
 * Reads and writes JSON text with free functions that keep no state between calls. Incoming text
 * goes through parseObject; at then walks to a nested value, and text turns that value into a
 * string. Outgoing text comes from compact, or from ObjectWriter, which collects finished pairs
 * and joins them on request.
 */
#include "Json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>

#include <cmath>

namespace json {

std::optional<QJsonObject> parseObject(const QByteArray &text)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

std::optional<QJsonObject> parseObject(const QString &text)
{
    return parseObject(text.toUtf8());
}

QString compact(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QString text(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double: {
        const double d = value.toDouble();
        // Below 2^53 a double holds whole numbers exactly, so 15000 can pass through qint64 and
        // print without an exponent; 12.5 fails the trunc test and takes the shortest form.
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.007199254740992e15)
            return QString::number(qint64(d));
        return QString::number(d, 'g', QLocale::FloatingPointShortest);
    }
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Object:
        return compact(value.toObject());
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return QString();
}

QString quoted(const QString &text)
{
    // Qt does the escaping when the text is wrapped in an array; cutting the first and last byte
    // then removes the brackets, so ["a"] becomes "a".
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

ObjectWriter &ObjectWriter::add(const QString &key, const QString &value)
{
    m_pairs << quoted(key) + QLatin1Char(':') + quoted(value);
    return *this;
}

ObjectWriter &ObjectWriter::add(const QString &key, const ObjectWriter &object)
{
    // The nested object is rendered here, so pairs added to it afterwards do not appear.
    m_pairs << quoted(key) + QLatin1Char(':') + object.text();
    return *this;
}

QJsonValue at(const QJsonObject &object, const QStringList &path)
{
    QJsonValue current(object);
    for (const QString &key : path) {
        if (!current.isObject())
            return QJsonValue(QJsonValue::Undefined);
        current = current.toObject().value(key);
    }
    return current;
}

} // namespace json

QString maskSecrets(QString text, const QStringList &secrets)
{
    for (const QString &secret : secrets) {
        // Replacing an empty string would insert the stars between all characters.
        if (!secret.isEmpty())
            text.replace(secret, QStringLiteral("***"));
    }
    return text;
}
