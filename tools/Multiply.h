#pragma once

#include "core/Bitmap32.h"

#include <cstddef>

// Multiply blend of one channel: round(a / 255 * b), the same as (2ab + 255) div 510.
constexpr unsigned MultiplyChannel(unsigned a, unsigned b)
{
    // Exact for all byte pairs: t / 255 rounded is (t + 128 + ((t + 128) >> 8)) >> 8.
    const unsigned t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}

// Red, green and blue multiplied channel by channel; the result's alpha is always 255.
constexpr TColor32 MultiplyColors(TColor32 a, TColor32 b)
{
    return 0xFF000000u | MultiplyChannel(a >> 16 & 0xFF, b >> 16 & 0xFF) << 16 |
           MultiplyChannel(a >> 8 & 0xFF, b >> 8 & 0xFF) << 8 | MultiplyChannel(a & 0xFF, b & 0xFF);
}

// Rows of the image the multiplier works on: min(H, H2).
int MultiplyRowLimit(const TBitmap32& image, const TBitmap32& second);

// Replaces each pixel of rows [yBegin, yEnd) by MultiplyColors(pixel, second's pixel at the
// same place), limited to the overlap of both images from the top-left corner; returns the
// pixels written.
std::size_t MultiplyRows(TBitmap32& image, const TBitmap32& second, int yBegin, int yEnd);

// MultiplyRows over the whole overlap.
inline std::size_t MultiplyImages(TBitmap32& image, const TBitmap32& second)
{
    return MultiplyRows(image, second, 0, image.Height());
}
