#include "FlatFill.h"

#include "AreaColors.h"
#include "AreaMask.h"
#include "AreaSegments.h"
#include "MaskRows.h"
#include "RowRuns.h"

#include <algorithm>
#include <stdexcept>
#include <tuple>

namespace {

using namespace AreaMaskBits;
using tools_detail::BitWord;
using tools_detail::FindColor;
using tools_detail::FirstClearBit;
using tools_detail::FirstMaskByte;
using tools_detail::FirstSetBit;
using tools_detail::kRgbMask;
using tools_detail::RunEnd;

// The union-find of a plan: labels start at 1, a root is the smallest label of its
// area, so roots come in the order the areas start, row after row.
class LabelUnion
{
public:
    explicit LabelUnion(ScratchVector<std::uint32_t>& parent) : m_parent(parent)
    {
        m_parent.assign(1, 0);
    }

    std::uint32_t New()
    {
        const auto label = std::uint32_t(m_parent.size());
        m_parent.push_back(label);
        return label;
    }

    std::uint32_t Find(std::uint32_t label)
    {
        while (m_parent[label] != label) {
            m_parent[label] = m_parent[m_parent[label]];
            label = m_parent[label];
        }
        return label;
    }

    void Join(std::uint32_t a, std::uint32_t b)
    {
        if (a == m_lastA && b == m_lastB)
            return;
        m_lastA = a;
        m_lastB = b;
        a = Find(a);
        b = Find(b);
        if (a != b)
            m_parent[std::max(a, b)] = std::min(a, b);
    }

private:
    ScratchVector<std::uint32_t>& m_parent;
    std::uint32_t m_lastA = 0;
    std::uint32_t m_lastB = 0;
};

// While writing, labels are only counted again, never joined.
struct NoUnion
{
    std::uint32_t& next;
    std::uint32_t New() { return ++next; }
    void Join(std::uint32_t, std::uint32_t) {}
};

// The segments of a row of the mask (AreaSegments.h), each labelled like the white
// runs below: by the first segment above it joins, else a new label; every other
// segment above it joins is joined to that label.
template <class Union>
void LabelSegments(const MaskRowBits& bits, const std::vector<FlatRun>& above,
                   std::vector<FlatRun>& runs, Union& unite)
{
    runs.clear();
    const int w = bits.width;
    const BitWord* down = bits.down.data();
    std::size_t j = 0;
    for (auto [first, end] = bits.NextSegment(0); first < w;
         std::tie(first, end) = bits.NextSegment(end)) {
        std::uint32_t label = 0;
        for (int x = FirstSetBit(down, first, end); x < end; x = FirstSetBit(down, x, end)) {
            const int joinEnd = FirstClearBit(down, x + 1, end);
            while (j < above.size() && above[j].end <= x)
                ++j;
            for (std::size_t k = j; k < above.size() && above[k].start < joinEnd; ++k) {
                if (label == 0)
                    label = above[k].label;
                else if (above[k].label != label)
                    unite.Join(label, above[k].label);
            }
            x = joinEnd;
        }
        runs.push_back({first, end, label != 0 ? label : unite.New()});
    }
}

// Reserves the colours of pixels [from, to), a run of one colour at a time.
void ReserveColors(const TColor32* pixels, int from, int to, AreaColorWalk& walk)
{
    for (int x = from; x < to; x = RunEnd(pixels, x + 1, to, pixels[x], 0xFFFFFFFFu))
        walk.Reserve(pixels[x]);
}

// Reserves the colours of the pixels of a row that are neither white nor of the line
// colour (mask byte 0), so only those pixels are read.
void ReserveOtherColors(const TColor32* pixels, const std::uint8_t* m, int w, AreaColorWalk& walk)
{
    for (int x = FirstMaskByte<true>(m, 0, w, 0xFF, 0); x < w;
         x = FirstMaskByte<true>(m, x, w, 0xFF, 0)) {
        const int end = FirstMaskByte<false>(m, x + 1, w, 0xFF, 0);
        ReserveColors(pixels, x, end, walk);
        x = end;
    }
}

// The white runs of a row, each labelled like its pixels would be: by the first run
// above it that it touches, else a new label; every other run above it touches joins
// that label. walk, when given, reserves the colours between the runs.
template <class Union>
void LabelRuns(const TColor32* pixels, int w, const std::vector<FlatRun>& above,
               std::vector<FlatRun>& runs, Union& unite, AreaColorWalk* walk)
{
    runs.clear();
    std::size_t j = 0;
    int x = 0;
    while (x < w) {
        const int start = FindColor(pixels, x, w, kFlatFillWhite, kRgbMask);
        if (walk != nullptr)
            ReserveColors(pixels, x, start, *walk);
        if (start == w)
            break;
        const int end = RunEnd(pixels, start + 1, w, kFlatFillWhite, kRgbMask);
        while (j < above.size() && above[j].end <= start)
            ++j;
        std::uint32_t label = 0;
        for (std::size_t k = j; k < above.size() && above[k].start < end; ++k) {
            if (label == 0)
                label = above[k].label;
            else
                unite.Join(label, above[k].label);
        }
        runs.push_back({start, end, label != 0 ? label : unite.New()});
        x = end;
    }
}

} // namespace

bool HasWhiteArea(const TBitmap32& image)
{
    for (int y = 0; y < image.Height(); ++y) {
        const TColor32* row = image.ScanLine(y);
        for (int x = 0; x < image.Width(); ++x) {
            if (SameColor(row[x], kFlatFillWhite))
                return true;
        }
    }
    return false;
}

FlatFillPlan::FlatFillPlan(const TBitmap32& image, TColor32 line, int gap, int minArea)
    : m_gap(std::max(0, gap)), m_keeping(m_gap == 0), m_keptLimit(image.PixelCount() / 2),
      m_keptStart(m_keeping ? std::size_t(image.Height()) + 1 : 0, 0)
{
    const int w = image.Width();
    AreaColorWalk walk;
    walk.Reserve(kFlatFillWhite);
    walk.Reserve(line);
    if (m_gap > 0) {
        m_mask = AllocateZeroed<std::uint8_t>(AreaMaskBytes(image));
        MarkAreas(image, kFlatFillWhite, line, m_gap, m_mask.get());
    }
    LabelUnion unite(m_parent);
    ScratchVector<std::uint32_t> pixels; // by label
    pixels.resize(1);
    MaskRowBits bits(m_gap > 0 ? w : 0);
    for (int y = 0; y < image.Height(); ++y) {
        const TColor32* row = image.ScanLine(y);
        if (m_gap == 0) {
            LabelRuns(row, w, m_aboveRuns, m_runs, unite, &walk);
        } else {
            const std::uint8_t* m = m_mask.get() + std::size_t(y) * std::size_t(w);
            bits.Read(y > 0 ? m - w : nullptr, m);
            LabelSegments(bits, m_aboveRuns, m_runs, unite);
            ReserveOtherColors(row, m, w, walk);
        }
        pixels.resize(m_parent.size(), 0);
        for (const FlatRun& run : m_runs)
            pixels[run.label] += std::uint32_t(run.end - run.start);
        KeepRuns(y);
        m_aboveRuns.swap(m_runs);
    }
    ChooseColors(walk, line, minArea, pixels);
}

FlatFillPlan::~FlatFillPlan() = default;

// The runs of row y are kept for writing while they take at most half a byte per pixel
// of the picture; past that, writing finds them again. Their room is taken whole but
// touched only as far as it is used.
void FlatFillPlan::KeepRuns(int y)
{
    if (!m_keeping)
        return;
    const std::size_t room = m_keptLimit / sizeof(FlatRun);
    if (m_keptCount + m_runs.size() > room) {
        m_keeping = false;
        m_kept = {};
        m_keptStart = {};
        return;
    }
    if (!m_kept)
        m_kept = AllocateZeroedScratch<FlatRun>(room);
    m_keptStart[std::size_t(y)] = std::uint32_t(m_keptCount);
    std::copy(m_runs.begin(), m_runs.end(), m_kept.get() + m_keptCount);
    m_keptCount += m_runs.size();
    m_keptStart[std::size_t(y) + 1] = std::uint32_t(m_keptCount);
}

// Roots in the order their areas start; every other label takes its root's colour.
// A label's parent is never above it, so one pass upwards flattens every chain.
void FlatFillPlan::ChooseColors(AreaColorWalk& walk, TColor32 line, int minArea,
                                ScratchVector<std::uint32_t>& pixels)
{
    const std::size_t n = m_parent.size();
    for (std::size_t label = 1; label < n; ++label) {
        const std::uint32_t root = m_parent[m_parent[label]];
        m_parent[label] = root;
        if (root != label)
            pixels[root] += pixels[label];
    }
    m_colour.assign(n, line);
    for (std::size_t label = 1; label < n; ++label) {
        const std::uint32_t root = m_parent[label];
        if (root != label) {
            m_colour[label] = m_colour[root];
            continue;
        }
        ++m_areas;
        if (pixels[label] >= std::uint32_t(std::max(0, minArea)))
            m_colour[label] = walk.Next().value_or(line);
    }
    m_parent = ScratchVector<std::uint32_t>();
}

std::size_t FlatFillPlan::WriteRows(TBitmap32& image, int yBegin, int yEnd)
{
    if (yBegin == 0) {
        m_aboveRuns.clear();
        m_nextLabel = 0;
    } else if (yBegin != m_nextRow) {
        throw std::logic_error("FlatFillPlan::WriteRows: rows out of order");
    }
    const int w = image.Width();
    NoUnion count{m_nextLabel};
    MaskRowBits bits(m_gap > 0 && !m_keeping ? w : 0);
    std::size_t written = 0;
    for (int y = yBegin; y < yEnd; ++y) {
        TColor32* row = image.ScanLine(y);
        if (m_keeping) {
            const std::uint32_t end = m_keptStart[std::size_t(y) + 1];
            for (std::uint32_t i = m_keptStart[std::size_t(y)]; i < end; ++i) {
                const FlatRun& run = m_kept[i];
                std::fill(row + run.start, row + run.end, m_colour[run.label]);
                written += std::size_t(run.end - run.start);
            }
            continue;
        }
        if (m_gap == 0) {
            LabelRuns(row, w, m_aboveRuns, m_runs, count, nullptr);
        } else {
            const std::uint8_t* m = m_mask.get() + std::size_t(y) * std::size_t(w);
            bits.Read(y > 0 ? m - w : nullptr, m);
            LabelSegments(bits, m_aboveRuns, m_runs, count);
        }
        for (const FlatRun& run : m_runs) {
            std::fill(row + run.start, row + run.end, m_colour[run.label]);
            written += std::size_t(run.end - run.start);
        }
        m_aboveRuns.swap(m_runs);
    }
    m_nextRow = yEnd;
    return written;
}
