#pragma once

#include <QList>
#include <QString>

// One token of an SQL text as the library writes it (Oracle syntax, BDE
// conventions: ":name" is a parameter marker, "::" a literal colon).
struct SqlToken
{
    enum class Kind {
        Whitespace,
        Comment,          // "-- ..." or "/* ... */"
        String,           // '...' with '' inside
        QuotedIdentifier, // "..." with "" inside
        Identifier,       // a name or a keyword
        Number,
        Parameter,        // ":name" or ":1"
        EscapedColon,     // "::", which stands for one literal colon
        Symbol,           // operators and punctuation; "||", "<=", ">=", "<>", "!=" are one token
    };

    Kind kind = Kind::Symbol;
    QString text; // the token as written

    bool isSignificant() const { return kind != Kind::Whitespace && kind != Kind::Comment; }
    // True for an unquoted name equal to word, ignoring case.
    bool isWord(QLatin1StringView word) const;
    bool isSymbol(QLatin1StringView symbol) const { return kind == Kind::Symbol && text == symbol; }
    // The parameter's name without the colon; empty for other tokens.
    QString parameterName() const;
    // The name an identifier stands for: an unquoted one as written, a quoted
    // one without its quotes (doubled quotes undone).
    QString identifierName() const;
};

// Splits SQL texts into tokens. Never fails: an unterminated literal or
// comment runs to the end of the text.
class SqlLexer
{
public:
    // Returns every token of text, whitespace and comments included, so that
    // joining the tokens' texts gives the text back.
    static QList<SqlToken> tokenize(const QString &text);

    // Returns the names of the parameter markers of text, each once, in the
    // order of their first occurrence; names are compared without regard to case.
    static QStringList parameterNames(const QString &text);
};
