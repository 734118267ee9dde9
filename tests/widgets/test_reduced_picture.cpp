#include "widgets/PixelReduction.h"
#include "widgets/ReducedPicture.h"

#include <QTest>
#include <algorithm>
#include <vector>

Q_DECLARE_METATYPE(Prominence)

namespace {

constexpr Prominence kMarked{0xFF000000u, 0}; // a marking: marked pixels keep alpha $FF

// The plain mean of a box, computed the slow way.
TColor32 Mean(const TBitmap32& picture, int x0, int y0, int x1, int y1)
{
    long long red = 0, green = 0, blue = 0, n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++n) {
            const TColor32 p = picture.PixelS(x, y);
            red += p >> 16 & 0xFF;
            green += p >> 8 & 0xFF;
            blue += p & 0xFF;
        }
    const auto round = [n](long long sum) { return TColor32((sum + n / 2) / n); };
    return round(red) << 16 | round(green) << 8 | round(blue);
}

// Pixels whose channels all differ, with alpha 0 as unmarked pixels have it.
TBitmap32 Noise(int w, int h)
{
    TBitmap32 picture(w, h);
    std::uint32_t state = 12345;
    for (TColor32& p : picture.Pixels()) {
        state = state * 1103515245u + 12345u;
        p = state >> 8 & 0x00FFFFFFu;
    }
    return picture;
}

// A rectangle of pixels a fill gives one colour: [left, right) x [top, bottom).
struct FilledRect
{
    int left, top, right, bottom;
    TColor32 colour;
};

struct RunsCase
{
    const char* name;
    std::vector<FilledRect> rects;
    int splitRow;  // the runs are told in two parts, before this row and from it
    bool oddPlace; // one pixel of a run holds something else after all
    Prominence prominence;
};

const RunsCase kRunsCases[] = {
    {"whole blocks", {{8, 4, 24, 12, 0x00336699u}}, 0, false, {}},
    {"unaligned", {{3, 5, 30, 18, 0x00336699u}}, 0, false, {}},
    {"runs meeting in a row",
     {{4, 8, 10, 12, 0x00AA0000u}, {10, 8, 20, 12, 0x00AA0000u}},
     0,
     false,
     {}},
    {"two colours in a row of blocks",
     {{0, 12, 8, 16, 0x00AA0000u}, {8, 12, 16, 16, 0x0000AA00u}},
     0,
     false,
     {}},
    {"two colours in one block's rows",
     {{4, 12, 20, 14, 0x00AA0000u}, {4, 14, 20, 16, 0x0000AA00u}},
     0,
     false,
     {}},
    {"to the picture's edges", {{50, 58, 66, 66, 0x00FFFFFFu}}, 0, false, {}},
    {"told in two parts", {{0, 4, 66, 20, 0x00336699u}}, 6, false, {}},
    {"an odd place", {{0, 0, 32, 32, 0x00336699u}}, 0, true, {}},
    {"with a marking's prominence", {{2, 2, 40, 30, 0xFF336699u}}, 0, false, kMarked},
};

// A box as the slow way has it: its last prominent pixel in reading order,
// with alpha $FF, or else its mean.
TColor32 Expected(const TBitmap32& picture, int x0, int x1, Prominence prominence)
{
    TColor32 shown = Mean(picture, x0, 0, x1, picture.Height());
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = x0; x < x1; ++x)
            if ((picture.PixelS(x, y) & prominence.mask) != (prominence.base & prominence.mask))
                shown = picture.PixelS(x, y) | 0xFF000000u;
    return shown;
}

TColor32 Reduced(const TBitmap32& rows, const std::vector<int>& begin, const std::vector<int>& end,
                 Prominence prominence)
{
    std::vector<const TColor32*> pointers;
    for (int y = 0; y < rows.Height(); ++y)
        pointers.push_back(rows.ScanLine(y));
    TColor32 out = 0;
    ReduceBoxes({pointers.data(), rows.Height(), begin.data(), end.data(), 1}, prominence, &out);
    return out;
}

} // namespace

class TestReducedPicture : public QObject
{
    Q_OBJECT

private slots:
    void boxesAverageOrShowTheirProminentPixel_data()
    {
        QTest::addColumn<QList<TColor32>>("pixels"); // one row
        QTest::addColumn<bool>("marking");
        QTest::addColumn<TColor32>("shown");
        QTest::newRow("black and white")
            << QList<TColor32>{0, 0xFFFFFF, 0xFFFFFF, 0} << false << TColor32(0x808080);
        QTest::newRow("alpha is not averaged")
            << QList<TColor32>{0xFF102030, 0x00304050} << false << TColor32(0x203040);
        QTest::newRow("a marked pixel wins")
            << QList<TColor32>{0x00FFFFFF, 0xFFFF0000, 0x00FFFFFF} << true << 0xFFFF0000u;
        QTest::newRow("the last of two marked")
            << QList<TColor32>{0xFF00FF00, 0x00000000, 0xFFFF0000} << true << 0xFFFF0000u;
        QTest::newRow("no marked pixel")
            << QList<TColor32>{0x00646464, 0x00C8C8C8} << true << TColor32(0x969696);
    }

    void boxesAverageOrShowTheirProminentPixel()
    {
        QFETCH(QList<TColor32>, pixels);
        QFETCH(bool, marking);
        QFETCH(TColor32, shown);
        TBitmap32 row(int(pixels.size()), 1);
        for (int x = 0; x < pixels.size(); ++x)
            row.SetPixelS(x, 0, pixels[x]);
        QCOMPARE(Reduced(row, {0}, {int(pixels.size())}, marking ? kMarked : Prominence{}), shown);
    }

    // Boxes of one or two pixels each way are read as their corners; the
    // mean stays the box's.
    void smallBoxesAverageExactly()
    {
        for (int rows : {1, 2}) {
            const TBitmap32 picture = Noise(5, rows);
            for (int width : {1, 2})
                QCOMPARE(Reduced(picture, {1}, {1 + width}, {}),
                         Mean(picture, 1, 0, 1 + width, rows));
        }
    }

    // A box of one colour needs no reading: it is that colour, as its
    // prominence says, whatever the box's shape.
    void uniformBoxesNeedNoReading()
    {
        const Prominence prominences[] = {{}, kMarked, {0x00FFFFFFu, 0}};
        for (const TColor32 p :
             {0x00000000u, 0xFF000000u, 0x00FFFFFFu, 0xFFFFFFFFu, 0x7F3366CCu, 0xFF010203u}) {
            for (const Prominence prominence : prominences) {
                const TColor32 row[4] = {p, p, p, p};
                const TColor32* const rows[4] = {row, row, row, row};
                TColor32 quarter = 0, box = 0;
                ReduceQuarters(rows, 4, prominence, &quarter);
                const int begin = 0, end = 3;
                ReduceBoxes({rows, 2, &begin, &end, 1}, prominence, &box);
                QCOMPARE(UniformBox(p, prominence), quarter);
                QCOMPARE(UniformBox(p, prominence), box);
            }
        }
    }

    void rowsOfBoxesMatchTheSlowWay_data()
    {
        QTest::addColumn<Prominence>(
            "prominence"); // a fifth of the pixels have alpha $FF, the rest 0
        QTest::newRow("no prominence") << Prominence{};
        QTest::newRow("a sparse marking") << kMarked;
        // Prominent where alpha is not $FF, so most pixels: the last one of a
        // box must win, not the last one of its rightmost column.
        QTest::newRow("most pixels prominent") << Prominence{0xFF000000u, 0xFF000000u};
    }

    // A row of boxes as a fitted view has them (one to four columns next to
    // each other) and some larger, over one to five rows: every output pixel
    // is what the slow way makes of its box.
    void rowsOfBoxesMatchTheSlowWay()
    {
        QFETCH(Prominence, prominence);
        // A fitted view's boxes of one or two columns, of up to three, and
        // the same among larger ones.
        const std::vector<std::vector<int>> patterns = {
            {1, 2, 2, 1, 2, 1, 1, 2, 2, 1, 2},
            {2, 1, 3, 2, 2, 1, 3, 1},
            {1, 2, 2, 1, 3, 2, 1, 1, 4, 2, 7, 1, 2, 3, 19, 2, 1}};
        for (const std::vector<int>& widths : patterns) {
            std::vector<int> begin, end;
            for (std::size_t k = 0; k < 4 * widths.size(); ++k) {
                begin.push_back(end.empty() ? 0 : end.back());
                end.push_back(begin.back() + widths[k % widths.size()]);
            }
            for (int rows : {1, 2, 3, 5}) {
                TBitmap32 picture = Noise(end.back(), rows);
                for (TColor32& p : picture.Pixels())
                    p |= p % 5 == 0 ? 0xFF000000u : 0;
                std::vector<const TColor32*> lines;
                for (int y = 0; y < rows; ++y)
                    lines.push_back(picture.ScanLine(y));
                std::vector<TColor32> out(begin.size());
                ReduceBoxes({lines.data(), rows, begin.data(), end.data(), int(begin.size())},
                            prominence, out.data());
                for (std::size_t x = 0; x < begin.size(); ++x)
                    QVERIFY2(out[x] == Expected(picture, begin[x], end[x], prominence),
                             qPrintable(QStringLiteral("pattern %1, %2 rows, box %3")
                                            .arg(&widths - patterns.data())
                                            .arg(rows)
                                            .arg(x)));
            }
        }
    }

    // Boxes of more than 256 pixels add up channel by channel.
    void wideBoxesAverageToo()
    {
        const TBitmap32 picture = Noise(40, 9);
        QCOMPARE(Reduced(picture, {1}, {39}, {}), Mean(picture, 1, 0, 39, 9));
        QCOMPARE(Reduced(picture, {3}, {9}, {}), Mean(picture, 3, 0, 9, 9));
    }

    void copiesHoldTheMeansOfTheirBlocks_data()
    {
        QTest::addColumn<int>("block");
        QTest::newRow("4") << 4;
        QTest::newRow("8") << 8;
        QTest::newRow("64") << 64;
    }

    // Edge blocks are cut off by the picture. A copy of a copy weighs its
    // parts alike, so a whole block matches the mean over the picture's block
    // within a rounding step per level, and the copy by 4 matches it exactly.
    void copiesHoldTheMeansOfTheirBlocks()
    {
        QFETCH(int, block);
        const int w = 202, h = 150; // a box of two columns and one of two rows at the edges
        const TBitmap32 picture = Noise(w, h);
        ReducedPicture reduced;
        const TBitmap32* copy = reduced.Copy(picture, {}, block, 0, 1000);
        QVERIFY(copy);
        QCOMPARE(copy->Width(), (w + block - 1) / block);
        QCOMPARE(copy->Height(), (h + block - 1) / block);
        for (int y = 0; y < copy->Height(); ++y)
            for (int x = 0; x < copy->Width(); ++x) {
                const int x1 = std::min(x * block + block, w), y1 = std::min(y * block + block, h);
                const TColor32 mean = Mean(picture, x * block, y * block, x1, y1);
                const TColor32 got = copy->PixelS(x, y);
                if (block == 4) {
                    QCOMPARE(got, mean);
                } else if (x1 - x * block == block && y1 - y * block == block) {
                    for (int shift : {0, 8, 16}) {
                        const int difference = int(got >> shift & 0xFF) - int(mean >> shift & 0xFF);
                        QVERIFY2(std::abs(difference) <= 3,
                                 qPrintable(QString::number(difference)));
                    }
                }
            }
    }

    // One marked pixel among 1024 × 1024 survives every reduction.
    void aMarkedPixelReachesTheSmallestCopy()
    {
        TBitmap32 picture(1024, 1024);
        picture.Fill(0x00808080);
        picture.SetPixelS(700, 333, 0xFFFF0000);
        ReducedPicture reduced;
        const TBitmap32* copy = reduced.Copy(picture, kMarked, 64, 0, 16);
        QVERIFY(copy);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                QCOMPARE(copy->PixelS(x, y),
                         x == 700 / 64 && y == 333 / 64 ? 0xFFFF0000u : 0x00808080u);
    }

    // A copy reads again exactly the rows it was told of.
    void onlyChangedRowsAreReadAgain()
    {
        TBitmap32 picture(16, 64);
        picture.Fill(0x00000000);
        ReducedPicture reduced;
        QVERIFY(reduced.Copy(picture, {}, 16, 0, 4));
        picture.SetPixelS(0, 0, 0x00FFFFFF);  // not told
        picture.SetPixelS(0, 40, 0x00FFFFFF); // told
        reduced.RowsChanged(40, 40);
        const TBitmap32* copy = reduced.Copy(picture, {}, 16, 0, 4);
        QCOMPARE(copy->PixelS(0, 0), 0x00000000u);
        QCOMPARE(copy->PixelS(0, 2), 0x00010101u); // one white pixel in 256
        reduced.AllChanged();
        copy = reduced.Copy(picture, {}, 16, 0, 4);
        QCOMPARE(copy->PixelS(0, 0), 0x00010101u);
    }

    // Pixels named as written: their blocks of the copy by 4 and the rows of
    // the further copies that hold them are made again, the rest is kept,
    // and every copy then equals one made afresh.
    void namedPixelsRemakeTheirBlocks()
    {
        TBitmap32 picture = Noise(64, 64);
        ReducedPicture reduced;
        for (int block : {4, 8, 16})
            QVERIFY(reduced.Copy(picture, {}, block, 0, 64 / block));
        const TColor32 untold = reduced.Copy(picture, {}, 4, 0, 16)->PixelS(0, 0);
        picture.SetPixelS(1, 1, 0x00FFFFFF); // not told
        // Row by row, and back to a row named before.
        const std::uint32_t places[] = {22 * 64 + 5, 22 * 64 + 6, 22 * 64 + 41, 50 * 64 + 3,
                                        22 * 64 + 60};
        for (std::uint32_t at : places)
            picture.SetPixelS(int(at % 64), int(at / 64), 0x00FFFFFF);
        reduced.PlacesChanged({places, nullptr, std::size(places)}, {});
        QCOMPARE(reduced.Copy(picture, {}, 4, 0, 16)->PixelS(0, 0), untold);
        picture.SetPixelS(1, 1, Noise(64, 64).PixelS(1, 1)); // as the copies knew it
        ReducedPicture fresh;
        for (int block : {16, 8, 4}) {
            const TBitmap32* copy = reduced.Copy(picture, {}, block, 0, 64 / block);
            const TBitmap32* made = fresh.Copy(picture, {}, block, 0, 64 / block);
            QVERIFY(copy->SamePixels(*made));
        }
    }

    // Places told with their change, as AUTO's passes and their undo tell
    // them: pass after pass on the same blocks, back again, on rows already
    // stale, at the picture's short edge blocks, after runs and with a
    // prominence, every copy equals one made afresh at each stage.
    void changedPlacesKeepEveryCopyExact()
    {
        constexpr TColor32 kLine = 0xFF101010u;
        TBitmap32 picture = Noise(66, 66);
        std::vector<std::uint32_t> lines;
        for (std::uint32_t at = 0; at < 66 * 66; at += 5) {
            picture.Bits()[at] = kLine;
            lines.push_back(at);
        }
        ReducedPicture reduced;
        const auto sameAsFresh = [&](Prominence prominence, const char* stage) {
            ReducedPicture fresh;
            for (int block : {16, 8, 4}) {
                const TBitmap32* copy = reduced.Copy(picture, prominence, block, 0, 66);
                const TBitmap32* made = fresh.Copy(picture, prominence, block, 0, 66);
                if (!copy->SamePixels(*made))
                    return QString("%1 at block %2").arg(stage).arg(block);
            }
            return QString();
        };
        QVERIFY(sameAsFresh({}, "made").isEmpty());
        // Two passes, each over every other line pixel of its half.
        std::vector<std::uint32_t> changes(lines.size());
        for (int pass = 0; pass < 2; ++pass) {
            std::vector<std::uint32_t> places, passChanges;
            for (std::size_t k = std::size_t(pass); k < lines.size(); k += 2) {
                const TColor32 now = 0xFF000000u | (lines[k] * 2654435761u >> 8);
                picture.Bits()[lines[k]] = now;
                places.push_back(lines[k]);
                passChanges.push_back(now ^ kLine);
                changes[k] = now ^ kLine;
            }
            reduced.PlacesChanged({places.data(), passChanges.data(), places.size(), kLine}, {});
            QCOMPARE(sameAsFresh({}, "a pass"), QString());
        }
        // Rows already stale, then all places undone at once.
        for (const std::uint32_t at : lines)
            picture.Bits()[at] = kLine;
        reduced.RowsChanged(20, 27);
        reduced.PlacesChanged({lines.data(), changes.data(), lines.size(), kLine, true}, {});
        QCOMPARE(sameAsFresh({}, "undone"), QString());
        // Runs over whole blocks keep their sums: places told after them add up.
        FilledRuns filled;
        for (int y = 8; y < 16; ++y) {
            std::fill(picture.ScanLine(y) + 8, picture.ScanLine(y) + 24, kLine);
            filled.runs.push_back({y, 8, 24, kLine});
        }
        reduced.RunsFilled(filled, false, {}, picture);
        const std::uint32_t inRuns[] = {9 * 66 + 9, 12 * 66 + 20};
        const TColor32 runChanges[] = {0x00FFFFFFu, 0x00123456u};
        for (int k = 0; k < 2; ++k)
            picture.Bits()[inRuns[k]] = kLine ^ runChanges[k];
        reduced.PlacesChanged({inRuns, runChanges, 2, kLine}, {});
        QCOMPARE(sameAsFresh({}, "runs"), QString());
        // With a prominence the blocks are made again from the picture, and
        // have no sums then: told again without it, they are made again too.
        const Prominence opaque{0xFF000000u, 0xFF000000u};
        for (int k = 0; k < 2; ++k)
            picture.Bits()[inRuns[k]] = kLine;
        reduced.PlacesChanged({inRuns, runChanges, 2, kLine, true}, opaque);
        QVERIFY(reduced.Copy(picture, opaque, 4, 0, 17));
        for (int k = 0; k < 2; ++k)
            picture.Bits()[inRuns[k]] = kLine ^ runChanges[k];
        reduced.PlacesChanged({inRuns, runChanges, 2, kLine}, {});
        QCOMPARE(sameAsFresh({}, "after a prominence"), QString());
    }

    // Enough runs to be cut among the cores, ends unaligned, in rows of
    // blocks shared by several colours: the copies equal ones made afresh.
    void manyRunsOnAllCores()
    {
        constexpr TColor32 kBefore = 0x00FFFFFFu;
        TBitmap32 picture = Noise(203, 301);
        FilledRuns filled;
        filled.before = kBefore;
        for (int y = 0; y < 301; ++y)
            for (int left = y % 7; left < 203; left += 37) {
                const int right = std::min(left + 30, 203);
                std::fill(picture.ScanLine(y) + left, picture.ScanLine(y) + right, kBefore);
                filled.runs.push_back({y, left, right, 0xFF000000u | TColor32(left * 977 + y / 5)});
            }
        QVERIFY(filled.runs.size() > 1024);
        ReducedPicture reduced;
        for (int block : {4, 8, 16})
            QVERIFY(reduced.Copy(picture, {}, block, 0, 301));
        for (const FilledRun& run : filled.runs)
            std::fill(picture.ScanLine(run.y) + run.left, picture.ScanLine(run.y) + run.right,
                      run.colour);
        reduced.RunsFilled(filled, false, {}, picture);
        ReducedPicture fresh;
        for (int block : {16, 8, 4}) {
            const TBitmap32* copy = reduced.Copy(picture, {}, block, 0, 301);
            const TBitmap32* made = fresh.Copy(picture, {}, block, 0, 301);
            QVERIFY2(copy->SamePixels(*made), qPrintable(QString::number(block)));
        }
    }

    void filledRunsRemakeOnlyWhatTheyTouch_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < int(std::size(kRunsCases)); ++i)
            QTest::newRow(kRunsCases[i].name) << i;
    }

    // Runs told as filled, then undone: the copies, at every block, equal
    // copies made afresh, and blocks they do not touch are kept as the
    // copies knew them.
    void filledRunsRemakeOnlyWhatTheyTouch()
    {
        QFETCH(int, index);
        const RunsCase& c = kRunsCases[index];
        constexpr TColor32 kBefore = 0x00FFFFFFu, kOddBefore = 0x00ABCDEFu;
        TBitmap32 picture = Noise(66, 66);
        FilledRuns first, second;
        first.before = second.before = kBefore;
        for (const FilledRect& r : c.rects)
            for (int y = r.top; y < r.bottom; ++y) {
                std::fill(picture.ScanLine(y) + r.left, picture.ScanLine(y) + r.right, kBefore);
                (y < c.splitRow ? first : second).runs.push_back({y, r.left, r.right, r.colour});
            }
        if (c.oddPlace) {
            picture.SetPixelS(13, 9, kOddBefore);
            second.odd.push_back({9 * 66 + 13, kOddBefore});
        }
        const auto byRow = [](const FilledRun& a, const FilledRun& b) { return a.y < b.y; };
        std::stable_sort(second.runs.begin(), second.runs.end(), byRow);
        ReducedPicture reduced;
        for (int block : {4, 8, 16})
            QVERIFY(reduced.Copy(picture, c.prominence, block, 0, 66));
        const TColor32 untold = reduced.Copy(picture, c.prominence, 4, 0, 17)->PixelS(0, 16);
        const TBitmap32 before = [&] {
            TBitmap32 copy;
            copy.Assign(picture);
            return copy;
        }();
        picture.SetPixelS(1, 65, 0x00FFFFFF); // not told, in no block a run touches
        for (const FilledRuns* part : {&first, &second})
            for (const FilledRun& run : part->runs)
                std::fill(picture.ScanLine(run.y) + run.left, picture.ScanLine(run.y) + run.right,
                          run.colour);
        if (c.oddPlace)
            picture.SetPixelS(13, 9, 0x00010203); // anything
        if (!first.Empty())
            reduced.RunsFilled(first, false, c.prominence, picture);
        reduced.RunsFilled(second, false, c.prominence, picture);
        QCOMPARE(reduced.Copy(picture, c.prominence, 4, 0, 17)->PixelS(0, 16), untold);
        picture.SetPixelS(1, 65, Noise(66, 66).PixelS(1, 65)); // as the copies knew it
        const auto sameAsFresh = [&] {
            ReducedPicture fresh;
            for (int block : {16, 8, 4}) {
                const TBitmap32* copy = reduced.Copy(picture, c.prominence, block, 0, 66);
                const TBitmap32* made = fresh.Copy(picture, c.prominence, block, 0, 66);
                if (!copy->SamePixels(*made))
                    return block;
            }
            return 0;
        };
        QCOMPARE(sameAsFresh(), 0);
        // Undone: the runs hold kBefore again, the odd place what it held.
        picture.Assign(before);
        FilledRuns all = second;
        all.runs.insert(all.runs.begin(), first.runs.begin(), first.runs.end());
        reduced.RunsFilled(all, true, c.prominence, picture);
        QCOMPARE(sameAsFresh(), 0);
    }

    // Only the rows asked for are made; a new size starts afresh.
    void rowsAreMadeWhenAskedFor()
    {
        TBitmap32 picture(8, 32);
        picture.Fill(0x00FFFFFF);
        ReducedPicture reduced;
        const TBitmap32* copy = reduced.Copy(picture, {}, 4, 2, 3);
        QCOMPARE(copy->PixelS(0, 2), 0x00FFFFFFu);
        QCOMPARE(copy->PixelS(0, 3), 0x00000000u);
        picture.SetSize(4, 4);
        picture.Fill(0x00102030);
        copy = reduced.Copy(picture, {}, 4, 0, 1);
        QCOMPARE(copy->Width(), 1);
        QCOMPARE(copy->PixelS(0, 0), 0x00102030u);
    }
};

QTEST_MAIN(TestReducedPicture)
#include "test_reduced_picture.moc"
