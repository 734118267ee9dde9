#include "BlackWhite.h"

#include "RowScan.h"

#include <cstdint>
#include <cstring>

namespace {

using Pixels8 = std::uint32_t __attribute__((vector_size(32)));
using Words16 = std::uint16_t __attribute__((vector_size(32)));

// Eight pixels at a time. Blue and red go to one set of 16-bit lanes, green (and alpha,
// weighted 0) to the other, so two 16-bit multiplies weight all channels; each pixel's
// two lanes then add up to its weighted sum, which stays below 2^16. The sum is compared
// before the shift: (sum >> 8) < T  <=>  sum < T * 256.
TOOLS_ROW_KERNEL void BlackWhiteRow(TColor32* __restrict row, int width, int threshold)
{
    constexpr TColor32 kLowBytes = 0x00FF00FFu;
    const Words16 blueRedWeights = {21, 61, 21, 61, 21, 61, 21, 61, 21, 61, 21, 61, 21, 61, 21, 61};
    const Words16 greenWeights = {174, 0, 174, 0, 174, 0, 174, 0, 174, 0, 174, 0, 174, 0, 174, 0};
    const unsigned limit = unsigned(threshold) * 256;
    int x = 0;
    for (; x + 8 <= width; x += 8) {
        Pixels8 p;
        std::memcpy(&p, row + x, sizeof p);
        const Words16 weighted = __builtin_bit_cast(Words16, p & kLowBytes) * blueRedWeights +
                                 __builtin_bit_cast(Words16, p >> 8 & kLowBytes) * greenWeights;
        const Pixels8 lanes = __builtin_bit_cast(Pixels8, weighted);
        const Pixels8 sum = (lanes & 0xFFFFu) + (lanes >> 16);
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
