/*
 * Writes the container front to back without seeking: header, padded stream, one directory sector,
 * allocation table and, for large streams, the index sectors of that table. The counts and
 * positions are therefore worked out before the first write. Sector numbers start after the
 * header, so the stream begins at sector 0. A refused write ends the call at once and leaves on
 * the device what was already written.
 */
#include "CompoundFile.h"

#include <QIODevice>
#include <QtEndian>
#include <vector>

namespace {

constexpr int sectorSize = 512;
constexpr int entriesPerSector = sectorSize / 4;
constexpr int headerDifatEntries = 109;
constexpr int miniStreamCutoff = 4096;
constexpr quint32 freeSector = 0xFFFFFFFF;
constexpr quint32 endOfChain = 0xFFFFFFFE;
constexpr quint32 fatSector = 0xFFFFFFFD;
constexpr quint32 difatSector = 0xFFFFFFFC;
constexpr quint32 noStream = 0xFFFFFFFF;

void put16(char *p, quint16 v) { qToLittleEndian(v, p); }
void put32(char *p, quint32 v) { qToLittleEndian(v, p); }

// Fills one 128-byte directory entry; four make a sector. The name field has 64 bytes, so 31
// UTF-16 units fit beside the terminator and longer names are cut. The stored length is in bytes
// and includes the terminator: "Root Entry" gives (10 + 1) * 2 = 22.
void putEntry(char *p, const QString &name, quint8 type, quint32 child, quint32 start, quint32 size)
{
    std::fill(p, p + 128, '\0');
    const int chars = std::min<int>(name.size(), 31);
    for (int i = 0; i < chars; ++i)
        put16(p + 2 * i, name.at(i).unicode());
    put16(p + 64, quint16(name.isEmpty() ? 0 : (chars + 1) * 2));
    p[66] = char(type);
    p[67] = type == 0 ? 0 : 1; // black: the tree has a single node per level
    put32(p + 68, noStream);
    put32(p + 72, noStream);
    put32(p + 76, child);
    put32(p + 116, start);
    put32(p + 120, size);
}

} // namespace

bool writeCompoundFile(QIODevice &device, const QString &streamName, const QByteArray &stream)
{
    // The directory records this size, not the caller's: 1000 bytes become 4096 in 8 sectors,
    // while 5000 bytes stay 5000 and are padded to fill 10 sectors.
    const qint64 streamSize = std::max<qint64>(stream.size(), miniStreamCutoff);
    const quint32 streamSectors = quint32((streamSize + sectorSize - 1) / sectorSize);
    const quint32 directoryStart = streamSectors;

    // The allocation table also maps its own sectors and those of its index.
    quint32 fatCount = 1;
    quint32 difatCount = 0;
    // Each table sector needs an entry of its own, so the counts are recomputed until they settle.
    // With 127 stream sectors the first pass totals 129 entries and asks for 2 table sectors; the
    // second totals 130, still 2, and the loop ends.
    for (;;) {
        const quint32 total = streamSectors + 1 + fatCount + difatCount;
        const quint32 fat = (total + entriesPerSector - 1) / entriesPerSector;
        const quint32 difat = fat > headerDifatEntries
                                  ? (fat - headerDifatEntries + entriesPerSector - 2) / (entriesPerSector - 1)
                                  : 0;
        if (fat == fatCount && difat == difatCount)
            break;
        fatCount = fat;
        difatCount = difat;
    }
    const quint32 fatStart = directoryStart + 1;
    const quint32 difatStart = fatStart + fatCount;

    char header[sectorSize] = {};
    static const unsigned char signature[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::copy(signature, signature + 8, header);
    put16(header + 24, 0x003E);
    put16(header + 26, 0x0003);
    put16(header + 28, 0xFFFE);
    put16(header + 30, 9);
    put16(header + 32, 6);
    put32(header + 44, fatCount);
    put32(header + 48, directoryStart);
    put32(header + 56, miniStreamCutoff);
    put32(header + 60, endOfChain);
    put32(header + 68, difatCount ? difatStart : endOfChain);
    put32(header + 72, difatCount);
    for (quint32 i = 0; i < headerDifatEntries; ++i)
        put32(header + 76 + 4 * i, i < fatCount ? fatStart + i : freeSector);
    if (device.write(header, sectorSize) != sectorSize)
        return false;

    if (device.write(stream) != stream.size())
        return false;
    const QByteArray padding(qsizetype(streamSectors) * sectorSize - stream.size(), '\0');
    if (device.write(padding) != padding.size())
        return false;

    char directory[sectorSize];
    // The root's child, 1, is the index of the stream's entry just below. Its start is endOfChain
    // because no mini stream is written.
    putEntry(directory, QStringLiteral("Root Entry"), 5, 1, endOfChain, 0);
    putEntry(directory + 128, streamName, 2, noStream, 0, quint32(streamSize));
    putEntry(directory + 256, QString(), 0, noStream, 0, 0);
    putEntry(directory + 384, QString(), 0, noStream, 0, 0);
    if (device.write(directory, sectorSize) != sectorSize)
        return false;

    std::vector<char> fat(size_t(fatCount) * sectorSize);
    char *p = fat.data();
    quint32 index = 0;
    auto next = [&](quint32 value) { put32(p + 4 * index++, value); };
    // Entry n names the sector that follows sector n, so entries must be appended in the order the
    // sectors are written.
    for (quint32 i = 0; i + 1 < streamSectors; ++i)
        next(i + 1);
    next(endOfChain);
    next(endOfChain); // the directory
    for (quint32 i = 0; i < fatCount; ++i)
        next(fatSector);
    for (quint32 i = 0; i < difatCount; ++i)
        next(difatSector);
    while (index < fatCount * entriesPerSector)
        next(freeSector);
    if (device.write(fat.data(), qint64(fat.size())) != qint64(fat.size()))
        return false;

    // The header already lists the first 109 table sectors. An index sector lists up to 127 more
    // and keeps its last slot for the number of the next index sector.
    quint32 fatIndex = headerDifatEntries;
    for (quint32 d = 0; d < difatCount; ++d) {
        char sector[sectorSize];
        for (int i = 0; i < entriesPerSector - 1; ++i, ++fatIndex)
            put32(sector + 4 * i, fatIndex < fatCount ? fatStart + fatIndex : freeSector);
        put32(sector + sectorSize - 4, d + 1 < difatCount ? difatStart + d + 1 : endOfChain);
        if (device.write(sector, sectorSize) != sectorSize)
            return false;
    }
    return true;
}
