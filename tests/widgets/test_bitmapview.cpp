/*
 * Checks what a BitmapView paints and how it maps between screen and bitmap pixels. A test fills
 * the view's own bitmap, calls BitmapResized so that the widget takes its size, sets scale, margin
 * or prominence as needed, and then reads the painted pixels back from a grab or a render into an
 * image. Writing to the bitmap does not by itself inform the view: a new size is announced with
 * BitmapResized and rewritten rows with RowsChanged. The expected positions come partly from plain
 * arithmetic and partly from the ViewScale functions.
 */
#include "widgets/BitmapView.h"

#include <QSignalSpy>
#include <QTest>

Q_DECLARE_METATYPE(ViewScale)

namespace {

// Looks at the alpha byte alone and compares it with 0, so 0xFFFF0000 stands out among pixels such
// as 0x00646464.
constexpr Prominence kMarked{0xFF000000u, 0};

// What the view shows, pixel by pixel.
QImage Shown(BitmapView& view)
{
    // RGB32 reads back with alpha 0xFF, so results compare directly with opaque colours. A test
    // about the painted alpha itself must not use this helper.
    return view.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Every pixel different: its place in its colour.
TColor32 PlaceColour(int x, int y)
{
    // Distinct for x up to 6 and y up to 51. A y of 44 gives 1760 = 0x6E0, which spills into the
    // low three bits of red, but x * 40 is a multiple of 8 and leaves those bits clear.
    return 0xFF000000u | TColor32(x * 40) << 16 | TColor32(y * 40) << 8 | 0x33u;
}

} // namespace

class TestBitmapView : public QObject
{
    Q_OBJECT

private slots:
    // The window surface keeps alpha; a pixel must look the same whatever
    // its alpha byte holds.
    void paintsOpaqueWhateverTheAlpha()
    {
        BitmapView view;
        view.Bitmap().SetSize(3, 1);
        view.Bitmap().SetPixelS(0, 0, 0x00FF0000);
        view.Bitmap().SetPixelS(1, 0, 0x8000FF00);
        view.Bitmap().SetPixelS(2, 0, 0xFF0000FF);
        view.BitmapResized();
        // Taken without the conversion in Shown, which would force the alpha to 0xFF and hide a
        // transparent result.
        const QImage shown = view.grab().toImage();
        QCOMPARE(shown.pixel(0, 0), QRgb(0xFFFF0000));
        QCOMPARE(shown.pixel(1, 0), QRgb(0xFF00FF00));
        QCOMPARE(shown.pixel(2, 0), QRgb(0xFF0000FF));
    }

    void takesTheBitmapSizeOnlyWhenBothSidesArePositive()
    {
        BitmapView view;
        view.Bitmap().SetSize(7, 4);
        view.BitmapResized();
        QCOMPARE(view.size(), QSize(7, 4));
        // An empty side leaves the widget at its last size, 7 x 4, rather than shrinking it to
        // nothing.
        view.Bitmap().SetSize(0, 9);
        view.BitmapResized();
        QCOMPARE(view.size(), QSize(7, 4));
    }

    // The view paints every pixel itself; where no picture is, it is black.
    void areaBeyondThePictureIsBlack()
    {
        BitmapView view;
        // The widget is sized by hand and BitmapResized is not called, so a strip to the right of
        // the 2 x 2 picture and one below it stay uncovered.
        view.resize(4, 3);
        view.Bitmap().SetSize(2, 2);
        view.Bitmap().Fill(0xFF102030);
        const QImage shown = view.grab().toImage();
        QCOMPARE(shown.pixel(1, 1), QRgb(0xFF102030));
        QCOMPARE(shown.pixel(3, 0), QRgb(0xFF000000));
        QCOMPARE(shown.pixel(0, 2), QRgb(0xFF000000));
        QCOMPARE(shown.pixel(3, 2), QRgb(0xFF000000));
    }

    void paintsOnlyTheExposedPart()
    {
        BitmapView view;
        view.Bitmap().SetSize(4, 4);
        view.Bitmap().Fill(0xFF102030);
        view.BitmapResized();
        QImage target(4, 4, QImage::Format_ARGB32);
        target.fill(0xFF00FF00);
        // render places the top left of the region at the given offset, so equal values keep
        // widget and target coordinates the same. The empty flags switch off the window
        // background, which would otherwise be drawn as well.
        view.render(&target, QPoint(1, 1), QRegion(1, 1, 2, 2), {});
        QCOMPARE(target.pixel(1, 1), QRgb(0xFF102030));
        QCOMPARE(target.pixel(2, 2), QRgb(0xFF102030));
        QCOMPARE(target.pixel(0, 0), QRgb(0xFF00FF00));
        QCOMPARE(target.pixel(3, 3), QRgb(0xFF00FF00));
    }

    void enlargedPixelsAreSquares_data()
    {
        QTest::addColumn<int>("factor");
        QTest::newRow("200 %") << 2;
        QTest::newRow("300 %") << 3;
        QTest::newRow("400 %") << 4;
    }

    void enlargedPixelsAreSquares()
    {
        QFETCH(int, factor);
        BitmapView view;
        // Tall enough for the paint to split its rows, mid-square too.
        constexpr int kRows = 45;
        view.Bitmap().SetSize(3, kRows);
        // The mask clears the top alpha bit, so the stored pixels have alpha 0x7F while the
        // colours expected below are opaque.
        for (int y = 0; y < kRows; ++y)
            for (int x = 0; x < 3; ++x)
                view.Bitmap().SetPixelS(x, y, PlaceColour(x, y) & 0x7FFFFFFFu);
        view.BitmapResized();
        QSignalSpy changed(&view, &BitmapView::scaleChanged);
        view.SetScale(ViewScale(factor, 1));
        // Setting the scale it already has must not emit the signal again, hence one signal for
        // two calls.
        view.SetScale(ViewScale(factor, 1));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(view.size(), QSize(3 * factor, kRows * factor));
        const QImage shown = Shown(view);
        // Integer division finds the source pixel: at factor 2 the last screen pixel (5, 89) shows
        // bitmap pixel (2, 44).
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                QCOMPARE(shown.pixel(x, y), QRgb(PlaceColour(x / factor, y / factor)));
    }

    // From 800 % the first column and row of every square are shaded.
    void aGridFromEightHundredPercent()
    {
        BitmapView view;
        view.Bitmap().SetSize(2, 2);
        view.Bitmap().Fill(0xFFFFFFFF);
        view.Bitmap().SetPixelS(1, 1, 0xFF000000);
        view.BitmapResized();
        view.SetScale(ViewScale(8, 1));
        const QImage shown = Shown(view);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                // At factor 8 the black pixel (1, 1) covers screen pixels 8 to 15 both ways. Its
                // lines are at 8, so (8, 9) shows shaded black and (9, 9) plain black.
                const TColor32 colour = x >= 8 && y >= 8 ? 0xFF000000u : 0xFFFFFFFFu;
                const bool line = x % 8 == 0 || y % 8 == 0;
                QCOMPARE(shown.pixel(x, y), QRgb(line ? GridShade(colour) : colour));
            }
        // If GridShade returned either colour unchanged, the loop above could not tell a grid line
        // from a plain pixel.
        QVERIFY(GridShade(0xFFFFFFFF) != 0xFFFFFFFFu && GridShade(0xFF000000) != 0xFF000000u);
    }

    // Each screen pixel is the mean of its box: 1/2 and 1/3 read the picture,
    // 1/4 and 1/8 the reduced copies.
    void reducedPixelsAreMeans_data()
    {
        QTest::addColumn<ViewScale>("scale");
        QTest::newRow("50 %") << ViewScale(1, 2);
        QTest::newRow("33,3 %") << ViewScale(1, 3);
        QTest::newRow("25 %") << ViewScale(1, 4);
        QTest::newRow("12,5 %") << ViewScale(1, 8);
        QTest::newRow("66,7 %") << ViewScale(2, 3);
    }

    void reducedPixelsAreMeans()
    {
        QFETCH(ViewScale, scale);
        BitmapView view;
        TBitmap32& bitmap = view.Bitmap();
        bitmap.SetSize(48, 24);
        // A checker of black and white single pixels, red on the right half.
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 48; ++x)
                bitmap.SetPixelS(x, y,
                                 x >= 24       ? 0xFFFF0000
                                 : (x + y) % 2 ? 0xFFFFFFFF
                                               : 0xFF000000);
        view.BitmapResized();
        view.SetScale(scale);
        const QImage shown = Shown(view);
        QCOMPARE(shown.size(), QSize(scale.ViewLength(48), scale.ViewLength(24)));
        for (int v = 0; v < shown.width(); ++v) {
            // The box of a screen column runs from first up to, but not including, end, and is cut
            // at the picture's edge.
            const int first = scale.PixelAt(v), end = std::min(scale.BoxEnd(v), 48);
            // An even box width gives each row as many black as white pixels, so the mean is 127.5
            // and shows as 0x80. A 3 x 3 box splits 5 to 4 and is skipped, as is a box that
            // straddles column 24.
            if (end <= 24 && (end - first) % 2 == 0)
                QCOMPARE(shown.pixel(v, 0), QRgb(0xFF808080)); // as many black as white
            if (first >= 24)
                QCOMPARE(shown.pixel(v, shown.height() - 1), QRgb(0xFFFF0000));
        }
    }

    // A marked pixel (alpha $FF among greys of alpha 0) shows on the screen
    // pixel that stands for it, however far the picture is reduced.
    void aMarkedPixelStaysVisible_data()
    {
        QTest::addColumn<ViewScale>("scale");
        QTest::addColumn<bool>("marking");
        QTest::newRow("33,3 %") << ViewScale(1, 3) << true;
        QTest::newRow("25 %") << ViewScale(1, 4) << true;
        QTest::newRow("6,25 %") << ViewScale(1, 16) << true;
        QTest::newRow("a fit of 5,5 %") << ViewScale(11, 200) << true;
        QTest::newRow("without a marking it is averaged") << ViewScale(1, 16) << false;
    }

    void aMarkedPixelStaysVisible()
    {
        QFETCH(ViewScale, scale);
        QFETCH(bool, marking);
        BitmapView view;
        // At 1/16 a box holds 256 pixels. Averaging one red pixel into it moves the red channel
        // from 100 by only about 0.6, so without prominence the mark disappears.
        view.Bitmap().SetSize(300, 200);
        view.Bitmap().Fill(0x00646464);
        view.Bitmap().SetPixelS(137, 91, 0xFFFF0000);
        view.BitmapResized();
        view.SetProminence(marking ? kMarked : Prominence{});
        view.SetScale(scale);
        const QImage shown = Shown(view);
        const QPoint at = view.ViewRectOf(QRect(137, 91, 1, 1)).topLeft();
        int red = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                red += shown.pixel(x, y) == QRgb(0xFFFF0000);
        // Exactly one screen pixel may be pure red: the mark must neither get lost nor spread to a
        // neighbour.
        QCOMPARE(red, marking ? 1 : 0);
        QCOMPARE(shown.pixel(at) == QRgb(0xFFFF0000), marking);
        // The pointer there stands on the box that holds the pixel.
        const QPoint first = view.PixelAt(at);
        QVERIFY(first.x() <= 137 && 137 < view.Columns().BoxEnd(at.x()));
        QVERIFY(first.y() <= 91 && 91 < view.Rows().BoxEnd(at.y()));
    }

    void paintingIntoAnImageShowsTheSame_data()
    {
        QTest::addColumn<ViewScale>("scale");
        QTest::newRow("100 %") << ViewScale(1, 1);
        QTest::newRow("33,3 %, from the bitmap") << ViewScale(1, 3);
        QTest::newRow("a fit of 15,6 %, from the copy") << ViewScale(5, 32);
        QTest::newRow("300 %") << ViewScale(3, 1);
        QTest::newRow("800 %, the grid") << ViewScale(8, 1);
    }

    // A paint into an image of 32-bit pixels writes straight into it; into
    // one of 24-bit pixels it draws its scratch. Both show the same, at an
    // offset, for a region in two parts, the rest of the image untouched.
    void paintingIntoAnImageShowsTheSame()
    {
        QFETCH(ViewScale, scale);
        BitmapView view;
        TBitmap32& bitmap = view.Bitmap();
        bitmap.SetSize(70, 45);
        for (int y = 0; y < 45; ++y)
            for (int x = 0; x < 70; ++x)
                bitmap.SetPixelS(x, y, TColor32(x) * 0x01030507u ^ TColor32(y) * 0x0A070301u);
        view.BitmapResized();
        view.SetProminence(kMarked); // the pixels' alpha bytes vary
        view.SetScale(scale);
        const int w = view.width(), h = view.height();
        // RGB888 has 24 bits per pixel, so the reference comes from the scratch path and the
        // 32-bit targets below are held against it.
        QImage reference(w, h, QImage::Format_RGB888);
        view.render(&reference);
        // The parts differ in width and position, and some of the view stays outside both. At 100
        // % they are columns 0 to 34 of rows 0 to 14 and columns 23 to 69 of rows 15 to 36.
        const QRegion region =
            QRegion(0, 0, w / 2, h / 3) + QRegion(w / 3, h / 3, w - w / 3, h / 2);
        const QPoint offset(5, 3);
        for (QImage::Format format :
             {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied, QImage::Format_ARGB32}) {
            // The target is larger than the view by 9 and 7, so the offset (5, 3) leaves an edge
            // on all four sides where a stray write would show.
            QImage target(w + 9, h + 7, format);
            target.fill(QColor(0x12, 0x34, 0x56));
            view.render(&target, offset, region, {});
            for (int y = 0; y < target.height(); ++y)
                for (int x = 0; x < target.width(); ++x) {
                    const QPoint at = QPoint(x, y) - offset;
                    // The region test comes first and keeps the lookup inside the reference;
                    // outside the region the fill colour must survive.
                    const QRgb shown = region.contains(at) ? reference.pixel(at) : 0xFF123456;
                    if (target.pixel(x, y) != shown)
                        QFAIL(qPrintable(
                            QStringLiteral("format %1 at %2, %3").arg(int(format)).arg(x).arg(y)));
                }
        }
    }

    // Written rows are read again once the view is told of them.
    void changedRowsShowOnceTold()
    {
        BitmapView view;
        view.Bitmap().SetSize(16, 16);
        view.Bitmap().Fill(0xFFFFFFFF);
        view.BitmapResized();
        view.SetScale(ViewScale(1, 4));
        // Painting once before the write matters: the view has then already read the white rows,
        // and the blue can appear only if it reads them again.
        QCOMPARE(Shown(view).pixel(0, 2), QRgb(0xFFFFFFFF));
        for (int y = 8; y < 12; ++y)
            for (int x = 0; x < 16; ++x)
                view.Bitmap().SetPixelS(x, y, 0xFF0000FF);
        // The last row is included here. Rows 8 to 11 make up screen row 2 at 1/4; screen row 1
        // comes from rows 4 to 7 and stays white.
        view.RowsChanged(8, 11);
        const QImage shown = Shown(view);
        QCOMPARE(shown.pixel(0, 2), QRgb(0xFF0000FF));
        QCOMPARE(shown.pixel(3, 1), QRgb(0xFFFFFFFF));
    }

    void pointerPositionsAreBitmapPixels_data()
    {
        QTest::addColumn<ViewScale>("scale");
        QTest::addColumn<int>("margin");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<QPoint>("pixel");
        QTest::newRow("400 %") << ViewScale(4, 1) << 0 << QPoint(9, 5) << QPoint(2, 1);
        QTest::newRow("25 %") << ViewScale(1, 4) << 0 << QPoint(1, 2) << QPoint(4, 8);
        // The margin is not scaled. With margin 2, x = 1 is still frame column 1, while y = 9
        // gives (9 - 2) / 4 = 1 inside, plus 2 = 3. The inner 10 pixels take 40 on screen, so the
        // far margin starts at 42 and x = 43 is column 13.
        QTest::newRow("frame at 400 %") << ViewScale(4, 1) << 2 << QPoint(1, 9) << QPoint(1, 3);
        QTest::newRow("frame's far edge at 400 %")
            << ViewScale(4, 1) << 2 << QPoint(43, 42) << QPoint(13, 12);
    }

    void pointerPositionsAreBitmapPixels()
    {
        QFETCH(ViewScale, scale);
        QFETCH(int, margin);
        QFETCH(QPoint, at);
        QFETCH(QPoint, pixel);
        BitmapView view;
        view.Bitmap().SetSize(14, 14);
        view.SetMargin(margin);
        view.BitmapResized();
        view.SetScale(scale);
        QSignalSpy down(&view, &BitmapView::mouseDown);
        QTest::mousePress(&view, Qt::LeftButton, {}, at);
        QCOMPARE(down.size(), 1);
        // Arguments 2 and 3 of the signal carry the bitmap column and row.
        QCOMPARE(QPoint(down[0][2].toInt(), down[0][3].toInt()), pixel);
    }

    // The frame around a picture of 10 x 10 keeps two pixels at scale 1; its
    // ticks stand level with their rows and columns of the scaled picture,
    // and reduced, a tick wins over the black beside it.
    void theFrameStaysTwoPixelsWide_data()
    {
        QTest::addColumn<ViewScale>("scale");
        QTest::newRow("400 %") << ViewScale(4, 1);
        QTest::newRow("25 %") << ViewScale(1, 4);
        QTest::newRow("100 %") << ViewScale();
    }

    void theFrameStaysTwoPixelsWide()
    {
        QFETCH(ViewScale, scale);
        BitmapView frame;
        frame.Bitmap().SetSize(14, 14);
        frame.Bitmap().Clear();
        // Bitmap coordinates include the margin, so the tick for row 5 lies at 2 + 5, in the
        // outermost column.
        frame.Bitmap().SetPixelS(0, 2 + 5, 0xFF00FF00); // row 5
        frame.Bitmap().SetPixelS(2 + 7, 0, 0xFF00FF00); // column 7
        frame.SetMargin(2);
        // Compares the three colour bytes with 0, so any colour other than black stands out,
        // whatever its alpha.
        frame.SetProminence({0x00FFFFFF, 0});
        frame.BitmapResized();
        frame.SetScale(scale);
        const int side = 4 + scale.ViewLength(10);
        QCOMPARE(frame.size(), QSize(side, side));
        const QImage shown = Shown(frame);
        for (int v = 2; v < side - 2; ++v) {
            // v - 2 is the place within the scaled picture. At 400 % row 5 spans 20 to 23, so its
            // tick shows at v = 22 to 25, and column 7 at v = 30 to 33.
            const bool row5 = scale.ViewStart(5) <= v - 2 && v - 2 < scale.ViewEnd(5);
            const bool column7 = scale.ViewStart(7) <= v - 2 && v - 2 < scale.ViewEnd(7);
            QCOMPARE(shown.pixel(0, v), QRgb(row5 ? 0xFF00FF00 : 0xFF000000));
            // The second margin column has no tick and must stay black, which fails if the two
            // margin pixels are blended or scaled.
            QCOMPARE(shown.pixel(1, v), QRgb(0xFF000000));
            QCOMPARE(shown.pixel(v, 0), QRgb(column7 ? 0xFF00FF00 : 0xFF000000));
        }
    }
};

QTEST_MAIN(TestBitmapView)
#include "test_bitmapview.moc"
