#include "HelperRoutines.h"

#include "NumEdit.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QLabel>
#include <QTabBar>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <array>
#include <cfenv>
#include <cmath>

namespace {

enum class Treatment { ReadOnly, Enabled, Unchanged, Container };

enum Kind : unsigned { NumEdit = 1, LineEdit = 2, Whole = 4, Inner = 8 };

// The kinds of control a class is, from one walk up its classes (not a cast,
// a walk of its own, per kind).
unsigned kindsOf(const QMetaObject *leaf)
{
    unsigned kinds = 0;
    for (const QMetaObject *mo = leaf; mo; mo = mo->superClass()) {
        if (mo == &TNumEdit::staticMetaObject)
            kinds |= NumEdit;
        else if (mo == &QLineEdit::staticMetaObject)
            kinds |= LineEdit;
        else if (mo == &QPlainTextEdit::staticMetaObject || mo == &QTextEdit::staticMetaObject
                 || mo == &QAbstractButton::staticMetaObject || mo == &QAbstractSpinBox::staticMetaObject
                 || mo == &QComboBox::staticMetaObject || mo == &QAbstractItemView::staticMetaObject)
            kinds |= Whole;
        // Controls whose inner parts Qt manages itself.
        else if (mo == &QTabBar::staticMetaObject || mo == &QAbstractSlider::staticMetaObject
                 || mo == &QLabel::staticMetaObject)
            kinds |= Inner;
    }
    return kinds;
}

// The kinds of the classes met in one walk: a form locks every control it
// has, often, and holds a few dozen classes of them at most, so a class is
// walked up once per walk.
class KindsMet
{
public:
    unsigned of(const QMetaObject *mo)
    {
        for (int i = 0; i < m_count; ++i)
            if (m_classes[size_t(i)] == mo)
                return m_kinds[size_t(i)];
        const unsigned kinds = kindsOf(mo);
        if (m_count < int(m_classes.size())) {
            m_classes[size_t(m_count)] = mo;
            m_kinds[size_t(m_count)] = kinds;
            ++m_count;
        }
        return kinds;
    }

private:
    std::array<const QMetaObject *, 32> m_classes{};
    std::array<unsigned, 32> m_kinds{};
    int m_count = 0;
};

Treatment treatmentOf(QWidget *w, KindsMet &met)
{
    const QMetaObject *mo = w->metaObject();
    const unsigned kinds = met.of(mo);
    if (kinds & NumEdit)
        return Treatment::Enabled;
    if (kinds & LineEdit) {
        const auto *edit = static_cast<QLineEdit *>(w);
        const bool maskedEdit = mo == &QLineEdit::staticMetaObject && !edit->inputMask().isEmpty();
        return maskedEdit ? Treatment::Enabled : Treatment::ReadOnly;
    }
    if (kinds & Whole)
        return Treatment::Enabled;
    if (kinds & Inner)
        return Treatment::Unchanged;
    return Treatment::Container;
}

void habilitaControles(QWidget *container, bool enable, const QList<QWidget *> &leftAlone, KindsMet &met)
{
    const QObjectList children = container->children();
    for (QObject *child : children) {
        auto *w = qobject_cast<QWidget *>(child);
        if (!w || w->isWindow() || leftAlone.contains(w))
            continue;
        // The controls treated as a whole keep their inner parts (the line edit
        // of a combo box, the viewport of a grid) as they are.
        switch (treatmentOf(w, met)) {
        case Treatment::ReadOnly:
            static_cast<QLineEdit *>(w)->setReadOnly(!enable);
            break;
        case Treatment::Enabled:
            w->setEnabled(enable);
            break;
        case Treatment::Unchanged:
            break;
        case Treatment::Container:
            habilitaControles(w, enable, leftAlone, met);
            break;
        }
    }
}

} // namespace

void HabilitaControles(QWidget *container, bool enable)
{
    HabilitaControles(container, enable, {});
}

void HabilitaControles(QWidget *container, bool enable, const QList<QWidget *> &leftAlone)
{
    KindsMet met;
    habilitaControles(container, enable, leftAlone, met);
}

QVariant Iif(const QVariant &condition, const QVariant &ifTrue, const QVariant &ifFalse)
{
    return condition.toBool() ? ifTrue : ifFalse;
}

int ArredondaInteiro(double value)
{
    // A currency value: an integer count of ten-thousandths.
    const long long units = std::llrint(value * 10000.0);
    const long long whole = units / 10000;
    const long long fraction = units - whole * 10000;
    return int(fraction >= 5000 ? whole + 1 : whole);
}

double RoundDecimals(double value, int decimals)
{
    // The product is formed in extended precision, as the processor does.
    const long double scale = std::pow(10.0L, decimals);
    const int previous = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const long double rounded = std::nearbyintl(static_cast<long double>(value) * scale);
    std::fesetround(previous);
    return double(rounded / scale);
}

QString DigitsOnly(const QString &text)
{
    QString digits;
    for (const QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    return digits;
}

QDateTime FirstDayOfMonth(const QDateTime &date)
{
    const QDate d = date.date();
    return QDateTime(QDate(d.year(), d.month(), 1), QTime(0, 0), date.timeSpec());
}
