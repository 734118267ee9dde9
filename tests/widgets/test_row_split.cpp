#include "widgets/RowSplit.h"

#include <QTest>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// How often each row of [0, rows) was worked on, by SplitRows in parts of
// at least minRows.
std::vector<int> RowVisits(int rows, int minRows)
{
    std::vector<std::atomic<int>> visits(std::size_t(rows + 2));
    SplitRows(1, rows + 1, minRows, [&](int begin, int end) {
        for (int row = begin; row < end; ++row)
            ++visits[std::size_t(row)];
    });
    std::vector<int> counts;
    for (const std::atomic<int>& v : visits)
        counts.push_back(v.load());
    return counts;
}

} // namespace

class TestRowSplit : public QObject
{
    Q_OBJECT

private slots:
    // Each row once, none outside, whether split or not, and a second call
    // to the same helpers just as well.
    void everyRowIsWorkedOnOnce()
    {
        for (int rows : {0, 1, 7, 1000, 1001}) {
            for (int minRows : {1, 64, 5000}) {
                const std::vector<int> visits = RowVisits(rows, minRows);
                QCOMPARE(visits.front(), 0);
                QCOMPARE(visits.back(), 0);
                for (int row = 1; row <= rows; ++row)
                    QCOMPARE(visits[std::size_t(row)], 1);
            }
        }
    }

    // The failure comes out once every other part is done: they are slow,
    // so raising it early would find them unfinished.
    void aFailingPartIsRaisedAfterTheRest()
    {
        std::atomic<int> done{0}, failedEnd{-1};
        bool raised = false;
        try {
            SplitRows(0, 1000, 1, [&](int begin, int end) {
                if (begin == 0) {
                    failedEnd = end;
                    throw std::runtime_error("part failed");
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                done += end - begin;
            });
        } catch (const std::runtime_error&) {
            raised = true;
        }
        QVERIFY(raised);
        QCOMPARE(done.load(), 1000 - failedEnd.load());
    }

    // Parts that split again, and calls from several threads at once, all
    // finish: a caller never waits for a part that nobody took.
    void nestedAndConcurrentCallsFinish()
    {
        std::atomic<long long> rows{0};
        const auto nested = [&] {
            SplitRows(0, 64, 1, [&](int begin, int end) {
                SplitRows(begin * 100, end * 100, 1, [&](int b, int e) { rows += e - b; });
            });
        };
        std::vector<std::thread> callers;
        for (int k = 0; k < 4; ++k)
            callers.emplace_back(nested);
        nested();
        for (std::thread& caller : callers)
            caller.join();
        QCOMPARE(rows.load(), 5LL * 6400);
    }
};

QTEST_MAIN(TestRowSplit)
#include "test_row_split.moc"
