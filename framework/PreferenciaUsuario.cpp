/*
 * Saves and restores the ticks of a form's check boxes as INI text held in one database row per
 * user and form. Saving walks the group box, writes one section per check box and sends the text
 * in a single update-or-insert block; loading reads the row, parses it in memory and walks the
 * same boxes to set them. Both sides find a box by its object name, so renaming a check box
 * orphans its stored tick. The temporary folder helper is independent of this.
 */
#include "PreferenciaUsuario.h"

#include "platform/core/Format.h"
#include "platform/db/Query.h"
#include "platform/ui/DBCheckBox.h"

#include <QCheckBox>
#include <QDir>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace {

const QString CheckedKey = QStringLiteral("Checked");

// A plain check box: data-aware check boxes keep their field's value.
QCheckBox *plainCheckBox(QObject *object)
{
    auto *box = qobject_cast<QCheckBox *>(object);
    return box && !qobject_cast<DBCheckBox *>(object) ? box : nullptr;
}

// Every check box inside container, at any depth: a control's own children
// before the control itself, in child order.
void walk(QWidget *container, const std::function<void(QCheckBox *)> &visit)
{
    // The loop runs over the live list of children, so visit must not add or remove widgets in the
    // container. Saving and loading share this walk and therefore see the same boxes.
    for (QObject *child : container->children()) {
        if (!child->isWidgetType())
            continue;
        auto *control = static_cast<QWidget *>(child);
        if (!control->findChildren<QWidget *>(Qt::FindDirectChildrenOnly).isEmpty())
            walk(control, visit);
        if (QCheckBox *box = plainCheckBox(control))
            visit(box);
    }
}

// The values of an INI text, by section and key (both without regard to
// case); the first occurrence of a section or key counts, as with the
// system's INI reader.
class IniText
{
public:
    // "[Box1]" followed by "Checked=True" is stored as "box1" / "checked" with the value "True";
    // names are lowered here and again in value(), while values keep their case.
    explicit IniText(const QString &text)
    {
        QString section;
        bool inSection = false;
        // The pair comes first in the pattern, so a CR LF counts as one break and not two.
        static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
        for (QString line : text.split(lineBreak)) {
            line = line.trimmed();
            if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
                continue;
            if (line.startsWith(QLatin1Char('['))) {
                const qsizetype end = line.indexOf(QLatin1Char(']'));
                // A header without its closing bracket is still taken, up to the end of the line.
                section = (end < 0 ? line.mid(1) : line.mid(1, end - 1)).trimmed().toLower();
                inSection = true;
                continue;
            }
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            // Lines ahead of the first header, or without an equals sign, are ignored.
            if (!inSection || eq < 0)
                continue;
            const QString key = line.left(eq).trimmed().toLower();
            // A repeated section adds its keys to the earlier one, but a key already present keeps
            // its first value.
            QHash<QString, QString> &keys = m_values[section];
            if (!keys.contains(key))
                keys.insert(key, line.mid(eq + 1).trimmed());
        }
    }

    // The fallback serves for a missing section or key only; a key stored with nothing after the
    // equals sign returns that empty text.
    QString value(const QString &section, const QString &key, const QString &fallback) const
    {
        const auto s = m_values.constFind(section.toLower());
        if (s == m_values.constEnd())
            return fallback;
        const auto k = s->constFind(key.toLower());
        return k == s->constEnd() ? fallback : *k;
    }

private:
    QHash<QString, QHash<QString, QString>> m_values;
};

QString boolText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

// "True" and "False" in any case, or a number (0 false, any other true).
bool textToBool(const QString &text, bool *value)
{
    // On a false return *value is left untouched, so the caller must test the result before using
    // it. "-1" gives true and "0" gives false.
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) {
        *value = true;
        return true;
    }
    if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) {
        *value = false;
        return true;
    }
    double number = 0;
    bool ok = false;
    number = text.toDouble(&ok);
    if (!ok)
        ok = textToFloat(text, &number);
    if (!ok)
        return false;
    *value = number != 0;
    return true;
}

} // namespace

void GravaPreferenciaUsuario(const QString &form, QWidget *groupBox)
{
    QStringList ini;
    // Without a group box the statement still runs and stores an empty text, replacing earlier
    // ticks.
    if (groupBox) {
        walk(groupBox, [&](QCheckBox *box) {
            // The object name is the key: of two boxes with the same name, both are written, but
            // loading gives both the value of the first.
            ini << QLatin1Char('[') + box->objectName() + QLatin1Char(']');
            ini << CheckedKey + QLatin1Char('=') + boolText(box->isChecked());
        });
    }
    QString text;
    for (const QString &line : ini)
        text += line + QStringLiteral("\r\n");

    Query q(QStringLiteral("Data_Base"));
    // The UPDATE is tried first, and SQL%NOTFOUND is true when it matched no row, which leads to
    // the INSERT. USER is the Oracle session's user, so no user name is passed in.
    q.sql().setLines({QStringLiteral("BEGIN "),
                      QStringLiteral("  UPDATE KOVRA.PREFERENCIA_USUARIO "),
                      QStringLiteral("     SET PREFERENCIA = :PREFERENCIA "),
                      QStringLiteral("   WHERE USERNAME = USER "),
                      QStringLiteral("     AND FORM = :FORM; "),
                      QStringLiteral(" IF SQL%NOTFOUND THEN "),
                      QStringLiteral("   INSERT INTO KOVRA.PREFERENCIA_USUARIO ( "),
                      QStringLiteral("     ID_PREFERENCIA_USUARIO, "),
                      QStringLiteral("     USERNAME, "),
                      QStringLiteral("     FORM, "),
                      QStringLiteral("     PREFERENCIA) "),
                      QStringLiteral("   VALUES ( "),
                      QStringLiteral("     KOVRA.SQ_PREFERENCIA_USUARIO.NEXTVAL, "),
                      QStringLiteral("     USER, "),
                      QStringLiteral("     :FORM, "),
                      QStringLiteral("     :PREFERENCIA "),
                      QStringLiteral("   ); "),
                      QStringLiteral(" END IF; "),
                      QStringLiteral("END; ")});
    q.paramByName(QStringLiteral("FORM")).setAsString(form);
    // Must stay UTF-8, because CarregaPreferenciaUsuario decodes the blob as such.
    q.paramByName(QStringLiteral("PREFERENCIA")).setAsBlob(text.toUtf8());
    q.execSql();
}

void CarregaPreferenciaUsuario(const QString &form, QWidget *groupBox)
{
    Query q(QStringLiteral("Data_Base"));
    q.sql().setLines({QStringLiteral("SELECT P.PREFERENCIA "), QStringLiteral("  FROM KOVRA.PREFERENCIA_USUARIO P "),
                      QStringLiteral(" WHERE P.USERNAME = USER "), QStringLiteral("   AND P.FORM = :FORM ")});
    q.paramByName(QStringLiteral("FORM")).setAsString(form);
    q.open();
    // The blob has to be read before the query is closed. Without a row the text is empty and
    // every box falls back to its own state below.
    const QString text = q.isEmpty() ? QString() : QString::fromUtf8(q.field(0).asBlob());
    q.close();
    if (!groupBox)
        return;
    const IniText ini(text);
    walk(groupBox, [&](QCheckBox *box) {
        // The box's present state is the fallback, so a box with no stored value is set to what it
        // already is. A real change emits toggled, and slots connected to it run during loading.
        const QString stored = ini.value(box->objectName(), CheckedKey, boolText(box->isChecked()));
        bool checked = false;
        if (textToBool(stored, &checked))
            box->setChecked(checked);
    });
}

QString DiretorioTemporario()
{
    QString dir = QDir::toNativeSeparators(QDir::tempPath());
    // The test avoids a doubled separator when the path already ends in one, as a root folder
    // does.
    if (!dir.endsWith(QDir::separator()))
        dir += QDir::separator();
    return dir;
}
