#include "AlphaRules.h"
#include "Bitmap32.h"
#include "BmpFormat.h"
#include "PictureFile.h"
#include "PictureMessages.h"

#include <QFile>
#include <algorithm>
#include <bit>
#include <cstring>

static_assert(std::endian::native == std::endian::little,
              "pixel rows are copied as little-endian 32-bit words");

namespace {

bool IsOwnKind(const BmpHeader& h)
{
    if (h.infoSize == 64 || h.infoSize > 4095)
        return false;
    if (h.bitCount == 24)
        return h.compression == kBmpRgb;
    return h.bitCount == 32 && (h.compression == kBmpRgb || h.compression == kBmpBitFields);
}

qint64 RowBytes(const BmpHeader& h)
{
    return (h.width * h.bitCount + 31) / 32 * 4;
}

// Checks everything the header declares against the file before a single
// pixel is allocated, so a forged size cannot trigger a giant allocation.
void CheckAgainstFile(const BmpHeader& h, qint64 fileSize, const QString& path)
{
    if (h.width <= 0 || h.height <= 0 ||
        quint64(h.width) * quint64(h.height) > TBitmap32::kMaxPixels)
        throw PictureTooBig(PictureMessages::TooLarge(h.width, h.topDown ? -h.height : h.height));
    if (h.pixelOffset < h.headersEnd || qint64(h.pixelOffset) + RowBytes(h) * h.height > fileSize)
        throw PictureError(PictureMessages::Damaged(path));
}

void Allocate(TBitmap32& out, const BmpHeader& h)
{
    try {
        out.SetSize(int(h.width), int(h.height));
    } catch (const std::bad_alloc&) {
        throw PictureTooBig(PictureMessages::OutOfMemory());
    }
}

// Pixels are read a few MiB at a time: few enough calls to keep the system
// out of the way, little enough to stay in the cache for what follows.
constexpr qint64 kChunkBytes = qint64(4) << 20;

qint64 RowsPerChunk(qint64 rowBytes)
{
    return std::max<qint64>(1, kChunkBytes / rowBytes);
}

int TargetRow(const BmpHeader& h, qint64 fileRow)
{
    return int(h.topDown ? fileRow : h.height - 1 - fileRow);
}

void ReadExactly(QFile& file, void* into, qint64 bytes)
{
    if (file.read(static_cast<char*>(into), bytes) != bytes)
        throw PictureError(PictureMessages::Damaged(file.fileName()));
}

// Rows first..first+count-1 of the bitmap now hold the file's rows in
// reverse order; swapping them from both ends puts them right.
void ReverseRows(TBitmap32& bitmap, int first, int count)
{
    for (int top = first, bottom = first + count - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(bitmap.ScanLine(top), bitmap.ScanLine(top) + bitmap.Width(),
                         bitmap.ScanLine(bottom));
}

// The file's rows of one chunk are neighbours in the bitmap too, so each
// chunk is read straight to its place; bottom-up files then turn it over.
void ReadRows32(QFile& file, const BmpHeader& h, TBitmap32& out)
{
    const qint64 rowBytes = 4 * h.width;
    const qint64 chunkRows = RowsPerChunk(rowBytes);
    for (qint64 done = 0; done < h.height; done += chunkRows) {
        const int count = int(std::min(chunkRows, h.height - done));
        const int first = h.topDown ? int(done) : TargetRow(h, done + count - 1);
        ReadExactly(file, out.ScanLine(first), rowBytes * count);
        if (!h.topDown)
            ReverseRows(out, first, count);
    }
}

void ConvertRow24(const unsigned char* src, TColor32* dst, qint64 width)
{
    for (qint64 x = 0; x < width; ++x, src += 3)
        dst[x] = 0xFF000000u | TColor32(src[2]) << 16 | TColor32(src[1]) << 8 | src[0];
}

void ReadRows24(QFile& file, const BmpHeader& h, TBitmap32& out)
{
    const qint64 rowBytes = RowBytes(h);
    const qint64 chunkRows = RowsPerChunk(rowBytes);
    const ZeroedArray<unsigned char> buffer = AllocateZeroed<unsigned char>(
        std::size_t(rowBytes * std::min(chunkRows, qint64(h.height))));
    for (qint64 done = 0; done < h.height; done += chunkRows) {
        const qint64 count = std::min(chunkRows, h.height - done);
        ReadExactly(file, buffer.get(), rowBytes * count);
        for (qint64 i = 0; i < count; ++i)
            ConvertRow24(buffer.get() + i * rowBytes, out.ScanLine(TargetRow(h, done + i)),
                         h.width);
    }
}

// One channel of a bit-field pixel: where its mask sits and how wide it is.
struct Channel
{
    TColor32 mask = 0;
    int shift = 0;
    int bits = 0;

    explicit Channel(quint32 m)
        : mask(m), shift(m ? std::countr_zero(m) : 0), bits(std::popcount(m))
    {}

    // The channel's value scaled to 0..255, so 5- or 10-bit fields keep
    // their full range.
    TColor32 Extract(TColor32 p) const
    {
        const TColor32 v = (p & mask) >> shift;
        if (bits >= 8)
            return v >> (bits - 8);
        return bits == 0 ? 0 : v * 255 / ((1u << bits) - 1);
    }
};

void MoveChannels(TBitmap32& bitmap, const BmpHeader& h)
{
    const Channel red(h.masks[0]), green(h.masks[1]), blue(h.masks[2]), alpha(h.masks[3]);
    // Without an alpha mask (40- and 52-byte headers, or a zero mask) the
    // file has no alpha; opaque is what its writer meant.
    const bool opaque = !h.hasAlphaMask || h.masks[3] == 0;
    for (TColor32& p : bitmap.Pixels()) {
        const TColor32 a = opaque ? 0xFFu : alpha.Extract(p);
        p = a << 24 | red.Extract(p) << 16 | green.Extract(p) << 8 | blue.Extract(p);
    }
}

bool HasStandardMasks(const BmpHeader& h)
{
    return h.masks[0] == 0x00FF0000u && h.masks[1] == 0x0000FF00u && h.masks[2] == 0x000000FFu &&
           (!h.hasAlphaMask || h.masks[3] == 0xFF000000u || h.masks[3] == 0);
}

void ApplyAlphaRules(TBitmap32& bitmap, const BmpHeader& h)
{
    if (h.compression == kBmpRgb) {
        // Headers without an alpha mask: alpha counts only if some pixel uses it.
        if (!h.hasAlphaMask && AllAlphaZero(bitmap))
            MakeOpaque(bitmap);
    } else if (!HasStandardMasks(h)) {
        MoveChannels(bitmap, h);
    } else if (!h.hasAlphaMask || h.masks[3] == 0) {
        MakeOpaque(bitmap);
    }
}

} // namespace

bool ReadOwnBmp(QFile& file, QByteArrayView head, TBitmap32& out)
{
    const std::optional<BmpHeader> header = ParseBmpHeader(head);
    if (!header || !IsOwnKind(*header))
        return false;
    const BmpHeader& h = *header;
    CheckAgainstFile(h, file.size(), file.fileName());
    Allocate(out, h);
    if (!file.seek(h.pixelOffset))
        throw PictureError(PictureMessages::Damaged(file.fileName()));
    if (h.bitCount == 24)
        ReadRows24(file, h, out);
    else {
        ReadRows32(file, h, out);
        ApplyAlphaRules(out, h);
    }
    return true;
}
