/*
 * Turns the list of bands into the chunk's bytes and back, eight bytes for each band, with the
 * rows before the byte count. Parsing checks the form of the list alone; whether the bands fit the
 * picture is left to the caller.
 */
#include "PngBandChunk.h"

#include "PngStream.h"

namespace png_detail {

namespace {

constexpr std::size_t kEntryBytes = 8;

void AppendBigEndian(std::vector<std::uint8_t>& bytes, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(std::uint8_t(value >> shift));
}

} // namespace

std::vector<std::uint8_t> BandChunk(const std::vector<BandExtent>& bands)
{
    std::vector<std::uint8_t> data;
    data.reserve(bands.size() * kEntryBytes);
    for (const BandExtent& band : bands) {
        // No partial list is returned, as a band's place follows from the sizes of those before
        // it.
        if (band.bytes > 0xFFFFFFFFu)
            return {};
        AppendBigEndian(data, band.rows);
        AppendBigEndian(data, std::uint32_t(band.bytes));
    }
    return data;
}

std::optional<std::vector<BandExtent>> ParseBandChunk(const QByteArray& data)
{
    // 24 bytes make three bands; 20 are refused.
    if (data.isEmpty() || std::size_t(data.size()) % kEntryBytes != 0)
        return std::nullopt;
    const auto* d = reinterpret_cast<const unsigned char*>(data.constData());
    std::vector<BandExtent> bands(std::size_t(data.size()) / kEntryBytes);
    for (std::size_t b = 0; b < bands.size(); ++b) {
        bands[b].rows = BigEndian(d + b * kEntryBytes);
        bands[b].bytes = BigEndian(d + b * kEntryBytes + 4);
        if (bands[b].rows == 0 || bands[b].bytes == 0)
            return std::nullopt;
    }
    return bands;
}

} // namespace png_detail
