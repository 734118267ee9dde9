#include "BlackWhite.h"

#include "RowScan.h"
#include "core/PixelKernels.h"

#include <cstdint>
#include <cstring>

namespace {

// Eight pixels at a time. The weighted sum is compared before the shift:
// (sum >> 8) < T  <=>  sum < T * 256.
PIXEL_ROW_KERNEL void BlackWhiteRow(TColor32* __restrict row, int width, int threshold)
{
    const unsigned limit = unsigned(threshold) * 256;
    int x = 0;
    for (; x + 8 <= width; x += 8) {
        Pixels8 p, sum;
        std::memcpy(&p, row + x, sizeof p);
        GreySums8(sum, p);
        const Pixels8 result = (sum < limit) ? kBlackWhiteBlack : kBlackWhiteWhite;
        std::memcpy(row + x, &result, sizeof result);
    }
    for (; x < width; ++x)
        row[x] = BlackWhitePixel(row[x], threshold);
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
