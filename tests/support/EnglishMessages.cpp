#include "tests/support/EnglishMessages.h"

#include "platform/ui/MessageService.h"
#include "tests/support/EnglishTexts.h"

#include <QTest>

namespace {

EnglishMessagesCaught *caught = nullptr;

void checkShownMessage(const QString &text, const QString &caption)
{
    // The database's words as it gave them reach a user only worded by the
    // error window, which reports what it shows itself.
    if (detail::showingDatabaseWords())
        return;
    const QStringList words = englishIn(caption + QLatin1Char(' ') + text);
    if (!words.isEmpty())
        noteEnglishMessage(QStringLiteral("%1: %2 (%3)").arg(caption, text, words.join(QLatin1Char(','))));
}

// Installed when the suite starts, before any test runs.
const bool installing = [] {
    detail::setShownMessageObserver(&checkShownMessage);
    return true;
}();

} // namespace

void noteEnglishMessage(const QString &message)
{
    if (caught) {
        caught->m_messages.append(message);
        return;
    }
    const QByteArray shown = QStringLiteral("a message with English words was shown: %1").arg(message).toUtf8();
    if (QTest::currentTestFunction())
        QTest::qFail(shown.constData(), __FILE__, __LINE__);
    else
        qCritical("%s", shown.constData());
}

EnglishMessagesCaught::EnglishMessagesCaught() : m_previous(caught)
{
    caught = this;
}

EnglishMessagesCaught::~EnglishMessagesCaught()
{
    caught = m_previous;
}

bool englishMessageCheckInstalled()
{
    return installing;
}
