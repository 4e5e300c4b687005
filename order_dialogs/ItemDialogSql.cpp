/*
 * Runs single SQL statements and lookups with bound values. An ItemDialogSql takes its text at
 * construction, its values through chained bind() calls, and then one of the reading calls, which
 * open the query themselves, or exec(). ItemLookup::run() instead lends its statement to the
 * shared lookup dialog and raises an error when that dialog does not exist.
 */
#include "ItemDialogSql.h"

#include "platform/core/Decimal.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

#include "framework/C_PesquisaGlobal5.h"
#include "framework/C_PesquisaGlobalComum.h"
#include "platform/core/Errors.h"

ItemDialogSql::ItemDialogSql(const QStringList &lines) : m_query(std::make_unique<Query>(QStringLiteral("Data_Base")))
{
    m_query->sql().setLines(lines);
}

// Defined here because unique_ptr needs the full Query type to delete it, and the header only
// declares it.
ItemDialogSql::~ItemDialogSql() = default;

ItemDialogSql &ItemDialogSql::bind(const QString &name, const QVariant &value)
{
    m_query->paramByName(name).setValue(value);
    return *this;
}

ItemDialogSql &ItemDialogSql::bind(const QString &name, const Decimal &value)
{
    m_query->paramByName(name).setAsDecimal(value);
    return *this;
}

// The returned query belongs to this object: the reference must not outlive it, which matters when
// the ItemDialogSql is a temporary.
Query &ItemDialogSql::open()
{
    m_query->open();
    return *m_query;
}

QVariant ItemDialogSql::value()
{
    open();
    if (m_query->isEmpty() || m_query->fieldCount() == 0)
        return QVariant();
    return m_query->field(0).value();
}

Decimal ItemDialogSql::decimal()
{
    open();
    if (m_query->isEmpty() || m_query->fieldCount() == 0 || m_query->field(0).isNull())
        return Decimal();
    return m_query->field(0).asDecimal();
}

bool ItemDialogSql::exists()
{
    open();
    return !m_query->isEmpty();
}

int ItemDialogSql::exec()
{
    return m_query->execSql();
}

QVariant ItemLookup::run() const
{
    if (!F_PesquisaGlobal5)
        throw Error(QStringLiteral("A pesquisa não está disponível."));
    TF_PesquisaGlobal5 &pesquisa = *F_PesquisaGlobal5;
    const QString sql = lines.join(QLatin1Char('\n'));
    // The lookup's query keeps the values of its parameters by name whenever
    // its text changes (the open, the word search, the title sort): they are
    // bound once, on the text the lookup will run.
    pesquisa.Query->sql().setLines(wrappedLookupSql(sql));
    for (const auto &[name, value] : values)
        pesquisa.Query->paramByName(name).setValue(value);
    // Restored by a destructor so that the shared dialog gets its title back even when Open()
    // throws.
    struct Titulo
    {
        TF_PesquisaGlobal5 &dialogo;
        bool trocou;
        ~Titulo()
        {
            if (trocou)
                dialogo.setWindowTitle(QStringLiteral("Pesquisa"));
        }
    } titulo{pesquisa, !caption.isEmpty()};
    if (titulo.trocou)
        pesquisa.setWindowTitle(caption);
    return pesquisa.Open(sql, resultField, defaultField, defaultOperator, wordSearch ? pgWordSearch : pgSingle, orderField);
}
