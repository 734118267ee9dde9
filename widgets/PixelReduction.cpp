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
// Without prominence (kProminent false) it keeps nothing and costs nothing.
template <bool kProminent>
struct ProminentKeeper
{
    TColor32 mask, base;
    TColor32 kept = 0, found = 0;

    void See(TColor32 p)
    {
        if constexpr (kProminent) {
            const TColor32 hit = 0u - TColor32((p & mask) != base);
            kept = (kept & ~hit) | (p & hit);
            found |= hit;
        }
    }
    TColor32 Result(TColor32 mean) const
    {
        if constexpr (kProminent)
            return found ? kept | 0xFF000000u : mean;
        return mean;
    }
};

template <bool kProminent>
TColor32 PackedBox(const BoxRow& b, int c0, int c1, ProminentKeeper<kProminent> keeper)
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
template <bool kProminent>
TColor32 WideBox(const BoxRow& b, int c0, int c1, ProminentKeeper<kProminent> keeper)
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

// A box of one or two columns in one or two rows, read as its four corners:
// a pixel read twice is read twice in each direction, so the mean of the
// four is the mean of the box. Most boxes of a view reading a copy are such.
template <bool kProminent>
TColor32 CornerBox(const TColor32* first, const TColor32* last, int c0, int c1,
                   ProminentKeeper<kProminent> keeper)
{
    std::uint32_t redBlue = 0, green = 0;
    for (const TColor32 p : {first[c0], first[c1 - 1], last[c0], last[c1 - 1]}) {
        redBlue += p & 0x00FF00FFu;
        green += p & 0x0000FF00u;
        keeper.See(p);
    }
    return keeper.Result(((redBlue >> 16) + 2) >> 2 << 16 | ((green >> 8) + 2) >> 2 << 8 |
                         ((redBlue & 0xFFFFu) + 2) >> 2);
}

template <bool kProminent>
TColor32 AnyBox(const BoxRow& b, int c0, int c1, ProminentKeeper<kProminent> keeper)
{
    if (b.rowCount <= 2 && c1 - c0 <= 2)
        return CornerBox(b.rows[0], b.rows[b.rowCount - 1], c0, c1, keeper);
    if ((c1 - c0) * b.rowCount <= kPackedBoxLimit)
        return PackedBox(b, c0, c1, keeper);
    return WideBox(b, c0, c1, keeper);
}

// The rounded mean of four pixels, alpha 0: CornerBox without prominence.
inline TColor32 MeanOfFour(TColor32 p0, TColor32 p1, TColor32 p2, TColor32 p3)
{
    const TColor32 redBlue =
        (p0 & 0x00FF00FFu) + (p1 & 0x00FF00FFu) + (p2 & 0x00FF00FFu) + (p3 & 0x00FF00FFu);
    const TColor32 green =
        (p0 & 0x0000FF00u) + (p1 & 0x0000FF00u) + (p2 & 0x0000FF00u) + (p3 & 0x0000FF00u);
    // Each channel's sum of four plus 2, shifted down by 2, in place.
    return (((redBlue + 0x00020002u) >> 2) & 0x00FF00FFu) |
           (((green + 0x00000200u) >> 2) & 0x0000FF00u);
}

// Whether every box of the row has one or two columns; it costs far less
// than a test per box in the loop below.
bool NarrowBoxes(const BoxRow& b)
{
    const int* __restrict begin = b.begin;
    const int* __restrict end = b.end;
    int widest = 0;
    for (int x = 0; x < b.width; ++x)
        widest = std::max(widest, end[x] - begin[x]);
    return widest <= 2;
}

// Non-zero when a corner differs from base under mask, as a prominent pixel does.
inline TColor32 ProminentBits(TColor32 p0, TColor32 p1, TColor32 p2, TColor32 p3, TColor32 mask,
                              TColor32 base)
{
    return ((p0 ^ base) | (p1 ^ base) | (p2 ^ base) | (p3 ^ base)) & mask;
}

// The mean of every box of a row of one or two source rows, each box of one
// or two columns, read as its corners without a branch: the hottest loop of
// a fitted view. Returns non-zero when a box held a prominent pixel; its
// pixel is then wrong.
template <bool kProminent>
TColor32 CornerMeans(const BoxRow& b, TColor32 mask, TColor32 base, TColor32* __restrict out)
{
    const TColor32* __restrict first = b.rows[0];
    const TColor32* __restrict last = b.rows[b.rowCount - 1];
    const int* __restrict begin = b.begin;
    const int* __restrict end = b.end;
    const int width = b.width;
    TColor32 exceptions = 0;
    for (int x = 0; x < width; ++x) {
        const int c0 = begin[x], c1 = end[x];
        const TColor32 p0 = first[c0], p1 = first[c1 - 1], p2 = last[c0], p3 = last[c1 - 1];
        if constexpr (kProminent)
            exceptions |= ProminentBits(p0, p1, p2, p3, mask, base);
        out[x] = MeanOfFour(p0, p1, p2, p3);
    }
    return exceptions;
}

// A row of one or two source rows: its boxes as corners, and then the boxes
// that are not plain corner boxes (rare) made the general way; when some box
// is wider, every box is tested and made here.
template <bool kProminent>
void CornerRow(const BoxRow& b, ProminentKeeper<kProminent> keeper, TColor32* out)
{
    const TColor32 mask = keeper.mask, base = keeper.base;
    const bool narrow = NarrowBoxes(b);
    if (narrow && !CornerMeans<kProminent>(b, mask, base, out))
        return;
    const TColor32* first = b.rows[0];
    const TColor32* last = b.rows[b.rowCount - 1];
    for (int x = 0; x < b.width; ++x) {
        const int c0 = b.begin[x], c1 = b.end[x];
        const TColor32 p0 = first[c0], p1 = first[c1 - 1], p2 = last[c0], p3 = last[c1 - 1];
        const bool prominent = kProminent && ProminentBits(p0, p1, p2, p3, mask, base) != 0;
        if (c1 - c0 > 2 || prominent)
            out[x] = AnyBox(b, c0, c1, keeper);
        else if (!narrow)
            out[x] = MeanOfFour(p0, p1, p2, p3);
    }
}

template <bool kProminent>
void ReduceEach(const BoxRow& b, Prominence prominence, TColor32* out)
{
    const ProminentKeeper<kProminent> keeper{prominence.mask, prominence.base & prominence.mask};
    if (b.rowCount <= 2) {
        CornerRow(b, keeper, out);
        return;
    }
    for (int x = 0; x < b.width; ++x)
        out[x] = AnyBox(b, b.begin[x], b.end[x], keeper);
}

// Four rows of whole 4 x 4 boxes: sixteen pixels summed in packed halves, the
// mean a shift of each sum.
template <bool kProminent, bool kRests>
void EachQuarter(const TColor32* const* rows, int boxes, Prominence prominence, TColor32* out,
                 BoxRest* rests)
{
    const TColor32* __restrict r0 = rows[0];
    const TColor32* __restrict r1 = rows[1];
    const TColor32* __restrict r2 = rows[2];
    const TColor32* __restrict r3 = rows[3];
    for (int x = 0; x < boxes; ++x) {
        ProminentKeeper<kProminent> keeper{prominence.mask, prominence.base & prominence.mask};
        std::uint32_t redBlue = 0, green = 0;
        for (const TColor32* row : {r0, r1, r2, r3}) {
            for (int k = 0; k < 4; ++k) {
                const TColor32 p = row[4 * x + k];
                redBlue += p & 0x00FF00FFu;
                green += p & 0x0000FF00u;
                keeper.See(p);
            }
        }
        const TColor32 mean = ((redBlue >> 16) + 8) >> 4 << 16 | ((green >> 8) + 8) >> 4 << 8 |
                              ((redBlue & 0xFFFFu) + 8) >> 4;
        out[x] = keeper.Result(mean);
        if constexpr (kRests)
            rests[x] = BoxRest((((redBlue >> 16) + 8) & 15) << 8 | (((green >> 8) + 8) & 15) << 4 |
                               (((redBlue & 0xFFFFu) + 8) & 15));
    }
}

} // namespace

void ReduceBoxes(const BoxRow& b, Prominence prominence, TColor32* out)
{
    if (prominence.mask)
        ReduceEach<true>(b, prominence, out);
    else
        ReduceEach<false>(b, prominence, out);
}

void ReduceQuarters(const TColor32* const* rows, int width, Prominence prominence, TColor32* out,
                    BoxRest* rests)
{
    const int whole = width / 4;
    if (prominence.mask)
        EachQuarter<true, false>(rows, whole, prominence, out, nullptr);
    else if (rests)
        EachQuarter<false, true>(rows, whole, prominence, out, rests);
    else
        EachQuarter<false, false>(rows, whole, prominence, out, nullptr);
    if (whole * 4 == width)
        return;
    const int begin = whole * 4, end = width;
    ReduceBoxes({rows, 4, &begin, &end, 1}, prominence, out + whole);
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
