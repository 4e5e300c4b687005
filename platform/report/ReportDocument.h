#pragma once

#include "Report.h"

#include <QStringList>
#include <vector>

// A laid-out report: pages of drawing operations in millimetres from the
// paper's top-left corner, ready for any paint device (ReportRenderer).

struct DrawOp
{
    enum class Kind { Text, Line, Rectangle, Image, CheckBox };

    Kind kind = Kind::Text;
    QRectF rect;              // a line runs from the top-left to the bottom-right
    QString text;             // one line of text
    QFont font;
    QColor color = Qt::black; // text and strokes
    QColor fill;              // invalid: none
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    double penWidth = 0.2;
    QImage image;
    bool checked = false;
};

struct ReportPage
{
    std::vector<DrawOp> ops;

    // The texts of the page in drawing order.
    QStringList texts() const
    {
        QStringList all;
        for (const DrawOp &op : ops) {
            if (op.kind == DrawOp::Kind::Text)
                all << op.text;
        }
        return all;
    }
};

struct ReportDocument
{
    QString documentName;
    PageSetup page;
    std::vector<ReportPage> pages;

    int pageCount() const { return int(pages.size()); }
};
