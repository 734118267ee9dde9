/*
 * Writes a bitmap to a device as a PNG: signature, IHDR, the compressed rows as IDAT chunks, a
 * chunk describing the bands if there is one, and IEND. DeflateRows hands over compressed pieces,
 * which gather in a buffer until they are worth a chunk. One flag carries success from step to
 * step, so after a failed write no later chunk is written.
 */
#include "Bitmap32.h"
#include "PngBandChunk.h"
#include "PngBands.h"
#include "PngFormat.h"
#include "SystemReason.h"

#include <QIODevice>
#include <libdeflate.h>

namespace {

// IDAT chunks are written whenever this much compressed data is ready.
constexpr std::size_t kChunkBytes = std::size_t(1) << 20;

// The highest byte goes first: 300 is appended as 00 00 01 2C.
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

    // The length counts the data alone, while the CRC covers type and data. An empty chunk such as
    // IEND therefore takes 12 bytes: length 0, type and CRC.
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
        // A device that takes only part of the bytes counts as failed; the rest is not tried
        // again.
        return m_device.write(static_cast<const char*>(data), qint64(size)) == qint64(size);
    }

    QIODevice& m_device;
};

// The 13 bytes of IHDR: width and height with four bytes each, then five single-byte fields.
std::vector<std::uint8_t> Header(const TBitmap32& bitmap)
{
    std::vector<std::uint8_t> ihdr;
    AppendBigEndian(ihdr, std::uint32_t(bitmap.Width()));
    AppendBigEndian(ihdr, std::uint32_t(bitmap.Height()));
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0}); // 8 bits, RGBA, deflate, filters, no interlace
    return ihdr;
}

} // namespace

bool png_detail::WritePngInBands(const TBitmap32& bitmap, QIODevice& device, QString& reason,
                                 int bandRows)
{
    // Refused before the first byte is written, so the device stays untouched.
    if (bitmap.Empty()) {
        reason = QStringLiteral("Ein Bild ohne Pixel kann nicht als PNG gespeichert werden.");
        return false;
    }
    ChunkWriter chunks(device);
    bool written = chunks.Signature() && chunks.Chunk("IHDR", Header(bitmap));
    std::vector<std::uint8_t> idat;
    std::vector<png_detail::BandExtent> bands;
    written = written && png_detail::DeflateRows(
                             bitmap, bandRows,
                             [&](const auto& piece) {
                                 // Pieces are never split, so a chunk can exceed kChunkBytes: 900
                                 // KiB waiting and a piece of 300 KiB become one chunk of 1200
                                 // KiB.
                                 idat.insert(idat.end(), piece.begin(), piece.end());
                                 if (idat.size() < kChunkBytes)
                                     return true;
                                 // The result goes back to DeflateRows, so that a failed write is
                                 // reported there and not only at the end.
                                 const bool ok = chunks.Chunk("IDAT", idat);
                                 idat.clear();
                                 return ok;
                             },
                             &bands);
    // What stayed below the threshold goes out here; with nothing left over, no empty IDAT chunk
    // is written.
    written = written && (idat.empty() || chunks.Chunk("IDAT", idat));
    // Behind the image data, where the bands' sizes are known without holding the
    // stream back.
    const std::vector<std::uint8_t> layout = png_detail::BandChunk(bands);
    written = written && (layout.empty() || chunks.Chunk(png_detail::kBandChunkType, layout)) &&
              chunks.Chunk("IEND", {});
    // The reason is set only on failure and takes its text from the device's last error.
    if (!written)
        reason = SystemReason(device.errorString());
    return written;
}

bool WritePng(const TBitmap32& bitmap, QIODevice& device, QString& reason)
{
    return png_detail::WritePngInBands(bitmap, device, reason, 0);
}
