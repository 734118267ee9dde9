#include "MainForm.h"
#include "core/GermanTranslations.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QScreen>
#include <QTimer>

// The system's hand pointer is Qt::PointingHandCursor, set on each control
// that shows it, so no cursor of our own is installed.
int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Farbkorn Studio"));
    QApplication::setApplicationVersion(QStringLiteral("1.1.0.0"));
    InstallGermanTranslations(app);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Farbmatrizen vorbereiten: Farben auflisten und markieren, ersetzen und "
                       "tauschen, Linien entfernen, Lücken schließen."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("datei"),
                                 QStringLiteral("Ein Bild, das beim Start geöffnet wird."),
                                 QStringLiteral("[datei]"));
    parser.process(app);

    TMainForm form;
    // Without a window manager a maximise request is never granted: start
    // with the whole screen's size so the window is usable either way.
    form.setGeometry(form.screen()->availableGeometry());
    form.showMaximized();
    // Once the window is shown, so after the settings are loaded.
    if (!parser.positionalArguments().isEmpty()) {
        const QString path = parser.positionalArguments().constFirst();
        QTimer::singleShot(0, &form, [&form, path] { form.OpenPicture(path); });
    }
    return app.exec();
}
