// Renders the window with a picture into a PNG for the README:
//   farbkorn-screenshot <picture> <output.png>
//       the Anti Line page after "AUTO A" (docs/screenshot.png);
//   farbkorn-screenshot --fit [--mark X,Y] <picture> <output.png>
//       the Color Analyzer page at "Einpassen" (docs/screenshot-fit.png); with
//       --mark the colour of pixel (X, Y) is marked and F3 ("Nächste
//       Markierung") puts the crosshair on its first pixel.
#include "WindowDriver.h"
#include "analyzer/ColorListModel.h"

#include <QAction>
#include <QApplication>

namespace {

struct Options
{
    bool fit = false;
    QPoint mark{-1, -1};
    QStringList files;
};

Options Parse(QStringList arguments)
{
    Options options;
    arguments.removeFirst();
    while (!arguments.isEmpty()) {
        const QString argument = arguments.takeFirst();
        if (argument == u"--fit") {
            options.fit = true;
        } else if (argument == u"--mark" && !arguments.isEmpty()) {
            const QStringList xy = arguments.takeFirst().split(u',');
            if (xy.size() == 2)
                options.mark = QPoint(xy[0].toInt(), xy[1].toInt());
        } else {
            options.files << argument;
        }
    }
    return options;
}

void ShowFitted(TMainForm& form, QPoint mark)
{
    Press(form, "BtnToolCA");
    Item(form, "ZoomFit").trigger();
    if (mark.x() < 0)
        return;
    const TColor colour = PixelToWinColor(Image(form).PixelS(mark.x(), mark.y()));
    Select(form, form.ColorList().RowOfValue(colour));
    Item(form, "Markcolor1").trigger();
    Item(form, "NextMarking").trigger();
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const Options options = Parse(QApplication::arguments());
    if (options.files.size() != 2)
        return 2;
    TMainForm form;
    form.resize(1280, 800);
    form.show();
    Open(form, options.files[0]);
    if (options.fit) {
        ShowFitted(form, options.mark);
    } else {
        Press(form, "BtnToolAL");
        Press(form, "AutoBtnA");
    }
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents();
    return form.grab().save(options.files[1]) ? 0 : 1;
}
