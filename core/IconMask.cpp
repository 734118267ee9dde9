#include "IconMask.h"

#include "Bitmap32.h"

#include <QFile>
#include <QtEndian>

namespace {

constexpr TColor32 kUnpainted = 0x00FFFFFF;

// Where the colour rows and the mask rows of the first icon image lie.
struct IconImage
{
    const uchar* colours = nullptr; // bottom row first, 4 bytes a pixel
    const uchar* mask = nullptr;    // bottom row first, 1 bit a pixel, set = not painted
    qint64 maskStride = 0;
};

quint32 U32(const uchar* p)
{
    return qFromLittleEndian<quint32>(p);
}

bool Locate(const uchar* data, qint64 size, int width, int height, IconImage& image)
{
    if (size < 6 + 16)
        return false;
    const qint64 offset = U32(data + 6 + 12);
    if (offset < 0 || offset + 40 > size)
        return false;
    const uchar* dib = data + offset;
    const qint64 infoSize = U32(dib);
    const bool fits = infoSize >= 40 && qint32(U32(dib + 4)) == width &&
                      qint32(U32(dib + 8)) == 2 * height &&
                      qFromLittleEndian<quint16>(dib + 14) == 32 && U32(dib + 16) == 0;
    image.maskStride = (qint64(width) + 31) / 32 * 4;
    const qint64 colourBytes = 4 * qint64(width) * height;
    if (!fits || offset + infoSize + colourBytes + image.maskStride * height > size)
        return false;
    image.colours = dib + infoSize;
    image.mask = image.colours + colourBytes;
    return true;
}

void Paint(const IconImage& image, TBitmap32& bitmap)
{
    const int width = bitmap.Width(), height = bitmap.Height();
    for (int y = 0; y < height; ++y) {
        const int fileRow = height - 1 - y;
        const uchar* colours = image.colours + 4 * qint64(width) * fileRow;
        const uchar* mask = image.mask + image.maskStride * fileRow;
        TColor32* row = bitmap.ScanLine(y);
        for (int x = 0; x < width; ++x) {
            const bool painted = !(mask[x >> 3] & (0x80 >> (x & 7)));
            row[x] = painted ? (U32(colours + 4 * x) | 0xFF000000u) : kUnpainted;
        }
    }
}

} // namespace

void PaintIconByMask(QFile& file, TBitmap32& bitmap)
{
    uchar* data = file.map(0, file.size());
    IconImage image;
    if (data && Locate(data, file.size(), bitmap.Width(), bitmap.Height(), image))
        Paint(image, bitmap);
    else
        bitmap.Fill(kUnpainted);
    if (data)
        file.unmap(data);
}
