#include "analyzer/MarkedPlaces.h"

#include <QTest>

Q_DECLARE_METATYPE(PixelPlace)

namespace {

constexpr TColor32 kRed = 0xFFFF0000u;

// 21 x 3 white, with red (some of it half transparent) at the given places.
TBitmap32 Picture(const QList<PixelPlace>& reds)
{
    TBitmap32 picture(21, 3);
    picture.Fill(0xFFFFFFFF);
    for (int i = 0; i < reds.size(); ++i)
        picture.SetPixelS(reds[i].x, reds[i].y, i % 2 ? 0x80FF0000u : kRed);
    return picture;
}

// Places around the eight-pixel steps of the search, and across rows.
const QList<PixelPlace> kReds = {{7, 0}, {8, 0}, {20, 0}, {0, 1}, {16, 1}, {3, 2}};

} // namespace

class TestMarkedPlaces : public QObject
{
    Q_OBJECT

private slots:
    // Going forward from before the first pixel visits every place once, in
    // reading order, then starts again; backward the same from the end.
    void everyPlaceOnceInEachDirection()
    {
        const TBitmap32 picture = Picture(kReds);
        QList<PixelPlace> forward, backward;
        PixelPlace at{-1, 0};
        for (int i = 0; i <= kReds.size(); ++i) {
            const auto next = NextPlaceOf(picture, kRed, at);
            QVERIFY(next);
            forward << *next;
            at = *next;
        }
        at = {21, 2};
        for (int i = 0; i <= kReds.size(); ++i) {
            const auto previous = PreviousPlaceOf(picture, kRed, at);
            QVERIFY(previous);
            backward << *previous;
            at = *previous;
        }
        QList<PixelPlace> reversed(kReds.rbegin(), kReds.rend());
        QCOMPARE(forward, kReds + QList<PixelPlace>{kReds.first()});
        QCOMPARE(backward, reversed + QList<PixelPlace>{reversed.first()});
    }

    void fromAnyPixel_data()
    {
        QTest::addColumn<PixelPlace>("from");
        QTest::addColumn<PixelPlace>("next");
        QTest::addColumn<PixelPlace>("previous");
        QTest::newRow("between two") << PixelPlace{10, 0} << PixelPlace{20, 0} << PixelPlace{8, 0};
        QTest::newRow("on a place") << PixelPlace{0, 1} << PixelPlace{16, 1} << PixelPlace{20, 0};
        QTest::newRow("round the end") << PixelPlace{5, 2} << PixelPlace{7, 0} << PixelPlace{3, 2};
        QTest::newRow("round the start")
            << PixelPlace{2, 0} << PixelPlace{7, 0} << PixelPlace{3, 2};
    }

    void fromAnyPixel()
    {
        QFETCH(PixelPlace, from);
        QFETCH(PixelPlace, next);
        QFETCH(PixelPlace, previous);
        const TBitmap32 picture = Picture(kReds);
        QCOMPARE(NextPlaceOf(picture, kRed, from), std::optional(next));
        QCOMPARE(PreviousPlaceOf(picture, kRed, from), std::optional(previous));
    }

    // A single place is found from itself too; none, or no picture, finds nothing.
    void aloneOrNone()
    {
        const TBitmap32 one = Picture({{12, 1}});
        QCOMPARE(NextPlaceOf(one, kRed, {12, 1}), std::optional(PixelPlace{12, 1}));
        QCOMPARE(PreviousPlaceOf(one, kRed, {12, 1}), std::optional(PixelPlace{12, 1}));
        const TBitmap32 none = Picture({});
        QCOMPARE(NextPlaceOf(none, kRed, {-1, 0}), std::nullopt);
        QCOMPARE(PreviousPlaceOf(none, kRed, {21, 2}), std::nullopt);
        QCOMPARE(NextPlaceOf(TBitmap32(), kRed, {-1, 0}), std::nullopt);
    }
};

QTEST_MAIN(TestMarkedPlaces)
#include "test_marked_places.moc"
