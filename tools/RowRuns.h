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

// First column in [from, to) whose pixel is not white without its alpha (its RGB all
// ones), or to; notes in odd whether a pixel before it is white of another alpha, in
// the same reads: labelling finds out so which rows a fill must read again before
// writing them. White is all ones, so sixteen pixels are white when their AND is:
// a step of a run costs three ANDs and one compare.
inline int WhiteRunEnd(const TColor32* row, int from, int to, bool& odd)
{
    using Vec = TColor32 __attribute__((vector_size(16)));
    constexpr TColor32 kAlpha = ~kRgbMask;
    const Vec ones = {~0u, ~0u, ~0u, ~0u};
    const Vec alpha = {kAlpha, kAlpha, kAlpha, kAlpha};
    const auto allLanes = [](auto lanes) {
        std::uint64_t halves[2];
        std::memcpy(halves, &lanes, sizeof halves);
        return (halves[0] & halves[1]) == ~std::uint64_t(0);
    };
    int x = from;
    for (; x + 16 <= to; x += 16) {
        Vec a, b, c, d;
        std::memcpy(&a, row + x, sizeof a);
        std::memcpy(&b, row + x + 4, sizeof b);
        std::memcpy(&c, row + x + 8, sizeof c);
        std::memcpy(&d, row + x + 12, sizeof d);
        const Vec all = a & b & c & d;
        if (allLanes(all == ones))
            continue;
        if (!allLanes((all | alpha) == ones))
            break;
        odd = true;
    }
    for (; x < to && (row[x] | kAlpha) == ~0u; ++x)
        odd = odd || row[x] != ~0u;
    return x;
}

// Names run [left, right) of row y, of colour, in log: a run that goes on where the
// last one ended, in its colour, lengthens it (a fill with gaps writes an area segment
// by segment).
inline void NameRun(FilledRuns& log, int y, int left, int right, TColor32 colour)
{
    if (!log.runs.empty() && log.runs.back().y == y && log.runs.back().right == left &&
        log.runs.back().colour == colour)
        log.runs.back().right = right;
    else
        log.runs.push_back({y, left, right, colour});
}

// Fills run [left, right) of row y with colour and names it in log, for a run known to
// hold log.before exactly: nothing needs reading first.
inline void NameAndFillRun(FilledRuns& log, TColor32* row, int y, int left, int right,
                           TColor32 colour)
{
    NameRun(log, y, left, right, colour);
    std::fill(row + left, row + right, colour);
}

// Calls each(colour) for pixels [from, to) of a row, a run of one colour once.
template <class Each>
void ForEachColorRun(const TColor32* row, int from, int to, const Each& each)
{
    for (int x = from; x < to; x = RunEnd(row, x + 1, to, row[x], kWholePixel))
        each(row[x]);
}

// Fills run [left, right) of row y (of a picture width wide) with colour and names it in
// log, with the pixels in it that were not exactly log.before: each pixel is read and
// written in one pass, sixteen at a time, so naming costs next to nothing beside the
// write. Runs are named as NameRun names them. Should the log's memory run out, the
// log keeps just what was written.
inline void LogAndFillRun(FilledRuns& log, TColor32* row, int y, std::size_t width, int left,
                          int right, TColor32 colour)
{
    using Vec = TColor32 __attribute__((vector_size(16)));
    NameRun(log, y, left, right, colour);
    const std::size_t rowStart = std::size_t(y) * width;
    const TColor32 before = log.before;
    const auto logOdd = [&](int from, int to) {
        for (int x = from; x < to; ++x)
            if (row[x] != before)
                log.odd.push_back({rowStart + std::size_t(x), row[x]});
    };
    const Vec was = {before, before, before, before};
    const Vec now = {colour, colour, colour, colour};
    int x = left;
    try {
        for (; x + 16 <= right; x += 16) {
            TColor32* p = row + x;
            Vec a, b, c, d;
            std::memcpy(&a, p, sizeof a);
            std::memcpy(&b, p + 4, sizeof b);
            std::memcpy(&c, p + 8, sizeof c);
            std::memcpy(&d, p + 12, sizeof d);
            const auto odd = (a != was) | (b != was) | (c != was) | (d != was);
            std::uint64_t halves[2];
            std::memcpy(halves, &odd, sizeof halves);
            if (halves[0] | halves[1]) [[unlikely]]
                logOdd(x, x + 16);
            for (int k = 0; k < 16; k += 4)
                std::memcpy(p + k, &now, sizeof now);
        }
        logOdd(x, right);
    } catch (...) {
        // Pixels from x on are as they were: neither the run nor its odd pixels hold them.
        while (!log.odd.empty() && log.odd.back().place >= rowStart + std::size_t(x))
            log.odd.pop_back();
        log.runs.back().right = x;
        if (log.runs.back().left == x)
            log.runs.pop_back();
        throw;
    }
    std::fill(row + x, row + right, colour);
}

} // namespace tools_detail
