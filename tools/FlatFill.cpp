#include "FlatFill.h"

#include "AreaColors.h"
#include "AreaMask.h"
#include "AreaSegments.h"
#include "MaskRows.h"
#include "RowBands.h"
#include "RowRuns.h"

#include <algorithm>
#include <stdexcept>

namespace {

using tools_detail::BandCount;
using tools_detail::BandStart;
using tools_detail::FirstMaskByte;
using tools_detail::LogAndFillRun;
using tools_detail::NameAndFillRun;
using tools_detail::RunBands;
using tools_detail::RunLoggedBands;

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

// Where a fill writes row y of a picture width wide, and the log that names its runs
// (null: none).
struct RowTarget
{
    TColor32* row;
    int y;
    std::size_t width;
    FilledRuns* log;
    bool exact; // every white pixel of the row is white with its alpha: none is odd
};

// Gives runs[0, count) of a row their labels' colours (label l: colours[l]); returns
// the pixels written.
std::size_t FillRuns(const RowTarget& to, const FlatRun* runs, std::size_t count,
                     const TColor32* colours)
{
    std::size_t written = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const TColor32 colour = colours[runs[i].label];
        if (to.log && to.exact)
            NameAndFillRun(*to.log, to.row, to.y, runs[i].start, runs[i].end, colour);
        else if (to.log)
            LogAndFillRun(*to.log, to.row, to.y, to.width, runs[i].start, runs[i].end, colour);
        else
            std::fill(to.row + runs[i].start, to.row + runs[i].end, colour);
        written += std::size_t(runs[i].end - runs[i].start);
    }
    return written;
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

FlatFillPlan::FlatFillPlan(const TBitmap32& image, TColor32 line, int gap, int minArea, int bands,
                           int findBands)
    : m_gap(std::max(0, gap)), m_keeping(m_gap == 0), m_keptLimit(image.PixelCount() / 2),
      m_keptStart(m_keeping ? std::size_t(image.Height()) + 1 : 0, 0)
{
    AreaColorWalk walk;
    walk.Reserve(kFlatFillWhite);
    walk.Reserve(line);
    ScratchVector<std::uint32_t> pixels; // by label
    if (m_gap == 0 && findBands > 1)
        LabelFoundWhiteRuns(image, walk, pixels, findBands);
    else if (m_gap == 0)
        LabelWhiteRuns(image, walk, pixels);
    else
        LabelMaskBands(image, line, bands, walk, pixels);
    ChooseColors(walk, line, minArea, pixels);
}

FlatFillPlan::~FlatFillPlan() = default;

void FlatFillPlan::LabelWhiteRuns(const TBitmap32& image, AreaColorWalk& walk,
                                  ScratchVector<std::uint32_t>& pixels)
{
    m_parent.assign(1, 0);
    pixels.assign(1, 0);
    LabelUnion unite(m_parent);
    m_oddRows.assign(std::size_t(image.Height()), 0);
    for (int y = 0; y < image.Height(); ++y) {
        bool odd = false;
        LabelRuns(image.ScanLine(y), image.Width(), m_aboveRuns, m_runs, unite, &walk, &odd);
        m_oddRows[std::size_t(y)] = odd;
        LabelRow(y, pixels);
    }
}

// Row y's runs, labelled, counted and kept; the row below labels against them.
void FlatFillPlan::LabelRow(int y, ScratchVector<std::uint32_t>& pixels)
{
    pixels.resize(m_parent.size(), 0);
    for (const FlatRun& run : m_runs)
        pixels[run.label] += std::uint32_t(run.end - run.start);
    KeepRuns(y);
    m_aboveRuns.swap(m_runs);
}

namespace {

// Rows found ahead at a time: a few thousand runs, which stay in the cache until
// they are labelled.
constexpr int kFoundChunkRows = 256;

// What a band found in its rows of a chunk: the runs, where each row's end, and the
// colours between the runs, a run of one colour once.
struct FoundRows
{
    std::vector<FlatRun> runs;
    std::vector<std::size_t> rowEnds;
    std::vector<TColor32> colours;
};

void FindRows(const TBitmap32& image, int yBegin, int yEnd, FoundRows& found,
              std::vector<std::uint8_t>& oddRows)
{
    found.runs.clear();
    found.rowEnds.clear();
    found.colours.clear();
    const int w = image.Width();
    for (int y = yBegin; y < yEnd; ++y) {
        const TColor32* row = image.ScanLine(y);
        oddRows[std::size_t(y)] = FindWhiteRuns(row, w, found.runs, [&](int from, int to) {
            tools_detail::ForEachColorRun(row, from, to, [&](TColor32 colour) {
                if (found.colours.empty() || found.colours.back() != colour)
                    found.colours.push_back(colour);
            });
        });
        found.rowEnds.push_back(found.runs.size());
    }
}

} // namespace

// LabelWhiteRuns with each chunk's runs found in bands on the cores first, then
// labelled row by row in order: the same labels, since each row's runs are.
void FlatFillPlan::LabelFoundWhiteRuns(const TBitmap32& image, AreaColorWalk& walk,
                                       ScratchVector<std::uint32_t>& pixels, int bands)
{
    m_parent.assign(1, 0);
    pixels.assign(1, 0);
    LabelUnion unite(m_parent);
    const int h = image.Height();
    m_oddRows.assign(std::size_t(h), 0);
    std::vector<FoundRows> found(static_cast<std::size_t>(bands));
    for (int chunk = 0; chunk < h; chunk += kFoundChunkRows) {
        const int rows = std::min(kFoundChunkRows, h - chunk);
        const auto first = [&](int b) { return chunk + BandStart(rows, bands, b); };
        RunBands(bands, [&](int b) {
            FindRows(image, first(b), first(b + 1), found[std::size_t(b)], m_oddRows);
        });
        for (int b = 0; b < bands; ++b) {
            const FoundRows& band = found[std::size_t(b)];
            for (const TColor32 colour : band.colours)
                walk.Reserve(colour);
            std::size_t start = 0;
            for (int y = first(b); y < first(b + 1); ++y) {
                const std::size_t end = band.rowEnds[std::size_t(y - first(b))];
                m_runs.assign(band.runs.begin() + std::ptrdiff_t(start),
                              band.runs.begin() + std::ptrdiff_t(end));
                LabelFoundRuns(m_runs.data(), m_runs.size(), m_aboveRuns, unite);
                LabelRow(y, pixels);
                start = end;
            }
        }
    }
}

// The colours of other pixels are reserved before labelling, which overwrites the mask
// bytes of rows it is done with.
void FlatFillPlan::LabelMaskBands(const TBitmap32& image, TColor32 line, int bands,
                                  AreaColorWalk& walk, ScratchVector<std::uint32_t>& pixels)
{
    const int w = image.Width();
    const int h = image.Height();
    m_mask = AllocateZeroed<std::uint8_t>(AreaMaskBytes(image));
    std::vector<std::uint8_t> otherRows;
    MarkAreas(image, kFlatFillWhite, line, m_gap, m_mask.get(), &otherRows, bands);
    for (int y = 0; y < h; ++y)
        if (otherRows[std::size_t(y)] != 0)
            ReserveOtherColors(image.ScanLine(y), m_mask.get() + std::size_t(y) * std::size_t(w), w,
                               walk);
    const int count = std::clamp(bands > 0 ? bands : BandCount(w, h), 1, std::max(1, h));
    m_bands.resize(std::size_t(count));
    for (int b = 0; b < count; ++b) {
        m_bands[std::size_t(b)].first = BandStart(h, count, b);
        m_bands[std::size_t(b)].end = BandStart(h, count, b + 1);
    }
    RunBands(count, [&](int b) { LabelBand(m_bands[std::size_t(b)], m_mask.get(), w); });
    JoinBands(m_bands, m_parent, pixels);
}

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

const SegmentBand& FlatFillPlan::BandOf(int y) const
{
    auto band = m_bands.begin();
    while (band->end <= y)
        ++band;
    return *band;
}

bool FlatFillPlan::AllKept(int yBegin, int yEnd) const
{
    if (m_gap == 0)
        return m_keeping;
    for (const SegmentBand& band : m_bands)
        if (band.first < yEnd && band.end > yBegin && std::min(yEnd, band.end) > band.keptEnd)
            return false;
    return true;
}

// Kept rows need no labelling, so a long range is written on all cores, 64 rows a part.
std::size_t FlatFillPlan::WriteKeptRows(TBitmap32& image, int yBegin, int yEnd,
                                        const RunsFilled& told) const
{
    const int w = image.Width();
    const int parts = BandCount(w, image.Height()) > 1 ? std::max(1, (yEnd - yBegin) / 64) : 1;
    std::vector<std::size_t> written(std::size_t(parts), 0);
    RunLoggedBands(parts, kFlatFillWhite, told, [&](int part, FilledRuns* log) {
        std::vector<FlatRun> runs;
        const int first = yBegin + int(std::int64_t(yEnd - yBegin) * part / parts);
        const int end = yBegin + int(std::int64_t(yEnd - yBegin) * (part + 1) / parts);
        for (int y = first; y < end; ++y) {
            const RowTarget to{image.ScanLine(y), y, std::size_t(w), log, ExactRow(y)};
            if (m_gap == 0) {
                const std::uint32_t from = m_keptStart[std::size_t(y)];
                written[std::size_t(part)] +=
                    FillRuns(to, m_kept.get() + from, m_keptStart[std::size_t(y) + 1] - from,
                             m_colour.begin());
                continue;
            }
            const SegmentBand& band = BandOf(y);
            LoadSegments(band, m_mask.get(), w, y, runs);
            written[std::size_t(part)] +=
                FillRuns(to, runs.data(), runs.size(), m_colour.begin() + band.offset);
        }
    });
    std::size_t total = 0;
    for (const std::size_t count : written)
        total += count;
    return total;
}

// One row in order: its runs labelled again from the row above, or loaded where kept.
std::size_t FlatFillPlan::WriteRow(TBitmap32& image, int y, MaskRowBits& bits, FilledRuns* log)
{
    const int w = image.Width();
    TColor32* row = image.ScanLine(y);
    NoUnion count{m_nextLabel};
    std::uint32_t offset = 0;
    if (m_gap == 0) {
        LabelRuns(row, w, m_aboveRuns, m_runs, count, nullptr);
    } else {
        const SegmentBand& band = BandOf(y);
        offset = band.offset;
        if (y < band.keptEnd) {
            LoadSegments(band, m_mask.get(), w, y, m_runs);
        } else {
            if (y == band.keptEnd)
                m_nextLabel = band.resumeLabel;
            const std::uint8_t* m = m_mask.get() + std::size_t(y) * std::size_t(w);
            bits.Read(m - w, m); // a band's first row is always kept
            LabelSegments(bits, m_aboveRuns, m_runs, count);
        }
    }
    const std::size_t written = FillRuns({row, y, std::size_t(w), log, ExactRow(y)}, m_runs.data(),
                                         m_runs.size(), m_colour.begin() + offset);
    m_aboveRuns.swap(m_runs);
    return written;
}

std::size_t FlatFillPlan::WriteRows(TBitmap32& image, int yBegin, int yEnd, const RunsFilled& told)
{
    if (yBegin == 0) {
        m_aboveRuns.clear();
        m_nextLabel = 0;
    } else if (yBegin != m_nextRow) {
        throw std::logic_error("FlatFillPlan::WriteRows: rows out of order");
    }
    m_nextRow = yEnd;
    if (AllKept(yBegin, yEnd)) {
        const std::size_t written = WriteKeptRows(image, yBegin, yEnd, told);
        // Rows after these may have to be labelled again from the last of them.
        if (m_gap > 0 && yEnd > yBegin && yEnd < image.Height())
            LoadSegments(BandOf(yEnd - 1), m_mask.get(), image.Width(), yEnd - 1, m_aboveRuns);
        return written;
    }
    // Rows labelled again follow each other: one band, on this thread.
    MaskRowBits bits(m_gap > 0 ? image.Width() : 0);
    std::size_t written = 0;
    RunLoggedBands(1, kFlatFillWhite, told, [&](int, FilledRuns* log) {
        for (int y = yBegin; y < yEnd; ++y)
            written += WriteRow(image, y, bits, log);
    });
    return written;
}
