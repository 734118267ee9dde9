/*
 * Checks the click fill, which colours the area around one pixel, and the flat fill, which gives
 * each white area a colour of its own. Both run as steps: RunStep does one in a single call, while
 * StepRun is planned first and then writes ranges of rows, reporting its changes through hooks.
 * The tests run steps both ways and require the same pixels, since a plan must not depend on how
 * its rows are later divided. Expected results come from small drawn pictures, from WhiteAreas as
 * a plain labelling, or from a run in one band.
 */
#include "ToolFixtures.h"
#include "tools/AreaFill.h"
#include "tools/FlatFill.h"
#include "tools/ToolStep.h"

#include <QTest>
#include <map>
#include <set>
#include <vector>

// These let the types serve as QTest data columns. They stand outside the unnamed namespace
// because the macro has to be used at global scope.
Q_DECLARE_METATYPE(TBitmap32*)
Q_DECLARE_METATYPE(AreaFillRefusal)

namespace {

// The white areas of a picture, 4-connected, as a label per pixel (0: not white).
std::vector<int> WhiteAreas(const TBitmap32& b, int* count)
{
    const int w = b.Width();
    std::vector<int> label(b.PixelCount(), 0);
    *count = 0;
    // Areas are numbered from 1 in the order their first pixel turns up, row by row, so count ends
    // as the highest label.
    for (int start = 0; start < int(label.size()); ++start) {
        if (label[start] != 0 || b.Bits()[start] != kOpen)
            continue;
        ++*count;
        std::vector<int> stack{start};
        // A pixel is labelled when it is pushed, not when it is popped, so it can't land on the
        // stack twice.
        label[start] = *count;
        while (!stack.empty()) {
            const int p = stack.back();
            stack.pop_back();
            const int x = p % w;
            // Left and right need a test of the column, because the index alone would wrap: at
            // width 12, pixel 12 starts row 1 and 12 - 1 is the end of row 0. Up and down only
            // need the range test in the next line.
            for (const int q : {x > 0 ? p - 1 : -1, x + 1 < w ? p + 1 : -1, p - w, p + w}) {
                if (q >= 0 && q < int(label.size()) && label[q] == 0 && b.Bits()[q] == kOpen) {
                    label[q] = *count;
                    stack.push_back(q);
                }
            }
        }
    }
    return label;
}

// Holds four white areas: the 4 by 2 block at the top left, the large one that runs around the
// hand-coloured patch and along the left and bottom edges, the 3 by 2 block at the bottom right,
// and the single pixel at column 2, row 4, shut in by lines on its four sides. Tests rely on there
// being exactly one area of a single pixel.
TBitmap32 FlatFixture()
{
    return Picture({
        "....L.......",
        "....L..AA...",
        "LLLLL..AA...",
        "..L.........",
        ".L.L....LLLL",
        "..L.....L...",
        "........L...",
    });
}

} // namespace

class TestFill : public QObject
{
    Q_OBJECT

private slots:
    void clickFill_data()
    {
        QTest::addColumn<TBitmap32*>("picture");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("gap");
        QTest::addColumn<QStringList>("expected");
        auto add = [](const char* name, std::initializer_list<const char*> rows, int x, int y,
                      int gap, std::initializer_list<const char*> expected) {
            // The data row stores only a pointer. Each picture has its own allocation, so the
            // pointer stays valid while the vector grows.
            m_pictures.push_back(std::make_unique<TBitmap32>(Picture(rows)));
            QStringList want;
            for (const char* row : expected)
                want << QString::fromLatin1(row);
            QTest::newRow(name) << m_pictures.back().get() << x << y << gap << want;
        };
        // Areas join through sides only, so a line of pixels touching at their corners is already
        // closed.
        const std::initializer_list<const char*> diagonal = {"...L.", "..L..", ".L...", "L...."};
        add("diagonal line holds", diagonal, 0, 0, 0, {"BBBL.", "BBL..", "BL...", "L...."});
        add("diagonal line, other side", diagonal, 4, 3, 0, {"...LB", "..LBB", ".LBBB", "LBBBB"});
        const std::initializer_list<const char*> gap = {"...L...", "...L...", ".......", "...L...",
                                                        "...L..."};
        // The wall has one open pixel at column 3, row 2. Without a gap width the fill passes
        // through it and takes both sides.
        add("one-pixel gap leaks without gap width", gap, 0, 0, 0,
            {"BBBLBBB", "BBBLBBB", "BBBBBBB", "BBBLBBB", "BBBLBBB"});
        // A question mark accepts the pixel either filled or as it was, so the case doesn't settle
        // which side the mouth of the gap belongs to.
        add("one-pixel gap closed with width 1", gap, 0, 0, 1,
            {"BBBL...", "BBBL...", "BBB?...", "BBBL...", "BBBL..."});
        add("closed from the other side too", gap, 6, 4, 1,
            {"...LBBB", "...LBBB", "...?BBB", "...LBBB", "...LBBB"});
        const std::initializer_list<const char*> corner = {"..L..", "..L..", "LLL..", "....."};
        add("area at the border", corner, 0, 0, 0, {"BBL..", "BBL..", "LLL..", "....."});
        // The result is the same as without a gap width. By the mask rule in test_area_mask.cpp,
        // only pixel 0,0 has no line in its 3 by 3 square; the other three lie under the wall and
        // must be given back to it.
        add("area at the border under the wall", corner, 0, 0, 2,
            {"BBL..", "BBL..", "LLL..", "....."});
        add("outer area around the corner", corner, 4, 3, 2, {"..LBB", "..LBB", "LLLBB", "BBBBB"});
        const std::initializer_list<const char*> corridor = {".....L...", ".....L...", ".........",
                                                             ".........", ".....L...", ".....L..."};
        // The corridor is two rows high. At width 1 the square is 2 by 2 and fits through on rows
        // 2 and 3, so the fill reaches the right side; at width 2 the square is 3 by 3 and no
        // longer fits.
        add("corridor wider than the gap width", corridor, 0, 0, 1,
            {"BBBBBLBBB", "BBBBBLBBB", "BBBBBBBBB", "BBBBBBBBB", "BBBBBLBBB", "BBBBBLBBB"});
        add("corridor as wide as the gap width", corridor, 0, 0, 2,
            {"BBBBBL...", "BBBBBL...", "BBBBB?...", "BBBBB?...", "BBBBBL...", "BBBBBL..."});
        const std::initializer_list<const char*> narrow = {"LLLLLLL", "L.....L", "L.LLL.L",
                                                           "L.L.L.L", "L.L.L.L", "LLLLLLL"};
        // At width 4 the square is 5 by 5 and meets a line from everywhere in this picture, so
        // neither area has a core to start from. A click must fill the area whole all the same,
        // and nothing beyond its lines.
        add("small area under the wall", narrow, 3, 3, 4,
            {"LLLLLLL", "L.....L", "L.LLL.L", "L.LBL.L", "L.LBL.L", "LLLLLLL"});
        add("narrow area under the wall, all of it", narrow, 1, 1, 4,
            {"LLLLLLL", "LBBBBBL", "LBLLLBL", "LBL.LBL", "LBL.LBL", "LLLLLLL"});
        // Only pixels of the clicked colour's area are taken, so A stops the fill much as a line
        // would and keeps its colour.
        add("hand colours are kept", {"AA.L", "A..L", "...L"}, 2, 0, 0, {"AABL", "ABBL", "BBBL"});
    }

    void clickFill()
    {
        QFETCH(TBitmap32*, picture);
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(int, gap);
        QFETCH(QStringList, expected);
        QCOMPARE(CheckAreaFill(*picture, x, y, kB, kLine), AreaFillRefusal::None);
        TBitmap32 result = Copy(*picture);
        const std::size_t written = RunStep(AreaFillStep{x, y, kB, kLine, gap}, result);
        std::vector<QByteArray> rows;
        for (const QString& row : expected)
            rows.push_back(row.toLatin1());
        const QStringList got = Rows(result);
        const QStringList was = Rows(*picture);
        // None of the pictures holds B beforehand, so each pixel the fill writes is a visible
        // change and the returned count must equal the differences.
        std::size_t changed = 0;
        for (int yy = 0; yy < got.size(); ++yy)
            for (int xx = 0; xx < got[yy].size(); ++xx) {
                const char want = rows[std::size_t(yy)][xx];
                const QChar have = got[yy][xx];
                changed += have != was[yy][xx];
                QVERIFY2(
                    want == '?' ? have == u'B' || have == was[yy][xx] : have == want,
                    qPrintable(
                        QStringLiteral("pixel %1,%2 in\n%3").arg(xx).arg(yy).arg(got.join(u'\n'))));
            }
        QCOMPARE(written, changed);
        // Row range by row range, as a pass of the window writes it, naming its
        // runs: they hold every pixel it changed, once, and no other.
        TBitmap32 batched = Copy(*picture);
        std::vector<int> named(batched.PixelCount(), 0);
        StepHooks hooks;
        hooks.filled = [&](const FilledRuns& filled) {
            // The colour reported as the earlier one is that of the clicked pixel, read from the
            // untouched picture.
            QCOMPARE(filled.before, picture->PixelS(x, y));
            QVERIFY(filled.odd.empty());
            for (const FilledRun& r : filled.runs) {
                QCOMPARE(r.colour, kB);
                for (int c = r.left; c < r.right; ++c)
                    ++named[std::size_t(r.y * batched.Width() + c)];
            }
        };
        StepRun run(AreaFillStep{x, y, kB, kLine, gap}, batched, hooks);
        run.Plan(); // before the first batch, as the window plans: it writes nothing
        QCOMPARE(Rows(batched), Rows(*picture));
        // Rows go out in pairs. The end is cut to RowCount, because several of the pictures have
        // an odd number of rows.
        for (int row = 0; row < run.RowCount(); row += 2)
            run.Rows(row, std::min(row + 2, run.RowCount()));
        QCOMPARE(Rows(batched), got);
        // Unchanged pixels must have a count of 0, so a run that reaches over a line or a
        // neighbouring area is caught as well.
        for (std::size_t p = 0; p < named.size(); ++p)
            QCOMPARE(named[p], batched.Bits()[p] != picture->Bits()[p] ? 1 : 0);
    }

    // A page large enough to be written in bands on the cores, filled in
    // batches of several bands, twice, the second time in smaller batches:
    // each batch names every pixel it changed once, with what it held where
    // that was not the clicked colour (or white) exactly, and nothing of a
    // batch before. Only every third row holds white of another alpha.
    void bandsNameEachChangedPixelOnce_data()
    {
        QTest::addColumn<bool>("allAreas");
        QTest::newRow("click fill") << false;
        QTest::newRow("all areas") << true;
    }

    void bandsNameEachChangedPixelOnce()
    {
        QFETCH(bool, allAreas);
        constexpr int kWidth = 1024, kHeight = 640;
        TBitmap32 page(kWidth, kHeight);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                // The + 1 keeps the clicked pixel 0,0 opaque: there the sum is 1, not a multiple
                // of 97. In row 0 the first pixel with the other alpha is at x = 83, where 83 * 7
                // + 1 = 582 = 6 * 97.
                const bool other = y % 3 == 0 && (x * 7 + y * 13 + 1) % 97 == 0;
                const TColor32 alpha = other ? 0x40000000u : 0xFF000000u;
                // Column 500 is a line from top to bottom and parts the page into a left side of
                // 500 columns and a right side of 523.
                page.SetPixelS(x, y, x == 500 ? kLine : (0x00FFFFFFu | alpha));
            }
        const ToolStep step = allAreas ? ToolStep(FlatFillStep{kLine, 0, 0})
                                       : ToolStep(AreaFillStep{0, 0, kB, kLine, 0});
        for (const int batch : {kHeight, kHeight / 2}) {
            TBitmap32 filled = Copy(page);
            std::vector<int> named(filled.PixelCount(), 0);
            std::map<std::size_t, TColor32> odd;
            StepHooks hooks;
            hooks.filled = [&](const FilledRuns& told) {
                for (const FilledRun& r : told.runs)
                    for (int c = r.left; c < r.right; ++c)
                        ++named[std::size_t(r.y) * kWidth + std::size_t(c)];
                // The map is kept over the batches of a run, so a place reported twice makes
                // emplace return false, even when the two reports come from different batches.
                for (const OddPixel& p : told.odd)
                    QVERIFY(odd.emplace(p.place, p.pixel).second);
            };
            StepRun run(step, filled, hooks);
            run.Plan();
            for (int y = 0; y < kHeight; y += batch)
                run.Rows(y, y + batch);
            for (std::size_t p = 0; p < named.size(); ++p) {
                const bool changed = filled.Bits()[p] != page.Bits()[p];
                QCOMPARE(named[p], changed ? 1 : 0);
                // Pixel 0,0 is opaque white, so a changed pixel that held anything else must be
                // listed as odd, and its old value kept exactly; the runs alone could not restore
                // it.
                const bool wasOdd = changed && page.Bits()[p] != page.PixelS(0, 0);
                QCOMPARE(odd.count(p), std::size_t(wasOdd ? 1 : 0));
                if (wasOdd)
                    QCOMPARE(odd[p], page.Bits()[p]);
            }
            // The click starts left of the line column and must not cross it, while the flat fill
            // colours both sides. The bottom right pixel tells the two apart.
            const bool rightFilled =
                filled.PixelS(kWidth - 1, kHeight - 1) != page.PixelS(kWidth - 1, kHeight - 1);
            QCOMPARE(rightFilled, allAreas);
            // Without this the checks on odd pixels would also pass on a page that had none.
            QVERIFY(!odd.empty());
        }
    }

    void refusals_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<TColor32>("fill");
        QTest::addColumn<AreaFillRefusal>("refusal");
        QTest::newRow("on the line") << 3 << 0 << kB << AreaFillRefusal::OnLine;
        // The line is recognised by its RGB here, whatever its alpha. ReplaceColor in
        // test_color_changer.cpp differs: there the same ghost pixel is left alone.
        QTest::newRow("line colour with another alpha") << 3 << 1 << kB << AreaFillRefusal::OnLine;
        QTest::newRow("already the fill colour") << 0 << 0 << kA << AreaFillRefusal::SameColor;
        QTest::newRow("left of the picture") << -1 << 0 << kB << AreaFillRefusal::Outside;
        // The picture has two rows, so row 2 is the first one below it.
        QTest::newRow("below the picture") << 0 << 2 << kB << AreaFillRefusal::Outside;
    }

    void refusals()
    {
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(TColor32, fill);
        QFETCH(AreaFillRefusal, refusal);
        const TBitmap32 picture = Picture({"AA.L..", "...g.."});
        QCOMPARE(CheckAreaFill(picture, x, y, fill, kLine), refusal);
        TBitmap32 result = Copy(picture);
        // The step runs although the check has refused the click, so it must itself write nothing
        // and return 0, even for coordinates outside the picture.
        QCOMPARE(RunStep(AreaFillStep{x, y, fill, kLine, 2}, result), std::size_t(0));
        QCOMPARE(Rows(result), Rows(picture));
    }

    void flatFillGivesEveryAreaItsColour()
    {
        const TBitmap32 picture = FlatFixture();
        int count = 0;
        const std::vector<int> areas = WhiteAreas(picture, &count);
        TBitmap32 result = Copy(picture);
        // The gap width is 0, and 2 is the smallest size that earns an area its own colour;
        // anything below it counts as a speck.
        RunStep(FlatFillStep{kLine, 0, 2}, result);
        std::map<int, TColor32> colourOf;
        std::map<int, int> sizeOf;
        for (std::size_t p = 0; p < areas.size(); ++p) {
            if (areas[p] == 0) {
                QCOMPARE(result.Bits()[p], picture.Bits()[p]); // lines and hand fills kept
                continue;
            }
            ++sizeOf[areas[p]];
            // The first pixel of an area sets the expected colour. For later ones emplace leaves
            // that entry as it is and returns it, so they are compared with the first.
            const auto [it, first] = colourOf.emplace(areas[p], result.Bits()[p]);
            QCOMPARE(result.Bits()[p], it->second); // one colour per area
        }
        std::set<TColor32> used;
        for (const auto& [area, colour] : colourOf) {
            if (sizeOf[area] < 2) {
                QCOMPARE(colour, kLine); // a speck takes the line colour
                continue;
            }
            // An area's new colour may be neither white, nor the line, nor the hand colour A
            // already in the picture, or two things would look alike.
            QVERIFY(colour != kOpen && colour != kLine && colour != kA);
            QVERIFY2(used.insert(colour).second, "two areas alike");
        }
        // Of the four areas in the fixture one is a speck, which leaves three different colours.
        QCOMPARE(int(used.size()), count - 1);
        // The same picture always gets the same colours, also row range by row range.
        TBitmap32 again = Copy(picture);
        StepRun run(FlatFillStep{kLine, 0, 2}, again);
        run.Plan();
        QVERIFY(again.SamePixels(picture)); // the plan writes nothing
        for (int row = 0; row < run.RowCount(); row += 3)
            run.Rows(row, std::min(row + 3, run.RowCount()));
        QCOMPARE(std::vector<TColor32>(again.Bits(), again.Bits() + again.PixelCount()),
                 std::vector<TColor32>(result.Bits(), result.Bits() + result.PixelCount()));
    }

    void flatFillPartsAreasAtClosedGaps()
    {
        const TBitmap32 picture = Picture({"...L...", "...L...", ".......", "...L...", "...L..."});
        TBitmap32 open = Copy(picture);
        RunStep(FlatFillStep{kLine, 0, 0}, open);
        // Opposite corners share a colour because the open pixel in the middle joins the two sides
        // into one area.
        QCOMPARE(open.PixelS(0, 0), open.PixelS(6, 4));
        TBitmap32 closed = Copy(picture);
        RunStep(FlatFillStep{kLine, 1, 0}, closed);
        QVERIFY(closed.PixelS(0, 0) != closed.PixelS(6, 4));
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x) {
                // Column 3 holds the line and the mouth of the gap. The line keeps its colour, and
                // the mouth is checked on its own below.
                if (x == 3)
                    continue;
                QCOMPARE(closed.PixelS(x, y), closed.PixelS(x < 3 ? 0 : 6, 0));
            }
        // The mouth pixel may go to either side but must get the colour of one of them, not stay
        // white.
        const TColor32 mouth = closed.PixelS(3, 2);
        QVERIFY(mouth == closed.PixelS(0, 0) || mouth == closed.PixelS(6, 0));
    }

    void flatFillColoursLieApart()
    {
        // A row of white cells parted by lines: the cells' colours, neighbours or not,
        // differ clearly, not by a step of one.
        TBitmap32 cells(64 * 3, 3);
        for (int x = 0; x < cells.Width(); ++x)
            for (int y = 0; y < 3; ++y)
                cells.ScanLine(y)[x] = x % 3 == 2 ? kLine : kOpen;
        RunStep(FlatFillStep{kLine, 0, 0}, cells);
        // Cell a starts at column a * 3, as each cell is two white columns and a line. The first
        // 20 cells make 190 pairs, and the red, green and blue differences of each pair must add
        // up to 16 or more.
        for (int a = 0; a < 20; ++a)
            for (int b = a + 1; b < 20; ++b) {
                const TColor32 p = cells.PixelS(a * 3, 0);
                const TColor32 q = cells.PixelS(b * 3, 0);
                const int distance = std::abs(RedOf(p) - RedOf(q)) +
                                     std::abs(GreenOf(p) - GreenOf(q)) +
                                     std::abs(BlueOf(p) - BlueOf(q));
                QVERIFY2(distance >= 16,
                         qPrintable(QStringLiteral("cells %1 and %2").arg(a).arg(b)));
            }
    }

    // Labelled in bands of rows or in one, without a gap its runs found ahead in bands
    // (a window's) or not, written whole or in ranges of any size, with rows of more
    // segments than their own bytes hold: the same pixels. The art holds the colours
    // the first areas would get on white alone, which the areas must then avoid.
    void flatFillTheSameInAnyBands_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("gap");
        QTest::addColumn<int>("minArea");
        QTest::newRow("narrow") << 9 << 40 << 2 << 0;
        QTest::newRow("a word and a tail") << 90 << 70 << 3 << 5;
        QTest::newRow("wide") << 300 << 120 << 4 << 0;
        QTest::newRow("without a gap") << 120 << 60 << 0 << 3;
        QTest::newRow("without a gap, rows found in chunks") << 100 << 700 << 0 << 0;
    }

    void flatFillTheSameInAnyBands()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, gap);
        QFETCH(int, minArea);
        // The seed comes from the case itself, 9 * 40 + 2 = 362 for the first one, so each case
        // draws its own art and repeats it exactly.
        QRandomGenerator rng(quint32(width * height + gap));
        TBitmap32 art = LineArt(rng, width, height);
        // The colours eight cells get on white alone, where nothing else is reserved,
        // become the art's only colours beside white and the line.
        TBitmap32 cells(8 * 3, 1);
        for (int x = 0; x < cells.Width(); ++x)
            cells.ScanLine(0)[x] = x % 3 == 2 ? kLine : kOpen;
        RunStep(FlatFillStep{kLine, 0, 0}, cells);
        std::set<TColor32> taken;
        for (int k = 0; k < 8; ++k)
            taken.insert(cells.PixelS(3 * k, 0));
        std::size_t other = 0;
        // The eight colours are handed out in turn, pixel after pixel. White of another alpha is
        // left alone, since only its RGB is compared.
        for (TColor32& p : art.Pixels())
            if (p != kLine && (p & 0x00FFFFFFu) != (kOpen & 0x00FFFFFFu))
                p = cells.PixelS(3 * int(other++ % 8), 0);
        TBitmap32 whole = Copy(art);
        // The reference is planned in one band and written in one call. The plan reads art while
        // the pixels go to a copy, so art stays fit for the later plans.
        const std::size_t written =
            FlatFillPlan(art, kLine, gap, minArea, 1).WriteRows(whole, 0, height);
        // Guards against art without any white area, on which the comparisons below would prove
        // nothing.
        QVERIFY(written > 0);
        for (std::size_t i = 0; i < art.PixelCount(); ++i)
            if (whole.Pixels()[i] != art.Pixels()[i])
                QVERIFY(!taken.count(whole.Pixels()[i])); // an area took a colour in use
        for (const int bands : {2, 3, 5}) {
            // The last argument lets the runs be found in bands too; it is above 1 only in the
            // cases without a gap.
            FlatFillPlan plan(art, kLine, gap, minArea, bands, gap == 0 ? bands : 1);
            TBitmap32 ranged = Copy(art);
            // Ranges of 3, 4 and 6 rows go with 2, 3 and 5 bands, so the writing is divided quite
            // differently from the labelling.
            const int step = 1 + bands;
            std::size_t count = 0;
            for (int y = 0; y < height; y += step)
                count += plan.WriteRows(ranged, y, std::min(height, y + step));
            QCOMPARE(count, written);
            QVERIFY(ranged.SamePixels(whole)); // each area's colour, not just where areas are
        }
    }

    void noWhiteArea()
    {
        const TBitmap32 picture = Picture({"AAL", "LBB"});
        QVERIFY(!HasWhiteArea(picture));
        QVERIFY(HasWhiteArea(FlatFixture()));
        TBitmap32 result = Copy(picture);
        // With no white anywhere the step still has to run through, here even with a gap width of
        // 3, and report 0 pixels.
        QCOMPARE(RunStep(FlatFillStep{kLine, 3, 0}, result), std::size_t(0));
    }

private:
    // Owns the pictures the data rows point to. It is static so that the add lambda, which
    // captures nothing, can reach it, and so that they outlive clickFill_data and are still there
    // when clickFill runs.
    static inline std::vector<std::unique_ptr<TBitmap32>> m_pictures;
};

QTEST_APPLESS_MAIN(TestFill)
#include "test_fill.moc"
