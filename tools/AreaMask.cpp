#include "AreaMask.h"

#include "MaskRows.h"
#include "RowBits.h"
#include "core/ZeroedMemory.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

using namespace AreaMaskBits;
using tools_detail::BitWord;
using tools_detail::BitWords;
using tools_detail::FirstClearBit;
using tools_detail::FirstMaskByte;
using tools_detail::FirstSetBit;
using tools_detail::SetBits;

// in[x] = In where row[x] has the colour area, else 0; sets bit x of lineBits where
// row[x] has the colour line. Sixteen pixels a step: four compares of four lanes
// packed down to sixteen bytes.
void ClassifyRow(const TColor32* row, int w, TColor32 area, TColor32 line, std::uint8_t* in,
                 BitWord* lineBits)
{
    int x = 0;
#if defined(__SSE2__)
    const __m128i rgb = _mm_set1_epi32(0x00FFFFFF);
    const __m128i areaLanes = _mm_set1_epi32(int(area & 0x00FFFFFFu));
    const __m128i lineLanes = _mm_set1_epi32(int(line & 0x00FFFFFFu));
    for (; x + 16 <= w; x += 16) {
        __m128i p[4];
        for (int k = 0; k < 4; ++k)
            p[k] = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x + 4 * k)),
                                 rgb);
        const auto equal = [&](__m128i c) {
            return _mm_packs_epi16(
                _mm_packs_epi32(_mm_cmpeq_epi32(p[0], c), _mm_cmpeq_epi32(p[1], c)),
                _mm_packs_epi32(_mm_cmpeq_epi32(p[2], c), _mm_cmpeq_epi32(p[3], c)));
        };
        _mm_storeu_si128(reinterpret_cast<__m128i*>(in + x),
                         _mm_and_si128(equal(areaLanes), _mm_set1_epi8(In)));
        const auto lineMask = unsigned(_mm_movemask_epi8(equal(lineLanes)));
        lineBits[x >> 6] |= BitWord(lineMask) << (x & 63);
    }
#endif
    for (; x < w; ++x) {
        in[x] = SameColor(row[x], area) ? In : 0;
        if (SameColor(row[x], line))
            lineBits[x >> 6] |= BitWord(1) << (x & 63);
    }
}

// covered[x] set where line[x - before .. x + after] has a set bit, run by run.
void DilateSideways(const BitWord* line, int w, int before, int after, BitWord* covered)
{
    for (int x = FirstSetBit(line, 0, w); x < w; x = FirstSetBit(line, x, w)) {
        const int end = FirstClearBit(line, x + 1, w);
        SetBits(covered, std::max(0, x - after), std::min(w, end + before));
        x = end;
    }
}

// Eight bits as eight bytes of 0 or 1, the first bit in the first byte.
constexpr std::array<std::uint64_t, 256> kBitBytes = [] {
    std::array<std::uint64_t, 256> table{};
    for (int bits = 0; bits < 256; ++bits)
        for (int k = 0; k < 8; ++k)
            table[std::size_t(bits)] |= std::uint64_t(bits >> k & 1) << (8 * k);
    return table;
}();

// The in pixels of a row outside its wall become cores; returns how many stay under it.
std::size_t MarkCoreRow(std::uint8_t* m, int w, const BitWord* wall)
{
    std::size_t under = 0;
    int x = 0;
    if constexpr (std::endian::native == std::endian::little) {
        for (; x + 8 <= w; x += 8) {
            std::uint64_t in;
            std::memcpy(&in, m + x, sizeof in);
            const std::uint64_t walled = kBitBytes[wall[x >> 6] >> (x & 63) & 0xFF];
            // Bytes of 0 or 1 summed by a multiply (no popcount in the base instruction set).
            under += std::size_t((in & walled) * 0x0101010101010101ull >> 56);
            in |= (in & ~walled) << 1; // In is bit 0, Core bit 1
            std::memcpy(m + x, &in, sizeof in);
        }
    }
    for (; x < w; ++x) {
        const bool walled = (wall[x >> 6] >> (x & 63) & 1) != 0;
        under += std::size_t(m[x] == In && walled);
        m[x] = std::uint8_t(m[x] == In && !walled ? CorePixel : m[x]);
    }
    return under;
}

// The in bits of every row and the cores. The wall of row y is the line, dilated
// sideways, of rows y - before .. y + after: row after row, the line of row y joins a
// ring of the last gap + 1 rows, which then is the wall of row y - after. Returns the
// in pixels under the wall; hasWall[y] tells whether row y holds any.
std::size_t MarkCores(const TBitmap32& image, TColor32 area, TColor32 line, int gap,
                      std::uint8_t* mask, std::vector<std::uint8_t>& hasWall)
{
    const int w = image.Width();
    const int h = image.Height();
    const int before = gap / 2;
    const int after = gap - before;
    const auto words = std::size_t(BitWords(w));
    const int window = gap + 1;
    std::vector<BitWord> ring(std::size_t(window) * words, 0);
    std::vector<BitWord> lineBits(words);
    std::vector<BitWord> wall(words);
    hasWall.assign(std::size_t(h), 0);
    std::size_t under = 0;
    for (int y = 0; y < h + after; ++y) {
        BitWord* covered = ring.data() + std::size_t(y % window) * words;
        std::fill(covered, covered + words, 0);
        if (y < h) {
            std::fill(lineBits.begin(), lineBits.end(), 0);
            ClassifyRow(image.ScanLine(y), w, area, line, mask + std::size_t(y) * std::size_t(w),
                        lineBits.data());
            DilateSideways(lineBits.data(), w, before, after, covered);
        }
        const int r = y - after;
        if (r < 0)
            continue;
        std::copy(ring.begin(), ring.begin() + std::ptrdiff_t(words), wall.begin());
        for (int k = 1; k < window; ++k)
            for (std::size_t i = 0; i < words; ++i)
                wall[i] |= ring[std::size_t(k) * words + i];
        const std::size_t rowUnder =
            MarkCoreRow(mask + std::size_t(r) * std::size_t(w), w, wall.data());
        hasWall[std::size_t(r)] = rowUnder > 0;
        under += rowUnder;
    }
    return under;
}

// Index to column without a division: p / w as a multiply by a 64-bit reciprocal,
// exact for every 32-bit index.
class ColumnOf
{
public:
    explicit ColumnOf(std::uint32_t width) : m_width(width), m_reciprocal(~0ull / width + 1) {}

    std::uint32_t operator()(std::uint32_t p) const
    {
        if (m_width == 1)
            return 0;
        const auto row = std::uint32_t((unsigned __int128)(p)*m_reciprocal >> 64);
        return p - row * m_width;
    }

private:
    std::uint32_t m_width;
    std::uint64_t m_reciprocal;
};

// The pixels under the wall a core reaches, in the order they are reached: every
// pixel enters once, so the queue holds at most the pixels under the wall.
struct WallQueue
{
    explicit WallQueue(std::size_t capacity)
        : pixels(AllocateZeroedScratch<std::uint32_t>(std::max<std::size_t>(capacity, 1)))
    {}

    void Push(std::size_t p) { pixels[tail++] = std::uint32_t(p); }

    ZeroedArray<std::uint32_t> pixels;
    std::size_t tail = 0;
};

// The first layer: pixels under the wall beside a core, in the order of the rows, each
// linked to the first core neighbour of left, right, above, below.
void LinkBesideCores(int w, int h, const std::vector<std::uint8_t>& hasWall, std::uint8_t* mask,
                     WallQueue& queue)
{
    const auto core = [&](std::size_t q) { return (mask[q] & Core) != 0; };
    const auto sw = std::size_t(w);
    for (int y = 0; y < h; ++y) {
        if (hasWall[std::size_t(y)] == 0)
            continue;
        const std::size_t rowStart = std::size_t(y) * sw;
        const std::uint8_t* m = mask + rowStart;
        for (int x = FirstMaskByte<true>(m, 0, w, 0xFF, In); x < w;
             x = FirstMaskByte<true>(m, x + 1, w, 0xFF, In)) {
            const std::size_t p = rowStart + std::size_t(x);
            LinkDirection to;
            if (x > 0 && core(p - 1))
                to = LinkDirection::Left;
            else if (x + 1 < w && core(p + 1))
                to = LinkDirection::Right;
            else if (y > 0 && core(p - sw))
                to = LinkDirection::Up;
            else if (y + 1 < h && core(p + sw))
                to = LinkDirection::Down;
            else
                continue;
            mask[p] = LinkedTo(to);
            queue.Push(p);
        }
    }
}

// Breadth first from the first layer into the rest under the wall: the first pixel
// of a layer to offer a neighbour takes it (neighbours offered left, right, above,
// below), the neighbour links back. Returns the pixels linked.
std::size_t LinkWallPixels(int w, int h, const std::vector<std::uint8_t>& hasWall,
                           std::size_t under, std::uint8_t* mask)
{
    const auto sw = std::size_t(w);
    const std::size_t n = sw * std::size_t(h);
    WallQueue queue(under);
    LinkBesideCores(w, h, hasWall, mask, queue);
    const auto offer = [&](std::size_t q, LinkDirection back) {
        if (mask[q] == In) {
            mask[q] = LinkedTo(back);
            queue.Push(q);
        }
    };
    const ColumnOf columnOf{std::uint32_t(w)};
    for (std::size_t head = 0; head < queue.tail; ++head) {
        const std::uint32_t p = queue.pixels[head];
        const std::uint32_t x = columnOf(p);
        if (x > 0)
            offer(p - 1, LinkDirection::Right);
        if (x + 1 < std::uint32_t(w))
            offer(p + 1, LinkDirection::Left);
        if (p >= sw)
            offer(p - sw, LinkDirection::Down);
        if (p + sw < n)
            offer(p + sw, LinkDirection::Up);
    }
    return queue.tail;
}

// Pixels under the wall that no core reached form areas of their own.
void MarkUnreached(int w, int h, const std::vector<std::uint8_t>& hasWall, std::uint8_t* mask)
{
    for (int y = 0; y < h; ++y) {
        if (hasWall[std::size_t(y)] == 0)
            continue;
        std::uint8_t* m = mask + std::size_t(y) * std::size_t(w);
        for (int x = FirstMaskByte<true>(m, 0, w, 0xFF, In); x < w;
             x = FirstMaskByte<true>(m, x + 1, w, 0xFF, In))
            m[x] = CorePixel;
    }
}

} // namespace

void MarkAreas(const TBitmap32& image, TColor32 area, TColor32 line, int gap, std::uint8_t* mask)
{
    const int w = image.Width();
    const int h = image.Height();
    if (gap <= 0) {
        std::vector<BitWord> lineBits(std::size_t(BitWords(w)));
        for (int y = 0; y < h; ++y) {
            std::uint8_t* m = mask + std::size_t(y) * std::size_t(w);
            ClassifyRow(image.ScanLine(y), w, area, line, m, lineBits.data());
            for (int x = 0; x < w; ++x)
                m[x] = std::uint8_t(m[x] * CorePixel);
        }
        return;
    }
    std::vector<std::uint8_t> hasWall;
    const std::size_t under = MarkCores(image, area, line, gap, mask, hasWall);
    if (LinkWallPixels(w, h, hasWall, under, mask) < under)
        MarkUnreached(w, h, hasWall, mask);
}
