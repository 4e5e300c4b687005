/*
 * Checks an order's client against the SEFAZ registry and returns the one-letter stamp for the
 * order. The list gets its lookup from an installed factory and passes it to orderListSefazCheck,
 * which reads the client, asks the lookup and, depending on the answer, writes an occurrence row
 * and perhaps a blocking row. The factory has to be installed before the list asks for a lookup;
 * otherwise the list gets a null pointer, which the check accepts.
 */
#include "OrderListSefaz.h"

#include "platform/db/Query.h"

#include <QDate>

namespace {

OrderListSefazFactory &factory()
{
    // A static inside the function is built on first use, so a module may install its factory
    // while the library loads, whatever the order in which globals are initialised.
    static OrderListSefazFactory f;
    return f;
}

const QString DataBase = QStringLiteral("Data_Base");

// The answer text as lines, each ended by CR LF (the memo parameter).
QString answerLines(const QString &xml)
{
    // Without this test an empty answer would become one blank line, since splitting an empty
    // string gives one empty part.
    if (xml.isEmpty())
        return QString();
    QString text = xml;
    // CR LF is reduced to LF first, or the loop would end such lines with CR CR LF. A final line
    // break yields one more blank line: "a" and LF becomes "a", CR LF, CR LF.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QString out;
    for (const QString &line : text.split(QLatin1Char('\n')))
        out += line + QStringLiteral("\r\n");
    return out;
}

void RegistraOcorrenciaSefaz(const QString &cgc, const QString &arquivo, double codigoCliente)
{
    Query q(DataBase);
    q.sql().setLines({QStringLiteral("INSERT /*PRG# 0263*/ INTO KOVRA_FIN.OCORRENCIA_CLIENTE"),
                      QStringLiteral("  (SEQUENCIAL_OCORRENCIA_CLIENTE, CODIGO_CLIENTE, DATA, TIPO_CONSULTA, TIPO_OCORRENCIA,"),
                      QStringLiteral("   HISTORICO, DATA_CRIACAO, USUARIO, NOME_ARQUIVO, ARQUIVO)"),
                      QStringLiteral("VALUES (KOVRA_FIN.SQ_OCORRENCIA_CLIENTE.NEXTVAL, :CODIGO_CLIENTE, SYSDATE, 'Z', 0,"),
                      QStringLiteral("   'Consulta Automática Sefaz', SYSDATE, USER, :NOME_ARQUIVO, :ARQUIVO)")});
    q.paramByName(QStringLiteral("CODIGO_CLIENTE")).setAsFloat(codigoCliente);
    // The day in the name is this machine's, while the row's DATA is the database's SYSDATE, so
    // the two can differ around midnight.
    q.paramByName(QStringLiteral("NOME_ARQUIVO")).setAsString(sefazAnswerFileName(cgc, QDate::currentDate()));
    q.paramByName(QStringLiteral("ARQUIVO")).setAsMemo(arquivo);
    q.execSql();
}

void RegistraBloqueioSefaz(double codigoCliente)
{
    Query q(DataBase);
    q.sql().setLines({QStringLiteral("INSERT /*PRG# 0263*/ INTO KOVRA_FIN.HISTORICO_BLOQUEIO_CLIENTE"),
                      QStringLiteral("  (ID_HISTORICO_BLOQUEIO, DATA, MOTIVO, TIPO, CODIGO_CLIENTE, USUARIO, TIPO_MOTIVO)"),
                      QStringLiteral("VALUES (KOVRA_FIN.SQ_HISTORICO_BLOQUEIO_CLIENTE.NEXTVAL, SYSDATE,"),
                      QStringLiteral("   'NEGATIVADO - INATIVO NA SEFAZ', 'B', :CODIGO_CLIENTE, USER, 7)")});
    q.paramByName(QStringLiteral("CODIGO_CLIENTE")).setAsFloat(codigoCliente);
    q.execSql();
}

} // namespace

void setOrderListSefazFactory(OrderListSefazFactory f)
{
    // Replaces the factory installed before; lookups already created are not affected.
    factory() = std::move(f);
}

std::unique_ptr<OrderListSefazLookup> createOrderListSefazLookup(QObject *owner)
{
    if (!factory())
        return nullptr;
    return factory()(owner);
}

QString sefazAnswerFileName(const QString &cgc, const QDate &day)
{
    return cgc + day.toString(QStringLiteral("ddMMyyyy")) + QStringLiteral(".xml");
}

QChar orderListSefazCheck(OrderListSefazLookup *lookup, double codigoCliente, double codigoEmpresa)
{
    // This query runs outside the try block, so its failure reaches the caller instead of becoming
    // 'N'.
    Query cliente(DataBase);
    cliente.sql().setLines({QStringLiteral("SELECT /*PRG# 0263*/ C.CGC, C.UF, C.TIPO_PESSOA"),
                            QStringLiteral("  FROM KOVRA_FIN.CLIENTE C"),
                            QStringLiteral(" WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE")});
    cliente.paramByName(QStringLiteral("CODIGO_CLIENTE")).setAsFloat(codigoCliente);
    cliente.open();
    const QString cgc = cliente.isEmpty() ? QString() : cliente.fieldByName(QStringLiteral("CGC")).asString();
    const QString uf = cliente.isEmpty() ? QString() : cliente.fieldByName(QStringLiteral("UF")).asString();
    const QString tipoPessoa = cliente.isEmpty() ? QString() : cliente.fieldByName(QStringLiteral("TIPO_PESSOA")).asString();
    // Tested before the lookup is looked at, so a client of another type gets 'H' even when there
    // is no lookup.
    if (tipoPessoa != QStringLiteral("J"))
        return QLatin1Char('H');

    try {
        // Thrown so that a missing lookup takes the same way out as a failed one.
        if (!lookup)
            throw Error(QStringLiteral("A consulta ao SEFAZ não está disponível."));
        const int resposta = lookup->ConsultaCNPJ(codigoEmpresa, cgc, uf);
        // Read after the call, because answerXml gives the text of the last answer; if it throws,
        // no row has been written yet.
        const QString arquivo = answerLines(lookup->answerXml());
        switch (resposta) {
        case -1:
        case 0:
        case 2:
            RegistraOcorrenciaSefaz(cgc, arquivo, codigoCliente);
            return QLatin1Char('H');
        case 1:
            // The occurrence goes in first; if the blocking row then fails, the stamp is 'N', not
            // 'B'.
            RegistraOcorrenciaSefaz(cgc, arquivo, codigoCliente);
            RegistraBloqueioSefaz(codigoCliente);
            return QLatin1Char('B');
        default:
            // 9: the registry was not reached; nothing was checked.
            return QLatin1Char('N');
        }
    } catch (const std::exception &) {
        // Failures of the two inserts end here as well, so the caller sees 'N' and no exception.
        return QLatin1Char('N');
    }
}
