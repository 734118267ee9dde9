#include "MainForm.h"

#include <QApplication>

// The system's hand pointer is Qt::PointingHandCursor, set on each control
// that shows it, so no cursor of our own is installed.
int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Farbkorn Studio"));
    TMainForm form;
    form.showMaximized();
    return app.exec();
}
