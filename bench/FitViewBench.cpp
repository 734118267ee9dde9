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
    PaintRecorder paints(image);
    std::vector<double> full, frameOnly, afterRows;
    for (int i = 0; i < kRepetitions; ++i) {
        full.push_back(SecondsOf(repaint));
        frameOnly.push_back(SecondsOf([&] { frame.repaint(); }));
    }
    const qint64 pixels = paints.Pixels() / kRepetitions;
    // A tool's batch of 1024 rows changed: those are read again.
    for (int i = 0; i < kRepetitions; ++i) {
        const int first = (i * 1024) % kSide;
        image.RowsChanged(first, first + 1023);
        afterRows.push_back(SecondsOf(repaint));
    }
    // What the first paint after the fit did: make the copies from every row.
    image.RowsChanged(0, kSide - 1);
    const double copiesMs = SecondsOf(repaint) * 1e3;
    const double fullMs = MedianMs(full);
    std::printf("  view %d x %d at %lld/%lld, read from the copy by %d, %lld pixels painted:\n"
                "  full repaint %.2f ms (the frame's strips alone %.2f ms); after 1024 rows "
                "changed %.2f ms; after all rows changed (the copies made) %.1f ms\n",
                image.width(), image.height(), static_cast<long long>(image.Scale().Num()),
                static_cast<long long>(image.Scale().Den()), image.Scale().Block(),
                static_cast<long long>(pixels), fullMs, MedianMs(frameOnly), MedianMs(afterRows),
                copiesMs);
    std::printf("\n| %-34s | %5.1f ms | %5.2f ms | %-5s |\n", "full repaint at Einpassen",
                kBudgetMs, fullMs, fullMs <= kBudgetMs ? "yes" : "NO");
    form.close();
    return fullMs <= kBudgetMs ? 0 : 1;
}
