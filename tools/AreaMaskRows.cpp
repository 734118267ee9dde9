/*
 * Turns a row of pixels into two bit rows, 64 columns a word, and bit rows back into mask bytes.
 * ClassifyRow takes the AVX2 kernel where the processor has it and ClassifyRowBase otherwise; both
 * vector kernels do whole words only and return the column where ClassifyWords goes on.
 * DilateSideways widens runs of line bits, and WriteMaskRow merges the in, core and line bits into
 * one byte a pixel. Column x is bit x & 63 of word x >> 6 throughout.
 */
#include "AreaMaskRows.h"

#include "AreaMask.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define AREA_MASK_AVX2 1
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tools_detail {

namespace {

using namespace AreaMaskBits;

// Whole words of 64 pixels from column from (a multiple of 64), one pixel at a time.
void ClassifyWords(const TColor32* row, int from, int width, TColor32 area, TColor32 line,
                   BitWord* inBits, BitWord* lineBits)
{
    for (int x = from; x < width; x += 64) {
        // The last word may be partial; its bits past width stay 0. With width 70 the second word
        // holds columns 64 to 69 in bits 0 to 5.
        const int end = std::min(width, x + 64);
        BitWord inWord = 0;
        BitWord lineWord = 0;
        for (int k = x; k < end; ++k) {
            inWord |= BitWord(SameColor(row[k], area)) << (k - x);
            lineWord |= BitWord(SameColor(row[k], line)) << (k - x);
        }
        inBits[x >> 6] = inWord;
        lineBits[x >> 6] = lineWord;
    }
}

#if defined(__SSE2__)
// Sixteen pixels a step: four compares of four lanes packed down to sixteen bytes, whose
// top bits are the sixteen bits. Returns the columns done.
int ClassifySse2(const TColor32* row, int width, TColor32 area, TColor32 line, BitWord* inBits,
                 BitWord* lineBits)
{
    // Clears the top byte of each pixel; the two colours lose theirs as well, so alpha cannot
    // spoil a compare.
    const __m128i rgb = _mm_set1_epi32(0x00FFFFFF);
    const __m128i areaLanes = _mm_set1_epi32(int(area & 0x00FFFFFFu));
    const __m128i lineLanes = _mm_set1_epi32(int(line & 0x00FFFFFFu));
    int x = 0;
    // Stops at the last full word, so the column returned is a multiple of 64. ClassifyWords needs
    // that, as it assigns whole words: starting inside one would wipe the bits already found.
    // Width 200 returns 192 and leaves 8 columns.
    for (; x + 64 <= width; x += 64) {
        BitWord inWord = 0;
        BitWord lineWord = 0;
        for (int k = 0; k < 64; k += 16) {
            __m128i p[4];
            for (int q = 0; q < 4; ++q)
                p[q] = _mm_and_si128(
                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x + k + 4 * q)), rgb);
            const auto bits = [&](__m128i c) {
                // A compare lane is 0 or -1, and signed saturation keeps both values while
                // narrowing from 32 to 16 to 8 bits. The packs keep p[0] to p[3] in order, so the
                // first pixel ends up in bit 0.
                const __m128i bytes = _mm_packs_epi16(
                    _mm_packs_epi32(_mm_cmpeq_epi32(p[0], c), _mm_cmpeq_epi32(p[1], c)),
                    _mm_packs_epi32(_mm_cmpeq_epi32(p[2], c), _mm_cmpeq_epi32(p[3], c)));
                return BitWord(unsigned(_mm_movemask_epi8(bytes)));
            };
            inWord |= bits(areaLanes) << k;
            lineWord |= bits(lineLanes) << k;
        }
        inBits[x >> 6] = inWord;
        lineBits[x >> 6] = lineWord;
    }
    return x;
}
#endif

#if defined(AREA_MASK_AVX2)
// Eight pixels a step, each compare's lanes straight to eight bits.
__attribute__((target("avx2"))) int ClassifyAvx2(const TColor32* row, int width, TColor32 area,
                                                 TColor32 line, BitWord* inBits, BitWord* lineBits)
{
    const __m256i rgb = _mm256_set1_epi32(0x00FFFFFF);
    const __m256i areaLanes = _mm256_set1_epi32(int(area & 0x00FFFFFFu));
    const __m256i lineLanes = _mm256_set1_epi32(int(line & 0x00FFFFFFu));
    int x = 0;
    for (; x + 64 <= width; x += 64) {
        BitWord inWord = 0;
        BitWord lineWord = 0;
        for (int k = 0; k < 64; k += 8) {
            const __m256i p = _mm256_and_si256(
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + x + k)), rgb);
            // (a lambda would not inherit the function's target)
            const __m256 isArea = _mm256_castsi256_ps(_mm256_cmpeq_epi32(p, areaLanes));
            const __m256 isLine = _mm256_castsi256_ps(_mm256_cmpeq_epi32(p, lineLanes));
            // Widened to BitWord before the shift, since k runs up to 56 and would push the bits
            // out of an unsigned.
            inWord |= BitWord(unsigned(_mm256_movemask_ps(isArea))) << k;
            lineWord |= BitWord(unsigned(_mm256_movemask_ps(isLine))) << k;
        }
        inBits[x >> 6] = inWord;
        lineBits[x >> 6] = lineWord;
    }
    return x;
}

bool HasAvx2()
{
    // The processor is asked once, on the first call; later rows only read the stored answer.
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

// Eight bits as eight bytes of 0 or 1, the first bit in the first byte.
constexpr std::array<std::uint64_t, 256> kBitBytes = [] {
    std::array<std::uint64_t, 256> table{};
    // For example bits = 5 has bits 0 and 2 set, so bytes 0 and 2 become 1: 0x10001.
    for (int bits = 0; bits < 256; ++bits)
        for (int k = 0; k < 8; ++k)
            table[std::size_t(bits)] |= std::uint64_t(bits >> k & 1) << (8 * k);
    return table;
}();

std::uint8_t MaskByte(BitWord in, BitWord core, BitWord line, int bit)
{
    const auto has = [bit](BitWord word) { return (word >> bit & 1) != 0; };
    // Core is tested before in because every core pixel is also in and would otherwise lose its
    // core mark.
    return has(core) ? CorePixel : has(in) ? In : has(line) ? Line : 0;
}

} // namespace

void ClassifyRow(const TColor32* row, int width, TColor32 area, TColor32 line, BitWord* inBits,
                 BitWord* lineBits)
{
#if defined(AREA_MASK_AVX2)
    if (HasAvx2()) {
        const int x = ClassifyAvx2(row, width, area, line, inBits, lineBits);
        ClassifyWords(row, x, width, area, line, inBits, lineBits);
        return;
    }
#endif
    ClassifyRowBase(row, width, area, line, inBits, lineBits);
}

void ClassifyRowBase(const TColor32* row, int width, TColor32 area, TColor32 line, BitWord* inBits,
                     BitWord* lineBits)
{
    int x = 0;
#if defined(__SSE2__)
    x = ClassifySse2(row, width, area, line, inBits, lineBits);
#endif
    ClassifyWords(row, x, width, area, line, inBits, lineBits);
}

void DilateSideways(const BitWord* line, int width, int before, int after, BitWord* covered)
{
    // A set bit at column c covers c - after to c + before, the header's window seen from the
    // line's side. A run at columns 10 to 12 with before 2 and after 3 gives x = 10, end = 13 and
    // covers columns 7 to 14.
    for (int x = FirstSetBit(line, 0, width); x < width; x = FirstSetBit(line, x, width)) {
        const int end = FirstClearBit(line, x + 1, width);
        SetBits(covered, std::max(0, x - after), std::min(width, end + before));
        x = end;
    }
}

// A word of 64 columns at a time; inside a core or on a line the word's bytes are all
// alike, else eight bytes come from a table per bit row.
void WriteMaskRow(std::uint8_t* mask, int width, const BitWord* in, const BitWord* core,
                  const BitWord* line)
{
    for (int x = 0; x < width; x += 64) {
        const int count = std::min(64, width - x);
        const BitWord i = in[x >> 6];
        const BitWord c = core[x >> 6];
        // In wins where a pixel has both bits, as happens when area and line are the same colour.
        const BitWord l = line[x >> 6] & ~i;
        std::uint8_t* out = mask + x;
        // Only a full word may take this way, as 64 bytes are written. Past this test c != 0 means
        // all core: core is a part of in, so it is 0 when l is full or when both i and l are 0. A
        // word that is in but not core throughout goes to the table.
        if (count == 64 && (c == ~BitWord(0) || l == ~BitWord(0) || (i | l) == 0)) {
            std::memset(out, c != 0 ? CorePixel : l != 0 ? Line : 0, 64);
            continue;
        }
        // The table puts the first pixel in the lowest byte, which is first in memory only on
        // little-endian machines.
        if constexpr (std::endian::native == std::endian::little) {
            for (int k = 0; k < count; k += 8) {
                // Each table byte is 0 or 1, so multiplying by a flag puts that flag in the chosen
                // bytes without a carry into the next.
                const std::uint64_t bytes = kBitBytes[i >> k & 0xFF] * In |
                                            kBitBytes[c >> k & 0xFF] * Core |
                                            kBitBytes[l >> k & 0xFF] * Line;
                // The last group of a row may be shorter than eight; copying only what is left
                // keeps the write inside the row. Width 70 ends with 6 bytes.
                std::memcpy(out + k, &bytes, std::size_t(std::min(8, count - k)));
            }
        } else {
            for (int k = 0; k < count; ++k)
                out[k] = MaskByte(i, c, l, k);
        }
    }
}

} // namespace tools_detail
