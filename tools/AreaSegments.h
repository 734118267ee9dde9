#pragma once

#include "RowBits.h"

#include <cstdint>
#include <utility>
#include <vector>

// The runs of one area in a row of a fill's mask (AreaMask.h); internal to the tools
// library. A segment is a longest run of in pixels each of which joins the next
// (JoinsRight): inside a core all of it, under the wall only where links run sideways.
// The fills work segment by segment, so a core costs as much as its edges.

// A row's segments and where they meet the row above, as bits.
struct MaskRowBits
{
    explicit MaskRowBits(int width);

    // Reads row of a mask without Filled bits; above is the row before it, or nullptr
    // for the first row.
    void Read(const std::uint8_t* above, const std::uint8_t* row);

    // The next segment at or after column from: [first, end); first == width when none.
    std::pair<int, int> NextSegment(int from) const
    {
        const int first = tools_detail::FirstSetBit(in.data(), from, width);
        return {first, tools_detail::FirstSetBit(stop.data(), first + 1, width)};
    }

    int width;
    std::vector<tools_detail::BitWord> in;   // the pixel is in
    std::vector<tools_detail::BitWord> stop; // a segment does not run on into the pixel
    std::vector<tools_detail::BitWord> down; // the pixel joins the one above (JoinsDown)
};

// The segment of row that holds its in pixel x: [first, end).
std::pair<int, int> SegmentAround(const std::uint8_t* row, int x, int width);

// First column in [from, to) where upper and lower, the row below it, join and the
// pixel of target (one of the two) is not Filled yet; to when none.
int NextOpenJoin(const std::uint8_t* upper, const std::uint8_t* lower, const std::uint8_t* target,
                 int from, int to);
