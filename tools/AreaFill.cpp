#include "AreaFill.h"

#include "AreaMask.h"

#include <algorithm>
#include <cstring>

namespace {

using namespace AreaMaskBits;

struct Seed
{
    int x;
    int y;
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
    if (gap > 0)
        FloodAreas(image, x, y, line, gap);
    else
        FloodPlain(image, x, y);
}

// Span by span with an explicit stack: each popped seed grows to its whole run of the
// colour, and every run of the colour beside it above and below gets one seed.
void AreaFillPlan::FloodPlain(const TBitmap32& image, int x, int y)
{
    const int w = image.Width();
    const int h = image.Height();
    const TColor32 target = image.ScanLine(y)[x];
    const auto matches = [target](TColor32 p) { return SameColor(p, target); };
    std::vector<Seed> stack{{x, y}};
    while (!stack.empty()) {
        const Seed s = stack.back();
        stack.pop_back();
        const TColor32* row = image.ScanLine(s.y);
        std::uint8_t* m = m_mask.get() + std::size_t(s.y) * std::size_t(w);
        if (m[s.x] != 0 || !matches(row[s.x]))
            continue;
        int left = s.x;
        while (left > 0 && matches(row[left - 1]))
            --left;
        int right = s.x + 1;
        while (right < w && matches(row[right]))
            ++right;
        std::memset(m + left, Filled, std::size_t(right - left));
        m_count += std::size_t(right - left);
        m_first[std::size_t(s.y)] = std::min(m_first[std::size_t(s.y)], left);
        m_end[std::size_t(s.y)] = std::max(m_end[std::size_t(s.y)], right);
        for (const int ny : {s.y - 1, s.y + 1}) {
            if (ny < 0 || ny >= h)
                continue;
            const TColor32* next = image.ScanLine(ny);
            const std::uint8_t* nm = m_mask.get() + std::size_t(ny) * std::size_t(w);
            int cx = left;
            while (cx < right) {
                if (nm[cx] != 0 || !matches(next[cx])) {
                    ++cx;
                    continue;
                }
                stack.push_back({cx, ny});
                while (cx < right && nm[cx] == 0 && matches(next[cx]))
                    ++cx;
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
        unsigned count = 0;
        for (int x = first; x < end; ++x) {
            const bool filled = (m[x] & Filled) != 0;
            row[x] = filled ? fill : row[x];
            count += unsigned(filled);
        }
        written += count;
    }
    return written;
}
