/*
 * Tests message boxes in two ways: under a MessageScript, which records each box and answers it
 * without showing it, and as real QMessageBox windows pressed by a timer. Both ways must return
 * the same numeric codes, such as 1 for Ok, 2 for Cancel, 6 for Yes and 7 for No. A script is in
 * force for as long as its object lives, so the tests that use one create it before calling
 * showMessage. The real-box test creates none.
 */
#include "platform/ui/MessageService.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

class TestMessageService : public QObject
{
    Q_OBJECT
private slots:
    void scriptRecordsEveryBox_data();
    void scriptRecordsEveryBox();
    void scriptAnswersInOrderThenFirstButton();
    void scriptsNest();
    void realBoxShowsTextAndReturnsCodes_data();
    void realBoxShowsTextAndReturnsCodes();
};

void TestMessageService::scriptRecordsEveryBox_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<MessageIcon>("icon");
    QTest::addColumn<MessageButtons>("buttons");
    QTest::addColumn<QString>("shownCaption");

    // A caption given by the caller is kept even with an icon that has a default one; the rows
    // below pass an empty caption and get the one that belongs to the icon.
    QTest::newRow("own caption kept") << ".:: Advertência ::." << MessageIcon::Warning << MessageButtons::Ok
                                      << ".:: Advertência ::.";
    QTest::newRow("warning") << QString() << MessageIcon::Warning << MessageButtons::Ok << "Aviso";
    QTest::newRow("error") << QString() << MessageIcon::Error << MessageButtons::Ok << "Erro";
    QTest::newRow("information") << QString() << MessageIcon::Information << MessageButtons::OkCancel
                                 << "Informação";
    QTest::newRow("confirmation") << QString() << MessageIcon::Confirmation << MessageButtons::YesNoCancel
                                  << "Confirmação";
}

void TestMessageService::scriptRecordsEveryBox()
{
    QFETCH(QString, caption);
    QFETCH(MessageIcon, icon);
    QFETCH(MessageButtons, buttons);
    QFETCH(QString, shownCaption);

    MessageScript script;
    // The carriage return must come back unchanged, since the script records the text as the
    // caller passed it and not as a box would show it.
    const QString text = QStringLiteral("Atenção!\rNão podem ser misturados pedidos");
    showMessage(text, caption, icon, buttons);
    QCOMPARE(script.count(), 1);
    QCOMPARE(script.last().text, text);
    QCOMPARE(script.last().caption, shownCaption);
    QCOMPARE(script.last().icon, icon);
    QCOMPARE(script.last().buttons, buttons);
}

void TestMessageService::scriptAnswersInOrderThenFirstButton()
{
    MessageScript script;
    // Answers are used up in the order they are queued, one for each box.
    script.answer(ModalResult::No).answer(ModalResult::Cancel);
    QCOMPARE(showMessage("Deseja excluir registro?", {}, MessageIcon::Confirmation, MessageButtons::YesNo), 7);
    QCOMPARE(showMessage("Dados alterados. Deseja gravar o registro?", {}, MessageIcon::Confirmation,
                         MessageButtons::YesNoCancel),
             2);
    QCOMPARE(script.pendingAnswers(), 0);
    // With the queue empty the script picks the first button, so YesNo gives 6 and the default Ok
    // box below gives 1.
    QCOMPARE(showMessage("Confirma?", {}, MessageIcon::Confirmation, MessageButtons::YesNo), 6);
    QCOMPARE(showMessage("Informe um Motivo!", {}, MessageIcon::Warning), 1);
    // Boxes are kept in the order shown along with their results, so index 1 is the second box,
    // answered with Cancel.
    QCOMPARE(script.shown().at(1).result, 2);
    beep();
    beep();
    QCOMPARE(script.beeps(), 2);
}

void TestMessageService::scriptsNest()
{
    MessageScript outer;
    {
        // The inner script takes over the boxes until its scope ends, and then the outer one is in
        // force again. The outer count of 1 below shows that the inner box was not recorded twice.
        MessageScript inner;
        inner.answer(ModalResult::No);
        showMessage("inner", {}, MessageIcon::Confirmation, MessageButtons::YesNo);
        QCOMPARE(inner.count(), 1);
    }
    showMessage("outer", {}, MessageIcon::Information);
    QCOMPARE(outer.count(), 1);
    QCOMPARE(outer.last().text, QStringLiteral("outer"));
}

void TestMessageService::realBoxShowsTextAndReturnsCodes_data()
{
    QTest::addColumn<MessageButtons>("buttons");
    QTest::addColumn<int>("press"); // a QMessageBox::StandardButton, or 0 for Esc
    QTest::addColumn<int>("result");

    QTest::newRow("ok") << MessageButtons::Ok << int(QMessageBox::Ok) << 1;
    QTest::newRow("cancel of ok-cancel") << MessageButtons::OkCancel << int(QMessageBox::Cancel) << 2;
    QTest::newRow("yes") << MessageButtons::YesNo << int(QMessageBox::Yes) << 6;
    QTest::newRow("no") << MessageButtons::YesNo << int(QMessageBox::No) << 7;
    QTest::newRow("esc on yes-no-cancel") << MessageButtons::YesNoCancel << 0 << 2;
    // With no Cancel button, Esc counts as No and gives 7; in the row above, Cancel is there and
    // Esc gives 2.
    QTest::newRow("esc on yes-no") << MessageButtons::YesNo << 0 << 7;
}

void TestMessageService::realBoxShowsTextAndReturnsCodes()
{
    QFETCH(MessageButtons, buttons);
    QFETCH(int, press);
    QFETCH(int, result);

    QString seenText;
    QString seenTitle;
    QMessageBox::Icon seenIcon = QMessageBox::NoIcon;
    int seenButtons = 0;
    // Must be set before showMessage, which does not return until the box is closed. The timer
    // fires in the box's own event loop, while the captured locals are still alive.
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        // Everything is read before the press, because the press closes the box.
        seenText = box->text();
        seenTitle = box->windowTitle();
        seenIcon = box->icon();
        seenButtons = int(box->buttons().size());
        if (press)
            box->button(QMessageBox::StandardButton(press))->click();
        else
            QTest::keyClick(box, Qt::Key_Escape);
    });
    const int answer = showMessage("Exportação concluída! \r\nDeseja visualizar a planilha?", {},
                                   MessageIcon::Confirmation, buttons);
    QCOMPARE(answer, result);
    // The real box turns "\r\n" into a single "\n".
    QCOMPARE(seenText, QStringLiteral("Exportação concluída! \nDeseja visualizar a planilha?"));
    QCOMPARE(seenTitle, QStringLiteral("Confirmação"));
    QCOMPARE(seenIcon, QMessageBox::Question);
    // Ok has one button and YesNoCancel three; the remaining kinds used here, OkCancel and YesNo,
    // have two.
    const int expectedButtons = buttons == MessageButtons::Ok ? 1 : buttons == MessageButtons::YesNoCancel ? 3 : 2;
    QCOMPARE(seenButtons, expectedButtons);
}

QTEST_MAIN(TestMessageService)
#include "tst_messageservice.moc"
