/*
 * Checks the pixel delta code on generated pictures against results that plain loops or the
 * pictures themselves supply. Two states of a picture are built, XORed into a delta and packed,
 * and the packed delta must lead from either state to the other while staying small when little
 * changed. The helpers that find a colour, test for zero and XOR into a separate target are tried
 * at the edges of blocks and vectors. The random data comes from fixed seeds, so a failure
 * repeats.
 */
#include "core/PixelDelta.h"

#include <QTest>
#include <random>
#include <vector>

namespace {

// count pixels of noise-free flat colour with `changed` random pixels set
// to random values in the second state.
struct TwoStates
{
    std::vector<TColor32> before, after;
};

// Places are drawn with repetition and a draw may hit the old value, so `changed` is an upper
// limit on the pixels that differ. The colours form runs of 1000 pixels; the largest step, 6 *
// 0x203040 = 0xC120180 >> 4 aside, stays below the alpha byte.
TwoStates MakeStates(std::size_t count, std::size_t changed, unsigned seed)
{
    std::mt19937 random(seed);
    TwoStates states;
    states.before.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        states.before[i] = 0xFF000000u | TColor32(i / 1000 % 7) * 0x203040u;
    states.after = states.before;
    // Without the test for count the modulo would divide by zero on an empty picture.
    for (std::size_t k = 0; k < changed && count > 0; ++k)
        states.after[random() % count] = random();
    return states;
}

std::vector<TColor32> XorOf(const TwoStates& states)
{
    // XorPixels works in place, so it gets a copy; unchanged pixels become 0.
    std::vector<TColor32> delta = states.before;
    XorPixels(delta.data(), states.after.data(), delta.size());
    return delta;
}

} // namespace

class TestPixelDelta : public QObject
{
    Q_OBJECT

private slots:
    void packedDeltaTurnsEitherStateIntoTheOther_data()
    {
        QTest::addColumn<qulonglong>("count");
        QTest::addColumn<qulonglong>("changed");
        const qulonglong block = PackedDelta::kBlockPixels;
        QTest::newRow("empty picture") << 0ull << 0ull;
        QTest::newRow("nothing changed") << 3 * block << 0ull;
        QTest::newRow("one pixel") << 1ull << 1ull;
        QTest::newRow("few, last block partial") << 2 * block + 17 << 40ull;
        // Four draws per pixel still miss about e^-4 of them, roughly 2 %.
        QTest::newRow("every pixel (noise)") << block + 5 << 4 * (block + 5);
    }

    void packedDeltaTurnsEitherStateIntoTheOther()
    {
        QFETCH(qulonglong, count);
        QFETCH(qulonglong, changed);
        const TwoStates states = MakeStates(count, changed, unsigned(count + changed));
        const std::vector<TColor32> delta = XorOf(states);
        const PackedDelta packed(delta.data(), delta.size());
        QCOMPARE(packed.PixelCount(), std::size_t(count));
        // Compared with the states themselves, since draws may change nothing.
        QCOMPARE(packed.Empty(), states.before == states.after);

        std::vector<TColor32> picture = states.before;
        packed.ApplyTo(picture.data());
        QVERIFY(picture == states.after);
        // XOR is its own inverse, so the second pass must restore the first state.
        packed.ApplyTo(picture.data());
        QVERIFY(picture == states.before);
    }

    // A sparse change costs about what changed, not the picture.
    void sparseChangesStaySmall()
    {
        const std::size_t count = 16 * PackedDelta::kBlockPixels;
        const std::size_t changed = count / 50; // 2 %
        const TwoStates states = MakeStates(count, changed, 7);
        const std::vector<TColor32> delta = XorOf(states);
        const PackedDelta packed(delta.data(), delta.size());
        // The changed pixels alone take up to 2 % of the raw size, which leaves 8 % for
        // bookkeeping.
        QVERIFY2(packed.Bytes() < count * sizeof(TColor32) / 10,
                 qPrintable(QString::number(packed.Bytes())));
        const PackedDelta none(XorOf(MakeStates(count, 0, 1)).data(), count);
        QVERIFY(none.Empty());
        QVERIFY(none.Bytes() < 256);
    }

    // Every place of the colour, in order, wherever it falls in the blocks.
    void placesOfAColour_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<int>>("at");
        QTest::newRow("none") << 100 << QList<int>{};
        QTest::newRow("block edges") << 64 << QList<int>{0, 15, 16, 31, 63};
        // 37 is two blocks of 16 and a tail of 5, places 32 to 36.
        QTest::newRow("in the tail") << 37 << QList<int>{1, 32, 36};
        QTest::newRow("a whole block") << 40 << [] {
            QList<int> all;
            for (int i = 16; i < 32; ++i)
                all << i;
            return all;
        }();
    }

    void placesOfAColour()
    {
        QFETCH(int, count);
        QFETCH(QList<int>, at);
        constexpr TColor32 colour = 0xFF000000u;
        // Differs from the colour in the lowest bit only, so a comparison of part of the pixel
        // would show.
        std::vector<TColor32> pixels(std::size_t(count), 0xFF000001u);
        for (int i : at)
            pixels[std::size_t(i)] = colour;
        std::vector<std::uint32_t> places{7}; // appended to
        AppendPlacesOf(pixels.data(), pixels.size(), colour, places);
        std::vector<std::uint32_t> expected{7};
        for (int i : at)
            expected.push_back(std::uint32_t(i));
        QVERIFY(places == expected);
    }

    void allZeroLooksAtEveryPixel()
    {
        std::vector<TColor32> pixels(1000, 0);
        QVERIFY(AllZeroPixels(pixels.data(), pixels.size()));
        for (std::size_t at :
             {std::size_t(0), std::size_t(255), std::size_t(256), std::size_t(999)}) {
            pixels[at] = 1;
            QVERIFY(!AllZeroPixels(pixels.data(), pixels.size()));
            // Cleared again so that each round has a single non-zero pixel to find.
            pixels[at] = 0;
        }
    }

    // Every start alignment of the target and lengths around the vector's
    // width: the streamed XOR writes exactly the plain one, and nothing past.
    void streamedXorEqualsPlainXor()
    {
        // The furthest write ends at 3 + 37 = 40, leaving 24 untouched pixels to reveal an
        // overrun.
        std::vector<TColor32> a(64), b(64);
        for (std::size_t i = 0; i < a.size(); ++i) {
            a[i] = TColor32(i * 0x01020304u);
            b[i] = TColor32(~i * 0x0F0E0D0Cu);
        }
        for (std::size_t start = 0; start < 4; ++start)
            for (std::size_t count = 0; count <= 37; ++count) {
                std::vector<TColor32> target(64, 0xDEADBEEFu);
                XorPixelsStreaming(target.data() + start, a.data(), b.data(), count);
                for (std::size_t i = 0; i < target.size(); ++i) {
                    const bool inside = i >= start && i < start + count;
                    // With start 2 and count 3, places 2 to 4 hold the XOR of source pixels 0 to
                    // 2, and places 1 and 5 keep the filler.
                    QCOMPARE(target[i], inside ? a[i - start] ^ b[i - start] : 0xDEADBEEFu);
                }
            }
    }
};

QTEST_APPLESS_MAIN(TestPixelDelta)
#include "test_pixel_delta.moc"
