#pragma once

// Internal to the PNG reader: undoing the filters of a row.

#include "Color.h"

#include <cstddef>
#include <cstdint>

namespace png_detail {

// Undoes a row's filter in place: row holds the residuals, prior the row above (zeros
// for the first row), bpp the bytes of a pixel. False for an unknown filter.
bool Unfilter(int filter, std::uint8_t* row, const std::uint8_t* prior, std::size_t size, int bpp);

// An RGBA row undone straight into the bitmap: residuals as the file holds them (red
// first), out the bitmap's row, prior the bitmap's row above (zeros for the first).
// False for an unknown filter.
bool UndoRgbaFilter(int filter, const std::uint8_t* residuals, TColor32* out, const TColor32* prior,
                    std::uint32_t width);

} // namespace png_detail
