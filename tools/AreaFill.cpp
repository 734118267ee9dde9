#include "AreaFill.h"

#include "AreaMask.h"
#include "AreaSegments.h"
#include "MaskRows.h"
#include "RowBands.h"
#include "RowRuns.h"

#include <algorithm>
#include <cstring>

namespace {

using namespace AreaMaskBits;

using tools_detail::BandCount;
using tools_detail::FindColor;
using tools_detail::FirstMaskByte;
using tools_detail::kRgbMask;
using tools_detail::LogAndFillRun;
using tools_detail::RunEnd;
using tools_detail::RunLoggedBands;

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
    : m_width(image.Width()), m_first(std::size_t(image.Height()), image.Width()),
      m_end(std::size_t(image.Height()), 0)
{
    m_gapped = gap > 0;
    m_target = image.ScanLine(y)[x];
    if (m_gapped) {
        m_mask = AllocateZeroed<std::uint8_t>(AreaMaskBytes(image));
        FloodAreas(image, x, y, line, gap);
        return;
    }
    m_takenStart = AllocateZeroedScratch<std::uint64_t>(image.PixelCount() / 64 + 1);
    m_keeping = true;
    FloodPlain(image, x, y);
    SortTakenRuns(image.Height());
}

AreaFillPlan::~AreaFillPlan() = default;

// A run taken without a gap: its first pixel is marked, and the run kept while the
// runs fit in half a byte per pixel.
void AreaFillPlan::Take(int y, int left, int right)
{
    const std::size_t p = std::size_t(y) * std::size_t(m_width) + std::size_t(left);
    m_takenStart[p / 64] |= std::uint64_t(1) << (p % 64);
    m_count += std::size_t(right - left);
    m_first[std::size_t(y)] = std::min(m_first[std::size_t(y)], left);
    m_end[std::size_t(y)] = std::max(m_end[std::size_t(y)], right);
    if (!m_keeping)
        return;
    const std::size_t room = m_first.size() * std::size_t(m_width) / 2;
    if ((m_runs.size() + 1) * (2 * sizeof(Run) + sizeof(int)) > room) {
        m_keeping = false;
        m_runs = {};
        m_runRows = {};
        return;
    }
    m_runs.push_back({left, right});
    m_runRows.push_back(y);
}

// The kept runs in the order of their rows (a counting sort).
void AreaFillPlan::SortTakenRuns(int height)
{
    if (!m_keeping)
        return;
    m_rowStart.assign(std::size_t(height) + 1, 0);
    for (const int y : m_runRows)
        ++m_rowStart[std::size_t(y) + 1];
    for (std::size_t y = 0; y < std::size_t(height); ++y)
        m_rowStart[y + 1] += m_rowStart[y];
    std::vector<std::uint32_t> next(m_rowStart.begin(), m_rowStart.end() - 1);
    ScratchVector<Run> sorted;
    sorted.resize(m_runs.size());
    for (std::size_t i = 0; i < m_runs.size(); ++i)
        sorted[next[std::size_t(m_runRows[i])]++] = m_runs[i];
    m_runs = std::move(sorted);
    m_runRows = {};
}

// Span by span with an explicit stack. A span is a whole run of the colour in its row,
// so a run is filled all or not at all, and only its first pixel is marked. Each
// span looks for runs beside it above and below, but not back over the span it was
// found from.
void AreaFillPlan::FloodPlain(const TBitmap32& image, int x, int y)
{
    const int w = image.Width();
    const int h = image.Height();
    const TColor32 target = m_target;
    const TColor32* row = image.ScanLine(y);
    const auto taken = [&](int ty, int tx) {
        const std::size_t p = std::size_t(ty) * std::size_t(w) + std::size_t(tx);
        return (m_takenStart[p / 64] >> (p % 64) & 1) != 0;
    };
    int left = x;
    while (left > 0 && SameColor(row[left - 1], target))
        --left;
    std::vector<Span> stack{{left, RunEnd(row, x, w, target, kRgbMask), y, 0, 0, 0}};
    while (!stack.empty()) {
        const Span s = stack.back();
        stack.pop_back();
        if (taken(s.y, s.left))
            continue;
        Take(s.y, s.left, s.right);
        const auto look = [&](int ny, int from, int to) {
            const TColor32* next = image.ScanLine(ny);
            int cx = from;
            while ((cx = FindColor(next, cx, to, target, kRgbMask)) < to) {
                int start = cx;
                if (cx == from)
                    while (start > 0 && SameColor(next[start - 1], target))
                        --start;
                const int end = RunEnd(next, cx + 1, w, target, kRgbMask);
                if (!taken(ny, start))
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

// Segment by segment with an explicit stack (AreaSegments.h): a segment is filled
// whole, then the rows above and below are searched along it for pixels that join it.
void AreaFillPlan::FloodAreas(const TBitmap32& image, int x, int y, TColor32 line, int gap)
{
    const int w = image.Width();
    const int h = image.Height();
    std::uint8_t* mask = m_mask.get();
    MarkAreas(image, image.ScanLine(y)[x], line, gap, mask);
    const auto rowOf = [&](int r) { return mask + std::size_t(r) * std::size_t(w); };
    std::vector<Span> stack;
    const auto fill = [&](int sx, int sy) {
        std::uint8_t* m = rowOf(sy);
        const auto [first, end] = SegmentAround(m, sx, w);
        for (int c = first; c < end; ++c)
            m[c] |= Filled;
        m_count += std::size_t(end - first);
        m_first[std::size_t(sy)] = std::min(m_first[std::size_t(sy)], first);
        m_end[std::size_t(sy)] = std::max(m_end[std::size_t(sy)], end);
        stack.push_back({first, end, sy, 0, 0, 0});
        return end;
    };
    fill(x, y);
    while (!stack.empty()) {
        const Span s = stack.back();
        stack.pop_back();
        for (const int ny : {s.y - 1, s.y + 1}) {
            if (ny < 0 || ny >= h)
                continue;
            const std::uint8_t* upper = rowOf(std::min(s.y, ny));
            const std::uint8_t* lower = rowOf(std::max(s.y, ny));
            const std::uint8_t* target = rowOf(ny);
            for (int c = NextOpenJoin(upper, lower, target, s.left, s.right); c < s.right;
                 c = NextOpenJoin(upper, lower, target, c, s.right))
                c = fill(c, ny);
        }
    }
}

namespace {

// Gives each run it is handed the fill colour.
struct RunWriter
{
    TColor32 fill;

    void Write(TColor32* row, int, int left, int right) const
    {
        std::fill(row + left, row + right, fill);
    }
};

// A RunWriter that names each run in a log as it writes it (LogAndFillRun), with the
// pixels in it that were not exactly the clicked colour.
struct LoggingRunWriter
{
    TColor32 fill;
    std::size_t width;
    FilledRuns& log;

    void Write(TColor32* row, int y, int left, int right) const
    {
        LogAndFillRun(log, row, y, width, left, right, fill);
    }
};

} // namespace

// Whole runs: the kept ones, else each run of the clicked colour whose first pixel is
// marked.
template <class Out>
std::size_t AreaFillPlan::WritePlainRow(TColor32* row, int y, Out& out) const
{
    std::size_t written = 0;
    if (m_keeping) {
        for (std::uint32_t i = m_rowStart[std::size_t(y)]; i < m_rowStart[std::size_t(y) + 1];
             ++i) {
            out.Write(row, y, m_runs[i].left, m_runs[i].right);
            written += std::size_t(m_runs[i].right - m_runs[i].left);
        }
        return written;
    }
    const int end = m_end[std::size_t(y)];
    const std::size_t rowStart = std::size_t(y) * std::size_t(m_width);
    int x = m_first[std::size_t(y)];
    while ((x = FindColor(row, x, end, m_target, kRgbMask)) < end) {
        const int runEnd = RunEnd(row, x + 1, end, m_target, kRgbMask);
        const std::size_t p = rowStart + std::size_t(x);
        if ((m_takenStart[p / 64] >> (p % 64) & 1) != 0) {
            out.Write(row, y, x, runEnd);
            written += std::size_t(runEnd - x);
        }
        x = runEnd;
    }
    return written;
}

// With a gap: the runs of Filled pixels.
template <class Out>
std::size_t AreaFillPlan::WriteGappedRow(TColor32* row, int y, Out& out) const
{
    const std::uint8_t* m = m_mask.get() + std::size_t(y) * std::size_t(m_width);
    const int end = m_end[std::size_t(y)];
    std::size_t written = 0;
    for (int x = FirstMaskByte<true>(m, m_first[std::size_t(y)], end, Filled, Filled); x < end;
         x = FirstMaskByte<true>(m, x, end, Filled, Filled)) {
        const int runEnd = FirstMaskByte<false>(m, x + 1, end, Filled, Filled);
        out.Write(row, y, x, runEnd);
        written += std::size_t(runEnd - x);
        x = runEnd;
    }
    return written;
}

template <class Out>
std::size_t AreaFillPlan::WriteRowsOf(TBitmap32& image, int yBegin, int yEnd, Out& out) const
{
    std::size_t written = 0;
    for (int y = yBegin; y < yEnd; ++y) {
        TColor32* row = image.ScanLine(y);
        written += m_gapped ? WriteGappedRow(row, y, out) : WritePlainRow(row, y, out);
    }
    return written;
}

// Every row is written on its own, so a long range is written on all cores, 64 rows a
// part.
std::size_t AreaFillPlan::WriteRows(TBitmap32& image, TColor32 fill, int yBegin, int yEnd,
                                    const RunsFilled& told) const
{
    const int parts =
        BandCount(m_width, image.Height()) > 1 ? std::max(1, (yEnd - yBegin) / 64) : 1;
    std::vector<std::size_t> written(std::size_t(parts), 0);
    RunLoggedBands(parts, m_target, told, [&](int part, FilledRuns* log) {
        const int first = yBegin + int(std::int64_t(yEnd - yBegin) * part / parts);
        const int end = yBegin + int(std::int64_t(yEnd - yBegin) * (part + 1) / parts);
        if (log) {
            LoggingRunWriter out{fill, std::size_t(m_width), *log};
            written[std::size_t(part)] = WriteRowsOf(image, first, end, out);
        } else {
            RunWriter out{fill};
            written[std::size_t(part)] = WriteRowsOf(image, first, end, out);
        }
    });
    std::size_t total = 0;
    for (const std::size_t count : written)
        total += count;
    return total;
}
