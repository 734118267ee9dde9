#include "AlphaRules.h"
#include "Bitmap32.h"
#include "MemoryBudget.h"
#include "PictureFile.h"
#include "PictureMessages.h"
#include "PngBandReader.h"
#include "PngFilters.h"
#include "PngFormat.h"
#include "PngStream.h"

#include <QFile>
#include <array>
#include <optional>
#include <vector>
#include <zlib.h>

using namespace png_detail;

namespace {

struct PngHeader
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int depth = 8;     // bits a sample: 8 or 16
    int colorType = 0; // 0 grey, 2 RGB, 4 grey and alpha, 6 RGBA
    int channels = 0;
    bool keyed = false;                 // a transparent colour (tRNS) is set
    std::array<std::uint16_t, 3> key{}; // its samples at the file's depth (grey: key[0])

    int PixelBytes() const { return channels * depth / 8; }
    // The common kind, read the fastest way: 8-bit RGB or RGBA without a key.
    bool Plain() const { return depth == 8 && (colorType == 2 || colorType == 6) && !keyed; }
    // What our writer writes.
    bool Rgba() const { return depth == 8 && colorType == 6; }
};

int ChannelsOf(int colorType)
{
    switch (colorType) {
    case 0:
        return 1;
    case 2:
        return 3;
    case 4:
        return 2;
    case 6:
        return 4;
    default:
        return 0;
    }
}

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
    if ((depth != 8 && depth != 16) || ChannelsOf(colorType) == 0 || !plain)
        return std::nullopt;
    PngHeader header;
    header.width = BigEndian(d);
    header.height = BigEndian(d + 4);
    header.depth = depth;
    header.colorType = colorType;
    header.channels = ChannelsOf(colorType);
    return header;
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

// The file's red, green and blue to the bitmap's opaque pixels.
void StoreRgbRow(const std::uint8_t* raw, TColor32* out, std::uint32_t width)
{
    for (std::uint32_t x = 0; x < width; ++x) {
        const std::uint8_t* p = raw + 3 * std::size_t(x);
        out[x] = PixelFromRGBA(p[0], p[1], p[2], 0xFF);
    }
}

// A transparent colour: one 16-bit sample for grey, three for RGB, at the file's depth.
// A key that is not well-formed is ignored, as libpng ignores it.
void ReadKey(ChunkReader& chunks, PngHeader& header)
{
    const qsizetype samples = header.colorType == 0 ? 1 : 3;
    if (header.colorType == 4 || header.colorType == 6 || chunks.Left() != 2 * samples) {
        chunks.Skip();
        return;
    }
    const QByteArray data = chunks.All();
    const auto* d = reinterpret_cast<const unsigned char*>(data.constData());
    const std::uint16_t mask = header.depth == 8 ? 0xFF : 0xFFFF;
    for (qsizetype i = 0; i < samples; ++i)
        header.key[std::size_t(i)] = std::uint16_t((d[2 * i] << 8 | d[2 * i + 1]) & mask);
    header.keyed = true;
}

// The chunks before the image data: ancillary ones are skipped (never read: a text
// chunk may be as big as the file), a transparent colour is kept, an unknown critical
// chunk sends the file to Qt's reader.
bool SkipToImageData(ChunkReader& chunks, PngHeader& header)
{
    for (;;) {
        const QByteArray type = chunks.Next();
        if (type == "IDAT")
            return true;
        if (type == "tRNS")
            ReadKey(chunks, header);
        else if (chunks.Critical() && type != "PLTE")
            return false;
        else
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

// A 16-bit sample at 8 bits, rounded as Qt converts its 64-bit pictures.
std::uint8_t EightBits(std::uint16_t v)
{
    return std::uint8_t((v - (v >> 8) + 0x80) >> 8);
}

// A 16-bit grey sample at 8 bits, rounded as Qt converts its 16-bit grey pictures.
std::uint8_t EightBitsOfGrey(std::uint16_t v)
{
    return std::uint8_t((std::uint32_t(v) * 255 + 32767) / 65535);
}

// A sample as the file holds it, at its depth.
std::uint16_t Sample(const std::uint8_t* p, int depth)
{
    return depth == 8 ? p[0] : std::uint16_t(p[0] << 8 | p[1]);
}

// One pixel of the other kinds (grey, grey and alpha, 16 bits, a transparent colour):
// the key is compared at the file's full depth, before the samples lose their low bits.
TColor32 OtherPixel(const std::uint8_t* p, const PngHeader& header)
{
    const int step = header.depth / 8;
    std::array<std::uint16_t, 4> s{};
    for (int c = 0; c < header.channels; ++c)
        s[std::size_t(c)] = Sample(p + c * step, header.depth);
    const auto eight = [&](std::uint16_t v) {
        return header.depth == 8 ? std::uint8_t(v) : EightBits(v);
    };
    const bool grey = header.colorType == 0 || header.colorType == 4;
    const std::uint8_t r =
        header.colorType == 0 && header.depth == 16 ? EightBitsOfGrey(s[0]) : eight(s[0]);
    const std::uint8_t g = grey ? r : eight(s[1]);
    const std::uint8_t b = grey ? r : eight(s[2]);
    std::uint8_t a = 0xFF;
    if (header.colorType == 4)
        a = eight(s[1]);
    else if (header.colorType == 6)
        a = eight(s[3]);
    else if (header.keyed && s[0] == header.key[0] &&
             (grey || (s[1] == header.key[1] && s[2] == header.key[2])))
        a = 0;
    return PixelFromRGBA(r, g, b, a);
}

// The other kinds through a buffer of the raw row and the one before, each row laid
// over white like every other transparency.
void DecodeOther(RowInflater& inflater, const PngHeader& header, TBitmap32& out)
{
    const int pixelBytes = header.PixelBytes();
    const std::size_t rawBytes = std::size_t(header.width) * std::size_t(pixelBytes);
    std::vector<std::uint8_t> row(rawBytes + 1), before(rawBytes + 1, 0);
    const bool alpha = header.keyed || header.colorType == 4 || header.colorType == 6;
    for (std::uint32_t y = 0; y < header.height; ++y) {
        inflater.Row(row.data(), row.size());
        if (!Unfilter(row[0], row.data() + 1, before.data() + 1, rawBytes, pixelBytes))
            throw Damage{};
        TColor32* pixels = out.ScanLine(int(y));
        const std::uint8_t* raw = row.data() + 1;
        for (std::uint32_t x = 0; x < header.width; ++x)
            pixels[x] = OtherPixel(raw + std::size_t(x) * std::size_t(pixelBytes), header);
        if (alpha)
            CompositeOverWhite(pixels, header.width);
        row.swap(before);
    }
}

// False when the file holds more image data than the picture takes.
bool Decode(ChunkReader& chunks, const PngHeader& header, TBitmap32& out)
{
    RowInflater inflater(chunks);
    inflater.Start();
    if (!header.Plain())
        DecodeOther(inflater, header, out);
    else if (header.channels == 4)
        DecodeRgba(inflater, header, out);
    else
        DecodeRgb(inflater, header, out);
    return inflater.Finish();
}

// The bytes of the image data before inflating: a filter byte and the packed samples of
// each row, of each of the seven passes when interlaced.
std::uint64_t ImageDataBytes(std::uint32_t width, std::uint32_t height, int bitsPerPixel,
                             bool interlaced)
{
    const auto passBytes = [&](std::uint64_t w, std::uint64_t h) {
        return w == 0 || h == 0 ? 0 : h * (1 + (w * std::uint64_t(bitsPerPixel) + 7) / 8);
    };
    if (!interlaced)
        return passBytes(width, height);
    constexpr std::array<std::array<int, 4>, 7> kPasses{{
        {0, 0, 8, 8},
        {4, 0, 8, 8},
        {0, 4, 4, 8},
        {2, 0, 4, 4},
        {0, 2, 2, 4},
        {1, 0, 2, 2},
        {0, 1, 1, 2},
    }};
    std::uint64_t bytes = 0;
    for (const auto& [x0, y0, dx, dy] : kPasses)
        bytes += passBytes((std::uint64_t(width) + dx - 1 - x0) / dx,
                           (std::uint64_t(height) + dy - 1 - y0) / dy);
    return bytes;
}

// Inflates the image data into a scratch buffer and counts it; Damage when the stream
// is broken.
class DataCounter
{
public:
    DataCounter()
    {
        if (inflateInit(&m_z) != Z_OK)
            throw std::bad_alloc();
    }
    ~DataCounter() { inflateEnd(&m_z); }
    DataCounter(const DataCounter&) = delete;
    DataCounter& operator=(const DataCounter&) = delete;

    void Add(QByteArray data)
    {
        m_z.next_in = reinterpret_cast<Bytef*>(data.data());
        m_z.avail_in = uInt(data.size());
        while (m_z.avail_in > 0 && !m_ended) {
            m_z.next_out = m_scratch.data();
            m_z.avail_out = uInt(m_scratch.size());
            const int status = inflate(&m_z, Z_NO_FLUSH);
            if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR)
                throw Damage{};
            m_inflated += m_scratch.size() - m_z.avail_out;
            m_ended = status == Z_STREAM_END;
        }
    }
    bool Ended() const { return m_ended; }
    std::uint64_t Inflated() const { return m_inflated; }

private:
    z_stream m_z{};
    std::array<Bytef, 1 << 16> m_scratch{};
    std::uint64_t m_inflated = 0;
    bool m_ended = false;
};

bool CheckWhole(ChunkReader& chunks)
{
    if (!chunks.Signature() || chunks.Next() != "IHDR")
        return false;
    const QByteArray data = chunks.All();
    if (data.size() != 13)
        return false;
    const auto* d = reinterpret_cast<const unsigned char*>(data.constData());
    const int colorType = d[9];
    const int channels = colorType == 3 ? 1 : ChannelsOf(colorType);
    if (channels == 0)
        return false;
    const std::uint64_t expected =
        ImageDataBytes(BigEndian(d), BigEndian(d + 4), channels * d[8], d[12] != 0);
    DataCounter counter;
    for (;;) {
        const QByteArray type = chunks.Next();
        if (type == "IDAT") {
            for (QByteArray part; !(part = chunks.Data()).isEmpty();)
                counter.Add(part);
        } else if (chunks.Critical()) {
            if (type != "PLTE" && type != "IEND")
                return false; // unknown to libpng too
            chunks.All();     // its CRC is checked
            if (type == "IEND")
                return counter.Ended() && counter.Inflated() >= expected;
        } else {
            chunks.Skip();
        }
    }
}

} // namespace

bool PngIsWhole(QFile& file)
{
    if (!file.seek(0))
        return false;
    ChunkReader chunks(file);
    try {
        return CheckWhole(chunks);
    } catch (const Damage&) {
        return false;
    }
}

bool ReadPng(QFile& file, TBitmap32& out)
{
    if (!file.seek(0))
        return false;
    ChunkReader chunks(file);
    try {
        std::optional<PngHeader> header = ReadHeader(chunks);
        // Any width: libpng, below Qt's reader, refuses rows wider than 16,777,216
        // pixels, which our writer writes.
        if (!header || !SkipToImageData(chunks, *header))
            return false;
        TBitmap32 picture;
        Allocate(*header, picture);
        const bool inBands = header->Rgba() && ReadRgbaBands(chunks, picture);
        if (!inBands && !Decode(chunks, *header, picture))
            return false;
        out.swap(picture);
        return true;
    } catch (const Damage&) {
        throw PictureError(PictureMessages::Damaged(PictureFileName(file)));
    }
}
