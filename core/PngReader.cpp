#include "AlphaRules.h"
#include "Bitmap32.h"
#include "MemoryBudget.h"
#include "PictureFile.h"
#include "PictureMessages.h"
#include "PngFilters.h"
#include "PngFormat.h"
#include "PngStream.h"

#include <QFile>
#include <optional>
#include <vector>

using namespace png_detail;

namespace {

struct PngHeader
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int channels = 0; // 3: RGB, 4: RGBA
};

// The header of a PNG this reader takes; nothing for another file.
std::optional<PngHeader> ReadHeader(ChunkReader& chunks)
{
    if (!chunks.Signature())
        return std::nullopt;
    if (chunks.Next() != "IHDR")
        return std::nullopt;
    const QByteArray data = chunks.All();
    if (data.size() != 13)
        return std::nullopt;
    const auto* d = reinterpret_cast<const unsigned char*>(data.constData());
    const int depth = d[8], colorType = d[9];
    const bool plain = d[10] == 0 && d[11] == 0 && d[12] == 0; // deflate, filters, no interlace
    if (depth != 8 || (colorType != 2 && colorType != 6) || !plain)
        return std::nullopt;
    return PngHeader{BigEndian(d), BigEndian(d + 4), colorType == 6 ? 4 : 3};
}

void Allocate(const PngHeader& header, TBitmap32& out)
{
    const std::uint64_t pixels = std::uint64_t(header.width) * header.height;
    if (pixels == 0 || pixels > TBitmap32::kMaxPixels || header.width > 0x7FFFFFFFu ||
        header.height > 0x7FFFFFFFu)
        throw PictureTooBig(PictureMessages::TooLarge(header.width, header.height));
    RequireMemory(4 * pixels); // Qt's reader decodes these straight into the bitmap too
    try {
        out.SetSize(int(header.width), int(header.height));
    } catch (const std::bad_alloc&) {
        throw PictureTooBig(PictureMessages::OutOfMemory());
    }
}

bool AllOpaque(const TColor32* row, std::uint32_t width)
{
    TColor32 all = 0xFFFFFFFFu;
    for (std::uint32_t x = 0; x < width; ++x)
        all &= row[x];
    return all >> 24 == 0xFF;
}

// The file's red, green and blue to the bitmap's opaque pixels.
void StoreRgbRow(const std::uint8_t* raw, TColor32* out, std::uint32_t width)
{
    for (std::uint32_t x = 0; x < width; ++x) {
        const std::uint8_t* p = raw + 3 * std::size_t(x);
        out[x] = PixelFromRGBA(p[0], p[1], p[2], 0xFF);
    }
}

// The chunks before the image data: ancillary ones are skipped, a transparent colour
// (tRNS) or an unknown critical chunk sends the file to Qt's reader.
bool SkipToImageData(ChunkReader& chunks)
{
    for (;;) {
        const QByteArray type = chunks.Next();
        if (type == "IDAT")
            return true;
        if (type == "tRNS" || (chunks.Critical() && type != "PLTE"))
            return false;
        chunks.Skip();
    }
}

// RGB rows through a buffer of the raw row and the one before.
void DecodeRgb(RowInflater& inflater, const PngHeader& header, TBitmap32& out)
{
    const std::size_t rawBytes = std::size_t(header.width) * 3;
    std::vector<std::uint8_t> row(rawBytes + 1), before(rawBytes + 1, 0);
    for (std::uint32_t y = 0; y < header.height; ++y) {
        inflater.Row(row.data(), row.size());
        if (!Unfilter(row[0], row.data() + 1, before.data() + 1, rawBytes, 3))
            throw Damage{};
        StoreRgbRow(row.data() + 1, out.ScanLine(int(y)), header.width);
        row.swap(before);
    }
}

// RGBA rows straight into the bitmap. A row with transparency is laid over white once
// the next row, which needs its pixels as they are, has been undone.
void DecodeRgba(RowInflater& inflater, const PngHeader& header, TBitmap32& out)
{
    std::vector<std::uint8_t> row(std::size_t(header.width) * 4 + 1);
    const std::vector<TColor32> none(header.width, 0);
    bool beforeOpaque = true;
    for (std::uint32_t y = 0; y < header.height; ++y) {
        inflater.Row(row.data(), row.size());
        TColor32* pixels = out.ScanLine(int(y));
        const TColor32* prior = y > 0 ? out.ScanLine(int(y) - 1) : none.data();
        if (!UndoRgbaFilter(row[0], row.data() + 1, pixels, prior, header.width))
            throw Damage{};
        if (!beforeOpaque)
            CompositeOverWhite(out.ScanLine(int(y) - 1), header.width);
        beforeOpaque = AllOpaque(pixels, header.width);
    }
    if (!beforeOpaque)
        CompositeOverWhite(out.ScanLine(int(header.height) - 1), header.width);
}

// False when the file holds more image data than the picture takes.
bool Decode(ChunkReader& chunks, const PngHeader& header, TBitmap32& out)
{
    RowInflater inflater(chunks);
    inflater.Start();
    if (header.channels == 4)
        DecodeRgba(inflater, header, out);
    else
        DecodeRgb(inflater, header, out);
    return inflater.Finish();
}

} // namespace

bool ReadPng(QFile& file, TBitmap32& out)
{
    if (!file.seek(0))
        return false;
    ChunkReader chunks(file);
    try {
        const std::optional<PngHeader> header = ReadHeader(chunks);
        // Any width: libpng, below Qt's reader, refuses rows wider than 16,777,216
        // pixels, which our writer writes.
        if (!header || !SkipToImageData(chunks))
            return false;
        TBitmap32 picture;
        Allocate(*header, picture);
        if (!Decode(chunks, *header, picture))
            return false;
        out.swap(picture);
        return true;
    } catch (const Damage&) {
        throw PictureError(PictureMessages::Damaged(PictureFileName(file)));
    }
}
