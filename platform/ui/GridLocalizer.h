#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// The grid's built-in texts ("no data", the sort and grouping menus, the
// footer summary menu, the filter bar...) in the installation's wording. The
// grid asks text(id, fallback) for every such text; fallback is its own
// wording, used whenever the localizer is inactive or the file has no
// translation for the id.
//
// Translation file ("traducaodevexpress.ini" beside the host executable): an
// INI text, UTF-8 (a file that is not valid UTF-8 is read as Latin-1, the
// encoding such files were written in). Each section is one language, in the
// order of the file, counted from 0; the section name is the language's name
// and is not interpreted. Each line of a section is "id=translation":
//
//   [English]
//   cxSGridNoDataInfoText=<No data to display>
//   [Português (Brasil)]
//   cxSGridNoDataInfoText="<Nenhum dado para exibir>"
//   cxSGridSortColumnAsc=Ordenar crescente
//
// Ids are matched exactly (case-sensitive). A value enclosed in double quotes
// loses them (so it may start or end with blanks); otherwise it is trimmed.
// "\n" in a value stands for a line break. Blank lines and lines starting with
// ';' or '#' are ignored; lines before the first section are ignored.
//
// The ids the grid uses are the constants of GridText below; an id is a plain
// string, so a translation file may carry ids that no grid asks for.
class GridLocalizer
{
public:
    static GridLocalizer &instance();

    // Reads the file and takes the section at languageIndex (0-based) as the
    // translations. Returns false, keeping the previous translations, when the
    // file cannot be read. A file without that section loads no translation.
    bool loadFile(const QString &path, int languageIndex);
    void setActive(bool active) { m_active = active; }
    bool isActive() const { return m_active; }
    // The translation of id when active and present, else fallback.
    QString text(const QString &id, const QString &fallback) const;
    // Forgets the translations and deactivates.
    void clear();

    // The language (section) names of the last file read, in file order.
    const QStringList &languages() const { return m_languages; }

private:
    GridLocalizer() = default;

    QHash<QString, QString> m_texts;
    QStringList m_languages;
    bool m_active = false;
};

// Ids of the grid's built-in texts.
namespace GridText {
inline constexpr char NoDataInfoText[] = "cxSGridNoDataInfoText";         // empty grid
inline constexpr char GroupByBoxCaption[] = "cxSGridGroupByBoxCaption";   // grouping panel hint
inline constexpr char SortColumnAsc[] = "cxSGridSortColumnAsc";           // header menu
inline constexpr char SortColumnDesc[] = "cxSGridSortColumnDesc";
inline constexpr char ClearSorting[] = "cxSGridClearSorting";
inline constexpr char GroupByThisField[] = "cxSGridGroupByThisField";
inline constexpr char RemoveThisGroupItem[] = "cxSGridRemoveThisGroupItem";
inline constexpr char GroupByBox[] = "cxSGridGroupByBox";
inline constexpr char AlignmentSubMenu[] = "cxSGridAlignmentSubMenu";
inline constexpr char AlignLeft[] = "cxSGridAlignLeft";
inline constexpr char AlignRight[] = "cxSGridAlignRight";
inline constexpr char AlignCenter[] = "cxSGridAlignCenter";
inline constexpr char RemoveColumn[] = "cxSGridRemoveColumn";
inline constexpr char FieldChooser[] = "cxSGridFieldChooser";
inline constexpr char BestFit[] = "cxSGridBestFit";
inline constexpr char BestFitAllColumns[] = "cxSGridBestFitAllColumns";
inline constexpr char ShowFooter[] = "cxSGridShowFooter";
inline constexpr char ShowGroupFooter[] = "cxSGridShowGroupFooter";
inline constexpr char SummaryNone[] = "cxSGridNoneMenuItem";              // footer summary menu
inline constexpr char SummarySum[] = "cxSGridSumMenuItem";
inline constexpr char SummaryMin[] = "cxSGridMinMenuItem";
inline constexpr char SummaryMax[] = "cxSGridMaxMenuItem";
inline constexpr char SummaryCount[] = "cxSGridCountMenuItem";
inline constexpr char SummaryAverage[] = "cxSGridAvgMenuItem";
inline constexpr char FilterIsEmpty[] = "cxSGridFilterIsEmpty";           // filter bar
inline constexpr char FilterCustomizeButton[] = "cxSGridFilterCustomizeButtonCaption";
inline constexpr char FilterAll[] = "cxSGridFilterAll";
inline constexpr char FilterCustom[] = "cxSGridFilterCustom";
inline constexpr char FilterBlanks[] = "cxSGridFilterBlanks";
inline constexpr char FilterNonBlanks[] = "cxSGridFilterNonBlanks";
inline constexpr char ExpandAll[] = "cxSGridExpandAll";
inline constexpr char CollapseAll[] = "cxSGridCollapseAll";
} // namespace GridText
