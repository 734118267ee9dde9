// Zoom in the image area: the keys, the wheel, "Einpassen", and everything
// that uses positions working in picture pixels at 25 %, 100 % and 400 %.
#include "TestPictures.h"
#include "WindowDriver.h"
#include "analyzer/ColorListModel.h"
#include "widgets/BitmapView.h"
#include "widgets/ColorSwatch.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr QRgb kWhite = 0xFFFFFFFF, kRed = 0xFFFF0000, kBlue = 0xFF0000FF;
constexpr QRgb kLime = 0xFF00FF00, kBlack = 0xFF000000;
constexpr TColor clBlue = 0xFF0000; // TColor holds blue in its high byte

QString ZoomText(TMainForm& form)
{
    return Control<QLabel>(form, "lbl_zoom").text();
}

void Key(TMainForm& form, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
{
    QTest::keyClick(&form, key, modifiers);
}

// From 100 % by the keys to 25 %, 100 % or 400 %.
void ZoomTo(TMainForm& form, int percent)
{
    Key(form, Qt::Key_0);
    for (int i = 0; i < 4 && percent < 100; ++i)
        Key(form, Qt::Key_Minus);
    for (int i = 0; i < 3 && percent > 100; ++i)
        Key(form, Qt::Key_Plus);
    QCOMPARE(ZoomText(form), QStringLiteral("Zoom: %1 %").arg(percent));
}

QScrollArea& Area(TMainForm& form)
{
    return Control<QScrollArea>(form, "image_scrollbox");
}

// The picture pixel the crosshair stands on.
QPoint CrossAt(TMainForm& form)
{
    return View(form, "image")
        .PixelAt(QPoint(Widget(form, "indicator_ver").x(), Widget(form, "indicator_hor").y()));
}

// The screen pixels of a picture pixel, in the viewport's coordinates.
QRect InViewport(TMainForm& form, QPoint pixel)
{
    BitmapView& image = View(form, "image");
    const QRect square = image.ViewRectOf(QRect(pixel, QSize(1, 1)));
    return square.translated(image.mapTo(Area(form).viewport(), QPoint(0, 0)));
}

// A turn of the wheel as it reaches the image area's viewport: the views
// leave wheel events alone, so Qt hands them on to it. (Qt passes on only
// events that come from the system, so the test sends it there itself.)
bool Wheel(QWidget& viewport, QPoint at, int notches, Qt::KeyboardModifiers modifiers)
{
    QWheelEvent wheel(at, viewport.mapToGlobal(at), QPoint(), QPoint(0, 120 * notches),
                      Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&viewport, &wheel);
    return wheel.isAccepted();
}

} // namespace

class TestMainFormZoom : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    template <typename ColorOf>
    QString Picture(const QString& name, int w, int h, ColorOf colorOf)
    {
        return WritePicture(m_dir.filePath(name), w, h, colorOf);
    }

    QString White(int w, int h)
    {
        return Picture(QStringLiteral("white%1x%2.bmp").arg(w).arg(h), w, h,
                       [](int, int) { return kWhite; });
    }

    // A shown, active window of 1200 x 800 with the picture open.
    void ShowWith(TMainForm& form, const QString& path)
    {
        form.resize(1200, 800);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QVERIFY(Open(form, path));
        Activate(form);
    }

    // Back from the file dialog, the window takes the keys again.
    static void Activate(TMainForm& form)
    {
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           m_dir.filePath("settings"));
    }

    // Up to 1600 % and down to 6,25 %, and no further; Ctrl+0 is 100 % again.
    void keysStepThroughTheLevels()
    {
        TMainForm form;
        ShowWith(form, White(30, 20));
        QCOMPARE(ZoomText(form), QStringLiteral("Zoom: 100 %"));
        struct Step
        {
            Qt::Key key;
            const char* shown;
            QSize view;
        };
        const Step steps[] = {
            {Qt::Key_Plus, "200 %", {60, 40}},    {Qt::Key_Equal, "300 %", {90, 60}},
            {Qt::Key_Plus, "400 %", {120, 80}},   {Qt::Key_Plus, "800 %", {240, 160}},
            {Qt::Key_Plus, "1600 %", {480, 320}}, {Qt::Key_Plus, "1600 %", {480, 320}},
            {Qt::Key_0, "100 %", {30, 20}},       {Qt::Key_Minus, "66,7 %", {20, 13}},
            {Qt::Key_Minus, "50 %", {15, 10}},    {Qt::Key_Minus, "33,3 %", {10, 7}},
            {Qt::Key_Minus, "25 %", {8, 5}},      {Qt::Key_Minus, "12,5 %", {4, 3}},
            {Qt::Key_Minus, "6,25 %", {2, 2}},    {Qt::Key_Minus, "6,25 %", {2, 2}},
        };
        for (const Step& step : steps) {
            Key(form, step.key);
            QCOMPARE(ZoomText(form), QStringLiteral("Zoom: ") + QLatin1String(step.shown));
            QCOMPARE(Widget(form, "image").size(), step.view);
            QCOMPARE(Widget(form, "border").size(), step.view + QSize(4, 4));
        }
    }

    // "Einpassen" shows the whole picture, one side filling the area, and
    // holds while the window changes its size; another zoom ends it.
    void fitShowsTheWholePicture()
    {
        TMainForm form;
        ShowWith(form, White(3000, 2000));
        Key(form, Qt::Key_9);
        QVERIFY2(ZoomText(form).startsWith(QStringLiteral("Einpassen: ")),
                 qPrintable(ZoomText(form)));
        for (QSize windowSize : {QSize(1200, 800), QSize(1000, 900)}) {
            form.resize(windowSize);
            const QSize area = Area(form).maximumViewportSize();
            const QSize frame = Widget(form, "border").size();
            QVERIFY(frame.width() <= area.width() && frame.height() <= area.height());
            QVERIFY(frame.width() == area.width() || frame.height() == area.height());
            QCOMPARE(Area(form).horizontalScrollBar()->maximum(), 0);
            QCOMPARE(Area(form).verticalScrollBar()->maximum(), 0);
        }
        Key(form, Qt::Key_Plus);
        QVERIFY2(ZoomText(form).startsWith(QStringLiteral("Zoom: ")), qPrintable(ZoomText(form)));
        const QSize zoomed = Widget(form, "image").size();
        form.resize(1200, 800);
        QCOMPARE(Widget(form, "image").size(), zoomed);
    }

    // A small picture is enlarged by whole numbers, at most to 1600 %.
    void fitEnlargesASmallPicture()
    {
        TMainForm form;
        ShowWith(form, White(20, 10));
        Key(form, Qt::Key_9);
        QCOMPARE(ZoomText(form), QStringLiteral("Einpassen: 1600 %"));
        QCOMPARE(Widget(form, "image").size(), QSize(320, 160));
    }

    // Ctrl with the wheel keeps the picture pixel under the pointer where it
    // is; the wheel alone scrolls.
    void wheelZoomsAroundThePointer()
    {
        TMainForm form;
        ShowWith(form, White(1500, 1500));
        BitmapView& image = View(form, "image");
        QWidget& viewport = *Area(form).viewport();
        QVERIFY(!Wheel(image, QPoint(300, 200), 1, Qt::ControlModifier)); // not taken there
        const QPoint pointer = image.mapTo(&viewport, QPoint(300, 200));
        for (auto [notches, shown] :
             {std::pair(1, "200 %"), std::pair(2, "400 %"), std::pair(-1, "300 %")}) {
            QVERIFY(Wheel(viewport, pointer, notches, Qt::ControlModifier));
            QCOMPARE(ZoomText(form), QStringLiteral("Zoom: ") + QLatin1String(shown));
            QCOMPARE(image.PixelAt(image.mapFrom(&viewport, pointer)), QPoint(300, 200));
        }
        const int scrolled = Area(form).verticalScrollBar()->value();
        Wheel(viewport, QPoint(10, 10), -1, Qt::NoModifier);
        QCOMPARE(ZoomText(form), QStringLiteral("Zoom: 300 %"));
        QVERIFY(Area(form).verticalScrollBar()->value() > scrolled);
    }

    void openingKeepsTheZoom()
    {
        TMainForm form;
        ShowWith(form, White(30, 20));
        ZoomTo(form, 400);
        QVERIFY(Open(form, White(50, 10)));
        Activate(form);
        QCOMPARE(ZoomText(form), QStringLiteral("Zoom: 400 %"));
        QCOMPARE(Widget(form, "image").size(), QSize(200, 40));
        // "Einpassen" fits the next picture in turn.
        Key(form, Qt::Key_9);
        QVERIFY(Open(form, White(2400, 300)));
        Activate(form);
        QVERIFY(ZoomText(form).startsWith(QStringLiteral("Einpassen: ")));
        QCOMPARE(Widget(form, "border").width(), Area(form).maximumViewportSize().width());
    }

    // Nothing of the zoom is written with the settings; a new window starts at 100 %.
    void theZoomIsNotStored()
    {
        {
            TMainForm form;
            ShowWith(form, White(30, 20));
            ZoomTo(form, 400);
            form.close();
        }
        QSettings stored(QStringLiteral("Kelvorn"), QStringLiteral("Farbkorn-Studio"));
        QVERIFY(!stored.allKeys().isEmpty());
        for (const QString& key : stored.allKeys())
            QVERIFY2(!key.contains(QStringLiteral("zoom"), Qt::CaseInsensitive) &&
                         !key.contains(QStringLiteral("scale"), Qt::CaseInsensitive),
                     qPrintable(key));
        TMainForm next;
        QCOMPARE(ZoomText(next), QStringLiteral("Zoom: 100 %"));
    }

    void pointerMarksCrosshairTicksAndList_data()
    {
        QTest::addColumn<int>("percent");
        QTest::newRow("25 %") << 25;
        QTest::newRow("100 %") << 100;
        QTest::newRow("400 %") << 400;
    }

    // 64 x 48 white with red at (8, 12) and (40, 4) and blue at (16, 20):
    // places a screen pixel stands for at 25 % too.
    void pointerMarksCrosshairTicksAndList()
    {
        QFETCH(int, percent);
        TMainForm form;
        ShowWith(form, Picture("three.png", 64, 48, [](int x, int y) {
                     if ((x == 8 && y == 12) || (x == 40 && y == 4))
                         return kRed;
                     return x == 16 && y == 20 ? kBlue : kWhite;
                 }));
        Press(form, "BtnToolCA");
        ZoomTo(form, percent);
        BitmapView& image = View(form, "image");
        const int factor100 = percent; // screen pixels per 100 picture pixels

        // The crosshair stands on the middle of the pixel under the pointer,
        // and the list selects its colour.
        const QRect blue = image.ViewRectOf(QRect(16, 20, 1, 1));
        QCOMPARE(blue, QRect(16 * factor100 / 100, 20 * factor100 / 100,
                             std::max(1, factor100 / 100), std::max(1, factor100 / 100)));
        MovePointer(image, blue.topLeft());
        const QPoint middle(blue.x() + blue.width() / 2, blue.y() + blue.height() / 2);
        QCOMPARE(Widget(form, "indicator_ver").geometry(), QRect(middle.x(), 0, 1, image.height()));
        QCOMPARE(Widget(form, "indicator_hor").geometry(), QRect(0, middle.y(), image.width(), 1));
        QCOMPARE(CrossAt(form), QPoint(16, 20));
        QCOMPARE(Selected(form), form.ColorList().RowOfValue(clBlue));

        // A press marks the colour of the pixel under the pointer.
        const QRect red = image.ViewRectOf(QRect(8, 12, 1, 1));
        QTest::mouseClick(&image, Qt::LeftButton, {}, red.bottomRight());
        const TBitmap32& picture = Image(form);
        QCOMPARE(picture.PixelS(8, 12), 0xFFFF0000u);
        QCOMPARE(picture.PixelS(40, 4), 0xFFFF0000u);
        QCOMPARE(picture.PixelS(16, 20), TColor32(GreyLevel(0xFF0000FF) * 0x010101));
        QCOMPARE(Selected(form), form.ColorList().RowOfValue(clRed));

        // Shown: both red pixels, and the ticks level with their rows and columns.
        const QImage shownPicture = image.grab().toImage();
        for (QPoint place : {QPoint(8, 12), QPoint(40, 4)})
            QCOMPARE(shownPicture.pixel(image.ViewRectOf(QRect(place, QSize(1, 1))).center()),
                     kRed);
        const QImage frame = View(form, "border").grab().toImage();
        const QPoint corner = image.pos();
        QCOMPARE(frame.pixel(0, corner.y() + red.center().y()), kLime);
        QCOMPARE(frame.pixel(corner.x() + red.center().x(), 0), kLime);
        QCOMPARE(frame.pixel(frame.width() - 1, corner.y() + red.center().y()), kLime);
        QCOMPARE(frame.pixel(corner.x() + red.center().x(), frame.height() - 1), kLime);
        QCOMPARE(frame.pixel(0, corner.y() + blue.center().y()), kBlack);
        QCOMPARE(frame.pixel(corner.x() + blue.center().x(), 0), kBlack);
    }

    // A single red pixel of a 4000 x 3000 picture, marked at "Einpassen": its
    // screen pixel is the only red one, with its ticks.
    void theMarkedPixelShowsAtFit()
    {
        TMainForm form;
        ShowWith(form, Picture("single.bmp", 4000, 3000, [](int x, int y) {
                     return x == 2345 && y == 1234 ? kRed : (x / 7 + y / 5) % 2 ? kWhite : kBlue;
                 }));
        Press(form, "BtnToolCA");
        Key(form, Qt::Key_9);
        Select(form, form.ColorList().RowOfValue(clRed));
        Item(form, "Markcolor1").trigger();
        QVERIFY(Button(form, "btn_markentf").isEnabled());
        BitmapView& image = View(form, "image");
        QVERIFY(image.Scale().Block() >= 4); // read from the reduced copies
        const QRect at = image.ViewRectOf(QRect(2345, 1234, 1, 1));
        QCOMPARE(at.size(), QSize(1, 1));
        const QImage shown = image.grab().toImage();
        int red = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                red += shown.pixel(x, y) == kRed;
        QCOMPARE(red, 1);
        QCOMPARE(shown.pixel(at.topLeft()), kRed);
        const QImage frame = View(form, "border").grab().toImage();
        QCOMPARE(frame.pixel(0, image.y() + at.y()), kLime);
        QCOMPARE(frame.pixel(image.x() + at.x(), 0), kLime);

        // Taken away, the picture is reduced smoothly again: no pure red, no pure blue.
        Press(form, "btn_markentf");
        const QImage plain = image.grab().toImage();
        QVERIFY(plain.pixel(at.topLeft()) != kRed);
        QVERIFY(plain.pixel(10, 10) != kBlue && plain.pixel(10, 10) != kWhite);
    }

    // F3 goes to every marked pixel once in reading order, scrolled into
    // sight with the crosshair on it, then round again; Shift+F3 goes back.
    void f3VisitsEveryMarkedPixelOnce()
    {
        const QList<QPoint> reds = {{3, 0}, {299, 0}, {150, 100}, {0, 150}, {298, 199}};
        TMainForm form;
        ShowWith(form, Picture("five.png", 300, 200, [&](int x, int y) {
                     return reds.contains(QPoint(x, y)) ? kRed : kWhite;
                 }));
        Press(form, "BtnToolCA");
        ZoomTo(form, 400);
        const QPoint scrolled(Area(form).horizontalScrollBar()->value(),
                              Area(form).verticalScrollBar()->value());
        Key(form, Qt::Key_F3, Qt::NoModifier); // no marking yet: nothing happens
        QVERIFY(Widget(form, "indicator_ver").isHidden());
        QCOMPARE(QPoint(Area(form).horizontalScrollBar()->value(),
                        Area(form).verticalScrollBar()->value()),
                 scrolled);

        Select(form, form.ColorList().RowOfValue(clRed));
        Item(form, "Markcolor1").trigger();
        QList<QPoint> visited;
        const QRect viewport = Area(form).viewport()->rect();
        for (int i = 0; i <= reds.size(); ++i) {
            Key(form, Qt::Key_F3, Qt::NoModifier);
            visited << CrossAt(form);
            QVERIFY(viewport.contains(InViewport(form, visited.last())));
            QVERIFY(Widget(form, "indicator_ver").isVisible());
        }
        QCOMPARE(visited, reds + QList<QPoint>{reds.first()});
        Key(form, Qt::Key_F3, Qt::ShiftModifier);
        QCOMPARE(CrossAt(form), reds.last());
        QVERIFY(viewport.contains(InViewport(form, reds.last())));
        Key(form, Qt::Key_F3, Qt::ShiftModifier);
        QCOMPARE(CrossAt(form), reds[reds.size() - 2]);
    }

    void f3LeavesTheFoundPixelInSight_data()
    {
        QTest::addColumn<int>("percent");
        QTest::newRow("25 %") << 25;
        QTest::newRow("100 %") << 100;
        QTest::newRow("400 %") << 400;
    }

    // The crosshair F3 puts on a marked pixel stops short of it: the pixel's
    // screen square shows the marker colour whole, the lines run on beyond.
    void f3LeavesTheFoundPixelInSight()
    {
        QFETCH(int, percent);
        TMainForm form;
        ShowWith(form, Picture("one.png", 300, 200,
                               [](int x, int y) { return x == 150 && y == 100 ? kRed : kWhite; }));
        Press(form, "BtnToolCA");
        ZoomTo(form, percent);
        Select(form, form.ColorList().RowOfValue(clRed));
        Item(form, "Markcolor1").trigger();
        Key(form, Qt::Key_F3, Qt::NoModifier);
        BitmapView& image = View(form, "image");
        const QRect square = image.ViewRectOf(QRect(150, 100, 1, 1));
        const QWidget& across = Widget(form, "indicator_hor");
        const QWidget& down = Widget(form, "indicator_ver");
        QVERIFY(square.contains(QPoint(down.x(), across.y()))); // the lines cross on it
        const QImage shown = image.grab().toImage();
        for (int y = square.top(); y <= square.bottom(); ++y)
            for (int x = square.left(); x <= square.right(); ++x)
                QCOMPARE(shown.pixel(x, y), kRed);
        QVERIFY(across.isVisible() && down.isVisible());
        QVERIFY(shown.pixel(square.right() + 8, across.y()) != kWhite);
        QVERIFY(shown.pixel(down.x(), square.top() - 8) != kWhite);
    }

    void passResultShowsAsAFreshViewWould_data()
    {
        QTest::addColumn<int>("zoomOuts"); // Ctrl+- from 100 %
        QTest::addColumn<bool>("fill");    // a click of "Füllen", else AUTO A
        QTest::addColumn<bool>("at100");   // the pass and its undo at 100 %, then back
        QTest::addColumn<int>("size");     // the picture's side in cells
        QTest::newRow("AUTO A, 25 %") << 4 << false << false << 1;
        QTest::newRow("AUTO A, 6,25 %") << 10 << false << false << 1;
        QTest::newRow("Füllen, 25 %") << 4 << true << false << 1;
        QTest::newRow("Füllen, 6,25 %") << 10 << true << false << 1;
        QTest::newRow("AUTO A at 100 %, shown at 25 %") << 4 << false << true << 1;
        QTest::newRow("Füllen at 100 %, shown at 6,25 %") << 10 << true << true << 1;
        // Passes of so many places that the view takes them in on a thread.
        QTest::newRow("AUTO A on a big page, 12,5 %") << 5 << false << false << 4;
        QTest::newRow("AUTO A on a big page at 100 %, shown at 12,5 %") << 5 << false << true << 4;
    }

    // Zoomed out, AUTO A, a click fill and their undo tell the view only the
    // pixels or runs they wrote; zoomed in, only their rows. What the view
    // shows zoomed out then is what a view made afresh shows.
    void passResultShowsAsAFreshViewWould()
    {
        QFETCH(int, zoomOuts);
        QFETCH(bool, fill);
        QFETCH(bool, at100);
        QFETCH(int, size);
        TMainForm form;
        ShowWith(form, Picture("cells.png", 480 * size, 320 * size, [](int x, int y) -> QRgb {
                     if (x % 37 < 3 || y % 29 < 2)
                         return kBlack;
                     return 0xFF000000u |
                            std::uint32_t((x / 37) * 0x1F3D57 + (y / 29) * 0x5B2911) % 0xFFFFFF;
                 }));
        Key(form, Qt::Key_0);
        for (int i = 0; i < zoomOuts; ++i)
            Key(form, Qt::Key_Minus);
        BitmapView& image = View(form, "image");
        const auto afresh = [&image] {
            image.BitmapResized(); // every reduced copy made again
            return image.grab().toImage();
        };
        QVERIFY(ShowPage(form, fill ? "BtnToolFill" : "BtnToolAL"));
        Swatch(form, "ColorAntiLine").setColor(clBlack);
        const QImage before = image.grab().toImage(); // the copies exist before the pass
        const auto zoomOut = [&] {
            for (int i = 0; at100 && i < zoomOuts; ++i)
                Key(form, Qt::Key_Minus);
        };
        if (at100)
            Key(form, Qt::Key_0);
        if (fill) {
            Swatch(form, "ColorFill").setColor(clRed);
            ClickPicture(form, 100, 70);
        } else {
            QVERIFY(Press(form, "AutoBtnA"));
        }
        zoomOut();
        const QImage shown = image.grab().toImage();
        QVERIFY(shown != before);
        QCOMPARE(shown, afresh());
        if (at100)
            Key(form, Qt::Key_0);
        QVERIFY(Press(form, "btn_undo"));
        zoomOut();
        const QImage undone = image.grab().toImage();
        QCOMPARE(undone, before);
        QCOMPARE(undone, afresh());
    }

    void refreshPointsAndMarkerAtZoom_data()
    {
        QTest::addColumn<int>("percent");
        QTest::newRow("25 %") << 25;
        QTest::newRow("400 %") << 400;
    }

    // A refresh paints the screen rows of its batch, and the marker stands
    // where its row starts on the screen.
    void refreshPointsAndMarkerAtZoom()
    {
        QFETCH(int, percent);
        TMainForm form;
        TakeEveryRefreshPoint(form);
        ShowWith(form,
                 Picture("halves.png", 8, 100, [](int x, int) { return x < 4 ? kWhite : kBlack; }));
        ZoomTo(form, percent);
        Control<QSpinBox>(form, "ActRate").setValue(10);
        BitmapView& image = View(form, "image");
        QWidget& shape = Widget(form, "shape");
        PaintRecorder recorder(image);
        QList<int> tallest, misplaced;
        connect(&Passes(form), &PassSource::refreshPoint, this, [&](int row) {
            tallest << recorder.Tallest();
            recorder.painted.clear();
            if (shape.y() != image.Rows().ViewStart(row) + 1 - shape.height() / 2)
                misplaced << row;
        });
        Press(form, "BtnToolCC");
        Swatch(form, "ColorChangerDest").setColor(clRed);
        QApplication::processEvents(); // the new zoom is painted before the pass
        recorder.painted.clear();
        Press(form, "BtnColorReplace");
        QCOMPARE(tallest.size(), 10);
        QCOMPARE(misplaced, QList<int>());
        // Ten rows and one on either side on the screen, and where the
        // marker stood (as at 100 %, where a refresh paints up to 10 + 6 rows).
        const int most = image.Rows().ViewEnd(12) - image.Rows().ViewStart(0) + 6;
        for (int rows : std::as_const(tallest))
            QVERIFY2(rows > 0 && rows <= most, qPrintable(QString::number(rows)));
        QCOMPARE(image.grab().toImage().pixel(image.width() - 1, image.height() - 1), kRed);
    }
};

QTEST_MAIN(TestMainFormZoom)
#include "test_mainform_zoom.moc"
