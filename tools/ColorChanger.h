#pragma once

#include "core/Bitmap32.h"
#include "core/FilledRuns.h"

#include <cstddef>

// Colour changer. Matching compares whole pixels, alpha included, so a pixel whose
// alpha differs from the swatch colour's never matches. Row ranges are half-open and
// cut to the image; calls on consecutive ranges equal one call on all rows.

// Writes `to` over every pixel equal to `from` in rows [yBegin, yEnd); returns the pixels written.
std::size_t ReplaceColorRows(TBitmap32& image, TColor32 from, TColor32 to, int yBegin, int yEnd);

// The same pixels written as runs, each told (told, before = from) once its rows are
// written, on all cores for a large range: a window's history then keeps a few bytes
// a run instead of a copy of every row. Without told, the call above.
std::size_t ReplaceColorRows(TBitmap32& image, TColor32 from, TColor32 to, int yBegin, int yEnd,
                             const RunsFilled& told);

// Exchanges `first` and `second` in rows [yBegin, yEnd), each pixel decided on its value
// before the pass; returns the pixels written (also those written with their own value).
std::size_t SwapColorsRows(TBitmap32& image, TColor32 first, TColor32 second, int yBegin, int yEnd);

// ReplaceColorRows over the whole image.
inline std::size_t ReplaceColor(TBitmap32& image, TColor32 from, TColor32 to)
{
    return ReplaceColorRows(image, from, to, 0, image.Height());
}

// SwapColorsRows over the whole image.
inline std::size_t SwapColors(TBitmap32& image, TColor32 first, TColor32 second)
{
    return SwapColorsRows(image, first, second, 0, image.Height());
}
