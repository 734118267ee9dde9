#include "AreaMask.h"

#include "RowRuns.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

namespace {

using namespace AreaMaskBits;
using tools_detail::FindColor;
using tools_detail::kRgbMask;
using tools_detail::RunEnd;

std::uint8_t LinkTo(LinkDirection d)
{
    return std::uint8_t(Linked | std::uint8_t(d) << LinkShift);
}

// covered[x] = 1 where row[x - before .. x + after] holds a line pixel, run by run.
void DilateRow(const TColor32* row, int width, TColor32 line, int before, int after,
               std::uint8_t* covered)
{
    std::memset(covered, 0, std::size_t(width));
    for (int x = FindColor(row, 0, width, line, kRgbMask); x < width;
         x = FindColor(row, x, width, line, kRgbMask)) {
        const int end = RunEnd(row, x + 1, width, line, kRgbMask);
        const int from = std::max(0, x - after);
        const int to = std::min(width, end + before);
        std::memset(covered + from, 1, std::size_t(to - from));
        x = end;
    }
}

// The in bits of every row and, with the row's wall, the cores: the wall of row y is
// the rows y - before .. y + after of the rows dilated sideways, found through the
// last row each column was covered in.
void MarkCores(const TBitmap32& image, TColor32 area, TColor32 line, int gap, std::uint8_t* mask)
{
    const int w = image.Width();
    const int h = image.Height();
    const int before = gap / 2;
    const int after = gap - before;
    std::vector<std::uint8_t> covered(std::size_t(w), 0);
    std::vector<int> lastCovered(std::size_t(w), INT_MIN / 2);
    auto markRow = [&](int y) {
        std::uint8_t* m = mask + std::size_t(y) * std::size_t(w);
        const int reach = y - before;
        for (int x = 0; x < w; ++x) {
            const bool wall = lastCovered[std::size_t(x)] >= reach;
            m[x] = std::uint8_t(m[x] | ((m[x] & In) != 0 && !wall ? Core : 0));
        }
    };
    for (int y = 0; y < h; ++y) {
        const TColor32* row = image.ScanLine(y);
        std::uint8_t* m = mask + std::size_t(y) * std::size_t(w);
        for (int x = 0; x < w; ++x)
            m[x] = SameColor(row[x], area) ? In : 0;
        DilateRow(row, w, line, before, after, covered.data());
        for (int x = 0; x < w; ++x)
            lastCovered[std::size_t(x)] = covered[std::size_t(x)] ? y : lastCovered[std::size_t(x)];
        if (y - after >= 0)
            markRow(y - after);
    }
    for (int y = std::max(0, h - after); y < h; ++y)
        markRow(y);
}

// Breadth first from every core into the area pixels under the wall: the first core
// to reach a pixel takes it, the pixel links back the way it was reached. Only the
// frontier is held, never a list of all pixels.
void LinkWallPixels(int w, int h, std::uint8_t* mask)
{
    const std::size_t n = std::size_t(w) * std::size_t(h);
    std::vector<std::uint32_t> frontier;
    std::vector<std::uint32_t> next;
    // Offers neighbour q of p (reached through direction d from p), linking q back.
    auto offer = [&](std::size_t q, LinkDirection back, std::vector<std::uint32_t>& to) {
        if (mask[q] == In) {
            mask[q] = std::uint8_t(In | LinkTo(back));
            to.push_back(std::uint32_t(q));
        }
    };
    auto spread = [&](std::size_t p, std::vector<std::uint32_t>& to) {
        const int x = int(p % std::size_t(w));
        if (x > 0)
            offer(p - 1, LinkDirection::Right, to);
        if (x + 1 < w)
            offer(p + 1, LinkDirection::Left, to);
        if (p >= std::size_t(w))
            offer(p - std::size_t(w), LinkDirection::Down, to);
        if (p + std::size_t(w) < n)
            offer(p + std::size_t(w), LinkDirection::Up, to);
    };
    // The first layer: pixels under the wall beside a core, in the order of the rows,
    // each linked to the first core neighbour of left, right, above, below.
    for (std::size_t p = 0; p < n; ++p) {
        if (mask[p] != In)
            continue;
        const int x = int(p % std::size_t(w));
        const auto core = [&](std::size_t q) { return (mask[q] & Core) != 0; };
        LinkDirection to;
        if (x > 0 && core(p - 1))
            to = LinkDirection::Left;
        else if (x + 1 < w && core(p + 1))
            to = LinkDirection::Right;
        else if (p >= std::size_t(w) && core(p - std::size_t(w)))
            to = LinkDirection::Up;
        else if (p + std::size_t(w) < n && core(p + std::size_t(w)))
            to = LinkDirection::Down;
        else
            continue;
        mask[p] = std::uint8_t(In | LinkTo(to));
        frontier.push_back(std::uint32_t(p));
    }
    while (!frontier.empty()) {
        next.clear();
        for (const std::uint32_t p : frontier)
            spread(p, next);
        frontier.swap(next);
    }
    for (std::size_t p = 0; p < n; ++p) {
        if (mask[p] == In)
            mask[p] = In | Core;
    }
}

} // namespace

void MarkAreas(const TBitmap32& image, TColor32 area, TColor32 line, int gap, std::uint8_t* mask)
{
    if (gap <= 0) {
        const std::size_t w = std::size_t(image.Width());
        for (int y = 0; y < image.Height(); ++y) {
            const TColor32* row = image.ScanLine(y);
            std::uint8_t* m = mask + std::size_t(y) * w;
            for (std::size_t x = 0; x < w; ++x)
                m[x] = SameColor(row[x], area) ? In | Core : 0;
        }
        return;
    }
    MarkCores(image, area, line, gap, mask);
    LinkWallPixels(image.Width(), image.Height(), mask);
}
