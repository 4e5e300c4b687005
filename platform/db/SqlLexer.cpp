/*
 * Cuts an SQL text into tokens in one left-to-right pass and answers questions about a token from
 * its kind and text. The first character, sometimes with the one after it, picks the branch, which
 * moves the index past the token and stores the slice it covered. The slices join up without gaps,
 * so the text can be rebuilt from them. The parameter name lookup runs on top of that pass and
 * keeps its results in a process-wide table guarded by a mutex.
 */
#include "SqlLexer.h"

#include <QHash>
#include <QMutex>

namespace {

bool isNameStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

// Digits count here but not in isNameStart(), so ":1" is a parameter while a bare "1" goes on to
// the number branch.
bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('#');
}

} // namespace

bool SqlToken::isWord(QLatin1StringView word) const
{
    return kind == Kind::Identifier && text.compare(word, Qt::CaseInsensitive) == 0;
}

QString SqlToken::parameterName() const
{
    return kind == Kind::Parameter ? text.mid(1) : QString();
}

QString SqlToken::identifierName() const
{
    if (kind == Kind::QuotedIdentifier) {
        // An unterminated name has no closing quote to cut, and a lone quote mark, which both
        // starts and ends the text, gives an empty name. "a""b" in its quotes becomes a"b.
        QString inner = text.mid(1, text.endsWith(QLatin1Char('"')) && text.size() > 1 ? text.size() - 2 : text.size() - 1);
        return inner.replace(QLatin1String("\"\""), QLatin1String("\""));
    }
    return text;
}

QList<SqlToken> SqlLexer::tokenize(const QString &text)
{
    QList<SqlToken> tokens;
    const qsizetype n = text.size();
    qsizetype i = 0;
    auto push = [&](SqlToken::Kind kind, qsizetype start, qsizetype end) {
        tokens.append(SqlToken{kind, text.mid(start, end - start)});
    };
    while (i < n) {
        const QChar c = text.at(i);
        const qsizetype start = i;
        if (c.isSpace()) {
            while (i < n && text.at(i).isSpace())
                ++i;
            push(SqlToken::Kind::Whitespace, start, i);
        } else if (c == QLatin1Char('-') && i + 1 < n && text.at(i + 1) == QLatin1Char('-')) {
            // The newline stays out of the comment and starts the next whitespace token.
            while (i < n && text.at(i) != QLatin1Char('\n'))
                ++i;
            push(SqlToken::Kind::Comment, start, i);
        } else if (c == QLatin1Char('/') && i + 1 < n && text.at(i + 1) == QLatin1Char('*')) {
            const qsizetype end = text.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
            push(SqlToken::Kind::Comment, start, i);
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            ++i;
            while (i < n) {
                if (text.at(i) == c) {
                    // A doubled quote is content and must be skipped as a pair, or 'it''s' would
                    // end after "it" and give two strings.
                    if (i + 1 < n && text.at(i + 1) == c) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            push(c == QLatin1Char('\'') ? SqlToken::Kind::String : SqlToken::Kind::QuotedIdentifier, start, i);
        } else if (c == QLatin1Char(':')) {
            // Tested before the parameter case, so "::a" gives an escaped colon and the identifier
            // a, and ":::a" an escaped colon and the parameter ":a".
            if (i + 1 < n && text.at(i + 1) == QLatin1Char(':')) {
                i += 2;
                push(SqlToken::Kind::EscapedColon, start, i);
            } else if (i + 1 < n && isNameChar(text.at(i + 1))) {
                i += 2;
                while (i < n && isNameChar(text.at(i)))
                    ++i;
                push(SqlToken::Kind::Parameter, start, i);
            } else {
                ++i;
                push(SqlToken::Kind::Symbol, start, i);
            }
        } else if (isNameStart(c)) {
            while (i < n && isNameChar(text.at(i)))
                ++i;
            push(SqlToken::Kind::Identifier, start, i);
        } else if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && text.at(i + 1).isDigit())) {
            while (i < n && (text.at(i).isDigit() || text.at(i) == QLatin1Char('.')))
                ++i;
            if (i < n && (text.at(i) == QLatin1Char('e') || text.at(i) == QLatin1Char('E'))) {
                // j looks ahead without moving i, so the e is taken only when digits follow:
                // "1e-5" is one number, but "1em" is the number 1 and the identifier em.
                qsizetype j = i + 1;
                if (j < n && (text.at(j) == QLatin1Char('+') || text.at(j) == QLatin1Char('-')))
                    ++j;
                if (j < n && text.at(j).isDigit()) {
                    i = j;
                    while (i < n && text.at(i).isDigit())
                        ++i;
                }
            }
            push(SqlToken::Kind::Number, start, i);
        } else {
            static const char *const pairs[] = {"||", "<=", ">=", "<>", "!=", "=>"};
            qsizetype len = 1;
            if (i + 1 < n) {
                const QString two = text.mid(i, 2);
                for (const char *p : pairs) {
                    if (two == QLatin1String(p)) {
                        len = 2;
                        break;
                    }
                }
            }
            i += len;
            push(SqlToken::Kind::Symbol, start, i);
        }
    }
    return tokens;
}

QStringList SqlLexer::parameterNames(const QString &text)
{
    // Datasets are given the same few texts over and over (a check builds its
    // query anew on each save): their names are read once.
    constexpr int maxKnownTexts = 4096;
    static QMutex guard;
    static QHash<QString, QStringList> known;
    {
        const QMutexLocker lock(&guard);
        if (const auto found = known.constFind(text); found != known.constEnd())
            return found.value();
    }
    // The lock is not held while tokenizing. Two threads may both work out the same new text,
    // which is harmless because they insert equal lists.
    QStringList names;
    for (const SqlToken &t : tokenize(text)) {
        if (t.kind != SqlToken::Kind::Parameter)
            continue;
        const QString name = t.parameterName();
        // The first spelling wins: ":Id, :ID" gives just "Id".
        if (!names.contains(name, Qt::CaseInsensitive))
            names.append(name);
    }
    const QMutexLocker lock(&guard);
    // Emptying the whole table bounds its memory; texts still in use are simply read again.
    if (known.size() >= maxKnownTexts)
        known.clear();
    known.insert(text, names);
    return names;
}
