/*
 * Checks that a colour census lists each colour of a picture once, in order of first occurrence
 * and without regard to alpha. The expected list comes from ReferenceColors, a slow scan with a
 * set, or is written out by hand. CensusInBatches feeds the same picture in slices of rows, since
 * the result must not depend on how the rows are divided. The random pictures use fixed seeds, so
 * a failure repeats.
 */
#include "analyzer/ColorCensus.h"

#include <QTest>
#include <random>
#include <set>

namespace {

// Takes the pixels row by row; there must be no more than width * height of them, as the copy does
// not check.
TBitmap32 Picture(int width, int height, std::initializer_list<TColor32> pixels)
{
    TBitmap32 picture(width, height);
    std::copy(pixels.begin(), pixels.end(), picture.Bits());
    return picture;
}

// The census as the list defines it: a plain scan keeping first occurrences.
std::vector<TColor> ReferenceColors(const TBitmap32& picture)
{
    std::set<TColor> seen;
    std::vector<TColor> colors;
    for (int y = 0; y < picture.Height(); ++y) {
        for (int x = 0; x < picture.Width(); ++x) {
            const TColor c = PixelToWinColor(picture.PixelS(x, y));
            // The insertion reports true only for a colour not met before, so the vector keeps the
            // order that the set loses.
            if (seen.insert(c).second)
                colors.push_back(c);
        }
    }
    return colors;
}

std::vector<TColor> CensusInBatches(const TBitmap32& picture, int batch)
{
    ColorCensus census;
    // The last slice may reach past the picture (41 rows in tens end with 40 to 50), which relies
    // on AddRows clamping its range. A batch of 0 would never end.
    for (int y = 0; y < picture.Height(); y += batch)
        census.AddRows(picture, y, y + batch);
    return census.Colors();
}

// Few colours in runs of random length, with alpha varying inside runs, so
// runs cross row ends and alpha must not split them.
TBitmap32 RunsPicture(int width, int height, unsigned seed)
{
    std::mt19937 random(seed);
    // Seven pixel values but only five colours: 102030 and 0000FF each occur with two alphas.
    const TColor32 palette[] = {0xFF102030, 0x00102030, 0xFFFFFFFF, 0x80FF0000,
                                0xFF000000, 0xFF0000FF, 0x7F0000FF};
    TBitmap32 picture(width, height);
    TColor32 current = palette[0];
    for (TColor32& p : picture.Pixels()) {
        // One pixel in nine, on average, draws anew, and the draw may return the current value, so
        // runs average somewhat more than nine pixels.
        if (random() % 9 == 0)
            current = palette[random() % std::size(palette)];
        p = current;
    }
    return picture;
}

} // namespace

class TestColorCensus : public QObject
{
    Q_OBJECT

private slots:
    void firstOccurrenceOrder_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<std::vector<TColor32>>("pixels");
        QTest::addColumn<std::vector<TColor>>("colors");
        // Pixels are written alpha, red, green, blue, while a TColor has blue on top: the blue
        // pixel 0xFF0000FF becomes 0xFF0000.
        QTest::newRow("blue red / red green")
            << 2 << 2 << std::vector<TColor32>{0xFF0000FF, 0xFFFF0000, 0xFFFF0000, 0xFF00FF00}
            << std::vector<TColor>{0xFF0000, clRed, clLime};
        QTest::newRow("alpha ignored") << 2 << 1 << std::vector<TColor32>{0xFF112233, 0x00112233}
                                       << std::vector<TColor>{0x332211};
        QTest::newRow("one colour")
            << 3 << 2 << std::vector<TColor32>(6, 0xFFFFFFFF) << std::vector<TColor>{clWhite};
        // Black returns after white has ended its run, so remembering only the previous colour
        // would list it twice.
        QTest::newRow("colour comes back after another")
            << 4 << 1 << std::vector<TColor32>{0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFF808080}
            << std::vector<TColor>{clBlack, clWhite, clGray};
        QTest::newRow("empty") << 0 << 0 << std::vector<TColor32>{} << std::vector<TColor>{};
    }
    void firstOccurrenceOrder()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(std::vector<TColor32>, pixels);
        QFETCH(std::vector<TColor>, colors);
        TBitmap32 picture(width, height);
        std::copy(pixels.begin(), pixels.end(), picture.Bits());
        ColorCensus census;
        census.AddRows(picture, 0, height);
        QCOMPARE(census.Colors(), colors);
        QCOMPARE(census.Count(), colors.size());
    }

    void alphaOnlyDifferenceGivesOneColourText()
    {
        ColorCensus census;
        // The picture is a temporary that is gone after this statement, so the answers below must
        // come from the census alone.
        census.AddRows(Picture(1, 2, {0xFF112233, 0x00112233}), 0, 2);
        QCOMPARE(census.Count(), std::size_t(1));
        QCOMPARE(ColorToRGBText(census.Colors().front()), QStringLiteral("R=017 G=034 B=051"));
    }

    void batchesCompose_data()
    {
        QTest::addColumn<int>("batch");
        // With 41 rows, 37 leaves a short second slice of four and 1000 covers everything in one
        // call.
        for (int batch : {1, 3, 10, 37, 1000})
            QTest::addRow("batch %d", batch) << batch;
    }
    void batchesCompose()
    {
        QFETCH(int, batch);
        const TBitmap32 picture = RunsPicture(23, 41, 11);
        const std::vector<TColor> whole = CensusInBatches(picture, picture.Height());
        QCOMPARE(whole, ReferenceColors(picture));
        QCOMPARE(CensusInBatches(picture, batch), whole);
    }

    void rangesAreClampedAndEmptyRangesAddNothing()
    {
        const TBitmap32 picture = Picture(1, 3, {0xFF000001, 0xFF000002, 0xFF000003});
        ColorCensus census;
        // An empty range, then one wholly below the three rows: neither may add a colour.
        census.AddRows(picture, 2, 2);
        census.AddRows(picture, 5, 9);
        QCOMPARE(census.Count(), std::size_t(0));
        // Clamped, this is row 0 alone, and the next call covers rows 1 and 2; together they give
        // the full list.
        census.AddRows(picture, -4, 1);
        census.AddRows(picture, 1, 99);
        QCOMPARE(census.Colors(), ReferenceColors(picture));
    }

    void colorsFromGivesWhatALaterBatchAdded()
    {
        const TBitmap32 picture = Picture(2, 2, {0xFF0000FF, 0xFFFF0000, 0xFFFF0000, 0xFF00FF00});
        ColorCensus census;
        census.AddRows(picture, 0, 1);
        // Two colours, blue and red, are known after row 0. Row 1 repeats red and adds only green,
        // so the list from index 2 on holds one entry.
        const std::size_t before = census.Count();
        census.AddRows(picture, 1, 2);
        const auto added = census.ColorsFrom(before);
        QCOMPARE(std::vector<TColor>(added.begin(), added.end()), std::vector<TColor>{clLime});
        // A start beyond the three listed colours gives an empty result.
        QVERIFY(census.ColorsFrom(99).empty());
    }

    void clearStartsAfresh()
    {
        const TBitmap32 picture = Picture(2, 1, {0xFF0000FF, 0xFF0000FF});
        ColorCensus census;
        census.AddRows(picture, 0, 1);
        census.Clear();
        QCOMPARE(census.Count(), std::size_t(0));
        // The run memory must go too, or the first pixel would be skipped.
        census.AddRows(picture, 0, 1);
        QCOMPARE(census.Colors(), std::vector<TColor>{0xFF0000});
    }

    void photoLikePictureMatchesReference()
    {
        std::mt19937 random(2024);
        TBitmap32 picture(256, 256);
        for (TColor32& p : picture.Pixels())
            p = random() & 0xFF3F3F3F; // many repeats among ~260000 possible colours
        const std::vector<TColor> expected = ReferenceColors(picture);
        // Guards the test itself: 65536 draws should give about 58000 different colours, enough to
        // strain the census.
        QVERIFY(expected.size() > 40000);
        QCOMPARE(CensusInBatches(picture, 10), expected);
    }
};

QTEST_APPLESS_MAIN(TestColorCensus)
#include "test_color_census.moc"
