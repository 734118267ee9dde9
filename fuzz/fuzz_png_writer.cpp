// Our PNG writer on pictures the input describes: any size up to a few hundred pixels a
// side, runs of colours with any alpha, noise, rows repeated a little shifted. zlib must
// inflate the stream, made in bands of any height, to rows that undo to the pixels
// exactly; our reader must take the file, written in the same bands, in those bands
// and give the pixels back as the alpha rules say.

#include "ScratchFile.h"
#include "core/AlphaRules.h"
#include "core/Bitmap32.h"
#include "core/PictureFile.h"
#include "core/PngBandReader.h"
#include "core/PngBands.h"
#include "core/PngFilters.h"
#include "core/PngFormat.h"
#include "core/PngStream.h"

#include <QBuffer>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>
#include <zlib.h>

namespace {

// The input read byte by byte; zeros once it is used up.
class Bytes
{
public:
    Bytes(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    std::uint32_t Next() { return m_at < m_size ? m_data[m_at++] : 0u; }
    std::uint32_t Next32() { return Next() << 24 | Next() << 16 | Next() << 8 | Next(); }
    bool Left() const { return m_at < m_size; }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

TBitmap32 Picture(Bytes& in)
{
    const int width = int(1 + (in.Next() << 8 | in.Next()) % 400);
    const int height = int(1 + (in.Next() << 8 | in.Next()) % 300);
    TBitmap32 picture(width, height);
    TColor32* pixels = picture.ScanLine(0);
    const std::size_t count = picture.PixelCount();
    std::uint32_t noise = 0x9E3779B9u;
    for (std::size_t at = 0; at < count;) {
        const std::uint32_t op = in.Next();
        const std::size_t length = std::min(count - at, std::size_t(1 + in.Next() * (op >> 4)));
        if ((op & 3) == 0) { // a run of one colour
            std::fill_n(pixels + at, length, in.Next32());
        } else if ((op & 3) == 1) { // noise
            for (std::size_t i = 0; i < length; ++i) {
                noise = noise * 1664525u + 1013904223u;
                pixels[at + i] = noise ^ noise >> 13;
            }
        } else if (at >= std::size_t(width)) { // the row above, shifted a little
            const std::size_t shift = std::min(at - std::size_t(width), std::size_t(op >> 2 & 7));
            std::memmove(pixels + at, pixels + at - std::size_t(width) - shift,
                         length * sizeof(TColor32));
        } else {
            std::fill_n(pixels + at, length, TColor32(0));
        }
        at += length;
        if (!in.Left() && at < count) // the rest repeats what is there
            std::fill(pixels + at, pixels + count, pixels[at - 1]);
        if (!in.Left())
            break;
    }
    return picture;
}

// zlib inflates the stream whole, checksum included, and the rows undo to the pixels.
bool StreamHolds(const TBitmap32& picture, int bandRows)
{
    std::vector<std::uint8_t> stream;
    png_detail::DeflateRows(picture, bandRows, [&](const auto& piece) {
        stream.insert(stream.end(), piece.begin(), piece.end());
        return true;
    });
    const std::size_t rowBytes = 1 + 4 * std::size_t(picture.Width());
    std::vector<std::uint8_t> rows(rowBytes * std::size_t(picture.Height()) + 1);
    uLongf size = uLongf(rows.size());
    if (uncompress(rows.data(), &size, stream.data(), uLong(stream.size())) != Z_OK ||
        size != rows.size() - 1)
        return false;
    std::vector<std::uint8_t> prior(rowBytes, 0);
    for (int y = 0; y < picture.Height(); ++y) {
        std::uint8_t* row = rows.data() + std::size_t(y) * rowBytes;
        if (!png_detail::Unfilter(row[0], row + 1, prior.data() + 1, rowBytes - 1, 4))
            return false;
        for (int x = 0; x < picture.Width(); ++x) {
            const std::uint8_t* p = row + 1 + 4 * std::size_t(x);
            if (PixelFromRGBA(p[0], p[1], p[2], p[3]) != picture.ScanLine(y)[x])
                return false;
        }
        std::memcpy(prior.data(), row, rowBytes);
    }
    return true;
}

// The band reader takes the file whole: the band chunk behind the image data adds up.
bool ReadsInBands(QFile& file, TBitmap32& out, const TBitmap32& picture)
{
    png_detail::ChunkReader chunks(file);
    if (!chunks.Signature())
        return false;
    while (chunks.Next() != "IDAT")
        chunks.Skip();
    out.SetSize(picture.Width(), picture.Height());
    return png_detail::ReadRgbaBands(chunks, out);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Bytes in(data, size);
    const int bandRows = int(in.Next() % 17); // 0: the writer's own bands
    const TBitmap32 picture = Picture(in);
    if (!StreamHolds(picture, bandRows))
        __builtin_trap();
    QBuffer file;
    file.open(QIODevice::WriteOnly);
    QString reason;
    if (!png_detail::WritePngInBands(picture, file, reason, bandRows))
        __builtin_trap();
    QFile written(Fuzz::WriteScratch(QStringLiteral("written.png"), file.data()));
    if (!written.open(QIODevice::ReadOnly))
        return 0;
    TBitmap32 expected;
    expected.Assign(picture);
    CompositeOverWhite(expected);
    TBitmap32 read;
    if (!ReadsInBands(written, read, picture) || !read.SamePixels(expected))
        __builtin_trap();
    if (!written.seek(0) || !ReadPng(written, read))
        __builtin_trap(); // our reader takes every file our writer makes
    if (!read.SamePixels(expected))
        __builtin_trap();
    return 0;
}
