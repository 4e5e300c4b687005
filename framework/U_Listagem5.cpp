/*
 * Builds a printable column listing from a grid at run time. The constructor reshapes the header,
 * footer and bands that the base report brings, in pixels converted to millimetres. CriaRelatorio
 * takes the grid's dataset first, then walks the columns and hands each usable one to addColumn,
 * which places a caption and a data field at the same position. The page may turn from portrait to
 * landscape on the way and does not turn back.
 */
#include "U_Listagem5.h"

#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"

#include <QHeaderView>

TF_Listagem5 *F_Listagem5 = nullptr;

namespace {

constexpr double FirstLeft = 1;   // pixels
constexpr double Gap = 10;        // pixels between two elements of a band
constexpr double LandscapeShift = 328; // pixels the footer's right part moves on a landscape page

bool isNumeric(FieldType type)
{
    return type == FieldType::Integer || type == FieldType::Float;
}

// A grid-library view counts texts and dates as numbers too.
bool isViewNumeric(FieldType type)
{
    return isNumeric(type) || type == FieldType::String || type == FieldType::Date || type == FieldType::DateTime;
}

} // namespace

TF_Listagem5::TF_Listagem5(QObject *owner) : TF_Relatorio_Default5(owner)
{
    setObjectName(QStringLiteral("F_Listagem5"));
    const auto px = &pixelsToMillimetres;

    ReportBand &header = Relatorio.pageHeader;
    header.height = px(66);
    ReportElement &logo = header.elements[size_t(m_logo)];
    logo.rect.setHeight(px(61));
    ReportElement &title = header.elements[size_t(m_title)];
    title.rect.moveTop(px(40));
    // Hidden rather than removed: elements are reached by index, and a removal would shift the
    // others.
    header.elements[size_t(m_headerLine)].visible = false;

    ReportBand &footer = Relatorio.pageFooter;
    footer.elements[size_t(m_footerLine)].visible = false;
    // addColumn stretches this line through elements.back(), so it has to stay the last element of
    // the footer.
    footer.addLine(QPointF(0, 0), QPointF(Relatorio.page.contentWidth(), 0), 0.3);

    Relatorio.columnHeader.height = px(20);
    Relatorio.columnHeader.background = QColor(192, 192, 192);
    Relatorio.detail.height = px(17);
    Relatorio.detail.background = Qt::white;
}

TF_Listagem5::~TF_Listagem5() = default;

void TF_Listagem5::addColumn(const QString &caption, const QString &field, int widthPixels,
                             Qt::Alignment alignment)
{
    const auto px = &pixelsToMillimetres;
    ReportBand &captions = Relatorio.columnHeader;
    ReportBand &detail = Relatorio.detail;

    double left = FirstLeft;
    if (!captions.elements.empty()) {
        // The new column starts after the rightmost caption. A first column 100 wide covers 1 to
        // 101, so the second starts at 111.
        double right = 0;
        for (const ReportElement &e : captions.elements)
            right = std::max(right, millimetresToPixels(e.rect.right()));
        left = right + Gap;
    }
    const double width = widthPixels;
    const Qt::Alignment align = alignment | Qt::AlignVCenter;
    captions.addText(QRectF(px(left), 0, px(width), px(20)), caption, align).withBold();
    ReportElement &data = detail.addField(QRectF(px(left), 0, px(width), px(17)), field, QString(), align);
    // Needs DataSet to be set already; a field it does not know gets an empty mask.
    data.mask = DataSet && DataSet->findField(field) ? DataSet->findField(field)->displayFormat() : QString();

    // Asked again after the turn to landscape, because contentWidth() then gives another value.
    // The 1e-6 in the tests lets a column end exactly on the edge despite rounding.
    auto bandWidth = [this] { return millimetresToPixels(Relatorio.page.contentWidth()); };
    if (left + width > bandWidth() + 1e-6 && Relatorio.page.orientation == QPageLayout::Portrait) {
        const double portrait = Relatorio.page.contentWidth();
        Relatorio.page.orientation = QPageLayout::Landscape;
        const double wider = Relatorio.page.contentWidth() - portrait;
        for (int index : m_footerRight)
            Relatorio.pageFooter.elements[size_t(index)].rect.translate(px(LandscapeShift), 0);
        // The title keeps to the right edge, and the footer's line spans the page.
        Relatorio.pageHeader.elements[size_t(m_title)].rect.setRight(
            Relatorio.pageHeader.elements[size_t(m_title)].rect.right() + wider);
        Relatorio.pageFooter.elements.back().rect.setRight(Relatorio.page.contentWidth());
    }
    // Caption and field leave together, which keeps both bands in step. The page stays landscape,
    // and the next column starts from the last one kept.
    if (left + width > bandWidth() + 1e-6) {
        captions.elements.pop_back();
        detail.elements.pop_back();
    }
}

void TF_Listagem5::CriaRelatorio(DataGrid *Grid)
{
    DataSet = Grid ? Grid->dataSet() : nullptr;
    if (!DataSet)
        return;
    const DataGrid::Kind kind = Grid->kind();
    for (int c = 0; c < Grid->columnCount(); ++c) {
        if (kind == DataGrid::Kind::BandedView && !Grid->isColumnShown(c))
            continue;
        const Field *field = Grid->columnField(c);
        if (!field)
            continue;
        // A text column goes left for a plain grid and right for the other kinds.
        const bool right = kind == DataGrid::Kind::Plain ? isNumeric(field->dataType())
                                                          : isViewNumeric(field->dataType());
        int width = 0;
        if (const DataGridColumn *column = Grid->column(c))
            width = column->width();
        else
            width = Grid->horizontalHeader()->sectionSize(c);
        // A hidden header section reports size 0 and so prints at the default width.
        if (width <= 0)
            width = Grid->horizontalHeader()->defaultSectionSize();
        addColumn(Grid->columnCaption(c), field->name(), width, right ? Qt::AlignRight : Qt::AlignLeft);
    }
}
