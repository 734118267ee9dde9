/*
 * Drives the window's Color Analyzer page through its buttons, list, menu and mouse, and checks
 * the colour census, the marking, the crosshair, the naming and the written colour table. Each
 * test builds its own TMainForm; many call OpenExample, which opens a 10 x 10 picture and then
 * switches to the page, and that switch fills the list. Marking repaints the image on screen, so
 * the tests compare its pixels with the picture's own colours before, during and after. The tests
 * share one temporary folder and one UrlCatcher, which has to be cleared before a test reads it.
 */
#include "TestPictures.h"
#include "UrlCatcher.h"
#include "WindowDriver.h"
#include "analyzer/ColorListModel.h"
#include "analyzer/CrossPulse.h"
#include "widgets/BitmapView.h"
#include "widgets/Palette.h"

#include <QAction>
#include <QCheckBox>
#include <QDesktopServices>
#include <QFile>
#include <QImage>
#include <QListView>
#include <QMenu>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace {

// QRgb keeps red above blue, TColor the reverse: 0xFF0000 is red in these constants and clBlue
// below.
constexpr QRgb kWhite = 0xFFFFFFFF, kRed = 0xFFFF0000, kBlue = 0xFF0000FF, kGreen = 0xFF00FF00;

// 10 x 10 white with red at (0, 0) and (7, 3) and one blue pixel at (5, 5).
QRgb TenByTen(int x, int y)
{
    // A scan by rows from the top meets red at (0, 0), white at (1, 0) and blue at (5, 5), so the
    // list holds three colours in that order.
    if ((x == 0 && y == 0) || (x == 7 && y == 3))
        return kRed;
    return x == 5 && y == 5 ? kBlue : kWhite;
}

constexpr TColor clBlue = 0xFF0000; // TColor holds blue in its high byte

// Copies the pixels row by row into a list of its own, so the result can still be compared after
// the bitmap has been repainted.
QList<TColor32> Pixels(const TBitmap32& bitmap)
{
    QList<TColor32> pixels;
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x)
            pixels << bitmap.PixelS(x, y);
    return pixels;
}

// The text of an entry is its given name or, without one, its "R=... G=... B=..." form.
QStringList Texts(const ColorListModel& list)
{
    QStringList texts;
    for (const ColorEntry& entry : list.Entries())
        texts << entry.text;
    return texts;
}

} // namespace

class TestMainFormAnalyzer : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Receives the file addresses of all tests in this class. It keeps what earlier tests opened,
    // so a test clears urls before it acts.
    UrlCatcher m_opened;

    QString Path(const QString& name) { return m_dir.filePath(name); }

    template <typename ColorOf>
    QString Picture(const QString& name, int w, int h, ColorOf colorOf)
    {
        return WritePicture(Path(name), w, h, colorOf);
    }

    // Opens the 10 x 10 example on the analyser page.
    void OpenExample(TMainForm& form)
    {
        Open(form, Picture("ten.png", 10, 10, TenByTen));
        Press(form, "BtnToolCA");
        // A failing check here returns only from this helper: the test counts as failed, but its
        // remaining lines still run.
        QCOMPARE(form.ColorList().Count(), 3);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Showing the window loads the settings; keep them out of the user's.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           m_dir.filePath("settings"));
        // Stays set for the whole class, so a written colour table lands in m_opened and no text
        // viewer starts.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_opened, "open");
    }
    void cleanupTestCase() { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }

    // A list longer than its height gets a vertical scroll bar, never a
    // horizontal one: the rows fill the width beside it.
    void colourListNeverScrollsSideways()
    {
        TMainForm form;
        form.resize(800, 600);
        form.show();
        // All 600 pixels differ: x * 8 reaches 232 and y * 12 reaches 228, so no channel wraps
        // round. At 16 pixels a row the list is far taller than the window.
        Open(form,
             Picture("many.png", 30, 20, [](int x, int y) { return qRgb(x * 8, y * 12, 90); }));
        Press(form, "BtnToolCA");
        QListView& list = List(form);
        // Layout and scroll bars settle while events are processed, so their visibility is read
        // only afterwards.
        QApplication::processEvents();
        QVERIFY(list.verticalScrollBar()->isVisible());
        QVERIFY(!list.horizontalScrollBar()->isVisible());
        // A row exactly as wide as the viewport leaves nothing to scroll sideways.
        QCOMPARE(list.visualRect(list.model()->index(0, 0)).width(), list.viewport()->width());
    }

    void censusListsColoursInOrderOfFirstOccurrence_data()
    {
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        QTest::addColumn<QList<QRgb>>("pixels");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("one colour")
            << 3 << 2 << QList<QRgb>(6, kGreen) << QStringList{"R=000 G=255 B=000"};
        // Red fills (1, 0) and (0, 1) but is listed once, at the place of its first pixel.
        QTest::newRow("2x2 blue red red green")
            << 2 << 2 << QList<QRgb>{kBlue, kRed, kRed, kGreen}
            << QStringList{"R=000 G=000 B=255", "R=255 G=000 B=000", "R=000 G=255 B=000"};
        // The dark pixel, index 3, is (0, 1). A scan from the bottom row would list it before
        // white, so this row fixes the direction.
        QTest::newRow("rows from the top")
            << 3 << 2 << QList<QRgb>{kWhite, kWhite, kWhite, 0xFF010203, kWhite, kRed}
            << QStringList{"R=255 G=255 B=255", "R=001 G=002 B=003", "R=255 G=000 B=000"};
    }

    void censusListsColoursInOrderOfFirstOccurrence()
    {
        QFETCH(int, w);
        QFETCH(int, h);
        QFETCH(QList<QRgb>, pixels);
        QFETCH(QStringList, texts);
        TMainForm form;
        // The flat list is read by rows: in the 3 x 2 picture (0, 1) is index 1 * 3 + 0 = 3.
        Open(form, Picture("order.png", w, h, [&](int x, int y) { return pixels[y * w + x]; }));
        // Opening on another page runs no census; the list fills only with the switch on the next
        // line.
        QCOMPARE(form.ColorList().Count(), 0);
        Press(form, "BtnToolCA");
        QCOMPARE(Texts(form.ColorList()), texts);
        QCOMPARE(Count(form), QString::number(texts.size()));
        QVERIFY(List(form).isEnabled());
        QVERIFY(Button(form, "btn_farbtabelle").isEnabled());
    }

    // The list is laid out once after the batches, down to its last entry.
    void censusWithProgressShowsEveryEntry()
    {
        TMainForm form;
        TakeEveryRefreshPoint(form);
        form.show(); // a hidden list is not laid out at all
        Control<QCheckBox>(form, "ProgressPanel").setChecked(true);
        // With a rate of 1 the 10 rows of the picture give the 10 refresh points counted below.
        Control<QSpinBox>(form, "ActRate").setValue(1);
        // The spy has to be connected before the picture is opened and the census runs, or early
        // refresh points would go uncounted.
        QSignalSpy refreshes(&Passes(form), &PassSource::refreshPoint);
        // Red carries x and green carries y, so the 4 * 10 pixels are 40 different colours.
        Open(form, Picture("greys.png", 4, 10, [](int x, int y) { return qRgb(x, y, 7); }));
        Press(form, "BtnToolCA");
        QCOMPARE(refreshes.size(), 10);
        QCOMPARE(form.ColorList().Count(), 40);
        QCOMPARE(Count(form), QStringLiteral("40"));
        QListView& list = List(form);
        const QModelIndex last = list.model()->index(39, 0);
        // visualRect and indexAt work in viewport coordinates, so the last entry is scrolled into
        // view before it is measured. Finding the same index at the centre of its rectangle shows
        // that the layout reaches row 39.
        list.scrollTo(last);
        QCOMPARE(list.visualRect(last).height(), 16);
        QCOMPARE(list.indexAt(list.visualRect(last).center()), last);
    }

    void censusIgnoresAlpha()
    {
        // A 32-bit BMP with a V4 header keeps its alpha as stored.
        TBitmap32 picture(2, 1);
        // Both pixels have the colour 0x112233 and differ in alpha only. They must give one entry,
        // with 0x11 = 17, 0x22 = 34 and 0x33 = 51.
        picture.SetPixelS(0, 0, 0xFF112233);
        picture.SetPixelS(1, 0, 0x00112233);
        picture.SaveToFile(Path("alpha.bmp"));
        TMainForm form;
        Open(form, Path("alpha.bmp"));
        // Makes sure the alpha of 0 survived saving and loading; otherwise both pixels would be
        // equal and the test would show nothing.
        QCOMPARE(View(form, "image").Bitmap().PixelS(1, 0), 0x00112233u);
        Press(form, "BtnToolCA");
        QCOMPARE(Texts(form.ColorList()), QStringList{"R=017 G=034 B=051"});
        QCOMPARE(Count(form), QStringLiteral("1"));
    }

    // Transparent line art lies on white paper: paper, ink and the
    // half-transparent edge are three colours, not one black.
    void transparentLineArtLiesOnWhite()
    {
        QImage picture(4, 1, QImage::Format_ARGB32);
        // Black at alpha 0x80 = 128 lets 255 - 128 = 127 of the white paper through, which is the
        // third expected colour. The second clear pixel is paper again and adds no entry.
        const QRgb pixels[] = {0x00000000, 0xFF000000, 0x00000000, 0x80000000};
        for (int x = 0; x < 4; ++x)
            picture.setPixel(x, 0, pixels[x]);
        QVERIFY(picture.save(Path("inks.png")));
        TMainForm form;
        Open(form, Path("inks.png"));
        Press(form, "BtnToolCA");
        QCOMPARE(Texts(form.ColorList()),
                 (QStringList{"R=255 G=255 B=255", "R=000 G=000 B=000", "R=127 G=127 B=127"}));
    }

    // Switching to the page without a picture must neither fail nor list anything.
    void noImageLeavesTheListEmpty()
    {
        TMainForm form;
        Press(form, "BtnToolCA");
        QCOMPARE(form.ColorList().Count(), 0);
        QCOMPARE(Count(form), QStringLiteral("0"));
    }

    // Names survive page switches without a change; an opening empties the
    // list at once but leaves the count, and the census follows on this page.
    void censusRunsOnlyWhenStale()
    {
        TMainForm form;
        OpenExample(form);
        // The name serves as a trace: a new census would list the colour by its "R=..." text
        // again, so finding the name after two page switches proves that none ran.
        ListModel(form).Rename(0, QStringLiteral("Hintergrund"));
        Press(form, "BtnToolCC");
        Press(form, "BtnToolCA");
        QCOMPARE(form.ColorList().Entry(0).text, QStringLiteral("Hintergrund"));

        Press(form, "BtnToolCC");
        Open(form, Picture("two.png", 2, 1, [](int x, int) { return x ? kBlue : kGreen; }));
        QCOMPARE(form.ColorList().Count(), 0);
        // The count still shows the old picture's 3 although the list is already empty; it is
        // renewed by the next census only.
        QCOMPARE(Count(form), QStringLiteral("3"));
        Press(form, "BtnToolCA");
        QCOMPARE(Texts(form.ColorList()), (QStringList{"R=000 G=255 B=000", "R=000 G=000 B=255"}));

        // Here the analyser page is already showing, so opening alone has to start the census,
        // without a page switch.
        Open(form, Picture("one.png", 1, 1, [](int, int) { return kRed; }));
        QCOMPARE(Texts(form.ColorList()), QStringList{"R=255 G=000 B=000"});
        QCOMPARE(Count(form), QStringLiteral("1"));
    }

    void clickMarksTheColourUnderThePointer_data()
    {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::newRow("left") << Qt::LeftButton;
        QTest::newRow("right") << Qt::RightButton;
        QTest::newRow("middle") << Qt::MiddleButton;
    }

    void clickMarksTheColourUnderThePointer()
    {
        QFETCH(Qt::MouseButton, button);
        TMainForm form;
        OpenExample(form);
        // Taken before the click, so that removing the marking can be compared pixel by pixel,
        // alpha included.
        const QList<TColor32> unmarked = Pixels(View(form, "image").Bitmap());
        // QTest takes (0, 0) for the centre, so the press goes to the other red pixel.
        QTest::mouseClick(&View(form, "image"), button, {}, QPoint(7, 3));

        const TBitmap32& image = Image(form);
        // Pixels of the marked colour are painted opaque red. The others turn grey with alpha 0,
        // so even white changes, from 0xFFFFFFFF to 0x00FFFFFF.
        QCOMPARE(image.PixelS(0, 0), 0xFFFF0000u);
        QCOMPARE(image.PixelS(7, 3), 0xFFFF0000u);
        QCOMPARE(image.PixelS(1, 0), 0x00FFFFFFu);
        // The factor 0x010101 copies the grey level into red, green and blue and leaves alpha 0: a
        // level of 0x3C gives 0x003C3C3C.
        QCOMPARE(image.PixelS(5, 5), TColor32(GreyLevel(0xFF0000FF) * 0x010101));
        // A reference to the view's own bitmap, so the second loop below sees the frame as it is
        // after the marking has been removed.
        const TBitmap32& frame = View(form, "border").Bitmap();
        // The frame lies 2 pixels outside the image, so image pixel (7, 3) has its ticks at column
        // 7 + 2 = 9 and row 3 + 2 = 5, on both opposite edges (0 and 13). The first four ticks
        // belong to the red pixel at (0, 0).
        const QList<QPoint> ticks = {{0, 2}, {2, 0}, {13, 2}, {2, 13},
                                     {0, 5}, {9, 0}, {13, 5}, {9, 13}};
        for (int y = 0; y < frame.Height(); ++y)
            for (int x = 0; x < frame.Width(); ++x)
                QCOMPARE(frame.PixelS(x, y), ticks.contains({x, y}) ? 0xFF00FF00u : 0xFF000000u);
        QVERIFY(Button(form, "btn_markentf").isEnabled());
        QCOMPARE(Selected(form), form.ColorList().RowOfValue(clRed));
        QVERIFY(!Widget(form, "indicator_hor").isVisible());

        Press(form, "btn_markentf");
        // Removing must restore each pixel exactly; a grey left over or an alpha of 0 would show
        // here.
        QCOMPARE(Pixels(Image(form)), unmarked);
        QCOMPARE(Selected(form), -1);
        for (int y = 0; y < frame.Height(); ++y)
            for (int x = 0; x < frame.Width(); ++x)
                QCOMPARE(frame.PixelS(x, y), 0xFF000000u);
        QVERIFY(!Button(form, "btn_markentf").isEnabled());
    }

    void secondMarkingStartsFromTheUnmarkedCopy()
    {
        TMainForm form;
        OpenExample(form);
        QTest::mouseClick(&View(form, "image"), Qt::LeftButton, {}, QPoint(7, 3));
        // After the first click (5, 5) is grey on screen. The second click must still find blue
        // there, which only the unmarked colours can tell.
        QTest::mouseClick(&View(form, "image"), Qt::LeftButton, {}, QPoint(5, 5));
        const TBitmap32& image = Image(form);
        QCOMPARE(image.PixelS(5, 5), 0xFFFF0000u);
        // Red is no longer the marked colour and is now grey like the rest.
        QCOMPARE(image.PixelS(0, 0), 0x003C3C3Cu);
        QCOMPARE(image.PixelS(1, 1), 0x00FFFFFFu);
        // The tick for (0, 0) is gone and the one for row 5 + 2 = 7 is there, so the frame is
        // cleared before each marking.
        QCOMPARE(View(form, "border").Bitmap().PixelS(0, 2), 0xFF000000u);
        QCOMPARE(View(form, "border").Bitmap().PixelS(0, 7), 0xFF00FF00u);
    }

    // The marking is a view: "Bild speichern" writes the picture's own
    // colours and the marking stays on screen.
    void savingWhileMarkedWritesTheColours()
    {
        TMainForm form;
        OpenExample(form);
        QTest::mouseClick(&View(form, "image"), Qt::LeftButton, {}, QPoint(7, 3));
        QVERIFY(Save(form, Path("saved.png")));
        QImage saved(Path("saved.png"));
        // On screen (1, 1) and (5, 5) are grey at this moment; the file has to hold white and
        // blue. Red at (7, 3) looks the same in both.
        QCOMPARE(saved.pixel(7, 3), kRed);
        QCOMPARE(saved.pixel(1, 1), kWhite);
        QCOMPARE(saved.pixel(5, 5), kBlue);
        // Saving must not remove the marking as a side effect: white on screen still has alpha 0.
        QCOMPARE(Image(form).PixelS(1, 1), 0x00FFFFFFu);
        QVERIFY(Button(form, "btn_markentf").isEnabled());
    }

    // Opening first removes a marking, so a failed read keeps the picture's
    // colours; the colour table stays headed by the picture it lists.
    void failedOpenWhileMarkedKeepsTheColours()
    {
        TMainForm form;
        OpenExample(form);
        QTest::mouseClick(&View(form, "image"), Qt::LeftButton, {}, QPoint(7, 3));
        QFile broken(Path("broken.png"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("no picture");
        // Closed before the window reads it, so that the buffered bytes are on disk and decoding,
        // not a missing file, is what fails.
        broken.close();
        SeenBox seen;
        QVERIFY(Open(form, broken.fileName(), {Answer(&seen)}));
        QCOMPARE(seen.text, QStringLiteral("Fehler beim Öffnen der Datei!"));
        QVERIFY(!Button(form, "btn_markentf").isEnabled());
        QCOMPARE(Image(form).PixelS(7, 3), 0xFFFF0000u);
        // This pixel tells the two states apart: a marking left in place would give white an alpha
        // of 0, whereas red at (7, 3) looks the same either way.
        QCOMPARE(Image(form).PixelS(1, 1), 0xFFFFFFFFu);
        QCOMPARE(form.ColorList().Count(), 3);

        // A later marking still finds the colours.
        QTest::mouseClick(&View(form, "image"), Qt::LeftButton, {}, QPoint(5, 5));
        // The blue pixel becomes the marked one and red turns grey, so the copy used for marking
        // still belongs to the kept picture.
        QCOMPARE(Image(form).PixelS(5, 5), 0xFFFF0000u);
        QCOMPARE(Image(form).PixelS(7, 3), 0x003C3C3Cu);

        const QString table = Path("after-failure.txt");
        Press(form, "btn_farbtabelle", {ChooseFile(table)});
        // The heading names ten.png in capitals and not broken.png. \xDC is the one-byte Latin-1
        // "Ü".
        QVERIFY(ReadAll(table).startsWith("FARBTABELLE F\xDCR TEN.PNG\r\n"));
    }

    void pointerMovesPlaceTheCrosshairAndSelect_data()
    {
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<TColor>("color");
        QTest::newRow("red") << QPoint(7, 3) << clRed;
        QTest::newRow("blue") << QPoint(5, 5) << clBlue;
        QTest::newRow("white") << QPoint(9, 9) << clWhite;
    }

    void pointerMovesPlaceTheCrosshairAndSelect()
    {
        QFETCH(QPoint, at);
        QFETCH(TColor, color);
        TMainForm form;
        OpenExample(form);
        MovePointer(View(form, "image"), at);
        // Each line is one pixel thick and spans the whole 10 x 10 image. For (7, 3) the vertical
        // one is at x = 7 and the horizontal one at y = 3.
        QCOMPARE(Widget(form, "indicator_ver").geometry(), QRect(at.x(), 0, 1, 10));
        QCOMPARE(Widget(form, "indicator_hor").geometry(), QRect(0, at.y(), 10, 1));
        QCOMPARE(Selected(form), form.ColorList().RowOfValue(color));
    }

    // Moving along one line moves only the other; a press on a line marks
    // the colour under it in image coordinates.
    void crosshairLinesMoveEachOtherAndMark()
    {
        TMainForm form;
        OpenExample(form);
        QWidget& ver = Widget(form, "indicator_ver");
        QWidget& hor = Widget(form, "indicator_hor");
        MovePointer(View(form, "image"), QPoint(7, 3));
        // Points on a line are relative to that line. The vertical one starts at the top of the
        // image, so y = 5 on it is image row 5, and only the horizontal line follows.
        MovePointer(ver, QPoint(0, 5));
        QCOMPARE(hor.geometry(), QRect(0, 5, 10, 1));
        QCOMPARE(ver.geometry(), QRect(7, 0, 1, 10));
        // The same the other way round: x = 4 on the horizontal line is image column 4, and only
        // the vertical line moves.
        MovePointer(hor, QPoint(4, 0));
        QCOMPARE(ver.geometry(), QRect(4, 0, 1, 10));
        QCOMPARE(hor.geometry(), QRect(0, 5, 10, 1));
        QCOMPARE(Selected(form), form.ColorList().RowOfValue(clRed)); // lines select nothing

        // The vertical line now stands at x = 4, so its own point (0, 5) has to be shifted by the
        // line's position. Taken as it is, it would still hit white, but with the wrong pixel.
        QTest::mousePress(&ver, Qt::RightButton, {}, QPoint(0, 5)); // image pixel (4, 5)
        QCOMPARE(Image(form).PixelS(4, 5), 0xFFFF0000u);
        // Red was the selected colour until now; it turns grey because the press marks white, the
        // colour under the line, and selects it as well.
        QCOMPARE(Image(form).PixelS(7, 3), 0x003C3C3Cu);
        QCOMPARE(Selected(form), form.ColorList().RowOfValue(clWhite));
    }

    void enteringTheImageShowsTheCrosshairOnlyOnTheAnalyserPage_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("shown");
        QTest::newRow("Color Analyzer") << "BtnToolCA" << true;
        QTest::newRow("Color Changer") << "BtnToolCC" << false;
    }

    void enteringTheImageShowsTheCrosshairOnlyOnTheAnalyserPage()
    {
        QFETCH(QString, page);
        QFETCH(bool, shown);
        TMainForm form;
        Open(form, Picture("ten.png", 10, 10, TenByTen));
        Press(form, page);
        auto& timer = Control<QTimer>(form, "PulsTimer");
        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        // sendEvent delivers at once, so timer and lines can be checked on the next lines without
        // an event loop. The enter event goes to the border around the image.
        QApplication::sendEvent(&View(form, "border"), &enter);
        QCOMPARE(timer.isActive(), shown);
        // The window is never shown in this test, so isVisible would be false for both lines in
        // any case; isHidden tells whether they themselves were hidden.
        for (const char* line : {"indicator_ver", "indicator_hor"})
            QCOMPARE(!Widget(form, line).isHidden(), shown);
        QEvent leave(QEvent::Leave);
        // Leaving the image ends the pulse and hides the lines; on the Color Changer page, where
        // neither was started, it must change nothing.
        QApplication::sendEvent(&View(form, "image"), &leave);
        QVERIFY(!timer.isActive());
        QVERIFY(Widget(form, "indicator_ver").isHidden());
    }

    // The tick that reaches or crosses a bound still applies its step.
    void pulseSwingsThroughTheHues_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("ticks");
        QTest::addColumn<int>("puls");
        QTest::newRow("step 1, first tick") << 1 << 1 << 1;
        QTest::newRow("step 1, top") << 1 << 255 << 255;
        // The value rises to 255 in 255 ticks and turns, so tick 256 gives 254 and tick 510 is
        // back at 0.
        QTest::newRow("step 1, falling") << 1 << 256 << 254;
        QTest::newRow("step 1, back at 0") << 1 << 510 << 0;
        QTest::newRow("step 255, up") << 255 << 1 << 255;
        QTest::newRow("step 255, down") << 255 << 2 << 0;
        // Even steps miss 255: after 127 ticks the value is 254 and tick 128 takes it to 256. Only
        // then does the direction change, so tick 129 gives 254.
        QTest::newRow("step 2, 256 is black") << 2 << 128 << 256;
        QTest::newRow("step 2, falling") << 2 << 129 << 254;
    }

    void pulseSwingsThroughTheHues()
    {
        QFETCH(int, step);
        QFETCH(int, ticks);
        QFETCH(int, puls);
        TMainForm form;
        Control<QSpinBox>(form, "CrossPuls").setValue(step);
        auto& timer = Control<QTimer>(form, "PulsTimer");
        // Emits the timer's signal directly, so the number of ticks is exact and 510 of them take
        // no waiting.
        for (int i = 0; i < ticks; ++i)
            QVERIFY(QMetaObject::invokeMethod(&timer, "timeout"));
        // Both lines must show the same colour. 256 lies above the range asked of PulseColor here,
        // 0 to 255, and is expected as black.
        const QColor expected = puls > 255 ? QColor(Qt::black) : ToQColor(PulseColor(puls));
        for (const char* line : {"indicator_ver", "indicator_hor"})
            QCOMPARE(Widget(form, line).palette().color(QPalette::Window), expected);
    }

    // A left press selects the entry under the pointer first; other buttons
    // open the menu over the entry selected before.
    void menuItemsFollowTheSelection_data()
    {
        QTest::addColumn<int>("selectedBefore");
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<int>("selectedAfter");
        QTest::newRow("right, none selected") << -1 << Qt::RightButton << -1;
        // The press lands on row 2 while row 0 is selected; the selection staying at 0 shows that
        // the right button does not move it.
        QTest::newRow("right, one selected") << 0 << Qt::RightButton << 0;
        QTest::newRow("middle, one selected") << 0 << Qt::MiddleButton << 0;
        QTest::newRow("left selects row 2") << -1 << Qt::LeftButton << 2;
    }

    void menuItemsFollowTheSelection()
    {
        QFETCH(int, selectedBefore);
        QFETCH(Qt::MouseButton, button);
        QFETCH(int, selectedAfter);
        TMainForm form;
        OpenExample(form);
        // -1 stands for no selection, the state right after opening the example, so there is
        // nothing to select then.
        if (selectedBefore >= 0)
            Select(form, selectedBefore);
        QListView& list = List(form);
        // Item views take mouse events on their viewport. Row 2 is the last of the example's three
        // colours, so it exists in each data row.
        QTest::mousePress(list.viewport(), button, {},
                          list.visualRect(list.model()->index(2, 0)).center());
        auto& menu = Control<QMenu>(form, "PopupMenu");
        // The menu may appear only after further events, so the check is retried for a while
        // instead of being made once.
        QTRY_VERIFY(menu.isVisible());
        QCOMPARE(Selected(form), selectedAfter);
        // These four items act on the selected entry and must be disabled without one.
        for (const char* item :
             {"Markcolor1", "Namengeben1", "Namenzurcksetzen1", "Farbinformationen1"})
            QCOMPARE(Item(form, item).isEnabled(), selectedAfter >= 0);
        // An open popup would grab the input of the next data row, so it is closed here.
        menu.hide();
    }

    void menuMarksTheSelectedColour()
    {
        TMainForm form;
        OpenExample(form);
        // The menu item has no pointer position to go by; it takes the colour from the selected
        // row, which therefore has to be set first.
        Select(form, form.ColorList().RowOfValue(clBlue));
        Item(form, "Markcolor1").trigger();
        QCOMPARE(Image(form).PixelS(5, 5), 0xFFFF0000u);
        QCOMPARE(Image(form).PixelS(0, 0), 0x003C3C3Cu);
        QVERIFY(Button(form, "btn_markentf").isEnabled());
        QCOMPARE(Selected(form), form.ColorList().RowOfValue(clBlue));
    }

    void namingKeepsWhatWasTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("named");
        const QString white = QStringLiteral("R=255 G=255 B=255");
        // The blank at the end is kept: the typed name is not trimmed.
        QTest::newRow("name") << "Hintergrund " << true << "Hintergrund " << true;
        QTest::newRow("empty") << "" << true << white << false;
        QTest::newRow("cancel") << "Hintergrund" << false << white << false;
        // Typing the entry's own colour text does not count as naming it, while the text of
        // another colour, in the next row, does.
        QTest::newRow("own colour text") << white << true << white << false;
        QTest::newRow("other colour text")
            << "R=255 G=000 B=000" << true << "R=255 G=000 B=000" << true;
    }

    void namingKeepsWhatWasTyped()
    {
        QFETCH(QString, typed);
        QFETCH(bool, confirm);
        QFETCH(QString, text);
        QFETCH(bool, named);
        TMainForm form;
        OpenExample(form);
        const int white = form.ColorList().RowOfValue(clWhite);
        Select(form, white);
        QStringList asked;
        // The input dialog is modal, so its answer has to be handed over before the item is
        // triggered. asked records what the dialog showed.
        Trigger(form, "Namengeben1", {AnswerInput(typed, confirm, &asked)});
        QCOMPARE(asked, (QStringList{"Namen geben",
                                     "Bitte geben Sie einen Bezeichner für diese Farbe ein.", ""}));
        QCOMPARE(form.ColorList().Entry(white).text, text);
        QCOMPARE(IsNamed(form.ColorList().Entry(white)), named);

        // Resetting must end at the colour text in each row, also where no name was given and
        // nothing has to change.
        Item(form, "Namenzurcksetzen1").trigger();
        QCOMPARE(form.ColorList().Entry(white).text, QStringLiteral("R=255 G=255 B=255"));
    }

    void colourInformationShowsTheColourText()
    {
        TMainForm form;
        OpenExample(form);
        ColorListModel& list = ListModel(form);
        const int red = list.RowOfValue(clRed);
        // The entry is shown as "Rand" from here on; the box must still give the colour text, so
        // it cannot simply repeat the list's text.
        list.Rename(red, QStringLiteral("Rand"));
        Select(form, red);
        SeenBox seen;
        Trigger(form, "Farbinformationen1", {Answer(&seen)});
        QCOMPARE(seen.title, QStringLiteral("Farbkorn Studio"));
        QCOMPARE(seen.text, QStringLiteral("R=255 G=000 B=000"));
    }

    void colourTableIsWrittenAndOpened()
    {
        TMainForm form;
        // The umlaut in the file name tests capitals and encoding at once: "grün.png" has to
        // appear as GR\xDCN.PNG or, as expected below, with its \xFC unchanged.
        Open(form, Picture("grün.png", 2, 1, [](int x, int) { return x ? 0xFF000000 : kWhite; }));
        Press(form, "BtnToolCA");
        ListModel(form).Rename(0, QStringLiteral("Hintergrund ä"));
        // Drops addresses left by earlier tests, so the comparison at the end sees this table
        // only.
        m_opened.urls.clear();
        const QString table = Path("tabelle.txt");
        Press(form, "btn_farbtabelle", {ChooseFile(table)});
        // The table is written in Latin-1 with CRLF line ends. The rule of 24 "=" is as long as
        // the heading: 11 + 1 + 3 + 1 + 8 characters. White has a name after the two tabs; black
        // has none, so its line ends right after them.
        const QByteArray expected = "FARBTABELLE F\xDCR GR\xFCN.PNG\r\n" + QByteArray(24, '=') +
                                    "\r\n\r\nDezimale Farbwerte\t\tBedeutung\r\n" +
                                    QByteArray(64, '-') +
                                    "\r\nR=255 G=255 B=255\t\tHintergrund \xE4\r\n"
                                    "R=000 G=000 B=000\t\t\r\n";
        QCOMPARE(ReadAll(table), expected);
        QCOMPARE(m_opened.urls, QList<QUrl>{QUrl::fromLocalFile(table)});
    }

    void failedTableWriteShowsTheErrorAndOpensNothing()
    {
        TMainForm form;
        OpenExample(form);
        m_opened.urls.clear();
        SeenBox seen;
        // No file can be created in Linux's /proc, not even by root, so the write fails reliably.
        // The steps are used in order: first the file dialog, then the error box.
        Press(form, "btn_farbtabelle",
              {ChooseFile(QStringLiteral("/proc/tabelle.txt")), Answer(&seen)});
        QCOMPARE(seen.title, QStringLiteral("Farbkorn Studio"));
        QCOMPARE(seen.icon, QMessageBox::Critical);
        // The wording is left open; it only has to say something.
        QVERIFY(!seen.text.isEmpty());
        QVERIFY(m_opened.urls.isEmpty());
    }

    void cancelledTableDialogWritesNothing()
    {
        TMainForm form;
        OpenExample(form);
        m_opened.urls.clear();
        // Cancelling gives no file name, so the handler must stop before anything is written or
        // opened; the empty address list shows the latter.
        Press(form, "btn_farbtabelle", {Cancel()});
        QVERIFY(m_opened.urls.isEmpty());
    }
};

QTEST_MAIN(TestMainFormAnalyzer)
#include "test_mainform_analyzer.moc"
