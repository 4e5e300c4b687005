#include "platform/ui/DBText.h"

#include "platform/db/Field.h"

DBText::DBText(QWidget *parent) : TextLabel(parent)
{
    // Data is shown as it is, never read as markup.
    setTextFormat(Qt::PlainText);
    // Empty while its dataset is closed, it takes the height its text will
    // have: the form is not laid out again when the record arrives.
    setLineTallWhenEmpty(true);
    m_link.onDataChange = [this] {
        Field *f = m_link.field();
        setText(f ? f->displayText() : QString());
    };
}

DBText::~DBText() = default;
