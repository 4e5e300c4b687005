#pragma once

class QKeyEvent;

// Whether a key pressed in a text control would change its text (a typed
// character, Backspace, Delete, paste, cut, undo or redo). Data controls put
// their dataset into edit before such a key reaches the control.
bool keyChangesText(const QKeyEvent *event);
