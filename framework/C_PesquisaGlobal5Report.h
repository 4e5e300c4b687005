#pragma once

#include "C_PesquisaGlobal5.h"

#include <QStringList>

#include <optional>

class QCheckBox;
class QIdentityProxyModel;
class QPushButton;

// What the caller of TF_PesquisaGlobal5Report::Open asks for.
struct TParametrosPesquisa
{
    QString Sql;
    QVariant ResultField;     // 0-based; with multiple selection the SEL column is column 0
    QVariant DefaultField;    // 1-based, as TF_PesquisaGlobal5
    QVariant DefaultOperator; // 1-based, as TF_PesquisaGlobal5
    QString nomeCampoAtivo;   // a 0/1 "active" column; "ATIVO" is taken when the SQL has one
    pgStyle Style = pgWordSearch;
    bool utilizaMultiplasSelecao = false; // the first result column is the check column SEL
    bool EscondeCheckAtivoInativo = false;
};

// The multi-selection lookup dialog: a check column SEL marks rows (kept
// locally, never written), an optional active/inactive filter, and the word
// search of TF_PesquisaGlobal5. Created at load; no screen opens it.
class TF_PesquisaGlobal5Report : public ColumnSearchDialog
{
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5Report(QObject *owner = nullptr);

    TParametrosPesquisa parametrosPesquisa;

    SpeedButton *B_Localiza;
    QFrame *pnlAtivo;
    QCheckBox *chkAtivo;
    QCheckBox *chkInativo;
    QFrame *pnlMultiplasSelecao;
    QPushButton *btnSelecionarTodos;
    QPushButton *btnDesmarcarTodos;
    QPushButton *btnInverterSelecao;
    QTableView *cxGrid1;

    // The default parameters: one selection, no active column, ResultField 1,
    // DefaultField 2, DefaultOperator 3, word search, no SQL, check boxes shown.
    void InicializaParametros();

    // Runs the dialog over parametrosPesquisa. On OK: with multiple selection
    // the texts of column ResultField of the marked rows (or, for a result of
    // exactly one row, the texts of all its columns); otherwise the texts of all
    // columns of the current row. Empty (no list) on cancel or on any error.
    std::optional<QStringList> Open();

    // The active column Open settled on; empty when there is none.
    QString activeColumn() const { return m_activeColumn; }

    // The word search and the active/inactive condition; one row found ends the dialog.
    virtual void B_LocalizaClick(QObject *Sender);
    void FormShow(QObject *Sender) override;
    virtual void cxGrid1DblClick(QObject *Sender);
    virtual void btnSelecionarTodosClick(QObject *Sender);
    virtual void btnDesmarcarTodosClick(QObject *Sender);
    virtual void btnInverterSelecaoClick(QObject *Sender);
    void Localizar1Click(QObject *Sender) override;
    virtual void Word_SearchChange(QObject *Sender);

    // Opens the base query: the caller's SQL wrapped, with the two markers.
    void AbreConsulta();

private:
    QStringList baseLines() const;
    void markAll(int mode);
    void setMark(int row, bool marked);

    QString m_activeColumn;
    bool m_multiple = false;
    QIdentityProxyModel *m_viewModel = nullptr;
};

extern TF_PesquisaGlobal5Report *F_PesquisaGlobal5Report;
