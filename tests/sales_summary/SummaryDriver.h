#pragma once

#include "sales_summary/U_ResumoVendasLinhaProduto.h"

#include "framework/NumEdit.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Form.h"
#include "platform/ui/RadioGroup.h"
#include "platform/ui/SpeedButton.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <cmath>

// Drives the summary screen as a user does: fills the filters and presses
// "&Localizar"; reads the figures of its result.

// One line of the summary's result, as the tables of cases write it.
struct LineFigures
{
    int line = 0; // SEQUENCIAL_LINHA
    double quantity = 0;
    double weight = 0;
    double value = 0;      // R$ Venda
    double tableValue = 0; // R$ Tabela

    bool operator==(const LineFigures &o) const
    {
        auto same = [](double a, double b) { return std::fabs(a - b) < 0.005; };
        return line == o.line && same(quantity, o.quantity) && same(weight, o.weight) && same(value, o.value)
               && same(tableValue, o.tableValue);
    }
};
using Lines = QList<LineFigures>;
Q_DECLARE_METATYPE(LineFigures)

inline char *toString(const LineFigures &f)
{
    return QTest::toString(QStringLiteral("{line %1: %2, %3 kg, %4, %5}")
                               .arg(f.line)
                               .arg(f.quantity)
                               .arg(f.weight, 0, 'f', 3)
                               .arg(f.value, 0, 'f', 2)
                               .arg(f.tableValue, 0, 'f', 2));
}

// The filters of one search, as a user sets them.
struct Filters
{
    QString companies;           // the company memo
    QString salesGroups;         // the sales-group memo
    QDate from{2025, 7, 1};
    QDate to{2025, 7, 31};
    double region = 0;
    double team = 0;
    double agent = 0;
    double client = 0;
    bool network = false;
    bool agreement = false;
    bool withoutReturns = false;
    int categoryBox = 0; // 0 none, 1 "Considerar", 2 "Desconsiderar"
    QString categories;
    int lineBox = 0;
    QString lines;
    int operation = 0; // 0 "Somente Vendas", 1 "Vendas e Transferência", 2 "Todas Categorias"
};
Q_DECLARE_METATYPE(Filters)

// A summary created into the global and shown, as the host shows it.
inline FormPtr<TF_ResumoVendasLinhaProduto> openSummary()
{
    FormPtr<TF_ResumoVendasLinhaProduto> form(createForm(nullptr, F_ResumoVendasLinhaProduto));
    form->show();
    QCoreApplication::processEvents();
    return form;
}

// Fills the screen's filters; code fields run their exit checks, as leaving them does.
inline void setFilters(TF_ResumoVendasLinhaProduto &f, const Filters &s)
{
    f.dbeEmpresa->setPlainText(s.companies);
    f.dbeGrupoVenda->setPlainText(s.salesGroups);
    f.AdrockDateTimeEdit1->setDate(s.from);
    f.AdrockDateTimeEdit2->setDate(s.to);
    f.NumEdit1->setValue(s.region);
    f.NumEdit1Exit(f.NumEdit1);
    f.NumEdit6->setValue(s.team);
    f.NumEdit6Exit(f.NumEdit6);
    f.NumEdit2->setValue(s.agent);
    f.NumEdit2Exit(f.NumEdit2);
    f.NumEdit3->setValue(s.client);
    f.NumEdit3Exit(f.NumEdit3);
    f.CheckBox5->setChecked(s.network);
    f.cbxDescontarAcordo->setChecked(s.agreement);
    f.cbxDesconsiderarDevolucoes->setChecked(s.withoutReturns);
    f.cxRadioGroup1->setItemIndex(s.operation);
    (s.categoryBox == 2 ? f.CheckBox4 : f.CheckBox1)->setChecked(s.categoryBox != 0);
    if (s.categoryBox == 0) {
        f.CheckBox1->setChecked(false);
        f.CheckBox4->setChecked(false);
    }
    f.Edit3->setText(s.categories);
    (s.lineBox == 2 ? f.CheckBox3 : f.CheckBox2)->setChecked(s.lineBox != 0);
    if (s.lineBox == 0) {
        f.CheckBox2->setChecked(false);
        f.CheckBox3->setChecked(false);
    }
    f.Edit2->setText(s.lines);
}

// Fills the filters and presses "&Localizar".
inline void search(TF_ResumoVendasLinhaProduto &f, const Filters &s)
{
    setFilters(f, s);
    f.B_Localiza->click();
}

// The result's lines in the grid's order.
inline Lines resultLines(const Query &q)
{
    Lines lines;
    if (!q.isActive())
        return lines;
    const int seq = q.fieldByName(QStringLiteral("SEQUENCIAL_LINHA")).index();
    const int quantity = q.fieldByName(QStringLiteral("QUANTIDADE")).index();
    const int weight = q.fieldByName(QStringLiteral("PESO")).index();
    const int value = q.fieldByName(QStringLiteral("VALOR")).index();
    const int table = q.fieldByName(QStringLiteral("VALORVENDA")).index();
    for (int row = 0; row < q.recordCount(); ++row)
        lines << LineFigures{q.valueAt(row, seq).toInt(), q.valueAt(row, quantity).toDouble(),
                             q.valueAt(row, weight).toDouble(), q.valueAt(row, value).toDouble(),
                             q.valueAt(row, table).toDouble()};
    return lines;
}

// The sum of a column over the result's rows.
inline double columnSum(const Query &q, const QString &field)
{
    double sum = 0;
    const int index = q.fieldByName(field).index();
    for (int row = 0; row < q.recordCount(); ++row)
        sum += q.valueAt(row, index).toDouble();
    return sum;
}
