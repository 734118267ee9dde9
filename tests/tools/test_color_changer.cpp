/*
 * Checks replacing one colour by another and swapping two colours, for whole pictures and for
 * ranges of rows. Small pictures are written as letters and compared as letters; larger random
 * ones are compared with a rule applied to each pixel of the untouched start picture. The returned
 * counts are checked along with the pixels, since batches of rows must add up to the count of a
 * single call. One slot also follows the runs that a replace reports through its callback.
 */
#include "ToolFixtures.h"
#include "tools/ColorChanger.h"

#include <QTest>

class TestColorChanger : public QObject
{
    Q_OBJECT

private slots:
    void replace_data()
    {
        QTest::addColumn<TColor32>("from");
        QTest::addColumn<TColor32>("to");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<int>("written");
        // Picture: "LAgB" / "ALLC"; g has the line colour's RGB but alpha 127.
        QTest::newRow("line to B, ghost untouched") << kLine << kB << Rows({"BAgB", "ABBC"}) << 3;
        QTest::newRow("absent colour") << kEscape << kA << Rows({"LAgB", "ALLC"}) << 0;
        // Replacing a colour by itself changes nothing but still returns 2, because the count is
        // of matching pixels.
        QTest::newRow("same source and destination") << kA << kA << Rows({"LAgB", "ALLC"}) << 2;
        QTest::newRow("only alpha 255 matches")
            << TColor32(0xFF000000) << kC << Rows({"CAgB", "ACCC"}) << 3;
    }
    void replace()
    {
        QFETCH(TColor32, from);
        QFETCH(TColor32, to);
        QFETCH(QStringList, after);
        QFETCH(int, written);
        TBitmap32 b = Picture({"LAgB", "ALLC"});
        QCOMPARE(ReplaceColor(b, from, to), std::size_t(written));
        QCOMPARE(Rows(b), after);
    }

    void swapExchangesInOnePass()
    {
        // The picture holds three L and two A, so 5 pixels are written. Two replaces in a row
        // could not do this: after L to A, the step A to L would turn all five into L.
        TBitmap32 b = Picture({"LAgB", "ALLC"});
        QCOMPARE(SwapColors(b, kLine, kA), std::size_t(5));
        QCOMPARE(Rows(b), Rows({"ALgB", "LAAC"}));
        QCOMPARE(SwapColors(b, kLine, kA), std::size_t(5));
        QCOMPARE(Rows(b), Rows({"LAgB", "ALLC"})); // twice restores
        // With both colours the same, the single C is counted once, not once for each role.
        QCOMPARE(SwapColors(b, kC, kC), std::size_t(1));
        QCOMPARE(Rows(b), Rows({"LAgB", "ALLC"}));
        QCOMPARE(SwapColors(b, kEscape, kOpen), std::size_t(0));
    }

    // Wide rows exercise the vector body and its tail; row batches must compose.
    void rowBatchesEqualOneCall()
    {
        QRandomGenerator rng(3);
        const TBitmap32 start =
            RandomPicture(rng, 37, 23, {{kLine, 3}, {kA, 3}, {kB, 1}, {kGhost, 1}});
        TBitmap32 whole = Copy(start);
        const auto total = SwapColors(whole, kLine, kA);
        std::size_t expectedTotal = 0;
        for (TColor32 p : start.Pixels())
            expectedTotal += p == kLine || p == kA;
        QCOMPARE(total, expectedTotal);
        // Batches of 10 end at 10, 20 and 30, and the batch of 40 covers everything at once, so
        // the end row may lie beyond the 23 rows and has to be cut.
        for (int batch : {1, 4, 10, 23, 40}) {
            TBitmap32 b = Copy(start);
            std::size_t written = 0;
            for (int y = 0; y < b.Height(); y += batch)
                written += SwapColorsRows(b, kLine, kA, y, y + batch);
            QVERIFY(b.SamePixels(whole));
            QCOMPARE(written, total);
        }
        // The reference reads the start picture, so a pixel already swapped can't be matched a
        // second time.
        for (std::size_t i = 0; i < start.PixelCount(); ++i) {
            const TColor32 p = start.Pixels()[i];
            QCOMPARE(whole.Pixels()[i], p == kLine ? kA : p == kA ? kLine : p);
        }
    }

    // Told as runs, on a page large enough for bands and in batches of rows,
    // a replace writes the same pixels as without, and its runs name each
    // pixel it changed exactly once, none with another value before.
    void toldRunsNameEachReplacedPixelOnce()
    {
        QRandomGenerator rng(5);
        const TBitmap32 start = RandomPicture(rng, 700, 400, {{kLine, 2}, {kA, 5}, {kGhost, 1}});
        TBitmap32 plain = Copy(start);
        const std::size_t total = ReplaceColor(plain, kLine, kB);
        // One batch is the whole page. Batches of 37 take eleven calls, the last asking for rows
        // 370 to 407 of 400.
        for (const int batch : {400, 37}) {
            TBitmap32 b = Copy(start);
            std::vector<int> named(b.PixelCount(), 0);
            // A failed check inside this lambda returns from the lambda only; QTest records the
            // failure and the loops outside go on.
            const RunsFilled told = [&](const FilledRuns& runs) {
                QCOMPARE(runs.before, kLine);
                // Replace matches the exact colour, so no pixel held anything other than
                // runs.before, and there is nothing odd to list.
                QVERIFY(runs.odd.empty());
                for (const FilledRun& r : runs.runs) {
                    QCOMPARE(r.colour, kB);
                    // A run covers left up to but not including right.
                    for (int x = r.left; x < r.right; ++x)
                        ++named[std::size_t(r.y) * 700 + std::size_t(x)];
                }
            };
            std::size_t written = 0;
            for (int y = 0; y < b.Height(); y += batch)
                written += ReplaceColorRows(b, kLine, kB, y, y + batch, told);
            QCOMPARE(written, total);
            QVERIFY(b.SamePixels(plain));
            // A count of 2 would mean overlapping runs, a count of 0 on a line pixel a missing
            // one.
            for (std::size_t p = 0; p < named.size(); ++p)
                QCOMPARE(named[p], start.Pixels()[p] == kLine ? 1 : 0);
        }
    }

    void rowRangeIsCutToTheImage()
    {
        TBitmap32 b = Picture({"LL", "LL", "LL"});
        QCOMPARE(ReplaceColorRows(b, kLine, kA, 1, 2), std::size_t(2));
        QCOMPARE(Rows(b), Rows({"LL", "AA", "LL"}));
        // Rows -5 to 0 end before the first row, 2 to 99 leave just row 2, and 3 to 1 runs
        // backwards; the empty ones return 0.
        QCOMPARE(ReplaceColorRows(b, kLine, kA, -5, 0), std::size_t(0));
        QCOMPARE(ReplaceColorRows(b, kLine, kA, 2, 99), std::size_t(2));
        QCOMPARE(ReplaceColorRows(b, kLine, kA, 3, 1), std::size_t(0));
        QCOMPARE(Rows(b), Rows({"LL", "AA", "AA"}));
        TBitmap32 empty;
        QCOMPARE(ReplaceColor(empty, kLine, kA), std::size_t(0));
    }
};

QTEST_APPLESS_MAIN(TestColorChanger)
#include "test_color_changer.moc"
