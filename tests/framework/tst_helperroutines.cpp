/*
 * Checks the helpers' rounding, digit filtering, month start, choice by condition and locking of
 * widget trees. The first four are table-driven: Qt Test runs the slot with the matching _data
 * name, then the test once per row, with QFETCH reading the columns by name. The choice and
 * locking tests build their input inline, the latter as widget trees that are never shown. No test
 * leaves state for another.
 */
#include "framework/HelperRoutines.h"
#include "framework/NumEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <cmath>

class TestHelperRoutines : public QObject
{
    Q_OBJECT
private slots:
    void arredondaInteiro_data();
    void arredondaInteiro();
    void roundDecimals_data();
    void roundDecimals();
    void digitsOnly_data();
    void digitsOnly();
    void firstDayOfMonth_data();
    void firstDayOfMonth();
    void iif();
    void habilitaControles();
    void habilitaControlesLeavesSomeAlone();
};

void TestHelperRoutines::arredondaInteiro_data()
{
    // Each value must have its column's exact type, or Qt Test stops on the row, which is why
    // whole doubles are written 7.0 and not 7.
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("result");
    QTest::newRow("positive half rounds up") << 2.5 << 3;
    QTest::newRow("just below the half") << 2.4999 << 2;
    // Rounded to four decimals, 2.49996 becomes 2.5000 and then goes up to 3. Merely cutting the
    // fifth decimal off would leave 2.4999, which gives 2 as in the row above.
    QTest::newRow("fifth decimal is dropped first") << 2.49996 << 3;
    QTest::newRow("negative half is truncated") << -2.5 << -2;
    // Rounding to the nearest integer would give -3; below zero the fraction is dropped whatever
    // its size.
    QTest::newRow("negative is always truncated") << -2.7 << -2;
    QTest::newRow("whole number") << 7.0 << 7;
    QTest::newRow("average of a kilo item") << 152.0 / 3.0 << 51;
}

void TestHelperRoutines::arredondaInteiro()
{
    QFETCH(double, value);
    QFETCH(int, result);
    QCOMPARE(ArredondaInteiro(value), result);
}

void TestHelperRoutines::roundDecimals_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("result");
    // 0.125 and 0.375 have exact binary forms, so these are true ties: 12.5 hundredths go to 12
    // and 37.5 to 38. Rounding halves up would give 0.13 in the first row.
    QTest::newRow("exact half goes to the even 12") << 0.125 << 2 << 0.12;
    QTest::newRow("exact half goes to the even 38") << 0.375 << 2 << 0.38;
    QTest::newRow("2.5 to 2") << 2.5 << 0 << 2.0;
    QTest::newRow("3.5 to 4") << 3.5 << 0 << 4.0;
    QTest::newRow("not a half") << 12.3456 << 2 << 12.35;
    QTest::newRow("negative half to even") << -0.125 << 2 << -0.12;
    QTest::newRow("percentage of a price release") << (10.0 - 8.5) / 10.0 * 100.0 << 2 << 15.0;
}

void TestHelperRoutines::roundDecimals()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(double, result);
    // QCOMPARE allows doubles a tiny relative difference, so noise in the last bits passes while
    // 0.13 for 0.12 fails.
    QCOMPARE(RoundDecimals(value, decimals), result);
}

void TestHelperRoutines::digitsOnly_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("digits");
    QTest::newRow("formatted tax number") << "12.345.678/0001-95" << "12345678000195";
    QTest::newRow("postcode") << "88330-000" << "88330000";
    QTest::newRow("no digits") << "Rua das Flores" << "";
    QTest::newRow("empty") << "" << "";
    // U+0663 is the Arabic-Indic digit three, which QChar::isDigit accepts; only a test for 0 to 9
    // drops it.
    QTest::newRow("other scripts' digits are dropped") << QStringLiteral("1\u0663 2") << "12";
}

void TestHelperRoutines::digitsOnly()
{
    QFETCH(QString, text);
    QFETCH(QString, digits);
    QCOMPARE(DigitsOnly(text), digits);
}

void TestHelperRoutines::firstDayOfMonth_data()
{
    QTest::addColumn<QDateTime>("date");
    QTest::addColumn<QDateTime>("first");
    QTest::newRow("31st at 18:00") << QDateTime(QDate(2024, 1, 31), QTime(18, 0))
                                   << QDateTime(QDate(2024, 1, 1), QTime(0, 0));
    QTest::newRow("leap February") << QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59))
                                   << QDateTime(QDate(2024, 2, 1), QTime(0, 0));
    QTest::newRow("already the first") << QDateTime(QDate(2023, 12, 1), QTime(0, 0))
                                       << QDateTime(QDate(2023, 12, 1), QTime(0, 0));
}

void TestHelperRoutines::firstDayOfMonth()
{
    QFETCH(QDateTime, date);
    QFETCH(QDateTime, first);
    QCOMPARE(FirstDayOfMonth(date), first);
}

void TestHelperRoutines::iif()
{
    QCOMPARE(Iif(3 > 2, QStringLiteral("S"), QStringLiteral("N")), QStringLiteral("S"));
    // A QVariant condition counts by its truth value: 0 picks the last argument, while 1.5 and the
    // text "true" pick the middle one.
    QCOMPARE(Iif(QVariant(0), QVariant("S"), QVariant("N")), QVariant("N"));
    QCOMPARE(Iif(QVariant(1.5), QVariant(1), QVariant(2)), QVariant(1));
    QCOMPARE(Iif(QVariant(QStringLiteral("true")), QVariant(1), QVariant(2)), QVariant(1));
}

void TestHelperRoutines::habilitaControles()
{
    QFrame form;
    auto *panel = new QFrame(&form);
    auto *inner = new QFrame(panel);
    auto *edit = new QLineEdit(inner);
    auto *label = new QLabel("Cliente", inner);
    auto *numeric = new TNumEdit(inner);
    auto *masked = new QLineEdit(inner);
    masked->setInputMask("99/99/9999");
    auto *memo = new QPlainTextEdit(inner);
    auto *button = new QPushButton("&Calcular", panel);
    auto *check = new QCheckBox("Considerar Rede", panel);
    auto *combo = new QComboBox(panel);
    // An editable combo box holds a QLineEdit of its own, which a walk over all children would
    // otherwise reach and set read-only.
    combo->setEditable(true);
    auto *date = new QDateEdit(panel);
    auto *grid = new QTableWidget(2, 2, panel);
    auto *group = new QGroupBox(panel);
    auto *radio = new QRadioButton("Somente Vendas", group);
    auto *tabs = new QTabWidget(panel);
    auto *page = new QWidget;
    auto *pageEdit = new QLineEdit(page);
    // addTab takes the parentless page into the tab widget, so pageEdit becomes a descendant of
    // form and is freed with it.
    tabs->addTab(page, "Entrega");
    auto *designedReadOnly = new QLineEdit(inner);
    designedReadOnly->setReadOnly(true);
    // Disabled beforehand so that the check after unlocking can tell that labels are not switched
    // on.
    label->setEnabled(false);

    HabilitaControles(&form, false);
    QVERIFY(edit->isReadOnly());
    QVERIFY(edit->isEnabled());
    QVERIFY(!label->isEnabled()); // labels keep their state
    QVERIFY(!numeric->isEnabled());
    QVERIFY(!numeric->isReadOnly());
    QVERIFY(!masked->isEnabled());
    QVERIFY(!memo->isEnabled());
    QVERIFY(!button->isEnabled());
    QVERIFY(!check->isEnabled());
    QVERIFY(!combo->isEnabled());
    QVERIFY(!combo->lineEdit()->isReadOnly()); // the combo is treated as a whole
    QVERIFY(!date->isEnabled());
    QVERIFY(!grid->isEnabled());
    QVERIFY(!radio->isEnabled());
    // A disabled parent makes its children report disabled too, so edit can stay enabled only if
    // each container above it does.
    QVERIFY(panel->isEnabled());
    QVERIFY(inner->isEnabled());
    QVERIFY(group->isEnabled());
    QVERIFY(pageEdit->isReadOnly());
    QVERIFY(tabs->isEnabled());

    HabilitaControles(&form, true);
    QVERIFY(!edit->isReadOnly());
    // Unlocking clears read-only without regard to the state before locking: this edit was
    // read-only from the start.
    QVERIFY(!designedReadOnly->isReadOnly());
    QVERIFY(!label->isEnabled());
    for (QWidget *w : QList<QWidget *>{numeric, masked, memo, button, check, combo, date, grid, radio})
        QVERIFY2(w->isEnabled(), w->metaObject()->className());
}

// The controls left alone keep their state, and so does what they hold; the
// rest is locked and unlocked as ever.
void TestHelperRoutines::habilitaControlesLeavesSomeAlone()
{
    QFrame form;
    auto *panel = new QFrame(&form);
    auto *grid = new QTableWidget(2, 2, panel);
    auto *other = new QTableWidget(2, 2, panel);
    auto *kept = new QFrame(panel);
    auto *keptEdit = new QLineEdit(kept);
    auto *keptButton = new QPushButton("&Calcular", kept);
    auto *edit = new QLineEdit(panel);
    auto *button = new QPushButton("&Gravar", panel);
    auto *disabled = new QTableWidget(1, 1, panel);
    disabled->setEnabled(false);

    // Of the frame's subtree only kept itself is listed, yet its edit and button must stay as they
    // are: an exception covers the children too.
    HabilitaControles(&form, false, {grid, kept, disabled});
    QVERIFY(grid->isEnabled());
    QVERIFY(!other->isEnabled());
    QVERIFY(!keptEdit->isReadOnly());
    QVERIFY(keptButton->isEnabled());
    QVERIFY(edit->isReadOnly());
    QVERIFY(!button->isEnabled());

    HabilitaControles(&form, true, {grid, kept, disabled});
    QVERIFY(other->isEnabled());
    QVERIFY(!edit->isReadOnly());
    QVERIFY(button->isEnabled());
    // The exception holds for unlocking as well, so a table disabled beforehand is not enabled.
    QVERIFY(!disabled->isEnabled());
}

QTEST_MAIN(TestHelperRoutines)
#include "tst_helperroutines.moc"
