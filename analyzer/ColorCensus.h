#pragma once

#include "analyzer/ColorHash.h"
#include "core/Bitmap32.h"

#include <cstdint>
#include <span>
#include <vector>

// The colour census: every distinct colour of a picture as a TColor, alpha
// ignored, in order of first occurrence (rows from the top, each row from the
// left). Works on half-open row ranges so the progress loop can feed it in
// batches; successive AddRows calls over [0,a), [a,b), ... give the same list
// as one call over [0,H). Cost is linear in pixels whatever the colour count.
class ColorCensus
{
public:
    // Adds the colours of rows [yBegin, yEnd) of picture, clamped to its height.
    void AddRows(const TBitmap32& picture, int yBegin, int yEnd);

    const std::vector<TColor>& Colors() const { return m_colors; }
    std::size_t Count() const { return m_colors.size(); }

    // The colours found since the list had `first` entries; a progress loop
    // appends these to the visible list after each batch.
    std::span<const TColor> ColorsFrom(std::size_t first) const;

    void Clear();

private:
    void AddRow(const TColor32* row, int width);

    std::vector<TColor> m_colors;
    ColorHashSet m_seen;
    // RGB of the last pixel looked at; runs of it skip the hash look-up.
    // Starts at a value no masked pixel can have.
    std::uint32_t m_previousRgb = 0xFFFFFFFF;
};

// The number of distinct colours of picture (alpha ignored) when it is at most
// limit, else limit + 1: the count stops at the first row that goes beyond.
std::size_t CountColorsUpTo(const TBitmap32& picture, std::size_t limit);
