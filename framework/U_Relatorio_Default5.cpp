/*
 * Builds the page frame once in the constructor and turns it into a document on request. Relatorio
 * serves as a template: Prepare copies it, fills in the current title and logo and lays the copy
 * out over DataSet, which DataSetRows presents as rows. Preview then sets the caption and shows
 * the result. Frame elements are found again by the indexes recorded while they were added.
 */
#include "U_Relatorio_Default5.h"

#include "FuncoesBanco.h"

#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/PreviewDialog.h"
#include "platform/report/ReportDataSource.h"
#include "platform/report/ReportLayout.h"

TF_Relatorio_Default5 *F_Relatorio_Default5 = nullptr;

namespace {

// The records of a dataset as report rows, read where they are.
class DataSetRows final : public ReportDataSource
{
public:
    // The query is borrowed, so it must outlive this object.
    explicit DataSetRows(const Query *query) : m_query(query) {}

    // A null or closed query counts as no rows. fieldName and value do not test the pointer, so
    // callers must stay within the two counts.
    int rowCount() const override { return m_query && m_query->isActive() ? m_query->recordCount() : 0; }
    int fieldCount() const override { return m_query ? m_query->fieldCount() : 0; }
    QString fieldName(int field) const override { return m_query->field(field).name(); }
    QVariant value(int row, int field) const override { return m_query->valueAt(row, field); }

private:
    const Query *m_query;
};

QFont pointFont(double points, bool bold = false)
{
    QFont font = ReportElement::defaultFont();
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

} // namespace

double millimetresToPixels(double millimetres)
{
    // An inch is 96 pixels or 25.4 mm, so 10 mm gives about 37.8 pixels.
    return millimetres * 96.0 / 25.4;
}

TF_Relatorio_Default5::TF_Relatorio_Default5(QObject *owner) : QObject(owner)
{
    setObjectName(QStringLiteral("F_Relatorio_Default5"));
    ReportTitle = QStringLiteral("Visualização");
    QRLabel1 = QStringLiteral("Título do Relatório");

    Relatorio.page = PageSetup();
    Relatorio.pageHeaderOnFirstPage = true;
    Relatorio.pageFooterOnLastPage = true;
    Relatorio.printWhenEmpty = true;

    const double width = Relatorio.page.contentWidth();
    // The sizes below are in pixels while the report works in millimetres: the header's px(56) is
    // 56 * 25.4 / 96, about 14.8 mm.
    const auto px = &pixelsToMillimetres;

    ReportBand &header = Relatorio.pageHeader;
    header.height = px(56);
    // The image has no source until Prepare supplies one. Without the aspect ratio kept, the logo
    // is stretched to fill the box.
    header.addImage(QRectF(0, 0, px(145), px(47)), nullptr).keepAspectRatio = false;
    // The fixed indexes 0, 1 and 2 hold because these are the header's first three elements; one
    // inserted ahead of them would shift them.
    m_logo = 0;
    header.addText(QRectF(px(150), 0, width - px(150), px(24)), QRLabel1, Qt::AlignRight | Qt::AlignVCenter)
        .withFont(pointFont(14));
    m_title = 1;
    header.addLine(QPointF(0, px(50)), QPointF(width, px(50)), 0.3);
    m_headerLine = 2;

    ReportBand &footer = Relatorio.pageFooter;
    footer.height = px(33);
    const QFont footerFont = pointFont(10);
    footer.addLine(QPointF(0, px(2)), QPointF(width, px(2)), 0.3);
    m_footerLine = 0;
    const double top = px(8);
    const double h = px(18);
    footer.addText(QRectF(0, top, px(250), h), QStringLiteral(" KOVRA - Sistemas Corporativos")).withFont(footerFont);
    footer.addText(QRectF(px(380), top, px(60), h), QStringLiteral("Emissão:")).withFont(footerFont);
    // The last position is the element just added: the line is 0 and the company text 1, so this
    // is 2, and the next three are 3, 4 and 5.
    m_footerRight[0] = int(footer.elements.size()) - 1;
    ReportElement &when = footer.addSystem(QRectF(px(442), top, px(140), h), SystemValue::PrintDateTime);
    when.mask = QStringLiteral("dd/mm/yyyy hh:nn:ss");
    when.font = footerFont;
    m_footerRight[1] = int(footer.elements.size()) - 1;
    footer.addText(QRectF(px(596), top, px(52), h), QStringLiteral("Página:")).withFont(footerFont);
    m_footerRight[2] = int(footer.elements.size()) - 1;
    footer.addSystem(QRectF(width - px(68), top, px(68), h), SystemValue::PageNumber, QStringLiteral("%1"),
                     Qt::AlignRight | Qt::AlignVCenter)
        .withFont(footerFont);
    m_footerRight[3] = int(footer.elements.size()) - 1;
}

TF_Relatorio_Default5::~TF_Relatorio_Default5() = default;

void TF_Relatorio_Default5::QuickRepBeforePrint()
{
    CarregaLogotipo();
}

void TF_Relatorio_Default5::QRBand2BeforePrint()
{
    CarregaLogotipo();
}

void TF_Relatorio_Default5::CarregaLogotipo()
{
    if (!QRImage1.Enabled || QRImage1.Tag != 0)
        return;
    // Set before the fetch, so that a failed fetch is not tried again at every call.
    QRImage1.Tag = 1;
    try {
        QRImage1.Picture = LogotipoEmpresa();
    } catch (...) {
        // A report prints without its logo rather than not at all.
        QRImage1.Picture = QImage();
    }
}

ReportDocument TF_Relatorio_Default5::Prepare()
{
    QuickRepBeforePrint();
    // Changes go to a copy, so Prepare can run again with another title or dataset.
    Report report = Relatorio;
    report.documentName = QRLabel1;
    ReportBand &header = report.pageHeader;
    // A negative index means that the frame has no such element, and the step is skipped.
    if (m_title >= 0)
        header.elements[size_t(m_title)].text = QRLabel1;
    if (m_logo >= 0) {
        ReportElement &logo = header.elements[size_t(m_logo)];
        logo.visible = QRImage1.Enabled;
        // The function captures this, so this object must stay alive for as long as the image may
        // call it.
        logo.image = std::make_shared<ReportImage>([this] {
            QRBand2BeforePrint();
            return QRImage1.Picture;
        });
    }
    // Without a DataSet the layout gets no source at all; a closed one still gives a source, with
    // zero rows.
    const DataSetRows rows(DataSet);
    return layoutReport(report, DataSet ? &rows : nullptr);
}

void TF_Relatorio_Default5::Preview()
{
    ReportDocument document = Prepare();
    // Prepare named the document after the title label; the preview takes ReportTitle instead.
    document.documentName = ReportTitle;
    PreviewDialog::preview(std::move(document), nullptr, ReportViewer::ZoomMode::WholePage, true);
}
