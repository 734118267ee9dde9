#include "Pictures.h"
#include "PixelBench.h"
#include "Timing.h"
#include "app/PictureDocument.h"
#include "tests/app/WindowDriver.h"
#include "widgets/BitmapView.h"

#include <QAction>
#include <QApplication>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kSide = 16384;
constexpr int kRepetitions = 15;
constexpr double kBudgetMs = 30.0;

double MedianMs(std::vector<double> seconds)
{
    std::sort(seconds.begin(), seconds.end());
    return seconds[seconds.size() / 2] * 1e3;
}

} // namespace

// The picture goes straight into the document: reading the file is timed elsewhere.
int RunFitView()
{
    std::printf("\nEinpassen, 16384 x 16384 in the window (offscreen):\n");
    TMainForm form;
    form.resize(1600, 1000);
    form.show();
    QApplication::processEvents();
    form.Document().Replace(MakeFlatMatrix(kSide, kSide, 293), QStringLiteral("big.bmp"));
    QApplication::processEvents();
    Item(form, "ZoomFit").trigger();
    QApplication::processEvents(); // the scroll bars go
    BitmapView& frame = View(form, "border");
    BitmapView& image = View(form, "image");
    // Both views, each painted at once: the frame's strips, then the picture.
    const auto repaint = [&] {
        frame.repaint();
        image.repaint();
    };
    // The first paint makes the reduced copies from the whole picture.
    const double firstMs = SecondsOf(repaint) * 1e3;
    PaintRecorder paints(image);
    std::vector<double> full, afterRows;
    for (int i = 0; i < kRepetitions; ++i)
        full.push_back(SecondsOf(repaint));
    const qint64 pixels = paints.Pixels();
    // A tool's batch of 1024 rows changed: those are read again.
    for (int i = 0; i < kRepetitions; ++i) {
        const int first = (i * 1024) % kSide;
        image.RowsChanged(first, first + 1023);
        afterRows.push_back(SecondsOf(repaint));
    }
    const double fullMs = MedianMs(full);
    std::printf("  view %d x %d at %lld/%lld (copies by %d): first paint %.1f ms (the reduced "
                "copies made), full repaint %.2f ms, after 1024 rows changed %.2f ms\n",
                image.width(), image.height(), static_cast<long long>(image.Scale().Num()),
                static_cast<long long>(image.Scale().Den()), image.Scale().Block(), firstMs, fullMs,
                MedianMs(afterRows));
    std::printf("\n| %-34s | %5.1f ms | %5.2f ms | %-5s |\n", "full repaint at Einpassen",
                kBudgetMs, fullMs, fullMs <= kBudgetMs ? "yes" : "NO");
    form.close();
    return fullMs <= kBudgetMs ? 0 : 1;
}
