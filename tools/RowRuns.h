#pragma once

// Finding runs of one colour in a row, 16 pixels at a time; internal to the tools
// library. Colours are compared under a mask: 0x00FFFFFF compares as the colour list
// does (alpha does not count), 0xFFFFFFFF compares whole pixels.

#include "core/Bitmap32.h"
#include "core/FilledRuns.h"

#include <cstdint>
#include <cstring>

namespace tools_detail {

// First column in [from, to) whose pixel is (Equal) or is not (!Equal) value
// under mask, or to: sixteen pixels a step while none decides.
template <bool Equal>
inline int FirstWhere(const TColor32* row, int from, int to, TColor32 value, TColor32 mask)
{
    using Vec = TColor32 __attribute__((vector_size(16)));
    const Vec v = {value & mask, value & mask, value & mask, value & mask};
    const Vec m = {mask, mask, mask, mask};
    auto load = [&](const TColor32* p) {
        Vec x;
        std::memcpy(&x, p, sizeof x);
        if constexpr (Equal)
            return (x & m) == v;
        else
            return (x & m) != v;
    };
    int x = from;
    for (; x + 16 <= to; x += 16) {
        const TColor32* p = row + x;
        const auto hit = load(p) | load(p + 4) | load(p + 8) | load(p + 12);
        std::uint64_t halves[2];
        std::memcpy(halves, &hit, sizeof halves);
        if (halves[0] | halves[1])
            break;
    }
    while (x < to && (((row[x] ^ value) & mask) == 0) != Equal)
        ++x;
    return x;
}

// First column in [from, to) whose pixel is not value under mask, or to.
inline int RunEnd(const TColor32* row, int from, int to, TColor32 value, TColor32 mask)
{
    return FirstWhere<false>(row, from, to, value, mask);
}

// First column in [from, to) whose pixel is value under mask, or to.
inline int FindColor(const TColor32* row, int from, int to, TColor32 value, TColor32 mask)
{
    return FirstWhere<true>(row, from, to, value, mask);
}

inline constexpr TColor32 kRgbMask = 0x00FFFFFFu;
inline constexpr TColor32 kWholePixel = 0xFFFFFFFFu;

// Names run [left, right) of row y (of a picture width wide) in log, about to be filled
// with colour, with the pixels in it that are not exactly log.before: called just before
// the run is written, it reads what the write will find in the cache. A run that goes on
// where the last one ended, in its colour, lengthens it (a fill with gaps writes an area
// segment by segment).
inline void LogRun(FilledRuns& log, const TColor32* row, int y, std::size_t width, int left,
                   int right, TColor32 colour)
{
    const std::size_t rowStart = std::size_t(y) * width;
    if (!log.runs.empty() && log.runs.back().y == y && log.runs.back().right == left &&
        log.runs.back().colour == colour)
        log.runs.back().right = right;
    else
        log.runs.push_back({y, left, right, colour});
    for (int x = RunEnd(row, left, right, log.before, kWholePixel); x < right;
         x = RunEnd(row, x + 1, right, log.before, kWholePixel))
        log.odd.push_back({rowStart + std::size_t(x), row[x]});
}

} // namespace tools_detail
