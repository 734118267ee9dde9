/*
 * Checks how numbered system colours are taken from the application palette. CaptureSystemColors
 * copies the palette into a table shared by the whole program, and WinColorToPixel and
 * SystemColorReference answer from that table, so a new palette counts only after another capture.
 */
#include "core/SystemColors.h"
#include "widgets/Palette.h"

#include <QApplication>
#include <QPalette>
#include <QTest>

class TestPalette : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        // Runs after each test function. Palette and table are global, so without the reset one
        // test's colours would carry over into the next.
        QApplication::setPalette(QPalette());
        SetSystemColorTable(ClassicSystemColors());
    }

    // Each number takes its colour from its role and group of the palette as
    // it is at the capture; a later palette change waits for the next capture.
    void captureReadsTheApplicationPalette()
    {
        QPalette palette = QApplication::palette();
        palette.setColor(QPalette::Active, QPalette::Base, QColor(0x11, 0x22, 0x33));
        palette.setColor(QPalette::Disabled, QPalette::Text, QColor(0x44, 0x55, 0x66));
        palette.setColor(QPalette::Inactive, QPalette::Highlight, QColor(0x77, 0x88, 0x99));
        QApplication::setPalette(palette);
        CaptureSystemColors();
        QCOMPARE(WinColorToPixel(TColor(0x80000005)), TColor32(0xFF112233)); // window
        QCOMPARE(WinColorToPixel(TColor(0x80000011)), TColor32(0xFF445566)); // grey text
        QCOMPARE(WinColorToPixel(TColor(0x80000003)), TColor32(0xFF778899)); // inactive caption
        // Numbers 0x03 and 0x1C share one source, the inactive highlight.
        QCOMPARE(WinColorToPixel(TColor(0x8000001C)), TColor32(0xFF778899));
        // A number without an entry gives opaque black.
        QCOMPARE(WinColorToPixel(TColor(0x800000FF)), TColor32(0xFF000000)); // unknown

        palette.setColor(QPalette::Active, QPalette::Base, QColor(0xAA, 0xBB, 0xCC));
        QApplication::setPalette(palette);
        // Still the old colour, because the palette was set but not captured.
        QCOMPARE(WinColorToPixel(TColor(0x80000005)), TColor32(0xFF112233));
        CaptureSystemColors();
        QCOMPARE(WinColorToPixel(TColor(0x80000005)), TColor32(0xFFAABBCC));
    }

    void everyNumberFollowsThePalette()
    {
        CaptureSystemColors();
        const QPalette palette = QApplication::palette();
        // The expected colours are read from the palette in use, so the test holds under any
        // desktop style.
        QCOMPARE(SystemColorReference(8),
                 FromQColor(palette.color(QPalette::Active, QPalette::Text)));
        QCOMPARE(SystemColorReference(24),
                 FromQColor(palette.color(QPalette::Active, QPalette::ToolTipBase)));
        QCOMPARE(SystemColorReference(26),
                 FromQColor(palette.color(QPalette::Active, QPalette::Link)));
    }
};

QTEST_MAIN(TestPalette)
#include "test_palette.moc"
