#pragma once

#include "RowBits.h"
#include "ScratchVector.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The links of the area pixels under the wall (AreaMask.h); internal to the tools
// library. Each row's first layer is found once its cores and those beside it are
// marked; then the links spread breadth first. Every pixel under the wall enters the
// queue once, in the order it is reached, so the queue is all the search holds.
class WallLinks
{
public:
    WallLinks(int width, int height, std::uint8_t* mask);

    // Row y holds under pixels under the wall (In, neither core nor linked yet).
    void SetUnder(int y, std::size_t under) { m_open[std::size_t(y)] = std::uint32_t(under); }

    // The first layer of row y: its pixels under the wall (under, as bits) beside a
    // core, left to right, each linked to the first core neighbour of left, right,
    // above, below, and added to layer. The cores of rows y - 1 .. y + 1 as bits;
    // nullptr outside the picture. Rows of different bands may be linked at once.
    void LinkBesideCores(int y, const tools_detail::BitWord* under,
                         const tools_detail::BitWord* coreAbove, const tools_detail::BitWord* core,
                         const tools_detail::BitWord* coreBelow,
                         ScratchVector<std::uint32_t>& layer);

    // Breadth first from the first layer (the bands' parts, top to bottom) into the rest
    // under the wall: the first pixel of a layer to offer a neighbour (left, right,
    // above, below) takes it, the neighbour links back. Pixels no core reaches then
    // become cores of their own.
    void Spread(std::vector<ScratchVector<std::uint32_t>>& firstLayer);

private:
    void MarkUnreached();

    int m_width;
    int m_height;
    std::uint8_t* m_mask;
    std::vector<std::uint32_t> m_open; // by row: pixels under the wall not linked yet
};
