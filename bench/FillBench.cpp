/*
 * Times a click fill and the filling of all areas on line art derived from the flat matrix. The
 * two source pictures are built once and stay unchanged, while the steps run on one work bitmap
 * that is refilled from its source. Each median goes to the report beside its memcpy time.
 */
#include "Pictures.h"
#include "PixelBench.h"
#include "tools/ToolStep.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int kRepetitions = 11;
constexpr TColor32 kWhite = 0xFFFFFFFFu;
constexpr TColor32 kFill = 0xFF3366CCu;

// The flat matrix as the line art it was coloured from: its lines on white.
TBitmap32 LineArt(const TBitmap32& flat)
{
    TBitmap32 art(flat.Width(), flat.Height());
    for (int y = 0; y < flat.Height(); ++y)
        for (int x = 0; x < flat.Width(); ++x)
            art.ScanLine(y)[x] = flat.ScanLine(y)[x] == kLineColor ? kLineColor : kWhite;
    return art;
}

// The line art with its left half one white area, bounded by a line down the middle.
TBitmap32 HalfOpen(const TBitmap32& art)
{
    TBitmap32 half(art.Width(), art.Height());
    const int middle = art.Width() / 2;
    // With a width of 5, middle is 2: columns 0 and 1 turn white, column 2 becomes the line, and 3
    // and 4 keep the art.
    for (int y = 0; y < art.Height(); ++y)
        for (int x = 0; x < art.Width(); ++x)
            half.ScanLine(y)[x] = x < middle    ? kWhite
                                  : x == middle ? kLineColor
                                                : art.ScanLine(y)[x];
    return half;
}

// The step changes work in place, so without the copy back from source a later repetition would
// meet areas already filled. Both bitmaps must have the same size, as memcpy writes source's pixel
// count into work.
PairedMedians InPlace(MemcpyProbe& probe, const TBitmap32& source, TBitmap32& work,
                      const ToolStep& step)
{
    return probe.Measure(
        kRepetitions, [&] { RunStep(step, work); },
        [&] { std::memcpy(work.Bits(), source.Bits(), source.PixelCount() * sizeof(TColor32)); });
}

} // namespace

void RunFillBench(Report& report, MemcpyProbe& probe, const TBitmap32& flat)
{
    const TBitmap32 art = LineArt(flat);
    const TBitmap32 half = HalfOpen(art);
    TBitmap32 work(flat.Width(), flat.Height());
    const std::size_t n = flat.PixelCount();
    auto add = [&](const char* name, const TBitmap32& source, const ToolStep& step, double budget) {
        const PairedMedians m = InPlace(probe, source, work, step);
        report.Add(name, m.seconds, m.memcpySeconds, n, budget);
    };
    // n is the whole picture's pixel count here too, though the fill covers only the left half.
    add("click fill, half the picture", half, AreaFillStep{0, 0, kFill, kLineColor, 0}, 2.0);
    add("click fill, half the picture, gap 4", half, AreaFillStep{0, 0, kFill, kLineColor, 4},
        Report::kNoBudget);
    add("Alle Flächen färben, gap 0", art, FlatFillStep{kLineColor, 0, 0}, 3.0);
    add("Alle Flächen färben, gap 4", art, FlatFillStep{kLineColor, 4, 0}, 10.0);
}
