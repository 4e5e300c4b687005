// Serialises a fully populated CargaIntegracao tree (the load service's main
// payload) through the SOAP runtime and writes the same XML with a raw
// QXmlStreamWriter from pre-recorded tokens, and prints the time ratio (goal:
// within 1.5). Then times the four client registrations as they run at
// library load, in fresh processes (goal: under 5 ms).
//
//   bench_soap_serialise            both measurements
//   bench_soap_serialise --register one cold registration, prints microseconds

#include "tms/TmsContracts.h"
#include "tms/TransportManagementClients.h"

#include "bench/common/BestOf.h"
#include "platform/soap/SoapSerializer.h"
#include "tests/support/PopulateTree.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cstdio>

using namespace soap;

namespace {

// The values of the load's elements but its objects, which populateTree nests.
void benchValue(Remotable &o, int i, const ElementInfo &e)
{
    const TypeRef &t = e.type;
    // List elements are filled here whatever their kind, with two entries each, and return early,
    // so the switch further down sees single values only.
    if (t.list) {
        switch (t.kind) {
        case Kind::String:
            o.assign(i, QStringList{QStringLiteral("12345678000190"), QStringLiteral("98765432000110")});
            break;
        case Kind::AnySimple:
            o.assign(i, QVariantList{QVariant(1), QVariant(QStringLiteral("São Paulo"))});
            break;
        default:
            o.assign(i, QList<qint64>{1, 3});
            break;
        }
        return;
    }
    switch (t.kind) {
    case Kind::String:
        // The ampersand has to be escaped in the XML and the accented letter is outside ASCII, so
        // both writers do that work. The index keeps the texts apart: element 7 ends in "- 7".
        o.assign(i, QStringLiteral("Frigorífico Boi Gordo & Cia - %1").arg(i));
        break;
    case Kind::Int:
    case Kind::Long:
    case Kind::Short:
    case Kind::UnsignedByte:
        o.assign(i, qint64(1000 + i));
        break;
    case Kind::Boolean:
        o.assign(i, true);
        break;
    case Kind::Double:
        o.assign(i, 1234.5);
        break;
    case Kind::Decimal:
        o.assign(i, new XsDecimal(12345678 + i, 2));
        break;
    case Kind::DateTime:
        o.assign(i, new XsDateTime(QDate(2024, 3, 15), 10, 20, 30, 1234567, XsDateTime::Zone::Offset, -180));
        break;
    case Kind::Enum:
        o.assign(i, qint64(1));
        break;
    case Kind::AnySimple:
        o.assign(i, QVariant(42));
        break;
    case Kind::Bytes:
        o.assign(i, QByteArray(64, 'x'));
        break;
    case Kind::Xml:
    case Kind::Object: // the walker's
        break;
    }
}

// The same document as a flat list of writer calls.
struct Token
{
    QXmlStreamReader::TokenType type;
    // Empty for an end tag: writeEndElement closes the innermost open element and needs no name.
    QString name;                       // qualified name, or text
    QList<QPair<QString, QString>> attributes; // namespace declarations first
};

// Parses the XML once, ahead of the timing, so that writeRaw has only the writing left to do.
QList<Token> record(const QString &xml)
{
    QList<Token> tokens;
    QXmlStreamReader r(xml);
    // With namespace processing off, xmlns declarations arrive among the ordinary attributes and
    // names keep their prefixes, so writeRaw can repeat both literally without resolving any
    // namespace.
    r.setNamespaceProcessing(false);
    // atEnd() is also true after a parse error. Malformed XML therefore gives a shortened token
    // list, which the comparison in main catches.
    while (!r.atEnd()) {
        switch (r.readNext()) {
        case QXmlStreamReader::StartElement: {
            Token t{QXmlStreamReader::StartElement, r.qualifiedName().toString(), {}};
            for (const QXmlStreamAttribute &a : r.attributes())
                t.attributes.append({a.qualifiedName().toString(), a.value().toString()});
            tokens.append(t);
            break;
        }
        case QXmlStreamReader::EndElement:
            tokens.append({QXmlStreamReader::EndElement, {}, {}});
            break;
        case QXmlStreamReader::Characters:
            tokens.append({QXmlStreamReader::Characters, r.text().toString(), {}});
            break;
        // The reader's start and end of document land here and are dropped. An XML declaration
        // would be lost too, and the comparison in main would then fail.
        default:
            break;
        }
    }
    return tokens;
}

QString writeRaw(const QList<Token> &tokens)
{
    QString out;
    QXmlStreamWriter w(&out);
    for (const Token &t : tokens) {
        switch (t.type) {
        case QXmlStreamReader::StartElement:
            w.writeStartElement(t.name);
            for (const auto &a : t.attributes)
                w.writeAttribute(a.first, a.second);
            break;
        case QXmlStreamReader::EndElement:
            w.writeEndElement();
            break;
        default:
            w.writeCharacters(t.name);
            break;
        }
    }
    return out;
}

QString writeRuntime(const Remotable &o)
{
    // The root element takes its name and namespace from the object's own type.
    return serialize(o, o.xsType().xmlName, o.xsType().xmlNamespace);
}

// Nanoseconds per run of f, over a number of runs.
template <class F>
double timePerRun(int repetitions, F &&f)
{
    // The clock is read once around the whole batch, which spreads its cost over the runs: 10 runs
    // in 20 ms give 2,000,000. The number of repetitions must be above zero.
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < repetitions; ++i)
        f();
    return double(timer.nsecsElapsed()) / repetitions;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);

    // Handled before anything else registers the clients, so this process measures a first
    // registration, without process start-up. The parent run parses the output as one number, so
    // nothing more may be printed here.
    if (app.arguments().contains(QStringLiteral("--register"))) {
        QElapsedTimer timer;
        timer.start();
        registerTransportManagementClients();
        // Whole microseconds, rounded down: 1,234,999 ns prints 1234.
        std::printf("%lld\n", timer.nsecsElapsed() / 1000);
        return 0;
    }

    registerTransportManagementClients();
    tms::CargaIntegracao load;
    populateTree(load, 2, benchValue); // every element set, objects two levels deep, lists of two

    const QString xml = writeRuntime(load);
    const QList<Token> tokens = record(xml);
    // The ratio means something only if both sides produce the same text, so a difference ends the
    // run before any timing.
    if (writeRaw(tokens) != xml) {
        std::fprintf(stderr, "the raw writer does not produce the same XML\n");
        return 1;
    }

    // Volatile, so the compiler must keep each addition and the sizes it needs.
    volatile qsizetype sink = 0;
    const auto [runtime, raw] = bestOfAlternating(
        25, [&] { return timePerRun(10, [&] { sink = sink + writeRuntime(load).size(); }); },
        [&] { return timePerRun(10, [&] { sink = sink + writeRaw(tokens).size(); }); });
    std::printf("CargaIntegracao tree: %lld characters, %lld elements\n", qlonglong(xml.size()),
                qlonglong(std::count_if(tokens.cbegin(), tokens.cend(),
                                        [](const Token &t) { return t.type == QXmlStreamReader::StartElement; })));
    std::printf("runtime serialiser:   %.3f ms\n", runtime / 1e6);
    std::printf("raw QXmlStreamWriter: %.3f ms\n", raw / 1e6);
    std::printf("ratio runtime/raw:    %.2f (goal <= 1.5)\n", runtime / raw);

    QList<double> samples;
    for (int i = 0; i < 7; ++i) {
        QProcess p;
        p.start(app.applicationFilePath(), {QStringLiteral("--register")});
        // A child that cannot start, exceeds 30 seconds or returns non-zero ends the benchmark;
        // QProcess kills a child still running when p is destroyed.
        if (!p.waitForFinished(30000) || p.exitCode() != 0) {
            std::fprintf(stderr, "registration run failed\n");
            return 1;
        }
        samples << p.readAllStandardOutput().trimmed().toDouble();
    }
    std::sort(samples.begin(), samples.end());
    // Index 3 is the middle of the seven sorted samples and must follow the loop's count if that
    // changes. Samples are microseconds, so 2340 prints as 2.34 ms.
    std::printf("four registrations at load: median %.2f ms, best %.2f ms (goal < 5 ms)\n", samples.at(3) / 1000,
                samples.first() / 1000);
    return 0;
}
