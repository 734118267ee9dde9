#pragma once

#include "core/Bitmap32.h"

#include <vector>

// The pictures the benchmark works on, made in memory so every run sees the same pixels.

// Black line colour of the flat matrix, as the swatch would give it (alpha 255).
inline constexpr TColor32 kLineColor = 0xFF000000u;

// A colouring matrix: areas of one colour each (a jittered grid of cells about
// cellSize wide) parted by black lines 2-3 pixels wide along the cell borders.
TBitmap32 MakeFlatMatrix(int width, int height, int cellSize);

// A comic page: a white page with a grid of panels framed by black lines 3 pixels
// wide, each panel parted into flat areas by black circle outlines 3 pixels wide (edges
// at every slant), a few hundred areas in all.
TBitmap32 MakeComicPage(int width, int height);

// Smooth gradients with per-pixel noise: millions of distinct colours.
TBitmap32 MakePhoto(int width, int height);

// Share of pixels equal to colour, 0..1.
double ShareOf(const TBitmap32& picture, TColor32 colour);

// A colour of one area of the flat matrix (the pixel at the picture's centre).
TColor32 AreaColor(const TBitmap32& flat);
