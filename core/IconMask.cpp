/*
 * Rebuilds an icon's alpha from the mask in the file's first image. ApplyIconMask maps the file,
 * Locate checks the header against the decoded bitmap and finds the colour and mask rows, and
 * Paint goes over the bitmap with a colour source chosen by depth. The pointers in IconImage lead
 * into the mapping, so they hold only until it is unmapped.
 */
#include "IconMask.h"

#include "AlphaRules.h"
#include "Bitmap32.h"

#include <QFile>
#include <QtEndian>

namespace {

constexpr TColor32 kUnpainted = 0x00FFFFFF;

// Where the colour rows and the mask rows of the first icon image lie.
struct IconImage
{
    int bitsPerPixel = 0;
    const uchar* colours = nullptr; // bottom row first
    qint64 colourStride = 0;
    const uchar* mask = nullptr; // bottom row first, 1 bit a pixel, set = not painted
    qint64 maskStride = 0;
};

quint32 U32(const uchar* p)
{
    return qFromLittleEndian<quint32>(p);
}

// Rows of bits a pixel, padded to whole 32-bit words.
qint64 Stride(int width, int bits)
{
    // 17 pixels of 1 bit take (17 + 31) / 32 * 4 = 4 bytes, 33 pixels take 8.
    return (qint64(width) * bits + 31) / 32 * 4;
}

bool Locate(const uchar* data, qint64 size, int width, int height, IconImage& image)
{
    if (size < 6 + 16)
        return false;
    // The first directory entry follows the 6-byte file header and has the image's offset in its
    // last 4 bytes.
    const qint64 offset = U32(data + 6 + 12);
    if (offset < 0 || offset + 40 > size)
        return false;
    const uchar* dib = data + offset;
    const qint64 infoSize = U32(dib);
    const int bits = qFromLittleEndian<quint16>(dib + 14);
    // The header's height counts colour and mask rows together, hence twice the bitmap's.
    const bool fits = infoSize >= 40 && infoSize <= size && qint32(U32(dib + 4)) == width &&
                      qint32(U32(dib + 8)) == 2 * height && U32(dib + 16) == 0 &&
                      (bits == 1 || bits == 4 || bits == 8 || bits == 24 || bits == 32);
    if (!fits)
        return false;
    const quint32 used = U32(dib + 32);
    // A colour count of 0 means the full palette: at 4 bits, 16 entries or 64 bytes.
    const qint64 paletteBytes =
        bits <= 8 ? 4 * qint64(used ? qMin(used, 1u << bits) : 1u << bits) : 0;
    image.bitsPerPixel = bits;
    image.colourStride = Stride(width, bits);
    image.maskStride = Stride(width, 1);
    image.colours = dib + infoSize + paletteBytes;
    image.mask = image.colours + image.colourStride * height;
    const qint64 end =
        offset + infoSize + paletteBytes + (image.colourStride + image.maskStride) * qint64(height);
    return end <= size;
}

bool Painted(const uchar* maskRow, int x)
{
    // The leftmost pixel is the highest bit: x = 10 tests 0x20 in byte 1.
    return !(maskRow[x >> 3] & (0x80 >> (x & 7)));
}

// colourOf(fileRow, x, decoded) gives the colour of a painted pixel.
template <typename ColourOf>
void Paint(const IconImage& image, TBitmap32& bitmap, ColourOf colourOf)
{
    const int width = bitmap.Width(), height = bitmap.Height();
    for (int y = 0; y < height; ++y) {
        const int fileRow = height - 1 - y;
        const uchar* mask = image.mask + image.maskStride * fileRow;
        TColor32* row = bitmap.ScanLine(y);
        for (int x = 0; x < width; ++x)
            row[x] = Painted(mask, x) ? colourOf(fileRow, x, row[x]) | 0xFF000000u : kUnpainted;
    }
}

} // namespace

void ApplyIconMask(QFile& file, TBitmap32& bitmap)
{
    // Has to be asked before Paint, which sets alpha 255 on painted pixels.
    const bool withoutAlpha = AllAlphaZero(bitmap);
    uchar* data = file.map(0, file.size());
    IconImage image;
    if (!data || !Locate(data, file.size(), bitmap.Width(), bitmap.Height(), image)) {
        if (withoutAlpha)
            bitmap.Fill(kUnpainted);
    } else if (image.bitsPerPixel < 32) {
        Paint(image, bitmap, [](int, int, TColor32 decoded) { return decoded; });
    } else if (withoutAlpha) {
        // The file's fourth byte does not matter, since Paint sets the alpha bits itself.
        Paint(image, bitmap, [&image](int fileRow, int x, TColor32) {
            return U32(image.colours + image.colourStride * fileRow + 4 * x);
        });
    }
    if (data)
        file.unmap(data);
}
