#include "Pictures.h"
#include "PixelBench.h"
#include "Timing.h"
#include "analyzer/ColorCensus.h"
#include "analyzer/ColorMarker.h"
#include "app/PictureHistory.h"
#include "tools/AntiEscape.h"
#include "tools/AntiLine.h"
#include "tools/AntiLineAuto.h"
#include "tools/BlackWhite.h"
#include "tools/ColorChanger.h"
#include "tools/Multiply.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <stdexcept>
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

std::uint64_t Checksum(const TBitmap32& image)
{
    std::uint64_t sum = 1469598103934665603u;
    const TColor32* p = image.Bits();
    for (std::size_t i = 0; i < image.PixelCount(); ++i)
        sum = (sum ^ p[i]) * 1099511628211u;
    return sum;
}

// Black and white recorded as the window records it, batch by batch, then
// undone and redone: the history's memory joins the peak. Returns the
// history's budget, which it may hold on top of the tools' own peak.
std::uint64_t RunRecordedBlackWhite(TBitmap32& image)
{
    const std::uint64_t before = Checksum(image);
    PictureHistory history;
    Step("black and white, recorded", [&] {
        history.BeginByRows(image);
        for (int y = 0; y < image.Height(); y += 10) {
            const int end = std::min(image.Height(), y + 10);
            history.BeforeRows(image, end);
            BlackWhiteRows(image, 128, y, end);
            history.AfterRows(image, end);
        }
        history.End(image, "black and white");
    });
    const std::uint64_t after = Checksum(image);
    Step("  its step packed", [&] { history.WaitForPacking(); });
    std::printf("  history: %.1f MiB, budget %.2f GiB\n", double(history.Bytes()) / (1 << 20),
                double(history.Budget()) / kGiB);
    Step("undo", [&] { history.Undo(image); });
    if (Checksum(image) != before)
        throw std::runtime_error("undo did not bring the picture back");
    Step("redo", [&] { history.Redo(image); });
    if (Checksum(image) != after)
        throw std::runtime_error("redo did not bring the result back");
    return history.Budget();
}

// The window keeps the working image and the frame bitmap around it (two pixels wider
// on each side).
// Returns the undo history's budget.
std::uint64_t RunTools(TBitmap32& image, TBitmap32& frame, const QString& bmp)
{
    const TColor32 area = AreaColor(image);
    Step("anti escape", [&] { AntiEscape(image, kLineColor, 0xFF00FF00u); });
    Step("replace", [&] { ReplaceColor(image, area, 0xFFFF0000u); });
    Step("swap", [&] { SwapColors(image, area, 0xFFFF0000u); });
    Step("one anti-line pass", [&] { AntiLineStep(image, kLineColor, AntiLineDirection::Down); });
    Step("AUTO A", [&] { AutoAntiLine(image, kLineColor, AutoAntiLineMode::A); });
    Step("census", [&] {
        ColorCensus census;
        census.AddRows(image, 0, image.Height());
    });
    // The view draws the marked pixels; the pass puts only the ticks.
    Step("marking (its ticks)", [&] {
        ColorMarker marker(image, frame, PixelToWinColor(area), 0);
        marker.Begin();
        marker.MarkRows(0, marker.RowCount());
    });
    Step("multiply with the BMP file", [&] {
        TBitmap32 second;
        second.LoadFromFile(bmp);
        MultiplyImages(image, second);
    });
    const std::uint64_t historyBudget = RunRecordedBlackWhite(image);
    Step("save as 32-bit BMP", [&] { image.SaveToFile(bmp); });
    return historyBudget;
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
    std::uint64_t historyBudget = 0;
    try {
        Step("open the BMP", [&] { image.LoadFromFile(bmp); });
        frame.SetSize(image.Width() + 4, image.Height() + 4);
        frame.Clear();
        Step("open the PNG over it", [&] { image.LoadFromFile(png); });
        historyBudget = RunTools(image, frame, bmp);
    } catch (const std::exception& e) {
        std::printf("  FAILED: %s\n", e.what());
        return 1;
    }
    const double pictureBytes = double(image.PixelCount() * 4);
    const double peak = double(PeakResidentBytes()) / pictureBytes;
    const double budget = kPeakBudget + double(historyBudget) / pictureBytes;
    std::printf("\n| %-34s | %6.1f x | %6.2f x | %-5s |\n", "big picture peak / picture size",
                budget, peak, peak <= budget ? "yes" : "NO");
    std::printf("(%.1f x for the tools, the rest the undo history's budget)\n", kPeakBudget);
    return peak <= budget ? 0 : 1;
}
