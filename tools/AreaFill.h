#pragma once

#include "ScratchVector.h"
#include "core/Bitmap32.h"
#include "core/FilledRuns.h"
#include "core/ZeroedMemory.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The click fill: the area of the clicked pixel takes the fill colour. An area is the
// pixels 4-connected to the clicked one that have its colour (alpha does not count),
// with a gap width above 0 also bounded by the gaps it closes (AreaMask.h). It writes
// only pixels of the clicked colour.

// Why a click changes nothing, or None.
enum class AreaFillRefusal { None, Outside, OnLine, SameColor };

AreaFillRefusal CheckAreaFill(const TBitmap32& image, int x, int y, TColor32 fill, TColor32 line);

// The pixels a click at (x, y) fills, found on the whole picture before any is written
// (the click must pass CheckAreaFill). With a gap it holds one byte per pixel (the
// mask, AreaMask.h); without, a bit per pixel and the runs it takes while they fit in
// half a byte per pixel. Rows must be written top to bottom: without a gap a row's
// filled runs are known by its own pixels.
class AreaFillPlan
{
public:
    AreaFillPlan(const TBitmap32& image, int x, int y, TColor32 line, int gap);
    ~AreaFillPlan();

    // Gives the planned pixels of rows [yBegin, yEnd) the colour fill; returns how many.
    // With told, the runs written are told at once, rows ascending, also those a
    // failure left written (FilledRuns.h).
    std::size_t WriteRows(TBitmap32& image, TColor32 fill, int yBegin, int yEnd,
                          const RunsFilled& told = {}) const;

    std::size_t PixelCount() const { return m_count; }

    // A run of a row the fill takes: [left, right).
    struct Run
    {
        int left;
        int right;
    };

private:
    void FloodPlain(const TBitmap32& image, int x, int y);
    void FloodAreas(const TBitmap32& image, int x, int y, TColor32 line, int gap);
    void Take(int y, int left, int right);
    void SortTakenRuns(int height);
    template <class Out>
    std::size_t WritePlainRow(TColor32* row, int y, Out& out) const;
    template <class Out>
    std::size_t WriteGappedRow(TColor32* row, int y, Out& out) const;
    template <class Out>
    std::size_t WriteRowsOf(TBitmap32& image, int yBegin, int yEnd, Out& out) const;

    int m_width;
    bool m_gapped = false;
    TColor32 m_target = 0;                   // the clicked colour
    ZeroedArray<std::uint8_t> m_mask;        // with a gap
    ZeroedArray<std::uint64_t> m_takenStart; // without: the first pixel of every run taken
    // Without a gap, while they fit: the runs taken, by row from m_rowStart[y].
    bool m_keeping = false;
    ScratchVector<Run> m_runs;
    ScratchVector<int> m_runRows; // the row of each run, until they are sorted
    std::vector<std::uint32_t> m_rowStart;
    // The filled columns of each row lie in [m_first[y], m_end[y]).
    std::vector<int> m_first;
    std::vector<int> m_end;
    std::size_t m_count = 0;
};
