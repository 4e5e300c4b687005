#pragma once

#include "platform/ui/FieldLinkedControl.h"

#include "platform/ui/TextLabel.h"

// A label that shows a field's display text (empty while the dataset is closed).
class DBText : public TextLabel, public FieldLinkedControl
{
    Q_OBJECT
public:
    explicit DBText(QWidget *parent = nullptr);
    ~DBText() override;
};
