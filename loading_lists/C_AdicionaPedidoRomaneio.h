#pragma once

#include "RomaneioStatements.h"

#include "framework/C_Single_Form5.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <functional>

class DataGrid;
class DataSource;
class OrderListSeam;
class Query;
class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class RadioGroup;
class SpeedButton;

// The loading-list screen shared by the two loading-list forms: the orders
// that may still go into a list on the left, the orders of the current list
// on the right; adding orders to a new or picked list, removing them, their
// loading order, and sending the list to expedition.
//
// A loading list (KOVRA_VEN.ROMANEIO) gathers the orders of one company that
// leave on one load; an order belongs to at most one list
// (PEDIDO.SEQUENCIAL_ROMANEIO) and holds its place in the list's loading
// sequence (ORDEM_CARREGAMENTO, 1 first, 0 outside a list).
//
// The form reads the order list only through OrderListSeam (company, period,
// team or region, rights, parameters, and the freight and overdue-client
// checks). Orders travel to statements as key lists of KOVRA.CLAUSULA_IN:
// adding, removing and numbering cost a fixed number of statements whatever
// the number of orders, and a batch has no size limit.
//
// Adding and removing run statement by statement, as the host's session
// commits them; sending to expedition is one transaction.
class TCF_AdicionaPedidoRomaneio : public TF_Single_Form5
{
    Q_OBJECT
public:
    using Form = RomaneioStatements::Form;

    TCF_AdicionaPedidoRomaneio(Form form, QObject *owner);
    ~TCF_AdicionaPedidoRomaneio() override;

    Form formKind() const { return m_form; }
    bool isOrdered() const { return m_form == Form::LoadingOrder; }

    // Working state.
    QString FSQLRomaneio;
    bool FIsRegiao = false;
    bool FIsEquipe = false;
    // Every order of the current list, comma-separated, after adding.
    QString clausula_in;
    // The current list's number as text; empty when none. The pick dialog
    // writes it.
    QString sequencial_romaneio;
    int ordem = 0;
    int ordem_carregamento = 0;
    int count = 0;
    // The list worked on was picked (pick dialog, or the "Romaneio" button of
    // the ordered form) rather than created here; false from show on.
    bool existe_romaneio = false;
    // "R" the order list works by sales region, anything else by sales team.
    QString vFiltro_digitacao_pedido;

    // Components.
    SpeedButton *b_Enviar;
    SpeedButton *b_Romaneio;
    QGroupBox *GroupBox1;
    DataGrid *DBGrid1;
    QGroupBox *GroupBox2;
    DataGrid *DBGrid2;
    SpeedButton *b_Adiciona_Todos;
    SpeedButton *b_Adiciona;
    SpeedButton *b_Remove_Todos;
    SpeedButton *b_Remove;
    SpeedButton *b_Sobe;
    SpeedButton *b_Desce;
    QLabel *Label1;
    QLineEdit *Edit1;
    QCheckBox *CHK_FiltroData;
    QDateEdit *EDT_DataInicial;
    QDateEdit *EDT_DataFinal;
    SpeedButton *B_Filtrar;
    RadioGroup *rdgNomeSocialRazaoSocial;
    QCheckBox *chkMeusPedidos; // the plain form's only
    QLabel *Label2;
    QLabel *Label4; // the list's order count
    QLabel *Label3;
    QLabel *Label5; // the list's weight

    Query *Q_Pedidos;
    Query *Q_PedidosEquipe;
    Query *Q_PedidosRegiao;
    Query *Q_PedidoEquipeFiltroData;
    Query *Q_PedidoRegiaoFiltroData;
    Query *Q_Pedido_Romaneio;
    Query *Q_OrdemCarregamento;
    Query *Q_Marchant;
    Query *Q_VerificaRoteirizacao;
    Query *Q_Inverte_Ordem;
    DataSource *DS_Pedidos;
    DataSource *DS_Pedido_Romaneio;

    // Handlers.
    void FormShow(QObject *Sender) override;
    virtual void FormClose(QObject *Sender, CloseAction &Action);
    virtual void CliqueTitulo(DataGrid *grid, const QString &fieldName);
    virtual void rdgNomeSocialRazaoSocialPropertiesChange(QObject *Sender);
    virtual void CHK_FiltroDataClick(QObject *Sender);
    virtual void B_FiltrarClick(QObject *Sender);
    virtual void chkMeusPedidosClick(QObject *Sender);
    virtual void Q_PedidosBeforeOpen(Query &DataSet);
    virtual void Q_PedidosAfterOpen(Query &DataSet);
    virtual void Q_Pedido_RomaneioAfterOpen(Query &DataSet);
    virtual void Q_Pedido_RomaneioAfterScroll(Query &DataSet);
    virtual void b_RomaneioClick(QObject *Sender);
    virtual void b_AdicionaClick(QObject *Sender);
    virtual void b_Adiciona_TodosClick(QObject *Sender);
    virtual void b_RemoveClick(QObject *Sender);
    virtual void b_Remove_TodosClick(QObject *Sender);
    virtual void b_SobeClick(QObject *Sender);
    virtual void b_DesceClick(QObject *Sender);
    virtual void b_EnviarClick(QObject *Sender);

    // The actions behind the buttons, on order keys: what the grids' selection
    // hands them.
    // ">" on these orders of the eligible list (keys of other orders are ignored).
    void adicionaPedidos(const QList<qint64> &pedidos);
    // ">>": every order the eligible list shows.
    void adicionaTodos();
    // "<" on these orders of the current list.
    void removePedidos(const QList<qint64> &pedidos);
    // "<<".
    void removeTodos();
    // Up (true) or down one place in the loading sequence.
    void moveOrdem(qint64 sequencialPedido, bool sobe);
    // Takes a pending list as the current one (the "Romaneio" button's choice).
    void abreRomaneio(qint64 romaneio);

    // The keys the eligible list and the current list show, in their order.
    QList<qint64> pedidosDisponiveis() const;
    QList<qint64> pedidosRomaneio() const;
    bool temRomaneioAtual() const;
    qint64 romaneioAtual() const;

    void VerificaRomaneiosPendentes();
    // Refuses (warning, then a silent abort) a list already sent to a route
    // planner when the user may not change such lists.
    void ValidaRomaneioIntegrado(double romaneio);
    void BloqueiaRomaneioIntegrado(double romaneio);
    void ParametrosPedidos();
    void AjustaLayout();
    // Reopens the current list and puts the cursor back on this order.
    void ReposicionaRegistro(qint64 sequencialPedido);

protected:
    OrderListSeam &orderList() const;

private:
    enum class Numbering { Fixed, FromHighest, RenumberList };
    struct Inclusion
    {
        Numbering numbering = Numbering::Fixed;
        int value = 0;           // Fixed: the number; FromHighest: the base h
        bool renumberAfter = false;
    };

    void buildScreen();
    void prepareEligibleQueries();
    void reopenEligible();
    void reopenList();
    void setListCaption();
    void resetScreen();
    void showWeight();
    void afterAdding();
    int highestLoadingOrder(qint64 romaneio);
    int marchantCount(qint64 romaneio);
    // Creates a list from the order under the eligible list's cursor, or lets
    // the user pick one; false when the pick was cancelled.
    void CriaRomaneio();
    // Puts the batch into the current list: cost object (ordered form),
    // production and overdue-client checks, then one write for the orders
    // that passed, then their loading order. Returns the orders included.
    QList<qint64> IncluiPedidoRomaneio(const QList<qint64> &batch, const Inclusion &inclusion);
    void ValidaObjetoCustoRomaneio(qint64 romaneio);
    // Runs one assignment of orders (a list created, orders put in) in one
    // transaction; an order found on another list undoes all of it, and the
    // form shows the list it showed before.
    void umaInclusao(const std::function<void()> &inclusao);
    void incluiSelecionados(const QList<qint64> &pedidos);
    void incluiTodos();
    // An order of the batch was put into another list after the eligible list
    // was read: names the orders and their lists, and aborts.
    [[noreturn]] void recusaPedidoDeOutroRomaneio(qint64 romaneio);
    void renumberList(qint64 romaneio);
    QList<qint64> selectedKeys(DataGrid *grid) const;
    void removeKeys(const QList<qint64> &pedidos, bool closeListAfter);
    bool isMarchant(qint64 pedido) const;
    // The plain form's Marchant rules: the notice naming the Marchant orders
    // left out; for a new list, several Marchant orders alone are refused and
    // Marchant orders among others are left out; a list holding a Marchant
    // order takes no other.
    void avisoMarchant(const QList<qint64> &marchant);
    void validaMarchantNovoRomaneio(const QList<qint64> &marchant, const QList<qint64> &others);
    void recusaRomaneioComMarchant();

    Form m_form;
    RomaneioStatements::Scope m_scope = RomaneioStatements::Scope::Region;
    // The eligible list's rows by key: what the checks read without a statement.
    struct EligibleRow
    {
        qint64 cliente = 0;
        qint64 empresa = 0;
        QString situacaoProducao;
        QString composicao;
        int qtdeMarchant = 0;
        bool marchant = false;
    };
    QHash<qint64, EligibleRow> m_eligible;
    // The plain form applies the issue-date period only when the order list
    // handed no selection of orders (key list 2 empty).
    int m_filtrarData = 1;
    // Set when an assignment was refused for an order of another list.
    bool m_pedidoDeOutroRomaneio = false;
};
