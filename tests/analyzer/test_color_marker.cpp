/*
 * Checks the pass that highlights one colour in a picture. It reads an unmarked copy, writes the
 * mark colour or a grey into the working picture, and sets ticks on the four edges of a frame that
 * point to the marked rows and columns. Begin comes first, then MarkRows for slices of rows.
 * MarkByRule does the same work pixel by pixel and gives the expected pictures for the random
 * input.
 */
#include "analyzer/ColorMarker.h"

#include <QTest>
#include <random>

namespace {

constexpr TColor32 kMark = 0xFFFF0000; // WinColorToPixel(clRed)
constexpr TColor32 kTick = 0xFF00FF00; // WinColorToPixel(clLime)

// The two pictures a pass writes; the unmarked copy stays outside, as it is only read.
struct Marked
{
    TBitmap32 working;
    TBitmap32 frame;
};

// The frame is four pixels wider and higher, two on each side, so picture pixel (x, y) belongs to
// frame position (x + 2, y + 2).
Marked Prepare(const TBitmap32& unmarked)
{
    Marked result{TBitmap32(unmarked.Width(), unmarked.Height()),
                  TBitmap32(unmarked.Width() + 4, unmarked.Height() + 4)};
    result.working.Assign(unmarked);
    result.frame.Fill(0x12345678); // must be cleared by the pass
    return result;
}

Marked MarkInBatches(const TBitmap32& unmarked, TColor target, int batch)
{
    Marked result = Prepare(unmarked);
    ColorMarker marker(unmarked, result.working, result.frame, target, kMark, kTick);
    marker.Begin();
    // The last slice may end past RowCount(), so MarkRows has to clamp it. The batch must be
    // positive, or the loop would not end.
    for (int y = 0; y < marker.RowCount(); y += batch)
        marker.MarkRows(y, y + batch);
    return result;
}

// Marking pixel by pixel exactly as the rule reads, through PixelS/SetPixelS.
Marked MarkByRule(const TBitmap32& unmarked, TColor target)
{
    Marked result = Prepare(unmarked);
    result.frame.Clear();
    const int width = result.working.Width();
    const int height = result.working.Height();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The conversion drops alpha, so pixels that differ only there are marked alike.
            const TColor c = PixelToWinColor(unmarked.PixelS(x, y));
            if (c == target) {
                result.working.SetPixelS(x, y, kMark);
                result.frame.SetPixelS(0, y + 2, kTick);
                result.frame.SetPixelS(x + 2, 0, kTick);
                result.frame.SetPixelS(width + 3, y + 2, kTick);
                result.frame.SetPixelS(x + 2, height + 3, kTick);
            } else {
                // The factor copies the grey level into red, green and blue and leaves alpha 0:
                // level 0x14 becomes 0x00141414.
                result.working.SetPixelS(x, y, TColor32(GreyLevel(WinColorToPixel(c))) * 0x010101u);
            }
        }
    }
    return result;
}

TBitmap32 FewColours(int width, int height, unsigned seed)
{
    std::mt19937 random(seed);
    // The first two entries are the same red with different alphas; the last is a colour with
    // alpha 0.
    const TColor32 palette[] = {0xFFFF0000, 0x80FF0000, 0xFFFFFFFF, 0xFF000000, 0x00123456};
    TBitmap32 picture(width, height);
    for (TColor32& p : picture.Pixels())
        p = random() % 7 == 0 ? palette[random() % 2] : palette[2 + random() % 3];
    return picture;
}

// Collects ticks row by row from the top, left to right within a row; expected lists must be in
// this order.
std::vector<QPoint> TickPositions(const TBitmap32& frame)
{
    std::vector<QPoint> ticks;
    for (int y = 0; y < frame.Height(); ++y) {
        for (int x = 0; x < frame.Width(); ++x) {
            if (frame.PixelS(x, y) == kTick)
                ticks.emplace_back(x, y);
            else if (frame.PixelS(x, y) != 0xFF000000)
                ticks.emplace_back(-1, -1); // neither tick nor cleared: always wrong
        }
    }
    return ticks;
}

} // namespace

class TestColorMarker : public QObject
{
    Q_OBJECT

private slots:
    void singlePixelTicksOnAllFourEdges()
    {
        TBitmap32 unmarked(10, 10);
        unmarked.Fill(0xFFFFFFFF);
        unmarked.SetPixelS(0, 0, 0xFF0000FF);
        const Marked result = MarkInBatches(unmarked, PixelToWinColor(0xFF0000FF), 10);
        // The frame is 14 x 14. Pixel (0, 0) maps to (2, 2), which gives ticks in column 2 at the
        // top and bottom and in row 2 at the left and right.
        const std::vector<QPoint> expected{{2, 0}, {0, 2}, {13, 2}, {2, 13}};
        QCOMPARE(TickPositions(result.frame), expected);
        QCOMPARE(result.working.PixelS(0, 0), kMark);
        QCOMPARE(result.working.PixelS(9, 9), TColor32(0x00FFFFFF));
    }

    void pixelResults_data()
    {
        QTest::addColumn<TColor32>("pixel");
        QTest::addColumn<TColor32>("result");
        QTest::newRow("opaque red marked") << TColor32(0xFFFF0000) << kMark;
        QTest::newRow("half-transparent red marked") << TColor32(0x80FF0000) << kMark;
        QTest::newRow("transparent red marked") << TColor32(0x00FF0000) << kMark;
        QTest::newRow("white greyed, alpha 0") << TColor32(0xFFFFFFFF) << TColor32(0x00FFFFFF);
        QTest::newRow("mid grey greyed") << TColor32(0xFF7F7F7F) << TColor32(0x007F7F7F);
        QTest::newRow("black stays black, alpha 0") << TColor32(0xFF000000) << TColor32(0);
        // Pure blue has the grey level 0x14, and its alpha of 0x77 leaves no trace in the result.
        QTest::newRow("blue greyed") << TColor32(0x770000FF) << TColor32(0x00141414);
    }
    void pixelResults()
    {
        QFETCH(TColor32, pixel);
        QFETCH(TColor32, result);
        TBitmap32 unmarked(1, 1);
        unmarked.SetPixelS(0, 0, pixel);
        QCOMPARE(MarkInBatches(unmarked, clRed, 1).working.PixelS(0, 0), result);
    }

    void redGreysWhenAnotherColourIsMarked()
    {
        TBitmap32 unmarked(2, 1);
        unmarked.SetPixelS(0, 0, 0xFFFF0000);
        unmarked.SetPixelS(1, 0, 0xFF00FF00);
        const Marked result = MarkInBatches(unmarked, clLime, 1);
        // Red has no special role: when green is the target, it turns into its grey level 0x3C
        // like other colours.
        QCOMPARE(result.working.PixelS(0, 0), TColor32(0x003C3C3C));
        QCOMPARE(result.working.PixelS(1, 0), kMark);
    }

    void matchesPixelRuleInAnyBatching_data()
    {
        QTest::addColumn<int>("batch");
        QTest::addColumn<TColor>("target");
        // The picture has 13 rows: 4 and 10 leave a short last slice, and 100 does it all in one
        // call.
        for (int batch : {1, 4, 10, 100})
            QTest::addRow("red, batch %d", batch) << batch << clRed;
        // This is the palette's 0x00123456 with red and blue exchanged; its zero alpha must not
        // prevent the match.
        QTest::newRow("colour with alpha 0 in the picture") << 3 << TColor(0x563412);
        QTest::newRow("colour not in the picture") << 3 << TColor(0x010203);
        // Picture colours convert to 24-bit values, so a target with the top bit set matches none
        // and the whole picture turns grey.
        QTest::newRow("system colour marks nothing") << 3 << TColor(0x80000005);
    }
    void matchesPixelRuleInAnyBatching()
    {
        QFETCH(int, batch);
        QFETCH(TColor, target);
        const TBitmap32 unmarked = FewColours(19, 13, 7);
        const Marked expected = MarkByRule(unmarked, target);
        const Marked actual = MarkInBatches(unmarked, target, batch);
        QVERIFY(actual.working.SamePixels(expected.working));
        QVERIFY(actual.frame.SamePixels(expected.frame));
    }

    // Every pass reads the unmarked copy, so a second marking replaces the first.
    void secondMarkingStartsFromTheCopy()
    {
        const TBitmap32 unmarked = FewColours(12, 9, 3);
        Marked result = Prepare(unmarked);
        // After the white pass, red pixels are already grey in the working picture. Reading from
        // there would find no red, and ticks left by the first pass would spoil the frame.
        for (TColor target : {clWhite, clRed}) {
            ColorMarker marker(unmarked, result.working, result.frame, target, kMark, kTick);
            marker.Begin();
            marker.MarkRows(0, marker.RowCount());
        }
        const Marked expected = MarkByRule(unmarked, clRed);
        QVERIFY(result.working.SamePixels(expected.working));
        QVERIFY(result.frame.SamePixels(expected.frame));
    }

    // After each batch the frame shows the ticks of the rows done so far.
    void ticksAppearBatchByBatch()
    {
        TBitmap32 unmarked(3, 4);
        unmarked.Fill(0xFF000000);
        unmarked.SetPixelS(1, 3, 0xFFFF0000);
        Marked result = Prepare(unmarked);
        ColorMarker marker(unmarked, result.working, result.frame, clRed, kMark, kTick);
        marker.Begin();
        marker.MarkRows(0, 3);
        // Rows 0 to 2 hold no red, so the frame must be cleared but without ticks.
        QVERIFY(TickPositions(result.frame).empty());
        QCOMPARE(result.working.PixelS(1, 3), TColor32(0xFFFF0000)); // row 3 not done yet
        marker.MarkRows(3, 4);
        // Pixel (1, 3) maps to (3, 5) in the 7 x 8 frame, so the ticks sit in column 3 and row 5.
        const std::vector<QPoint> expected{{3, 0}, {0, 5}, {6, 5}, {3, 7}};
        QCOMPARE(TickPositions(result.frame), expected);
    }

    // A copy of another size reads as $00000000 outside itself: black.
    void smallerCopyReadsBlackOutside()
    {
        TBitmap32 unmarked(2, 1);
        unmarked.Fill(0xFFFFFFFF);
        // The working picture has one more column and one more row than the copy.
        TBitmap32 working(3, 2);
        TBitmap32 frame(7, 6);
        ColorMarker marker(unmarked, working, frame, clBlack, kMark, kTick);
        marker.Begin();
        marker.MarkRows(0, 2);
        QCOMPARE(working.PixelS(0, 0), TColor32(0x00FFFFFF));
        // Beyond the copy's right edge the pixel reads as black, the target, and is marked; so is
        // the row below the copy.
        QCOMPARE(working.PixelS(2, 0), kMark);
        QCOMPARE(working.PixelS(0, 1), kMark);
    }

    void emptyPictureOnlyClearsTheFrame()
    {
        TBitmap32 unmarked;
        TBitmap32 working;
        TBitmap32 frame(4, 4);
        frame.Fill(0x11111111);
        ColorMarker marker(unmarked, working, frame, clBlack, kMark, kTick);
        marker.Begin();
        // Ten rows are asked of a picture that has none; nothing may be read or written.
        marker.MarkRows(0, 10);
        // A cleared frame is opaque black, not all zero.
        QCOMPARE(frame.PixelS(3, 3), TColor32(0xFF000000));
        QCOMPARE(marker.RowCount(), 0);
    }
};

QTEST_APPLESS_MAIN(TestColorMarker)
#include "test_color_marker.moc"
