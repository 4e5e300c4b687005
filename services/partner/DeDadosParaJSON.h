#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <memory>

// The fixed map between the columns of a boleto dataset and the field names
// and JSON value types of a boleto registration API, with the API's issuer
// (Cedente), account (Conta) and agreement (Convenio) fields. Reference data
// for a boleto exporter: built at library load, released at unload.

// JSON value type of an API field.
enum class TJSONTipoCampo : quint8 { tpString, tpNumeric, tpInteger, tpBoolean, tpDate, tpDateTime, tpMoney };

// One entry of a map: a dataset column, the API's JSON field and its type.
class TDeDadosParaJSON
{
public:
    TDeDadosParaJSON(QString ANomeColunaDataSet, QString ANomeColunaAPI, TJSONTipoCampo ATipoDoCampoJSon)
        : FNomeColunaDataSet(std::move(ANomeColunaDataSet)), FNomeColunaAPI(std::move(ANomeColunaAPI)),
          FTipoDoCampoJSON(ATipoDoCampoJSon)
    {
    }

    const QString &NomeColunaDataSet() const { return FNomeColunaDataSet; }
    void setNomeColunaDataSet(const QString &value) { FNomeColunaDataSet = value; }
    const QString &NomeColunaAPI() const { return FNomeColunaAPI; }
    void setNomeColunaAPI(const QString &value) { FNomeColunaAPI = value; }
    TJSONTipoCampo TipoDoCampoJSON() const { return FTipoDoCampoJSON; }
    void setTipoDoCampoJSON(TJSONTipoCampo value) { FTipoDoCampoJSON = value; }

private:
    QString FNomeColunaDataSet;
    QString FNomeColunaAPI;
    TJSONTipoCampo FTipoDoCampoJSON;
};

// A map: keys with one entry each, in insertion order, not sorted; a key may
// occur several times and keys compare without regard to letter case. The
// map owns its entries.
class FieldMap
{
public:
    explicit FieldMap(QString name) : m_name(std::move(name)) {}
    Q_DISABLE_COPY_MOVE(FieldMap)

    // The map's own name, as messages give it ("ListaCamposBoleto").
    const QString &name() const { return m_name; }

    // Attaches entry under key, after the entries already there.
    void add(QString key, TDeDadosParaJSON entry);

    int count() const { return int(m_items.size()); }
    const QString &key(int index) const { return m_items.at(index).key; }
    const TDeDadosParaJSON &at(int index) const { return m_items.at(index).entry; }

    // Position of the first entry under key (letter case aside), -1 when none.
    int indexOf(QStringView key) const;
    // The first entry under key, nullptr when none.
    const TDeDadosParaJSON *find(QStringView key) const;
    // The first entry under key; throws Error naming the map and the key when
    // the map has none.
    const TDeDadosParaJSON &lookup(QStringView key) const;

private:
    struct Item
    {
        QString key;
        TDeDadosParaJSON entry;
    };
    QString m_name;
    QList<Item> m_items;
};

// The five maps, null before buildFieldMaps() and after releaseFieldMaps().
// The boleto and print maps are keyed by dataset column; the Cedente, Conta
// and Convenio maps by API field name, with entries that carry only a type.
// Plain pointers, owned by those two functions: a host may end with the
// library still loaded, and then the process's exit destroys the library's
// static objects before the library's unloading frees the maps.
extern const FieldMap *ListaCamposBoleto;
extern const FieldMap *ListaCamposImpressao;
extern const FieldMap *ListaCamposCedente;
extern const FieldMap *ListaCamposConta;
extern const FieldMap *ListaCamposConvenio;

// Builds the five maps in the order above, each filled in its table order.
// Does nothing while they exist.
void buildFieldMaps();
// Frees the five maps in the same order, each with its entries, and clears
// their variables; a map already freed is skipped.
void releaseFieldMaps();
