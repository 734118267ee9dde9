#include "ColorCensus.h"

#include "core/PixelKernels.h"

#include <algorithm>

namespace {

constexpr int kBlock = 16;
constexpr int kPrefetchDistance = 8;

// Index of the first pixel at or after x whose RGB differs from rgb, or width.
// Flat pictures are long runs, so whole blocks are tested with a branch-free
// reduction the compiler turns into vector code. Photos change colour at
// almost every pixel, so the single next pixel is tested first.
int EndOfRun(const TColor32* row, int x, int width, std::uint32_t rgb)
{
    if (x < width && (row[x] & kRgbMask) != rgb)
        return x;
    for (; x + kBlock <= width; x += kBlock) {
        std::uint32_t differs = 0;
        for (int k = 0; k < kBlock; ++k)
            differs |= (row[x + k] & kRgbMask) ^ rgb;
        if (differs != 0)
            break;
    }
    while (x < width && (row[x] & kRgbMask) == rgb)
        ++x;
    return x;
}

} // namespace

void ColorCensus::AddRows(const TBitmap32& picture, int yBegin, int yEnd)
{
    yBegin = std::max(yBegin, 0);
    yEnd = std::min(yEnd, picture.Height());
    for (int y = yBegin; y < yEnd; ++y)
        AddRow(picture.ScanLine(y), picture.Width());
}

void ColorCensus::AddRow(const TColor32* row, int width)
{
    int x = EndOfRun(row, 0, width, m_previousRgb);
    while (x < width) {
        const std::uint32_t rgb = row[x] & kRgbMask;
        if (x + kPrefetchDistance < width)
            m_seen.Prefetch(row[x + kPrefetchDistance]);
        if (m_seen.Insert(rgb))
            m_colors.push_back(PixelToWinColor(rgb));
        m_previousRgb = rgb;
        x = EndOfRun(row, x + 1, width, rgb);
    }
}

std::span<const TColor> ColorCensus::ColorsFrom(std::size_t first) const
{
    const std::span<const TColor> all(m_colors);
    return all.subspan(std::min(first, all.size()));
}

void ColorCensus::Clear()
{
    m_colors.clear();
    m_seen.Clear();
    m_previousRgb = 0xFFFFFFFF;
}

std::size_t CountColorsUpTo(const TBitmap32& picture, std::size_t limit)
{
    ColorCensus census;
    for (int y = 0; y < picture.Height() && census.Count() <= limit; ++y)
        census.AddRows(picture, y, y + 1);
    return std::min(census.Count(), limit + 1);
}
