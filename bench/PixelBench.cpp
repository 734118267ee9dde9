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

constexpr int kRepetitions = 9;
constexpr TColor32 kRed = 0xFFFF0000u;
constexpr TColor32 kGreen = 0xFF00FF00u;

// The in-place tools run on a fresh copy of the picture each time; the copy is not timed.
double InPlace(const TBitmap32& source, TBitmap32& work, const std::function<void()>& run,
               int repetitions = kRepetitions)
{
    auto restore = [&] {
        std::memcpy(work.Bits(), source.Bits(), source.PixelCount() * sizeof(TColor32));
    };
    return MedianSeconds(repetitions, restore, run);
}

void BenchColorTools(Report& report, const TBitmap32& flat, const TBitmap32& photo, TBitmap32& work)
{
    const std::size_t n = flat.PixelCount();
    const TColor32 area = AreaColor(flat);
    report.Add("replace", InPlace(flat, work, [&] { ReplaceColor(work, kLineColor, kRed); }), n,
               1.0);
    report.Add("swap", InPlace(flat, work, [&] { SwapColors(work, kLineColor, area); }), n, 1.0);
    report.Add("black and white", InPlace(flat, work, [&] { MakeBlackWhite(work, 128); }), n, 1.0);
    report.Add("multiply", InPlace(flat, work, [&] { MultiplyImages(work, photo); }), n, 1.5);
}

void BenchAntiLine(Report& report, const TBitmap32& flat, TBitmap32& work)
{
    const std::size_t n = flat.PixelCount();
    double slowest = 0;
    for (int d = 0; d < 8; ++d) {
        const auto direction = AntiLineDirection(d);
        const double s = InPlace(
            flat, work, [&] { AntiLineStep(work, kLineColor, direction); }, 5);
        std::printf("  anti-line pass, direction %d      %9.3f ms\n", d, s * 1e3);
        slowest = std::max(slowest, s);
    }
    report.Add("one anti-line pass (slowest dir.)", slowest, n, 1.5);
    AutoAntiLineResult result;
    const double autoA =
        InPlace(flat, work, [&] { result = AutoAntiLine(work, kLineColor, AutoAntiLineMode::A); });
    std::printf("  AUTO A: %d passes, %s\n", result.passes,
                result.done ? "no line left" : "LINES LEFT");
    report.Add("AUTO A until no line is left", autoA, n, 5.0);
    report.Add("anti escape", InPlace(flat, work, [&] { AntiEscape(work, kLineColor, kGreen); }), n,
               3.0);
}

void BenchMarking(Report& report, const TBitmap32& flat, TBitmap32& work)
{
    TBitmap32 frame(flat.Width() + 4, flat.Height() + 4);
    const TColor target = PixelToWinColor(AreaColor(flat));
    auto mark = [&] {
        ColorMarker marker(flat, work, frame, target, kRed, kRed);
        marker.Begin();
        marker.MarkRows(0, marker.RowCount());
    };
    report.Add("marking (frame cleared too)", MedianSeconds(kRepetitions, {}, mark),
               flat.PixelCount(), 2.0);
}

void BenchCensus(Report& report, const char* name, const TBitmap32& picture, double budget)
{
    std::size_t colours = 0;
    auto census = [&] {
        ColorCensus c;
        c.AddRows(picture, 0, picture.Height());
        colours = c.Count();
    };
    const double s = MedianSeconds(5, {}, census);
    std::printf("  %s: %zu colours\n", name, colours);
    report.Add(name, s, picture.PixelCount(), budget);
}

} // namespace

double MeasureMemcpy(std::size_t bytes, int repetitions)
{
    auto from = std::make_unique<unsigned char[]>(bytes);
    auto to = std::make_unique<unsigned char[]>(bytes);
    std::memset(from.get(), 1, bytes);
    std::memset(to.get(), 2, bytes);
    return MedianSeconds(repetitions, {}, [&] { std::memcpy(to.get(), from.get(), bytes); });
}

void RunPixelBench(Report& report, const TBitmap32& flat, const TBitmap32& photo)
{
    TBitmap32 work(flat.Width(), flat.Height());
    BenchColorTools(report, flat, photo, work);
    BenchAntiLine(report, flat, work);
    BenchMarking(report, flat, work);
    BenchCensus(report, "census, flat matrix", flat, 3.0);
    BenchCensus(report, "census, photo", photo, 150.0);
}
