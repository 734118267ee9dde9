/*
 * Checks TBitmap32's size handling, pixel access, copying and refusal of impossible sizes. Each
 * test builds its own bitmaps, so the tests share no state and may run in any order.
 */
#include "core/Bitmap32.h"

#include <QTest>

class TestBitmap : public QObject
{
    Q_OBJECT

private slots:
    void createdEmpty()
    {
        TBitmap32 b;
        QCOMPARE(b.Width(), 0);
        QCOMPARE(b.Height(), 0);
        QVERIFY(b.Empty());
        QCOMPARE(b.OuterColor(), TColor32(0));
        QCOMPARE(b.PixelS(0, 0), TColor32(0));
        b.SetPixelS(0, 0, 0xFFFFFFFF); // nothing to write to, nothing happens
    }

    void readsAndWritesOutsideTheClipRect()
    {
        TBitmap32 b(3, 2);
        // Clear() fills with opaque black rather than 0, so a read outside, which gives 0, can be
        // told from a read of a real pixel.
        b.Clear();
        QCOMPARE(b.ClipRect(), (TRect{0, 0, 3, 2}));
        // One point just past each edge. The right and bottom bounds are exclusive, so x = 3 and y
        // = 2 are already outside.
        for (auto [x, y] : {std::pair{3, 0}, {-1, 0}, {0, 2}, {0, -1}}) {
            QCOMPARE(b.PixelS(x, y), TColor32(0));
            b.SetPixelS(x, y, 0xFF123456);
        }
        for (TColor32 p : b.Pixels())
            QCOMPARE(p, TColor32(0xFF000000));
    }

    void indexIsRowMajor()
    {
        TBitmap32 b(3, 2);
        b.SetPixelS(2, 1, 0xFF010203);
        QCOMPARE(b.Bits()[2 + 1 * 3], TColor32(0xFF010203));
        QCOMPARE(b.ScanLine(1)[2], TColor32(0xFF010203));
        QCOMPARE(b.PixelS(2, 1), TColor32(0xFF010203));
    }

    void resizeResetsClipRectAndZeroes()
    {
        TBitmap32 b(2, 2);
        b.Clear();
        b.SetWidth(5);
        b.SetHeight(4);
        QCOMPARE(b.ClipRect(), (TRect{0, 0, 5, 4}));
        // Pixel (4, 3) is 0, not the opaque black of the earlier Clear(): resizing does not carry
        // the fill over.
        QCOMPARE(b.PixelS(4, 3), TColor32(0));
        TBitmap32 c;
        c.SetWidth(5); // width first, height later: both stay as set
        c.SetHeight(3);
        QCOMPARE(c.Width(), 5);
        QCOMPARE(c.Height(), 3);
    }

    void assignCopiesSizePixelsAndOuterColor()
    {
        TBitmap32 a(2, 1);
        a.SetPixelS(0, 0, 0x11223344);
        a.SetPixelS(1, 0, 0x55667788);
        a.SetOuterColor(0x01020304);
        TBitmap32 b(7, 7);
        b.Assign(a);
        QCOMPARE(b.Width(), 2);
        QCOMPARE(b.Height(), 1);
        QCOMPARE(b.OuterColor(), TColor32(0x01020304));
        QVERIFY(b.SamePixels(a));
        a.SetPixelS(0, 0, 0);
        QCOMPARE(b.PixelS(0, 0), TColor32(0x11223344)); // a deep copy
    }

    void refusesAbsurdSizes()
    {
        TBitmap32 b(1, 1);
        QVERIFY_THROWS_EXCEPTION(std::length_error, b.SetSize(-1, 5));
        // 100000 * 100000 is 10,000,000,000 pixels, more than a 32-bit int can count.
        QVERIFY_THROWS_EXCEPTION(std::length_error, b.SetSize(100000, 100000));
        QCOMPARE(b.Width(), 1); // unchanged after the refusal
    }
};

QTEST_APPLESS_MAIN(TestBitmap)
#include "test_bitmap.moc"
