#include "AntiLine.h"

#include "RowScan.h"
#include "core/PixelKernels.h"

#include <cstdint>
#include <cstring>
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
                                         TColor32 lineColor, Pixels8& taken)
{
    const Pixels8 take = (p == lineColor) & (q != lineColor);
    taken -= take; // a true lane is all ones, -1
    result = take ? q : p;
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
// before the pass, for the row below.
PIXEL_ROW_KERNEL unsigned PeelSpan(TColor32* dst, const TColor32* nb, int count, TColor32 lineColor,
                                   TColor32* keep)
{
    Pixels8 taken = {};
    int i = 0;
    for (; i + kLanes <= count; i += kLanes) {
        Pixels8 p, q, result;
        Load8(p, dst + i);
        Load8(q, nb + i);
        Peel8(result, p, q, lineColor, taken);
        if (keep)
            std::memcpy(keep + i, &p, sizeof p);
        std::memcpy(dst + i, &result, sizeof result);
    }
    unsigned written = SumLanes(taken);
    for (; i < count; ++i) {
        const TColor32 p = dst[i], q = nb[i];
        if (keep)
            keep[i] = p;
        const bool take = (p == lineColor) & (q != lineColor);
        dst[i] = take ? q : p;
        written += unsigned(take);
    }
    return written;
}

// dst[i] peeled against dst[i - 1] as it was before the pass, i ascending: the left
// neighbours of a block are its own pixels shifted by one and the last pixel of the block
// before, carried over, so memory is walked forwards as in every other direction.
PIXEL_ROW_KERNEL unsigned PeelSpanFromLeft(TColor32* dst, int count, TColor32 lineColor,
                                           TColor32* keep)
{
    Pixels8 taken = {};
    Pixels8 before = {};
    before[kLanes - 1] = dst[-1];
    int i = 0;
    for (; i + kLanes <= count; i += kLanes) {
        Pixels8 p, result;
        Load8(p, dst + i);
        const Pixels8 q = __builtin_shufflevector(before, p, 7, 8, 9, 10, 11, 12, 13, 14);
        Peel8(result, p, q, lineColor, taken);
        if (keep)
            std::memcpy(keep + i, &p, sizeof p);
        std::memcpy(dst + i, &result, sizeof result);
        before = p;
    }
    unsigned written = SumLanes(taken);
    TColor32 q = before[kLanes - 1];
    if (i == 0)
        q = dst[-1];
    for (; i < count; ++i) {
        const TColor32 p = dst[i];
        if (keep)
            keep[i] = p;
        const bool take = (p == lineColor) & (q != lineColor);
        dst[i] = take ? q : p;
        written += unsigned(take);
        q = p;
    }
    return written;
}

// The offsets where row differs from before, ascending, into offsets; their
// number. Run on a row just peeled, while it is in the cache: the peeling
// loop itself stays as short as without a log, since it waits on memory.
PIXEL_ROW_KERNEL unsigned FindChanged(const TColor32* row, const TColor32* before, int count,
                                      std::uint32_t* offsets)
{
    using Half = std::uint32_t __attribute__((vector_size(16)));
    using Quads = std::uint64_t __attribute__((vector_size(16)));
    std::uint32_t* out = offsets;
    int i = 0;
    for (; i + kLanes <= count; i += kLanes) {
        Pixels8 now, was;
        Load8(now, row + i);
        Load8(was, before + i);
        const Pixels8 changed = now != was;
        // Folded in registers: through memory the test would stall on the store.
        const Half folded = __builtin_shufflevector(changed, changed, 0, 1, 2, 3) |
                            __builtin_shufflevector(changed, changed, 4, 5, 6, 7);
        const Quads any = __builtin_bit_cast(Quads, folded);
        if ((any[0] | any[1]) == 0)
            continue;
        for (int k = 0; k < kLanes; ++k) {
            *out = std::uint32_t(i + k);
            out += changed[k] != 0 ? 1 : 0;
        }
    }
    for (; i < count; ++i) {
        *out = std::uint32_t(i);
        out += row[i] != before[i] ? 1 : 0;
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

} // namespace

std::size_t AntiLineStep(TBitmap32& image, TColor32 lineColor, AntiLineDirection direction,
                         const WrittenPixels& writtenAt)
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

    // Every pixel is decided on the image as it was before the pass. Rows run top down,
    // the fastest way through memory: a row below is still unchanged when read; the row
    // above is read from its values kept while it was peeled. With a log every row is
    // kept, and a row that changed is compared with its values before.
    std::vector<TColor32> kept[2];
    if (dy < 0 || writtenAt) {
        kept[0].resize(std::size_t(width));
        kept[1].resize(std::size_t(width));
    }
    std::vector<std::uint32_t> rowLog(writtenAt ? std::size_t(width) : 0);
    const TColor32* above = image.ScanLine(0);
    std::size_t written = 0;
    for (int y = yBegin; y < yEnd; ++y) {
        TColor32* row = image.ScanLine(y) + xBegin;
        const int count = xEnd - xBegin;
        TColor32* keep = kept[y & 1].data() + xBegin;
        unsigned rowWritten = 0;
        if (dy == 0 && dx < 0) {
            rowWritten = PeelSpanFromLeft(row, count, lineColor, writtenAt ? keep : nullptr);
        } else if (dy < 0) {
            rowWritten = PeelSpan(row, above + xBegin + dx, count, lineColor, keep);
            KeepUntouched(image.ScanLine(y), keep - xBegin, width, xBegin, xEnd);
            above = keep - xBegin;
        } else {
            const TColor32* nb = image.ScanLine(y + dy) + xBegin + dx;
            rowWritten = PeelSpan(row, nb, count, lineColor, writtenAt ? keep : nullptr);
        }
        written += rowWritten;
        if (writtenAt && rowWritten > 0)
            writtenAt(std::size_t(y) * std::size_t(width) + std::size_t(xBegin), rowLog.data(),
                      FindChanged(row, keep, count, rowLog.data()));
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
