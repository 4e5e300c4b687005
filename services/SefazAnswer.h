#pragma once

// The registry's answer to a taxpayer-registration query and how the lookup
// reads it. The answer is handled as text, tag by tag, the way the registry's
// clients have always read it: no XML parsing, no attributes, no nesting
// awareness. Nothing here touches the network or the database, so every
// routine takes any text without failing.

#include <QByteArray>
#include <QString>

#include <functional>

enum TTipoDocumentoConsulta { tdCNPJ, tdIE, tdCPF };

// The last registration answer of a lookup.
struct TXMLCadastro
{
    QString XML;              // the answer text as received (or from the cache)
    QString SituacaoRetorno;  // cStat: "111" one registration, "112" several
    QString MotivoRetorno;    // xMotivo, or what went wrong
    QString SituacaoCadastro; // cSit: "1" enabled
    QString Nome;
    QString Fantasia;
    QString CNPJ;
    QString IE;
    QString Endereco;
    QString Numero;
    QString Bairro;
    QString Cidade;
    QString CEP;
    QString UF;
    QString RegimeApuracao;
    QString CNAE;
};

namespace sefaz {

// "CNPJ", "IE" or "CPF".
QString nomeDocumento(TTipoDocumentoConsulta tipo);

// True when sub occurs in text (letter case counts).
bool findString(const QString &sub, const QString &text);

// The text between the first "<tag>" and the first "</tag>"; empty when either
// is missing or the closing tag comes first.
QString getValueTag(const QString &tag, const QString &xml);

// Resolves HTML character references: the XML entities, the named Latin-1
// entities (&ccedil;, &Atilde;...) and numeric references; anything else
// stays as written.
QString htmlDecode(const QString &text);

// True when the text carries the manager's or the document library's
// exception marker.
bool temExcecao(const QString &text);
// The exception text for people: the markers, "|" and ";" removed.
QString limpaExcecao(const QString &text);

// "-" inserted before the sixth character ("74000000" gives "74000-000"); a
// shorter text gets it at its end, an empty one stays empty.
QString insereHifenCep(const QString &cep);

// The city's name for a national city code within a state; empty when
// unknown.
using CidadePorCodigo = std::function<QString(const QString &codigoMunicipio, const QString &uf)>;

// Fills c from an answer: cStat and xMotivo from the whole text, the other
// fields from the first registration (infCad). CEP keeps its digits only; a
// city written as "-" or missing is looked up by its code (cMun).
void preencheCadastro(const QString &text, TXMLCadastro &c, const CidadePorCodigo &cidade);

// What a registration with an address shows in the lookup's result panel.
struct Rotulos
{
    QString nome;
    QString endereco;
    QString cep;
};
Rotulos rotulosDe(const TXMLCadastro &c);

// Walks the registrations of a several-registration answer (cStat 112), in
// order, filling c with each one examined: 0 at the first enabled one, 1 at
// one whose state registration is ieCliente, else 1 with the last one; -1
// when the text holds no registration at all. rotulos, when given, receive
// the labels of the last registration examined that has an address.
int percorreCadastros(const QString &text, const QString &ieCliente, TXMLCadastro &c, const CidadePorCodigo &cidade,
                      Rotulos *rotulos = nullptr);

// The retConsCad element of a registry web-service answer (a SOAP envelope) as
// text without namespace prefixes, the way the lookup reads answers; empty
// when there is none or the XML breaks off. faultText receives the reason of
// a SOAP fault.
QString textoRetConsCad(const QByteArray &soap, QString *faultText = nullptr);

} // namespace sefaz
