/*
 * Turns the white of a picture into runs, row by row, and gives each a label from the runs it
 * touches in the row above, while a union-find records which labels are one area. Runs come from
 * the pixels or from the bits of a mask. Mask rows are labelled in bands that do not use each
 * other's labels, so every band must have been through LabelBand before JoinBands renumbers the
 * labels and joins areas across the seams.
 */
#include "FlatLabels.h"

#include "AreaColors.h"
#include "AreaSegments.h"
#include "FlatFill.h"
#include "RowRuns.h"

#include <cstring>
#include <functional>
#include <tuple>

namespace {

using tools_detail::BitWord;
using tools_detail::FindColor;
using tools_detail::FirstClearBit;
using tools_detail::FirstSetBit;
using tools_detail::kRgbMask;
using tools_detail::WhiteRunEnd;

// Joins label with the labels of the runs above that overlap columns [from, to);
// label 0 takes the first of them. j: the first run above that may overlap.
template <class Union>
void JoinAbove(const std::vector<FlatRun>& above, std::uint32_t offset, int from, int to,
               std::size_t& j, std::uint32_t& label, Union& unite)
{
    // Ends are exclusive, so a run above ending at 5 does not touch one starting at 5. j only
    // moves forward, so the ranges asked for within a row must ascend.
    while (j < above.size() && above[j].end <= from)
        ++j;
    // j stays put here, as one run above may touch the next range too: [0, 10) lies over both [1,
    // 3) and [5, 7).
    for (std::size_t k = j; k < above.size() && above[k].start < to; ++k) {
        const std::uint32_t other = offset + above[k].label;
        if (label == 0)
            label = other;
        else if (other != label)
            unite.Join(label, other);
    }
}

// Calls joined(first, end) for each run of set bits of down within [from, to).
template <class Joined>
void ForJoinedColumns(const BitWord* down, int from, int to, const Joined& joined)
{
    for (int x = FirstSetBit(down, from, to); x < to; x = FirstSetBit(down, x, to)) {
        const int end = FirstClearBit(down, x + 1, to);
        joined(x, end);
        x = end;
    }
}

// Row y's segments after those kept before, in the band's mask bytes of rows first ..
// y - 1, which labelling no longer needs.
bool KeepInMask(SegmentBand& band, const std::vector<FlatRun>& runs, std::uint8_t* mask, int width,
                int y)
{
    if (band.keptAt.empty())
        band.keptAt.push_back(0);
    const std::size_t from = band.keptAt.back();
    const std::size_t bytes = runs.size() * sizeof(FlatRun);
    // At width 100 the band's second row finds 100 free bytes, room for 8 runs of 12 bytes but not
    // for 9. The band's last mask row is never written to, so the band below can still read it for
    // its seam.
    if (from + bytes > std::size_t(y - band.first) * std::size_t(width))
        return false;
    if (bytes > 0) // an empty row's runs may have no storage at all
        std::memcpy(mask + std::size_t(band.first) * std::size_t(width) + from, runs.data(), bytes);
    band.keptAt.push_back(from + bytes);
    return true;
}

} // namespace

void ReserveColors(const TColor32* pixels, int from, int to, AreaColorWalk& walk)
{
    tools_detail::ForEachColorRun(pixels, from, to, [&](TColor32 colour) { walk.Reserve(colour); });
}

static_assert(kFlatFillWhite == ~TColor32(0), "white runs are found by AND");

bool FindWhiteRuns(const TColor32* pixels, int width, std::vector<FlatRun>& runs,
                   const std::function<void(int, int)>& between)
{
    bool odd = false;
    int x = 0;
    while (x < width) {
        const int start = FindColor(pixels, x, width, kFlatFillWhite, kRgbMask);
        // Comes before the loop can end, so the tail is heard too: with white at [3, 6) of 10
        // columns, between gets (0, 3) and (6, 10). The range is empty when the row starts white.
        if (between)
            between(x, start);
        if (start == width)
            break;
        const int end = WhiteRunEnd(pixels, start, width, odd);
        runs.push_back({start, end, 0});
        x = end;
    }
    return odd;
}

template <class Union>
void LabelFoundRuns(FlatRun* runs, std::size_t count, const std::vector<FlatRun>& above,
                    Union& unite)
{
    std::size_t j = 0;
    for (std::size_t k = 0; k < count; ++k) {
        std::uint32_t label = 0;
        // With label 1 above at [0, 4) and 2 at [6, 9), a run [2, 7) takes 1 and joins 2 to it; a
        // run [12, 14) gets a new label.
        JoinAbove(above, 0, runs[k].start, runs[k].end, j, label, unite);
        runs[k].label = label != 0 ? label : unite.New();
    }
}

template <class Union>
void LabelRuns(const TColor32* pixels, int width, const std::vector<FlatRun>& above,
               std::vector<FlatRun>& runs, Union& unite, AreaColorWalk* walk, bool* odd)
{
    runs.clear();
    const bool anyOdd = FindWhiteRuns(pixels, width, runs, [&](int from, int to) {
        if (walk != nullptr)
            ReserveColors(pixels, from, to, *walk);
    });
    LabelFoundRuns(runs.data(), runs.size(), above, unite);
    if (odd)
        *odd = anyOdd;
}

template <class Union>
void LabelSegments(const MaskRowBits& bits, const std::vector<FlatRun>& above,
                   std::vector<FlatRun>& runs, Union& unite)
{
    runs.clear();
    std::size_t j = 0;
    for (auto [first, end] = bits.NextSegment(0); first < bits.width;
         std::tie(first, end) = bits.NextSegment(end)) {
        std::uint32_t label = 0;
        // Only columns set in down join, so a segment lying under another can still get a new
        // label. label and j carry over from one stretch to the next.
        ForJoinedColumns(bits.down.data(), first, end,
                         [&](int from, int to) { JoinAbove(above, 0, from, to, j, label, unite); });
        runs.push_back({first, end, label != 0 ? label : unite.New()});
    }
}

// The template bodies are in this file, so another union type needs its own instantiation here.
// NoUnion repeats the same labels because they depend on the runs above and the count so far, not
// on the joins.
template void LabelRuns<LabelUnion>(const TColor32*, int, const std::vector<FlatRun>&,
                                    std::vector<FlatRun>&, LabelUnion&, AreaColorWalk*, bool*);
template void LabelRuns<NoUnion>(const TColor32*, int, const std::vector<FlatRun>&,
                                 std::vector<FlatRun>&, NoUnion&, AreaColorWalk*, bool*);
template void LabelFoundRuns<LabelUnion>(FlatRun*, std::size_t, const std::vector<FlatRun>&,
                                         LabelUnion&);
template void LabelSegments<LabelUnion>(const MaskRowBits&, const std::vector<FlatRun>&,
                                        std::vector<FlatRun>&, LabelUnion&);
template void LabelSegments<NoUnion>(const MaskRowBits&, const std::vector<FlatRun>&,
                                     std::vector<FlatRun>&, NoUnion&);

void LabelBand(SegmentBand& band, std::uint8_t* mask, int width)
{
    band.parent.assign(1, 0);
    band.pixels.assign(1, 0);
    band.keptEnd = band.first;
    band.keptAt.clear();
    LabelUnion unite(band.parent);
    MaskRowBits bits(width);
    std::vector<FlatRun> above;
    std::vector<FlatRun> runs;
    for (int y = band.first; y < band.end; ++y) {
        const auto labelsBefore = std::uint32_t(band.parent.size() - 1);
        const std::uint8_t* m = mask + std::size_t(y) * std::size_t(width);
        // Even the band's first row reads the mask row above, which belongs to the band before;
        // only row 0 has none.
        bits.Read(y > 0 ? m - width : nullptr, m);
        if (y == band.first)
            band.seam = bits.down; // with no runs above, the first row joins nothing yet
        LabelSegments(bits, above, runs, unite); // above is empty on the first row
        band.pixels.resize(band.parent.size(), 0);
        for (const FlatRun& run : runs)
            band.pixels[run.label] += std::uint32_t(run.end - run.start);
        // Holds only while every earlier row of the band was kept, so the first row that does not
        // fit ends the keeping and leaves no hole. Mask rows y - 1 and y are still whole then, so
        // labelling can start again at y from resumeLabel.
        if (band.keptEnd == y) {
            if (y == band.first)
                band.firstRow = runs;
            if (y == band.first || KeepInMask(band, runs, mask, width, y))
                band.keptEnd = y + 1;
            else
                band.resumeLabel = labelsBefore;
        }
        above.swap(runs);
    }
    band.lastRow = std::move(above);
}

void JoinBands(std::vector<SegmentBand>& bands, ScratchVector<std::uint32_t>& parent,
               ScratchVector<std::uint32_t>& pixels)
{
    parent.assign(1, 0);
    pixels.assign(1, 0);
    for (SegmentBand& band : bands) {
        // Bands with 5 and 3 labels get offsets 0 and 5, so the second band's label 1 becomes 6.
        // Upper bands keep the smaller labels, and with them the roots of areas that cross a seam.
        band.offset = std::uint32_t(parent.size() - 1);
        for (std::size_t label = 1; label < band.parent.size(); ++label) {
            parent.push_back(band.offset + band.parent[label]);
            pixels.push_back(band.pixels[label]);
        }
        band.parent = {};
        band.pixels = {};
    }
    LabelUnion unite(parent);
    for (std::size_t b = 1; b < bands.size(); ++b) {
        const SegmentBand& upper = bands[b - 1];
        const SegmentBand& lower = bands[b];
        std::size_t j = 0;
        for (const FlatRun& run : lower.firstRow) {
            std::uint32_t label = lower.offset + run.label;
            ForJoinedColumns(lower.seam.data(), run.start, run.end, [&](int from, int to) {
                JoinAbove(upper.lastRow, upper.offset, from, to, j, label, unite);
            });
        }
    }
}

void LoadSegments(const SegmentBand& band, const std::uint8_t* mask, int width, int y,
                  std::vector<FlatRun>& runs)
{
    if (y == band.first) {
        runs = band.firstRow;
        return;
    }
    // The first row has no entry in keptAt: in a band starting at row 40, row 42 has i = 1 and
    // lies between keptAt[1] and keptAt[2]. y must be below keptEnd.
    const auto i = std::size_t(y - band.first - 1);
    const std::size_t from = band.keptAt[i];
    runs.resize((band.keptAt[i + 1] - from) / sizeof(FlatRun));
    if (!runs.empty())
        std::memcpy(runs.data(), mask + std::size_t(band.first) * std::size_t(width) + from,
                    runs.size() * sizeof(FlatRun));
}
