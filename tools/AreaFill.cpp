#include "AreaFill.h"

#include "AreaMask.h"
#include "RowRuns.h"

#include <algorithm>
#include <cstring>

namespace {

using namespace AreaMaskBits;

using tools_detail::FindColor;
using tools_detail::kRgbMask;
using tools_detail::RunEnd;

// A run to fill, and the run in the row dy above or below it that found it.
struct Span
{
    int left;
    int right;
    int y;
    int parentLeft;
    int parentRight;
    int dy; // 0 for the clicked run
};

} // namespace

AreaFillRefusal CheckAreaFill(const TBitmap32& image, int x, int y, TColor32 fill, TColor32 line)
{
    if (x < 0 || y < 0 || x >= image.Width() || y >= image.Height())
        return AreaFillRefusal::Outside;
    const TColor32 clicked = image.ScanLine(y)[x];
    if (SameColor(clicked, line))
        return AreaFillRefusal::OnLine;
    if (SameColor(clicked, fill))
        return AreaFillRefusal::SameColor;
    return AreaFillRefusal::None;
}

AreaFillPlan::AreaFillPlan(const TBitmap32& image, int x, int y, TColor32 line, int gap)
    : m_width(image.Width()), m_mask(AllocateZeroed<std::uint8_t>(AreaMaskBytes(image))),
      m_first(std::size_t(image.Height()), image.Width()), m_end(std::size_t(image.Height()), 0)
{
    m_gapped = gap > 0;
    if (m_gapped)
        FloodAreas(image, x, y, line, gap);
    else
        FloodPlain(image, x, y);
}

// Span by span with an explicit stack. A span is a whole run of the colour in its row,
// so a run is filled all or not at all, and only its first pixel is marked. Each
// span looks for runs beside it above and below, but not back over the span it was
// found from.
void AreaFillPlan::FloodPlain(const TBitmap32& image, int x, int y)
{
    const int w = image.Width();
    const int h = image.Height();
    m_target = image.ScanLine(y)[x];
    const TColor32 target = m_target;
    const TColor32* row = image.ScanLine(y);
    int left = x;
    while (left > 0 && SameColor(row[left - 1], target))
        --left;
    std::vector<Span> stack{{left, RunEnd(row, x, w, target, kRgbMask), y, 0, 0, 0}};
    while (!stack.empty()) {
        const Span s = stack.back();
        stack.pop_back();
        std::uint8_t* m = m_mask.get() + std::size_t(s.y) * std::size_t(w);
        if (m[s.left] != 0)
            continue;
        m[s.left] = Filled;
        m_count += std::size_t(s.right - s.left);
        m_first[std::size_t(s.y)] = std::min(m_first[std::size_t(s.y)], s.left);
        m_end[std::size_t(s.y)] = std::max(m_end[std::size_t(s.y)], s.right);
        const auto look = [&](int ny, int from, int to) {
            const TColor32* next = image.ScanLine(ny);
            const std::uint8_t* nm = m_mask.get() + std::size_t(ny) * std::size_t(w);
            int cx = from;
            while ((cx = FindColor(next, cx, to, target, kRgbMask)) < to) {
                int start = cx;
                if (cx == from)
                    while (start > 0 && SameColor(next[start - 1], target))
                        --start;
                const int end = RunEnd(next, cx + 1, w, target, kRgbMask);
                if (nm[start] == 0)
                    stack.push_back({start, end, ny, s.left, s.right, ny - s.y});
                cx = end;
            }
        };
        for (const int dy : {-1, 1}) {
            const int ny = s.y + dy;
            if (ny < 0 || ny >= h)
                continue;
            if (dy == -s.dy) {
                // Back towards the span it came from: that run is filled already.
                look(ny, s.left, std::min(s.right, s.parentLeft));
                look(ny, std::max(s.left, s.parentRight), s.right);
            } else {
                look(ny, s.left, s.right);
            }
        }
    }
}

// Breadth first through neighbours of one area (AreaJoins); only the frontier is held.
void AreaFillPlan::FloodAreas(const TBitmap32& image, int x, int y, TColor32 line, int gap)
{
    const int w = image.Width();
    const std::size_t n = image.PixelCount();
    std::uint8_t* mask = m_mask.get();
    MarkAreas(image, image.ScanLine(y)[x], line, gap, mask);
    const auto take = [&](std::size_t q, std::vector<std::uint32_t>& to) {
        mask[q] |= Filled;
        to.push_back(std::uint32_t(q));
        const int qy = int(q / std::size_t(w));
        const int qx = int(q % std::size_t(w));
        m_first[std::size_t(qy)] = std::min(m_first[std::size_t(qy)], qx);
        m_end[std::size_t(qy)] = std::max(m_end[std::size_t(qy)], qx + 1);
        ++m_count;
    };
    const auto open = [&](std::size_t q) { return (mask[q] & (In | Filled)) == In; };
    std::vector<std::uint32_t> frontier;
    std::vector<std::uint32_t> next;
    take(std::size_t(y) * std::size_t(w) + std::size_t(x), frontier);
    while (!frontier.empty()) {
        next.clear();
        for (const std::uint32_t p : frontier) {
            const int px = int(p % std::uint32_t(w));
            if (px > 0 && open(p - 1) && AreaJoins(mask[p - 1], mask[p], LinkDirection::Right))
                take(p - 1, next);
            if (px + 1 < w && open(p + 1) && AreaJoins(mask[p], mask[p + 1], LinkDirection::Right))
                take(p + 1, next);
            if (p >= std::uint32_t(w) && open(p - std::size_t(w)) &&
                AreaJoins(mask[p - std::size_t(w)], mask[p], LinkDirection::Down))
                take(p - std::size_t(w), next);
            if (p + std::size_t(w) < n && open(p + std::size_t(w)) &&
                AreaJoins(mask[p], mask[p + std::size_t(w)], LinkDirection::Down))
                take(p + std::size_t(w), next);
        }
        frontier.swap(next);
    }
}

std::size_t AreaFillPlan::WriteRows(TBitmap32& image, TColor32 fill, int yBegin, int yEnd) const
{
    std::size_t written = 0;
    for (int y = yBegin; y < yEnd; ++y) {
        const int first = m_first[std::size_t(y)];
        const int end = m_end[std::size_t(y)];
        TColor32* row = image.ScanLine(y);
        const std::uint8_t* m = m_mask.get() + std::size_t(y) * std::size_t(m_width);
        if (m_gapped) {
            unsigned count = 0;
            for (int x = first; x < end; ++x) {
                const bool filled = (m[x] & Filled) != 0;
                row[x] = filled ? fill : row[x];
                count += unsigned(filled);
            }
            written += count;
            continue;
        }
        // Whole runs, marked at their first pixel.
        int x = first;
        while ((x = FindColor(row, x, end, m_target, kRgbMask)) < end) {
            const int runEnd = RunEnd(row, x + 1, end, m_target, kRgbMask);
            if (m[x] != 0) {
                std::fill(row + x, row + runEnd, fill);
                written += std::size_t(runEnd - x);
            }
            x = runEnd;
        }
    }
    return written;
}
