#pragma once

// Per user and per form, which check boxes of a group box were ticked. The
// ticks are kept as INI text ("[<check box name>]" / "Checked=True" or
// "Checked=False", one line each) in KOVRA.PREFERENCIA_USUARIO, one row per
// database user and form. Only plain check boxes take part (not data-aware
// ones), at any depth inside the group box.

#include <QString>

class QWidget;

// Stores the ticks of every check box inside groupBox for the session user and
// form: updates the user's row of the form, or inserts it. Database errors
// propagate.
void GravaPreferenciaUsuario(const QString &form, QWidget *groupBox);

// Ticks the check boxes inside groupBox as the session user last stored them
// for form. A check box without a stored value, or with a value that is no
// Boolean text, keeps its state; without a row nothing changes. The stored
// text is read in memory: no file is written. Database errors propagate.
void CarregaPreferenciaUsuario(const QString &form, QWidget *groupBox);

// The user's temporary folder, ending with a separator.
QString DiretorioTemporario();
