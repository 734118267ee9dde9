#include "Bitmap32.h"
#include "BmpFormat.h"
#include "PendingFile.h"
#include "SystemReason.h"

#include <QFileDevice>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <climits>
#include <sys/uio.h>
#endif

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

bool GatherAndWriteRows(const TBitmap32& bitmap, QIODevice& device)
{
    const qint64 rowBytes = 4 * qint64(bitmap.Width());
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

#ifdef Q_OS_UNIX
// Writes all of the vectors, resuming after a short write or a signal.
bool WriteAll(int fd, iovec* vectors, int count)
{
    while (count > 0) {
        const ssize_t written = ::writev(fd, vectors, count);
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return false;
        if (written == 0) {
            errno = EIO; // no progress and no error of its own to report
            return false;
        }
        std::size_t rest = std::size_t(written);
        while (count > 0 && rest >= vectors->iov_len) {
            rest -= vectors->iov_len;
            ++vectors;
            --count;
        }
        if (count > 0) {
            vectors->iov_base = static_cast<char*>(vectors->iov_base) + rest;
            vectors->iov_len -= rest;
        }
    }
    return true;
}

// A file gets the rows straight from the bitmap, bottom row first, without
// the copy through a buffer: a fifth of the time of the whole save.
bool WriteRowsToHandle(const TBitmap32& bitmap, int fd)
{
    constexpr int kVectors = std::min(IOV_MAX, 1024);
    const std::size_t rowBytes = 4 * std::size_t(bitmap.Width());
    std::array<iovec, kVectors> vectors;
    for (int first = bitmap.Height() - 1; first >= 0; first -= kVectors) {
        const int count = std::min(kVectors, first + 1);
        for (int i = 0; i < count; ++i)
            vectors[i] = {const_cast<char*>(RowStart(bitmap, first - i)), rowBytes};
        if (!WriteAll(fd, vectors.data(), count))
            return false;
    }
    return true;
}
#endif

// On failure, reason holds the device's or the system's description.
bool WriteRowsBottomUp(const TBitmap32& bitmap, QIODevice& device, QString& reason)
{
    if (bitmap.Width() == 0 || bitmap.Height() == 0)
        return true;
#ifdef Q_OS_UNIX
    auto* file = qobject_cast<QFileDevice*>(&device);
    auto* pending = dynamic_cast<PendingFile*>(&device);
    const int handle = pending ? pending->Handle() : file && file->flush() ? file->handle() : -1;
    if (handle >= 0) {
        if (WriteRowsToHandle(bitmap, handle))
            return true;
        reason = SystemReason(errno);
        return false;
    }
#endif
    if (GatherAndWriteRows(bitmap, device))
        return true;
    reason = SystemReason(device.errorString());
    return false;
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

bool WriteBmp(const TBitmap32& bitmap, QIODevice& device, QString& reason)
{
    const quint64 imageBytes = 4 * quint64(bitmap.PixelCount());
    if (imageBytes > std::numeric_limits<quint32>::max() - kHeaderBytes) {
        reason = QStringLiteral("Das Bild ist zu groß für eine BMP-Datei.");
        return false; // the size fields of a BMP have 32 bits
    }
    const QByteArray header = BmpFileHeader(bitmap.Width(), bitmap.Height());
    if (device.write(header) != header.size()) {
        reason = SystemReason(device.errorString());
        return false;
    }
    return WriteRowsBottomUp(bitmap, device, reason);
}
