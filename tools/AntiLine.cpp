#include "AntiLine.h"

#include "RowScan.h"
#include "core/PixelKernels.h"

#include <bit>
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
    // above is read from its values kept while it was peeled. With a log the peeling
    // marks the pixels it changed.
    std::vector<TColor32> kept[2];
    if (dy < 0) {
        kept[0].resize(std::size_t(width));
        kept[1].resize(std::size_t(width));
    }
    std::vector<std::uint32_t> rowLog(writtenAt ? std::size_t(width) : 0);
    std::vector<std::uint8_t> rowBlocks(writtenAt ? (std::size_t(width) / kLanes + 8) / 8 * 8 : 0);
    std::uint8_t* const blocks = writtenAt ? rowBlocks.data() : nullptr;
    const TColor32* above = image.ScanLine(0);
    std::size_t written = 0;
    for (int y = yBegin; y < yEnd; ++y) {
        TColor32* row = image.ScanLine(y) + xBegin;
        const int count = xEnd - xBegin;
        unsigned rowWritten = 0;
        if (dy == 0 && dx < 0) {
            rowWritten = PeelSpanFromLeft(row, count, lineColor, blocks);
        } else if (dy < 0) {
            TColor32* keep = kept[y & 1].data() + xBegin;
            rowWritten = PeelSpan(row, above + xBegin + dx, count, lineColor, keep, blocks);
            KeepUntouched(image.ScanLine(y), keep - xBegin, width, xBegin, xEnd);
            above = keep - xBegin;
        } else {
            const TColor32* nb = image.ScanLine(y + dy) + xBegin + dx;
            rowWritten = PeelSpan(row, nb, count, lineColor, nullptr, blocks);
        }
        written += rowWritten;
        if (writtenAt && rowWritten > 0)
            writtenAt(std::size_t(y) * std::size_t(width) + std::size_t(xBegin), rowLog.data(),
                      ChangedOffsets(blocks, count, rowLog.data()));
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
