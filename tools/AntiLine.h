#pragma once

#include "AntiLineDirection.h"
#include "core/Bitmap32.h"

#include <cstddef>
#include <cstdint>
#include <functional>

// Anti line: lines of one colour are peeled off one pixel layer per pass. The line
// colour is compared as a whole pixel, so pixels whose alpha differs never count.

// The pixels a pass wrote in one row: those at index first + offsets[k] (index = y * width
// + x), count of them, ascending.
using WrittenPixels =
    std::function<void(std::size_t first, const std::uint32_t* offsets, unsigned count)>;

// One pass: every line pixel whose neighbour at (x+dx, y+dy) lies inside the image and is
// not of the line colour takes that neighbour's value. Each pixel is decided on the image
// as it was before the pass. Returns the pixels written. writtenAt, when given, hears of
// every row's pixels written, so that an undo history needs nothing but them; such a
// pass (a window's) peels in bands of rows on the cores and tells the rows in order
// once every band is done.
std::size_t AntiLineStep(TBitmap32& image, TColor32 lineColor, AntiLineDirection direction,
                         const WrittenPixels& writtenAt = {});

// Number of pixels equal to the line colour; with allCores, counted in bands of rows
// on the cores.
std::size_t CountLineColorPixels(const TBitmap32& image, TColor32 lineColor, bool allCores = false);

// Whether any pixel equals the line colour; stops at the first one.
bool LineColorPresent(const TBitmap32& image, TColor32 lineColor);
