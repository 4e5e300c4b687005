#pragma once

#include "C_RExpedicaoLinhas.h"

class DataSource;
class DatasetModel;
class Query;

// "Resumo Vendas Linha Produto Consulta Linha": picks several product lines,
// order categories or sales groups (by the summary's tipo_consulta "L", "C"
// or "G") and writes the choice into the summary's line field, category field
// or sales-group memo.
class TF_ResumoVendasLinhaProdutoConsultaLinha : public TCF_RExpedicaoLinhas
{
    Q_OBJECT
public:
    explicit TF_ResumoVendasLinhaProdutoConsultaLinha(QObject *owner = nullptr);
    ~TF_ResumoVendasLinhaProdutoConsultaLinha() override;

    Query *Q_Linha;
    Query *Q_Categoria;
    Query *Q_GrupoVenda;
    DataSource *DS_Linha;
    DatasetModel *GridModel;

    void FormShow(QObject *Sender) override;
    // Selects every row.
    virtual void SpeedButton1Click(QObject *Sender);
    // Writes the chosen rows, in the grid's order, into the summary and closes.
    virtual void SpeedButton2Click(QObject *Sender);
    // Sorts the rows by the clicked column.
    virtual void CliqueTitulo(int Column);

private:
    // The fields the grid shows, with their captions.
    void showColumns(const QList<QPair<QString, QString>> &columns);
    QString m_mode;
    QList<QPair<QString, QString>> m_captions;
};

extern TF_ResumoVendasLinhaProdutoConsultaLinha *F_ResumoVendasLinhaProdutoConsultaLinha;
