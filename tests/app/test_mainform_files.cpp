/*
 * Opens and saves pictures through the window's file dialogs and checks the result in the widgets,
 * the document, the message boxes and the bytes on disk. Each test that needs a picture writes it
 * to a temporary directory, makes a new window and hands Open, Save or Press the steps that answer
 * the dialogs, in the order in which they appear. Methods ending in _data supply rows, and the
 * test of the same name runs once for each. The directory is shared by all tests and rows, so
 * files stay behind, and a target name used twice can change what a later row sees.
 */
#include "../core/PictureFixtures.h"
#include "TestPictures.h"
#include "WindowDriver.h"
#include "analyzer/ColorListModel.h"
#include "app/PictureDocument.h"
#include "widgets/BitmapView.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Blue where x equals y, green elsewhere, both opaque: (2, 2) is blue and (3, 1) green. With just
// two colours the picture counts as a matrix, so saving it as JPEG brings up a question.
QRgb Diagonal(int x, int y)
{
    return x == y ? 0xFF0000FF : 0xFF00FF00;
}

} // namespace

class TestMainFormFiles : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString Path(const QString& name) { return m_dir.filePath(name); }

private slots:
    void opensPictures_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("bmp") << "a.bmp";
        QTest::newRow("png") << "a.png";
        QTest::newRow("jpeg") << "a.jpg";
    }

    void opensPictures()
    {
        QFETCH(QString, name);
        TMainForm form;
        QVERIFY(!WritePicture(Path(name), 6, 5, Diagonal).isEmpty());
        Open(form, Path(name));
        const TBitmap32& image = Image(form);
        QCOMPARE(image.Width(), 6);
        QCOMPARE(image.Height(), 5);
        // JPEG stores no alpha, yet its pixels too must arrive opaque.
        QCOMPARE(AlphaOf(image.PixelS(3, 1)), 255);
        // JPEG is lossy, so exact colours can be expected only of the other two formats.
        if (!name.endsWith(u"jpg")) {
            QCOMPARE(image.PixelS(2, 2), 0xFF0000FFu);
            QCOMPARE(image.PixelS(3, 1), 0xFF00FF00u);
        }
        // The view is as large as the picture, one screen unit for each pixel.
        QCOMPARE(Widget(form, "image").size(), QSize(6, 5));
        // The frame adds two pixels on each side: 6 + 4 = 10 wide and 5 + 4 = 9 high, with black
        // at the corner.
        const TBitmap32& frame = View(form, "border").Bitmap();
        QCOMPARE(frame.Width(), 10);
        QCOMPARE(frame.Height(), 9);
        QCOMPARE(frame.PixelS(0, 0), 0xFF000000u);
        QCOMPARE(Widget(form, "border").size(), QSize(10, 9));
        QCOMPARE(Widget(form, "shape").width(), 8);
        QVERIFY(Widget(form, "btn_save").isEnabled());
        QVERIFY(!Widget(form, "btn_markentf").isEnabled());
    }

    void failedOpenKeepsThePreviousPicture()
    {
        TMainForm form;
        WritePicture(Path("good.png"), 3, 2, Diagonal);
        Open(form, Path("good.png"));
        ColorListModel& list = ListModel(form);
        // One colour is put in by hand as a marker: the count of 1 at the end shows that the
        // failed opening did not touch the list.
        list.AppendColors(std::array{clRed});
        QFile broken(Path("broken.bmp"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        // The content begins with BM, the signature of a BMP file, so name and first bytes both
        // promise a bitmap and only the reading itself can find the fault.
        broken.write("BM this is no picture at all");
        broken.close();
        SeenBox box;
        Open(form, Path("broken.bmp"), {Answer(&box)});
        QCOMPARE(box.title, QStringLiteral("Fehler"));
        QCOMPARE(box.text, QStringLiteral("Fehler beim Öffnen der Datei!"));
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(Image(form).Width(), 3);
        QCOMPARE(Image(form).PixelS(1, 1), 0xFF0000FFu);
        QCOMPARE(list.Count(), 1); // the list belongs to the picture still shown
    }

    // Under the fixed first line the box names the file and says why.
    void openErrorsSayWhatAndWhy_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("reason"); // %1: the file
        // The second row cuts 20 bytes off a valid PNG. Its end chunk takes 12 bytes, so the cut
        // also reaches 8 bytes into the chunk before: the signature is still right, but the data
        // are incomplete. This separates "beschädigt" from "unbekannt", which the plain text of
        // the third row gets.
        const QByteArray png = Fixture::Png();
        QTest::newRow("empty") << "leer.png" << QByteArray() << "Die Datei „%1“ ist leer.";
        QTest::newRow("cut short") << "kurz.png" << png.left(png.size() - 20)
                                   << "Die Datei „%1“ ist beschädigt oder unvollständig.";
        QTest::newRow("unknown format")
            << "text.png" << QByteArray("no picture, only text\n")
            << "Das Format der Datei „%1“ ist unbekannt oder wird nicht unterstützt.";
    }
    void openErrorsSayWhatAndWhy()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        TMainForm form;
        QFile file(Path(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        SeenBox box;
        Open(form, file.fileName(), {Answer(&box)});
        QCOMPARE(box.text, QStringLiteral("Fehler beim Öffnen der Datei!"));
        // Qt keeps paths with forward slashes, while the box shows the platform's own separators;
        // without the conversion the texts would differ on Windows.
        QCOMPARE(box.informative, reason.arg(QDir::toNativeSeparators(file.fileName())));
    }

    // A picture larger than a bitmap may be says so, and the picture shown
    // before stays, frame included.
    void tooBigPictureSaysWhyAndKeepsThePicture()
    {
        TMainForm form;
        WritePicture(Path("shown.png"), 3, 2, Diagonal);
        Open(form, Path("shown.png"));
        QFile huge(Path("huge.png"));
        QVERIFY(huge.open(QIODevice::WriteOnly));
        // A size of 100000 × 100000 means 10,000,000,000 pixels, more than a signed 32-bit count
        // can hold. The box must name the size that was refused.
        huge.write(Fixture::PngWithSize(100000, 100000));
        huge.close();
        SeenBox box;
        Open(form, huge.fileName(), {Answer(&box)});
        QCOMPARE(box.text, QStringLiteral("Fehler beim Öffnen der Datei!"));
        QCOMPARE(box.informative,
                 QStringLiteral("Das Bild ist zu groß oder hat eine ungültige Größe (100000 × "
                                "100000 Pixel)."));
        QCOMPARE(Image(form).Width(), 3);
        // The frame still fits the old picture: 3 + 4 = 7.
        QCOMPARE(View(form, "border").Bitmap().Width(), 7);
    }

    // Pictures are read on a thread of their own: Esc stops the reading and
    // keeps the picture shown, a close ends the window as during any pass.
    void escStopsTheReadingAndKeepsThePicture()
    {
        TMainForm form;
        form.show();
        WritePicture(Path("first.png"), 3, 2, Diagonal);
        Open(form, Path("first.png"));
        WritePicture(Path("second.png"), 5, 5, Diagonal);
        int started = 0;
        // The signal comes while Open is still running, so Esc is pressed in the middle of the
        // reading. The counter proves that a background reading did start; otherwise an opening
        // that failed for another reason could pass for a stopped one.
        connect(&Passes(form), &PassRunner::backgroundStarted, this, [&] {
            ++started;
            QTest::keyClick(&form, Qt::Key_Escape);
        });
        Open(form, Path("second.png"));
        QCOMPARE(started, 1);
        QVERIFY(form.isVisible());
        QCOMPARE(Image(form).Width(), 3);
        QCOMPARE(form.Document().Path(), Path("first.png"));
        // The button is enabled again, so the stopped reading has not left the window locked.
        QVERIFY(Widget(form, "btn_open").isEnabled());
        // Cuts the connection made above, or the next reading would be stopped by Esc as well. The
        // same file then opens, which shows that only the key kept it out before.
        Passes(form).disconnect(this);
        Open(form, Path("second.png"));
        QCOMPARE(Image(form).Width(), 5);
    }

    void closeDuringTheReadingEndsTheWindow()
    {
        TMainForm form;
        form.show();
        WritePicture(Path("first.png"), 3, 2, Diagonal);
        Open(form, Path("first.png"));
        QSignalSpy closed(&form, &TMainForm::formClosed);
        // Closes the window from within the reading. The form lives on this stack, so it can still
        // be asked for its state after Open has returned: closed once, hidden, and with the first
        // picture's path, because the second was never taken over.
        connect(&Passes(form), &PassRunner::backgroundStarted, &form, &QWidget::close);
        WritePicture(Path("second.png"), 5, 5, Diagonal);
        Open(form, Path("second.png"));
        QCOMPARE(closed.count(), 1);
        QVERIFY(!form.isVisible());
        QCOMPARE(form.Document().Path(), Path("first.png"));
    }

    void cancelledOpenChangesNothing()
    {
        TMainForm form;
        Press(form, "btn_open", {Cancel()});
        QVERIFY(!Widget(form, "btn_save").isEnabled());
        // Width 0 is the empty bitmap of a window that has shown no picture yet.
        QCOMPARE(Image(form).Width(), 0);
    }

    // The name typed, the name expected on disk and the first bytes of the file, which tell its
    // real format whatever the extension says.
    void savesBmpAndPng_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QByteArray>("start");
        QTest::newRow("bmp") << "s.bmp"
                             << "s.bmp" << QByteArray("BM");
        QTest::newRow("png") << "s.png"
                             << "s.png" << QByteArray("\x89PNG");
        // Opened as PNG, so a name without extension stays PNG.
        QTest::newRow("no extension") << "plain"
                                      << "plain.png" << QByteArray("\x89PNG");
    }

    void savesBmpAndPng()
    {
        QFETCH(QString, typed);
        QFETCH(QString, written);
        QFETCH(QByteArray, start);
        TMainForm form;
        WritePicture(Path("source.png"), 3, 2, Diagonal);
        Open(form, Path("source.png"));
        Save(form, Path(typed));
        QVERIFY(ReadAll(Path(written)).startsWith(start));
        // Reads the file back into a fresh bitmap. Both formats are lossless, so every pixel must
        // match the picture shown.
        TBitmap32 back;
        back.LoadFromFile(Path(written));
        QVERIFY(back.SamePixels(Image(form)));
        QVERIFY(Widget(form, "btn_save").isEnabled());
    }

    void failedSaveKeepsTheOldFile()
    {
        TMainForm form;
        WritePicture(Path("source.png"), 3, 2, Diagonal);
        Open(form, Path("source.png"));
        QFile old(Path("old.ico"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("the old file");
        old.close();
        SeenBox confirm, error;
        // Three dialogs follow the chosen name: old.ico exists, so overwriting is confirmed first;
        // then the writing fails with an error box; then the save dialog comes back and is
        // cancelled. Without the last step it would stay open.
        Save(form, Path("old.ico"), {Answer(&confirm, QMessageBox::Yes), Answer(&error), Cancel()});
        QCOMPARE(error.title, QStringLiteral("Farbkorn Studio"));
        QCOMPARE(error.icon, QMessageBox::Critical);
        QVERIFY(!error.text.isEmpty());
        // The old content must survive although overwriting was confirmed, so a failing save may
        // not empty the target first.
        QCOMPARE(ReadAll(Path("old.ico")), QByteArray("the old file"));
        QCOMPARE(Image(form).Width(), 3);
    }

    // The open dialogs show every picture first; then the given entries, as
    // in the save dialog, then the added ones.
    void dialogsOfferTheGivenTypes()
    {
        TMainForm form;
        for (const char* name : {"dlg_open", "dlg_save", "dlg_open2"}) {
            auto& dialog = Control<QFileDialog>(form, name); // fails unless it is there
            const QStringList filters = dialog.nameFilters();
            const bool opens = dialog.acceptMode() == QFileDialog::AcceptOpen;
            // The open dialogs have one entry more at the front, which shifts the given ones by
            // one: the Metadateien entry is at 7 there and at 6 in the save dialog.
            const qsizetype given = opens ? 1 : 0;
            if (opens) {
                QVERIFY(filters.first().startsWith(QStringLiteral(
                    "Alle Bilddateien (*.bmp;*.dib;*.rle;*.png;*.jpg;*.jpeg;*.gif;*.tif;")));
                // The dialog shows the entry without its second pattern list.
                QVERIFY(filters.first().startsWith(dialog.selectedNameFilter() + u' '));
            }
            QCOMPARE(filters.at(given),
                     QStringLiteral("Alle (*.bmp;*.jpg;*.jpeg;*.ico;*.emf;*.wmf) "
                                    "(*.bmp *.jpg *.jpeg *.ico *.emf *.wmf)"));
            QCOMPARE(filters.at(given + 6), QStringLiteral("Metadateien (*.wmf) (*.wmf)"));
            QCOMPARE(filters.at(given + 7), QStringLiteral("PNG-Grafikdatei (*.png) (*.png)"));
            QCOMPARE(filters.last(), QStringLiteral("Alle Dateien (*)"));
            QCOMPARE(dialog.defaultSuffix(), QStringLiteral("bmp"));
        }
        QCOMPARE(Control<QFileDialog>(form, "dlg_save").acceptMode(), QFileDialog::AcceptSave);
        QCOMPARE(Control<QFileDialog>(form, "dlg_open").fileMode(), QFileDialog::ExistingFile);
    }

    // A name typed without extension takes the chosen entry's, and the file
    // is written in that format.
    void nameWithoutExtensionTakesTheEntrys_data()
    {
        // The entry must match the dialog's filter text to the letter, as it is looked up by
        // comparison. The name typed is the expected one without its extension: for "png.png" the
        // test types "png".
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QByteArray>("signature");
        QTest::newRow("PNG") << "PNG-Grafikdatei (*.png) (*.png)"
                             << "png.png" << QByteArray("\x89PNG");
        QTest::newRow("JPEG") << "JPEG-Grafikdatei (*.jpg) (*.jpg)"
                              << "jpeg.jpg" << QByteArray("\xFF\xD8");
        // Neither entry names one format: the picture's own, PNG, is taken.
        QTest::newRow("all files") << "Alle Dateien (*)"
                                   << "alle.png" << QByteArray("\x89PNG");
        QTest::newRow("all pictures") << "Alle (*.bmp;*.jpg;*.jpeg;*.ico;*.emf;*.wmf) "
                                         "(*.bmp *.jpg *.jpeg *.ico *.emf *.wmf)"
                                      << "bilder.png" << QByteArray("\x89PNG");
        QTest::newRow("Bitmaps") << "Bitmaps (*.bmp) (*.bmp)"
                                 << "bitmaps.bmp" << QByteArray("BM");
    }
    void nameWithoutExtensionTakesTheEntrys()
    {
        QFETCH(QString, entry);
        QFETCH(QString, written);
        QFETCH(QByteArray, signature);
        TMainForm form;
        WritePicture(Path("source.png"), 3, 2, Diagonal);
        Open(form, Path("source.png"));
        // Runs while the save dialog is open and Press is still waiting. A QVERIFY in here leaves
        // only this function, not the test, so a missing entry must also close the dialog, or
        // Press would go on waiting for it.
        const ModalDriver::Step choose = [&](QWidget* w) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            QVERIFY(dialog);
            auto& types = Control<QComboBox>(*dialog, "fileTypeCombo");
            // The box lists the entries in order, without their pattern lists.
            const int index = int(dialog->nameFilters().indexOf(entry));
            if (index < 0)
                dialog->reject(); // fail without leaving the dialog open
            QVERIFY2(index >= 0, qPrintable(entry));
            types.setCurrentIndex(index);
            // setCurrentIndex alone does not emit activated or textActivated, which Qt keeps for
            // choices made by the user. They are sent by hand so that the dialog really switches
            // its filter, and before the name is given, since the extension depends on the entry.
            emit types.activated(index); // as a choice of the user's
            emit types.textActivated(types.itemText(index));
            ChooseFile(Path(QFileInfo(written).completeBaseName()))(w); // typed without extension
        };
        // The picture has two colours: JPEG asks first.
        const bool jpeg = written.endsWith(u".jpg");
        QVERIFY(Press(form, "btn_save",
                      jpeg ? Dialogs{choose, AnswerWith("Als JPEG speichern")} : Dialogs{choose}));
        QVERIFY(ReadAll(Path(written)).startsWith(signature));
    }

    // The format a name without extension takes: that of the file the
    // picture was opened from where it is written losslessly, else BMP.
    void nameWithoutExtensionTakesTheOpenedFormat_data()
    {
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QByteArray>("signature");
        QTest::newRow("PNG") << "a.png"
                             << "ohne.png" << QByteArray("\x89PNG");
        QTest::newRow("BMP") << "a.bmp"
                             << "ohne.bmp" << QByteArray("BM");
        QTest::newRow("TIFF") << "a.tif"
                              << "ohne.tif" << QByteArray("II*");
        QTest::newRow("WebP") << "a.webp"
                              << "ohne.webp" << QByteArray("RIFF");
        QTest::newRow("JPEG") << "a.jpg"
                              << "ohne.bmp" << QByteArray("BM");
    }
    void nameWithoutExtensionTakesTheOpenedFormat()
    {
        QFETCH(QString, opened);
        QFETCH(QString, written);
        QFETCH(QByteArray, signature);
        // Each row gets a folder of its own because all of them type "ohne". The BMP and the JPEG
        // row both expect ohne.bmp; in a shared folder the second would meet the file of the first
        // and could pass on its bytes.
        const QDir folder(Path(QStringLiteral("opened-") + opened));
        QVERIFY(QDir().mkpath(folder.path()));
        QVERIFY(!WritePicture(folder.filePath(opened), 3, 2, Diagonal).isEmpty());
        TMainForm form;
        Open(form, folder.filePath(opened));
        // Makes sure that the format could be read at all; otherwise the save below would fail for
        // a reason that has nothing to do with the extension.
        QCOMPARE(Image(form).Width(), 3);
        Save(form, folder.filePath("ohne"));
        // On failure the message lists the files in the folder, which shows the extension that was
        // used instead.
        QVERIFY2(ReadAll(folder.filePath(written)).startsWith(signature),
                 qPrintable(folder.entryList(QDir::Files).join(u' ')));
    }

    // A refused extension names the reason and brings the dialog back with
    // the name given; the next name is written.
    void refusedExtensionReopensTheDialog()
    {
        TMainForm form;
        WritePicture(Path("source.png"), 3, 2, Diagonal);
        Open(form, Path("source.png"));
        SeenBox refusal;
        QString proposed;
        const ModalDriver::Step again = [&](QWidget* w) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            QVERIFY2(dialog, "the save dialog again");
            // The proposed name has to be read before ChooseFile replaces it with the next one.
            proposed = Control<QLineEdit>(*dialog, "fileNameEdit").text();
            ChooseFile(Path("anders.png"))(w);
        };
        Save(form, Path("bild.gif"), {Answer(&refusal), again});
        QCOMPARE(refusal.icon, QMessageBox::Critical);
        QVERIFY2(refusal.text.startsWith(QStringLiteral("Bilder mit der Endung „.gif“")),
                 qPrintable(refusal.text));
        QCOMPARE(proposed, QStringLiteral("bild.gif"));
        // Nothing may be left under the refused name, not even an empty file.
        QVERIFY(!QFile::exists(Path("bild.gif")));
        QVERIFY(ReadAll(Path("anders.png")).startsWith("\x89PNG"));
    }

    // Saving a matrix as JPEG asks first; "Abbrechen" writes nothing. A
    // picture of more colours than a matrix has is written without a word.
    void jpegOfAMatrixAsksFirst_data()
    {
        QTest::addColumn<int>("colors");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("written");
        // This row has to stay before the next one. Both have 2 colours and so the same target,
        // matrix-2.jpg: once the next row has written it, the check that no file exists would fail
        // here.
        QTest::newRow("matrix, Abbrechen") << 2 << "Abbrechen" << false;
        QTest::newRow("matrix, Als JPEG speichern") << 2 << "Als JPEG speichern" << true;
        QTest::newRow("4096 colours asks") << 4096 << "Abbrechen" << false;
        // The empty answer means that no question is expected, so no step is supplied for one.
        QTest::newRow("4097 colours, no question") << 4097 << QString() << true;
    }
    void jpegOfAMatrixAsksFirst()
    {
        QFETCH(int, colors);
        QFETCH(QString, answer);
        QFETCH(bool, written);
        TMainForm form;
        const QString source = Path(QStringLiteral("colours-%1.png").arg(colors));
        // Counts the pixels row by row and gives each a new colour until the wanted number is
        // reached; the rest repeat the last one. For 2 colours the first pixel has n = 0 and all
        // others n = 1. The height is 65 because 64 × 64 gives only 4096 pixels: the colour with n
        // = 4096 falls on x = 0, y = 64 and becomes qRgb(0, 16, 90), unlike any before it.
        WritePicture(source, 64, 65, [colors](int x, int y) {
            const int n = std::min(y * 64 + x, colors - 1);
            return qRgb(n % 256, n / 256, 90);
        });
        Open(form, source);
        const QString target = Path(QStringLiteral("matrix-%1.jpg").arg(colors));
        SeenBox question;
        QStringList buttons;
        Save(form, target,
             answer.isEmpty() ? Dialogs{} : Dialogs{AnswerWith(answer, &question, &buttons)});
        QCOMPARE(QFile::exists(target), written);
        // Without a question there are no box texts to compare.
        if (answer.isEmpty())
            return;
        QCOMPARE(question.title, QStringLiteral("Farbkorn Studio"));
        // The number appears in German form, with a point between the thousands: 4096 becomes
        // 4.096.
        QCOMPARE(question.text,
                 QStringLiteral("JPEG verändert beim Speichern die Farben: aus einer Matrix mit "
                                "%1 Farben werden Tausende. Trotzdem als JPEG speichern?")
                     .arg(colors == 2 ? QStringLiteral("2") : QStringLiteral("4.096")));
        QCOMPARE(buttons, (QStringList{"Als JPEG speichern", "Abbrechen"}));
        // Neither answer may mark the window as changed, since the picture itself is not touched.
        QCOMPARE(form.isWindowModified(), false);
    }
};

// The class is declared in a .cpp file, so its moc output is included below, after the class.
// QTEST_MAIN supplies the QApplication that the windows need.
QTEST_MAIN(TestMainFormFiles)
#include "test_mainform_files.moc"
