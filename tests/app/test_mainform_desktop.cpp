// The window as a desktop program: a picture from the command line or a
// drop, the desktop's keys, German help and version, the icon.
#include "TestPictures.h"
#include "WindowDriver.h"
#include "app/PictureDocument.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QMimeData>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <algorithm>

namespace {

// Drags the files over the window and drops them; whether the window took them.
bool Drop(TMainForm& form, const QList<QUrl>& urls)
{
    QMimeData data;
    data.setUrls(urls);
    const QPoint at(20, 20);
    // sendEvent delivers the event before it returns, so enter then holds the window's answer.
    // Both events point to the data object on this stack, so whatever the window needs later it
    // must copy while it handles the drop.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &drop);
    return drop.isAccepted();
}

// What one run of the program left behind. The status is the program's own exit code only after a
// normal end; -1 also stands for a crash or a failed start.
struct Run
{
    QString out, err;
    int status = -1; // -1: did not end
};

// Runs the built program as a process of its own and collects both output streams as UTF-8. It
// blocks for up to 20 seconds; a program still running then is killed, and what it printed so far
// comes back with status -1. One that cannot be started gives empty texts and -1.
Run RunProgramWithStatus(const QStringList& arguments)
{
    QProcess program;
    program.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    program.start(QStringLiteral(FARBKORN_STUDIO_BIN), arguments);
    const bool ended = program.waitForFinished(20000);
    if (!ended)
        program.kill();
    // exitCode() means something only after a normal end, so a crash must be sorted out first: an
    // exit with 2 gives 2, a crash -1.
    return {QString::fromUtf8(program.readAllStandardOutput()),
            QString::fromUtf8(program.readAllStandardError()),
            ended && program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1};
}

// Drops the status and the error text, so it suits only runs whose expected output itself proves
// success.
QString RunProgram(const QStringList& arguments)
{
    return RunProgramWithStatus(arguments).out;
}

} // namespace

class TestMainFormDesktop : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // A square in one opaque colour. The tests tell pictures apart by width alone, so the pictures
    // of one test need different sides, such as 5 for first.png and 6 for second.png.
    QString Picture(const QString& name, int side)
    {
        return WritePicture(m_dir.filePath(name), side, side, [](int, int) { return 0xFF336699; });
    }

private slots:
    void helpAndVersionAreGerman()
    {
        QCOMPARE(RunProgram({QStringLiteral("--version")}).trimmed(),
                 QStringLiteral("Farbkorn Studio 1.1.0.0"));
        const QString help = RunProgram({QStringLiteral("--help")});
        QVERIFY2(help.contains(QStringLiteral("Ein Bild, das beim Start geöffnet wird.")),
                 qPrintable(help));
        QVERIFY2(help.contains(QStringLiteral("Zeigt Hilfe zu den Kommandozeilenoptionen an.")),
                 qPrintable(help));
        QVERIFY2(help.contains(QStringLiteral("--check")), qPrintable(help));
    }

    // The installation check: the real program opens the picture named on
    // its command line, says what it shows and ends.
    void checkReportsTheOpenedPicture()
    {
        const QString picture =
            WritePicture(m_dir.filePath("checked.png"), 5, 3, [](int, int) { return 0xFF336699; });
        const Run run = RunProgramWithStatus({QStringLiteral("--check"), picture});
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, QStringLiteral("Geöffnet: checked.png, 5 × 3 Pixel\n"));
        // After the file, as the menu entry's command line puts it.
        QCOMPARE(RunProgramWithStatus({picture, QStringLiteral("--check")}).out, run.out);
        // Without a picture the program ends with 2 and writes to the error stream; endsWith
        // leaves room for other lines before the message.
        const Run without = RunProgramWithStatus({QStringLiteral("--check")});
        QCOMPARE(without.status, 2);
        QVERIFY2(without.err.endsWith(QStringLiteral("--check braucht eine Datei.\n")),
                 qPrintable(without.err));
    }

    // Drawn as an SVG and rendered by the build: a tile with transparent
    // corners, opaque inside, at every size of the icon theme.
    void windowHasTheIconAtEverySize()
    {
        TMainForm form;
        const QIcon icon = form.windowIcon();
        QVERIFY(!icon.isNull());
        QList<QSize> sizes = icon.availableSizes();
        // availableSizes() promises no order, but the list comparison depends on it. The width
        // suffices as key because the expected sizes are square.
        std::sort(sizes.begin(), sizes.end(),
                  [](QSize a, QSize b) { return a.width() < b.width(); });
        QCOMPARE(sizes,
                 QList<QSize>({{16, 16}, {32, 32}, {48, 48}, {64, 64}, {128, 128}, {256, 256}}));
        for (const QSize& size : sizes) {
            const QImage picture = icon.pixmap(size).toImage();
            QCOMPARE(picture.size(), size);
            // At 16 × 16 these two checks read the corner (0, 0), which must be clear, and the
            // middle (8, 8), which must be opaque.
            QCOMPARE(qAlpha(picture.pixel(0, 0)), 0);
            QCOMPARE(qAlpha(picture.pixel(size.width() / 2, size.height() / 2)), 255);
        }
    }

    // What the command line and a drop open goes the way of "Bild öffnen".
    void openPictureOpensAsTheButton()
    {
        TMainForm form;
        form.OpenPicture(Picture("given.png", 4));
        QCOMPARE(Image(form).Width(), 4);
        QCOMPARE(form.Document().Path(), m_dir.filePath("given.png"));
        SeenBox box;
        QVERIFY(
            WithDialogs({Answer(&box)}, [&] { form.OpenPicture(m_dir.filePath("missing.png")); }));
        QCOMPARE(box.text, QStringLiteral("Fehler beim Öffnen der Datei!"));
        QCOMPARE(Image(form).Width(), 4);
    }

    void dropOpensTheFirstFile()
    {
        TMainForm form;
        form.show();
        QVERIFY(!Drop(form, {QUrl(QStringLiteral("https://example.org/x.png"))}));
        QVERIFY(Drop(form, {QUrl::fromLocalFile(Picture("first.png", 5)),
                            QUrl::fromLocalFile(Picture("second.png", 6))}));
        // Waits for the width, since the picture may be opened only after the drop event has
        // returned. A width of 5, not 6, shows that the first of the two files was taken.
        QTRY_COMPARE(Image(form).Width(), 5);
    }

    // While a pass holds the lock nothing is taken.
    void noDropWhileLocked()
    {
        TMainForm form;
        form.show();
        const QString picture = Picture("later.png", 7);
        // Starts as true, so the test also fails if the pass never calls the function and no drop
        // is tried.
        bool taken = true;
        Passes(form).RunPass(PassVariants::BlackWhite, 1,
                             [&](int, int) { taken = Drop(form, {QUrl::fromLocalFile(picture)}); });
        QVERIFY(!taken);
    }

    // Shortcuts reach only the active window, hence the wait after show() and again after each
    // dialog, which took the activation away. A picture is opened before Ctrl+S because saving is
    // off without one.
    void keysOpenSaveAndClose()
    {
        TMainForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QString dialog;
        QVERIFY(WithDialogs({Cancel(&dialog)},
                            [&] { QTest::keyClick(&form, Qt::Key_O, Qt::ControlModifier); }));
        QCOMPARE(dialog, QStringLiteral("dlg_open"));
        QVERIFY(Open(form, Picture("keys.png", 3)));
        form.activateWindow(); // back from the dialog
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QVERIFY(WithDialogs({Cancel(&dialog)},
                            [&] { QTest::keyClick(&form, Qt::Key_S, Qt::ControlModifier); }));
        QCOMPARE(dialog, QStringLiteral("dlg_save"));
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        // The spy has to be there before the key is sent, since the count is read straight after
        // it.
        QSignalSpy closed(&form, &TMainForm::formClosed);
        QTest::keyClick(&form, Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(closed.count(), 1);
    }

    void tooltipsNameTheKeys_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("tip");
        QTest::newRow("open") << "btn_open"
                              << "Bild öffnen (%1)";
        QTest::newRow("save") << "btn_save"
                              << "Bild speichern (%1)";
        QTest::newRow("exit") << "btn_exit"
                              << "Beenden (%1)";
    }
    void tooltipsNameTheKeys()
    {
        QFETCH(QString, button);
        QFETCH(QString, tip);
        TMainForm form;
        // A button other than btn_open and btn_save falls through to Q, so a new row needs its
        // letter here. NativeText gives the platform's own spelling: the row "open" expects "Bild
        // öffnen (Ctrl+O)" where that is the native form, and ⌘O in the brackets on macOS.
        const QChar letter = button == u"btn_open" ? u'O' : button == u"btn_save" ? u'S' : u'Q';
        const QString key =
            QKeySequence(QStringLiteral("Ctrl+") + letter).toString(QKeySequence::NativeText);
        QCOMPARE(Widget(form, button).toolTip(), tip.arg(key));
    }
};

QTEST_MAIN(TestMainFormDesktop)
#include "test_mainform_desktop.moc"
