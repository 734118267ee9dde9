/*
 * Measures in the real main window what the progress display costs a colour replace. The matrix is
 * saved as a file and opened as a user would open it; then ticked and unticked passes alternate at
 * three zooms, and the ratio of their medians becomes a row of the report. One Replacer lives
 * through all zooms, because its flag has to match the colour the lines have at that moment.
 */
#include "PixelBench.h"
#include "Timing.h"
#include "tests/app/WindowDriver.h"
#include "widgets/BitmapView.h"
#include "widgets/ColorSwatch.h"

#include <QApplication>
#include <QSpinBox>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kRepetitions = 7;

// Replaces black by red, or red back by black, so every pass writes the same pixels.
struct Replacer
{
    TMainForm& form;
    bool blackIsSource = true;

    // The tick and both colours are set and their events handled before the clock starts, so the
    // click alone is timed. The flag flips on each call: the first goes from black to red, the
    // second back.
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

// Takes a copy, so the caller's vector keeps its order; it must not be empty.
double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// From 100 % by the window's own zoom actions (the keys press them).
void ZoomTo(TMainForm& form, int percent)
{
    // percent merely picks the direction from here: below 100 gives four steps out, above 100
    // three steps in, and 100 none. The levels reached depend on the window's own zoom steps.
    Item(form, "ZoomActualSize").trigger();
    for (int i = 0; i < 4 && percent < 100; ++i)
        Item(form, "ZoomOut").trigger();
    for (int i = 0; i < 3 && percent > 100; ++i)
        Item(form, "ZoomIn").trigger();
    QApplication::processEvents();
}

// Ticked and unticked replace passes at one zoom; the ratio goes into the table.
void MeasureAtZoom(Report& report, TMainForm& form, Replacer& replacer, int percent)
{
    ZoomTo(form, percent);
    BitmapView& view = View(form, "image");
    PaintRecorder paints(view);
    std::vector<double> ticked, unticked;
    long long tickedEvents = 0, tickedPixels = 0;
    for (int i = 0; i < kRepetitions; ++i) {
        // Drops the paints of the unticked pass before. The counts are read ahead of the next
        // unticked pass, so they cover the ticked one alone.
        paints.painted.clear();
        ticked.push_back(replacer.TimedReplace(true));
        tickedEvents += paints.painted.size();
        tickedPixels += paints.Pixels();
        // Undoes the ticked pass. After 7 turns, 14 passes, the flag is back at black for the next
        // zoom.
        unticked.push_back(replacer.TimedReplace(false));
    }
    const double on = Median(ticked), off = Median(unticked);
    std::printf("window replace 4096 x 4096 at %d %%, ActRate 10: ticked %.1f ms, unticked "
                "%.1f ms, ratio %.2f\n",
                percent, on * 1e3, off * 1e3, on / off);
    std::printf("  per ticked pass: %lld paints of the view, %lld pixels each on average "
                "(view %d x %d, window %d x %d)\n",
                tickedEvents / kRepetitions, tickedEvents ? tickedPixels / tickedEvents : 0,
                view.width(), view.height(), form.width(), form.height());
    const std::string name = percent == 100
                                 ? std::string("window replace, ticked / unticked")
                                 : "window at " + std::to_string(percent) + " %, ticked / unticked";
    // A ticked pass may take up to twice as long as an unticked one: 60 ms against 40 ms gives 1.5
    // and holds.
    report.AddRatio(name, on / off, 2.0);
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
    Press(form, "BtnToolCC");
    Control<QSpinBox>(form, "ActRate").setValue(10);
    Replacer replacer{form};
    for (int percent : {100, 25, 400})
        MeasureAtZoom(report, form, replacer, percent);
    // The replaced picture is a changed one: its question is answered.
    ModalDriver discard({AnswerWith(QStringLiteral("Verwerfen"))});
    // The question keeps close() waiting in an event loop of its own, so the driver that answers
    // it has to exist before this call.
    form.close();
    QApplication::processEvents();
}
