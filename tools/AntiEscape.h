#pragma once

#include "core/Bitmap32.h"
#include "core/FilledRuns.h"

#include <array>
#include <cstddef>

// Anti escape: one-pixel gaps in lines of one colour are filled with an escape colour,
// found by eight fixed patterns in a 3 x 3 window around each scan position.

// A cell of a pattern, relative to the scan position (y grows downwards).
struct CellOffset
{
    int dx;
    int dy;
};

// Line cells must equal the line colour, open cells must differ from it; the filled cell
// is one of the open cells and takes the escape colour.
struct AntiEscapePattern
{
    std::array<CellOffset, 2> line;
    std::array<CellOffset, 3> open;
    int openCount;
    CellOffset filled;
};

// Patterns 1 to 8, in the order they are tested at each position.
inline constexpr std::array<AntiEscapePattern, 8> kAntiEscapePatterns{{
    {{{{0, 0}, {2, 0}}}, {{{1, 0}, {1, 1}, {1, -1}}}, 3, {1, 0}}, // horizontal gap
    {{{{0, 0}, {0, 2}}}, {{{0, 1}, {-1, 1}, {1, 1}}}, 3, {0, 1}}, // vertical gap
    {{{{0, 0}, {2, 2}}}, {{{1, 1}}}, 1, {1, 1}},                  // falling diagonal
    {{{{2, 0}, {0, 2}}}, {{{1, 1}}}, 1, {1, 1}},                  // rising diagonal
    {{{{0, 0}, {2, 1}}}, {{{1, 0}, {1, 1}}}, 2, {1, 0}},          // two right, one down
    {{{{0, 1}, {2, 0}}}, {{{1, 0}, {1, 1}}}, 2, {1, 1}},          // two right, one up
    {{{{0, 0}, {1, 2}}}, {{{0, 1}, {1, 1}}}, 2, {0, 1}},          // one right, two down
    {{{{1, 0}, {0, 2}}}, {{{0, 1}, {1, 1}}}, 2, {1, 1}},          // one left, two down
}};

// Scans the positions of rows [yBegin, yEnd) (cut to the image) left to right, testing
// patterns 1 to 8 at each on the current image, cells filled earlier included; cells
// outside read by the PixelS rule. State lives only in the image, so consecutive row
// ranges give the same result as one call. Returns the pixels filled.
// With told, every pixel it changes is told once the rows are done (also when a
// failure cut them short), as a run of its own with what it held as an odd pixel
// (FilledRuns, before = escapeColor): a window's history keeps just those.
std::size_t AntiEscapeRows(TBitmap32& image, TColor32 lineColor, TColor32 escapeColor, int yBegin,
                           int yEnd, const RunsFilled& told = {});

// AntiEscapeRows over the whole image.
inline std::size_t AntiEscape(TBitmap32& image, TColor32 lineColor, TColor32 escapeColor)
{
    return AntiEscapeRows(image, lineColor, escapeColor, 0, image.Height());
}
