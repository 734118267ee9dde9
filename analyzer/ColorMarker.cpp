#include "ColorMarker.h"

#include "core/PixelKernels.h"

#include <algorithm>
#include <cstring>

namespace {

// No masked pixel has this value, so a target outside 0..$FFFFFF marks nothing.
constexpr std::uint32_t kNoTarget = 0xFFFFFFFF;

std::uint32_t TargetRgb(TColor target)
{
    if (target < 0 || target > 0xFFFFFF)
        return kNoTarget;
    return WinColorToPixel(target) & kRgbMask;
}

// Unmarked pixels become grey with alpha 0; the view draws them opaque anyway.
inline TColor32 GreyPixel(TColor32 p)
{
    return TColor32(GreyLevel(p)) * 0x010101u;
}

// One row of the marked picture; returns non-zero when a pixel of the row was marked.
// Eight pixels at a time: the grey weights go through 16-bit multiplies (GreySums8), and
// the hit flags are full words, so every lane keeps its width.
PIXEL_ROW_KERNEL std::uint32_t MarkPixels(const TColor32* __restrict source,
                                          TColor32* __restrict target,
                                          std::uint32_t* __restrict columnHit, int width,
                                          std::uint32_t targetRgb, TColor32 mark)
{
    Pixels8 rowHits = {};
    int x = 0;
    for (; x + 8 <= width; x += 8) {
        Pixels8 p, hits, sums;
        std::memcpy(&p, source + x, sizeof p);
        std::memcpy(&hits, columnHit + x, sizeof hits);
        const Pixels8 hit = (p & kRgbMask) == targetRgb; // all ones where marked
        GreySums8(sums, p);
        const Pixels8 grey = sums >> 8;
        const Pixels8 result = hit ? Pixels8{} + mark : grey * 0x010101u;
        hits |= hit & 1u;
        rowHits |= hit;
        std::memcpy(target + x, &result, sizeof result);
        std::memcpy(columnHit + x, &hits, sizeof hits);
    }
    std::uint32_t rowHit = 0;
    for (int k = 0; k < 8; ++k)
        rowHit |= rowHits[k];
    for (; x < width; ++x) {
        const TColor32 p = source[x];
        const std::uint32_t hit = (p & kRgbMask) == targetRgb;
        target[x] = hit ? mark : GreyPixel(p);
        columnHit[x] |= hit;
        rowHit |= hit;
    }
    return rowHit;
}

} // namespace

Marking MarkingOf(TColor target, TColor32 mark)
{
    return {TargetRgb(target), mark};
}

// The marking kernel with its hits going to a small buffer of its own, in
// pieces, so the view draws exactly the pixels a marking pass writes.
void MarkedPixels(const TColor32* source, TColor32* target, int count, const Marking& marking)
{
    constexpr int kPiece = 256;
    std::uint32_t hits[kPiece];
    for (int x = 0; x < count; x += kPiece) {
        const int n = std::min(kPiece, count - x);
        std::fill(hits, hits + n, 0u);
        MarkPixels(source + x, target + x, hits, n, marking.targetRgb, marking.mark);
    }
}

ColorMarker::ColorMarker(const TBitmap32& unmarked, TBitmap32& working, TBitmap32& frame,
                         TColor target, TColor32 mark, TColor32 tick)
    : m_unmarked(unmarked), m_working(&working), m_frame(frame), m_targetRgb(TargetRgb(target)),
      m_mark(mark), m_tick(tick), m_height(working.Height())
{}

ColorMarker::ColorMarker(const TBitmap32& picture, TBitmap32& frame, TColor target, TColor32 tick)
    : m_unmarked(picture), m_working(nullptr), m_row(std::size_t(picture.Width())), m_frame(frame),
      m_targetRgb(TargetRgb(target)), m_mark(0), m_tick(tick), m_height(picture.Height())
{}

void ColorMarker::Begin()
{
    m_frame.Clear();
}

void ColorMarker::MarkRows(int yBegin, int yEnd)
{
    yBegin = std::max(yBegin, 0);
    const TBitmap32& shape = m_working ? *m_working : m_unmarked;
    yEnd = std::min({yEnd, m_height, shape.Height()});
    if (yBegin >= yEnd)
        return;
    m_columnHit.assign(std::size_t(shape.Width()), 0);
    for (int y = yBegin; y < yEnd; ++y) {
        if (m_unmarked.Width() == shape.Width() && y < m_unmarked.Height())
            MarkRow(y);
        else
            MarkRowSlowly(y);
    }
    PutColumnTicks();
}

void ColorMarker::MarkRow(int y)
{
    const int width = m_unmarked.Width();
    TColor32* target = m_working ? m_working->ScanLine(y) : m_row.data();
    const std::uint32_t rowHit =
        MarkPixels(m_unmarked.ScanLine(y), target, m_columnHit.data(), width, m_targetRgb, m_mark);
    if (rowHit) {
        m_frame.SetPixelS(0, y + kFrameWidth, m_tick);
        m_frame.SetPixelS(width + 2 * kFrameWidth - 1, y + kFrameWidth, m_tick);
    }
}

// The copy and the working image differ in size: read through PixelS, so
// pixels outside the copy count as $00000000 (black).
void ColorMarker::MarkRowSlowly(int y)
{
    const int width = m_working->Width();
    bool rowHit = false;
    for (int x = 0; x < width; ++x) {
        const TColor32 p = m_unmarked.PixelS(x, y);
        const bool hit = (p & kRgbMask) == m_targetRgb;
        m_working->SetPixelS(x, y, hit ? m_mark : GreyPixel(p));
        m_columnHit[std::size_t(x)] |= std::uint32_t(hit);
        rowHit = rowHit || hit;
    }
    if (rowHit) {
        m_frame.SetPixelS(0, y + kFrameWidth, m_tick);
        m_frame.SetPixelS(width + 2 * kFrameWidth - 1, y + kFrameWidth, m_tick);
    }
}

void ColorMarker::PutColumnTicks()
{
    for (std::size_t x = 0; x < m_columnHit.size(); ++x) {
        if (!m_columnHit[x])
            continue;
        m_frame.SetPixelS(int(x) + kFrameWidth, 0, m_tick);
        m_frame.SetPixelS(int(x) + kFrameWidth, m_height + 2 * kFrameWidth - 1, m_tick);
    }
}
