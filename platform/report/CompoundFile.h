#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

// Writes a compound document (the structured-storage container of the legacy
// Office formats, version 3: 512-byte sectors) that holds one stream under the
// root storage. A stream shorter than the 4,096-byte mini-stream cut-off is
// padded with zeros to that size, so it always lives in regular sectors.
// Returns false when the device refuses a write.
bool writeCompoundFile(QIODevice &device, const QString &streamName, const QByteArray &stream);
