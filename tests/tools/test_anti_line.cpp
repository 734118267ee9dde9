/*
 * Checks the removal of line-coloured pixels by passes that replace each one with the colour of
 * its neighbour in one direction. A literal single pass and a literal automatic loop serve as
 * references, and AntiLineStep and AutoAntiLine must match them in pixels, counts and pass
 * numbers, with and without a log of changed pixels. The rule behind most expectations is that a
 * pass peels one layer: a pixel is overwritten only by a colour that is not the line colour, so it
 * never has to be written again.
 */
#include "ToolFixtures.h"
#include "tools/AntiLine.h"
#include "tools/AntiLineAuto.h"

#include <QTest>
#include <algorithm>

namespace {

using D = AntiLineDirection;
constexpr D kAllDirections[] = {D::RightDown, D::Down,     D::LeftDown, D::Right,
                                D::Left,      D::RightTop, D::Up,       D::LeftUp};

// The pass written out literally: rows and columns against the offset, PixelS reads and
// SetPixelS writes, each pixel decided on the image as it stands when it is reached.
std::size_t ReferenceStep(TBitmap32& b, TColor32 line, D direction)
{
    // The offset points to the pixel that is read, opposite to the way the colour travels: Down
    // reads the pixel above, (0, -1).
    const auto [dx, dy] = OffsetOf(direction);
    const int w = b.Width(), h = b.Height();
    std::size_t written = 0;
    for (int i = 0; i < h; ++i) {
        // Rows run away from the neighbour, so it is read before this pass could change it. Going
        // down, the scan starts at the bottom; from the top, row 1 would take the colour of row 0,
        // row 2 that of row 1, and a thick line would vanish in one pass.
        const int y = dy == -1 ? h - 1 - i : i;
        for (int j = 0; j < w; ++j) {
            // The same for columns. With Right, "ALLLB" is scanned from the right end and becomes
            // "AALLB"; scanned from the left it would become "AAAAB".
            const int x = dx == -1 ? w - 1 - j : j;
            const int nx = x + dx, ny = y + dy;
            // A pixel whose neighbour lies outside is left alone, so a line along the edge can't
            // be removed by a pass that reads from beyond that edge.
            if (nx < 0 || ny < 0 || nx > w - 1 || ny > h - 1)
                continue;
            if (b.PixelS(nx, ny) == line || b.PixelS(x, y) != line)
                continue;
            // The copied colour is known not to be the line colour, so every write lowers the line
            // count by exactly one and changes the pixel.
            b.SetPixelS(x, y, b.PixelS(nx, ny));
            ++written;
        }
    }
    return written;
}

// Compares the full value with its alpha, so kGhost, which shares the line's RGB, is not counted.
std::size_t ReferenceCount(const TBitmap32& b, TColor32 line)
{
    std::size_t n = 0;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            n += b.PixelS(x, y) == line;
    return n;
}

// The AUTO steps as listed: count, then present/stop check before each of four passes,
// then a recount compared with the count at the cycle's start.
AutoAntiLineResult ReferenceAuto(TBitmap32& b, TColor32 line, AutoAntiLineMode mode)
{
    // Takes no hooks and recounts the whole picture before each pass. That is slow, but leaves no
    // tracked count that could go wrong.
    AutoAntiLineResult r;
    for (;;) {
        // Line pixels are never created, so the count can only fall or stay. A cycle that leaves
        // it unchanged would do so for ever, which makes the comparison at the end a sure way to
        // stop.
        const std::size_t c0 = ReferenceCount(b, line);
        bool stopped = false;
        for (D d : AutoCycle(mode)) {
            // Checked before the pass, so a picture without line pixels ends with zero passes. If
            // the fourth pass removes the last one, the outer loop starts another cycle and stops
            // here without counting a further pass.
            if (ReferenceCount(b, line) == 0) {
                stopped = true;
                break;
            }
            r.written += ReferenceStep(b, line, d);
            ++r.passes;
        }
        if (stopped || ReferenceCount(b, line) == c0)
            break;
    }
    r.remaining = ReferenceCount(b, line);
    // False when the loop gave up on pixels that no pass of this mode could reach.
    r.done = r.remaining == 0;
    return r;
}

} // namespace

class TestAntiLine : public QObject
{
    Q_OBJECT

private slots:
    void directionTable()
    {
        // The inner parentheses are needed because the macro would otherwise split its arguments
        // at the comma inside the braces.
        QCOMPARE(OffsetOf(D::RightDown), (NeighbourOffset{-1, -1}));
        QCOMPARE(OffsetOf(D::Down), (NeighbourOffset{0, -1}));
        QCOMPARE(OffsetOf(D::LeftDown), (NeighbourOffset{1, -1}));
        QCOMPARE(OffsetOf(D::Right), (NeighbourOffset{-1, 0}));
        QCOMPARE(OffsetOf(D::Left), (NeighbourOffset{1, 0}));
        QCOMPARE(OffsetOf(D::RightTop), (NeighbourOffset{-1, 1}));
        QCOMPARE(OffsetOf(D::Up), (NeighbourOffset{0, 1}));
        QCOMPARE(OffsetOf(D::LeftUp), (NeighbourOffset{1, 1}));
        // The order within a cycle decides which colour wins where two sides meet, so the sequence
        // is fixed here, not just the set of directions.
        QVERIFY((AutoCycle(AutoAntiLineMode::A) == std::array{D::Right, D::Left, D::Down, D::Up}));
        QVERIFY((AutoCycle(AutoAntiLineMode::B) ==
                 std::array{D::RightDown, D::LeftDown, D::RightTop, D::LeftUp}));
    }

    void singlePass_data()
    {
        QTest::addColumn<int>("direction");
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<int>("written");
        QTest::newRow("right: A L L L B")
            << int(D::Right) << Rows({"ALLLB"}) << Rows({"AALLB"}) << 1;
        QTest::newRow("left: A L L L B") << int(D::Left) << Rows({"ALLLB"}) << Rows({"ALLBB"}) << 1;
        // Only the row touching A changes, 4 pixels of 12; the rows below still have a line pixel
        // above them when they are reached.
        QTest::newRow("down: top row of a thick line only")
            << int(D::Down) << Rows({"AAAA", "LLLL", "LLLL", "LLLL", "BBBB"})
            << Rows({"AAAA", "AAAA", "LLLL", "LLLL", "BBBB"}) << 4;
        QTest::newRow("up: bottom row only") << int(D::Up) << Rows({"AAAA", "LLLL", "LLLL", "BBBB"})
                                             << Rows({"AAAA", "LLLL", "BBBB", "BBBB"}) << 4;
        // Scanned from the lower right: (2,2) still sees a line pixel at (1,1) and stays, (1,2)
        // takes C, (2,1) takes B and (1,1) takes A, three writes in all.
        QTest::newRow("down-right reads the upper left")
            << int(D::RightDown) << Rows({"AB.", "CLL", ".LL"}) << Rows({"AB.", "CAB", ".CL"}) << 3;
        QTest::newRow("up-left reads the lower right")
            << int(D::LeftUp) << Rows({"LL.", "LLC", ".BA"}) << Rows({"LC.", "BAC", ".BA"}) << 3;
        QTest::newRow("line along the left edge, right pass: nothing to read")
            << int(D::Right) << Rows({"LA", "LB"}) << Rows({"LA", "LB"}) << 0;
        QTest::newRow("line along the left edge, left pass")
            << int(D::Left) << Rows({"LA", "LB"}) << Rows({"AA", "BB"}) << 2;
        QTest::newRow("parallel line loses only its end")
            << int(D::Right) << Rows({"ALLLLL"}) << Rows({"AALLLL"}) << 1;
        // The ghost is a source like any other colour. The first L takes the g to its right and
        // the second takes the open pixel, so two are written.
        QTest::newRow("other alpha is no line colour and spreads like any colour")
            << int(D::Left) << Rows({"gLgL."}) << Rows({"ggg.."}) << 2;
        QTest::newRow("line colour only")
            << int(D::Down) << Rows({"LL", "LL"}) << Rows({"LL", "LL"}) << 0;
    }
    void singlePass()
    {
        QFETCH(int, direction);
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        QFETCH(int, written);
        TBitmap32 b = FromRows(before);
        // The return value counts written pixels and is compared as well, since a wrong count
        // could go with a right picture.
        QCOMPARE(AntiLineStep(b, kLine, D(direction)), std::size_t(written));
        QCOMPARE(Rows(b), after);
    }

    void thickLineUnderDownPasses()
    {
        for (int thickness = 1; thickness <= 4; ++thickness) {
            // One row of A, the line rows and one row of B. For thickness 3 the count goes 15, 10,
            // 5, 0, one row of five for each pass.
            TBitmap32 b(5, thickness + 2);
            b.Fill(kLine);
            for (int x = 0; x < 5; ++x) {
                b.SetPixelS(x, 0, kA);
                b.SetPixelS(x, thickness + 1, kB);
            }
            for (int pass = 1; pass <= thickness; ++pass) {
                QCOMPARE(AntiLineStep(b, kLine, D::Down), std::size_t(5));
                QCOMPARE(CountLineColorPixels(b, kLine), std::size_t(5 * (thickness - pass)));
                // Pass n must turn row n into A, which shows that the colour came from above and
                // moved a single row.
                QCOMPARE(b.PixelS(4, pass), kA);
            }
            QVERIFY(!LineColorPresent(b, kLine));
            // The bottom row never had the line colour, so it keeps B even after the last line row
            // above it is gone.
            QCOMPARE(b.PixelS(0, thickness + 1), kB);
        }
    }

    // Every direction on pictures of many shapes, including one-pixel-wide ones,
    // widths around the vector length, rows longer than a log's word of 64 pixels
    // and a page large enough to be peeled in bands when logged (each band reading
    // across its edges the rows as they were before the pass), against the literal
    // pass; the same pass with a log writes the same pixels and names exactly those
    // that changed, in order.
    void passEqualsLiteralPass()
    {
        QRandomGenerator rng(7);
        const int sizes[][2] = {{0, 0},  {1, 1},   {1, 9},  {9, 1},   {2, 2},
                                {17, 5}, {33, 31}, {70, 3}, {137, 6}, {600, 500}};
        for (const auto& size : sizes) {
            for (D d : kAllDirections) {
                for (int round = 0; round < 4; ++round) {
                    TBitmap32 b = RandomPicture(rng, size[0], size[1],
                                                {{kLine, 5}, {kA, 2}, {kB, 2}, {kGhost, 1}});
                    const TBitmap32 before = Copy(b);
                    TBitmap32 expected = Copy(b);
                    // All runs start from equal copies, because each pass works in place and the
                    // untouched picture is needed later to find what changed.
                    const auto written = ReferenceStep(expected, kLine, d);
                    TBitmap32 logged = Copy(b);
                    QCOMPARE(AntiLineStep(b, kLine, d), written);
                    QCOMPARE(Rows(b), Rows(expected));

                    std::vector<std::size_t> named;
                    // The log comes in groups: each entry of at is an offset from first, and their
                    // sum is an index into the whole pixel array.
                    const WrittenPixels log = [&](std::size_t first, const std::uint32_t* at,
                                                  unsigned count) {
                        for (unsigned k = 0; k < count; ++k)
                            named.push_back(first + at[k]);
                    };
                    QCOMPARE(AntiLineStep(logged, kLine, d, log), written);
                    QCOMPARE(Rows(logged), Rows(expected));
                    std::vector<std::size_t> changed;
                    for (std::size_t i = 0; i < before.PixelCount(); ++i)
                        if (before.Bits()[i] != expected.Bits()[i])
                            changed.push_back(i);
                    // Not sorted first, so the log must name pixels in ascending order, even for
                    // directions whose literal pass runs backwards.
                    QCOMPARE(named, changed);
                }
            }
        }
    }

    void countAndPresence()
    {
        TBitmap32 empty;
        QCOMPARE(CountLineColorPixels(empty, kLine), std::size_t(0));
        QVERIFY(!LineColorPresent(empty, kLine));
        // Same RGB as the line but another alpha: neither function may mask the alpha off.
        TBitmap32 ghosts = FromRows(Rows({"gg.", "g.g"}));
        QCOMPARE(CountLineColorPixels(ghosts, kLine), std::size_t(0));
        QVERIFY(!LineColorPresent(ghosts, kLine));
        // One line pixel at every place of rows shorter and longer than the search blocks.
        for (int width = 1; width <= 40; ++width) {
            for (int x = 0; x < width; ++x) {
                TBitmap32 b(width, 2);
                b.Fill(kGhost);
                // Placing it in the second row puts it at index width + x, so the loops cover
                // indexes 1 to 79, with a picture end close behind or farther away.
                b.SetPixelS(x, 1, kLine);
                QVERIFY2(LineColorPresent(b, kLine), qPrintable(QString::number(width)));
                QCOMPARE(CountLineColorPixels(b, kLine), std::size_t(1));
            }
        }
    }

    void autoAWorkedExample()
    {
        TBitmap32 b = FromRows(Rows({"ALLLB"}));
        int hookCalls = 0;
        // Right gives AALLB and left AALBB; down and up find no neighbour in a single row and
        // write nothing. The next right pass gives AAABB. The hook is called for the empty passes
        // too, hence five calls for three written pixels.
        const auto r =
            AutoAntiLine(b, kLine, AutoAntiLineMode::A, {[&] { ++hookCalls; }, {}, {}, {}});
        QCOMPARE(Rows(b), Rows({"AAABB"}));
        QVERIFY(r.done);
        QCOMPARE(r.passes, 5); // four in the first cycle, the first of the second ends it
        QCOMPARE(hookCalls, 5);
        QCOMPARE(r.written, std::size_t(3));
    }

    void autoOnLineColourOnly()
    {
        for (auto mode : {AutoAntiLineMode::A, AutoAntiLineMode::B}) {
            TBitmap32 b = FromRows(Rows({"LLL", "LLL"}));
            // Inner pixels have only line neighbours and edge pixels have none on the outer side,
            // so all four passes write nothing in either mode.
            const auto r = AutoAntiLine(b, kLine, mode);
            QVERIFY(!r.done);
            QCOMPARE(r.passes, 4); // one cycle, count unchanged
            QCOMPARE(r.remaining, std::size_t(6));
            QCOMPARE(Rows(b), Rows({"LLL", "LLL"}));
        }
    }

    void autoBCannotReachAOneColumnLine()
    {
        // Diagonal neighbours of a one-pixel-wide picture all lie outside.
        TBitmap32 b = FromRows(Rows({"A", "L", "B"}));
        const auto r = AutoAntiLine(b, kLine, AutoAntiLineMode::B);
        QVERIFY(!r.done);
        QCOMPARE(r.passes, 4);
        QCOMPARE(Rows(b), Rows({"A", "L", "B"}));
        // Runs on the picture that mode B left unchanged, which shows that the same pixel is
        // within reach of straight neighbours.
        QVERIFY(AutoAntiLine(b, kLine, AutoAntiLineMode::A).done);
        QCOMPARE(Rows(b), Rows({"A", "A", "B"})); // the down pass comes before the up pass
    }

    void autoWithoutLinePixelsRunsNoPass()
    {
        TBitmap32 b = FromRows(Rows({"AgB"}));
        const auto r = AutoAntiLine(b, kLine, AutoAntiLineMode::A);
        QVERIFY(r.done);
        QCOMPARE(r.passes, 0);
        TBitmap32 empty;
        QVERIFY(AutoAntiLine(empty, kLine, AutoAntiLineMode::B).done);
    }

    void autoStopsBeforeTheNextPass()
    {
        TBitmap32 b = FromRows(Rows({"ALLLLLLB"}));
        int passes = 0;
        // The first hook runs once for each pass; the second is asked whether to stop. It answers
        // yes after the right and left passes, each of which took one L, so four of the six
        // remain.
        const AntiLineHooks hooks{[&] { ++passes; }, [&] { return passes == 2; }, {}, {}};
        const auto r = AutoAntiLine(b, kLine, AutoAntiLineMode::A, hooks);
        QCOMPARE(r.passes, 2);
        QVERIFY(!r.done);
        QCOMPARE(Rows(b), Rows({"AALLLLBB"}));
    }

    // Whole-image passes, the list of line pixels late in the run and the tracked counts
    // must give exactly what the literal loop gives, for sparse and dense line pixels,
    // with a log and without.
    void autoEqualsLiteralLoop_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("lineWeight");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        // The mode is kept as an int and cast back in the test, so the labels rely on 0 being mode
        // A and 1 mode B. The 1 x 30 size gives mode B no neighbour at all, while 95 makes nearly
        // every pixel a line pixel.
        for (int mode : {0, 1})
            for (int weight : {1, 10, 40, 95})
                for (auto [w, h] : {std::pair{23, 19}, {64, 3}, {1, 30}}) {
                    const QString name = QStringLiteral("%1 %2% %3x%4")
                                             .arg(mode ? "B" : "A")
                                             .arg(weight)
                                             .arg(w)
                                             .arg(h);
                    QTest::newRow(qPrintable(name)) << mode << weight << w << h;
                }
        // Large enough that a logged run (the window's) counts and lists its line
        // pixels in bands on the cores.
        for (int mode : {0, 1})
            for (int weight : {10, 40})
                QTest::newRow(
                    qPrintable(QStringLiteral("%1 %2% in bands").arg(mode ? "B" : "A").arg(weight)))
                    << mode << weight << 600 << 500;
    }
    void autoEqualsLiteralLoop()
    {
        QFETCH(int, mode);
        QFETCH(int, lineWeight);
        QFETCH(int, width);
        QFETCH(int, height);
        // Neither mode nor round enters the seed: both modes get the same pictures for a given
        // weight and width, and the five rounds differ by drawing on from one generator.
        QRandomGenerator rng(quint32(lineWeight * 131 + width));
        for (int round = 0; round < 5; ++round) {
            TBitmap32 b = RandomPicture(rng, width, height,
                                        {{kLine, lineWeight},
                                         {kA, (100 - lineWeight) / 2},
                                         {kB, (100 - lineWeight) / 2},
                                         {kGhost, 2}});
            TBitmap32 expected = Copy(b);
            const TBitmap32 before = Copy(b);
            TBitmap32 logged = Copy(b);
            const auto want = ReferenceAuto(expected, kLine, AutoAntiLineMode(mode));
            const auto got = AutoAntiLine(b, kLine, AutoAntiLineMode(mode));
            QCOMPARE(Rows(b), Rows(expected));
            QCOMPARE(got.passes, want.passes);
            QCOMPARE(got.done, want.done);
            QCOMPARE(got.written, want.written);
            QCOMPARE(got.remaining, want.remaining);

            // With the hook the run names every pixel it changed, each once.
            std::vector<std::size_t> named;
            AntiLineHooks hooks;
            // Only this hook is set; the others stay empty, as they may.
            hooks.written = [&](std::size_t first, const std::uint32_t* at, unsigned count) {
                for (unsigned k = 0; k < count; ++k)
                    named.push_back(first + at[k]);
            };
            QCOMPARE(AutoAntiLine(logged, kLine, AutoAntiLineMode(mode), hooks).written,
                     want.written);
            QCOMPARE(Rows(logged), Rows(expected));
            std::vector<std::size_t> changed;
            for (std::size_t i = 0; i < before.PixelCount(); ++i)
                if (before.Bits()[i] != expected.Bits()[i])
                    changed.push_back(i);
            // A run has several passes, each naming its own pixels, so the indexes don't arrive in
            // order overall. Sorting keeps duplicates, and a pixel named twice would make the list
            // longer than the changed one.
            std::sort(named.begin(), named.end());
            QCOMPARE(named, changed);
        }
    }

    void autoClearsABlobFromAllSides()
    {
        TBitmap32 b(40, 30);
        b.Fill(kA);
        for (int y = 0; y < 30; ++y)
            for (int x = 20; x < 40; ++x)
                b.SetPixelS(x, y, kB);
        // A block of 25 x 20 line pixels across the border between A and B. A cycle takes a column
        // from each side and a row from top and bottom, leaving 23 x 18 and so on; the 20 rows are
        // used up in the tenth cycle, after 40 passes.
        for (int y = 5; y < 25; ++y)
            for (int x = 8; x < 33; ++x)
                b.SetPixelS(x, y, kLine);
        TBitmap32 expected = Copy(b);
        const auto want = ReferenceAuto(expected, kLine, AutoAntiLineMode::A);
        const auto got = AutoAntiLine(b, kLine, AutoAntiLineMode::A);
        QVERIFY(got.done);
        QCOMPARE(got.passes, want.passes);
        QCOMPARE(Rows(b), Rows(expected));
    }

private:
    // Reads the same letters as the fixture's Picture, but from a QStringList, the type the data
    // columns hold. The first row sets the width, so no other row may be shorter.
    static TBitmap32 FromRows(const QStringList& rows)
    {
        TBitmap32 b(rows.isEmpty() ? 0 : int(rows[0].size()), int(rows.size()));
        for (int y = 0; y < b.Height(); ++y)
            for (int x = 0; x < b.Width(); ++x)
                b.SetPixelS(x, y, PixelOf(rows[y][x].toLatin1()));
        return b;
    }
};

// The test needs no application object, so this main() creates none; the include after it brings
// in the moc code for the class defined above.
QTEST_APPLESS_MAIN(TestAntiLine)
#include "test_anti_line.moc"
