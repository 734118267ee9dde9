#include "PixelBench.h"
#include "Timing.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

namespace {

constexpr int kRepetitions = 5;

void CheckSame(const TBitmap32& read, const TBitmap32& written, const char* what)
{
    if (!read.SamePixels(written))
        std::printf("  WARNING: %s read back different pixels\n", what);
}

} // namespace

// Saving syncs the file to its disk before it replaces the old one; that
// wait is the disk's, whatever the program does. The budgets therefore time
// files on a tmpfs folder, where the sync costs nothing and what remains is
// the program's own work and the page cache. The synced write to the disk of
// the temporary folder is shown beside them, without a budget.
void RunFileBench(Report& report, MemcpyProbe& probe, const TBitmap32& flat, const QString& diskDir)
{
    const QTemporaryDir memoryDir(QStringLiteral("/dev/shm/farbkorn-bench-XXXXXX"));
    const QString dir = memoryDir.isValid() ? memoryDir.path() : diskDir;
    std::printf("files in %s%s\n", qPrintable(dir),
                memoryDir.isValid() ? " (tmpfs)"
                                    : " (no tmpfs here: the disk's sync is timed too)");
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
    const QString synced = diskDir + QStringLiteral("/synced.bmp");
    add("BMP write, disk synced (no budget)",
        probe.Measure(kRepetitions, [&] { flat.SaveToFile(synced); }), Report::kNoBudget);
    QFile::remove(synced);
    add("PNG write", probe.Measure(kRepetitions, [&] { flat.SaveToFile(png); }), 10.0);
    add("PNG read", probe.Measure(kRepetitions, [&] { read.LoadFromFile(png); }), 5.0);
    CheckSame(read, flat, "PNG");
}
