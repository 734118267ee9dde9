#include "AntiLine.h"

#include "RowBands.h"
#include "RowScan.h"
#include "core/PixelKernels.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <exception>
#include <numeric>
#include <vector>

namespace {

constexpr int kLanes = 8;

// Vectors pass by reference: by value they would change the calling convention with AVX.
[[gnu::always_inline]] inline void Load8(Pixels8& v, const TColor32* p)
{
    std::memcpy(&v, p, sizeof v);
}

// A pixel of the line colour takes its neighbour's value unless that is of the line colour.
[[gnu::always_inline]] inline void Peel8(Pixels8& result, const Pixels8& p, const Pixels8& q,
                                         TColor32 lineColor, Pixels8& taken, Pixels8& take)
{
    take = (p == lineColor) & (q != lineColor);
    taken -= take; // a true lane is all ones, -1
    result = take ? q : p;
}

// A compare's result as eight bits, lane k as bit k, folded in registers:
// through memory the peeling would stall on the store.
[[gnu::always_inline]] inline std::uint8_t LaneBits(const Pixels8& lanes)
{
    using Half = std::uint32_t __attribute__((vector_size(16)));
    const Pixels8 bit = {1, 2, 4, 8, 16, 32, 64, 128};
    const Pixels8 bits = lanes & bit;
    Half folded = __builtin_shufflevector(bits, bits, 0, 1, 2, 3) |
                  __builtin_shufflevector(bits, bits, 4, 5, 6, 7);
    folded |= __builtin_shufflevector(folded, folded, 2, 3, 0, 1);
    folded |= __builtin_shufflevector(folded, folded, 1, 0, 3, 2);
    return std::uint8_t(folded[0]);
}

[[gnu::always_inline]] inline unsigned SumLanes(const Pixels8& v)
{
    unsigned sum = 0;
    for (int k = 0; k < kLanes; ++k)
        sum += v[k];
    return sum;
}

// dst[i] peeled against nb[i], i ascending. nb is another row or dst + 1, so every
// neighbour is read before it is written. When keep is given it receives dst's values
// before the pass, for the row below; when blocks is, bit k of blocks[b] tells whether
// pixel 8b + k changed, for a log.
PIXEL_ROW_KERNEL unsigned PeelSpan(TColor32* dst, const TColor32* nb, int count, TColor32 lineColor,
                                   TColor32* keep, std::uint8_t* blocks)
{
    Pixels8 taken = {};
    int i = 0;
    for (; i + kLanes <= count; i += kLanes) {
        Pixels8 p, q, result, take;
        Load8(p, dst + i);
        Load8(q, nb + i);
        Peel8(result, p, q, lineColor, taken, take);
        if (keep)
            std::memcpy(keep + i, &p, sizeof p);
        if (blocks)
            blocks[i / kLanes] = LaneBits(take);
        std::memcpy(dst + i, &result, sizeof result);
    }
    unsigned written = SumLanes(taken);
    unsigned tail = 0;
    for (const int first = i; i < count; ++i) {
        const TColor32 p = dst[i], q = nb[i];
        if (keep)
            keep[i] = p;
        const bool take = (p == lineColor) & (q != lineColor);
        dst[i] = take ? q : p;
        written += unsigned(take);
        tail |= unsigned(take) << (i - first);
    }
    if (blocks && count % kLanes != 0)
        blocks[count / kLanes] = std::uint8_t(tail);
    return written;
}

// dst[i] peeled against dst[i - 1] as it was before the pass, i ascending: the left
// neighbours of a block are its own pixels shifted by one and the last pixel of the block
// before, carried over, so memory is walked forwards as in every other direction.
// blocks, when given, as for PeelSpan.
PIXEL_ROW_KERNEL unsigned PeelSpanFromLeft(TColor32* dst, int count, TColor32 lineColor,
                                           std::uint8_t* blocks)
{
    Pixels8 taken = {};
    Pixels8 before = {};
    before[kLanes - 1] = dst[-1];
    int i = 0;
    for (; i + kLanes <= count; i += kLanes) {
        Pixels8 p, result, take;
        Load8(p, dst + i);
        const Pixels8 q = __builtin_shufflevector(before, p, 7, 8, 9, 10, 11, 12, 13, 14);
        Peel8(result, p, q, lineColor, taken, take);
        if (blocks)
            blocks[i / kLanes] = LaneBits(take);
        std::memcpy(dst + i, &result, sizeof result);
        before = p;
    }
    unsigned written = SumLanes(taken);
    TColor32 q = before[kLanes - 1];
    if (i == 0)
        q = dst[-1];
    unsigned tail = 0;
    for (const int first = i; i < count; ++i) {
        const TColor32 p = dst[i];
        const bool take = (p == lineColor) & (q != lineColor);
        dst[i] = take ? q : p;
        written += unsigned(take);
        tail |= unsigned(take) << (i - first);
        q = p;
    }
    if (blocks && count % kLanes != 0)
        blocks[count / kLanes] = std::uint8_t(tail);
    return written;
}

// The offsets of the pixels a row's peeling marked in blocks (its changes),
// ascending, into offsets; their number. Eight blocks are eight bytes, one
// word whose bit j is pixel 8b + j: the log costs what changed, not the row.
// blocks is zero past the row's last block, up to a whole word.
unsigned ChangedOffsets(const std::uint8_t* blocks, int count, std::uint32_t* offsets)
{
    std::uint32_t* out = offsets;
    for (int b = 0; b * kLanes < count; b += 8) {
        std::uint64_t marked;
        std::memcpy(&marked, blocks + b, sizeof marked);
        for (; marked != 0; marked &= marked - 1)
            *out++ = std::uint32_t(b * kLanes + std::countr_zero(marked));
    }
    return unsigned(out - offsets);
}

// The pixels of a row the pass leaves alone, copied into the kept row.
void KeepUntouched(const TColor32* row, TColor32* keep, int width, int xBegin, int xEnd)
{
    if (xBegin > 0)
        keep[0] = row[0];
    if (xEnd < width)
        keep[width - 1] = row[width - 1];
}

// What a pass peels: columns [xBegin, xEnd) of rows [yBegin, yEnd), those whose
// neighbour at (dx, dy) lies inside the picture.
struct PassRows
{
    int dx;
    int dy;
    int xBegin;
    int xEnd;
    int yBegin;
    int yEnd;
};

// What a band of rows changed, row by row, told once every band is done.
struct BandLog
{
    struct Row
    {
        int y;
        std::size_t start; // into offsets
        unsigned count;
    };
    std::vector<std::uint32_t> offsets;
    std::vector<Row> rows;
};

// Names the pixels row y changed (offsets[0, count)) in log; should its memory run out,
// the row gets back the line colour it had at each of them, so that every pixel written
// is named.
void NameRow(BandLog& log, int y, const std::uint32_t* offsets, unsigned count, TColor32* row,
             TColor32 lineColor)
{
    const std::size_t start = log.offsets.size();
    try {
        log.offsets.insert(log.offsets.end(), offsets, offsets + count);
        log.rows.push_back({y, start, count});
    } catch (...) {
        log.offsets.resize(start);
        for (unsigned k = 0; k < count; ++k)
            row[offsets[k]] = lineColor;
        throw;
    }
}

// Peels rows [yFrom, yTo) of pass. Rows run top down, the fastest way through memory: a
// row below is still unchanged when read, but for the row after yTo, read from below
// when given; the row above is read from its values kept while it was peeled, and for
// the first row from above. With a log the peeling marks the pixels it changed.
std::size_t PeelRows(TBitmap32& image, TColor32 lineColor, const PassRows& pass, int yFrom, int yTo,
                     const TColor32* above, const TColor32* below, BandLog* log)
{
    const int width = image.Width();
    const auto [dx, dy, xBegin, xEnd, yBegin, yEnd] = pass;
    const int count = xEnd - xBegin;
    std::vector<TColor32> kept[2];
    if (dy < 0) {
        kept[0].resize(std::size_t(width));
        kept[1].resize(std::size_t(width));
    }
    std::vector<std::uint32_t> rowLog(log ? std::size_t(width) : 0);
    std::vector<std::uint8_t> rowBlocks(log ? (std::size_t(width) / kLanes + 8) / 8 * 8 : 0);
    std::uint8_t* const blocks = log ? rowBlocks.data() : nullptr;
    std::size_t written = 0;
    for (int y = yFrom; y < yTo; ++y) {
        TColor32* row = image.ScanLine(y) + xBegin;
        unsigned rowWritten = 0;
        if (dy == 0 && dx < 0) {
            rowWritten = PeelSpanFromLeft(row, count, lineColor, blocks);
        } else if (dy < 0) {
            TColor32* keep = kept[y & 1].data() + xBegin;
            rowWritten = PeelSpan(row, above + xBegin + dx, count, lineColor, keep, blocks);
            KeepUntouched(image.ScanLine(y), keep - xBegin, width, xBegin, xEnd);
            above = keep - xBegin;
        } else {
            const TColor32* next = y + dy == yTo && below ? below : image.ScanLine(y + dy);
            rowWritten = PeelSpan(row, next + xBegin + dx, count, lineColor, nullptr, blocks);
        }
        written += rowWritten;
        if (log && rowWritten > 0)
            NameRow(*log, y, rowLog.data(), ChangedOffsets(blocks, count, rowLog.data()), row,
                    lineColor);
    }
    return written;
}

// A pass with a log, in bands of rows on all cores: a window shows one picture, and
// its cores would otherwise wait. A band reads the row beyond its edge that the next
// or the last band peels from a copy made before any band starts. The bands' rows are
// told in order once all are done, also those done before a band failed.
std::size_t PeelInBands(TBitmap32& image, TColor32 lineColor, const PassRows& pass,
                        const WrittenPixels& writtenAt)
{
    using namespace tools_detail;
    const int width = image.Width();
    const int rows = pass.yEnd - pass.yBegin;
    const int bands = BandCount(width, rows);
    const auto bandStart = [&](int b) { return pass.yBegin + BandStart(rows, bands, b); };
    const auto bandCount = static_cast<std::size_t>(bands);
    std::vector<std::vector<TColor32>> edges(bandCount);
    for (int b = 0; b < bands; ++b) {
        const int edge = pass.dy < 0 && b > 0           ? bandStart(b) - 1
                         : pass.dy > 0 && b + 1 < bands ? bandStart(b + 1)
                                                        : -1;
        if (edge >= 0)
            edges[std::size_t(b)].assign(image.ScanLine(edge), image.ScanLine(edge) + width);
    }
    std::vector<BandLog> logs(bandCount);
    std::vector<std::size_t> written(bandCount, 0);
    std::exception_ptr failure;
    try {
        RunBands(bands, [&](int b) {
            const std::vector<TColor32>& edge = edges[std::size_t(b)];
            const int first = bandStart(b);
            const TColor32* above =
                pass.dy < 0 ? (b > 0 ? edge.data() : image.ScanLine(first - 1)) : nullptr;
            const TColor32* below = pass.dy > 0 && !edge.empty() ? edge.data() : nullptr;
            written[std::size_t(b)] = PeelRows(image, lineColor, pass, first, bandStart(b + 1),
                                               above, below, &logs[std::size_t(b)]);
        });
    } catch (...) {
        failure = std::current_exception();
    }
    for (const BandLog& log : logs)
        for (const BandLog::Row& row : log.rows)
            writtenAt(std::size_t(row.y) * std::size_t(width) + std::size_t(pass.xBegin),
                      log.offsets.data() + row.start, row.count);
    if (failure)
        std::rethrow_exception(failure);
    return std::accumulate(written.begin(), written.end(), std::size_t(0));
}

} // namespace

std::size_t AntiLineStep(TBitmap32& image, TColor32 lineColor, AntiLineDirection direction,
                         const WrittenPixels& writtenAt)
{
    const auto [dx, dy] = OffsetOf(direction);
    const int width = image.Width();
    const int height = image.Height();
    // Columns and rows whose neighbour lies outside are never touched.
    const PassRows pass{dx,
                        dy,
                        dx < 0 ? 1 : 0,
                        dx > 0 ? width - 1 : width,
                        dy < 0 ? 1 : 0,
                        dy > 0 ? height - 1 : height};
    if (pass.xEnd <= pass.xBegin || pass.yEnd <= pass.yBegin)
        return 0;
    if (writtenAt)
        return PeelInBands(image, lineColor, pass, writtenAt);
    // Row 0 is never peeled when the row above counts.
    return PeelRows(image, lineColor, pass, pass.yBegin, pass.yEnd, image.ScanLine(0), nullptr,
                    nullptr);
}

std::size_t CountLineColorPixels(const TBitmap32& image, TColor32 lineColor, bool allCores)
{
    using namespace tools_detail;
    const int height = image.Height();
    const int bands = allCores ? BandCount(image.Width(), height) : 1;
    std::vector<std::size_t> counts(static_cast<std::size_t>(bands), 0);
    RunBands(bands, [&](int b) {
        for (int y = BandStart(height, bands, b); y < BandStart(height, bands, b + 1); ++y)
            counts[std::size_t(b)] += CountPixels(image.ScanLine(y), image.Width(), lineColor);
    });
    return std::accumulate(counts.begin(), counts.end(), std::size_t(0));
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
