/*
 * Checks the closing of small gaps in drawn lines against a second, literal statement of the same
 * rules. Eight text sketches drive a plain scan, and AntiEscape and AntiEscapeRows must reproduce
 * its pixels and its fill count, on hand-made cases and on random pictures cut into row batches.
 * The sketches are also compared cell by cell with kAntiEscapePatterns, and the pattern image is
 * checked against that table. Order matters throughout: the scan works in place, so a fill is seen
 * by whatever is tested after it.
 */
#include "ToolFixtures.h"
#include "resources/AntiEscapePattern.h"
#include "tools/AntiEscape.h"

#include <QImage>
#include <QTest>

namespace {

// The eight patterns as sketches (rows top to bottom, L line, F filled, o open, - not
// tested) and the sketch cell that is the scan position.
struct Sketch
{
    // The column loops stop at the terminating zero, so rows may differ in length and a two-row
    // pattern simply has "" as its third row.
    const char* rows[3];
    // A sketch cell (c, r) lands on picture pixel (x + c - originX, y + r - originY). In the first
    // sketch the origin is (0, 1), the left line cell, so its F at column 1, row 1 falls on (x +
    // 1, y).
    int originX;
    int originY;
};
// The order counts twice: it is the order in which patterns are tried at one scan position, and
// index i must describe the same pattern as kAntiEscapePatterns[i]. The scan position need not be
// a tested cell; in the fourth and sixth sketches it is a '-'.
const Sketch kSketches[8] = {
    {{"-o-", "LFL", "-o-"}, 0, 1}, {{"-L-", "oFo", "-L-"}, 1, 0}, {{"L--", "-F-", "--L"}, 0, 0},
    {{"--L", "-F-", "L--"}, 0, 0}, {{"LF-", "-oL", ""}, 0, 0},    {{"-oL", "LF-", ""}, 0, 0},
    {{"L-", "Fo", "-L"}, 0, 0},    {{"-L", "oF", "L-"}, 0, 0},
};

// The F cell must be open as well as the o cells, so a pixel that already has the line colour is
// never matched for filling. Open means any value other than the line colour, compared with its
// alpha.
bool SketchMatches(const TBitmap32& b, const Sketch& s, int x, int y, TColor32 line)
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; s.rows[r][c]; ++c) {
            const char k = s.rows[r][c];
            // Sketch cells may fall outside the picture, which is why this reads through PixelS.
            // The cases with a gap in row 0 or column 0 rely on such a cell counting as open, and
            // the same rule makes an L cell outside fail.
            const TColor32 p = b.PixelS(x + c - s.originX, y + r - s.originY);
            if ((k == 'L' && p != line) || ((k == 'o' || k == 'F') && p == line))
                return false;
        }
    return true;
}

// Meant to follow a match at the same position. Each sketch has one F, and it lies within the box
// spanned by the two L cells, so with both of those inside the picture the write is inside too.
void SketchFill(TBitmap32& b, const Sketch& s, int x, int y, TColor32 escape)
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; s.rows[r][c]; ++c)
            if (s.rows[r][c] == 'F')
                b.SetPixelS(x + c - s.originX, y + r - s.originY, escape);
}

// The run written out literally, by the PixelS rule, in place.
std::size_t ReferenceAntiEscape(TBitmap32& b, TColor32 line, TColor32 escape)
{
    std::size_t filled = 0;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            for (const Sketch& s : kSketches)
                if (SketchMatches(b, s, x, y, line)) {
                    // No break follows, so the remaining patterns are still tried at this position
                    // and see the pixel just written. With an escape colour equal to the line
                    // colour that can enable or block them.
                    SketchFill(b, s, x, y, escape);
                    // Counts fills, not distinct pixels. In "L..", "L.L", "..L" with red as
                    // escape, pattern 3 at (0,0) and pattern 1 at (0,1) both fill (1,1), because
                    // red still counts as open, and each adds one.
                    ++filled;
                }
    return filled;
}

TBitmap32 FromRows(const QStringList& rows)
{
    // The first row sets the width for all, so every row must be at least that long; an empty list
    // gives a 0 x 0 picture.
    TBitmap32 b(rows.isEmpty() ? 0 : int(rows[0].size()), int(rows.size()));
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            b.SetPixelS(x, y, PixelOf(rows[y][x].toLatin1()));
    return b;
}

// Told, the same batches write the same pixels and name each pixel they
// changed once, rows ascending in each batch, with what it held: taking
// the batches back in turn from the last gives the picture before.
void CheckToldWrites(const TBitmap32& start, const TBitmap32& expected, TColor32 escape, int batch)
{
    // A failing QCOMPARE returns from this helper only, so the calling test carries on with its
    // next batch size.
    TBitmap32 b = Copy(start);
    std::vector<FilledRuns> batches;
    const RunsFilled told = [&](const FilledRuns& runs) { batches.push_back(runs); };
    // The last batch may end below the picture: height 7 with batch 3 asks for rows 0-3, 3-6 and
    // 6-9, the end row excluded.
    for (int y = 0; y < b.Height(); y += batch)
        AntiEscapeRows(b, kLine, escape, y, y + batch, told);
    QCOMPARE(Rows(b), Rows(expected));
    std::vector<int> named(b.PixelCount(), 0);
    // Newest batch first, because a later batch may have worked on pixels next to or below those
    // of an earlier one; each step back needs the picture as that batch left it.
    for (auto it = batches.rbegin(); it != batches.rend(); ++it) {
        QCOMPARE(it->before, escape);
        QCOMPARE(it->odd.size(), it->runs.size()); // each pixel held another colour
        for (std::size_t k = 0; k < it->runs.size(); ++k) {
            const FilledRun& run = it->runs[k];
            // The right end is exclusive, so each run here is a single pixel.
            QCOMPARE(run.right, run.left + 1);
            QCOMPARE(run.colour, escape);
            if (k > 0)
                QVERIFY(it->runs[k - 1].y <= run.y);
            // Counted over all batches together, so a pixel named again by a later batch shows up
            // as 2 in the check below.
            ++named[std::size_t(run.y) * std::size_t(b.Width()) + std::size_t(run.left)];
        }
        // Here place is an index into the whole pixel array, not a column within the row.
        for (const OddPixel& odd : it->odd)
            b.Bits()[odd.place] = odd.pixel;
    }
    for (std::size_t p = 0; p < named.size(); ++p)
        QCOMPARE(named[p], start.Bits()[p] != expected.Bits()[p] ? 1 : 0);
    QCOMPARE(Rows(b), Rows(start));
}

} // namespace

class TestAntiEscape : public QObject
{
    Q_OBJECT

private slots:
    void cases_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("1 horizontal gap")
            << Rows({".....", ".L.L.", "....."}) << Rows({".....", ".LEL.", "....."});
        QTest::newRow("1 blocked by a line pixel above")
            << Rows({"..L..", ".L.L.", "....."}) << Rows({"..L..", ".L.L.", "....."});
        QTest::newRow("1 blocked by a line pixel below")
            << Rows({".....", ".L.L.", "..L.."}) << Rows({".....", ".L.L.", "..L.."});
        QTest::newRow("2 vertical gap")
            << Rows({".L.", "...", ".L."}) << Rows({".L.", ".E.", ".L."});
        QTest::newRow("2 blocked from the side")
            << Rows({".L.", "..L", ".L."}) << Rows({".L.", "..L", ".L."});
        QTest::newRow("3 falling diagonal, neighbours regardless")
            << Rows({"LAB", "C.A", "BCL"}) << Rows({"LAB", "CEA", "BCL"});
        QTest::newRow("4 rising diagonal")
            << Rows({"..L", "...", "L.."}) << Rows({"..L", ".E.", "L.."});
        QTest::newRow("5 two right, one down") << Rows({"L..", "..L"}) << Rows({"LE.", "..L"});
        QTest::newRow("6 two right, one up") << Rows({"..L", "L.."}) << Rows({"..L", "LE."});
        QTest::newRow("7 one right, two down")
            << Rows({"L.", "..", ".L"}) << Rows({"L.", "E.", ".L"});
        QTest::newRow("8 one left, two down")
            << Rows({".L", "..", "L."}) << Rows({".L", ".E", "L."});
        QTest::newRow("two-pixel horizontal gap stays open")
            << Rows({"......", ".L..L.", "......"}) << Rows({"......", ".L..L.", "......"});
        QTest::newRow("two-pixel vertical gap stays open")
            << Rows({".L.", "...", "...", ".L."}) << Rows({".L.", "...", "...", ".L."});
        QTest::newRow("gap in row 0: the cell above is outside and open")
            << Rows({"L.L", "..."}) << Rows({"LEL", "..."});
        QTest::newRow("gap in column 0: the cell left is outside and open")
            << Rows({"L.", "..", "L."}) << Rows({"L.", "E.", "L."});
        QTest::newRow("far line cell would lie outside")
            << Rows({"..L.", "...."}) << Rows({"..L.", "...."});
        QTest::newRow("other alpha counts as open")
            << Rows({".g.", "L.L", ".g."}) << Rows({".g.", "LEL", ".g."});
        QTest::newRow("ghost line cells do not close a gap") << Rows({"g.g"}) << Rows({"g.g"});
        QTest::newRow("a straight line needs nothing") << Rows({"LLLL"}) << Rows({"LLLL"});
    }
    void cases()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        TBitmap32 b = FromRows(before);
        TBitmap32 reference = FromRows(before);
        // Both runs start from their own copy of the same rows, since each changes its picture in
        // place.
        const auto filled = AntiEscape(b, kLine, kEscape);
        QCOMPARE(Rows(b), after);
        QCOMPARE(filled, ReferenceAntiEscape(reference, kLine, kEscape));
        QCOMPARE(Rows(reference), after); // the sketches agree with the pattern table
    }

    void patternTableMatchesTheSketches()
    {
        for (int i = 0; i < 8; ++i) {
            const AntiEscapePattern& p = kAntiEscapePatterns[std::size_t(i)];
            const Sketch& s = kSketches[i];
            // Table offsets are relative to the scan position, so adding the origin gives the
            // sketch cell. Pattern 1 must have its filled cell at (1, 0), which becomes column 1,
            // row 1, the F.
            auto at = [&](CellOffset c) { return s.rows[c.dy + s.originY][c.dx + s.originX]; };
            QCOMPARE(at(p.line[0]), 'L');
            QCOMPARE(at(p.line[1]), 'L');
            QCOMPARE(at(p.filled), 'F');
            int openCells = 0;
            for (const auto& row : s.rows)
                for (const char* c = row; *c; ++c)
                    openCells += *c == 'o' || *c == 'F';
            QCOMPARE(p.openCount, openCells);
            for (int k = 0; k < p.openCount; ++k)
                QVERIFY(at(p.open[std::size_t(k)]) == 'o' || at(p.open[std::size_t(k)]) == 'F');
        }
    }

    // With E = L a filled cell is a line cell for every later test. Enabling: the gap
    // filled at (1,0) by pattern 1 is the line cell that lets pattern 3 at (1,0) fill (2,1).
    // Blocking: pattern 2 fills (0,1), which then is no longer open for pattern 8.
    void escapeColourEqualToLineColour_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("withRed");
        QTest::addColumn<QStringList>("withLine");
        QTest::newRow("a fill enables a later pattern")
            << Rows({"L.L.", "...L", "...L"}) << Rows({"LEL.", "...L", "...L"})
            << Rows({"LLL.", "..LL", "...L"});
        QTest::newRow("a fill blocks a later pattern")
            << Rows({"LL.", "...", "L.."}) << Rows({"LL.", "EE.", "L.."})
            << Rows({"LL.", "L..", "L.."});
    }
    void escapeColourEqualToLineColour()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, withRed);
        QFETCH(QStringList, withLine);
        TBitmap32 red = FromRows(before);
        AntiEscape(red, kLine, kEscape);
        QCOMPARE(Rows(red), withRed);
        TBitmap32 line = FromRows(before);
        TBitmap32 reference = FromRows(before);
        // Passing the line colour as escape makes each fill a line cell. In the first row of data
        // (2,1) is then filled through (1,0), while with red (1,0) is no line cell and (2,1) stays
        // open.
        AntiEscape(line, kLine, kLine);
        ReferenceAntiEscape(reference, kLine, kLine);
        QCOMPARE(Rows(line), withLine);
        QCOMPARE(Rows(reference), withLine);
    }

    // Random pictures, E apart from L and E = L, against the literal run; and the same run
    // in row batches of every size, as the window makes them between refresh points.
    void equalsLiteralRunInAnyRowBatches()
    {
        // The fixed seed makes every run draw the same pictures, so a failure can be repeated.
        QRandomGenerator rng(11);
        const int sizes[][2] = {{1, 1}, {2, 7}, {7, 2}, {19, 17}, {40, 9}};
        for (const auto& size : sizes) {
            for (TColor32 escape : {kEscape, kLine}) {
                for (int round = 0; round < 6; ++round) {
                    const TBitmap32 start =
                        RandomPicture(rng, size[0], size[1], {{kLine, 3}, {kOpen, 5}, {kGhost, 1}});
                    TBitmap32 expected = Copy(start);
                    const auto filled = ReferenceAntiEscape(expected, kLine, escape);
                    // Patterns read from one row above the scan row to two below it and can fill
                    // the row below, so small batches put those reads and writes across batch
                    // borders. Batch 1 cuts at every row; the largest takes the picture whole.
                    for (int batch = 1; batch <= size[1]; ++batch) {
                        TBitmap32 b = Copy(start);
                        std::size_t got = 0;
                        for (int y = 0; y < b.Height(); y += batch)
                            got += AntiEscapeRows(b, kLine, escape, y, y + batch);
                        QCOMPARE(Rows(b), Rows(expected));
                        QCOMPARE(got, filled);
                        CheckToldWrites(start, expected, escape, batch);
                    }
                }
            }
        }
    }

    void emptyImageAndRowsOutside()
    {
        TBitmap32 empty;
        QCOMPARE(AntiEscape(empty, kLine, kEscape), std::size_t(0));
        // The only row has a gap that would be closed if row 0 were scanned, so an unchanged
        // picture proves that neither range touched it.
        TBitmap32 b = FromRows(Rows({"L.L"}));
        QCOMPARE(AntiEscapeRows(b, kLine, kEscape, 1, 5), std::size_t(0));
        QCOMPARE(AntiEscapeRows(b, kLine, kEscape, -3, 0), std::size_t(0));
        QCOMPARE(Rows(b), Rows({"L.L"}));
    }

    void patternPicture()
    {
        const QImage img = AntiEscapePatternImage();
        QCOMPARE(img.size(), QSize(23, 17));
        const QRgb grey = qRgb(128, 128, 128), white = qRgb(255, 255, 255);
        const QRgb black = qRgb(0, 0, 0), blue = qRgb(0, 0, 255);
        QCOMPARE(img.pixel(0, 0), grey);
        QCOMPARE(img.pixel(5, 0), white);
        QCOMPARE(img.pixel(2, 1), blue);
        QCOMPARE(img.pixel(22, 16), white);
        QCOMPARE(img.pixel(12, 16), grey);
        // Each pattern's cell: its two line cells black, its filled cell blue, nothing else.
        const QPoint cells[8] = {{1, 1},  {7, 1},  {13, 1},  {19, 1},
                                 {1, 13}, {7, 13}, {13, 13}, {19, 13}};
        for (int i = 0; i < 8; ++i) {
            const AntiEscapePattern& p = kAntiEscapePatterns[std::size_t(i)];
            const QPoint o = cells[i];
            // The cell's corner stands for the scan position. Line and filled offsets are never
            // negative, so they stay within 3 x 3 pixels; open cells can lie left of or above it,
            // as in patterns 1 and 2, and are not looked up here.
            auto at = [&](CellOffset c) { return img.pixel(o.x() + c.dx, o.y() + c.dy); };
            QCOMPARE(at(p.line[0]), black);
            QCOMPARE(at(p.line[1]), black);
            QCOMPARE(at(p.filled), blue);
            // Counting the whole 3 x 3 cell catches stray pixels that the three lookups above
            // would miss.
            int blacks = 0, blues = 0;
            for (int dy = 0; dy < 3; ++dy)
                for (int dx = 0; dx < 3; ++dx) {
                    blacks += img.pixel(o.x() + dx, o.y() + dy) == black;
                    blues += img.pixel(o.x() + dx, o.y() + dy) == blue;
                }
            QCOMPARE(blacks, 2);
            QCOMPARE(blues, 1);
        }
        int colours[4] = {};
        for (int y = 0; y < 17; ++y)
            for (int x = 0; x < 23; ++x) {
                const QRgb p = img.pixel(x, y);
                QVERIFY(p == grey || p == white || p == black || p == blue);
                colours[p == grey ? 0 : p == white ? 1 : p == black ? 2 : 3] += 1;
            }
        QCOMPARE(colours[3], 8); // one filled pixel per pattern, none in the middle row
    }
};

// Supplies main() without creating an application object. The moc include after it is needed
// because the Q_OBJECT class is defined in this source file.
QTEST_APPLESS_MAIN(TestAntiEscape)
#include "test_anti_escape.moc"
