/*
 * Checks MarkAreas and the row helpers around it by working out the same answers slowly, pixel by
 * pixel, and comparing. PlainMask builds the expected mask from a picture, Bit reads one column
 * out of a packed row, and the slots of TestAreaMask hold the tools' results against these.
 * Pictures come from seeded generators, so a failing case comes back the same on the next run. The
 * slots after maskFollowsItsRules do without PlainMask and use simple loops as their reference.
 */
#include "ToolFixtures.h"
#include "tools/AreaMask.h"
#include "tools/AreaMaskRows.h"
#include "tools/AreaSegments.h"
#include "tools/RowBands.h"

#include <QTest>
#include <atomic>
#include <stdexcept>
#include <vector>

// The gap mask and its row kernels against the plain per-pixel rules they stand for,
// on random line art: widths across several 64-column words and their tails, gaps up
// to 8, and the work in one or several bands.

namespace {

using namespace AreaMaskBits;
using tools_detail::BitWord;

// The mask by its rules, pixel by pixel: the wall is the line under a gap + 1 square,
// cores lie outside it, the pixels under it go breadth first to the core that reaches
// them first (neighbours left, right, above, below), the rest are cores of their own.
std::vector<std::uint8_t> PlainMask(const TBitmap32& b, TColor32 area, TColor32 line, int gap)
{
    const int w = b.Width();
    const int h = b.Height();
    const auto at = [w](int x, int y) { return std::size_t(y) * std::size_t(w) + std::size_t(x); };
    std::vector<std::uint8_t> mask(b.PixelCount(), 0);
    // The area colour is tested first, so when area and line are the same colour a pixel becomes
    // In and never Line.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            mask[at(x, y)] = SameColor(b.PixelS(x, y), area)   ? In
                             : SameColor(b.PixelS(x, y), line) ? Line
                                                               : 0;
    // An odd gap puts the extra pixel to the right and below: gap 3 gives before 1 and after 2, so
    // pixel 10 looks at columns 8 + 1 = 9 to 12, a square of 4.
    const int before = gap / 2;
    const int after = gap - before;
    const auto walled = [&](int x, int y) {
        // The square is cut at the picture's edges, so the border itself never counts as a line.
        for (int v = std::max(0, y - before); v <= std::min(h - 1, y + after); ++v)
            for (int u = std::max(0, x - before); u <= std::min(w - 1, x + after); ++u)
                if (SameColor(b.PixelS(u, v), line))
                    return true;
        return false;
    };
    // Writing in place is harmless here because walled reads the picture's colours, not the mask
    // that is changing.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (mask[at(x, y)] == In && (gap <= 0 || !walled(x, y)))
                mask[at(x, y)] = CorePixel;
    struct Step
    {
        int dx, dy;
        LinkDirection to, back;
    };
    // The order of this table settles ties: a pixel with a core on its left and another above
    // links to the left. Each entry also holds the opposite direction, which a neighbour needs to
    // point back.
    const Step steps[] = {{-1, 0, LinkDirection::Left, LinkDirection::Right},
                          {1, 0, LinkDirection::Right, LinkDirection::Left},
                          {0, -1, LinkDirection::Up, LinkDirection::Down},
                          {0, 1, LinkDirection::Down, LinkDirection::Up}};
    const auto inside = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h; };
    std::vector<std::pair<int, int>> queue;
    // Every pixel that touches a core is queued before the spreading starts, so no core gets a
    // head start over another.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (mask[at(x, y)] != In)
                continue;
            for (const Step& s : steps) {
                if (inside(x + s.dx, y + s.dy) && (mask[at(x + s.dx, y + s.dy)] & Core) != 0) {
                    mask[at(x, y)] = LinkedTo(s.to);
                    queue.emplace_back(x, y);
                    break;
                }
            }
        }
    // The queue grows while it is walked, hence the index instead of iterators. Pixels are taken
    // in the order they were queued, which makes the nearest core win.
    for (std::size_t i = 0; i < queue.size(); ++i) {
        // The pair is copied; a reference into the queue would dangle once emplace_back moves its
        // storage.
        const auto [x, y] = queue[i];
        for (const Step& s : steps) {
            const int u = x + s.dx;
            const int v = y + s.dy;
            if (inside(u, v) && mask[at(u, v)] == In) {
                mask[at(u, v)] = LinkedTo(s.back);
                queue.emplace_back(u, v);
            }
        }
    }
    // What is still In was reached by no core, such as a narrow area lying wholly under the wall.
    // It becomes core itself, so it stays fillable.
    for (std::uint8_t& m : mask)
        m = m == In ? CorePixel : m;
    return mask;
}

// Columns are packed 64 to a word with the leftmost in the lowest bit: column 70 is bit 6 of word
// 1.
bool Bit(const std::vector<BitWord>& bits, int x)
{
    return (bits[std::size_t(x >> 6)] >> (x & 63) & 1) != 0;
}

} // namespace

class TestAreaMask : public QObject
{
    Q_OBJECT

private slots:
    void maskFollowsItsRules_data()
    {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("gap");
        QTest::addColumn<int>("bands");
        QTest::addColumn<TColor32>("line");
        QTest::newRow("one pixel") << 1u << 1 << 1 << 2 << 1 << kLine;
        QTest::newRow("no gap") << 2u << 70 << 9 << 0 << 1 << kLine;
        QTest::newRow("gap 1, a word and a tail") << 3u << 70 << 20 << 1 << 1 << kLine;
        QTest::newRow("gap 2, bands of one row") << 4u << 65 << 7 << 2 << 7 << kLine;
        QTest::newRow("gap 3, three bands") << 5u << 200 << 90 << 3 << 3 << kLine;
        QTest::newRow("gap 4, two bands") << 6u << 130 << 61 << 4 << 2 << kLine;
        QTest::newRow("gap 5, narrow") << 7u << 13 << 40 << 5 << 4 << kLine;
        QTest::newRow("gap 8, whole words") << 8u << 128 << 50 << 8 << 3 << kLine;
        // With a gap above 0 every area pixel is walled by its own colour here, so no core exists
        // at first and the last step of PlainMask makes them all cores.
        QTest::newRow("area colour as line colour") << 9u << 67 << 12 << 2 << 2 << kOpen;
    }

    void maskFollowsItsRules()
    {
        QFETCH(quint32, seed);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, gap);
        QFETCH(int, bands);
        QFETCH(TColor32, line);
        QRandomGenerator rng(seed);
        const TBitmap32 art = LineArt(rng, width, height);
        // The filler differs from 0, the mask value of other colours, so a pixel left unwritten
        // does not pass for one of those.
        std::vector<std::uint8_t> mask(art.PixelCount(), 0xEE);
        // Handed over empty and read by row below, so MarkAreas has to size it to at least one
        // entry per row.
        std::vector<std::uint8_t> others;
        MarkAreas(art, kOpen, line, gap, mask.data(), &others, bands);
        const std::vector<std::uint8_t> plain = PlainMask(art, kOpen, line, gap);
        for (int y = 0; y < height; ++y) {
            bool other = false;
            for (int x = 0; x < width; ++x) {
                const std::size_t p = std::size_t(y) * std::size_t(width) + std::size_t(x);
                QVERIFY2(mask[p] == plain[p], qPrintable(QStringLiteral("pixel %1,%2: %3, not %4")
                                                             .arg(x)
                                                             .arg(y)
                                                             .arg(mask[p])
                                                             .arg(plain[p])));
                other = other || plain[p] == 0;
            }
            QCOMPARE(others[std::size_t(y)] != 0, other);
        }
    }

    // The bit rows, a row's segment and the next open join, each against the joins of
    // single pixels, on masks with some pixels Filled as a click fill leaves them.
    void segmentsFollowTheJoins()
    {
        QRandomGenerator rng(42);
        // Below one word, exactly one word, one word with a tail of 36, and three words with a
        // tail of a single column.
        for (const int width : {1, 15, 64, 100, 193}) {
            const int height = 30;
            const TBitmap32 art = LineArt(rng, width, height);
            std::vector<std::uint8_t> mask(art.PixelCount());
            MarkAreas(art, kOpen, kLine, 3, mask.data());
            MaskRowBits bits(width);
            for (int y = 0; y < height; ++y) {
                const std::uint8_t* row = mask.data() + std::size_t(y) * std::size_t(width);
                const std::uint8_t* above = y > 0 ? row - width : nullptr;
                // The same object is read into for each row, so bits left over from the row before
                // would show. The top row passes null for the row above and must get no down bits.
                bits.Read(above, row);
                for (int x = 0; x < width; ++x) {
                    QCOMPARE(Bit(bits.in, x), (row[x] & In) != 0);
                    QCOMPARE(Bit(bits.stop, x), x == 0 || !JoinsRight(row[x - 1], row[x]));
                    QCOMPARE(Bit(bits.down, x), above != nullptr && JoinsDown(above[x], row[x]));
                    if ((row[x] & In) == 0)
                        continue;
                    // Walk outwards one join at a time; the segment is half-open, from first up to
                    // but not including end.
                    int first = x;
                    while (first > 0 && JoinsRight(row[first - 1], row[first]))
                        --first;
                    int end = x + 1;
                    while (end < width && JoinsRight(row[end - 1], row[end]))
                        ++end;
                    QCOMPARE(SegmentAround(row, x, width), std::make_pair(first, end));
                }
            }
            // Filled is added only after the checks above, to about one pixel in three, whatever
            // else the pixel holds.
            for (std::uint8_t& m : mask)
                m = std::uint8_t(m | (rng.bounded(3) == 0 ? Filled : 0));
            for (int y = 1; y < height; ++y) {
                const std::uint8_t* upper = mask.data() + std::size_t(y - 1) * std::size_t(width);
                const std::uint8_t* lower = upper + width;
                // Steps of 7 make the starting columns fall at changing places within a word. If
                // no open join follows, the expected answer is the width.
                for (int from = 0; from < width; from += 7) {
                    int want = from;
                    while (want < width &&
                           ((lower[want] & Filled) != 0 || !JoinsDown(upper[want], lower[want])))
                        ++want;
                    QCOMPARE(NextOpenJoin(upper, lower, lower, from, width), want);
                }
            }
        }
    }

    void classifyingWithAndWithoutAvx2()
    {
        QRandomGenerator rng(7);
        for (const int width : {1, 63, 64, 65, 200}) {
            const TBitmap32 row = RandomPicture(
                rng, width, 1, {{kOpen, 5}, {kOtherAlpha, 1}, {kLine, 3}, {kGhost, 1}, {kA, 1}});
            const auto words = std::size_t(tools_detail::BitWords(width));
            // One pair starts as all ones and the other as zeros. Whole words are compared, so at
            // width 65 the 63 bits beyond the row must also be written, and alike, by both
            // kernels.
            std::vector<BitWord> in(words, ~BitWord(0)), lines(words, ~BitWord(0));
            std::vector<BitWord> baseIn(words), baseLines(words);
            tools_detail::ClassifyRow(row.ScanLine(0), width, kOpen, kLine, in.data(),
                                      lines.data());
            tools_detail::ClassifyRowBase(row.ScanLine(0), width, kOpen, kLine, baseIn.data(),
                                          baseLines.data());
            QCOMPARE(in, baseIn);
            QCOMPARE(lines, baseLines);
            // Two kernels could agree on a wrong answer, so each bit is also held against
            // SameColor.
            for (int x = 0; x < width; ++x) {
                QCOMPARE(Bit(in, x), SameColor(row.PixelS(x, 0), kOpen));
                QCOMPARE(Bit(lines, x), SameColor(row.PixelS(x, 0), kLine));
            }
        }
    }

    void everyBandRunsOnce()
    {
        for (const int count : {1, 2, 3, 9, 64}) {
            // The counters are atomic because bands may run at the same time. The vector gets its
            // full size at once, as atomics cannot be moved when it grows.
            std::vector<std::atomic<int>> runs(static_cast<std::size_t>(count));
            tools_detail::RunBands(count, [&](int b) { ++runs[std::size_t(b)]; });
            for (const std::atomic<int>& r : runs)
                QCOMPARE(r.load(), 1);
        }
        std::atomic<int> done{0};
        // Band 3 throws before it counts, so of 8 bands 7 add to done. The total is read right
        // after the exception arrives, which requires RunBands to wait for the other bands before
        // it rethrows.
        const auto failing = [&](int b) {
            if (b == 3)
                throw std::runtime_error("band 3");
            ++done;
        };
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, tools_detail::RunBands(8, failing));
        QCOMPARE(done.load(), 7); // the others still ran
    }
};

// The class lives in a .cpp file, so the code moc generates for it is included below, after the
// declaration.
QTEST_APPLESS_MAIN(TestAreaMask)
#include "test_area_mask.moc"
