#include "GermanTranslations.h"
#include "MainForm.h"

#include <QApplication>
#include <QScreen>

// The system's hand pointer is Qt::PointingHandCursor, set on each control
// that shows it, so no cursor of our own is installed.
int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Farbkorn Studio"));
    InstallGermanTranslations(app);
    TMainForm form;
    // Without a window manager a maximise request is never granted: start
    // with the whole screen's size so the window is usable either way.
    form.setGeometry(form.screen()->availableGeometry());
    form.showMaximized();
    return app.exec();
}
