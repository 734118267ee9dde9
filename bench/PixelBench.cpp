/*
 * Times the pixel tools on a flat picture and a photo, pairing each tool with a memcpy timed in
 * the same repetition, and hands the medians to the report with a budget. One scratch picture, as
 * large as the flat one, is shared by the stages. The in-place tools find it restored from the
 * source before each repetition, so no tool works on what another one left. Marking and the colour
 * census go to the probe directly, without that restore.
 */
#include "PixelBench.h"

#include "Pictures.h"
#include "Timing.h"
#include "analyzer/ColorCensus.h"
#include "analyzer/ColorMarker.h"
#include "tools/AntiEscape.h"
#include "tools/AntiLine.h"
#include "tools/AntiLineAuto.h"
#include "tools/BlackWhite.h"
#include "tools/ColorChanger.h"
#include "tools/Multiply.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>

namespace {

// Odd, so the median is a time that was really measured: the eleventh of 21 sorted values.
constexpr int kRepetitions = 21;
constexpr TColor32 kRed = 0xFFFF0000u;
constexpr TColor32 kGreen = 0xFF00FF00u;

// The in-place tools run on a fresh copy of the picture each time; the copy is not timed.
struct InPlaceBench
{
    // References throughout, so passing the bench by value copies no picture: the copies share one
    // probe, source and scratch picture, which must outlive them.
    MemcpyProbe& probe;
    const TBitmap32& source;
    TBitmap32& work;

    PairedMedians operator()(const std::function<void()>& run, int repetitions = kRepetitions)
    {
        // Handed over as the prepare step, so it runs after the timed memcpy and before the timed
        // tool. The byte count comes from source, so work must have at least as many pixels.
        auto restore = [&] {
            std::memcpy(work.Bits(), source.Bits(), source.PixelCount() * sizeof(TColor32));
        };
        return probe.Measure(repetitions, run, restore);
    }
};

// pixels serves the ns/px figure alone and does not scale the ratio. The ratio compares equal
// amounts of data when the picture has as many bytes as the probe's buffer.
void Add(Report& report, const std::string& name, PairedMedians m, std::size_t pixels,
         double budget)
{
    report.Add(name, m.seconds, m.memcpySeconds, pixels, budget);
}

void BenchColorTools(Report& report, InPlaceBench inPlace, const TBitmap32& photo)
{
    const TBitmap32& flat = inPlace.source;
    TBitmap32& work = inPlace.work;
    const std::size_t n = flat.PixelCount();
    const TColor32 area = AreaColor(flat);
    Add(report, "replace", inPlace([&] { ReplaceColor(work, kLineColor, kRed); }), n, 1.0);
    Add(report, "swap", inPlace([&] { SwapColors(work, kLineColor, area); }), n, 1.0);
    Add(report, "black and white", inPlace([&] { MakeBlackWhite(work, 128); }), n, 1.0);
    Add(report, "multiply", inPlace([&] { MultiplyImages(work, photo); }), n, 1.5);
}

void BenchAntiLine(Report& report, InPlaceBench inPlace)
{
    const TBitmap32& flat = inPlace.source;
    TBitmap32& work = inPlace.work;
    const std::size_t n = flat.PixelCount();
    // A ratio of 0 / 1 to start from, so the first direction with a measurable time replaces it.
    PairedMedians slowest{0, 1};
    for (int d = 0; d < 8; ++d) {
        const auto direction = AntiLineDirection(d);
        const PairedMedians m = inPlace([&] { AntiLineStep(work, kLineColor, direction); });
        std::printf("  anti-line pass, direction %d  %9.3f ms %7.2f x memcpy\n", d, m.seconds * 1e3,
                    m.seconds / m.memcpySeconds);
        // Compared by ratio, not by time: 28 ms beside a 20 ms memcpy (1.4) counts as slower than
        // 30 ms beside 25 ms (1.2).
        if (m.seconds / m.memcpySeconds > slowest.seconds / slowest.memcpySeconds)
            slowest = m;
    }
    Add(report, "one anti-line pass (slowest dir.)", slowest, n, 1.5);
    // Overwritten in each repetition, so the lines printed below describe the last one; all of
    // them start from the same restored pixels.
    AutoAntiLineResult result;
    const PairedMedians autoA =
        inPlace([&] { result = AutoAntiLine(work, kLineColor, AutoAntiLineMode::A); });
    std::printf("  AUTO A: %d passes, %s\n", result.passes,
                result.done ? "no line left" : "LINES LEFT");
    Add(report, "AUTO A until no line is left", autoA, n, 5.0);
    Add(report, "anti escape", inPlace([&] { AntiEscape(work, kLineColor, kGreen); }), n, 3.0);
}

void BenchMarking(Report& report, MemcpyProbe& probe, const TBitmap32& flat, TBitmap32& work)
{
    // Four pixels larger than the picture both ways (4096 gives 4100) and allocated once, outside
    // the timing.
    TBitmap32 frame(flat.Width() + 4, flat.Height() + 4);
    const TColor target = PixelToWinColor(AreaColor(flat));
    auto mark = [&] {
        // Built inside the timed step, so the constructor and Begin count towards the figure along
        // with the rows.
        ColorMarker marker(flat, work, frame, target, kRed, kRed);
        marker.Begin();
        marker.MarkRows(0, marker.RowCount());
    };
    Add(report, "marking (frame cleared too)", probe.Measure(kRepetitions, mark), flat.PixelCount(),
        2.0);
}

void BenchCensus(Report& report, MemcpyProbe& probe, const char* name, const TBitmap32& picture,
                 double budget)
{
    std::size_t colours = 0;
    auto census = [&] {
        // A fresh census per repetition, so the colours of an earlier one are not counted again.
        ColorCensus c;
        c.AddRows(picture, 0, picture.Height());
        colours = c.Count();
    };
    const PairedMedians m = probe.Measure(5, census);
    std::printf("  %s: %zu colours\n", name, colours);
    Add(report, name, m, picture.PixelCount(), budget);
}

} // namespace

MemcpyProbe::MemcpyProbe(std::size_t bytes)
    : m_bytes(bytes), m_from(std::make_unique<unsigned char[]>(bytes)),
      m_to(std::make_unique<unsigned char[]>(bytes))
{
    // Once both fills are done, all pages of the buffers have been written, so their page faults
    // fall here and not into the first timed copy.
    std::memset(m_from.get(), 1, bytes);
    std::memset(m_to.get(), 2, bytes);
}

void MemcpyProbe::Copy()
{
    std::memcpy(m_to.get(), m_from.get(), m_bytes);
}

PairedMedians MemcpyProbe::Measure(int repetitions, const std::function<void()>& run,
                                   const std::function<void()>& prepare)
{
    // prepare and run change places here: MedianWithMemcpy takes prepare first. Both have the same
    // type, so the compiler would accept them the wrong way round.
    return MedianWithMemcpy(
        repetitions, [this] { Copy(); }, prepare, run);
}

void RunPixelBench(Report& report, MemcpyProbe& probe, const TBitmap32& flat,
                   const TBitmap32& photo)
{
    TBitmap32 work(flat.Width(), flat.Height());
    const InPlaceBench inPlace{probe, flat, work};
    BenchColorTools(report, inPlace, photo);
    BenchAntiLine(report, inPlace);
    BenchMarking(report, probe, flat, work);
    BenchCensus(report, probe, "census, flat matrix", flat, 3.0);
    BenchCensus(report, probe, "census, photo", photo, 150.0);
}
