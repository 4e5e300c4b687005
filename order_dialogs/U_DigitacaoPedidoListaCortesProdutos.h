#pragma once

#include "framework/C_Single_Form5.h"

class DataGrid;
class DataSource;
class Query;
class QAction;
class QTabWidget;
class QWidget;
class RadioGroup;
class SpeedButton;
class UpdateSql;

// "Lista de Cortes de Produtos": the cuts of the current order's client still
// open ("Pendentes") and those given up ("Descartados"). Open cuts are put back
// into the current order ("&Recuperar", after the stock and credit checks) or
// discarded for good ("&Descartar"). The order and the credit checks come from
// the order detail through OrderDetailSeam.
//
// What a rescue puts back is what is still cut: the cut less what earlier
// rescues took (QUANTIDADE_RESGATADA, in units), so the list's quantities,
// weights and values are those of the part still open, and a cut rescued in
// part and rescued again never adds its first part twice.
class TF_DigitacaoPedidoListaCortesProdutos : public TF_Single_Form5
{
    Q_OBJECT
public:
    explicit TF_DigitacaoPedidoListaCortesProdutos(QObject *owner = nullptr);

    SpeedButton *btnRecuperar;
    SpeedButton *btnDescartar;
    QAction *Recuperar1;
    QAction *Descartar1;
    RadioGroup *rdgTipoFiltro;
    QTabWidget *pgcCortes;
    QWidget *tabPendentes;
    QWidget *tabDescartados;
    Query *Q_Pendentes;
    UpdateSql *UPD_Pendentes;
    DataSource *DS_Pendentes;
    Query *Q_Descartados;
    DataSource *DS_Descartados;
    DataGrid *cxGridPendentes;
    DataGrid *cxGridDescartados;
    SpeedButton *btnSelecionarTodos;
    SpeedButton *btnDesmarcarTodos;
    SpeedButton *btnInverterSelecao;

    void FormShow(QObject *Sender) override;
    virtual void Q_PendentesBeforeOpen(Query &DataSet);
    virtual void Q_DescartadosBeforeOpen(Query &DataSet);
    virtual void Q_PendentesAfterOpen(Query &DataSet);
    virtual void Q_DescartadosAfterOpen(Query &DataSet);
    virtual void rdgTipoFiltroClick(QObject *Sender);
    virtual void btnSelecionarTodosClick(QObject *Sender);
    virtual void btnDesmarcarTodosClick(QObject *Sender);
    virtual void btnInverterSelecaoClick(QObject *Sender);
    virtual void btnDescartarClick(QObject *Sender);
    virtual void btnRecuperarClick(QObject *Sender);

private:
    enum class Marca { Todos, Nenhum, Inverter };
    void marcaLinhas(Marca marca);
    void bindParametros(Query &DataSet);
    void reabreListas();
};

extern TF_DigitacaoPedidoListaCortesProdutos *F_DigitacaoPedidoListaCortesProdutos;
