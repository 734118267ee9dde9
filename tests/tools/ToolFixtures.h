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

inline TBitmap32 Copy(const TBitmap32& b)
{
    TBitmap32 c;
    c.Assign(b);
    return c;
}
