#pragma once

#include "platform/core/Aggregate.h"
#include "platform/core/Format.h"
#include "platform/db/DatasetModel.h"

#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

class Field;

// The item model of a data grid: the dataset model's rows (records, kept in
// step with the cursor) with the grid's columns. It answers everything a view
// reads without asking the view: columns, display text by mask, values,
// alignment, captions, which cells are edited in place, and the footers'
// summaries.
//
// Columns: a model without declared columns shows the dataset's visible
// fields, as the dataset model does; with declared columns it shows exactly
// them, also while the dataset is closed or lacks a field (that column stays
// empty).
class DataGridModel : public DatasetModel
{
    Q_OBJECT
public:
    // How a declared column shows its field.
    struct Column
    {
        QString fieldName;
        // The header text; empty: the field's display label, else the field name.
        QString caption;
        // The column has no header text at all (an empty caption is not filled in).
        bool captionHidden = false;
        // Number or date mask of the shown text; empty: the field's display format.
        QString displayMask;
        // Empty: check boxes centred, numbers to the right, everything else to the left.
        Qt::Alignment alignment;
        bool readOnly = false;
        // Shown as a check box: centred, and toggled by the view rather than edited as text.
        bool checkBox = false;
    };

    explicit DataGridModel(DataSource *source = nullptr, QObject *parent = nullptr);
    ~DataGridModel() override;

    // --- declared columns ---
    // 0 while the model shows the dataset's visible fields.
    int declaredColumnCount() const { return int(m_declared.size()); }
    const std::vector<Column> &declaredColumns() const { return m_declared; }
    // The declared column at index (in range).
    const Column &declaredColumn(int index) const { return m_declared.at(size_t(index)); }
    void setDeclaredColumns(std::vector<Column> columns);
    void appendColumn(const Column &column);
    void setColumn(int index, const Column &column);

    // A read-only model edits nothing in place.
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly);

    // --- what a column shows ---
    // The field of column; nullptr when the dataset has none of that name.
    Field *fieldAt(int column) const override;
    QString fieldName(int column) const;
    QString caption(int column) const;
    // The column's mask, else its field's display format.
    QString displayMask(int column) const;
    Qt::Alignment alignment(int column) const;
    // The value of column (or of the field named fieldName) in row; null out of range.
    QVariant value(int row, int column) const;
    QVariant value(int row, const QString &fieldName) const;
    // The value of column in row by the column's mask, else by the field's display format.
    QString displayText(int row, int column) const;
    // The same for field, which is fieldAt(column) (nullptr: "").
    QString displayText(int row, int column, const Field *field) const;

    // --- summaries over every record ---
    // The summary of the field named fieldName as AggregateAccumulator gives
    // it (a Count needs no field). Kept until the records change.
    QVariant aggregate(const QString &fieldName, Aggregate kind) const;
    // That summary as a footer shows it: by mask (a count without a mask as
    // a whole number; a date by the field's format when there is no mask);
    // "" when the summary is null.
    QString aggregateText(const QString &fieldName, Aggregate kind, const QString &mask) const;

    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    // DisplayRole: displayText; EditRole: value; TextAlignmentRole: alignment.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    struct Binding
    {
        int index = -1;
        QString name;
    };
    struct Summary
    {
        QString fieldName;
        Aggregate kind;
        QVariant value;
        std::optional<Decimal> exact; // sums and averages, every digit
        // The footer's text, for the mask and regional settings it was
        // written with: a footer asks for it at each fit of its column and
        // at each paint.
        mutable std::optional<QString> text;
        mutable QString textMask;
        mutable FormatSettings textSettings;
    };
    QString summaryText(const Summary &summary, const QString &fieldName, Aggregate kind, const QString &mask) const;
    const Summary &summary(const QString &fieldName, Aggregate kind) const;

    void reset();
    void forgetSummaries() { m_summaries.clear(); }

    std::vector<Column> m_declared;
    bool m_readOnly = false;
    mutable std::vector<Binding> m_bindings;
    mutable std::vector<Summary> m_summaries;
};
