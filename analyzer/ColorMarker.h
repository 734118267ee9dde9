#pragma once

#include "core/Bitmap32.h"

#include <cstdint>
#include <vector>

// How a marking shows a picture: pixels of the target colour (alpha ignored)
// as mark, every other pixel as its grey with alpha 0. The view draws it over
// the picture, which never holds marked pixels.
struct Marking
{
    std::uint32_t targetRgb = 0xFFFFFFFF; // no pixel has it: nothing marked
    TColor32 mark = 0;
};
Marking MarkingOf(TColor target, TColor32 mark);
// count pixels of source as the marking shows them, into target (no overlap).
void MarkedPixels(const TColor32* source, TColor32* target, int count, const Marking& marking);

// The pixel work of MarkColor. Reads the unmarked copy, writes the marked
// picture into the working image and the ticks into the frame bitmap:
// pixels of the target colour (alpha ignored) become mark; every other pixel
// becomes its grey with alpha 0; each marked pixel (x, y) puts tick on the
// outermost pixels of the frame, which is kFrameWidth (2, PixelKernels.h)
// wider on each side: (0, y+2), (x+2, 0), (W+3, y+2) and (x+2, H+3).
//
// Usage: construct, call Begin() once (clears the frame), then MarkRows over
// consecutive half-open row ranges [0,a), [a,b), ... up to RowCount(); the
// result equals one call over all rows, and after each call the frame holds
// every tick of the rows done so far, ready for a repaint.
class ColorMarker
{
public:
    // The bitmaps must outlive the marker. H is the working image's height now.
    ColorMarker(const TBitmap32& unmarked, TBitmap32& working, TBitmap32& frame, TColor target,
                TColor32 mark, TColor32 tick);
    // Only the ticks, for a marking the view draws: picture stays as it is.
    ColorMarker(const TBitmap32& picture, TBitmap32& frame, TColor target, TColor32 tick);

    void Begin();
    void MarkRows(int yBegin, int yEnd);
    int RowCount() const { return m_height; }

private:
    void MarkRow(int y);
    void MarkRowSlowly(int y);
    void PutColumnTicks();

    const TBitmap32& m_unmarked;
    TBitmap32* m_working; // null: the marked rows go to m_row and are dropped
    std::vector<TColor32> m_row;
    TBitmap32& m_frame;
    std::uint32_t m_targetRgb;
    TColor32 m_mark;
    TColor32 m_tick;
    int m_height;
    // Columns holding a marked pixel in the current batch; their top and
    // bottom ticks are written once per batch instead of once per pixel.
    std::vector<std::uint32_t> m_columnHit;
};
