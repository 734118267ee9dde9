#include "Bitmap32.h"
#include "Deflate.h"
#include "PngFormat.h"
#include "SystemReason.h"

#include <QIODevice>
#include <cstring>
#include <libdeflate.h>

namespace {

constexpr std::uint8_t kPaethFilter = 4;
// IDAT chunks are written whenever this much compressed data is ready.
constexpr std::size_t kChunkBytes = std::size_t(1) << 20;

void AppendBigEndian(std::vector<std::uint8_t>& bytes, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(std::uint8_t(value >> shift));
}

// Signature and chunks with their lengths and CRCs, straight to the device.
class ChunkWriter
{
public:
    explicit ChunkWriter(QIODevice& device) : m_device(device) {}

    bool Signature() { return Write("\x89PNG\r\n\x1a\n", 8); }

    bool Chunk(const char type[4], const std::vector<std::uint8_t>& data)
    {
        std::vector<std::uint8_t> head;
        AppendBigEndian(head, std::uint32_t(data.size()));
        head.insert(head.end(), type, type + 4);
        // libdeflate takes a null buffer as a request for the initial value.
        std::uint32_t crc = libdeflate_crc32(0, type, 4);
        if (!data.empty())
            crc = libdeflate_crc32(crc, data.data(), data.size());
        std::vector<std::uint8_t> tail;
        AppendBigEndian(tail, crc);
        return Write(head.data(), head.size()) && Write(data.data(), data.size()) &&
               Write(tail.data(), tail.size());
    }

private:
    bool Write(const void* data, std::size_t size)
    {
        return m_device.write(static_cast<const char*>(data), qint64(size)) == qint64(size);
    }

    QIODevice& m_device;
};

std::vector<std::uint8_t> Header(const TBitmap32& bitmap)
{
    std::vector<std::uint8_t> ihdr;
    AppendBigEndian(ihdr, std::uint32_t(bitmap.Width()));
    AppendBigEndian(ihdr, std::uint32_t(bitmap.Height()));
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0}); // 8 bits, RGBA, deflate, filters, no interlace
    return ihdr;
}

std::uint8_t PaethPredictor(int a, int b, int c)
{
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return std::uint8_t(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// The Paeth residual of a pixel, channel by channel; a left, b above, c above-left.
TColor32 PaethResidual(TColor32 p, TColor32 a, TColor32 b, TColor32 c)
{
    TColor32 r = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const std::uint8_t predicted =
            PaethPredictor(int(a >> shift & 0xFF), int(b >> shift & 0xFF), int(c >> shift & 0xFF));
        r |= TColor32(std::uint8_t((p >> shift) - predicted)) << shift;
    }
    return r;
}

// Bytes blue, green, red, alpha in memory to the file's red, green, blue, alpha.
constexpr TColor32 ToRgba(TColor32 p)
{
    return (p & 0xFF00FF00u) | (p >> 16 & 0xFF) | (p & 0xFF) << 16;
}

// Row y Paeth filtered, after its filter byte. The predictor works on each channel
// alone, so it runs on the bitmap's own rows and only the residual is reordered. Inside
// an area (left, above and above-left equal the pixel) and along straight edges (left
// equals above-left and the pixel above, or the other way round) the residual is 0
// without a look at the channels: only the corners of areas need the predictor.
void FilterRow(const TBitmap32& bitmap, int y, std::uint8_t* out)
{
    const TColor32* row = bitmap.ScanLine(y);
    const TColor32* above = y > 0 ? bitmap.ScanLine(y - 1) : nullptr;
    TColor32 a = 0, c = 0;
    for (int x = 0; x < bitmap.Width(); ++x) {
        const TColor32 p = row[x];
        const TColor32 b = above ? above[x] : 0;
        const bool zero = (p == a && b == c) || (p == b && a == c);
        const TColor32 r = zero ? 0 : ToRgba(PaethResidual(p, a, b, c));
        std::memcpy(out + 4 * std::size_t(x), &r, 4);
        a = p;
        c = b;
    }
}

// Zero bytes from `from` to the returned end, a word at a time.
std::size_t ZeroRunEnd(const std::uint8_t* bytes, std::size_t from, std::size_t size)
{
    std::size_t i = from;
    for (std::uint64_t word; i + 8 <= size; i += 8) {
        std::memcpy(&word, bytes + i, 8);
        if (word != 0)
            return i + std::size_t(__builtin_ctzll(word) / 8);
    }
    while (i < size && bytes[i] == 0)
        ++i;
    return i;
}

// Zero runs become runs of the byte before (after a literal zero when the byte before
// is not one); short runs and all other bytes stay literals.
void Deflate(const std::uint8_t* bytes, std::size_t size, DeflateStream& stream)
{
    constexpr std::size_t kShortestRun = 4;
    for (std::size_t i = 0; i < size;) {
        if (bytes[i] != 0) {
            stream.Literal(bytes[i++]);
            continue;
        }
        const std::size_t end = ZeroRunEnd(bytes, i, size);
        std::size_t run = end - i;
        if (run >= kShortestRun && !stream.LastByteIs(0)) {
            stream.Literal(0);
            --run;
        }
        if (run >= 3 && stream.LastByteIs(0))
            stream.Run(run);
        else
            for (; run > 0; --run)
                stream.Literal(0);
        i = end;
    }
}

} // namespace

bool WritePng(const TBitmap32& bitmap, QIODevice& device, QString& reason)
{
    if (bitmap.Empty()) {
        reason = QStringLiteral("Ein Bild ohne Pixel kann nicht als PNG gespeichert werden.");
        return false;
    }
    ChunkWriter chunks(device);
    std::vector<std::uint8_t> idat{0x78, 0x01}; // zlib: deflate, 32 KiB window, no dictionary
    DeflateStream stream(idat);
    const std::size_t rowBytes = 1 + 4 * std::size_t(bitmap.Width());
    std::vector<std::uint8_t> filtered(rowBytes);
    filtered[0] = kPaethFilter;
    std::uint32_t adler = 1;
    bool written = chunks.Signature() && chunks.Chunk("IHDR", Header(bitmap));
    for (int y = 0; written && y < bitmap.Height(); ++y) {
        FilterRow(bitmap, y, filtered.data() + 1);
        adler = libdeflate_adler32(adler, filtered.data(), rowBytes);
        Deflate(filtered.data(), rowBytes, stream);
        stream.EndBlockIfFull();
        if (idat.size() >= kChunkBytes) {
            written = chunks.Chunk("IDAT", idat);
            idat.clear();
        }
    }
    if (written) {
        stream.Finish();
        AppendBigEndian(idat, adler);
        written = chunks.Chunk("IDAT", idat) && chunks.Chunk("IEND", {});
    }
    if (!written)
        reason = SystemReason(device.errorString());
    return written;
}
