#pragma once

// Tiny pictures written as text, one character per pixel, for the tool tests.

#include "core/Bitmap32.h"

#include <QRandomGenerator>
#include <QStringList>
#include <initializer_list>

inline constexpr TColor32 kLine = 0xFF000000;   // WinColorToPixel(clBlack)
inline constexpr TColor32 kA = 0xFF00FF00;      // lime
inline constexpr TColor32 kB = 0xFF0000FF;      // blue
inline constexpr TColor32 kC = 0xFFFFFF00;      // yellow
inline constexpr TColor32 kOpen = 0xFFFFFFFF;   // white background
inline constexpr TColor32 kEscape = 0xFFFF0000; // WinColorToPixel(clRed)
inline constexpr TColor32 kGhost = 0x7F000000;  // the line colour's RGB with another alpha

inline TColor32 PixelOf(char c)
{
    switch (c) {
    case 'L':
        return kLine;
    case 'A':
        return kA;
    case 'B':
        return kB;
    case 'C':
        return kC;
    case 'E':
        return kEscape;
    case 'g':
        return kGhost;
    default:
        return kOpen;
    }
}

inline char CharOf(TColor32 p)
{
    for (char c : {'L', 'A', 'B', 'C', 'E', 'g', '.'}) {
        if (PixelOf(c) == p)
            return c;
    }
    return '?';
}

inline TBitmap32 Picture(std::initializer_list<const char*> rows)
{
    const int height = int(rows.size());
    const int width = height ? int(qstrlen(*rows.begin())) : 0;
    TBitmap32 b(width, height);
    int y = 0;
    for (const char* row : rows) {
        for (int x = 0; x < width; ++x)
            b.ScanLine(y)[x] = PixelOf(row[x]);
        ++y;
    }
    return b;
}

// Rows as text, so a failing comparison shows the whole picture.
inline QStringList Rows(const TBitmap32& b)
{
    QStringList rows;
    for (int y = 0; y < b.Height(); ++y) {
        QString row;
        for (int x = 0; x < b.Width(); ++x)
            row += QLatin1Char(CharOf(b.PixelS(x, y)));
        rows << row;
    }
    return rows;
}

inline QStringList Rows(std::initializer_list<const char*> rows)
{
    QStringList list;
    for (const char* row : rows)
        list << QString::fromLatin1(row);
    return list;
}

// A picture of the given colours, each pixel drawn with the given weights.
inline TBitmap32 RandomPicture(QRandomGenerator& rng, int width, int height,
                               std::initializer_list<std::pair<TColor32, int>> weights)
{
    int total = 0;
    for (const auto& w : weights)
        total += w.second;
    TBitmap32 b(width, height);
    for (TColor32& p : b.Pixels()) {
        int r = int(rng.bounded(total));
        for (const auto& [color, weight] : weights) {
            if ((r -= weight) < 0) {
                p = color;
                break;
            }
        }
    }
    return b;
}

inline constexpr TColor32 kOtherAlpha = 0x00FFFFFFu; // white with another alpha: still white

// White with strokes of the line colour 1-3 pixels wide (straight and diagonal, with
// holes), a few specks and some pixels of other colours.
inline TBitmap32 LineArt(QRandomGenerator& rng, int width, int height)
{
    TBitmap32 b = RandomPicture(rng, width, height, {{kOpen, 60}, {kOtherAlpha, 2}, {kA, 1}});
    const auto put = [&](int x, int y, TColor32 c) {
        if (x >= 0 && y >= 0 && x < width && y < height)
            b.ScanLine(y)[x] = c;
    };
    const int strokes = 1 + int(rng.bounded(width + height) / 6);
    for (int s = 0; s < strokes; ++s) {
        int x = int(rng.bounded(width));
        int y = int(rng.bounded(height));
        const int dx = int(rng.bounded(3)) - 1;
        const int dy = dx == 0 ? 1 : int(rng.bounded(3)) - 1;
        const int thick = 1 + int(rng.bounded(3));
        for (int n = int(rng.bounded(width + height)); n > 0; --n, x += dx, y += dy) {
            if (rng.bounded(12) == 0)
                continue; // a hole
            for (int t = 0; t < thick; ++t)
                put(x + (dy != 0 ? t : 0), y + (dy == 0 ? t : 0), rng.bounded(20) ? kLine : kGhost);
        }
    }
    return b;
}

inline TBitmap32 Copy(const TBitmap32& b)
{
    TBitmap32 c;
    c.Assign(b);
    return c;
}
