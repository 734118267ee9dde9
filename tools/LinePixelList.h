#pragma once

// Internal to the tools library: the line pixels of an image, row by row, so that late
// AUTO passes cost the remaining line pixels instead of the whole image.

#include "AntiLine.h"
#include "AntiLineDirection.h"
#include "core/Bitmap32.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class LinePixelList
{
public:
    // Collects every pixel equal to lineColor; expected is a hint for the capacity.
    // With allCores, in bands of rows on the cores.
    LinePixelList(const TBitmap32& image, TColor32 lineColor, std::size_t expected,
                  bool allCores = false);

    // The same pass as AntiLineStep, visiting only listed pixels in the pass's order.
    // Pixels written leave the line colour and the list. Returns the pixels written;
    // writtenAt, when given, hears of them row by row, as from AntiLineStep.
    std::size_t Peel(TBitmap32& image, TColor32 lineColor, NeighbourOffset offset,
                     const WrittenPixels& writtenAt = {});

    std::size_t Size() const { return m_size; }

private:
    // Appends the line pixels of rows [yBegin, yEnd) to columns, each row's entries
    // noted as indices into columns.
    void CollectRows(const TBitmap32& image, TColor32 lineColor, int yBegin, int yEnd,
                     std::vector<std::uint32_t>& columns);
    // log, when not null, receives the columns written (forward ascending, backward descending).
    std::size_t PeelRowForward(TColor32* row, const TColor32* nb, int y, int dx, int width,
                               TColor32 lineColor, std::uint32_t* log);
    std::size_t PeelRowBackward(TColor32* row, const TColor32* nb, int y, int dx,
                                TColor32 lineColor, std::uint32_t* log);

    std::vector<std::uint32_t> m_columns; // columns of the line pixels, ascending per row
    std::vector<std::uint32_t> m_begin;   // per row: first live entry in m_columns
    std::vector<std::uint32_t> m_end;     // per row: one past its last live entry
    std::size_t m_size = 0;
    std::vector<std::uint32_t> m_log; // one row's columns written, while a pass is logged
};
