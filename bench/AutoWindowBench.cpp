#include "Pictures.h"
#include "PixelBench.h"
#include "Timing.h"
#include "tests/app/WindowDriver.h"
#include "tools/ToolStep.h"
#include "widgets/ColorSwatch.h"

#include <QApplication>
#include <QSpinBox>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// A comic page of A4 at 500 dpi, as the batch comparison makes them.
constexpr int kWidth = 4125;
constexpr int kHeight = 6262;
constexpr int kRepetitions = 5;
constexpr double kBudget = 1.2;

// The step alone, as farbkorn-batch runs it, on a fresh copy each time.
double StepAlone(const TBitmap32& page, const ToolStep& step)
{
    TBitmap32 work;
    return MedianSeconds(
        kRepetitions, [&] { work.Assign(page); }, [&] { RunStep(step, work); });
}

// "AUTO A" pressed in the window; undone between the repetitions, untimed,
// so each run starts from the page as opened.
double AutoInWindow(TMainForm& form)
{
    QAbstractButton& autoA = Button(form, "AutoBtnA");
    bool ran = false;
    return MedianSeconds(
        kRepetitions,
        [&] {
            if (ran)
                Press(form, "btn_undo");
            QApplication::processEvents();
        },
        [&] {
            autoA.click();
            ran = true;
        });
}

void ZoomTo(TMainForm& form, int percent)
{
    Item(form, "ZoomActualSize").trigger();
    if (percent == 0)
        Item(form, "ZoomFit").trigger();
    for (int i = 0; i < 3 && percent > 100; ++i)
        Item(form, "ZoomIn").trigger();
    QApplication::processEvents();
}

} // namespace

void RunAutoWindowBench(Report& report, const QString& dir)
{
    const TBitmap32 page = MakeFlatMatrix(kWidth, kHeight, 260);
    const AutoAntiLineStep step{AutoAntiLineMode::A, kLineColor};
    const double alone = StepAlone(page, step);
    std::printf("\nAUTO A on a %d x %d page, alone (RunStep): %.1f ms\n", kWidth, kHeight,
                alone * 1e3);

    const QString path = dir + QStringLiteral("/auto-page.bmp");
    page.SaveToFile(path);
    TMainForm form;
    form.resize(1600, 1000);
    form.show();
    QApplication::processEvents();
    if (!Open(form, path) || Image(form).Width() != kWidth) {
        std::printf("AUTO A in the window: the page did not open; no figures\n");
        return;
    }
    Press(form, "BtnToolAL");
    Button(form, "ProgressPanel").setChecked(true);
    Control<QSpinBox>(form, "ActRate").setValue(10);
    Swatch(form, "ColorAntiLine").setColor(clBlack);
    for (int percent : {0, 100, 400}) {
        ZoomTo(form, percent);
        const double window = AutoInWindow(form);
        const std::string zoom = percent == 0 ? "Einpassen" : std::to_string(percent) + " %";
        std::printf("AUTO A in the window at %s: %.1f ms, %.2f x alone\n", zoom.c_str(),
                    window * 1e3, window / alone);
        report.AddRatio("AUTO A in window, " + zoom + " / alone", window / alone, kBudget);
    }
    ModalDriver discard({AnswerWith(QStringLiteral("Verwerfen"))});
    form.close();
    QApplication::processEvents();
}
