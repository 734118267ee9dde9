#include "AreaMask.h"

#include "AreaLinks.h"
#include "RowBits.h"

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
using tools_detail::FirstSetBit;
using tools_detail::SetBits;

// in[x] = In where row[x] has the colour area, else Line where it has the colour line,
// else 0; the same as bits in inBits and lineBits (zeroed before). Sixteen pixels a
// step: four compares of four lanes packed down to sixteen bytes.
void ClassifyRow(const TColor32* row, int w, TColor32 area, TColor32 line, std::uint8_t* in,
                 BitWord* inBits, BitWord* lineBits)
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
        const __m128i isArea = equal(areaLanes);
        const __m128i isLine = equal(lineLanes);
        const __m128i bytes =
            _mm_or_si128(_mm_and_si128(isArea, _mm_set1_epi8(In)),
                         _mm_andnot_si128(isArea, _mm_and_si128(isLine, _mm_set1_epi8(Line))));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(in + x), bytes);
        inBits[x >> 6] |= BitWord(unsigned(_mm_movemask_epi8(isArea))) << (x & 63);
        lineBits[x >> 6] |= BitWord(unsigned(_mm_movemask_epi8(isLine))) << (x & 63);
    }
#endif
    for (; x < w; ++x) {
        const bool isLine = SameColor(row[x], line);
        const bool isArea = SameColor(row[x], area);
        in[x] = isArea ? In : isLine ? Line : 0;
        inBits[x >> 6] |= BitWord(isArea) << (x & 63);
        lineBits[x >> 6] |= BitWord(isLine) << (x & 63);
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

// Sets the Core bit of the mask bytes whose bit is set in core.
void MarkCoreBytes(std::uint8_t* m, int w, const BitWord* core)
{
    int x = 0;
    if constexpr (std::endian::native == std::endian::little) {
        for (; x + 8 <= w; x += 8) {
            const std::uint64_t cores = kBitBytes[core[x >> 6] >> (x & 63) & 0xFF];
            if (cores == 0)
                continue;
            std::uint64_t bytes;
            std::memcpy(&bytes, m + x, sizeof bytes);
            bytes |= cores * Core;
            std::memcpy(m + x, &bytes, sizeof bytes);
        }
    }
    for (; x < w; ++x)
        m[x] = std::uint8_t(m[x] | ((core[x >> 6] >> (x & 63) & 1) != 0 ? Core : 0));
}

// Bit rows for the last few rows, row y at y % count.
class BitRing
{
public:
    BitRing(int count, std::size_t words)
        : m_count(count), m_words(words), m_bits(std::size_t(count) * words, 0)
    {}

    BitWord* Row(int y) { return m_bits.data() + std::size_t(y % m_count) * m_words; }

    void Clear(int y) { std::fill(Row(y), Row(y) + m_words, 0); }

private:
    int m_count;
    std::size_t m_words;
    std::vector<BitWord> m_bits;
};

// The in and line bytes of every row, the cores, and the links' first layer. The wall
// of row y is the line, dilated sideways, of rows y - before .. y + after: row after
// row, the line of row y joins a ring of the last gap + 1 rows, which then is the wall
// of row y - after. A row's first layer follows once the row below it is marked.
void MarkCores(const TBitmap32& image, TColor32 area, TColor32 line, int gap, std::uint8_t* mask,
               WallLinks& links)
{
    const int w = image.Width();
    const int h = image.Height();
    const int before = gap / 2;
    const int after = gap - before;
    const auto words = std::size_t(BitWords(w));
    const int window = gap + 1;
    BitRing covered(window, words);
    BitRing in(window, words);
    BitRing core(3, words);
    BitRing under(3, words);
    std::vector<BitWord> lineBits(words);
    std::vector<BitWord> wall(words);
    const auto linkRow = [&](int y) {
        links.LinkBesideCores(y, under.Row(y), y > 0 ? core.Row(y - 1) : nullptr, core.Row(y),
                              y + 1 < h ? core.Row(y + 1) : nullptr);
    };
    for (int y = 0; y < h + after; ++y) {
        covered.Clear(y);
        if (y < h) {
            in.Clear(y);
            std::fill(lineBits.begin(), lineBits.end(), 0);
            ClassifyRow(image.ScanLine(y), w, area, line, mask + std::size_t(y) * std::size_t(w),
                        in.Row(y), lineBits.data());
            DilateSideways(lineBits.data(), w, before, after, covered.Row(y));
        }
        const int r = y - after;
        if (r < 0)
            continue;
        std::fill(wall.begin(), wall.end(), 0);
        for (int k = 0; k < window; ++k)
            for (std::size_t i = 0; i < words; ++i)
                wall[i] |= covered.Row(k)[i];
        const BitWord* inRow = in.Row(r);
        BitWord* coreRow = core.Row(r);
        BitWord* underRow = under.Row(r);
        std::size_t count = 0;
        for (std::size_t i = 0; i < words; ++i) {
            coreRow[i] = inRow[i] & ~wall[i];
            underRow[i] = inRow[i] & wall[i];
            count += std::size_t(std::popcount(underRow[i]));
        }
        MarkCoreBytes(mask + std::size_t(r) * std::size_t(w), w, coreRow);
        links.SetUnder(r, count);
        if (r > 0)
            linkRow(r - 1);
    }
    if (h > 0)
        linkRow(h - 1);
}

} // namespace

void MarkAreas(const TBitmap32& image, TColor32 area, TColor32 line, int gap, std::uint8_t* mask)
{
    const int w = image.Width();
    const int h = image.Height();
    if (gap <= 0) {
        std::vector<BitWord> inBits(std::size_t(BitWords(w)));
        std::vector<BitWord> lineBits(std::size_t(BitWords(w)));
        for (int y = 0; y < h; ++y) {
            std::uint8_t* m = mask + std::size_t(y) * std::size_t(w);
            ClassifyRow(image.ScanLine(y), w, area, line, m, inBits.data(), lineBits.data());
            for (int x = 0; x < w; ++x)
                m[x] = std::uint8_t(m[x] == In ? CorePixel : m[x]);
        }
        return;
    }
    WallLinks links(w, h, mask);
    MarkCores(image, area, line, gap, mask, links);
    links.Spread();
}
