#pragma once

#include "platform/core/Errors.h"

namespace soap {

// A message that cannot be built or read, or a port type or operation that
// is not registered.
class SoapError : public Error
{
public:
    using Error::Error;
};

// The peer answered with a SOAP fault.
class SoapFault : public SoapError
{
public:
    SoapFault(QString faultCode, QString faultString, QString detail)
        : SoapError(faultString.isEmpty() ? faultCode : faultString), m_code(std::move(faultCode)),
          m_string(std::move(faultString)), m_detail(std::move(detail))
    {
    }
    const QString &faultCode() const { return m_code; }
    const QString &faultString() const { return m_string; }
    // The detail element's content as XML text.
    const QString &detail() const { return m_detail; }

private:
    QString m_code, m_string, m_detail;
};

// The request did not reach the peer or its answer is not a SOAP message.
class SoapTransportError : public SoapError
{
public:
    SoapTransportError(QString message, int httpStatus = 0) : SoapError(std::move(message)), m_status(httpStatus) {}
    // HTTP status of the answer, 0 when none arrived.
    int httpStatus() const { return m_status; }

private:
    int m_status;
};

} // namespace soap
