/*
 * Reads a zip archive whole into memory and returns its entries as a map from name to uncompressed
 * bytes. It finds the end record from the back of the file, then walks the central directory,
 * using each entry's local header only to locate its data.
 */
#pragma once
#include <QByteArray>
#include <QFile>
#include <QMap>
#include <QString>
#include <QtEndian>
#include <zlib.h>

namespace telvo::test {

// The parts of a .xlsx file (a zip archive) by name, read with the archive's
// central directory and inflated with zlib: enough to check what a workbook holds.
inline QMap<QString, QByteArray> xlsxParts(const QString& path) {
    QMap<QString, QByteArray> parts;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return parts;
    const QByteArray zip = f.readAll();
    auto u16 = [&](qsizetype at) { return qFromLittleEndian<quint16>(zip.constData() + at); };
    auto u32 = [&](qsizetype at) { return qFromLittleEndian<quint32>(zip.constData() + at); };
    // The end record takes 22 bytes plus an optional comment, so the search starts 22 bytes before
    // the end and moves back. A shorter file gives a negative start and so an empty map.
    qsizetype end = zip.size() - 22;
    while (end >= 0 && u32(end) != 0x06054b50)
        --end;
    if (end < 0)
        return parts;
    const int entries = u16(end + 10);
    qsizetype at = u32(end + 16);
    for (int i = 0; i < entries && u32(at) == 0x02014b50; ++i) {
        const int method = u16(at + 10);
        const quint32 packed = u32(at + 20), size = u32(at + 24);
        const int nameLen = u16(at + 28), extraLen = u16(at + 30), commentLen = u16(at + 32);
        const quint32 local = u32(at + 42);
        const QString name = QString::fromUtf8(zip.constData() + at + 46, nameLen);
        // The local header's own lengths count here, as its extra field may differ in length from
        // the central one.
        const qsizetype data = local + 30 + u16(local + 26) + u16(local + 28);
        QByteArray out;
        if (method == 0) {
            out = zip.mid(data, packed);
        } else {
            out.resize(size);
            z_stream s{};
            // Negative window bits select raw deflate, since zip entries carry no zlib header.
            inflateInit2(&s, -MAX_WBITS);
            s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zip.constData() + data));
            s.avail_in = packed;
            s.next_out = reinterpret_cast<Bytef*>(out.data());
            s.avail_out = size;
            inflate(&s, Z_FINISH);
            inflateEnd(&s);
        }
        parts.insert(name, out);
        at += 46 + nameLen + extraLen + commentLen;
    }
    return parts;
}

} // namespace telvo::test
