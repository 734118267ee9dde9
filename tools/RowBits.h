#pragma once

// Rows of bits, 64 columns a word (column x is bit x % 64 of word x / 64); internal
// to the tools library. The fills keep per-row facts of their mask this way, so a
// row's runs are found a word at a time and a long run costs one step per 64 columns.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

namespace tools_detail {

using BitWord = std::uint64_t;

inline int BitWords(int width)
{
    return (width + 63) / 64;
}

// First column in [from, to) whose bit is set (Set) or clear (!Set), or to.
template <bool Set>
inline int FirstBit(const BitWord* bits, int from, int to)
{
    if (from >= to)
        return to;
    int word = from >> 6;
    const int last = (to - 1) >> 6;
    BitWord w = (Set ? bits[word] : ~bits[word]) & (~BitWord(0) << (from & 63));
    while (w == 0) {
        if (++word > last)
            return to;
        w = Set ? bits[word] : ~bits[word];
    }
    return std::min(to, word * 64 + std::countr_zero(w));
}

inline int FirstSetBit(const BitWord* bits, int from, int to)
{
    return FirstBit<true>(bits, from, to);
}

inline int FirstClearBit(const BitWord* bits, int from, int to)
{
    return FirstBit<false>(bits, from, to);
}

// Sets the bits of columns [from, to).
inline void SetBits(BitWord* bits, int from, int to)
{
    if (from >= to)
        return;
    const int first = from >> 6;
    const int last = (to - 1) >> 6;
    const BitWord head = ~BitWord(0) << (from & 63);
    const BitWord tail = ~BitWord(0) >> (63 - ((to - 1) & 63));
    if (first == last) {
        bits[first] |= head & tail;
        return;
    }
    bits[first] |= head;
    std::fill(bits + first + 1, bits + last, ~BitWord(0));
    bits[last] |= tail;
}

} // namespace tools_detail
