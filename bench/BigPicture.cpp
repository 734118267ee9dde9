#include "Pictures.h"
#include "PixelBench.h"
#include "Timing.h"
#include "analyzer/ColorCensus.h"
#include "analyzer/ColorMarker.h"
#include "tools/AntiEscape.h"
#include "tools/AntiLine.h"
#include "tools/AntiLineAuto.h"
#include "tools/BlackWhite.h"
#include "tools/ColorChanger.h"
#include "tools/Multiply.h"

#include <cstdio>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kSide = 16384;
constexpr double kPeakBudget = 3.5;
constexpr double kGiB = 1024.0 * 1024.0 * 1024.0;

// Prints the time of one step and the process's peak memory after it.
void Step(const char* name, const std::function<void()>& run)
{
    const double s = SecondsOf(run);
    std::printf("  %-36s %8.2f s   peak so far %5.2f GiB\n", name, s,
                double(PeakResidentBytes()) / kGiB);
    std::fflush(stdout);
}

// The files are made in a child process, so that making them leaves no trace in the
// peak memory of the process that opens them.
bool WriteFilesInChild(const QString& bmp, const QString& png)
{
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        TBitmap32 picture;
        Step("make the 16384 x 16384 matrix", [&] { picture = MakeFlatMatrix(kSide, kSide, 293); });
        Step("write it as 32-bit BMP", [&] { picture.SaveToFile(bmp); });
        Step("write it as PNG", [&] { picture.SaveToFile(png); });
        std::fflush(stdout);
        _exit(0);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

// The window keeps the working image, the frame bitmap around it (two pixels wider on
// each side) and, on the analyser page, the unmarked copy.
void RunTools(TBitmap32& image, TBitmap32& frame, const QString& bmp)
{
    const TColor32 area = AreaColor(image);
    Step("anti escape", [&] { AntiEscape(image, kLineColor, 0xFF00FF00u); });
    Step("replace", [&] { ReplaceColor(image, area, 0xFFFF0000u); });
    Step("swap", [&] { SwapColors(image, area, 0xFFFF0000u); });
    Step("one anti-line pass", [&] { AntiLineStep(image, kLineColor, AntiLineDirection::Down); });
    Step("AUTO A", [&] { AutoAntiLine(image, kLineColor, AutoAntiLineMode::A); });
    {
        TBitmap32 unmarked;
        Step("census (copy kept for marking)", [&] {
            unmarked.Assign(image);
            ColorCensus census;
            census.AddRows(image, 0, image.Height());
        });
        Step("marking", [&] {
            ColorMarker marker(unmarked, image, frame, PixelToWinColor(area), 0xFFFF0000u, 0);
            marker.Begin();
            marker.MarkRows(0, marker.RowCount());
        });
        image.Assign(unmarked);
    }
    Step("multiply with the BMP file", [&] {
        TBitmap32 second;
        second.LoadFromFile(bmp);
        MultiplyImages(image, second);
    });
    Step("black and white", [&] { MakeBlackWhite(image, 128); });
    Step("save as 32-bit BMP", [&] { image.SaveToFile(bmp); });
}

} // namespace

int RunBigPicture(const QString& dir)
{
    std::printf("\nBig picture, 16384 x 16384 (1 GiB of pixels):\n");
    const QString bmp = dir + QStringLiteral("/big.bmp");
    const QString png = dir + QStringLiteral("/big.png");
    if (!WriteFilesInChild(bmp, png)) {
        std::printf("  could not write the big picture files\n");
        return 1;
    }
    TBitmap32 image;
    TBitmap32 frame;
    try {
        Step("open the BMP", [&] { image.LoadFromFile(bmp); });
        frame.SetSize(image.Width() + 4, image.Height() + 4);
        frame.Clear();
        Step("open the PNG over it", [&] { image.LoadFromFile(png); });
        RunTools(image, frame, bmp);
    } catch (const std::exception& e) {
        std::printf("  FAILED: %s\n", e.what());
        return 1;
    }
    const double peak = double(PeakResidentBytes()) / double(image.PixelCount() * 4);
    std::printf("\n| %-34s | %6.1f x | %6.2f x | %-5s |\n", "big picture peak / picture size",
                kPeakBudget, peak, peak <= kPeakBudget ? "yes" : "NO");
    return peak <= kPeakBudget ? 0 : 1;
}
