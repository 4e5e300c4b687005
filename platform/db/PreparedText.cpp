#include "platform/db/PreparedText.h"

#include <QAtomicInt>
#include <QSqlDriver>
#include <QSqlField>
#include <QVarLengthArray>

#include <cstring>
#include <string_view>

namespace {

bool isPlaceholderNameChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_';
}

// Whether c opens a quoted text the driver's marker scan passes over (square
// brackets quote nothing for PostgreSQL).
bool opensQuote(QChar c)
{
    return c == u'\'' || c == u'"' || c == u'`';
}

// ":name" markers outside quotes become "?", as Qt does before preparing
// ("::" casts are no markers).
QString namedToPositional(const QString &sql)
{
    QString out;
    out.reserve(sql.size());
    QChar closing;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        if (!closing.isNull()) {
            if (c == closing)
                closing = QChar();
            out += c;
            ++i;
        } else if (c == u':' && (i == 0 || sql.at(i - 1) != u':') && i + 1 < n && isPlaceholderNameChar(sql.at(i + 1))) {
            qsizetype end = i + 2;
            while (end < n && isPlaceholderNameChar(sql.at(end)))
                ++end;
            out += u'?';
            i = end;
        } else {
            if (opensQuote(c))
                closing = c;
            out += c;
            ++i;
        }
    }
    return out;
}

std::u16string_view unitsOf(const QString &text)
{
    return {reinterpret_cast<const char16_t *>(text.utf16()), size_t(text.size())};
}

} // namespace

QString prepareStatementText(const QString &name, const QString &sql)
{
    const QString positional = namedToPositional(sql);
    QString out;
    out.reserve(positional.size() + positional.size() / 4 + name.size() + 12);
    out += QLatin1String("PREPARE ");
    out += name;
    out += QLatin1String(" AS ");
    QChar closing;
    int count = 0;
    for (const QChar c : positional) {
        if (!closing.isNull()) {
            if (c == closing)
                closing = QChar();
            out += c;
        } else if (c == u'?') {
            out += u'$';
            out += QString::number(++count);
        } else {
            if (opensQuote(c))
                closing = c;
            out += c;
        }
    }
    return out;
}

QString executeStatementText(const QString &name, const QVariantList &values, const QSqlDriver &driver)
{
    // Measured first, then written in place: a statement binds dozens of
    // short values at every run.
    struct Piece
    {
        const QString *text = nullptr; // a text written in quotes; nullptr for NULL
        qsizetype quotes = 0;          // its quotes, each written twice
        QString formatted;             // what the driver wrote, when it did
    };
    QVarLengthArray<Piece, 64> pieces(values.size());
    qsizetype length = 8 + name.size() + 2 + 1 + 2 * (values.size() - 1);
    for (qsizetype i = 0; i < values.size(); ++i) {
        const QVariant &value = values.at(i);
        Piece &piece = pieces[i];
        if (value.metaType().id() == QMetaType::QString) {
            const QString &text = *static_cast<const QString *>(value.constData());
            if (text.isNull()) {
                length += 4;
                continue;
            }
            // A backslash is written as the server's setting asks, which only
            // the driver knows: such a text goes through it.
            bool backslash = false;
            for (const char16_t c : unitsOf(text)) {
                piece.quotes += c == u'\'';
                backslash |= c == u'\\';
            }
            if (!backslash) {
                piece.text = &text;
                length += text.size() + piece.quotes + 2;
                continue;
            }
            piece.quotes = 0;
        }
        // Anything else (a blob, a text with a backslash) as the driver
        // writes it, from a field set up as the driver sets it up.
        QSqlField field(QString(), value.metaType());
        const bool null = value.isNull()
            || (value.metaType().id() == QMetaType::QString && static_cast<const QString *>(value.constData())->isNull())
            || (value.metaType().id() == QMetaType::QByteArray
                && static_cast<const QByteArray *>(value.constData())->isNull());
        if (!null)
            field.setValue(value);
        piece.formatted = driver.formatValue(field);
        length += piece.formatted.size();
    }
    QString out(length, Qt::Uninitialized);
    char16_t *at = reinterpret_cast<char16_t *>(out.data());
    const auto put = [&at](QStringView text) {
        std::memcpy(at, text.utf16(), size_t(text.size()) * sizeof(char16_t));
        at += text.size();
    };
    put(u"EXECUTE ");
    put(name);
    put(u" (");
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i > 0)
            put(u", ");
        const Piece &piece = pieces.at(i);
        if (!piece.formatted.isNull()) {
            put(piece.formatted);
        } else if (!piece.text) {
            put(u"NULL");
        } else {
            *at++ = u'\'';
            if (piece.quotes == 0) {
                put(*piece.text);
            } else {
                for (const char16_t c : unitsOf(*piece.text)) {
                    if (c == u'\'')
                        *at++ = c;
                    *at++ = c;
                }
            }
            *at++ = u'\'';
        }
    }
    *at++ = u')';
    Q_ASSERT(at == reinterpret_cast<const char16_t *>(out.constData()) + out.size());
    return out;
}

QString deallocateStatementText(const QString &name)
{
    return QLatin1String("DEALLOCATE ") + name;
}

QString nextStatementName()
{
    Q_CONSTINIT static QBasicAtomicInt count = Q_BASIC_ATOMIC_INITIALIZER(0);
    return QLatin1String("kovra_stmt_") + QString::number(count.fetchAndAddRelaxed(1) + 1, 16);
}
