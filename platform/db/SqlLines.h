#pragma once

#include <QStringList>
#include <functional>

// The SQL text of a query or update statement as a list of lines, edited
// line by line as the screens do. Every change calls the owner's callback.
class SqlLines
{
public:
    SqlLines() = default;
    explicit SqlLines(std::function<void()> changed) : m_changed(std::move(changed)) {}
    Q_DISABLE_COPY(SqlLines)

    int count() const { return int(lineList().size()); }
    // The line at index (0-based); throws Error when out of range.
    QString at(int index) const;
    QString operator[](int index) const { return at(index); }
    // Replaces the line at index; throws Error when out of range.
    void set(int index, const QString &line);

    void add(const QString &line);
    // Inserts line before index (index == count() appends); throws Error when out of range.
    void insert(int index, const QString &line);
    // Removes the line at index; throws Error when out of range.
    void removeAt(int index);
    void clear();

    // The lines joined by line breaks; the same shared text until the lines change.
    QString text() const;
    // Replaces the lines with those of text (split at any line break).
    void setText(const QString &text);
    const QStringList &lines() const { return lineList(); }
    void setLines(const QStringList &lines);

private:
    void changed();
    // The lines, cut from the text the first time they are asked for: most
    // statements are set whole and only ever sent whole.
    QStringList &lineList() const;

    mutable QStringList m_lines;
    mutable bool m_linesKnown = true;
    mutable QString m_text;
    mutable bool m_textKnown = false;
    std::function<void()> m_changed;
};

// Whether a and b are the very same text: the same characters at the same
// address, shared (as SqlLines::text() hands out its text until the lines
// change), not only equal ones. Told without reading the characters.
inline bool isSameText(const QString &a, const QString &b)
{
    return a.isSharedWith(b) && a.constData() == b.constData() && a.size() == b.size();
}
