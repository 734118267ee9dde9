#include "Bitmap32.h"
#include "BmpFormat.h"

#include <QIODevice>
#include <QtEndian>
#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

static_assert(std::endian::native == std::endian::little,
              "pixel rows are written as little-endian 32-bit words");

namespace {

constexpr int kHeaderBytes = 122;
constexpr int kInfoBytes = 108;

void Put32(QByteArray& bytes, int at, quint32 value)
{
    qToLittleEndian<quint32>(value, bytes.data() + at);
}

void Put16(QByteArray& bytes, int at, quint16 value)
{
    qToLittleEndian<quint16>(value, bytes.data() + at);
}

// Rows are gathered a few MiB at a time, bottom row first, and written in
// one call each: few calls, and never a second copy of the whole picture.
constexpr qint64 kChunkBytes = qint64(4) << 20;

const char* RowStart(const TBitmap32& bitmap, int y)
{
    return reinterpret_cast<const char*>(bitmap.ScanLine(y));
}

// Copies rows first, first-1, ... into the buffer; returns the bytes used.
qint64 GatherRowsBottomUp(const TBitmap32& bitmap, int first, int count, char* buffer)
{
    const qint64 rowBytes = 4 * qint64(bitmap.Width());
    for (int i = 0; i < count; ++i)
        std::memcpy(buffer + i * rowBytes, RowStart(bitmap, first - i), std::size_t(rowBytes));
    return rowBytes * count;
}

bool WriteRowsBottomUp(const TBitmap32& bitmap, QIODevice& device)
{
    const qint64 rowBytes = 4 * qint64(bitmap.Width());
    if (rowBytes == 0 || bitmap.Height() == 0)
        return true;
    const int chunkRows =
        int(std::min<qint64>(std::max<qint64>(1, kChunkBytes / rowBytes), bitmap.Height()));
    const ZeroedArray<char> buffer = AllocateZeroed<char>(std::size_t(rowBytes * chunkRows));
    for (int first = bitmap.Height() - 1; first >= 0; first -= chunkRows) {
        const int count = std::min(chunkRows, first + 1);
        const qint64 bytes = GatherRowsBottomUp(bitmap, first, count, buffer.get());
        if (device.write(buffer.get(), bytes) != bytes)
            return false;
    }
    return true;
}

} // namespace

QByteArray BmpFileHeader(int width, int height)
{
    const quint32 imageBytes = 4u * quint32(width) * quint32(height);
    QByteArray bytes(kHeaderBytes, '\0'); // reserved fields, resolution, end points, gamma
    bytes[0] = 'B';
    bytes[1] = 'M';
    Put32(bytes, 2, kHeaderBytes + imageBytes);
    Put32(bytes, 10, kHeaderBytes);
    Put32(bytes, 14, kInfoBytes);
    Put32(bytes, 18, quint32(width));
    Put32(bytes, 22, quint32(height)); // positive: bottom row first
    Put16(bytes, 26, 1);
    Put16(bytes, 28, 32);
    Put32(bytes, 30, kBmpBitFields);
    Put32(bytes, 34, imageBytes);
    Put32(bytes, 54, 0x00FF0000u);
    Put32(bytes, 58, 0x0000FF00u);
    Put32(bytes, 62, 0x000000FFu);
    Put32(bytes, 66, 0xFF000000u);
    bytes.replace(70, 4, "BGRs"); // the sRGB colour space tag
    return bytes;
}

bool WriteBmp(const TBitmap32& bitmap, QIODevice& device)
{
    const quint64 imageBytes = 4 * quint64(bitmap.PixelCount());
    if (imageBytes > std::numeric_limits<quint32>::max() - kHeaderBytes)
        return false; // the size fields of a BMP have 32 bits
    const QByteArray header = BmpFileHeader(bitmap.Width(), bitmap.Height());
    if (device.write(header) != header.size())
        return false;
    return WriteRowsBottomUp(bitmap, device);
}
