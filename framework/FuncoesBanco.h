#pragma once

// The small questions every screen asks the database: session user and
// company, server time, next key of a sequence, one value or one row by key,
// one configuration column, active category or entity, whether a SEFAZ check is
// required; and the key lists of KOVRA.CLAUSULA_IN and the SQL markers.
//
// Every routine runs its own query on the shared connection "Data_Base" and
// frees it however it ends. Database errors propagate unchanged unless a
// routine says otherwise. Routines that put a name into SQL text (tables,
// columns, sequences) accept only plain identifiers, optionally qualified
// ("KOVRA_FIN.CLIENTE"); anything else is refused with the routine's message
// (an Error naming what was refused) before any statement runs. The column
// (list) of BuscaValor and BuscaRegistro may also hold functions of such names
// and numbers ("NVL(PERMITE_LIBERAR_PRECO_VENDA,0)").

#include <QDateTime>
#include <QImage>
#include <QString>
#include <QVariant>
#include <memory>

class KeptQuery;
class Params;
class Query;

// Name of the company in upper case; "<Todas>" for a code <= 0 (no query);
// empty when the company does not exist.
QString NomeEmpresa(double codigoEmpresa);

// The logo of the session's current company; a null image when there is none,
// the blob is empty or anything fails (failures are swallowed).
QImage LogotipoEmpresa();

// The database session user ("VENDEDOR1").
QString UsuarioBanco();

// The session user's numeric id.
int CodigoUsuarioBanco();

// "SELECT coluna FROM tabela WHERE colunaChave = :1" [+ "AND (condicao)"], the
// key bound as text: the first column of the first row, null when there is no
// row. condicao is the caller's own SQL text (never user input).
QVariant BuscaValor(const QString &tabela, const QString &coluna, const QString &colunaChave,
                    const QString &condicao, const QVariant &valorChave);

// The same statement with a column list and the key bound with its own type: a
// new parameter list (one parameter per column, named like it, with its type,
// value set as the column's text, empty for null), or nullptr without a row.
std::unique_ptr<Params> BuscaRegistro(const QString &tabela, const QString &colunas, const QString &colunaChave,
                                      const QString &condicao, const QVariant &valorChave);

// A column of KOVRA.CONFIG_KOVRA; null when the table is empty.
QVariant ConfigKovra(const QString &coluna);

// The queries BuscaValor and ConfigKovra open for these arguments, closed,
// with their values bound (the names checked as those functions check
// them): for a screen that sends them ahead of its steps
// (Query::readAheadTogether), whose calls then take the answers.
std::unique_ptr<KeptQuery> BuscaValorQuery(const QString &tabela, const QString &coluna, const QString &colunaChave,
                                           const QString &condicao, const QVariant &valorChave);
std::unique_ptr<KeptQuery> ConfigKovraQuery(const QString &coluna);

// While one lives, ConfigKovra on its thread asks the database once per
// column (names compared without case, as the database compares them) and
// answers again with what it read: for a run of steps that reads the same
// setting in several places and writes none, such as an order's show steps.
// One made while another lives on the thread changes nothing; a failed read
// is kept by none. expected names the columns the steps read in any case:
// the first column asked reads them all, their statements sent together in
// one round trip where the database allows it (each the very statement
// ConfigKovra sends for it).
class ConfigKovraReadOnce
{
public:
    explicit ConfigKovraReadOnce(const QStringList &expected = {});
    ~ConfigKovraReadOnce();
    ConfigKovraReadOnce(const ConfigKovraReadOnce &) = delete;
    ConfigKovraReadOnce &operator=(const ConfigKovraReadOnce &) = delete;

private:
    bool m_owner = false;
};

// The session's current company, as an integer variant.
QVariant EmpresaAtual();
// The session's company as EmpresaAtual reads it: for a screen that sends it
// ahead of its steps.
std::unique_ptr<KeptQuery> EmpresaAtualQuery();

// Replaces every occurrence of marcador in each line of the query's SQL text.
void SubstituiMarcadorSQL(Query &query, const QString &marcador, const QString &texto);

// Replaces each occurrence of procurado, left to right, without rescanning the
// replacement; an empty procurado leaves the text unchanged.
QString SubstituiTexto(const QString &texto, const QString &procurado, const QString &substituto);

// The next value of the named sequence (name trimmed); any failure raises
// Error "Sequence <name> não existe!".
double ProximoSequencial(const QString &sequencia);

// The database server's date and time (SELECT SYSDATE).
QDateTime DataHoraServidor();

// True when the current record of the open, non-empty query has unsaved
// changes; false for nullptr.
bool RegistroAlterado(const Query *query);

// Empties the key list chave of KOVRA.CLAUSULA_IN.
void LimpaClausulaIn(int chave);

// Adds one element to the key list chave: numbers into NUMERO, dates into DATA,
// texts into CARACTER; any other type raises Error "Tipo de dado inválido!"
// before any statement runs.
void InsereClausulaIn(int chave, const QVariant &valor);

// True for category 0 (no query) and for an active category; shows the
// category's message and returns false otherwise.
bool CategoriaPedidoAtiva(double categoria);

// ATIVA of the entity; 0 when there is no row.
int EntidadeAtiva(double idEntidade);

// True when the company's SEFAZ switch for the context word ("ENTIDADE",
// "PEDIDO", "ROMANEIO", "EXPEDICAO", "FATSAIDA", "OCORIGINACAO",
// "FATORIGINACAO") is 1 and the entity is not exempt; company 0 means the
// session's company.
bool ConsultaSefazObrigatoria(const QString &contexto, double empresa, double idEntidade);
// The company's SEFAZ switches as ConsultaSefazObrigatoria reads them,
// closed, its value bound: for a screen that sends it ahead of its steps.
std::unique_ptr<KeptQuery> ConsultaSefazQuery(double empresa);
