#include "PassRunner.h"

#include "PictureDocument.h"
#include "widgets/BitmapView.h"
#include "widgets/RectangleShape.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QThread>
#include <QTimer>
#include <limits>
#include <memory>
#include <utility>

PassRunner::PassRunner(PictureDocument& document, BitmapView* image, BitmapView* border,
                       QScrollArea* scrollbox, QObject* parent)
    : QObject(parent), m_document(document), m_image(image), m_border(border),
      m_scrollbox(scrollbox)
{
    m_marker = new RectangleShape(image);
    m_marker->setObjectName(QStringLiteral("shape"));
    m_marker->SetColors(clRed, clMaroon);
    m_marker->setGeometry(0, 0, 65, 5);
    m_marker->hide();
    connect(scrollbox->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &PassRunner::MarkerCatchUp);
}

void PassRunner::SetControlsEnabled(bool enabled)
{
    StopDroppingInput(); // an action's lock is switched on once only
    m_locked = !enabled;
    SwitchControls(enabled);
    // A lock shows at the first refresh point: an action quicker than that
    // would only flash it. Unlocked, the controls are shown at once.
    if (enabled)
        QApplication::processEvents();
    m_pacer.Taken(); // the first refresh is due an interval later
    ReportIdle();
}

void PassRunner::ReportIdle()
{
    if (!Busy())
        emit idle();
}

// Terminated changes only while messages are processed, which happens only
// between batches; checking before each batch therefore stops exactly where
// checks before every row and pixel would.
void PassRunner::RunPass(const PassVariant& variant, int rowCount, const RowWork& work,
                         const PassSteps& steps)
{
    using Lock = PassVariant::Lock;
    const bool locks = variant.lock != Lock::None && !m_actionLock;
    const PassVariant* outer = std::exchange(m_pass, &variant);
    ++m_passDepth;
    // Whatever leaves the pass, its counts and its marker end with it.
    struct Ending
    {
        PassRunner& runner;
        const PassVariant& variant;
        const PassVariant* outer;
        bool locks;
        bool done = false;
        ~Ending()
        {
            if (done)
                return;
            runner.m_pass = outer;
            --runner.m_passDepth;
            runner.m_marker->hide();
            runner.m_image->update();
            if (locks)
                runner.SetControlsEnabled(true);
        }
    } ending{*this, variant, outer, locks};

    if (locks && variant.lock == Lock::BeforeMarker)
        SetControlsEnabled(false);
    StartMarker(variant);
    if (steps.afterStart)
        steps.afterStart();
    if (locks && variant.lock == Lock::AfterMarker)
        SetControlsEnabled(false);

    int unshown = 0; // the first row written since the last refresh taken
    // Taking every chance, batches stay a chance apart (NextBatchRows).
    int batchRows = m_pacer.Interval() > 0 ? std::max(1, steps.firstBatchRows) : 1;
    int y = 0;
    while (y < rowCount) {
        if (variant.stopChecks && StopRequested())
            break;
        const int first = y;
        const int end = variant.refreshPoints ? BatchEnd(first, rowCount, batchRows) : rowCount;
        const long long started = m_pacer.Nanoseconds();
        work(first, end);
        batchRows =
            NextBatchRows(end - first, m_pacer.Nanoseconds() - started, steps.mostBatchRows);
        y = end;
        const Progress progress = CurrentProgress();
        if (variant.refreshPoints && progress.shown && (end - 1) % progress.rate == 0 &&
            m_pacer.Due()) {
            PlaceMarker(variant, end - 1);
            RefreshPoint(unshown, end);
            unshown = end;
        }
    }

    // The marker is only seen when painted: it moves to the last row written
    // at a refresh point and before the end's repaint, not at every batch.
    if (y > 0)
        PlaceMarker(variant, y - 1);
    RepaintViews(variant.views);
    m_pacer.Taken();
    emit passEnded();
    QApplication::processEvents(); // a lock not shown drops input for the controls meanwhile
    if (variant.marker != PassVariant::Marker::None) {
        m_marker->hide();
        m_marker->SetColors(clRed, clMaroon);
    }
    if (steps.beforeUnlock)
        steps.beforeUnlock();
    ending.done = true;
    m_pass = outer;
    --m_passDepth;
    if (locks)
        SetControlsEnabled(true);
    else
        ReportIdle();
}

void PassRunner::RefreshPoint(int firstRow, int endRow)
{
    ShowLock();
    if (m_pass)
        RepaintRows(m_pass->views, firstRow, endRow);
    emit refreshPoint(endRow - 1);
    QApplication::processEvents();
    m_pacer.Taken();
}

void PassRunner::HoldLock()
{
    m_stopRequested = false;
    m_actionLock = true;
    m_locked = true;
    m_lockShown = false;
    qApp->installEventFilter(this);
    m_pacer.Taken(); // the first refresh is due an interval later
}

void PassRunner::ReleaseLock()
{
    m_actionLock = false;
    m_stopRequested = false;
    if (m_lockShown) {
        SetControlsEnabled(true);
        return;
    }
    StopDroppingInput();
    m_locked = false;
    ReportIdle();
}

// The controls of an action's lock go off when the window first shows the
// action, not before: painting them twice would cost a quick action more
// than its work.
void PassRunner::ShowLock()
{
    if (m_lockShown)
        return;
    StopDroppingInput();
    SwitchControls(false);
}

void PassRunner::StopDroppingInput()
{
    if (std::exchange(m_lockShown, true))
        return;
    qApp->removeEventFilter(this);
}

void PassRunner::SwitchControls(bool enabled)
{
    for (QWidget* control : std::as_const(m_lockable))
        control->setEnabled(enabled);
    for (QWidget* control : std::as_const(m_lockableWithPicture))
        control->setEnabled(enabled && m_document.Loaded());
    emit controlsEnabledChanged(enabled);
}

// Only while an action's lock is not shown: the input a switched-off
// control would not get. Esc reaches the window, which stops the pass.
bool PassRunner::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            return false;
        [[fallthrough]];
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ShortcutOverride:
    case QEvent::Drop:
        return Switched(watched);
    case QEvent::Shortcut:
        return true; // the window's keys press buttons the lock switches
    default:
        return false;
    }
}

bool PassRunner::Switched(const QObject* target) const
{
    const auto* widget = qobject_cast<const QWidget*>(target);
    if (!widget)
        return false;
    const auto holds = [widget](const QList<QWidget*>& controls) {
        return std::any_of(controls.begin(), controls.end(), [widget](const QWidget* control) {
            return control == widget || control->isAncestorOf(widget);
        });
    };
    return holds(m_lockable) || holds(m_lockableWithPicture);
}

// Below this a reading has no marker: a picture that opens at once should
// not flash one.
constexpr int kMomentMs = 150;

void PassRunner::RunInBackground(const std::function<void()>& work,
                                 const std::function<double()>& done,
                                 const std::function<void()>& stop)
{
    SetControlsEnabled(false);
    m_stopBackground = stop;
    // With no picture yet the marker crosses the empty image area: the two
    // views take its size for a while.
    const QSize viewSize = m_image->size();
    const QSize frameSize = m_border->size();
    const bool empty = viewSize.height() == 0;
    if (empty) {
        m_border->resize(m_scrollbox->viewport()->size());
        m_image->resize(m_border->size() - 2 * QSize(m_image->x(), m_image->y()));
    }
    const int viewHeight = m_image->height();
    m_marker->resize(m_image->width() + 2, m_marker->height());

    QEventLoop loop;
    std::unique_ptr<QThread> thread(QThread::create(work));
    // Emitted on the worker's thread, so delivered through the loop: a work
    // that ends before the loop runs still ends it.
    connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    QTimer tick;
    tick.setInterval(40);
    QElapsedTimer clock;
    connect(&tick, &QTimer::timeout, &loop, [&] {
        if (m_terminated)
            StopBackground();
        if (clock.elapsed() >= kMomentMs)
            FollowBackground(done(), viewHeight);
    });
    clock.start();
    thread->start();
    tick.start();
    emit backgroundStarted();
    loop.exec();
    thread->wait();

    m_marker->hide();
    if (empty) {
        m_image->resize(viewSize);
        m_border->resize(frameSize);
    }
    FitMarker();
    m_stopBackground = nullptr;
    SetControlsEnabled(true);
}

void PassRunner::StopBackground()
{
    if (m_stopBackground)
        m_stopBackground();
}

void PassRunner::FollowBackground(double done, int viewHeight)
{
    if (!CurrentProgress().shown)
        return;
    const int row = int(std::clamp(done, 0.0, 1.0) * (viewHeight - 1));
    m_marker->move(0, row - m_marker->height() / 2);
    m_marker->show();
}

// The first row after the last refresh point within rows rows from row on
// (the next one when there is none there), or the end: a batch that reaches
// the last row takes all of them, since the end repaint follows at once.
int PassRunner::BatchEnd(int row, int rowCount, int rows) const
{
    const Progress progress = CurrentProgress();
    if (!progress.shown)
        return rowCount;
    const int rate = std::max(1, progress.rate);
    const long long last = std::min<long long>(row + std::max(rows, 1) - 1LL, rowCount - 1);
    if (last == rowCount - 1)
        return rowCount;
    long long refreshRow = last / rate * rate;
    if (refreshRow < row)
        refreshRow = (row + rate - 1LL) / rate * rate;
    return int(std::min<long long>(refreshRow + 1, rowCount));
}

// What a batch should take: every batch costs the marker, the history and
// the views a turn, and a fill writes a long batch on all cores; a refresh
// that falls due waits about this long at most.
constexpr long long kBatchNs = 8'000'000;

// Below this a batch grows past eight times its rows, to what its pace does
// in this time: a batch of a few rows costs more than its rows (a fill's
// rows come by the thousand once its plan is made), and a pace mistaken so
// costs little.
constexpr long long kQuickNs = 2'000'000;

// As many rows as the last batch's pace does in that time, at most eight
// times as many (or what kQuickNs takes at its pace) and at least half as
// many; without a pace (every chance taken) batches stay a chance apart.
int PassRunner::NextBatchRows(int rows, long long nanoseconds, int most) const
{
    if (m_pacer.Interval() <= 0)
        return 1;
    constexpr long long kMostGrowth = 8;
    const long long paced = nanoseconds > 0 ? rows * kBatchNs / nanoseconds : rows * kMostGrowth;
    const long long growth = nanoseconds > 0
                                 ? std::max(rows * kMostGrowth, rows * kQuickNs / nanoseconds)
                                 : rows * kMostGrowth;
    const long long next = std::clamp(paced, std::max(1LL, rows / 2LL), growth);
    const long long limit = most > 0 ? most : std::numeric_limits<int>::max();
    return int(std::min(next, limit));
}

void PassRunner::FitMarker()
{
    m_marker->resize(m_image->width() + 2, m_marker->height());
}

void PassRunner::StartMarker(const PassVariant& variant)
{
    if (variant.marker == PassVariant::Marker::None)
        return;
    if (variant.marker == PassVariant::Marker::Census)
        m_marker->SetColors(clYellow, clOlive);
    if (variant.placement == PassVariant::Placement::AboveRow)
        m_marker->move(0, -(m_marker->height() / 2));
    m_markerTop = m_marker->y();
    m_marker->setVisible(CurrentProgress().shown);
}

// Out of sight the marker only needs to be right once it can be seen again,
// and moving a widget costs more than a refresh point's own paint. So it is
// moved when its old or its new place is in sight; a scroll or a resize
// brings it to its place at once (MarkerCatchUp). In a window not shown it
// always moves. At any zoom it stands where it would at scale 1 from the
// first screen row of its picture row: its offset is in screen pixels.
void PassRunner::PlaceMarker(const PassVariant& variant, int row)
{
    if (variant.marker == PassVariant::Marker::None)
        return;
    const int half = m_marker->height() / 2;
    const int rowTop = m_image->Rows().ViewStart(row);
    m_markerTop = variant.placement == PassVariant::Placement::AboveRow
                      ? rowTop + 1 - half
                      : rowTop + m_image->y() - half;
    const int height = m_marker->height();
    if (!m_image->isVisible() || ImageRowsInSight(m_marker->y(), m_marker->y() + height) ||
        ImageRowsInSight(m_markerTop, m_markerTop + height))
        m_marker->move(0, m_markerTop);
}

void PassRunner::MarkerCatchUp()
{
    if (m_marker->isVisible() && m_marker->y() != m_markerTop)
        m_marker->move(0, m_markerTop);
}

// A pass that only writes the picture repaints what its changes reach and
// no refresh point painted (a click fill of half the page half the view),
// else the views whole.
void PassRunner::RepaintViews(PassVariant::Views views)
{
    if (views == PassVariant::Views::None)
        return;
    if (views == PassVariant::Views::Image) {
        m_image->RepaintChanged();
        return;
    }
    m_image->repaint();
    if (views == PassVariant::Views::ImageAndBorder)
        m_border->repaint();
}

// A refresh point repaints only the rows written since the last one was
// taken and the one on either side (a 3 × 3 pattern reaches there),
// and for the frame also its top and bottom strips, where column ticks go.
// Qt clips the rest to what is visible, so a refresh costs the visible part
// of those rows, not the whole view. Rows are picture rows, mapped to the
// screen rows that show them at the view's zoom.
void PassRunner::RepaintRows(PassVariant::Views views, int firstRow, int endRow)
{
    if (views == PassVariant::Views::None)
        return;
    const ViewAxis rows = m_image->Rows();
    const int top = rows.ViewStart(std::max(0, firstRow - 1));
    const int bottom = std::min(m_image->height(), rows.ViewEnd(endRow));
    if (!ImageRowsInSight(top, bottom))
        return;
    if (views == PassVariant::Views::Image) {
        m_image->repaint(0, top, m_image->width(), bottom - top);
        return;
    }
    const int frame = m_image->y();
    QRegion region(0, top + frame, m_border->width(), bottom - top);
    region += QRect(0, 0, m_border->width(), frame);
    region += QRect(0, m_border->height() - frame, m_border->width(), frame);
    m_border->repaint(region);
}

// Whether image rows top to bottom (exclusive) show in the scroll box, the
// frame's width around the image counted as in sight. Cheaper than asking
// Qt to clip a repaint or a move to nothing.
bool PassRunner::ImageRowsInSight(int top, int bottom) const
{
    const QWidget* viewport = m_scrollbox->viewport();
    const int shownTop = m_image->mapFrom(viewport, QPoint(0, 0)).y();
    const int frame = m_image->y();
    return bottom > shownTop - frame && top < shownTop + viewport->height() + frame;
}
