// farbkorn-bench: times every pixel operation against memcpy of the same 64 MiB.
//   farbkorn-bench            the 4096 x 4096 pictures, the window, farbkorn-batch against
//                             ImageMagick, then --big and --fit-view in children
//   farbkorn-bench --small    without the big picture, --fit-view and ImageMagick
//   farbkorn-bench --batch    only farbkorn-batch against ImageMagick
//   farbkorn-bench --big      only the 16384 x 16384 picture and its peak memory
//   farbkorn-bench --fit-view only the repaint of the 16384 x 16384 picture at "Einpassen"
//   farbkorn-bench --history  only the undo history on the 4096 x 4096 matrix
//   farbkorn-bench --window   only the window lines (replace passes, AUTO A on a page)
//   farbkorn-bench --auto-window  only AUTO A on a page in the window
//   farbkorn-bench --png      only the PNG files' sizes and the writer against zlib
//   farbkorn-bench --files    only reading and writing the BMP and PNG files of the matrix
//   farbkorn-bench --fill     only the fills on the 4096 x 4096 matrix
#include "Pictures.h"
#include "PixelBench.h"
#include "Timing.h"

#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int kSide = 4096;

int RunHistoryOnly()
{
    const TBitmap32 flat = MakeFlatMatrix(kSide, kSide, 293);
    MemcpyProbe probe(flat.PixelCount() * sizeof(TColor32));
    Report report;
    RunHistoryBench(report, probe, flat);
    report.PrintTable();
    return report.AllHeld() ? 0 : 1;
}

int RunPngOnly(const QString& dir)
{
    const TBitmap32 flat = MakeFlatMatrix(kSide, kSide, 293);
    const TBitmap32 photo = MakePhoto(kSide, kSide);
    MemcpyProbe probe(flat.PixelCount() * sizeof(TColor32));
    Report report;
    RunPngBench(report, probe, flat, photo, dir);
    report.PrintTable();
    return report.AllHeld() ? 0 : 1;
}

int RunFilesOnly(const QString& dir)
{
    const TBitmap32 flat = MakeFlatMatrix(kSide, kSide, 293);
    MemcpyProbe probe(flat.PixelCount() * sizeof(TColor32));
    Report report;
    RunFileBench(report, probe, flat, dir);
    report.PrintTable();
    return report.AllHeld() ? 0 : 1;
}

int RunFillOnly()
{
    const TBitmap32 flat = MakeFlatMatrix(kSide, kSide, 293);
    MemcpyProbe probe(flat.PixelCount() * sizeof(TColor32));
    Report report;
    RunFillBench(report, probe, flat);
    report.PrintTable();
    return report.AllHeld() ? 0 : 1;
}

int RunBatchOnly(const QString& dir)
{
    Report report;
    RunBatchBench(report, dir);
    report.PrintTable();
    return report.AllHeld() ? 0 : 1;
}

int RunSmall(const QString& dir, bool withBatch)
{
    std::printf("Making the pictures ...\n");
    const TBitmap32 flat = MakeFlatMatrix(kSide, kSide, 293);
    const TBitmap32 photo = MakePhoto(kSide, kSide);
    std::printf("flat matrix %d x %d, %.2f %% line pixels\n\n", kSide, kSide,
                100.0 * ShareOf(flat, kLineColor));
    MemcpyProbe probe(flat.PixelCount() * sizeof(TColor32));
    const PairedMedians alone = probe.Measure(15, [] {});
    std::printf("memcpy of 64 MiB: %.3f ms, %.3f ns/px; each ratio below is to the memcpy "
                "timed alongside that operation\n\n",
                alone.memcpySeconds * 1e3, alone.memcpySeconds * 1e9 / double(flat.PixelCount()));
    Report report;
    RunPixelBench(report, probe, flat, photo);
    RunFillBench(report, probe, flat);
    RunHistoryBench(report, probe, flat);
    RunFileBench(report, probe, flat, dir);
    RunPngBench(report, probe, flat, photo, dir);
    RunWindowBench(report, flat, dir);
    RunAutoWindowBench(report, dir);
    if (withBatch)
        RunBatchBench(report, dir);
    report.PrintTable();
    return report.AllHeld() ? 0 : 1;
}

// The big picture runs in a process of its own, so its peak memory is its own.
int RunInChild(const QString& mode)
{
    std::fflush(stdout);
    // The child's output goes straight to ours.
    const int status = QProcess::execute(QCoreApplication::applicationFilePath(), {mode});
    return status == 0 ? 0 : 1;
}

int RunWindowOnly(const QString& dir, bool autoOnly)
{
    Report report;
    if (!autoOnly)
        RunWindowBench(report, MakeFlatMatrix(kSide, kSide, 293), dir);
    RunAutoWindowBench(report, dir);
    report.PrintTable();
    return report.AllHeld() ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[])
{
    const bool big = argc > 1 && std::strcmp(argv[1], "--big") == 0;
    const bool small = argc > 1 && std::strcmp(argv[1], "--small") == 0;
    QTemporaryDir dir;
    if (big)
        return RunBigPicture(dir.path());
    if (argc > 1 && std::strcmp(argv[1], "--history") == 0)
        return RunHistoryOnly();
    if (argc > 1 && std::strcmp(argv[1], "--png") == 0) {
        QCoreApplication app(argc, argv);
        return RunPngOnly(dir.path());
    }
    if (argc > 1 && std::strcmp(argv[1], "--files") == 0) {
        QCoreApplication app(argc, argv);
        return RunFilesOnly(dir.path());
    }
    if (argc > 1 && std::strcmp(argv[1], "--fill") == 0)
        return RunFillOnly();
    if (argc > 1 && std::strcmp(argv[1], "--batch") == 0) {
        QCoreApplication app(argc, argv);
        return RunBatchOnly(dir.path());
    }
    // The window runs offscreen and must not touch the user's stored settings.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("XDG_CONFIG_HOME", (dir.path() + QStringLiteral("/config")).toLocal8Bit());
    QApplication app(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--fit-view") == 0)
        return RunFitView();
    if (argc > 1 && std::strcmp(argv[1], "--window") == 0)
        return RunWindowOnly(dir.path(), false);
    if (argc > 1 && std::strcmp(argv[1], "--auto-window") == 0)
        return RunWindowOnly(dir.path(), true);
    const int smallResult = RunSmall(dir.path(), !small);
    const int bigResult = small ? 0 : RunInChild(QStringLiteral("--big"));
    const int fitResult = small ? 0 : RunInChild(QStringLiteral("--fit-view"));
    return smallResult | bigResult | fitResult;
}
