/*
 * Works out from mask bytes which neighbouring pixels belong together. Two pixels join when both
 * are core or when one of them is linked to the other. Read applies this to a whole row and the
 * one above it and leaves bits for NextSegment to walk; SegmentAround grows a single segment from
 * one pixel, and NextOpenJoin finds where a fill can cross between two rows. Each takes vector
 * steps or long skips first and settles the remaining columns with JoinsRight or JoinsDown.
 */
#include "AreaSegments.h"

#include "AreaMask.h"
#include "MaskRows.h"

#include <algorithm>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

using namespace AreaMaskBits;
using tools_detail::BitWord;
using tools_detail::FirstMaskByte;
using tools_detail::LastMaskByteNot;
using tools_detail::LoadMaskBytes;
using tools_detail::MaskBytes16;

void SetBit(std::vector<BitWord>& bits, int x)
{
    bits[std::size_t(x >> 6)] |= BitWord(1) << (x & 63);
}

} // namespace

MaskRowBits::MaskRowBits(int width_)
    : width(width_), in(std::size_t(tools_detail::BitWords(width_))),
      stop(std::size_t(tools_detail::BitWords(width_))),
      down(std::size_t(tools_detail::BitWords(width_)))
{}

// Sixteen columns a step: byte compares, each turned into sixteen bits; a word of 64
// columns inside a core is told by its bytes alone.
void MaskRowBits::Read(const std::uint8_t* above, const std::uint8_t* row)
{
    int x = 0;
#if defined(__SSE2__)
    const __m128i core = _mm_set1_epi8(Core);
    const __m128i corePixels = _mm_set1_epi8(CorePixel);
    const __m128i inBit = _mm_set1_epi8(In);
    const auto link = [](LinkDirection d) { return _mm_set1_epi8(char(LinkedTo(d))); };
    const __m128i left = link(LinkDirection::Left), right = link(LinkDirection::Right);
    const __m128i up = link(LinkDirection::Up), downward = link(LinkDirection::Down);
    const auto load = [](const std::uint8_t* p) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    };
    // Links are compared as whole bytes, so a stray Filled bit would hide a link; that is why Read
    // wants a mask without them.
    const auto joins = [&](__m128i a, __m128i b, __m128i aToB, __m128i bToA) {
        const __m128i cores = _mm_cmpeq_epi8(_mm_and_si128(_mm_and_si128(a, b), core), core);
        return _mm_or_si128(cores, _mm_or_si128(_mm_cmpeq_epi8(a, aToB), _mm_cmpeq_epi8(b, bToA)));
    };
    const auto bits16 = [](__m128i lanes) { return BitWord(unsigned(_mm_movemask_epi8(lanes))); };
    for (; x + 64 <= width; x += 64) {
        const std::size_t word = std::size_t(x >> 6);
        // The row above has to be core as well, or the down bits could not all be set; without a
        // row above, only this row counts.
        __m128i allCore = _mm_cmpeq_epi8(load(row + x), corePixels);
        for (int k = 16; k < 64; k += 16)
            allCore = _mm_and_si128(allCore, _mm_cmpeq_epi8(load(row + x + k), corePixels));
        for (int k = 0; k < 64 && above != nullptr; k += 16)
            allCore = _mm_and_si128(allCore, _mm_cmpeq_epi8(load(above + x + k), corePixels));
        if (_mm_movemask_epi8(allCore) == 0xFFFF) {
            in[word] = ~BitWord(0);
            // Inside the word each core pixel joins the next, so only its first column can start a
            // segment, depending on the last pixel of the word before.
            stop[word] = x == 0 || !JoinsRight(row[x - 1], row[x]) ? 1 : 0;
            down[word] = above != nullptr ? ~BitWord(0) : 0;
            continue;
        }
        BitWord inWord = 0, stopWord = 0, downWord = 0;
        for (int k = 0; k < 64; k += 16) {
            const __m128i b = load(row + x + k);
            // The left neighbours are the same bytes loaded one column earlier. At column 0 that
            // would read before the row, so a zero byte is shifted in instead.
            const __m128i leftOfB = x + k == 0 ? _mm_slli_si128(b, 1) : load(row + x + k - 1);
            inWord |= bits16(_mm_cmpeq_epi8(_mm_and_si128(b, inBit), inBit)) << k;
            // The inversion also sets the bits above the sixteen; uncut, they would spill into the
            // later groups of the word.
            stopWord |= (~bits16(joins(leftOfB, b, right, left)) & 0xFFFFu) << k;
            if (above != nullptr)
                downWord |= bits16(joins(load(above + x + k), b, downward, up)) << k;
        }
        in[word] = inWord;
        stop[word] = stopWord;
        down[word] = downWord;
    }
#endif
    // SetBit only adds bits, so the words the loop below fills must first lose those of the row
    // read before.
    for (std::size_t word = std::size_t(x >> 6); word < in.size(); ++word)
        in[word] = stop[word] = down[word] = 0;
    for (; x < width; ++x) {
        if ((row[x] & In) != 0)
            SetBit(in, x);
        if (x == 0 || !JoinsRight(row[x - 1], row[x]))
            SetBit(stop, x);
        if (above != nullptr && JoinsDown(above[x], row[x]))
            SetBit(down, x);
    }
}

std::pair<int, int> SegmentAround(const std::uint8_t* row, int x, int width)
{
    // Inside a core every pixel joins the next: such stretches are passed over whole.
    int end = x + 1;
    while (end < width) {
        // Between two core pixels the search jumps to the first pixel without Core, and the next
        // turn checks whether the segment goes on there through a link. With core at columns 3 to
        // 9 and x = 5, end jumps to 10 and first, below, to 3.
        if ((row[end - 1] & row[end] & Core) != 0)
            end = FirstMaskByte<false>(row, end + 1, width, Core, Core);
        else if (JoinsRight(row[end - 1], row[end]))
            ++end;
        else
            break;
    }
    int first = x;
    while (first > 0) {
        if ((row[first - 1] & row[first] & Core) != 0)
            first = LastMaskByteNot(row, 0, first - 1, Core, Core) + 1;
        else if (JoinsRight(row[first - 1], row[first]))
            --first;
        else
            break;
    }
    return {first, end};
}

int NextOpenJoin(const std::uint8_t* upper, const std::uint8_t* lower, const std::uint8_t* target,
                 int from, int to)
{
    // Subtracting a zero vector spreads the single value over all sixteen lanes.
    const MaskBytes16 areaBits = AreaBits - MaskBytes16{};
    const MaskBytes16 core = Core - MaskBytes16{};
    const MaskBytes16 filled = Filled - MaskBytes16{};
    const MaskBytes16 down = LinkedTo(LinkDirection::Down) - MaskBytes16{};
    const MaskBytes16 up = LinkedTo(LinkDirection::Up) - MaskBytes16{};
    int x = from;
    for (; x + 16 <= to; x += 16) {
        // The link compares below need the whole byte to match, so the bits outside AreaBits are
        // cut off first.
        const MaskBytes16 a = LoadMaskBytes(upper + x) & areaBits;
        const MaskBytes16 b = LoadMaskBytes(lower + x) & areaBits;
        const MaskBytes16 open = MaskBytes16((LoadMaskBytes(target + x) & filled) == 0);
        const MaskBytes16 joined =
            MaskBytes16((a & b & core) == core) | MaskBytes16(a == down) | MaskBytes16(b == up);
        // A hit only tells that the column is among these sixteen; x stays at the block's start.
        if (tools_detail::AnyLane(joined & open))
            break;
    }
    // Finds the exact column in the block that hit, or goes through the last columns, fewer than
    // sixteen. With from 0, to 40 and no hit, it checks columns 32 to 39 and returns 40.
    while (x < to && ((target[x] & Filled) != 0 || !JoinsDown(upper[x], lower[x])))
        ++x;
    return x;
}
