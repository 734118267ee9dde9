// The "Füllen" page in the window: clicks at any zoom fill picture pixels, a right
// click takes the colour, refusals say why on the page, and both fills run as passes
// that Esc stops and undo takes back as one step.
#include "TestPictures.h"
#include "WindowDriver.h"
#include "app/PictureDocument.h"
#include "widgets/BitmapView.h"
#include "widgets/ColorSwatch.h"

#include <QLabel>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <vector>

namespace {

std::vector<TColor32> PixelsOf(const TBitmap32& bitmap)
{
    return {bitmap.Pixels().begin(), bitmap.Pixels().end()};
}

// White halves parted by a black column at x == 4 with a one-pixel gap in row 2, and a
// red pixel at (1, 0). (QTest clicks the middle of a widget for its point (0, 0).)
QRgb Halves(int x, int y)
{
    if (x == 4 && y != 2)
        return 0xFF000000;
    return x == 1 && y == 0 ? 0xFFFF0000 : 0xFFFFFFFF;
}

QString Message(TMainForm& form)
{
    return Control<QLabel>(form, "LblFillMessage").text();
}

} // namespace

class TestMainFormFill : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString Path(const QString& name) { return m_dir.filePath(name); }

    QString HalvesPicture(int height = 5)
    {
        return WritePicture(Path(QStringLiteral("halves%1.png").arg(height)), 9, height, Halves);
    }

    void OpenOnFillPage(TMainForm& form, const QString& picture, int gap)
    {
        QVERIFY(Open(form, picture));
        QVERIFY(ShowPage(form, "BtnToolFill"));
        Swatch(form, "ColorFillLine").setColor(clBlack);
        Swatch(form, "ColorFill").setColor(clLime);
        Control<QSpinBox>(form, "FillGap").setValue(gap);
    }

private slots:
    void clickFillsPicturePixelsAtEveryZoom_data()
    {
        QTest::addColumn<int>("zoomSteps");
        QTest::newRow("100 %") << 0;
        QTest::newRow("zoomed in") << 3;
    }

    void clickFillsPicturePixelsAtEveryZoom()
    {
        QFETCH(int, zoomSteps);
        TMainForm form;
        form.show();
        OpenOnFillPage(form, HalvesPicture(), 1);
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        const QString unzoomed = Control<QLabel>(form, "lbl_zoom").text();
        for (int i = 0; i < zoomSteps; ++i)
            QTest::keyClick(&form, Qt::Key_Plus, Qt::ControlModifier);
        QCOMPARE(Control<QLabel>(form, "lbl_zoom").text() != unzoomed, zoomSteps > 0);
        const std::vector<TColor32> opened = PixelsOf(Image(form));
        ClickPicture(form, 7, 4);
        // The right half up to the line, the gap closed: the left half stays white.
        QCOMPARE(Image(form).PixelS(5, 0), 0xFF00FF00u);
        QCOMPARE(Image(form).PixelS(8, 4), 0xFF00FF00u);
        QCOMPARE(Image(form).PixelS(3, 2), 0xFFFFFFFFu);
        QCOMPARE(Widget(form, "btn_undo").toolTip(), QStringLiteral("Rückgängig: Füllen"));
        QVERIFY(form.isWindowModified());
        QVERIFY(Press(form, "btn_undo"));
        QVERIFY(PixelsOf(Image(form)) == opened);
    }

    void rightClickTakesTheColour()
    {
        TMainForm form;
        form.show();
        OpenOnFillPage(form, HalvesPicture(), 0);
        ClickPicture(form, 1, 0, Qt::RightButton);
        QCOMPARE(Swatch(form, "ColorFill").color(), clRed);
        QCOMPARE(form.Document().History().StepCount(), std::size_t(0));
        // Merging: the colour taken fills the other area.
        ClickPicture(form, 2, 1);
        QCOMPARE(Image(form).PixelS(8, 4), 0xFFFF0000u);
    }

    void refusalsSayWhyOnThePage_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<TColor>("fill");
        QTest::addColumn<QString>("message");
        QTest::newRow("on the line")
            << 4 << 0 << clLime << "Das ist die Linienfarbe; Linien werden nicht gefüllt.";
        QTest::newRow("the fill colour already")
            << 1 << 0 << clRed << "Die Fläche hat schon die Füllfarbe.";
    }

    void refusalsSayWhyOnThePage()
    {
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(TColor, fill);
        QFETCH(QString, message);
        TMainForm form;
        form.show();
        OpenOnFillPage(form, HalvesPicture(), 0);
        Swatch(form, "ColorFill").setColor(fill);
        const std::vector<TColor32> opened = PixelsOf(Image(form));
        ClickPicture(form, x, y);
        QCOMPARE(Message(form), message);
        QVERIFY(PixelsOf(Image(form)) == opened);
        QVERIFY(!form.isWindowModified());
        QCOMPARE(form.Document().History().StepCount(), std::size_t(0));
    }

    void flatFillIsOneStepAndSaysWhenNothingIsWhite()
    {
        TMainForm form;
        form.show();
        OpenOnFillPage(form, HalvesPicture(), 1);
        const std::vector<TColor32> opened = PixelsOf(Image(form));
        QVERIFY(Press(form, "BtnFillAll"));
        const TColor32 left = Image(form).PixelS(1, 1);
        const TColor32 right = Image(form).PixelS(7, 1);
        QVERIFY(left != right && left != 0xFFFFFFFFu && right != 0xFFFFFFFFu);
        QCOMPARE(Widget(form, "btn_undo").toolTip(),
                 QStringLiteral("Rückgängig: Alle Flächen färben"));
        QVERIFY(Press(form, "BtnFillAll"));
        QCOMPARE(Message(form), QStringLiteral("Das Bild hat keine weiße Fläche mehr."));
        QCOMPARE(form.Document().History().StepCount(), std::size_t(1));
        QVERIFY(Press(form, "btn_undo"));
        QVERIFY(PixelsOf(Image(form)) == opened);
    }

    // Zoomed out, the end of a click fill repaints only what the fill reaches,
    // and the screen then shows what a paint of the whole view shows.
    void fillRepaintsOnlyWhatItReached()
    {
        TMainForm form;
        form.resize(1000, 700);
        form.show();
        const QString path =
            WritePicture(Path(QStringLiteral("wide.png")), 1600, 1200,
                         [](int x, int) { return x == 800 ? 0xFF000000u : 0xFFFFFFFFu; });
        OpenOnFillPage(form, path, 0);
        BitmapView& image = View(form, "image");
        while (image.Scale().Block() < 4)
            Item(form, "ZoomOut").trigger();
        QApplication::processEvents();
        PaintRecorder recorder(image);
        ClickPicture(image, 10, 10);
        QCOMPARE(Image(form).PixelS(799, 1199), 0xFF00FF00u);
        QCOMPARE(Image(form).PixelS(801, 0), 0xFFFFFFFFu);
        QVERIFY(!recorder.painted.isEmpty());
        // Beside the strips the progress marker leaves and enters, which span the view.
        const int lineEnd = image.ViewRectOf(QRect(800, 0, 1, 1)).right() + 2;
        const int marker = Widget(form, "shape").height();
        for (const QRegion& painted : std::as_const(recorder.painted))
            for (const QRect& part : painted)
                QVERIFY2(part.height() <= marker || part.right() <= lineEnd,
                         qPrintable(QStringLiteral("%1 x %2 up to %3")
                                        .arg(part.width())
                                        .arg(part.height())
                                        .arg(part.right())));
        const ShownAndPainted screen = ShownOnScreen(form, image);
        QCOMPARE(screen.shown.size(), screen.painted.size());
        QVERIFY(screen.shown == screen.painted);
    }

    // Esc during the pass stops it at its next check and keeps the window,
    // asking nothing; what it wrote is one step, and undo brings back the
    // picture from before.
    void escStopsTheFillAndUndoTakesItBack()
    {
        TMainForm form;
        form.show();
        OpenOnFillPage(form, HalvesPicture(400), 0);
        Control<QSpinBox>(form, "ActRate").setValue(10);
        TakeEveryRefreshPoint(form);
        const std::vector<TColor32> opened = PixelsOf(Image(form));
        connect(&Passes(form), &PassSource::refreshPoint, this, [&](int row) {
            if (row == 10)
                QTest::keyClick(&form, Qt::Key_Escape);
        });
        ModalDriver driver({});
        QVERIFY(Press(form, "BtnFillAll"));
        Passes(form).disconnect(this);
        QCOMPARE(driver.unexpected(), 0);
        QVERIFY(form.isVisible());
        QVERIFY(Image(form).PixelS(1, 0) != 0xFFFFFFFFu);  // written
        QCOMPARE(Image(form).PixelS(1, 399), 0xFFFFFFFFu); // stopped part-way
        QCOMPARE(form.Document().History().StepCount(), std::size_t(1));
        QVERIFY(Press(form, "btn_undo"));
        QVERIFY(PixelsOf(Image(form)) == opened);
        QVERIFY(!form.Document().Modified());
    }
};

QTEST_MAIN(TestMainFormFill)
#include "test_mainform_fill.moc"
