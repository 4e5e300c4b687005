#pragma once

#include "SoapTypes.h"

#include <QXmlStreamReader>

#include <memory>

namespace soap {

// Reads contract objects and values from XML. Every element that is present
// goes through its setter, so the specified flags of a received object tell
// which elements the peer sent. A nil element sets a null object or decimal,
// an empty text or list, and zero for numbers, booleans and enumerations.
// Elements are matched by local name; unknown ones are skipped. Values that
// do not parse, and enumeration names outside their list, make the whole
// message fail with SoapError.
class SoapDeserializer
{
public:
    explicit SoapDeserializer(QXmlStreamReader &xml);

    // The reader stands on the start of the element; on return it stands on
    // its end. The caller owns what the value holds.
    Value readElement(const TypeRef &type);
    // Reads the current element as an object of the declared type (or of the
    // registered type that its xsi:type names, when that derives from it).
    // asElement: an object of the declared type's element class (xsi:type is
    // not followed), where the element stands for the type's global element.
    std::unique_ptr<Remotable> readObject(const ComplexType &declared, bool asElement = false);
    void readMembers(Remotable &object);

    // Whether the current element carries xsi:nil="true".
    bool isNil() const;

    static std::optional<qint64> parseInteger(QStringView text, Kind kind);
    static std::optional<bool> parseBoolean(QStringView text);
    static std::optional<double> parseDouble(QStringView text);

private:
    Value readSimple(const TypeRef &type);
    Value readList(const TypeRef &type);
    const ComplexType *typeFromXsiType(const ComplexType &declared) const;
    QString readXml();
    [[noreturn]] void fail(const QString &what) const;
    [[noreturn]] void failValue(const QString &text, const QString &element) const;

    QXmlStreamReader &m_xml;
};

// Reads one XML element as an object of the type (or of the registered type
// its xsi:type names). Throws SoapError when the text cannot be read.
std::unique_ptr<Remotable> deserialize(const QString &xml, const ComplexType &type);

// Frees the objects a value holds (results that no caller took).
void releaseValue(Value &value);

} // namespace soap
