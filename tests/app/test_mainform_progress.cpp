#include "TestPictures.h"
#include "WindowDriver.h"
#include "widgets/BitmapView.h"
#include "widgets/ColorSwatch.h"
#include "widgets/RectangleShape.h"

#include <QKeyEvent>
#include <QMouseEvent>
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
    "BtnToolFill",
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
    "BtnFillAll",
    "ColorFill",
    "ColorFillLine",
    "FillGap",
    "FillMinArea",
    "BtnLetMultiply",
    "BtnUpdate",
    "BtnTutorial",
    "CrossPuls",
    "ProgressPanel",
    "ActRate",
};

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
        Open(form, path);
        QCOMPARE(Image(form).Height(), rows);
    }

    // A shown window of 1200 x 800 with the picture open and the given refresh rate.
    void ShowWithPicture(TMainForm& form, int rows, int rate)
    {
        form.resize(1200, 800);
        form.show();
        OpenPicture(form, rows);
        Control<QSpinBox>(form, "ActRate").setValue(rate);
    }

    void Replace(TMainForm& form)
    {
        Press(form, "BtnToolCC");
        Swatch(form, "ColorChangerDest").setColor(clRed);
        Press(form, "BtnColorReplace");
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
        TakeEveryRefreshPoint(form);
        OpenPicture(form, 25);
        Control<QSpinBox>(form, "ActRate").setValue(rate);
        Button(form, "ProgressPanel").setChecked(progress);
        QList<int> seen;
        bool markerSeen = false;
        connect(&Passes(form), &PassSource::refreshPoint, this, [&](int row) { seen << row; });
        connect(&Passes(form), &PassSource::passEnded, this,
                [&] { markerSeen = Widget(form, "shape").isVisibleTo(&form); });
        QSignalSpy ended(&Passes(form), &PassSource::passEnded);
        Replace(form);
        QCOMPARE(seen, points);
        QCOMPARE(ended.size(), 1);
        QCOMPARE(markerSeen, progress);
        QVERIFY(Widget(form, "shape").isHidden());
        // The replace did its work: the black half is red now.
        const TBitmap32& bitmap = Image(form);
        QCOMPARE(bitmap.PixelS(3, 24), 0xFFFF0000u);
        QCOMPARE(bitmap.PixelS(0, 24), 0xFFFFFFFFu);
    }

    // A refresh paints the rows of its batch, not the whole picture; the end
    // of the pass paints the rows no refresh painted, and the screen then
    // shows the result.
    void refreshPaintsOnlyItsBatch()
    {
        TMainForm form;
        TakeEveryRefreshPoint(form);
        ShowWithPicture(form, 100, 10);
        PaintRecorder recorder(View(form, "image"));
        bool passing = true;
        QList<int> tallestBeforeEnd;
        connect(&Passes(form), &PassSource::passEnded, this, [&] { passing = false; });
        connect(&Passes(form), &PassSource::refreshPoint, this, [&](int) {
            tallestBeforeEnd << recorder.Tallest();
            recorder.painted.clear();
        });
        Replace(form);
        QCOMPARE(tallestBeforeEnd.size(), 10);
        for (int tallest : std::as_const(tallestBeforeEnd))
            QVERIFY2(tallest > 0 && tallest <= 10 + 6, qPrintable(QString::number(tallest)));
        QVERIFY(!passing);
        // The last batch, rows 91 to 99, is no chance to refresh.
        QVERIFY2(recorder.Tallest() >= 9 && recorder.Tallest() <= 9 + 6,
                 qPrintable(QString::number(recorder.Tallest())));
        const ShownAndPainted screen = ShownOnScreen(form, View(form, "image"));
        QCOMPARE(screen.shown, screen.painted);
    }

    // Rows that come faster than the screen can show them: a chance every
    // ActRate rows is taken only once the interval has passed since the last
    // refresh, or since the pass began, and each one taken paints every row
    // since.
    void refreshPointsArePacedByTime()
    {
        TMainForm form;
        ShowWithPicture(form, 25, 1);
        long long now = 0;
        Passes(form).Pacer().SetClock([&now] { return now; });
        Passes(form).Pacer().SetInterval(150);
        const BitmapView& view = View(form, "image");
        PaintRecorder recorder(View(form, "image"));
        QList<int> seen;
        QRegion paintedByRefreshes;
        connect(&Passes(form), &PassSource::refreshPoint, this, [&](int row) {
            seen << row;
            for (const QRegion& region : std::as_const(recorder.painted))
                paintedByRefreshes += region;
        });
        // Each row takes 60 ms: every third row is due, the first after 180 ms.
        Passes(form).RunPass(PassVariants::BlackWhite, 25, [&](int, int) { now += 60'000'000; });
        QCOMPARE(seen, (QList<int>{2, 5, 8, 11, 14, 17, 20, 23}));
        QVERIFY(paintedByRefreshes.contains(QRect(0, 0, view.width(), 25)));
    }

    void batchesGrowWhileRowsComeFast_data()
    {
        QTest::addColumn<int>("usPerRow");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("most");
        QTest::addColumn<int>("first");
        QTest::addColumn<QList<int>>("ends");
        QList<int> chances{1};
        for (int end = 11; end < 1000; end += 10)
            chances << end;
        chances << 1000;
        QList<int> capped{1, 11};
        for (int end = 31; end < 1000; end += 20)
            capped << end;
        capped << 1000;
        QTest::newRow("untimed: eight times the rows each time")
            << 0 << 1000 << 0 << 1 << QList<int>{1, 11, 91, 731, 1000};
        QTest::newRow("untimed, at most 25 rows") << 0 << 1000 << 25 << 1 << capped;
        QTest::newRow("10 ms a chance: one chance a batch") << 1000 << 1000 << 0 << 1 << chances;
        // A microsecond a row: past eight times, to 2 ms of the pace, then 8 ms; a
        // batch that reaches the last row takes it, the end repaint follows.
        QTest::newRow("quick: 2 ms of the pace, then 8 ms")
            << 1 << 20000 << 0 << 1 << QList<int>{1, 2001, 10001, 18001, 20000};
        // A first batch asked for ends on the last chance within it; the pace
        // follows from it.
        QTest::newRow("first batch of 300 rows")
            << 1 << 20000 << 0 << 300 << QList<int>{291, 2611, 10611, 18611, 20000};
    }

    // Every batch costs a turn of the marker, the history and the views: while
    // rows come fast, a batch covers several chances to refresh (ending on
    // one), growing to what a few milliseconds take at the last batch's pace;
    // slow rows keep one chance a batch.
    void batchesGrowWhileRowsComeFast()
    {
        QFETCH(int, usPerRow);
        QFETCH(int, rows);
        QFETCH(int, most);
        QFETCH(int, first);
        QFETCH(QList<int>, ends);
        TMainForm form;
        ShowWithPicture(form, 25, 10);
        long long now = 0;
        Passes(form).Pacer().SetClock([&now] { return now; });
        QList<int> seen;
        PassSteps steps;
        steps.mostBatchRows = most;
        steps.firstBatchRows = first;
        Passes(form).RunPass(
            PassVariants::BlackWhite, rows,
            [&](int first, int end) {
                now += usPerRow * 1000LL * (end - first);
                seen << end;
            },
            steps);
        QCOMPARE(seen, ends);
    }

    void autoRefreshesBetweenPassesWhenDue_data()
    {
        QTest::addColumn<int>("interval");
        QTest::addColumn<bool>("everyPass");
        QTest::newRow("not due: only the end repaint") << 150 << false;
        QTest::newRow("always due: after every pass") << 0 << true;
    }

    // AUTO shows the picture between its passes only once the interval has
    // passed (a quick run is not shown half done), and the pass's end
    // repaint shows the last of them: the view ends on the result.
    void autoRefreshesBetweenPassesWhenDue()
    {
        QFETCH(int, interval);
        QFETCH(bool, everyPass);
        TMainForm form;
        form.show();
        const QString path =
            WritePicture(m_dir.filePath(QStringLiteral("band.png")), 12, 3, [](int x, int) {
                return x < 3 ? 0xFFFF0000 : x < 9 ? 0xFF000000 : 0xFF00FF00;
            });
        QVERIFY(Open(form, path));
        Passes(form).Pacer().SetClock([] { return 0LL; }); // the clock stands still
        Passes(form).Pacer().SetInterval(interval);
        QVERIFY(ShowPage(form, "BtnToolAL"));
        Swatch(form, "ColorAntiLine").setColor(clBlack);
        QSignalSpy shown(&Passes(form), &PassSource::refreshPoint);
        QVERIFY(Press(form, "AutoBtnA"));
        // One black column goes from each side per cycle (→ ← ↓ ↑): ten
        // passes, the last a ←.
        QCOMPARE(shown.size(), everyPass ? 10 : 0);
        const QImage screen = View(form, "image").grab().toImage();
        for (int x = 0; x < 12; ++x) {
            QVERIFY(Image(form).PixelS(x, 1) != 0xFF000000u);
            QCOMPARE(screen.pixel(x, 1), Image(form).PixelS(x, 1));
        }
    }

    // Out of sight the marker may lag; whenever its place is in sight it
    // stands there, also right after the user scrolled mid-pass.
    void markerIsInPlaceWheneverInSight()
    {
        TMainForm form;
        TakeEveryRefreshPoint(form);
        ShowWithPicture(form, 3000, 1);
        BitmapView& view = View(form, "image");
        QWidget* viewport = Control<QScrollArea>(form, "image_scrollbox").viewport();
        QScrollBar* scroll = Control<QScrollArea>(form, "image_scrollbox").verticalScrollBar();
        QWidget& shape = Widget(form, "shape");
        int checkedBefore = 0, checkedAfter = 0;
        bool scrolled = false;
        QList<int> misplaced;
        connect(&Passes(form), &PassSource::refreshPoint, this, [&](int row) {
            const QRect shown(view.mapFrom(viewport, QPoint(0, 0)), viewport->size());
            const int top = row + 1 - shape.height() / 2;
            if (shown.intersects(QRect(0, top, 1, shape.height()))) {
                if (shape.y() != top)
                    misplaced << row;
                ++(scrolled ? checkedAfter : checkedBefore);
            }
            if (row == 1500) {
                scroll->setValue(1400); // the marker's place comes into sight now
                scrolled = true;
                if (shape.y() != top)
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
        TakeEveryRefreshPoint(form);
        OpenPicture(form, 25);
        QStringList during;
        QStringList untouched;
        connect(&Passes(form), &PassSource::refreshPoint, this, [&](int row) {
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

    // A quick action never switches the controls off, yet input for them that
    // comes while it runs is dropped as a switched-off control drops it; Esc
    // still reaches the window, which only stops the pass.
    void quickActionDropsInputForLockedControls()
    {
        TMainForm form;
        ShowWithPicture(form, 25, 10);
        Press(form, "BtnToolCC");
        Swatch(form, "ColorChangerSource").setColor(clBlack);
        QSignalSpy switched(&Passes(form), &PassSource::controlsEnabledChanged);
        QSignalSpy closed(&form, &TMainForm::formClosed);
        QAbstractButton& other = Button(form, "BtnColorSwap");
        QSignalSpy clicked(&other, &QAbstractButton::clicked);
        connect(&Passes(form), &PassSource::passEnded, this, [&] {
            if (!Passes(form).ActionRunning())
                return;
            const QPoint middle = other.rect().center();
            for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
                QCoreApplication::postEvent(
                    &other, new QMouseEvent(type, middle, other.mapToGlobal(middle), Qt::LeftButton,
                                            Qt::LeftButton, Qt::NoModifier));
            QCoreApplication::postEvent(
                &form, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        });
        Replace(form);
        Passes(form).disconnect(this);
        QCOMPARE(switched.size(), 0);
        QCOMPARE(clicked.size(), 0);
        QCOMPARE(closed.size(), 0);
        QVERIFY(other.isEnabled());
        QVERIFY(!Passes(form).Busy());
        QCOMPARE(Image(form).PixelS(3, 24), 0xFFFF0000u); // the replace was done
    }

    // Without a picture the action holds the lock too; quick, it leaves the
    // controls as they were.
    void passWithoutImageStillLocksAndUnlocks()
    {
        TMainForm form;
        const QStringList before = Enabled(form, LockedNames());
        bool during = false;
        connect(&Passes(form), &PassSource::passEnded, this,
                [&] { during = Passes(form).ActionRunning(); });
        Replace(form);
        QVERIFY(during);
        QVERIFY(!Passes(form).Busy());
        QCOMPARE(Enabled(form, LockedNames()), before);
    }

    void unlockLeavesTheRateOffWhileProgressIsOff()
    {
        TMainForm form;
        Button(form, "ProgressPanel").setChecked(false);
        Replace(form);
        QVERIFY(!Widget(form, "ActRate").isEnabled());
        QVERIFY(!Widget(form, "LblActRate").isEnabled());
        QVERIFY(Widget(form, "ProgressPanel").isEnabled());
    }

    void markerStandsAtItsRow_data()
    {
        QTest::addColumn<bool>("inFrame");
        QTest::addColumn<int>("offset");
        QTest::newRow("above the row") << false << -1;
        QTest::newRow("anti escape") << true << 0;
    }

    // Wherever it is painted, at a refresh point and at the pass's end repaint,
    // the marker stands where it stands during the last row written.
    void markerStandsAtItsRow()
    {
        QFETCH(bool, inFrame);
        QFETCH(int, offset);
        TMainForm form;
        TakeEveryRefreshPoint(form);
        Control<QSpinBox>(form, "ActRate").setValue(2); // the last row is no chance
        PassVariant variant = inFrame ? PassVariants::AntiEscape : PassVariants::BlackWhite;
        QWidget& shape = Widget(form, "shape");
        QList<int> rows, tops;
        connect(&Passes(form), &PassSource::refreshPoint, this, [&](int row) {
            QCOMPARE(shape.isVisibleTo(&form), true);
            rows << row;
            tops << shape.y() - row;
        });
        connect(&Passes(form), &PassSource::passEnded, this, [&] { tops << shape.y() - 3; });
        Passes(form).RunPass(variant, 4, [](int, int) {});
        QCOMPARE(rows, QList<int>({0, 2}));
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
        auto& shape = Control<RectangleShape>(form, "shape");
        std::pair<TColor, TColor> during;
        Passes(form).RunPass(census ? PassVariants::Census : PassVariants::Marking, 1,
                             [&](int, int) {
                                 during = {shape.BrushColor(), shape.PenColor()};
                             });
        QCOMPARE(during, census ? std::pair(clYellow, clOlive) : std::pair(clRed, clMaroon));
        QCOMPARE(std::pair(shape.BrushColor(), shape.PenColor()), std::pair(clRed, clMaroon));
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
        TakeEveryRefreshPoint(form);
        form.show();
        QSignalSpy closed(&form, &TMainForm::formClosed);
        // The close request is handled in the pass's own message processing.
        connect(&Passes(form), &PassSource::refreshPoint, this, [&](int row) {
            if (row == 0)
                QMetaObject::invokeMethod(&form, &QWidget::close, Qt::QueuedConnection);
        });
        int rows = 0;
        PassVariant variant = stopChecks ? PassVariants::BlackWhite : PassVariants::ColorReplace;
        Passes(form).RunPass(variant, 25, [&](int y0, int y1) { rows += y1 - y0; });
        QCOMPARE(rows, rowsDone);
        QVERIFY(Passes(form).Terminated());
        QCOMPARE(closed.size(), 1);
        QVERIFY(Widget(form, "shape").isHidden());
        // Unlocked at the end; "Beenden" closes again without a second FormClose.
        Press(form, "btn_exit");
        QCOMPARE(closed.size(), 1);
    }
};

QTEST_MAIN(TestMainFormProgress)
#include "test_mainform_progress.moc"
