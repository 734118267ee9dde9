#pragma once

// Finding runs of one colour in a row, 16 pixels at a time; internal to the tools
// library. Colours are compared under a mask: 0x00FFFFFF compares as the colour list
// does (alpha does not count), 0xFFFFFFFF compares whole pixels.

#include "core/Bitmap32.h"

#include <cstdint>
#include <cstring>

namespace tools_detail {

// First column in [from, to) whose pixel is not value under mask, or to.
inline int RunEnd(const TColor32* row, int from, int to, TColor32 value, TColor32 mask)
{
    using Vec = TColor32 __attribute__((vector_size(16)));
    const Vec v = {value & mask, value & mask, value & mask, value & mask};
    const Vec m = {mask, mask, mask, mask};
    auto load = [&](const TColor32* p) {
        Vec x;
        std::memcpy(&x, p, sizeof x);
        return (x & m) != v;
    };
    int x = from;
    for (; x + 16 <= to; x += 16) {
        const TColor32* p = row + x;
        const auto other = load(p) | load(p + 4) | load(p + 8) | load(p + 12);
        std::uint64_t halves[2];
        std::memcpy(halves, &other, sizeof halves);
        if (halves[0] | halves[1])
            break;
    }
    while (x < to && ((row[x] ^ value) & mask) == 0)
        ++x;
    return x;
}

// First column in [from, to) whose pixel is value under mask, or to.
inline int FindColor(const TColor32* row, int from, int to, TColor32 value, TColor32 mask)
{
    using Vec = TColor32 __attribute__((vector_size(16)));
    const Vec v = {value & mask, value & mask, value & mask, value & mask};
    const Vec m = {mask, mask, mask, mask};
    auto load = [&](const TColor32* p) {
        Vec x;
        std::memcpy(&x, p, sizeof x);
        return (x & m) == v;
    };
    int x = from;
    for (; x + 16 <= to; x += 16) {
        const TColor32* p = row + x;
        const auto same = load(p) | load(p + 4) | load(p + 8) | load(p + 12);
        std::uint64_t halves[2];
        std::memcpy(halves, &same, sizeof halves);
        if (halves[0] | halves[1])
            break;
    }
    while (x < to && ((row[x] ^ value) & mask) != 0)
        ++x;
    return x;
}

inline constexpr TColor32 kRgbMask = 0x00FFFFFFu;

} // namespace tools_detail
