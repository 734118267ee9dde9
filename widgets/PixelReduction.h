#pragma once

#include "core/Color.h"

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

// ReduceBoxes for four whole rows and boxes of 4 columns (the last one of
// what is left): the copy by 4 of a picture, its hottest use.
void ReduceQuarters(const TColor32* const* rows, int width, Prominence prominence, TColor32* out);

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
