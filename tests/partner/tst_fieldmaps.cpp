/*
 * Checks five global field maps that tie dataset columns to API field names and JSON types. The
 * maps are built before every test function and every data row and released afterwards, so no test
 * sees a map changed by another. Data functions run outside that cycle, while the maps are not
 * built, so their rows carry a map's name as text and mapNamed turns it into the pointer once the
 * test runs. The tests cover count and order of entries, lookup by key, how a miss is reported,
 * and repeated build and release.
 */
#include "services/partner/PartnerServices.h"

#include "platform/core/Errors.h"

#include <QTest>

// The dataset-to-JSON field maps: built at load, looked up by column (or by
// API field), released at unload.

Q_DECLARE_METATYPE(TJSONTipoCampo)

namespace {

// Reads the global pointers anew at each call, so the result follows a release and rebuild; a
// pointer kept from an earlier build would not. Null maps are skipped, and an unknown name gives
// nullptr.
const FieldMap *mapNamed(const QString &name)
{
    for (const FieldMap *m : {ListaCamposBoleto, ListaCamposImpressao, ListaCamposCedente,
                              ListaCamposConta, ListaCamposConvenio})
        if (m && m->name() == name)
            return m;
    return nullptr;
}

} // namespace

// The test functions share no members; their common state is the set of global maps, which init()
// and cleanup() own between them.
class TestFieldMaps : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this once per data row as well, so a table of 33 rows builds the maps 33
    // times.
    void init() { buildFieldMaps(); }
    void cleanup() { releaseFieldMaps(); }

    void mapsHoldTheirEntriesInOrder_data();
    void mapsHoldTheirEntriesInOrder();
    void boletoColumnsMapToTheirFields_data();
    void boletoColumnsMapToTheirFields();
    void apiFieldMapsCarryOnlyTypes_data();
    void apiFieldMapsCarryOnlyTypes();
    void boletoMapIsKeyedByColumn();
    void emptyColumnFindsTheFirstUnfilledField();
    void unknownColumnIsReportedPlainly();
    void releaseFreesEveryMapOnce();
};

// The first and last keys pin both ends of each map, so an entry added, dropped or moved at an end
// shows up here. The five counts add up to the 96 checked in releaseFreesEveryMapOnce.
void TestFieldMaps::mapsHoldTheirEntriesInOrder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("firstKey");
    QTest::addColumn<QString>("lastKey");
    QTest::newRow("boleto") << "ListaCamposBoleto" << 59 << "LOCAL_PAGAMENTO" << "hibrido";
    QTest::newRow("print") << "ListaCamposImpressao" << 1 << "TIPO_IMPRESSAO_PLUGBOLETO"
                           << "TIPO_IMPRESSAO_PLUGBOLETO";
    QTest::newRow("issuer") << "ListaCamposCedente" << 11 << "CedenteRazaoSocial" << "CedenteEmail";
    QTest::newRow("account") << "ListaCamposConta" << 10 << "ContaCodigoBanco" << "ContaImpressaoAtualizada";
    QTest::newRow("agreement") << "ListaCamposConvenio" << 15 << "ConvenioNumero" << "ConvenioNossoNumeroBanco";
}

void TestFieldMaps::mapsHoldTheirEntriesInOrder()
{
    QFETCH(QString, name);
    const FieldMap *map = mapNamed(name);
    // Stops the row here when the name matches no built map, before the pointer is used.
    QVERIFY(map);
    QTEST(map->count(), "count");
    QTEST(map->key(0), "firstKey");
    // Keys are numbered from 0, so the last of 59 boleto entries is key 58, "hibrido".
    QTEST(map->key(map->count() - 1), "lastKey");
}

// Positions count from 1 and have gaps: 26, 29 to 34 and 40 to 58 are left out because those
// entries have no column. That is 1 + 6 + 19 = 26 gaps, which leaves 33 rows out of 59.
void TestFieldMaps::boletoColumnsMapToTheirFields_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("field");
    QTest::addColumn<TJSONTipoCampo>("type");
    // One row per column that fills a field, as the boleto API names it.
    const struct
    {
        int position;
        const char *column, *field;
        TJSONTipoCampo type;
    } rows[] = {
        {1, "LOCAL_PAGAMENTO", "TituloLocalPagamento", TJSONTipoCampo::tpString},
        {2, "CONTA_CORRENTE_DEFAULT", "CedenteContaNumero", TJSONTipoCampo::tpString},
        {3, "DIGITO_CONTA_CORRENTE_DEFAULT", "CedenteContaNumeroDV", TJSONTipoCampo::tpString},
        {4, "ID_ESPECIE_COBRANCA", "CedenteConvenioNumero", TJSONTipoCampo::tpString},
        {5, "CODIGO_BANCO", "CedenteContaCodigoBanco", TJSONTipoCampo::tpString},
        {6, "CNPJ_CLIENTE", "SacadoCPFCNPJ", TJSONTipoCampo::tpString},
        {7, "EMAIL_FINANCEIRO", "SacadoEmail", TJSONTipoCampo::tpString},
        {8, "ENDERECO_NUMERO_PLUGBOLETO", "SacadoEnderecoNumero", TJSONTipoCampo::tpString},
        {9, "BAIRRO", "SacadoEnderecoBairro", TJSONTipoCampo::tpString},
        {10, "CEP", "SacadoEnderecoCep", TJSONTipoCampo::tpString},
        {11, "CIDADE", "SacadoEnderecoCidade", TJSONTipoCampo::tpString},
        {12, "COMPLEMENTO_CEDENTE", "SacadoEnderecoComplemento", TJSONTipoCampo::tpString},
        {13, "ENDERECO", "SacadoEnderecoLogradouro", TJSONTipoCampo::tpString},
        {14, "SacadoEnderecoPais", "SacadoEnderecoPais", TJSONTipoCampo::tpString},
        {15, "UF", "SacadoEnderecoUf", TJSONTipoCampo::tpString},
        {16, "NOME_CLIENTE", "SacadoNome", TJSONTipoCampo::tpString},
        {17, "SacadoTelefone", "SacadoTelefone", TJSONTipoCampo::tpString},
        {18, "SacadoCelular", "SacadoCelular", TJSONTipoCampo::tpString},
        {19, "DATA_EMISSAO", "TituloDataEmissao", TJSONTipoCampo::tpString},
        {20, "DATA_VENCIMENTO", "TituloDataVencimento", TJSONTipoCampo::tpString},
        {21, "NUMERO_TITULO_BANCO", "TituloNossoNumero", TJSONTipoCampo::tpString},
        {22, "NUMERO_TITULO", "TituloNumeroDocumento", TJSONTipoCampo::tpString},
        {23, "VALOR", "TituloValor", TJSONTipoCampo::tpMoney},
        {24, "ACEITE_COBRANCA", "TituloAceite", TJSONTipoCampo::tpString},
        {25, "TituloDocEspecie", "TituloDocEspecie", TJSONTipoCampo::tpString},
        {27, "DATA_DESCONTO", "TituloDataDesconto", TJSONTipoCampo::tpString},
        {28, "DESCONTO", "TituloValorDescontoTaxa", TJSONTipoCampo::tpString},
        {35, "TituloCodigoMulta", "TituloCodigoMulta", TJSONTipoCampo::tpString},
        {36, "TituloDataMulta", "TituloDataMulta", TJSONTipoCampo::tpString},
        {37, "MULTA", "TituloValorMultaTaxa", TJSONTipoCampo::tpString},
        {38, "CODIGO_PROTESTO", "titulocodprotesto", TJSONTipoCampo::tpString},
        {39, "DIAS_PROTESTO", "TituloPrazoProtesto", TJSONTipoCampo::tpString},
        {59, "hibrido", "hibrido", TJSONTipoCampo::tpBoolean},
    };
    // The column doubles as the row name, so a failure names the column at once.
    for (const auto &r : rows)
        QTest::newRow(r.column) << QString::fromLatin1(r.column) << r.position << QString::fromLatin1(r.field) << r.type;
}

void TestFieldMaps::boletoColumnsMapToTheirFields()
{
    QFETCH(QString, column);
    QFETCH(int, position);
    // Turns the 1-based position of the table into the 0-based index of the map: VALOR stands at
    // position 23 and is found at index 22.
    QCOMPARE(ListaCamposBoleto->indexOf(column), position - 1);
    const TDeDadosParaJSON &entry = ListaCamposBoleto->lookup(column);
    QCOMPARE(entry.NomeColunaDataSet(), column);
    QTEST(entry.NomeColunaAPI(), "field");
    QTEST(entry.TipoDoCampoJSON(), "type");
    // Keys compare without regard to letter case.
    QCOMPARE(&ListaCamposBoleto->lookup(column.toLower()), &entry);
}

// Rows are samples from the four smaller maps. Only the print setting has names to check besides
// its type; the test tells it apart by the map's name.
void TestFieldMaps::apiFieldMapsCarryOnlyTypes_data()
{
    QTest::addColumn<QString>("map");
    QTest::addColumn<QString>("key");
    QTest::addColumn<TJSONTipoCampo>("type");
    QTest::newRow("print setting") << "ListaCamposImpressao" << "TIPO_IMPRESSAO_PLUGBOLETO"
                                   << TJSONTipoCampo::tpInteger;
    QTest::newRow("issuer IBGE city") << "ListaCamposCedente" << "CedenteEnderecoCidadeIBGE"
                                      << TJSONTipoCampo::tpString;
    QTest::newRow("account validation") << "ListaCamposConta" << "ContaValidacaoAtiva" << TJSONTipoCampo::tpBoolean;
    QTest::newRow("account code") << "ListaCamposConta" << "ContaCodigoEmpresa" << TJSONTipoCampo::tpString;
    QTest::newRow("agreement account") << "ListaCamposConvenio" << "Conta" << TJSONTipoCampo::tpInteger;
    QTest::newRow("agreement density") << "ListaCamposConvenio" << "ConvenioDensidaDeRemessa"
                                       << TJSONTipoCampo::tpInteger;
    QTest::newRow("agreement daily restart") << "ListaCamposConvenio" << "ConvenioReiniciarDiariamente"
                                             << TJSONTipoCampo::tpBoolean;
    QTest::newRow("agreement API secret") << "ListaCamposConvenio" << "ConvenioApiSecret" << TJSONTipoCampo::tpString;
}

void TestFieldMaps::apiFieldMapsCarryOnlyTypes()
{
    QFETCH(QString, map);
    QFETCH(QString, key);
    // The map name of a row has to be one that mapNamed knows, since its result is used directly.
    const TDeDadosParaJSON &entry = mapNamed(map)->lookup(key);
    QTEST(entry.TipoDoCampoJSON(), "type");
    if (map == QLatin1String("ListaCamposImpressao")) {
        QCOMPARE(entry.NomeColunaDataSet(), key);
        QCOMPARE(entry.NomeColunaAPI(), QStringLiteral("TipoImpressao"));
    } else {
        // In these maps the key is the API field itself, and the entry holds just the type; both
        // name fields stay empty.
        QVERIFY(entry.NomeColunaDataSet().isEmpty());
        QVERIFY(entry.NomeColunaAPI().isEmpty());
    }
}

void TestFieldMaps::boletoMapIsKeyedByColumn()
{
    // An API name finds nothing unless it is also the column.
    QVERIFY(!ListaCamposBoleto->find(u"TituloValor"));
    QVERIFY(!ListaCamposBoleto->find(u"SacadoNome"));
    // SacadoTelefone is found because its column and its API field have the same name, unlike
    // VALOR, whose API name is TituloValor.
    QCOMPARE(ListaCamposBoleto->find(u"SacadoTelefone")->NomeColunaAPI(), QStringLiteral("SacadoTelefone"));
    // Counts the entries whose key is empty. The expected 26 equals the 59 entries less the 33
    // filled columns listed in boletoColumnsMapToTheirFields_data.
    int unfilled = 0;
    for (int i = 0; i < ListaCamposBoleto->count(); ++i) {
        QCOMPARE(ListaCamposBoleto->key(i), ListaCamposBoleto->at(i).NomeColunaDataSet());
        if (ListaCamposBoleto->key(i).isEmpty())
            ++unfilled;
    }
    QCOMPARE(unfilled, 26);
}

void TestFieldMaps::emptyColumnFindsTheFirstUnfilledField()
{
    // Many entries share the empty key, and the search returns the first: index 25 is position 26,
    // the first gap in the column table.
    QCOMPARE(ListaCamposBoleto->indexOf(u""), 25);
    QCOMPARE(ListaCamposBoleto->lookup(u"").NomeColunaAPI(), QStringLiteral("TituloCodDesconto"));
}

// A miss has three forms: find() gives null, indexOf() gives -1, and lookup() throws, since it
// returns a reference and has no value for "nothing".
void TestFieldMaps::unknownColumnIsReportedPlainly()
{
    QVERIFY(!ListaCamposBoleto->find(u"VALOR_JUROS"));
    QCOMPARE(ListaCamposBoleto->indexOf(u"VALOR_JUROS"), -1);
    try {
        ListaCamposBoleto->lookup(u"VALOR_JUROS");
        // Reached only when lookup() returns normally; the error path jumps over it into the
        // handler.
        QFAIL("no error for an unknown column");
    } catch (const Error &e) {
        QCOMPARE(e.message(), QStringLiteral("ListaCamposBoleto não tem entrada para \"VALOR_JUROS\"."));
    }
    // CedenteEmail is a key of ListaCamposCedente, so this also shows that a lookup stays within
    // its own map.
    QVERIFY_THROWS_EXCEPTION(Error, ListaCamposConvenio->lookup(u"CedenteEmail"));
}

void TestFieldMaps::releaseFreesEveryMapOnce()
{
    // Keeps the address so that the second build can be shown to leave the existing map in place
    // instead of replacing it.
    const FieldMap *boleto = ListaCamposBoleto;
    buildFieldMaps(); // already built: nothing changes
    QCOMPARE(ListaCamposBoleto, boleto);
    releaseFieldMaps();
    QVERIFY(!ListaCamposBoleto && !ListaCamposImpressao && !ListaCamposCedente && !ListaCamposConta
            && !ListaCamposConvenio);
    releaseFieldMaps(); // maps already freed are skipped
    // The maps have to exist again before their counts are read; cleanup() then releases this
    // second set.
    buildFieldMaps();
    // 59 + 1 + 11 + 10 + 15 = 96, the counts of mapsHoldTheirEntriesInOrder_data, so a rebuild
    // after a release yields complete maps.
    QCOMPARE(ListaCamposBoleto->count() + ListaCamposImpressao->count() + ListaCamposCedente->count()
                 + ListaCamposConta->count() + ListaCamposConvenio->count(),
             96);
}

QTEST_GUILESS_MAIN(TestFieldMaps)
#include "tst_fieldmaps.moc"
