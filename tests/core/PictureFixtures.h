#pragma once

// Tiny picture files built byte by byte for the reader and writer tests.

#include "core/Color.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QtEndian>
#include <array>
#include <cstdio>
#include <initializer_list>

namespace Fixture {

inline void Put32(QByteArray& b, qsizetype at, quint32 v)
{
    qToLittleEndian<quint32>(v, b.data() + at);
}
inline void Put16(QByteArray& b, qsizetype at, quint16 v)
{
    qToLittleEndian<quint16>(v, b.data() + at);
}

inline QByteArray Le32(std::initializer_list<quint32> values)
{
    QByteArray b(qsizetype(4 * values.size()), '\0');
    qsizetype at = 0;
    for (quint32 v : values)
        Put32(b, (at += 4) - 4, v);
    return b;
}

// Pixels as they lie in the file: rows in file order, padding included.
// A 12-byte info header is OS/2 1.x's, with 16-bit sizes and 3-byte palette
// entries (the palette is given as the file holds it); headers shorter than
// 40 bytes end after their last whole field.
struct Bmp
{
    quint32 infoSize = 40;
    qint32 width = 0;
    qint32 height = 0;
    quint16 bitCount = 32;
    quint32 compression = 0;
    std::array<quint32, 4> masks{};
    QByteArray palette;
    QByteArray pixels;

    QByteArray Bytes() const
    {
        const bool masksInside = infoSize == 52 || infoSize == 56 || infoSize >= 108;
        QByteArray info(infoSize, '\0');
        Put32(info, 0, infoSize);
        if (infoSize == 12) {
            Put16(info, 4, quint16(width));
            Put16(info, 6, quint16(height));
            Put16(info, 8, 1);
            Put16(info, 10, bitCount);
        } else {
            Put32(info, 4, quint32(width));
            Put32(info, 8, quint32(height));
            Put16(info, 12, 1);
            Put16(info, 14, bitCount);
        }
        if (infoSize >= 20)
            Put32(info, 16, compression);
        if (infoSize >= 36)
            Put32(info, 32, quint32(palette.size() / 4)); // colours used
        QByteArray extra;
        if (compression == 3 && masksInside) {
            for (int i = 0; i < (infoSize >= 56 ? 4 : 3); ++i)
                Put32(info, 40 + 4 * i, masks[i]);
        } else if (compression == 3) {
            extra = Le32({masks[0], masks[1], masks[2]});
        }
        QByteArray file(14, '\0');
        file[0] = 'B';
        file[1] = 'M';
        const quint32 offset = 14 + infoSize + extra.size() + palette.size();
        Put32(file, 2, offset + pixels.size());
        Put32(file, 10, offset);
        return file + info + extra + palette + pixels;
    }
};

inline QByteArray Encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(100);
    writer.write(image);
    return bytes;
}

// 3 × 2, every pixel different, one of them fully transparent.
inline QImage SmallImage()
{
    QImage image(3, 2, QImage::Format_ARGB32);
    const TColor32 pixels[] = {0xFFFF0000, 0xFF00FF00, 0x000000FF,
                               0x80102030, 0xFFFFFFFF, 0xFF000000};
    for (int i = 0; i < 6; ++i)
        image.setPixel(i % 3, i / 3, pixels[i]);
    return image;
}

// 8 × 8 solid colour, so a JPEG decoder returns it nearly unchanged.
inline QByteArray Jpeg()
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(0xFF2060A0);
    return Encoded(image, "jpeg");
}

inline QByteArray Png()
{
    return Encoded(SmallImage(), "png");
}

// 2 × 1: red, then a transparent pixel of colour index 1 (blue).
inline QByteArray Gif(quint16 width = 2, quint16 height = 1)
{
    QByteArray b = QByteArray::fromHex("47494638396102000100800000"
                                       "ff00000000ff"
                                       "21f90401000001 00"
                                       "2c0000000002000100 00"
                                       "02 02440a 00 3b");
    Put16(b, 6, width);
    Put16(b, 8, height);
    Put16(b, 32, width);
    Put16(b, 34, height);
    return b;
}

// 2 × 1 icon, 32 bits, alpha all 0; a set mask bit leaves its pixel unpainted.
inline QByteArray Icon(quint8 maskBits = 0)
{
    const qint32 dibWidth = 2, dibHeight = 2;
    QByteArray dib(40, '\0');
    Put32(dib, 0, 40);
    Put32(dib, 4, quint32(dibWidth));
    Put32(dib, 8, quint32(dibHeight)); // XOR and AND rows together
    Put16(dib, 12, 1);
    Put16(dib, 14, 32);
    dib += Le32({0x00112233, 0x00445566}) + QByteArray(1, char(maskBits)) + QByteArray(3, '\0');
    QByteArray dir = QByteArray::fromHex("000001000100"
                                         "02010000"
                                         "01002000");
    dir += Le32({quint32(dib.size()), 22});
    return dir + dib;
}

// A 2 x 1 icon of 1, 4, 8 or 24 bits a pixel: colour $112233 on the left,
// $445566 on the right (through a palette of 2 to 256 entries up to 8 bits),
// then the AND mask row.
inline QByteArray IconOfDepth(quint16 bits, quint8 maskBits = 0)
{
    QByteArray dib(40, '\0');
    Put32(dib, 0, 40);
    Put32(dib, 4, 2);
    Put32(dib, 8, 2); // XOR and AND rows together
    Put16(dib, 12, 1);
    Put16(dib, 14, bits);
    if (bits <= 8) {
        QByteArray palette(4 << bits, '\0');
        Put32(palette, 0, 0x00112233);
        Put32(palette, 4, 0x00445566);
        dib += palette;
    }
    QByteArray row(4, '\0');
    switch (bits) {
    case 1:
        row[0] = char(0x40); // indices 0 and 1
        break;
    case 4:
        row[0] = char(0x01);
        break;
    case 8:
        row[1] = char(0x01);
        break;
    default:
        row = QByteArray::fromHex("332211665544 0000");
    }
    dib += row + QByteArray(1, char(maskBits)) + QByteArray(3, '\0');
    QByteArray dir = QByteArray::fromHex("000001000100"
                                         "02010000"
                                         "0100");
    dir += QByteArray(1, char(bits)) + QByteArray(1, '\0');
    dir += Le32({quint32(dib.size()), 22});
    return dir + dib;
}

// Uncompressed RGB TIFF, little-endian, one strip.
inline QByteArray Tiff(quint32 width, quint32 height, const QByteArray& rgb)
{
    struct Entry
    {
        quint16 tag, type;
        quint32 value;
    };
    const quint32 bitsAt = 8 + 2 + 9 * 12 + 4, dataAt = bitsAt + 6;
    const Entry entries[] = {{256, 4, width}, {257, 4, height}, {258, 3, bitsAt},
                             {259, 3, 1},     {262, 3, 2},      {273, 4, dataAt},
                             {277, 3, 3},     {278, 4, height}, {279, 4, quint32(rgb.size())}};
    QByteArray b("II*\0", 4);
    b += Le32({8});
    b += QByteArray(2, '\0');
    Put16(b, 8, 9);
    for (const Entry& e : entries) {
        QByteArray entry(12, '\0');
        Put16(entry, 0, e.tag);
        Put16(entry, 2, e.type);
        Put32(entry, 4, e.tag == 258 ? 3 : 1);
        if (e.type == 3 && e.tag != 258)
            Put16(entry, 8, quint16(e.value));
        else
            Put32(entry, 8, e.value);
        b += entry;
    }
    b += Le32({0});
    b += QByteArray::fromHex("080008000800");
    return b + rgb;
}

inline quint32 Crc32(QByteArrayView bytes)
{
    quint32 crc = 0xFFFFFFFF;
    for (char c : bytes) {
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

inline QByteArray PngWithSize(quint32 width, quint32 height)
{
    QByteArray b = Png();
    qToBigEndian<quint32>(width, b.data() + 16);
    qToBigEndian<quint32>(height, b.data() + 20);
    qToBigEndian<quint32>(Crc32(QByteArrayView(b).sliced(12, 17)), b.data() + 29);
    return b;
}

inline QByteArray JpegWithSize(quint16 width, quint16 height)
{
    QByteArray b = Jpeg();
    const qsizetype sof = b.indexOf("\xFF\xC0");
    qToBigEndian<quint16>(height, b.data() + sof + 5);
    qToBigEndian<quint16>(width, b.data() + sof + 7);
    return b;
}

inline void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write fixture %s", qPrintable(path));
}

inline QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// By the system's bytes of a name, which need not be UTF-8.
inline bool WriteFileBytes(const QByteArray& path, const QByteArray& bytes)
{
    std::FILE* file = std::fopen(path.constData(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), file) ==
                         std::size_t(bytes.size());
    return std::fclose(file) == 0 && written;
}

inline QByteArray ReadFileBytes(const QByteArray& path)
{
    QByteArray bytes;
    if (std::FILE* file = std::fopen(path.constData(), "rb")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
            bytes.append(buffer, qsizetype(n));
        std::fclose(file);
    }
    return bytes;
}

} // namespace Fixture
