#include "Multiply.h"

#include "RowScan.h"
#include "core/PixelKernels.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// Channels sitting in the low byte of 16-bit lanes: round(a * b / 255) for each. Every
// value fits: a * b + 128 <= 65153 and t + (t >> 8) <= 65407. Vectors pass by reference,
// as in PixelKernels.h: clang refuses them by value between the AVX2 clone and a function
// built without AVX, whose calling conventions differ.
[[gnu::always_inline]] inline void MultiplyLanes(Words16& product, const Pixels8& a,
                                                 const Pixels8& b)
{
    const Words16 t = __builtin_bit_cast(Words16, a) * __builtin_bit_cast(Words16, b) + 128;
    product = (t + (t >> 8)) >> 8;
}

// Eight pixels at a time: blue and red in one set of 16-bit lanes, green and alpha in the
// other, so no bytes are widened or packed. Same result as MultiplyColors per pixel.
PIXEL_ROW_KERNEL void MultiplyRow(TColor32* __restrict row, const TColor32* __restrict other,
                                  int width)
{
    constexpr TColor32 kLowBytes = 0x00FF00FFu;
    int x = 0;
    for (; x + 8 <= width; x += 8) {
        Pixels8 a, b;
        std::memcpy(&a, row + x, sizeof a);
        std::memcpy(&b, other + x, sizeof b);
        Words16 blueRed, greenAlpha;
        MultiplyLanes(blueRed, a & kLowBytes, b & kLowBytes);
        MultiplyLanes(greenAlpha, a >> 8 & kLowBytes, b >> 8 & kLowBytes);
        const Pixels8 product = __builtin_bit_cast(Pixels8, blueRed) |
                                __builtin_bit_cast(Pixels8, greenAlpha) << 8 | 0xFF000000u;
        std::memcpy(row + x, &product, sizeof product);
    }
    for (; x < width; ++x)
        row[x] = MultiplyColors(row[x], other[x]);
}

} // namespace

int MultiplyRowLimit(const TBitmap32& image, const TBitmap32& second)
{
    return std::min(image.Height(), second.Height());
}

std::size_t MultiplyRows(TBitmap32& image, const TBitmap32& second, int yBegin, int yEnd)
{
    const auto [begin, end] =
        tools_detail::ClampRows(image, yBegin, std::min(yEnd, second.Height()));
    const int width = std::min(image.Width(), second.Width());
    for (int y = begin; y < end; ++y)
        MultiplyRow(image.ScanLine(y), second.ScanLine(y), width);
    return std::size_t(end - begin) * std::size_t(width);
}
