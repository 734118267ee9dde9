/*
 * Checks a value that swings up and down by a fixed step, and the colour that belongs to each
 * value. The sequence tests feed every returned state into the next call, so value and direction
 * carry over from tick to tick. The turning points and the colours are then tested on single
 * calls.
 */
#include "analyzer/CrossPulse.h"

#include <QTest>

namespace {

// The result starts with the value after the first tick; the starting state itself is not
// included.
std::vector<int> Ticks(int step, int count, PulseState state = {})
{
    std::vector<int> values;
    for (int i = 0; i < count; ++i) {
        state = NextPulse(state, step);
        values.push_back(state.puls);
    }
    return values;
}

// Up from first to last and down again, in steps of step.
std::vector<int> Range(int first, int last, int step)
{
    std::vector<int> values;
    // The sign of step picks the end test, so one loop counts both ways and includes last when it
    // is hit exactly. A step of zero must not be passed, as v would never move.
    for (int v = first; step > 0 ? v <= last : v >= last; v += step)
        values.push_back(v);
    return values;
}

std::vector<int> Joined(std::initializer_list<std::vector<int>> parts)
{
    std::vector<int> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

} // namespace

class TestCrossPulse : public QObject
{
    Q_OBJECT

private slots:
    void sequences_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<std::vector<int>>("expected");
        // Step 1: one full swing every 510 ticks, turning at 255 and at 0.
        QTest::newRow("step 1") << 1
                                << Joined({Range(1, 255, 1), Range(254, 0, -1), Range(1, 3, 1)});
        // Step 2: the rising run overshoots to 256 before falling.
        QTest::newRow("step 2") << 2
                                << Joined({Range(2, 256, 2), Range(254, 0, -2), Range(2, 4, 2)});
        QTest::newRow("step 255") << 255 << std::vector<int>{255, 0, 255, 0, 255};
        // The rise passes 255 and turns at 300 without being cut back, so the fall meets the same
        // multiples and lands exactly on 0.
        QTest::newRow("step 100") << 100 << std::vector<int>{100, 200, 300, 200, 100, 0, 100};
    }
    void sequences()
    {
        QFETCH(int, step);
        QFETCH(std::vector<int>, expected);
        QCOMPARE(Ticks(step, int(expected.size())), expected);
    }

    void directionFlipsOnTheBoundTick()
    {
        // The direction changes in the same call that reaches the bound: 254 + 1 is 255 and flips,
        // 253 + 1 is 254 and does not.
        QCOMPARE(NextPulse({254, false}, 1).pulsrev, true);
        QCOMPARE(NextPulse({253, false}, 1).pulsrev, false);
        QCOMPARE(NextPulse({1, true}, 1).pulsrev, false);
        QCOMPARE(NextPulse({2, true}, 1).pulsrev, true);
        QCOMPARE(NextPulse({1, true}, 1).puls, 0);
    }

    void colours_data()
    {
        QTest::addColumn<int>("puls");
        QTest::addColumn<TColor>("color");
        QTest::newRow("0: red") << 0 << PixelToWinColor(0xFFFF0101);
        QTest::newRow("86") << 86 << PixelToWinColor(0xFF01FF04);
        QTest::newRow("255") << 255 << PixelToWinColor(0xFFFF0107);
        // Larger steps do produce such values, as step 2 reaches 256, so they need a defined
        // colour.
        QTest::newRow("256: black") << 256 << clBlack;
        QTest::newRow("-1: black") << -1 << clBlack;
    }
    void colours()
    {
        QFETCH(int, puls);
        QFETCH(TColor, color);
        QCOMPARE(PulseColor(puls), color);
    }
};

QTEST_APPLESS_MAIN(TestCrossPulse)
#include "test_cross_pulse.moc"
