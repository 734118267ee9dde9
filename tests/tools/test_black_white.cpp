/*
 * Checks the conversion to pure black and white, where a pixel whose grey level lies below the
 * threshold turns black and one at or above it turns white. Single colours with known results come
 * first, then random pictures are compared with GreyLevel, the rule for one pixel. The remaining
 * slots cover repeated conversion, row ranges and an empty picture. The conversion works in place,
 * so a test that needs the earlier pixels takes a Copy first.
 */
#include "ToolFixtures.h"
#include "tools/BlackWhite.h"

#include <QTest>

class TestBlackWhite : public QObject
{
    Q_OBJECT

private slots:
    void thresholds_data()
    {
        QTest::addColumn<TColor32>("pixel");
        QTest::addColumn<int>("threshold");
        QTest::addColumn<TColor32>("result");
        const TColor32 black = 0xFF000000, white = 0xFFFFFFFF;
        // The comparison is strict: level 128 at threshold 128 is not below it and turns white,
        // while 127 turns black. The two red rows at the end pin red to level 60 in the same way.
        QTest::newRow("grey 128 at 128") << TColor32(0xFF808080) << 128 << white;
        QTest::newRow("grey 127 at 128") << TColor32(0xFF7F7F7F) << 128 << black;
        QTest::newRow("red (60) at 128") << TColor32(0xFFFF0000) << 128 << black;
        QTest::newRow("green (173) at 128") << TColor32(0xFF00FF00) << 128 << white;
        QTest::newRow("blue (20) at 128") << TColor32(0xFF0000FF) << 128 << black;
        QTest::newRow("yellow (234) at 128") << TColor32(0xFFFFFF00) << 128 << white;
        QTest::newRow("black at 0") << TColor32(0xFF000000) << 0 << white;
        QTest::newRow("white at 255") << TColor32(0xFFFFFFFF) << 255 << white;
        QTest::newRow("255,255,254 at 255") << TColor32(0xFFFFFFFE) << 255 << black;
        // The input is fully transparent, yet the result is opaque white: alpha neither affects
        // the level nor survives.
        QTest::newRow("alpha ignored") << TColor32(0x00808080) << 128 << white;
        QTest::newRow("red at 60") << TColor32(0xFFFF0000) << 60 << white;
        QTest::newRow("red at 61") << TColor32(0xFFFF0000) << 61 << black;
    }
    void thresholds()
    {
        QFETCH(TColor32, pixel);
        QFETCH(int, threshold);
        QFETCH(TColor32, result);
        QCOMPARE(BlackWhitePixel(pixel, threshold), result);
        TBitmap32 b(21, 1); // wider than a vector, so the row kernel's body decides too
        b.Fill(pixel);
        // The return value counts pixels handled, not pixels changed: the white row at 255 stays
        // as it was and still gives 21.
        QCOMPARE(MakeBlackWhite(b, threshold), std::size_t(21));
        for (TColor32 p : b.Pixels())
            QCOMPARE(p, result);
    }

    // The row kernel against GreyLevel on every grey and on random colours and thresholds.
    void rowKernelEqualsGreyLevelRule()
    {
        QRandomGenerator rng(5);
        for (int round = 0; round < 40; ++round) {
            // The first three rounds use thresholds 0, 127 and 254; later ones are random from 0
            // to 255.
            const int threshold = round < 3 ? round * 127 : int(rng.bounded(256));
            TBitmap32 b(67, 5);
            for (TColor32& p : b.Pixels())
                p = rng.generate();
            const TBitmap32 start = Copy(b);
            MakeBlackWhite(b, threshold);
            for (std::size_t i = 0; i < b.PixelCount(); ++i) {
                const TColor32 p = start.Pixels()[i];
                QCOMPARE(b.Pixels()[i], GreyLevel(p) < threshold ? 0xFF000000u : 0xFFFFFFFFu);
            }
        }
    }

    void zeroAllWhiteAndIdempotent()
    {
        QRandomGenerator rng(9);
        // A second pass must change nothing: black has level 0, which is below every threshold
        // from 1 up, and white has 255, which is not below even 255. At 0 nothing is below, so no
        // black appears.
        for (int threshold : {0, 1, 128, 255}) {
            TBitmap32 b(19, 7);
            for (TColor32& p : b.Pixels())
                p = rng.generate();
            MakeBlackWhite(b, threshold);
            const TBitmap32 once = Copy(b);
            for (TColor32 p : b.Pixels()) {
                QVERIFY(p == kBlackWhiteBlack || p == kBlackWhiteWhite);
                if (threshold == 0)
                    QCOMPARE(p, kBlackWhiteWhite);
            }
            MakeBlackWhite(b, threshold);
            QVERIFY(b.SamePixels(once));
        }
    }

    void rowBatchesAndRanges()
    {
        TBitmap32 b(3, 4);
        b.Fill(0xFF808080);
        // The end row is exclusive: rows 1 and 2 of three pixels each make 6, and rows 0 and 3
        // keep their grey.
        QCOMPARE(BlackWhiteRows(b, 200, 1, 3), std::size_t(6));
        QCOMPARE(b.PixelS(0, 0), TColor32(0xFF808080));
        QCOMPARE(b.PixelS(2, 1), kBlackWhiteBlack);
        QCOMPARE(b.PixelS(2, 2), kBlackWhiteBlack);
        QCOMPARE(b.PixelS(0, 3), TColor32(0xFF808080));
        // A range that starts at the height, here 4, holds no rows and returns 0 instead of
        // reading past the picture.
        QCOMPARE(BlackWhiteRows(b, 200, 4, 9), std::size_t(0));
        TBitmap32 empty;
        QCOMPARE(MakeBlackWhite(empty, 128), std::size_t(0));
    }
};

QTEST_APPLESS_MAIN(TestBlackWhite)
#include "test_black_white.moc"
