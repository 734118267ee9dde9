#pragma once

#include "PassVariant.h"
#include "RefreshPacer.h"

#include <QList>
#include <QObject>
#include <functional>

class BitmapView;
class PictureDocument;
class QScrollArea;
class QWidget;
class RectangleShape;

// The control lock and the progress protocol every long operation runs:
// lock, marker, refresh points, stop checks and end steps as the operation's
// variant says. The operation supplies only its row work. A refresh point may
// come every ActRate rows and is taken when the pacer says one is due; while
// rows come faster than that, batches grow over several such chances.
// An action that changes the picture runs its pass inside a PictureEdit,
// which holds the lock for the whole action.
class PassRunner : public QObject
{
    Q_OBJECT

public:
    // Whether the marker is shown and refresh points are made, and how often.
    struct Progress
    {
        bool shown = true;
        int rate = 10;
    };

    PassRunner(PictureDocument& document, BitmapView* image, BitmapView* border,
               QScrollArea* scrollbox, QObject* parent = nullptr);

    // Where the pass reads the options of its progress display.
    void SetProgressSource(std::function<Progress()> source) { m_progress = std::move(source); }

    // Controls the lock switches; those that need a loaded picture are only
    // switched on when there is one.
    void AddLockable(QList<QWidget*> controls) { m_lockable += controls; }
    void AddLockableWithPicture(QList<QWidget*> controls) { m_lockableWithPicture += controls; }
    // An on/off switch, not a counter. What is not registered stays
    // untouched, so the window can always close.
    void SetControlsEnabled(bool enabled);

    // Leaves the counts right when work throws: the pass ends, the marker
    // hides, and a lock it took is released.
    void RunPass(const PassVariant& variant, int rowCount, const RowWork& work,
                 const PassSteps& steps = {});
    // The one refresh point of a pass: rows [firstRow, endRow) of the
    // running pass's views are repainted, refreshPoint(endRow - 1) is
    // emitted, then messages are processed. RunPass makes one every ActRate
    // rows; a step that runs whole passes of its own makes one after each.
    void RefreshPoint(int firstRow, int endRow);
    // Runs work on a thread of its own under the lock while the window stays
    // responsive. After a moment the marker shows and follows done() (0 to 1)
    // down the picture; Esc (StopBackground) and a close ask the work to stop
    // through stop. Returns once the work has ended.
    void RunInBackground(const std::function<void()>& work, const std::function<double()>& done,
                         const std::function<void()>& stop);
    bool InBackground() const { return bool(m_stopBackground); }
    void StopBackground();

    // The lock of one action (PictureEdit): held from its start to its end,
    // passes inside it neither take nor release it themselves. It switches
    // the controls off at its first refresh point: a quicker action leaves
    // them as they are, and input for them is dropped meanwhile, as a
    // switched-off control would drop it (Esc and the close box still work).
    void HoldLock();
    void ReleaseLock();

    // Set once the window was asked to close; a running pass stops at its
    // next check. A close that was called off clears it again.
    bool Terminated() const { return m_terminated; }
    void Terminate()
    {
        m_terminated = true;
        StopBackground();
    }
    void CallOffTermination() { m_terminated = false; }
    // Esc during an action's pass: the pass stops at its next check, the
    // window stays. The next action starts afresh.
    void StopPass() { m_stopRequested = true; }
    bool StopRequested() const { return m_terminated || m_stopRequested; }
    // An action holds the lock (its edit is open).
    bool ActionRunning() const { return m_actionLock; }

    // When refresh points are taken: only by time, from the start of the
    // action on, so a quick one is shown once, at its end. An operation
    // between passes (AUTO) asks RefreshDue() before it repaints.
    RefreshPacer& Pacer() { return m_pacer; }
    bool RefreshDue() const { return m_pacer.Due(); }

    // A long operation holds the lock, a pass runs, or work runs in the background.
    bool Busy() const { return m_locked || m_passDepth > 0; }

    RectangleShape* Marker() const { return m_marker; }
    // A new picture: the marker spans its width.
    void FitMarker();
    // A scroll or a resize brings a lagging marker to its place at once.
    void MarkerCatchUp();

signals:
    // After the lock switched its controls, before messages are processed:
    // pages add their own steps here.
    void controlsEnabledChanged(bool enabled);
    // A pass took a refresh point after the given row (views repainted,
    // messages not yet processed), and a pass made its end repaint.
    void refreshPoint(int row);
    void passEnded();
    // Work was started in the background (RunInBackground).
    void backgroundStarted();
    // The last long operation ended: nothing holds the lock or runs a pass.
    void idle();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowLock();
    // The event filter of a lock not shown goes (m_lockShown).
    void StopDroppingInput();
    void SwitchControls(bool enabled);
    bool Switched(const QObject* target) const;
    void ReportIdle();
    void FollowBackground(double done, int viewHeight);
    Progress CurrentProgress() const { return m_progress ? m_progress() : Progress{}; }
    void StartMarker(const PassVariant& variant);
    void PlaceMarker(const PassVariant& variant, int row);
    int BatchEnd(int row, int rowCount, int rows) const;
    int NextBatchRows(int rows, long long nanoseconds, int most) const;
    void RepaintViews(PassVariant::Views views);
    void RepaintRows(PassVariant::Views views, int firstRow, int endRow);
    bool ImageRowsInSight(int top, int bottom) const;

    PictureDocument& m_document;
    BitmapView* m_image;
    BitmapView* m_border;
    QScrollArea* m_scrollbox;
    RectangleShape* m_marker;
    std::function<Progress()> m_progress;
    QList<QWidget*> m_lockable;
    QList<QWidget*> m_lockableWithPicture;
    bool m_terminated = false;
    bool m_locked = false;
    bool m_actionLock = false;
    bool m_lockShown = true; // false while an action's lock has not switched the controls
    bool m_stopRequested = false;
    const PassVariant* m_pass = nullptr; // the running pass's variant
    int m_passDepth = 0;
    int m_markerTop = 0; // where the marker belongs, also while out of sight
    RefreshPacer m_pacer;
    std::function<void()> m_stopBackground; // set while work runs in the background
};
