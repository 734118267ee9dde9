#include "widgets/BitmapView.h"

#include <QTest>

class TestBitmapView : public QObject
{
    Q_OBJECT

private slots:
    // The window surface keeps alpha; a pixel must look the same whatever
    // its alpha byte holds.
    void paintsOpaqueWhateverTheAlpha()
    {
        BitmapView view;
        view.Bitmap().SetSize(3, 1);
        view.Bitmap().SetPixelS(0, 0, 0x00FF0000);
        view.Bitmap().SetPixelS(1, 0, 0x8000FF00);
        view.Bitmap().SetPixelS(2, 0, 0xFF0000FF);
        view.BitmapResized();
        const QImage shown = view.grab().toImage();
        QCOMPARE(shown.pixel(0, 0), QRgb(0xFFFF0000));
        QCOMPARE(shown.pixel(1, 0), QRgb(0xFF00FF00));
        QCOMPARE(shown.pixel(2, 0), QRgb(0xFF0000FF));
    }

    void takesTheBitmapSizeOnlyWhenBothSidesArePositive()
    {
        BitmapView view;
        view.Bitmap().SetSize(7, 4);
        view.BitmapResized();
        QCOMPARE(view.size(), QSize(7, 4));
        view.Bitmap().SetSize(0, 9);
        view.BitmapResized();
        QCOMPARE(view.size(), QSize(7, 4));
    }

    // The view paints every pixel itself; where no picture is, it is black.
    void areaBeyondThePictureIsBlack()
    {
        BitmapView view;
        view.resize(4, 3);
        view.Bitmap().SetSize(2, 2);
        view.Bitmap().Fill(0xFF102030);
        const QImage shown = view.grab().toImage();
        QCOMPARE(shown.pixel(1, 1), QRgb(0xFF102030));
        QCOMPARE(shown.pixel(3, 0), QRgb(0xFF000000));
        QCOMPARE(shown.pixel(0, 2), QRgb(0xFF000000));
        QCOMPARE(shown.pixel(3, 2), QRgb(0xFF000000));
    }

    void paintsOnlyTheExposedPart()
    {
        BitmapView view;
        view.Bitmap().SetSize(4, 4);
        view.Bitmap().Fill(0xFF102030);
        view.BitmapResized();
        QImage target(4, 4, QImage::Format_ARGB32);
        target.fill(0xFF00FF00);
        view.render(&target, QPoint(1, 1), QRegion(1, 1, 2, 2), {});
        QCOMPARE(target.pixel(1, 1), QRgb(0xFF102030));
        QCOMPARE(target.pixel(2, 2), QRgb(0xFF102030));
        QCOMPARE(target.pixel(0, 0), QRgb(0xFF00FF00));
        QCOMPARE(target.pixel(3, 3), QRgb(0xFF00FF00));
    }
};

QTEST_MAIN(TestBitmapView)
#include "test_bitmapview.moc"
