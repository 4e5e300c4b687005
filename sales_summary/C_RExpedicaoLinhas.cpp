/*
 * Lays out a pick dialog in its constructor, on the tool bar and form layout provided by the base
 * class, and leaves the buttons unconnected and the grid without a model.
 */
#include "C_RExpedicaoLinhas.h"

#include "platform/ui/KeyHandling.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/ToolBar.h"

#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

TCF_RExpedicaoLinhas::TCF_RExpedicaoLinhas(QObject *owner) : TF_Single_Form5(owner)
{
    setObjectName(QStringLiteral("CF_RExpedicaoLinhas"));
    // With B_Sair at position 0 the two buttons land at 1 and 2; were it not on the bar, indexOf
    // would give -1 and they would start at 0.
    int at = ToolBar1->indexOf(B_Sair) + 1;
    SpeedButton1 = new SpeedButton(QStringLiteral("SpeedButton1"), QStringLiteral("Selecionar &Tudo"),
                                   QStringLiteral("Selecionar todos os registros"), this);
    SpeedButton1->setFixedWidth(100);
    ToolBar1->insertControl(at++, SpeedButton1);
    SpeedButton2 = new SpeedButton(QStringLiteral("SpeedButton2"), QStringLiteral("&Ok"),
                                   QStringLiteral("Confirmar a escolha"), this);
    ToolBar1->insertControl(at++, SpeedButton2);

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // In this mode a click toggles its row and leaves the others chosen, with no Ctrl key needed.
    DBGrid1->setSelectionMode(QAbstractItemView::MultiSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->horizontalHeader()->setSectionsClickable(true);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->verticalHeader()->setDefaultSectionSize(20);
    setEnterRole(DBGrid1, EnterRole::PlainDataGrid);
    formLayout()->addWidget(DBGrid1, 1);
    resize(520, 420);
}
