#pragma once

#include "platform/db/FieldType.h"
#include "platform/ui/Form.h"

#include <QVariant>

#include <vector>

class DataSource;
class DBEdit;
class Query;
class QComboBox;
class QFrame;
class QLabel;
class QToolButton;
class SpeedButton;
class ToolBar;
class UpdateSql;

// Makes query the criteria table of the filter: rows held in memory only
// (CONECTOR, CAMPO, OPERADOR, VALOR1, VALOR2, blank-padded texts of 2, 30, 15,
// 40 and 40 characters) that can be added, changed and deleted and are never
// written. The query starts empty when opened.
void prepareCriteriaTable(Query &query, UpdateSql &update);

// The generic criteria filter of the list screens. The user composes
// conditions (field, operator, values, joined by E or OU) one row each;
// Filtro rewrites the list query's WHERE clause between its SQL markers, tries
// the result and reopens the list. Typed values are always bound parameters:
// they never become SQL text.
class TF_FiltroGlobal2 : public Form
{
    Q_OBJECT
public:
    explicit TF_FiltroGlobal2(QObject *owner = nullptr);
    ~TF_FiltroGlobal2() override;

    QFrame *Panel_ToolBar;
    ToolBar *ToolBar1;
    SpeedButton *B_OK;
    SpeedButton *B_Cancela;

    QFrame *Panel2;
    QLabel *Label1; // "Critério de Seleção"
    QLabel *Label2; // "Campo"
    QLabel *Label3; // "Operador"
    QLabel *Label4; // "Valor"
    // Insert ("nbInsert") and delete ("nbDelete", without confirmation) of criteria rows.
    QWidget *DBNavigator1;
    QToolButton *nbInsert;
    QToolButton *nbDelete;

    // The rows: the current one holds the controls below, the others show their values.
    QWidget *DBCtrlGrid1;
    QComboBox *DBComboBox3; // connector: "E", "OU"
    QComboBox *DBComboBox1; // field: the list query's fields
    QComboBox *DBComboBox2; // operator
    DBEdit *DBEdit1;        // first value
    DBEdit *DBEdit2;        // second value (ENTRE)

    Query *Q_Criterio;
    UpdateSql *Upd_Criterio;
    DataSource *DS_Criterio;
    Query *QryTeste;

    // The new filter was applied to the list query.
    bool OK = false;

    // The operator words, in the order of the operator box.
    static QStringList operadores();

    // Runs the dialog on the list query and, on OK, applies the criteria to it:
    // the lines from the last "/* Clausula WHERE */" on are replaced by the new
    // WHERE clause, the ORDER BY tail is kept behind it, the result is tried
    // and, when the database accepts it, MTable takes it and opens. A date
    // that is not dd/mm/yyyy or criteria the database refuses leave MTable as
    // it was (with a message). OK tells whether MTable was rewritten.
    void Filtro(Query &MTable);

    virtual void B_OK1Click(QObject *Sender);
    virtual void B_Cancela1Click(QObject *Sender);
    virtual void Q_CriterioAfterInsert(Query &DataSet);
    virtual void DBEdit1Click(QObject *Sender);
    virtual void DBEdit2Click(QObject *Sender);
    virtual void DBComboBox2Change(QObject *Sender);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct ParameterValue
    {
        QString name;
        FieldType type = FieldType::Unknown;
        QVariant value;
    };

    // The criteria as SQL lines and their bound values; false (after the date
    // message) when a date value is not a date.
    bool montaCriterios(const Query &MTable, QStringList &lines, std::vector<ParameterValue> &values);
    bool TestaCriterio(const QStringList &lines, bool withCriteria, const std::vector<ParameterValue> &values);
    QString campoAtual() const;
    QString operadorAtual() const;

    std::vector<ParameterValue> ParametersValues;
    QString CampoDefault;
};
