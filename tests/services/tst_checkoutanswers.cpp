/*
 * Checks how a checkout service's JSON answers become statuses, field values, amounts and times,
 * working on literal texts with no network or database. Qt Test runs a slot once per row of the
 * function named after it with _data, and QFETCH takes the columns by name and type, so both sides
 * of such a pair must change together. The readers signal bad input by throwing Error, whereas
 * getCamposJsonString gives back an empty string. One check closes the circle: the text
 * jsonLinkExpirado writes is read by lerPagamentoLink.
 */
#include "services/CheckoutAnswers.h"

#include "platform/core/Errors.h"

#include <QTest>

using namespace checkout;

class TestCheckoutAnswers : public QObject
{
    Q_OBJECT
private slots:
    void statusWords_data();
    void statusWords();
    void fieldSearch_data();
    void fieldSearch();
    void amountsMustBeWholeCents_data();
    void amountsMustBeWholeCents();
    void emptyAnswersFail();
    void timesBecomeLocal();
    void expiredLinkAnswerReadsAsExpired();
    void errorJsonKeepsItsPairOrder();
};

void TestCheckoutAnswers::statusWords_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("status");
    QTest::newRow("Pending") << "Pending" << 1;
    QTest::newRow("pago") << "pago" << 2;
    QTest::newRow("paid in lower case") << "paid" << 2;
    QTest::newRow("Denied") << "Denied" << 3;
    QTest::newRow("EXPIRADO") << "EXPIRADO" << 4;
    QTest::newRow("Voided") << "Voided" << 5;
    QTest::newRow("anulado") << "anulado" << 5;
    QTest::newRow("NÃO FINALIZADO") << "NÃO FINALIZADO" << 6;
    // 0 is the answer for a word that is not recognised. Folding case beyond ASCII would turn this
    // row into 6, like the one above it.
    QTest::newRow("não finalizado: ã is not upper-cased") << "não finalizado" << 0;
    QTest::newRow("Not Finished") << "Not Finished" << 6;
    QTest::newRow("Authorized") << "Authorized" << 7;
    QTest::newRow("chargeback") << "chargeback" << 8;
    QTest::newRow("unknown") << "Refunded" << 0;
    QTest::newRow("empty") << "" << 0;
}

void TestCheckoutAnswers::statusWords()
{
    QFETCH(QString, word);
    QFETCH(int, status);
    QCOMPARE(StatusTransacao(word), status);
}

void TestCheckoutAnswers::fieldSearch_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    QTest::newRow("key in capitals finds a nested lower-case one")
        << R"({"$id":"1","order":{"orderNumber":"ord-7"}})" << "ORDERNUMBER" << "ord-7";
    // "payment" is searched to the bottom before its later sibling. Keys sorted by name, as
    // QJsonObject keeps them, would put "orderNumber" first and give "fora".
    QTest::newRow("first met in the order written, depth first")
        << R"({"payment":{"orderNumber":"dentro"},"orderNumber":"fora"})" << "orderNumber" << "dentro";
    QTest::newRow("an array through its first element only")
        << R"({"orders":[{"x":1},{"orderNumber":"segundo"}],"orderNumber":"depois"})" << "orderNumber" << "depois";
    QTest::newRow("first element of an array") << R"({"orders":[{"orderNumber":"ord-1"}]})" << "orderNumber" << "ord-1";
    QTest::newRow("key name trimmed") << R"({" orderNumber ":"x"})" << "orderNumber" << "x";
    QTest::newRow("number as written") << R"({"price":15000})" << "price" << "15000";
    QTest::newRow("non-ASCII read as ?") << R"({"nome":"João"})" << "nome" << "Jo?o";
    QTest::newRow("escapes") << R"({"a":"x\"y\\z\u0041"})" << "a" << "x\"y\\zA";
    QTest::newRow("no such key") << R"({"a":{"b":[1,2]}})" << "c" << "";
    // The closing brace is missing, so the whole text is refused although the pair itself could be
    // read.
    QTest::newRow("not JSON") << R"({"orderNumber":"x")" << "orderNumber" << "";
    QTest::newRow("an array is no object") << R"([{"orderNumber":"x"}])" << "orderNumber" << "";
}

void TestCheckoutAnswers::fieldSearch()
{
    QFETCH(QString, json);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    QCOMPARE(getCamposJsonString(json, key), expected);
}

void TestCheckoutAnswers::amountsMustBeWholeCents_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<qint64>("price");
    QTest::newRow("number") << R"({"id":"l","shortUrl":"u","price":96690})" << true << qint64(96690);
    QTest::newRow("text") << R"({"id":"l","shortUrl":"u","price":"96690"})" << true << qint64(96690);
    // Refused rather than rounded or scaled to 96690. The price column of the failing rows is not
    // compared, because the reader throws first.
    QTest::newRow("fraction") << R"({"id":"l","shortUrl":"u","price":966.9})" << false << qint64(0);
    QTest::newRow("missing") << R"({"id":"l","shortUrl":"u"})" << false << qint64(0);
    QTest::newRow("words") << R"({"id":"l","shortUrl":"u","price":"mil"})" << false << qint64(0);
}

void TestCheckoutAnswers::amountsMustBeWholeCents()
{
    QFETCH(QString, json);
    QFETCH(bool, ok);
    QFETCH(qint64, price);
    // Each way out checks ok: a text read against expectation fails at QVERIFY(ok), and an
    // unexpected Error fails in the catch with its message shown.
    try {
        const RespostaLink r = lerRespostaLink(json);
        QVERIFY(ok);
        QCOMPARE(r.price, price);
        QVERIFY(!r.expiration.isValid());
    } catch (const Error &e) {
        QVERIFY2(!ok, qPrintable(e.message()));
        QVERIFY2(e.message().contains(QStringLiteral("não é um valor inteiro válido")), qPrintable(e.message()));
    }
}

void TestCheckoutAnswers::emptyAnswersFail()
{
    // The unary plus turns each lambda into a plain function pointer; four different closure types
    // could not share one initializer list.
    for (const auto &reader : {+[](const QString &j) { lerRespostaLink(j); }, +[](const QString &j) { lerPagamentoLink(j); },
                               +[](const QString &j) { lerPagamentoPedido(j); }, +[](const QString &j) { lerStatusTransacao(j); }}) {
        try {
            reader(QStringLiteral("  "));
            QFAIL("an empty answer was read");
        } catch (const Error &e) {
            QCOMPARE(e.message(), QStringLiteral("Retorno da API vazio. Por favor verifique."));
        }
    }
}

void TestCheckoutAnswers::timesBecomeLocal()
{
    const QDateTime utc = dataIso(QStringLiteral("2024-03-01T15:00:00.1234567Z"));
    QVERIFY(utc.isValid());
    // QTime holds milliseconds, so of the seven fraction digits .1234567 only 123 remain.
    // Comparing in UTC keeps the check independent of the machine's time zone.
    QCOMPARE(utc.toUTC(), QDateTime(QDate(2024, 3, 1), QTime(15, 0, 0, 123), Qt::UTC));
    QCOMPARE(utc.timeSpec(), Qt::LocalTime);
    QCOMPARE(dataIso(QStringLiteral("2024-03-01T12:00:00-03:00")).toUTC(), QDateTime(QDate(2024, 3, 1), QTime(15, 0), Qt::UTC));
    // Without an offset the time is taken as local. An empty text gives an invalid date without an
    // error, while an unreadable one throws.
    QCOMPARE(dataIso(QStringLiteral("2024-03-01T12:00:00")), QDateTime(QDate(2024, 3, 1), QTime(12, 0)));
    QVERIFY(!dataIso(QString()).isValid());
    QVERIFY_THROWS_EXCEPTION(Error, dataIso(QStringLiteral("ontem")));
}

void TestCheckoutAnswers::expiredLinkAnswerReadsAsExpired()
{
    const QDateTime now = QDateTime::currentDateTime();
    const QString text = jsonLinkExpirado(now);
    QVERIFY2(text.startsWith(QLatin1String(R"({"$id":"1","productId":"","createdDate":")")), qPrintable(text));
    const RespostaPagamentoLink r = lerPagamentoLink(text);
    QVERIFY(r.temPedido);
    QCOMPARE(r.status, 4);
    QCOMPARE(r.price, 0);
    QVERIFY(r.orderNumber.isEmpty());
    // One second of slack leaves room for a text that does not carry milliseconds.
    QVERIFY(qAbs(r.createdDate.secsTo(now)) <= 1);
}

void TestCheckoutAnswers::errorJsonKeepsItsPairOrder()
{
    // Compared as text, because order is the point: QJsonObject would write errorCode, message,
    // status. The quotes inside the message must come out escaped.
    QCOMPARE(jsonErro(QStringLiteral("Erro ao executar {\"a\":1}")),
             QStringLiteral(R"({"errorCode":"404","status":"Erro","message":"Erro ao executar {\"a\":1}"})"));
}

QTEST_GUILESS_MAIN(TestCheckoutAnswers)
#include "tst_checkoutanswers.moc"
