#pragma once

// A record-edit screen over KOVRA.TST_LINHA and the dataset it edits, as a
// list screen hands its query to one: cached updates, an update object.

#include "framework/C_DetailGrid5.h"

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/ToolBar.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

// The lines of KOVRA.TST_LINHA, as the caller of the screen holds them.
struct Linhas
{
    Linhas()
    {
        query.setDatabaseName(QStringLiteral("Data_Base"));
        query.sql().setLines({QStringLiteral("SELECT CODIGO_LINHA, DESCRICAO, VALOR"),
                              QStringLiteral("  FROM KOVRA.TST_LINHA"), QStringLiteral(" ORDER BY CODIGO_LINHA")});
        update.insertSql().setLines({QStringLiteral("INSERT INTO KOVRA.TST_LINHA (CODIGO_LINHA, DESCRICAO, VALOR)"),
                                     QStringLiteral("VALUES (:CODIGO_LINHA, :DESCRICAO, :VALOR)")});
        update.modifySql().setLines({QStringLiteral("UPDATE KOVRA.TST_LINHA"),
                                     QStringLiteral("   SET DESCRICAO = :DESCRICAO, VALOR = :VALOR"),
                                     QStringLiteral(" WHERE CODIGO_LINHA = :OLD_CODIGO_LINHA")});
        update.deleteSql().setLines(
            {QStringLiteral("DELETE FROM KOVRA.TST_LINHA WHERE CODIGO_LINHA = :OLD_CODIGO_LINHA")});
        query.setCachedUpdates(true);
        query.setUpdateObject(&update);
        query.open();
    }

    // Moves to the line with that code.
    void go(int codigo) { QVERIFY(query.locate(QStringLiteral("CODIGO_LINHA"), codigo)); }

    Query query;
    UpdateSql update;
    DataSource source{&query};
};

// The screen: two data edits, a tool-bar button and a menu item the design
// leaves disabled, an enabled one of each, a plain grid the design makes
// read-only, an editable plain grid and a table view.
class TF_Linha : public TF_DetailGrid5
{
public:
    explicit TF_Linha(QObject *owner = nullptr) : TF_DetailGrid5(owner)
    {
        setObjectName(QStringLiteral("F_Linha"));
        setWindowTitle(QStringLiteral("Linha"));
        EditCodigo = new DBEdit(this);
        EditCodigo->setObjectName(QStringLiteral("EditCodigo"));
        EditDescricao = new DBEdit(this);
        EditDescricao->setObjectName(QStringLiteral("EditDescricao"));
        formLayout()->addWidget(EditCodigo);
        formLayout()->addWidget(EditDescricao);

        B_Extra = new SpeedButton(QStringLiteral("B_Extra"), QStringLiteral("&Extra"), QString(), this);
        B_Extra->setEnabled(false);
        ToolBar1->addControl(B_Extra);
        B_Outro = new SpeedButton(QStringLiteral("B_Outro"), QStringLiteral("&Outro"), QString(), this);
        ToolBar1->addControl(B_Outro);
        Extra1 = new QAction(QStringLiteral("E&xtra"), this);
        Extra1->setEnabled(false);
        PopupMenu1->addAction(Extra1);

        GridFixo = new DataGrid(this);
        GridFixo->setObjectName(QStringLiteral("GridFixo"));
        GridFixo->setReadOnly(true);
        GridEditavel = new DataGrid(this);
        GridEditavel->setObjectName(QStringLiteral("GridEditavel"));
        GridVisao = new DataGrid(this);
        GridVisao->setObjectName(QStringLiteral("GridVisao"));
        GridVisao->setKind(DataGrid::Kind::TableView);
        for (DataGrid *g : {GridFixo, GridEditavel, GridVisao})
            formLayout()->addWidget(g);
    }

    void bind(DataSource *source)
    {
        EditCodigo->setDataSource(source);
        EditCodigo->setDataField(QStringLiteral("CODIGO_LINHA"));
        EditDescricao->setDataSource(source);
        EditDescricao->setDataField(QStringLiteral("DESCRICAO"));
    }

    void FormCreate(QObject *Sender) override
    {
        TF_DetailGrid5::FormCreate(Sender);
        FirstTabField = EditCodigo;
    }

    void FormShow(QObject *Sender) override
    {
        TF_DetailGrid5::FormShow(Sender);
        ++shows;
    }

    // Enabled states of every button and menu item but the exit ones, and the
    // read-only flags of the grids, as one line per control.
    QStringList states() const
    {
        QStringList s;
        for (QAbstractButton *b : {static_cast<QAbstractButton *>(B_Novo), static_cast<QAbstractButton *>(B_Grava),
                                   static_cast<QAbstractButton *>(B_Extra), static_cast<QAbstractButton *>(B_Outro)})
            s << QStringLiteral("%1 %2").arg(b->objectName(), b->isEnabled() ? "on" : "off");
        for (QAction *a : {Novo1, Grava1, Extra1, Adiciona1, Modifica1, Exclui1})
            s << QStringLiteral("%1 %2").arg(a->text(), a->isEnabled() ? "on" : "off");
        for (DataGrid *g : {GridFixo, GridEditavel, GridVisao})
            s << QStringLiteral("%1 %2").arg(g->objectName(), g->isReadOnly() ? "ro" : "rw");
        return s;
    }

    DBEdit *EditCodigo;
    DBEdit *EditDescricao;
    SpeedButton *B_Extra;
    SpeedButton *B_Outro;
    QAction *Extra1;
    DataGrid *GridFixo;
    DataGrid *GridEditavel;
    DataGrid *GridVisao;
    int shows = 0;
};

// Replaces a line edit's text by typing, as the user would.
inline void typeInto(QLineEdit *control, const QString &text)
{
    control->setFocus();
    control->selectAll();
    QTest::keyClicks(control, text);
}
