#pragma once

#include "RowBits.h"
#include "ScratchVector.h"
#include "core/Bitmap32.h"

#include <cstdint>
#include <functional>
#include <vector>

// The labelling of "Alle Flächen färben" (FlatFill.h); internal to the tools library.
// Labels start at 1 and are handed out row after row, left to right; a root is the
// smallest label of its area, so roots come in the order the areas start.

class AreaColorWalk;
struct MaskRowBits;

// A run of white pixels [start, end) of a row and its label: without a gap a whole run,
// with one a segment of the mask (AreaSegments.h).
struct FlatRun
{
    int start;
    int end;
    std::uint32_t label;
};

// The union-find of a labelling over parent, which holds label 0 at least.
class LabelUnion
{
public:
    explicit LabelUnion(ScratchVector<std::uint32_t>& parent) : m_parent(parent) {}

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
    std::uint32_t& last;
    std::uint32_t New() { return ++last; }
    void Join(std::uint32_t, std::uint32_t) {}
};

// Reserves the colours of pixels [from, to) of a row, a run of one colour at a time.
void ReserveColors(const TColor32* pixels, int from, int to, AreaColorWalk& walk);

// Without a gap: the white runs of a row appended to runs, label 0, found apart from
// labelling (so that rows can be searched on the cores before they are labelled in
// order); between(from, to) hears of the columns before each run and after the last.
// Returns whether a run holds a pixel that is white only without its alpha.
bool FindWhiteRuns(const TColor32* pixels, int width, std::vector<FlatRun>& runs,
                   const std::function<void(int, int)>& between = {});

// Labels runs[0, count) of a row, found by FindWhiteRuns, as LabelRuns labels them.
template <class Union>
void LabelFoundRuns(FlatRun* runs, std::size_t count, const std::vector<FlatRun>& above,
                    Union& unite);

// Without a gap: the white runs of a row, each labelled by the first run above it that
// it touches, else a new label; every other run above it touches is joined to that
// label. walk, when given, reserves the colours between the runs; odd, when given,
// is set when a run holds a pixel that is white only without its alpha.
template <class Union>
void LabelRuns(const TColor32* pixels, int width, const std::vector<FlatRun>& above,
               std::vector<FlatRun>& runs, Union& unite, AreaColorWalk* walk, bool* odd = nullptr);

// With a gap: the segments of a row of the mask, labelled the same way by the segments
// above that they join.
template <class Union>
void LabelSegments(const MaskRowBits& bits, const std::vector<FlatRun>& above,
                   std::vector<FlatRun>& runs, Union& unite);

// With a gap, a band of rows [first, end) is labelled on its own, from its own label 1
// (a band's first row sees no row above). Its segments are kept for writing: the first
// row's here, the others one after the other in the mask bytes of the band's rows that
// labelling no longer needs (all but the last two), while they fit there.
struct SegmentBand
{
    int first = 0;
    int end = 0;
    ScratchVector<std::uint32_t> parent; // by the band's label
    ScratchVector<std::uint32_t> pixels; // by the band's label
    std::vector<FlatRun> firstRow;
    std::vector<FlatRun> lastRow;
    std::vector<tools_detail::BitWord> seam; // the first row's joins with the row above
    // Where row first + 1 + i's segments begin in the band's mask bytes, and end.
    std::vector<std::size_t> keptAt;
    int keptEnd = 0;               // rows [first, keptEnd) are kept
    std::uint32_t resumeLabel = 0; // the band's labels before row keptEnd
    std::uint32_t offset = 0;      // the band's label l is offset + l overall
};

void LabelBand(SegmentBand& band, std::uint8_t* mask, int width);

// The bands' labels as one labelling: each band's offset, the parents and pixel counts
// of all labels, and the areas joined across the seams.
void JoinBands(std::vector<SegmentBand>& bands, ScratchVector<std::uint32_t>& parent,
               ScratchVector<std::uint32_t>& pixels);

// The kept segments of row y of band, with the band's labels.
void LoadSegments(const SegmentBand& band, const std::uint8_t* mask, int width, int y,
                  std::vector<FlatRun>& runs);
