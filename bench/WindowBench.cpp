#include "PixelBench.h"
#include "Timing.h"
#include "tests/app/WindowDriver.h"
#include "widgets/BitmapView.h"
#include "widgets/ColorSwatch.h"

#include <QApplication>
#include <QSpinBox>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRepetitions = 7;

// Replaces black by red, or red back by black, so every pass writes the same pixels.
struct Replacer
{
    TMainForm& form;
    bool blackIsSource = true;

    double TimedReplace(bool progress)
    {
        Button(form, "ProgressPanel").setChecked(progress);
        Swatch(form, "ColorChangerSource").setColor(blackIsSource ? clBlack : clRed);
        Swatch(form, "ColorChangerDest").setColor(blackIsSource ? clRed : clBlack);
        blackIsSource = !blackIsSource;
        QApplication::processEvents();
        QAbstractButton& replace = Button(form, "BtnColorReplace");
        return SecondsOf([&] { replace.click(); });
    }
};

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

void RunWindowBench(Report& report, const TBitmap32& flat, const QString& dir)
{
    const QString path = dir + QStringLiteral("/window.bmp");
    flat.SaveToFile(path);
    TMainForm form;
    form.showMaximized();
    QApplication::processEvents();
    if (!Open(form, path) || Image(form).Width() != flat.Width()) {
        std::printf("window: the picture did not open; no window figures\n");
        return;
    }
    BitmapView& view = View(form, "image");
    Press(form, "BtnToolCC");
    Control<QSpinBox>(form, "ActRate").setValue(10);
    PaintRecorder paints(view);
    Replacer replacer{form};
    std::vector<double> ticked, unticked;
    long long tickedEvents = 0, tickedPixels = 0;
    for (int i = 0; i < kRepetitions; ++i) {
        paints.painted.clear();
        ticked.push_back(replacer.TimedReplace(true));
        tickedEvents += paints.painted.size();
        tickedPixels += paints.Pixels();
        unticked.push_back(replacer.TimedReplace(false));
    }
    const double on = Median(ticked), off = Median(unticked);
    std::printf("window replace 4096 x 4096, ActRate 10: ticked %.1f ms, unticked %.1f ms, "
                "ratio %.2f\n",
                on * 1e3, off * 1e3, on / off);
    std::printf("  per ticked pass: %lld paints of the view, %lld pixels each on average "
                "(view %d x %d, window %d x %d)\n",
                tickedEvents / kRepetitions, tickedEvents ? tickedPixels / tickedEvents : 0,
                view.width(), view.height(), form.width(), form.height());
    report.AddRatio("window replace, ticked / unticked", on / off, 2.0);
    // The replaced picture is a changed one: its question is answered.
    ModalDriver discard({AnswerWith(QStringLiteral("Verwerfen"))});
    form.close();
    QApplication::processEvents();
}
