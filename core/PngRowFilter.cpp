#include "PngRowFilter.h"

#include "Bitmap32.h"
#include "PixelKernels.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace png_detail {

namespace {

enum FilterType : std::uint8_t { kNone = 0, kSub = 1, kUp = 2, kAverage = 3, kPaeth = 4 };

// A row whose Up residuals add up to at most this per pixel counts as flat.
constexpr std::size_t kFlatSumPerPixel = 4;

// Bytes blue, green, red, alpha in memory to the file's red, green, blue, alpha.
constexpr TColor32 ToRgba(TColor32 p)
{
    return (p & 0xFF00FF00u) | (p >> 16 & 0xFF) | (p & 0xFF) << 16;
}

// Byte by byte inside 32-bit words: x - y and the rounded-down mean of x and y.
constexpr TColor32 SubtractBytes(TColor32 x, TColor32 y)
{
    return ((x | 0x80808080u) - (y & 0x7F7F7F7Fu)) ^ ((x ^ ~y) & 0x80808080u);
}

constexpr TColor32 AverageBytes(TColor32 x, TColor32 y)
{
    return (x & y) + ((x ^ y) >> 1 & 0x7F7F7F7Fu);
}

int PaethPredictor(int a, int b, int c)
{
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// The Paeth prediction of a pixel, channel by channel; a left, b above, c above-left.
// Inside an area and along straight edges it is the left pixel or the one above
// without a look at the channels.
TColor32 PaethPrediction(TColor32 a, TColor32 b, TColor32 c)
{
    if (b == c)
        return a;
    if (a == c)
        return b;
    TColor32 predicted = 0;
    for (int shift = 0; shift < 32; shift += 8)
        predicted |= TColor32(PaethPredictor(int(a >> shift & 0xFF), int(b >> shift & 0xFF),
                                             int(c >> shift & 0xFF)))
                     << shift;
    return predicted;
}

PIXEL_ROW_KERNEL void UpResiduals(const TColor32* row, const TColor32* above, std::uint8_t* out,
                                  int width)
{
    for (int x = 0; x < width; ++x) {
        const TColor32 r = ToRgba(SubtractBytes(row[x], above[x]));
        std::memcpy(out + 4 * std::size_t(x), &r, 4);
    }
}

template <FilterType kFilter>
void Residuals(const TColor32* row, const TColor32* above, std::uint8_t* out, int width)
{
    TColor32 a = 0, c = 0;
    for (int x = 0; x < width; ++x) {
        const TColor32 p = row[x], b = above[x];
        TColor32 predicted = 0;
        if constexpr (kFilter == kSub)
            predicted = a;
        else if constexpr (kFilter == kAverage)
            predicted = AverageBytes(a, b);
        else if constexpr (kFilter == kPaeth)
            predicted = PaethPrediction(a, b, c);
        const TColor32 r = ToRgba(SubtractBytes(p, predicted));
        std::memcpy(out + 4 * std::size_t(x), &r, 4);
        a = p;
        c = b;
    }
}

// The sum of the residuals' sizes as signed bytes, in pieces whose sums fit 32 bits.
PIXEL_ROW_KERNEL std::size_t AbsoluteSum(const std::uint8_t* bytes, std::size_t size)
{
    constexpr std::size_t kPiece = std::size_t(1) << 20;
    std::size_t total = 0;
    for (std::size_t from = 0; from < size; from += kPiece) {
        const std::size_t to = std::min(size, from + kPiece);
        std::uint32_t sum = 0;
        for (std::size_t i = from; i < to; ++i) {
            const std::int8_t v = std::int8_t(bytes[i]);
            sum += std::uint32_t(v < 0 ? -v : v);
        }
        total += sum;
    }
    return total;
}

} // namespace

RowFilter::RowFilter(int width) : m_zeros(std::size_t(width), 0), m_trial(4 * std::size_t(width)) {}

void RowFilter::Filter(const TBitmap32& bitmap, int y, std::uint8_t* out)
{
    const int width = bitmap.Width();
    const std::size_t size = 4 * std::size_t(width);
    const TColor32* row = bitmap.ScanLine(y);
    const TColor32* above = y > 0 ? bitmap.ScanLine(y - 1) : m_zeros.data();
    out[0] = kUp;
    UpResiduals(row, above, out + 1, width);
    std::size_t best = AbsoluteSum(out + 1, size);
    if (best <= kFlatSumPerPixel * std::size_t(width))
        return;
    auto offer = [&](FilterType filter, auto residuals) {
        residuals(row, above, m_trial.data(), width);
        const std::size_t sum = AbsoluteSum(m_trial.data(), size);
        if (sum < best) {
            best = sum;
            out[0] = filter;
            std::memcpy(out + 1, m_trial.data(), size);
        }
    };
    offer(kPaeth, Residuals<kPaeth>);
    offer(kSub, Residuals<kSub>);
    offer(kAverage, Residuals<kAverage>);
    offer(kNone, Residuals<kNone>);
}

void RowFilter::FilterAlone(const TBitmap32& bitmap, int y, std::uint8_t* out)
{
    const int width = bitmap.Width();
    const std::size_t size = 4 * std::size_t(width);
    const TColor32* row = bitmap.ScanLine(y);
    out[0] = kSub;
    Residuals<kSub>(row, m_zeros.data(), out + 1, width);
    Residuals<kNone>(row, m_zeros.data(), m_trial.data(), width);
    if (AbsoluteSum(m_trial.data(), size) < AbsoluteSum(out + 1, size)) {
        out[0] = kNone;
        std::memcpy(out + 1, m_trial.data(), size);
    }
}

} // namespace png_detail
