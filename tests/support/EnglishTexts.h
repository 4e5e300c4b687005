#pragma once

// What a Portuguese-speaking user reads, walked for English: the common words
// of user interfaces, and every text a window shows (title, labels, buttons,
// hints, group and tab titles, combo choices, placeholders, column and band
// captions, the menu items and shortcuts a user can reach).

#include "platform/ui/ControlEvents.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DataGridColumn.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QTabWidget>
#include <QToolButton>

#include <set>

// Words of user interfaces and messages that are English and no Portuguese
// word ("No", "Data", "Total" or "Item" are both, and "Login" is Portuguese
// too: they are left out; so are "Status", Portuguese too, "To", a state's
// code, "for", as in "se for", and "in", as in "in natura").
inline const QSet<QString> &englishWords()
{
    static const QSet<QString> words = [] {
        const QString list = QStringLiteral(
            "yes cancel close open save print preview file edit view help search find filter export delete remove "
            "add new insert apply reset select all none clear next previous back finish browse name date value "
            "values error warning information question loading please wait return display page fit width height "
            "first last refresh expand collapse invert copy paste cut undo redo show hide details settings options "
            "setup printer true false sum count average group sort ascending descending customize column columns "
            "row rows backspace home not valid invalid field floating point is the of and with from order "
            "orders customer product products quantity weight price amount discount abort retry ignore discard "
            "report chart summary list lookup password user company region team agent type code "
            "description start end period month year day today week exit quit on off or are you sure "
            "cannot could should must have has been was were be does an this that it its than more while already "
            "when which what there at by if unknown january february march april may june july august september "
            "october november december monday tuesday wednesday thursday friday saturday sunday");
        const QStringList split = list.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        return QSet<QString>(split.begin(), split.end());
    }();
    return words;
}

// The English words of text ('&' of a mnemonic removed), each once.
inline QStringList englishIn(const QString &text)
{
    // A name with an underscore or a digit (KOVRA_USER, ORA-20001's code) is
    // an identifier, read by nobody as a word.
    static const QRegularExpression separators(QStringLiteral("[^\\p{L}\\p{N}_]+"));
    static const QRegularExpression identifier(QStringLiteral("[\\p{N}_]"));
    QStringList found;
    for (const QString &word : QString(text).remove(QLatin1Char('&')).split(separators, Qt::SkipEmptyParts)) {
        if (word.contains(identifier))
            continue;
        const QString lower = word.toLower();
        if (englishWords().contains(lower) && !found.contains(word))
            found.append(word);
    }
    return found;
}

// Collects every text a user reads on a window, each with where it stands.
class TextWalk
{
public:
    TextWalk() = default;
    // Shortcut texts are Qt's (its key names in the installed translation,
    // which only the library's start-up installs): a suite that shows forms
    // without it leaves them to tst_portuguesetexts.
    enum Shortcuts { WithShortcuts, WithoutShortcuts };
    explicit TextWalk(Shortcuts shortcuts) : m_shortcuts(shortcuts == WithShortcuts) {}

    void walk(QWidget *window)
    {
        add(window, QStringLiteral("title"), window->windowTitle());
        visit(window);
        for (QWidget *w : window->findChildren<QWidget *>())
            visit(w);
    }
    // Where each English word stands: "object/what: text".
    const QStringList &faults() const { return m_faults; }

private:
    void add(const QObject *where, const QString &what, const QString &text)
    {
        const QStringList words = englishIn(text);
        if (!words.isEmpty())
            m_faults.append(QStringLiteral("%1/%2: \"%3\" (%4)")
                                .arg(where->objectName(), what, text, words.join(QLatin1Char(','))));
    }

    void visitActions(const QObject *where, const QList<QAction *> &actions)
    {
        for (QAction *a : actions) {
            if (!m_actions.insert(a).second)
                continue;
            add(a, QStringLiteral("menu item"), a->text());
            add(a, QStringLiteral("hint"), a->toolTip() == QString(a->text()).remove(QLatin1Char('&')) ? QString() : a->toolTip());
            if (m_shortcuts)
                add(a, QStringLiteral("shortcut"), a->shortcut().toString(QKeySequence::NativeText));
            if (QMenu *sub = a->menu()) {
                add(sub, QStringLiteral("menu"), sub->title());
                visitActions(sub, sub->actions());
            }
        }
        (void)where;
    }

    void visit(QWidget *w)
    {
        // A menu shows only through what it is attached to: a control's or
        // the form's pop-up, a button, a menu item.
        if (qobject_cast<QMenu *>(w))
            return;
        add(w, QStringLiteral("hint"), w->toolTip());
        add(w, QStringLiteral("status tip"), w->statusTip());
        visitActions(w, w->actions());
        if (const ControlEvents *events = findControlEvents(w); events && events->popupMenu)
            visitActions(events->popupMenu, events->popupMenu->actions());
        if (auto *tool = qobject_cast<QToolButton *>(w); tool && tool->menu())
            visitActions(tool->menu(), tool->menu()->actions());
        if (auto *label = qobject_cast<QLabel *>(w))
            add(w, QStringLiteral("label"), label->text());
        if (auto *button = qobject_cast<QAbstractButton *>(w))
            add(w, QStringLiteral("caption"), button->text());
        if (auto *group = qobject_cast<QGroupBox *>(w))
            add(w, QStringLiteral("group"), group->title());
        if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            add(w, QStringLiteral("placeholder"), edit->placeholderText());
            add(w, QStringLiteral("shown value"), edit->text());
        }
        if (auto *combo = qobject_cast<QComboBox *>(w))
            for (int i = 0; i < combo->count(); ++i)
                add(w, QStringLiteral("choice"), combo->itemText(i));
        if (auto *tabs = qobject_cast<QTabWidget *>(w))
            for (int i = 0; i < tabs->count(); ++i) {
                add(w, QStringLiteral("tab"), tabs->tabText(i));
                add(w, QStringLiteral("tab hint"), tabs->tabToolTip(i));
            }
        if (auto *grid = qobject_cast<DataGrid *>(w)) {
            for (int i = 0; i < grid->columnCount(); ++i) {
                add(w, QStringLiteral("column"), grid->column(i)->caption());
                add(w, QStringLiteral("footer"), grid->footerText(i));
                // What the rows show (a yes-or-no column, an empty text).
                for (int row = 0; row < qMin(grid->rowCount(), 50); ++row)
                    add(w, QStringLiteral("cell"), grid->displayText(row, i));
            }
            for (int i = 0; i < grid->bandCount(); ++i)
                add(w, QStringLiteral("band"), grid->band(i)->caption());
        } else if (auto *view = qobject_cast<QAbstractItemView *>(w); view && view->model()) {
            for (int i = 0; i < view->model()->columnCount(); ++i)
                add(w, QStringLiteral("column"), view->model()->headerData(i, Qt::Horizontal).toString());
        }
    }

    QStringList m_faults;
    std::set<const QAction *> m_actions;
    bool m_shortcuts = true;
};
