#pragma once

#include "framework/C_Consult_Form5.h"

class DBText;
class RadioGroup;
class SummaryHeaderPanel;

// The design of the products window: the header panel that repeats the
// summary's filters and the read-only operation kind; the tool bar offers
// "&Pedidos", "&Imprime" and "&Gráfico" (no search button).
class TCF_ResumoVendasLinhaProdutoDetalhe : public TF_Consult_Form5
{
    Q_OBJECT
public:
    explicit TCF_ResumoVendasLinhaProdutoDetalhe(QObject *owner = nullptr);

    // The summary's filters and the line (DBText_Linha).
    SummaryHeaderPanel *Panel_Cabecalho;
    DBText *DBText_Linha;
    RadioGroup *cxRadioGroup1;
};
