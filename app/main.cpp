#include "MainForm.h"
#include "PictureDocument.h"
#include "core/FileNames.h"
#include "core/GermanTranslations.h"
#include "resources/AppIcon.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QScreen>
#include <QTimer>
#include <csignal>
#include <cstdio>

namespace {

// For --check: after the picture named on the command line was opened (or
// not), what the window holds. 0 when it shows that picture, else 1.
int ReportOpened(TMainForm& form, const QString& path)
{
    PictureDocument& document = form.Document();
    if (!document.Loaded() || document.Path() != path) {
        std::fputs(
            QStringLiteral("Nicht geöffnet: %1\n").arg(ShownFileName(path)).toUtf8().constData(),
            stderr);
        return 1;
    }
    const QString report = QStringLiteral("Geöffnet: %1, %2 × %3 Pixel\n")
                               .arg(ShownFileName(QFileInfo(path).fileName()))
                               .arg(document.Bitmap().Width())
                               .arg(document.Bitmap().Height());
    std::fputs(report.toUtf8().constData(), stdout);
    return 0;
}

} // namespace

// The system's hand pointer is Qt::PointingHandCursor, set on each control
// that shows it, so no cursor of our own is installed.
int main(int argc, char* argv[])
{
    // A save beyond the file size limit fails with EFBIG and says so; the signal would
    // end the program without a word.
    std::signal(SIGXFSZ, SIG_IGN);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Farbkorn Studio"));
    QApplication::setApplicationVersion(QStringLiteral("1.1.0.0"));
    // The menu entry's name: a Wayland desktop finds the icon through it.
    QApplication::setDesktopFileName(QStringLiteral("farbkorn-studio"));
    QApplication::setWindowIcon(AppIcon()); // the dialogs' too
    InstallGermanTranslations(app);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Farbmatrizen vorbereiten: Farben auflisten und markieren, ersetzen und "
                       "tauschen, Linien entfernen, Lücken schließen."));
    parser.addHelpOption();
    parser.addVersionOption();
    // Lets an installation be tried without a screen (QT_QPA_PLATFORM=offscreen).
    const QCommandLineOption check(
        QStringLiteral("check"),
        QStringLiteral("Öffnet die Datei wie beim Start, gibt ihren Namen und ihre Größe aus und "
                       "beendet sich, ohne Einstellungen zu speichern. Rückgabewert 1, wenn sie "
                       "sich nicht öffnen ließ."));
    parser.addOption(check);
    parser.addPositionalArgument(QStringLiteral("datei"),
                                 QStringLiteral("Ein Bild, das beim Start geöffnet wird."),
                                 QStringLiteral("[datei]"));
    // The arguments as the system's bytes: a file name that is no UTF-8 must reach the
    // very file named (QCoreApplication::arguments() would change its bytes).
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments += FileNameFromLocal(QByteArray(argv[i]));
    parser.process(arguments);
    const QStringList files = parser.positionalArguments();
    const bool checking = parser.isSet(check);
    if (checking && files.isEmpty()) {
        std::fputs("--check braucht eine Datei.\n", stderr);
        return 2;
    }

    TMainForm form;
    // Without a window manager a maximise request is never granted: start
    // with the whole screen's size so the window is usable either way.
    form.setGeometry(form.screen()->availableGeometry());
    form.showMaximized();
    // Once the window is shown, so after the settings are loaded.
    if (!files.isEmpty()) {
        const QString path = files.constFirst();
        QTimer::singleShot(0, &form, [&form, path, checking] {
            form.OpenPicture(path);
            if (checking)
                QCoreApplication::exit(ReportOpened(form, path));
        });
    }
    return app.exec();
}
