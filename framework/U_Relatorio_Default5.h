#pragma once

#include "platform/report/Report.h"
#include "platform/report/ReportDocument.h"

#include <QImage>
#include <QObject>
#include <QPointer>

class Query;

// Screen pixels (96 per inch), in which the report designs state their sizes,
// of a length in millimetres (pixelsToMillimetres is the way back).
double millimetresToPixels(double millimetres);

// The page frame of the listing reports: A4 portrait with 10 mm margins, the
// company logo and the title in the page header of every page, and in the
// footer of every page " KOVRA - Sistemas Corporativos", the date and time of
// printing and the page number. An empty report still prints its page.
//
// Relatorio is the design: descendants add their bands to it. Prepare lays it
// out over the records of DataSet; Preview shows it in the report engine's
// preview.
class TF_Relatorio_Default5 : public QObject
{
    Q_OBJECT
public:
    explicit TF_Relatorio_Default5(QObject *owner = nullptr);
    ~TF_Relatorio_Default5() override;

    // The picture of the page header's logo. Tag 1 once the logo was fetched.
    struct ReportPicture
    {
        bool Enabled = true;
        int Tag = 0;
        QImage Picture;
    };

    // The report's design. The page header's elements QRImage1 (the logo),
    // QRLabel1 (the title) and QRShape2 (the line under them) and the footer's
    // elements are at the indexes below.
    Report Relatorio;
    // The preview's caption.
    QString ReportTitle;
    // The title label's text.
    QString QRLabel1;
    ReportPicture QRImage1;
    // The report's dataset; none prints the frame alone.
    QPointer<Query> DataSet;

    // Both fetch the logo (CarregaLogotipo).
    void QuickRepBeforePrint();
    void QRBand2BeforePrint();
    // The first time only (while QRImage1 is enabled and its tag is 0): the
    // company logo becomes QRImage1's picture. Any failure leaves it empty, silently.
    void CarregaLogotipo();

    // Lays the report out over DataSet's records. Errors of the layout propagate.
    ReportDocument Prepare();
    // The preview, maximised, the whole page in view, saving to PDF offered.
    void Preview();

protected:
    // Indexes of the frame's elements in Relatorio's page header and footer.
    int m_logo = -1;
    int m_title = -1;
    int m_headerLine = -1;
    int m_footerLine = -1;
    // QRLabel5 ("Emissão:"), QRSysData1, QRLabel6 ("Página:"), QRSysData2.
    int m_footerRight[4] = {-1, -1, -1, -1};
};

extern TF_Relatorio_Default5 *F_Relatorio_Default5;
