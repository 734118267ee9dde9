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
void RunFileBench(Report& report, const TBitmap32& flat, const QString& dir)
{
    const std::size_t n = flat.PixelCount();
    const QString bmp = dir + QStringLiteral("/flat.bmp");
    const QString png = dir + QStringLiteral("/flat.png");
    report.Add("32-bit BMP write", MedianSeconds(kRepetitions, {}, [&] { flat.SaveToFile(bmp); }),
               n, 6.0);
    TBitmap32 read;
    report.Add("32-bit BMP read", MedianSeconds(kRepetitions, {}, [&] { read.LoadFromFile(bmp); }),
               n, 5.0);
    CheckSame(read, flat, "BMP");
    report.Add("PNG write (no budget)", SecondsOf([&] { flat.SaveToFile(png); }), n);
    report.Add("PNG read (no budget)",
               MedianSeconds(kRepetitions, {}, [&] { read.LoadFromFile(png); }), n);
    CheckSame(read, flat, "PNG");
}
