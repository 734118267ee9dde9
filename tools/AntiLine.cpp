#include "AntiLine.h"

#include "RowScan.h"

#include <cstring>

namespace {

using Pixels8 = TColor32 __attribute__((vector_size(32)));

Pixels8 Load8(const TColor32* p)
{
    Pixels8 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// dst[i] takes nb[i] where dst[i] is the line colour and nb[i] is not. nb may be dst + 1 or
// dst - 1 (a neighbour in the same row): blocks of eight then run away from the neighbour,
// ascending for dst + 1 and descending for dst - 1, so each block loads its neighbours
// before any of them is written and every pixel is decided on its value before the pass.
TOOLS_ROW_KERNEL unsigned PeelSpan(TColor32* dst, const TColor32* nb, int count, TColor32 lineColor,
                                   bool ascending)
{
    constexpr int kLanes = 8;
    const int blocks = count / kLanes;
    const int rest = count - blocks * kLanes;
    const int firstBlock = ascending ? 0 : rest; // the odd pixels go last either way
    Pixels8 taken = {};
    for (int b = 0; b < blocks; ++b) {
        const int i = firstBlock + (ascending ? b : blocks - 1 - b) * kLanes;
        const Pixels8 p = Load8(dst + i);
        const Pixels8 q = Load8(nb + i);
        const Pixels8 take = (p == lineColor) & (q != lineColor);
        const Pixels8 result = take ? q : p;
        std::memcpy(dst + i, &result, sizeof result);
        taken -= take; // a true lane is all ones, -1
    }
    unsigned written = 0;
    for (int k = 0; k < kLanes; ++k)
        written += taken[k];
    for (int r = 0; r < rest; ++r) {
        const int i = ascending ? blocks * kLanes + r : rest - 1 - r;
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

    // Every pixel is decided on the image as it was before the pass, without copies: rows
    // run away from the neighbour row (bottom up when it lies above), so it is still
    // unchanged when read; only a neighbour in the same row needs PeelSpan's descending order.
    const int rows = yEnd - yBegin;
    std::size_t written = 0;
    for (int i = 0; i < rows; ++i) {
        const int y = dy < 0 ? yEnd - 1 - i : yBegin + i;
        TColor32* row = image.ScanLine(y) + xBegin;
        const TColor32* nb = image.ScanLine(y + dy) + xBegin + dx;
        written += PeelSpan(row, nb, xEnd - xBegin, lineColor, dx >= 0 || dy != 0);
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
