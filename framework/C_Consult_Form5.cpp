/*
 * Builds the toolbar and print dialog shared by query screens and turns a click on a grid title
 * into a sort of the query behind it. A header click enters through the grid overload of
 * CliqueTitulo, which resolves the column to a field name and a query, then passes both to the
 * query overload, where sortByTitle does the work.
 */
#include "C_Consult_Form5.h"

#include "C_PesquisaGlobalComum.h"

#include "platform/db/DataSource.h"
#include "platform/db/DatasetModel.h"
#include "platform/db/Query.h"
#include "platform/ui/HandlerGuard.h"
#include "platform/ui/PrintDialog.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/ToolBar.h"

#include <QAbstractItemView>
#include <QFrame>

TF_Consult_Form5::TF_Consult_Form5(QObject *owner) : TF_Single_Form5(owner)
{
    setObjectName(QStringLiteral("F_Consult_Form5"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    B_Sair->setToolTip(QStringLiteral("Fechar a janela"));

    // Each insertion uses the next index, so the controls follow B_Sair in the order written here:
    // with B_Sair at 0, the divider lands at 1 and B_Localiza at 2.
    int at = ToolBar1->indexOf(B_Sair) + 1;
    ToolButton1 = ToolBar1->createDivider(QStringLiteral("ToolButton1"), 8);
    ToolBar1->insertControl(at++, ToolButton1);
    B_Localiza = new SpeedButton(QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"),
                                 QStringLiteral("Localiza um registro"), this);
    ToolBar1->insertControl(at++, B_Localiza);
    b_detalhe = new SpeedButton(QStringLiteral("b_detalhe"), QStringLiteral("&Detalhes"),
                                QStringLiteral("Exibir detalhes do item selecionado"), this);
    ToolBar1->insertControl(at++, b_detalhe);
    b_imprime = new SpeedButton(QStringLiteral("b_imprime"), QStringLiteral("&Imprime"),
                                QStringLiteral("Imprimir os dados da consulta"), this);
    ToolBar1->insertControl(at++, b_imprime);
    b_grafico = new SpeedButton(QStringLiteral("b_grafico"), QStringLiteral("&Gráfico"),
                                QStringLiteral("Exibir o gráfico da consulta"), this);
    ToolBar1->insertControl(at++, b_grafico);
    // Created but hidden, so a screen that has a chart must show it.
    b_grafico->hide();

    PrintDialog1 = new PrintDialog(this);
    PrintDialog1->setObjectName(QStringLiteral("PrintDialog1"));

    // The lambda makes a virtual call, so a screen's override of B_LocalizaClick runs without a
    // new connection.
    connectGuarded(B_Localiza, &QAbstractButton::clicked, this, [this] { B_LocalizaClick(B_Localiza); });
}

void TF_Consult_Form5::B_LocalizaClick(QObject *)
{
    setActiveControl(nullptr);
}

void TF_Consult_Form5::CliqueTitulo(Query &DataSet, const QString &FieldName)
{
    sortByTitle(DataSet, FieldName);
}

void TF_Consult_Form5::CliqueTitulo(QAbstractItemView *Grid, int Column)
{
    // A null grid, or one whose model is not a DatasetModel, gives null here and ends in the quiet
    // return below.
    auto *model = Grid ? qobject_cast<DatasetModel *>(Grid->model()) : nullptr;
    const Field *field = model ? model->fieldAt(Column) : nullptr;
    Query *dataSet = model && model->dataSource() ? model->dataSource()->dataSet() : nullptr;
    if (!field || !dataSet)
        return;
    // The name is held in a local string, so it does not depend on the field while the query is
    // reopened.
    const QString name = field->name();
    CliqueTitulo(*dataSet, name);
}
