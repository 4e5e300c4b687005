// The item price rules and the rounding routines they use, as tables of
// cases on exact decimals: no database, every input given.

#include "orders/OrderItemDecimals.h"
#include "orders/OrderItemPricing.h"
#include "orders/OrderItemSql.h"

#include "platform/db/Param.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"

#include <QHash>
#include <QTest>

namespace {

// The text must parse as a decimal, because the result of fromString is dereferenced without a
// check. Keep it to literals written in this test.
Decimal d(const char *text)
{
    return *Decimal::fromString(QString::fromLatin1(text));
}

} // namespace

// Table-driven tests of pure pricing functions: for each pair QtTest first calls the _data slot to
// build the rows, then runs the slot of the plain name once per row, where QFETCH reads the
// columns by name. The class holds no state, so rows can be added, moved or run alone. A column
// name and its type must be the same in addColumn and in QFETCH.
class TestOrderItemPricing : public QObject
{
    Q_OBJECT
private slots:
    void rounding_data();
    void rounding();
    void floors_data();
    void floors();
    void maximum_data();
    void maximum();
    void unitPriceCut_data();
    void unitPriceCut();
    void priceRowsKeptByTheirArguments_data();
    void priceRowsKeptByTheirArguments();
    void priceRowArgumentsBoundByName_data();
    void priceRowArgumentsBoundByName();
};

void TestOrderItemPricing::rounding_data()
{
    QTest::addColumn<QString>("valor");
    QTest::addColumn<int>("casas");
    QTest::addColumn<QString>("arredondado");
    QTest::addColumn<QString>("truncado");
    // Halves go to the even neighbour; truncation cuts toward zero and keeps
    // a value that already has its places (no binary error on the way).
    QTest::newRow("half down to even") << "0.125" << 2 << "0.12" << "0.12";
    // 0.375 lies midway between 0.37 and 0.38 and goes to the even 8, while truncation just drops
    // the 5. The 0.125 row alone would also pass with halves always rounded down, and this one
    // alone with halves always rounded up; the pair pins the even rule.
    QTest::newRow("half up to even") << "0.375" << 2 << "0.38" << "0.37";
    QTest::newRow("4 places, more digits") << "1.23456" << 4 << "1.2346" << "1.2345";
    // Tells truncation from flooring: cutting toward zero gives -1.2345, whereas a floor would
    // give -1.2346.
    QTest::newRow("negative") << "-1.23456" << 4 << "-1.2346" << "-1.2345";
    QTest::newRow("exact at 4 places stays") << "12.3456" << 4 << "12.3456" << "12.3456";
    // 1.13 has no exact binary form, so a detour through double could land just under it and
    // truncate to 1.12.
    QTest::newRow("1.13 at 2 places stays") << "1.13" << 2 << "1.13" << "1.13";
    // The midpoint of 9.9999 and 10.0000. The even neighbour is 10.0000, so the carry runs through
    // every digit into a new integer place, while truncation stays at 9.9999.
    QTest::newRow("half of the 5th place") << "9.99995" << 4 << "10.0000" << "9.9999";
}

void TestOrderItemPricing::rounding()
{
    QFETCH(QString, valor);
    QFETCH(int, casas);
    QFETCH(QString, arredondado);
    QFETCH(QString, truncado);
    const Decimal v = *Decimal::fromString(valor);
    QCOMPARE(ArredondaDecimais(casas, v), *Decimal::fromString(arredondado));
    QCOMPARE(TruncaDecimais(casas, v), *Decimal::fromString(truncado));
}

namespace {

// A price row of a plain table: table price 10, minimum 9.5, maximum 12.
OrderItemPriceRow plainRow()
{
    // The cases below change single fields of this row, so the expected messages and minimums in
    // floors_data depend on these figures. Changing one here means recalculating those rows.
    OrderItemPriceRow row;
    row.vendaLiberada = 1;
    row.precoTabela = d("10");
    row.precoMinimo = d("9.5");
    row.precoMinimoTabela = d("9.5");
    row.precoMaximo = d("12");
    row.pesoMinimoNegociado = d("3");
    return row;
}

} // namespace

// Needed for both structs to travel through QVariant in addColumn and QFETCH. The macro
// specialises a Qt template, so it has to stand outside the unnamed namespace and before the first
// use of the types as columns.
Q_DECLARE_METATYPE(OrderItemPriceRow)
Q_DECLARE_METATYPE(OrderItemPricingInput)

void TestOrderItemPricing::floors_data()
{
    QTest::addColumn<OrderItemPriceRow>("row");
    QTest::addColumn<OrderItemPricingInput>("input");
    QTest::addColumn<QString>("message");   // empty: accepted
    QTest::addColumn<QString>("minimo");    // VALOR_UNITARIO_MINIMO written, empty: none

    // Default input: the price table is in use and a price above the maximum has no approval.
    // Product 77 reappears in the text of the missing-product refusal. Leaving fifo at 0 makes it
    // an item without a campaign.
    auto input = [](const char *vu, qint64 fifo = 0) {
        OrderItemPricingInput in;
        in.valorUnitario = d(vu);
        in.codigoProduto = 77;
        in.idCampanhaFifo = fifo;
        in.validaTabelaPreco = [] { return true; };
        in.aprovacaoPorPrecoMaximo = [] { return false; };
        return in;
    };

    OrderItemPriceRow fifo = plainRow();
    fifo.precoFifo = d("10");
    // The FIFO comparison rounds to 4 places: 9.99996 becomes 10.0000 and meets the price of 10,
    // while 9.99994 in the next row becomes 9.9999 and is refused. The minimum written is still
    // the 9.5 of the table, not the FIFO price.
    QTest::newRow("FIFO: 9.99996 rounds to the FIFO price") << fifo << input("9.99996", 5) << QString() << "9.5";
    QTest::newRow("FIFO: 9.99994 is below it")
        << fifo << input("9.99994", 5) << "Valor unitário não pode ser menor que o valor cadastrado na Campanha Fifo (R$ 10,0000 ) !"
        << QString();
    QTest::newRow("FIFO item: no floor of the table") << fifo << input("10", 5) << QString() << "9.5";

    // With this flag set, the agreed price of 5.1234 replaces the table minimum of 9.5 as the
    // floor, which is why a price near 5 can pass. No minimum is written in that case.
    OrderItemPricingInput acordo = input("5.12349");
    acordo.condicaoDescontoAcrescer = true;
    OrderItemPriceRow acordoRow = plainRow();
    acordoRow.precoAcordo = d("5.1234");
    QTest::newRow("agreed price: truncated price equal to the floor") << acordoRow << acordo << QString() << QString();
    // 5.12339 truncates to 5.1233, under the floor of 5.1234; rounding would give 5.1234 and let
    // it through. The earlier row already holds its own copy of the input, so changing it here
    // leaves that row alone.
    acordo.valorUnitario = d("5.12339");
    QTest::newRow("agreed price: below the floor")
        << acordoRow << acordo << "Valor unitário não pode ser menor que 5,1234 !" << QString();

    // 7.00009 truncates to 7.0000, which meets the release of 7 but neither the agreed 9 nor the
    // table minimum of 9.5. It is accepted only if the release is looked at first.
    OrderItemPricingInput liberado = input("7.00009");
    liberado.condicaoDescontoAcrescer = true;
    OrderItemPriceRow liberadoRow = plainRow();
    liberadoRow.precoLiberado = d("7");
    liberadoRow.precoAcordo = d("9");
    QTest::newRow("release wins over the agreed price") << liberadoRow << liberado << QString() << QString();

    QTest::newRow("minimum price: equal to a 4-place floor") << plainRow() << input("9.5000") << QString() << "9.5";
    // The plain minimum is compared after rounding: 9.49994 gives 9.4999 and is refused. 9.49995
    // below is a midpoint that goes to the even 9.5000 and passes.
    QTest::newRow("minimum price: a hair below, rounded")
        << plainRow() << input("9.49994") << "Valor unitário não pode ser menor que 9,5000 !" << QString();
    QTest::newRow("minimum price: rounded up to the floor") << plainRow() << input("9.49995") << QString() << "9.5";

    OrderItemPriceRow base = plainRow();
    base.tabelaPrecoBase = 9;
    base.numeroTabelaBase = QStringLiteral("900");
    base.precoBase = d("11");
    base.precoPromocao = d("10.5");
    // 10.49996 rounds to 10.5000 and meets the promotion; truncated to 10.4999 it would be
    // refused. It is also under the base price of 11, so the promotion is the floor that counts.
    QTest::newRow("base table: promotion checked without truncation")
        << base << input("10.49996") << QString() << "9.5";
    QTest::newRow("base table: below the promotion")
        << base << input("10.49994") << "Valor unitário não pode ser menor que 10,5000 !" << QString();
    // A promotion of zero means there is none. The floor is then the table price of 10, not the
    // base price of 11, and the price is truncated first: 9.99999 becomes 9.9999 and is refused,
    // though rounding would have given 10.0000.
    OrderItemPriceRow noPromo = base;
    noPromo.precoPromocao = 0;
    QTest::newRow("base table: table price against the truncated price")
        << noPromo << input("9.99999") << "Valor unitário não pode ser menor que 10,0000 !" << QString();
    // 50 is above every price in the row, so the refusal can come only from the product being
    // absent from the base table.
    OrderItemPriceRow missing = base;
    missing.produtoNaTabelaBase = false;
    QTest::newRow("base table without the product")
        << missing << input("50") << "O Produto 77 não está informado na Tabela Base 900 .Verifique!" << QString();

    OrderItemPricingInput abaixo = input("0.01");
    abaixo.itemAbaixoTabela = true;
    QTest::newRow("below-table parameter: no floor") << plainRow() << abaixo << QString() << QString();

    // Here the callback itself says no: even 0.01 passes, and no minimum is written.
    OrderItemPricingInput semTabela = input("0.01");
    semTabela.validaTabelaPreco = [] { return false; };
    QTest::newRow("price table not in use: nothing checked") << plainRow() << semTabela << QString() << QString();
}

void TestOrderItemPricing::floors()
{
    QFETCH(OrderItemPriceRow, row);
    QFETCH(OrderItemPricingInput, input);
    QFETCH(QString, message);
    QFETCH(QString, minimo);
    const OrderItemPricingResult result = priceOrderItem(input, row);
    QCOMPARE(result.refused, !message.isEmpty());
    QCOMPARE(result.message, message);
    // A refused row says nothing about the minimum, so its minimo column is not compared. For an
    // accepted row an empty column demands that the optional holds no value, which is different
    // from holding zero.
    if (!result.refused) {
        QCOMPARE(result.valorUnitarioMinimo.has_value(), !minimo.isEmpty());
        if (!minimo.isEmpty())
            QCOMPARE(*result.valorUnitarioMinimo, d(minimo.toLatin1().constData()));
    }
}

void TestOrderItemPricing::maximum_data()
{
    QTest::addColumn<QString>("vu");
    QTest::addColumn<QString>("liberado");
    QTest::addColumn<QString>("maximo");
    QTest::addColumn<bool>("aprovacao");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("message");
    // The limit is inclusive: a price equal to the maximum gives no message at all.
    QTest::newRow("at the maximum") << "12" << "0" << "12" << false << false << QString();
    QTest::newRow("above it") << "12.0001" << "0" << "12" << false << true << "O valor máximo permitido é de R$ 12,0000";
    // The same price as the row above. Approval changes the outcome from refused to accepted, but
    // a message is still expected, so a message alone does not mean refusal.
    QTest::newRow("above it, sent for approval")
        << "12.0001" << "0" << "12" << true << false
        << "O valor máximo permitido é de R$ 12,0000. O Pedido será enviado para Aprovação!";
    // The release of 13 takes the place of the maximum of 12, and the next row shows that it
    // becomes the limit quoted in the message.
    QTest::newRow("a release above the maximum allows up to it") << "13" << "13" << "12" << false << false << QString();
    QTest::newRow("above the release") << "13.5" << "13" << "12" << false << true
                                       << "O valor máximo permitido é de R$ 13,0000";
    // Zero is taken as a limit of zero, not as "no limit", so a price of 1 is refused.
    QTest::newRow("no maximum set refuses any price")
        << "1" << "0" << "0" << false << true << "O valor máximo permitido é de R$ 0,0000";
    QTest::newRow("thousands") << "1500" << "0" << "1234.5" << false << true
                               << "O valor máximo permitido é de R$ 1.234,5000";
}

void TestOrderItemPricing::maximum()
{
    QFETCH(QString, vu);
    QFETCH(QString, liberado);
    QFETCH(QString, maximo);
    QFETCH(bool, aprovacao);
    QFETCH(bool, refused);
    QFETCH(QString, message);
    // The fourth argument is the campaign. It is 0 here so that the limit is checked, and the same
    // figures are tried again below with campaign 3, where the check must not apply whatever the
    // prices are.
    const OrderItemMaximumCheck check = checkMaximumPrice(*Decimal::fromString(vu), *Decimal::fromString(liberado),
                                                          *Decimal::fromString(maximo), 0,
                                                          [aprovacao] { return aprovacao; });
    QCOMPARE(check.applies, !message.isEmpty());
    QCOMPARE(check.refused, refused);
    QCOMPARE(check.message, message);
    // A FIFO item never meets the maximum.
    QVERIFY(!checkMaximumPrice(*Decimal::fromString(vu), *Decimal::fromString(liberado),
                               *Decimal::fromString(maximo), 3, [] { return false; })
                 .applies);
}

void TestOrderItemPricing::unitPriceCut_data()
{
    QTest::addColumn<QString>("vu");
    QTest::addColumn<QString>("fifo");
    QTest::addColumn<qint64>("campanha");
    QTest::addColumn<QString>("written");
    QTest::newRow("cut to 4 places") << "10.123456" << "0" << qint64(0) << "10.1234";
    QTest::newRow("4 places stay") << "12.3456" << "0" << qint64(0) << "12.3456";
    // Cutting 9.99996 would write 9.9999, below the FIFO price that the rounded comparison had
    // accepted. The FIFO price of 10 is written instead, but only with a campaign: the next row
    // has the same prices, campaign 0, and is cut.
    QTest::newRow("FIFO item raised to its price") << "9.99996" << "10" << qint64(5) << "10";
    QTest::newRow("FIFO price without a campaign: cut") << "9.99996" << "10" << qint64(0) << "9.9999";
}

void TestOrderItemPricing::unitPriceCut()
{
    QFETCH(QString, vu);
    QFETCH(QString, fifo);
    QFETCH(qint64, campanha);
    QFETCH(QString, written);
    QCOMPARE(normalizedUnitPrice(*Decimal::fromString(vu), *Decimal::fromString(fifo), campanha),
             *Decimal::fromString(written));
}

// The price rows read in one pass are kept by their arguments: two items
// share a row exactly when all their arguments read the same as text.
void TestOrderItemPricing::priceRowsKeptByTheirArguments_data()
{
    // The number is a position in the figures array of the test below, counted from 0: 1 is
    // produto, 10 peso, 11 quantidadePrevista, 12 itemPedido and 13 campanhaFifo. Reordering that
    // array changes what these rows test.
    QTest::addColumn<int>("figure"); // which argument the second item changes, -1 for the date
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");

    QTest::newRow("the same product") << 1 << "1001" << "1001";
    QTest::newRow("another product") << 1 << "1001" << "1002";
    // Equal as numbers but different as text, so the two items must not share a row.
    QTest::newRow("the same quantity at another scale") << 11 << "12.5" << "12.50";
    QTest::newRow("the same quantity at the same scale") << 11 << "12.50" << "12.50";
    QTest::newRow("zero and zero at a scale") << 10 << "0" << "0.000";
    QTest::newRow("a negative figure") << 12 << "-7" << "7";
    // These are 2^64 and 2^64 + 1. Neither fits a 64-bit integer and both convert to the same
    // double, so a key that narrowed its figures could confuse them.
    QTest::newRow("figures beyond 64 bits") << 13 << "18446744073709551616" << "18446744073709551617";
    QTest::newRow("the same figure beyond 64 bits") << 13 << "99999999999999999999.5" << "99999999999999999999.5";
    QTest::newRow("the same day") << -1 << "2025-07-10T00:00:00.000" << "2025-07-10T00:00:00.000";
    QTest::newRow("another moment of the day") << -1 << "2025-07-10T00:00:00.000" << "2025-07-10T00:00:00.001";
    QTest::newRow("another day") << -1 << "2025-07-10T00:00:00.000" << "2025-07-11T00:00:00.000";
    // The UTC text ends in Z and the local one does not, so the keys differ even on a machine
    // whose local time is UTC.
    QTest::newRow("the same moment, local and UTC") << -1 << "2025-07-10T12:00:00.000" << "2025-07-10T12:00:00.000Z";
    QTest::newRow("both UTC") << -1 << "2025-07-10T12:00:00.000Z" << "2025-07-10T12:00:00.000Z";
    QTest::newRow("the same offset") << -1 << "2025-07-10T12:00:00.000-03:00" << "2025-07-10T12:00:00.000-03:00";
    QTest::newRow("another offset") << -1 << "2025-07-10T12:00:00.000-03:00" << "2025-07-10T12:00:00.000-02:00";
    // Both are 15:00 UTC, and QDateTime's own comparison calls them equal. The key has to take the
    // offset into account, since the texts differ.
    QTest::newRow("the same instant at two offsets") << -1 << "2025-07-10T12:00:00.000-03:00" << "2025-07-10T13:00:00.000-02:00";
    QTest::newRow("no date on either") << -1 << "" << "";
    QTest::newRow("no date on one") << -1 << "" << "2025-07-10T00:00:00.000";
}

void TestOrderItemPricing::priceRowsKeptByTheirArguments()
{
    QFETCH(int, figure);
    QFETCH(QString, first);
    QFETCH(QString, second);
    const auto args = [figure](const QString &value) {
        OrderItemPriceArgs a;
        Decimal *figures[] = {&a.tabela, &a.produto, &a.empresa, &a.cliente, &a.condicao,
                              &a.linha, &a.regiao, &a.representante, &a.especie, &a.secao,
                              &a.peso, &a.quantidadePrevista, &a.itemPedido, &a.campanhaFifo};
        // Each position gets its own number, 1 to 14, except the one under test. A figure of -1
        // matches no position, so date rows have identical figures. A new argument needs a place
        // in the array, in this bound and in the text built below.
        for (int i = 0; i < 14; ++i)
            *figures[i] = *Decimal::fromString(i == figure ? value : QString::number(i + 1));
        return a;
    };
    const QString day = QStringLiteral("2025-07-10T00:00:00.000");
    OrderItemPriceArgs a = args(first);
    OrderItemPriceArgs b = args(second);
    a.data = QDateTime::fromString(figure < 0 ? first : day, Qt::ISODateWithMs);
    b.data = QDateTime::fromString(figure < 0 ? second : day, Qt::ISODateWithMs);
    // Guards the literals: a date that failed to parse would be invalid and give an empty text,
    // and two such dates would compare equal for the wrong reason.
    QCOMPARE(a.data.isValid(), figure >= 0 || !first.isEmpty());
    QCOMPARE(b.data.isValid(), figure >= 0 || !second.isEmpty());
    // The arguments as one text, the date as the statement's binding writes
    // it and each figure as held.
    const auto text = [](const OrderItemPriceArgs &x) {
        QString key = x.data.toString(Qt::ISODateWithMs);
        // The separator keeps neighbouring figures apart; without it 1 followed by 12 would read
        // the same as 11 followed by 2.
        for (const Decimal *d : {&x.tabela, &x.produto, &x.empresa, &x.cliente, &x.condicao, &x.linha, &x.regiao,
                                 &x.representante, &x.especie, &x.secao, &x.peso, &x.quantidadePrevista,
                                 &x.itemPedido, &x.campanhaFifo})
            key += QLatin1Char('|') + d->toString();
        return key;
    };
    // The expected result is worked out from the texts, not read from a column, so the row names
    // are descriptions and are not checked.
    const bool sameText = text(a) == text(b);
    const PriceRowKey keyA = priceRowKey(a);
    const PriceRowKey keyB = priceRowKey(b);
    QCOMPARE(keyA == keyB, sameText);
    // Equal keys must hash alike under the same seed, or QHash may look in the wrong bucket.
    // Different keys are allowed to collide, so nothing is asked of them.
    if (sameText)
        QCOMPARE(qHash(keyA, 7), qHash(keyB, 7));
    QHash<PriceRowKey, int> kept;
    kept.insert(keyA, 1);
    QCOMPARE(kept.contains(keyB), sameText);
}

// Each argument of the price row reaches the parameter of its name, whether
// the statement names them in its own order or in another (no database: the
// query is bound, and its opening fails).
void TestOrderItemPricing::priceRowArgumentsBoundByName_data()
{
    QTest::addColumn<QStringList>("lines"); // empty: the price row's own statement
    QTest::newRow("the price row's statement") << QStringList();
    // Names all fifteen parameters in a shuffled order, so values bound by position would end up
    // under the wrong names.
    QTest::newRow("the parameters in another order")
        << QStringList{QStringLiteral("SELECT :ID_CAMPANHA_FIFO, :DATA, :SEQ_PRODUTO, :SEQ_TABELA_PRECO, :PESO,"),
                       QStringLiteral(" :CODIGO_CLIENTE, :CODIGO_EMPRESA, :SEQUENCIAL_LINHA, :SEQ_CONDICAO_PAGAMENTO,"),
                       QStringLiteral(" :SEQUENCIAL_REGIAO_VENDA, :ID_SECAO_COMERCIAL, :SEQ_ESPECIE_COBRANCA,"),
                       QStringLiteral(" :CODIGO_REPRESENTANTE, :SEQUENCIAL_ITEM_PEDIDO, :QUANTIDADE_PREVISTA FROM DUAL")};
}

void TestOrderItemPricing::priceRowArgumentsBoundByName()
{
    QFETCH(QStringList, lines);
    OrderItemPriceArgs args;
    // Every figure is different, so two swapped arguments show up. The trailing zero of 13.250
    // checks that the scale survives the binding.
    args.tabela = d("1");
    args.produto = d("2");
    args.empresa = d("3");
    args.cliente = d("4");
    args.condicao = d("5");
    args.linha = d("7");
    args.regiao = d("8");
    args.representante = d("9");
    args.especie = d("10");
    args.secao = d("11");
    args.peso = d("12.5");
    args.quantidadePrevista = d("13.250");
    args.itemPedido = d("14");
    args.campanhaFifo = d("15");
    args.data = QDateTime(QDate(2025, 7, 3), QTime(9, 30));
    Query ppl(QStringLiteral("tst_sem_banco"));
    if (!lines.isEmpty())
        ppl.sql().setLines(lines);
    // The opening has to fail, but only after the binding is done: the checks below read the
    // parameters left in the query after the exception.
    QVERIFY_THROWS_EXCEPTION(std::exception, AbrePrecoTabelaItem(ppl, args));
    const QList<std::pair<const char *, const char *>> expected{
        {"SEQ_TABELA_PRECO", "1"},        {"SEQ_PRODUTO", "2"},           {"CODIGO_EMPRESA", "3"},
        {"CODIGO_CLIENTE", "4"},          {"SEQ_CONDICAO_PAGAMENTO", "5"}, {"SEQUENCIAL_LINHA", "7"},
        {"SEQUENCIAL_REGIAO_VENDA", "8"}, {"CODIGO_REPRESENTANTE", "9"},   {"SEQ_ESPECIE_COBRANCA", "10"},
        {"ID_SECAO_COMERCIAL", "11"},     {"PESO", "12.5"},                {"QUANTIDADE_PREVISTA", "13.250"},
        {"SEQUENCIAL_ITEM_PEDIDO", "14"}, {"ID_CAMPANHA_FIFO", "15"}};
    for (const auto &[name, value] : expected)
        QCOMPARE(ppl.paramByName(QLatin1String(name)).value().toString(), QLatin1String(value));
    QCOMPARE(ppl.paramByName(QStringLiteral("DATA")).asDateTime(), args.data);
    // The fourteen figures and DATA. The count catches a parameter that the list above does not
    // name.
    QCOMPARE(ppl.params().count(), 15);
}

// Starts a QCoreApplication, so no widget can be created in these tests.
QTEST_GUILESS_MAIN(TestOrderItemPricing)
#include "tst_orderitempricing.moc"
