#pragma once

// The shared design of the two reservation pickers of the item dialog (pallets
// and boxes): the candidate stock of the item's product in a cached selection
// query whose "SELECIONADO" marks stay in memory, a search by pallet or box
// number, select all / clear all over the rows the grid shows, and "&Reservar"
// in place of "&Grava". Enter does not move between controls here.
//
// Candidate boxes: of the item's product, a main product, produced (printed,
// labelled or produced date) before the product's incubation hours ended,
// neither expedited nor cancelled, on a pallet in situation 'C' or 'I', stored
// in a chamber available for sale of a warehouse of a company with sales
// parameters that is not its separation chamber, on a pallet without an
// unreversed separation occurrence, and neither the box nor its pallet
// reserved for any item.

#include "framework/C_DetailGrid5.h"

#include <QStringList>
#include <QtGlobal>

class DataGrid;
class DataSource;
class Query;
class QLineEdit;
class SpeedButton;
class TF_DigitacaoPedidoDetalheProduto;

class TCF_DigitacaoPedidoDetalheReserva : public TF_DetailGrid5
{
    Q_OBJECT
public:
    // keyColumn names a row (ID_PALLET, ID_LOTE_ENTRADA); the search keeps
    // the rows whose searchExpression contains the typed text.
    TCF_DigitacaoPedidoDetalheReserva(QObject *owner, const QString &keyColumn, const QString &searchExpression);
    ~TCF_DigitacaoPedidoDetalheReserva() override;

    Query *Q_Selecao = nullptr;
    DataSource *DS_Selecao = nullptr;
    DataGrid *grd_Selecao = nullptr;
    QLineEdit *Word_Search = nullptr;
    SpeedButton *B_Pesquisa = nullptr;
    SpeedButton *b_SelecionarTodos = nullptr;
    SpeedButton *b_DesmarcarTodos = nullptr;

    // Opens the candidates of the item dialog's current item.
    void abre(TF_DigitacaoPedidoDetalheProduto &itemDialog);

    void B_PesquisaClick(QObject *Sender);
    void b_SelecionarTodosClick(QObject *Sender);
    void b_DesmarcarTodosClick(QObject *Sender);
    void FormKeyPress(QObject *Sender, QChar &Key) override;

protected:
    // The candidate boxes as a derived table's text (see above), for the
    // picker's own select around it.
    static QString caixasCandidatas();
    // Sets the query's designed text: the select whose last line may take the
    // search filter, and the ordering that follows it.
    void defineSql(const QStringList &designed, const QString &ordering);
    // Marks (1) or clears (0) every row the grid shows, by its key.
    void MarcaTodos(bool marca);

    TF_DigitacaoPedidoDetalheProduto *m_item = nullptr;

private:
    QStringList SQL_Original;
    QString m_ordering;
    QString m_keyColumn;
    QString m_searchExpression;
};
