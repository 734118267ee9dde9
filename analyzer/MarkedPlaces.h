#pragma once

#include "core/Bitmap32.h"

#include <optional>

// Where a pixel lies in a picture.
struct PixelPlace
{
    int x = 0;
    int y = 0;
    friend bool operator==(const PixelPlace&, const PixelPlace&) = default;
};

// "Nächste Markierung": the first pixel after `after` in reading order (left
// to right, rows from the top) whose red, green and blue are rgb, alpha
// ignored as marking ignores it. Past the last pixel the search goes round to
// the first, so `after` itself comes last; {-1, 0} starts at the first pixel.
// None when the picture holds no such pixel.
std::optional<PixelPlace> NextPlaceOf(const TBitmap32& picture, TColor32 rgb, PixelPlace after);
// The same backwards: the last such pixel before `before`, going round to
// the last pixel; {width, height - 1} starts at the last pixel.
std::optional<PixelPlace> PreviousPlaceOf(const TBitmap32& picture, TColor32 rgb,
                                          PixelPlace before);
