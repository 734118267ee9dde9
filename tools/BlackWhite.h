#pragma once

#include "core/Bitmap32.h"

#include <cstddef>

// Black-and-white maker. Both results are opaque, so other programs show the
// page and the line and escape swatches (always alpha 255) match its pixels.
inline constexpr TColor32 kBlackWhiteBlack = 0xFF000000u;
inline constexpr TColor32 kBlackWhiteWhite = 0xFFFFFFFFu;

// White when GreyLevel(p) >= threshold, black otherwise.
constexpr TColor32 BlackWhitePixel(TColor32 p, int threshold)
{
    return GreyLevel(p) < threshold ? kBlackWhiteBlack : kBlackWhiteWhite;
}

// Writes BlackWhitePixel over every pixel of rows [yBegin, yEnd) (cut to the image);
// returns the pixels written, which is every pixel of those rows.
std::size_t BlackWhiteRows(TBitmap32& image, int threshold, int yBegin, int yEnd);

// BlackWhiteRows over the whole image.
inline std::size_t MakeBlackWhite(TBitmap32& image, int threshold)
{
    return BlackWhiteRows(image, threshold, 0, image.Height());
}
