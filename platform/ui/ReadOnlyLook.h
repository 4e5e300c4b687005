#pragma once

#include <QColor>

class QWidget;

// Draws every line edit inside container (those it holds now: call it again
// for a part built later) in colour while the edit is read-only, whatever
// palette a rule gives it meanwhile; an editable one is drawn in its own
// palette. A style sheet on the container does the same, but makes Qt polish
// and paint every widget under it through the style-sheet machinery.
void drawReadOnlyEditsIn(QWidget *container, const QColor &colour);
