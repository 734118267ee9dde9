/*
 * Checks the multiply blend from single channels up to whole pictures. The channel and colour
 * tests take their expected values from a formula and fixed numbers. The picture tests then use
 * MultiplyColors itself as the reference, so they prove which pixels are combined and lean on the
 * colour test for the arithmetic. Fixed random seeds make the pictures the same on each run.
 */
#include "ToolFixtures.h"
#include "tools/Multiply.h"

#include <QTest>
#include <cmath>

class TestMultiply : public QObject
{
    Q_OBJECT

private slots:
    void channels_data()
    {
        // The product is ab / 255 rounded to nearest: 127 x 128 = 16256 gives 63.75 and so 64,
        // where a plain shift by 8 would give 63.
        QTest::addColumn<int>("a");
        QTest::addColumn<int>("b");
        QTest::addColumn<int>("product");
        QTest::newRow("200 x 128") << 200 << 128 << 100;
        QTest::newRow("100 x 255") << 100 << 255 << 100;
        QTest::newRow("128 x 128") << 128 << 128 << 64;
        QTest::newRow("127 x 128") << 127 << 128 << 64;
        QTest::newRow("1 x 1") << 1 << 1 << 0;
        QTest::newRow("0 x 255") << 0 << 255 << 0;
        QTest::newRow("255 x 255") << 255 << 255 << 255;
    }
    void channels()
    {
        QFETCH(int, a);
        QFETCH(int, b);
        QFETCH(int, product);
        QCOMPARE(int(MultiplyChannel(unsigned(a), unsigned(b))), product);
        QCOMPARE(int(MultiplyChannel(unsigned(b), unsigned(a))), product);
    }

    // Every byte pair: the shift form equals (2ab + 255) div 510 and the rounded a / 255 * b.
    void channelFormulaForAllBytes()
    {
        for (unsigned a = 0; a < 256; ++a)
            for (unsigned b = 0; b < 256; ++b) {
                // Adding 255, half of 510, before the division rounds in integers: 200 x 128 gives
                // 51455 div 510 = 100. As 255 is odd, ab / 255 cannot fall on a half, so lround
                // needs no tie rule to agree.
                const unsigned want = (2 * a * b + 255) / 510;
                QCOMPARE(MultiplyChannel(a, b), want);
                QCOMPARE(unsigned(std::lround(double(a) / 255.0 * double(b))), want);
            }
    }

    void colorsKeepChannelsAndSetAlpha()
    {
        // red 200 x 128, green 100 x 255, blue 1 x 1; both alphas 0.
        QCOMPARE(MultiplyColors(0x00C86401, 0x0080FF01), TColor32(0xFF646400));
        QCOMPARE(MultiplyColors(0x00000000, 0x00000000), TColor32(0xFF000000));
        // White leaves the other colour as it is, and the input alphas 0x12 and 0x34 do not reach
        // the result.
        QCOMPARE(MultiplyColors(0x12FFFFFF, 0x34123456), TColor32(0xFF123456));
    }

    void secondPictureSmallerOrLarger_data()
    {
        QTest::addColumn<QSize>("secondSize");
        QTest::newRow("same") << QSize(5, 4);
        QTest::newRow("narrower and shorter") << QSize(3, 2);
        QTest::newRow("wider and taller") << QSize(9, 7);
        QTest::newRow("wider, shorter") << QSize(8, 1);
        QTest::newRow("empty") << QSize(0, 0);
    }
    void secondPictureSmallerOrLarger()
    {
        QFETCH(QSize, secondSize);
        QRandomGenerator rng(21);
        TBitmap32 image(5, 4);
        for (TColor32& p : image.Pixels())
            p = rng.generate();
        TBitmap32 second(secondSize.width(), secondSize.height());
        for (TColor32& p : second.Pixels())
            p = rng.generate();
        // The image is changed in place, so the expected colours need its state from before.
        const TBitmap32 start = Copy(image);
        // Only the overlap at the top left is written: for 8 x 1 that is 5 x 1, so the limit is 1
        // row and the count 5.
        const int w = std::min(5, secondSize.width()), h = std::min(4, secondSize.height());
        QCOMPARE(MultiplyRowLimit(image, second), h);
        QCOMPARE(MultiplyImages(image, second), std::size_t(w * h));
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x) {
                const TColor32 before = start.PixelS(x, y);
                const TColor32 want =
                    x < w && y < h ? MultiplyColors(before, second.PixelS(x, y)) : before;
                QCOMPARE(image.PixelS(x, y), want);
            }
    }

    // The byte-wise row kernel against MultiplyColors on wide rows, in row batches.
    void rowKernelInBatches()
    {
        QRandomGenerator rng(4);
        TBitmap32 image(71, 9), second(71, 9);
        for (TColor32& p : image.Pixels())
            p = rng.generate();
        for (TColor32& p : second.Pixels())
            p = rng.generate();
        const TBitmap32 start = Copy(image);
        std::size_t written = 0;
        // Batches start at 0, 4 and 8; the last asks for rows up to 12 of 9, so the sum 639 needs
        // the end cut to the height.
        for (int y = 0; y < 9; y += 4)
            written += MultiplyRows(image, second, y, y + 4);
        QCOMPARE(written, std::size_t(71 * 9));
        for (std::size_t i = 0; i < image.PixelCount(); ++i)
            QCOMPARE(image.Pixels()[i], MultiplyColors(start.Pixels()[i], second.Pixels()[i]));
    }
};

QTEST_APPLESS_MAIN(TestMultiply)
#include "test_multiply.moc"
