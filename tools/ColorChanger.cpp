#include "ColorChanger.h"

#include "RowScan.h"

namespace {

// Branch-free selects: every pixel is stored, which keeps the loop vectorisable.
PIXEL_ROW_KERNEL unsigned ReplaceInRow(TColor32* __restrict row, int width, TColor32 from,
                                       TColor32 to)
{
    unsigned written = 0;
    for (int x = 0; x < width; ++x) {
        const TColor32 p = row[x];
        const bool hit = p == from;
        row[x] = hit ? to : p;
        written += unsigned(hit);
    }
    return written;
}

PIXEL_ROW_KERNEL unsigned SwapInRow(TColor32* __restrict row, int width, TColor32 first,
                                    TColor32 second)
{
    unsigned written = 0;
    for (int x = 0; x < width; ++x) {
        const TColor32 p = row[x];
        const bool isFirst = p == first;
        const bool isSecond = p == second;
        row[x] = isFirst ? second : (isSecond ? first : p);
        written += unsigned(isFirst | isSecond);
    }
    return written;
}

} // namespace

std::size_t ReplaceColorRows(TBitmap32& image, TColor32 from, TColor32 to, int yBegin, int yEnd)
{
    const auto [begin, end] = tools_detail::ClampRows(image, yBegin, yEnd);
    std::size_t written = 0;
    for (int y = begin; y < end; ++y)
        written += ReplaceInRow(image.ScanLine(y), image.Width(), from, to);
    return written;
}

std::size_t SwapColorsRows(TBitmap32& image, TColor32 first, TColor32 second, int yBegin, int yEnd)
{
    const auto [begin, end] = tools_detail::ClampRows(image, yBegin, yEnd);
    std::size_t written = 0;
    for (int y = begin; y < end; ++y)
        written += SwapInRow(image.ScanLine(y), image.Width(), first, second);
    return written;
}
