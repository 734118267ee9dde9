#include "app/PictureHistory.h"
#include "tools/AntiLine.h"
#include "tools/ToolStep.h"

#include <QTest>
#include <random>
#include <stdexcept>
#include <vector>

namespace {

std::vector<TColor32> PixelsOf(const TBitmap32& bitmap)
{
    return {bitmap.Pixels().begin(), bitmap.Pixels().end()};
}

// Noise over the whole picture: a step that packs to about its full size.
void Scramble(TBitmap32& picture, std::mt19937& random)
{
    for (TColor32& p : picture.Pixels())
        p = random();
}

// One recorded step of noise.
void NoiseStep(PictureHistory& history, TBitmap32& picture, std::mt19937& random)
{
    history.Begin(picture);
    Scramble(picture, random);
    history.End(picture, QStringLiteral("noise"));
    history.WaitForPacking();
}

// Undo gives before and redo after, before the packing ends and once it has.
void UndoRedoUndo(PictureHistory& history, TBitmap32& picture, const std::vector<TColor32>& before,
                  const std::vector<TColor32>& after)
{
    history.Undo(picture);
    QVERIFY(PixelsOf(picture) == before);
    history.Redo(picture);
    QVERIFY(PixelsOf(picture) == after);
    history.WaitForPacking();
    history.Undo(picture);
    QVERIFY(PixelsOf(picture) == before);
}

constexpr int kSide = 64;
constexpr std::uint64_t kStepBytes = kSide * kSide * sizeof(TColor32);

} // namespace

class TestPictureHistory : public QObject
{
    Q_OBJECT

private slots:
    void defaultBudgetIsAQuarterOfMemoryAtMost4GiB()
    {
        const std::uint64_t budget = PictureHistory::DefaultBudget();
        QVERIFY(budget > 0);
        QVERIFY(budget <= std::uint64_t(4) << 30);
    }

    // Over the budget the oldest steps go; undo then stops at the oldest kept.
    void oldestStepsGoFirst()
    {
        std::mt19937 random(3);
        TBitmap32 picture(kSide, kSide);
        Scramble(picture, random);
        PictureHistory history(3 * kStepBytes + kStepBytes / 2);
        std::vector<std::vector<TColor32>> states{PixelsOf(picture)};
        for (int i = 0; i < 5; ++i) {
            NoiseStep(history, picture, random);
            states.push_back(PixelsOf(picture));
            QVERIFY(history.Bytes() + history.SpareBytes() <= history.Budget());
        }
        QCOMPARE(history.StepCount(), std::size_t(3));
        for (std::size_t at = 5; at > 2; --at) {
            QVERIFY(history.CanUndo());
            history.Undo(picture);
            QVERIFY(PixelsOf(picture) == states[at - 1]);
        }
        QVERIFY(!history.CanUndo());
        QCOMPARE(history.RedoName(), QStringLiteral("noise"));
    }

    // Steps undone go with the oldest ones, since they start from them.
    void undoneStepsGoWhenTheOldestDo()
    {
        std::mt19937 random(4);
        TBitmap32 picture(kSide, kSide);
        PictureHistory history(2 * kStepBytes + kStepBytes / 2);
        NoiseStep(history, picture, random);
        NoiseStep(history, picture, random);
        history.Undo(picture);
        history.Undo(picture);
        const std::vector<TColor32> first = PixelsOf(picture);
        history.Begin(picture); // a new step drops both
        Scramble(picture, random);
        history.End(picture, QStringLiteral("new"));
        QCOMPARE(history.StepCount(), std::size_t(1));
        history.Undo(picture);
        QVERIFY(PixelsOf(picture) == first);
    }

    // A step bigger than the whole budget empties the history, and the
    // action it recorded stands.
    void stepTooBigEmptiesTheHistory_data()
    {
        QTest::addColumn<qulonglong>("budget");
        QTest::newRow("picture over the budget") << qulonglong(kStepBytes / 2);
        // Noise packs to its own size and the bookkeeping on top.
        QTest::newRow("packed step over the budget") << qulonglong(kStepBytes + 8);
    }

    void stepTooBigEmptiesTheHistory()
    {
        QFETCH(qulonglong, budget);
        std::mt19937 random(5);
        TBitmap32 picture(kSide, kSide);
        PictureHistory history(budget);
        const std::uint64_t opened = history.State();
        // A small step first, which the big one takes along.
        history.Begin(picture);
        picture.SetPixelS(0, 0, 0xFF123456);
        history.End(picture, QStringLiteral("small"));
        history.WaitForPacking();
        QCOMPARE(history.StepCount(), budget > kStepBytes ? std::size_t(1) : std::size_t(0));
        NoiseStep(history, picture, random);
        const std::vector<TColor32> after = PixelsOf(picture);
        QCOMPARE(history.StepCount(), std::size_t(0));
        QVERIFY(!history.CanUndo());
        QVERIFY(history.State() != opened);
        QVERIFY(PixelsOf(picture) == after);
    }

    // A step that can only change pixels of one colour keeps their places:
    // it comes back bit for bit and costs what changed.
    void stepOfOneColourKeepsOnlyItsPlaces()
    {
        std::mt19937 random(7);
        TBitmap32 picture(kSide, kSide);
        constexpr TColor32 line = 0xFF000000u;
        for (TColor32& p : picture.Pixels())
            p = random() % 10 == 0 ? line : 0xFF000000u | (random() % 4) * 0x404040u;
        PictureHistory history;
        const std::vector<TColor32> before = PixelsOf(picture);
        history.BeginOnly(picture, line);
        std::size_t changed = 0;
        for (TColor32& p : picture.Pixels())
            if (p == line && random() % 2 == 0) {
                p = random() | 0xFF000000u;
                changed += p != line;
            }
        history.End(picture, QStringLiteral("Anti Line \u2193"));
        const std::vector<TColor32> after = PixelsOf(picture);
        QVERIFY(changed > 0);
        QVERIFY(history.Bytes() <= changed * 8 + 64);
        history.Undo(picture);
        QVERIFY(PixelsOf(picture) == before);
        history.Redo(picture);
        QVERIFY(PixelsOf(picture) == after);

        // Nothing of the colour changed: a step that undoes to the same.
        history.BeginOnly(picture, 0xFF123456u);
        history.End(picture, QStringLiteral("none"));
        history.Undo(picture);
        QVERIFY(PixelsOf(picture) == after);
    }

    // A step whose passes name the pixels they write keeps just those, over
    // several passes; one whose pass wrote nothing undoes to the same.
    void stepLoggedByItsPasses()
    {
        std::mt19937 random(11);
        TBitmap32 picture(kSide, kSide);
        constexpr TColor32 line = 0xFF000000u;
        for (TColor32& p : picture.Pixels())
            p = random() % 4 == 0 ? line : 0xFF000000u | (1 + random() % 4) * 0x303030u;
        PictureHistory history;
        const WrittenPixels log =
            [&history, &picture](std::size_t first, const std::uint32_t* offsets, unsigned count) {
                history.Written(picture, first, offsets, count);
            };
        const std::vector<TColor32> before = PixelsOf(picture);
        history.BeginLogged(picture, line);
        std::size_t written = AntiLineStep(picture, line, AntiLineDirection::Down, log);
        written += AntiLineStep(picture, line, AntiLineDirection::Left, log);
        // Places named that kept their colour are not kept.
        std::vector<std::uint32_t> unchanged;
        for (std::uint32_t x = 0; x < std::uint32_t(kSide); ++x)
            if (picture.Bits()[x] == line)
                unchanged.push_back(x);
        QVERIFY(!unchanged.empty());
        history.Written(picture, 0, unchanged.data(), unsigned(unchanged.size()));
        history.End(picture, QStringLiteral("AUTO A"));
        const std::vector<TColor32> after = PixelsOf(picture);
        QVERIFY(written > 0);
        QCOMPARE(history.StepCount(), std::size_t(1));
        // Undone before the packing thread has copied the step's places, and after.
        history.Undo(picture);
        QVERIFY(PixelsOf(picture) == before);
        history.Redo(picture);
        QVERIFY(PixelsOf(picture) == after);
        history.WaitForPacking(); // the changed places are copied to size there
        QCOMPARE(history.Bytes(), std::uint64_t(written * 8));
        history.Undo(picture);
        QVERIFY(PixelsOf(picture) == before);
        history.Redo(picture);
        QVERIFY(PixelsOf(picture) == after);

        history.BeginLogged(picture, 0xFF123456u);
        QCOMPARE(AntiLineStep(picture, 0xFF123456u, AntiLineDirection::Up, log), std::size_t(0));
        history.End(picture, QStringLiteral("none"));
        history.Undo(picture);
        QVERIFY(PixelsOf(picture) == after);
    }

    void stepOfFilledRuns_data()
    {
        QTest::addColumn<bool>("flat"); // "Alle Flächen färben", else a click fill
        QTest::addColumn<int>("gap");
        QTest::newRow("click, no gap") << false << 0;
        QTest::newRow("click, gap 2") << false << 2;
        QTest::newRow("all areas, no gap") << true << 0;
        QTest::newRow("all areas, gap 2") << true << 2;
    }

    // A fill told range by range, as the window runs it: the step is its runs
    // and the pixels of the clicked colour (white) that had another alpha, so
    // undo gives back every pixel exactly and redo the fill, in a few bytes a
    // run.
    void stepOfFilledRuns()
    {
        QFETCH(bool, flat);
        QFETCH(int, gap);
        constexpr TColor32 kLine = 0xFF000000u, kFill = 0xFF3366CCu;
        std::mt19937 random(5);
        TBitmap32 picture(kSide, kSide);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const bool line = x == 40 || (y == 30 && x != 10);
                const TColor32 alpha = random() % 50 == 0 ? random() << 24 : 0xFF000000u;
                picture.SetPixelS(x, y, line ? kLine : (0x00FFFFFFu | alpha));
            }
        const std::vector<TColor32> before = PixelsOf(picture);
        PictureHistory history;
        StepHooks hooks;
        hooks.filled = [&](const FilledRuns& filled) { history.RunsFilled(filled); };
        history.BeginRuns(picture);
        const ToolStep step = flat ? ToolStep(FlatFillStep{kLine, gap, 0})
                                   : ToolStep(AreaFillStep{3, 3, kFill, kLine, gap});
        StepRun run(step, picture, hooks);
        std::size_t written = 0;
        for (int y = 0; y < kSide; y += 7)
            written += run.Rows(y, std::min(kSide, y + 7));
        history.End(picture, QStringLiteral("Füllen"));
        const std::vector<TColor32> after = PixelsOf(picture);
        QVERIFY(written > 16 * kSide);
        QCOMPARE(history.StepCount(), std::size_t(1));
        QVERIFY(history.Bytes() < written * sizeof(TColor32) / 2);
        history.Undo(picture);
        QVERIFY(PixelsOf(picture) == before);
        history.Redo(picture);
        QVERIFY(PixelsOf(picture) == after);
        history.Undo(picture);
        QVERIFY(PixelsOf(picture) == before);
    }

    // Batch by batch, as the pass runner records: a batch may also write the
    // row below its own, and a pass stopped part-way leaves rows it never
    // reached; undo gives the picture before, redo the one after. Batches
    // of many megabytes are copied straight into the delta, small ones
    // through a buffer of their own.
    void recordingByRows_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("batch");
        QTest::addColumn<int>("stopAt"); // rows the pass reached
        QTest::newRow("one batch") << kSide << 64 << 64;
        QTest::newRow("batches of 10") << kSide << 10 << 64;
        QTest::newRow("single rows") << kSide << 1 << 64;
        QTest::newRow("stopped after 30 rows") << kSide << 10 << 30;
        QTest::newRow("16 MiB batches") << 65536 << 64 << 64;
        QTest::newRow("16 MiB batches, stopped") << 65536 << 40 << 50;
    }

    void recordingByRows()
    {
        QFETCH(int, width);
        QFETCH(int, batch);
        QFETCH(int, stopAt);
        std::mt19937 random(8);
        TBitmap32 picture(width, kSide);
        Scramble(picture, random);
        PictureHistory history;
        const std::vector<TColor32> before = PixelsOf(picture);
        history.BeginByRows(picture);
        for (int y = 0; y < stopAt; y += batch) {
            const int end = std::min(stopAt, y + batch);
            history.BeforeRows(picture, end);
            for (int row = y; row < end; ++row)
                for (int x = 0; x < width; x += 3)
                    picture.ScanLine(row)[x] ^= 0x00010203u; // its own rows
            if (end < kSide)
                picture.ScanLine(end)[5] += 1; // and the row below, as anti escape may
            history.AfterRows(picture, end);
        }
        history.End(picture, QStringLiteral("rows"));
        const std::vector<TColor32> after = PixelsOf(picture);
        UndoRedoUndo(history, picture, before, after);
    }

    // Rows written each from itself, batch by batch in parts on all cores:
    // undo gives the picture before, redo the one after, also when a part
    // failed part-way or when the pass stopped before the end; a batch out of
    // turn is written but leaves no step. The buffer the last step left holds its delta, which
    // must not show through where nothing was written.
    void recordingSeparateRows_data()
    {
        QTest::addColumn<int>("batch");
        QTest::addColumn<int>("stopAt");     // rows the pass reached
        QTest::addColumn<int>("failAt");     // a row whose write throws, or -1
        QTest::addColumn<bool>("outOfTurn"); // row 0 written last
        QTest::newRow("one batch") << 400 << 400 << -1 << false;
        QTest::newRow("batches of 50") << 50 << 400 << -1 << false;
        QTest::newRow("stopped after 130 rows") << 50 << 130 << -1 << false;
        QTest::newRow("a part failed") << 400 << 400 << 200 << false;
        QTest::newRow("a batch out of turn") << 100 << 400 << -1 << true;
    }

    void recordingSeparateRows()
    {
        QFETCH(int, batch);
        QFETCH(int, stopAt);
        QFETCH(int, failAt);
        QFETCH(bool, outOfTurn);
        constexpr int kWidth = 1024, kHeight = 400; // parts of 64 rows
        std::mt19937 random(9);
        TBitmap32 picture(kWidth, kHeight);
        PictureHistory history;
        NoiseStep(history, picture, random); // its delta's buffer is taken next
        const std::vector<TColor32> before = PixelsOf(picture);
        const auto write = [&](int yBegin, int yEnd) {
            for (int y = yBegin; y < yEnd; ++y) {
                for (int x = 0; x < kWidth; x += 2)
                    picture.ScanLine(y)[x] ^= 0x00102030u;
                if (y == failAt)
                    throw std::runtime_error("part failed");
            }
            return std::size_t(yEnd - yBegin) * (kWidth / 2);
        };
        history.BeginByRows(picture);
        std::size_t written = 0;
        bool failed = false;
        try {
            for (int y = outOfTurn ? batch : 0; y < stopAt; y += batch)
                written +=
                    history.WriteSeparateRows(picture, y, std::min(stopAt, y + batch), write);
            if (outOfTurn)
                written += history.WriteSeparateRows(picture, 0, batch, write);
        } catch (const std::runtime_error&) {
            failed = true;
        }
        QCOMPARE(failed, failAt >= 0);
        if (!failed)
            QCOMPARE(written, std::size_t(stopAt) * (kWidth / 2));
        history.End(picture, QStringLiteral("rows"));
        const std::vector<TColor32> after = PixelsOf(picture);
        QVERIFY(after != before);
        QCOMPARE(history.CanUndo(), !outOfTurn); // written, but not kept
        if (outOfTurn)
            return;
        UndoRedoUndo(history, picture, before, after);
    }

    // Undo and redo work whether or not the packing has finished.
    void undoBeforeAndAfterPacking()
    {
        std::mt19937 random(6);
        TBitmap32 picture(kSide, kSide * 8);
        Scramble(picture, random);
        PictureHistory history;
        const std::vector<TColor32> before = PixelsOf(picture);
        history.Begin(picture);
        for (int y = 0; y < picture.Height(); y += 3)
            picture.ScanLine(y)[y % kSide] ^= 0x00FF00FFu;
        history.End(picture, QStringLiteral("sparse"));
        const std::vector<TColor32> after = PixelsOf(picture);
        history.Undo(picture); // likely still packing
        QVERIFY(PixelsOf(picture) == before);
        history.WaitForPacking();
        QVERIFY(history.Bytes() < kStepBytes); // packed to about what changed
        history.Redo(picture);
        QVERIFY(PixelsOf(picture) == after);
        history.Undo(picture);
        QVERIFY(PixelsOf(picture) == before);
    }
};

QTEST_APPLESS_MAIN(TestPictureHistory)
#include "test_picture_history.moc"
