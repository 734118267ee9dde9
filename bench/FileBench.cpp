#include "PixelBench.h"
#include "Timing.h"

#include <cstdio>

namespace {

constexpr int kRepetitions = 5;

void CheckSame(const TBitmap32& read, const TBitmap32& written, const char* what)
{
    if (!read.SamePixels(written))
        std::printf("  WARNING: %s read back different pixels\n", what);
}

} // namespace

// Files go to the page cache; the disk itself is not what is measured.
void RunFileBench(Report& report, MemcpyProbe& probe, const TBitmap32& flat, const QString& dir)
{
    const std::size_t n = flat.PixelCount();
    const QString bmp = dir + QStringLiteral("/flat.bmp");
    const QString png = dir + QStringLiteral("/flat.png");
    auto add = [&](const char* name, PairedMedians m, double budget) {
        report.Add(name, m.seconds, m.memcpySeconds, n, budget);
    };
    add("32-bit BMP write", probe.Measure(kRepetitions, [&] { flat.SaveToFile(bmp); }), 6.0);
    TBitmap32 read;
    add("32-bit BMP read", probe.Measure(kRepetitions, [&] { read.LoadFromFile(bmp); }), 5.0);
    CheckSame(read, flat, "BMP");
    add("PNG write (no budget)", probe.Measure(1, [&] { flat.SaveToFile(png); }),
        Report::kNoBudget);
    add("PNG read (no budget)", probe.Measure(3, [&] { read.LoadFromFile(png); }),
        Report::kNoBudget);
    CheckSame(read, flat, "PNG");
}
