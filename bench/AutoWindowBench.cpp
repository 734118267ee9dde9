#include "Pictures.h"
#include "PixelBench.h"
#include "Timing.h"
#include "app/PassVariant.h"
#include "app/PictureEdit.h"
#include "tests/app/WindowDriver.h"
#include "tools/ToolStep.h"
#include "widgets/BitmapView.h"
#include "widgets/ColorSwatch.h"

#include <QApplication>
#include <QSpinBox>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// A comic page of A4 at 500 dpi, as the batch comparison makes them.
constexpr int kWidth = 4125;
constexpr int kHeight = 6262;
constexpr int kRepetitions = 15;
constexpr double kBudget = 1.2;
constexpr TColor32 kWhite = 0xFFFFFFFFu;
constexpr TColor32 kFill = 0xFF3366CCu;

void ZoomTo(TMainForm& form, int percent)
{
    Item(form, "ZoomActualSize").trigger();
    if (percent == 0)
        Item(form, "ZoomFit").trigger();
    for (int i = 0; i < 3 && percent > 100; ++i)
        Item(form, "ZoomIn").trigger();
    QApplication::processEvents();
}

// The action in the window against the step alone, as farbkorn-batch runs it
// on a fresh copy of the page, timed one after the other in each repetition
// so that both see the same load of the machine. The window's picture is
// undone between the repetitions, untimed, so each run starts from the page
// as opened.
struct WindowAndAlone
{
    double window;
    double alone;
    double windowCpu; // the process's processor time, all threads
    double aloneCpu;
};

double ProcessCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

WindowAndAlone InWindowAndAlone(TMainForm& form, const std::function<void()>& action,
                                const TBitmap32& page, const ToolStep& step)
{
    TBitmap32 work;
    std::vector<double> window, alone, windowCpu, aloneCpu;
    for (int k = 0; k < kRepetitions; ++k) {
        work.Assign(page);
        double cpu = ProcessCpuSeconds();
        alone.push_back(SecondsOf([&] { RunStep(step, work); }));
        aloneCpu.push_back(ProcessCpuSeconds() - cpu);
        if (k > 0)
            Press(form, "btn_undo");
        QApplication::processEvents();
        cpu = ProcessCpuSeconds();
        window.push_back(SecondsOf(action));
        windowCpu.push_back(ProcessCpuSeconds() - cpu);
    }
    const auto median = [](std::vector<double>& v) {
        std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    return {median(window), median(alone), median(windowCpu), median(aloneCpu)};
}

void Print(const std::string& name, WindowAndAlone t)
{
    std::printf("%s: %.1f ms in the window, %.1f ms alone, %.2f x (processor time %.1f ms and "
                "%.1f ms)\n",
                name.c_str(), t.window * 1e3, t.alone * 1e3, t.window / t.alone, t.windowCpu * 1e3,
                t.aloneCpu * 1e3);
}

void PrintAndAdd(Report& report, const std::string& name, WindowAndAlone t)
{
    Print(name, t);
    report.AddRatio(name + " / alone", t.window / t.alone, kBudget);
}

// The page's line art: its lines on white, the left half one white area
// bounded by a line down the middle, which a click at (0, 0) fills.
TBitmap32 HalfOpenLineArt(const TBitmap32& page)
{
    TBitmap32 art(page.Width(), page.Height());
    const int middle = page.Width() / 2;
    for (int y = 0; y < page.Height(); ++y) {
        const TColor32* from = page.ScanLine(y);
        TColor32* to = art.ScanLine(y);
        for (int x = 0; x < page.Width(); ++x)
            to[x] = x < middle                             ? kWhite
                    : x == middle || from[x] == kLineColor ? kLineColor
                                                           : kWhite;
    }
    return art;
}

bool OpenInWindow(TMainForm& form, const TBitmap32& page, const QString& path)
{
    page.SaveToFile(path);
    form.resize(1600, 1000);
    form.show();
    QApplication::processEvents();
    if (Open(form, path) && Image(form).Width() == page.Width())
        return true;
    std::printf("the page did not open in the window; no figures\n");
    return false;
}

void CloseWindow(TMainForm& form)
{
    ModalDriver discard({AnswerWith(QStringLiteral("Verwerfen"))});
    form.close();
    QApplication::processEvents();
}

// The click fill of half the page at "Einpassen", 100 % and 400 %, and "Alle
// Flächen färben" of the whole page at "Einpassen", each against the same step
// alone.
void RunFillWindowBench(Report& report, const TBitmap32& page, const QString& dir)
{
    const TBitmap32 art = HalfOpenLineArt(page);
    const AreaFillStep step{0, 0, kFill, kLineColor, 0};
    std::printf("\nclick fill of the left half of a %d x %d page, all its areas\n", kWidth,
                kHeight);
    TMainForm form;
    if (!OpenInWindow(form, art, dir + QStringLiteral("/fill-page.bmp")))
        return;
    Press(form, "BtnToolFill");
    Button(form, "ProgressPanel").setChecked(true);
    Swatch(form, "ColorFill").setColor(PixelToWinColor(kFill));
    Swatch(form, "ColorFillLine").setColor(clBlack);
    Control<QSpinBox>(form, "FillGap").setValue(0);
    Control<QSpinBox>(form, "FillMinArea").setValue(0);
    BitmapView& image = View(form, "image");
    for (int percent : {0, 100, 400}) {
        ZoomTo(form, percent);
        const std::string zoom = percent == 0 ? "Einpassen" : std::to_string(percent) + " %";
        PrintAndAdd(report, "click fill in window, " + zoom,
                    InWindowAndAlone(
                        form, [&] { ClickPicture(image, 0, 0); }, art, step));
        Press(form, "btn_undo"); // the page as opened again
    }
    ZoomTo(form, 0);
    QAbstractButton& all = Button(form, "BtnFillAll");
    PrintAndAdd(report, "all areas in window, Einpassen",
                InWindowAndAlone(
                    form, [&] { all.click(); }, art, FlatFillStep{kLineColor, 0, 0}));
    CloseWindow(form);
}

// The row passes and two arrow passes, each one user action as its page runs
// it, at "Einpassen", 100 % and 400 %, each against the same step alone.
void RunOtherPassesBench(Report& report, const TBitmap32& page, const QString& dir)
{
    std::printf("\nother passes on the %d x %d page\n", kWidth, kHeight);
    TMainForm form;
    if (!OpenInWindow(form, page, dir + QStringLiteral("/other-page.bmp")))
        return;
    Button(form, "ProgressPanel").setChecked(true);
    Control<QSpinBox>(form, "ActRate").setValue(10);
    struct Pass
    {
        const char* name;
        ToolStep step;
        const PassVariant& variant;
    };
    const auto second = std::make_shared<const TBitmap32>(MakeFlatMatrix(kWidth, kHeight, 97));
    const Pass passes[] = {
        {"replace", ReplaceColorStep{kLineColor, 0xFFFF8000u}, PassVariants::ColorReplace},
        {"swap", SwapColorsStep{kLineColor, kWhite}, PassVariants::ColorReplace},
        {"multiply", MultiplyStep{second}, PassVariants::Multiply},
        {"black and white", BlackWhiteStep{128}, PassVariants::BlackWhite},
        {"anti escape", AntiEscapeStep{kLineColor, 0xFF00FF00u}, PassVariants::AntiEscape},
        {"arrow to the right", AntiLinePassStep{AntiLineDirection::Right, kLineColor},
         PassVariants::AntiLine},
        {"arrow up", AntiLinePassStep{AntiLineDirection::Up, kLineColor}, PassVariants::AntiLine},
    };
    for (int percent : {0, 100, 400}) {
        ZoomTo(form, percent);
        const std::string zoom = percent == 0 ? "Einpassen" : std::to_string(percent) + " %";
        for (const Pass& pass : passes) {
            const auto action = [&] {
                RunAction(&form, [&] {
                    PictureEdit edit(form.Document(), form.Runner(), QString::fromLatin1(pass.name),
                                     WritesOf(pass.step));
                    edit.Run(pass.step, pass.variant);
                });
            };
            PrintAndAdd(report, std::string(pass.name) + " in window, " + zoom,
                        InWindowAndAlone(form, action, page, pass.step));
            Press(form, "btn_undo");
        }
    }
    CloseWindow(form);
}

// The plain repaint of the image view, nothing stale: what the window adds to
// every pass at that zoom beyond the pass itself.
void PrintImageRepaints(TMainForm& form)
{
    constexpr int kRepaints = 50;
    BitmapView& image = View(form, "image");
    for (int percent : {0, 100, 400}) {
        ZoomTo(form, percent);
        image.repaint(); // the reduced copies made, untimed
        std::vector<double> seconds;
        for (int i = 0; i < kRepaints; ++i)
            seconds.push_back(SecondsOf([&] { image.repaint(); }));
        std::sort(seconds.begin(), seconds.end());
        const QSize shown = image.visibleRegion().boundingRect().size();
        std::printf("image view repaint at %s: %.2f ms (median of %d, %d x %d shown)\n",
                    percent == 0 ? "Einpassen" : (std::to_string(percent) + " %").c_str(),
                    seconds[seconds.size() / 2] * 1e3, kRepaints, shown.width(), shown.height());
    }
}

} // namespace

void RunAutoWindowBench(Report& report, const QString& dir)
{
    const TBitmap32 page = MakeFlatMatrix(kWidth, kHeight, 260);
    const AutoAntiLineStep step{AutoAntiLineMode::A, kLineColor};
    std::printf("\nAUTO A on a %d x %d page\n", kWidth, kHeight);
    TMainForm form;
    if (!OpenInWindow(form, page, dir + QStringLiteral("/auto-page.bmp")))
        return;
    Press(form, "BtnToolAL");
    Button(form, "ProgressPanel").setChecked(true);
    Control<QSpinBox>(form, "ActRate").setValue(10);
    Swatch(form, "ColorAntiLine").setColor(clBlack);
    QAbstractButton& autoA = Button(form, "AutoBtnA");
    PrintImageRepaints(form);
    for (int percent : {0, 100, 400}) {
        ZoomTo(form, percent);
        const std::string zoom = percent == 0 ? "Einpassen" : std::to_string(percent) + " %";
        PrintAndAdd(report, "AUTO A in window, " + zoom,
                    InWindowAndAlone(
                        form, [&] { autoA.click(); }, page, step));
    }
    CloseWindow(form);
    RunFillWindowBench(report, page, dir);
    RunOtherPassesBench(report, page, dir);
}
