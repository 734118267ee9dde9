/*
 * Checks the conversions between TColor, which holds red in its lowest byte, and TColor32 pixels
 * laid out as alpha, red, green, blue, together with grey levels, text colours, number texts and
 * hues. Most cases are table rows with a literal expected value. The system colour table is the
 * one piece of state the tests share, and the test that replaces it puts the classic table back at
 * its end.
 */
#include "core/Color.h"
#include "core/SystemColors.h"

#include <QTest>

class TestColor : public QObject
{
    Q_OBJECT

private slots:
    void winColorToPixel_data()
    {
        QTest::addColumn<TColor>("color");
        QTest::addColumn<TColor32>("pixel");
        QTest::newRow("red") << clRed << TColor32(0xFFFF0000);
        QTest::newRow("lime") << clLime << TColor32(0xFF00FF00);
        QTest::newRow("maroon") << clMaroon << TColor32(0xFF800000);
        QTest::newRow("bgr order") << TColor(0x00332211) << TColor32(0xFF112233);
        // The top byte 0x7F has its highest bit clear, so this is an ordinary colour and the byte
        // is dropped. With that bit set, the value would name a system colour, as in the next
        // test.
        QTest::newRow("high byte dropped") << TColor(0x7F0000FF) << TColor32(0xFFFF0000);
    }
    void winColorToPixel()
    {
        QFETCH(TColor, color);
        QFETCH(TColor32, pixel);
        QCOMPARE(WinColorToPixel(color), pixel);
    }

    void systemColorResolvesOpaque()
    {
        // Until the palette is captured the classic scheme stands in: window is white.
        QCOMPARE(WinColorToPixel(TColor(0x80000005)), TColor32(0xFFFFFFFF));
        // The lowest byte is the system colour's number: 0xFF000008 asks for number 8 just as
        // 0x80000008 does.
        QCOMPARE(WinColorToPixel(TColor(0xFF000008)), TColor32(0xFF000000));
        // Even a number without an entry, here 255, gives an opaque pixel.
        QCOMPARE(AlphaOf(WinColorToPixel(TColor(0x800000FF))), 0xFF);
    }

    // An installed table replaces the classic scheme; unknown numbers stay black.
    void systemColorTableInstalled()
    {
        SystemColorTable table = ClassicSystemColors();
        // Table entries are in TColor order, so 0x332211 comes out as pixel 0xFF112233.
        table[5] = 0x332211;
        SetSystemColorTable(table);
        QCOMPARE(WinColorToPixel(TColor(0x80000005)), TColor32(0xFF112233));
        QCOMPARE(WinColorToPixel(TColor(0x80000008)), TColor32(0xFF000000));
        QCOMPARE(SystemColorReference(31), clBlack);
        // The table applies to the whole process; left installed, it would change what window
        // white resolves to in other tests.
        SetSystemColorTable(ClassicSystemColors());
        QCOMPARE(WinColorToPixel(TColor(0x80000005)), TColor32(0xFFFFFFFF));
    }

    void pixelToWinColorDropsAlpha()
    {
        QCOMPARE(PixelToWinColor(0xFFFF0000), clRed);
        QCOMPARE(PixelToWinColor(0x00FF0000), clRed);
        QCOMPARE(PixelToWinColor(0x80112233), TColor(0x332211));
        // The way back is not exact: 0x00FF0000 becomes clRed, but clRed becomes 0xFFFF0000. Whole
        // pixels therefore compare unequal where their colours agree.
        QVERIFY(WinColorToPixel(clRed) != TColor32(0x00FF0000)); // whole-pixel rule
    }

    void pixelFromRgbaCutsToLowByte()
    {
        // 300 is 0x12C, of which 0x2C stays; -1 leaves 0xFF. Values are cut to a byte, not clamped
        // to 0 or 255.
        QCOMPARE(PixelFromRGBA(300, 0, 0, 255), TColor32(0xFF2C0000));
        QCOMPARE(PixelFromRGBA(0x11, 0x22, 0x33, 0x80), TColor32(0x80112233));
        QCOMPARE(PixelFromRGBA(-1, 0, 0, 0), TColor32(0x00FF0000));
    }

    void greyLevel_data()
    {
        QTest::addColumn<TColor32>("pixel");
        QTest::addColumn<int>("grey");
        QTest::newRow("white") << TColor32(0xFFFFFFFF) << 255;
        // The three pure channels give 60 + 173 + 20 = 253, while white gives 255, so the weighted
        // channels have to be summed before rounding and not rounded one by one.
        QTest::newRow("red") << TColor32(0xFFFF0000) << 60;
        QTest::newRow("green") << TColor32(0xFF00FF00) << 173;
        QTest::newRow("blue") << TColor32(0xFF0000FF) << 20;
        QTest::newRow("808080") << TColor32(0xFF808080) << 128;
        QTest::newRow("7F7F7F") << TColor32(0xFF7F7F7F) << 127;
        QTest::newRow("alpha ignored") << TColor32(0x00808080) << 128;
    }
    void greyLevel()
    {
        QFETCH(TColor32, pixel);
        QFETCH(int, grey);
        QCOMPARE(GreyLevel(pixel), grey);
    }

    void contrastTextColor_data()
    {
        QTest::addColumn<TColor>("color");
        QTest::addColumn<TColor>("text");
        // The switch lies right here: a grey level of 128 still gets white text, one step brighter
        // gets black.
        QTest::newRow("808080") << TColor(0x808080) << clWhite;
        QTest::newRow("818181") << TColor(0x818181) << clBlack;
        QTest::newRow("red") << clRed << clWhite;
        QTest::newRow("yellow") << clYellow << clBlack;
    }
    void contrastTextColor()
    {
        QFETCH(TColor, color);
        QFETCH(TColor, text);
        QCOMPARE(ContrastTextColor(color), text);
    }

    void texts()
    {
        QCOMPARE(ZeroPad3(7), QStringLiteral("007"));
        QCOMPARE(ZeroPad3(42), QStringLiteral("042"));
        QCOMPARE(ZeroPad3(255), QStringLiteral("255"));
        // The width is a minimum: a longer number is kept whole.
        QCOMPARE(ZeroPad3(1000), QStringLiteral("1000"));
        QCOMPARE(ZeroPad2(7), QStringLiteral("07"));
        QCOMPARE(ZeroPad2(28), QStringLiteral("28"));
        QCOMPARE(ColorToRGBText(clRed), QStringLiteral("R=255 G=000 B=000"));
        QCOMPARE(ColorToRGBText(0x00FFFF), QStringLiteral("R=255 G=255 B=000"));
        // The text has a fixed length: three parts of five characters and two blanks make 17.
        QCOMPARE(ColorToRGBText(0x0A1B2C).size(), 17);
    }

    void hslToPixel_data()
    {
        QTest::addColumn<int>("hue");
        QTest::addColumn<TColor32>("pixel");
        // The low channels are 1 and not 0 because a lightness of 128 lies just above the middle
        // of 0 to 255: 2 * 128 - 255 = 1.
        QTest::newRow("0") << 0 << TColor32(0xFFFF0101);
        QTest::newRow("43") << 43 << TColor32(0xFFFEFF01);
        QTest::newRow("86") << 86 << TColor32(0xFF01FF04);
        QTest::newRow("128") << 128 << TColor32(0xFF01FFFF);
        QTest::newRow("171") << 171 << TColor32(0xFF0201FF);
        QTest::newRow("255") << 255 << TColor32(0xFFFF0107);
        // Hues run from 0 to 255 and do not wrap round; outside that range the result is 0, which
        // is fully transparent.
        QTest::newRow("256") << 256 << TColor32(0);
        QTest::newRow("-1") << -1 << TColor32(0);
    }
    void hslToPixel()
    {
        QFETCH(int, hue);
        QFETCH(TColor32, pixel);
        QCOMPARE(HslToPixel(hue, 255, 128, 255), pixel);
    }

    void hslToPixelGreyWhenValueNotPositive()
    {
        // The hue of 10 has no effect here: the pixel is black and carries the alpha that was
        // passed in.
        QCOMPARE(HslToPixel(10, 0, 0, 0x80), TColor32(0x80000000));
    }
};

QTEST_APPLESS_MAIN(TestColor)
#include "test_color.moc"
