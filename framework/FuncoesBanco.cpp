/*
 * Answers small database questions for the screens, such as company, user, configuration and
 * parameter values, lookups by key and sequence numbers, and maintains the rows of
 * KOVRA.CLAUSULA_IN. The functions build kept queries on one shared connection, bind values as
 * parameters, and run them or hand them back unopened. Table and column names cannot be bound, so
 * the lookups check their form before joining them into the SQL text. ConfigKovra can also answer
 * from a per-thread store that lasts as long as the ConfigKovraReadOnce that made it.
 */
#include "FuncoesBanco.h"

#include "platform/core/Errors.h"
#include "platform/core/Format.h"
#include "platform/db/KeptQuery.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"
#include "platform/ui/MessageService.h"

#include <utility>
#include <vector>

namespace {

const QString DataBase = QStringLiteral("Data_Base");

// A query on the shared connection with its lines, kept for the next run
// of the same text.
KeptQuery newQuery(const QStringList &lines)
{
    return KeptQuery(DataBase, lines);
}

// Compares against ASCII ranges, so an accented letter does not start a name, although
// QChar::isLetter would accept it.
bool startsName(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || u == u'_';
}

bool continuesName(QChar c)
{
    const char16_t u = c.unicode();
    return startsName(c) || (u >= u'0' && u <= u'9') || u == u'$' || u == u'#';
}

// Where the name starting at from ends: letters, digits, '_', '$' and '#',
// not starting with a digit, then at most `qualified` more such names each
// after a '.'; from itself when no name starts there. (Checked by hand: the
// lookups of a header save check their names a dozen times, and a regular
// expression cost more than the rest of the lookup's client work.)
qsizetype nameEnd(QStringView text, qsizetype from, int qualified)
{
    const qsizetype size = text.size();
    if (from >= size || !startsName(text[from]))
        return from;
    qsizetype pos = from + 1;
    while (pos < size && continuesName(text[pos]))
        ++pos;
    // A dot is taken only when a name starts right after it. With one qualifier "A.B" ends at 3,
    // while "A." and "A.1" end at 1 and leave the dot for the caller to refuse; "A.B.C" stops at
    // 3.
    for (int part = 0; part < qualified && pos + 1 < size && text[pos] == u'.' && startsName(text[pos + 1]); ++part) {
        // Steps over the dot and the first letter, both already checked by the loop condition.
        pos += 2;
        while (pos < size && continuesName(text[pos]))
            ++pos;
    }
    return pos;
}

// A name that goes into SQL text: letters, digits, '_', '$' and '#', not
// starting with a digit, optionally qualified by one schema name (and, as a
// regular expression's end of text, a line break after it).
bool isPlainName(const QString &name)
{
    const qsizetype end = nameEnd(name, 0, 1);
    // The name has to use up the text: "KOVRA.EMPRESA" ends at 13 of 13 and passes, "A B" ends at
    // 1 of 3 and fails, and an empty text gives 0 and fails.
    return end > 0 && (end == name.size() || (end + 1 == name.size() && name[end] == u'\n'));
}

// A column term of a lookup: a plain name, a number, or a function of terms
// ("NVL(VALIDA_SUFRAMA,0)"). Names, numbers, parentheses and commas only:
// nothing that can quote, comment, compare or start another clause.
class ColumnTerms
{
public:
    // Keeps only a reference, so the text must outlive the checker. Both questions advance m_pos
    // and neither resets it, so ask one object only one of them.
    explicit ColumnTerms(const QString &text) : m_text(text) {}

    // A comma-separated list of terms, nothing else.
    bool isList()
    {
        if (!terms())
            return false;
        skipBlanks();
        return m_pos == m_text.size();
    }

    bool isSingle()
    {
        if (!term())
            return false;
        skipBlanks();
        return m_pos == m_text.size();
    }

private:
    // Reads one term from m_pos on, calling itself through terms() for function arguments. In
    // "NVL(A,0)" name() takes NVL, the parenthesis is passed, terms() reads A and 0, and the
    // closing one ends the term at 8. After a failure m_pos stays wherever it was, which is
    // harmless as the callers give up at once.
    bool term()
    {
        skipBlanks();
        if (m_pos >= m_text.size())
            return false;
        const QChar c = m_text.at(m_pos);
        // isDigit also accepts digits of other scripts, but number() takes only 0 to 9, so those
        // still end in a refusal.
        if (c.isDigit())
            return number();
        if (!name())
            return false;
        skipBlanks();
        if (!peek(QLatin1Char('(')))
            return true;
        ++m_pos;
        // terms() needs at least one term, so "F()" is refused and "F(A)" passes.
        if (!terms())
            return false;
        skipBlanks();
        if (!peek(QLatin1Char(')')))
            return false;
        ++m_pos;
        return true;
    }

    // One term or more, separated by commas.
    bool terms()
    {
        if (!term())
            return false;
        // Blanks are skipped before each look for a comma, so "A , B" is two terms. After a comma
        // a term must follow, which makes "A," fail.
        while (skipBlanks(), peek(QLatin1Char(','))) {
            ++m_pos;
            if (!term())
                return false;
        }
        return true;
    }

    // A name qualified by up to two others (schema, table).
    bool name()
    {
        const qsizetype end = nameEnd(m_text, m_pos, 2);
        if (end == m_pos)
            return false;
        m_pos = end;
        return true;
    }

    // Digits, and after a '.' more digits.
    bool number()
    {
        const auto digitsFrom = [this](qsizetype at) {
            while (at < m_text.size() && m_text.at(at).unicode() >= u'0' && m_text.at(at).unicode() <= u'9')
                ++at;
            return at;
        };
        const qsizetype end = digitsFrom(m_pos);
        if (end == m_pos)
            return false;
        m_pos = end;
        if (peek(QLatin1Char('.'))) {
            const qsizetype fraction = digitsFrom(m_pos + 1);
            // A dot without digits after it is not consumed: for "1." m_pos stays on the dot, and
            // the check for the end of the text then fails.
            if (fraction > m_pos + 1)
                m_pos = fraction;
        }
        return true;
    }

    void skipBlanks()
    {
        while (m_pos < m_text.size() && m_text.at(m_pos).isSpace())
            ++m_pos;
    }

    // False at the end of the text, so the callers need no bounds check of their own.
    bool peek(QChar c) const { return m_pos < m_text.size() && m_text.at(m_pos) == c; }

    const QString &m_text;
    qsizetype m_pos = 0;
};

// what: "Nome de tabela inválido", "Lista de colunas inválida"...
[[noreturn]] void refuseName(const QString &what, const QString &name)
{
    throw Error(QStringLiteral("%1 para a consulta: \"%2\"").arg(what, name));
}

void checkTable(const QString &table)
{
    // The check ignores blanks around the name, but the message quotes the text as it was given.
    if (!isPlainName(table.trimmed()))
        refuseName(QStringLiteral("Nome de tabela inválido"), table);
}

void checkColumnName(const QString &column)
{
    if (!isPlainName(column.trimmed()))
        refuseName(QStringLiteral("Nome de coluna inválido"), column);
}

// The text of a value as the library writes it: numbers and dates in the
// regional format, True/False for a Boolean, "" for null.
QString variantText(const QVariant &value)
{
    // Nulls are caught before the switch because a typed null still reports its type: a null
    // double would otherwise come out as the text of 0.
    if (value.isNull() || !value.isValid())
        return QString();
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return floatToText(value.toDouble());
    case QMetaType::QDate:
        return dateTimeToText(QDateTime(value.toDate(), QTime(0, 0)));
    case QMetaType::QDateTime:
        return dateTimeToText(value.toDateTime());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return value.toString();
    }
}

// The two lines of BuscaValor and BuscaRegistro.
QStringList lookupLines(const QString &tabela, const QString &colunas, const QString &colunaChave,
                        const QString &condicao)
{
    QStringList lines{QStringLiteral("SELECT ") + colunas + QStringLiteral(" FROM ") + tabela + QStringLiteral(" WHERE ")
                      + colunaChave + QStringLiteral(" = :1")};
    // The parentheses keep an OR inside the condition from bypassing the key: "A = 1 OR B = 2"
    // becomes key = :1 AND (A = 1 OR B = 2).
    if (!condicao.isEmpty())
        lines << QStringLiteral("AND (") + condicao + QStringLiteral(")");
    return lines;
}

} // namespace

QString NomeEmpresa(double codigoEmpresa)
{
    // Zero and negative codes stand for all companies and cost no query.
    if (codigoEmpresa <= 0)
        return QStringLiteral("<Todas>");
    auto q = newQuery({QStringLiteral("select RAZAO_SOCIAL NOME from KOVRA_FIS.EMPRESA WHERE Codigo_Empresa=:empresa")});
    q->paramByName(QStringLiteral("empresa")).setAsFloat(codigoEmpresa);
    q->open();
    // An unknown code gives a null string, not the caption for all companies.
    if (q->isEmpty())
        return QString();
    return q->fieldByName(QStringLiteral("NOME")).asString().toUpper();
}

QImage LogotipoEmpresa()
{
    try {
        auto q = newQuery({QStringLiteral("SELECT LOGOTIPO FROM KOVRA_FIS.EMPRESA"),
                           QStringLiteral(" WHERE CODIGO_EMPRESA = KOVRA.PKG_KOVRA.GET_EMPRESA")});
        q->open();
        if (q->isEmpty())
            return QImage();
        const QByteArray blob = q->fieldByName(QStringLiteral("LOGOTIPO")).asBlob();
        if (blob.isEmpty())
            return QImage();
        // Data that QImage cannot decode gives a null image, just like a missing row or an empty
        // blob, so callers need only test isNull().
        return QImage::fromData(blob);
    } catch (...) {
        // A report without a logo is better than no report.
        return QImage();
    }
}

QString UsuarioBanco()
{
    // The alias is quoted because USER is a reserved word in Oracle.
    auto q = newQuery({QStringLiteral("select user \"USER\" from dual")});
    q->open();
    return q->fieldByName(QStringLiteral("USER")).asString();
}

int CodigoUsuarioBanco()
{
    auto q = newQuery({QStringLiteral("select uid \"CODIGO_USER\" from dual")});
    q->open();
    return q->fieldByName(QStringLiteral("CODIGO_USER")).asInteger();
}

// Checks the names, builds the lookup and binds the key, but leaves the opening to the caller. The
// key is bound as the text variantText makes of it, in the regional format for numbers and dates,
// so the database has to convert it to the column's type; BuscaRegistro binds the value itself
// instead.
std::unique_ptr<KeptQuery> BuscaValorQuery(const QString &tabela, const QString &coluna, const QString &colunaChave,
                                           const QString &condicao, const QVariant &valorChave)
{
    checkTable(tabela);
    if (!ColumnTerms(coluna).isSingle())
        refuseName(QStringLiteral("Coluna inválida"), coluna);
    checkColumnName(colunaChave);
    auto q = std::make_unique<KeptQuery>(DataBase, lookupLines(tabela, coluna, colunaChave, condicao));
    (*q)->paramByName(QStringLiteral("1")).setAsString(variantText(valorChave));
    return q;
}

QVariant BuscaValor(const QString &tabela, const QString &coluna, const QString &colunaChave,
                    const QString &condicao, const QVariant &valorChave)
{
    const std::unique_ptr<KeptQuery> kept = BuscaValorQuery(tabela, coluna, colunaChave, condicao, valorChave);
    // q refers to the query inside kept, so kept has to live until the value has been returned.
    Query &q = **kept;
    q.open();
    // No matching row gives an invalid QVariant. When several rows match, only the first is read.
    if (q.isEmpty())
        return QVariant();
    return q.field(0).value();
}

// Copies the first matching row into parameters named after the columns, which stay usable after
// the query is gone. The result is a null pointer when nothing matches, so callers must test it
// before use.
std::unique_ptr<Params> BuscaRegistro(const QString &tabela, const QString &colunas, const QString &colunaChave,
                                      const QString &condicao, const QVariant &valorChave)
{
    checkTable(tabela);
    if (!ColumnTerms(colunas).isList())
        refuseName(QStringLiteral("Lista de colunas inválida"), colunas);
    checkColumnName(colunaChave);
    auto q = newQuery(lookupLines(tabela, colunas, colunaChave, condicao));
    q->paramByName(QStringLiteral("1")).setValue(valorChave);
    q->open();
    if (q->isEmpty())
        return nullptr;
    auto result = std::make_unique<Params>();
    for (int i = 0; i < q->fieldCount(); ++i) {
        const Field &f = q->field(i);
        Param &p = result->add(f.name(), f.dataType());
        // Typed as the column, so the value reads as the column's text and as its number or date.
        p.setValue(Param::convert(f.value(), f.dataType()));
        // Set after the value, so the column's type stands whatever type setValue may have left.
        p.setDataType(f.dataType());
    }
    return result;
}

namespace {

// What a ConfigKovraReadOnce holds: the columns read while it lives, as they
// were named (a show reads a handful), and those still to be read together
// at the first one asked.
struct ConfigReadOnce
{
    std::vector<std::pair<QString, QVariant>> read;
    QStringList expected;

    // The result points into the vector and is good only until the next value is added;
    // ConfigKovra copies it at once. Sizes are compared first, which rules out most names cheaply.
    const QVariant *find(QStringView name) const
    {
        for (const auto &[column, value] : read)
            if (column.size() == name.size() && name.compare(column, Qt::CaseInsensitive) == 0)
                return &value;
        return nullptr;
    }
};
// One store per thread, so a scope opened on one thread does not affect another and no lock is
// needed. While this is null, ConfigKovra queries on every call.
thread_local ConfigReadOnce *configReadOnce = nullptr;

QVariant configValue(Query &q)
{
    q.open();
    return q.isEmpty() ? QVariant() : q.field(0).value();
}

} // namespace

// Builds the read of one column without opening it. ConfigKovra opens it through configValue,
// alone or after a joint read ahead.
std::unique_ptr<KeptQuery> ConfigKovraQuery(const QString &coluna)
{
    checkColumnName(coluna);
    return std::make_unique<KeptQuery>(DataBase, QStringList{QStringLiteral("SELECT ") + coluna
                                                             + QStringLiteral(" FROM KOVRA.CONFIG_KOVRA")});
}

ConfigKovraReadOnce::ConfigKovraReadOnce(const QStringList &expected)
{
    // Scopes can be nested: an inner one does not take ownership, the outer store goes on serving,
    // and the names expected here are ignored and read when asked for.
    if (configReadOnce)
        return;
    // Names are checked before the allocation, because a constructor that throws runs no
    // destructor and the store would stay behind.
    for (const QString &column : expected)
        checkColumnName(column);
    configReadOnce = new ConfigReadOnce{{}, expected};
    m_owner = true;
}

ConfigKovraReadOnce::~ConfigKovraReadOnce()
{
    // Only the scope that made the store removes it. That scope must end on the thread it began
    // on, since the pointer is per thread.
    if (!m_owner)
        return;
    delete configReadOnce;
    configReadOnce = nullptr;
}

// Without a store each call runs its own query. With one, the first miss also reads the expected
// columns: if A, B and C are expected and B is asked, then B, A and C are sent together, and a
// later call for C needs no query. A change in the table is not seen for a stored column until the
// scope ends.
QVariant ConfigKovra(const QString &coluna)
{
    checkColumnName(coluna);
    const QStringView name = QStringView(coluna).trimmed();
    if (!configReadOnce)
        return configValue(**ConfigKovraQuery(coluna));
    if (const QVariant *value = configReadOnce->find(name))
        return *value;
    // The column asked first, then the expected ones not read yet, sent together.
    std::vector<std::pair<QString, std::unique_ptr<KeptQuery>>> reads;
    reads.emplace_back(name.toString(), ConfigKovraQuery(coluna));
    // The exchange empties the expected list before any query runs, so the joint read is tried
    // once and later misses go out alone.
    for (const QString &column : std::exchange(configReadOnce->expected, {})) {
        const QStringView expected = QStringView(column).trimmed();
        // Leaves out the asked column, which is already first in the list, and those already
        // stored.
        if (expected.compare(name, Qt::CaseInsensitive) != 0 && !configReadOnce->find(expected))
            reads.emplace_back(expected.toString(), ConfigKovraQuery(column));
    }
    // A single read gains nothing from being grouped and goes straight to its open. The pointers
    // collected here refer to queries owned by reads, which must stay alive until the values are
    // taken.
    if (reads.size() > 1) {
        std::vector<Query *> queries;
        for (const auto &read : reads)
            queries.push_back(&read.second->get());
        Query::readAheadTogether(queries);
    }
    // The asked column is read outside the try, so its error reaches the caller; an error in one
    // of the extra columns must not spoil this answer.
    const QVariant value = configValue(**reads.front().second);
    configReadOnce->read.emplace_back(reads.front().first, value);
    for (size_t i = 1; i < reads.size(); ++i) {
        try {
            configReadOnce->read.emplace_back(reads[i].first, configValue(**reads[i].second));
        } catch (const std::exception &) {
            break; // asked, the column is read on its own and fails there
        }
    }
    return value;
}

std::unique_ptr<KeptQuery> EmpresaAtualQuery()
{
    return std::make_unique<KeptQuery>(DataBase, QStringList{QStringLiteral("select KOVRA.PKG_KOVRA.Get_Empresa EMPRESA from dual")});
}

QVariant EmpresaAtual()
{
    const std::unique_ptr<KeptQuery> q = EmpresaAtualQuery();
    (*q)->open();
    return QVariant((*q)->fieldByName(QStringLiteral("EMPRESA")).asInteger());
}

// Searches each line on its own, so a marker split over two lines is not found. The SQL is set
// again only when some line differs, and a query without the marker is left untouched.
void SubstituiMarcadorSQL(Query &query, const QString &marcador, const QString &texto)
{
    QStringList lines = query.sql().lines();
    bool changed = false;
    for (QString &line : lines) {
        const QString replaced = SubstituiTexto(line, marcador, texto);
        if (replaced != line) {
            line = replaced;
            changed = true;
        }
    }
    if (changed)
        query.sql().setLines(lines);
}

// Goes through the text once and never searches what it has inserted, so a substitute may contain
// the searched text: replacing "-" with "--" in "a-b" gives "a--b".
QString SubstituiTexto(const QString &texto, const QString &procurado, const QString &substituto)
{
    // An empty search text would be found at every position without moving from forward, and the
    // loop would never end.
    if (procurado.isEmpty())
        return texto;
    QString result;
    qsizetype from = 0;
    for (qsizetype at = texto.indexOf(procurado, from); at >= 0; at = texto.indexOf(procurado, from)) {
        result += QStringView(texto).mid(from, at - from);
        result += substituto;
        from = at + procurado.size();
    }
    // Adds what follows the last match, or the whole text when there was none.
    result += QStringView(texto).mid(from);
    return result;
}

// Takes the next number of an Oracle sequence. The number is used up even if the caller's
// transaction is rolled back, so gaps must be expected.
double ProximoSequencial(const QString &sequencia)
{
    const QString nome = sequencia.trimmed();
    // Built in advance because a malformed name and any failure of the query are reported with
    // this same text.
    const Error naoExiste(QStringLiteral("Sequence ") + nome + QStringLiteral(" não existe!"));
    if (!isPlainName(nome))
        throw naoExiste;
    try {
        auto q = newQuery({QStringLiteral("SELECT ") + nome + QStringLiteral(".NEXTVAL SEQUENCIAL FROM DUAL")});
        q->open();
        return q->fieldByName(QStringLiteral("SEQUENCIAL")).asFloat();
    } catch (const std::exception &) {
        throw naoExiste;
    }
}

QDateTime DataHoraServidor()
{
    auto q = newQuery({QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL")});
    q->open();
    return q->fieldByName(QStringLiteral("Data")).asDateTime();
}

// Judges each field by its type and the dataset's state. Outside Edit and Insert only Blob and
// Memo fields can report a change.
bool RegistroAlterado(const Query *query)
{
    if (!query || !query->isActive())
        return false;
    const DatasetState state = query->state();
    // An empty dataset has no row to compare, except while a new record is being inserted into it.
    if (query->isEmpty() && state != DatasetState::Insert)
        return false;
    for (int i = 0; i < query->fieldCount(); ++i) {
        const Field &f = query->field(i);
        // Long contents are judged by their modified flag instead of being compared.
        if (f.dataType() == FieldType::Blob || f.dataType() == FieldType::Memo) {
            if (f.isModified())
                return true;
        } else if (state == DatasetState::Edit) {
            // Comparing with the old value's text means that a field changed and then set back
            // counts as unchanged.
            if (f.asString() != f.textOf(f.oldValue()))
                return true;
        } else if (state == DatasetState::Insert) {
            // A new record has no old values, so one filled field is enough, even if it was filled
            // by a default.
            if (!f.isNull())
                return true;
        }
    }
    return false;
}

// Deletes every row of the key; finding none is no error. InsereClausulaIn only adds rows, so
// clear a key before filling it again or the earlier values stay.
void LimpaClausulaIn(int chave)
{
    auto q = newQuery({QStringLiteral("DELETE KOVRA.CLAUSULA_IN WHERE CHAVE = :Chave")});
    q->paramByName(QStringLiteral("Chave")).setAsInteger(chave);
    q->execSql();
}

// Puts the value into the column for its type, but binds it as text in each case, so numbers and
// dates depend on the database reading the regional format. The column name comes from the
// constants below, not from the caller.
void InsereClausulaIn(int chave, const QVariant &valor)
{
    QString coluna;
    QString dados;
    // A typed null still reports its type, so it is turned into UnknownType to reach the default
    // and throw. A null double would otherwise be inserted as 0.
    switch (valor.isNull() ? QMetaType::UnknownType : valor.typeId()) {
    case QMetaType::Float:
        // A single keeps the seven digits it has, not the noise of its double.
        coluna = QStringLiteral("NUMERO ) ");
        // Widened to a double, the single 0.1 is 0.10000000149; written with seven digits and read
        // back, it is 0.1 again.
        dados = floatToText(QString::number(valor.toFloat(), 'g', 7).toDouble());
        break;
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::Double:
    case QMetaType::UChar:
        coluna = QStringLiteral("NUMERO ) ");
        dados = floatToText(valor.toDouble());
        break;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        coluna = QStringLiteral("DATA )");
        dados = variantText(valor);
        break;
    case QMetaType::QString:
        coluna = QStringLiteral("CARACTER ) ");
        dados = valor.toString();
        break;
    default:
        throw Error(QStringLiteral("Tipo de dado inválido!"));
    }
    // coluna brings the closing parenthesis with it, so the lines read INSERT INTO
    // KOVRA.CLAUSULA_IN ( CHAVE , NUMERO ) VALUES ( :CHAVE , :DADOS ).
    auto q = newQuery({QStringLiteral("INSERT INTO KOVRA.CLAUSULA_IN ( CHAVE , "), coluna,
                       QStringLiteral("VALUES ( :CHAVE , :DADOS )")});
    q->paramByName(QStringLiteral("CHAVE")).setAsInteger(chave);
    q->paramByName(QStringLiteral("DADOS")).setAsString(dados);
    q->execSql();
}

// Tells the user the reason itself when the answer is no, so a caller needs no message of its own.
// Category 0 is accepted without a query.
bool CategoriaPedidoAtiva(double categoria)
{
    if (categoria == 0)
        return true;
    auto q = newQuery({QStringLiteral(" Select Ativa "), QStringLiteral("   from kovra_ven.categoria_pedido "),
                       QStringLiteral("  where sequencial_categoria_pedido = :sequencial_categoria_pedido")});
    q->paramByName(QStringLiteral("sequencial_categoria_pedido")).setAsFloat(categoria);
    q->open();
    if (q->isEmpty()) {
        showMessage(QStringLiteral("Categoria não cadastrada!"), QStringLiteral("Atenção"), MessageIcon::Warning);
        return false;
    }
    if (q->fieldByName(QStringLiteral("ATIVA")).asInteger() == 0) {
        showMessage(QStringLiteral("Atenção! Esta categoria está desativada!"), QStringLiteral("Atenção"),
                    MessageIcon::Error);
        return false;
    }
    return true;
}

// Gives 0 both for an unknown entity and for one whose flag is 0, and unlike CategoriaPedidoAtiva
// it shows no message.
int EntidadeAtiva(double idEntidade)
{
    auto q = newQuery({QStringLiteral(" select ativa "), QStringLiteral("   from kovra_ven.entidade "),
                       QStringLiteral("  where id_entidade = :id_entidade ")});
    q->paramByName(QStringLiteral("id_entidade")).setAsFloat(idEntidade);
    q->open();
    if (q->isEmpty())
        return 0;
    return q->fieldByName(QStringLiteral("ATIVA")).asInteger();
}

std::unique_ptr<KeptQuery> ConsultaSefazQuery(double empresa)
{
    // Fetches all seven switches in one row, so the SQL text is the same for every context. DECODE
    // turns company 0 or null into the one Get_Empresa returns: 0 becomes that company, 5 stays 5.
    auto q = std::make_unique<KeptQuery>(DataBase, QStringList{
        QStringLiteral("select P.CONSULTAR_SEFAZ_CADASTRO ,          "),
        QStringLiteral("    P.CONSULTAR_SEFAZ_PEDIDO ,               "),
        QStringLiteral("    P.CONSULTAR_SEFAZ_ROMANEIO ,             "),
        QStringLiteral("    P.CONSULTAR_SEFAZ_EXPEDICAO ,            "),
        QStringLiteral("    P.CONSULTAR_SEFAZ_FAT_SAIDA ,            "),
        QStringLiteral("    P.CONSULTAR_SEFAZ_OC_ORIGINACAO ,        "),
        QStringLiteral("    P.CONSULTAR_SEFAZ_FAT_ORIGINACAO         "),
        QStringLiteral("  FROM KOVRA_VEN.PARAMETROS P                "),
        QStringLiteral(" WHERE CODIGO_EMPRESA = DECODE( NVL(:CODIGO_EMPRESA , 0 ), 0 , KOVRA.PKG_KOVRA.Get_Empresa, :CODIGO_EMPRESA  )  "),
    });
    (*q)->paramByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(empresa);
    return q;
}

// Needs two conditions: the company's switch for the context is 1, and the entity is not exempt.
// With the PEDIDO switch at 1, an entity whose ignore flag is 0 gives true and one whose flag is 1
// gives false.
bool ConsultaSefazObrigatoria(const QString &contexto, double empresa, double idEntidade)
{
    // Built on the first call and shared afterwards. Contexts match exactly, including case, so
    // "pedido" is not found and gives false.
    static const QHash<QString, QString> switches{
        {QStringLiteral("ENTIDADE"), QStringLiteral("CONSULTAR_SEFAZ_CADASTRO")},
        {QStringLiteral("PEDIDO"), QStringLiteral("CONSULTAR_SEFAZ_PEDIDO")},
        {QStringLiteral("ROMANEIO"), QStringLiteral("CONSULTAR_SEFAZ_ROMANEIO")},
        {QStringLiteral("EXPEDICAO"), QStringLiteral("CONSULTAR_SEFAZ_EXPEDICAO")},
        {QStringLiteral("FATSAIDA"), QStringLiteral("CONSULTAR_SEFAZ_FAT_SAIDA")},
        {QStringLiteral("OCORIGINACAO"), QStringLiteral("CONSULTAR_SEFAZ_OC_ORIGINACAO")},
        {QStringLiteral("FATORIGINACAO"), QStringLiteral("CONSULTAR_SEFAZ_FAT_ORIGINACAO")},
    };
    const std::unique_ptr<KeptQuery> switchesRow = ConsultaSefazQuery(empresa);
    KeptQuery &q = *switchesRow;
    q->open();
    const auto it = switches.constFind(contexto);
    // The order of the tests matters: the context must be known before the iterator is read, and a
    // row must exist before its field is. An unknown context or a company without parameters means
    // no consultation is required.
    if (it == switches.constEnd() || q->isEmpty() || q->fieldByName(*it).asInteger() != 1)
        return false;

    auto e = newQuery({QStringLiteral("  select ignorar_consulta_sefaz         "),
                       QStringLiteral("   from kovra_ven.entidade              "),
                       QStringLiteral("   where id_entidade = :id_entidade     ")});
    e->paramByName(QStringLiteral("id_entidade")).setAsFloat(idEntidade);
    e->open();
    // Entity 0 is not exempt whatever its row says, and neither is an entity that is not found, so
    // for both the consultation stays required.
    const bool isenta = !e->isEmpty() && e->fieldByName(QStringLiteral("IGNORAR_CONSULTA_SEFAZ")).asInteger() != 0
        && idEntidade != 0;
    return !isenta;
}
