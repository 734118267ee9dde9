#include "PixelBench.h"
#include "Timing.h"
#include "app/MainForm.h"
#include "widgets/BitmapView.h"
#include "widgets/ColorSwatch.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QPaintEvent>
#include <QSpinBox>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRepetitions = 7;

// Answers the window's open dialog with path, as a user would type it in.
void OpenThroughDialog(TMainForm& form, const QString& path)
{
    QTimer driver;
    driver.setInterval(5);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        driver.stop();
        dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(path);
        QMetaObject::invokeMethod(dialog, "accept");
    });
    driver.start();
    form.findChild<QAbstractButton*>(QStringLiteral("btn_open"))->click();
}

// Counts the paint events of a view and the pixels they cover.
class PaintCounter : public QObject
{
public:
    long long events = 0;
    long long pixels = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++events;
            for (const QRect& r : static_cast<QPaintEvent*>(event)->region())
                pixels += qint64(r.width()) * r.height();
        }
        return false;
    }
};

struct WindowDriver
{
    TMainForm& form;
    bool blackIsSource = true;

    template <typename T>
    T* Find(const char* name)
    {
        return form.findChild<T*>(QString::fromLatin1(name));
    }

    // Replaces black by red, or red back by black, so every pass writes the same pixels.
    double TimedReplace(bool progress)
    {
        Find<QAbstractButton>("ProgressPanel")->setChecked(progress);
        Find<ColorSwatch>("ColorChangerSource")->setColor(blackIsSource ? clBlack : clRed);
        Find<ColorSwatch>("ColorChangerDest")->setColor(blackIsSource ? clRed : clBlack);
        blackIsSource = !blackIsSource;
        QApplication::processEvents();
        return SecondsOf([&] { Find<QAbstractButton>("BtnColorReplace")->click(); });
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
    OpenThroughDialog(form, path);
    WindowDriver driver{form};
    auto* view = driver.Find<BitmapView>("image");
    if (!view || view->Bitmap().Width() != flat.Width()) {
        std::printf("window: the picture did not open; no window figures\n");
        return;
    }
    driver.Find<QAbstractButton>("BtnToolCC")->click();
    driver.Find<QSpinBox>("ActRate")->setValue(10);
    PaintCounter paints;
    view->installEventFilter(&paints);
    std::vector<double> ticked, unticked;
    long long tickedEvents = 0, tickedPixels = 0;
    for (int i = 0; i < kRepetitions; ++i) {
        const long long e0 = paints.events, p0 = paints.pixels;
        ticked.push_back(driver.TimedReplace(true));
        tickedEvents += paints.events - e0;
        tickedPixels += paints.pixels - p0;
        unticked.push_back(driver.TimedReplace(false));
    }
    const double on = Median(ticked), off = Median(unticked);
    std::printf("window replace 4096 x 4096, ActRate 10: ticked %.1f ms, unticked %.1f ms, "
                "ratio %.2f\n",
                on * 1e3, off * 1e3, on / off);
    std::printf("  per ticked pass: %lld paints of the view, %lld pixels each on average "
                "(view %d x %d, window %d x %d)\n",
                tickedEvents / kRepetitions, tickedEvents ? tickedPixels / tickedEvents : 0,
                view->width(), view->height(), form.width(), form.height());
    report.AddRatio("window replace, ticked / unticked", on / off, 2.0);
    form.close();
    QApplication::processEvents();
}
