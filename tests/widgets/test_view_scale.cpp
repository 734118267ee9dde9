/*
 * Checks the arithmetic that maps picture pixels to screen pixels and back at a rational scale,
 * first for plain lengths and then for an axis with an unscaled frame. Functions ending in _data
 * fill a table, and Qt Test runs the function of the same name once for each row. Scales are
 * mostly compared as "numerator/denominator" text, so the expected strings also fix the lowest
 * terms a scale is held in. The mapping is tested twice: with single worked values, then by
 * walking whole lengths to show that both directions agree.
 */
#include "widgets/ViewScale.h"

#include <QTest>

// Lets a ViewScale travel through the test tables, where QFETCH takes it out again by its type.
Q_DECLARE_METATYPE(ViewScale)

namespace {

// Makes a failed comparison print a readable fraction. No reduction happens here: 2/4 would print
// as such and not match "1/2".
QString Text(ViewScale s)
{
    return QStringLiteral("%1/%2").arg(s.Num()).arg(s.Den());
}

} // namespace

class TestViewScale : public QObject
{
    Q_OBJECT

private slots:
    void levelsRunFromASixteenthToSixteen()
    {
        QStringList texts;
        for (const ViewScale& level : ViewScale::Levels())
            texts << Text(level);
        QCOMPARE(texts, (QStringList{"1/16", "1/8", "1/4", "1/3", "1/2", "2/3", "1/1", "2/1", "3/1",
                                     "4/1", "8/1", "16/1"}));
    }

    void stepsGoToTheNextLevel_data()
    {
        QTest::addColumn<ViewScale>("scale");
        QTest::addColumn<QString>("larger");
        QTest::addColumn<QString>("smaller");
        QTest::newRow("1") << ViewScale() << "2/1"
                           << "2/3";
        // The levels are not all whole steps or halves: 2/3 lies between 1/2 and 1/1, so both
        // neighbours are reached from it.
        QTest::newRow("2/3") << ViewScale(2, 3) << "1/1"
                             << "1/2";
        QTest::newRow("top stays") << ViewScale(16, 1) << "16/1"
                                   << "8/1";
        QTest::newRow("bottom stays") << ViewScale(1, 16) << "1/8"
                                      << "1/16";
        // 25/512 is about 0.049, below the lowest level of 0.0625. A step up enters the levels at
        // 1/16, while a step down finds nothing smaller and keeps the scale as it is.
        QTest::newRow("a fit between levels") << ViewScale(25, 512) << "1/16"
                                              << "25/512";
        QTest::newRow("a fit between 1/4 and 1/3") << ViewScale(3, 10) << "1/3"
                                                   << "1/4";
    }

    void stepsGoToTheNextLevel()
    {
        QFETCH(ViewScale, scale);
        QFETCH(QString, larger);
        QFETCH(QString, smaller);
        QCOMPARE(Text(scale.Larger()), larger);
        QCOMPARE(Text(scale.Smaller()), smaller);
    }

    void fitting_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("area");
        QTest::addColumn<QString>("scale");
        // The height decides: 800/16384 is smaller than 1000/16384 and comes to 25/512 after
        // dividing both by 32.
        QTest::newRow("big square, wide area")
            << QSize(16384, 16384) << QSize(1000, 800) << "25/512";
        QTest::newRow("tall picture") << QSize(100, 1000) << QSize(1000, 250) << "1/4";
        QTest::newRow("wide picture") << QSize(3000, 200) << QSize(1000, 800) << "1/3";
        QTest::newRow("just too wide") << QSize(300, 10) << QSize(299, 400) << "299/300";
        // The width would allow 2.5 and the height 8; the smaller is rounded down to 2, as
        // enlarging goes by whole numbers.
        QTest::newRow("enlarged by whole numbers") << QSize(100, 50) << QSize(250, 400) << "2/1";
        QTest::newRow("never above 16") << QSize(10, 10) << QSize(800, 600) << "16/1";
        QTest::newRow("exactly the area") << QSize(640, 480) << QSize(640, 480) << "1/1";
        // An empty picture gives scale 1, with no division by its zero sides.
        QTest::newRow("no picture") << QSize(0, 0) << QSize(640, 480) << "1/1";
    }

    // The fitted picture never outgrows the area, and one side fills it when reduced.
    void fitting()
    {
        QFETCH(QSize, picture);
        QFETCH(QSize, area);
        QFETCH(QString, scale);
        const ViewScale fit =
            ViewScale::Fitting(picture.width(), picture.height(), area.width(), area.height());
        QCOMPARE(Text(fit), scale);
        QVERIFY(fit.ViewLength(picture.width()) <= area.width());
        QVERIFY(fit.ViewLength(picture.height()) <= area.height());
        // An enlarged picture may fill neither side: 100 x 50 at 2/1 takes 200 x 100 of an area of
        // 250 x 400.
        if (fit.Reduces())
            QVERIFY(fit.ViewLength(picture.width()) == area.width() ||
                    fit.ViewLength(picture.height()) == area.height());
    }

    void blocksOfTheReducedCopies_data()
    {
        QTest::addColumn<ViewScale>("scale");
        QTest::addColumn<int>("block");
        QTest::newRow("1/3 reads the picture") << ViewScale(1, 3) << 1;
        QTest::newRow("1/4") << ViewScale(1, 4) << 4;
        QTest::newRow("1/16") << ViewScale(1, 16) << 16;
        // A screen pixel covers 512/25 = 20.48 picture pixels, and 16 is the largest block that
        // still fits in it.
        QTest::newRow("a fit of 1/20.48") << ViewScale(25, 512) << 16;
        QTest::newRow("beyond the last copy") << ViewScale(1, 1000) << 64;
        QTest::newRow("enlarged") << ViewScale(4, 1) << 1;
    }

    void blocksOfTheReducedCopies()
    {
        QFETCH(ViewScale, scale);
        QFETCH(int, block);
        QCOMPARE(scale.Block(), block);
    }

    void mapping_data()
    {
        QTest::addColumn<ViewScale>("scale");
        QTest::addColumn<int>("pixel");
        QTest::addColumn<int>("viewStart");
        QTest::addColumn<int>("viewEnd");
        QTest::addColumn<int>("length10"); // screen pixels of ten picture pixels
        QTest::newRow("1, pixel 7") << ViewScale() << 7 << 7 << 8 << 10;
        QTest::newRow("4, pixel 7") << ViewScale(4, 1) << 7 << 28 << 32 << 40;
        // Pixel 7 lies in the second box of four, [4, 8), hence screen pixel 1. Ten pixels need
        // three screen pixels, because the length is rounded up and the last box holds only two.
        QTest::newRow("1/4, pixel 7") << ViewScale(1, 4) << 7 << 1 << 2 << 3;
        // 4 * 2/3 is 2.67, so the pixel starts at 2. It ends at 3 although 5 * 2/3 is past 3: a
        // reduced pixel belongs to one screen pixel only.
        QTest::newRow("2/3, pixel 4") << ViewScale(2, 3) << 4 << 2 << 3 << 7;
        QTest::newRow("1/3, pixel 9") << ViewScale(1, 3) << 9 << 3 << 4 << 4;
        QTest::newRow("1/16, pixel 9") << ViewScale(1, 16) << 9 << 0 << 1 << 1;
    }

    void mapping()
    {
        QFETCH(ViewScale, scale);
        QFETCH(int, pixel);
        QFETCH(int, viewStart);
        QFETCH(int, viewEnd);
        QFETCH(int, length10);
        QCOMPARE(scale.ViewStart(pixel), viewStart);
        QCOMPARE(scale.ViewEnd(pixel), viewEnd);
        QCOMPARE(scale.ViewLength(10), length10);
    }

    // Screen pixel to picture pixels and back agree for every pixel: enlarged,
    // a pixel's screen pixels all show it; reduced, the boxes of the screen
    // pixels cover the picture once, in order, each box holding whole blocks.
    void screenAndPictureAgree_data()
    {
        QTest::addColumn<ViewScale>("scale");
        QTest::addColumn<int>("length");
        // Lengths that are no multiple of a box test the cut at the end: 1001 at 1/16 gives 63
        // screen pixels, the last standing for just 9 picture pixels.
        for (const ViewScale& level : ViewScale::Levels())
            for (int length : {1, 5, 64, 1001})
                QTest::addRow("%s, %d", qPrintable(Text(level)), length) << level << length;
        // Blocks of 16 make 1024 blocks for 800 screen pixels, so the boxes cannot all be equally
        // wide.
        QTest::newRow("fit 25/512") << ViewScale(25, 512) << 16384;
        QTest::newRow("fit 299/300") << ViewScale(299, 300) << 300;
        QTest::newRow("fit 7/1000") << ViewScale(7, 1000) << 100000;
    }

    void screenAndPictureAgree()
    {
        QFETCH(ViewScale, scale);
        QFETCH(int, length);
        const int shown = scale.ViewLength(length);
        int next = 0; // the first picture pixel no box has taken yet
        for (int v = 0; v < shown; ++v) {
            // The last box may reach beyond the picture, so its end is cut to the length.
            const int first = scale.PixelAt(v), end = std::min(scale.BoxEnd(v), length);
            QVERIFY(first < end);
            // The first and last pixel of the box must both map back to v.
            for (int b : {first, end - 1})
                QVERIFY(scale.ViewStart(b) <= v && v < scale.ViewEnd(b));
            if (scale.Reduces()) {
                // Starting where the previous box ended rules out both gaps and overlaps.
                QCOMPARE(first, next);
                // As each box ends where the next begins, starts on block edges put the ends there
                // too, except for the picture's own end.
                QCOMPARE(first % scale.Block(), 0);
                next = end;
            }
        }
        if (scale.Reduces())
            QCOMPARE(next, length);
        QCOMPARE(scale.ViewEnd(length - 1), shown);
    }

    // The frame keeps its two pixels at scale 1 on either side of the scaled picture.
    void framedAxis_data()
    {
        QTest::addColumn<ViewScale>("scale");
        QTest::addColumn<int>("viewLength");
        QTest::addColumn<QList<int>>("pixelAt");   // of screen pixels 0, 1, 2, 3 and the last three
        QTest::addColumn<QList<int>>("viewStart"); // of bitmap pixels 0, 1, 2, 11, 12, 13
        QTest::newRow("1") << ViewScale() << 14 << QList<int>{0, 1, 2, 3, 11, 12, 13}
                           << QList<int>{0, 1, 2, 11, 12, 13};
        // 2 + 10 * 4 + 2 = 44. Screen pixels 2 and 3 both show bitmap pixel 2, and bitmap pixel 11
        // starts at 2 + 9 * 4 = 38.
        QTest::newRow("4") << ViewScale(4, 1) << 44 << QList<int>{0, 1, 2, 2, 11, 12, 13}
                           << QList<int>{0, 1, 2, 38, 42, 43};
        // The inner ten shrink to three, giving 2 + 3 + 2 = 7. Screen pixel 3 reads from bitmap
        // pixel 2 + 4 = 6, the start of the second box.
        QTest::newRow("1/4") << ViewScale(1, 4) << 7 << QList<int>{0, 1, 2, 6, 10, 12, 13}
                             << QList<int>{0, 1, 2, 4, 5, 6};
    }

    void framedAxis()
    {
        QFETCH(ViewScale, scale);
        QFETCH(int, viewLength);
        QFETCH(QList<int>, pixelAt);
        QFETCH(QList<int>, viewStart);
        const ViewAxis axis{scale, 14, 2}; // a picture of 10 in its frame
        QCOMPARE(axis.ViewLength(), viewLength);
        QList<int> at;
        for (int v : {0, 1, 2, 3, viewLength - 3, viewLength - 2, viewLength - 1})
            at << axis.PixelAt(v);
        QCOMPARE(at, pixelAt);
        QList<int> starts;
        for (int b : {0, 1, 2, 11, 12, 13})
            starts << axis.ViewStart(b);
        QCOMPARE(starts, viewStart);
        // The scaled part is half open, [2, viewLength - 2): its end is already the first pixel of
        // the far frame.
        QVERIFY(!axis.InScaledPart(1));
        QVERIFY(axis.InScaledPart(2));
        QVERIFY(!axis.InScaledPart(viewLength - 2));
    }
};

QTEST_MAIN(TestViewScale)
#include "test_view_scale.moc"
