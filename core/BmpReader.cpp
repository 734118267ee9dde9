#include "AlphaRules.h"
#include "Bitmap32.h"
#include "BmpFormat.h"
#include "PictureFile.h"
#include "PictureMessages.h"

#include <QFile>
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <optional>
#include <vector>

static_assert(std::endian::native == std::endian::little,
              "pixel rows are copied as little-endian 32-bit words");

namespace {

[[noreturn]] void Damaged(const QFile& file)
{
    throw PictureError(PictureMessages::Damaged(PictureFileName(file)));
}

// How the pixels lie in the file.
enum class Layout { Palette, RunLength, Bits16, Bits24, Bits32 };

// Nothing for the kinds no reader here knows: other depths, JPEG or PNG
// inside a BMP, and OS/2's compression 3 (Huffman) and 4 (24-bit runs).
std::optional<Layout> LayoutOf(const BmpHeader& h)
{
    if (h.infoSize > kBmpMaxInfoSize)
        return std::nullopt;
    const bool rgb = h.compression == kBmpRgb;
    const bool bitFields = h.compression == kBmpBitFields && !h.os2;
    switch (h.bitCount) {
    case 1:
        return rgb ? std::optional(Layout::Palette) : std::nullopt;
    case 4:
    case 8:
        if (rgb)
            return Layout::Palette;
        if (h.compression == (h.bitCount == 4 ? kBmpRle4 : kBmpRle8))
            return Layout::RunLength;
        return std::nullopt;
    case 16:
        return rgb || bitFields ? std::optional(Layout::Bits16) : std::nullopt;
    case 24:
        return rgb ? std::optional(Layout::Bits24) : std::nullopt;
    case 32:
        return rgb || bitFields ? std::optional(Layout::Bits32) : std::nullopt;
    }
    return std::nullopt;
}

qint64 RowBytes(const BmpHeader& h)
{
    return (h.width * h.bitCount + 31) / 32 * 4;
}

// Checks everything the header declares against the file before a single
// pixel is allocated, so a forged size cannot trigger a giant allocation.
// Run-length data has no length of its own; it is walked once before.
void CheckAgainstFile(const BmpHeader& h, Layout layout, const QFile& file)
{
    if (h.width <= 0 || h.height <= 0 ||
        quint64(h.width) * quint64(h.height) > TBitmap32::kMaxPixels)
        throw PictureTooBig(PictureMessages::TooLarge(h.width, h.topDown ? -h.height : h.height));
    const qint64 dataBytes = layout == Layout::RunLength ? 0 : RowBytes(h) * h.height;
    if (h.pixelOffset < h.headersEnd || qint64(h.pixelOffset) + dataBytes > file.size())
        Damaged(file);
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
        Damaged(file);
}

void SeekTo(QFile& file, qint64 at)
{
    if (!file.seek(at))
        Damaged(file);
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

// Rows that need converting go through a buffer of a few MiB; convert
// turns one file row into one bitmap row.
template <class Convert>
void ReadRows(QFile& file, const BmpHeader& h, TBitmap32& out, Convert convert)
{
    const qint64 rowBytes = RowBytes(h);
    const qint64 chunkRows = RowsPerChunk(rowBytes);
    const ZeroedArray<unsigned char> buffer = AllocateZeroed<unsigned char>(
        std::size_t(rowBytes * std::min(chunkRows, qint64(h.height))));
    for (qint64 done = 0; done < h.height; done += chunkRows) {
        const qint64 count = std::min(chunkRows, h.height - done);
        ReadExactly(file, buffer.get(), rowBytes * count);
        for (qint64 i = 0; i < count; ++i)
            convert(buffer.get() + i * rowBytes, out.ScanLine(TargetRow(h, done + i)), h.width);
    }
}

// Indices beyond a short palette, and pixels that run-length data never
// sets, are opaque black: every BMP of these kinds reads with alpha 255,
// and black is what such a pixel shows in other programs.
constexpr TColor32 kUnset = 0xFF000000u;

using Palette = std::array<TColor32, 256>;

// As many entries as the header declares, but no more than fit between
// the headers and the pixels: OS/2 files declare none and some writers
// shorten the palette that way.
Palette ReadPalette(QFile& file, const BmpHeader& h)
{
    Palette palette;
    palette.fill(kUnset);
    const qint64 full = qint64(1) << h.bitCount;
    const qint64 declared = h.colorsUsed == 0 ? full : std::min<qint64>(h.colorsUsed, full);
    const qint64 room = (qint64(h.pixelOffset) - h.headersEnd) / h.paletteEntryBytes;
    const qint64 count = std::min(declared, room);
    QByteArray bytes(count * h.paletteEntryBytes, Qt::Uninitialized);
    SeekTo(file, h.headersEnd);
    ReadExactly(file, bytes.data(), bytes.size());
    const auto* entry = reinterpret_cast<const unsigned char*>(bytes.constData());
    for (qint64 i = 0; i < count; ++i, entry += h.paletteEntryBytes)
        palette[i] = kUnset | TColor32(entry[2]) << 16 | TColor32(entry[1]) << 8 | entry[0];
    return palette;
}

void ReadPaletteRows(QFile& file, const BmpHeader& h, const Palette& palette, TBitmap32& out)
{
    SeekTo(file, h.pixelOffset);
    if (h.bitCount == 8) {
        ReadRows(file, h, out, [&](const unsigned char* src, TColor32* dst, qint64 width) {
            for (qint64 x = 0; x < width; ++x)
                dst[x] = palette[src[x]];
        });
    } else if (h.bitCount == 4) {
        ReadRows(file, h, out, [&](const unsigned char* src, TColor32* dst, qint64 width) {
            for (qint64 x = 0; x < width; ++x)
                dst[x] = palette[src[x >> 1] >> (x & 1 ? 0 : 4) & 0x0F];
        });
    } else {
        ReadRows(file, h, out, [&](const unsigned char* src, TColor32* dst, qint64 width) {
            for (qint64 x = 0; x < width; ++x)
                dst[x] = palette[src[x >> 3] >> (7 - (x & 7)) & 1];
        });
    }
}

// One channel of a bit-field pixel: where its mask sits and how wide it is.
struct Channel
{
    TColor32 mask = 0;
    int shift = 0;
    int bits = 0;               // from the lowest to the highest bit of the mask
    std::vector<quint8> scaled; // Scale of every value, for up to 16 bits

    explicit Channel(quint32 m)
        : mask(m), shift(m ? std::countr_zero(m) : 0), bits(m ? std::bit_width(m >> shift) : 0)
    {
        if (bits > 0 && bits <= 16) {
            scaled.resize(std::size_t(1) << bits);
            for (std::size_t v = 0; v < scaled.size(); ++v)
                scaled[v] = Scale(v);
        }
    }

    // v * 255 / (2^bits - 1) rounded to nearest, so that the largest value
    // of a 5-, 6- or 10-bit field is 255 and every step lands on its nearest
    // byte.
    quint8 Scale(quint64 v) const
    {
        const quint64 top = (quint64(1) << bits) - 1;
        return quint8((v * 510 + top) / (2 * top));
    }

    TColor32 Extract(TColor32 p) const
    {
        const TColor32 v = (p & mask) >> shift;
        if (!scaled.empty())
            return scaled[v];
        return bits == 0 ? 0 : Scale(v);
    }
};

// 16-bit pixels: one table entry for each of the 65536 values. Alpha is
// 255 whatever the masks say, as for every BMP below 24 bits.
void ReadRows16(QFile& file, const BmpHeader& h, TBitmap32& out)
{
    const bool rgb = h.compression == kBmpRgb;
    const Channel red(rgb ? 0x7C00u : h.masks[0]), green(rgb ? 0x03E0u : h.masks[1]),
        blue(rgb ? 0x001Fu : h.masks[2]);
    std::vector<TColor32> colour(65536);
    for (TColor32 p = 0; p < colour.size(); ++p)
        colour[p] = 0xFF000000u | red.Extract(p) << 16 | green.Extract(p) << 8 | blue.Extract(p);
    SeekTo(file, h.pixelOffset);
    ReadRows(file, h, out, [&](const unsigned char* src, TColor32* dst, qint64 width) {
        for (qint64 x = 0; x < width; ++x, src += 2)
            dst[x] = colour[src[0] | src[1] << 8];
    });
}

// Walks run-length data code by code. Without a bitmap it only checks that
// the data holds together, which is done before the bitmap is allocated.
// Pixels beyond a row's end are dropped; false when the data ends before
// the picture and without an end-of-bitmap code.
template <bool Rle4>
bool WalkRunLength(QByteArrayView data, const BmpHeader& h, const Palette& palette, TBitmap32* out)
{
    const auto* code = reinterpret_cast<const unsigned char*>(data.data());
    const auto* const end = code + data.size();
    qint64 x = 0, y = 0; // y counts rows from the bottom, as the file does
    const auto row = [&]() -> TColor32* {
        return out && y < h.height ? out->ScanLine(int(h.height - 1 - y)) : nullptr;
    };
    const auto fitting = [&](qint64 count) { return std::clamp<qint64>(h.width - x, 0, count); };
    while (y < h.height) {
        if (end - code < 2)
            return y == h.height - 1 && x >= h.width; // only the final codes left out
        const unsigned count = code[0], value = code[1];
        code += 2;
        if (count > 0) { // a run of one index, or of two alternating ones
            if (TColor32* line = row()) {
                const qint64 n = fitting(count);
                if constexpr (Rle4) {
                    for (qint64 i = 0; i < n; ++i)
                        line[x + i] = palette[i & 1 ? value & 0x0F : value >> 4];
                } else {
                    std::fill_n(line + x, n, palette[value]);
                }
            }
            x += count;
        } else if (value == 0) { // end of line
            x = 0;
            ++y;
        } else if (value == 1) { // end of bitmap
            return true;
        } else if (value == 2) { // move right and up
            if (end - code < 2)
                return false;
            x += code[0];
            y += code[1];
            code += 2;
        } else { // value indices as they are, padded to an even byte count
            const qint64 bytes = Rle4 ? (value + 1) / 2 : value;
            if (end - code < (bytes + 1) / 2 * 2)
                return false;
            if (TColor32* line = row()) {
                const qint64 n = fitting(value);
                for (qint64 i = 0; i < n; ++i)
                    line[x + i] =
                        Rle4 ? palette[code[i >> 1] >> (i & 1 ? 0 : 4) & 0x0F] : palette[code[i]];
            }
            x += value;
            code += (bytes + 1) / 2 * 2;
        }
    }
    return true;
}

void ReadRunLength(QFile& file, const BmpHeader& h, const Palette& palette, TBitmap32& out)
{
    SeekTo(file, h.pixelOffset);
    const QByteArray data = file.read(file.size() - h.pixelOffset);
    const auto walk = h.bitCount == 4 ? WalkRunLength<true> : WalkRunLength<false>;
    if (!walk(data, h, palette, nullptr))
        Damaged(file);
    Allocate(out, h);
    out.Fill(kUnset);
    walk(data, h, palette, &out);
}

// Each channel from the place of its mask to its place in the pixel.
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

void ReadBmp(QFile& file, QByteArrayView head, TBitmap32& out)
{
    const std::optional<BmpHeader> header = ParseBmpHeader(head);
    if (!header)
        Damaged(file);
    const BmpHeader& h = *header;
    const std::optional<Layout> layout = LayoutOf(h);
    // Run-length data always starts at the bottom row.
    if (!layout || (*layout == Layout::RunLength && h.topDown))
        throw PictureError(PictureMessages::UnknownBmpKind(PictureFileName(file)));
    CheckAgainstFile(h, *layout, file);
    switch (*layout) {
    case Layout::Palette: {
        const Palette palette = ReadPalette(file, h);
        Allocate(out, h);
        ReadPaletteRows(file, h, palette, out);
        break;
    }
    case Layout::RunLength:
        ReadRunLength(file, h, ReadPalette(file, h), out);
        break;
    case Layout::Bits16:
        Allocate(out, h);
        ReadRows16(file, h, out);
        break;
    case Layout::Bits24:
        Allocate(out, h);
        SeekTo(file, h.pixelOffset);
        ReadRows(file, h, out, [](const unsigned char* src, TColor32* dst, qint64 width) {
            ConvertRow24(src, dst, width);
        });
        break;
    case Layout::Bits32:
        Allocate(out, h);
        SeekTo(file, h.pixelOffset);
        ReadRows32(file, h, out);
        ApplyAlphaRules(out, h);
        break;
    }
}
