#include "platform/ui/DBText.h"

#include "platform/db/Field.h"

DBText::DBText(QWidget *parent) : TextLabel(parent)
{
    // Data is shown as it is, never read as markup.
    setTextFormat(Qt::PlainText);
    m_link.onDataChange = [this] {
        Field *f = m_link.field();
        setText(f ? f->displayText() : QString());
    };
}

DBText::~DBText() = default;
