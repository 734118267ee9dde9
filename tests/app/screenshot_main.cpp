// Renders the window with a picture loaded on the Anti Line page, after
// "AUTO A", into a PNG (docs/screenshot.png):
// farbkorn-screenshot <picture> <output.png>.
#include "WindowDriver.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc < 3)
        return 2;
    TMainForm form;
    form.resize(1280, 800);
    form.show();
    Open(form, QString::fromLocal8Bit(argv[1]));
    Press(form, "BtnToolAL");
    Press(form, "AutoBtnA");
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents();
    return form.grab().save(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
}
