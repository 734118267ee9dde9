#include "PixelReduction.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

// Boxes of up to this many pixels add their channels in 16-bit halves of one
// word: 256 × 255 still fits.
constexpr int kPackedBoxLimit = 256;

// round(2^24 / n): the mean of a packed box is one multiply and a shift.
constexpr std::array<std::uint32_t, kPackedBoxLimit + 1> MakeReciprocals()
{
    std::array<std::uint32_t, kPackedBoxLimit + 1> table{};
    for (std::uint32_t n = 1; n <= kPackedBoxLimit; ++n)
        table[n] = ((1u << 24) + n / 2) / n;
    return table;
}
constexpr auto kReciprocal = MakeReciprocals();

inline std::uint32_t ScaledMean(std::uint64_t sum, std::uint32_t reciprocal)
{
    return std::uint32_t((sum * reciprocal + (1u << 23)) >> 24);
}

// Keeps the last prominent pixel in `kept`, branch-free; `found` collects the hits.
struct ProminentKeeper
{
    TColor32 mask, base;
    TColor32 kept = 0, found = 0;

    void See(TColor32 p)
    {
        const TColor32 hit = 0u - TColor32((p & mask) != base);
        kept = (kept & ~hit) | (p & hit);
        found |= hit;
    }
    TColor32 Result(TColor32 mean) const { return found ? kept | 0xFF000000u : mean; }
};

TColor32 PackedBox(const BoxRow& b, int c0, int c1, ProminentKeeper keeper)
{
    std::uint32_t redBlue = 0, green = 0;
    for (int r = 0; r < b.rowCount; ++r) {
        const TColor32* __restrict row = b.rows[r];
        for (int c = c0; c < c1; ++c) {
            const TColor32 p = row[c];
            redBlue += p & 0x00FF00FFu;
            green += p & 0x0000FF00u;
            keeper.See(p);
        }
    }
    const std::uint32_t reciprocal = kReciprocal[std::size_t((c1 - c0) * b.rowCount)];
    const TColor32 mean = ScaledMean(redBlue >> 16, reciprocal) << 16 |
                          ScaledMean(green >> 8, reciprocal) << 8 |
                          ScaledMean(redBlue & 0xFFFFu, reciprocal);
    return keeper.Result(mean);
}

// Any box size, with a sum per channel.
TColor32 WideBox(const BoxRow& b, int c0, int c1, ProminentKeeper keeper)
{
    std::uint64_t red = 0, green = 0, blue = 0;
    for (int r = 0; r < b.rowCount; ++r) {
        const TColor32* __restrict row = b.rows[r];
        for (int c = c0; c < c1; ++c) {
            const TColor32 p = row[c];
            red += p >> 16 & 0xFF;
            green += p >> 8 & 0xFF;
            blue += p & 0xFF;
            keeper.See(p);
        }
    }
    const std::uint64_t n = std::uint64_t(c1 - c0) * std::uint64_t(b.rowCount);
    const auto mean = [n](std::uint64_t sum) { return TColor32((sum + n / 2) / n); };
    return keeper.Result(mean(red) << 16 | mean(green) << 8 | mean(blue));
}

} // namespace

void ReduceBoxes(const BoxRow& b, Prominence prominence, TColor32* out)
{
    const ProminentKeeper keeper{prominence.mask, prominence.base & prominence.mask};
    for (int x = 0; x < b.width; ++x) {
        const int c0 = b.begin[x], c1 = b.end[x];
        out[x] = (c1 - c0) * b.rowCount <= kPackedBoxLimit ? PackedBox(b, c0, c1, keeper)
                                                           : WideBox(b, c0, c1, keeper);
    }
}

void GatherOpaque(const TColor32* __restrict source, const int* __restrict column, int width,
                  TColor32* __restrict out)
{
    for (int i = 0; i < width; ++i)
        out[i] = source[column[i]] | 0xFF000000u;
}

void MakeOpaque(TColor32* row, int width)
{
    for (int i = 0; i < width; ++i)
        row[i] |= 0xFF000000u;
}

void ShadeColumns(TColor32* __restrict row, const int* __restrict columns, int count)
{
    for (int i = 0; i < count; ++i)
        row[columns[i]] = GridShade(row[columns[i]]);
}

void ShadeRun(TColor32* row, int begin, int end)
{
    for (int i = begin; i < end; ++i)
        row[i] = GridShade(row[i]);
}
