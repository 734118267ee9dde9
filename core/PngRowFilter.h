#pragma once

// Internal to the PNG writer: the filter of each row, chosen for that row.

#include "Color.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class TBitmap32;

namespace png_detail {

// Rows of a flat-colour picture take Up, whose residuals are zero wherever the row
// repeats the one above and whose edges repeat a row further down, which the matcher
// finds; other rows take the filter with the least sum of absolute residuals, as
// libpng chooses.
class RowFilter
{
public:
    explicit RowFilter(int width);

    // Row y filtered into out: the filter byte, then 4 × width residuals (red first).
    void Filter(const TBitmap32& bitmap, int y, std::uint8_t* out);

    // Row y with a filter that does not look at the row above (None or Sub, the smaller):
    // the first row of a band, which a reader can then undo before the bands above it.
    void FilterAlone(const TBitmap32& bitmap, int y, std::uint8_t* out);

private:
    std::vector<TColor32> m_zeros; // the row above the first
    std::vector<std::uint8_t> m_trial;
};

} // namespace png_detail
