#pragma once

#include "FlatLabels.h"
#include "ScratchVector.h"
#include "core/Bitmap32.h"
#include "core/FilledRuns.h"
#include "core/ZeroedMemory.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class AreaColorWalk;

// "Alle Flächen färben": every white area (alpha does not count) takes a colour of its
// own (AreaColors.h), areas smaller than minArea pixels take the line colour; areas
// joined only through gaps up to gap pixels wide count apart (AreaMask.h). It writes
// only white pixels; every other pixel is kept.

inline constexpr TColor32 kFlatFillWhite = 0xFFFFFFFFu;

// Whether the picture has a white pixel at all.
bool HasWhiteArea(const TBitmap32& image);

// The areas and their colours, found on the whole picture before any pixel is written;
// then written row range by row range, the ranges in order from row 0. The areas are
// labelled row by row (union-find, FlatLabels.h), with a gap in bands of rows on all
// cores; writing takes each row's labelled runs where they were kept, else labels the
// row again the same way, so no label is kept per pixel. The colours never depend on
// the number of bands (bands 0: one per core). Without a gap, rows are labelled in
// order; with findBands above 1 (a window's fill: the batch program runs pages side
// by side) their white runs are found ahead, a chunk of rows at a time in that many
// bands on the cores.
class FlatFillPlan
{
public:
    FlatFillPlan(const TBitmap32& image, TColor32 line, int gap, int minArea, int bands = 0,
                 int findBands = 1);
    ~FlatFillPlan();

    // The white areas found, coloured and given the line colour alike.
    std::size_t AreaCount() const { return m_areas; }

    // Colours the white pixels of rows [yBegin, yEnd); yBegin is 0 or where the last
    // call ended. Returns the pixels written. With told, the runs written are told in
    // the order of their rows, also those a failure left written (FilledRuns.h).
    std::size_t WriteRows(TBitmap32& image, int yBegin, int yEnd, const RunsFilled& told = {});

private:
    void LabelWhiteRuns(const TBitmap32& image, AreaColorWalk& walk,
                        ScratchVector<std::uint32_t>& pixels);
    void LabelFoundWhiteRuns(const TBitmap32& image, AreaColorWalk& walk,
                             ScratchVector<std::uint32_t>& pixels, int bands);
    void LabelRow(int y, ScratchVector<std::uint32_t>& pixels);
    void LabelMaskBands(const TBitmap32& image, TColor32 line, int bands, AreaColorWalk& walk,
                        ScratchVector<std::uint32_t>& pixels);
    void ChooseColors(AreaColorWalk& walk, TColor32 line, int minArea,
                      ScratchVector<std::uint32_t>& pixels);
    void KeepRuns(int y);

    bool AllKept(int yBegin, int yEnd) const;
    std::size_t WriteKeptRows(TBitmap32& image, int yBegin, int yEnd, const RunsFilled& told) const;
    std::size_t WriteRow(TBitmap32& image, int y, MaskRowBits& bits, FilledRuns* log);
    const SegmentBand& BandOf(int y) const;
    bool ExactRow(int y) const
    {
        return std::size_t(y) < m_oddRows.size() && m_oddRows[std::size_t(y)] == 0;
    }

    int m_gap;
    // Without a gap, the white runs of every row with their labels, while they fit.
    bool m_keeping;
    std::size_t m_keptLimit;
    std::vector<std::uint32_t> m_keptStart; // by row, and one past the last
    ZeroedArray<FlatRun> m_kept;
    std::size_t m_keptCount = 0;
    // With a gap, the mask and the bands it was labelled in.
    ZeroedArray<std::uint8_t> m_mask;
    std::vector<SegmentBand> m_bands;
    ScratchVector<std::uint32_t> m_parent;
    ScratchVector<TColor32> m_colour; // by label
    std::size_t m_areas = 0;
    // Without a gap, whether a row holds white pixels of another alpha (read
    // again before they are written, for a log); with a gap, empty: any may.
    std::vector<std::uint8_t> m_oddRows;
    // Where labelling stands while writing: the labelled runs of the row above the next
    // one (with a gap, with the labels of its band) and the last label handed out.
    std::vector<FlatRun> m_aboveRuns;
    std::vector<FlatRun> m_runs;
    std::uint32_t m_nextLabel = 0;
    int m_nextRow = 0;
};
