#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QWidget>

// The colour a control is mostly drawn in: its background or panel.
inline QColor mostOftenDrawn(QWidget &w)
{
    const QImage image = w.grab().toImage();
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > counts.value(most))
            most = it.key();
    return QColor(most);
}
