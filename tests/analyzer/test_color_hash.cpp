/*
 * Checks the hash containers for 24-bit colour keys: an index that maps a key to the first value
 * given for it, and a set that only records presence. Insert reports whether the key was new, and
 * std::unordered_map serves as the reference for large random input.
 */
#include "analyzer/ColorHash.h"

#include <QTest>
#include <random>
#include <unordered_map>

class TestColorHash : public QObject
{
    Q_OBJECT

private slots:
    void insertKeepsFirstValue()
    {
        ColorHashIndex index;
        QVERIFY(index.Insert(0x123456, 7));
        QVERIFY(!index.Insert(0x123456, 9));
        QCOMPARE(index.Find(0x123456), 7);
        QCOMPARE(index.Find(0x654321), ColorHashIndex::kNotFound);
        QCOMPARE(index.Size(), std::size_t(1));
    }

    void keysOutsideTwentyFourBitsAreRefused()
    {
        ColorHashSet set;
        // The first value above 24 bits and the largest 32-bit one are refused; both ends of the
        // valid range, 0 and 0xFFFFFF, are accepted below.
        QVERIFY(!set.Insert(0x01000000));
        QVERIFY(!set.Insert(0xFFFFFFFF));
        QVERIFY(!set.Contains(0xFFFFFFFF));
        QVERIFY(set.Insert(0xFFFFFF));
        QVERIFY(set.Insert(0));
        QVERIFY(set.Contains(0) && set.Contains(0xFFFFFF));
        QCOMPARE(set.Size(), std::size_t(2));
    }

    // Many growths: every key keeps its value, no key is lost or invented.
    void agreesWithStandardMapThroughGrowth()
    {
        std::mt19937 random(5);
        std::unordered_map<std::uint32_t, int> reference;
        ColorHashIndex index;
        for (int i = 0; i < 200000; ++i) {
            const std::uint32_t key = random() & 0xFFFFFF;
            // emplace also keeps the first value and reports new keys, so both sides must agree
            // even on repeats, of which 200000 draws give roughly a thousand.
            QCOMPARE(index.Insert(key, i), reference.emplace(key, i).second);
        }
        QCOMPARE(index.Size(), reference.size());
        for (const auto& [key, value] : reference)
            QCOMPARE(index.Find(key), value);
        int misses = 0;
        for (int i = 0; i < 1000; ++i) {
            const std::uint32_t key = random() & 0xFFFFFF;
            // Adds 1 when just one of the two containers knows the key.
            misses +=
                int((index.Find(key) == ColorHashIndex::kNotFound) != !reference.contains(key));
        }
        QCOMPARE(misses, 0);
    }

    void clearForgetsEverything()
    {
        ColorHashSet set;
        for (std::uint32_t key = 0; key < 5000; ++key)
            set.Insert(key * 3);
        set.Clear();
        QCOMPARE(set.Size(), std::size_t(0));
        QVERIFY(!set.Contains(0));
        QVERIFY(!set.Contains(3 * 4999));
        // Key 3 was present before Clear, so a true result shows that it was really forgotten.
        QVERIFY(set.Insert(3));
    }
};

QTEST_APPLESS_MAIN(TestColorHash)
#include "test_color_hash.moc"
