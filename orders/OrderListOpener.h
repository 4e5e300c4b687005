#pragma once

class TF_ResumoVendasLinhaProdutoDetalhePedido;

// "&Detalhes" of the sales summary's orders window: opens the window's
// focused order in the order detail, as a consultation, through an order
// list created for it and never shown. Nothing opens, and nothing is said,
// when the list's query does not find the order (another emission day, an
// order the user may not see). Both forms are freed on return, also when a
// step fails; the failure then goes on to the caller.
void openOrderFromSummary(TF_ResumoVendasLinhaProdutoDetalhePedido &window);
