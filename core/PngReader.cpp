#include "AlphaRules.h"
#include "Bitmap32.h"
#include "MemoryBudget.h"
#include "PictureFile.h"
#include "PictureMessages.h"
#include "PixelKernels.h"
#include "PngFormat.h"

#include <QFile>
#include <cstring>
#include <libdeflate.h>
#include <optional>
#include <zlib.h>

namespace {

// Rows bigger than this go to Qt's reader, which takes any width.
constexpr std::size_t kMaxRowBytes = std::size_t(1) << 26;
// Compressed data read from the file at a time.
constexpr qint64 kReadBytes = qint64(1) << 20;

struct PngHeader
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int channels = 0; // 3: RGB, 4: RGBA
};

std::uint32_t BigEndian(const unsigned char* p)
{
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

// A file of our kind that is damaged: cut short, a critical chunk's CRC wrong, the
// image data broken. Qt's reader would refuse it just the same.
struct Damage
{};

// The chunks of a PNG file, one after the other. A file that ends inside one is damaged.
class ChunkReader
{
public:
    explicit ChunkReader(QFile& file) : m_file(file) {}

    bool Signature() { return m_file.read(8) == QByteArrayView("\x89PNG\r\n\x1a\n", 8); }

    // The next chunk's type and length; its data follows through Data() or All().
    QByteArray Next()
    {
        const QByteArray head = m_file.read(8);
        if (head.size() != 8)
            throw Damage{};
        m_left = BigEndian(reinterpret_cast<const unsigned char*>(head.constData()));
        if (m_left > 0x7FFFFFFFu)
            throw Damage{};
        m_type = head.mid(4);
        m_crc = libdeflate_crc32(0, m_type.constData(), 4);
        return m_type;
    }

    // Up to kReadBytes of the chunk's data; empty at its end, once its CRC is read. A
    // wrong CRC damages a critical chunk; an ancillary one is only skipped, as libpng
    // does (its data must not be used then).
    QByteArray Data()
    {
        if (m_left == 0) {
            const QByteArray crc = m_file.read(4);
            if (crc.size() != 4)
                throw Damage{};
            m_crcMatched =
                BigEndian(reinterpret_cast<const unsigned char*>(crc.constData())) == m_crc;
            if (!m_crcMatched && Critical())
                throw Damage{};
            return {};
        }
        const QByteArray data = m_file.read(std::min<qint64>(m_left, kReadBytes));
        if (data.isEmpty())
            throw Damage{};
        m_left -= std::uint32_t(data.size());
        m_crc = libdeflate_crc32(m_crc, data.constData(), std::size_t(data.size()));
        return data;
    }

    // The whole data of a small chunk.
    QByteArray All()
    {
        QByteArray all;
        for (QByteArray part; !(part = Data()).isEmpty();)
            all += part;
        return all;
    }

    bool Critical() const { return m_type[0] >= 'A' && m_type[0] <= 'Z'; }

private:
    QFile& m_file;
    QByteArray m_type;
    std::uint32_t m_crc = 0;
    std::uint32_t m_left = 0;
    bool m_crcMatched = true;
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

int Paeth(int a, int b, int c)
{
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// Undoes a row's filter in place: row holds the residuals, prior the row above (zeros
// for the first row), bpp the bytes of a pixel. False for an unknown filter.
bool Unfilter(int filter, std::uint8_t* row, const std::uint8_t* prior, std::size_t size, int bpp)
{
    const std::size_t b = std::size_t(bpp);
    switch (filter) {
    case 0:
        return true;
    case 1:
        for (std::size_t i = b; i < size; ++i)
            row[i] = std::uint8_t(row[i] + row[i - b]);
        return true;
    case 2:
        for (std::size_t i = 0; i < size; ++i)
            row[i] = std::uint8_t(row[i] + prior[i]);
        return true;
    case 3:
        for (std::size_t i = 0; i < size; ++i)
            row[i] = std::uint8_t(row[i] + (((i >= b ? row[i - b] : 0) + prior[i]) >> 1));
        return true;
    case 4:
        for (std::size_t i = 0; i < size; ++i) {
            const bool left = i >= b;
            row[i] = std::uint8_t(row[i] +
                                  Paeth(left ? row[i - b] : 0, prior[i], left ? prior[i - b] : 0));
        }
        return true;
    default:
        return false;
    }
}

// RGBA rows are undone straight into the bitmap: every filter works channel by channel,
// so it runs in the bitmap's order (blue first) once each residual is reordered, and
// the bitmap's row above is the prior row. Pixels are added and averaged a byte at a
// time inside 32-bit words.

constexpr TColor32 FromRgba(TColor32 r)
{
    return (r & 0xFF00FF00u) | (r >> 16 & 0xFF) | (r & 0xFF) << 16;
}

constexpr TColor32 AddBytes(TColor32 x, TColor32 y)
{
    return ((x & 0x7F7F7F7Fu) + (y & 0x7F7F7F7Fu)) ^ ((x ^ y) & 0x80808080u);
}

constexpr TColor32 AverageBytes(TColor32 x, TColor32 y)
{
    return (x & y) + ((x ^ y) >> 1 & 0x7F7F7F7Fu);
}

TColor32 Residual(const std::uint8_t* residuals, std::uint32_t x)
{
    TColor32 r;
    std::memcpy(&r, residuals + 4 * std::size_t(x), 4);
    return FromRgba(r);
}

TColor32 PaethPixel(TColor32 r, TColor32 a, TColor32 b, TColor32 c)
{
    TColor32 p = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const int predicted =
            Paeth(int(a >> shift & 0xFF), int(b >> shift & 0xFF), int(c >> shift & 0xFF));
        p |= TColor32(std::uint8_t((r >> shift) + TColor32(predicted))) << shift;
    }
    return p;
}

[[gnu::always_inline]] inline bool AllZero(const Pixels8& v)
{
    std::uint64_t words[4];
    std::memcpy(words, &v, sizeof words);
    return (words[0] | words[1] | words[2] | words[3]) == 0;
}

// Paeth: a zero residual with the pixel above equal to the one above-left repeats the
// left pixel, one with the left pixel equal to the one above-left repeats the pixel
// above (each channel's predictor picks that). Inside areas and along straight edges
// whole blocks of eight are filled or copied without a look at a channel.
PIXEL_ROW_KERNEL void UndoPaeth(const std::uint8_t* residuals, TColor32* out, const TColor32* prior,
                                std::uint32_t width)
{
    TColor32 a = 0, c = 0;
    for (std::uint32_t x = 0; x < width;) {
        if (x >= 1 && x + 8 <= width) {
            Pixels8 r, b, before;
            std::memcpy(&r, residuals + 4 * std::size_t(x), sizeof r);
            std::memcpy(&b, prior + x, sizeof b);
            std::memcpy(&before, prior + x - 1, sizeof before);
            if (AllZero(r)) {
                if (a == c) {
                    std::memcpy(out + x, prior + x, sizeof b);
                    a = c = prior[x + 7];
                    x += 8;
                    continue;
                }
                if (AllZero(b ^ before)) {
                    const Pixels8 fill = {a, a, a, a, a, a, a, a};
                    std::memcpy(out + x, &fill, sizeof fill);
                    c = prior[x + 7];
                    x += 8;
                    continue;
                }
            }
        }
        const TColor32 r = Residual(residuals, x), b = prior[x];
        const TColor32 p = r == 0 && b == c ? a : r == 0 && a == c ? b : PaethPixel(r, a, b, c);
        out[x] = p;
        a = p;
        c = b;
        ++x;
    }
}

bool UndoRgbaFilter(int filter, const std::uint8_t* residuals, TColor32* out, const TColor32* prior,
                    std::uint32_t width)
{
    TColor32 a = 0;
    switch (filter) {
    case 0:
        for (std::uint32_t x = 0; x < width; ++x)
            out[x] = Residual(residuals, x);
        return true;
    case 1:
        for (std::uint32_t x = 0; x < width; ++x)
            out[x] = a = AddBytes(Residual(residuals, x), a);
        return true;
    case 2:
        for (std::uint32_t x = 0; x < width; ++x)
            out[x] = AddBytes(Residual(residuals, x), prior[x]);
        return true;
    case 3:
        for (std::uint32_t x = 0; x < width; ++x)
            out[x] = a = AddBytes(Residual(residuals, x), AverageBytes(a, prior[x]));
        return true;
    case 4:
        UndoPaeth(residuals, out, prior, width);
        return true;
    default:
        return false;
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

// The zlib stream of the IDAT chunks, inflated row by row. The checksum is done here
// with libdeflate, many times faster than zlib's.
class RowInflater
{
public:
    explicit RowInflater(ChunkReader& chunks) : m_chunks(chunks)
    {
        if (inflateInit2(&m_z, -15) != Z_OK)
            throw std::bad_alloc();
    }
    ~RowInflater() { inflateEnd(&m_z); }
    RowInflater(const RowInflater&) = delete;
    RowInflater& operator=(const RowInflater&) = delete;

    // The first IDAT chunk was just met: the zlib header.
    void Start()
    {
        const unsigned cmf = Byte(), flg = Byte();
        if ((cmf & 0x0F) != 8 || (cmf >> 4) > 7 || (cmf * 256 + flg) % 31 != 0 || (flg & 0x20))
            throw Damage{};
    }

    // Fills row with the next size bytes of the picture.
    void Row(std::uint8_t* row, std::size_t size)
    {
        m_z.next_out = row;
        m_z.avail_out = uInt(size);
        while (m_z.avail_out > 0) {
            Fill();
            const int status = inflate(&m_z, Z_NO_FLUSH);
            if (status == Z_STREAM_END && m_z.avail_out == 0)
                m_ended = true;
            else if (status != Z_OK)
                throw Damage{};
        }
        m_adler = libdeflate_adler32(m_adler, row, size);
    }

    // After the last row: the stream ends, its checksum matches, and the file goes on
    // to IEND. False when more data follows than the picture takes.
    bool Finish()
    {
        std::uint8_t extra;
        m_z.next_out = &extra;
        m_z.avail_out = 1;
        while (!m_ended) {
            Fill();
            const int status = inflate(&m_z, Z_NO_FLUSH);
            if (m_z.avail_out == 0)
                return false;
            if (status != Z_OK && status != Z_STREAM_END)
                throw Damage{};
            m_ended = status == Z_STREAM_END;
        }
        std::uint32_t adler = 0;
        for (int i = 0; i < 4; ++i)
            adler = adler << 8 | Byte();
        if (adler != m_adler)
            throw Damage{};
        return m_z.avail_in == 0 && (!m_inIdat || m_chunks.All().isEmpty()) && RestOfFile();
    }

private:
    unsigned Byte()
    {
        Fill();
        --m_z.avail_in;
        return *m_z.next_in++;
    }

    // Input for inflate: the rest of this IDAT, or the next IDAT chunk.
    void Fill()
    {
        while (m_z.avail_in == 0) {
            if (!m_inIdat && m_chunks.Next() != "IDAT")
                throw Damage{}; // the image data ends before the picture
            m_inIdat = true;
            m_buffer = m_chunks.Data();
            m_inIdat = !m_buffer.isEmpty();
            m_z.next_in = reinterpret_cast<Bytef*>(m_buffer.data());
            m_z.avail_in = uInt(m_buffer.size());
        }
    }

    bool RestOfFile()
    {
        for (;;) {
            const QByteArray type = m_chunks.Next();
            const QByteArray data = m_chunks.All();
            if (type == "IEND")
                return true;
            if (type == "IDAT" && !data.isEmpty())
                return false;
        }
    }

    ChunkReader& m_chunks;
    z_stream m_z{};
    QByteArray m_buffer;
    std::uint32_t m_adler = 1;
    bool m_inIdat = true;
    bool m_ended = false;
};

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
        chunks.All();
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
        if (!header || std::size_t(header->width) * 4 > kMaxRowBytes || !SkipToImageData(chunks))
            return false;
        TBitmap32 picture;
        Allocate(*header, picture);
        if (!Decode(chunks, *header, picture))
            return false;
        out.swap(picture);
        return true;
    } catch (const Damage&) {
        throw PictureError(PictureMessages::Damaged(file.fileName()));
    }
}
