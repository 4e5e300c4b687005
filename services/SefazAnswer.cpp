/*
 * Turns a registry's SOAP answer into prefix-free text and reads registration fields from it by
 * plain string search. textoRetConsCad is the step that parses XML: it rewrites the retConsCad
 * element so that the literal matching of getValueTag and findString works on it. preencheCadastro
 * then fills a TXMLCadastro from the first infCad block, while percorreCadastros walks the blocks
 * and refills the same record for each one. Both run preencheRegistro before preencheEndereco,
 * because the city lookup in the address step needs the UF set by the first.
 */
#include "SefazAnswer.h"

#include <QHash>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace sefaz {

namespace {

const QHash<QString, char32_t> &entities()
{
    // Built once, on the first call, and read-only afterwards. Keys are case-sensitive, which
    // keeps Agrave (192) apart from agrave (224).
    static const QHash<QString, char32_t> table = [] {
        QHash<QString, char32_t> t{{QStringLiteral("quot"), 34}, {QStringLiteral("amp"), 38}, {QStringLiteral("apos"), 39},
                                   {QStringLiteral("lt"), 60}, {QStringLiteral("gt"), 62}};
        // The Latin-1 entities, in code order from 160.
        static const char *const latin1[] = {
            "nbsp", "iexcl", "cent", "pound", "curren", "yen", "brvbar", "sect", "uml", "copy", "ordf", "laquo",
            "not", "shy", "reg", "macr", "deg", "plusmn", "sup2", "sup3", "acute", "micro", "para", "middot",
            "cedil", "sup1", "ordm", "raquo", "frac14", "frac12", "frac34", "iquest", "Agrave", "Aacute", "Acirc",
            "Atilde", "Auml", "Aring", "AElig", "Ccedil", "Egrave", "Eacute", "Ecirc", "Euml", "Igrave", "Iacute",
            "Icirc", "Iuml", "ETH", "Ntilde", "Ograve", "Oacute", "Ocirc", "Otilde", "Ouml", "times", "Oslash",
            "Ugrave", "Uacute", "Ucirc", "Uuml", "Yacute", "THORN", "szlig", "agrave", "aacute", "acirc", "atilde",
            "auml", "aring", "aelig", "ccedil", "egrave", "eacute", "ecirc", "euml", "igrave", "iacute", "icirc",
            "iuml", "eth", "ntilde", "ograve", "oacute", "ocirc", "otilde", "ouml", "divide", "oslash", "ugrave",
            "uacute", "ucirc", "uuml", "yacute", "thorn", "yuml"};
        // Position in the array is the code: nbsp is 160, iexcl 161, and so on up to yuml at 255.
        // Inserting, dropping or reordering a name shifts the character of those after it.
        char32_t code = 160;
        for (const char *name : latin1)
            t.insert(QString::fromLatin1(name), code++);
        return t;
    }();
    return table;
}

bool validCodePoint(qulonglong code)
{
    // Surrogate halves (D800 to DFFF) are refused because they are no characters on their own; a
    // refused reference stays in the text as written.
    return code > 0 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
}

// The address of a registration block, as the one-registration road reads it.
void preencheEndereco(const QString &bloco, TXMLCadastro &c, const CidadePorCodigo &cidade)
{
    c.Endereco = htmlDecode(getValueTag(QStringLiteral("xLgr"), bloco));
    const QString complemento = getValueTag(QStringLiteral("xCpl"), bloco);
    // Street "Rua A" with complement "Sala 2" becomes "Rua A, Sala 2"; without a complement no
    // comma is left behind.
    if (!complemento.isEmpty())
        c.Endereco += QStringLiteral(", ") + htmlDecode(complemento);
    c.Numero = getValueTag(QStringLiteral("nro"), bloco);
    c.Bairro = htmlDecode(getValueTag(QStringLiteral("xBairro"), bloco));
    // The record is reused from block to block, so the city is cleared first. Otherwise a block
    // without xMun would keep the previous city, and the lookup by code below would be skipped.
    c.Cidade.clear();
    if (findString(QStringLiteral("<xMun>"), bloco))
        c.Cidade = htmlDecode(getValueTag(QStringLiteral("xMun"), bloco));
    // An empty callback switches the lookup off. c.UF must already belong to this block, since
    // city codes are resolved within a state.
    if ((c.Cidade.isEmpty() || c.Cidade == QLatin1String("-")) && findString(QStringLiteral("<cMun>"), bloco) && cidade)
        c.Cidade = cidade(getValueTag(QStringLiteral("cMun"), bloco), c.UF);
    QString digitos;
    for (const QChar ch : getValueTag(QStringLiteral("CEP"), bloco)) {
        if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9'))
            digitos += ch;
    }
    c.CEP = digitos;
}

// Assigns each of its fields even when the tag is absent, as getValueTag then gives an empty text;
// values of an earlier block are thus overwritten. Only the two names are decoded, the codes are
// taken as written.
void preencheRegistro(const QString &bloco, TXMLCadastro &c)
{
    c.SituacaoCadastro = getValueTag(QStringLiteral("cSit"), bloco);
    c.Nome = htmlDecode(getValueTag(QStringLiteral("xNome"), bloco));
    c.Fantasia = htmlDecode(getValueTag(QStringLiteral("xFant"), bloco));
    c.CNPJ = getValueTag(QStringLiteral("CNPJ"), bloco);
    c.IE = getValueTag(QStringLiteral("IE"), bloco);
    c.UF = getValueTag(QStringLiteral("UF"), bloco);
    c.RegimeApuracao = getValueTag(QStringLiteral("xRegApur"), bloco);
    c.CNAE = getValueTag(QStringLiteral("CNAE"), bloco);
}

// Copies the element the reader stands on, and everything in it, without
// prefixes: its namespace becomes the default one where it changes. A loop,
// not recursion: the depth of a peer's answer is the peer's to choose.
void copyElement(QXmlStreamReader &in, QXmlStreamWriter &out)
{
    // Stack of the namespaces of the open elements. The empty entry at the bottom gives the
    // outermost element something to compare with, and the loop ends when it alone remains, that
    // is, after that element's end tag.
    QStringList namespaces{QString()};
    const auto start = [&] {
        const QString ns = in.namespaceUri().toString();
        out.writeStartElement(in.name().toString());
        // Declared only on a change, so retConsCad carries the xmlns and an infCad in the same
        // namespace stays a bare "<infCad>", the exact text the tag searches look for.
        if (ns != namespaces.last())
            out.writeAttribute(QStringLiteral("xmlns"), ns);
        for (const QXmlStreamAttribute &a : in.attributes()) {
            // Attributes with a namespace are left out, since their prefix would not be declared
            // in the copy.
            if (a.namespaceUri().isEmpty())
                out.writeAttribute(a.name().toString(), a.value().toString());
        }
        namespaces << ns;
    };
    start();
    // atEnd is also true after a parse error, so broken XML ends the loop with a partial copy; the
    // caller has to check hasError.
    while (!in.atEnd() && namespaces.size() > 1) {
        in.readNext();
        if (in.isStartElement()) {
            start();
        } else if (in.isCharacters()) {
            // The reader has resolved the references and the writer escapes again, so "&" is
            // "&amp;" in the copy until htmlDecode resolves it.
            out.writeCharacters(in.text().toString());
        } else if (in.isEndElement()) {
            out.writeEndElement();
            namespaces.removeLast();
        }
    }
}

} // namespace

QString nomeDocumento(TTipoDocumentoConsulta tipo)
{
    switch (tipo) {
    case tdCNPJ:
        return QStringLiteral("CNPJ");
    case tdIE:
        return QStringLiteral("IE");
    case tdCPF:
        return QStringLiteral("CPF");
    }
    return QString();
}

bool findString(const QString &sub, const QString &text)
{
    return text.contains(sub, Qt::CaseSensitive);
}

QString getValueTag(const QString &tag, const QString &xml)
{
    // The full tag is matched: "<IE>" does not hit "<IEAtual>", and an opening tag with attributes
    // is not found.
    const QString open = QLatin1Char('<') + tag + QLatin1Char('>');
    const QString close = QStringLiteral("</") + tag + QLatin1Char('>');
    const qsizetype start = xml.indexOf(open);
    const qsizetype end = xml.indexOf(close);
    if (start < 0 || end < 0)
        return QString();
    const qsizetype from = start + open.size();
    // An element with nothing in it and a missing element give the same empty result.
    return end > from ? xml.mid(from, end - from) : QString();
}

QString htmlDecode(const QString &text)
{
    if (!text.contains(QLatin1Char('&')))
        return text;
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar ch = text.at(i);
        const qsizetype semi = ch == QLatin1Char('&') ? text.indexOf(QLatin1Char(';'), i + 1) : -1;
        // A reference spans at most ten characters from "&" to ";", enough for "&#1114111;", the
        // highest code point in decimal. An ampersand with no semicolon that near is ordinary
        // text.
        if (semi < 0 || semi - i > 10) {
            out += ch;
            ++i;
            continue;
        }
        const QString name = text.mid(i + 1, semi - i - 1);
        bool decoded = false;
        if (name.startsWith(QLatin1Char('#')) && name.size() > 1) {
            bool ok = false;
            const bool hex = name.at(1) == QLatin1Char('x') || name.at(1) == QLatin1Char('X');
            const QString digits = name.mid(hex ? 2 : 1);
            // "#xE7" and "#231" both give 231. Missing digits, foreign characters or an overflow
            // leave ok false.
            const qulonglong code = digits.isEmpty() ? 0 : digits.toULongLong(&ok, hex ? 16 : 10);
            if (ok && validCodePoint(code)) {
                const char32_t cp = char32_t(code);
                out += QString::fromUcs4(&cp, 1);
                decoded = true;
            }
        } else {
            const auto it = entities().constFind(name);
            if (it != entities().constEnd()) {
                const char32_t cp = it.value();
                out += QString::fromUcs4(&cp, 1);
                decoded = true;
            }
        }
        if (decoded) {
            // Continues behind the reference, so decoded output is not decoded again: "&amp;lt;"
            // gives "&lt;", not "<".
            i = semi + 1;
        } else {
            // Only the ampersand is passed over, so a reference inside the rejected stretch is
            // still found: "&x&amp;" gives "&x&".
            out += ch;
            ++i;
        }
    }
    return out;
}

bool temExcecao(const QString &text)
{
    // The comparison is case-sensitive, so the second marker needs its own test: its "Exception"
    // does not match "EXCEPTION".
    return findString(QStringLiteral("EXCEPTION"), text) || findString(QStringLiteral("EspdManNFeException"), text);
}

QString limpaExcecao(const QString &text)
{
    QString out = text;
    // The longer marker goes first. Removing "EXCEPTION" regardless of case beforehand would leave
    // "EspdManNFe" in the text.
    out.remove(QStringLiteral("EspdManNFeException"), Qt::CaseInsensitive);
    out.remove(QStringLiteral("EXCEPTION"), Qt::CaseInsensitive);
    out.remove(QLatin1Char('|'));
    out.remove(QLatin1Char(';'));
    return out;
}

QString insereHifenCep(const QString &cep)
{
    if (cep.isEmpty())
        return cep;
    // QString::insert pads with spaces when the position lies past the end, hence the separate
    // case: "7400" gives "7400-".
    if (cep.size() < 5)
        return cep + QLatin1Char('-');
    QString out = cep;
    out.insert(5, QLatin1Char('-'));
    return out;
}

void preencheCadastro(const QString &text, TXMLCadastro &c, const CidadePorCodigo &cidade)
{
    c.SituacaoRetorno = getValueTag(QStringLiteral("cStat"), text);
    c.MotivoRetorno = getValueTag(QStringLiteral("xMotivo"), text);
    // Without an infCad block this is empty, and the registration and address fields all become
    // empty too.
    const QString registro = getValueTag(QStringLiteral("infCad"), text);
    preencheRegistro(registro, c);
    preencheEndereco(registro, c, cidade);
}

Rotulos rotulosDe(const TXMLCadastro &c)
{
    return {c.Nome,
            c.Endereco + QLatin1Char(' ') + c.Numero + QLatin1Char(' ') + c.Bairro + QLatin1Char(' ') + c.Cidade
                + QLatin1Char('-') + c.UF,
            c.CEP};
}

int percorreCadastros(const QString &text, const QString &ieCliente, TXMLCadastro &c, const CidadePorCodigo &cidade,
                      Rotulos *rotulos)
{
    const QString abre = QStringLiteral("<infCad>");
    const QString fecha = QStringLiteral("</infCad>");
    // Stays -1 until a complete block has been examined.
    int resultado = -1;
    QString resto = text;
    while (!resto.isEmpty()) {
        const qsizetype fim = resto.indexOf(fecha);
        if (fim < 0)
            break;
        const qsizetype inicio = resto.indexOf(abre);
        // A closing tag with no opening tag before it is skipped. Either way the text is cut
        // behind the closing tag, so it shrinks each round and the loop ends.
        if (inicio >= 0 && inicio < fim) {
            const QString bloco = resto.mid(inicio, fim + fecha.size() - inicio);
            preencheRegistro(bloco, c);
            if (findString(QStringLiteral("<ender>"), bloco)) {
                preencheEndereco(bloco, c, cidade);
                // Hyphenated before the labels are built, because rotulosDe copies the CEP as it
                // stands.
                c.CEP = insereHifenCep(c.CEP);
                if (rotulos)
                    *rotulos = rotulosDe(c);
            }
            resultado = c.SituacaoCadastro == QLatin1String("1") ? 0 : 1;
            // With ieCliente "123", a disabled block with IE 999 is passed over, a disabled one
            // with IE 123 stops the walk with 1, and an enabled block after it is not looked at.
            if (resultado == 0 || c.IE == ieCliente)
                break;
        }
        resto = resto.mid(fim + fecha.size());
    }
    return resultado;
}

QString textoRetConsCad(const QByteArray &soap, QString *faultText)
{
    QXmlStreamReader in(soap);
    QString text;
    bool inFault = false;
    while (!in.atEnd()) {
        in.readNext();
        if (!in.isStartElement())
            continue;
        const QStringView name = in.name();
        if (name == QLatin1String("retConsCad")) {
            QXmlStreamWriter out(&text);
            copyElement(in, out);
            // An error inside the element would leave truncated text, so nothing is returned.
            // Reading stops at the element's end, so what follows it is not checked.
            return in.hasError() ? QString() : text;
        }
        if (name == QLatin1String("Fault"))
            inFault = true;
        // SOAP 1.2 puts the reason in Text, SOAP 1.1 in faultstring; both names count only once a
        // Fault has opened. With several, the last one read remains.
        if (inFault && faultText && (name == QLatin1String("Text") || name == QLatin1String("faultstring")))
            *faultText = in.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
    }
    return QString();
}

} // namespace sefaz
