#include "AlphaRules.h"
#include "Bitmap32.h"
#include "MemoryBudget.h"
#include "PictureFile.h"
#include "PictureMessages.h"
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
    switch (filter) {
    case 0:
        return true;
    case 1:
        for (std::size_t i = std::size_t(bpp); i < size; ++i)
            row[i] = std::uint8_t(row[i] + row[i - std::size_t(bpp)]);
        return true;
    case 2:
        for (std::size_t i = 0; i < size; ++i)
            row[i] = std::uint8_t(row[i] + prior[i]);
        return true;
    case 3:
        for (std::size_t i = 0; i < size; ++i) {
            const int a = i >= std::size_t(bpp) ? row[i - std::size_t(bpp)] : 0;
            row[i] = std::uint8_t(row[i] + ((a + prior[i]) >> 1));
        }
        return true;
    case 4:
        break;
    default:
        return false;
    }
    if (bpp != 4) {
        for (std::size_t i = 0; i < size; ++i) {
            const bool left = i >= std::size_t(bpp);
            const int a = left ? row[i - std::size_t(bpp)] : 0;
            const int c = left ? prior[i - std::size_t(bpp)] : 0;
            row[i] = std::uint8_t(row[i] + Paeth(a, prior[i], c));
        }
        return true;
    }
    // Whole pixels: a zero residual with the pixel above equal to the one above-left
    // repeats the left pixel, with the left pixel equal to the one above-left it repeats
    // the pixel above (the predictor of each channel picks that), so inside areas and
    // along straight edges no channel is looked at.
    std::uint32_t a = 0, c = 0;
    for (std::size_t i = 0; i < size; i += 4) {
        std::uint32_t r, b;
        std::memcpy(&r, row + i, 4);
        std::memcpy(&b, prior + i, 4);
        std::uint32_t p;
        if (r == 0 && b == c) {
            p = a;
        } else if (r == 0 && a == c) {
            p = b;
        } else {
            p = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                const int predicted =
                    Paeth(int(a >> shift & 0xFF), int(b >> shift & 0xFF), int(c >> shift & 0xFF));
                p |= std::uint32_t(std::uint8_t((r >> shift) + std::uint32_t(predicted))) << shift;
            }
        }
        std::memcpy(row + i, &p, 4);
        a = p;
        c = b;
    }
    return true;
}

// The file's red, green, blue (and alpha) to the bitmap's pixels.
void StoreRow(const std::uint8_t* raw, int channels, TColor32* out, std::uint32_t width)
{
    if (channels == 4) {
        for (std::uint32_t x = 0; x < width; ++x) {
            std::uint32_t p;
            std::memcpy(&p, raw + 4 * std::size_t(x), 4);
            out[x] = (p & 0xFF00FF00u) | (p >> 16 & 0xFF) | (p & 0xFF) << 16;
        }
        return;
    }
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

// False when the file holds more image data than the picture takes.
bool Decode(ChunkReader& chunks, const PngHeader& header, TBitmap32& out)
{
    // Each row after its filter byte; the row before stays for the next one's filter.
    const std::size_t rawBytes = std::size_t(header.width) * std::size_t(header.channels);
    std::vector<std::uint8_t> row(rawBytes + 1), before(rawBytes + 1, 0);
    RowInflater inflater(chunks);
    inflater.Start();
    for (std::uint32_t y = 0; y < header.height; ++y) {
        inflater.Row(row.data(), row.size());
        if (!Unfilter(row[0], row.data() + 1, before.data() + 1, rawBytes, header.channels))
            throw Damage{};
        StoreRow(row.data() + 1, header.channels, out.ScanLine(int(y)), header.width);
        row.swap(before);
    }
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
        // As Qt's reader gives them: RGBA laid over white, RGB opaque already.
        if (header->channels == 4)
            CompositeOverWhite(picture);
        out.swap(picture);
        return true;
    } catch (const Damage&) {
        throw PictureError(PictureMessages::Damaged(file.fileName()));
    }
}
