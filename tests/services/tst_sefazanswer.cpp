/*
 * Checks the sefaz functions that turn a taxpayer registry answer into usable text: single helpers
 * first, then filling a TXMLCadastro from one or several registrations, then reducing a SOAP reply
 * to its retConsCad element. Where a check has a twin slot ending in _data, that slot declares
 * typed columns and rows, and Qt Test runs the check once for each row. A column's name and type
 * must match its QFETCH. The checks share no state, since each builds its own records.
 */
#include "SefazAnswers.h"

#include "services/SefazAnswer.h"

#include <QTest>

using namespace sefaztest;

class TestSefazAnswer : public QObject
{
    Q_OBJECT
private slots:
    void valueOfATag_data();
    void valueOfATag();
    void htmlReferences_data();
    void htmlReferences();
    void exceptionTextForPeople();
    void dashInPostcode_data();
    void dashInPostcode();
    void oneRegistration();
    void severalRegistrations_data();
    void severalRegistrations();
    void registryAnswerText_data();
    void registryAnswerText();
};

void TestSefazAnswer::valueOfATag_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << "<a><cStat>111</cStat></a>" << "111";
    QTest::newRow("first of two") << "<cStat>1</cStat><cStat>2</cStat>" << "1";
    QTest::newRow("no opening") << "<x>1</cStat>" << "";
    QTest::newRow("no closing") << "<cStat>1" << "";
    // Both tags are present but in the wrong order, so no value lies between them and the result
    // must be empty.
    QTest::newRow("closing first") << "</cStat><cStat>1" << "";
    // The opening tag has to be exactly <cStat>; one with attributes does not count as found.
    QTest::newRow("attributes are not read") << "<cStat a=\"1\">1</cStat>" << "";
    QTest::newRow("empty") << "<cStat></cStat>" << "";
}

void TestSefazAnswer::valueOfATag()
{
    QFETCH(QString, xml);
    QFETCH(QString, expected);
    QCOMPARE(sefaz::getValueTag(QStringLiteral("cStat"), xml), expected);
}

void TestSefazAnswer::htmlReferences_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("xml entities") << "A &amp; B &lt;C&gt; &quot;D&quot; &apos;E&apos;" << "A & B <C> \"D\" 'E'";
    QTest::newRow("latin-1 names") << "CONCEI&Ccedil;&Atilde;O A&ccedil;&uacute;car" << "CONCEIÇÃO Açúcar";
    // Decimal 199 is Ç, hexadecimal E7 is ç and 41 is A; the x may be in either case.
    QTest::newRow("numeric") << "&#199;&#xE7;&#X41;" << "ÇçA";
    // A decoded & is not read again: &amp;amp; gives &amp;, not a bare &.
    QTest::newRow("decoded once") << "&amp;amp;" << "&amp;";
    // What names no character stays as written: ZZ is not hexadecimal, and 55296 (D800) is half of
    // a surrogate pair.
    QTest::newRow("unknown stays") << "&bogus; & &#xZZ; &#0; &#55296;" << "&bogus; & &#xZZ; &#0; &#55296;";
    // 1114112 is hexadecimal 110000, one past the last Unicode code point.
    QTest::newRow("beyond unicode") << "&#1114112;" << "&#1114112;";
}

void TestSefazAnswer::htmlReferences()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(sefaz::htmlDecode(text), expected);
}

void TestSefazAnswer::exceptionTextForPeople()
{
    const QString text = QStringLiteral("EXCEPTION|EspdManNFeException: Certificado vencido; tente|depois");
    QVERIFY(sefaz::temExcecao(text));
    // The marker, the class name, the bars and the semicolon go, with nothing put in their place,
    // so "tente|depois" runs together; the colon stays.
    QCOMPARE(sefaz::limpaExcecao(text), QStringLiteral(": Certificado vencido tentedepois"));
    QVERIFY(!sefaz::temExcecao(QStringLiteral("exception em minúsculas")));
}

void TestSefazAnswer::dashInPostcode_data()
{
    QTest::addColumn<QString>("cep");
    QTest::addColumn<QString>("expected");
    QTest::newRow("eight digits") << "74000000" << "74000-000";
    QTest::newRow("empty") << "" << "";
    // The dash follows the first five characters, or however many there are; only an empty
    // postcode gets none.
    QTest::newRow("short") << "740" << "740-";
}

void TestSefazAnswer::dashInPostcode()
{
    QFETCH(QString, cep);
    QFETCH(QString, expected);
    QCOMPARE(sefaz::insereHifenCep(cep), expected);
}

void TestSefazAnswer::oneRegistration()
{
    TXMLCadastro c;
    QStringList asked;
    // Records each lookup as "code/state", so the test sees whether the city was asked for as well
    // as what came back.
    const auto cidade = [&asked](const QString &codigo, const QString &uf) {
        asked << codigo + QLatin1Char('/') + uf;
        return QStringLiteral("GOIÂNIA");
    };
    sefaz::preencheCadastro(umCadastro(habilitado, QStringLiteral("A &amp; B")), c, cidade);
    QCOMPARE(c.SituacaoRetorno, QStringLiteral("111"));
    QCOMPARE(c.SituacaoCadastro, habilitado);
    QCOMPARE(c.Nome, QStringLiteral("A & B"));
    QCOMPARE(c.Endereco, QStringLiteral("RUA 10, QD 5 LT 7"));
    QCOMPARE(c.Cidade, QStringLiteral("GOIANIA"));
    QCOMPARE(c.CEP, QStringLiteral("74000000"));
    QCOMPARE(c.UF, QStringLiteral("GO"));
    // The city came from the answer itself, without the accent the lookup would have given.
    QVERIFY(asked.isEmpty());

    // The same record is filled again, so values of the first registration must be replaced. Here
    // the lookup supplies the city, and the postcode loses its dash.
    sefaz::preencheCadastro(umCadastro(habilitado, QStringLiteral("X"),
                                       ender(QStringLiteral("R"), QStringLiteral("1"), QString(), QStringLiteral("B"),
                                             QStringLiteral("5208707"), QStringLiteral("-"), QStringLiteral("74000-000"))),
                            c, cidade);
    QCOMPARE(asked, QStringList{QStringLiteral("5208707/GO")});
    QCOMPARE(c.Cidade, QStringLiteral("GOIÂNIA"));
    QCOMPARE(c.Endereco, QStringLiteral("R"));
    QCOMPARE(c.CEP, QStringLiteral("74000000"));
}

void TestSefazAnswer::severalRegistrations_data()
{
    QTest::addColumn<QString>("registros");
    QTest::addColumn<QString>("ieCliente");
    QTest::addColumn<int>("expected");
    QTest::addColumn<QString>("ie");
    QTest::addColumn<QString>("cep");
    const QString e = enderecoPadrao(QStringLiteral("74000-000"));
    const QString a = infCad(QStringLiteral("111"), naoHabilitado, QStringLiteral("PRIMEIRA"), e);
    const QString b = infCad(QStringLiteral("222"), habilitado, QStringLiteral("SEGUNDA"), e);
    const QString c = infCad(QStringLiteral("333"), naoHabilitado, QStringLiteral("TERCEIRA"), e);
    const QString c2 = infCad(QStringLiteral("333"), naoHabilitado, QStringLiteral("TERCEIRA"), e);
    // The result is 0 when an enabled registration was found, 1 when there were only others, and
    // -1 for none. No registration has the number 999, so here only the status decides.
    QTest::newRow("the second is enabled: the walk stops there") << a + b + c << "999" << 0 << "222" << "74000-000";
    QTest::newRow("none enabled, none of the client: the last") << a + c << "999" << 1 << "333" << "74000-000";
    // The client's number 111 matches the first registration, so the walk ends before reaching the
    // enabled 222 and returns 1.
    QTest::newRow("the client's registration, not enabled, stops the walk") << a + b + c2 << "111" << 1 << "111" << "74000-000";
    QTest::newRow("no registration at all") << QString() << "999" << -1 << "" << "";
}

void TestSefazAnswer::severalRegistrations()
{
    QFETCH(QString, registros);
    QFETCH(QString, ieCliente);
    QFETCH(int, expected);
    QFETCH(QString, ie);
    QFETCH(QString, cep);
    TXMLCadastro c;
    sefaz::Rotulos rotulos;
    const int result = sefaz::percorreCadastros(retorno(QStringLiteral("112"), QStringLiteral("Várias"), registros), ieCliente, c,
                                                {}, &rotulos);
    QCOMPARE(result, expected);
    QCOMPARE(c.IE, ie);
    QCOMPARE(c.CEP, cep);
    QCOMPARE(rotulos.cep, cep);
}

void TestSefazAnswer::registryAnswerText_data()
{
    QTest::addColumn<QByteArray>("soap");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("fault");
    // Leaves Envelope and Body open: each row closes them itself, except the one that is meant to
    // be cut short.
    const QByteArray env = "<e:Envelope xmlns:e=\"http://www.w3.org/2003/05/soap-envelope\"><e:Body>";
    // The n: prefix becomes a default namespace, which leaves plain tag names that getValueTag can
    // find.
    QTest::newRow("prefixes dropped, entities kept")
        << env + "<n:retConsCad xmlns:n=\"urn:nfe\" versao=\"2.00\"><n:xNome>A &amp; B</n:xNome></n:retConsCad></e:Body></e:Envelope>"
        << "<retConsCad xmlns=\"urn:nfe\" versao=\"2.00\"><xNome>A &amp; B</xNome></retConsCad>" << "";
    // An incomplete reply gives no text at all, even though its cStat was already whole.
    QTest::newRow("broken off") << env + "<retConsCad><cStat>111</cStat>" << "" << "";
    QTest::newRow("fault") << env + "<e:Fault><e:Reason><e:Text>Servico paralisado</e:Text></e:Reason></e:Fault></e:Body></e:Envelope>"
                           << "" << "Servico paralisado";
}

void TestSefazAnswer::registryAnswerText()
{
    QFETCH(QByteArray, soap);
    QFETCH(QString, text);
    QFETCH(QString, fault);
    QString faultText;
    QCOMPARE(sefaz::textoRetConsCad(soap, &faultText), text);
    QCOMPARE(faultText, fault);
    // Entities are decoded only after the value is cut out. A new row with a non-empty text must
    // also carry the name A &amp; B.
    if (!text.isEmpty())
        QCOMPARE(sefaz::htmlDecode(sefaz::getValueTag(QStringLiteral("xNome"), text)), QStringLiteral("A & B"));
}

QTEST_GUILESS_MAIN(TestSefazAnswer)
#include "tst_sefazanswer.moc"
