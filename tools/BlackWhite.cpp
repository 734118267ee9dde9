#include "BlackWhite.h"

#include "RowScan.h"

#include <cstdint>

namespace {

TOOLS_ROW_KERNEL void BlackWhiteRow(TColor32* __restrict row, int width, int threshold)
{
    // The weighted sum stays below 2^16, so it fits 16-bit lanes (cheap vector multiplies),
    // and it is compared before the shift: (sum >> 8) < T  <=>  sum < T * 256.
    const unsigned limit = unsigned(threshold) * 256;
    for (int x = 0; x < width; ++x) {
        const TColor32 p = row[x];
        const auto sum =
            std::uint16_t((p >> 16 & 0xFF) * 61u + (p >> 8 & 0xFF) * 174u + (p & 0xFF) * 21u);
        row[x] = sum < limit ? kBlackWhiteBlack : kBlackWhiteWhite;
    }
}

} // namespace

std::size_t BlackWhiteRows(TBitmap32& image, int threshold, int yBegin, int yEnd)
{
    const auto [begin, end] = tools_detail::ClampRows(image, yBegin, yEnd);
    // Thresholds far outside 0..255 would overflow the scaled limit; they act like 0 or 256.
    threshold = std::clamp(threshold, 0, 256);
    for (int y = begin; y < end; ++y)
        BlackWhiteRow(image.ScanLine(y), image.Width(), threshold);
    return std::size_t(end - begin) * std::size_t(image.Width());
}
