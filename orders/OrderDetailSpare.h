#pragma once

// The order detail built ahead, while the user reads the order list (or the
// sales summary's orders window): the next opening takes a built form
// instead of building it while the user waits. One spare at most, built by
// the form's own constructor, never shown, nobody's current detail and not
// in F_DigitacaoPedidoDetalhe until taken.

class FormSpare;
class QObject;
class TF_DigitacaoPedidoDetalhe;

// Creates the order detail owned by owner into F_DigitacaoPedidoDetalhe, as
// createForm does, taking the spare when one built against the present state
// is held (the shared connection "Data_Base", not lost; the primary screen
// and its resolution), else building the form now.
TF_DigitacaoPedidoDetalhe *createOrderDetail(QObject *owner);

// Builds the spare once the application is idle, unless one is held. Nothing
// is built while a detail is open (the next one is prepared when it is
// freed) nor without a live shared connection.
void prepareOrderDetail();

// The spare's holder (FormSpare::dropAll drops it with the others).
FormSpare &orderDetailSpare();
