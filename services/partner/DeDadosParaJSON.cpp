/*
 * Turns five constant tables into heap-allocated FieldMap objects and answers lookups on them.
 * buildFieldMaps runs the tables through two templates, one for rows with a dataset column and an
 * API name, one for rows with only a key and a type, and stores each result in a global pointer.
 * Lookups go from lookup through find to indexOf, a front-to-back scan, so table order decides
 * which of several equal keys is found. Pointers and references handed out stay valid only until
 * releaseFieldMaps deletes the maps.
 */
#include "DeDadosParaJSON.h"

#include "platform/core/Errors.h"

#include <memory>
#include <utility>

// Initialized with constants, so the five are already null before code in the library runs;
// buildFieldMaps relies on that for its first call.
const FieldMap *ListaCamposBoleto = nullptr;
const FieldMap *ListaCamposImpressao = nullptr;
const FieldMap *ListaCamposCedente = nullptr;
const FieldMap *ListaCamposConta = nullptr;
const FieldMap *ListaCamposConvenio = nullptr;

void FieldMap::add(QString key, TDeDadosParaJSON entry)
{
    // No check for a key already present: the boleto table needs many entries under the empty key.
    // Appending may move the list's storage, which ends the validity of references from at, find
    // or lookup, so fill a map before reading it.
    m_items.append(Item{std::move(key), std::move(entry)});
}

int FieldMap::indexOf(QStringView key) const
{
    // The scan stops at the first match. In the boleto map "bairro" finds "BAIRRO" at 8, and an
    // empty key finds 25, TituloCodDesconto; later entries without a column can only be reached by
    // index.
    for (qsizetype i = 0; i < m_items.size(); ++i)
        if (QStringView(m_items.at(i).key).compare(key, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

const TDeDadosParaJSON *FieldMap::find(QStringView key) const
{
    const int i = indexOf(key);
    // Points into the map's own list; the caller must not delete it.
    return i < 0 ? nullptr : &m_items.at(i).entry;
}

const TDeDadosParaJSON &FieldMap::lookup(QStringView key) const
{
    if (const TDeDadosParaJSON *entry = find(key))
        return *entry;
    // Both texts go into one arg call, so a "%1" or "%2" inside the key is shown as it stands and
    // not replaced.
    throw Error(QStringLiteral("%1 não tem entrada para \"%2\".").arg(m_name, key));
}

namespace {

using enum TJSONTipoCampo;

// Key and dataset column (the same text), API field, JSON type. An empty
// column is an API field that no column fills.
struct ColumnRow
{
    // Both names are read as Latin-1, so keep them plain ASCII: an accented letter saved as UTF-8
    // would turn into two characters.
    const char *column;
    const char *api;
    TJSONTipoCampo type;
};

// Row order becomes index order in the map. A new row whose column already occurs above, in
// whatever letter case, is hidden from lookups by key.
constexpr ColumnRow kBoleto[] = {
    {"LOCAL_PAGAMENTO", "TituloLocalPagamento", tpString},
    {"CONTA_CORRENTE_DEFAULT", "CedenteContaNumero", tpString},
    {"DIGITO_CONTA_CORRENTE_DEFAULT", "CedenteContaNumeroDV", tpString},
    {"ID_ESPECIE_COBRANCA", "CedenteConvenioNumero", tpString},
    {"CODIGO_BANCO", "CedenteContaCodigoBanco", tpString},
    {"CNPJ_CLIENTE", "SacadoCPFCNPJ", tpString},
    {"EMAIL_FINANCEIRO", "SacadoEmail", tpString},
    {"ENDERECO_NUMERO_PLUGBOLETO", "SacadoEnderecoNumero", tpString},
    {"BAIRRO", "SacadoEnderecoBairro", tpString},
    {"CEP", "SacadoEnderecoCep", tpString},
    {"CIDADE", "SacadoEnderecoCidade", tpString},
    {"COMPLEMENTO_CEDENTE", "SacadoEnderecoComplemento", tpString},
    {"ENDERECO", "SacadoEnderecoLogradouro", tpString},
    {"SacadoEnderecoPais", "SacadoEnderecoPais", tpString},
    {"UF", "SacadoEnderecoUf", tpString},
    {"NOME_CLIENTE", "SacadoNome", tpString},
    {"SacadoTelefone", "SacadoTelefone", tpString},
    {"SacadoCelular", "SacadoCelular", tpString},
    {"DATA_EMISSAO", "TituloDataEmissao", tpString},
    {"DATA_VENCIMENTO", "TituloDataVencimento", tpString},
    {"NUMERO_TITULO_BANCO", "TituloNossoNumero", tpString},
    {"NUMERO_TITULO", "TituloNumeroDocumento", tpString},
    {"VALOR", "TituloValor", tpMoney},
    {"ACEITE_COBRANCA", "TituloAceite", tpString},
    {"TituloDocEspecie", "TituloDocEspecie", tpString},
    {"", "TituloCodDesconto", tpString},
    {"DATA_DESCONTO", "TituloDataDesconto", tpString},
    {"DESCONTO", "TituloValorDescontoTaxa", tpString},
    {"", "TituloCodDesconto2", tpString},
    {"", "TituloDataDesconto2", tpString},
    {"", "TituloValorDescontoTaxa2", tpString},
    {"", "TituloCodigoJuros", tpString},
    {"", "TituloDataJuros", tpString},
    {"", "TituloValorJuros", tpString},
    {"TituloCodigoMulta", "TituloCodigoMulta", tpString},
    {"TituloDataMulta", "TituloDataMulta", tpString},
    {"MULTA", "TituloValorMultaTaxa", tpString},
    {"CODIGO_PROTESTO", "titulocodprotesto", tpString},
    {"DIAS_PROTESTO", "TituloPrazoProtesto", tpString},
    {"", "TituloCodBaixaDevolucao", tpString},
    {"", "TituloPrazoBaixa", tpString},
    {"", "TituloSacadorAvalista", tpString},
    {"", "TituloSacadorAvalistaEndereco", tpString},
    {"", "TituloSacadorAvalistaCidade", tpString},
    {"", "TituloSacadorAvalistaCEP", tpString},
    {"", "TituloSacadorAvalistaUF", tpString},
    {"", "TituloInscricaoSacadorAvalista", tpString},
    {"", "TituloEmissaoBoleto", tpString},
    {"", "TituloCategoria", tpString},
    {"", "TituloPostagemBoleto", tpString},
    {"", "TituloCodEmissaoBloqueto", tpString},
    {"", "TituloOutrosAcrescimos", tpString},
    {"", "TituloInformacoesAdicionais", tpString},
    {"", "TituloInstrucoes", tpString},
    {"", "TituloParcela", tpString},
    {"", "TituloVariacaoCarteira", tpString},
    {"", "TituloCodigoReferencia", tpString},
    {"", "TituloTipoCobranca", tpString},
    {"hibrido", "hibrido", tpBoolean},
};

constexpr ColumnRow kImpressao[] = {
    {"TIPO_IMPRESSAO_PLUGBOLETO", "TipoImpressao", tpInteger},
};

// Key (the API field name) and JSON type; the entries carry no column or
// API name of their own.
struct FieldRow
{
    const char *key;
    TJSONTipoCampo type;
};

// Read left to right, then down: CedenteRazaoSocial gets index 0, CedenteNomeFantasia 1,
// CedenteCPFCNPJ 2.
constexpr FieldRow kCedente[] = {
    {"CedenteRazaoSocial", tpString},        {"CedenteNomeFantasia", tpString},
    {"CedenteCPFCNPJ", tpString},            {"CedenteEnderecoLogradouro", tpString},
    {"CedenteEnderecoNumero", tpString},     {"CedenteEnderecoComplemento", tpString},
    {"CedenteEnderecoBairro", tpString},     {"CedenteEnderecoCEP", tpString},
    {"CedenteEnderecoCidadeIBGE", tpString}, {"CedenteTelefone", tpString},
    {"CedenteEmail", tpString},
};

constexpr FieldRow kConta[] = {
    {"ContaCodigoBanco", tpString},        {"ContaAgencia", tpString},
    {"ContaAgenciaDV", tpString},          {"ContaNumero", tpString},
    {"ContaNumeroDV", tpString},           {"ContaTipo", tpString},
    {"ContaCodigoBeneficiario", tpString}, {"ContaCodigoEmpresa", tpString},
    {"ContaValidacaoAtiva", tpBoolean},    {"ContaImpressaoAtualizada", tpBoolean},
};

constexpr FieldRow kConvenio[] = {
    {"ConvenioNumero", tpString},
    {"ConvenioDescricao", tpString},
    {"ConvenioCarteira", tpString},
    {"ConvenioEspecie", tpString},
    {"ConvenioPadraoCNAB", tpString},
    {"ConvenioReiniciarDiariamente", tpBoolean},
    {"ConvenioNumeroRemessa", tpString},
    {"ConvenioUtilizaVan", tpBoolean},
    {"Conta", tpInteger},
    {"ConvenioDensidaDeRemessa", tpInteger},
    {"ConvenioApiId", tpString},
    {"ConvenioApiKey", tpString},
    {"ConvenioApiSecret", tpString},
    {"ConvenioEstacao", tpString},
    {"ConvenioNossoNumeroBanco", tpBoolean},
};

// N comes from the array itself, so a row added to a table needs no count changed. The name given
// here is the one lookup puts in its error message.
template <size_t N>
const FieldMap *columnMap(const char *name, const ColumnRow (&rows)[N])
{
    // Held by a unique_ptr while filling, so an exception in the loop frees the half-built map;
    // release then passes ownership to the global pointer.
    auto map = std::make_unique<FieldMap>(QString::fromLatin1(name));
    for (const ColumnRow &r : rows) {
        const QString column = QString::fromLatin1(r.column);
        // The column text serves twice, as the key and inside the entry, so the two agree for each
        // row.
        map->add(column, TDeDadosParaJSON(column, QString::fromLatin1(r.api), r.type));
    }
    return map.release();
}

template <size_t N>
const FieldMap *fieldMap(const char *name, const FieldRow (&rows)[N])
{
    auto map = std::make_unique<FieldMap>(QString::fromLatin1(name));
    // Both names in the entry stay empty, so a reader of these maps takes the API field name from
    // key(i), not from at(i).NomeColunaAPI().
    for (const FieldRow &r : rows)
        map->add(QString::fromLatin1(r.key), TDeDadosParaJSON(QString(), QString(), r.type));
    return map.release();
}

} // namespace

void buildFieldMaps()
{
    // The boleto pointer stands for all five, as it is the first one set and the first one
    // cleared. After a release it is null again and the maps can be rebuilt.
    if (ListaCamposBoleto)
        return;
    ListaCamposBoleto = columnMap("ListaCamposBoleto", kBoleto);
    ListaCamposImpressao = columnMap("ListaCamposImpressao", kImpressao);
    ListaCamposCedente = fieldMap("ListaCamposCedente", kCedente);
    ListaCamposConta = fieldMap("ListaCamposConta", kConta);
    ListaCamposConvenio = fieldMap("ListaCamposConvenio", kConvenio);
}

void releaseFieldMaps()
{
    // exchange sets the variable to null before the delete runs, so the global never points at a
    // freed map, and a repeated call merely deletes null.
    delete std::exchange(ListaCamposBoleto, nullptr);
    delete std::exchange(ListaCamposImpressao, nullptr);
    delete std::exchange(ListaCamposCedente, nullptr);
    delete std::exchange(ListaCamposConta, nullptr);
    delete std::exchange(ListaCamposConvenio, nullptr);
}
