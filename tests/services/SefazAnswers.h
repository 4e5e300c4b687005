/*
 * Builds registry answers as text, from the inside out: ender makes the address, infCad puts it
 * into a registration record, and retorno wraps the records together with the status of the query.
 * umCadastro runs this whole path for an answer with exactly one record. Values are inserted
 * unescaped, so they must already be valid XML text.
 */
#pragma once

#include <QString>

// Registry answers as the SEFAZ registration query writes them.
namespace sefaztest {

// The registration situations an answer may carry (cSit): the schema allows
// these two values only.
inline const QString naoHabilitado = QStringLiteral("0");
inline const QString habilitado = QStringLiteral("1");

// Null and empty differ for xCpl, cMun and xMun: a null string leaves the element out, while an
// empty one writes it without content, as in <xCpl></xCpl>. The other elements are always written.
inline QString ender(const QString &xLgr, const QString &nro, const QString &xCpl, const QString &xBairro,
                     const QString &cMun, const QString &xMun, const QString &cep)
{
    QString e = QStringLiteral("<ender><xLgr>%1</xLgr><nro>%2</nro>").arg(xLgr, nro);
    if (!xCpl.isNull())
        e += QStringLiteral("<xCpl>%1</xCpl>").arg(xCpl);
    e += QStringLiteral("<xBairro>%1</xBairro>").arg(xBairro);
    if (!cMun.isNull())
        e += QStringLiteral("<cMun>%1</cMun>").arg(cMun);
    if (!xMun.isNull())
        e += QStringLiteral("<xMun>%1</xMun>").arg(xMun);
    return e + QStringLiteral("<CEP>%1</CEP></ender>").arg(cep);
}

// endereco is finished markup from ender, not plain text. uf changes only this record; the UF that
// retorno writes stays GO.
inline QString infCad(const QString &ie, const QString &cSit, const QString &nome, const QString &endereco,
                      const QString &uf = QStringLiteral("GO"))
{
    return QStringLiteral("<infCad><IE>%1</IE><CNPJ>22333444000155</CNPJ><UF>%2</UF><cSit>%3</cSit>"
                          "<indCredNFe>1</indCredNFe><indCredCTe>4</indCredCTe><xNome>%4</xNome>"
                          "<xFant>CENTRO</xFant><xRegApur>NORMAL - REGIME PERIÓDICO DE APURAÇÃO</xRegApur>"
                          "<CNAE>4634601</CNAE><dIniAtiv>2001-05-10</dIniAtiv>%5</infCad>")
        .arg(ie, uf, cSit, nome, endereco);
}

// registros takes zero or more infCad texts joined together. Left out, it gives an answer with a
// status and no record, as for a refused query.
inline QString retorno(const QString &cStat, const QString &xMotivo, const QString &registros = QString())
{
    return QStringLiteral("<retConsCad versao=\"2.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infCons>"
                          "<verAplic>GO-NFE-4.00</verAplic><cStat>%1</cStat><xMotivo>%2</xMotivo><UF>GO</UF>"
                          "<CNPJ>22333444000155</CNPJ><dhCons>2024-03-01T10:00:00-03:00</dhCons><cUF>52</cUF>%3"
                          "</infCons></retConsCad>")
        .arg(cStat, xMotivo, registros);
}

// Only the postcode varies, so a test can change it and keep a complete address with all optional
// elements.
inline QString enderecoPadrao(const QString &cep = QStringLiteral("74000000"))
{
    return ender(QStringLiteral("RUA 10"), QStringLiteral("250"), QStringLiteral("QD 5 LT 7"), QStringLiteral("SETOR OESTE"),
                 QStringLiteral("5208707"), QStringLiteral("GOIANIA"), cep);
}

// Status 111 goes with the single record inside. The default address is built anew on each call
// that omits it.
inline QString umCadastro(const QString &cSit, const QString &nome = QStringLiteral("ATACADO DO CENTRO LTDA"),
                          const QString &endereco = enderecoPadrao())
{
    return retorno(QStringLiteral("111"), QStringLiteral("Consulta cadastro com uma ocorrência"),
                   infCad(QStringLiteral("101112224"), cSit, nome, endereco));
}

} // namespace sefaztest
