#include "AntiLine.h"

#include "RowScan.h"

#include <algorithm>
#include <vector>

namespace {

// dst[i] takes nb[i] where dst[i] is the line colour and nb[i] is not. nb never aliases
// dst, so the select vectorises and stores every pixel.
TOOLS_ROW_KERNEL unsigned PeelRow(TColor32* __restrict dst, const TColor32* __restrict nb,
                                  int count, TColor32 lineColor)
{
    unsigned written = 0;
    for (int i = 0; i < count; ++i) {
        const TColor32 p = dst[i];
        const TColor32 q = nb[i];
        const bool take = (p == lineColor) & (q != lineColor);
        dst[i] = take ? q : p;
        written += unsigned(take);
    }
    return written;
}

} // namespace

std::size_t AntiLineStep(TBitmap32& image, TColor32 lineColor, AntiLineDirection direction)
{
    const auto [dx, dy] = OffsetOf(direction);
    const int width = image.Width();
    const int height = image.Height();
    // Columns and rows whose neighbour lies outside are never touched.
    const int xBegin = dx < 0 ? 1 : 0;
    const int xEnd = dx > 0 ? width - 1 : width;
    const int yBegin = dy < 0 ? 1 : 0;
    const int yEnd = dy > 0 ? height - 1 : height;
    if (xEnd <= xBegin || yEnd <= yBegin)
        return 0;

    // Every pixel is decided on the image as it was before the pass. Rows are walked top
    // down (the fastest way through memory): a neighbour row below is still unchanged when
    // read; a neighbour in the same row or the row above is read from a copy taken before
    // that row changed.
    std::vector<TColor32> before(dy <= 0 ? std::size_t(width) : 0);
    std::vector<TColor32> above(dy < 0 ? std::size_t(width) : 0);
    if (dy < 0)
        std::copy_n(image.ScanLine(0), width, above.begin());
    std::size_t written = 0;
    for (int y = yBegin; y < yEnd; ++y) {
        TColor32* row = image.ScanLine(y);
        const TColor32* nb = image.ScanLine(y + dy);
        if (dy <= 0)
            std::copy_n(row, width, before.begin());
        if (dy == 0)
            nb = before.data();
        else if (dy < 0)
            nb = above.data();
        written += PeelRow(row + xBegin, nb + xBegin + dx, xEnd - xBegin, lineColor);
        if (dy < 0)
            above.swap(before);
    }
    return written;
}

std::size_t CountLineColorPixels(const TBitmap32& image, TColor32 lineColor)
{
    std::size_t count = 0;
    for (int y = 0; y < image.Height(); ++y)
        count += tools_detail::CountPixels(image.ScanLine(y), image.Width(), lineColor);
    return count;
}

bool LineColorPresent(const TBitmap32& image, TColor32 lineColor)
{
    const int width = image.Width();
    for (int y = 0; y < image.Height(); ++y) {
        if (tools_detail::FindPixel(image.ScanLine(y), 0, width, lineColor) < width)
            return true;
    }
    return false;
}
