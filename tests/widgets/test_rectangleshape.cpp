/*
 * Checks the painting of a RectangleShape by rendering parts of a 7 x 4 shape into an image and
 * comparing each pixel with outline, fill or untouched background.
 */
#include "widgets/RectangleShape.h"

#include <QTest>

class TestRectangleShape : public QObject
{
    Q_OBJECT

private slots:
    void paintsFillAndOnePixelOutline_data()
    {
        QTest::addColumn<QRect>("exposed");
        QTest::newRow("whole") << QRect(0, 0, 7, 4);
        // This part holds only fill, the last row only outline, and the right end both.
        QTest::newRow("inner part") << QRect(2, 1, 3, 2);
        QTest::newRow("right end") << QRect(5, 0, 2, 4);
        QTest::newRow("one row") << QRect(0, 3, 7, 1);
    }

    // Every exposed pixel shows the outline on the border and the fill inside;
    // pixels outside the exposed part stay untouched.
    void paintsFillAndOnePixelOutline()
    {
        QFETCH(QRect, exposed);
        RectangleShape shape;
        shape.resize(7, 4);
        // The fill comes first, then the outline: yellow reads back as 0xFFFFFF00 and olive as
        // 0xFF808000.
        shape.SetColors(clYellow, clOlive);
        QImage target(7, 4, QImage::Format_ARGB32);
        target.fill(0xFF123456);
        // The offset equals the corner of the exposed part, so target and shape coordinates agree.
        shape.render(&target, exposed.topLeft(), QRegion(exposed), {});
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 7; ++x) {
                const bool border = x == 0 || y == 0 || x == 6 || y == 3;
                const QRgb expected = !exposed.contains(x, y) ? 0xFF123456
                                      : border                ? 0xFF808000
                                                              : 0xFFFFFF00;
                QVERIFY2(target.pixel(x, y) == expected,
                         qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
            }
        }
    }
};

QTEST_MAIN(TestRectangleShape)
#include "test_rectangleshape.moc"
