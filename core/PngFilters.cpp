#include "PngFilters.h"

#include "PixelKernels.h"

#include <cstdlib>
#include <cstring>

namespace png_detail {

namespace {

int Paeth(int a, int b, int c)
{
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

} // namespace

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

namespace {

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

using Bytes32 = std::uint8_t __attribute__((vector_size(32)));

// Vectors pass by reference: by value they would change the calling convention with AVX.
[[gnu::always_inline]] inline void SwapRedBlue(Pixels8& r)
{
    r = (r & 0xFF00FF00u) | (r >> 16 & 0xFFu) | (r & 0xFFu) << 16;
}

// None and Up, eight pixels at a time: the rows of flat pictures and of most others.
template <bool kUp>
[[gnu::always_inline]] inline void UndoVertical(const std::uint8_t* residuals, TColor32* out,
                                                const TColor32* prior, std::uint32_t width)
{
    std::uint32_t x = 0;
    for (; x + 8 <= width; x += 8) {
        Pixels8 r;
        std::memcpy(&r, residuals + 4 * std::size_t(x), sizeof r);
        SwapRedBlue(r);
        Bytes32 p = __builtin_bit_cast(Bytes32, r);
        if constexpr (kUp) {
            Bytes32 b;
            std::memcpy(&b, prior + x, sizeof b);
            p += b;
        }
        std::memcpy(out + x, &p, sizeof p);
    }
    for (; x < width; ++x)
        out[x] = kUp ? AddBytes(Residual(residuals, x), prior[x]) : Residual(residuals, x);
}

// Clones are made of plain functions only (clang).
PIXEL_ROW_KERNEL void UndoNone(const std::uint8_t* residuals, TColor32* out, std::uint32_t width)
{
    UndoVertical<false>(residuals, out, nullptr, width);
}

PIXEL_ROW_KERNEL void UndoUp(const std::uint8_t* residuals, TColor32* out, const TColor32* prior,
                             std::uint32_t width)
{
    UndoVertical<true>(residuals, out, prior, width);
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

} // namespace

bool UndoRgbaFilter(int filter, const std::uint8_t* residuals, TColor32* out, const TColor32* prior,
                    std::uint32_t width)
{
    TColor32 a = 0;
    switch (filter) {
    case 0:
        UndoNone(residuals, out, width);
        return true;
    case 1:
        for (std::uint32_t x = 0; x < width; ++x)
            out[x] = a = AddBytes(Residual(residuals, x), a);
        return true;
    case 2:
        UndoUp(residuals, out, prior, width);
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

} // namespace png_detail
