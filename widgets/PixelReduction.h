#pragma once

#include "core/Color.h"

#include <cstdint>

// The pixel work of a scaled view: boxes of pixels reduced to one, pixels
// repeated into squares, and the thin grid over large squares.

// Which pixels must stay visible when one screen pixel stands for many (the
// pixels of a marking, the ticks of the frame): p is prominent when
// (p & mask) != (base & mask). With mask 0 no pixel is.
struct Prominence
{
    TColor32 mask = 0;
    TColor32 base = 0;
};

// In a reduced copy, alpha $FF says that the box held a prominent pixel.
inline constexpr Prominence kReducedProminence{0xFF000000u, 0};

// One output row of boxes: output pixel x is the box of source columns
// [begin[x], end[x]) over all the source rows (each box at least one pixel).
struct BoxRow
{
    const TColor32* const* rows;
    int rowCount;
    const int* begin;
    const int* end;
    int width;
};

// Each output pixel is the last prominent pixel of its box, with alpha $FF,
// when the box holds one; otherwise the rounded mean of the box's red, green
// and blue, with alpha 0.
void ReduceBoxes(const BoxRow& boxes, Prominence prominence, TColor32* out);

// What ReduceBoxes makes of a box whose pixels are all p: p itself, its alpha
// $FF when p is prominent and 0 when not.
inline TColor32 UniformBox(TColor32 p, Prominence prominence)
{
    const bool prominent = (p & prominence.mask) != (prominence.base & prominence.mask);
    return prominent ? p | 0xFF000000u : p & 0x00FFFFFFu;
}

// A 4 x 4 box without a prominent pixel is the mean of its sixteen pixels:
// each channel's sum plus 8, shifted down by 4. What the shift drops is the
// box's rest (red << 8 | green << 4 | blue), and with the box's pixel it
// gives the sums again, so that a pixel's change can be taken into the box
// without reading its other pixels.
using BoxRest = std::uint16_t;
// Red, green and blue in 16-bit lanes (red << 32 | green << 16 | blue): a
// pixel's change moves a box's lanes by SpreadChannels(after) -
// SpreadChannels(before), carries and borrows cancelling while every lane's
// true value fits.
using BoxSums = std::uint64_t;
inline BoxSums SpreadChannels(TColor32 p)
{
    return BoxSums(p >> 16 & 0xFF) << 32 | BoxSums(p >> 8 & 0xFF) << 16 | BoxSums(p & 0xFF);
}
// Each lane the channel's sum plus 8.
inline BoxSums SumsOfBox(TColor32 mean, BoxRest rest)
{
    return 16 * SpreadChannels(mean) +
           (BoxSums(rest >> 8 & 15) << 32 | BoxSums(rest >> 4 & 15) << 16 | BoxSums(rest & 15));
}
inline TColor32 MeanOfSums(BoxSums sums)
{
    return TColor32(sums >> 36 & 0xFF) << 16 | TColor32(sums >> 20 & 0xFF) << 8 |
           TColor32(sums >> 4 & 0xFF);
}
inline BoxRest RestOfSums(BoxSums sums)
{
    return BoxRest((sums >> 32 & 15) << 8 | (sums >> 16 & 15) << 4 | (sums & 15));
}
// The rest of a box whose pixels are all one colour.
inline constexpr BoxRest kUniformRest = 0x888;
// A 4 x 4 box's pixel and rest after its pixels changed by change, summed.
inline void ChangeBox(TColor32& pixel, BoxRest& rest, BoxSums change)
{
    const BoxSums sums = SumsOfBox(pixel, rest) + change;
    pixel = MeanOfSums(sums);
    rest = RestOfSums(sums);
}

// ReduceBoxes for four whole rows and boxes of 4 columns (the last one of
// what is left): the copy by 4 of a picture, its hottest use. With rests,
// and without prominence, the whole boxes' rests go there too.
void ReduceQuarters(const TColor32* const* rows, int width, Prominence prominence, TColor32* out,
                    BoxRest* rests = nullptr);

// out[i] = source[column[i]] made opaque: the rows of an enlarged view.
void GatherOpaque(const TColor32* source, const int* column, int width, TColor32* out);

// out[i] |= $FF000000.
void MakeOpaque(TColor32* row, int width);

// The grid over enlarged pixels: each pixel halfway to mid grey, so the line
// shows on light and dark areas alike.
inline TColor32 GridShade(TColor32 p)
{
    return ((p >> 1) & 0x007F7F7Fu) + 0xFF404040u;
}
void ShadeColumns(TColor32* row, const int* columns, int count);
void ShadeRun(TColor32* row, int begin, int end);
