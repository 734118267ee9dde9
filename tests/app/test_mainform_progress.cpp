#include "ModalDriver.h"
#include "TestPictures.h"
#include "app/MainForm.h"
#include "app/PassRunner.h"
#include "widgets/BitmapView.h"
#include "widgets/ColorSwatch.h"
#include "widgets/RectangleShape.h"

#include <QPaintEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The controls the lock disables, and the ones it leaves alone.
const char* const kLocked[] = {
    "image",
    "btn_open",
    "btn_save",
    "RightDownBtn",
    "DownBtn",
    "LeftDownBtn",
    "RightBtn",
    "LeftBtn",
    "RightTopBtn",
    "UpBtn",
    "LeftUpBtn",
    "AutoBtnA",
    "AutoBtnB",
    "ColorAntiLine",
    "listbox",
    "btn_farbtabelle",
    "ColorBorderSelect",
    "ColorMarkSelect",
    "BtnToolCA",
    "BtnToolCC",
    "BtnToolAL",
    "BtnToolAE",
    "BtnToolSW",
    "BtnToolMultiply",
    "BtnToolMisc",
    "BtnAntiEscapeStart",
    "ColorEscapeColor",
    "ColorEscapeLinie",
    "BtnColorReplace",
    "BtnColorSwap",
    "ColorChangerDest",
    "ColorChangerSource",
    "MakeSW",
    "SWGrenze",
    "BtnLetMultiply",
    "BtnUpdate",
    "BtnTutorial",
    "CrossPuls",
    "ProgressPanel",
    "ActRate",
};

// Records the rectangles a widget paints.
class PaintRecorder : public QObject
{
public:
    PaintRecorder(QWidget* widget, QList<QRect>* rects) : m_rects(rects)
    {
        widget->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            *m_rects << static_cast<QPaintEvent*>(event)->rect();
        return false;
    }

private:
    QList<QRect>* m_rects;
};

QStringList Enabled(TMainForm& form, const QStringList& names)
{
    QStringList enabled;
    for (const QString& name : names)
        if (form.findChild<QWidget*>(name)->isEnabled())
            enabled << name;
    return enabled;
}

QStringList LockedNames()
{
    QStringList names;
    for (const char* n : kLocked)
        names << n;
    return names;
}

} // namespace

class TestMainFormProgress : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Opens a 4 x rows picture, left half white, right half black, through
    // the real dialog.
    void OpenPicture(TMainForm& form, int rows)
    {
        const QString path =
            WritePicture(m_dir.filePath(QStringLiteral("p%1.png").arg(rows)), 4, rows,
                         [](int x, int) { return x < 2 ? 0xFFFFFFFF : 0xFF000000; });
        QVERIFY(!path.isEmpty());
        ModalDriver driver({ChooseFile(path)});
        form.findChild<QPushButton*>("btn_open")->click();
        QCOMPARE(form.findChild<BitmapView*>("image")->Bitmap().Height(), rows);
    }

    // A shown window of 1200 x 800 with the picture open and the given refresh rate.
    void ShowWithPicture(TMainForm& form, int rows, int rate)
    {
        form.resize(1200, 800);
        form.show();
        OpenPicture(form, rows);
        form.findChild<QSpinBox*>("ActRate")->setValue(rate);
    }

    void Replace(TMainForm& form)
    {
        form.findChild<QPushButton*>("BtnToolCC")->click();
        form.findChild<ColorSwatch*>("ColorChangerDest")->setColor(clRed);
        form.findChild<QPushButton*>("BtnColorReplace")->click();
    }

private slots:
    void refreshPoints_data()
    {
        QTest::addColumn<int>("rate");
        QTest::addColumn<bool>("progress");
        QTest::addColumn<QList<int>>("points");
        QList<int> every;
        for (int y = 0; y < 25; ++y)
            every << y;
        QTest::newRow("rate 10") << 10 << true << QList<int>{0, 10, 20};
        QTest::newRow("rate 1") << 1 << true << every;
        QTest::newRow("rate 24") << 24 << true << QList<int>{0, 24};
        QTest::newRow("progress off") << 10 << false << QList<int>{};
    }

    void refreshPoints()
    {
        QFETCH(int, rate);
        QFETCH(bool, progress);
        QFETCH(QList<int>, points);
        TMainForm form;
        OpenPicture(form, 25);
        form.findChild<QSpinBox*>("ActRate")->setValue(rate);
        form.findChild<QAbstractButton*>("ProgressPanel")->setChecked(progress);
        QList<int> seen;
        bool markerSeen = false;
        connect(&form.Runner(), &PassRunner::refreshPoint, this, [&](int row) { seen << row; });
        connect(&form.Runner(), &PassRunner::passEnded, this,
                [&] { markerSeen = form.findChild<QWidget*>("shape")->isVisibleTo(&form); });
        QSignalSpy ended(&form.Runner(), &PassRunner::passEnded);
        Replace(form);
        QCOMPARE(seen, points);
        QCOMPARE(ended.size(), 1);
        QCOMPARE(markerSeen, progress);
        QVERIFY(form.findChild<QWidget*>("shape")->isHidden());
        // The replace did its work: the black half is red now.
        const TBitmap32& bitmap = form.findChild<BitmapView*>("image")->Bitmap();
        QCOMPARE(bitmap.PixelS(3, 24), 0xFFFF0000u);
        QCOMPARE(bitmap.PixelS(0, 24), 0xFFFFFFFFu);
    }

    // A refresh paints the rows of its batch, not the whole picture; the end
    // of the pass paints everything once.
    void refreshPaintsOnlyItsBatch()
    {
        TMainForm form;
        ShowWithPicture(form, 100, 10);
        auto* view = form.findChild<BitmapView*>("image");
        QList<QRect> painted;
        PaintRecorder recorder(view, &painted);
        bool passing = true;
        QList<int> tallestBeforeEnd;
        connect(&form.Runner(), &PassRunner::passEnded, this, [&] { passing = false; });
        connect(&form.Runner(), &PassRunner::refreshPoint, this, [&](int) {
            int tallest = 0;
            for (const QRect& r : std::as_const(painted))
                tallest = std::max(tallest, r.height());
            tallestBeforeEnd << tallest;
            painted.clear();
        });
        Replace(form);
        QCOMPARE(tallestBeforeEnd.size(), 10);
        for (int tallest : std::as_const(tallestBeforeEnd))
            QVERIFY2(tallest > 0 && tallest <= 10 + 6, qPrintable(QString::number(tallest)));
        QVERIFY(!passing);
        int endTallest = 0;
        for (const QRect& r : std::as_const(painted))
            endTallest = std::max(endTallest, r.height());
        QCOMPARE(endTallest, 100);
    }

    // Out of sight the marker may lag; whenever its place is in sight it
    // stands there, also right after the user scrolled mid-pass.
    void markerIsInPlaceWheneverInSight()
    {
        TMainForm form;
        ShowWithPicture(form, 3000, 1);
        auto* view = form.findChild<BitmapView*>("image");
        QWidget* viewport = form.findChild<QScrollArea*>("image_scrollbox")->viewport();
        QScrollBar* scroll = form.findChild<QScrollArea*>("image_scrollbox")->verticalScrollBar();
        QWidget* shape = form.findChild<QWidget*>("shape");
        int checkedBefore = 0, checkedAfter = 0;
        bool scrolled = false;
        QList<int> misplaced;
        connect(&form.Runner(), &PassRunner::refreshPoint, this, [&](int row) {
            const QRect shown(view->mapFrom(viewport, QPoint(0, 0)), viewport->size());
            const int top = row + 1 - shape->height() / 2;
            if (shown.intersects(QRect(0, top, 1, shape->height()))) {
                if (shape->y() != top)
                    misplaced << row;
                ++(scrolled ? checkedAfter : checkedBefore);
            }
            if (row == 1500) {
                scroll->setValue(1400); // the marker's place comes into sight now
                scrolled = true;
                if (shape->y() != top)
                    misplaced << row;
            }
        });
        Replace(form);
        QCOMPARE(misplaced, QList<int>());
        QVERIFY(checkedBefore > 100);
        QVERIFY(checkedAfter > 100);
    }

    void lockDuringAndAfterAPass()
    {
        TMainForm form;
        OpenPicture(form, 25);
        QStringList during;
        QStringList untouched;
        connect(&form.Runner(), &PassRunner::refreshPoint, this, [&](int row) {
            if (row == 0) {
                during = Enabled(form, LockedNames());
                untouched = Enabled(form, {"btn_exit", "border", "LblActRate"});
            }
        });
        Replace(form);
        QCOMPARE(during, QStringList());
        QCOMPARE(untouched, (QStringList{"btn_exit", "border", "LblActRate"}));
        QCOMPARE(Enabled(form, LockedNames()), LockedNames());
    }

    void passWithoutImageStillLocksAndUnlocks()
    {
        TMainForm form;
        QStringList during;
        connect(&form.Runner(), &PassRunner::passEnded, this,
                [&] { during = Enabled(form, LockedNames()); });
        Replace(form);
        QCOMPARE(during, QStringList());
        QStringList expected = LockedNames();
        expected.removeAll("btn_save");
        expected.removeAll("btn_farbtabelle");
        QCOMPARE(Enabled(form, LockedNames()), expected);
    }

    void unlockLeavesTheRateOffWhileProgressIsOff()
    {
        TMainForm form;
        form.findChild<QAbstractButton*>("ProgressPanel")->setChecked(false);
        Replace(form);
        QVERIFY(!form.findChild<QWidget*>("ActRate")->isEnabled());
        QVERIFY(!form.findChild<QWidget*>("LblActRate")->isEnabled());
        QVERIFY(form.findChild<QWidget*>("ProgressPanel")->isEnabled());
    }

    void markerStandsAtItsRow_data()
    {
        QTest::addColumn<bool>("inFrame");
        QTest::addColumn<int>("offset");
        QTest::newRow("above the row") << false << -1;
        QTest::newRow("anti escape") << true << 0;
    }

    // Inside a batch the marker stands where it stands during the batch's last row.
    void markerStandsAtItsRow()
    {
        QFETCH(bool, inFrame);
        QFETCH(int, offset);
        TMainForm form;
        form.findChild<QSpinBox*>("ActRate")->setValue(1);
        PassVariant variant = inFrame ? PassVariants::AntiEscape : PassVariants::BlackWhite;
        QWidget* shape = form.findChild<QWidget*>("shape");
        QList<int> tops;
        form.Runner().RunPass(variant, 3, [&](int, int yEnd) {
            QCOMPARE(shape->isVisibleTo(&form), true);
            tops << shape->y() - (yEnd - 1);
        });
        QCOMPARE(tops, QList<int>(3, offset));
    }

    void markerColours_data()
    {
        QTest::addColumn<bool>("census");
        QTest::newRow("census") << true;
        QTest::newRow("idle") << false;
    }

    void markerColours()
    {
        QFETCH(bool, census);
        TMainForm form;
        auto* shape = form.findChild<RectangleShape*>("shape");
        std::pair<TColor, TColor> during;
        form.Runner().RunPass(census ? PassVariants::Census : PassVariants::Marking, 1,
                              [&](int, int) {
                                  during = {shape->BrushColor(), shape->PenColor()};
                              });
        QCOMPARE(during, census ? std::pair(clYellow, clOlive) : std::pair(clRed, clMaroon));
        QCOMPARE(std::pair(shape->BrushColor(), shape->PenColor()), std::pair(clRed, clMaroon));
    }

    void closeDuringAPass_data()
    {
        QTest::addColumn<bool>("stopChecks");
        QTest::addColumn<int>("rowsDone");
        QTest::newRow("stops at its next check") << true << 1;
        QTest::newRow("runs to its last row") << false << 25;
    }

    void closeDuringAPass()
    {
        QFETCH(bool, stopChecks);
        QFETCH(int, rowsDone);
        TMainForm form;
        form.show();
        QSignalSpy closed(&form, &TMainForm::formClosed);
        // The close request is handled in the pass's own message processing.
        connect(&form.Runner(), &PassRunner::refreshPoint, this, [&](int row) {
            if (row == 0)
                QMetaObject::invokeMethod(&form, &QWidget::close, Qt::QueuedConnection);
        });
        int rows = 0;
        PassVariant variant = stopChecks ? PassVariants::BlackWhite : PassVariants::ColorReplace;
        form.Runner().RunPass(variant, 25, [&](int y0, int y1) { rows += y1 - y0; });
        QCOMPARE(rows, rowsDone);
        QVERIFY(form.Runner().Terminated());
        QCOMPARE(closed.size(), 1);
        QVERIFY(form.findChild<QWidget*>("shape")->isHidden());
        // Unlocked at the end; "Beenden" closes again without a second FormClose.
        form.findChild<QPushButton*>("btn_exit")->click();
        QCOMPARE(closed.size(), 1);
    }
};

QTEST_MAIN(TestMainFormProgress)
#include "test_mainform_progress.moc"
